// The bound on the words of one document (an input file) and of one record
// of a record file: memory grows with every word a text holds, so a
// document's text, or a record's, ends at the setting DocumentWordLimit, and
// standard error tells it. The engine counts the words it tokenizes against
// the bound and cuts the text before the first word past it; a record file's
// bound starts again at each record, so that every record is read. A reader
// that gathers a document's text piece by piece (a PDF's pages) may count its
// pieces against a bound of its own and stop gathering once it has Passed():
// the engine still cuts the text at the same word and tells it.
#ifndef TESSARIN_TS_DOCUMENT_BOUND_H
#define TESSARIN_TS_DOCUMENT_BOUND_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_DocumentWordBound {
public:
    // The setting's default, 2^23 words (about 50 MB of English).
    static constexpr std::uint64_t kDefaultLimit = std::uint64_t(1) << 23;

    // A bound of `limit` words; the setting's value when none is given.
    TS_DocumentWordBound();
    explicit TS_DocumentWordBound(std::uint64_t limit) : _limit(limit) {}

    std::uint64_t Limit() const { return _limit; }
    // The words counted so far, and the words that still fit.
    std::uint64_t Words() const { return _words; }
    std::uint64_t Left() const { return _limit - _words; }
    // A word past the limit was met: the document's text ends before it.
    bool Passed() const { return _passed; }

    // Counts one more word, which starts at unit `at` of the text being
    // tokenized: true while it fits; false, and Passed() from then on, for a
    // word past the limit, whose start CutAt() keeps.
    bool Admit(std::size_t at = 0) {
        if (_words < _limit) {
            ++_words;
            return true;
        }
        if (!_passed) _cut_at = at;
        _passed = true;
        return false;
    }
    // Where the first word past the limit starts in the text that met it.
    std::size_t CutAt() const { return _cut_at; }
    // Counts the words of `piece` as the tokenizer splits them, for a reader
    // that gathers a document's text in pieces it keeps apart by white space;
    // false once a word past the limit was met (the reader may stop there).
    bool Add(const TS_UString& piece);

    // Starts counting again (for the next document).
    void Reset(std::uint64_t limit);

    // The line standard error shows for a document cut at the bound:
    // "<file>: its text passes 8,388,608 words; the rest is not read".
    static std::string Message(const std::string& path, std::uint64_t limit);
    // The line after it: how far the document was read (its words, up to
    // line `line` of its text) and the setting that raises the bound.
    static std::string ReadTo(const std::string& path, std::uint64_t limit, std::uint64_t line);
    // A record of a record file cut at the bound, named by the line it starts on.
    static std::string RecordCut(const std::string& path, std::uint64_t line, std::uint64_t limit);
    // After a record file whose records `cut` were cut: how far it was read
    // (its records and lines), how many were cut, whether more were cut than
    // the `named` lines before said, and the setting that raises the bound.
    static std::string RecordCuts(const std::string& path, std::uint64_t records, std::uint64_t lines,
                                  std::uint64_t cut, std::uint64_t named, std::uint64_t limit);
    // Numbers as docs/tessarin.md and the setting's users write them: 8,388,608.
    static std::string Grouped(std::uint64_t number);

private:
    std::uint64_t _limit;
    std::uint64_t _words = 0;
    std::size_t _cut_at = 0;
    bool _passed = false;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_DOCUMENT_BOUND_H
