// Counts and scores of one text (each engine) or of the whole run (the
// mapping driver), printed at the end of a run.
#ifndef TESSARIN_TS_STATS_H
#define TESSARIN_TS_STATS_H

#include <cstdint>

#include "tessarin/common/ts_base.h"

namespace halvorn {

class TS_Stats : public TS_Base {
public:
    TS_Stats() = default;
    TS_Stats(const TS_Stats&) = default;
    TS_Stats& operator=(const TS_Stats&) = default;
    ~TS_Stats() override = default;

    // Field by field.
    TS_Stats& operator+=(const TS_Stats& other);
    // Fifteen lines on the log stream, each a 24-character label and the
    // value; the two scores are divided by n (0 stays 0).
    void PrintStats(unsigned n) const;

    std::uint32_t NElements = 0;
    std::uint32_t NWords = 0;
    std::uint32_t NNodes = 0;
    std::uint32_t NEdges = 0;
    std::uint32_t NUTReplacements = 0;
    std::uint32_t NDTReplacements = 0;
    std::uint32_t NEndSentences = 0;
    std::uint32_t NModulatorReplacements = 0;
    std::uint32_t NConnectorReplacements = 0;
    std::uint32_t NNegationReplacements = 0;
    std::uint32_t NEmoticonReplacements = 0;
    std::uint32_t NEmojiReplacements = 0;
    std::uint32_t NConcepts = 0;
    double Sentiment = 0.0;
    double Uncertainty = 0.0;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_STATS_H
