// Distribution fitting with the searches' passes shared among threads:
// every fitted value the same bit for bit as on one thread, and a failure
// while searching ends the fit. Its own file so that the ThreadSanitizer
// lane builds it without the other report tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "distribution_fit_checks.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/random_init.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"

namespace {

using SdtReport = CReportStatisticalDistribution;
using SdtFit = SdtReport::DistFitRet;

SdtFit sdtFit(const std::vector<float>& values, const SdtReport::PassSharing& sharing,
             velk::CProgress* progress = nullptr)
{
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CMeasureScript catalogue;
    CVelkScript script(log);
    SdtReport report(catalogue, script);
    report.progressListener = progress;
    std::vector<float> input = values;
    CRandomInit::RandomReseed(5);
    SdtFit fit;
    report.DoDistFit(input, fit, sharing);
    return fit;
}

// The passes in chunks of at most 16 values (shrinking towards the end of
// a pass), for value counts just below two blocks, at two blocks, one
// past, inside and one past a third block, with ties, zeros and ones,
// values above 1, negative values, and more threads than chunks.
TEST(DistributionFittingThreads, SharedPassesKeepEveryFittedValue)
{
    const std::size_t block = 16;
    std::mt19937 generator(43);
    std::gamma_distribution<float> skewed(2.0f, 0.1f);
    std::binomial_distribution<int> counts(8, 0.3);
    std::lognormal_distribution<float> wide(0.5f, 0.6f);
    std::normal_distribution<float> centred(0.3f, 0.5f);
    struct Case {
        std::string name;
        std::size_t count;
        int threads;
        int kind;  // 0 skewed in (0, 1), 1 ties with zeros and ones, 2 above 1, 3 negative values
    };
    const std::vector<Case> cases = {
        {"below two blocks", 2 * block - 1, 3, 0},
        {"two blocks", 2 * block, 3, 0},
        {"one past two blocks", 2 * block + 1, 2, 0},
        {"inside the third stretch", 3 * block + 7, 3, 0},
        {"one past the third stretch", 4 * block + 1, 3, 0},
        {"ties, zeros and ones", 2 * block + 1, 3, 1},
        {"above 1", 3 * block, 3, 2},
        {"negative values", 2 * block + 5, 3, 3},
        {"more threads than chunks", 2 * block + 3, 40, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> values;
        for (std::size_t i = 0; i < c.count; ++i) {
            switch (c.kind) {
            case 0: values.push_back(std::min(skewed(generator), 0.999f)); break;
            case 1: values.push_back(static_cast<float>(counts(generator))); break;
            case 2: values.push_back(wide(generator)); break;
            default: values.push_back(centred(generator)); break;
            }
        }
        std::sort(values.begin(), values.end());
        if (c.kind == 1)
            for (float& v : values) v /= values.back();
        const SdtFit expected = sdtFit(values, SdtReport::PassSharing{1, block});
        const SdtFit fit = sdtFit(values, SdtReport::PassSharing{c.threads, block});
        expectSameFitBits(fit, expected, c.name);
        // The searches moved away from their starts, so the comparison
        // covers searched values.
        EXPECT_NE(fit.parameters[SdtReport::LSE][SdtReport::NORMAL][0],
                  fit.parameters[SdtReport::MOM][SdtReport::NORMAL][0])
            << c.name;
    }
}

// A listener that fails the fit at one of its messages.
class SdtFailingProgress : public velk::CProgress {
public:
    explicit SdtFailingProgress(std::string at) : velk::CProgress(nullptr), at_(std::move(at)) {}
    using velk::CProgress::advance;
    void advance(const std::string& message, int) override
    {
        if (message == at_) throw kvr_exception("stopped at " + message);
    }

private:
    std::string at_;
};

// A failure while the searches run side by side (the messages are said
// once every maximum-likelihood search, then every least-squared-error
// search, has ended, while the other searches and their passes go on) ends
// the fit with that failure, on one thread or several; the threads are
// gone and the next fit is the usual one.
TEST(DistributionFittingThreads, FailureWhileSearchingEndsTheFit)
{
    const std::size_t block = 16;
    std::mt19937 generator(44);
    std::gamma_distribution<float> skewed(2.0f, 0.1f);
    std::vector<float> values;
    for (std::size_t i = 0; i < 5 * block + 3; ++i) values.push_back(std::min(skewed(generator), 0.999f));
    std::sort(values.begin(), values.end());
    const SdtFit expected = sdtFit(values, SdtReport::PassSharing{1, block});
    for (const std::string at : {"Computing Method of Least Squared Error...", "Computing Least Kolmogrov-Smirnov Test..."})
        for (const int threads : {1, 3, 8}) {
            SdtFailingProgress failing(at);
            try {
                sdtFit(values, SdtReport::PassSharing{threads, block}, &failing);
                ADD_FAILURE() << at << " " << threads << ": no failure";
            } catch (const kvr_exception& e) {
                EXPECT_EQ(std::string(e.what()), "stopped at " + at) << threads;
            }
            expectSameFitBits(sdtFit(values, SdtReport::PassSharing{threads, block}), expected,
                              at + " then again on " + std::to_string(threads));
        }
}

}  // namespace
