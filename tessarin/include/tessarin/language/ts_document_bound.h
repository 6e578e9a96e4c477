// The bound on the words of one document (an input file): memory grows with
// every word a text holds, so a document's text ends at the setting
// DocumentWordLimit, and standard error tells it once. The engine counts the
// words it tokenizes against the document's bound and cuts the text before
// the first word past it. A reader that gathers a document's text piece by
// piece (a PDF's pages) may count its pieces against a bound of its own and
// stop gathering once it has Passed(): the engine still cuts the text at the
// same word and tells it.
#ifndef TESSARIN_TS_DOCUMENT_BOUND_H
#define TESSARIN_TS_DOCUMENT_BOUND_H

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

    // Counts one more word: true while it fits; false, and Passed() from
    // then on, for a word past the limit.
    bool Admit() {
        if (_words < _limit) {
            ++_words;
            return true;
        }
        _passed = true;
        return false;
    }
    // Counts the words of `piece` as the tokenizer splits them, for a reader
    // that gathers a document's text in pieces it keeps apart by white space;
    // false once a word past the limit was met (the reader may stop there).
    bool Add(const TS_UString& piece);

    // Starts counting again (for the next document).
    void Reset(std::uint64_t limit);

    // The line standard error shows for a document cut at the bound:
    // "<file>: its text passes 8,388,608 words; the rest is not read".
    static std::string Message(const std::string& path, std::uint64_t limit);

private:
    std::uint64_t _limit;
    std::uint64_t _words = 0;
    bool _passed = false;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_DOCUMENT_BOUND_H
