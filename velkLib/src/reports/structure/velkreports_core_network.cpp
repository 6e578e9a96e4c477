/*
 * Prunes each input network to a core without isolates and reports on it beside the full network,
 * with pictures, statistics and a ranking of key entities. init does the pruning: it stores one
 * core per call in coreCaches and the address of its input at the same index in preparedInputs.
 * When a page is written later, coreOf uses that address to find the core again. The statistics
 * compare input and core, whereas the ranking is computed on the input alone.
 */
#include "velk/reports/structure/velkreports_core_network.h"

#include <algorithm>
#include <sstream>

#include <tinyxml.h>

#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/graph_statistics.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

const std::string CReportCoreNetwork::coreNetworkDescription =
    "Given a set of networks this displays the core network. The core network holds every entity that is not an "
    "isolate of the shown graphs: isolates are always removed. When there are more than 500 entities, then pendants "
    "are recursively removed as well.";

namespace {

// Above this many nodes pendants are stripped as well.
const int kCoreNetworkPendantLimit = 500;

// Sums over all node sets, because the pendant limit applies to the network as a whole.
int coreNetworkNodeCount(const CReport::Network& network)
{
    int count = 0;
    for (const auto& nodeSet : network.nodeSets) count += static_cast<int>(nodeSet.nodeIds.size());
    return count;
}

}  // namespace

CReportCoreNetwork::CReportCoreNetwork(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportCoreNetwork::~CReportCoreNetwork() = default;

void CReportCoreNetwork::getMeasures(MeasureSet&) const {}

void CReportCoreNetwork::parseParameters()
{
    // Emptied first, so that ids from an earlier parse cannot remain.
    coreGraphs.clear();
    velk::xml::parseGraphIds(getParameter("matrix", false), coreGraphs);
}

// The two push_back calls belong together: coreOf relies on equal indexes in coreCaches and
// preparedInputs.
void CReportCoreNetwork::init(CNetCache& cache)
{
    CReport::init(cache);
    CMutableNetCache core(measureScript);
    // Assigning through the base type fills just the CNetCache part of core; what CMutableNetCache
    // adds stays as its constructor left it.
    static_cast<CNetCache&>(core) = cache;
    coreCaches.push_back(core);
    preparedInputs.push_back(&cache);
    // The stored element is pruned, not the local one, which goes away when init returns.
    createCoreNetwork(coreCaches.back());
}

// Finds the core by the address of the input cache, so the caller must pass the same object that
// init was given. The search runs backwards, so the latest core wins if one cache was prepared
// twice. An unknown address gets the latest core, and having no core at all is an error.
CMutableNetCache& CReportCoreNetwork::coreOf(const CNetCache& cache)
{
    if (coreCaches.empty()) throw kvr_exception("The core network has not been prepared.");
    for (std::size_t i = preparedInputs.size(); i-- > 0;)
        if (preparedInputs[i] == &cache) return coreCaches[i];
    return coreCaches.back();
}

// The test is isA rather than equality, so one configured id can cover several graphs. With no ids
// configured nothing matches, and createCoreNetwork then removes every graph.
bool CReportCoreNetwork::isCoreNetworkGraph(const kvr::GraphID& id) const
{
    for (const kvr::GraphID& core : coreGraphs)
        if (id.isA(core)) return true;
    return false;
}

void CReportCoreNetwork::createCoreNetwork(CMutableNetCache& core)
{
    // Measure values stored for the unpruned network would not fit the core, so they are dropped
    // before it changes.
    core.getMeasureCache().store.clear();
    Network& network = core.net();
    // The ids are gathered first and removed in a second loop, because removing graphs while
    // iterating over them would disturb the iteration. Nodes are pruned only afterwards, since a
    // node linked solely through a removed graph has to count as an isolate.
    std::vector<kvr::GraphID> removed;
    for (const auto& graph : network.graphs)
        if (!isCoreNetworkGraph(graph.id)) removed.push_back(graph.id);
    for (const kvr::GraphID& id : removed) network.removeGraph(id);
    velk::utils::removeNodes(true, false, network);
    pendantsRemoved = false;
    int count = coreNetworkNodeCount(network);
    // Exactly 500 nodes still keep their pendants; 501 lose them.
    if (count <= kCoreNetworkPendantLimit) return;
    pendantsRemoved = true;
    velk::utils::removeNodes(true, true, network);
    count = coreNetworkNodeCount(network);
    // Removing pendants can turn their neighbours into new pendants, so the pass repeats until the
    // count no longer changes. With 900 nodes at first, 700 after the pass above and 650 after the
    // first one here, a further pass that leaves 650 ends the loop. A pass never adds nodes, so
    // the loop comes to an end.
    for (;;) {
        velk::utils::removeNodes(true, true, network);
        const int next = coreNetworkNodeCount(network);
        if (next == count) break;
        count = next;
    }
}

// Nothing is written per network here: close(cache) adds a column for each network, and close()
// writes the collected table once.
void CReportCoreNetwork::appendCsv(CNetCache&) {}

void CReportCoreNetwork::close(CNetCache& cache)
{
    CReportRankedEntity::close(cache);
    addRunCsvColumn(cache);
}

void CReportCoreNetwork::close()
{
    writeRunCsv();
    CReportRankedEntity::close();
}

void CReportCoreNetwork::appendText(CNetCache& cache, OutStream& stream)
{
    CMutableNetCache& core = coreOf(cache);
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, coreNetworkDescription));
    stream.endOfLine();
    printParameters(cache, stream);
    progress("Creating core network picture...", 50);
    // The picture is made for HTML alone; other streams go straight on to the statistics.
    if (stream.isHtml()) createHtmlPicture(core.net(), "core", stream);
    progress("Creating core network statistics...", 75);
    printStatistics(cache, core, stream);
    // The ranking receives the input cache, not the core, as its printed note says.
    NetCachePointerVecT<CNetCache> caches;
    caches.push_back(&cache);
    printTopEntities(caches, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportCoreNetwork::appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                                           velk::utils::OutHtmlStream& stream)
{
    appendTitle(caches, stream);
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, coreNetworkDescription));
    stream.endOfLine();
    printParameters(*caches.begin(), stream);
    printComparisonPictures(first, second, stream);
    NetCachePointerVecT<CNetCache> both;
    both.push_back(&first);
    both.push_back(&second);
    printTopEntities(both, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

// For each configured id the line names the first graph of the input network that matches it. The
// input is used because createCoreNetwork has removed graphs from the core.
void CReportCoreNetwork::printParameters(const CNetCache& cache, OutStream& stream)
{
    stream.incrementIndent(1);
    std::ostringstream line;
    line << "The following graphs are shown: ";
    bool first = true;
    for (const kvr::GraphID& id : coreGraphs) {
        if (!first) line << ", ";
        first = false;
        for (const auto& graph : cache.net().graphs) {
            if (graph.id.isA(id)) {
                line << graph.id;
                break;
            }
        }
    }
    stream.printLine(line.str());
    stream.printLine(pendantsRemoved ? "Isolates and pendants were recursively removed." : "Pendants were not removed.");
    stream.decrementIndent(1);
}

void CReportCoreNetwork::printStatistics(const CNetCache& entire, const CNetCache& core, OutStream& stream)
{
    stream.columns("20 20 20");
    stream.printTitle(OutStream::Title("", 1));
    stream.printTitle(OutStream::Title("Entire Network", 1));
    stream.printTitle(OutStream::Title("Core Network", 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    stream << "Number of entities" << coreNetworkNodeCount(entire.net()) << coreNetworkNodeCount(core.net());
    stream.endOfLine();
    // The same filter serves both density calls, so the two columns can be compared.
    const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
    stream << "Density";
    stream.printDecimal(kvr::netmeasures::density(entire.net(), filter));
    stream.printDecimal(kvr::netmeasures::density(core.net(), filter));
    stream.endOfLine();
    stream.endOfLine();
    stream.clearColumns();
}

void CReportCoreNetwork::getNodeLevelMeasures(const CNetCache&, MeasureVec& measures) const
{
    getMeasureGroup("nodeLevel", measures);
}

// Prints one ranking for each pair of node-level measure and configured graph: 3 measures and 2
// graphs give 6. The list of caches must not be empty, because the measures are looked up for its
// first entry.
void CReportCoreNetwork::printTopEntities(NetCachePointerVecT<CNetCache>& caches, OutStream& stream)
{
    {
        velk::reports::start_section_without_indent section("Key Entities Ranking", stream);
        stream.printParagraph(
            OutStream::Paragraph(80, "Note: these measures are computed on the entire network, not the core network."));
        MeasureVec measures;
        getNodeLevelMeasures(*caches.front(), measures);
        tableOfContents = false;
        printOverallChart = false;
        for (const velk::Measure& measure : measures) {
            for (const kvr::GraphID& graph : coreGraphs) {
                velk::Measure keyed(measure.id, graph);
                // keyed is built from the id and the graph alone, so the display name is carried
                // over by hand.
                keyed.name = measure.name;
                const MeasureKey key(keyed);
                printKeyNodes(getMeasureName(measure), caches, key, true, stream);
            }
        }
    }
    stream.clearColumns();
}

// Expects init to have run for the first network and then for the second, because the cores are
// taken by position; at() throws when fewer than two exist.
void CReportCoreNetwork::printComparisonPictures(CNetCache& first, CNetCache& second,
                                                 velk::utils::OutHtmlStream& stream)
{
    stream.columns("50 50");
    {
        velk::reports::Style center(stream, "text-align", "center");
        stream.printTitle(OutStream::Title(first.net().id, 1));
        stream.printTitle(OutStream::Title(second.net().id, 1));
        stream.endOfLine();
    }
    progress("Creating core network pictures...", 25);
    // When no picture is printed, an empty cell takes its place, so that the second network stays
    // in the right-hand column.
    if (!velk::reports::printPicture("core-network", *this, coreCaches.at(0), stream)) stream << std::string();
    progress("Creating core network pictures...", 50);
    if (!velk::reports::printPicture("core-network", *this, coreCaches.at(1), stream)) stream << std::string();
    stream.endOfLine();
    // Each statistics table is written to a buffer through a stream of its own, so that its three
    // columns do not replace the two-column layout of the page. The inner scope ends that stream
    // before the buffer is read and inserted as one cell.
    std::ostringstream buffer;
    {
        velk::utils::OutHtmlStream table(buffer);
        printStatistics(first, coreCaches.at(0), table);
    }
    stream.printMarkup(buffer.str());
    // Emptied, or the second cell would repeat the first table.
    buffer.str("");
    {
        velk::utils::OutHtmlStream table(buffer);
        printStatistics(second, coreCaches.at(1), table);
    }
    stream.printMarkup(buffer.str());
    stream.endOfLine();
}
