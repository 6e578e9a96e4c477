// Sentiment statistics of a sentence, clause, origin, document, text or
// unique concept. All values start at 0.0 and are written by the sentiment
// statistics of the text being processed.
#ifndef TESSARIN_TS_SENTIMENT_SCORES_H
#define TESSARIN_TS_SENTIMENT_SCORES_H

#include "tessarin/common/ts_base.h"

namespace halvorn {

class TS_SentimentScores : public TS_Base {
public:
    TS_SentimentScores() = default;
    TS_SentimentScores(const TS_SentimentScores&) = default;
    TS_SentimentScores& operator=(const TS_SentimentScores&) = default;
    ~TS_SentimentScores() override = default;

    double Min() const { return _min; }
    double Max() const { return _max; }
    double Mean() const { return _mean; }
    double StdDev() const { return _std_dev; }
    // Standard error of the mean.
    double Uncertainty() const { return _uncertainty; }

    void SetMin(double value) { _min = value; }
    void SetMax(double value) { _max = value; }
    void SetMean(double value) { _mean = value; }
    void SetStdDev(double value) { _std_dev = value; }
    void SetUncertainty(double value) { _uncertainty = value; }

private:
    double _min = 0.0;
    double _max = 0.0;
    double _mean = 0.0;
    double _std_dev = 0.0;
    double _uncertainty = 0.0;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SENTIMENT_SCORES_H
