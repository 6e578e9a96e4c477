#include "tessarin/language/ts_tokenizer.h"

#include <unicode/uchar.h>

#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_constants.h"
#include "tessarin/language/ts_document_bound.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/language/ts_token_store.h"

namespace halvorn {

namespace {

// Every character test of the tokenizer is a membership test of one UTF-16
// code unit in one of the shared sets. The sets are folded once into a table
// of class bits indexed by code unit, so a test is one array read instead of
// a hash lookup; set members above U+FFFF can never match a code unit.
enum CharClass : std::uint16_t {
    kWhiteSpace = 1u << 0,         // g_uchar_whitespace_set
    kOptionalSymbol = 1u << 1,     // g_uchar_embedded_concepts
    kPunctuation = 1u << 2,        // g_uchar_punctuation
    kApostrophe = 1u << 3,         // g_uchar_apostrophes_set
    kEndSentencePunc = 1u << 4,    // g_uchar_end_sentence_punc_set
    kClauseEnd = 1u << 5,          // g_uchar_clause_ends
    kLineEnd = 1u << 6,            // g_uchar_line_end_set (== g_uc_line_end_set)
    kSpace = 1u << 7,              // g_uchar_space_set (== g_uc_space_set)
    kEndLine = 1u << 8,            // g_uchar_endlines_set
    kMarkOnly = 1u << 9,           // punctuation, a dash, a modifier, math or currency symbol: not a word alone
};

class CharClassTable {
public:
    CharClassTable() : _bits(0x10000, 0) {
        Add(g_uchar_whitespace_set, kWhiteSpace);
        Add(g_uchar_embedded_concepts, kOptionalSymbol);
        Add(g_uchar_punctuation, kPunctuation);
        Add(g_uchar_apostrophes_set, kApostrophe);
        Add(g_uchar_end_sentence_punc_set, kEndSentencePunc);
        Add(g_uchar_clause_ends, kClauseEnd);
        Add(g_uchar_line_end_set, kLineEnd);
        Add(g_uchar_space_set, kSpace);
        Add(g_uchar_endlines_set, kEndLine);
        // The inverted marks that open a Spanish question or exclamation
        // split from the word they open, as '?' and '!' split from the word
        // they close.
        for (unsigned c : {0x00A1u, 0x00BFu}) _bits[c] |= kPunctuation;
        // The units a token of punctuation only is made of (MarksOnly):
        // Unicode's punctuation (P*) and its modifier, math and currency
        // symbols (Sk, Sm, Sc), so '=====', '+++', '~~~' and '$' are no
        // concepts, as '--' and '***' are not. Other symbols (So: emoji,
        // '©', '°') stay words.
        for (unsigned c = 0; c <= 0xFFFF; ++c) {
            switch (u_charType(static_cast<UChar32>(c))) {
                case U_DASH_PUNCTUATION:
                case U_START_PUNCTUATION:
                case U_END_PUNCTUATION:
                case U_CONNECTOR_PUNCTUATION:
                case U_OTHER_PUNCTUATION:
                case U_INITIAL_PUNCTUATION:
                case U_FINAL_PUNCTUATION:
                case U_MODIFIER_SYMBOL:
                case U_MATH_SYMBOL:
                case U_CURRENCY_SYMBOL:
                    _bits[c] |= kMarkOnly;
                    break;
                default:
                    if ((_bits[c] & kPunctuation) != 0) _bits[c] |= kMarkOnly;
            }
        }
    }

    bool Has(int c, std::uint16_t cls) const {
        return c >= 0 && c <= 0xFFFF && (_bits[static_cast<unsigned>(c)] & cls) != 0;
    }
    // The class bits of every code unit, indexed by the unit.
    const std::uint16_t* Bits() const { return _bits.data(); }

private:
    template <typename Set>
    void Add(const Set& set, std::uint16_t cls) {
        for (int c : set)
            if (c >= 0 && c <= 0xFFFF) _bits[static_cast<unsigned>(c)] |= cls;
    }

    std::vector<std::uint16_t> _bits;
};

// Inlined into every character test: the sentence and clause marking test
// a few characters per element, and a call each cost more than the test.
__attribute__((always_inline)) inline const CharClassTable& Classes() {
    static const CharClassTable table;
    return table;
}

inline bool Is(int c, std::uint16_t cls) { return Classes().Has(c, cls); }

// The text is exactly one unit of the class.
inline bool SingleUnitOf(const TS_UString& text, std::uint16_t cls) {
    return text.length() == 1 && Is(text.charAt(0), cls);
}

// Longer than one unit, or one unit that is neither white space nor
// punctuation ('I', 'a' and '5' are words).
inline bool IsWordText(const char16_t* units, int32_t length, const std::uint16_t* bits) {
    if (length > 1) return true;
    return length == 1 && (bits[units[0]] & (kWhiteSpace | kPunctuation)) == 0;
}

// IsWordText of the element's current text.
inline bool IsWord(const TS_Element& element) {
    const TS_UString& text = element.Text();
    const int32_t len = text.length();
    if (len > 1) return true;
    return len == 1 && !Is(text.charAt(0), kWhiteSpace | kPunctuation);
}

// A token of punctuation, dashes and modifier, math and currency symbols
// only ('--', '-', '˜', '+++', '$') is punctuation, never a concept; it still
// counts as a word where the sentence and clause scans and the word bound
// count words.
inline bool MarksOnly(const char16_t* units, int32_t length, const std::uint16_t* bits) {
    for (int32_t k = 0; k < length; ++k)
        if ((bits[units[k]] & kMarkOnly) == 0) return false;
    return length > 0;
}

// -1 stands for the last element.
inline int Resolve(const TS_TextParser::TS_TextParserState& state, int n) {
    return n == -1 ? static_cast<int>(state.Count()) - 1 : n;
}

// Whether the unit `cur` between `prev` and `next` (0 at either end) is split
// off as punctuation: the one rule of the tokenizer and of its word count.
inline bool SplitsOff(std::int32_t prev, std::int32_t cur, std::int32_t next) {
    if (!Is(cur, kPunctuation)) return false;
    // Inside a word ('3.14', 'e.g', 'U.S') a period stays with the word.
    if (cur == 0x002E)
        return Is(prev, kWhiteSpace | kPunctuation) || Is(next, kWhiteSpace | kPunctuation) || next == 0;
    return !Is(cur, kApostrophe);
}

inline int Floor(const TS_TextParser::TS_TextParserState& state) {
    return static_cast<int>(state._first_index);
}

// Appends an element made by the tokenizer and keeps the bookkeeping of the
// sentence scans in step with the list; `word` tells whether it counts as
// a word (IsWord).
void Append(TS_TextParser::TS_TextParserState& state, TS_Element* element, bool word) {
    state.Push(element);
    const std::size_t size = state.Count();
    if (word) state._last_word_index = static_cast<std::int32_t>(size) - 1;
    state._tracked_size = size;
}

// What MakeConcept does with a word once it is made.
void AddWord(TS_TextParser::TS_TextParserState& state, TS_Element* element, bool word) {
    if (state._repeat_count >= 3) element->SetFlag(TS_Element::RepeatedCharactersFlag);
    Append(state, element, word);
    state._last_element_index = static_cast<std::int32_t>(state.Count()) - 1;
    TS_TextParser::SetClauseStatus(state, -1);
}

// A new element for `length` units read from the text.
TS_Element* NewElement(TS_TextParser::TS_TextParserState& state, const char16_t* units, int32_t length) {
    if (state._store != nullptr) return state._store->Element(units, length);
    return new TS_EntryElement(units, length);
}

// The white-space, bracket and punctuation elements of the current
// character, as MakeWhiteSpace, MakeOptionalSymbol and MakePunctuation make
// them after closing the word before.
void AddWhiteSpace(TS_TextParser::TS_TextParserState& state, const std::uint16_t* bits) {
    const char16_t unit = static_cast<char16_t>(state._cur_char);
    // Every space character reads as the one shared space; other white space
    // (tab, line feed, ...) keeps its own character.
    const int c = state._cur_char;
    const bool space = c >= 0 && c <= 0xFFFF && (bits[c] & kSpace) != 0;
    TS_Element* element = nullptr;
    if (space && state._store != nullptr) {
        element = state._store->SharedSpace();  // marked as white space already
    } else {
        element = space ? static_cast<TS_Element*>(new TS_SpaceElement()) : NewElement(state, &unit, 1);
        element->SetFlag(TS_Element::WhiteSpaceFlag);
    }
    Append(state, element, false);  // white space is never a word
}

void AddMark(TS_TextParser::TS_TextParserState& state, const std::uint16_t* bits,
             std::uint32_t flags) {
    const char16_t unit = static_cast<char16_t>(state._cur_char);
    TS_Element* element = NewElement(state, &unit, 1);
    element->SetFlag(flags);
    Append(state, element, IsWordText(&unit, 1, bits));
    state._last_element_index = static_cast<std::int32_t>(state.Count()) - 1;
    TS_TextParser::SetClauseStatus(state, -1);
}

// True when every element since the call began was added through Append, so
// the cached scan positions describe the list.
inline bool Tracked(const TS_TextParser::TS_TextParserState& state) {
    return state._tracked_size == state.Count();
}

}  // namespace

// ---- State ----

TS_TextParser::TS_TextParserState::TS_TextParserState(const TS_UString& text,
                                                      std::vector<TS_Element*>& elements,
                                                      bool flag1, bool flag2,
                                                      bool removePossessives,
                                                      bool detectSentences)
    : _text(&text),
      _elements(&elements),
      _flag1(flag1),
      _flag2(flag2),
      _remove_possessives(removePossessives),
      _detect_sentences(detectSentences),
      _first_index(static_cast<unsigned>(elements.size())),
      _length(static_cast<unsigned>(text.length())),
      _tracked_size(elements.size()) {}

TS_TextParser::TS_TextParserState::TS_TextParserState(const TS_UString& text, TS_TokenStore& store,
                                                      std::vector<TS_TextEntry*>& entries, bool flag1,
                                                      bool flag2, bool removePossessives,
                                                      bool detectSentences)
    : _text(&text),
      _elements(nullptr),
      _entries(&entries),
      _store(&store),
      _flag1(flag1),
      _flag2(flag2),
      _remove_possessives(removePossessives),
      _detect_sentences(detectSentences),
      _first_index(static_cast<unsigned>(entries.size())),
      _length(static_cast<unsigned>(text.length())),
      _tracked_size(entries.size()) {}

std::size_t TS_TextParser::TS_TextParserState::Count() const {
    return _entries != nullptr ? _entries->size() : _elements->size();
}

TS_Element* TS_TextParser::TS_TextParserState::At(std::size_t i) const {
    return _entries != nullptr ? (*_entries)[i]->Element() : (*_elements)[i];
}

void TS_TextParser::TS_TextParserState::Mark(std::size_t i, std::uint32_t flags) {
    if (_entries == nullptr) {
        (*_elements)[i]->SetFlag(flags);
        return;
    }
    TS_TextEntry& entry = *(*_entries)[i];
    // A shared element that carries the marks already stays shared.
    if ((entry.Element()->Flags() & flags) != flags) entry.WritableElement().SetFlag(flags);
}

void TS_TextParser::TS_TextParserState::Push(TS_Element* element) {
    if (_entries != nullptr)
        _entries->push_back(_store->Entry(*element));
    else
        _elements->push_back(element);
}

void TS_TextParser::TS_TextParserState::SetCurChar(unsigned index) {
    if (index >= _length) {
        HV_LogLine()
            << "<TESSARIN ERROR>: Text Parser set current character out of bound with value of:"
            << index << " and max length of:" << _length << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Text Parser Set Current Char out of bounds");
    }
    // A pair of equal neighbours counts when it is entered and when it is
    // left; a count of 2 survives, so two doubled letters in one word reach 3.
    if (_prev_char == _cur_char) {
        ++_repeat_count;
    } else if (_repeat_count <= 1) {
        _repeat_count = 0;
    }
    _prev_char = _cur_char;
    _cur_char = _text->charAt(static_cast<int32_t>(index));
    if (_prev_char == _cur_char) ++_repeat_count;
    _next_char = index + 1 < _length ? _text->charAt(static_cast<int32_t>(index + 1)) : 0;
    _index = index;
}

// ---- Splitting ----

namespace {

void Separate(TS_TextParser::TS_TextParserState& state) {
    const TS_UString& text = *state._text;
    const std::uint16_t* bits = Classes().Bits();
    TS_DocumentWordBound* bound = state._bound;
    // The units are read in place and a word is the run of units since the
    // last split, copied once into its element: no per-character append to
    // a token, and no second copy from the token into the element.
    const char16_t* units = text.getBuffer();
    const unsigned length = units != nullptr ? state._length : 0;
    unsigned wordStart = 0;
    int32_t wordLength = 0;
    // The run closes as MakeConcept closes the token; false when it is a
    // word past the bound, which ends the text. A word holds no white
    // space, so it is never a space element.
    auto closeWord = [&]() {
        if (wordLength > 0) {
            const char16_t* word = units + wordStart;
            const bool isWord = IsWordText(word, wordLength, bits);
            if (isWord && bound != nullptr && !bound->Admit(wordStart)) return false;
            TS_Element* element = NewElement(state, word, wordLength);
            if (MarksOnly(word, wordLength, bits)) element->SetFlag(TS_Element::PunctuationFlag);
            AddWord(state, element, isWord);
            wordLength = 0;
        }
        state._repeat_count = 0;
        return true;
    };
    // SetCurChar's characters and repeat count, kept in registers while a
    // word runs on and written to the state before anything reads it there.
    std::int32_t prev = state._prev_char;
    std::int32_t cur = state._cur_char;
    unsigned repeat = state._repeat_count;
    auto store = [&](unsigned i) {
        state._prev_char = prev;
        state._cur_char = cur;
        state._repeat_count = repeat;
        state._next_char = i + 1 < length ? units[i + 1] : 0;
        state._index = i;
    };
    for (unsigned i = 0; i < length; ++i) {
        // SetCurChar, without its bounds check (i < length).
        if (prev == cur) {
            ++repeat;
        } else if (repeat <= 1) {
            repeat = 0;
        }
        prev = cur;
        cur = units[i];
        if (prev == cur) ++repeat;

        const std::uint16_t cls = bits[cur];
        if ((cls & (kWhiteSpace | kOptionalSymbol | kPunctuation)) != 0) {
            store(i);
            if ((cls & kWhiteSpace) != 0) {
                if (!closeWord()) return;
                AddWhiteSpace(state, bits);
                repeat = 0;
                continue;
            }
            if ((cls & kOptionalSymbol) != 0) {
                if (!closeWord()) return;
                AddMark(state, bits, TS_Element::PunctuationFlag | TS_Element::OptionalSymbolFlag);
                repeat = 0;
                continue;
            }
            if (TS_TextParser::KnownPunctuation(state)) {
                if (!closeWord()) return;
                AddMark(state, bits, TS_Element::PunctuationFlag);
                repeat = 0;
                continue;
            }
        }
        if (wordLength == 0) wordStart = i;
        ++wordLength;
    }
    if (length > 0) store(length - 1);
    closeWord();
}

}  // namespace

void TS_TextParser::SymbolSeparator(const TS_UString& text, std::vector<TS_Element*>& elements,
                                    bool flag1, bool flag2, bool removePossessives,
                                    bool detectSentences) {
    TS_TextParserState state(text, elements, flag1, flag2, removePossessives, detectSentences);
    Separate(state);
}

void TS_TextParser::SymbolSeparator(const TS_UString& text, TS_TokenStore& store,
                                    std::vector<TS_TextEntry*>& entries, bool flag1, bool flag2,
                                    bool removePossessives, bool detectSentences,
                                    TS_DocumentWordBound* bound) {
    // The list is sized once for the text: growing it by doubling would
    // leave it up to twice too long, and copy it on the way.
    const Counts counts = Count(text, bound != nullptr ? bound->Left() : UINT64_MAX);
    const std::size_t needed = entries.size() + counts.elements;
    if (needed > entries.capacity()) entries.reserve(std::max(needed, entries.capacity() + entries.capacity() / 2));
    TS_TextParserState state(text, store, entries, flag1, flag2, removePossessives, detectSentences);
    state._bound = bound;
    Separate(state);
}

TS_TextParser::Counts TS_TextParser::Count(const TS_UString& text, std::uint64_t wordLimit) {
    Counts counts;
    const std::uint16_t* bits = Classes().Bits();
    const char16_t* units = text.getBuffer();
    const int32_t length = units != nullptr ? text.length() : 0;
    int32_t wordStart = 0;
    int32_t wordLength = 0;
    auto closeWord = [&]() {
        if (wordLength == 0) return true;
        if (IsWordText(units + wordStart, wordLength, bits)) {
            if (counts.words == wordLimit) {
                counts.cut = true;
                return false;
            }
            ++counts.words;
        }
        ++counts.elements;
        wordLength = 0;
        return true;
    };
    std::int32_t prev = 0;
    for (int32_t i = 0; i < length; ++i) {
        const std::int32_t cur = units[i];
        const std::int32_t next = i + 1 < length ? units[i + 1] : 0;
        const std::uint16_t cls = bits[cur];
        if ((cls & (kWhiteSpace | kOptionalSymbol)) != 0 || ((cls & kPunctuation) != 0 && SplitsOff(prev, cur, next))) {
            if (!closeWord()) return counts;
            ++counts.elements;
        } else {
            if (wordLength == 0) wordStart = i;
            ++wordLength;
        }
        prev = cur;
    }
    closeWord();
    return counts;
}

void TS_TextParser::MakeConcept(TS_TextParserState& state) {
    if (!state._token.isEmpty()) {
        TS_Element* element = state._store != nullptr
                                  ? state._store->Element(state._token.getBuffer(), state._token.length())
                                  : TS_ElementFactory::CreateElement(state._token);
        if (MarksOnly(state._token.getBuffer(), state._token.length(), Classes().Bits()))
            element->SetFlag(TS_Element::PunctuationFlag);
        AddWord(state, element, IsWord(*element));
    }
    state._repeat_count = 0;
    state._token.remove();
}

void TS_TextParser::MakeWhiteSpace(TS_TextParserState& state) {
    MakeConcept(state);
    AddWhiteSpace(state, Classes().Bits());
}

void TS_TextParser::MakeOptionalSymbol(TS_TextParserState& state) {
    MakeConcept(state);
    AddMark(state, Classes().Bits(), TS_Element::PunctuationFlag | TS_Element::OptionalSymbolFlag);
}

void TS_TextParser::MakePunctuation(TS_TextParserState& state) {
    MakeConcept(state);
    AddMark(state, Classes().Bits(), TS_Element::PunctuationFlag);
}

// ---- Character tests ----

bool TS_TextParser::IsWhiteSpace(int c) { return Is(c, kWhiteSpace); }

bool TS_TextParser::IsPunctuation(int c) { return Is(c, kPunctuation); }

bool TS_TextParser::IsEndOfLine(const int& c) { return Is(c, kEndLine); }

bool TS_TextParser::IsOptionalSymbol(const TS_TextParserState& state) {
    return Is(state._cur_char, kOptionalSymbol);
}

bool TS_TextParser::KnownPunctuation(const TS_TextParserState& state) {
    return SplitsOff(state._prev_char, state._cur_char, state._next_char);
}

bool TS_TextParser::Contraction(const TS_TextParserState& state) {
    return Is(state._cur_char, kApostrophe);
}

bool TS_TextParser::PeriodEndingHonorific(const TS_TextParserState& state) {
    if (state._token.isEmpty() || state._cur_char != 0x002E) return false;
    for (const TS_UString& honorific : g_uc_period_ending_honorifics)
        if (state._token == honorific) return true;
    return false;
}

unsigned TS_TextParser::WhiteSpaceCount(const TS_UString& text, unsigned index) {
    const unsigned length = static_cast<unsigned>(text.length());
    unsigned count = 0;
    for (unsigned i = index + 1; i > index && i < length; ++i) {
        if (!Is(text.charAt(static_cast<int32_t>(i)), kWhiteSpace)) break;
        ++count;
    }
    return count;
}

bool TS_TextParser::EndOfLineNext(const TS_TextParserState& state) {
    if (state._length == 0 || state._index >= state._length - 1) return false;
    const unsigned count = WhiteSpaceCount(*state._text, state._index);
    for (unsigned i = state._index + 1; i <= state._index + count; ++i)
        if (Is(state._text->charAt(static_cast<int32_t>(i)), kEndLine)) return true;
    return false;
}

bool TS_TextParser::IsClauseEnd(TS_TextParserState& state) {
    const bool result = Is(state._cur_char, kClauseEnd);
    state._clause_end_result = result ? 1 : 0;
    return result;
}

bool TS_TextParser::IsClauseStart(TS_TextParserState& state) {
    bool result = false;
    for (std::size_t j = state.Count(); j-- > 0;) {
        const TS_Element* element = state.At(j);
        if (element->HasFlag(TS_Element::WhiteSpaceFlag)) continue;
        result = element->HasFlag(TS_Element::ClauseEndFlag);
        break;
    }
    state._clause_start_result = result ? 1 : 0;
    return result;
}

// ---- Sentence and clause marking ----

void TS_TextParser::SetClauseStatus(TS_TextParserState& state, int n) {
    if (state._detect_sentences && state.Count() != 0) EndOfSentence(state, n);
}

bool TS_TextParser::EndOfSentence(TS_TextParserState& state, int n) {
    if (!state._detect_sentences || state.Count() == 0) return false;
    n = Resolve(state, n);
    if (n < 0 || n >= static_cast<int>(state.Count())) return false;
    const TS_UString& text = state.At(static_cast<std::size_t>(n))->Text();
    if (text.length() < 1 || text.length() > 1) return false;
    // Only a mark followed in the text by white space can end a sentence.
    if (state._next_char == 0 || !Is(state._next_char, kWhiteSpace)) return false;
    if (!Is(text.charAt(0), kEndSentencePunc)) return false;
    if (!FindStartOfSentence(state, n)) return false;
    state.Mark(static_cast<std::size_t>(n), TS_Element::EndOfSentenceFlag | TS_Element::ClauseEndFlag);
    state._last_sentence_end = n;
    FindClauses(state, n);
    return true;
}

bool TS_TextParser::FindStartOfSentence(TS_TextParserState& state, int n) {
    const int floor = Floor(state);
    n = Resolve(state, n);
    const int size = static_cast<int>(state.Count());
    if (!state._detect_sentences || n <= 0 || n <= floor || n >= size) return false;

    int j = n - 1;
    const bool fast = Tracked(state) && n == size - 1 && state._last_word_index < n;
    if (fast) {
        // Everything after the last word is a separator met before any
        // candidate, which the walk would only pass over.
        if (state._last_word_index < floor) return false;
        j = state._last_word_index;
        // The walk from that word reads only elements below it, which no
        // later step of the call changes: a repeated walk finds the same start.
        if (state._start_search_word == j && state._start_search_result >= 0) {
            state.Mark(static_cast<std::size_t>(state._start_search_result), state._start_search_flags);
            return true;
        }
    }
    const int walkStart = j;

    int candidate = -1;
    unsigned spaces = 0;
    std::uint32_t flags = 0;
    for (; j >= floor; --j) {
        const TS_Element* element = state.At(static_cast<std::size_t>(j));
        if (IsWord(*element)) {
            spaces = 0;
            candidate = j;
            if (j == floor) {
                flags = TS_Element::StartOfSentenceFlag;
                break;
            }
            continue;
        }
        const TS_UString& text = element->Text();
        const bool space = SingleUnitOf(text, kSpace);
        if (space) ++spaces;
        if (candidate < 0) continue;
        bool boundary;
        if (SingleUnitOf(text, kLineEnd)) {
            boundary = true;
        } else if (space) {
            boundary = spaces >= 2;
        } else {
            boundary = element->HasFlag(TS_Element::EndOfSentenceFlag);
        }
        // The start of the text bounds the first sentence whatever separator
        // stands there, so a text that opens with a single space still has
        // sentences.
        if (boundary || j == floor) {
            flags = TS_Element::StartOfSentenceFlag | TS_Element::ClauseStartFlag;
            break;
        }
    }
    if (candidate < 0 || flags == 0) return false;
    state.Mark(static_cast<std::size_t>(candidate), flags);
    if (fast) {
        state._start_search_word = walkStart;
        state._start_search_result = candidate;
        state._start_search_flags = flags;
    }
    return true;
}

bool TS_TextParser::FindClauses(TS_TextParserState& state, int n) {
    n = Resolve(state, n);
    const int size = static_cast<int>(state.Count());
    if (!state._detect_sentences || n <= 0 || n >= size) return false;
    const int floor = Floor(state);
    const int last = size - 1;  // never a clause start

    // The clause start after element i, or -1 when only white space follows
    // it before the last element.
    auto startAfter = [&](int i) {
        int k = i + 1;
        while (k < last && SingleUnitOf(state.At(static_cast<std::size_t>(k))->Text(), kWhiteSpace)) ++k;
        return k < last ? k : -1;
    };
    auto isClauseEnd = [&](int i) { return SingleUnitOf(state.At(static_cast<std::size_t>(i))->Text(), kClauseEnd); };
    auto mark = [&](int i, int k) {
        state.Mark(static_cast<std::size_t>(i), TS_Element::ClauseEndFlag);
        state.Mark(static_cast<std::size_t>(k), TS_Element::ClauseStartFlag);
    };

    if (!(Tracked(state) && n == last)) {
        for (int i = n - 2; i >= floor + 1; --i) {
            if (!isClauseEnd(i)) continue;
            const int k = startAfter(i);
            if (k < 0) continue;
            mark(i, k);
        }
        return true;
    }

    // Every earlier element of the text is covered, but an element whose
    // clause start was found keeps its marks, so each scan resumes where the
    // previous one left off. A clause end followed only by white space up to
    // the list's end is visited again later, when its start may exist.
    int i = state._clause_scan_from < floor + 1 ? floor + 1 : state._clause_scan_from;
    int resumeAt = n - 1;
    for (; i <= n - 2; ++i) {
        if (!isClauseEnd(i)) continue;
        const int k = startAfter(i);
        if (k < 0) {
            resumeAt = i;  // everything after it up to the list's end is white space
            break;
        }
        mark(i, k);
    }
    state._clause_scan_from = resumeAt;
    return true;
}

// ---- Separator runs ----

void TS_TextParser::ValidPrecedingClauseElements(const TS_TextParserState& state,
                                                 std::vector<int>& codes, int n) {
    if (!state._detect_sentences || state.Count() == 0) return;
    n = Resolve(state, n);
    const int floor = Floor(state);
    if (n < 4 || n >= static_cast<int>(state.Count())) return;
    if (state._last_element_index == -1 || state._last_element_index >= n - 2) return;
    if (n <= floor) return;
    for (int j = n - 1; j >= floor; --j) {
        const TS_UString& text = state.At(static_cast<std::size_t>(j))->Text();
        if (text.length() != 1) break;
        codes.push_back(text.charAt(0));
    }
}

bool TS_TextParser::ParagraphStart(const TS_TextParserState& state, const std::vector<int>& codes,
                                   int /*n*/) {
    if (!state._detect_sentences || codes.size() < 2) return false;
    const int a = codes[0];
    const int b = codes[1];
    if (a == 0x000A && b == 0x000A) return true;  // a blank line
    if (Is(b, kLineEnd) && a == 0x0009) return true;
    if (codes.size() < 3) return false;
    const int c = codes[2];
    if (Is(c, kSpace) && Is(b, kSpace) && a == 0x0009) return true;
    if (c == 0x000D && b == 0x000A && a == 0x000D) return true;
    if (Is(c, kLineEnd) && Is(b, kSpace) && Is(a, kSpace)) return true;
    if (Is(c, kLineEnd) && Is(b, kSpace) && a == 0x0009) return true;
    return false;
}

bool TS_TextParser::StartOfSentence(const TS_TextParserState& state,
                                    const std::vector<int>& codes, int n) {
    if (!state._detect_sentences) return false;
    n = Resolve(state, n);
    if (n == 0 || state._last_element_index == -1) return true;
    if (codes.size() < 2) return false;
    const int a = codes[0];
    const int b = codes[1];
    if (Is(b, kEndSentencePunc) && Is(a, kSpace | kLineEnd)) return true;
    if (codes.size() >= 3 && Is(codes[2], kEndSentencePunc) && Is(b, kSpace) && Is(a, kSpace))
        return true;
    return false;
}

bool TS_TextParser::FindEndOfSentence(TS_TextParserState& state, const std::vector<int>& codes,
                                      int n) {
    if (!state._detect_sentences) return false;
    n = Resolve(state, n);
    const int size = static_cast<int>(state.Count());
    const int count = static_cast<int>(codes.size());
    if (n < count) {
        HV_LogLine() << "No end of sentence because first sentence" << std::endl;
        return false;
    }
    // A mark set here lies below the cached sentence-start walk.
    state._start_search_word = -1;
    for (int i = 1; i <= count; ++i) {
        if (!Is(codes[static_cast<std::size_t>(i - 1)], kEndSentencePunc)) continue;
        const int at = n - i;
        if (at < 0 || at >= size) return false;
        state.Mark(static_cast<std::size_t>(at), TS_Element::EndOfSentenceFlag);
        state._last_sentence_end = at;
        HV_LogLine() << "Found end of sentence at:" << at << std::endl;
        return true;
    }
    if (n - 1 >= count) {
        const int at = n - 1 - count;
        if (at >= size) return false;
        state.Mark(static_cast<std::size_t>(at), TS_Element::EndOfSentenceFlag);
        state._last_sentence_end = at;
        HV_LogLine() << "Found end of sentence at:" << at << std::endl;
        return true;
    }
    HV_LogLine() << "No end of sentence past valid chars, cause it exceeds text start"
                        << std::endl;
    return false;
}

// ---- Search ----

unsigned TS_TextParser::FindClosest(const TS_UString& text, unsigned start, TS_UString& found,
                                    const std::vector<TS_UString>& candidates) {
    unsigned best = TS_UString::kNotFound;
    const TS_UString* winner = nullptr;
    for (const TS_UString& candidate : candidates) {
        // Only the part before the best match so far can hold a closer one.
        unsigned range = 0;
        if (best != TS_UString::kNotFound) {
            if (best <= start) break;
            range = best - start + static_cast<unsigned>(candidate.length()) - 1;
            if (range == 0) continue;
        }
        const unsigned pos = text.Find(candidate, start, range);
        if (pos < best) {
            best = pos;
            winner = &candidate;
        }
    }
    if (winner != nullptr) {
        found = *winner;
    } else {
        found.setToBogus();
    }
    return best;
}

}  // namespace halvorn
