#pragma once
// CReportSemanticNetwork ("semanticNetwork"): compares the semantic
// networks of the meta-networks it is given. Every input is measured
// (concepts, links, isolates, density, diameter, clustering, betweenness and
// degree statistics); from the running union, central networks are built,
// one per requested percentage X, holding the concepts and links at least X
// percent of the inputs share; per input the concepts and links beyond each
// central network and the concepts no other text has are listed; on request
// the pairwise Hamming distances of the inputs are measured. One input gives
// the single form, two the comparison form, more the multi-network form
// with its child pages; CSV output writes the tables as separate files.
//
// It extends the communicative-power report: the per-network measure
// bundles, the "tailMethod" parameter and the concept analysis of every form
// are that report's.
//
// Everything is computed and printed when the report closes; the inputs are
// walked again then through the script loader.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/communicative_power/velkreports_communicative_power.h"
#include "velk/reports/semantic_network/network_hamming_distance.h"
#include "velk/semantic/velksemantic_networks.h"
#include "velk/statistics/means_test.h"

class CReportSemanticNetwork : public CReportCommunicativePower {
public:
    using View = velk::semantic::SemanticNetwork<Network>;
    using UnionView = velk::semantic::SemanticNetworkUnion<Network>;

    // Links of a view: its concept identifiers in concept order and the
    // (source, target) positions into them.
    struct LinkData {
        void clear()
        {
            concepts.clear();
            links.clear();
        }
        std::vector<std::string> concepts;
        std::vector<std::pair<int, int> > links;
    };

    // The statistics of one view. Moved, never copied.
    struct SummaryMeasures {
        SummaryMeasures() = default;
        SummaryMeasures(SummaryMeasures&&) = default;
        SummaryMeasures& operator=(SummaryMeasures&&) = default;
        SummaryMeasures(const SummaryMeasures&) = delete;
        SummaryMeasures& operator=(const SummaryMeasures&) = delete;

        std::string name;
        int numberOfConcepts = 0;
        int numberOfLinks = 0;
        int numberOfIsolates = 0;
        float density = 0;
        float diameter = 0;
        float clusteringCoefficient = 0;
        CStatisticsT<float> betweennessStats;
        CStatisticsT<float> degreeStats;
        std::map<int, float> hammingToCentral;
        std::set<std::string> uniqueNodes;
        std::map<int, std::set<std::string> > differenceNodesNodeLevel;
        std::map<int, std::set<std::string> > differenceNodesLinkLevel;
        std::map<int, LinkData> differenceLinks;
    };

    enum AnalysisLevel : int { NODE_LEVEL = 0, LINK_LEVEL = 1 };
    // "Node-Level" or "Link-Level".
    static std::string getAnalysisLevelName(AnalysisLevel level);

    CReportSemanticNetwork(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportSemanticNetwork() override;

    std::string getReportName() const override { return "semanticNetwork"; }
    void close() override;

    // The smallest whole t with 100 t >= networks x percent: what a concept
    // or link must reach to belong to the central network at that percent.
    static int threshold(int networks, int percent);

    // --- Computations, in the order close() runs them.
    void computeNetworkStatistics();
    void createCentralNetworks();
    void createNodeLevelCentralNetwork(const UnionView& unionView, int percent, View& central);
    void createLinkLevelCentralNetworkFromNodeLevel(const View& central, int percent, View& linkLevel);
    void computeSummaryMeasures(const View& view, SummaryMeasures& record);
    void computeUniqueDifferenceNodeLevel(const View& view, std::set<std::string>& out);
    void computeSymmetricDifference(const View& view, const std::map<int, View>& centrals,
                                    SummaryMeasures& record);
    // The concepts of a missing from b (case ignored); b's extra concepts
    // are not listed.
    static void computeSymmetricDifference(const View& a, const View& b, std::set<std::string>& out);
    // The links of a that b lacks (direction kept, self-loops never listed).
    static void computeSymmetricDifferenceForLinks(const View& a, const View& b, LinkData& out);
    void computeCentralNetMeasures(const View& view, SummaryMeasures& record);

    // --- Documents.
    // The single form.
    void printReport(velk::utils::OutStream& stream) override;
    using CReportCommunicativePower::printComparisonReport;
    void printComparisonReport(velk::utils::OutStream& stream) override;
    using CReportCommunicativePower::printMultiReport;
    void printMultiReport(velk::utils::OutStream& stream) override;

    // --- Sections of the single and comparison forms.
    void printSummaryStatistics(const SummaryMeasures& record, velk::utils::OutStream& stream);
    void printComparisonAnalysis(velk::utils::OutStream& stream);
    void printComparisonAnalysisLine(const std::string& name, const SummaryMeasures& record,
                                     velk::utils::OutStream& stream);
    void printComparisonTests(velk::utils::OutStream& stream);
    void printSymmetricDifferenceStats(const View& a, const View& b, velk::utils::OutStream& stream);

    // --- Sections and child pages of the multi-network form.
    void printTextProcessingDefinitions(velk::utils::OutStream& stream);
    void printAcrossMapAnalysis(velk::utils::OutStream& stream);
    void printCentralNetStats(velk::utils::OutStream& stream);
    void printUniqueDifferenceNodeLevel(velk::utils::OutStream& stream);
    void printSymmetricDifferenceNodes(AnalysisLevel level, velk::utils::OutStream& stream);
    void printSymmetricDifferenceNodes(AnalysisLevel level, int percent, velk::utils::OutStream& stream);
    void printSharedNodes(AnalysisLevel level, velk::utils::OutStream& stream);
    void printSharedNodesTable(AnalysisLevel level, velk::utils::OutStream& stream);
    void printSymmetricDifferenceTablesForLinks(velk::utils::OutStream& stream);
    void printSymmetricDifferenceLinkStats(int percent, velk::utils::OutStream& stream);
    void printSymmetricDifferenceForLinks(int percent, velk::utils::OutStream& stream);
    void printSharedLinksStats(velk::utils::OutStream& stream);

    // --- Tables of concepts per input; false when no input lists one.
    bool printUniqueDifferenceNodeLevelTable(velk::utils::OutStream& stream);
    bool printSymmetricDifferenceNodeLevelTable(int percent, velk::utils::OutStream& stream);
    bool printSymmetricDifferenceLinkLevelTable(int percent, velk::utils::OutStream& stream);
    using ConceptIterator = std::set<std::string>::const_iterator;
    bool printDifferenceTable(const std::vector<ConceptIterator>& begins,
                              const std::vector<ConceptIterator>& ends, velk::utils::OutStream& stream);

    // --- Files.
    void printCsvReport(velk::utils::OutStream& stream);
    void saveSummaryStatistics(const std::vector<SummaryMeasures>& records, const std::string& name,
                               velk::utils::OutStream& stream);
    void printSummaryStatistics(const std::vector<SummaryMeasures>& records, velk::utils::OutStream& csv);
    void saveCentralNetworks(velk::utils::OutStream& stream);
    void saveHammingDistances(velk::utils::OutStream& stream);

    bool computeHammingDistances = true;
    std::set<int> centralGraphs;
    bool returnGraphs = false;
    std::map<int, View> centralNetworks;
    velk::reports::NetworkHammingDistance hammingDistances;
    std::vector<SummaryMeasures> networkSummaries;
    SummaryMeasures unionSummary;
    SummaryMeasures intersectionSummary;
    std::vector<SummaryMeasures> centralNetworkSummaries;

protected:
    void parseParameters() override;

private:
    // The link-level network of central network X: built once per central
    // network; for any other view, built into `scratch`.
    const View& getLinkLevelNetwork(int percent, const View& central, View& scratch);
    std::map<int, View> linkLevelNetworks;

    // The outcome of a file already written by an earlier document of this
    // report (the text and HTML documents both save): the lines it printed.
    struct SavedFile {
        bool saved = false;
        std::vector<std::string> lines;
    };
    // Runs the save once per file; a later document prints the lines the
    // first one printed. A failure is printed in the two lines given and
    // recorded with the stream manager.
    template <class Save>
    void saveOnce(const std::string& file, const std::string& failurePrefix, const std::string& successLine,
                  Save save, velk::utils::OutStream& stream);
    std::map<std::string, SavedFile> savedFiles;
};
