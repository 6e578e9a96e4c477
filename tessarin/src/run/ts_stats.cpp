/*
 * Adds up the counts and scores of a run and prints them to the log as a table. Partial results
 * are joined with +=, which sums the raw scores; the division by n comes only in PrintStats, so no
 * averages are added to averages.
 */
#include "tessarin/run/ts_stats.h"

#include <ostream>

#include "hv_utils/hv_logger.h"

namespace halvorn {

// A new counter needs a line here and one in PrintStats: without the first its value is lost when
// results are joined, without the second it is summed but not shown.
TS_Stats& TS_Stats::operator+=(const TS_Stats& other) {
    NElements += other.NElements;
    NWords += other.NWords;
    NNodes += other.NNodes;
    NEdges += other.NEdges;
    NUTReplacements += other.NUTReplacements;
    NDTReplacements += other.NDTReplacements;
    NEndSentences += other.NEndSentences;
    NModulatorReplacements += other.NModulatorReplacements;
    NConnectorReplacements += other.NConnectorReplacements;
    NNegationReplacements += other.NNegationReplacements;
    NEmoticonReplacements += other.NEmoticonReplacements;
    NEmojiReplacements += other.NEmojiReplacements;
    NConcepts += other.NConcepts;
    Sentiment += other.Sentiment;
    Uncertainty += other.Uncertainty;
    return *this;
}

// Counts are printed as totals, the two scores as means over n: with n = 4, a Sentiment of 6
// prints 1.5. The test for zero is there because 0.0 / 0 would give NaN.
void TS_Stats::PrintStats(unsigned n) const {
    HV_LogLine out;
    // A zero score prints 0 even when n is 0.
    const auto per = [n](double v) { return v == 0.0 ? 0.0 : v / n; };
    out << "NElements               " << NElements << std::endl;
    out << "NWords                  " << NWords << std::endl;
    out << "NNodes                  " << NNodes << std::endl;
    out << "NEdges                  " << NEdges << std::endl;
    out << "NUTReplacements         " << NUTReplacements << std::endl;
    out << "NDTReplacements         " << NDTReplacements << std::endl;
    out << "NModulatorReplacements  " << NModulatorReplacements << std::endl;
    out << "NConnectorReplacements  " << NConnectorReplacements << std::endl;
    out << "NNegationReplacements   " << NNegationReplacements << std::endl;
    out << "NEmoticonReplacements   " << NEmoticonReplacements << std::endl;
    out << "NEmojiReplacements      " << NEmojiReplacements << std::endl;
    out << "NEndSentences           " << NEndSentences << std::endl;
    out << "NConcepts               " << NConcepts << std::endl;
    out << "Sentiment               " << per(Sentiment) << std::endl;
    out << "Uncertainty             " << per(Uncertainty) << std::endl;
}

}  // namespace halvorn
