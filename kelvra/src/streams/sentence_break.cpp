#include "kelvra/streams/sentence_break.h"

#include <cstring>
#include <sstream>

#include "kelvra/io/token_stream.h"

namespace velk {
namespace utils {

namespace {

// Calls `visit(word, length)` for every word of the text, in order; stops
// early when it returns false.
template <class F>
void forEachWord(const std::string& text, F visit)
{
    std::istringstream in(text);
    kvr::graphparse::TokenStream tokens(in);
    tokens.delimiters = " ";
    for (const char* word = tokens.first(); word != nullptr; word = tokens.next())
        if (!visit(word, std::strlen(word))) return;
}

}  // namespace

bool breakSentence(const std::string& text, int width, std::vector<std::string>& lines)
{
    lines.clear();
    std::string current;
    bool fits = true;
    forEachWord(text, [&](const char* word, std::size_t length) {
        if (width < 0 || length > static_cast<std::size_t>(width)) {
            fits = false;
            return false;
        }
        if (!current.empty() && current.size() + 1 + length > static_cast<std::size_t>(width)) {
            lines.push_back(current);
            current.clear();
        }
        if (!current.empty()) current += ' ';
        current.append(word, length);
        return true;
    });
    if (!fits) return false;
    if (!current.empty()) lines.push_back(current);
    return true;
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
        return true;
    });
    if (!current.empty()) lines.push_back(current);
}

}  // namespace utils
}  // namespace velk
