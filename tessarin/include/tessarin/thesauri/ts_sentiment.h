// Sentiment scoring of one text: every scored concept occurrence gets a
// score (nominally -1 to 1, never clamped) and an uncertainty, once over the
// whole text and once per origin; connectors adjust the concepts of their
// sentence and clauses; sentences, clauses, the text and its documents get
// their statistics. Static operations only.
//
// Throughout, "the score" of an entry is the one of the running pass: the
// origin's record in an origin pass, the overall value when the origin is
// null. "The overall score" is always the overall value.
#ifndef TESSARIN_TS_SENTIMENT_H
#define TESSARIN_TS_SENTIMENT_H

#include <unordered_set>
#include <vector>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Clause;
class TS_Engine;
class TS_Origin;
class TS_Sentence;
class TS_TextEntry;

class TS_Sentiment {
public:
    TS_Sentiment() = delete;

    using Entries = std::vector<TS_TextEntry*>;
    using Indices = std::vector<unsigned>;

    static constexpr double kCapitalStep = 0.05975;
    static constexpr double kConnectorStep = 0.05975;
    static constexpr double kTrailerStep = 0.04825;
    static constexpr double kQuestionScore = -0.5;
    static constexpr double kRepeatScore = 0.5;
    static constexpr unsigned kLargestWindowPosition = 3;

    // One pass over the text (origin null) or over one origin's entries.
    static void BuildSentimentScore(TS_Engine& engine, Entries& entries, TS_Origin* origin);
    // Whether the entry takes part in scoring.
    static bool ShouldScore(const TS_TextEntry& entry);

    // ---- sentences and their lists ----
    // The last index of the sentence that starts at `a`.
    static unsigned NextEndOfSentence(const Entries& entries, unsigned a);
    static void FindModulators(const Entries& entries, unsigned a, unsigned b, Indices& out);
    static void FindConnectors(const Entries& entries, unsigned a, unsigned b, Indices& out);
    // Scored indices a..b that are in neither list.
    static void BuildConceptList(const Entries& entries, unsigned a, unsigned b, const Indices& modulators,
                                 const Indices& connectors, Indices& out);

    // ---- capitals and trailers ----
    static void FindBISS(Entries& entries, const Indices& list, unsigned b, TS_Origin* origin);
    static void CapModify(Entries& entries, const Indices& list, TS_Origin* origin);
    // Emoticons and emoji of the polarity that follow i within ..b.
    static unsigned HasTrailingConcepts(const Entries& entries, unsigned i, unsigned b, bool positive);
    // Members of `set` that follow i within ..b.
    static unsigned HasTrailingCharacters(const Entries& entries, const std::unordered_set<TS_UString>& set,
                                          unsigned i, unsigned b);
    static bool ValidModifyingEmot(const TS_TextEntry& entry, bool positive);
    static void ConnectorModifyMultiTrailer(TS_TextEntry& entry, TS_Origin* origin);
    static void ModifyMultiTrailer(TS_TextEntry& entry, TS_Origin* origin);
    static void ModifySingleTrailer(TS_TextEntry& entry, TS_Origin* origin);

    // ---- modulation ----
    static void Modulate(Entries& entries, const Indices& list, unsigned a, unsigned b, TS_Origin* origin);
    // Combines `entry` with its neighbour at window position `position`.
    static void Modulate(TS_TextEntry& entry, const TS_TextEntry& neighbour, unsigned position, TS_Origin* origin);
    static void CharacterModulate(Entries& entries, unsigned i, unsigned a, unsigned b, TS_Origin* origin);
    static bool QMModulationAdjustment(const Entries& entries, unsigned i, unsigned b);
    static bool QuoteEncasingModulationAdjustment(const Entries& entries, unsigned i, unsigned a, unsigned b);
    static void RepeatCharacterModulate(TS_TextEntry& entry, TS_Origin* origin);
    // The next entry from `index` in `direction` (-1 or 1) within a..b that
    // can modulate; `index` moves to it. Null when there is none.
    static TS_TextEntry* NextValidConcept(const Entries& entries, int direction, unsigned& index, unsigned a,
                                          unsigned b, TS_Origin* origin);
    static void ModulatePos1(const TS_TextEntry& neighbour, TS_TextEntry& entry, TS_Origin* origin);

    // ---- negation, averaging ----
    static void Negation(Entries& entries);
    static void Negation(Entries& entries, unsigned i);
    static void Negate(TS_TextEntry& entry);
    static void FrequencyAverageScores(TS_Engine& engine, const Entries& all, Entries& pass, TS_Origin* origin);

    // ---- connectors and clauses ----
    static void SentenceConnectorAdjustment(const TS_Sentence& sentence, const Indices& connectors,
                                            const Indices& concepts, Entries& entries, TS_Origin* origin);
    static void NonZeroConnectors(const Entries& entries, const Indices& connectors, Indices& out);
    // The leading connector (the first non-space entry from the sentence's
    // start, when it is the first of `nonZero`), or null.
    static TS_TextEntry* SentenceStartsWithConnector(const TS_Sentence& sentence, const Entries& entries,
                                                     const Indices& nonZero);
    // The end and start of the sentence before `start`; both 0 when none.
    static void PreviousSentence(const Entries& entries, unsigned start, unsigned& end, unsigned& previousStart);
    static void ClauseAdjustPrecedingSentence(const TS_Sentence& sentence, const TS_TextEntry& leading,
                                              const Indices& concepts, Entries& entries, TS_Origin* origin);
    static void SentenceConnectorAdjustmentSingleClause(const Indices& nonZero, const Indices& concepts,
                                                        Entries& entries, TS_Origin* origin);
    static void SentenceConnectorAdjustmentMultiClause(const TS_Sentence& sentence, const Indices& nonZero,
                                                       const Indices& concepts, Entries& entries, TS_Origin* origin);
    static void PrecedingMultiClauseAdjustment(double affectMean, unsigned first, unsigned last,
                                               const Indices& concepts, Entries& entries, TS_Origin* origin);
    static void CurrentMultiClauseAdjustment(double affectMean, unsigned first, unsigned last,
                                             const Indices& concepts, Entries& entries, TS_Origin* origin);

    // ---- statistics ----
    // Population deviation of the overall scores of the scored entries
    // first..last around `mean`; `count` becomes their number. An empty list
    // gives 0 and leaves `count` alone.
    static double StdDev(double mean, double& count, unsigned first, unsigned last, const Entries& entries);
    static void CalculateSentenceStats(TS_Engine& engine, const Entries& entries, TS_Origin* origin);
    static void CalculateClauseStats(TS_Engine& engine, TS_Clause& clause, const Entries& entries);
    static void CalculateDocumentStats(TS_Engine& engine);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SENTIMENT_H
