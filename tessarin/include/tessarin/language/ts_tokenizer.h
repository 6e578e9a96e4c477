// The tokenizer: splits a text into elements (one per word, white-space
// character, punctuation mark and bracket, in text order) and, when asked,
// marks on them where sentences and clauses start and end. The engine appends
// every text of one input to the same element list with detection on; the
// support-file loaders split their terms with detection off, so that terms
// and texts match element by element.
#ifndef TESSARIN_TS_TOKENIZER_H
#define TESSARIN_TS_TOKENIZER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_DocumentWordBound;
class TS_TextEntry;
class TS_TokenStore;

class TS_TextParser {
public:
    // The state of one SymbolSeparator call. Element indices are absolute
    // positions in the element list; -1 stands for "none" (or, passed to the
    // marking operations, for the last element).
    class TS_TextParserState {
    public:
        TS_TextParserState(const TS_UString& text, std::vector<TS_Element*>& elements, bool flag1,
                           bool flag2, bool removePossessives, bool detectSentences);
        // The tokens go to `entries`, one entry per element, both made by
        // `store`; the list of elements is the entries' elements.
        TS_TextParserState(const TS_UString& text, TS_TokenStore& store, std::vector<TS_TextEntry*>& entries,
                           bool flag1, bool flag2, bool removePossessives, bool detectSentences);
        TS_TextParserState(const TS_TextParserState&) = delete;
        TS_TextParserState& operator=(const TS_TextParserState&) = delete;

        // Moves to `index`, updating the previous, current and next characters
        // and the repeated-characters count; throws TS_Exception past the end.
        void SetCurChar(unsigned index);

        // The element list, whichever form it takes.
        std::size_t Count() const;
        TS_Element* At(std::size_t i) const;
        // Sets marks on element i.
        void Mark(std::size_t i, std::uint32_t flags);
        void Push(TS_Element* element);

        const TS_UString* _text;
        unsigned _index = 0;
        std::vector<TS_Element*>* _elements;           // null when the tokens go to entries
        std::vector<TS_TextEntry*>* _entries = nullptr;
        TS_TokenStore* _store = nullptr;
        // With a bound, the text ends before the first word past it.
        TS_DocumentWordBound* _bound = nullptr;
        // Kept for the callers; no rule of the tokenizer reads them.
        bool _flag1;
        bool _flag2;
        bool _remove_possessives;
        bool _detect_sentences;
        unsigned _first_index;  // list size when the call began
        TS_UString _token;      // the word MakeConcept closes (SymbolSeparator reads its words in place)
        unsigned _repeat_count = 0;
        unsigned _length;
        std::int32_t _cur_char = 0;
        std::int32_t _prev_char = 0;
        std::int32_t _next_char = 0;
        std::int32_t _last_element_index = -1;  // last word, punctuation or bracket made
        std::int32_t _last_sentence_end = -1;
        std::int32_t _clause_start_result = -1;
        std::int32_t _clause_end_result = -1;

        // Bookkeeping that keeps the sentence and clause scans linear in the
        // length of the text; it changes no result.
        std::int32_t _last_word_index = -1;        // last element that counts as a word
        std::int32_t _start_search_word = -1;      // word the cached start search began at
        std::int32_t _start_search_result = -1;    // candidate it marked (-1: none)
        std::uint32_t _start_search_flags = 0;     // flags it put on that candidate
        std::int32_t _clause_scan_from = -1;       // lowest element the clause scan must still visit
        std::size_t _tracked_size;                 // list size after the last element the makers added
    };

    // Appends the elements of `text` to `elements` (the caller owns them) and
    // marks sentences and clauses when `detectSentences` is true. The engine
    // passes true, true, its remove-possessives setting and true; the
    // support-file loaders false, false, their own choice and false.
    static void SymbolSeparator(const TS_UString& text, std::vector<TS_Element*>& elements,
                                bool flag1, bool flag2, bool removePossessives,
                                bool detectSentences);
    // The same, the tokens made by `store` as entries on their elements and
    // appended to `entries`. With `bound`, every word counts against it, and
    // the text ends before the first word that passes it (the bound then
    // tells Passed()).
    static void SymbolSeparator(const TS_UString& text, TS_TokenStore& store, std::vector<TS_TextEntry*>& entries,
                                bool flag1, bool flag2, bool removePossessives, bool detectSentences,
                                TS_DocumentWordBound* bound = nullptr);

    // What SymbolSeparator makes of `text`: the elements and the words among
    // them, up to (not including) word number `wordLimit` + 1.
    struct Counts {
        std::size_t elements = 0;
        std::uint64_t words = 0;
        bool cut = false;  // a word past the limit ends the count
    };
    static Counts Count(const TS_UString& text, std::uint64_t wordLimit = UINT64_MAX);

    // Repair the element appended last from the settings' typo (contraction)
    // lists: its text becomes the first word of the correction and the
    // further words are appended. The first list that holds the word
    // repairs it. An empty list throws TS_Exception.
    static void FixTypos(std::vector<TS_Element*>& elements);
    static void ExpandContractions(std::vector<TS_Element*>& elements);

    // Element makers.
    static void MakeConcept(TS_TextParserState& state);
    static void MakeWhiteSpace(TS_TextParserState& state);
    static void MakeOptionalSymbol(TS_TextParserState& state);
    static void MakePunctuation(TS_TextParserState& state);

    // Character tests (one UTF-16 code unit each).
    static bool IsWhiteSpace(int c);
    static bool IsPunctuation(int c);
    static bool IsEndOfLine(const int& c);
    static bool IsOptionalSymbol(const TS_TextParserState& state);
    // The current character is split off as punctuation: a period only next
    // to white space, punctuation or the end of the text; an apostrophe never.
    static bool KnownPunctuation(const TS_TextParserState& state);
    static bool Contraction(const TS_TextParserState& state);
    static bool PeriodEndingHonorific(const TS_TextParserState& state);
    // Number of consecutive white-space units directly after `index`.
    static unsigned WhiteSpaceCount(const TS_UString& text, unsigned index);
    static bool EndOfLineNext(const TS_TextParserState& state);
    static bool IsClauseEnd(TS_TextParserState& state);
    static bool IsClauseStart(TS_TextParserState& state);

    // Sentence and clause marking; n is an element index, -1 the last one.
    static void SetClauseStatus(TS_TextParserState& state, int n);
    static bool EndOfSentence(TS_TextParserState& state, int n);
    static bool FindStartOfSentence(TS_TextParserState& state, int n);
    static bool FindClauses(TS_TextParserState& state, int n);

    // Separator-run tests over the one-unit elements directly before n,
    // given nearest first.
    static void ValidPrecedingClauseElements(const TS_TextParserState& state,
                                             std::vector<int>& codes, int n);
    static bool ParagraphStart(const TS_TextParserState& state, const std::vector<int>& codes,
                               int n);
    static bool StartOfSentence(const TS_TextParserState& state, const std::vector<int>& codes,
                                int n);
    static bool FindEndOfSentence(TS_TextParserState& state, const std::vector<int>& codes, int n);

    // As TS_UString::FindClosest; `found` receives the candidate that occurs
    // first (the earlier one in list order on a tie), or becomes bogus when
    // none occurs.
    static unsigned FindClosest(const TS_UString& text, unsigned start, TS_UString& found,
                                const std::vector<TS_UString>& candidates);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TOKENIZER_H
