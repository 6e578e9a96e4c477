/*
 * Sorts the links of square graphs into one-way links, reciprocated pairs outside any mutual
 * triangle and reciprocated pairs inside one, then reports measures on the resulting graphs. For
 * each network, init rebuilds partitionCaches with one small network per selected graph and merges
 * the class graphs into outputNetwork. appendText and its helpers read those caches, and
 * appendDynetml hands on the merged network, so both depend on init. The selected graph ids and
 * class switches come from parseParameters and apply to all networks of the run.
 */
#include "velk/reports/structure/velkreports_simmelian_ties.h"

#include <algorithm>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

// The suffixes are appended to the input graph's id to name the class graphs, as in "friend -
// Simmelian" for a graph "friend". They must differ from one another, since createGraphs removes
// unwanted classes by these ids.
const char* const CReportSimmelianTies::AsymmetricSuffix = " - Asymmetric";
const char* const CReportSimmelianTies::SoleSymmetricSuffix = " - Sole Symmetric";
const char* const CReportSimmelianTies::SimmelianSuffix = " - Simmelian";

namespace {

// An attribute of "partitionsToCreate" is on for "true" or "yes" in any case.
bool simmelianOptionOn(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    // A missing attribute counts as off, and so does any other text, such as "1" or "on".
    if (value == nullptr) return false;
    const std::string text(value);
    return kvr::util::equalsNoCase(text, "true") || kvr::util::equalsNoCase(text, "yes");
}

// Whether two ascending rows of the graph share a column.
bool simmelianRowsMeet(const CReport::Network::Graph& graph, int a, int b)
{
    // Merge walk over two sorted rows that moves the iterator with the smaller column, so the cost
    // is at most the sum of both row lengths. For {1, 4, 7} and {2, 4}, it passes 1, then 2, and
    // meets at 4. Rows that are not ascending could hide a shared column.
    auto i = graph.edgesBegin(a);
    const auto iEnd = graph.edgesEnd(a);
    auto j = graph.edgesBegin(b);
    const auto jEnd = graph.edgesEnd(b);
    while (i != iEnd && j != jEnd) {
        if (i.alter() == j.alter()) return true;
        if (i.alter() < j.alter())
            ++i;
        else
            ++j;
    }
    return false;
}

}  // namespace

namespace velk {
namespace reports {

// Writes a link in both directions with one value, replacing any value already there. Self-loops
// are ignored, which keeps the diagonal of the graphs filled through this function empty.
void addEdgeSymmetric(CReport::Network::Graph& graph, int i, int j, float value)
{
    if (i == j) return;
    graph.atWithInsertion(i, j) = value;
    graph.atWithInsertion(j, i) = value;
}

// The three link classes of a square graph (see createGraphs).
void partitionSimmelianTies(const CReport::Network::Graph& graph, CReport::Network::Graph& asymmetric,
                            CReport::Network::Graph& soleSymmetric, CReport::Network::Graph& simmelian)
{
    using Graph = CReport::Network::Graph;
    const int n = graph.rows();
    // Each column number is used as a row number below, so the graph has to be square.
    if (n != graph.cols()) throw kvr_exception("edges_union: Graphs must have the same dimensions.");
    // Reciprocity pass: one-way links go to the asymmetric graph, both
    // directions of a reciprocated pair into S (the later row's value wins,
    // so both carry the value of the link from the higher-numbered node).
    Graph mutual(n, n);
    for (int i = 0; i < n; ++i) {
        // Take links both ways for 0-1, 1-2, 0-2 and 2-3, plus a single 3->4. The last has no link
        // back and is asymmetric. Rows 2 and 3 of the mutual graph, {0, 1, 3} and {2}, share
        // nothing, so 2-3 is sole symmetric. Rows 0 and 1, {1, 2} and {0, 2}, share node 2, which
        // makes 0-1 Simmelian.
        for (auto it = graph.edgesBegin(i); it != graph.edgesEnd(i); ++it) {
            const int j = it.alter();
            // A self-loop finds itself as its own reverse link and takes the mutual branch, where
            // addEdgeSymmetric drops it. Self-loops thus end up in none of the three classes. For
            // a real pair with 2->3 at 5 and 3->2 at 8, row 2 stores 5 both ways and row 3 then
            // replaces both with 8.
            if (graph.findIndexOfAlter(j, i) < 0)
                asymmetric.atWithInsertion(i, j) = it.value();
            else
                addEdgeSymmetric(mutual, i, j, it.value());
        }
    }
    // Triad pass: a reciprocated pair is Simmelian when its two rows of S
    // meet (S holds no self-loops, so the shared node is a third one). Only
    // the pairs stored in S need the test.
    for (int i = 0; i < n; ++i) {
        for (auto it = mutual.edgesBegin(i); it != mutual.edgesEnd(i); ++it) {
            const int j = it.alter();
            // Each mutual pair is visited from both of its rows, and the test gives the same
            // answer both times. That is why the sole symmetric branch may write one direction per
            // visit and still end up symmetric, while the Simmelian branch merely writes the same
            // values twice.
            if (simmelianRowsMeet(mutual, i, j))
                addEdgeSymmetric(simmelian, i, j, it.value());
            else
                soleSymmetric.atWithInsertion(i, j) = it.value();
        }
    }
}

}  // namespace reports
}  // namespace velk

CReportSimmelianTies::CReportSimmelianTies(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), partitionCaches(measureScript_)
{
    collateKeys = true;
    useMeasureContext = false;
}

CReportSimmelianTies::~CReportSimmelianTies() = default;

void CReportSimmelianTies::parseParameters()
{
    CReportRankedEntity::parseParameters();
    // Cleared so that parsing again does not add to an earlier selection. If the set is still
    // empty afterwards, init fills in defaults.
    graphIds.clear();
    velk::xml::parseGraphIds(getParameter("matrix", false), graphIds);
    const TiXmlElement* partitions = getParameter("partitionsToCreate", false);
    // Without the element, all three classes are made. Once it is present, a class not named in it
    // is off: an element with just simmelian="yes" yields the Simmelian graphs alone.
    if (partitions == nullptr) {
        asymmetric = soleSymmetric = simmelian = true;
    } else {
        asymmetric = simmelianOptionOn(partitions, "asymmetric");
        soleSymmetric = simmelianOptionOn(partitions, "soleSymmetric");
        simmelian = simmelianOptionOn(partitions, "simmelian");
    }
    // The mere presence of the parameter turns this on; its content is not looked at.
    returnPartitionNetworks = getParameter("returnPartitionNetworks", false) != nullptr;
}

void CReportSimmelianTies::getGraphLevelMeasures(MeasureVec& measures) const
{
    getMeasureGroup("graphLevel", measures);
}

void CReportSimmelianTies::getNodeLevelMeasures(MeasureVec& measures) const
{
    getMeasureGroup("nodeLevel", measures);
}

// Selects the unimodal graphs of the network. The set can remain empty, a case that
// printInputParameters reports.
void CReportSimmelianTies::getDefaultGraphIds(const CNetCache& cache)
{
    graphIds.clear();
    for (const Graph& graph : cache.net().graphs)
        if (graph.unimodal()) graphIds.insert(graph.id);
}

// Drops the partitions of the previous network, then fills one cache per selected graph. Without
// the clearing, appendText would print the earlier network's sections again.
void CReportSimmelianTies::init(CNetCache& cache)
{
    CReport::init(cache);
    while (!partitionCaches.empty()) partitionCaches.erase(partitionCaches.begin());
    // The output starts as the complete input network, so the class graphs are added beside the
    // original graphs and do not replace them.
    outputNetwork = cache.net();
    outputNetwork.id += " Simmelian";
    // Defaults chosen on the first network stay for the later ones.
    if (graphIds.empty()) getDefaultGraphIds(cache);
    CUnionNetworkT<Network> unions;
    for (const kvr::GraphID& id : graphIds) {
        const auto graph = cache.getGraph(id);
        // The ids apply to the whole run, and a network lacking one of the graphs simply gets no
        // partition for it.
        if (graph == cache.endGraphs()) continue;
        // The cache is created inside the container and filled through this reference.
        CMutableNetCache& partition = *partitionCaches.end_insert();
        // The small network is named after the graph it came from; appendText uses that name as
        // the section heading.
        partition.net().id = graph->id.toString();
        const auto source = cache.net().getNodeSet(graph->id.type.source, true);
        partition.net().addNodeSet(*source);
        createGraphs(*graph, partition);
        // Runs once per graph into the same target, so the classes of all selected graphs gather
        // in outputNetwork.
        unions.compute(partition.net(), outputNetwork);
    }
    if (returnPartitionNetworks) addOutputNetwork(outputNetwork);
}

// Adds all three class graphs to the target network, partitions the links into them and then
// removes those whose switch is off. Throws if the input graph is not square.
void CReportSimmelianTies::createGraphs(const Graph& graph, CMutableNetCache& target) const
{
    Network& network = target.net();
    const int rows = graph.rows();
    const int cols = graph.cols();
    const std::string base = graph.id.id;
    const kvr::GraphID asymmetricId(graph.id.type, base + AsymmetricSuffix);
    const kvr::GraphID soleId(graph.id.type, base + SoleSymmetricSuffix);
    const kvr::GraphID simmelianId(graph.id.type, base + SimmelianSuffix);
    auto asymmetricGraph = network.addGraph(asymmetricId, rows, cols);
    auto soleGraph = network.addGraph(soleId, rows, cols);
    auto simmelianGraph = network.addGraph(simmelianId, rows, cols);
    // Both flags rest on how partitionSimmelianTies fills these graphs: every pair is stored in
    // both directions and no self-loop gets in. The asymmetric graph can promise no symmetry and
    // is left as created.
    for (auto undirected : {soleGraph, simmelianGraph}) {
        undirected->matrixProperties.symmetric = true;
        undirected->matrixProperties.diagonal = false;
    }
    velk::reports::partitionSimmelianTies(graph, *asymmetricGraph, *soleGraph, *simmelianGraph);
    // Removal has to wait until the links are placed, because the partition writes into all three
    // graphs even when a class is not wanted.
    if (!asymmetric) network.removeGraph(asymmetricId);
    if (!soleSymmetric) network.removeGraph(soleId);
    if (!simmelian) network.removeGraph(simmelianId);
}

// Explains the classes, lists the inputs, then gives each partition cache its own section with
// graph-level and node-level tables.
void CReportSimmelianTies::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.setIndent(1);
    for (const char* text :
         {"This report partitions the links of the input networks into the following categories: Asymmetric, Sole "
          "Symmetric, Simmelian. Network measures are then run on the resulting networks.",
          "An Asymmetric link does not have a corresponding link in the opposite direction, that is, the link is not "
          "reciprocated; for example, suppose there is a link A->B in network, then it would be Asymmetric if the "
          "link B->A is not in the network.",
          "A Sole Symmetric link does have a reciprocal link, but the link is not part of a triad (three nodes) that "
          "are all reciprocally connected.",
          "A Simmelian link is a reciprocal link that is part of a triad of nodes that are all reciprocally "
          "connected."})
        stream.printParagraph(OutStream::Paragraph(80, text));
    stream.incrementIndent(1);
    if (!printInputParameters(stream)) return;
    stream.decrementIndent(1);
    stream.endOfLine();
    for (CMutableNetCache& partition : partitionCaches) {
        // The section object lives for one pass of the loop, so each section ends before the next
        // network's begins.
        velk::reports::start_section section("Network: " + partition.net().id, stream);
        for (const char* text :
             {"Measures in the tables below are computed on 3 distinct networks created by classifying the links of "
              "the the original network into three categories: Asymmetric, Sole Symmetric, and Simmelian.",
              "Each link in the original network will go into one and only one of these three networks.",
              "The Asymmetric network contains the links that are not reciprocated, for example, link A->B when "
              "there is no link B->A.",
              "The Simmelian network contains the links from all Simmelian triads. A triad is Simmelian when each "
              "pair of nodes in the triad is reciprocally connected, in which case each link is Simmelian.",
              "The Sole Symmetric network contains the links that are reciprocal, but not part of a Simmelian "
              "triad."})
            stream.printParagraph(OutStream::Paragraph(80, text));
        printGraphLevel(partition, stream);
        printNodeLevel(partition, stream);
        stream.endOfLine();
    }
    appendFooter(stream);
}

// Prints the selected graphs and classes. Returns false, after a message, when there are no graphs
// or no classes to work on, and appendText then prints no tables.
bool CReportSimmelianTies::printInputParameters(OutStream& stream)
{
    if (graphIds.empty()) {
        stream.printParagraph(OutStream::Paragraph(80, "The report requires there to be at least one unimodal network."));
        return false;
    }
    stream.printParagraph(OutStream::Paragraph(
        80, "Input network(s): " + velk::utils::createCommaSeparatedString(graphIds.begin(), graphIds.end(), 10)));
    // The set sorts the names, so the text lists Asymmetric, Simmelian, Sole Symmetric whatever
    // the order of the insertions.
    std::set<std::string> classes;
    if (asymmetric) classes.insert("Asymmetric");
    if (soleSymmetric) classes.insert("Sole Symmetric");
    if (simmelian) classes.insert("Simmelian");
    if (classes.empty()) {
        stream.printParagraph(OutStream::Paragraph(80, "No partitions were selected, and so there is nothing to compute."));
        return false;
    }
    stream.printParagraph(OutStream::Paragraph(
        80, "Partition(s) to create: " + velk::utils::createCommaSeparatedString(classes.begin(), classes.end(), 10)));
    return true;
}

void CReportSimmelianTies::printGraphLevel(CNetCache& cache, OutStream& stream)
{
    MeasureVec measures;
    getGraphLevelMeasures(measures);
    const Network& network = cache.net();
    velk::reports::Table table(stream, "30", velk::reports::MEASURES_RANKED);
    // The blank first title stands above the measure names. Columns and titles grow together in
    // the loop, so three class graphs give four of each.
    std::vector<std::string> titles{std::string()};
    for (const Graph& graph : network.graphs) {
        stream.addColumns("20");
        titles.push_back(graph.id.toString());
    }
    table.printTitles(titles);
    for (const velk::Measure& measure : measures) {
        stream << getMeasureName(measure.id);
        for (const Graph& graph : network.graphs) {
            INetCache::StorePosition position;
            // The measure is requested separately for each class graph, with that graph's id in
            // the key.
            if (getMeasure(cache, MeasureKey(velk::Measure(measure.id, graph.id)), position) &&
                position->second.hasGraphLevel()) {
                const MeasureValue& value = position->second;
                // A scale of 0 means there is nothing to divide by, and the value is printed as it
                // is. A value of 6 with scale 3 prints as 2, with scale 0 as 6.
                stream.printDecimal(value.graphLevelScale == 0 ? value.graphLevel
                                                               : value.graphLevel / value.graphLevelScale);
            } else {
                // An empty cell holds the place of a missing measure, so later values stay under
                // their own graph.
                stream << std::string();
            }
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportSimmelianTies::printNodeLevel(CNetCache& cache, OutStream& stream)
{
    MeasureVec measures;
    getNodeLevelMeasures(measures);
    // printKeyNodes works on a collection of caches, so the single partition cache is wrapped in
    // one.
    NetCachePointerVecT<CNetCache> caches(cache);
    for (const velk::Measure& measure : measures)
        printKeyNodes(getMeasureName(measure), caches, MeasureKey(measure), true, stream);
}

void CReportSimmelianTies::appendDynetml(CNetCache&) { reportNetworks.push_back(outputNetwork); }

// Nothing is written per network; CSV output goes through addRunCsvColumn in close(cache) and
// writeRunCsv in the final close.
void CReportSimmelianTies::appendCsv(CNetCache&) {}

void CReportSimmelianTies::close(CNetCache& cache)
{
    CReportRankedEntity::close(cache);
    addRunCsvColumn(cache);
}

void CReportSimmelianTies::close()
{
    writeRunCsv();
    CReportRankedEntity::close();
}
