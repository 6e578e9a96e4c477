/*
 * Compares two fits cell by cell through their bytes, and goes on after a mismatch, so that one
 * run shows all the cells that differ.
 */
#pragma once
// Bit-for-bit comparison of two distribution fits: every fitted parameter
// and statistic of every method and distribution, with the case's name in
// each failure.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velk/reports/statistics/velkreports_statistical_distribution.h"

// Covers the two tables and nothing else: a difference in the mean, the variance or the flags does
// not show here.
inline void expectSameFitBits(const CReportStatisticalDistribution::DistFitRet& fit,
                              const CReportStatisticalDistribution::DistFitRet& expected, const std::string& name)
{
    using Report = CReportStatisticalDistribution;
    for (int method = 0; method < Report::MethodCount; ++method)
        for (int dist = 0; dist < Report::DistCount; ++dist) {
            // memcmp takes two NaNs with the same bits as equal, where == would reject them, and
            // it tells 0.0 from -0.0.
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ(std::memcmp(&fit.parameters[method][dist][j], &expected.parameters[method][dist][j],
                                      sizeof(double)),
                          0)
                    << name << " " << method << " " << dist << " " << j << ": " << fit.parameters[method][dist][j]
                    << " vs " << expected.parameters[method][dist][j];
            EXPECT_EQ(std::memcmp(&fit.statistic[method][dist], &expected.statistic[method][dist], sizeof(double)), 0)
                << name << " " << method << " " << dist << ": " << fit.statistic[method][dist] << " vs "
                << expected.statistic[method][dist];
        }
}
