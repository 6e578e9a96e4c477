#pragma once
// The key-change report: follows a series of networks. While the networks
// pass through one by one it computes the report's measures on each,
// records every network's values and unites the networks; at the end it
// draws, per measure, line charts of the values of the nodes that rank
// highest in the union, across the whole series.

#include <string>

#include "kelvra/netops/union_network.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportKeyChange : public CReportRankedEntity {
public:
    CReportKeyChange(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportKeyChange() override;

    std::string getReportName() const override { return "keyChange"; }

    using CReport::close;
    void close() override;

    CUnionNetworkT<Network> unionComputer;
    CMutableNetCache unionCache;
    velk::dynamic::MeasureValues measureValues;

    using CReport::init;
    using CReport::printMultiReport;

protected:
    void init() override;
    void computeMeasures(CNetCache& cache) override;
    void close(CNetCache& cache) override;
    void printMultiReport(velk::utils::OutStream& stream) override;
    // The CSV files hold every network of the series, as the charts do: they
    // are written once, at the end, from the values recorded per network.
    void appendCsv(CNetCache& cache) override;
    void printMultiReportCsv(const std::string& name) override;
};
