#pragma once
// The words in which the engine's XML writes and reads booleans.

#include <string>

namespace kvr {
namespace xml {

// True for "true" or "yes" in any ASCII letter case, compared over the whole
// word; false for every other word, the empty one included.
bool getBinaryValue(const std::string& word);

// "true" or "false".
std::string getBinaryString(bool value);

}  // namespace xml
}  // namespace kvr
