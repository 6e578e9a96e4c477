/*
 * Loads a table of common words, one column per language, and uses it to tell which languages a
 * text is in. ParseEntries maps the header's cells to languages, and ParseLine adds each further
 * line's words to the list. DetectLanguages looks up every entry of a text in that list, lets the
 * matches vote, and passes the scores with the evidence behind them to BuildLanguageList, which
 * decides. A list takes a new serial number whenever a word is added, and that is how the lookups
 * built from it notice that they are out of date.
 */
#include "tessarin/language/ts_language_common_words.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "hv_utils/hv_timer.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

namespace {
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ull;

// The common words that a text's word is looked up under, kept by the
// word's text for the engine's thread: the lookup (lower-casing, splitting
// the word into tokens, sorting the candidates) depends on the text and the
// list alone, and a record file repeats the same few thousand words in every
// record. Forgotten for another list, and whole when it grows too large.
class CandidateCache {
public:
    using Candidates = std::vector<TS_LanguageCommonWord*>;

    // The returned reference lasts until a later call clears the cache, so it has to be used
    // before the next Find.
    const Candidates& Find(const TS_UString& text, const TS_LanguageCommonWords& list) {
        // The candidates are pointers to the list's own words, so they must go before a changed or
        // different list is searched. Serials start at 1, so the initial 0 matches no list.
        if (_serial != list.Serial()) {
            Clear();
            _serial = list.Serial();
        }
        const char16_t* units = text.getBuffer();
        const std::u16string_view key(units != nullptr ? units : u"", units != nullptr ? text.length() : 0);
        const auto found = _by_text.find(key);
        if (found != _by_text.end()) return found->second;
        // Emptied before the insertion, so the cache never holds more than 32768 texts.
        if (_by_text.size() >= kLimit) Clear();
        Candidates candidates;
        TS_TextSearch::BuildMatchList(candidates, text, list.Words(), false);
        // The key views a text the cache keeps: a deque does not move its members.
        const std::u16string& kept = _texts.emplace_back(key);
        return _by_text.emplace(std::u16string_view(kept), std::move(candidates)).first->second;
    }

private:
    static constexpr std::size_t kLimit = std::size_t{1} << 15;

    void Clear() {
        // The map goes first, because its keys view the strings in _texts.
        _by_text.clear();
        _texts.clear();
    }

    std::uint64_t _serial = 0;
    std::deque<std::u16string> _texts;
    std::unordered_map<std::u16string_view, Candidates> _by_text;
};

// One cache per thread, so Find needs no lock.
thread_local CandidateCache t_candidates;
}  // namespace

// A phrase is split into several elements, while a plain word gives one. The result may also be
// empty, which ParseLine checks for.
TS_LanguageCommonWord::TS_LanguageCommonWord(const TS_UString& word, TS_Language::TS_Language_e language)
    : _language(language) {
    TS_TextParser::SymbolSeparator(word, _concept.Elements(), false, false, false, false);
}

// Needs a word with at least one element, since at(0) throws otherwise. It hashes Text() while the
// comparison below reads LCText(), so words have to be in lower case when they are made, as
// ParseLine sees to, for equal words to hash alike.
std::uint64_t TS_LanguageCommonWordSingleHash::operator()(const TS_LanguageCommonWord* word) const {
    std::uint64_t h = kFnvOffset;
    const TS_UString& text = word->Concept().Elements().at(0)->Text();
    for (int32_t i = 0; i < text.length(); ++i) {
        h *= kFnvPrime;
        h ^= static_cast<std::uint64_t>(static_cast<std::uint16_t>(text.charAt(i)));
    }
    return h;
}

bool TS_LanguageCommonWordSingleCompare::operator()(const TS_LanguageCommonWord* a,
                                                     const TS_LanguageCommonWord* b) const {
    // Only the first elements are compared, so a word and a phrase that begins with it count as
    // equal.
    return a->Concept().Elements().at(0)->LCText() == b->Concept().Elements().at(0)->LCText();
}

bool TS_LanguageCommonWordPtrLengthSort::operator()(const TS_LanguageCommonWord* a,
                                                     const TS_LanguageCommonWord* b) const {
    // Phrases with more elements come first, ahead of the shorter ones.
    return a->Concept().Elements().size() > b->Concept().Elements().size();
}

std::uint64_t TS_LanguageCommonWordLangHash::operator()(const TS_LanguageCommonWord* word) const {
    return (kFnvOffset ^ static_cast<std::uint64_t>(word->Language())) * kFnvPrime;
}

// Together with the hash above this makes all words of one language equal, so a set built on the
// two holds at most one word per language.
bool TS_LanguageCommonWordLangSingleCompare::operator()(const TS_LanguageCommonWord* a,
                                                         const TS_LanguageCommonWord* b) const {
    return a->Language() == b->Language();
}

TS_LanguageCommonWords::TS_LanguageCommonWords(const HV_String& path, bool encrypted)
    : _path(path), _encrypted(encrypted), _serial(NextSerial()) {
    _words.max_load_factor(1.0f);
}

// The counter is shared by all lists, so a list made at the address of a deleted one still gets a
// number of its own. It is atomic because lists may be made on different threads.
std::uint64_t TS_LanguageCommonWords::NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// Answers from a set of the list's single-element words, which is built at the first question and
// again after the serial changes. Phrases are not in it. The word is looked up exactly as given,
// while the set holds lower-case forms, so the caller has to lower-case it first.
bool TS_LanguageCommonWords::HoldsWord(const icu::UnicodeString& word) const {
    std::lock_guard<std::mutex> lock(_single_lock);
    if (_single_serial != _serial) {
        _single.clear();
        for (const TS_LanguageCommonWord* w : _words) {
            const auto& elements = w->Concept().Elements();
            if (elements.size() != 1) continue;
            const TS_UString& text = elements.front()->LCText();
            if (text.isEmpty()) continue;
            _single.emplace(text.getBuffer(), static_cast<std::size_t>(text.length()));
        }
        _single_serial = _serial;
    }
    // ICU gives a null buffer for a bogus string, which counts as not held.
    const char16_t* units = word.getBuffer();
    return units != nullptr && _single.count(std::u16string(units, static_cast<std::size_t>(word.length()))) > 0;
}

// The list owns its words. A CandidateCache may still hold their addresses, but the serial of the
// next list makes Find drop them before they are used.
TS_LanguageCommonWords::~TS_LanguageCommonWords() {
    for (TS_LanguageCommonWord* w : _words) delete w;
}

void TS_LanguageCommonWords::Load() {
    HV_File file(_path, HV_File::HV_READ, _encrypted);
    HV_LogLine() << "Loading common words: " << file.FileName() << std::endl;
    TS_UString text;
    TS_UFileLoader::Load(file, text, _encrypted);
    ParseEntries(text);
    file.Close();
}

// The first line names the columns and the others hold words. A line that fails is logged and
// parsing goes on, so one run reports all the bad lines before the exception at the end. Words
// from the good lines are in the list by then.
void TS_LanguageCommonWords::ParseEntries(const TS_UString& text) {
    HV_Timer timer;
    timer.Start();
    std::cout << text.length() << std::endl;
    HV_LogLine log;
    if (text.isEmpty()) throw TS_Exception(__LINE__, __FILE__, "Failed to find enline\n");
    const std::vector<TS_UString> noContainers;
    // Holds the header until MapFieldsToLanguage has read it, then serves as the buffer for each
    // line's cells. The pointers are owned here, so they are deleted on the normal path and on the
    // failing one.
    std::vector<TS_UString*> cells;
    TS_UString::Tokenize(TS_SupportLines::FirstLine(text), cells, g_uc_thes_sep, noContainers, true);
    bool failed = false;
    try {
        MapFieldsToLanguage(cells);
        TS_SupportLines::ForEachLine(text, 1, [&](TS_UString& line, unsigned number) {
            try {
                ParseLine(line, cells, noContainers);
            } catch (const TS_Exception&) {
                log << "Invalid common words entry on line:" << number << std::endl;
                failed = true;
            }
        });
    } catch (...) {
        TS_SupportLines::DeleteCells(cells);
        throw;
    }
    TS_SupportLines::DeleteCells(cells);
    if (failed) throw TS_Exception(__LINE__, __FILE__, "Errors in common words file\n");
    log << "Total Common Words:" << _words.size() << std::endl;
    log << "Parse common words: " << timer.Elapsed() << " seconds" << std::endl;
    log << "Printing new InputFile" << std::endl;
}

// Records the column numbers that belong to a language. If cells 0 and 2 name languages and cell 1
// does not, only 0 and 2 are recorded, and ParseLine never looks at cell 1.
void TS_LanguageCommonWords::MapFieldsToLanguage(std::vector<TS_UString*>& header) {
    for (unsigned i = 0; i < header.size(); ++i) {
        TS_UString& cell = *header[i];
        cell.trim();
        cell.toLower();
        try {
            _columns.emplace(i, TS_Language::StringToLang(cell));
        } catch (const TS_Exception&) {
            // Not a language column (an unknown name was logged by the lookup).
        }
    }
}

void TS_LanguageCommonWords::ParseLine(const TS_UString& line, std::vector<TS_UString*>& cells,
                                       const std::vector<TS_UString>& containers) {
    TS_SupportLines::SplitCells(line, cells, g_uc_thes_sep, containers);
    for (const auto& [column, language] : _columns) {
        // A line may end early; the languages of its missing columns just get no word from it.
        if (column >= cells.size()) continue;
        TS_UString& cell = *cells[column];
        cell.trim();
        cell.toLower();
        if (cell.isEmpty()) continue;
        std::unique_ptr<TS_LanguageCommonWord> word(new TS_LanguageCommonWord(cell, language));
        // A word without elements must not enter the list, since the code that reads its first
        // element would throw.
        if (word->Concept().Elements().empty()) continue;
        // The pointer is released only after the insertion, so that the word is still freed if the
        // insertion throws.
        _words.insert(word.get());
        word.release();
        // Makes HoldsWord and the candidate caches rebuild what they derived from the list before
        // this word.
        _serial = NextSerial();
    }
}

// ---------------------------------------------------------------- detection

namespace {

// The letters of a word (a phrase's blanks and an elision's apostrophe are none).
std::size_t Letters(const std::u16string& word) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < word.size();) {
        UChar32 c;
        // Reads a surrogate pair as one code point and moves i on by itself, so the loop has no
        // step of its own.
        U16_NEXT(word.data(), i, word.size(), c);
        if (u_isalpha(c)) ++n;
    }
    return n;
}

// Whether a language has all the distinct words the rules look at.
bool Enough(const TS_LanguageWordsMatched& words) {
    return words.texts.size() >= TS_LanguageDetector::kMinMatches &&
           words.longer >= TS_LanguageDetector::kClearWords;
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

}  // namespace

// Collects distinct words only until Enough holds, which keeps the linear search short. Adding
// "o", "o" and "de" leaves two texts and a `longer` of 1, since a single letter does not count
// there. Once Enough holds, the numbers are lower bounds, not totals.
void TS_LanguageWordsMatched::Add(const std::u16string& word) {
    if (Enough(*this) || std::find(texts.begin(), texts.end(), word) != texts.end()) return;
    texts.push_back(word);
    if (Letters(word) >= 2) ++longer;
}

// Appends the languages found to `languages`. It throws unless exactly one list of common words is
// loaded.
void TS_LanguageDetector::DetectLanguages(const std::vector<TS_TextEntry*>& entries,
                                          std::vector<TS_Language::TS_Language_e>& languages) {
    // One slot per language, indexed by the enumeration's value, as are the vectors in the
    // evidence.
    std::vector<double> scores(TS_Language::kLanguageCount, 0.0);
    if (TS_Settings::_language_common_words.empty())
        throw TS_Exception(__LINE__, __FILE__, "There are no common words loaded to detect language");
    if (TS_Settings::_language_common_words.size() > 1)
        throw TS_Exception(__LINE__, __FILE__, "There is more than one common words file loaded!");
    const TS_LanguageCommonWords& list = *TS_Settings::_language_common_words.front();
    HV_StepLine log;

    unsigned matched = 0;
    TS_LanguageEvidence evidence;
    evidence.matches.assign(TS_Language::kLanguageCount, 0);
    evidence.distinct.assign(TS_Language::kLanguageCount, TS_LanguageWordsMatched());
    std::vector<double> before;
    TS_LanguageCommonWordLangSet found;
    for (unsigned i = 0; i < entries.size(); ++i) {
        const TS_Element& element = *entries[i]->Element();
        if (!element.Space() && !element.HasFlag(TS_Element::WhiteSpaceFlag | TS_Element::PunctuationFlag))
            ++evidence.words;
        const std::vector<TS_LanguageCommonWord*>& candidates = t_candidates.Find(element.Text(), list);
        if (candidates.empty()) continue;
        TS_TextSearch::FindMatches(entries, i, candidates, found);
        if (!found.empty()) {
            // The scores are compared before and after the vote, because Score may pass over some
            // of the languages found.
            before = scores;
            Score(found, scores);
            // The languages this position voted for.
            for (unsigned l = 0; l < scores.size(); ++l)
                if (scores[l] > before[l]) ++evidence.matches[l];
            // And the words it voted with: one word repeated is one piece of evidence.
            for (const TS_LanguageCommonWord* word : found) {
                const unsigned l = word->Language();
                // A language found but not voted for gains no evidence: when English and French
                // words match at one position, the French one is not recorded.
                if (l >= scores.size() || scores[l] <= before[l] || Enough(evidence.distinct[l])) continue;
                const TS_UString text = word->Concept().ConceptString();
                evidence.distinct[l].Add(std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length())));
            }
            // Counts positions, not votes, so a position shared by three languages adds one.
            ++matched;
        }
        found.clear();
    }
    if (matched == 0) log << "No words matched common words found in any supported language" << std::endl;
    for (unsigned l = 0; l < scores.size(); ++l) {
        // With nothing matched all the scores are 0, so this test also keeps the division below
        // from dividing by zero.
        if (scores[l] <= 0.0) continue;
        // Turns votes into a share of the matched positions: 10 votes out of 40 positions give
        // 0.25. The shares can add up to more than 1, as one position may vote for several
        // languages.
        scores[l] /= matched;
        log << "Language: " << TS_Language::LangString(static_cast<TS_Language::TS_Language_e>(l))
            << " score: " << scores[l] << std::endl;
    }
    BuildLanguageList(scores, evidence, languages);
}

// Expects `languages` to be empty on entry: detection only appends, so a language already there
// would keep the English fallback from being used.
void TS_LanguageDetector::TextLanguages(const std::vector<TS_TextEntry*>& entries,
                                        std::vector<TS_Language::TS_Language_e>& languages) {
    DetectLanguages(entries, languages);
    if (!languages.empty()) return;
    HV_StepLine() << "No language found: the text is read as English" << std::endl;
    languages.push_back(TS_Language::TL_ENGLISH);
}

// English takes the whole vote wherever it matches, so a word it shares with another language does
// not speak for the other. English and French found together add 1 to English alone; French and
// Spanish add 1 to each.
void TS_LanguageDetector::Score(const TS_LanguageCommonWordLangSet& found, std::vector<double>& scores) {
    if (std::any_of(found.begin(), found.end(),
                    [](const TS_LanguageCommonWord* word) { return word->Language() == TS_Language::TL_ENGLISH; })) {
        scores.at(TS_Language::TL_ENGLISH) += 1.0;
        return;
    }
    for (const TS_LanguageCommonWord* word : found) scores.at(word->Language()) += 1.0;
}

// Passes empty evidence, so the threshold on the scores is the only test made.
void TS_LanguageDetector::BuildLanguageList(const std::vector<double>& scores,
                                            std::vector<TS_Language::TS_Language_e>& languages) {
    BuildLanguageList(scores, TS_LanguageEvidence(), languages);
}

// A language must reach kThreshold and, when evidence is given, also have enough matches, enough
// distinct words where these were recorded, and either a fair share of the text's words or a clear
// lead. Languages are appended in the order of the enumeration.
void TS_LanguageDetector::BuildLanguageList(const std::vector<double>& scores, const TS_LanguageEvidence& evidence,
                                            std::vector<TS_Language::TS_Language_e>& languages) {
    const bool counted = !evidence.matches.empty();
    // Keeps l within both the scores and the known languages, so LangString always finds a name.
    const std::size_t languageCount = std::min<std::size_t>(scores.size(), TS_Language::kLanguageCount);
    for (unsigned l = 0; l < languageCount; ++l) {
        if (scores[l] < kThreshold) continue;
        const auto language = static_cast<TS_Language::TS_Language_e>(l);
        if (counted) {
            // A stray match in a text of other words (a path's "bin" in a
            // Chinese page) is no evidence of a language, nor is one word
            // repeated (the "o" of a signature's stick figures).
            const std::size_t matches = l < evidence.matches.size() ? evidence.matches[l] : 0;
            const TS_LanguageWordsMatched* words =
                l < evidence.distinct.size() && !evidence.distinct[l].texts.empty() ? &evidence.distinct[l] : nullptr;
            // Measured against all the words of the text, unlike the score, which is a share of
            // the matched positions only: 12 matches among 400 words give 0.03 here, however high
            // the score is. A text without words has no share.
            const bool share = evidence.words > 0 &&
                               static_cast<double>(matches) / static_cast<double>(evidence.words) >= kMinWordShare;
            // A few real words among names: the language holds the text's
            // matches, and no other comes near it.
            bool clear = words != nullptr && words->longer >= kClearWords && scores[l] >= kClearShare;
            // One rival above kMaxRivalScore is enough to end the lead, and the loop stops there.
            for (unsigned k = 0; clear && k < languageCount; ++k)
                if (k != l && scores[k] > kMaxRivalScore) clear = false;
            // A size below kMinMatches is an exact count, because Add does not stop collecting
            // before that many. Without recorded words this test is passed over.
            if (matches >= kMinMatches && words != nullptr && words->texts.size() < kMinMatches) {
                HV_StepLine() << "Language: " << TS_Language::LangString(language) << " is not added: its "
                              << matches << " matches are all the word " << Utf8(words->texts.front()) << std::endl;
                continue;
            }
            // The minimum number of matches holds in either case; a clear lead makes up only for a
            // low share of the words.
            if (matches < kMinMatches || (!share && !clear)) {
                HV_StepLine() << "Language: " << TS_Language::LangString(language) << " is not added: it matched "
                              << matches << " of the text's " << evidence.words << " words" << std::endl;
                continue;
            }
        }
        languages.push_back(language);
        HV_StepLine() << "Adding Language:" << TS_Language::LangString(language) << std::endl;
    }
}

}  // namespace halvorn
