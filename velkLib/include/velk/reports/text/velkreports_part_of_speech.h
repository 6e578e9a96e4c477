#pragma once
// CReportPartOfSpeech ("partOfSpeech"): the concepts of meta-networks made
// from texts seen through the part-of-speech tags a concept attribute
// carries (the Penn Treebank tags in lower case). Per input network, and
// for the intersection and the union of all of them, it counts the concepts
// per tag, measures how evenly they spread (entropy, Herfindahl-Hirschman
// index) and builds a block model of the semantic network grouped by the
// attribute's text. On request every network gains a "POS" node set with
// concept x POS, X x POS and POS x POS graphs, returned as output networks.
// Everything is printed when the report closes: a single-network, a
// two-network or a multi-network document, and a CSV file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kelvra/clustering/block_model.h"
#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/reports/text/velkreports_lorvane.h"

class CReportPartOfSpeech : public CReportLorvane {
public:
    using SemanticNetwork = velk::semantic::SemanticNetwork<Network>;
    using NodeSetsIterator = Network::NodeSetsIterator;
    using NodeSetsConstIterator = Network::NodeSetsConstIterator;
    using GraphsIterator = Network::GraphsIterator;
    using Graph = Network::Graph;

    // What is measured of one semantic network.
    struct Measure {
        std::int32_t numberOfConcepts = 0;
        // Tag to the number of its occurrences over all concepts.
        std::map<std::string, std::int32_t> partOfSpeechCounts;
        float density = 0;
        float entropy = 0;
        float herfindahlHirshmanIndex = 0;
        // Empty when not computed.
        CBlockModel blockModel;
    };

    // The content of one ranked concept table: a column of concepts per tag,
    // best first.
    struct RankedTableData {
        std::vector<float> values;  // one per concept
        std::map<std::string, std::vector<std::int32_t> > columns;
        std::int32_t maxRows = 0;

        // The length of the longest column; 0 without columns.
        int getNumberOfRows() const;
        // Creates the tag's column when missing; the concept node is appended
        // unless the column already holds maxRows entries.
        void add(const std::string& tag, int node);
    };

    CReportPartOfSpeech(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportPartOfSpeech() override;

    std::string getReportName() const override { return "partOfSpeech"; }
    void close() override;

    // --- Measuring.
    void computeMeasure(SemanticNetwork& view, Measure& measure) const;
    void computeMeasurePartOfSpeechDistribution(const CNodeSet& concepts, Measure& measure) const;
    void computeMeasureBlockModel(SemanticNetwork& view, Measure& measure) const;
    // The tags of concept i: every value of the attribute, lower-cased and
    // split at "_", blank and comma, in order (repeats and empty tags kept).
    std::vector<std::string> getPartsOfSpeech(const CNodeSet& concepts, int i) const;
    // Appends the tags of one attribute value.
    void getPartsOfSpeech(const std::string& value, std::vector<std::string>& out) const;
    // The tag's description, or the tag itself when the table lacks it.
    std::string getDescription(const std::string& tag) const;

    // --- Networks.
    // concepts x 36, 1 where a concept carries a known tag; concepts x the
    // nodes of a "POS" node set the view already holds with nodes, 1 where a
    // concept carries the tag that is a node's id.
    void createConceptPosGraph(SemanticNetwork& view, Graph& graph) const;
    // With returnPartsOfSpeechNetwork: the POS node set and the concept x
    // POS, X x POS and POS x POS graphs, and the view as an output network.
    void returnPartsOfSpeechNetworks(SemanticNetwork& view);
    NodeSetsIterator getOrCreatePartOfSpeechNodeset(SemanticNetwork& view) const;
    // The X x POS graph: kept when present, else summed from every X x
    // concept graph; the end position when there is none.
    GraphsIterator getOrCreatePartOfSpeechGraph(SemanticNetwork& view, const Graph& conceptPos,
                                                const kvr::NodeSetID& nodeset) const;
    // Adds graph x concept-pos to the graph (source of `graph`) x POS.
    GraphsIterator createPartOfSpeechGraph(SemanticNetwork& view, const Graph& conceptPos,
                                           GraphsIterator graph) const;

    // --- Documents.
    void printReport(velk::utils::OutStream& stream);
    using CReportLorvane::printComparisonReport;
    void printComparisonReport(velk::utils::OutStream& stream) override;
    using CReportLorvane::printMultiReport;
    void printMultiReport(velk::utils::OutStream& stream) override;
    void printReportCsv();
    using CReportLorvane::printMultiReportCsv;
    void printMultiReportCsv();

    void printParameters(velk::utils::OutStream& stream);
    void printMeasures(velk::utils::OutStream& stream);
    void printBlockModel(const Measure& measure, velk::utils::OutStream& stream);
    void printMeasuresComparison(velk::utils::OutStream& stream);
    void printMeasuresMulti(velk::utils::OutStream& stream);
    void printPartOfSpeechStatistics(const std::string& tag, velk::utils::OutStream& stream);
    void printPartOfSpeechFrequencyDistribution(const Measure& measure, velk::utils::OutStream& stream);
    void printMostFrequentConceptsTable(const SemanticNetwork& view, velk::utils::OutStream& stream);
    void printMeasureTable(const SemanticNetwork& view, const velk::Measure& measure,
                           const std::string& title, const std::string& text, velk::utils::OutStream& stream);
    void createFrequencyTableColumnData(NodeSetsConstIterator concepts, RankedTableData& table) const;
    void createTableData(NodeSetsConstIterator concepts, const std::vector<float>& values,
                         RankedTableData& table) const;
    void printRankedTable(NodeSetsConstIterator concepts, const RankedTableData& table,
                          velk::utils::OutStream& stream) const;

    kvr::NodeSetID posNodesetId;
    std::vector<std::string> partsOfSpeech;                 // the 36 tags, in table order
    std::map<std::string, std::string> descriptions;        // tag to description
    std::map<kvr::string_lowercase, std::int32_t> indices;  // tag to its position
    std::string partOfSpeechAttribute = "pos";
    bool returnPartsOfSpeechNetwork = false;
    // One entry per network appended, then the intersection, then the union.
    std::vector<Measure> measures;

protected:
    using CReportLorvane::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;

private:
    void initializePartOfSpeechMap();
    // The count that chooses the printed form: the listed sources under
    // source analysis, else the networks.
    int getFormCount() const;
    void printForm(velk::utils::OutStream& stream);
};

namespace velk {
namespace reports {
namespace part_of_speech {
// One comparison row head: the label, a and b, and the percent change.
void printPercentChange(const std::string& label, float a, float b, velk::utils::OutStream& stream);
}  // namespace part_of_speech
}  // namespace reports
}  // namespace velk
