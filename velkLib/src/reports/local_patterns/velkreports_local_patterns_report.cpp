// The local patterns report: its parameters, the searches of one network,
// the pattern networks it hands back and its pages.

#include <tinyxml.h>

#include <algorithm>
#include <set>
#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/histogram_data.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;
namespace lprPatterns = velk::reports::local_patterns;

namespace {

using LprNetwork = CReport::Network;
using LprGraph = LprNetwork::Graph;

// The symmetric maximum of the graph with a self-link of value 1 at every
// node: the graph every search runs on.
void lprWorkingGraph(const LprGraph& graph, CReportLocalPatterns::SF& working)
{
    // With the maximum rule, a link of 0.3 one way and 0.7 the other becomes 0.7 both ways, so a
    // search sees the same neighbours from either end.
    kvr::graphalgs::symmetrize(graph, working, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    working.matrixProperties.diagonal = true;
    // The double bound keeps the self-link inside the matrix whichever dimension is smaller. For
    // the square graphs that init lets through, both limits are the same.
    for (int node = 0; node < working.rows() && node < working.cols(); ++node)
        working.setEdge(node, node, 1.0f);
}

const LprGraph& lprInputGraph(const LprNetwork& network, const kvr::GraphID& id)
{
    return *velk::utils::getGraph(network, id, true);
}

const CNodeSet& lprRows(const LprNetwork& network, const LprGraph& graph)
{
    // The node set comes from the graph's source type. Row indices are therefore the node indices
    // used in the pattern lists, and names looked up here match those indices.
    return *velk::utils::getNodeset(network, graph.id.type.source, true);
}

std::string lprInt(int value)
{
    return kvr::util::toString(value);
}

void lprParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// A part of an ego's section: title, indent, opening paragraph.
void lprOpenPart(OutStream& stream, const std::string& title, const std::string& paragraph)
{
    // Columns are cleared first so a layout left over from an earlier table does not shape the
    // title. The indent raised here is lowered again by lprClosePart, so the two calls must stay
    // paired on every path through a section.
    stream.clearColumns();
    stream.printTitle(OutStream::Title(title, 1));
    stream.incrementIndent(1);
    lprParagraph(stream, paragraph);
    stream.endOfLine();
}

void lprClosePart(OutStream& stream)
{
    stream.clearColumns();
    stream.decrementIndent(1);
    stream.endOfLine();
}

// The input graph's links among the ascending nodes, into `target`.
void lprCopyLinks(const LprGraph& graph, const std::vector<int>& nodes, LprGraph& target)
{
    // An empty list leaves the target untouched, so callers may pass the nodes of a pattern that
    // was not found.
    if (nodes.empty()) return;
    // The same list serves as source and target positions, so a link from node 4 to node 7 lands
    // at 4 and 7 again. Indices stay valid against the full node set, and no renumbering is
    // needed.
    kvr::graphalgs::copySubgraph(graph, nodes, nodes, target, nodes, nodes);
}

// A graph of the input graph's type and size in `out`.
LprGraph& lprAddGraph(LprNetwork& out, const LprGraph& graph, const std::string& name)
{
    // The graph takes the full dimensions of the input even when a pattern covers a few nodes,
    // which is what lets links be copied at their own indices. The returned reference points into
    // the output network, which must outlive its use.
    return *out.addGraph(kvr::GraphID(graph.id.type, kvr::string_lowercase(name)), graph.rows(),
                         graph.cols());
}

// Distinct sizes ascending with their counts, as one chart row.
velk::reports::CategoryDataset lprSizeDataset(const std::vector<int>& sizes, std::size_t& distinct)
{
    velk::reports::HistogramData<int> counts;
    // Sizes 3, 3 and 4 give the counts 2 and 1, and `distinct` becomes 2. Callers use that number
    // to decide whether a chart is worth drawing.
    for (const int size : sizes) ++counts[size];
    distinct = counts.size();
    return velk::reports::CategoryDataset(counts.getNames(), counts.getValues());
}

}  // namespace

namespace local {

void createSubgraphAttribute(CNodeSet& nodeSet, const std::vector<int>& nodes,
                             const kvr::string_lowercase& name, const std::string& value)
{
    // Removing the attribute first discards values from an earlier one of the same name. Otherwise
    // nodes outside the new list could keep an old value and appear to belong to the pattern.
    nodeSet.nodeAttributes.remove(name);
    CNodeAttributeValues& values =
        nodeSet.nodeAttributes.getOrCreate(AttributeInfo(name, AttributeType::CATEGORY_TEXT, true))->second;
    // Nodes outside the list get no value at all, so membership shows as the presence of the value
    // and not as a yes or no on every node.
    for (const int node : nodes) values.addString(node, value);
}

}  // namespace local

// ---- Parameters and searching ------------------------------------------------------------------

void CReportLocalPatterns::parseParameters()
{
    // The graph is requested with the flag true and the other parameters with false. The results
    // of the optional ones are compared with null or handed to the pattern parser.
    graphId = velk::xml::parseMatrix(getParameter("graph", true));
    patternParameters.parse(getParameter("patterns", false));
    const TiXmlElement* egoList = getParameter("findPatternsForEgos", false);
    // The presence of the element is what turns the ego pages on. An element without any "ego"
    // children still sets the flag, and the report then prints no ego sections.
    findPatternsForEgos = egoList != nullptr;
    // Clearing comes before the null test, so parsing again without the element does not leave
    // egos from the previous call.
    egos.clear();
    if (egoList != nullptr) {
        // Each ego starts with an empty node set id and just the id text from the script. The node
        // set and the index can only be settled once a network is loaded, which init does.
        for (const TiXmlElement* child = egoList->FirstChildElement("ego"); child != nullptr;
             child = child->NextSiblingElement("ego"))
            egos.emplace_back(kvr::NodeSetID(kvr::NodeSetType(), ""),
                              kvr::string_lowercase(kvr::xml::Attribute(child, "id", false)), 1);
    }
    // These two are plain switches: whether the element exists decides, and its content is not
    // read.
    findEgosWithPattern = getParameter("findEgosWithPattern", false) != nullptr;
    returnPatternNetworks = getParameter("returnPatternNetworks", false) != nullptr;
}

void CReportLocalPatterns::init(CNetCache& cache)
{
    // The order matters here: the base class is initialised, the graph is checked, egos are
    // resolved to indices, and only then do the searches run. The page methods later read the
    // results left in egoPatterns and patterns.
    CReport::init(cache);
    // Each network's pages show that network's patterns only.
    egoPatterns.clear();
    const Network& network = cache.net();
    const Network::Graph& graph = lprInputGraph(network, graphId);
    // One index is used both as a row and as a column throughout the searches and the copied
    // subgraphs, so the two dimensions must describe the same nodes. The test comes before any
    // work on the graph.
    if (!graph.unimodal()) throw kvr_exception("Input network is not square.");
    SF working;
    lprWorkingGraph(graph, working);

    std::vector<kvr::netalgs::Ego> searched;
    std::vector<EgoPatterns*> records;
    // The loop takes a reference because the resolved node set and index must be stored in `egos`
    // itself. printEgoSection later looks up egoPatterns with these same objects, so they have to
    // match the keys inserted here.
    for (kvr::netalgs::Ego& ego : egos) {
        ego.nodeset = graph.id.type.source;
        Network::NodeSetsConstIterator nodeset;
        int index = -1;
        kvr::netalgs::getEgoIndex(network, ego, nodeset, index);
        ego.index = index;
        // An ego listed twice is searched once: its counts would double.
        if (egoPatterns.count(ego) != 0) continue;
        // The pointer refers to the record inside egoPatterns while later egos are still being
        // inserted. This needs a container that keeps element addresses stable on insertion.
        // Nothing may be erased from it until the loops below have finished.
        records.push_back(&egoPatterns[ego]);
        searched.push_back(ego);
    }
    // The two lists run in parallel: records[i] receives what is found for searched[i]. Both are
    // filled in the same step above, after the duplicate test, so they have equal length.
    computePatterns(working, searched, records);
    if (returnPatternNetworks) {
        // For each ego the combined network goes out first, followed by one network for each of
        // its patterns. An ego for which nothing was found adds no network, since empty patterns
        // create no graphs.
        for (std::size_t i = 0; i < searched.size(); ++i) {
            Network all;
            createAllPatternsNetwork(network, graph, searched[i], *records[i], all);
            if (!all.graphs.empty()) addOutputNetwork(all);
            createPatternNetworks(network, graph, searched[i], *records[i]);
        }
    }

    if (findEgosWithPattern) {
        // This search covers the whole network and fills `patterns`, while the ego search above
        // fills egoPatterns. Either can run without the other, because each depends on its own
        // switch.
        findPatterns(working);
        if (returnPatternNetworks) {
            Network all;
            createAllPatternsNetwork(network, graph, all);
            if (!all.graphs.empty()) addOutputNetwork(all);
        }
    }
}

bool CReportLocalPatterns::severalNetworks() const
{
    // Without a script loader the answer is no, the same as for a loader holding a single network.
    return scriptLoader != nullptr && scriptLoader->getNetworkCount() > 1;
}

std::string CReportLocalPatterns::egoNameSuffix(const CNetCache& cache, const kvr::netalgs::Ego& ego) const
{
    // A lone ego in a lone network needs no suffix, which keeps its file names short. The count is
    // of listed egos, so one ego listed twice still gets a suffix.
    if (egos.size() <= 1 && !severalNetworks()) return "";
    // The owner key is built from the raw network id and node id, while the readable part is
    // sanitized. Two ids that look alike after sanitizing therefore still have different owners
    // when the unique part is chosen.
    return uniqueNamePart(
        velk::reports::idOwner({"ego", cache.net().id, std::string(ego.node)}),
        "-" + velk::sanitizeFileNamePart(cache.net().id) + "-" + velk::sanitizeFileNamePart(ego.node));
}

// ---- Pattern networks ----------------------------------------------------------------------------

bool CReportLocalPatterns::createSubgraph(Network& out, const Network::Graph& graph, const CNodeSet& rows,
                                          const std::string& name, const std::vector<int>& nodes) const
{
    // Returning before anything is added leaves the output network without graphs when no pattern
    // has nodes. Callers rely on this when they test whether the network is empty.
    if (nodes.empty()) return false;
    // The node set is added with the first pattern that has nodes, and later patterns find it
    // already there. It is the complete row set, so callers that draw a picture strip the isolated
    // nodes afterwards.
    if (out.getNodeSet(rows.id, false) == out.nodeSets.end()) out.addNodeSet(rows);
    lprCopyLinks(graph, nodes, lprAddGraph(out, graph, name));
    return true;
}

void CReportLocalPatterns::createSubgraph(Network& out, const Network::Graph& graph, const std::string& name,
                                          const std::vector<SizedEgo>& entries) const
{
    // The graph is added even when there are no entries, unlike in the overload that returns a
    // bool. All entries share one target, so overlapping patterns end up together in a single
    // graph.
    Network::Graph& target = lprAddGraph(out, graph, name);
    for (const SizedEgo& entry : entries) lprCopyLinks(graph, entry.nodes, target);
}

void CReportLocalPatterns::createGraph(Network& out, const Network::Graph& graph, const std::string& name,
                                       const std::vector<SizedEgo>& entries) const
{
    // Links are drawn from the ego to its listed nodes and not copied from the input, because a
    // hidden link has no counterpart there. An ego at index 2 with nodes 5 and 9 gives links 2 to
    // 5 and 2 to 9 of value 1, without the reverse ones.
    Network::Graph& target = lprAddGraph(out, graph, name);
    for (const SizedEgo& entry : entries)
        for (const int node : entry.nodes) target.setEdge(entry.ego.getIndex(), node, 1.0f);
}

void CReportLocalPatterns::createAllPatternsNetwork(const Network& input, const Network::Graph& graph,
                                                    const kvr::netalgs::Ego& ego, const EgoPatterns& found,
                                                    Network& out) const
{
    // The caller's network is reset first, so nothing from earlier use is mixed into the result.
    out = Network();
    out.id = input.id + ": " + ego.node + "- All Patterns";
    const CNodeSet& rows = lprRows(input, graph);
    // Numbering starts at 1 and follows the order of largestCliques, the same order
    // createPatternNetworks uses, so clique 2 in one network is clique 2 in the other.
    for (std::size_t j = 0; j < found.largestCliques.size(); ++j)
        createSubgraph(out, graph, rows, "Clique-" + lprInt(static_cast<int>(j + 1)),
                       found.largestCliques[j]);
    createSubgraph(out, graph, rows, "Star", found.starNodes);
    createSubgraph(out, graph, rows, "Checkerboard", found.checkerboardNodes);
}

void CReportLocalPatterns::createSphereOfInfluenceNetwork(const Network& input, const kvr::NodeSetID& rows,
                                                          const std::vector<int>& nodes,
                                                          const std::string& egoName, const std::string& name,
                                                          Network& out) const
{
    out = Network();
    // Every member of the pattern becomes an ego of its own. The result is the surroundings of the
    // whole pattern and not just of the node it was found for.
    CEgoNetworkT<Network>::EgoSet set;
    for (const int node : nodes) set.insert(kvr::netalgs::Ego(rows, node, 1));
    CEgoNetworkT<Network> builder;
    builder.useUnion = true;
    // Links are followed along rows and along columns, so a neighbour is reached whether the link
    // leaves the member or points to it.
    builder.followRows = true;
    builder.followColumns = true;
    const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
    // The filter keeps automatically created transpose graphs out of the computation. With no
    // nodes the builder is skipped and the output has no graphs, which the caller tests before
    // handing it on.
    if (!set.empty()) builder.compute(input, filter, set, out);
    // The id is set after the computation, so it holds whatever the builder writes into the output
    // network.
    out.id = input.id + ": " + egoName + " - " + name;
}

void CReportLocalPatterns::createPatternNetworks(const Network& input, const Network::Graph& graph,
                                                 const kvr::netalgs::Ego& ego, const EgoPatterns& found)
{
    // The list stores pointers to the vectors inside `found` to avoid copying them. They are valid
    // only while that record exists, which covers this call.
    std::vector<std::pair<std::string, const std::vector<int>*> > lists;
    for (std::size_t j = 0; j < found.largestCliques.size(); ++j)
        lists.emplace_back("Clique - " + lprInt(static_cast<int>(j + 1)), &found.largestCliques[j]);
    lists.emplace_back("Star", &found.starNodes);
    lists.emplace_back("Checkerboard", &found.checkerboardNodes);
    for (const auto& list : lists) {
        // A pattern without members is passed over before a sphere is built for it, so the output
        // gets no network for it.
        if (list.second->empty()) continue;
        Network sphere;
        createSphereOfInfluenceNetwork(input, graph.id.type.source, *list.second, ego.node, list.first,
                                       sphere);
        if (!sphere.graphs.empty() && !sphere.nodeSets.empty()) addOutputNetwork(sphere);
    }
}

void CReportLocalPatterns::createAllPatternsNetwork(const Network& input, const Network::Graph& graph,
                                                    Network& out) const
{
    const PatternParameters& parameters = patternParameters;
    out = Network();
    out.id = input.id + " - All Patterns";
    out.addNodeSet(lprRows(input, graph));
    // The input graph is copied in under its own id next to the pattern graphs. The result can be
    // viewed on its own, with each pattern laid over the original links.
    out.addGraph(graph.id, graph);
    // This reference is used further down to attach attributes. It relies on no node set being
    // added to the output after this point; only graphs are added below.
    CNodeSet& rows = out.nodeSets.front();
    const std::string base = graph.id.id;

    // The switch decides whether a graph appears, not the number of finds. An enabled pattern with
    // no finds still yields a graph, but one without links.
    if (parameters.hiddenClique.enabled)
        createGraph(out, graph, base + " - Hidden Links", patterns.hiddenLinkEgos);
    if (parameters.star.enabled) createGraph(out, graph, base + " - Star Links", patterns.stars);
    if (parameters.checkerboard.enabled)
        createSubgraph(out, graph, base + " - Checkerboard Links", patterns.butterflies);
    if (parameters.cycle.enabled) {
        Network::Graph& target = lprAddGraph(out, graph, base + " - Cycles");
        for (std::size_t k = 0; k < patterns.cycles.size(); ++k) {
            // All input links among the cycle's nodes are copied, so a chord between two members
            // shows up as well as the ring itself.
            lprCopyLinks(graph, patterns.cycles[k], target);
            // Each cycle has its own attribute because a node may lie on several. A node on the
            // first and third cycle carries "1" under both cycle-1 and cycle-3.
            local::createSubgraphAttribute(rows, patterns.cycles[k],
                                           kvr::string_lowercase("cycle-" + lprInt(static_cast<int>(k + 1))),
                                           "1");
        }
    }
    if (parameters.ballAndChain.enabled) {
        Network::Graph& target = lprAddGraph(out, graph, base + " - Ball And Chains");
        // The table pairs an attribute prefix with each kind of chain, so one loop handles all
        // three. Numbering restarts for each kind: the second pure chain is chain-2 and the first
        // with one ball is one-ball-and-chain-1.
        const std::pair<const char*, const std::vector<BallAndChain>*> kinds[] = {
            {"chain-", &patterns.ballAndChains.noBall},
            {"one-ball-and-chain-", &patterns.ballAndChains.oneBall},
            {"two-balls-and-chain-", &patterns.ballAndChains.twoBalls}};
        for (const auto& kind : kinds) {
            for (std::size_t k = 0; k < kind.second->size(); ++k) {
                const std::vector<int> nodes = (*kind.second)[k].getAllNodes();
                lprCopyLinks(graph, nodes, target);
                local::createSubgraphAttribute(
                    rows, nodes, kvr::string_lowercase(kind.first + lprInt(static_cast<int>(k + 1))), "1");
            }
        }
    }
    if (parameters.minimumSpanningTree.enabled) {
        Network::Graph& target = lprAddGraph(out, graph, base + " - Minimum Spanning Tree");
        // The forest is fetched into a separate matrix first so its dimensions can be compared
        // with the target before any links are replaced.
        SF forest;
        patterns.spanningForest.getForest(forest);
        // A search that found no forest leaves the graph without links.
        if (forest.rows() == target.rows() && forest.cols() == target.cols()) target.setEdges(forest);
        target.matrixProperties.symmetric = true;
    }
}

// ---- Pages -----------------------------------------------------------------------------------------

void CReportLocalPatterns::appendText(CNetCache& cache, OutStream& stream)
{
    // The pages only read results, so init must have run on this same cache before: it resolves
    // the egos and fills both result stores.
    appendTitle(cache.net().id, stream);
    stream.setIndent(1);
    stream.printLine("Input network: " + graphId.toString());
    if (findPatternsForEgos) {
        // An ego listed twice was searched once and gets one section.
        std::set<kvr::netalgs::Ego> printed;
        for (const kvr::netalgs::Ego& ego : egos)
            if (printed.insert(ego).second) printEgoSection(cache, ego, stream);
    }
    if (findEgosWithPattern) {
        progress("Creating nodes section...", 75);
        printFindPatternsSection(cache, stream);
    }
    appendFooter(stream);
}

void CReportLocalPatterns::printEgoSection(CNetCache& cache, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    // One shared empty record stands in for an ego that has no entry. Each section then prints its
    // own message about finding nothing, and no entry is inserted into egoPatterns by the lookup.
    static const EgoPatterns none;
    const auto record = egoPatterns.find(ego);
    const EgoPatterns& found = record == egoPatterns.end() ? none : record->second;
    const PatternParameters& parameters = patternParameters;

    // The indent is set outright and not adjusted, so every ego section begins at the same level
    // whatever the previous one left behind.
    stream.setIndent(1);
    stream.printLine("Input node: " + kvr::netalgs::getEgoNodeName(cache.net(), ego));
    stream.endOfLine();
    if (parameters.clique.enabled) {
        progress("Creating clique section...", 25);
        printCliqueSection(cache, ego, found, stream);
    }
    if (parameters.hiddenClique.enabled) {
        progress("Creating hidden link section...", 35);
        printHiddenCliqueSection(cache, found, stream);
    }
    if (parameters.star.enabled) {
        progress("Creating star section...", 50);
        printStarSection(cache, ego, found, stream);
    }
    if (parameters.checkerboard.enabled) {
        progress("Creating checkerboard section...", 75);
        printButterflySection(cache, ego, found, stream);
    }
}

void CReportLocalPatterns::printCliqueSection(CNetCache& cache, const kvr::netalgs::Ego& ego,
                                              const EgoPatterns& found, OutStream& stream)
{
    const int minSize = patternParameters.clique.minSize;
    lprOpenPart(
        stream, "Clique Membership",
        "This section finds groups of nodes where every member is connected to every other member that are "
        "of minimum size " +
            lprInt(minSize) + ".");
    if (found.largestCliques.empty()) {
        lprParagraph(stream, "The node is not contained in any cliques of minimum size " + lprInt(minSize));
    } else {
        stream.columns("30 20");
        // cliqueSizes has one entry for each clique found, while largestCliques holds only those
        // of the greatest size. Cliques of sizes 3, 3, 5 and 5 print 4 cliques, a largest size of
        // 5 and 2 largest cliques.
        stream << "Number of cliques" << static_cast<int>(found.cliqueSizes.size());
        stream.endOfLine();
        stream << "Largest clique size" << static_cast<int>(found.largestCliques.front().size());
        stream.endOfLine();
        stream << "Number of largest cliques" << static_cast<int>(found.largestCliques.size());
        stream.endOfLine();
        stream.endOfLine();
        printCliqueSizeHistogram(cache, ego, found, stream);
        stream.clearColumns();
        if (stream.isHtml()) {
            const Network::Graph& graph = lprInputGraph(cache.net(), graphId);
            Network picture;
            picture.id = "Clique Network";
            // Only the first of the largest cliques is drawn, even when several tie for the size.
            createSubgraph(picture, graph, lprRows(cache.net(), graph), "Clique",
                           found.largestCliques.front());
            // The picture starts with the entire row set, so the nodes outside the pattern have to
            // be removed or they would be scattered around it.
            velk::utils::removeIsolates(picture);
            createHtmlPicture(picture, "clique" + egoNameSuffix(cache, ego), stream);
        }
    }
    lprClosePart(stream);
}

void CReportLocalPatterns::printCliqueSizeHistogram(CNetCache& cache, const kvr::netalgs::Ego& ego,
                                                    const EgoPatterns& found, OutStream& stream)
{
    // Columns are cleared before the early returns, so the caller's two-column table is ended even
    // when no chart follows.
    stream.clearColumns();
    if (!stream.isHtml()) return;
    std::size_t distinct = 0;
    const velk::reports::CategoryDataset dataset = lprSizeDataset(found.cliqueSizes, distinct);
    // A chart needs at least three different sizes. Sizes 3, 3 and 4 have only two and print
    // nothing, while 3, 4 and 6 give a chart.
    if (distinct <= 2) return;
    stream.printTitle(OutStream::Title("Distribution of clique sizes", 1));
    stream.endOfLine();
    velk::reports::BarChartParameters chart;
    chart.xAxisTitle = "Clique size";
    chart.yAxisTitle = "Number of cliques";
    chart.width = 800;
    chart.height = 400;
    chart.fileName =
        getReport().fileName + egoNameSuffix(cache, ego) + "-clique-size-distribution-bar-chart.png";
    createHtmlBarChart(dataset, chart, stream);
}

void CReportLocalPatterns::printHiddenCliqueSection(CNetCache& cache, const EgoPatterns& found,
                                                    OutStream& stream)
{
    lprOpenPart(
        stream, "Nodes with Hidden Links",
        "This section finds hidden links that the ego has based on its being connected to all members of a "
        "clique of minimum size " +
            lprInt(patternParameters.hiddenClique.minSize) +
            ". Any node that is also connected to every member of the clique should be connected to ego, "
            "otherwise it is a hidden link.");
    if (found.hiddenLinkNodes.empty()) {
        lprParagraph(stream, "No hidden links were found.");
    } else {
        // The node set is fetched only when there are names to print, and the stored row indices
        // are turned into names through it.
        const CNodeSet& rows = lprRows(cache.net(), lprInputGraph(cache.net(), graphId));
        stream.printTitle(OutStream::Title("The following nodes have hidden links:", 1));
        stream.endOfLine();
        stream.columns("30");
        for (const int node : found.hiddenLinkNodes) {
            stream << rows.getNodeName(node);
            stream.endOfLine();
        }
    }
    lprClosePart(stream);
}

void CReportLocalPatterns::printStarSection(CNetCache& cache, const kvr::netalgs::Ego& ego,
                                            const EgoPatterns& found, OutStream& stream)
{
    const int minSize = patternParameters.star.minSize;
    lprOpenPart(
        stream, "Star Pattern",
        "This finds a set of nodes directly connected to the ego node and with no connections between "
        "themselves of minimum size " +
            lprInt(minSize) + ".");
    // One neighbour does not count as a star, so a list of 0 or 1 nodes gets the message and no
    // picture.
    if (found.starNodes.size() < 2) {
        lprParagraph(stream, "No stars were found of size at least " + lprInt(minSize) + ".");
    } else {
        lprParagraph(stream,
                     "The star has " + lprInt(static_cast<int>(found.starNodes.size())) + " members.");
        stream.endOfLine();
        if (stream.isHtml()) {
            const Network::Graph& graph = lprInputGraph(cache.net(), graphId);
            Network picture;
            picture.id = "Star Network";
            createSubgraph(picture, graph, lprRows(cache.net(), graph), "Star", found.starNodes);
            velk::utils::removeIsolates(picture);
            createHtmlPicture(picture, "star" + egoNameSuffix(cache, ego), stream);
        }
    }
    lprClosePart(stream);
}

void CReportLocalPatterns::printButterflySection(CNetCache& cache, const kvr::netalgs::Ego& ego,
                                                 const EgoPatterns& found, OutStream& stream)
{
    lprOpenPart(stream, "Checkerboard Pattern",
                "This section finds dense clusters of nodes, called tiles, that are joined by the ego node.");
    // The tile count, not the list of nodes, decides whether a checkerboard is reported.
    if (found.tileCount > 0) {
        lprParagraph(stream, "The checkerboard has " + kvr::util::toString(found.tileCount) + " tiles.");
        stream.endOfLine();
        if (stream.isHtml()) {
            const Network::Graph& graph = lprInputGraph(cache.net(), graphId);
            Network picture;
            picture.id = "Checkerboard Network";
            createSubgraph(picture, graph, lprRows(cache.net(), graph), "Checkerboard",
                           found.checkerboardNodes);
            velk::utils::removeIsolates(picture);
            createHtmlPicture(picture, "checkerboard" + egoNameSuffix(cache, ego), stream);
        }
    } else {
        lprParagraph(stream, "No checkerboard pattern was found.");
    }
    lprClosePart(stream);
    stream.decrementIndent(1);
    stream.endOfLine();
}

void CReportLocalPatterns::printFindPatternsSection(CNetCache& cache, OutStream& stream)
{
    using velk::reports::SECTION;
    using velk::reports::start_section_or_page;
    const PatternParameters& parameters = patternParameters;
    const CNodeSet& rows = lprRows(cache.net(), lprInputGraph(cache.net(), graphId));

    // Every pattern type has its own block, and the section object lives only inside it. It is
    // destroyed at the closing brace, before the next section is started.
    if (parameters.cluster.enabled) {
        start_section_or_page section("Nodes in Clusters", SECTION, stream);
        lprPatterns::printClusterParameters(parameters.cluster, stream);
        if (patterns.clusterEgos.empty())
            lprParagraph(stream, "No nodes are embedded in a cluster.");
        else
            printEgoNodes(rows, patterns.clusterEgos, stream);
    }
    if (parameters.clique.enabled) {
        start_section_or_page section("Nodes in Cliques", SECTION, stream);
        lprPatterns::printCliqueParameters(parameters.clique, stream);
        if (patterns.cliques.empty()) lprParagraph(stream, "The network has no cliques.");
    }
    if (parameters.hiddenClique.enabled) {
        start_section_or_page section("Nodes with Hidden Links", SECTION, stream);
        lprPatterns::printHiddenCliqueParameters(parameters.hiddenClique, stream);
        if (patterns.hiddenLinkEgos.empty()) {
            lprParagraph(stream, "No nodes have hidden links.");
        } else {
            // The chart comes before the table because it is drawn without columns. On a text
            // page, or with too few distinct sizes, only the table appears.
            printSizeHistogram(cache, patterns.hiddenLinkEgos, "Distribution of hidden links",
                               "Number of hidden links", "Number of nodes", "hidden-link", stream);
            printSizedEgoNodes(rows, patterns.hiddenLinkEgos, "Number of hidden links", stream);
        }
    }
    if (parameters.star.enabled) {
        start_section_or_page section("Nodes in Stars", SECTION, stream);
        lprPatterns::printStarParameters(parameters.star, stream);
        if (patterns.stars.empty()) {
            lprParagraph(stream, "No nodes are embedded in a star.");
        } else {
            printSizeHistogram(cache, patterns.stars, "Distribution of star sizes", "Star size",
                               "Number of stars", "star", stream);
            printSizedEgoNodes(rows, patterns.stars, "Star size", stream);
        }
    }
    if (parameters.checkerboard.enabled) {
        start_section_or_page section("Nodes in Checkerboards", SECTION, stream);
        lprPatterns::printCheckerboardParameters(parameters.checkerboard, stream);
        if (patterns.butterflies.empty())
            lprParagraph(stream, "No nodes are embedded in a checkerboard pattern.");
        else
            printSizedEgoNodes(rows, patterns.butterflies, "Checkerboard size", stream);
    }
    if (parameters.ballAndChain.enabled) {
        start_section_or_page section("Ball and Chains", SECTION, stream);
        lprPatterns::printBallAndChainParameters(parameters.ballAndChain, stream);
        const BallAndChains& chains = patterns.ballAndChains;
        if (chains.all.empty()) {
            lprParagraph(stream, "No chains were found.");
        } else {
            stream.columns("40 10");
            stream.printTitle(OutStream::Title("Chain type", 1));
            stream.printTitle(OutStream::Title("Count", 1));
            stream.endOfLine();
            const int pure = static_cast<int>(chains.noBall.size());
            const int clubs = static_cast<int>(chains.oneBall.size());
            const int barbells = static_cast<int>(chains.twoBalls.size());
            stream << "Chains without balls (pure chains)" << pure;
            stream.endOfLine();
            stream << "Chains with one ball (spike)" << clubs;
            stream.endOfLine();
            stream << "Chains with two balls (barbells)" << barbells;
            stream.endOfLine();
            // The total is the sum of the three rows above it, so 4 pure chains, 2 spikes and 1
            // barbell give 7.
            stream << "Total chains" << pure + clubs + barbells;
            stream.endOfLine();
        }
    }
    if (parameters.cycle.enabled) {
        start_section_or_page section("Cycles", SECTION, stream);
        lprPatterns::printCycleParameters(parameters.cycle, stream);
        if (patterns.cycles.empty())
            lprParagraph(stream, "No cycles were found.");
        else
            printCycles(rows, stream);
    }
    if (parameters.minimumSpanningTree.enabled) {
        start_section_or_page section("Minimum Spanning Tree", SECTION, stream);
        lprPatterns::printMinimumSpanningTreeParameters(parameters.minimumSpanningTree, stream);
        printMinimumSpanningTree(stream);
    }
}

void CReportLocalPatterns::printSizeHistogram(CNetCache& cache, const std::vector<SizedEgo>& entries,
                                              const std::string& title, const std::string& xAxisTitle,
                                              const std::string& yAxisTitle, const std::string& tag,
                                              OutStream& stream)
{
    stream.clearColumns();
    if (!stream.isHtml()) return;
    std::vector<int> sizes;
    for (const SizedEgo& entry : entries) sizes.push_back(entry.size);
    std::size_t distinct = 0;
    const velk::reports::CategoryDataset dataset = lprSizeDataset(sizes, distinct);
    // The same limit applies as for clique sizes: two or fewer distinct values are left to the
    // table that the caller prints next.
    if (distinct <= 2) return;
    stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    velk::reports::BarChartParameters chart;
    chart.xAxisTitle = xAxisTitle;
    chart.yAxisTitle = yAxisTitle;
    chart.width = 800;
    chart.height = 400;
    // The network part is added only when several networks are reported, since their charts would
    // otherwise share a file name. The tag separates the charts within one network, such as "star"
    // and "hidden-link".
    const std::string network = severalNetworks()
                                    ? uniqueNamePart(velk::reports::idOwner({"network", cache.net().id}),
                                                     "-" + velk::sanitizeFileNamePart(cache.net().id))
                                    : "";
    chart.fileName = getReport().fileName + network + "-" + tag + "-size-distribution-bar-chart.png";
    createHtmlBarChart(dataset, chart, stream);
}

void CReportLocalPatterns::printEgoNodes(const CNodeSet& rows, const std::vector<kvr::netalgs::Ego>& nodes,
                                         OutStream& stream) const
{
    // The set sorts the nodes by name and prints equal names once, whatever order the search
    // returned them in.
    std::set<std::string> names;
    for (const kvr::netalgs::Ego& node : nodes) names.insert(rows.getNodeName(node.getIndex()));
    stream.columns("30");
    for (const std::string& name : names) {
        stream << name;
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportLocalPatterns::printSizedEgoNodes(const CNodeSet& rows, const std::vector<SizedEgo>& entries,
                                              const std::string& header, OutStream& stream) const
{
    // Pairs sort by size first and then by name, so (2, "b") comes before (3, "a"). Entries that
    // agree in both size and name become one line.
    std::set<std::pair<int, std::string> > lines;
    for (const SizedEgo& entry : entries) lines.emplace(entry.size, rows.getNodeName(entry.ego.getIndex()));
    stream.columns("30 10");
    stream.printTitle(OutStream::Title(velk::reports::capitalize(rows.id.toString()), 1));
    stream.printTitle(OutStream::Title(header, 1));
    stream.endOfLine();
    for (const auto& line : lines) {
        stream << line.second << line.first;
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportLocalPatterns::printCycles(const CNodeSet& rows, OutStream& stream) const
{
    stream.columns("5 5 50");
    stream.printTitle(OutStream::Title("Cycle", 1));
    stream.printTitle(OutStream::Title("Size", 1));
    stream.printTitle(OutStream::Title("Members", 1));
    stream.endOfLine();
    for (std::size_t k = 0; k < patterns.cycles.size(); ++k) {
        const std::vector<int>& cycle = patterns.cycles[k];
        // The number printed is the position in the list plus one, the same number used for the
        // "cycle-" attributes in the returned network. A row here can be matched to its attribute
        // that way.
        stream << static_cast<int>(k + 1) << static_cast<int>(cycle.size())
               << velk::reports::getNodeNames(cycle, rows);
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportLocalPatterns::printMinimumSpanningTree(OutStream& stream) const
{
    using Tree = kvr::graphalgs::MinimumSpanningTreePrim<SF>::TreeResult;
    std::vector<Tree> trees;
    patterns.spanningForest.getForestResult(trees);
    // Larger trees come first, and trees of equal size keep the order the forest gave them. The
    // loop below depends on this descending order.
    std::stable_sort(trees.begin(), trees.end(),
                     [](const Tree& a, const Tree& b) { return a.nodes.size() > b.nodes.size(); });
    stream.columns("5 10 10");
    stream.printTitle(OutStream::Title("Tree", 1));
    stream.printTitle(OutStream::Title("Nodes", 1));
    stream.printTitle(OutStream::Title("Cost", 1));
    stream.endOfLine();
    stream.printLine(std::string(45, '-'));
    const int minTreeSize = patternParameters.minimumSpanningTree.minTreeSize;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        // Stopping at the first tree that is too small is correct only because the trees are
        // sorted. With sizes 9, 4 and 2 and a minimum of 3, two rows are printed.
        if (static_cast<int>(trees[i].nodes.size()) < minTreeSize) break;
        stream << static_cast<int>(i + 1) << static_cast<int>(trees[i].nodes.size());
        stream.printDecimal(trees[i].cost);
        stream.endOfLine();
    }
    stream.clearColumns();
    stream.endOfLine();
    float total = 0;
    // The total adds up the keys of the entire forest, including trees too small to be listed. It
    // can therefore differ from the sum of the costs shown in the table.
    for (const float key : patterns.spanningForest.keys) total += key;
    stream.printTitle(
        OutStream::Title("Total cost of minimum spanning tree: " + kvr::util::toString<float>(total), 1));
    stream.endOfLine();
}
