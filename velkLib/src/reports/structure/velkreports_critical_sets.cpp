/*
 * Searches a network for a set of nodes that either reaches the others best or breaks the network
 * up most when removed, and prints that set with its score. parseParameters chooses the objective
 * and the search settings, and init runs the search. The result stays in criticalSet and score,
 * which hold one network at a time, so appendText has to run for a network before init is called
 * for the next. On request, init also hands out a copy of the network in which the members of the
 * set are marked.
 */
#include "velk/reports/structure/velkreports_critical_sets.h"

#include <string>

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/neighbour_measures.h"
#include "kelvra/model/attribute.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"

using velk::utils::OutStream;

// Passes the percentage from the running search on to the report's own progress display.
void CReportCriticalSets::ProgressUpdateHandler::operator()(const int& percent) const
{
    report.progress("Computing...", percent);
}

CReportCriticalSets::CReportCriticalSets(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_)
{
}

CReportCriticalSets::~CReportCriticalSets() = default;

void CReportCriticalSets::parseParameters()
{
    graph = velk::xml::parseMatrix(getParameter("graph", true));
    const TiXmlElement* element = getParameter("algorithm", true);
    const std::string type = kvr::xml::Attribute(element, "type", false);
    // A type naming neither objective would run no search and still print a
    // fragmentation page, so it is refused here.
    if (type == "diffusion") {
        algorithm = REACH;
    } else if (type == "fragmentation") {
        algorithm = FRAGMENTATION;
    } else {
        throw kvr_exception("The critical set algorithm type must be diffusion or fragmentation: " + type);
    }
    keyPlayer.search.setSize = kvr::util::toInt(kvr::xml::Attribute(element, "criticalSetSize", false));
    keyPlayer.search.iterations = kvr::util::toInt(kvr::xml::Attribute(element, "iterations", false));
    // The presence of the element is enough to switch this on; its content is not read.
    returnCriticalSetNetwork = getParameter("returnCriticalSetNetwork", false) != nullptr;
}

CReport::Network::GraphsConstIterator CReportCriticalSets::getGraph(const Network& network) const
{
    return velk::utils::getGraph(network, graph, true);
}

// The rows of the chosen graph decide the node set. init accepts unimodal graphs only, so this set
// also holds the column nodes, and the members of criticalSet can be looked up in it.
CReport::Network::NodeSetsConstIterator CReportCriticalSets::getNodeset(const Network& network) const
{
    return velk::utils::getNodeset(network, getGraph(network)->id.type.source, true);
}

// The variant for a network that may be changed; init uses it to write the attribute into its
// copy.
CReport::Network::NodeSetsIterator CReportCriticalSets::getNodeset(Network& network) const
{
    const kvr::NodeSetID rows = velk::utils::getGraph(network, graph, true)->id.type.source;
    return velk::utils::getNodeset(network, rows, true);
}

// Checks the input, runs the search for the chosen objective and, on request, builds the marked
// copy. A graph linking two different node sets is refused before any search starts, because the
// set is drawn from a single class of nodes.
void CReportCriticalSets::init(CNetCache& cache)
{
    CReport::init(cache);
    const auto found = getGraph(cache.net());
    if (!found->unimodal()) throw kvr_exception("Input network must be unimodal.");
    getNodeset(cache.net());

    // keyPlayer is a member and outlives this call, while handler and lines are locals. The
    // callback and both progress objects are therefore reset on the normal path as well as in the
    // catch block; otherwise keyPlayer would be left pointing at a destroyed handler.
    ProgressUpdateHandler handler(*this);
    keyPlayer.search.progressCallBack = &handler;
    velk::LongWorkLines lines(progressListener);
    keyPlayer.centralityProgress =
        longWork(lines, getMeasureName(algorithm == REACH ? "closenessCentrality" : "betweennessCentrality"));
    // Named as the page's section, in the form of the centrality pass before it.
    keyPlayer.search.swapProgress =
        longWork(lines, algorithm == REACH ? "Critical set, Reach" : "Critical set, Fragmentation");
    // Cleared before the search, so that the result of an earlier network cannot show up on this
    // page.
    criticalSet.clear();
    score = 0.0;
    try {
        bool searched = false;
        if (algorithm == REACH) {
            searched = keyPlayer.computePositive(*found, criticalSet, score);
        } else if (algorithm == FRAGMENTATION) {
            searched = keyPlayer.computeNegative(*found, criticalSet, score);
        }
        // A refused search reports an empty set with score 0.
        if (!searched) {
            criticalSet.clear();
            score = 0.0;
        }
    } catch (...) {
        keyPlayer.search.progressCallBack = nullptr;
        keyPlayer.centralityProgress = velk::LongWork();
        keyPlayer.search.swapProgress = velk::LongWork();
        throw;
    }
    keyPlayer.search.progressCallBack = nullptr;
    keyPlayer.centralityProgress = velk::LongWork();
    keyPlayer.search.swapProgress = velk::LongWork();
    kvr::util::createIndexMap(criticalSet, 1);

    if (!returnCriticalSetNetwork) return;
    // The new id and the attribute go to this copy, not to the network in the cache. An input
    // called "net" comes out as "net - Reach" or "net - Fragmentation".
    Network copy = cache.net();
    copy.id += algorithm == REACH ? " - Reach" : " - Fragmentation";
    auto nodeSet = getNodeset(copy);
    const kvr::string_lowercase name("critical_set");
    // An attribute of this name may already be in the input, for instance when an earlier output
    // is analysed again. It is removed so that no old marks remain beside the new ones.
    nodeSet->nodeAttributes.remove(name);
    CNodeAttributeValues& values =
        nodeSet->nodeAttributes.getOrCreate(AttributeInfo(name, AttributeType::CATEGORY_TEXT, true))->second;
    // Members get the text "true"; no value is added for the other nodes.
    for (const int member : criticalSet) values.addString(member, "true");
    addOutputNetwork(copy);
}

// Prints the settings, the score and the set that the latest init left behind. The sentence about
// the returned network appears under the same flag that made init create it.
void CReportCriticalSets::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    if (algorithm == REACH) {
        stream.printTitle(OutStream::Title("Reach - critical set of nodes to reach all other nodes in the network", 1));
        stream.endOfLine();
    } else {
        stream.printTitle(
            OutStream::Title("Fragmentation - critical set of nodes whose removal most fragments the network", 1));
    }
    stream.printLine("Input network is " + graph.id);
    stream.printLine("Critical set size is " + kvr::util::toString(keyPlayer.search.setSize));
    // Size 0 is no set size: the search draws one per restart, so the set
    // found has a size of its own that another run need not repeat.
    if (keyPlayer.search.setSize == 0)
        stream.printLine("Size 0: each restart draws a size at random; this set has " +
                         std::to_string(criticalSet.size()) + " nodes, and runs differ.");
    stream.printLine("Number of iterations is " + kvr::util::toString(keyPlayer.search.iterations));
    stream.endOfLine();
    printMeasureValues(cache, stream);
    printCriticalSet(cache, stream);
    if (returnCriticalSetNetwork) {
        stream.printParagraph(OutStream::Paragraph(
            80, returnedNetworkSentence(
                    "A network has been added to the interface with the nodes in the critical set having the "
                    "attribute 'critical_set' with value 'true'",
                    "The network whose critical set nodes have the attribute 'critical_set' with value 'true' is")));
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportCriticalSets::printMeasureValues(CNetCache& cache, OutStream& stream)
{
    // Fragmentation is shown before and after: the original value is computed here from the input
    // graph, and the value after removal is the score of the search. Reach has just the score,
    // since without a set there is nothing to measure from.
    if (algorithm != REACH) {
        stream.printParagraph(OutStream::Paragraph(
            80, "Fragmentation is based on the number of the nodes that can reach each other in the network."));
        float original = 0.0f;
        kvr::graphmeasures::fragmentation(*getGraph(cache.net()), original);
        stream.printLine("The fragmentation value of the original network is " + kvr::util::toString(original));
        stream.printLine("The fragmentation value after removing the critical set nodes is " +
                         kvr::util::toString(score));
    } else {
        stream.printParagraph(OutStream::Paragraph(
            80, "Reach is measured by distance weighted reach, which is the average distance from members of the "
                "critical set to all other nodes in the network."));
        stream.printLine("The distance weighted reach value of the critical set is " + kvr::util::toString(score));
    }
    stream.endOfLine();
}

// The members are node positions, so they are translated to names through the node set of the
// input network, in the order in which criticalSet holds them. An empty set prints the heading
// alone.
void CReportCriticalSets::printCriticalSet(CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    const auto nodeSet = getNodeset(cache.net());
    stream.printLine("The critical set contains the following nodes from the class " + nodeSet->id.id + ":");
    stream.incrementIndent(1);
    stream.columns("25");
    for (const int member : criticalSet) {
        stream.print(nodeSet->getNodeName(member));
        stream.endOfLine();
    }
    stream.decrementIndent(1);
}
