#pragma once
// The ego-network report: it cuts ego networks out of every meta-network
// (around listed egos, around the nodes with a given attribute value, or
// taking each meta-network as an ego network), measures each one at once,
// and writes its pages when it is closed: one ego network's analysis (or an
// index of per-ego pages), a comparison of two, or the collection of more
// with rankings and a mean ego network; then six CSV files.

#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/identifiers.h"
#include "kelvra/netops/union_network_statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/egonet/egonet_analysis.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportEgoNet : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;
    using Ego = kvr::netalgs::Ego;
    using EgoSet = std::set<Ego>;
    using MeanUnion = kvr::union_network::node_and_edge_count_cumulative::Algorithm<Network>;

    CReportEgoNet(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportEgoNet() override;

    std::string getReportName() const override { return "egonet"; }

    using CReportRankedEntity::close;
    void close() override;
    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;

    // --- Extraction.
    void computeEgos(CNetCache& cache, EgoSet& chosen) const;
    void extractEgonets(CNetCache& cache);
    void processEgonet(const velk::egonet::ExtractedEgonet& egonet);
    void measureEgonet(const velk::egonet::ExtractedEgonet& egonet);
    void createLossyEgonet();

    // --- Pages.
    void printParameters(OutStream& stream);
    using CReportRankedEntity::printSingleReport;
    void printSingleReport(OutStream& stream) override;
    void printSingleReport(int index, OutStream& stream);
    void printBasicStats(const Network& network, OutStream& stream);
    void printBasicNodesetStats(const velk::egonet::BasicMeasures& measures, OutStream& stream);
    void printBasicGraphStats(const velk::egonet::BasicMeasures& measures, OutStream& stream);
    void printSingleReportCategoricalAttributeAnalyses(const velk::egonet::EgonetMeasure& measure,
                                                       OutStream& stream);
    void printSingleReportContinuousAttributeAnalyses(const velk::egonet::EgonetMeasure& measure,
                                                      OutStream& stream);
    void printSingleReportGraphAnalyses(const velk::egonet::EgonetMeasure& measure, OutStream& stream);
    void printSingleReportGraphAnalysis(const velk::egonet::EgonetMeasure& measure,
                                        const velk::egonet::EgonetLinkAnalysis& analysis, OutStream& stream);

    using CReportRankedEntity::printComparisonReport;
    void printComparisonReport(OutStream& stream) override;
    void printComparisonReportCategoricalAttributeAnalyses(const std::string& title1,
                                                           const velk::egonet::EgonetMeasure& first,
                                                           const std::string& title2,
                                                           const velk::egonet::EgonetMeasure& second,
                                                           OutStream& stream);
    void printComparisonReportContinuousAttributeAnalyses(const std::string& title1,
                                                          const velk::egonet::EgonetMeasure& first,
                                                          const std::string& title2,
                                                          const velk::egonet::EgonetMeasure& second,
                                                          OutStream& stream);
    void printComparisonReportAnalysisValue(const kvr::NodeSetID& nodeset, const std::string& attribute,
                                            const velk::egonet::EgonetMeasure::AnalysisValue& first,
                                            const velk::egonet::EgonetMeasure::AnalysisValue& second,
                                            OutStream& stream);

    using CReportRankedEntity::printMultiReport;
    void printMultiReport(OutStream& stream) override;
    void printMultiReportRankedEgonetDensityTable(const std::string& title, const std::string& description,
                                                  OutStream& stream);
    void printMultiReportEgoToAlterTables(OutStream& stream);
    void printMultiReportAlterToAlterTables(OutStream& stream);
    void printMultiReportRankedEgonetTable(const std::string& title, const std::string& description,
                                           const std::vector<float>& values, const std::vector<int>& positions,
                                           bool descending, OutStream& stream);
    void printMultiReportRankedDistributionTable(const std::string& title, const std::string& description,
                                                 const std::vector<CRunningStatistics>& statistics,
                                                 const std::vector<int>& positions, bool descending,
                                                 OutStream& stream);

    // --- CSV files.
    void printCsvReport();
    void printEgonetStatsCsv(const std::string& name);
    void printAlternetStatsCsv(const std::string& name);
    void printEgonetCategoricalAttributesCsv(const std::string& name);
    void printEgonetContinuousAttributesCsv(const std::string& name);
    void printGraphEgoAlterAnalysisCsv(const std::string& name);
    void printGraphAlterAlterAnalysisCsv(const std::string& name);

    bool nodesetsComparable = false;
    bool separateAnalysisPerEgo = false;
    int lossyCount = 0;
    EgoSet egos;
    velk::egonet::AnalysisParameters analysisParameters;
    int radius = 1;
    bool useInEdges = true;
    bool useOutEdges = true;
    bool egoMetaNetwork = false;
    bool returnEgonets = false;
    kvr::NodeSetID egoAttributeNodeset;
    kvr::string_lowercase egoAttributeId;
    std::string egoAttributeValue;
    std::vector<velk::egonet::ExtractedEgonet> egonets;
    MeanUnion meanEgonetUnion;
    bool egoFound = false;
    std::vector<velk::egonet::ExtractedEgonetIdentity> identities;
    velk::egonet::AllMeasures measures;
    Network meanEgonet;

private:
    // The mean ego network goes to the output networks once, however many
    // formats write the page.
    bool meanEgonetReturned = false;
};

// The positions 0 .. n-1 of the values, sorted by value (equal values keep
// their order); throws when the two vectors differ in length.
std::vector<int> createSortedIndices(const std::vector<float>& values, const std::vector<int>& positions,
                                     bool descending);

namespace velk {
namespace egonet {

// Opens an ego-network page: the report's title over the identifiers of the
// meta-networks seen so far, one more indent and the description; the end
// lowers the indent and writes the report footer.
class PrintTitleAndFooter {
public:
    PrintTitleAndFooter(CReport& report, const std::string& description, velk::utils::OutStream& stream);
    ~PrintTitleAndFooter();
    PrintTitleAndFooter(const PrintTitleAndFooter&) = delete;
    PrintTitleAndFooter& operator=(const PrintTitleAndFooter&) = delete;

private:
    CReport& report;
    velk::utils::OutStream& stream;
};

}  // namespace egonet
}  // namespace velk
