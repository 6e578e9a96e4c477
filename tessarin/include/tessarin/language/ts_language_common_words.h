// Common words of languages: a tab-separated table with one column per
// language whose cells are frequent words or short phrases. The language
// detector counts, per language, how many positions of a text begin one.
#ifndef TESSARIN_TS_LANGUAGE_COMMON_WORDS_H
#define TESSARIN_TS_LANGUAGE_COMMON_WORDS_H

#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_LanguageCommonWord : public TS_Base {
public:
    // The word is split into tokens as a text is (no sentence detection).
    TS_LanguageCommonWord(const TS_UString& word, TS_Language::TS_Language_e language);
    ~TS_LanguageCommonWord() override = default;

    TS_Language::TS_Language_e Language() const { return _language.Value(); }
    const TS_ConceptFrom& Concept() const { return _concept; }

private:
    TS_Language _language;
    TS_ConceptFrom _concept;
};

// FNV-1 (multiply, then exclusive-or) over the first token's text.
struct TS_LanguageCommonWordSingleHash {
    std::uint64_t operator()(const TS_LanguageCommonWord* word) const;
};
// Equal lower-case texts of the first tokens.
struct TS_LanguageCommonWordSingleCompare {
    bool operator()(const TS_LanguageCommonWord* a, const TS_LanguageCommonWord* b) const;
};
// More tokens first.
struct TS_LanguageCommonWordPtrLengthSort {
    bool operator()(const TS_LanguageCommonWord* a, const TS_LanguageCommonWord* b) const;
};
struct TS_LanguageCommonWordLangHash {
    std::uint64_t operator()(const TS_LanguageCommonWord* word) const;
};
struct TS_LanguageCommonWordLangSingleCompare {
    bool operator()(const TS_LanguageCommonWord* a, const TS_LanguageCommonWord* b) const;
};

using TS_LanguageCommonWordSet =
    std::unordered_multiset<TS_LanguageCommonWord*, TS_LanguageCommonWordSingleHash, TS_LanguageCommonWordSingleCompare>;
using TS_LanguageCommonWordLangSet =
    std::unordered_multiset<TS_LanguageCommonWord*, TS_LanguageCommonWordLangHash, TS_LanguageCommonWordLangSingleCompare>;

class TS_LanguageCommonWords : public TS_Base {
public:
    TS_LanguageCommonWords(const HV_String& path, bool encrypted);
    TS_LanguageCommonWords(const TS_LanguageCommonWords&) = delete;
    TS_LanguageCommonWords& operator=(const TS_LanguageCommonWords&) = delete;
    ~TS_LanguageCommonWords() override;

    // Opens (an unopenable file throws the HV_Exception of HV_File), reads
    // and parses the file.
    virtual void Load();
    // Header, then one row per line; failed rows are logged and the parse
    // throws "Errors in common words file\n" after the last line.
    virtual void ParseEntries(const TS_UString& text);
    // Header cells naming a language map their column to it.
    virtual void MapFieldsToLanguage(std::vector<TS_UString*>& header);
    void ParseLine(const TS_UString& line, std::vector<TS_UString*>& cells, const std::vector<TS_UString>& containers);

    const TS_LanguageCommonWordSet& Words() const { return _words; }
    const std::map<unsigned, TS_Language::TS_Language_e>& ColumnMap() const { return _columns; }
    // Differs between any two lists and after every word added: what was looked
    // up in one list is never taken for another's.
    std::uint64_t Serial() const { return _serial; }

private:
    static std::uint64_t NextSerial();

    HV_String _path;
    bool _encrypted;
    std::uint64_t _serial;
    TS_LanguageCommonWordSet _words;
    std::map<unsigned, TS_Language::TS_Language_e> _columns;
};

class TS_LanguageDetector {
public:
    static constexpr double kThreshold = 0.33;

    // Scores the languages of the text and appends those that reach the
    // threshold to `languages` (what it held stays). Needs exactly one
    // common-word list in the settings.
    static void DetectLanguages(const std::vector<TS_TextEntry*>& entries,
                                std::vector<TS_Language::TS_Language_e>& languages);
    // The languages a text is read in, with detection on: `languages` holds
    // those of its input file; DetectLanguages adds those found. A text that
    // ends with none (no common word, or too few) is read as English, the
    // language of texts read without detection, rather than by no list.
    static void TextLanguages(const std::vector<TS_TextEntry*>& entries,
                              std::vector<TS_Language::TS_Language_e>& languages);
    // The votes of one position: English alone when an English word matched,
    // else one per matched word.
    static void Score(const TS_LanguageCommonWordLangSet& found, std::vector<double>& scores);
    // Appends, in language order, every language scoring at least 0.33.
    static void BuildLanguageList(const std::vector<double>& scores,
                                  std::vector<TS_Language::TS_Language_e>& languages);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_LANGUAGE_COMMON_WORDS_H
