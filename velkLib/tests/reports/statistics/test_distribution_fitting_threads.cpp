// Distribution fitting with the searches' passes shared among threads:
// every fitted value the same bit for bit as on one thread. Its own file so
// that the ThreadSanitizer lane builds it without the other report tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "distribution_fit_checks.h"
#include "kelvra/random_init.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"

namespace {

using SdtReport = CReportStatisticalDistribution;
using SdtFit = SdtReport::DistFitRet;

SdtFit sdtFit(const std::vector<float>& values, const SdtReport::PassSharing& sharing)
{
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CMeasureScript catalogue;
    CVelkScript script(log);
    SdtReport report(catalogue, script);
    std::vector<float> input = values;
    CRandomInit::RandomReseed(5);
    SdtFit fit;
    report.DoDistFit(input, fit, sharing);
    return fit;
}

// The passes in stretches of 16, 16, 32, 64 ... values, for value counts
// just below two blocks (kept on one thread), at two blocks, one past,
// inside and one past the third stretch, with ties, zeros and ones, values
// above 1, negative values, and more threads than chunks.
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

}  // namespace
