#include "kelvra/xml/yes_no_words.h"

#include "kelvra/string_utils.h"

namespace kvr {
namespace xml {

namespace {

// Whole-length comparison ignoring ASCII case; a zero byte inside the word
// takes part, so "yes" followed by a NUL is no yes-word.
bool sameWord(const std::string& word, const char* lowerWord, std::size_t length)
{
    if (word.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (kvr::util::toAsciiLower(word[i]) != lowerWord[i]) return false;
    return true;
}

}  // namespace

bool getBinaryValue(const std::string& word)
{
    return sameWord(word, "true", 4) || sameWord(word, "yes", 3);
}

std::string getBinaryString(bool value) { return value ? "true" : "false"; }

}  // namespace xml
}  // namespace kvr
