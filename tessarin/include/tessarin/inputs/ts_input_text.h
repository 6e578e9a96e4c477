// One text of an input file, as the engines map it, and the pieces a parser
// delivers it in.
#ifndef TESSARIN_TS_INPUT_TEXT_H
#define TESSARIN_TS_INPUT_TEXT_H

#include <bitset>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/thesauri/ts_sentiment_scores.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Document;
class TS_InputFile;
class TS_Origin;

// One piece of a text with its origin and document.
class TS_InputString : public TS_Base {
public:
    // Takes `text` over; the origin and document stay the caller's.
    TS_InputString(TS_UString* text, TS_Origin* origin, TS_Document* document)
        : _text(text), _origin(origin), _document(document) {}
    TS_InputString(const TS_InputString&) = delete;
    TS_InputString& operator=(const TS_InputString&) = delete;
    ~TS_InputString() override { delete _text; }

    TS_UString* _text;        // owned
    TS_Origin* _origin;       // not owned; may be null
    TS_Document* _document;   // not owned
    // The line of its file a record's string starts on (from 1), for what
    // the user is told of it; 0 for a document's.
    std::uint64_t _line = 0;
};

using TS_LanguageSet = std::unordered_set<TS_Language::TS_Language_e, TS_Language_eHash, TS_Language_eCompare>;

class TS_InputText : public TS_Base {
public:
    // Takes the strings over (they are deleted with the text) and starts with
    // the file's languages. Soft hyphens (U+00AD) inside a word are dropped
    // from the strings' texts, for every input kind.
    TS_InputText(const std::vector<TS_InputString*>& strings, unsigned index, TS_InputFile* file);
    TS_InputText(const TS_InputText&) = delete;
    TS_InputText& operator=(const TS_InputText&) = delete;
    ~TS_InputText() override;

    // The file's path.
    HV_String Path() const;
    // The file's output name, followed by "-" and the index when the file
    // holds more than one text group.
    HV_String Root() const;
    // False for the record types (CSV and JSON files).
    bool SupportsNetworkGeneration() const;
    void AddLanguages(const std::vector<TS_Language::TS_Language_e>& languages);
    // Replaces the content of `out` by the text's languages.
    void AllLanguages(std::vector<TS_Language::TS_Language_e>& out) const;
    // Asked for every language at every thesaurus pass: a bit, not a lookup.
    bool HasLanguage(TS_Language::TS_Language_e language) const {
        return language < TS_Language::kLanguageCount ? _language_bits.test(language) : _languages.count(language) != 0;
    }

    TS_InputFile* _file;  // not owned
    unsigned _index;
    TS_LanguageSet _languages;  // changed through AddLanguages only, which keeps _language_bits
    std::vector<TS_InputString*> _strings;  // owned
    TS_SentimentScores _sentiment_scores;

private:
    void MarkLanguages();

    std::bitset<TS_Language::kLanguageCount> _language_bits;  // the known languages of _languages
};

}  // namespace halvorn

#endif  // TESSARIN_TS_INPUT_TEXT_H
