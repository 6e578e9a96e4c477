/*
 * Binds one group of a file's input strings to the file it came from and to a set of languages.
 * Construction takes over the file's languages and cleans each string's text in place, so later
 * readers see words without inner soft hyphens. The file may be null, and the methods that consult
 * it then fall back to defaults.
 */
#include "tessarin/inputs/ts_input_text.h"

#include "tessarin/inputs/ts_input_file.h"

#include <unicode/uchar.h>

#include <string>
#include <utility>

namespace halvorn {

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;

// Combining marks count too, so a hyphen after a decomposed accent is still inside its word.
bool InWord(UChar32 c) { return u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Drops the soft hyphens that stand between two characters of a word: they
// only mark where a word may break, and would keep its concept apart from
// the same word without them. One at a word's edge stays.
void DropSoftHyphens(TS_UString& text) {
    if (text.indexOf(kSoftHyphen) < 0) return;
    TS_UString kept;
    int32_t from = 0;
    for (int32_t at = text.indexOf(kSoftHyphen); at >= 0; at = text.indexOf(kSoftHyphen, from)) {
        // A run of hyphens is judged as one, by the characters on either side of it.
        int32_t end = at;
        while (end < text.length() && text.charAt(end) == kSoftHyphen) ++end;
        const bool inside = at > 0 && end < text.length() && InWord(text.char32At(at - 1)) && InWord(text.char32At(end));
        // With "co", a hyphen, then "op", at is 2 and end is 3: "co" is copied, and the tail from
        // 3 makes "coop". At an edge the copy runs to end, which keeps the run.
        kept.append(text, from, (inside ? at : end) - from);
        from = end;
    }
    kept.append(text, from, text.length() - from);
    text = std::move(kept);
}

}  // namespace

TS_InputText::TS_InputText(const std::vector<TS_InputString*>& strings, unsigned index, TS_InputFile* file)
    : _file(file), _index(index), _strings(strings) {
    if (_file != nullptr) _languages.insert(_file->_languages.begin(), _file->_languages.end());
    MarkLanguages();
    // Every parser's text passes here, whatever the input kind.
    for (TS_InputString* string : _strings)
        if (string != nullptr && string->_text != nullptr) DropSoftHyphens(*string->_text);
}

// The strings are owned here and die with this object; the file is not deleted.
TS_InputText::~TS_InputText() {
    for (TS_InputString* s : _strings) delete s;
    _strings.clear();
}

HV_String TS_InputText::Path() const { return _file != nullptr ? _file->Path() : HV_String(); }

HV_String TS_InputText::Root() const {
    if (_file == nullptr) return HV_String();
    if (_file->TextGroupCount() <= 1) return _file->OutputName();
    // The index keeps the groups of one file apart: output name "out" and index 2 give "out-2".
    return _file->OutputName() + "-" + std::to_string(_index);
}

bool TS_InputText::SupportsNetworkGeneration() const {
    if (_file == nullptr) return true;
    switch (_file->_profile._type) {
        case TS_FileType::CSV:
        case TS_FileType::CSV_TWITTER:
        case TS_FileType::JSON:
        case TS_FileType::JSON_TWITTER:
            return false;
        default:
            return true;
    }
}

void TS_InputText::AddLanguages(const std::vector<TS_Language::TS_Language_e>& languages) {
    _languages.insert(languages.begin(), languages.end());
    MarkLanguages();
}

// Bits are only ever set, so repeating this after each insertion is harmless. A language at or
// past kLanguageCount gets no bit but is still listed by AllLanguages.
void TS_InputText::MarkLanguages() {
    for (const TS_Language::TS_Language_e language : _languages)
        if (language < TS_Language::kLanguageCount) _language_bits.set(language);
}

void TS_InputText::AllLanguages(std::vector<TS_Language::TS_Language_e>& out) const {
    out.assign(_languages.begin(), _languages.end());
}

}  // namespace halvorn
