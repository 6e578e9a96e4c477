#pragma once
// Line breaking of report text: words are split at blanks and line ends only
// (quotes, tabs and every other character stay in their word) and joined by
// single blanks into lines.

#include <string>
#include <vector>

namespace velk {
namespace utils {

// Lines of at most `width` bytes; words are never split, and a word longer
// than `width` stands on a line of its own. `lines` always holds every word of
// the text; the result is false when some word was longer than `width`.
// Never throws on any text.
bool breakSentence(const std::string& text, int width, std::vector<std::string>& lines);
bool sentenceBreakChars(const std::string& text, int width, std::vector<std::string>& lines);

// `wordsPerLine` words per line; a shorter last line ends with a blank.
// With 0 words per line nothing happens.
void sentenceBreakWords(const std::string& text, int wordsPerLine, std::vector<std::string>& lines);

}  // namespace utils
}  // namespace velk
