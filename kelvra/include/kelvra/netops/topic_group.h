#pragma once
// Topic groups: groups of agents that both interact and talk about the same
// concepts. The engine sums the agent interaction graphs, counts the
// concepts that interacting agents share, combines both into an agent
// similarity, clusters it with Louvain and writes the largest groups into
// the network as a topic-group node set with its membership graph to the
// agents, one topic-group x concept graph per agent x concept graph and
// per-group count and cohesion attributes. It keeps no state: everything it
// makes goes into the network it is given.
//
// Failures are kvr_exceptions that leave the network with what the earlier
// steps added; run catches nothing.
//
// Instances (defined in the library): Net = CNetworkT<G>, G =
// CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <cstdint>
#include <set>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"

namespace kvr {
namespace topic_group {

struct DataParams {
    // The node set to create (T).
    kvr::NodeSetID topicGroupNodeset{kvr::NodeSetType()};
    // As the caller names it; the agents are taken from the interaction
    // graphs, so the engine does not read it.
    kvr::NodeSetID agentNodeset{kvr::NodeSetType()};
    // Agent x agent graphs, walked in set order.
    std::set<kvr::GraphID> interactionGraphs;
    // Agent x concept graphs: rows agents, columns concepts.
    std::set<kvr::GraphID> agentConceptGraphs;
};

struct CalcParams {
    // A Louvain group becomes a topic group only with at least this many agents.
    std::uint32_t minGroupSize = 0;
    // Not read: at most 100 topic groups are made.
    std::uint32_t maxGroups = 100;
};

struct OutputParams {
    // Keep the clustered (symmetric) similarity graph as "louvain graph".
    bool addLouvainGraph = false;
};

// The whole engine; true when the topic groups were made. False, without
// throwing, when no listed interaction graph or no listed agent x concept
// graph exists, or when the summed interaction or the shared-concept graph
// has only zero values.
template <class Net>
bool run(const DataParams& data, const CalcParams& calc, const OutputParams& output, Net& network);

// Adds "overall interaction" (cell-by-cell sum of the interaction graphs
// found) and "overall shared concept" to the network and fills `similarity`
// ("Agent Similarity", not added) with i x 0.5 / a + s x 0.5 / b on the cells
// stored in both, a and b being the two graphs' largest absolute values.
template <class Net, class G>
bool createAgentSimilarityGraph(Net& network, const std::set<kvr::GraphID>& interactionGraphs,
                                const std::set<kvr::GraphID>& agentConceptGraphs, G& similarity);

// Louvain clustering of a symmetric graph; the last level, numbered from 0.
// Throws "createTopicGroups: could not run louvain clustering." when the
// clustering fails.
template <class G>
bool createAgentPartition(const G& graph, kvr::graphalgs::Partition& partition);

// Replaces the topic-group node set by one node per Louvain group of at
// least `minGroupSize` agents (largest first, at most 100) and adds its
// membership graph to the agents. `agentGroup` receives, per agent, the
// index of the topic group it is a core member of, or -1. Returns the
// membership graph.
template <class Net>
typename Net::GraphsIterator createTopicGroups(Net& network, const kvr::NodeSetID& agentNodeset,
                                               const kvr::graphalgs::Partition& partition,
                                               const kvr::NodeSetID& topicGroupNodeset, unsigned minGroupSize,
                                               kvr::graphalgs::Partition& agentGroup);

// Adds the topic-group x concept graph of one agent x concept graph: per
// group and concept the number of the group's members (as the membership
// graph holds them now) linked to the concept, kept only from 2 up.
template <class Net>
void computeTopicGroupConceptGraph(Net& network, const kvr::NodeSetID& topicGroupNodeset,
                                   const kvr::GraphID& agentConceptGraph);

// Adds an agent to every other topic group into which it has at least one
// similarity link and at least 2 x ceil(internal links / size) of them.
template <class G>
void augmentTopicGroupAgents(const G& clusteredGraph, const kvr::graphalgs::Partition& agentGroup,
                             G& topicGroupAgents);

// The " Count" attributes of every graph from the topic groups, and per
// interaction graph the groups' " Density", " Reciprocity" and
// " Echo Chamberness".
template <class Net>
void createTopicGroupNodesetAttributes(Net& network, const kvr::NodeSetID& agentNodeset,
                                       const kvr::NodeSetID& topicGroupNodeset,
                                       const std::set<kvr::GraphID>& interactionGraphs);

// Adds to `shared` (n x n, flagged undirected without self-loops), for every
// pair of distinct agents linked in either direction by the interaction
// graph, the number of concepts both are linked to, in both cells.
template <class G>
void computeSharedConceptsGraph(const G& agentConceptGraph, const G& interactionGraph, G& shared);

// The largest absolute edge value; 0 for a graph without edges.
template <class G>
double supNorm(G& graph);

// product := binary(a) x binary(b), where binary(x) is x when flagged binary
// and otherwise x with every stored value 1. The product is left untouched
// when the shapes do not fit.
template <class G>
void binarize_multiply(const G& a, const G& b, G& product);

// source x target with the id text "<source id> x <target id>".
kvr::GraphID getDefaultGraphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target);

}  // namespace topic_group
}  // namespace kvr
