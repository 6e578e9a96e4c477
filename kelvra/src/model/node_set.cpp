/*
 * Stores nodes as parallel data: the ids, the attribute columns, the measure columns and the node
 * sources share one position per node, so an edit that adds or drops nodes has to reach all four.
 * Edits to the ids also change `revision`, which lets a NodeIdIndex notice that its map is stale
 * and rebuild it. NodesetVector lays several node sets end to end and translates between positions
 * in that joint numbering and positions within one node set. Its methods that take position lists
 * walk list and node sets together, which relies on ascending order.
 */
#include "kelvra/model/node_set.h"

#include <algorithm>
#include <atomic>
#include <iostream>

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace {

// A position listed twice removes or keeps its node once, but every per-node
// array counts its nodes from the number of positions; handing them a list
// without repeats keeps those counts equal to the node count.
const std::vector<int>& withoutRepeats(const std::vector<int>& positions, std::vector<int>& storage)
{
    // Compares neighbours only, so repeats are found when equal positions stand together, as in an
    // ascending list: {1,1,4} becomes {1,4}. The usual list without repeats is returned as it is,
    // with no copy. The result refers to one of the two arguments, so both must outlive it.
    if (std::adjacent_find(positions.begin(), positions.end()) == positions.end()) return positions;
    storage = positions;
    storage.erase(std::unique(storage.begin(), storage.end()), storage.end());
    return storage;
}

}  // namespace

std::uint64_t kvr::NodeIdRevision::next()
{
    // One counter serves the whole process, so node sets draw different numbers even from
    // different threads. Relaxed order is enough because the number itself is what counts and no
    // other data is published with it. `fetch_add` returns the old value, hence the + 1: the first
    // call gives 1.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

const AttributeInfo CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY(kvr::string_lowercase("Node Label"),
                                                                   AttributeType::TEXT, true);
const AttributeInfo CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY(
    kvr::string_lowercase("Node Title Property"), AttributeType::CATEGORY_TEXT, true);

CNodeSet::CNodeSet(const kvr::NodeSetID& id, int n) : id(id)
{
    append(n);
}

void CNodeSet::append(int n)
{
    // Zero or a negative count leaves the revision alone too, so indexes built on the ids stay
    // valid.
    if (n <= 0) return;
    revision.change();
    nodeIds.resize(nodeIds.size() + static_cast<std::size_t>(n));
    nodeAttributes.appendNodes(n);
    nodeMeasures.appendNodes(static_cast<unsigned>(n));
    nodeSources.appendNodes(static_cast<unsigned>(n));
}

int CNodeSet::append(const kvr::string_lowercase& nodeId)
{
    // Taken before the push, the old size is the position of the new node.
    const int position = static_cast<int>(nodeIds.size());
    revision.change();
    nodeIds.push_back(nodeId);
    nodeAttributes.appendNodes(1);
    nodeMeasures.appendNodes(1);
    nodeSources.appendNodes(1);
    return position;
}

// Carries over the id and the title; the other attributes are copied by `copyNode` and
// `copyAppend`.
void CNodeSet::append(const CNodeSet& other, int i)
{
    // Copies first: `other` may be this node set.
    const kvr::string_lowercase nodeId = other.nodeIds[static_cast<std::size_t>(i)];
    const std::string title = other.getNodeTitle(i);
    setNodeTitle(append(nodeId), title);
}

void CNodeSet::append(const CNodeSet& other)
{
    // The count is fixed before the loop because `other` may be this node set: three nodes
    // appended to themselves make six, whereas a live size would grow with each step and the loop
    // would not end.
    const int count = static_cast<int>(other.nodeIds.size());
    for (int i = 0; i < count; ++i) append(other, i);
}

void CNodeSet::copyAppend(const CNodeSet& other, const std::vector<int>& nodes)
{
    // Blank nodes are added first and then filled. With 4 nodes present and `nodes` = {2,0},
    // source 2 lands at position 4 and source 0 at position 5. A source position out of range
    // leaves its new node blank, since `copyNode` returns without a change.
    const int first = static_cast<int>(nodeIds.size());
    append(static_cast<int>(nodes.size()));
    for (std::size_t k = 0; k < nodes.size(); ++k) copyNode(first + static_cast<int>(k), other, nodes[k]);
}

void CNodeSet::copyNode(const int& target, const CNodeSet& other, int source)
{
    if (target < 0 || source < 0 || target >= static_cast<int>(nodeIds.size()) ||
        source >= static_cast<int>(other.nodeIds.size()))
        return;
    const int to = target;  // `target` may refer into this node set's data
    revision.change();
    nodeIds[static_cast<std::size_t>(to)] = other.nodeIds[static_cast<std::size_t>(source)];
    copyNodeAttributes(to, other, source);
}

void CNodeSet::copyNodeAttributes(int target, const CNodeSet& other, int source)
{
    // Beyond the negative target, out-of-range positions are ignored too:
    // they would address entries the columns do not have.
    if (target < 0 || target >= static_cast<int>(nodeIds.size()) || source < 0 ||
        source >= static_cast<int>(other.nodeIds.size()))
        return;
    for (const auto& entry : other.nodeAttributes) {
        auto column = nodeAttributes.getOrCreate(entry.first);
        // The catch sits inside the loop, so one column that cannot take the value does not stop
        // the columns after it.
        try {
            column->second.copyValues(target, entry.second, source);
        } catch (const kvr_exception&) {
            // A column of another kind or multiplicity keeps its values.
        }
    }
}

// Unlike `remove`, this passes the list on with its repeats, and the measure count grows by the
// full number of positions.
void CNodeSet::insert(const std::vector<int>& positions)
{
    kvr::util::insertPositions(positions, kvr::string_lowercase(), nodeIds);
    revision.change();
    nodeAttributes.insertNodes(positions);
    nodeMeasures.insertNodes(positions);
    nodeSources.insertNodes(positions);
}

void CNodeSet::remove(const std::vector<int>& listed)
{
    // `storage` must live to the end of the method, as `positions` may refer to it.
    std::vector<int> storage;
    const std::vector<int>& positions = withoutRepeats(listed, storage);
    kvr::util::removePositions(positions, nodeIds);
    revision.change();
    nodeAttributes.removeNodes(positions);
    nodeMeasures.removeNodes(positions);
    nodeSources.removeNodes(positions);
}

void CNodeSet::remove(int i)
{
    remove(std::vector<int>{i});
}

// Keeps the listed nodes and drops the rest. The measure count becomes the length of the list, so
// {0,2,2} has to be cut to {0,2} first to leave a count of 2.
void CNodeSet::subset(const std::vector<int>& listed)
{
    std::vector<int> storage;
    const std::vector<int>& positions = withoutRepeats(listed, storage);
    kvr::util::subsetPositions(positions, nodeIds);
    revision.change();
    nodeAttributes.subsetNodes(positions);
    nodeMeasures.subsetNodes(positions);
    nodeSources.subsetNodes(positions);
}

void CNodeSet::clear()
{
    revision.change();
    nodeIds.clear();
    properties.clear();
    sourceIndices.indices.clear();
    nodeAttributes.attributes.clear();
    // The column containers are emptied directly, so their counts are reset by hand. With a stale
    // `nodeCount`, the next measure created would get a column as long as the old node set.
    nodeAttributes.nodeCount = 0;
    nodeMeasures.measures.clear();
    nodeMeasures.nodeCount = 0;
    nodeSources.clear();
}

// Scans from the front, so a repeated id gives its first position and a missing one gives -1. For
// many lookups NodeIdIndex answers the same question from a hash map.
int CNodeSet::nodeIndex(const kvr::string_lowercase& nodeId) const
{
    for (std::size_t i = 0; i < nodeIds.size(); ++i)
        if (nodeIds[i] == nodeId) return static_cast<int>(i);
    return -1;
}

// `i` must be a valid position; it is not checked here.
void CNodeSet::setNodeId(int i, const std::string& nodeId)
{
    nodeIds[static_cast<std::size_t>(i)] = kvr::string_lowercase(nodeId);
    // Without this a NodeIdIndex would go on finding the node under its former id.
    revision.change();
}

// The property's text names the attribute column that supplies the titles; an empty result means
// that the property is absent or blank.
std::string CNodeSet::getNodeTitleAttributeId() const
{
    CAttributeCollectionT<CAttribute>::const_iterator property;
    if (properties.get(CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name, property)) return property->data.text;
    return std::string();
}

std::string CNodeSet::getNodeTitle(int i) const
{
    // Without a title property the titles are where setNodeTitle and the
    // network readers put them, so titles read from a file reach the pages
    // and are written back.
    std::string column = getNodeTitleAttributeId();
    if (column.empty()) column = DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name;
    CNodeAttributes::const_iterator found;
    if (!nodeAttributes.get(kvr::string_lowercase(column), found)) return std::string();
    return found->second.getValueAsString(i);
}

// The title wins and the id is the fallback, so `i` must be a valid position for a node without a
// title.
std::string CNodeSet::getNodeName(int i) const
{
    std::string title = getNodeTitle(i);
    if (!title.empty()) return title;
    return nodeIds[static_cast<std::size_t>(i)];
}

void CNodeSet::setNodeTitle(int i, const std::string& title)
{
    if (!title.empty()) {
        nodeAttributes.getOrCreate(DEFAULT_NODE_TITLE_PROPERTY_IDENTITY)->second.addString(i, title);
        return;
    }
    CNodeAttributes::iterator column;
    // An empty title clears an existing value but does not create the column just to leave it
    // blank.
    if (nodeAttributes.get(DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name, column)) column->second.clearValue(i);
}

void CNodeSet::addNodeAttribute(int i, const CAttribute& attribute)
{
    if (i < 0) return;
    CNodeAttributeValues& column = nodeAttributes.getOrCreate(attribute)->second;
    // The column is created before the position is compared with its length, so a position past
    // the end drops the value but can still leave a new column.
    if (i < column.nodeCount) column.addValue(i, attribute.data);
}

void CNodeSet::addNodeMeasure(int i, const CAttributeMeasure& measure)
{
    if (i < 0) return;
    std::vector<float>& values = nodeMeasures.getOrCreate(measure.identity);
    if (static_cast<std::size_t>(i) < values.size())
        values[static_cast<std::size_t>(i)] = static_cast<float>(measure.data.number);
}

bool CNodeSet::checkVectorSize(std::size_t size) const
{
    if (size == nodeIds.size()) return true;
    std::cout << "Cannot assign attribute vector: wrong size";
    return false;
}

template <class T>
bool CNodeSet::addAttributeVector(const kvr::string_lowercase& name, const std::vector<T>& values)
{
    if (!checkVectorSize(values.size())) return false;
    // The old column goes first, so its type and multiplicity do not carry over to the new values.
    // The size check comes before this, so a rejected vector leaves the old column in place.
    nodeAttributes.remove(name);
    CNodeAttributeValues& column =
        nodeAttributes.getOrCreate(AttributeInfo(name, AttributeType::NUMBER, true))->second;
    // Values are stored as float, so large integers are rounded: 16777217 becomes 16777216.
    for (std::size_t i = 0; i < values.size(); ++i)
        column.addNumber(static_cast<int>(i), static_cast<float>(values[i]));
    return true;
}

bool CNodeSet::addAttributeVector(const kvr::string_lowercase& name, const std::vector<std::string>& values)
{
    if (!checkVectorSize(values.size())) return false;
    nodeAttributes.remove(name);
    // Categorical: a plain text column is neither categorical nor
    // continuous, so the attribute analyses would pass these values by.
    CNodeAttributeValues& column =
        nodeAttributes.getOrCreate(AttributeInfo(name, AttributeType::CATEGORY_TEXT, true))->second;
    for (std::size_t i = 0; i < values.size(); ++i) column.addString(static_cast<int>(i), values[i]);
    return true;
}

template <class T>
bool CNodeSet::addAttributeMeasureVector(const CMeasureIdentity& identity, const std::vector<T>& values)
{
    if (!checkVectorSize(values.size())) return false;
    nodeMeasures.set(identity, values);
    return true;
}

// The template bodies are in this source, so callers elsewhere can link just the element types
// listed here; another type needs its own line.
template bool CNodeSet::addAttributeVector<int>(const kvr::string_lowercase&, const std::vector<int>&);
template bool CNodeSet::addAttributeVector<unsigned int>(const kvr::string_lowercase&,
                                                         const std::vector<unsigned int>&);
template bool CNodeSet::addAttributeVector<float>(const kvr::string_lowercase&, const std::vector<float>&);
template bool CNodeSet::addAttributeVector<double>(const kvr::string_lowercase&, const std::vector<double>&);
// `CNodeMeasures::set` takes a vector of float and vectors of other element types do not convert
// to it, so float is the one type this template compiles for.
template bool CNodeSet::addAttributeMeasureVector<float>(const CMeasureIdentity&, const std::vector<float>&);

void CNodeSet::dump(std::ostream& out) const
{
    out << "Id   : " << id << std::endl;
    out << "Type : " << static_cast<const std::string&>(id.type) << std::endl;
    out << "Size : " << nodeIds.size() << std::endl;
    out << "Nodes:" << std::endl;
    for (std::size_t p = 0; p < nodeIds.size(); ++p) {
        const int node = static_cast<int>(p);
        // Positions are printed from 1, while the methods count from 0: the node at position 0
        // appears as 1.
        out << "   " << (p + 1) << ": id=" << static_cast<const std::string&>(nodeIds[p]);
        const std::string title = getNodeTitle(node);
        if (!title.empty()) out << ", title=" << title;
        out << "\tattributes: ";
        for (const auto& entry : nodeAttributes)
            for (const std::string& text : entry.second.getValuesAsStrings(node))
                out << static_cast<const std::string&>(entry.first.name) << " = " << text;
        out << std::endl;
    }
}

namespace kvr {

namespace nodeset {

// Order counts: ids {a,b} and {b,a} are not equal. Of the node set ids just the `id` part is
// compared, not the type.
bool equal_node_ids(const CNodeSet& a, const CNodeSet& b)
{
    if (!(a.id.id == b.id.id) || a.nodeIds.size() != b.nodeIds.size()) return false;
    for (std::size_t i = 0; i < a.nodeIds.size(); ++i)
        if (!(a.nodeIds[i] == b.nodeIds[i])) return false;
    return true;
}

}  // namespace nodeset

NodeIndexMap::NodeIndexMap(const CNodeSet& nodeSet)
{
    create(nodeSet);
}

void NodeIndexMap::create(const CNodeSet& nodeSet)
{
    clear();
    for (std::size_t i = 0; i < nodeSet.nodeIds.size(); ++i)
        emplace(nodeSet.nodeIds[i], static_cast<int>(i));  // a repeated id keeps its first position
}

// Costs one comparison while the revision is unchanged and a full rebuild after it has changed, so
// it can be called before each batch of lookups.
void NodeIdIndex::follow(const CNodeSet& nodeSet)
{
    if (revision == nodeSet.idRevision()) return;
    // `emplace` does not overwrite, so entries left from the former ids would keep their old
    // positions.
    positions.clear();
    positions.reserve(nodeSet.nodeIds.size());
    for (std::size_t i = 0; i < nodeSet.nodeIds.size(); ++i)
        positions.emplace(nodeSet.nodeIds[i], static_cast<int>(i));  // a repeated id keeps its first position
    // Recorded last: if the rebuild throws, the old revision stays and the next call rebuilds
    // again.
    revision = nodeSet.idRevision();
}

int NodeIdIndex::find(const kvr::string_lowercase& nodeId) const
{
    const auto found = positions.find(nodeId);
    return found == positions.end() ? -1 : found->second;
}

// Adds the nodes from `first` on without a rebuild. The index must already match the nodes before
// `first`, because the new revision is taken over without a check. After appending 2 nodes to 10,
// `first` is 10 and positions 10 and 11 are added; a negative `first` is treated as 0.
void NodeIdIndex::followAppended(const CNodeSet& nodeSet, int first)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < nodeSet.nodeIds.size(); ++i)
        positions.emplace(nodeSet.nodeIds[i], static_cast<int>(i));
    revision = nodeSet.idRevision();
}

UnorderedNodeIdSet::UnorderedNodeIdSet(const CNodeSet& nodeSet)
{
    initialize(nodeSet);
}

UnorderedNodeIdSet::UnorderedNodeIdSet(const std::vector<std::string>& ids)
{
    for (const std::string& nodeId : ids) emplace(nodeId);
}

void UnorderedNodeIdSet::initialize(const CNodeSet& nodeSet)
{
    clear();
    for (const kvr::string_lowercase& nodeId : nodeSet.nodeIds) insert(nodeId);
}

bool NodesetVector::operator==(const NodesetVector& other) const
{
    if (size() != other.size()) return false;
    for (std::size_t k = 0; k < size(); ++k)
        if (!nodeset::equal_node_ids((*this)[k], other[k])) return false;
    return true;
}

// `i` counts through the node sets end to end. With sizes 3 and 2, index 3 belongs to the second
// node set and index 5 throws. An empty node set has `end` equal to `first` and is passed over.
const kvr::NodeSetID& NodesetVector::getNodesetId(int i) const
{
    if (i >= 0) {
        int first = 0;
        for (const CNodeSet& nodeSet : *this) {
            const int end = first + static_cast<int>(nodeSet.nodeIds.size());
            if (i < end) return nodeSet.id;
            first = end;
        }
    }
    throw kvr_exception("Node index is out of bounds: " + kvr::util::toString(i));
}

std::pair<NodesetVector::iterator, int> NodesetVector::getNodeSet(const kvr::NodeSetID& id)
{
    // The cast selects the const overload; without it this method would call itself without end.
    // The distance from the start then turns the const iterator into a mutable one.
    const auto found = static_cast<const NodesetVector&>(*this).getNodeSet(id);
    return {begin() + (found.first - cbegin()), found.second};
}

// The second value is the joint position of the node set's first node: 3 for the second of two
// sets with sizes 3 and 2. If nothing matches, it is the total node count, 5 here. The type in
// `id` plays no part in the match.
std::pair<NodesetVector::const_iterator, int> NodesetVector::getNodeSet(const kvr::NodeSetID& id) const
{
    int first = 0;
    for (auto it = begin(); it != end(); ++it) {
        if (it->id.id == id.id) return {it, first};
        first += static_cast<int>(it->nodeIds.size());
    }
    return {end(), first};
}

// Splits ascending joint positions into local ones. With sizes 3 and 2, {1,3,4} gives {1} for the
// first node set and {0,1} for the second. Positions at or past the total are ignored.
void NodesetVector::getNodeSetMap(const std::vector<int>& positions,
                                  std::map<kvr::NodeSetID, std::vector<int>>& out) const
{
    out.clear();
    std::size_t cursor = 0;
    int first = 0;
    for (const CNodeSet& nodeSet : *this) {
        const int end = first + static_cast<int>(nodeSet.nodeIds.size());
        std::vector<int>* local = nullptr;
        for (; cursor < positions.size() && positions[cursor] < end; ++cursor) {
            if (positions[cursor] < first) continue;  // below this node set: out of order, skipped
            // The entry is made at the first position that falls into the node set, so node sets
            // without one do not appear in `out`.
            if (local == nullptr) local = &out[nodeSet.id];
            local->push_back(positions[cursor] - first);
        }
        first = end;
    }
}

// Positions refer to the joint numbering before the call. With sizes 2 and 3, {0,1,3} empties the
// first node set, which is then dropped, and removes local position 1 from the second. Node sets
// that were empty beforehand are dropped as well.
void NodesetVector::removeNodes(const std::vector<int>& positions)
{
    // One pass over the ascending positions, then one compaction of the
    // emptied node sets, so the cost is linear in nodes and node sets.
    std::size_t cursor = 0;
    int first = 0;
    std::vector<int> local;
    for (CNodeSet& nodeSet : *this) {
        const int end = first + static_cast<int>(nodeSet.nodeIds.size());
        local.clear();
        for (; cursor < positions.size() && positions[cursor] < end; ++cursor)
            if (positions[cursor] >= first) local.push_back(positions[cursor] - first);
        if (!local.empty()) nodeSet.remove(local);
        // `end` was computed before the removal, so the next node set still starts at its old
        // joint position.
        first = end;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < size(); ++k) {
        if ((*this)[k].nodeIds.empty()) continue;
        // Skips moving a node set onto itself, which happens until the first empty one is met.
        if (kept != k) (*this)[kept] = std::move((*this)[k]);
        ++kept;
    }
    while (size() > kept) pop_back();
}

}  // namespace kvr
