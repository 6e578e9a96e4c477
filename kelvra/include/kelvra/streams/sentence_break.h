#pragma once
// Line breaking of report text: words are split at blanks (a quoted word keeps
// its blanks) and joined by single blanks into lines.

#include <string>
#include <vector>

namespace velk {
namespace utils {

// Lines of at most `width` bytes; words are never split. Returns false when a
// word is longer than `width`; `lines` then holds the lines completed before it.
// An unclosed quote throws "No closing quotation mark in the line: ".
bool breakSentence(const std::string& text, int width, std::vector<std::string>& lines);
bool sentenceBreakChars(const std::string& text, int width, std::vector<std::string>& lines);

// `wordsPerLine` words per line; a shorter last line ends with a blank.
// With 0 words per line nothing happens.
void sentenceBreakWords(const std::string& text, int wordsPerLine, std::vector<std::string>& lines);

}  // namespace utils
}  // namespace velk
