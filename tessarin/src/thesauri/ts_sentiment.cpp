#include "tessarin/thesauri/ts_sentiment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <numeric>
#include <ostream>
#include <queue>

#include "hv_utils/hv_logger.h"
#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

namespace {

// Entry states that exclude an entry from scoring besides the removals:
// the entries that stand for origins and documents.
constexpr std::uint32_t kExcluded = TS_TextEntry::OriginOrDocumentFlags;
// The thesaurus roles: universal, domain, modulator, connector, emoticon, negation.
constexpr std::uint32_t kRoles = TS_TextEntry::UniversalReplacedFlag | TS_TextEntry::DomainReplacedFlag |
                                 TS_TextEntry::ModulatorReplacedFlag | TS_TextEntry::ConnectorReplacedFlag |
                                 TS_TextEntry::EmoticonReplacedFlag | TS_TextEntry::NegationReplacedFlag;

const std::unordered_set<TS_UString> kQuestionMark = {TS_UString("?")};
const TS_UString kDoubleQuote("\"");

HV_LogLine Log() { return HV_LogLine(); }

double Score(const TS_TextEntry& entry, TS_Origin* origin) { return entry.SentimentScore(origin); }
void SetScore(TS_TextEntry& entry, double score, TS_Origin* origin) { entry.SetSentimentScore(score, origin); }
double Overall(const TS_TextEntry& entry) { return entry.SentimentScore(nullptr); }

double Intensify(double s, double k) {
    if (s > 0) return s + (1 - s) * k;
    if (s < 0) return s - (1 + s) * k;
    return s;
}

double Attenuate(double s, double k) {
    if (s > 0) return s - (1 - s) * k;
    if (s < 0) return s + (1 + s) * k;
    return s;
}

bool OutOfRange(double s) { return s > 1 || s < -1; }

bool WhiteSpace(const TS_TextEntry& entry) {
    const TS_Element& element = *entry.Element();
    return element.Space() || element.HasFlag(TS_Element::WhiteSpaceFlag);
}

// The text is its own upper-case form. Upper-casing changes ASCII text
// exactly where it has a small letter, in every locale; other text asks ICU.
bool AllCapitals(const TS_UString& text) {
    const int32_t length = text.length();
    const UChar* units = text.getBuffer();
    bool ascii = units != nullptr;
    for (int32_t i = 0; ascii && i < length; ++i) {
        if (units[i] >= 0x80) ascii = false;
        else if (units[i] >= u'a' && units[i] <= u'z') return false;
    }
    if (ascii) return true;
    TS_UString upper(text);
    upper.toUpper();
    return upper == text;
}

bool IsEmoticonOrEmoji(const TS_TextEntry& entry) {
    return entry.HasFlag(TS_TextEntry::EmoticonReplacedFlag | TS_TextEntry::EmojiReplacedFlag);
}

// TS_Sentiment::ShouldScore, which the passes ask several times of every
// entry: here the compiler can inline it.
bool Scored(const TS_TextEntry& entry) {
    if (WhiteSpace(entry)) return false;
    if (entry.HasFlag(TS_TextEntry::RemovedFlags | kExcluded)) return false;
    const bool emoji = entry.HasFlag(TS_TextEntry::EmojiReplacedFlag);
    if (!emoji && !entry.HasFlag(TS_TextEntry::EmoticonReplacedFlag) &&
        entry.Element()->HasFlag(TS_Element::PunctuationFlag))
        return false;
    if (!emoji && !entry.HasFlag(kRoles)) return true;
    const TS_ThesaurusEntry* thesaurusEntry = entry.ThesaurusEntry();
    // A NaN affect mean is not 0, so such a stop word is scored.
    return !(thesaurusEntry != nullptr && thesaurusEntry->Type() == TS_STOP_WORDS_THESAURUS && entry.AffectMean() == 0);
}

// A set of single symbols and the lengths of its shortest and longest
// members: a text of a length no member has is no member, and is told
// without hashing it (which converts it first).
struct Symbols {
    explicit Symbols(const std::unordered_set<TS_UString>& set) : members(set) {
        for (const TS_UString& member : set) {
            shortest = std::min(shortest, member.length());
            longest = std::max(longest, member.length());
        }
    }
    const std::unordered_set<TS_UString>& members;
    int32_t shortest = INT32_MAX;
    int32_t longest = -1;
};

// The two sets the passes look for, their lengths taken once.
const Symbols& BisTrailers() {
    static const Symbols symbols(g_uc_sentiment_bis_trailing_chars);
    return symbols;
}

const Symbols& QuestionMarks() {
    static const Symbols symbols(kQuestionMark);
    return symbols;
}

// Members of `symbols` that follow i within ..b.
unsigned TrailingSymbols(const TS_Sentiment::Entries& entries, const Symbols& symbols, unsigned i, unsigned b) {
    unsigned count = 0;
    for (std::size_t j = static_cast<std::size_t>(i) + 1; j <= b && j < entries.size(); ++j) {
        const TS_TextEntry& entry = *entries[j];
        if (WhiteSpace(entry) || entry.HasFlag(TS_TextEntry::RemovedFlags)) continue;
        const TS_UString& text = entry.Element()->Text();
        if (text.length() < symbols.shortest || text.length() > symbols.longest || symbols.members.count(text) == 0)
            break;
        ++count;
    }
    return count;
}

// Runs `step`; a TS_Exception from it is logged with this file and the line
// and thrown again as a copy.
template <typename Step>
void Relogged(unsigned line, Step&& step) {
    try {
        step();
    } catch (const TS_Exception& e) {
        Log() << e << " ts_sentiment " << line << std::endl;
        throw TS_Exception(e);
    }
}

// The first sentence of a list, in list order, that holds a position, for
// positions asked in ascending order. The sentences are swept by their first
// index, once, rather than the list scanned for every position, which made a
// long text's pass quadratic in its sentences.
class SentenceAt {
public:
    explicit SentenceAt(const std::vector<TS_Sentence*>& sentences)
        : _sentences(sentences), _by_first(sentences.size()) {
        std::iota(_by_first.begin(), _by_first.end(), std::size_t{0});
        std::sort(_by_first.begin(), _by_first.end(),
                  [&](std::size_t x, std::size_t y) { return _sentences[x]->_first < _sentences[y]->_first; });
    }

    const TS_Sentence* Find(unsigned position) {
        while (_next < _by_first.size() && _sentences[_by_first[_next]]->_first <= position)
            _started.push(_by_first[_next++]);
        // A sentence that ends before this position ends before every later one.
        while (!_started.empty() && _sentences[_started.top()]->_last < position) _started.pop();
        return _started.empty() ? nullptr : _sentences[_started.top()];
    }

private:
    const std::vector<TS_Sentence*>& _sentences;
    std::vector<std::size_t> _by_first;  // list indices by first index
    std::size_t _next = 0;
    // The list indices of the sentences that start at or before the last
    // position asked (less some that end before it), the earliest in the
    // list on top.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> _started;
};

// Whether the entry can modulate its neighbours in the pass of `origin`.
bool CanModulate(const TS_TextEntry& entry, TS_Origin* origin) {
    return entry.HasFlag(TS_TextEntry::EmojiReplacedFlag | kRoles) || Score(entry, origin) != 0 ||
           Scored(entry);
}

// CanModulate for the entries a..b of a sentence while one of its lists is
// modulated, each asked once: only the list's entries change their scores
// then, and they can always modulate (they are scored or have a role).
class ModulatorsKnown {
public:
    ModulatorsKnown(unsigned a, unsigned b, TS_Origin* origin)
        : _a(a), _origin(origin), _known(b >= a ? std::size_t{b} - a + 1 : 0, kUnknown) {}

    bool operator()(unsigned index, const TS_TextEntry& entry) {
        std::uint8_t& known = _known[index - _a];
        if (known == kUnknown) known = CanModulate(entry, _origin) ? kYes : kNo;
        return known == kYes;
    }

private:
    static constexpr std::uint8_t kUnknown = 0;
    static constexpr std::uint8_t kYes = 1;
    static constexpr std::uint8_t kNo = 2;

    unsigned _a;
    TS_Origin* _origin;
    std::vector<std::uint8_t> _known;
};

// The next entry from `index` in `direction` (-1 or 1) within a..b that
// `modulates` (asked with the index and the entry); `index` moves to it.
// The callers log what it throws.
template <typename Modulates>
TS_TextEntry* NextModulator(const TS_Sentiment::Entries& entries, int direction, unsigned& index, unsigned a,
                            unsigned b, Modulates&& modulates) {
    for (;;) {
        if (direction < 0) {
            if (index <= a) return nullptr;
            --index;
        } else {
            if (index >= b || static_cast<std::size_t>(index) + 1 >= entries.size()) return nullptr;
            ++index;
        }
        TS_TextEntry* entry = entries[index];
        if (modulates(index, *entry)) return entry;
    }
}

}  // namespace

namespace {

// The modulators, connectors and concepts of a..b, as FindModulators,
// FindConnectors and BuildConceptList make them, in one scan of a short
// sentence; a long one is left to them, which size the concept list first.
void SentenceLists(const TS_Sentiment::Entries& entries, unsigned a, unsigned b, TS_Sentiment::Indices& modulators,
                   TS_Sentiment::Indices& connectors, TS_Sentiment::Indices& concepts) {
    constexpr unsigned kShort = 4096;
    if (b >= a && b - a >= kShort) {
        TS_Sentiment::FindModulators(entries, a, b, modulators);
        TS_Sentiment::FindConnectors(entries, a, b, connectors);
        TS_Sentiment::BuildConceptList(entries, a, b, modulators, connectors, concepts);
        return;
    }
    for (std::size_t i = a; i <= b && i < entries.size(); ++i) {
        const TS_TextEntry& entry = *entries[i];
        const bool modulator = entry.HasFlag(TS_TextEntry::ModulatorReplacedFlag);
        const bool connector = entry.HasFlag(TS_TextEntry::ConnectorReplacedFlag);
        if (modulator) modulators.push_back(static_cast<unsigned>(i));
        if (connector) connectors.push_back(static_cast<unsigned>(i));
        if (!modulator && !connector && Scored(entry)) concepts.push_back(static_cast<unsigned>(i));
    }
}

}  // namespace

// ---- which entries are scored ----

bool TS_Sentiment::ShouldScore(const TS_TextEntry& entry) { return Scored(entry); }

// ---- one pass ----

void TS_Sentiment::BuildSentimentScore(TS_Engine& engine, Entries& entries, TS_Origin* origin) {
    const std::time_t start = std::time(nullptr);
    Entries& pass = origin != nullptr ? origin->Entries() : entries;
    const std::vector<TS_Sentence*>& sentences = origin != nullptr ? origin->_sentences : engine._sentences;
    const unsigned n = static_cast<unsigned>(pass.size());
    SentenceAt sentenceAt(sentences);
    // The lists of one sentence at a time, their memory kept for the next.
    Indices modulators, connectors, concepts;
    for (unsigned a = 0; a < n;) {
        const unsigned b = NextEndOfSentence(pass, a);
        const TS_Sentence* sentence = sentenceAt.Find(a);
        modulators.clear();
        connectors.clear();
        concepts.clear();
        SentenceLists(pass, a, b, modulators, connectors, concepts);
        FindBISS(pass, modulators, b, origin);
        FindBISS(pass, connectors, b, origin);
        FindBISS(pass, concepts, b, origin);
        Modulate(pass, modulators, a, b, origin);
        Modulate(pass, concepts, a, b, origin);
        if (sentence != nullptr) SentenceConnectorAdjustment(*sentence, connectors, concepts, pass, origin);
        a = b + 1;
    }
    Negation(pass);
    FrequencyAverageScores(engine, entries, pass, origin);
    if (origin == nullptr) {
        HV_StepLine log;
        log << "Frequency Average Scores complete" << std::endl;
        log << "      Elapsed Time:" << static_cast<long long>(std::time(nullptr) - start) << std::endl;
        log << "-------------------------" << std::endl;
    }
}

unsigned TS_Sentiment::NextEndOfSentence(const Entries& entries, unsigned a) {
    const std::size_t n = entries.size();
    for (std::size_t i = a; i < n; ++i) {
        const TS_Element& element = *entries[i]->Element();
        if (i > static_cast<std::size_t>(a) + 1 && element.HasFlag(TS_Element::StartOfSentenceFlag))
            return static_cast<unsigned>(i - 1);
        if (element.HasFlag(TS_Element::EndOfSentenceFlag)) return static_cast<unsigned>(i);
    }
    return n == 0 ? 0 : static_cast<unsigned>(n - 1);
}

void TS_Sentiment::FindModulators(const Entries& entries, unsigned a, unsigned b, Indices& out) {
    for (std::size_t i = a; i <= b && i < entries.size(); ++i)
        if (entries[i]->HasFlag(TS_TextEntry::ModulatorReplacedFlag)) out.push_back(static_cast<unsigned>(i));
}

void TS_Sentiment::FindConnectors(const Entries& entries, unsigned a, unsigned b, Indices& out) {
    for (std::size_t i = a; i <= b && i < entries.size(); ++i)
        if (entries[i]->HasFlag(TS_TextEntry::ConnectorReplacedFlag)) out.push_back(static_cast<unsigned>(i));
}

void TS_Sentiment::BuildConceptList(const Entries& entries, unsigned a, unsigned b, const Indices& modulators,
                                    const Indices& connectors, Indices& out) {
    const auto kept = [&](std::size_t i) {
        const unsigned at = static_cast<unsigned>(i);
        return Scored(*entries[i]) && !std::binary_search(modulators.begin(), modulators.end(), at) &&
               !std::binary_search(connectors.begin(), connectors.end(), at);
    };
    // A text without sentence ends is one sentence of millions of concepts:
    // a long list is sized first rather than grown.
    constexpr std::size_t kSized = 4096;
    if (b >= a && b - a >= kSized) {
        std::size_t count = 0;
        for (std::size_t i = a; i <= b && i < entries.size(); ++i)
            if (kept(i)) ++count;
        out.reserve(out.size() + count);
    }
    for (std::size_t i = a; i <= b && i < entries.size(); ++i)
        if (kept(i)) out.push_back(static_cast<unsigned>(i));
}

// ---- capitals and trailers ----

namespace {

// What HasTrailingConcepts counts for both polarities, in one scan.
struct Trailing {
    unsigned negative = 0;
    unsigned positive = 0;
};

Trailing TrailingEmotions(const TS_Sentiment::Entries& entries, unsigned i, unsigned b) {
    Trailing trailing;
    // Each count ends at the first scored entry that is not of its polarity.
    bool countingNegative = true;
    bool countingPositive = true;
    for (std::size_t j = static_cast<std::size_t>(i) + 1;
         j <= b && j < entries.size() && (countingNegative || countingPositive); ++j) {
        const TS_TextEntry& entry = *entries[j];
        if (!Scored(entry)) continue;
        if (countingNegative) {
            if (TS_Sentiment::ValidModifyingEmot(entry, false))
                ++trailing.negative;
            else
                countingNegative = false;
        }
        if (countingPositive) {
            if (TS_Sentiment::ValidModifyingEmot(entry, true))
                ++trailing.positive;
            else
                countingPositive = false;
        }
    }
    return trailing;
}

}  // namespace

void TS_Sentiment::FindBISS(Entries& entries, const Indices& list, unsigned b, TS_Origin* origin) {
    CapModify(entries, list, origin);
    for (const unsigned i : list) {
        TS_TextEntry& entry = *entries[i];
        const unsigned symbols = TrailingSymbols(entries, BisTrailers(), i, b);
        const Trailing trailing = TrailingEmotions(entries, i, b);
        if (trailing.negative > 2 || symbols >= 3) {
            if (entry.HasFlag(TS_TextEntry::ConnectorReplacedFlag))
                ConnectorModifyMultiTrailer(entry, origin);
            else
                ModifyMultiTrailer(entry, origin);
        } else if (trailing.positive >= 1 || symbols >= 1) {
            ModifySingleTrailer(entry, origin);
        }
    }
}

void TS_Sentiment::CapModify(Entries& entries, const Indices& list, TS_Origin* origin) {
    Relogged(__LINE__, [&] {
        for (const unsigned i : list) {
            TS_TextEntry& entry = *entries[i];
            if (!Scored(entry) || IsEmoticonOrEmoji(entry)) continue;
            if (!AllCapitals(entry.Element()->Text())) continue;
            double f = 0;
            const double m = entry.AffectMean();
            if (entry.HasAffectMean() && m != 0) f = m < 1 ? (1 - m) * -kCapitalStep : (m + 1) * kCapitalStep;
            // The earlier score is discarded.
            SetScore(entry, f, origin);
            if (OutOfRange(f)) Log() << "CapModify invalid score for:" << entry << " score=" << f << std::endl;
        }
    });
}

unsigned TS_Sentiment::HasTrailingConcepts(const Entries& entries, unsigned i, unsigned b, bool positive) {
    unsigned count = 0;
    for (std::size_t j = static_cast<std::size_t>(i) + 1; j <= b && j < entries.size(); ++j) {
        const TS_TextEntry& entry = *entries[j];
        if (!Scored(entry)) continue;
        if (!ValidModifyingEmot(entry, positive)) break;
        ++count;
    }
    return count;
}

unsigned TS_Sentiment::HasTrailingCharacters(const Entries& entries, const std::unordered_set<TS_UString>& set,
                                             unsigned i, unsigned b) {
    return TrailingSymbols(entries, Symbols(set), i, b);
}

bool TS_Sentiment::ValidModifyingEmot(const TS_TextEntry& entry, bool positive) {
    if (!IsEmoticonOrEmoji(entry)) return false;
    return positive ? entry.AffectMean() > 0 : entry.AffectMean() < 0;
}

void TS_Sentiment::ConnectorModifyMultiTrailer(TS_TextEntry& entry, TS_Origin* origin) {
    Relogged(__LINE__, [&] {
        const double s = Score(entry, origin);
        SetScore(entry, Intensify(s, kConnectorStep), origin);
        if (OutOfRange(s)) Log() << "ConnectorModify invalid score for:" << entry << " score=" << s << std::endl;
    });
}

void TS_Sentiment::ModifyMultiTrailer(TS_TextEntry& entry, TS_Origin* origin) {
    Relogged(__LINE__, [&] {
        const double s = Score(entry, origin);
        double next = -kTrailerStep;
        if (s > 0)
            next = -(s + (1 - s) * kTrailerStep);
        else if (s < 0)
            next = s + (1 + s) * kTrailerStep;
        SetScore(entry, next, origin);
        if (OutOfRange(s)) Log() << "ModifyMultiTrailer invalid score for:" << entry << " score=" << s << std::endl;
    });
}

void TS_Sentiment::ModifySingleTrailer(TS_TextEntry& entry, TS_Origin* origin) {
    Relogged(__LINE__, [&] {
        const double s = Score(entry, origin);
        double next = kTrailerStep;
        if (s > 0)
            next = s + (1 - s) * kTrailerStep;
        else if (s < 0)
            next = -s + (1 + s) * kTrailerStep;
        SetScore(entry, next, origin);
        if (OutOfRange(s)) Log() << "ModifySingleTrailer invalid score for:" << entry << " score=" << s << std::endl;
    });
}

// ---- modulation ----

namespace {

// The steps of modulation, file-local so that the loop over every listed
// entry and its neighbours can inline them; the public members call them.

// Combines `entry`, whose score is `x`, with its neighbour; the entry's
// score after. The callers log what it throws.
double Combined(double x, const TS_TextEntry& neighbour, TS_TextEntry& entry, TS_Origin* origin) {
    const double y = Score(neighbour, origin);
    const double next = x == 0 ? y : x > 0 ? x + (1 - x) * y : x + (1 + x) * y;
    // Writing the score the entry reads changes nothing; two unscored
    // words are the usual pair.
    if (next == x && std::signbit(next) == std::signbit(x)) return x;
    SetScore(entry, next, origin);
    return next;
}

void Combine(const TS_TextEntry& neighbour, TS_TextEntry& entry, TS_Origin* origin) {
    Relogged(__LINE__, [&] { Combined(Score(entry, origin), neighbour, entry, origin); });
}

void InvalidPosition(unsigned position) {
    Log() << "Modulate window position is invalid! -- " << position << std::endl;
}

void ModulateAt(TS_TextEntry& entry, const TS_TextEntry& neighbour, unsigned position, TS_Origin* origin) {
    if (position >= 1 && position <= TS_Sentiment::kLargestWindowPosition)
        Combine(neighbour, entry, origin);
    else
        InvalidPosition(position);
}

bool QuestionFollows(const TS_Sentiment::Entries& entries, unsigned i, unsigned b) {
    return TrailingSymbols(entries, QuestionMarks(), i, b) != 0;
}

bool QuoteEncased(const TS_Sentiment::Entries& entries, unsigned i, unsigned a, unsigned b) {
    if (i == a || i == b || i + 1 >= entries.size()) return false;
    return entries[i - 1]->Element()->Text() == kDoubleQuote && entries[i + 1]->Element()->Text() == kDoubleQuote;
}

void CharacterAdjust(TS_Sentiment::Entries& entries, unsigned i, unsigned a, unsigned b, TS_Origin* origin) {
    Relogged(__LINE__, [&] {
        TS_TextEntry& entry = *entries[i];
        if (Score(entry, origin) != 0) return;
        if (QuestionFollows(entries, i, b) || QuoteEncased(entries, i, a, b))
            SetScore(entry, TS_Sentiment::kQuestionScore, origin);
    });
}

void RepeatAdjust(TS_TextEntry& entry, TS_Origin* origin) {
    Relogged(__LINE__, [&] {
        // The mark is rare and cheaper to test than whether the entry is scored.
        if (entry.Element()->HasFlag(TS_Element::RepeatedCharactersFlag) && Scored(entry) &&
            Score(entry, origin) == 0)
            SetScore(entry, TS_Sentiment::kRepeatScore, origin);
    });
}

}  // namespace

void TS_Sentiment::Modulate(Entries& entries, const Indices& list, unsigned a, unsigned b, TS_Origin* origin) {
    const unsigned window =
        TS_Settings::_sentiment_window > 0 ? static_cast<unsigned>(TS_Settings::_sentiment_window) : 0;
    ModulatorsKnown known(a, b, origin);
    for (const unsigned i : list) {
        TS_TextEntry& entry = *entries[i];
        CharacterAdjust(entries, i, a, b, origin);
        RepeatAdjust(entry, origin);
        if (window == 0) continue;
        // The entry's score is read once for its whole window (only the
        // combinations change it), and one handler logs what the window's
        // steps throw.
        Relogged(__LINE__, [&] {
            double x = Score(entry, origin);
            for (const int direction : {-1, 1}) {
                unsigned at = i;
                for (unsigned position = 1; position <= window; ++position) {
                    const TS_TextEntry* neighbour = NextModulator(entries, direction, at, a, b, known);
                    if (neighbour == nullptr) break;
                    if (position <= kLargestWindowPosition)
                        x = Combined(x, *neighbour, entry, origin);
                    else
                        InvalidPosition(position);
                }
            }
        });
    }
}

void TS_Sentiment::Modulate(TS_TextEntry& entry, const TS_TextEntry& neighbour, unsigned position,
                            TS_Origin* origin) {
    ModulateAt(entry, neighbour, position, origin);
}

void TS_Sentiment::CharacterModulate(Entries& entries, unsigned i, unsigned a, unsigned b, TS_Origin* origin) {
    CharacterAdjust(entries, i, a, b, origin);
}

bool TS_Sentiment::QMModulationAdjustment(const Entries& entries, unsigned i, unsigned b) {
    return QuestionFollows(entries, i, b);
}

bool TS_Sentiment::QuoteEncasingModulationAdjustment(const Entries& entries, unsigned i, unsigned a, unsigned b) {
    return QuoteEncased(entries, i, a, b);
}

void TS_Sentiment::RepeatCharacterModulate(TS_TextEntry& entry, TS_Origin* origin) { RepeatAdjust(entry, origin); }

TS_TextEntry* TS_Sentiment::NextValidConcept(const Entries& entries, int direction, unsigned& index, unsigned a,
                                             unsigned b, TS_Origin* origin) {
    TS_TextEntry* found = nullptr;
    Relogged(__LINE__, [&] {
        found = NextModulator(entries, direction, index, a, b,
                              [origin](unsigned, const TS_TextEntry& entry) { return CanModulate(entry, origin); });
    });
    return found;
}

void TS_Sentiment::ModulatePos1(const TS_TextEntry& neighbour, TS_TextEntry& entry, TS_Origin* origin) {
    Combine(neighbour, entry, origin);
}

// ---- negation ----

void TS_Sentiment::Negation(Entries& entries) {
    for (unsigned i = 0; i < entries.size(); ++i) Negation(entries, i);
}

void TS_Sentiment::Negation(Entries& entries, unsigned i) {
    TS_TextEntry& entry = *entries[i];
    if (Overall(entry) == 0) return;
    const TS_TextEntry* neighbour = nullptr;
    for (std::size_t j = i; j-- > 0;) {
        if (Scored(*entries[j])) {
            neighbour = entries[j];
            break;
        }
    }
    if (neighbour == nullptr) {
        for (std::size_t j = static_cast<std::size_t>(i) + 1; j < entries.size(); ++j) {
            if (Scored(*entries[j])) {
                neighbour = entries[j];
                break;
            }
        }
    }
    if (neighbour != nullptr && neighbour->HasFlag(TS_TextEntry::NegationReplacedFlag)) Negate(entry);
}

void TS_Sentiment::Negate(TS_TextEntry& entry) {
    entry.SetSentimentScore(-Overall(entry), nullptr);
}

// ---- frequency averaging, uncertainty and the text's statistics ----

void TS_Sentiment::FrequencyAverageScores(TS_Engine& engine, const Entries& all, Entries& pass, TS_Origin* origin) {
    if (all.empty() || pass.empty()) return;
    Relogged(__LINE__, [&] {
        const TS_UniqueConceptSet* concepts = nullptr;
        if (origin != nullptr) {
            concepts = &origin->_unique_concepts;
        } else {
            if (engine.ConceptStats() == nullptr)
                throw TS_Exception(__LINE__, __FILE__, "No concept statistics for the current text");
            concepts = &engine.ConceptStats()->_meta_concepts;
        }
        const std::size_t n = pass.size();
        double total = 0;
        unsigned count = 0;
        double minimum = DBL_MAX;
        double maximum = 0;
        for (const TS_UniqueConcept* member : *concepts) {
            // Members are created non-const by the concept sets; only their
            // sentiment record changes here.
            TS_UniqueConcept& concept = *const_cast<TS_UniqueConcept*>(member);
            const TS_TextEntry& representative = concept.Entry();
            if (!Scored(representative)) continue;
            // Positions past the pass's entries stand for origin and document
            // nodes. The positions are read again for each step rather than
            // copied: a frequent concept has millions.
            std::size_t valid = 0;
            for (const unsigned p : concept._positions)
                if (p < n) ++valid;
            TS_SentimentScores& scores = concept._sentiment_scores;
            if (valid == 0) continue;
            if (valid == 1) {
                const double s = Score(representative, origin);
                scores.SetMin(s);
                scores.SetMax(s);
                scores.SetMean(s);
                scores.SetStdDev(0);
                scores.SetUncertainty(0);
                const_cast<TS_TextEntry&>(representative).SetUncertainty(0, origin);
                total += s;
                ++count;
                minimum = std::min(minimum, s);
                maximum = std::max(maximum, s);
                continue;
            }
            double sum = 0;
            double conceptMin = DBL_MAX;
            double conceptMax = 0;
            for (const unsigned p : concept._positions) {
                if (p >= n) continue;
                const double u = Score(*pass[p], origin);
                total += u;
                ++count;
                minimum = std::min(minimum, u);
                maximum = std::max(maximum, u);
                conceptMin = std::min(conceptMin, u);
                conceptMax = std::max(conceptMax, u);
                sum += u;
            }
            const double k = static_cast<double>(valid);
            const double mean = sum / k;
            double squares = 0;
            // Each position is its own entry: a score read here is still the one summed above.
            for (const unsigned p : concept._positions) {
                if (p >= n) continue;
                const double u = Score(*pass[p], origin);
                SetScore(*pass[p], mean, origin);
                squares += (u - mean) * (u - mean);
            }
            const double deviation = squares / k;
            const double uncertainty = deviation / std::sqrt(k);
            for (const unsigned p : concept._positions)
                if (p < n) pass[p]->SetUncertainty(uncertainty, origin);
            scores.SetMin(conceptMin);
            scores.SetMax(conceptMax);
            scores.SetMean(mean);
            scores.SetStdDev(deviation);
            scores.SetUncertainty(uncertainty);
        }

        CalculateSentenceStats(engine, pass, origin);
        if (origin != nullptr) return;

        engine._stats.NConcepts += count;
        TS_SentimentScores& text = engine.CurInputText()->_sentiment_scores;
        text.SetMin(minimum);
        text.SetMax(maximum);
        if (count > 0) {
            const double mean = total / count;
            engine._stats.Sentiment = mean;
            text.SetMean(mean);
            double scored = 0;
            const double deviation = StdDev(mean, scored, 0, static_cast<unsigned>(n - 1), pass);
            text.SetStdDev(deviation);
            const double error = scored > 0 ? deviation / std::sqrt(scored) : 0;
            text.SetUncertainty(error);
            engine._stats.Uncertainty = error;
        }
        CalculateDocumentStats(engine);
    });
}

// ---- statistics ----

double TS_Sentiment::StdDev(double mean, double& count, unsigned first, unsigned last, const Entries& entries) {
    if (entries.empty()) return 0;
    count = 0;
    double sum = 0;
    for (std::size_t i = first; i <= last && i < entries.size(); ++i) {
        if (!Scored(*entries[i])) continue;
        count += 1;
        const double d = Overall(*entries[i]) - mean;
        sum += d * d;
    }
    // A range without scored entries has no spread (rather than 0/0).
    return count > 0 ? std::sqrt(sum / count) : 0;
}

namespace {

// The scored entries of a span, kept from the scan that sums them for the
// one that takes their deviation.
using ScoredEntries = std::vector<const TS_TextEntry*>;

// TS_Sentiment::StdDev of the span `scored` was taken from.
double Deviation(double mean, const ScoredEntries& scored) {
    double sum = 0;
    for (const TS_TextEntry* entry : scored) {
        const double d = Overall(*entry) - mean;
        sum += d * d;
    }
    return scored.empty() ? 0 : std::sqrt(sum / static_cast<double>(scored.size()));
}

// Count, sum, minimum (from the largest double) and maximum (from the
// record's previous maximum) of the scored entries first..last; the mean
// and deviation when any is scored. `scored` is scratch.
template <typename Record>
void SpanStats(Record& record, const TS_Sentiment::Entries& entries, unsigned first, unsigned last,
               TS_Origin* origin, ScoredEntries& scored) {
    double minimum = DBL_MAX;
    double maximum = record._stats.Max();
    double sum = 0;
    unsigned count = 0;
    scored.clear();
    for (std::size_t i = first; i <= last && i < entries.size(); ++i) {
        if (!Scored(*entries[i])) continue;
        scored.push_back(entries[i]);
        const double s = Score(*entries[i], origin);
        ++count;
        sum += s;
        minimum = std::min(minimum, s);
        maximum = std::max(maximum, s);
    }
    record._stats.SetMin(minimum);
    record._stats.SetMax(maximum);
    if (count == 0) return;
    const double mean = sum / count;
    record._stats.SetMean(mean);
    record._stats.SetStdDev(Deviation(mean, scored));
    record._scored_count = static_cast<std::uint32_t>(scored.size());
}

}  // namespace

void TS_Sentiment::CalculateSentenceStats(TS_Engine& engine, const Entries& entries, TS_Origin* origin) {
    const std::vector<TS_Sentence*>& sentences = origin != nullptr ? origin->_sentences : engine._sentences;
    // Scratch for every span: it grows to the most scored entries of one
    // span, not to the text's entries (a long text of few scored words
    // would hold a pointer for each of its tokens).
    ScoredEntries scored;
    for (TS_Sentence* sentence : sentences) {
        SpanStats(*sentence, entries, sentence->_first, sentence->_last, origin, scored);
        // Clauses read overall scores in every pass (as CalculateClauseStats).
        for (TS_Clause* clause : sentence->_clauses)
            SpanStats(*clause, entries, clause->_first, clause->_last, nullptr, scored);
    }
}

void TS_Sentiment::CalculateClauseStats(TS_Engine& /*engine*/, TS_Clause& clause, const Entries& entries) {
    // Clauses read overall scores in every pass.
    ScoredEntries scored;
    SpanStats(clause, entries, clause._first, clause._last, nullptr, scored);
}

void TS_Sentiment::CalculateDocumentStats(TS_Engine& engine) {
    ScoredEntries scored;
    for (TS_Document* document : engine._documents) {
        const Entries& own = document->Entries();
        TS_SentimentScores& stats = document->_sentiment;
        double minimum = DBL_MAX;
        double maximum = stats.Max();
        double sum = 0;
        unsigned count = 0;
        scored.clear();
        for (const TS_TextEntry* entry : own) {
            if (!Scored(*entry)) continue;
            scored.push_back(entry);
            const double s = Overall(*entry);
            ++count;
            sum += s;
            minimum = std::min(minimum, s);
            maximum = std::max(maximum, s);
        }
        stats.SetMin(minimum);
        stats.SetMax(maximum);
        if (count == 0) continue;
        const double mean = sum / count;
        stats.SetMean(mean);
        stats.SetStdDev(Deviation(mean, scored));
    }
}

// ---- connectors and clauses ----

void TS_Sentiment::SentenceConnectorAdjustment(const TS_Sentence& sentence, const Indices& connectors,
                                               const Indices& concepts, Entries& entries, TS_Origin* origin) {
    Indices nonZero;
    NonZeroConnectors(entries, connectors, nonZero);
    if (nonZero.empty()) return;
    const std::size_t clauses = sentence._clauses.size();
    const TS_TextEntry* leading = SentenceStartsWithConnector(sentence, entries, nonZero);
    Relogged(__LINE__, [&] {
        if (leading != nullptr) {
            ClauseAdjustPrecedingSentence(sentence, *leading, concepts, entries, origin);
            if (clauses >= 2) SentenceConnectorAdjustmentMultiClause(sentence, nonZero, concepts, entries, origin);
        } else if (clauses == 1) {
            SentenceConnectorAdjustmentSingleClause(nonZero, concepts, entries, origin);
        } else if (clauses >= 2) {
            SentenceConnectorAdjustmentMultiClause(sentence, nonZero, concepts, entries, origin);
        }
    });
}

void TS_Sentiment::NonZeroConnectors(const Entries& entries, const Indices& connectors, Indices& out) {
    for (const unsigned i : connectors) {
        // A NaN affect mean counts as not 0.
        if (!(entries[i]->AffectMean() == 0)) out.push_back(i);
    }
}

TS_TextEntry* TS_Sentiment::SentenceStartsWithConnector(const TS_Sentence& sentence, const Entries& entries,
                                                        const Indices& nonZero) {
    for (std::size_t i = sentence._first; i < entries.size(); ++i) {
        if (WhiteSpace(*entries[i])) continue;
        return !nonZero.empty() && i == nonZero.front() ? entries[i] : nullptr;
    }
    return nullptr;
}

void TS_Sentiment::PreviousSentence(const Entries& entries, unsigned start, unsigned& end, unsigned& previousStart) {
    end = 0;
    previousStart = 0;
    std::size_t i = std::min<std::size_t>(start, entries.size());
    bool found = false;
    while (i-- > 0) {
        if (entries[i]->Element()->HasFlag(TS_Element::EndOfSentenceFlag)) {
            end = static_cast<unsigned>(i);
            found = true;
            break;
        }
    }
    if (!found) return;
    while (i-- > 0) {
        if (entries[i]->Element()->HasFlag(TS_Element::EndOfSentenceFlag)) {
            previousStart = static_cast<unsigned>(i + 1);
            return;
        }
    }
}

void TS_Sentiment::ClauseAdjustPrecedingSentence(const TS_Sentence& sentence, const TS_TextEntry& leading,
                                                 const Indices& concepts, Entries& entries, TS_Origin* origin) {
    const double m = leading.AffectMean();
    unsigned end = 0;
    unsigned start = 0;
    PreviousSentence(entries, sentence._first, end, start);
    if (end > start) {
        for (std::size_t i = start; i <= end && i < entries.size(); ++i) {
            TS_TextEntry& entry = *entries[i];
            if (!Scored(entry)) continue;
            const double s = Score(entry, origin);
            if (m > 1) {
                SetScore(entry, Intensify(s, kConnectorStep), origin);
            } else if (m < 0) {
                if (s > 0)
                    SetScore(entry, s - (1 - s) * kConnectorStep, origin);
                else if (Overall(entry) < 0)
                    SetScore(entry, s + (1 + s) * kConnectorStep, origin);
            }
        }
    }
    if (m > 1 || m < 0)
        for (const unsigned i : concepts) SetScore(*entries[i], Intensify(Score(*entries[i], origin), kConnectorStep), origin);
}

void TS_Sentiment::SentenceConnectorAdjustmentSingleClause(const Indices& nonZero, const Indices& concepts,
                                                           Entries& entries, TS_Origin* origin) {
    const int direction = entries[nonZero.back()]->AffectMean() > 0 ? 1 : -1;
    for (const unsigned i : concepts) {
        TS_TextEntry& entry = *entries[i];
        const double s = Score(entry, origin);
        if (direction == 1) {
            if (s > 0)
                SetScore(entry, s + (1 - s) * kConnectorStep, origin);
            else if (s < 0)
                entry.SetSentimentScore(s - (1 + s) * kConnectorStep, nullptr);  // the pass's score stays
        } else {
            SetScore(entry, Attenuate(s, kConnectorStep), origin);
        }
        const double o = Overall(entry);
        if (OutOfRange(o))
            Log() << "SentenceConnectorAdjustmentSingleClause invalid score for:" << entry << " score=" << o
                  << std::endl;
    }
}

void TS_Sentiment::SentenceConnectorAdjustmentMultiClause(const TS_Sentence& sentence, const Indices& nonZero,
                                                          const Indices& concepts, Entries& entries,
                                                          TS_Origin* origin) {
    for (std::size_t c = 0; c < nonZero.size(); ++c) {
        const unsigned at = nonZero[c];
        const double m = entries[at]->AffectMean();
        const unsigned precedingFirst = c == 0 ? sentence._first : nonZero[c - 1];
        PrecedingMultiClauseAdjustment(m, precedingFirst, at, concepts, entries, origin);
        const unsigned currentLast = c + 1 < nonZero.size() ? nonZero[c + 1] : sentence._last;
        CurrentMultiClauseAdjustment(m, at, currentLast, concepts, entries, origin);
    }
}

void TS_Sentiment::PrecedingMultiClauseAdjustment(double m, unsigned first, unsigned last, const Indices& concepts,
                                                  Entries& entries, TS_Origin* origin) {
    for (const unsigned i : concepts) {
        if (i < first) continue;
        if (i > last) break;
        TS_TextEntry& entry = *entries[i];
        const double s = Score(entry, origin);
        if (m > 1)
            SetScore(entry, Intensify(s, kConnectorStep), origin);
        else if (m < 0)
            SetScore(entry, Attenuate(s, kConnectorStep), origin);
        const double o = Overall(entry);
        if (OutOfRange(o))
            Log() << "PrecedingMultiClauseAdjustment invalid score for:" << entry << " score=" << o << std::endl;
    }
}

void TS_Sentiment::CurrentMultiClauseAdjustment(double m, unsigned first, unsigned last, const Indices& concepts,
                                                Entries& entries, TS_Origin* origin) {
    for (const unsigned i : concepts) {
        if (i < first) continue;
        if (i > last) break;
        TS_TextEntry& entry = *entries[i];
        const double s = Score(entry, origin);
        const double o = Overall(entry);
        if (m > 1) {
            if (s > 0)
                SetScore(entry, s + (1 - s) * kConnectorStep, origin);
            else if (o < 0)
                SetScore(entry, s - (1 + s) * kConnectorStep, origin);
        } else if (m < 0) {
            if (o > 0)
                SetScore(entry, s + (1 - s) * kConnectorStep, origin);
            else if (o < 0)
                SetScore(entry, s - (1 + s) * kConnectorStep, origin);
        }
        const double after = Overall(entry);
        if (OutOfRange(after))
            Log() << "CurrentMultiClauseAdjustment invalid score for:" << entry << " score=" << after << std::endl;
    }
}

}  // namespace halvorn
