#include "kelvra/streams/sentence_break.h"

#include <string>

namespace velk {
namespace utils {

namespace {

// Calls `visit(word, length)` for every word of the text, in order. Words are
// separated by blanks and line ends only; every other character, quotes
// included, belongs to a word, so no text can make the split fail.
template <class F>
void forEachWord(const std::string& text, F visit)
{
    auto isSeparator = [](char c) { return c == ' ' || c == '\n'; };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        if (i > start) visit(text.data() + start, i - start);
    }
}

}  // namespace

bool breakSentence(const std::string& text, int width, std::vector<std::string>& lines)
{
    lines.clear();
    std::string current;
    bool fits = true;
    forEachWord(text, [&](const char* word, std::size_t length) {
        const bool tooLong = width < 0 || length > static_cast<std::size_t>(width);
        if (!current.empty() && (tooLong || current.size() + 1 + length > static_cast<std::size_t>(width))) {
            lines.push_back(current);
            current.clear();
        }
        if (tooLong) {
            // A word wider than a line stands on a line of its own.
            fits = false;
            lines.emplace_back(word, length);
            return;
        }
        if (!current.empty()) current += ' ';
        current.append(word, length);
    });
    if (!current.empty()) lines.push_back(current);
    return fits;
}

bool sentenceBreakChars(const std::string& text, int width, std::vector<std::string>& lines)
{
    return breakSentence(text, width, lines);
}

void sentenceBreakWords(const std::string& text, int wordsPerLine, std::vector<std::string>& lines)
{
    if (wordsPerLine == 0) return;
    lines.clear();
    std::string current;
    long count = 0;
    forEachWord(text, [&](const char* word, std::size_t length) {
        ++count;
        current.append(word, length);
        if (count % wordsPerLine != 0) {
            current += ' ';
        } else {
            lines.push_back(current);
            current.clear();
        }
    });
    if (!current.empty()) lines.push_back(current);
}

}  // namespace utils
}  // namespace velk
