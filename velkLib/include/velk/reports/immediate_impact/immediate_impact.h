#pragma once
// What-if changes of a meta-network: nodes removed from node sets, nodes
// added to node sets with links made to existing nodes by a rule, and single
// links set, changed or removed. computeImmediateImpactNetwork applies them
// to a copy of a network (the impacted network). Free functions without
// state; the random link rule draws from the shared random generator.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"

namespace velk {
namespace immediate_impact {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Graph = Net::Graph;

// How the links of an added node are chosen.
enum CreateEdgeMethod : int { MANUAL = 0, RANDOM = 1, LOWEST_DEGREE = 2, HIGHEST_DEGREE = 3 };

// "manual", "random", "lowest_degree", "highest_degree" in any case; any
// other keyword is MANUAL.
CreateEdgeMethod parseEdgeMethod(const std::string& keyword);
// The method's description; empty for a value outside the enumeration.
std::string toString(CreateEdgeMethod method);

// The link rule of one graph for added nodes.
struct CreateEdgeInfo {
    CreateEdgeMethod method = MANUAL;
    kvr::graphmeasures::EDegreeType degreeType = kvr::graphmeasures::DEGREE_TOTAL;
    int quantity = 0;  // links per added node, or a percentage of the candidates
    bool isQuantityPercent = false;
};

// One group of nodes to add: `count` copies of each name.
struct AddNodesChange {
    std::string nodesetId;
    std::set<std::string> nodeIds;
    unsigned count = 0;
    std::map<std::string, CreateEdgeInfo> edgeCreation;  // graph identifier -> rule
};

// One link to set; a new value of 0 removes the link.
struct EdgeChange {
    EdgeChange() = default;
    EdgeChange(const std::string& graph, const std::string& source, const std::string& target, float value)
        : graphId(graph), sourceId(source), targetId(target), newValue(value)
    {
    }
    EdgeChange(const EdgeChange&) = default;
    EdgeChange(EdgeChange&&) = default;
    EdgeChange& operator=(const EdgeChange&) = default;
    EdgeChange& operator=(EdgeChange&&) = default;

    std::string graphId;
    std::string sourceId;
    std::string targetId;
    float newValue = 0;
};

// What the edge changes did.
struct EdgeChangeResults {
    std::vector<EdgeChange> removedEdges;
    std::vector<EdgeChange> addedEdges;
    std::vector<EdgeChange> changedEdges;

    void clear();
};

// One node that was really added.
struct AddNodeResult {
    std::string nodesetId;
    std::string nodeId;
};

// The degree orders of one graph (binary or weighted degrees, decreasing;
// equal degrees in ascending node order).
struct GraphDegreeStats {
    kvr::GraphID graphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    bool undirected = false;
    std::vector<int> outDegreeOrder;    // row nodes
    std::vector<int> inDegreeOrder;     // column nodes
    std::vector<int> totalDegreeOrder;  // square graphs only

    void compute(const Graph& graph, bool weighted);
    // The candidates an added node of that node set links to: row nodes by
    // out-degree for a column node; for a row node the total order of a
    // square graph, else column nodes by in-degree.
    const std::vector<int>& getOrder(const kvr::NodeSetID& nodeset) const;
};

using RemovalMap = std::map<kvr::NodeSetID, std::set<std::string> >;
using IsolationIndexMap = std::map<kvr::NodeSetID, std::vector<int> >;
using DegreeStatsMap = std::map<kvr::GraphID, GraphDegreeStats>;

// The ascending indices of the listed names per node set of the network;
// missing node sets and names are left out.
void computeIsolationNodeIndexMap(const Net& network, const RemovalMap& removals, IsolationIndexMap& indices);
void computeGraphDegreeStatsMap(const Net& network, bool weighted, DegreeStatsMap& stats);

// The links between an added node and one existing node (value 1).
void addEdge(Graph& graph, kvr::graphmeasures::EDegreeType degreeType, int newIndex, int otherIndex,
             bool newIsTarget);
// Appends the node and links it by the rules; false when the node set is
// missing or already holds the identifier.
bool applyAddNodeChange(const kvr::NodeSetID& nodeset, const std::string& nodeId,
                        const std::map<std::string, CreateEdgeInfo>& edgeCreation, const DegreeStatsMap& stats,
                        Net& network);
// Sets, changes or removes one link (both cells of an undirected square
// graph) and records what it did; a missing graph or node does nothing.
void applyEdgeChange(const EdgeChange& change, Net& network, EdgeChangeResults& results);

// The impacted network: a copy of `input` with the removals, the additions
// and the edge changes applied, in that order.
void computeImmediateImpactNetwork(const Net& input, const RemovalMap& removals,
                                   const std::vector<AddNodesChange>& additions,
                                   std::vector<AddNodeResult>& addNodeResults,
                                   const std::vector<EdgeChange>& edgeChanges, EdgeChangeResults& edgeChangeResults,
                                   Net& impacted);

}  // namespace immediate_impact
}  // namespace velk
