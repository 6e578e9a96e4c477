// Text elements: one per word, punctuation mark, bracket or white-space
// character of a text, in text order. An entry element keeps the text as
// read and points its current text at a replacement when a thesaurus or a
// repair list puts one in its place; a space element stands for any single
// space character and always reads as one U+0020.
#ifndef TESSARIN_TS_ELEMENT_H
#define TESSARIN_TS_ELEMENT_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

// Blocks of 8 to 128 bytes from per-thread free lists carved from large
// chunks (ts_element_pool.cpp), for the objects a text makes by the million:
// elements and the states of text entries. Larger sizes go to the heap.
struct TS_SmallBlocks {
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
};

class TS_Element {
public:
    // Flag bits of the flags word.
    static constexpr std::uint32_t PunctuationFlag = 0x00002;
    static constexpr std::uint32_t EndOfSentenceFlag = 0x00004;
    static constexpr std::uint32_t WhiteSpaceFlag = 0x00010;
    static constexpr std::uint32_t OwnsLowerFlag = 0x00020;
    static constexpr std::uint32_t TypoFixedFlag = 0x00040;
    static constexpr std::uint32_t TypoInsertedFlag = 0x00080;
    static constexpr std::uint32_t ContractionExpandedFlag = 0x00100;
    static constexpr std::uint32_t ContractionInsertedFlag = 0x00200;
    static constexpr std::uint32_t ClauseStartFlag = 0x01000;
    static constexpr std::uint32_t ClauseEndFlag = 0x02000;
    static constexpr std::uint32_t RepeatedCharactersFlag = 0x04000;
    static constexpr std::uint32_t OptionalSymbolFlag = 0x08000;
    static constexpr std::uint32_t StartOfSentenceFlag = 0x10000;
    // Marks read by later stages, on bits the marks above leave free; always
    // use them by name.
    static constexpr std::uint32_t BoundaryFlag = 0x00008;            // pronoun antecedent search stops here
    static constexpr std::uint32_t PossessiveRemovedFlag = 0x20000;   // a possessive ending was removed
    static constexpr std::uint32_t PronounFlag = 0x40000;             // replaced by the pronoun step

    virtual ~TS_Element() = default;

    // A text makes one element per word, space and mark, millions for a
    // long one: elements come from per-thread lists of blocks of a few
    // sizes, carved from large chunks, instead of one heap allocation each.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    virtual const TS_UString& Text() const = 0;
    virtual const TS_UString& OriginalText() const = 0;
    virtual const TS_UString& LCText() const = 0;
    virtual bool LCCompare(const TS_Element& other) const;
    virtual void TCText(TS_UString& out) const;
    virtual bool TCCompare(const TS_Element& other) const;
    virtual void UCText(TS_UString& out) const;
    virtual bool UCCompare(const TS_Element& other) const;
    virtual bool Space() const = 0;

    // The current text now refers to `replacement`, which must outlive the
    // element (a thesaurus or list entry owns it).
    virtual void UniversalThesaurusReplace(const TS_UString& replacement) = 0;
    virtual void DomainThesaurusReplace(const TS_UString& replacement) = 0;
    virtual void ModulatorThesaurusReplace(const TS_UString& replacement) = 0;
    virtual void ConnectorThesaurusReplace(const TS_UString& replacement) = 0;
    virtual void NegationThesaurusReplace(const TS_UString& replacement) = 0;
    virtual void EmoticonThesaurusReplace(const TS_UString& replacement) = 0;
    virtual void EmojiThesaurusReplace(const TS_UString& replacement) = 0;
    virtual void TypoReplace(const TS_UString& replacement) = 0;
    virtual void ContractionReplace(const TS_UString& replacement) = 0;

    // Equal texts and equal flags words.
    virtual bool operator==(const TS_Element& other) const;
    virtual bool AllCaseCompare(const TS_Element& other) const;
    virtual bool operator<(const TS_Element& other) const;
    virtual bool operator>(const TS_Element& other) const;

    virtual TS_UString& TextEdit() = 0;
    virtual void Reverse() = 0;
    virtual void SetText(const TS_UString& text) = 0;
    virtual void CreateLower() { ClearLower(); }
    virtual void ClearLower() {}

    std::uint32_t Flags() const { return _flags; }
    void SetFlags(std::uint32_t flags) { _flags = flags; }
    bool HasFlag(std::uint32_t flag) const { return (_flags & flag) != 0; }
    void SetFlag(std::uint32_t flag) { _flags |= flag; }
    void ClearFlag(std::uint32_t flag) { _flags &= ~flag; }

    // Deletes every element and empties the list.
    static void FreePtrVec(std::vector<TS_Element*>& elements);
    // Replaces `target` (whose elements are deleted) by copies of `source`.
    static void CopyElementVector(std::vector<TS_Element*>& target,
                                  const std::vector<TS_Element*>& source);

protected:
    TS_Element() = default;
    TS_Element(const TS_Element&) = default;
    TS_Element& operator=(const TS_Element&) = default;

    std::uint32_t _flags = 0;
};

class TS_EntryElement : public TS_Element {
public:
    explicit TS_EntryElement(const TS_UString& text);
    // The text is a copy of `length` units read straight from a larger text.
    TS_EntryElement(const char16_t* units, int32_t length);
    // Flags start at 0. The copy owns its text: when `other` shows its own
    // stored text, the copy shows its own copy of it; a replacement owned
    // elsewhere is shared.
    explicit TS_EntryElement(const TS_Element& other);
    TS_EntryElement(const TS_EntryElement& other) : TS_EntryElement(static_cast<const TS_Element&>(other)) {}
    TS_EntryElement& operator=(const TS_EntryElement&) = delete;
    ~TS_EntryElement() override;

    const TS_UString& Text() const override { return *_current; }
    const TS_UString& OriginalText() const override { return _text; }
    const TS_UString& LCText() const override { return *_lower; }
    bool Space() const override;

    void UniversalThesaurusReplace(const TS_UString& replacement) override;
    void DomainThesaurusReplace(const TS_UString& replacement) override;
    void ModulatorThesaurusReplace(const TS_UString& replacement) override;
    void ConnectorThesaurusReplace(const TS_UString& replacement) override;
    void NegationThesaurusReplace(const TS_UString& replacement) override;
    void EmoticonThesaurusReplace(const TS_UString& replacement) override;
    void EmojiThesaurusReplace(const TS_UString& replacement) override;
    void TypoReplace(const TS_UString& replacement) override;
    void ContractionReplace(const TS_UString& replacement) override;

    // The stored text, changed in place; the lower-case form is not rebuilt
    // (call CreateLower afterwards).
    TS_UString& TextEdit() override { return _text; }
    void Reverse() override;
    // New stored text, shown as the current text; every flag is cleared.
    void SetText(const TS_UString& text) override;
    void CreateLower() override;
    void ClearLower() override;

private:
    void Replace(const TS_UString& replacement);

    TS_UString _text;                    // as read
    const TS_UString* _current = &_text; // stored text or a replacement owned elsewhere
    const TS_UString* _lower = nullptr;  // == _current, or an owned copy (OwnsLowerFlag)
};

class TS_SpaceElement : public TS_Element {
public:
    // The text of every space element, whichever space character was read.
    static inline const TS_UString _space{" "};

    TS_SpaceElement() = default;
    ~TS_SpaceElement() override = default;

    const TS_UString& Text() const override { return _space; }
    const TS_UString& OriginalText() const override { return _space; }
    const TS_UString& LCText() const override { return _space; }
    void TCText(TS_UString& out) const override { out = _space; }
    void UCText(TS_UString& out) const override { out = _space; }
    bool Space() const override { return true; }

    // Spaces cannot be replaced, edited or set: these throw TS_Exception.
    void UniversalThesaurusReplace(const TS_UString& replacement) override;
    void DomainThesaurusReplace(const TS_UString& replacement) override;
    void ModulatorThesaurusReplace(const TS_UString& replacement) override;
    void ConnectorThesaurusReplace(const TS_UString& replacement) override;
    void NegationThesaurusReplace(const TS_UString& replacement) override;
    void EmoticonThesaurusReplace(const TS_UString& replacement) override;
    void EmojiThesaurusReplace(const TS_UString& replacement) override;
    void TypoReplace(const TS_UString& replacement) override;
    void ContractionReplace(const TS_UString& replacement) override;
    TS_UString& TextEdit() override;
    void Reverse() override {}
    void SetText(const TS_UString& text) override;
    void CreateLower() override {}
    void ClearLower() override {}
};

// Makes the element kind a text calls for; the caller owns the result.
class TS_ElementFactory {
public:
    // A space element for a single character of g_uc_space_set, else an entry element.
    static TS_Element* CreateElement(const TS_UString& text);
    static TS_Element* CreateElement(const TS_Element& element);
};

// The lower-case form of `text` as an element keeps it (ICU full lower-casing
// in the default locale); false, `lower` untouched, when `text` is its own.
bool TS_LowerCase(const TS_UString& text, TS_UString& lower);
// `text` is one character of g_uc_space_set.
bool TS_IsSpaceCharacter(const TS_UString& text);

std::ostream& operator<<(std::ostream& out, const TS_Element& element);
std::ostream& operator<<(std::ostream& out, const std::vector<TS_Element*>& elements);
bool operator==(const std::vector<TS_Element*>& a, const std::vector<TS_Element*>& b);
// Longer element lists sort first.
bool TS_ElementPtrVecLengthSort(const std::vector<TS_Element*>* a,
                                const std::vector<TS_Element*>* b);

}  // namespace halvorn

#endif  // TESSARIN_TS_ELEMENT_H
