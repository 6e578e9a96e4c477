#pragma once
// The plain text of a markup fragment the system built itself (a legend with
// coloured spans, a header with a character reference): tags dropped,
// character references replaced by the characters they stand for. Text
// streams show this instead of the markup.

#include <string>

namespace velk {
namespace utils {

std::string markupText(const std::string& markup);

}  // namespace utils
}  // namespace velk
