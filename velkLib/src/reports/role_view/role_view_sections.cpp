// The sections of the role-view pages: measure lists and network position,
// neighbour sizes, similar and shared nodes, mobilisation, coverage,
// resources, maps, pictures and the ego's panes.

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/netops/sub_network.h"
#include "kelvra/streams/markup_text.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/attributes.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/reports/role_view/velkreports_role_view.h"

using velk::utils::OutStream;
using role_view::EgoNetCache;

namespace {

// Lower-cases a copy of the text so that node-set ids can be compared without regard to case;
// resourceAnalysisSection and createPictureNetwork use it for that. It works byte by byte, so a
// multi-byte character is not folded as a whole.
std::string rvsLower(const std::string& text)
{
    std::string out = text;
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF. Where char is signed, a byte such as 0xE9 would otherwise arrive as -23; here it
    // arrives as 233.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Gives the node-set id that the rest of the section should use for the ego. If the network holds
// the set, its own stored id is returned, so that later lookups and titles use the network's form.
// If it does not, the ego's id is returned unchanged, so the result does not prove that the set
// exists.
kvr::NodeSetID rvsEgoNodeset(const CReport::Network& network, const kvr::netalgs::Ego& ego)
{
    const auto nodeset = network.getNodeSet(ego.nodeset, false);
    return nodeset == network.nodeSets.end() ? ego.nodeset : nodeset->id;
}

void rvsParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// The colouring legend holds spans: markup on a page, as written elsewhere.
void rvsLegend(double threshold, OutStream& stream)
{
    // The legend depends on the threshold, so it is built anew for each call. Only an HTML stream
    // may get it as it stands; for other streams markupText first turns the markup into text that
    // can be wrapped as a paragraph.
    const std::string legend = velk::reports::getClassifiedMeasureString(threshold);
    if (stream.isHtml())
        stream.printMarkup(legend);
    else
        rvsParagraph(stream, velk::utils::markupText(legend));
}

// The coverage descriptions end with the colouring legend, which is markup;
// the others are text that holds node-set ids.
void rvsCoverageDescription(double threshold, const std::string& text, OutStream& stream)
{
    // The legend is recognised by comparing whole strings, so the threshold given here must be the
    // same one that was used to build the descriptions. Both coverage sections pass stddevMultiple
    // to both calls. With a different threshold the strings would not match and the legend's
    // markup would be printed as an ordinary paragraph.
    if (text == velk::reports::getClassifiedMeasureString(threshold))
        rvsLegend(threshold, stream);
    else
        rvsParagraph(stream, text);
}

// Text rendered by an inner HTML stream: markup on a page, as text
// elsewhere (a whole line, so that no column width cuts it short).
void rvsEmitRendered(const std::string& text, OutStream& stream)
{
    // The panes that use this render into a buffer with an OutHtmlStream whatever the real stream
    // is. Printing that buffer as text on a page would show the tags instead of applying them,
    // hence the separate call for HTML.
    if (stream.isHtml())
        stream.printMarkup(text);
    else
        stream.printLine(text);
}

std::string rvsNoNetwork(const kvr::NodeSetID& source, const kvr::NodeSetID& target)
{
    return "No network of type " + kvr::GraphType(source, target).toString() + " exists in the meta-network.";
}

// Stores one value per node under the key, so that a later ranking with the same key can use
// scores computed here. The position in the vector is the node's index in the given node set, so
// scores from another set or another order must not be passed. The vector is taken by value and
// moved, which spares a copy when the caller moves it in.
void rvsCacheNodeValues(EgoNetCache& cache, const MeasureKey& key, const kvr::NodeSetID& nodeset,
                        std::vector<float> values)
{
    MeasureValue value(nodeset);
    value.nodeLevel = std::move(values);
    // The -1 is only a filler: isGraphLevel is set to false below, so the value counts as node
    // level and nothing else. The flags have to agree with the fields that were filled in.
    value.graphLevel = -1;
    value.isNodeLevel = true;
    value.isGraphLevel = false;
    value.isDyadLevel = false;
    cache.cache(key, value);
}

}  // namespace

// ---------------------------------------------------------------- measure lists

void CReportRoleView::getOverallMeasures(const EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                         EgoMeasures& out) const
{
    // The list is emptied first, so the same EgoMeasures object can be passed again without
    // keeping measures from an earlier call. The node-set id and kind set below also go into the
    // radar plot's file name, so they are not just labels.
    out.measures.clear();
    const kvr::NodeSetID ns = rvsEgoNodeset(cache.net(), ego);
    out.nodesetId = ns;
    out.kind = "overall";
    Network::GraphsConstIterator unionGraph;
    // Measures on ties among nodes of the ego's own kind use the ego union graph when the cache
    // has one. Otherwise they fall back to an id from the ego's node set to itself. The iterator
    // is only there because getEgoUnionGraph needs an output argument; the id is read from the
    // cache.
    const kvr::GraphID gu = cache.getEgoUnionGraph(unionGraph) ? cache.egoUnionGraphId : kvr::GraphID(ns, ns, "");
    // Builds the id of a network from the ego's node set to another type. It lets the same
    // measure, rowDegreeCentrality, appear several times in the list: the entries differ in their
    // input network, for example ego set to event and ego set to task.
    const auto typed = [&](const char* type) {
        return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(ns.id), kvr::NodeSetType(type)), "");
    };
    // The class of the ego's node set picks the list. Classes 3 and 4 share one list. A class with
    // no case here leaves the list empty, though the node-set id and kind are still set, so
    // callers must cope with an object that holds no measures.
    switch (velk::reports::getNodeClass(ns, false)) {
    case 0:
        out.push_back(velk::Measure("cognitiveDemand", "Emergent Leader (cognitive demand)", gu));
        // This measure takes the node set itself as input instead of a network, because it is
        // taken over the whole meta-network. The neighbouring measures that pass gu look at one
        // network only.
        out.push_back(velk::Measure("totalDegreeCentrality", "In-the-Know (total degree centrality in meta-network)",
                                    ns));
        out.push_back(
            velk::Measure("averageNeighborInDegree", "In-Connected Neighbors (average neighbor in-degree)", gu));
        out.push_back(
            velk::Measure("averageNeighborOutDegree", "Out-Connected Neighbors (average neighbor out-degree)", gu));
        velk::reports::addExclusivityMeasures(out, kvr::Agent);
        out.push_back(velk::Measure("actualWorkload", "Workload (actual based on knowledge and resource)"));
        out.push_back(velk::Measure("sharedSituationAwareness", "Group Awareness (shared situation awareness)", gu));
        out.push_back(velk::Measure("structuralHolesConstraint", "Constraint (structural holes)", gu));
        out.push_back(velk::Measure("structuralHolesEffectiveNetworkSize",
                                    "Effective Network Size (structural holes)", gu));
        out.push_back(velk::Measure("structuralHolesEfficiency", "Efficiency (structural holes)", gu));
        break;
    case 1:
        out.push_back(velk::Measure("totalDegreeCentrality", "Total Degree Centrality (in meta-network overall)", ns));
        out.push_back(velk::Measure("rowDegreeCentrality", "Access to Knowledge (row degree centrality)",
                                    typed("knowledge")));
        out.push_back(velk::Measure("rowDegreeCentrality", "Access to Resources (row degree centrality)",
                                    typed("resource")));
        out.push_back(
            velk::Measure("rowDegreeCentrality", "Access to People (row degree centrality)", typed("agent")));
        out.push_back(velk::Measure("rowDegreeCentrality", "Access to Organizations (row degree centrality)",
                                    typed("organization")));
        break;
    case 3:
    case 4:
        out.push_back(velk::Measure("totalDegreeCentrality", "Total Degree Centrality (in meta-network overall)", ns));
        out.push_back(
            velk::Measure("rowDegreeCentrality", "Linkage to Events (row degree centrality)", typed("event")));
        out.push_back(velk::Measure("rowDegreeCentrality", "Linkage to Tasks (row degree centrality)", typed("task")));
        out.push_back(velk::Measure("rowDegreeCentrality", "Linkage to Locations (row degree centrality)",
                                    typed("location")));
        out.push_back(
            velk::Measure("rowDegreeCentrality", "Linkage to People (row degree centrality)", typed("agent")));
        out.push_back(velk::Measure("rowDegreeCentrality", "Linkage to Organizations (row degree centrality)",
                                    typed("organization")));
        break;
    default:
        break;
    }
}

void CReportRoleView::getUnimodalMeasures(const EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                          EgoMeasures& out) const
{
    // As in getOverallMeasures, old measures are dropped before the new ones are added. The
    // node-set id comes out the same as there, so the kind is what tells the two lists apart, for
    // instance in chart file names.
    out.measures.clear();
    const kvr::NodeSetID ns = rvsEgoNodeset(cache.net(), ego);
    out.nodesetId = ns;
    out.kind = "unimodal";
    const kvr::GraphID u(ns, ns, "");
    // Adds a measure on the network from the ego's node set to itself. Some measures are listed
    // twice with the same id, once plain and once with links inverted;
    // setGeodesicInvertedParameter returns the changed measure, and that parameter, not the shown
    // name, is what makes the second one a different computation.
    const auto add = [&](const char* id, const char* name, bool inverted) {
        const velk::Measure measure(id, name, u);
        out.push_back(inverted ? velk::setGeodesicInvertedParameter(measure, true) : measure);
    };
    const int nodeClass = velk::reports::getNodeClass(ns, false);
    if (nodeClass == 0) {
        add("totalDegreeCentrality", "In-the-Know (total degree centrality)", false);
        add("averageNeighborInDegree", "In-Connected Neighbors (average neighbor in-degree)", false);
        add("averageNeighborOutDegree", "Out-Connected Neighbors (average neighbor out-degree)", false);
        add("cliqueCount", "Number of Cliques (clique count)", false);
        add("eigenvectorCentrality", "Leader of Strong Clique (eigenvector centrality)", false);
        add("betweennessCentrality", "Potentially Influential (betweenness centrality)", false);
        add("betweennessCentrality", "Potentially Influential (betweenness centrality, links inverted)", true);
        add("potentialBoundarySpanner", "Connects Groups (high betweenness and low degree)", false);
    } else if (nodeClass == 1 || nodeClass == 3 || nodeClass == 4) {
        add("totalDegreeCentrality", "Total Degree Centrality", false);
        add("eigenvectorCentrality", "Eigenvector Centrality", false);
        add("betweennessCentrality", "Betweenness Centrality", false);
        add("betweennessCentrality", "Betweenness Centrality (links inverted)", true);
    }
    // Closeness is added outside the branches, so it applies to every class. Class 0 ends with 10
    // measures (8 and these 2), classes 1, 3 and 4 with 6 (4 and these 2), and the remaining
    // classes with just these 2.
    add("closenessCentrality", "Closeness Centrality", false);
    add("closenessCentrality", "Closeness Centrality (links inverted)", true);
}

void CReportRoleView::getBimodalMeasures(const EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                         const kvr::NodeSetID& other, EgoMeasures& out) const
{
    out.measures.clear();
    const kvr::NodeSetID ns = rvsEgoNodeset(cache.net(), ego);
    // Here the node-set id is the other set, not the ego's as in the overall and unimodal lists.
    // Charts for the same ego against two different sets therefore get different names even though
    // both are of kind "bimodal".
    out.nodesetId = other;
    out.kind = "bimodal";
    const kvr::GraphID b(ns, other, "");
    const std::string name = other.id;
    out.push_back(velk::Measure("outDegreeCentrality", "Direct Connections (degree centrality)", b));
    out.push_back(velk::Measure("rowRedundancy", "Redundancy (row redundancy)", b));
    out.push_back(velk::Measure("exclusivityComplete", "Exclusivity", b));
    out.push_back(velk::Measure("exclusivity", "Relative Exclusivity", b));
    // The other set's id is put into the shown name as it stands. With the set "knowledge" this
    // reads "Complementary knowledge (correlation distinctiveness)".
    out.push_back(
        velk::Measure("correlationDistinctiveness", "Complementary " + name + " (correlation distinctiveness)", b));
    out.push_back(velk::Measure("correlationSimilarity", "Overlapping " + name + " (correlation similarity)", b));
}

// ---------------------------------------------------------------- network position

void CReportRoleView::networkPositionSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                             const EgoMeasures& measures, OutStream& stream)
{
    std::vector<role_view::EgoMeasureValues> values(caches.size());
    // The entries of values run parallel to caches: values[i] belongs to caches[i], and the cells
    // are printed in that order to match the titles. The return value is not needed here, since a
    // network without results simply has an empty list and keeps its place.
    for (std::size_t i = 0; i < caches.size(); ++i) computeEgoMeasures(*caches[i], ego, measures, values[i]);
    velk::reports::start_section section("Network Position", stream);
    rvsParagraph(stream,
                 "This table shows the node of interest's position in the full network relative to all other nodes "
                 "of the same type. The node's rank on that metric, the node's value on that metric, and the mean "
                 "value for all nodes, is shown.");
    rvsLegend(stddevMultiple, stream);
    stream << velk::utils::endl;
    role_view::TitlesData titles(caches);
    titles.addFixed(40, "Measure Name");
    titles.addFixed(25, "Measure Input");
    titles.addRepeated(6, "Range");
    titles.addRepeated(6, "Value");
    titles.addRepeated(6, "Mean");
    role_view::printTitles(titles.fixedColumns, titles.repeatedColumns, titles.networkNames, stream);
    // Collects the union of the measures found in the networks, so that a measure known to only
    // one of them still gets a row. If the first network has measures A and B and the second has B
    // and C, the table has three rows and B appears once. EgoMeasureKeyLess decides which keys
    // count as equal.
    kvr::VectorSet<MeasureKey, role_view::EgoMeasureKeyLess> keys;
    for (const role_view::EgoMeasureValues& list : values)
        for (const role_view::EgoMeasureValue& value : list) keys.add(value.key());
    for (const MeasureKey& key : keys.items) {
        stream.print(getMeasureName(key));
        stream.print(velk::utils::createCommaSeparatedString(key.input.graphs.begin(), key.input.graphs.end(), 10));
        // Each network's list is passed for every key, also when the key is not in it. Skipping
        // such a network would shift the cells of the networks after it under the wrong titles.
        for (const role_view::EgoMeasureValues& list : values)
            role_view::printNetworkPositionRankValueMean(key, list, stream);
        stream << velk::utils::endl;
    }
}

void CReportRoleView::networkPositionSection(EgoNetCache& first, EgoNetCache& second, const kvr::netalgs::Ego& ego,
                                             const EgoMeasures& measures, OutStream& stream)
{
    EgoNetCaches caches(first, second);
    networkPositionSection(caches, ego, measures, stream);
}

// Prints the table and then, for a single network only, a radar plot of the same measures. The
// table's section ends when the inner call returns, so the plot's section follows it and is not
// nested in it.
void CReportRoleView::networkPositionSection(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                             const EgoMeasures& measures, OutStream& stream)
{
    EgoNetCaches caches(cache);
    networkPositionSection(caches, ego, measures, stream);
    role_view::EgoMeasureValues values;
    // The values are fetched again because the table keeps its own list to itself. If no measures
    // result, or no dataset can be made from them, the method stops before the plot's heading is
    // printed, so no empty section is left on the page.
    if (!computeEgoMeasures(cache, ego, measures, values)) return;
    velk::reports::CategoryDataset dataset;
    if (!createEgoMeasureValueSpiderWebDataset(cache, ego, values, true, dataset)) return;
    velk::reports::SpiderWebChartParameters parameters;
    parameters.width = 600;
    parameters.height = 600;
    // The axis ends at 1, in keeping with the text printed with the plot, which tells the reader
    // that 0 is the centre and 1 the end point. A change to this value has to go with a change to
    // that text.
    parameters.maxValue = 1.0f;
    // The owner is made from the raw ids and the wished name from sanitised ones. Two nodes whose
    // names become equal when sanitised thus still have different owners. Node set and kind are
    // part of both, because one ego can have overall, unimodal and several bimodal plots in the
    // same report.
    parameters.fileName = uniqueFileName(
        velk::reports::idOwner({"spider", cache.net().id, std::string(ego.node), std::string(ego.nodeset.id),
                                std::string(measures.nodesetId.id), measures.kind}),
        getReport().fileName + "-" + velk::sanitizeFileNamePart(cache.net().id) + "-" +
            velk::sanitizeFileNamePart(std::string(ego.node)) + "-" +
            velk::sanitizeFileNamePart(std::string(ego.nodeset.id)) + "-" +
            velk::sanitizeFileNamePart(std::string(measures.nodesetId.id)) + "-" + measures.kind +
            "-spiderWeb.png");
    velk::reports::start_section section("Radar Plot of Network Position", stream);
    rvsParagraph(stream, "Radar Plot showing the network position of the Node of Interest relative to the Mean for "
                         "the nodes of this type.");
    rvsParagraph(stream, "In this plot, each line is a different metric such that 0 is at the center and 1 is the "
                         "end point. The red region shows the node of interest's position on these metrics, and the "
                         "blue shows the average or mean behavior of the nodes in this network.");
    stream << velk::utils::endl;
    createHtmlSpiderWebChart(dataset, parameters, stream);
}

// ---------------------------------------------------------------- neighbourhood

void CReportRoleView::sizeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    if (caches.empty()) return;
    // The first network decides which id stands for the ego's node set in the whole section, which
    // is why an empty list of caches must be turned away before get(0) is called.
    const kvr::NodeSetID egoNodeset = rvsEgoNodeset(caches.get(0).net(), ego);
    velk::reports::start_section section("Neighbor Size Statistics", stream);
    rvsParagraph(stream, "This tables shows, for each type of node (nodeset) and network relation, the number of that "
                         "type of node that the node of interest (ego node) is connected to, expressed as an absolute "
                         "value and as a percentage of the nodes in the full network.");
    rvsParagraph(stream, "The mean number of nodes of that type that any node in that network is connected to is also "
                         "displayed.");
    rvsLegend(stddevMultiple, stream);
    rvsParagraph(stream, "The more 'in the red' the node of interest, the more that node dominates that network.");
    // Remembers the networks that already have a line. The networks among the ego's own kind can
    // be printed in a table of their own and turn up again in the loop over all node sets below.
    kvr::VectorSet<kvr::GraphID> printed;
    kvr::VectorSet<kvr::GraphID> squares;
    caches.getMatchingGraphs(kvr::GraphID(egoNodeset, egoNodeset, ""), squares);
    // A separate table is made only when there are at least two networks among the ego's own kind.
    // With one, nothing is printed or marked here and that network takes its normal line in the
    // general table.
    if (squares.items.size() >= 2) {
        stream.printTitle(OutStream::Title(velk::reports::capitalize(egoNodeset.id) +
                                               " Neighbors - there are multiple networks",
                                           1));
        stream << velk::utils::endl;
        role_view::size_section::printTitles(caches, stream);
        for (const kvr::GraphID& id : squares.items) {
            printed.add(id);
            role_view::size_section::printline(id, caches, stream);
        }
        // The column layout of the first table has to be dropped before the next title is printed,
        // or the title would be set as a cell of that table. printTitles then sets up the columns
        // anew for the second table.
        stream.clearColumns();
        stream.printTitle(OutStream::Title("Other Neighbors", 1));
        stream << velk::utils::endl;
    }
    stream.clearColumns();
    stream << velk::utils::endl;
    role_view::size_section::printTitles(caches, stream);
    kvr::VectorSet<kvr::NodeSetID> nodesets;
    caches.getAllNodesets(nodesets);
    for (const kvr::NodeSetID& nodeset : nodesets.items) {
        kvr::VectorSet<kvr::GraphID> ids;
        caches.getMatchingGraphs(kvr::GraphID(egoNodeset, nodeset, ""), ids);
        for (const kvr::GraphID& id : ids.items)
            if (printed.add(id)) role_view::size_section::printline(id, caches, stream);
    }
}

void CReportRoleView::printRoleViewRanked(EgoNetCaches& caches, const MeasureKey& key, OutStream& stream)
{
    // printRankedMeasure works on CNetCache pointers, so the ego caches are handed over through
    // their base type. Only pointers are copied: the caches stay with the caller and must outlive
    // the call. Their order is kept, and with it the order of the networks in the table.
    NetCachePointerVecT<CNetCache> plain;
    for (CNetCache* cache : role_view::asNetCachePointerVec(caches)) plain.push_back(cache);
    printRankedMeasure("", "", false, true, plain, key, stream);
}

void CReportRoleView::similarNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    velk::reports::start_section section("Most Similar Other Node", stream);
    rvsParagraph(stream, "This table shows nodes who are the most similar to the node of interest (ego node). In the "
                         "case of ties all nodes equally similar to the node of interest are shown.");
    rvsParagraph(stream, "The similarity of the ego node with another node is defined as the pearson correlation of "
                         "the links across the entire meta-network.");
    // One key serves all networks. Each cache gets its own scores under it, and the single ranked
    // table printed afterwards can then show the networks side by side.
    const role_view::measures::MostSimilarOtherNodeOverall key;
    for (EgoNetCache* cache : caches) {
        const auto nodeset = cache->net().getNodeSet(ego.nodeset, true);
        Network::NodeSetsConstIterator position;
        int egoIndex = -1;
        kvr::netalgs::getEgoIndex(cache->net(), ego, position, egoIndex);
        std::vector<float> scores;
        // The scores come from the cache's ego-by-alter graph, which spans the entire
        // meta-network, unlike in the overload below, which works on one network at a time. The
        // ego's index picks the row that the others are compared with.
        role_view::measures::computeSimilarNodeScore(cache->egoByAlterGraph, egoIndex, scores);
        rvsCacheNodeValues(*cache, key, nodeset->id, std::move(scores));
    }
    // This flag is not local to the method, so its old value is saved and put back after printing.
    // Setting it to a fixed true instead would change the output of later tables whenever the flag
    // had been off before.
    const bool inputs = printMeasureInputs;
    printMeasureInputs = false;
    printRoleViewRanked(caches, key, stream);
    printMeasureInputs = inputs;
}

void CReportRoleView::similarNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                         const kvr::NodeSetID& other, OutStream& stream)
{
    if (caches.empty()) return;
    const kvr::NodeSetID egoNodeset = rvsEgoNodeset(caches.get(0).net(), ego);
    velk::reports::start_section section("Most Similar Other Node", stream);
    rvsParagraph(stream, "This table shows nodes who are the most similar to the node of interest (ego node). In the "
                         "case of ties all nodes equally similar to the node of interest are shown.");
    rvsParagraph(stream,
                 "The similarity of the ego node with another node is defined as the pearson correlation of the links.");
    kvr::VectorSet<kvr::GraphID> ids;
    caches.getMatchingGraphs(kvr::GraphID(egoNodeset, other, ""), ids);
    // This early return comes before printMeasureInputs is changed, so there is no need to restore
    // the flag here. An exit added further down would have to put it back first.
    if (ids.items.empty()) {
        rvsParagraph(stream, rvsNoNetwork(egoNodeset, other));
        return;
    }
    const bool inputs = printMeasureInputs;
    printMeasureInputs = false;
    for (const kvr::GraphID& id : ids.items) {
        // The key contains the network's id, so each network has its own cached scores and its own
        // table. The scores must be in the caches before printRoleViewRanked is called with this
        // key at the end of the loop body.
        const role_view::measures::MostSimilarOtherNode key(id);
        for (EgoNetCache* cache : caches) {
            const auto graph = cache->net().getGraph(id, false);
            if (graph == cache->net().graphs.end()) continue;
            const auto source = cache->net().getNodeSet(graph->id.type.source, false);
            if (source == cache->net().nodeSets.end()) continue;
            // The index is looked up in the source set of this very graph, because the graph's
            // rows follow that set. A cache that lacks the network, its source set or the ego is
            // passed over and gets no scores, yet it still takes part in the table printed below.
            const int egoIndex = source->nodeIndex(ego.node);
            if (egoIndex < 0) continue;
            std::vector<float> scores;
            role_view::measures::computeSimilarNodeScore(*graph, egoIndex, scores);
            rvsCacheNodeValues(*cache, key, source->id, std::move(scores));
        }
        stream.clearColumns();
        stream.printTitle(OutStream::Title(std::string(id.id) + " network", 1));
        printRoleViewRanked(caches, key, stream);
    }
    printMeasureInputs = inputs;
}

void CReportRoleView::sharedNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, OutStream& stream)
{
    if (caches.empty()) return;
    const kvr::NodeSetID egoNodeset = rvsEgoNodeset(caches.get(0).net(), ego);
    velk::reports::start_section section("Shared Nodes", stream);
    rvsParagraph(stream, "This section finds the " + std::string(egoNodeset.id) +
                             " nodes that share the most similar links as the ego. For binary networks, this ranks "
                             "each node based on the number of neighbors it has in common with the node of interest.  "
                             "For weighted networks, this ranks each node based on the sum of the link values to "
                             "neighbors it has in common with the node of interest.");
    stream << velk::utils::endl;
    stream.clearColumns();
    rvsParagraph(stream, "This table shows the nodes that share the most neighbors with the ego node in the "
                         "meta-network as a whole.");
    stream << velk::utils::endl;
    stream.printTitle(OutStream::Title("Nodes ranked by number of shared nodes", 1));
    stream << velk::utils::endl;
    // Unlike in the section on similar nodes, no scores are computed or cached here; the ranking
    // is given just the key. The same holds for the weighted key below and for the overload that
    // works on single networks.
    printRoleViewRanked(caches, role_view::measures::SharedNodesOverall(), stream);
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Nodes ranked by sum of link values to shared nodes", 1));
    stream << velk::utils::endl;
    printRoleViewRanked(caches, role_view::measures::SharedNodesWeightedOverall(), stream);
}

void CReportRoleView::sharedNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                        const kvr::NodeSetID& other, OutStream& stream)
{
    if (caches.empty()) return;
    const kvr::NodeSetID egoNodeset = rvsEgoNodeset(caches.get(0).net(), ego);
    velk::reports::start_section section("Shared Nodes", stream);
    rvsParagraph(stream, "This section finds the " + std::string(egoNodeset.id) + " nodes linked to the same " +
                             std::string(other.id) +
                             " nodes as the ego. This ranks each node based on the number of neighbors it has in "
                             "common with the node of interest.");
    stream << velk::utils::endl;
    kvr::VectorSet<kvr::GraphID> ids;
    caches.getMatchingGraphs(kvr::GraphID(egoNodeset, other, ""), ids);
    if (ids.items.empty()) {
        rvsParagraph(stream, rvsNoNetwork(egoNodeset, other));
        return;
    }
    // Each matching network gets two tables, by count and by summed link values. The columns are
    // cleared before each title because the ranked table printed just before it has left its
    // layout on the stream.
    for (const kvr::GraphID& id : ids.items) {
        const std::string name = velk::reports::capitalize(id.id);
        stream.clearColumns();
        stream.printTitle(OutStream::Title(name + " network - Nodes ranked by number of shared nodes", 1));
        stream << velk::utils::endl;
        printRoleViewRanked(caches, role_view::measures::SharedNodes(id), stream);
        stream.clearColumns();
        stream.printTitle(OutStream::Title(name + " network - Nodes ranked by sum of link values to shared nodes", 1));
        stream << velk::utils::endl;
        printRoleViewRanked(caches, role_view::measures::SharedNodesWeighted(id), stream);
    }
}

void CReportRoleView::mobilizationPotentialSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                                   OutStream& stream)
{
    velk::reports::start_section section("Mobilization Potential", stream);
    for (const char* text :
         {"Direct mobilization potential is the number of agents, organization, resources, knowledge, and beliefs "
          "directly connected to the ego, expressed as a sum and as a percentage of the total number of nodes in the "
          "original meta-network.",
          "Indirect mobilization potential is the additional number of agents, organization, resources, knowledge, "
          "and beliefs that the ego is connected to via an intermediary agent node. A node that is directly "
          "connected to the ego is never counted as an indirect node. The number of nodes is expressed as a count, "
          "and as a percentage of the total nodes in the original meta-network.",
          "Total mobiliation potential is the sum of the direct and indirect values."}) {
        // A blank line follows each paragraph, the last one included, which also separates the
        // text from the table. The titles and the rows are both made from the same caches, so that
        // the cells line up with the networks.
        rvsParagraph(stream, text);
        stream << velk::utils::endl;
    }
    role_view::mobilization::printTitles(caches, stream);
    role_view::mobilization::print(caches, ego, stream);
}

// ---------------------------------------------------------------- coverage

void CReportRoleView::coverageAnalysisSection(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                              const kvr::NodeSetID& other, OutStream& stream)
{
    const Network& network = cache.net();
    const kvr::NodeSetID egoNodeset = rvsEgoNodeset(network, ego);
    velk::reports::start_section section("Coverage Analysis", stream);
    for (const std::string& text : role_view::coverage::getWhoAnalysisDescription(stddevMultiple, egoNodeset, other))
        rvsCoverageDescription(stddevMultiple, text, stream);
    std::vector<kvr::GraphID> ids;
    measure_key_completer::getMatchingGraphIds(network, kvr::GraphID(egoNodeset, other, ""), ids);
    Network::NodeSetsConstIterator egoPosition;
    int egoIndex = -1;
    kvr::netalgs::getEgoIndex(network, ego, egoPosition, egoIndex);
    for (const kvr::GraphID& id : ids) {
        const auto graph = network.getGraph(id, true);
        stream.clearColumns();
        stream.printTitle(OutStream::Title(std::string(id.id) + " network", 1));
        // Five widths for the five titles below and the cells of printTableRow. A column added in
        // one of these places has to be added in the others too.
        stream.columns("30 8 8 15 60");
        for (const char* title : {"Connection Metric", "Value", "Percentage", "Mean percentage", "Nodes"})
            stream.printTitle(OutStream::Title(title, 1));
        stream << velk::utils::endl;
        stream.printUnderlines('-');
        role_view::coverage::AllResults results;
        role_view::coverage::computeCoverage(*graph, egoIndex, results);
        const auto alters = network.getNodeSet(graph->id.type.target, true);
        role_view::coverage::printTableRow("Direct, exclusive", egoIndex, *alters, results.exclusiveConnections,
                                           true, stream);
        role_view::coverage::printTableRow("Direct, shared", egoIndex, *alters, results.sharedConnections, true,
                                           stream);
        role_view::coverage::printTableRow("Direct, exclusive + shared", egoIndex, *alters,
                                           results.directConnections, true, stream);
        // Lists the networks through which the ego can reach the other set indirectly. With a
        // union graph these are the union and its member networks, so a union of two gives up to
        // three rows. Without one, the single network among the ego's own kind is used if it
        // exists; otherwise the table has direct rows only.
        std::vector<kvr::GraphID> squares;
        Network::GraphsConstIterator unionGraph;
        if (cache.getEgoUnionGraph(unionGraph)) {
            squares.push_back(cache.egoUnionGraphId);
            squares.insert(squares.end(), cache.egoUnionGraphIds.begin(), cache.egoUnionGraphIds.end());
        } else if (network.getGraph(kvr::GraphID(egoNodeset, egoNodeset, ""), false) != network.graphs.end()) {
            squares.push_back(network.getGraph(kvr::GraphID(egoNodeset, egoNodeset, ""), false)->id);
        }
        for (const kvr::GraphID& squareId : squares) {
            const auto square = network.getGraph(squareId, false);
            // An id from the list that is not stored in the network is passed over, and so is one
            // for which no indirect coverage can be computed. Both cases cost a row, not the
            // table.
            if (square == network.graphs.end()) continue;
            role_view::coverage::AllResults indirect;
            if (!role_view::coverage::computeIndirectCoverage(*graph, *square, egoIndex, indirect)) continue;
            // The indirect result is read through directConnections: the object was filled by
            // computeIndirectCoverage, so that field holds the nodes reached through the square
            // network, not the ego's own links.
            role_view::coverage::printTableRow("Indirect, via " + std::string(squareId.id), egoIndex, *alters,
                                               indirect.directConnections, true, stream);
        }
    }
}

void CReportRoleView::coverageAnalysisSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                              const kvr::NodeSetID& other, OutStream& stream)
{
    if (caches.empty()) return;
    const kvr::NodeSetID egoNodeset = rvsEgoNodeset(caches.get(0).net(), ego);
    velk::reports::start_section section("Coverage Analysis", stream);
    for (const std::string& text : role_view::coverage::getWhoAnalysisDescription(stddevMultiple, egoNodeset, other))
        rvsCoverageDescription(stddevMultiple, text, stream);
    kvr::VectorSet<kvr::GraphID> ids;
    caches.getMatchingGraphs(kvr::GraphID(egoNodeset, other, ""), ids);
    using Results = std::vector<role_view::coverage::AllResults>;
    // Prints one row across all networks. The pointer to member selects which of the three
    // connection results is shown, so the same code serves the exclusive, shared, combined and
    // indirect rows.
    const auto row = [&](const std::string& label, const Results& results, const kvr::GraphID& id,
                         role_view::coverage::Result role_view::coverage::AllResults::*part) {
        stream.print(label);
        for (std::size_t i = 0; i < caches.size(); ++i) {
            static const role_view::coverage::AllResults kRvsNotComputed;
            // The results may be fewer than the caches. A network without a result gets the
            // default-constructed one, so that its cells are still printed and the row stays as
            // wide as the titles. It is static because it never changes and one copy is enough.
            const role_view::coverage::AllResults& result = i < results.size() ? results[i] : kRvsNotComputed;
            role_view::coverage::printTableData(result.*part, *caches[i], id, stream);
        }
        stream << velk::utils::endl;
    };
    kvr::VectorSet<kvr::GraphID> squares;
    // These are the ego-by-ego networks without the union, which has its own row and its own
    // computation below. They do not depend on the network under study, so they are collected once
    // before the loop.
    role_view::getEgoByEgoNonUnionGraphIds(caches, ego, squares);
    for (const kvr::GraphID& id : ids.items) {
        stream.clearColumns();
        stream.printTitle(OutStream::Title(std::string(id.id) + " network", 1));
        role_view::TitlesData titles(caches);
        titles.addFixed(30, "Connection Metric");
        titles.addRepeated(8, "Value");
        titles.addRepeated(8, "Percentage");
        titles.addRepeated(15, "Mean Percentage");
        role_view::printTitles(titles.fixedColumns, titles.repeatedColumns, titles.networkNames, stream);
        Results results;
        role_view::coverage::computeCoverage(caches, id, results);
        row("Direct, exclusive", results, id, &role_view::coverage::AllResults::exclusiveConnections);
        row("Direct, shared", results, id, &role_view::coverage::AllResults::sharedConnections);
        row("Direct, exclusive + shared", results, id, &role_view::coverage::AllResults::directConnections);
        Results unionResults;
        if (role_view::coverage::computeIndirectUnionCoverage(caches, id, unionResults))
            row("Indirect, via Union", unionResults, id, &role_view::coverage::AllResults::directConnections);
        for (const kvr::GraphID& square : squares.items) {
            Results indirect;
            if (role_view::coverage::computeIndirectCoverage(caches, id, square, indirect))
                row("Indirect, via " + std::string(square.id), indirect, id,
                    &role_view::coverage::AllResults::directConnections);
        }
    }
}

// ---------------------------------------------------------------- resources and maps

void CReportRoleView::resourceAnalysisSection(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                              const kvr::NodeSetID& other, OutStream& stream)
{
    const Network& network = cache.net();
    bool present = false;
    // Looks for the node set by name without regard to case, so "Resource" in the network matches
    // "resource" in the request. If the set does not exist, the method prints nothing at all, as
    // against the one-line note printed when the set exists but no direct network can be made.
    for (const CNodeSet& nodeset : network.nodeSets) present = present || rvsLower(nodeset.id.id) == rvsLower(other.id);
    if (!present) return;
    const std::string name = kvr::netalgs::getEgoNodeName(network, ego);
    Network direct;
    // The direct network is computed before the section is opened, so that the note on missing
    // resources stands alone, without a heading above it.
    if (!computeDirectResourceNetwork(cache, ego, other, direct)) {
        stream.printLine(name + " does not have any " + velk::reports::capitalize(other.id) + " to mobilize.");
        return;
    }
    Network indirect;
    velk::reports::start_section section(velk::reports::capitalize(other.id) + " that can be mobilized", stream);
    rvsParagraph(stream, "These are resources that " + name +
                             " can mobilize. Indirect resources are not directly connected to the ego, but are "
                             "directly connected to a neighbor.");
    // The picture depends on whether an indirect network could be computed; the statistics do not.
    // In the negative case they are given the network as it was declared above, along with the
    // direct one.
    if (computeIndirectResourceNetwork(cache, ego, other, indirect))
        createHtmlPicture(indirect, network.id + "-" + ego.toString() + "-indirect-" + std::string(other.id), stream);
    printResourceAnalysisStatistics(cache, ego, other, direct, indirect, stream);
}

void CReportRoleView::printGeospatialPictures(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                              const kvr::NodeSetID& other, OutStream& stream)
{
    const Network& network = cache.net();
    const kvr::NodeSetID egoNodeset = rvsEgoNodeset(network, ego);
    const auto graph = network.getGraph(kvr::GraphID(egoNodeset, other, ""), false);
    if (graph == network.graphs.end()) return;
    Network::NodeSetsConstIterator egoPosition;
    int egoIndex = -1;
    kvr::netalgs::getEgoIndex(network, ego, egoPosition, egoIndex);
    // Maps are drawn only if the ego has a valid row and at least one link in it. The index is
    // checked first, because edgesBegin and edgesEnd may only be asked for a row that exists.
    // Leaving here, before the section is opened, keeps an empty heading off the page.
    if (egoIndex < 0 || egoIndex >= graph->rows() || !(graph->edgesBegin(egoIndex) != graph->edgesEnd(egoIndex))) return;
    velk::reports::start_section section("Geospatial Maps", stream);
    rvsParagraph(stream, "The dots indicate all the locations that have latitude and longitude at which the node of "
                         "interest has been located. The polygon is the region of interest for the node of interest. "
                         "It is the dominant region where the node of interest is usually found.");
    stream << velk::utils::endl;

    const auto sources = network.getNodeSet(graph->id.type.source, true);
    const auto targets = network.getNodeSet(graph->id.type.target, true);
    Network map;
    // Starts a set with the id of the source set but no nodes and then copies in the ego alone.
    // The targets are added whole, although many may have no link to the ego, so that their
    // indices stay the same as in the original graph.
    CNodeSet egoOnly(sources->id, 0);
    egoOnly.append(*sources, egoIndex);
    map.addNodeSet(egoOnly);
    map.addNodeSet(*targets);
    auto mapGraph = map.addGraph(kvr::GraphID(sources->id, targets->id, graph->id.id), 1,
                                 static_cast<int>(targets->nodeIds.size()));
    // The ego is the only source node here, so its links move to row 0 while the target indices
    // are kept. An ego in row 7 with links to targets 2 and 5 gives the links (0, 2) and (0, 5).
    // Each link gets the value 1, whatever its value was before.
    for (auto it = graph->edgesBegin(egoIndex), last = graph->edgesEnd(egoIndex); it != last; ++it)
        mapGraph->setEdge(0, it.alter(), 1.0f);

    velk::reports::GisPictureParameters parameters;
    parameters.width = 800;
    parameters.height = 600;
    parameters.centerLatitude = 170000000;
    parameters.centerLongitude = 40;
    parameters.zoom = 0;
    parameters.showLabels = false;
    parameters.showLinks = true;
    // The unique part is requested once and shared by both pictures, which differ in their suffix.
    // Asking for it twice could give the pair two unrelated names.
    const std::string base =
        getReport().fileName + "-" +
        uniqueNamePart(velk::reports::idOwner({"map", network.id, ego.toString(), std::string(other.id)}),
                       velk::sanitizeFileNamePart(network.id) + "-" +
                           velk::sanitizeFileNamePart(ego.toString()) + "-" +
                           velk::sanitizeFileNamePart(std::string(other.id)));
    parameters.overlappingPolygons = true;
    parameters.fileName = base + "-snake-geospatial.png";
    createHtmlGisPicture(map, parameters, stream);
    // The second picture reuses the same parameters, so both the polygon setting and the file name
    // must be changed before the call. With the old name it would be written over the first
    // picture.
    parameters.overlappingPolygons = false;
    parameters.fileName = base + "-geospatial.png";
    createHtmlGisPicture(map, parameters, stream);
}

// ---------------------------------------------------------------- pictures and panes

void CReportRoleView::createPictureNetwork(const EgoNetCache& cache, const EgoNetworkPicture& pictureSettings,
                                           Network& out) const
{
    Network::NodeSetsConstIterator egoPosition;
    int egoIndex = -1;
    kvr::netalgs::getEgoIndex(cache.egoNetwork, cache.ego, egoPosition, egoIndex);
    const std::string egoNodeset = rvsLower(egoPosition->id.id);
    out = cache.egoNetwork;
    // The loop runs over the cache's network, not over the copy, because the copy loses node sets
    // on the way and its iterators could not be relied on. The matching set in the copy is
    // therefore looked up afresh each time.
    for (const CNodeSet& nodeset : cache.egoNetwork.nodeSets) {
        if (pictureSettings.isPictureNodeset(nodeset.id)) continue;
        const auto position = out.getNodeSet(nodeset.id, true);
        if (rvsLower(nodeset.id.id) != egoNodeset)
            out.removeNodeSet(position);
        else
            out.subsetNodes(position, {egoIndex});
    }
}

void CReportRoleView::createVisualizationSection(EgoNetCache& cache, const EgoNetworkPicture& pictureSettings,
                                                 const std::string&, OutStream& stream)
{
    if (pictureSettings.nodesets.empty()) return;
    Network shown;
    createPictureNetwork(cache, pictureSettings, shown);
    std::size_t nodes = 0;
    for (const CNodeSet& nodeset : shown.nodeSets) nodes += nodeset.nodeIds.size();
    const std::string sets = role_view::getNodesetString(pictureSettings.nodesets);
    // One remaining node means the ego stands alone. If knowledge is asked for and the ego has
    // none, its own set is cut to 1 node and knowledge has 0, so the sum is 1 and the note is
    // printed. With 3 knowledge nodes the sum is 4 and the picture is drawn.
    if (nodes <= 1) {
        stream.printTitle(OutStream::Title("Note: the node of interest has no links to " + sets + " nodes", 1));
        return;
    }
    // The title and text are chosen from the first of the requested node sets only, while the note
    // above and the picture name use the string made from all of them. The set is not empty, as
    // checked at the start of the method.
    const auto texts = role_view::getVisualizationTitle(rvsEgoNodeset(cache.net(), cache.ego),
                                                        *pictureSettings.nodesets.begin());
    velk::reports::start_section section(texts.first, stream);
    rvsParagraph(stream, texts.second);
    // The style stays on the stream until it is cleared, so it has to be removed after the
    // picture; otherwise whatever is printed next would be centred too.
    stream.styles["text-align"] = "center";
    createHtmlPicture(shown, cache.egoNetwork.id + "-" + cache.ego.toString() + "-" + sets, stream);
    stream.clearStyle("text-align");
}

void CReportRoleView::createNodeImagePane(EgoNetCache& cache, OutStream& stream)
{
    velk::reports::NodeImageParameters parameters;
    parameters.nodeset = rvsEgoNodeset(cache.net(), cache.ego);
    parameters.nodeId = std::string(cache.ego.node);
    parameters.imageAttribute = nodeImageAttribute;
    parameters.width = 300;
    parameters.height = 300;
    parameters.fileName = uniqueFileName(
        velk::reports::idOwner({"node-image", cache.ego.toString()}),
        getReport().fileName + "-" + velk::sanitizeFileNamePart(cache.ego.toString()) + "-node-image.png");
    // The image is rendered into a buffer first, because only the return value tells whether there
    // is one. If nothing was drawn, the buffer is dropped and the real stream stays untouched.
    std::ostringstream buffer;
    bool drawn = false;
    {
        velk::utils::OutHtmlStream html(buffer);
        drawn = createHtmlNodeImage(parameters, html);
    }
    if (drawn) rvsEmitRendered(buffer.str(), stream);
}

void CReportRoleView::createAttributePane(EgoNetCache& cache, OutStream& stream)
{
    Network::NodeSetsConstIterator nodeset;
    int index = -1;
    kvr::netalgs::getEgoIndex(cache.egoNetwork, cache.ego, nodeset, index);
    // An ego that was not found or has no attributes gets no pane. The index is tested first,
    // since the node set may only be read if the ego was found.
    if (index < 0 || !role_view::hasAttribute(*nodeset, index)) return;
    std::ostringstream buffer;
    {
        velk::utils::OutHtmlStream html(buffer);
        // The two style objects act on the inner stream and are declared after it, so they are
        // destroyed before it. Moving them ahead of the stream or out of the block would break
        // that order.
        velk::reports::StyleNoBorder borderless(html);
        velk::reports::Style top(html, "vertical-align", "top");
        // Collects the ids to show, in a set so that an attribute named by both sources gets one
        // row. The agent-specific ids are added first and only for an ego they apply to; then come
        // the ids found on the node itself.
        kvr::VectorSet<kvr::string_lowercase> ids;
        if (role_view::isAgentSpecific(cache.ego, *nodeset, index))
            for (const kvr::string_lowercase& id : role_view::getAgentSpecificAttributeIds()) ids.add(id);
        role_view::addAttributeIds(*nodeset, index, ids);
        html.printTitle(OutStream::Title("Attributes:", 1));
        html << velk::utils::endl;
        html.styles["font-size"] = "16pt";
        html.columns("70 100");
        for (const kvr::string_lowercase& id : ids.items) {
            std::vector<std::string> values;
            // An id can be in the set although this node has no value for it, for example one from
            // the agent-specific list. Such an id is skipped before its name is printed, so that
            // no row has a name without a value.
            if (!velk::attributes::getValues(*nodeset, index, id, values) || values.empty()) continue;
            html.print(velk::reports::capitalize(id) + ":");
            html.print(velk::utils::createCommaSeparatedString(values.begin(), values.end(), 10));
            html << velk::utils::endl;
        }
        html.clearColumns();
    }
    rvsEmitRendered(buffer.str(), stream);
}

// Sets the attributes of the ego in two networks side by side. The ego is looked up in each
// network separately and may be missing from one of them; the pane is left out only if neither
// side has attributes.
void CReportRoleView::createAttributePane(EgoNetCache& first, EgoNetCache& second, OutStream& stream)
{
    Network::NodeSetsConstIterator firstSet, secondSet;
    int firstIndex = -1, secondIndex = -1;
    kvr::netalgs::getEgoIndex(first.egoNetwork, first.ego, firstSet, firstIndex);
    kvr::netalgs::getEgoIndex(second.egoNetwork, second.ego, secondSet, secondIndex);
    const bool firstHas = firstIndex >= 0 && role_view::hasAttribute(*firstSet, firstIndex);
    const bool secondHas = secondIndex >= 0 && role_view::hasAttribute(*secondSet, secondIndex);
    if (!firstHas && !secondHas) return;
    std::ostringstream buffer;
    {
        velk::utils::OutHtmlStream html(buffer);
        velk::reports::StyleNoBorder borderless(html);
        velk::reports::Style top(html, "vertical-align", "top");
        kvr::VectorSet<kvr::string_lowercase> ids;
        // If the agent-specific ids apply to the ego in one of the networks, they are added for
        // the common list. The list is shared because both networks are shown in the same rows.
        if ((firstIndex >= 0 && role_view::isAgentSpecific(first.ego, *firstSet, firstIndex)) ||
            (secondIndex >= 0 && role_view::isAgentSpecific(second.ego, *secondSet, secondIndex)))
            for (const kvr::string_lowercase& id : role_view::getAgentSpecificAttributeIds()) ids.add(id);
        if (firstIndex >= 0) role_view::addAttributeIds(*firstSet, firstIndex, ids);
        if (secondIndex >= 0) role_view::addAttributeIds(*secondSet, secondIndex, ids);
        html.printTitle(OutStream::Title("Attributes:", 1));
        html << velk::utils::endl;
        html.styles["font-size"] = "16pt";
        // Three widths for the attribute's name and one cell per network; the titles below and the
        // three print calls in the loop follow the same order.
        html.columns("70 75 75");
        html.printTitle(OutStream::Title("Name", 1));
        html.printTitle(OutStream::Title(first.net().id, 1));
        html.printTitle(OutStream::Title(second.net().id, 1));
        html << velk::utils::endl;
        for (const kvr::string_lowercase& id : ids.items) {
            std::vector<std::string> a, b;
            // The index is tested before each read because the ego may be absent from that
            // network, in which case its iterator must not be used. The vectors are new for each
            // id, so a side that is not read stays empty and no value is carried over from the
            // previous row.
            if (firstIndex >= 0) velk::attributes::getValues(*firstSet, firstIndex, id, a);
            if (secondIndex >= 0) velk::attributes::getValues(*secondSet, secondIndex, id, b);
            if (a.empty() && b.empty()) continue;
            html.print(velk::reports::capitalize(id) + ":");
            // A side without values still gets an empty cell. If only the second network has a
            // value, leaving the cell out would move that value into the column of the first.
            html.print(a.empty() ? std::string() : velk::utils::createCommaSeparatedString(a.begin(), a.end(), 10));
            html.print(b.empty() ? std::string() : velk::utils::createCommaSeparatedString(b.begin(), b.end(), 10));
            html << velk::utils::endl;
        }
        html.clearColumns();
    }
    rvsEmitRendered(buffer.str(), stream);
}
