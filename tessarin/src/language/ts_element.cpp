/*
 * Implements the elements a text is made of: entries, which hold a text, and spaces, which refuse
 * any change. An entry keeps its original text, a pointer to its current text (its own or a
 * replacement's) and a lower-case form that is either shared with the current text or owned. Each
 * change of the current text has to go through CreateLower, so that the lower-case form follows
 * it. The factory picks the kind of element from the text, and the list helpers treat vectors of
 * pointers as owners of their elements.
 */
#include "tessarin/language/ts_element.h"

#include <memory>
#include <new>
#include <string>

#include <unicode/locid.h>

#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

bool TS_IsSpaceCharacter(const TS_UString& text) {
    // Asked for every token: a table of the set's units, not a hash of the text.
    static const std::vector<bool> units = [] {
        // One slot for each value a UTF-16 unit can have, so the lookup by charAt below needs no
        // range check. Members longer than one unit are left out, and a text of two or more units
        // is never a space.
        std::vector<bool> table(0x10000, false);
        for (const TS_UString& member : g_uc_space_set)
            if (member.length() == 1) table[member.charAt(0)] = true;
        return table;
    }();
    static const bool empty = g_uc_space_set.count(TS_UString()) != 0;
    const int32_t length = text.length();
    // A bogus string has length 0 too, but it is not the empty text.
    if (length == 0) return empty && !text.isBogus();
    return length == 1 && units[text.charAt(0)];
}

// Returns true and fills `lower` only when lower-casing changes the text. On false `lower` is left
// untouched, which lets CreateLower share the current text instead of storing a copy.
bool TS_LowerCase(const TS_UString& text, TS_UString& lower) {
    // Text in ASCII lowers letter by letter, as ICU lowers it, except under
    // the Turkish and Azeri rules ('I' becomes a dotless i).
    static const bool asciiLowering = [] {
        // Read once, at the first call: a later change of the default locale does not alter the
        // choice made here.
        const std::string language = icu::Locale::getDefault().getLanguage();
        return language != "tr" && language != "az";
    }();
    if (asciiLowering) {
        const UChar* units = text.getBuffer();
        const int32_t length = text.length();
        // Index of the first capital. Without one the text is returned as unchanged before
        // anything is copied; with one, rewriting starts there. For "abC1" it is 2, and only that
        // unit changes.
        int32_t upper = -1;
        bool ascii = true;
        for (int32_t i = 0; i < length; ++i) {
            const UChar unit = units[i];
            if (unit >= 0x80) {
                ascii = false;
                break;
            }
            if (upper < 0 && unit >= u'A' && unit <= u'Z') upper = i;
        }
        if (ascii) {
            if (upper < 0) return false;
            lower = text;
            for (int32_t i = upper; i < length; ++i) {
                const UChar unit = units[i];
                if (unit >= u'A' && unit <= u'Z') lower.setCharAt(i, static_cast<UChar>(unit + (u'a' - u'A')));
            }
            return true;
        }
    }
    TS_UString folded(text);
    folded.toLower();
    if (folded == text) return false;
    lower = std::move(folded);
    return true;
}

// ---- TS_Element ----

bool TS_Element::LCCompare(const TS_Element& other) const {
    return LCText() == other.LCText();
}

// With a null iterator ICU finds the word starts itself, so each word of a phrase gets a capital,
// not just the first.
void TS_Element::TCText(TS_UString& out) const {
    out = Text();
    out.toTitle(nullptr);
}

bool TS_Element::TCCompare(const TS_Element& other) const {
    TS_UString mine;
    TS_UString theirs;
    TCText(mine);
    other.TCText(theirs);
    return mine == theirs;
}

void TS_Element::UCText(TS_UString& out) const {
    out = Text();
    out.toUpper();
}

bool TS_Element::UCCompare(const TS_Element& other) const {
    TS_UString mine;
    TS_UString theirs;
    UCText(mine);
    other.UCText(theirs);
    return mine == theirs;
}

// Flags count as well: two elements with the same text but different flags are not equal.
bool TS_Element::operator==(const TS_Element& other) const {
    return _flags == other._flags && Text() == other.Text();
}

// The title-case and lower-case comparisons ignore flags, so elements that differ in their flags
// alone still match here, though operator== tells them apart.
bool TS_Element::AllCaseCompare(const TS_Element& other) const {
    return *this == other || TCCompare(other) || LCCompare(other);
}

// Compares UTF-16 units, so case matters and 'Z' sorts before 'a'. Flags play no part: two
// elements may be neither less nor greater and still be unequal under operator==.
bool TS_Element::operator<(const TS_Element& other) const {
    return Text().compare(other.Text()) < 0;
}

bool TS_Element::operator>(const TS_Element& other) const {
    return Text().compare(other.Text()) > 0;
}

// The vector must own its elements, and no element may be in it twice. Null entries are harmless,
// since deleting null does nothing.
void TS_Element::FreePtrVec(std::vector<TS_Element*>& elements) {
    for (TS_Element*& e : elements) {
        delete e;
        e = nullptr;
    }
    elements.clear();
}

void TS_Element::CopyElementVector(std::vector<TS_Element*>& target,
                                   const std::vector<TS_Element*>& source) {
    // Copy first: `source` may be `target` itself, and a failed copy must not
    // leave `target` half built.
    std::vector<TS_Element*> copies;
    // With the room reserved, push_back cannot fail after an element has been created, which would
    // leave that element without an owner. The source must hold no null entries, as each one is
    // dereferenced.
    copies.reserve(source.size());
    try {
        for (const TS_Element* e : source) copies.push_back(TS_ElementFactory::CreateElement(*e));
    } catch (...) {
        FreePtrVec(copies);
        throw;
    }
    FreePtrVec(target);
    target.swap(copies);
}

// ---- TS_EntryElement ----

TS_EntryElement::TS_EntryElement(const TS_UString& text) : _text(text) {
    CreateLower();
}

TS_EntryElement::TS_EntryElement(const char16_t* units, int32_t length) {
    // The units are copied straight into the string's own buffer (for a
    // word, the one inside the string), and looked at on the way: text in
    // ASCII without capitals is its own lower-case form in every locale.
    char16_t* buffer = _text.getBuffer(length);
    // ICU returns null when it cannot get a buffer of this length.
    if (buffer == nullptr) throw std::bad_alloc();
    bool ownLower = true;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        buffer[i] = unit;
        // The cast makes one comparison test both ends of the range: a unit below 'A' wraps to a
        // large value, as '0' gives 0x30 - 0x41 = 0xFFEF, far above 25.
        if (unit >= 0x80 || static_cast<char16_t>(unit - u'A') <= u'Z' - u'A') ownLower = false;
    }
    // Gives the buffer back and sets the length; the string must not be used between getBuffer and
    // this call.
    _text.releaseBuffer(length);
    if (ownLower) {
        _lower = _current;
    } else {
        CreateLower();
    }
}

// Takes over the original text and, if the source has been replaced, the address of the
// replacement. That string is then shared by both elements and has to outlive them.
TS_EntryElement::TS_EntryElement(const TS_Element& other) : _text(other.OriginalText()) {
    // A copy never points into the source's own storage, so it may outlive it.
    if (&other.Text() != &other.OriginalText()) _current = &other.Text();
    CreateLower();
}

TS_EntryElement::~TS_EntryElement() {
    ClearLower();
}

// Looks at the current text, so a replacement can change the answer.
bool TS_EntryElement::Space() const {
    return TS_IsSpaceCharacter(*_current);
}

// Only the address is kept, and _lower may point to the same string. The caller must keep the
// replacement alive and unchanged while the element uses it; a temporary will not do. The original
// in _text stays as it was.
void TS_EntryElement::Replace(const TS_UString& replacement) {
    _current = &replacement;
    CreateLower();
}

// All the kinds of replacement act alike here: the latest one wins, and the element does not
// record which kind it was.
void TS_EntryElement::UniversalThesaurusReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::DomainThesaurusReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::ModulatorThesaurusReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::ConnectorThesaurusReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::NegationThesaurusReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::EmoticonThesaurusReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::EmojiThesaurusReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::TypoReplace(const TS_UString& r) { Replace(r); }
void TS_EntryElement::ContractionReplace(const TS_UString& r) { Replace(r); }

// Reverses the original text, not a replacement, and through SetText drops both the replacement
// and the flags. ICU keeps surrogate pairs in order while reversing.
void TS_EntryElement::Reverse() {
    TS_UString reversed(_text);
    reversed.reverse();
    SetText(reversed);
}

void TS_EntryElement::SetText(const TS_UString& text) {
    // Assign before releasing the lower-case copy: `text` may be that copy.
    _text = text;
    ClearLower();
    _current = &_text;
    // Must come after ClearLower, which reads OwnsLowerFlag to know whether there is a string to
    // delete.
    _flags = 0;
    CreateLower();
}

// Leaves _lower either equal to _current, with OwnsLowerFlag clear, or pointing to a new string
// that this element must delete, with the flag set.
void TS_EntryElement::CreateLower() {
    ClearLower();
    TS_UString lower;
    if (!TS_LowerCase(*_current, lower)) {
        _lower = _current;
        return;
    }
    _lower = new TS_UString(std::move(lower));
    _flags |= OwnsLowerFlag;
}

// A shared _lower is not deleted and keeps its old address, so an element that stays in use needs
// CreateLower afterwards.
void TS_EntryElement::ClearLower() {
    if (_lower != nullptr && (_flags & OwnsLowerFlag) != 0) {
        delete _lower;
        _lower = nullptr;
    }
    _flags &= ~OwnsLowerFlag;
}

// ---- TS_SpaceElement ----

namespace {
[[noreturn]] void CannotReplaceSpace() {
    throw TS_Exception(__LINE__, __FILE__, "Cannot replace space");
}
}  // namespace

void TS_SpaceElement::UniversalThesaurusReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::DomainThesaurusReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::ModulatorThesaurusReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::ConnectorThesaurusReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::NegationThesaurusReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::EmoticonThesaurusReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::EmojiThesaurusReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::TypoReplace(const TS_UString&) { CannotReplaceSpace(); }
void TS_SpaceElement::ContractionReplace(const TS_UString&) { CannotReplaceSpace(); }

TS_UString& TS_SpaceElement::TextEdit() {
    throw TS_Exception(__LINE__, __FILE__, "Spaces cannot be edited");
}

void TS_SpaceElement::SetText(const TS_UString&) {
    throw TS_Exception(__LINE__, __FILE__, "Setting text on space");
}

// ---- TS_ElementFactory ----

TS_Element* TS_ElementFactory::CreateElement(const TS_UString& text) {
    // The space element is not given the text, so it does not learn which space character it
    // stands for.
    if (TS_IsSpaceCharacter(text)) return new TS_SpaceElement();
    return new TS_EntryElement(text);
}

TS_Element* TS_ElementFactory::CreateElement(const TS_Element& element) {
    // The current text decides: an entry whose replacement is a space character is copied as a
    // space element.
    if (TS_IsSpaceCharacter(element.Text())) return new TS_SpaceElement();
    return new TS_EntryElement(element);
}

// ---- lists ----

std::ostream& operator<<(std::ostream& out, const TS_Element& element) {
    return out << element.Text();
}

std::ostream& operator<<(std::ostream& out, const std::vector<TS_Element*>& elements) {
    for (const TS_Element* e : elements) out << " [ " << e->Text() << " ] ";
    return out;
}

bool operator==(const std::vector<TS_Element*>& a, const std::vector<TS_Element*>& b) {
    // Also keeps b[i] within range in the loop below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(*a[i] == *b[i])) return false;
    return true;
}

bool TS_ElementPtrVecLengthSort(const std::vector<TS_Element*>* a,
                                const std::vector<TS_Element*>* b) {
    // Puts longer lists first. The comparison must stay strict, as sorting requires that equal
    // lengths give false both ways.
    return a->size() > b->size();
}

}  // namespace halvorn
