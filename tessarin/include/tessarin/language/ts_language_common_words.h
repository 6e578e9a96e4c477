// Common words of languages: a tab-separated table with one column per
// language whose cells are frequent words or short phrases. The language
// detector counts, per language, how many positions of a text begin one.
#ifndef TESSARIN_TS_LANGUAGE_COMMON_WORDS_H
#define TESSARIN_TS_LANGUAGE_COMMON_WORDS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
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
    // Whether `word` (lower case) is a common word of one token of a
    // language of the list. Safe from any thread once the list is loaded.
    bool HoldsWord(const icu::UnicodeString& word) const;

private:
    static std::uint64_t NextSerial();

    HV_String _path;
    bool _encrypted;
    std::uint64_t _serial;
    TS_LanguageCommonWordSet _words;
    std::map<unsigned, TS_Language::TS_Language_e> _columns;
    // The texts of the one-token words, made at the first HoldsWord after a
    // word was added (the serial they were made at).
    mutable std::mutex _single_lock;
    mutable std::uint64_t _single_serial = 0;
    mutable std::unordered_set<std::u16string> _single;
};

// The distinct common words a language matched in a text, kept only as far
// as the detector's rules look at them.
struct TS_LanguageWordsMatched {
    // Keeps `word` (a common word's text) unless it is kept already or
    // enough are.
    void Add(const std::u16string& word);
    std::vector<std::u16string> texts;  // in the order first matched
    std::size_t longer = 0;             // of them, those of two letters or more
};

// What a text gives its languages beyond their scores: the positions each
// language matched at (as Score votes), the distinct words it matched
// there, and the text's words (tokens that are neither white space nor
// punctuation).
struct TS_LanguageEvidence {
    std::vector<std::size_t> matches;  // by language value; empty: not counted
    std::vector<TS_LanguageWordsMatched> distinct;  // by language value; empty: not counted
    std::size_t words = 0;
};

class TS_LanguageDetector {
public:
    static constexpr double kThreshold = 0.33;
    // Besides the threshold, a language is added only on at least this many
    // matched positions, and as many distinct words, that are at least this
    // share of the text's words.
    static constexpr std::size_t kMinMatches = 2;
    static constexpr double kMinWordShare = 0.10;
    // A language short of that share is added still when it matched at
    // least kClearWords distinct words of two letters or more, it holds at
    // least kClearShare of the matched positions, and no other language
    // scores above kMaxRivalScore: a few real words in a text of names.
    static constexpr std::size_t kClearWords = 3;
    static constexpr double kClearShare = 0.5;
    static constexpr double kMaxRivalScore = 0.2;

    // Scores the languages of the text and appends those that reach the
    // threshold with the evidence above to `languages` (what it held
    // stays); a language that reaches the threshold without it is logged
    // and left out. Needs exactly one common-word list in the settings.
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
    // Appends, in language order, every language scoring at least 0.33 (and
    // with `evidence` counted, having the matches, distinct words and share
    // of words the constants above ask for).
    static void BuildLanguageList(const std::vector<double>& scores,
                                  std::vector<TS_Language::TS_Language_e>& languages);
    static void BuildLanguageList(const std::vector<double>& scores, const TS_LanguageEvidence& evidence,
                                  std::vector<TS_Language::TS_Language_e>& languages);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_LANGUAGE_COMMON_WORDS_H
