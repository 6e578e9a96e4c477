/*
 * Looks for pairs of nodes whose communication does not fit what their knowledge suggests. For
 * each agent or organization node set, similarity and expertise graphs are derived from its
 * knowledge graph and compared with each communication graph of that set. Each comparison runs in
 * both directions, so one list shows links that seem to be missing and the other links that seem
 * to be surplus. The comparison fills a graph of flagged links, which is then printed as one line
 * of partners per node.
 */
#include "velk/reports/potential_errors/velkreports_potential_errors.h"

#include <cstdint>
#include <vector>

#include "kelvra/measures/degree.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/ranking.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;

namespace {

const char* const kPotentialErrorsSizeMismatch =
    "The knowledge network and the communication network have different numbers of nodes and cannot be compared.";

}  // namespace

namespace velk {
namespace reports {

// Stores a - b for each cell where the difference reaches the threshold, treating a missing edge
// as 0. Each row is walked as a merge, so both graphs must list their edges by ascending column;
// otherwise equal columns would not meet. With threshold 0.5, a row of a with 0.9 in column 1 and
// 0.4 in column 3, and a row of b with 0.2 in column 1 and 1.0 in column 2, only column 1 is kept,
// at 0.7.
template <class A, class B, class R>
bool edgeCompare(const A& a, const B& b, double threshold, R& result)
{
    // On a size mismatch the result is left untouched, so callers must check the return value
    // before reading it.
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    result.resize(a.rows(), a.cols(), 0);
    const auto keep = [&](int row, int col, double value) {
        if (value >= threshold) result.atWithInsertion(row, col) = static_cast<float>(value);
    };
    for (int row = 0; row < a.rows(); ++row) {
        auto i = a.edgesBegin(row);
        const auto iEnd = a.edgesEnd(row);
        auto j = b.edgesBegin(row);
        const auto jEnd = b.edgesEnd(row);
        while (i != iEnd || j != jEnd) {
            if (j == jEnd || (i != iEnd && i.alter() < j.alter())) {
                keep(row, i.alter(), static_cast<double>(i.value()));
                ++i;
            } else if (i == iEnd || j.alter() < i.alter()) {
                // An edge found only in b gives a negative difference for a positive weight, so a
                // positive threshold drops it.
                keep(row, j.alter(), -static_cast<double>(j.value()));
                ++j;
            } else {
                keep(row, i.alter(), static_cast<double>(i.value()) - static_cast<double>(j.value()));
                ++i;
                ++j;
            }
        }
    }
    return true;
}

using PotentialErrorsGraph = CReport::Network::Graph;
template bool edgeCompare<PotentialErrorsGraph, PotentialErrorsGraph, PotentialErrorsGraph>(
    const PotentialErrorsGraph&, const PotentialErrorsGraph&, double, PotentialErrorsGraph&);

}  // namespace reports
}  // namespace velk

CReportPotentialErrors::CReportPotentialErrors(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_)
{
}

CReportPotentialErrors::~CReportPotentialErrors() = default;

void CReportPotentialErrors::getMeasures(MeasureSet& set) const
{
    // Whatever the caller had in the set is discarded.
    set.clear();
    set.insert(velk::Measure("correlationExpertise", kvr::GraphID(kvr::MMPK, "")));
    set.insert(velk::Measure("correlationSimilarity", kvr::GraphID(kvr::MMPK, "")));
}

void CReportPotentialErrors::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    printCommunicationAnalysis(cache, stream);
    appendFooter(stream);
}

void CReportPotentialErrors::printCommunicationAnalysis(CNetCache& cache, OutStream& stream)
{
    stream.setIndent(1);
    for (const CNodeSet& nodeset : cache.net().nodeSets)
        if (nodeset.id.isA(kvr::Agent) || nodeset.id.isA(kvr::Organization))
            printCommunicationAnalysis(cache, nodeset.id, stream);
}

void CReportPotentialErrors::printCommunicationAnalysis(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                                        OutStream& stream)
{
    const Network& network = cache.net();
    // Found by the node set's identifier taken as a node class, as the
    // usual one-node-set-per-class networks name them.
    const auto knowledge =
        network.getGraph(kvr::GraphID(kvr::NodeSetType(std::string(nodeset.id)), kvr::Knowledge, ""), false);
    // A node set without a knowledge graph, or without communication graphs below, is passed over
    // with no output.
    if (knowledge == network.graphs.end()) return;
    std::vector<kvr::GraphID> communication;
    // Source and target are the same node set, so rows and columns of these graphs stand for the
    // same nodes.
    measure_key_completer::getMatchingGraphIds(network, kvr::GraphID(nodeset, nodeset, ""), communication);
    if (communication.empty()) return;
    stream.clearColumns();
    for (const kvr::GraphID& id : communication) {
        const auto graph = network.getGraph(id, true);
        velk::reports::start_section_without_indent section("Analysis for network " + id.toString(), stream);
        Graph flagged;
        // edgeReport finds the row and column node sets through this id, and edgeCompare does not
        // set it.
        flagged.id = graph->id;
        Graph knowledgeBased;
        const auto block = [&](const char* line, const Graph& a, const Graph& b) {
            stream.clearColumns();
            stream.printLine(line);
            stream.endOfLine();
            if (velk::reports::edgeCompare(a, b, Threshold, flagged)) {
                edgeReport(flagged, network, stream);
            } else {
                velk::reports::start_indent indent(stream);
                stream.printParagraph(OutStream::Paragraph(80, kPotentialErrorsSizeMismatch));
            }
            stream.endOfLine();
        };
        // The order of the two graphs picks the question: knowledge minus communication finds
        // missing interaction, and the swapped call finds surplus interaction. The expertise step
        // below refills the same knowledgeBased graph, so both similarity blocks must finish
        // first.
        if (kvr::graphmeasures::correlationSimilarity(*knowledge, knowledgeBased)) {
            block("Nodes with high Homophilly that are not interacting but should be (cognitive similarity):",
                  knowledgeBased, *graph);
            block("Nodes with low Homophilly that are interacting but should not be (cognitive similarity):", *graph,
                  knowledgeBased);
        }
        if (kvr::graphmeasures::correlationExpertise(*knowledge, knowledgeBased)) {
            block("Nodes with high Complementarity that are not interacting but should be (cognitive expertise):",
                  knowledgeBased, *graph);
            block("Nodes with low Complementarity that are interacting but should not be (cognitive expertise):",
                  *graph, knowledgeBased);
        }
        stream.clearColumns();
    }
}

void CReportPotentialErrors::edgeReport(const Graph& flagged, const Network& network, OutStream& stream)
{
    velk::reports::start_indent indent(stream);
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    if (kvr::graphmeasures::edgeCount(flagged, edges, selfLoops) == 0) {
        stream.printParagraph(OutStream::Paragraph(80, "There are no potential interactions of this type."));
        return;
    }
    const auto rows = network.getNodeSet(flagged.id.type.source, false);
    const auto cols = network.getNodeSet(flagged.id.type.target, false);
    if (rows == network.nodeSets.end() || cols == network.nodeSets.end()) return;
    std::int64_t asymmetric = 0;
    std::int64_t mutualPairs = 0;
    std::int64_t stored = 0;
    float ratio = 0;
    // Arrows become two-way only if reciprocity succeeds with a ratio of exactly 1; otherwise each
    // link is listed in its own direction.
    const bool mutual =
        kvr::graphmeasures::reciprocity(flagged, asymmetric, mutualPairs, stored, ratio) && ratio == 1.0f;
    std::vector<float> counts;
    kvr::graphmeasures::degree(flagged, false, kvr::graphmeasures::DEGREE_OUT, counts);
    const std::vector<int> order = kvr::rank::getRankedIndices(counts, kvr::rank::TOP);
    stream.columns("20 3 50");
    for (const int row : order) {
        std::string partners;
        for (auto it = flagged.edgesBegin(row); it != flagged.edgesEnd(row); ++it) {
            const int col = it.alter();
            // Self links are left out. In the mutual case a pair is printed once, from the row
            // with the higher index: for nodes 2 and 5, row 2 skips 5 and row 5 lists 2.
            if (col == row || (mutual && col > row)) continue;
            if (!partners.empty()) partners += ", ";
            partners += cols->getNodeName(col);
        }
        // A row left with no partners gets no line, which includes rows whose links are all to
        // themselves.
        if (partners.empty()) continue;
        stream << rows->getNodeName(row);
        stream << std::string(mutual ? "<->" : " ->");
        stream.printLine(partners);
    }
}
