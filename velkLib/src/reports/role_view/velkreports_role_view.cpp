/*
 * Works out, for single egos, which nodes of a resource node set they reach directly or through
 * contacts, and also prepares their measure values and chart data. parseParameters fills the
 * settings; init then keeps the egos the loaded network holds and may add an output network built
 * around them. The compute methods take a cache and an ego and fill a result object, and the print
 * methods read such results. computeDirectResourceNetwork and computeIndirectResourceNetwork make
 * two separate networks that printResourceAnalysisStatistics takes together and passes on to three
 * smaller printers. The resource code finds node sets by their id text alone.
 */
#include "velk/reports/role_view/velkreports_role_view.h"

#include <tinyxml.h>

#include <algorithm>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/meta_matrix.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_inputs.h"

using velk::utils::OutStream;
using role_view::EgoNetCache;

namespace {

// The node set of the network whose id text is the id's, or end.
CReport::Network::NodeSetsConstIterator roleViewFindNodeset(const CReport::Network& network,
                                                            const kvr::NodeSetID& id)
{
    // The type part of the id plays no role here, and of two sets with the same id text the first
    // one wins. The iterator belongs to the network passed in, so callers must compare it with the
    // end of that same network.
    for (auto it = network.nodeSets.begin(); it != network.nodeSets.end(); ++it)
        if (it->id.id == id.id) return it;
    return network.nodeSets.end();
}

// The first graph from the node set `source` to `target` (id texts).
const CReport::Network::Graph* roleViewFindGraph(const CReport::Network& network, const kvr::NodeSetID& source,
                                                 const kvr::NodeSetID& target)
{
    // The graph's own name is not compared, so a second graph between the same two sets stays
    // hidden behind the first. The pointer refers into network.graphs and holds only while that
    // container is unchanged.
    for (const auto& graph : network.graphs)
        if (graph.id.type.source.id == source.id && graph.id.type.target.id == target.id) return &graph;
    return nullptr;
}

// A node set that is missing counts 0, just like an empty one, so callers cannot tell the two
// cases apart.
int roleViewNodeCount(const CReport::Network& network, const kvr::NodeSetID& id)
{
    const auto nodeset = roleViewFindNodeset(network, id);
    return nodeset == network.nodeSets.end() ? 0 : static_cast<int>(nodeset->nodeIds.size());
}

// An ego the network holds: by node id, or by an index within its node set.
bool roleViewHoldsEgo(const CReport::Network& network, const kvr::netalgs::Ego& ego)
{
    CReport::Network::NodeSetsConstIterator nodeset;
    int index = -1;
    if (kvr::netalgs::getEgoNode(network, ego, nodeset, index)) return true;
    // The index is used only for an ego without a node id. Refusing negative values first also
    // makes the cast below sound. In a set of 4 nodes, index 3 is accepted and index 4 is not.
    if (!ego.node.empty() || ego.index < 0) return false;
    nodeset = network.getNodeSet(ego.nodeset, false);
    return nodeset != network.nodeSets.end() && static_cast<std::size_t>(ego.index) < nodeset->nodeIds.size();
}

}  // namespace

// ---------------------------------------------------------------- parameters

void CReportRoleView::EgoNetworkPicture::parse(const TiXmlElement* element)
{
    // Without the element the picture keeps its present settings. With it, the list is emptied
    // before parsing, so a second parse replaces the node sets instead of adding to them.
    if (element == nullptr) return;
    kvr::xml::BinaryAttribute(element, "useAllNodesets", useAllNodesets);
    nodesets.clear();
    velk::xml::parseNodesetIds(element->FirstChildElement("nodeSet"), nodesets);
}

// With useAllNodesets the list is ignored. Otherwise a set qualifies through isA against a listed
// member, not through equal id text, and an empty list admits no set.
bool CReportRoleView::EgoNetworkPicture::isPictureNodeset(const kvr::NodeSetID& id) const
{
    if (useAllNodesets) return true;
    for (const kvr::NodeSetID& member : nodesets)
        if (id.isA(member)) return true;
    return false;
}

CReportRoleView::CReportRoleView(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportUnionByThirds(measureScript_, velkScript_)
{
}

CReportRoleView::~CReportRoleView()
{
    nodeImageAttribute.clear();
    picture = EgoNetworkPicture();
    egos.clear();
}

void CReportRoleView::parseParameters()
{
    // The ego elements are siblings, so the loop starts at the first one and walks on by name.
    // Without one, egos stays as it was.
    for (const TiXmlElement* element = getParameter("ego", false); element != nullptr;
         element = element->NextSiblingElement("ego"))
        egos.insert(velk::xml::parseEgo(element));
    if (const TiXmlElement* element = getParameter("nodeImageAttribute", false)) {
        // An element without an id attribute gives a null pointer, which must not reach the string
        // assignment; it is stored as an empty name instead. A missing element leaves the earlier
        // name in place.
        const char* id = element->Attribute("id");
        nodeImageAttribute = id != nullptr ? id : "";
    }
    if (const TiXmlElement* element = getParameter("egoNetworkPicture", false)) picture.parse(element);
    // The element works as a switch: its presence turns the option on and its content is not read.
    returnEgoNetworks = getParameter("returnEgoNetworks", false) != nullptr;
}

void CReportRoleView::init(CNetCache& cache)
{
    // The base init has to come first, because the code below reads the network out of the cache.
    CReport::init(cache);
    if (!returnEgoNetworks) return;
    CEgoNetworkT<Network>::EgoSet present;
    // Egos the network does not hold are left out before the ego network is built, so one unknown
    // ego in the parameters does not reach createEgoNetwork. If none is held, createEgoNetwork is
    // still called, with an empty set.
    for (const kvr::netalgs::Ego& ego : egos)
        if (roleViewHoldsEgo(cache.net(), ego)) present.insert(ego);
    Network spheres;
    role_view::createEgoNetwork(cache.net(), present, false, spheres);
    // The id is assigned after the build, which fills spheres, and before the network is handed
    // over, so the output carries the input's id plus the suffix.
    spheres.id = cache.net().id + "-Spheres Union";
    addOutputNetwork(spheres);
}

// ---------------------------------------------------------------- measures

bool CReportRoleView::getVelkMeasure(const std::string& id, velk::Measure& measure) const
{
    // The base class gets the first say, and the ids below are tried only when it does not know
    // the measure. Clearing measure.id afterwards matters because the return value tests it: an id
    // left over from the caller would make an unknown measure look found.
    if (CReport::getVelkMeasure(id, measure)) return true;
    measure.id.clear();
    const kvr::GraphID anyGraph(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "");
    if (id == "mostSimilarOtherNode")
        measure = role_view::measures::MostSimilarOtherNode(anyGraph);
    else if (id == "mostSimilarOtherNodeOverall")
        measure = role_view::measures::MostSimilarOtherNodeOverall();
    else if (id == "mostSharedNodes" || id == "mostSharedNodesWeighted" || id == "mostSharedNodesOverall" ||
             id == "mostSharedNodesWeightedOverall")
        measure = velk::Measure(id);
    return !measure.id.empty();
}

bool CReportRoleView::getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position)
{
    // The base lookup is tried first, then the cache's own store. The end iterator is asked for
    // with the same key.id as the search, since the store gives its end per measure id. If both
    // lookups miss, this method itself leaves position alone.
    if (CReport::getMeasure(cache, key, position)) return true;
    const MeasureStore& store = cache.getMeasureCache().store;
    const auto found = store.find(key.id, key.input);
    if (found == store.end(key.id)) return false;
    position = found;
    return true;
}

bool CReportRoleView::createHtmlPictureParameters(Network& network, const std::string& name,
                                                  velk::reports::ImageBuilderParameters& parameters)
{
    // The attribute must be set before the base call, which receives these parameters and decides
    // the result.
    parameters.imageAttribute = nodeImageAttribute;
    return CReport::createHtmlPictureParameters(network, name, parameters);
}

bool CReportRoleView::computeEgoMeasures(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                         const EgoMeasures& measures, role_view::EgoMeasureValues& values)
{
    Network::NodeSetsConstIterator nodeset;
    int egoIndex = -1;
    kvr::netalgs::getEgoIndex(cache.net(), ego, nodeset, egoIndex);
    values.clear();
    for (const velk::Measure& measure : measures) {
        // One measure can match several keys, for example one for each input graph, and each key
        // that passes the checks below adds its own entry to values.
        std::vector<MeasureKey> keys;
        getMatchingKeys(cache, MeasureKey(measure), keys);
        for (const MeasureKey& key : keys) {
            INetCache::StorePosition position;
            if (!getMeasure(cache, key, position)) continue;
            const MeasureValue& value = position->second;
            // The ego's index makes sense only inside the ego's own node set. Results for another
            // set, results that are not node level and empty vectors are therefore skipped, as
            // egoIndex would pick a wrong entry or none. If nothing remains, the method returns
            // false.
            if (value.nodeset.id != ego.nodeset.id || !value.isNodeLevel || value.nodeLevel.empty()) continue;
            values.emplace_back(egoIndex, key, value);
        }
    }
    return !values.empty();
}

bool CReportRoleView::createEgoMeasureValueSpiderWebDataset(EgoNetCache&, const kvr::netalgs::Ego&,
                                                            const role_view::EgoMeasureValues& values,
                                                            bool showGraphs, velk::reports::CategoryDataset& dataset)
{
    dataset.values.clear();
    dataset.rowKeys.clear();
    // Row 0 holds the ego's values and row 1 the averages, in the same order as the row keys added
    // at the end.
    dataset.values.resize(2);
    for (const role_view::EgoMeasureValue& value : values) {
        std::string label = getMeasureName(value.key());
        // The name is cut at its first parenthesis so that the graph list can take that place:
        // "Centrality (total)" becomes "Centrality ", with the space before the parenthesis kept.
        const std::size_t open = label.find('(');
        if (open != std::string::npos) label.erase(open);
        if (showGraphs && !value.input.graphs.empty())
            label += "(" +
                     velk::utils::createCommaSeparatedString(value.input.graphs.begin(), value.input.graphs.end(), 10) +
                     ")";
        // Both rows are divided by the measure's maximum, which puts measures of different size on
        // one scale. A value of 3 with mean 2 and maximum 4 gives 0.75 for the ego and 0.5 for the
        // average. A maximum of 0 or less cannot serve as divisor, so that measure adds neither
        // label nor values and the columns stay aligned.
        const double maximum = value.statistics.max;
        if (maximum > 0) {
            dataset.columnKeys.push_back(label);
            dataset.values[0].push_back(static_cast<float>(value.value / maximum));
            dataset.values[1].push_back(static_cast<float>(value.statistics.mean / maximum));
        }
    }
    dataset.rowKeys.push_back("Ego");
    dataset.rowKeys.push_back("Average");
    // The result is true from three input values on; the dataset is filled in either case.
    return values.size() > 2;
}

// ---------------------------------------------------------------- resources

bool CReportRoleView::computeDirectResourceNetwork(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                                   const kvr::NodeSetID& resource, Network& out)
{
    const Network& network = cache.net();
    const auto egoNodeset = roleViewFindNodeset(network, ego.nodeset);
    const auto resources = roleViewFindNodeset(network, resource);
    if (egoNodeset == network.nodeSets.end() || resources == network.nodeSets.end()) return false;
    Network graphNetwork;
    // The network is first cut down to graphs of the type from the ego's set to the resource set.
    // The ego network taken from it can then contain only resources linked to the ego itself, not
    // those reached through other kinds of nodes.
    role_view::createGraphNetwork(network, kvr::GraphType(egoNodeset->id, resources->id), graphNetwork);
    try {
        CEgoNetworkT<Network>::EgoSet alone;
        alone.insert(ego);
        role_view::createEgoNetwork(graphNetwork, alone, true, out);
    } catch (const std::exception&) {
        // A standard exception while building the ego network is treated as "no direct resources",
        // so one ego cannot end the whole report.
        return false;
    }
    return roleViewNodeCount(out, resource) > 0;
}

bool CReportRoleView::computeIndirectResourceNetwork(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                                     const kvr::NodeSetID& resource, Network& out)
{
    // Clearing first means that each early return below hands back an empty network.
    out.clear();
    const Network& network = cache.net();
    const auto resources = roleViewFindNodeset(network, resource);
    const auto egoNodeset = roleViewFindNodeset(network, ego.nodeset);
    if (resources == network.nodeSets.end()) return false;
    if (egoNodeset == network.nodeSets.end()) return false;

    // The matrix joins the ego's set, the resource set and the sets classed WHO into one index
    // range, so a path from ego to contact to resource can be followed by position alone.
    kvr::netalgs::NodesetIdSet ids;
    ids.add(egoNodeset->id);
    ids.add(resources->id);
    for (const CNodeSet& nodeset : network.nodeSets)
        if (velk::reports::getNodeClass(nodeset.id, false) == velk::reports::WHO) ids.add(nodeset.id);

    velk::utils::MetaMatrixT<Network::Graph> matrix;
    matrix.set(network, ids);
    // With the maximum of both directions, a link stored only from contact to ego, or only from
    // resource to contact, is found as well when the edges are walked from the ego.
    matrix.symmetrize(kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    const int egoIndex = matrix.getNodeIndex(egoNodeset->id, ego.node);
    // The ego may be absent from this network: there is nothing it could
    // obtain here.
    if (egoIndex < 0) return false;

    auto isWho = [&](int position) {
        return velk::reports::getNodeClass(matrix.getNodesetId(position), false) == velk::reports::WHO;
    };
    // The pairs are collected first because the loops walk the very edges that are cleared
    // afterwards.
    std::vector<std::pair<int, int> > pairs;
    for (auto o = matrix.edgesBegin(egoIndex), oLast = matrix.edgesEnd(egoIndex); o != oLast; ++o) {
        const int contact = o.alter();
        if (!isWho(contact)) continue;
        for (auto a = matrix.edgesBegin(contact), aLast = matrix.edgesEnd(contact); a != aLast; ++a) {
            const int held = a.alter();
            if (matrix.getNodesetId(held).id != resources->id.id) continue;
            // A resource the ego links to itself is not indirect. If ego 0 links to contact 1 and
            // resource 5, and contact 1 links to 5 and 6, only 6 passes and gives the pairs (0,1)
            // and (1,6). A contact offering nothing but resources the ego already has is left out
            // altogether.
            if (matrix.findIndexOfAlter(egoIndex, held) >= 0) continue;
            pairs.emplace_back(egoIndex, contact);
            pairs.emplace_back(contact, held);
        }
    }

    // From here the matrix is rebuilt as the result. Its links run one way, ego to contact and
    // contact to resource, so the symmetric property from the step above must be dropped.
    matrix.clearEdges();
    matrix.matrixProperties.symmetric = false;
    // The ego is marked from the start and therefore stays even when no path was found. The
    // ego-contact pair is repeated for each resource of that contact; setting the same edge to 1
    // again changes nothing.
    std::vector<char> used(static_cast<std::size_t>(matrix.rows()), 0);
    used[static_cast<std::size_t>(egoIndex)] = 1;
    for (const auto& pair : pairs) {
        matrix.setEdge(pair.first, pair.second, 1.0f);
        used[static_cast<std::size_t>(pair.first)] = 1;
        used[static_cast<std::size_t>(pair.second)] = 1;
    }
    // Unmarked nodes have to go, because the size of the resource set in out is later printed as
    // the number of indirect resources. The positions are gathered in ascending order.
    std::vector<int> keep;
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i]) keep.push_back(static_cast<int>(i));
    matrix.subMatrix(keep);
    matrix.get(out);
    return !pairs.empty();
}

// Counts the ids of a that also occur in b: {map, radio} against {radio, car} gives 1. Each id is
// searched linearly, so the cost grows with the product of both sizes.
int CReportRoleView::computeConstrainedResources(const CNodeSet& a, const CNodeSet& b)
{
    int count = 0;
    for (const kvr::string_lowercase& id : a.nodeIds)
        if (std::find(b.nodeIds.begin(), b.nodeIds.end(), id) != b.nodeIds.end()) ++count;
    return count;
}

void CReportRoleView::printResourceAnalysisStatistics(EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                                      const kvr::NodeSetID& resource, const Network& direct,
                                                      const Network& indirect, OutStream& stream)
{
    stream.clearColumns();
    stream.columns("25 15 15");
    for (const char* title : {"Measure", "Value", "Percent of total"}) stream.printTitle(OutStream::Title(title, 1));
    stream << velk::utils::endl;
    stream.printUnderlines('-');
    // The total comes from the full network in the cache, not from the two partial ones, so both
    // percentages share one base. With 12 resources, 3 direct and 5 indirect, the ratios are taken
    // of 3 and 12 and of 5 and 12.
    const int total = roleViewNodeCount(cache.net(), resource);
    const int directCount = roleViewNodeCount(direct, resource);
    const int indirectCount = roleViewNodeCount(indirect, resource);
    stream.print("Direct " + resource.toString());
    stream << directCount;
    stream.print(velk::reports::getRatio<int>(directCount, total));
    stream << velk::utils::endl;
    stream.print("Indirect " + resource.toString());
    stream << indirectCount;
    stream.print(velk::reports::getRatio<int>(indirectCount, total));
    stream << velk::utils::endl;
    // This call must come before the other two: its row still uses the three columns set above,
    // and they are cleared after it. The next two printers lay out columns of their own.
    printPossiblyConstrainedResources(total, direct, indirect, resource, stream);
    printContactsWithMostResources(indirect, ego, resource, stream);
    printContactsWithUniqueResources(direct, indirect, ego, resource, stream);
}

void CReportRoleView::printPossiblyConstrainedResources(int total, const Network& direct, const Network& indirect,
                                                        const kvr::NodeSetID& resource, OutStream& stream)
{
    const auto a = roleViewFindNodeset(direct, resource);
    const auto b = roleViewFindNodeset(indirect, resource);
    // If either network lacks the resource set, the row and its explanation are both left out.
    if (a == direct.nodeSets.end() || b == indirect.nodeSets.end()) return;
    const int count = computeConstrainedResources(*a, *b);
    stream.print("Possibly constrained resources");
    stream << count;
    stream.print(velk::reports::getRatio<int>(count, total));
    stream << velk::utils::endl;
    stream.clearColumns();
    stream.printLine("Possibly constrained resources are both directly and indirectly linked to the ego.");
}

void CReportRoleView::printContactsWithMostResources(const Network& indirect, const kvr::netalgs::Ego& ego,
                                                     const kvr::NodeSetID& resource, OutStream& stream)
{
    const Network::Graph* graph = roleViewFindGraph(indirect, ego.nodeset, resource);
    const auto names = roleViewFindNodeset(indirect, ego.nodeset);
    if (graph == nullptr || names == indirect.nodeSets.end()) return;
    stream.clearColumns();
    stream.printLine("Contacts with the most resources (directly linked nodes with the most resources):");
    stream.columns("20 20");
    stream.printTitle(OutStream::Title("Name", 1));
    stream.printTitle(OutStream::Title("Number of resources", 1));
    stream << velk::utils::endl;
    stream.printUnderlines('-');
    std::vector<float> sums;
    // The edges made by computeIndirectResourceNetwork weigh 1, so the out-degree of a contact
    // stands for its number of resources, not for link strength.
    kvr::graphmeasures::degree(*graph, true, kvr::graphmeasures::DEGREE_OUT, sums);
    const std::vector<int> order = kvr::rank::getRankedIndices(sums, kvr::rank::TOP);
    for (std::size_t i = 0; i < order.size() && i < 5; ++i) {
        const float sum = sums[static_cast<std::size_t>(order[i])];
        // At most five names are printed. The order runs from the top down, so the first zero ends
        // the table: sums of 0, 3 and 1 are visited as 3, 1, 0 and give two rows.
        if (sum == 0) break;
        stream.print(names->getNodeName(order[i]));
        stream.printDecimal(sum);
        stream << velk::utils::endl;
    }
    stream.clearColumns();
    stream.endOfLine();
}

void CReportRoleView::printContactsWithUniqueResources(const Network& direct, const Network& indirect,
                                                       const kvr::netalgs::Ego& ego, const kvr::NodeSetID& resource,
                                                       OutStream& stream)
{
    CUnionNetworkT<Network> merger;
    Network united;
    // Both calls write into the same network, so united ends up covering the nodes of the direct
    // and the indirect network, and positions in rows and resources apply to both.
    merger.compute(direct, united);
    merger.compute(indirect, united);
    const auto rows = roleViewFindNodeset(united, ego.nodeset);
    const auto resources = roleViewFindNodeset(united, resource);
    if (roleViewFindGraph(united, ego.nodeset, resource) == nullptr || rows == united.nodeSets.end() ||
        resources == united.nodeSets.end())
        return;
    // The direct and the indirect network name their graphs differently, so
    // the union may keep one graph of each: their edges are summed into one.
    Network::Graph combined(static_cast<int>(rows->nodeIds.size()), static_cast<int>(resources->nodeIds.size()));
    for (const auto& part : united.graphs) {
        if (part.id.type.source.id != ego.nodeset.id || part.id.type.target.id != resource.id) continue;
        // A graph need not have the size of the node sets used for combined, so rows and columns
        // are both checked before an edge is added. atWithInsertion gives an entry to add to even
        // where none exists yet.
        for (int i = 0; i < part.rows() && i < combined.rows(); ++i)
            for (auto it = part.edgesBegin(i), last = part.edgesEnd(i); it != last; ++it)
                if (it.alter() < combined.cols()) combined.atWithInsertion(i, it.alter()) += it.value();
    }
    const Network::Graph* graph = &combined;
    std::vector<float> holders;
    kvr::graphmeasures::degree(*graph, true, kvr::graphmeasures::DEGREE_IN, holders);
    if (graph->rows() < 1) return;
    stream.clearColumns();
    stream.printLine("Contacts with the unique resources (directly linked nodes with exclusive resources):");
    stream.columns("20 20");
    stream.printTitle(OutStream::Title("Name", 1));
    stream.printTitle(OutStream::Title("Unique resources", 1));
    stream << velk::utils::endl;
    stream.printUnderlines('-');
    for (int i = 0; i < graph->rows(); ++i) {
        // The ego gets no row of its own, but its links do count in holders. A resource the ego
        // shares with a contact is therefore not unique to that contact.
        if (rows->nodeIds[static_cast<std::size_t>(i)] == ego.node) continue;
        std::vector<int> unique;
        // A resource is unique when its in-degree is exactly 1. With edges of weight 1 from row 0
        // to 5, row 1 to 5 and row 1 to 6, resource 5 has 2 and resource 6 has 1, so row 1 lists
        // only 6.
        for (auto it = graph->edgesBegin(i), last = graph->edgesEnd(i); it != last; ++it)
            if (static_cast<std::size_t>(it.alter()) < holders.size() &&
                holders[static_cast<std::size_t>(it.alter())] == 1.0f)
                unique.push_back(it.alter());
        if (unique.empty()) continue;
        stream.print(rows->getNodeName(i));
        stream.print(velk::reports::getNodeNames(unique, *resources));
        stream << velk::utils::endl;
    }
}

// ---------------------------------------------------------------- exclusivity measures

namespace velk {
namespace reports {

// Appends two measures for each of the five target types, ten entries in a fixed order, behind
// whatever the list already holds.
template <class L>
void addExclusivityMeasures(L& measures, const kvr::NodeSetType& egoType)
{
    for (const kvr::NodeSetType& alter : {kvr::Knowledge, kvr::Resource, kvr::Task, kvr::Event, kvr::Location})
        addExclusivityMeasure(measures, kvr::GraphType(egoType, alter));
}

// Both measures share one graph id with an empty name, so only the source and target types
// identify the graph. The target's type text goes into the titles: "task" gives "Specialization -
// task (relatively unique)".
template <class L>
void addExclusivityMeasure(L& measures, const kvr::GraphType& type)
{
    const kvr::GraphID graph(type, "");
    const std::string target = type.target.type;
    measures.push_back(velk::Measure("exclusivity", "Specialization - " + target + " (relatively unique)", graph));
    measures.push_back(
        velk::Measure("exclusivityComplete", "Complete Exclusivity - " + target + " (complete exclusivity)", graph));
}

// The template bodies are visible only here, so these instantiations provide the code other
// sources link against. Another list type needs its own pair of lines.
template void addExclusivityMeasures<CReportRoleView::EgoMeasures>(CReportRoleView::EgoMeasures&,
                                                                   const kvr::NodeSetType&);
template void addExclusivityMeasure<CReportRoleView::EgoMeasures>(CReportRoleView::EgoMeasures&,
                                                                  const kvr::GraphType&);

}  // namespace reports
}  // namespace velk
