#pragma once
// Node sets: one class of nodes of a meta-network with its id, properties,
// sources, node ids and the per-node data aligned with the ids (attribute
// columns, stored measures, source lists); plus the helpers over node sets
// that analysis code uses everywhere: node-id comparison, id-to-position
// maps, id hash sets and several node sets seen as one range of nodes.
//
// Graphs refer to nodes by position, so every node edit here keeps all
// per-node data aligned with the id list. Node edits of a node set that
// belongs to a meta-network go through the meta-network, which edits its
// graphs in the same call.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/model/node_measures.h"

namespace kvr {
// A number that changes with every edit of a node set's ids, so that an
// index over the ids can tell whether it still holds. A copy has its
// original's number (it has the same ids); a node set moved from takes a
// new one.
class NodeIdRevision {
public:
    NodeIdRevision() : value(next()) {}
    NodeIdRevision(const NodeIdRevision&) = default;
    NodeIdRevision& operator=(const NodeIdRevision&) = default;
    NodeIdRevision(NodeIdRevision&& other) noexcept : value(other.value) { other.value = next(); }
    NodeIdRevision& operator=(NodeIdRevision&& other) noexcept
    {
        value = other.value;
        other.value = next();
        return *this;
    }
    void change() { value = next(); }
    std::uint64_t get() const { return value; }

private:
    // Never 0, which an index that has seen no node set holds.
    static std::uint64_t next();
    std::uint64_t value;
};
}  // namespace kvr

class CNodeSet {
public:
    // Titles are written to this single-valued text column...
    static const AttributeInfo DEFAULT_NODE_TITLE_PROPERTY_IDENTITY;  // "Node Label"
    // ...and read from the column that this node-set property names.
    static const AttributeInfo CURRENT_NODE_TITLE_PROPERTY_IDENTITY;  // "Node Title Property"

    kvr::NodeSetID id;
    CAttributeCollectionT<CAttribute> properties;
    CSourceIndices sourceIndices;  // sources of the node set as a whole
    // The node count is its length. Ids are edited through the members
    // below, which tell the indexes that follow the node set
    // (kvr::NodeIdIndex) by the revision.
    std::vector<kvr::string_lowercase> nodeIds;
    CNodeAttributes nodeAttributes;
    CNodeMeasures nodeMeasures;
    CNodeSourceIndices nodeSources;

    // n nodes with empty ids.
    CNodeSet(const kvr::NodeSetID& id, int n);
    CNodeSet(const CNodeSet&) = default;
    CNodeSet(CNodeSet&&) = default;
    CNodeSet& operator=(const CNodeSet&) = default;
    CNodeSet& operator=(CNodeSet&&) = default;

    // --- Node edits; each edits the ids, then the columns, measures and
    // per-node sources in the same way. Positions are ascending; a position
    // list out of order or out of range throws before anything changes, and
    // a position listed twice counts once.

    // n nodes with empty ids and missing values.
    void append(int n);
    // One node with that id; returns its position.
    int append(const kvr::string_lowercase& nodeId);
    // Node i of `other` with its id and title; nothing else is copied.
    void append(const CNodeSet& other, int i);
    // Every node of `other`, in order, as append(other, i).
    void append(const CNodeSet& other);
    // Appends one node per listed node of `other` and copies id and attribute
    // values onto it (copyNode).
    void copyAppend(const CNodeSet& other, const std::vector<int>& nodes);
    // Copies id and attribute values of node `source` of `other` onto node
    // `target`; out-of-range positions do nothing. Measures and sources are
    // not copied.
    void copyNode(const int& target, const CNodeSet& other, int source);
    // Copies every attribute value of node `source` of `other` onto node
    // `target`, creating missing columns; a column whose kind or multiplicity
    // differs from `other`'s is skipped.
    void copyNodeAttributes(int target, const CNodeSet& other, int source);
    // One empty node at each listed position.
    void insert(const std::vector<int>& positions);
    void remove(const std::vector<int>& positions);
    void remove(int i);
    // Keeps only the listed nodes.
    void subset(const std::vector<int>& positions);
    // Removes all nodes and all properties, sources, columns and measures;
    // the id stays.
    void clear();

    // --- Node data.

    // The first node whose id equals `nodeId` ignoring case (linear scan), or -1.
    int nodeIndex(const kvr::string_lowercase& nodeId) const;
    void setNodeId(int i, const std::string& nodeId);
    // Changes with every edit of the ids (see kvr::NodeIdRevision).
    std::uint64_t idRevision() const { return revision.get(); }

    // The text of the "Node Title Property" property, or "".
    std::string getNodeTitleAttributeId() const;
    // Node i's value in the column that "Node Title Property" names (the
    // "Node Label" column when the property is missing or empty), or "".
    std::string getNodeTitle(int i) const;
    // The title, or the id when the title is empty.
    std::string getNodeName(int i) const;
    // Writes to the "Node Label" column (created when missing); an empty
    // title clears node i's entry there. A title written here reads back
    // through getNodeTitle unless "Node Title Property" names another column.
    void setNodeTitle(int i, const std::string& title);

    // Stores the attribute's value at node i of the column of its name
    // (created from the attribute when missing); positions outside the
    // column are ignored.
    void addNodeAttribute(int i, const CAttribute& attribute);
    // Sets entry i of the measure's stored vector (created when missing) to
    // the value's number; positions outside the vector are ignored.
    void addNodeMeasure(int i, const CAttributeMeasure& measure);

    // Replaces the column `name` by a single-valued number column holding one
    // value per node. A vector of another length prints
    // "Cannot assign attribute vector: wrong size" and returns false.
    // Instances: int, unsigned int, float, double.
    template <class T>
    bool addAttributeVector(const kvr::string_lowercase& name, const std::vector<T>& values);
    // The same for a single-valued categorical text column.
    bool addAttributeVector(const kvr::string_lowercase& name, const std::vector<std::string>& values);
    // Stores one measure value per node under `identity`, with the same
    // length check. Instance: float.
    template <class T>
    bool addAttributeMeasureVector(const CMeasureIdentity& identity, const std::vector<T>& values);

    // Id, type, size and one line per node with its id, title and attribute
    // values. Properties, measures and sources are not written.
    void dump(std::ostream& out) const;

private:
    bool checkVectorSize(std::size_t size) const;

    kvr::NodeIdRevision revision;
};

extern template bool CNodeSet::addAttributeVector<int>(const kvr::string_lowercase&, const std::vector<int>&);
extern template bool CNodeSet::addAttributeVector<unsigned int>(const kvr::string_lowercase&,
                                                                const std::vector<unsigned int>&);
extern template bool CNodeSet::addAttributeVector<float>(const kvr::string_lowercase&,
                                                         const std::vector<float>&);
extern template bool CNodeSet::addAttributeVector<double>(const kvr::string_lowercase&,
                                                          const std::vector<double>&);
extern template bool CNodeSet::addAttributeMeasureVector<float>(const CMeasureIdentity&,
                                                                const std::vector<float>&);

namespace kvr {

namespace nodeset {
// Same id text (ignoring case; types not compared), same node count and
// pairwise equal node ids ignoring case, in order.
bool equal_node_ids(const CNodeSet& a, const CNodeSet& b);
}  // namespace nodeset

// Node id to position, ids ignoring case; a repeated id keeps its first position.
class NodeIndexMap : public std::map<kvr::string_lowercase, int> {
public:
    NodeIndexMap() = default;
    explicit NodeIndexMap(const CNodeSet& nodeSet);
    void create(const CNodeSet& nodeSet);
};

// Node id to the position of the first node with that id (ignoring case, as
// nodeIndex finds it), hashed, for lookups of many ids in one node set. It
// follows one node set at a time: follow() rebuilds it only when the node
// set's ids changed since it last saw them.
class NodeIdIndex {
public:
    void follow(const CNodeSet& nodeSet);
    // The position, or -1.
    int find(const kvr::string_lowercase& nodeId) const;
    // Takes in nodes the caller appended and named itself since follow(),
    // from position `first` on, so that the index holds without a rebuild.
    void followAppended(const CNodeSet& nodeSet, int first);

private:
    std::unordered_map<kvr::string_lowercase, int> positions;
    std::uint64_t revision = 0;
};

// Hash set of node ids; membership ignores case.
class UnorderedNodeIdSet : public std::unordered_set<kvr::string_lowercase> {
public:
    UnorderedNodeIdSet() = default;
    explicit UnorderedNodeIdSet(const CNodeSet& nodeSet);
    explicit UnorderedNodeIdSet(const std::vector<std::string>& ids);
    void initialize(const CNodeSet& nodeSet);
};

// Several node sets seen as one sequence of nodes: node j of the k-th node
// set has the global position j + the node counts of node sets 0 .. k-1.
class NodesetVector : public std::vector<CNodeSet> {
public:
    using std::vector<CNodeSet>::vector;

    // Same number of node sets and equal_node_ids pairwise in order.
    bool operator==(const NodesetVector& other) const;

    // The id of the node set holding global position i. Throws
    // "Node index is out of bounds: <i>" outside 0 .. total - 1.
    const kvr::NodeSetID& getNodesetId(int i) const;

    // The first node set whose id text equals id's (ignoring case; types not
    // compared) and the global position of its first node; end() and the
    // total node count when none matches.
    std::pair<iterator, int> getNodeSet(const kvr::NodeSetID& id);
    std::pair<const_iterator, int> getNodeSet(const kvr::NodeSetID& id) const;

    // Splits ascending global positions into local positions per node set;
    // node sets without positions get no entry, positions past the total are
    // ignored.
    void getNodeSetMap(const std::vector<int>& positions,
                       std::map<kvr::NodeSetID, std::vector<int>>& out) const;

    // Removes nodes by ascending global positions (of the layout before the
    // call); node sets left without nodes are erased, including ones that
    // were empty before.
    void removeNodes(const std::vector<int>& positions);
};

}  // namespace kvr
