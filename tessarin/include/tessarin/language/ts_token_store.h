// The tokens of the text an engine maps, kept compact. A text of millions of
// words makes an element and an entry per word and per blank; here each
// distinct token text is held once (with its lower-case form) and every
// token's element is a small handle on it, the single spaces of the text all
// share one space element, and the elements and entries lie in large blocks
// that are released together when the text is done, instead of one heap
// allocation each. Elements and entries behave as any other: the stages of
// the pipeline read and change them through their usual interfaces.
#ifndef TESSARIN_TS_TOKEN_STORE_H
#define TESSARIN_TS_TOKEN_STORE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessarin/common/ts_ustring.h"
#include "tessarin/language/ts_element.h"

namespace halvorn {

class TS_TextEntry;

class TS_TokenStore {
public:
    // What a token element shows: the text as read, the current text (the
    // same, or a replacement that someone else owns) and its lower-case form.
    struct Record {
        const TS_UString* original;
        const TS_UString* current;
        const TS_UString* lower;
        std::uint32_t base;  // the record of the same text as read, not replaced
        std::uint32_t word;  // the dictionary's number of the text, kNoWord unless read and not replaced
        bool space;          // the current text is one space character
        bool own;            // over a private copy (TextEdit), whose texts may change
    };
    static constexpr std::uint32_t kNoWord = 0xFFFFFFFFu;

    TS_TokenStore();
    TS_TokenStore(const TS_TokenStore&) = delete;
    TS_TokenStore& operator=(const TS_TokenStore&) = delete;
    // Clear() first: no entry or element of the store may outlive it.
    ~TS_TokenStore();

    // An element for the `length` units at `units` (a word, a mark, or white
    // space other than a space character), flags 0. It lives until Clear().
    TS_Element* Element(const char16_t* units, int32_t length);
    // The element every space character of the text shares: its text is one
    // U+0020 and it carries WhiteSpaceFlag. An entry on it copies it before
    // anything changes its marks (TS_TextEntry::WritableElement).
    TS_Element* SharedSpace() { return &_space; }
    bool Shared(const TS_Element* element) const { return element == &_space; }
    // A new entry on `element`, which lives until Clear().
    TS_TextEntry* Entry(TS_Element& element);

    // Destroys every entry and element made since the last Clear and forgets
    // the texts; the blocks go back to the heap.
    void Clear();

    // A text's tokens are counted and placed by 32-bit positions: a store
    // holds at most this many entries and refuses more as an allocation
    // failure (std::bad_alloc), which fails the document; tests lower it.
    static std::size_t _max_entries;

    // Tokens made since the last Clear, and the distinct texts they hold.
    std::size_t Entries() const { return _entry_count; }
    std::size_t Texts() const { return _text_count; }

    // The number that the store's dictionary gives the texts of an element
    // of a store that shows a token as read (not replaced nor edited): the
    // same text has the same number in every text mapped while `dictionary`
    // (unique to one store and one filling of its dictionary) stays the
    // same. False for any other element.
    static bool WordOf(const TS_Element& element, std::uint64_t& dictionary, std::uint32_t& word);
    // Past this many texts, or code units in them, the dictionary starts
    // afresh at the next Clear; tests lower them.
    static std::size_t _dictionary_words;
    static std::size_t _dictionary_units;

    // For the elements of the store.
    const Record& RecordAt(std::uint32_t id) const {
        return _records[id >> kRecordShift][id & (kRecordBlock - 1)];
    }
    // The record of `text` as read and not replaced.
    std::uint32_t Intern(const char16_t* units, int32_t length);
    // The record showing `replacement` over the text of record `id`.
    std::uint32_t Replaced(std::uint32_t id, const TS_UString& replacement);
    // A record of its own over a private copy of record `id`'s text as read,
    // which the caller may change in place; Relower(id) then rebuilds its
    // lower-case form.
    std::uint32_t Private(std::uint32_t id, TS_UString*& text);
    void Relower(std::uint32_t id);

private:
    static constexpr std::uint32_t kRecordShift = 10;
    static constexpr std::uint32_t kRecordBlock = 1u << kRecordShift;

    std::uint32_t AddRecord(const TS_UString* original, const TS_UString* current);
    // A record whose lower-case form and space mark are known.
    std::uint32_t AddRecord(const TS_UString* original, const TS_UString* current, const TS_UString* lower,
                            bool space);
    // The lower-case form of `text`: `text` itself when it is its own, else a copy the store keeps.
    const TS_UString* LowerOf(const TS_UString& text);
    void* ElementSlot();
    void* EntrySlot();
    // Frees all but the first of `blocks`.
    static void Trim(std::vector<void*>& blocks, bool aligned);

    struct PairHash {
        std::size_t operator()(const std::pair<std::uint32_t, const TS_UString*>& key) const {
            return std::hash<const void*>()(key.second) * 31u + key.first;
        }
    };

    // A distinct text read, kept from one text to the next: a file of many
    // short records repeats its words, which are then neither copied nor
    // lower-cased again. `record` is its record in the text of `text`.
    struct Word {
        TS_UString text;
        const TS_UString* lower;
        bool space;
        std::uint32_t record;
        std::uint64_t text_number;
    };
    void ForgetWords();

    TS_SpaceElement _space;
    std::deque<Word> _words;              // the dictionary
    std::deque<TS_UString> _word_lowers;  // the words' lower-case forms that differ from them
    std::unordered_map<std::u16string_view, std::uint32_t> _by_text;  // the words by their texts
    std::size_t _word_units = 0;
    std::uint64_t _dictionary = 0;
    std::uint64_t _text_number = 0;       // counts the texts, Clear to Clear
    std::size_t _text_count = 0;          // distinct texts of this text
    std::deque<TS_UString> _texts;   // private copies
    std::deque<TS_UString> _lowers;  // lower-case forms that differ from their text
    std::vector<Record*> _records;   // blocks of kRecordBlock records
    std::uint32_t _record_count = 0;
    std::unordered_map<std::pair<std::uint32_t, const TS_UString*>, std::uint32_t, PairHash> _by_replacement;

    std::vector<void*> _element_blocks;
    char* _element_next = nullptr;
    char* _element_end = nullptr;
    std::vector<void*> _entry_blocks;
    char* _entry_next = nullptr;
    char* _entry_end = nullptr;
    std::size_t _entry_count = 0;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TOKEN_STORE_H
