/*
 * Combines networks in three ways: a union merges a network into an accumulating one, an
 * intersection cuts a network down to what another also has, and a difference builds a new network
 * from the first less the second. Nodes are matched by id, and the matches are kept as tables that
 * translate node indices of one network into those of another. Edges are then merged, kept or
 * dropped through these tables, so node sets have to be handled before graphs. The union also
 * handles sources before node sets, because merged nodes refer to sources by their new indices.
 */
#include "kelvra/netops/union_network.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <unordered_set>

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/union_network_statistics.h"
#include "kelvra/xml/attribute_types.h"

namespace {

using kvr::xml::EAttributeCombineMethod;

bool isNumeric(AttributeType type)
{
    return type == AttributeType::NUMBER || type == AttributeType::CATEGORY_NUMBER;
}

// A method filed under the attribute's name wins over the defaults. Without one, NUMBER and
// CATEGORY_NUMBER take numberCombineMethod and other types take stringCombineMethod.
template <class Validator>
EAttributeCombineMethod combineMethodFor(const Validator& validator, const AttributeInfo& info)
{
    const auto it = validator.attributeCombineMethods.find(info.name);
    if (it != validator.attributeCombineMethods.end()) return it->second;
    return isNumeric(info.type) ? validator.numberCombineMethod : validator.stringCombineMethod;
}

// The value of entry `i` of an index list read from a file, checked against
// the list it indexes.
bool inRange(int i, std::size_t size)
{
    return i >= 0 && static_cast<std::size_t>(i) < size;
}

}  // namespace

// ---------------------------------------------------------------------------
// Node attributes

namespace kvr {
namespace union_network {

// Merges the attributes of one input node into one union node. The lookup asks whether the node
// set has the attribute, not whether the node has a value. A node that was just appended therefore
// goes through the combining branch for attributes the set already knows, and through the copying
// branch only for attributes new to the set.
template <class Validator>
void unionNodeAttributes(Validator& validator, const CNodeSet& input, int inputNode, CNodeSet& unionNodeSet,
                         int unionNode)
{
    for (const auto& entry : input.nodeAttributes) {
        const AttributeInfo& info = entry.first;
        auto found = unionNodeSet.nodeAttributes.find(info.name);
        if (found != unionNodeSet.nodeAttributes.end()) {
            // The two descriptions of the attribute are compared before any value is combined.
            kvr::xml::equalAttributeIdentityException(found->first, info);
            validator.combineNodeAttributeValues(entry.second, inputNode, combineMethodFor(validator, info),
                                                 found->second, unionNode);
        } else {
            auto created = unionNodeSet.nodeAttributes.getOrCreate(info);
            created->second.copyValues(unionNode, entry.second, inputNode);
        }
    }
}

}  // namespace union_network
}  // namespace kvr

// ---------------------------------------------------------------------------
// CUnionNetworkT

template <class Net>
const char* const CUnionNetworkT<Net>::UNION_COUNT = "unionCount";

template <class Net>
CUnionNetworkT<Net>::CUnionNetworkT() = default;

// The count lives in kvr::union_network, shared with the union statistics.
template <class Net>
int CUnionNetworkT<Net>::getUnionCount(const Net& network)
{
    return kvr::union_network::getUnionCount(network);
}

template <class Net>
void CUnionNetworkT<Net>::incrementUnionCount(const Net& network, Net& unionNetwork)
{
    kvr::union_network::incrementUnionCount(network, unionNetwork);
}

template <class Net>
void CUnionNetworkT<Net>::setUnionCount(Net& network, int n)
{
    kvr::union_network::setUnionCount(network, n);
}

template <class Net>
void CUnionNetworkT<Net>::log(const std::string& line) const
{
    if (logStream != nullptr) *logStream << line << '\n';
}

// A failure goes to the log when there is one and otherwise to standard error, so an attribute
// that could not be merged leaves a trace either way.
template <class Net>
void CUnionNetworkT<Net>::reportAttributeFailure(const std::string& line) const
{
    if (logStream != nullptr)
        log(line);
    else
        std::cerr << "Warning: " << line << std::endl;
}

template <class Net>
void CUnionNetworkT<Net>::compute(const Net& network, Net& unionNetwork)
{
    validator.validate(unionNetwork);

    // The accumulator's values stand for the networks merged into it so far,
    // so an average weighs them by that count: the running mean.
    const int scale =
        unionMethod == kvr::graphalgs::UNION_AVERAGE ? std::max(1, getUnionCount(unionNetwork)) : 1;
    // The scale is at least 1, so an accumulator with a count of 0 still weighs as one network.
    // For methods other than the average it is 1, which leaves stored edge values unchanged when
    // unionGraphEdges multiplies by it.
    edgeScale = scale;
    validator.averageWeight = static_cast<double>(scale);

    // Must come after the scale is taken. An accumulator that stands for 3 networks has to weigh 3
    // against the new one, and reading the count after this call would include the new network in
    // that weight.
    incrementUnionCount(network, unionNetwork);

    // "unionCount" is kept by incrementUnionCount; combining the input's own
    // count into it as well would count the input's networks twice.
    CAttributeCollectionT<CAttribute> properties;
    for (const CAttribute& a : network.properties)
        if (a.name != UNION_COUNT) properties.add(a);
    unionAttributes("network " + unionNetwork.id, properties, validator, unionNetwork.properties);

    log("Computing the union of network " + network.id + " and network " + unionNetwork.id);
    unionSources(network, unionNetwork);
    unionNodeSets(network, unionNetwork);
    unionGraphs(network, unionNetwork);
}

template <class Net>
bool CUnionNetworkT<Net>::compute(const Net& network, const kvr::GraphID& id, Net& unionNetwork)
{
    validator.validate(unionNetwork);
    const auto graph = network.getGraph(id, false);
    // Leaves before the count is raised or a source or node is merged, so an id the network does
    // not have adds nothing to the union.
    if (graph == network.graphs.end()) return false;

    incrementUnionCount(network, unionNetwork);
    log("Computing the union of graph " + id.toString() + "from network " + network.id + " and network " +
        this->id);
    unionSources(network, unionNetwork);

    const auto source = network.getNodeSet(graph->id.type.source, true);
    const auto target = network.getNodeSet(graph->id.type.target, true);
    nodePositions.clear();
    unionNodeSet(*source, unionNetwork);
    // A graph within one node set has the same set on both sides. Merging it a second time would
    // combine its attribute values into the union twice.
    if (target != source) unionNodeSet(*target, unionNetwork);

    // Both lookups find an entry, since unionNodeSet has just filed a position table under each of
    // these ids.
    const auto rows = nodePositions.find(source->id);
    const auto cols = nodePositions.find(target->id);
    unionGraph(*graph, rows->second, cols->second, unionNetwork);
    return true;
}

template <class Net>
void CUnionNetworkT<Net>::unionSources(const Net& network, Net& unionNetwork)
{
    sourcePositions.clear();
    for (const CSource& source : network.sources.sources) {
        int index = -1;
        const bool added = unionNetwork.sources.add(source, index);
        if (!added) {
            CSource& existing = unionNetwork.sources.sources[static_cast<std::size_t>(index)];
            unionAttributes("document " + existing.name, source.properties, validator, existing.properties);
        }
        // Entry i is the union's index for input source i, whether the source was added or already
        // there. One entry is pushed for each source, so the table can be indexed directly by the
        // source indices of the input's nodes.
        sourcePositions.push_back(index);
    }
}

template <class Net>
void CUnionNetworkT<Net>::unionNodeSets(const Net& network, Net& unionNetwork)
{
    nodePositions.clear();
    for (const CNodeSet& nodeSet : network.nodeSets) unionNodeSet(nodeSet, unionNetwork);
}

template <class Net>
void CUnionNetworkT<Net>::unionNodeSet(const CNodeSet& nodeSet, Net& unionNetwork)
{
    auto target = unionNetwork.getNodeSet(nodeSet.id, false);
    if (target == unionNetwork.nodeSets.end()) {
        log("Network 1 alone contains node set = " + nodeSet.id.type);
        // The new set starts with no nodes. The merge below then finds none of the input's ids in
        // it and appends them by the same path that serves an existing set.
        target = unionNetwork.addNodeSet(CNodeSet(nodeSet.id, 0));
    } else {
        log("Both networks contain node set = " + nodeSet.id.type);
    }
    unionAttributes("nodeset " + target->id.id, nodeSet.properties, validator, target->properties);
    unionNodeSets(nodeSet, unionNetwork, nodePositions[nodeSet.id]);
}

// Merges the nodes of one input set and fills positions, which gives the union index of each input
// node and is what the edge merge later translates rows and columns with. It works in two passes:
// nodes found in the union are merged at once, the others are collected and appended together.
template <class Net>
void CUnionNetworkT<Net>::unionNodeSets(const CNodeSet& nodeSet, Net& unionNetwork, std::vector<int>& positions)
{
    const auto target = unionNetwork.getNodeSet(nodeSet.id, false);
    if (target == unionNetwork.nodeSets.end())
        throw kvr_exception("Target nodeset does not contain nodeset: " + nodeSet.id.toString());

    // Measures stored earlier belong to the node set as it was before this merge, so they are
    // dropped.
    target->nodeMeasures.measures.clear();

    const int n = static_cast<int>(nodeSet.nodeIds.size());
    positions.assign(static_cast<std::size_t>(n), -1);
    // The id index is kept between calls for each union node set. follow has to run before the
    // first lookup, and followAppended after nodes are added, to keep it in step with the set.
    kvr::NodeIdIndex& index = nodeIndexMaps[target->id];
    index.follow(*target);
    const int m = static_cast<int>(target->nodeIds.size());

    // Translates a node's source indices into the union's through sourcePositions. An index
    // outside that table is skipped.
    auto addSources = [&](int inputNode, int unionNode) {
        for (int s : nodeSet.nodeSources.get(inputNode).indices)
            if (inRange(s, sourcePositions.size()))
                target->nodeSources.addSourceIndex(unionNode, sourcePositions[static_cast<std::size_t>(s)]);
    };

    std::vector<int> collected;
    // New nodes get the places they will have after the append, starting at the old size m. With m
    // = 5 and three input nodes of which only the second is known, at index 2, positions becomes
    // 5, 2, 6.
    for (int i = 0; i < n; ++i) {
        const kvr::string_lowercase& nodeId = nodeSet.nodeIds[static_cast<std::size_t>(i)];
        const int j = index.find(nodeId);
        if (j >= 0) {
            log("\tBoth networks contain node " + nodeId);
            positions[static_cast<std::size_t>(i)] = j;
            kvr::union_network::unionNodeAttributes(validator, nodeSet, i, *target, j);
            addSources(i, j);
        } else {
            log("\tNetwork 1 alone contains the node " + nodeId);
            positions[static_cast<std::size_t>(i)] = m + static_cast<int>(collected.size());
            collected.push_back(i);
        }
    }

    if (collected.empty()) return;
    // All new nodes are added in one call, and before anything is written to them, because the
    // ids, attributes and sources below are set at indices from m upward that do not exist until
    // then.
    unionNetwork.appendNodes(target, static_cast<int>(collected.size()));
    for (std::size_t k = 0; k < collected.size(); ++k) {
        const int i = collected[k];
        // The same sum as in the first pass, so node i lands at the place already recorded in
        // positions.
        const int j = m + static_cast<int>(k);
        target->setNodeId(j, nodeSet.nodeIds[static_cast<std::size_t>(i)]);
        kvr::union_network::unionNodeAttributes(validator, nodeSet, i, *target, j);
        addSources(i, j);
    }
    index.followAppended(*target, m);
}

template <class Net>
void CUnionNetworkT<Net>::unionAttributes(const std::string& description,
                                          const CAttributeCollectionT<CAttribute>& incoming,
                                          Validator& attributeValidator, CAttributeCollectionT<CAttribute>& target)
{
    for (const CAttribute& a : incoming) {
        // The try block is inside the loop, so an attribute that cannot be merged is reported and
        // the ones after it are still handled.
        try {
            const bool singleValued = kvr::xml::equalsOrAddIdentity(a, attributeValidator.identities)->singleValued;
            CAttributeCollectionT<CAttribute>::iterator existing;
            if (target.get(a.name, existing)) {
                const EAttributeCombineMethod method = combineMethodFor(attributeValidator, a);
                // keepAll stores the incoming value beside the existing one of the same name. An
                // attribute whose identity is single valued cannot take a second entry, so it is
                // combined with the existing one even under keepAll.
                if (method == EAttributeCombineMethod::keepAll && !singleValued)
                    target.add(a);
                else
                    attributeValidator.combineAttributeValues(a, method, *existing);
            } else {
                target.add(a);
            }
        } catch (const kvr_exception& e) {
            reportAttributeFailure("Could not union an attribute for " + description + ": " + e.what());
        }
    }
}

template <class Net>
void CUnionNetworkT<Net>::unionGraphs(const Net& network, Net& unionNetwork)
{
    const int count = static_cast<int>(network.graphs.size());
    for (int p = 0; p < count; ++p) unionGraph(network, p, unionNetwork);
}

template <class Net>
void CUnionNetworkT<Net>::unionGraph(const Net& network, int position, Net& unionNetwork)
{
    if (position < 0 || static_cast<std::size_t>(position) >= network.graphs.size())
        throw kvr_exception("Invalid graph position: " + std::to_string(position));
    const Graph& graph = *std::next(network.graphs.begin(), position);
    // The tables are those filed by unionNodeSet. Calling this before the node sets are merged
    // ends in one of the two exceptions below.
    const auto rows = nodePositions.find(graph.id.type.source);
    if (rows == nodePositions.end()) throw kvr_exception("Row node set not found in the map.");
    const auto cols = nodePositions.find(graph.id.type.target);
    if (cols == nodePositions.end()) throw kvr_exception("Column node set not found in the map.");
    unionGraph(graph, rows->second, cols->second, unionNetwork);
}

template <class Net>
void CUnionNetworkT<Net>::unionGraph(const Graph& graph, const std::vector<int>& rowPositions,
                                     const std::vector<int>& columnPositions, Net& unionNetwork)
{
    auto target = unionNetwork.getGraph(graph.id, false);
    if (target == unionNetwork.graphs.end()) {
        const kvr::NodeSetID& source = graph.id.type.source;
        const kvr::NodeSetID& dest = graph.id.type.target;
        // Both node sets must already be in the union, so a graph is never added between sets that
        // are not there.
        if (unionNetwork.getNodeSet(source, false) == unionNetwork.nodeSets.end())
            throw kvr_exception("NodeSet type " + source.type + " does not exist in the union network.");
        if (unionNetwork.getNodeSet(dest, false) == unionNetwork.nodeSets.end())
            throw kvr_exception("NodeSet type " + dest.type + " does not exist in the union network.");
        target = unionNetwork.addGraph(graph.id);
        target->matrixProperties = graph.matrixProperties;
        // A new graph takes over the input's flags except this one, which depends on the method.
        // Under UNION_COUNT, for example, a stored 1 that is met again becomes 2, so a binary
        // input does not make a binary union.
        target->matrixProperties.binary = unionMethod == kvr::graphalgs::UNION_BINARY;
    } else {
        if (graph.id.type.source.id != target->id.type.source.id)
            throw kvr_exception("The network " + graph.id.id + " (with source nodeclass " + graph.id.type.source.id +
                                ") already exists in the union with source nodeclass " +
                                target->id.type.source.id + ".");
        if (graph.id.type.target.id != target->id.type.target.id)
            throw kvr_exception("The network " + graph.id.id + " (with target nodeclass " + graph.id.type.target.id +
                                ") already exists in the union with target nodeclass " +
                                target->id.type.target.id + ".");
        // One input without symmetry is enough to break that of the union, hence the "and".
        // Self-loops allowed in either graph can occur in the union, hence the "or".
        target->matrixProperties.symmetric = target->matrixProperties.symmetric && graph.matrixProperties.symmetric;
        target->matrixProperties.diagonal = target->matrixProperties.diagonal || graph.matrixProperties.diagonal;
    }
    unionAttributes("graph " + target->id.id, graph.properties, validator, target->properties);
    unionGraphEdges(graph, rowPositions, columnPositions, *target);
}

// Merges the links of one graph into the union graph in three stages: gather and sort them by
// union position, search all distinct positions in the stored rows, then combine the hits and
// insert the rest row by row. A link new to the union enters with its own value; only positions
// already held go through the union method.
template <class Net>
void CUnionNetworkT<Net>::unionGraphEdges(const Graph& graph, const std::vector<int>& rowPositions,
                                          const std::vector<int>& columnPositions, Graph& unionGraph)
{
    // Subscripting creates an entry for this graph if there is none yet.
    validator.graphIdentities[unionGraph.id];
    // The position tables are indexed by the graph's own rows and columns below, so they have to
    // cover both dimensions.
    if (static_cast<std::size_t>(graph.rows()) > rowPositions.size() ||
        static_cast<std::size_t>(graph.cols()) > columnPositions.size())
        throw kvr_exception("The graph " + graph.id.id + " is larger than its node sets.");

    const bool binary = graph.matrixProperties.binary;
    const double c = static_cast<double>(edgeScale);
    // s is the stored value and x the incoming one. For the average with c = 3, s = 2 and x = 6
    // the result is (6 + 3 * 2) / 4 = 3. The sum is done in double and narrowed to float only at
    // the end.
    auto combine = [this, c](float& s, float x) {
        double value;
        switch (unionMethod) {
        case kvr::graphalgs::UNION_AVERAGE:
            // The running mean over the networks merged so far.
            value = (static_cast<double>(x) + c * static_cast<double>(s)) / (c + 1.0);
            break;
        case kvr::graphalgs::UNION_COUNT:
            // Counting: how many merged networks held the position.
            value = static_cast<double>(s) + 1.0;
            break;
        default:
            value = kvr::graphalgs::unionValue(unionMethod, x, static_cast<float>(c * static_cast<double>(s)));
            break;
        }
        s = static_cast<float>(value);
    };

    // All the graph's links at once, in the union's row and column order:
    // their positions in the union rows are searched side by side, so that
    // the searches wait on memory together rather than one after another,
    // then each union row takes its new links in one pass. A position met
    // twice (two input nodes of one id) combines in input order.
    struct Link {
        std::uint64_t position;  // union row << 32 | union column
        std::uint32_t order;
        float value;
    };
    std::vector<Link> links;
    links.reserve(graph.edges.nonZeros());
    bool fits = true;
    for (int r = 0; r < graph.rows() && fits; ++r) {
        const auto& row = graph.edges.row(r);
        const int R = rowPositions[static_cast<std::size_t>(r)];
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int C = columnPositions[static_cast<std::size_t>(row.index(k))];
            // A position of -1 or one beyond the union graph stops the gathering; the exception
            // for it waits until the end of the method.
            if (R < 0 || C < 0 || R >= unionGraph.rows() || C >= unionGraph.cols()) {
                // The links before it are merged, as they would be one by one.
                fits = false;
                break;
            }
            // Row and column share one integer, so a single comparison orders by row and then by
            // column. Row 2, column 5 gives 2 * 4294967296 + 5 = 8589934597. Both are known to be
            // non-negative here, so the column cannot spill into the row's half. Links of a binary
            // graph count as 1, whatever value is stored.
            links.push_back({static_cast<std::uint64_t>(R) << 32 | static_cast<std::uint32_t>(C),
                             static_cast<std::uint32_t>(links.size()), binary ? 1.0f : row.value(k)});
        }
    }
    // std::sort does not keep equal elements in order, so order decides between links at the same
    // position. The result of an average depends on the order in which values are combined.
    std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) {
        return a.position < b.position || (a.position == b.position && a.order < b.order);
    });
    auto rowOf = [](const Link& link) { return static_cast<int>(link.position >> 32); };
    auto columnOf = [](const Link& link) { return static_cast<int>(link.position & 0xffffffffu); };

    // One search per distinct position: the first stored column not below
    // the link's lies in [base, base + n].
    std::vector<std::size_t> firsts;
    // Holds where each run of equal positions starts: links at positions 7, 7, 9 give 0, 2.
    for (std::size_t k = 0; k < links.size(); ++k)
        if (k == 0 || links[k].position != links[k - 1].position) firsts.push_back(k);
    std::vector<const int*> bases(firsts.size());
    std::vector<std::size_t> sizes(firsts.size());
    bool searching = false;
    // Each search starts with the whole stored row as its window. Rows with no column or just one
    // need no halving.
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        const auto& unionRow = unionGraph.edges.row(rowOf(links[firsts[i]]));
        bases[i] = unionRow.indexPtr();
        sizes[i] = unionRow.size();
        searching = searching || sizes[i] > 1;
    }
    // Each round halves all open windows once. For stored columns 1, 4, 6, 9 and a link at 6,
    // base[2] = 6 is not below 6, so the window becomes 1, 4; then base[1] = 4 is below 6, so it
    // ends on column 4. The column sought is the next one, which the combining loop below allows
    // for.
    while (searching) {
        searching = false;
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            std::size_t n = sizes[i];
            if (n <= 1) continue;
            const std::size_t half = n / 2;
            const int* base = bases[i];
            if (base[half] < columnOf(links[firsts[i]])) base += half;
            n -= half;
            // After the halving, base + n / 2 is the column this search compares in its next
            // round. Other searches run before that, which gives the memory time to arrive.
            __builtin_prefetch(base + n / 2);
            bases[i] = base;
            sizes[i] = n;
            searching = searching || n > 1;
        }
    }

    // The values found are fetched ahead of their combining, as the columns were.
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        const auto& unionRow = unionGraph.edges.row(rowOf(links[firsts[i]]));
        // Columns and values of a row run in parallel, so the offset of the column is also that of
        // its value. An empty row has nothing to fetch.
        if (!unionRow.empty()) __builtin_prefetch(unionRow.valuePtr() + (bases[i] - unionRow.indexPtr()));
    }

    std::vector<int> newColumns;
    std::vector<float> newValues;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        const std::size_t first = firsts[i];
        // The links in [first, last) all share one union position.
        const std::size_t last = i + 1 < firsts.size() ? firsts[i + 1] : links.size();
        const int R = rowOf(links[first]);
        const int C = columnOf(links[first]);
        auto& unionRow = unionGraph.edges.row(R);
        const int* columns = unionRow.indexPtr();
        std::size_t at = static_cast<std::size_t>(bases[i] - columns);
        // A window of one may have ended on a column still below C, and then the place is one
        // further. An empty row keeps at = 0, which the size test below treats as not found.
        if (sizes[i] == 1 && columns[at] < C) ++at;
        float* value;
        std::size_t next = first;
        if (at < unionRow.size() && columns[at] == C) {
            // The position is already held, so all links of the run, the first included, are
            // combined into the stored value.
            value = &unionRow.value(at);
        } else {
            newColumns.push_back(C);
            newValues.push_back(links[first].value);
            // For a new position the first link is the starting value and the loop below adds only
            // the others. The pointer holds because nothing is pushed to newValues until this run
            // is finished.
            value = &newValues.back();
            ++next;
        }
        for (; next < last; ++next) combine(*value, links[next].value);
        // New links are inserted once the next position lies in another row. Inserting earlier
        // could move the row's storage while later positions still hold pointers into it through
        // bases. The columns are ascending, as insertSorted needs, because the links were sorted.
        if (i + 1 == firsts.size() || rowOf(links[firsts[i + 1]]) != R) {
            unionRow.insertSorted(newColumns.data(), newValues.data(), newColumns.size());
            newColumns.clear();
            newValues.clear();
        }
    }
    if (!fits) throw kvr_exception("The graph " + graph.id.id + " does not fit its union graph.");
}

// ---------------------------------------------------------------------------
// CIntersectNetworkT

template <class Net>
void CIntersectNetworkT<Net>::log(const std::string& line) const
{
    if (logStream != nullptr) *logStream << line << '\n';
}

// Cuts intersectNetwork down in place; network is only read. intersectNodeSets fills
// subsetIndices, which intersectGraphs needs, so the two calls cannot change places.
template <class Net>
void CIntersectNetworkT<Net>::compute(const Net& network, Net& intersectNetwork)
{
    log("Computing the intersection of network " + network.id + " and network " + intersectNetwork.id);
    intersectNodeSets(network, intersectNetwork);
    intersectGraphs(network, intersectNetwork);
}

template <class Net>
void CIntersectNetworkT<Net>::intersectNodeSets(const Net& network, Net& intersectNetwork)
{
    subsetIndices.clear();
    for (auto p = intersectNetwork.nodeSets.begin(); p != intersectNetwork.nodeSets.end();) {
        const auto other = network.getNodeSet(p->id, false);
        if (other != network.nodeSets.end()) {
            log("Both networks contain node set = " + p->id.toString());
            intersectNodeSet(*other, intersectNetwork, p);
            ++p;
        } else {
            log("Network " + network.id + " does not contain node set = " + p->id.toString());
            // Removing the set invalidates p, so the loop goes on from the iterator handed back.
            p = intersectNetwork.removeNodeSet(p);
        }
    }
}

template <class Net>
void CIntersectNetworkT<Net>::intersectNodeSet(const CNodeSet& other, Net& intersectNetwork,
                                               NodeSetsIterator nodeSet)
{
    const kvr::NodeIndexMap index(other);
    std::vector<int> keep;
    std::vector<int> positions;
    // keep and positions grow together: entry k of keep is a shared node's index in the set being
    // cut, and entry k of positions is the same node's index in the other network.
    for (std::size_t i = 0; i < nodeSet->nodeIds.size(); ++i) {
        const auto found = index.find(nodeSet->nodeIds[i]);
        if (found == index.end()) continue;
        keep.push_back(static_cast<int>(i));
        positions.push_back(found->second);
    }
    SubsetIndex subset;
    // Sorts the shared nodes by their index in the other network and remembers which kept node
    // each one is. Positions 4, 0, 2 give the order 1, 2, 0 and the sorted positions 0, 2, 4.
    subset.order.resize(positions.size());
    std::iota(subset.order.begin(), subset.order.end(), 0);
    std::stable_sort(subset.order.begin(), subset.order.end(), [&positions](int a, int b) {
        return positions[static_cast<std::size_t>(a)] < positions[static_cast<std::size_t>(b)];
    });
    subset.positions.reserve(positions.size());
    for (int k : subset.order) subset.positions.push_back(positions[static_cast<std::size_t>(k)]);
    subsetIndices[nodeSet->id] = std::move(subset);
    intersectNetwork.subsetNodes(nodeSet, keep);
}

template <class Net>
void CIntersectNetworkT<Net>::intersectGraphs(const Net& network, Net& intersectNetwork)
{
    for (auto h = intersectNetwork.graphs.begin(); h != intersectNetwork.graphs.end();) {
        const auto other = network.getGraph(h->id, false);
        if (other == network.graphs.end()) {
            // A graph that the other network lacks has no edges in common with it and is removed
            // whole.
            h = intersectNetwork.graphs.erase(h);
        } else {
            intersectGraph(*other, *h);
            ++h;
        }
    }
}

template <class Net>
void CIntersectNetworkT<Net>::intersectGraph(const Graph& other, Graph& graph)
{
    const auto rows = subsetIndices.find(graph.id.type.source);
    const auto cols = subsetIndices.find(graph.id.type.target);
    if (rows == subsetIndices.end() || cols == subsetIndices.end())
        throw kvr_exception("No subset index for the node sets of graph " + graph.id.toStringWithType());
    // shared is the other graph restricted to the common nodes. The order lists renumber its rows
    // and columns to match the kept nodes of the graph being cut, so equal cell indices mean equal
    // node ids when the two are intersected. This relies on the node sets having been cut
    // beforehand.
    Graph shared(static_cast<int>(rows->second.positions.size()), static_cast<int>(cols->second.positions.size()));
    kvr::graphalgs::copySubgraph(other, rows->second.positions, cols->second.positions, shared, rows->second.order,
                                 cols->second.order);
    kvr::graphalgs::intersectGraph(shared, unionMethod, graph);
}

// ---------------------------------------------------------------------------
// CDifferenceNetworkT

template <class Net>
void CDifferenceNetworkT<Net>::RemovePosMap::initialize(const Net& first, const Net& second)
{
    positions.clear();
    sizes.clear();
    for (const CNodeSet& nodeSet : first.nodeSets) set(nodeSet, second);
}

template <class Net>
void CDifferenceNetworkT<Net>::RemovePosMap::set(const CNodeSet& nodeSet, const Net& second)
{
    const int n = static_cast<int>(nodeSet.nodeIds.size());
    std::vector<int>& pos = positions[nodeSet.id];
    pos.resize(static_cast<std::size_t>(n));
    // Each node starts out keeping its own index. That is already the answer when the second
    // network lacks the node set, and its size is then the full n.
    std::iota(pos.begin(), pos.end(), 0);
    const auto other = second.getNodeSet(nodeSet.id, false);
    if (other == second.nodeSets.end()) {
        sizes[nodeSet.id] = n;
        return;
    }
    const kvr::UnorderedNodeIdSet ids(*other);
    // Surviving nodes are numbered without gaps, and nodes that the second network also has get
    // -1. For nodes a, b, c, d with b in both networks the table is 0, -1, 1, 2 and the size 3.
    int kept = 0;
    for (int i = 0; i < n; ++i)
        pos[static_cast<std::size_t>(i)] = ids.count(nodeSet.nodeIds[static_cast<std::size_t>(i)]) ? -1 : kept++;
    sizes[nodeSet.id] = kept;
}

template <class Net>
const std::vector<int>& CDifferenceNetworkT<Net>::RemovePosMap::get(const kvr::NodeSetID& id) const
{
    const auto it = positions.find(id);
    if (it == positions.end()) throw kvr_exception("No map entry for nodeset " + id.toString());
    return it->second;
}

template <class Net>
int CDifferenceNetworkT<Net>::RemovePosMap::getSize(const kvr::NodeSetID& id) const
{
    const auto it = sizes.find(id);
    if (it == sizes.end()) throw kvr_exception("No size map entry for nodeset " + id.toString());
    return it->second;
}

template <class Net>
void CDifferenceNetworkT<Net>::compute(const Net& first, const Net& second, Net& difference)
{
    // The result is emptied before the inputs are read, so difference must be a separate object
    // from first and second.
    difference.clear();
    if (onlyEdges)
        subtractOnlyEdges(first, second, difference);
    else
        subtractNodes(first, second, difference);
}

// Removes from the first network the nodes that the second also has, and with them the edges that
// touch these nodes. The graphs of the second network play no part here; only its node ids count.
template <class Net>
void CDifferenceNetworkT<Net>::subtractNodes(const Net& first, const Net& second, Net& difference)
{
    RemovePosMap map;
    map.initialize(first, second);
    for (const CNodeSet& nodeSet : first.nodeSets) {
        const auto target = difference.addNodeSet(CNodeSet(nodeSet.id, 0));
        // The set is brought to its final size first, because copyNode writes to places that must
        // exist.
        difference.appendNodes(target, map.getSize(nodeSet.id));
        const std::vector<int>& pos = map.get(nodeSet.id);
        for (std::size_t i = 0; i < pos.size(); ++i)
            if (pos[i] >= 0) target->copyNode(pos[i], nodeSet, static_cast<int>(i));
    }
    for (const Graph& graph : first.graphs) {
        const auto target = difference.addGraph(graph.id);
        target->properties = graph.properties;
        const std::vector<int>& rows = map.get(graph.id.type.source);
        const std::vector<int>& cols = map.get(graph.id.type.target);
        for (int r = 0; r < graph.rows() && static_cast<std::size_t>(r) < rows.size(); ++r) {
            const int R = rows[static_cast<std::size_t>(r)];
            if (R < 0) continue;
            const auto& row = graph.edges.row(r);
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int c = row.index(k);
                if (static_cast<std::size_t>(c) >= cols.size()) continue;
                const int C = cols[static_cast<std::size_t>(c)];
                // Both ends have survived, so the edge moves to their new indices. With the table
                // 0, -1, 1, 2 for rows and columns, an edge at (0, 2) goes to (0, 1), while one at
                // (0, 1) is dropped.
                if (C >= 0) target->setEdge(R, C, row.value(k));
            }
        }
    }
}

// Keeps the nodes of the first network and drops an edge when the second has a nonzero one between
// the same two node ids in the graph of the same id. The weights are not compared: an edge of 1
// goes even if the other is 2.5.
template <class Net>
void CDifferenceNetworkT<Net>::subtractOnlyEdges(const Net& first, const Net& second, Net& difference)
{
    // For each node of the first network, its index in the second (or -1).
    std::map<kvr::NodeSetID, std::vector<int> > indices;
    for (const CNodeSet& nodeSet : first.nodeSets) {
        difference.addNodeSet(nodeSet);
        std::vector<int>& index = indices[nodeSet.id];
        index.assign(nodeSet.nodeIds.size(), -1);
        const auto other = second.getNodeSet(nodeSet.id, false);
        // The index stays at -1 throughout, so edges that touch this node set are all kept.
        if (other == second.nodeSets.end()) continue;
        const kvr::NodeIndexMap map(*other);
        for (std::size_t i = 0; i < nodeSet.nodeIds.size(); ++i) {
            const auto found = map.find(nodeSet.nodeIds[i]);
            if (found != map.end()) index[i] = found->second;
        }
    }

    std::vector<float> dense;
    for (const Graph& graph : first.graphs) {
        const auto otherGraph = second.getGraph(graph.id, false);
        if (otherGraph == second.graphs.end()) {
            difference.addGraph(graph.id, graph);
            continue;
        }
        const Graph& other = *otherGraph;
        const auto target = difference.addGraph(graph.id);
        target->properties = graph.properties;
        const std::vector<int>& rows = indices.at(graph.id.type.source);
        const std::vector<int>& cols = indices.at(graph.id.type.target);
        // Holds one row of the other graph spread out by column, so each edge can be checked
        // without a search. It has to be all zero whenever a new row is begun.
        dense.assign(static_cast<std::size_t>(other.cols()), 0.0f);
        for (int r = 0; r < graph.rows(); ++r) {
            const auto& row = graph.edges.row(r);
            const int otherRow = static_cast<std::size_t>(r) < rows.size() ? rows[static_cast<std::size_t>(r)] : -1;
            // The row's node has no counterpart in the other graph, so its edges are copied
            // unchanged. This happens before anything is spread into dense, which therefore needs
            // no clearing here.
            if (otherRow < 0 || otherRow >= other.rows()) {
                for (std::size_t k = 0; k < row.size(); ++k) target->setEdge(r, row.index(k), row.value(k));
                continue;
            }
            const auto& spread = other.edges.row(otherRow);
            for (std::size_t k = 0; k < spread.size(); ++k) dense[static_cast<std::size_t>(spread.index(k))] = spread.value(k);
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int c = row.index(k);
                const int otherCol = static_cast<std::size_t>(c) < cols.size() ? cols[static_cast<std::size_t>(c)] : -1;
                // A column without a counterpart cannot hold a matching edge. A stored value of 0
                // in the other graph counts as no edge, so the edge of the first is kept.
                if (otherCol < 0 || otherCol >= other.cols() || dense[static_cast<std::size_t>(otherCol)] == 0.0f)
                    target->setEdge(r, c, row.value(k));
            }
            // Resets only the cells set for this row, so the work follows the number of its links
            // and not the number of columns.
            for (std::size_t k = 0; k < spread.size(); ++k) dense[static_cast<std::size_t>(spread.index(k))] = 0.0f;
        }
    }
}

// ---------------------------------------------------------------------------

using SparseFloatNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// The template bodies are in this source file, so other sources can link only against the network
// types instantiated here. A further type needs its own lines.
template class CUnionNetworkT<SparseFloatNet>;
template class CIntersectNetworkT<SparseFloatNet>;
template class CDifferenceNetworkT<SparseFloatNet>;
template void kvr::union_network::unionNodeAttributes(kvr::xml::ValidateDynetmlAttributes<SparseFloatNet>&,
                                                       const CNodeSet&, int, CNodeSet&, int);
// The cumulative union engine unites node attributes into networks whose
// graphs carry union edge records.
template void kvr::union_network::unionNodeAttributes(
    kvr::xml::ValidateDynetmlAttributes<
        CNetworkT<CSparseGraphT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                                kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                                SparseMatrixT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData> > > >&,
    const CNodeSet&, int, CNodeSet&, int);
