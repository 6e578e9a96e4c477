#include "tessarin/language/ts_token_store.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <typeinfo>

#include "tessarin/language/ts_text_entry.h"

namespace halvorn {

namespace {

// Elements lie in blocks aligned to their size, whose first bytes name the
// store: an element finds its record from its own address, so it needs no
// pointer of its own.
constexpr std::size_t kElementBlock = 1024 * 1024;
constexpr std::size_t kEntryBlock = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
#define TS_TOKEN_BLOCKS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TS_TOKEN_BLOCKS_ON_HEAP 1
#endif
#endif

// An aligned block from the heap would leave up to its alignment unused
// beside it: the blocks are mapped, aligned, themselves. Under
// AddressSanitizer they come from the heap, which it watches.
void* AlignedBlock() {
#ifdef TS_TOKEN_BLOCKS_ON_HEAP
    return ::operator new(kElementBlock, std::align_val_t(kElementBlock));
#else
    const std::size_t span = 2 * kElementBlock;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kElementBlock - 1) & ~static_cast<std::uintptr_t>(kElementBlock - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + kElementBlock;
    if (start + span > end) ::munmap(reinterpret_cast<void*>(end), start + span - end);
    return reinterpret_cast<void*>(aligned);
#endif
}

void FreeAlignedBlock(void* block) {
#ifdef TS_TOKEN_BLOCKS_ON_HEAP
    ::operator delete(block, std::align_val_t(kElementBlock));
#else
    ::munmap(block, kElementBlock);
#endif
}

struct ElementBlockHeader {
    TS_TokenStore* store;
    void* unused;
};

// A token's element: the number of the record that holds its texts. The
// texts belong to the store, so the element holds nothing that needs
// freeing, and the store frees its block.
class TS_StoredElement final : public TS_Element {
public:
    explicit TS_StoredElement(std::uint32_t id) : _id(id) { SyncLower(); }
    ~TS_StoredElement() override = default;
    static void operator delete(void*, std::size_t) noexcept {}

    const TS_UString& Text() const override { return *Record().current; }
    const TS_UString& OriginalText() const override { return *Record().original; }
    const TS_UString& LCText() const override { return *Record().lower; }
    bool Space() const override {
        if ((_id & kOwnBit) != 0) return TS_IsSpaceCharacter(Text());  // text being edited in place
        return (_id & kSpaceBit) != 0;
    }

    void UniversalThesaurusReplace(const TS_UString& r) override { Replace(r); }
    void DomainThesaurusReplace(const TS_UString& r) override { Replace(r); }
    void ModulatorThesaurusReplace(const TS_UString& r) override { Replace(r); }
    void ConnectorThesaurusReplace(const TS_UString& r) override { Replace(r); }
    void NegationThesaurusReplace(const TS_UString& r) override { Replace(r); }
    void EmoticonThesaurusReplace(const TS_UString& r) override { Replace(r); }
    void EmojiThesaurusReplace(const TS_UString& r) override { Replace(r); }
    void TypoReplace(const TS_UString& r) override { Replace(r); }
    void ContractionReplace(const TS_UString& r) override { Replace(r); }

    TS_UString& TextEdit() override {
        TS_UString* text = nullptr;
        _id = Store().Private(Id(), text);
        SyncLower();
        return *text;
    }
    void Reverse() override {
        TS_UString reversed(OriginalText());
        reversed.reverse();
        SetText(reversed);
    }
    void SetText(const TS_UString& text) override {
        _id = Store().Intern(text.getBuffer(), text.length());
        _flags = 0;
        SyncLower();
    }
    void CreateLower() override {
        Store().Relower(Id());
        SyncLower();
    }
    void ClearLower() override { _flags &= ~OwnsLowerFlag; }

    const TS_TokenStore& Owner() const { return Store(); }
    const TS_TokenStore::Record& Shown() const { return Record(); }

private:
    TS_TokenStore& Store() const {
        const auto base = reinterpret_cast<std::uintptr_t>(this) & ~static_cast<std::uintptr_t>(kElementBlock - 1);
        return *reinterpret_cast<const ElementBlockHeader*>(base)->store;
    }
    // The record's number; the top bit tells whether its text is a space,
    // asked of every token by the stages, the next one that the record is
    // a private copy, whose text may change.
    static constexpr std::uint32_t kSpaceBit = 0x80000000u;
    static constexpr std::uint32_t kOwnBit = 0x40000000u;
    std::uint32_t Id() const { return _id & ~(kSpaceBit | kOwnBit); }
    const TS_TokenStore::Record& Record() const { return Store().RecordAt(Id()); }
    void Replace(const TS_UString& replacement) {
        _id = Store().Replaced(Id(), replacement);
        SyncLower();
    }
    // An element owns a lower-case form when it differs from its text.
    void SyncLower() {
        _id = Id();
        const TS_TokenStore::Record& record = Record();
        if (record.lower != record.current)
            _flags |= OwnsLowerFlag;
        else
            _flags &= ~OwnsLowerFlag;
        if (record.space) _id |= kSpaceBit;
        if (record.own) _id |= kOwnBit;
    }

    std::uint32_t _id;
};

static_assert(sizeof(TS_StoredElement) == 16, "a token's element is a table pointer, its marks and a number");

std::atomic<std::uint64_t> g_dictionaries{0};

// A number no other store's dictionary, nor an earlier filling of this one, had.
std::uint64_t NewDictionary() { return g_dictionaries.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

std::size_t TS_TokenStore::_max_entries = UINT32_MAX;
std::size_t TS_TokenStore::_dictionary_words = std::size_t{1} << 20;
std::size_t TS_TokenStore::_dictionary_units = std::size_t{1} << 25;

TS_TokenStore::TS_TokenStore() : _dictionary(NewDictionary()) {
    _space.SetFlag(TS_Element::WhiteSpaceFlag);
}

bool TS_TokenStore::WordOf(const TS_Element& element, std::uint64_t& dictionary, std::uint32_t& word) {
    if (typeid(element) != typeid(TS_StoredElement)) return false;
    const auto& stored = static_cast<const TS_StoredElement&>(element);
    const Record& record = stored.Shown();
    if (record.word == kNoWord) return false;
    dictionary = stored.Owner()._dictionary;
    word = record.word;
    return true;
}

void TS_TokenStore::ForgetWords() {
    _by_text.clear();
    _words.clear();
    _word_lowers.clear();
    _word_units = 0;
    _dictionary = NewDictionary();
}

TS_TokenStore::~TS_TokenStore() {
    Clear();
    for (Record* block : _records) delete[] block;
    for (void* block : _entry_blocks) ::operator delete(block);
    for (void* block : _element_blocks) FreeAlignedBlock(block);
}

void TS_TokenStore::Trim(std::vector<void*>& blocks, bool aligned) {
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (aligned)
            FreeAlignedBlock(blocks[i]);
        else
            ::operator delete(blocks[i]);
    }
    if (blocks.size() > 1) blocks.erase(blocks.begin() + 1, blocks.end());
}

void TS_TokenStore::Clear() {
    const std::size_t perBlock = kEntryBlock / sizeof(TS_TextEntry);
    std::size_t left = _entry_count;
    for (void* block : _entry_blocks) {
        auto* entries = static_cast<TS_TextEntry*>(block);
        const std::size_t n = left < perBlock ? left : perBlock;
        for (std::size_t i = 0; i < n; ++i) entries[i].~TS_TextEntry();
        left -= n;
    }
    // The first block of each kind stays for the next text, so that a file of
    // many short records does not map and unmap blocks for each.
    Trim(_entry_blocks, false);
    _entry_next = _entry_blocks.empty() ? nullptr : static_cast<char*>(_entry_blocks.front());
    _entry_end = _entry_next == nullptr ? nullptr : _entry_next + perBlock * sizeof(TS_TextEntry);
    _entry_count = 0;
    // Elements hold nothing of their own: their blocks simply go.
    Trim(_element_blocks, true);
    _element_next = _element_blocks.empty() ? nullptr
                                            : static_cast<char*>(_element_blocks.front()) + sizeof(ElementBlockHeader);
    _element_end = _element_blocks.empty() ? nullptr : static_cast<char*>(_element_blocks.front()) + kElementBlock;
    _by_replacement.clear();
    // The first block of records stays too: every record a text makes is
    // written whole before it is read.
    for (std::size_t i = 1; i < _records.size(); ++i) delete[] _records[i];
    if (_records.size() > 1) _records.resize(1);
    _record_count = 0;
    _texts.clear();
    _lowers.clear();
    _text_count = 0;
    // The words' records were this text's: each word gets a new one when met again.
    ++_text_number;
    if (_words.size() > _dictionary_words || _word_units > _dictionary_units) ForgetWords();
    _space.SetFlags(TS_Element::WhiteSpaceFlag);
}

void* TS_TokenStore::ElementSlot() {
    if (_element_next == _element_end) {
        void* block = AlignedBlock();
        try {
            _element_blocks.push_back(block);
        } catch (...) {
            FreeAlignedBlock(block);
            throw;
        }
        auto* header = static_cast<ElementBlockHeader*>(block);
        header->store = this;
        header->unused = nullptr;
        _element_next = static_cast<char*>(block) + sizeof(ElementBlockHeader);
        _element_end = static_cast<char*>(block) + kElementBlock;
    }
    void* slot = _element_next;
    _element_next += sizeof(TS_StoredElement);
    return slot;
}

void* TS_TokenStore::EntrySlot() {
    if (_entry_next == _entry_end) {
        void* block = ::operator new(kEntryBlock);
        try {
            _entry_blocks.push_back(block);
        } catch (...) {
            ::operator delete(block);
            throw;
        }
        _entry_next = static_cast<char*>(block);
        _entry_end = _entry_next + (kEntryBlock / sizeof(TS_TextEntry)) * sizeof(TS_TextEntry);
    }
    void* slot = _entry_next;
    _entry_next += sizeof(TS_TextEntry);
    return slot;
}

TS_Element* TS_TokenStore::Element(const char16_t* units, int32_t length) {
    const std::uint32_t id = Intern(units, length);
    return ::new (ElementSlot()) TS_StoredElement(id);
}

TS_TextEntry* TS_TokenStore::Entry(TS_Element& element) {
    if (_entry_count >= _max_entries) throw std::bad_alloc();
    // The entry's constructor cannot fail once its slot is taken.
    TS_TextEntry::Packed(&element);
    void* slot = EntrySlot();
    TS_TextEntry* entry = ::new (slot) TS_TextEntry(element);
    ++_entry_count;
    if (Shared(&element)) entry->SetElementBits(TS_TextEntry::kSharedElement);
    return entry;
}

const TS_UString* TS_TokenStore::LowerOf(const TS_UString& text) {
    TS_UString lower;
    if (!TS_LowerCase(text, lower)) return &text;
    _lowers.push_back(std::move(lower));
    return &_lowers.back();
}

std::uint32_t TS_TokenStore::AddRecord(const TS_UString* original, const TS_UString* current) {
    return AddRecord(original, current, LowerOf(*current), TS_IsSpaceCharacter(*current));
}

std::uint32_t TS_TokenStore::AddRecord(const TS_UString* original, const TS_UString* current,
                                       const TS_UString* lower, bool space) {
    // Record numbers leave their top two bits to the element's marks.
    if (_record_count >= 0x3FFFFFFFu) throw std::bad_alloc();
    const std::uint32_t id = _record_count;
    if ((id >> kRecordShift) == _records.size()) _records.push_back(new Record[kRecordBlock]);
    Record& record = _records[id >> kRecordShift][id & (kRecordBlock - 1)];
    record.original = original;
    record.current = current;
    record.lower = lower;
    record.space = space;
    record.base = id;
    record.word = kNoWord;
    record.own = false;
    ++_record_count;
    return id;
}

std::uint32_t TS_TokenStore::Intern(const char16_t* units, int32_t length) {
    std::uint32_t number = 0;
    const auto found = _by_text.find(std::u16string_view(units, static_cast<std::size_t>(length)));
    if (found != _by_text.end()) {
        number = found->second;
        if (_words[number].text_number == _text_number) return _words[number].record;
    } else {
        number = static_cast<std::uint32_t>(_words.size());
        _words.push_back(Word{icu::UnicodeString(units, length), nullptr, false, 0, 0});
        Word& word = _words.back();
        // Known the first time the text is met: kept with it, as its lower-case form.
        TS_UString lower;
        if (TS_LowerCase(word.text, lower)) {
            _word_lowers.push_back(std::move(lower));
            word.lower = &_word_lowers.back();
        } else {
            word.lower = &word.text;
        }
        word.space = TS_IsSpaceCharacter(word.text);
        // One record stands for no text yet: a failure below leaves none behind.
        word.text_number = _text_number - 1;
        _by_text.emplace(std::u16string_view(word.text.getBuffer(), static_cast<std::size_t>(word.text.length())),
                         number);
        _word_units += static_cast<std::size_t>(length);
    }
    Word& word = _words[number];
    const std::uint32_t id = AddRecord(&word.text, &word.text, word.lower, word.space);
    _records[id >> kRecordShift][id & (kRecordBlock - 1)].word = number;
    word.record = id;
    word.text_number = _text_number;
    ++_text_count;
    return id;
}

std::uint32_t TS_TokenStore::Replaced(std::uint32_t id, const TS_UString& replacement) {
    const std::uint32_t base = RecordAt(id).base;
    const auto key = std::make_pair(base, &replacement);
    const auto found = _by_replacement.find(key);
    if (found != _by_replacement.end()) return found->second;
    const std::uint32_t made = AddRecord(RecordAt(base).original, &replacement);
    Record& record = _records[made >> kRecordShift][made & (kRecordBlock - 1)];
    record.base = base;
    record.own = RecordAt(base).own;
    _by_replacement.emplace(key, made);
    return made;
}

std::uint32_t TS_TokenStore::Private(std::uint32_t id, TS_UString*& text) {
    const Record& from = RecordAt(id);
    if (from.own && from.base == id) {
        text = const_cast<TS_UString*>(from.original);
        return id;
    }
    _texts.push_back(*from.original);
    ++_text_count;
    TS_UString* copy = &_texts.back();
    const bool shown = from.current == from.original;
    const std::uint32_t made = AddRecord(copy, shown ? copy : from.current);
    Record& record = _records[made >> kRecordShift][made & (kRecordBlock - 1)];
    record.own = true;
    text = copy;
    return made;
}

void TS_TokenStore::Relower(std::uint32_t id) {
    Record& record = _records[id >> kRecordShift][id & (kRecordBlock - 1)];
    if (!record.own) return;  // the texts of a shared record never change
    record.lower = LowerOf(*record.current);
    record.space = TS_IsSpaceCharacter(*record.current);
}

}  // namespace halvorn
