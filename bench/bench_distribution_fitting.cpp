// The statistical distribution report's fitting on 10^3, 10^4 and 10^5
// values in (0, 1), so that all six distributions apply: method of moments,
// the three 1,000-step searches and the Kolmogorov-Smirnov statistics. Wall
// time, and the CPU time of the whole process (the searches' passes are
// shared among threads): with the engine's thread count, and with 1 and 3
// threads (second argument).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "bench_inputs.h"
#include "kelvra/random_init.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"

namespace {

void fitValues(benchmark::State& state, const CReportStatisticalDistribution::PassSharing& sharing)
{
    std::vector<float> values = gammaBenchValues(state.range(0));
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CMeasureScript catalogue;
    CVelkScript script(log);
    CReportStatisticalDistribution report(catalogue, script);
    for (auto _ : state) {
        CRandomInit::RandomReseed(1);
        CReportStatisticalDistribution::DistFitRet fit;
        report.DoDistFit(values, fit, sharing);
        benchmark::DoNotOptimize(fit.statistic[3][5]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["threads"] = sharing.threads;
}

void BM_DoDistFit(benchmark::State& state) { fitValues(state, CReportStatisticalDistribution::DefaultSharing()); }

void BM_DoDistFitThreads(benchmark::State& state)
{
    CReportStatisticalDistribution::PassSharing sharing = CReportStatisticalDistribution::DefaultSharing();
    sharing.threads = static_cast<int>(state.range(1));
    fitValues(state, sharing);
}

BENCHMARK(BM_DoDistFit)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DoDistFitThreads)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
