#pragma once
// The critical-sets report: on one square graph of each network, a
// key-player set of a chosen size found by reach ("diffusion") or by
// fragmentation ("fragmentation"), its objective value and its members;
// optionally a copy of the network with the members marked "critical_set".

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/optimizer/key_player.h"
#include "velk/reports/framework/report.h"

class CReportCriticalSets : public CReport {
public:
    using OutStream = velk::utils::OutStream;
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

    enum Algorithm { REACH = 0, FRAGMENTATION = 1, UNSET = -1 };

    // Forwards the solver's percentage to the report's progress listener.
    class ProgressUpdateHandler : public CGreedyCombinatorial::ProgressCallBack {
    public:
        explicit ProgressUpdateHandler(CReportCriticalSets& report) : report(report) {}
        void operator()(const int& percent) const override;

    private:
        CReportCriticalSets& report;
    };

    CReportCriticalSets(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCriticalSets() override;

    std::string getReportName() const override { return "criticalSets"; }

    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReport::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    Network::GraphsConstIterator getGraph(const Network& network) const;
    Network::NodeSetsConstIterator getNodeset(const Network& network) const;
    Network::NodeSetsIterator getNodeset(Network& network) const;
    void printMeasureValues(CNetCache& cache, OutStream& stream);
    void printCriticalSet(CNetCache& cache, OutStream& stream);

    kvr::GraphID graph{kvr::NodeSetType(""), kvr::NodeSetType(""), kvr::string_lowercase()};
    int algorithm = UNSET;
    bool returnCriticalSetNetwork = false;
    CKeyPlayer<Graph> keyPlayer;
    std::vector<int> criticalSet;
    double score = 0.0;
};
