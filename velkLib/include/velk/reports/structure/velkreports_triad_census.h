#pragma once
// The triad census report: for every requested square graph of every
// network, how many node triples fall in each of the 16 Holland-Leinhardt
// triad types, as tables (one column pair per graph or per network, each row
// headed by the triad's picture where one can be made) and as a CSV file.
// The censuses are gathered as networks are appended and printed at close.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/triad_census.h"
#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/report.h"

class CReportTriadCensus : public CReport {
public:
    using OutStream = velk::utils::OutStream;
    using Graph = Network::Graph;
    using Census = kvr::graphalgs::TriadCensus<Graph>::Census;
    using CensusMap = std::map<kvr::GraphID, Census>;

    // The reference the triad labels follow.
    static const std::string TriadReference;

    CReportTriadCensus(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportTriadCensus() override;

    std::string getReportName() const override { return "triadCensus"; }

    // Prints everything (large-scale printing), then closes the streams; a
    // failure while printing still closes the streams and then passes on.
    void close() override;
    using CReport::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReport::printSingleReport;
    using CReport::printMultiReport;
    void printSingleReport(OutStream& stream) override;
    void printMultiReport(OutStream& stream) override;
    void printMultiReportCsv(const std::string& fileName) override;

    // False when the cache has no such graph or the graph is not square.
    bool computeTriads(CNetCache& cache, const kvr::GraphID& graph, Census& census);
    // The one network's censuses side by side (one input network only).
    void printSingleNetworkTriadTable(OutStream& stream);
    // The graph's censuses across the networks that have it.
    void printTriadTable(const kvr::GraphID& graph, OutStream& stream);
    void printTriadTable(const std::vector<std::string>& titles, const std::vector<Census>& columns,
                         OutStream& stream);
    // The picture cell of triad type `type`; when no picture can be made,
    // the type's number stands in its place so the row keeps its label.
    void printTriadImage(int type, OutStream& stream);

    // The total number of triads of a census (the sum of its counts).
    static std::uint64_t total(const Census& census);

    const std::set<kvr::GraphID>& getRequestedGraphs() const { return requestedGraphs; }
    const std::vector<CensusMap>& getCensuses() const { return censuses; }

protected:
    std::set<kvr::GraphID> requestedGraphs;
    std::vector<CensusMap> censuses;
};
