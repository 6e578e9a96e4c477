/*
 * Sorts agents into topic groups by combining who interacts with whom and which concepts they
 * share. run drives the steps in a fixed order: sum the interaction graphs, count shared concepts,
 * blend both into a similarity graph, symmetrize and cluster it, then store the larger clusters as
 * nodes of a new nodeset. Later steps read what earlier ones put into the network, above all the
 * topic group x agent membership graph. That graph first holds cluster members only, then gains
 * closely tied agents from other groups, and finally feeds the attributes of each group.
 */
#include "kelvra/netops/topic_group.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/clustering/louvain.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_matrix_eigen.h"

namespace kvr {
namespace topic_group {

namespace {

const char* const OVERALL_INTERACTION = "overall interaction";
const char* const OVERALL_SHARED_CONCEPT = "overall shared concept";
const char* const AGENT_SIMILARITY = "Agent Similarity";
const char* const LOUVAIN_GRAPH = "louvain graph";
const char* const INTERACTION_SIZE_DIFFERS = "Could not add interaction graph. Check that all are of the same type.";
const char* const CONCEPT_AGENTS_DIFFER = "Agent x Concept graph is not the same agent type as the interaction graphs: ";
const char* const LOUVAIN_FAILED = "createTopicGroups: could not run louvain clustering.";

// The report reads at most this many topic groups.
const int MAX_TOPIC_GROUPS = 100;

// Adds `source` into `sum` cell by cell (same size checked by the caller).
template <class G>
void addCells(const G& source, G& sum)
{
    kvr::graphalgs::visitors::edges(source, kvr::graphalgs::visitors::EmptyEdgeFilter(),
                                    [&sum](int row, const auto& it) {
                                        // Inserts a zero cell where sum has none yet, so cells
                                        // present only in source are added as well.
                                        sum.atWithInsertion(row, it.alter(), 0.0f) += it.value();
                                    });
}

}  // namespace

// Names a graph after its ends: source "agent" and target "concept" give "agent x concept".
kvr::GraphID getDefaultGraphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target)
{
    return kvr::GraphID(source, target, kvr::string_lowercase(source.id + " x " + target.id));
}

// Largest absolute cell value, used to scale a graph: cells {-3, 2} give 3. A graph without edges
// gives 0, so test the result before dividing by it.
template <class G>
double supNorm(G& graph)
{
    const auto extremes = kvr::graphmeasures::edgeMinMax(graph, false);
    if (extremes.count == 0) return 0.0;
    // The maximum starts at the smallest positive double, so it is only a
    // stored value when it rose above that; otherwise no value is positive
    // and the minimum alone bounds the magnitudes.
    if (!(extremes.max > std::numeric_limits<double>::min())) return std::fabs(extremes.min);
    return std::max(std::fabs(extremes.min), std::fabs(extremes.max));
}

// Cell (i, j) of product counts the k that link row i of a to column j of b, with weights ignored.
// If row 0 of a holds columns 1, 4 and 6, and column 2 of b is filled in rows 1 and 6, cell (0, 2)
// becomes 2. When the multiplication fails, product is left as it was.
template <class G>
void binarize_multiply(const G& a, const G& b, G& product)
{
    G scratchA;
    G scratchB;
    const G& binaryA = kvr::graphalgs::getBinary(a, scratchA);
    const G& binaryB = kvr::graphalgs::getBinary(b, scratchB);
    matrix::EigenSparse<float> ea;
    matrix::EigenSparse<float> eb;
    matrix::EigenSparse<float> ec;
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(binaryA), ea);
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(binaryB), eb);
    if (!matrix::eigen_multiply(1.0f, ea, eb, ec)) return;
    sparse_matrix::fromEigen(ec, static_cast<SparseMatrixT<float>&>(product));
}

// Adds to shared, for each pair of agents linked in interactionGraph, the number of concepts both
// have in agentConceptGraph. Results accumulate, so calls for several concept graphs sum up in one
// matrix. A pair is handled once, at its higher index, and written to both mirrored cells.
template <class G>
void computeSharedConceptsGraph(const G& agentConceptGraph, const G& interactionGraph, G& shared)
{
    using namespace kvr::graphmeasures::dyadic;
    shared.matrixProperties.symmetric = true;
    shared.matrixProperties.diagonal = false;
    G conceptAgents;
    kvr::graphalgs::transpose(agentConceptGraph, conceptAgents);

    // Agents beyond the smallest of these sizes are left out, which keeps the indices used below
    // in range.
    const int n = std::min({agentConceptGraph.rows(), shared.rows(), shared.cols()});

    // Per agent i, its interaction partners j < i whatever the direction of
    // the link: read from row i and, where the graph has it, column i. An
    // edge stored both ways gives the partner once.
    std::vector<std::vector<int> > lowerPartners(static_cast<std::size_t>(std::max(n, 0)));
    kvr::graphalgs::visitors::edges(interactionGraph, kvr::graphalgs::visitors::EmptyEdgeFilter(),
                                    [&](int row, const auto& it) {
                                        const int col = it.alter();
                                        if (row == col) return;
                                        const int high = std::max(row, col);
                                        const int low = std::min(row, col);
                                        if (high >= n) return;
                                        lowerPartners[static_cast<std::size_t>(high)].push_back(low);
                                    });

    const DefaultTransform transform;
    // Row i of agents x concepts times its transpose compares agent i with the other agents.
    // Weights are off so that concepts are counted instead of multiplied by their strength.
    DotProductCalculator<G, DefaultTransform> calculator(agentConceptGraph, conceptAgents, transform);
    calculator.weighted = false;
    calculator.includeDiagonal = false;
    for (int i = 0; i < n; ++i) {
        auto& partners = lowerPartners[static_cast<std::size_t>(i)];
        if (partners.empty()) continue;
        // A link stored in both directions has pushed the same partner twice; without removing
        // repeats, the += below would count the pair double. std::unique only drops adjacent
        // repeats, hence the sort.
        std::sort(partners.begin(), partners.end());
        partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        calculator.compute_row(i, [&](const std::vector<double>& counts) {
            for (const int j : partners) {
                const double c = counts[static_cast<std::size_t>(j)];
                if (c == 0) continue;
                const float value = static_cast<float>(c);
                // Link 2 -> 0 with two common concepts adds 2 to (2, 0) and to (0, 2), which keeps
                // the symmetric property set above true.
                shared.atWithInsertion(i, j, 0.0f) += value;
                shared.atWithInsertion(j, i, 0.0f) += value;
            }
        });
        // Swapping with an empty vector releases this agent's list, where clear() would keep the
        // capacity.
        std::vector<int>().swap(partners);
    }
}

// Scores agent pairs that both interact and share concepts. The two overall graphs go into the
// network as a by-product and stay there even if a later test returns false; similarity itself is
// not added. Ids not found in the network are skipped, and false means nothing was left to
// compare.
template <class Net, class G>
bool createAgentSimilarityGraph(Net& network, const std::set<kvr::GraphID>& interactionGraphs,
                                const std::set<kvr::GraphID>& agentConceptGraphs, G& similarity)
{
    G interaction;
    bool interactionFound = false;
    kvr::NodeSetID agents{kvr::NodeSetType()};
    for (const auto& id : interactionGraphs) {
        const auto graph = network.getGraph(id, false);
        if (graph == network.graphs.end()) continue;
        if (!interactionFound) {
            // The first graph found is copied as the starting sum, and its source becomes the
            // agent nodeset that concept graphs are checked against.
            interaction = *graph;
            agents = graph->id.type.source;
            // Agent x agent; the graph's own column node set keeps the sum
            // consistent with the network when the columns are another
            // agent node set (such a sum fails below, at the similarity).
            interaction.id = kvr::GraphID(agents, graph->id.type.target, OVERALL_INTERACTION);
            interactionFound = true;
            continue;
        }
        if (graph->rows() != interaction.rows() || graph->cols() != interaction.cols())
            throw kvr_exception(INTERACTION_SIZE_DIFFERS);
        addCells(*graph, interaction);
        // A sum of 0/1 graphs is no longer 0/1, and is symmetric only when
        // every summand is.
        interaction.matrixProperties.binary = false;
        interaction.matrixProperties.symmetric =
            interaction.matrixProperties.symmetric && graph->matrixProperties.symmetric;
    }
    if (!interactionFound) return false;
    network.addGraph(interaction.id, interaction);

    G shared;
    bool conceptsFound = false;
    for (const auto& id : agentConceptGraphs) {
        const auto graph = network.getGraph(id, false);
        if (graph == network.graphs.end()) continue;
        if (graph->id.type.source.id != agents.id)
            throw kvr_exception(CONCEPT_AGENTS_DIFFER + graph->id.toString());
        // Sized once, from the first concept graph found; later ones add into the same agent x
        // agent matrix.
        if (!conceptsFound) {
            shared.resize(graph->rows(), graph->rows(), 0.0);
            shared.id = kvr::GraphID(agents, agents, OVERALL_SHARED_CONCEPT);
            conceptsFound = true;
        }
        computeSharedConceptsGraph(*graph, interaction, shared);
    }
    if (!conceptsFound) return false;
    network.addGraph(shared.id, shared);

    const double a = supNorm(interaction);
    const double b = supNorm(shared);
    // Both norms become divisors below, so neither may be zero.
    if (a == 0 || b == 0) return false;

    similarity.resize(shared.rows(), shared.rows(), 0.0);
    similarity.matrixProperties = matrix::Properties();
    similarity.id = kvr::GraphID(agents, agents, AGENT_SIMILARITY);
    // Each side contributes at most 0.5 in magnitude. With norms 8 and 3, a pair with interaction
    // 4 and 3 shared concepts scores 4 * 0.5 / 8 + 3 * 0.5 / 3 = 0.75.
    const double interactionScale = 0.5 / a;
    const double sharedScale = 0.5 / b;
    const G& interactionRead = interaction;
    const G& sharedRead = shared;
    kvr::graphalgs::visitors::edges_intersection(interactionRead, sharedRead,
                                                 [&](int row, const auto& inInteraction, const auto& inShared) {
                                                     const double value =
                                                         static_cast<double>(inInteraction.value()) * interactionScale +
                                                         static_cast<double>(inShared.value()) * sharedScale;
                                                     // Follows the direction of the interaction edge, so
                                                     // similarity can be one-sided until run symmetrizes
                                                     // it.
                                                     similarity.setEdge(row, inInteraction.alter(),
                                                                        static_cast<float>(value));
                                                 });
    return true;
}

// Keeps the last Louvain level, the one after the final round of merging. Failure is thrown, so a
// normal return is true.
template <class G>
bool createAgentPartition(const G& graph, kvr::graphalgs::Partition& partition)
{
    CClusterLouvainT<G> louvain;
    if (!louvain.compute(graph) || louvain.levels.empty()) throw kvr_exception(LOUVAIN_FAILED);
    partition = louvain.levels.back().createOrRenumberGroupsFromZero();
    return true;
}

// Stores the largest clusters as topic groups and returns their topic group x agent graph.
// agentGroup receives the group number of each agent, or -1 for agents in clusters that were not
// kept. An existing nodeset with the topic group id is replaced.
template <class Net>
typename Net::GraphsIterator createTopicGroups(Net& network, const kvr::NodeSetID& agentNodeset,
                                               const kvr::graphalgs::Partition& partition,
                                               const kvr::NodeSetID& topicGroupNodeset, unsigned minGroupSize,
                                               kvr::graphalgs::Partition& agentGroup)
{
    const auto agents = network.getNodeSet(agentNodeset, true);
    const kvr::NodeSetID agentId = agents->id;
    const int agentCount = static_cast<int>(agents->nodeIds.size());

    kvr::graphalgs::Partition groups = partition.createOrRenumberGroupsFromZero();
    groups.renumberAndSort(1);
    // renumberAndSort leaves the group map under the old numbers.
    groups.createGroups();

    const auto existing = network.getNodeSet(topicGroupNodeset, false);
    if (existing != network.nodeSets.end()) network.removeNodeSet(existing);
    const auto topics = network.addNodeSet(topicGroupNodeset, 0);
    const kvr::NodeSetID topicId = topics->id;
    const auto membership = network.addGraph(getDefaultGraphId(topicId, agentId));

    agentGroup = kvr::graphalgs::Partition(std::vector<int>(static_cast<std::size_t>(agentCount), -1));
    int k = 0;
    for (const auto& entry : groups.groups) {
        const auto& members = entry.second.members;
        // Stopping instead of skipping relies on the groups coming largest first, as renumbered
        // above. Sizes 5, 3, 2, 1 with minimum 2 give topic groups 0, 1 and 2, and the agent in
        // the last cluster keeps -1.
        if (members.size() < minGroupSize) break;
        // The topic node has to exist before edges are set in its row k.
        network.appendNodes(topics, 1);
        for (const int m : members) {
            if (m < 0 || m >= agentCount)
                throw kvr_exception("createTopicGroups: the partition does not fit the agent node set.");
            agentGroup.groupOf[static_cast<std::size_t>(m)] = k;
            membership->setEdge(k, m, 1.0f);
        }
        if (++k == MAX_TOPIC_GROUPS) break;
    }
    return membership;
}

// Multiplies membership by agent x concept, giving per group and concept the number of members who
// use it; createTopicGroups must have run. A concept used by two members stays with value 2, one
// used by a single member is removed.
template <class Net>
void computeTopicGroupConceptGraph(Net& network, const kvr::NodeSetID& topicGroupNodeset,
                                   const kvr::GraphID& agentConceptGraph)
{
    const auto concepts = network.getGraph(agentConceptGraph, true);
    const kvr::NodeSetID topicId = network.getNodeSet(topicGroupNodeset, true)->id;
    const auto membership =
        network.getGraph(kvr::GraphID(topicId, concepts->id.type.source, kvr::string_lowercase()), true);
    const auto topicConcepts = network.addGraph(getDefaultGraphId(topicId, concepts->id.type.target));
    binarize_multiply(*membership, *concepts, *topicConcepts);
    // A concept counts for a group only when two of its members use it.
    kvr::graphalgs::filterEdges(*topicConcepts, kvr::graphalgs::LESS_THAN, 2.0f);
}

// Adds agents to groups other than their own when they are tied to them about as strongly as the
// group's own members are. agentGroup keeps the original assignment throughout, so one addition
// does not influence another.
template <class G>
void augmentTopicGroupAgents(const G& clusteredGraph, const kvr::graphalgs::Partition& agentGroup,
                             G& topicGroupAgents)
{
    const int groupCount = topicGroupAgents.rows();
    const int agentCount = topicGroupAgents.cols();
    const auto& groupOf = agentGroup.groupOf;
    // Agent indices and group numbers address the arrays below directly, so they are checked
    // before use.
    if (static_cast<int>(groupOf.size()) != agentCount || clusteredGraph.rows() > agentCount ||
        clusteredGraph.cols() > agentCount)
        throw kvr_exception("augmentTopicGroupAgents: the agent groups do not fit the graphs.");
    for (const int g : groupOf)
        if (g < -1 || g >= groupCount)
            throw kvr_exception("augmentTopicGroupAgents: an agent group is out of range.");

    const std::size_t K = static_cast<std::size_t>(groupCount);
    std::vector<std::int64_t> size(K, 0);
    std::vector<std::int64_t> internal(K, 0);
    // Flat agent by group table, stored agent by agent: with K = 3, agent 2 and group 1 meet at 2
    // * 3 + 1 = 7.
    std::vector<std::int64_t> links(static_cast<std::size_t>(agentCount) * K, 0);
    for (const int g : groupOf)
        if (g >= 0) ++size[static_cast<std::size_t>(g)];

    // Each visit already counts for both ends, so visiting both copies of a mirrored edge would
    // double the counts.
    kvr::graphalgs::visitors::edges_if_symmetric_one_edge(clusteredGraph, [&](int i, const auto& it) {
        const int j = it.alter();
        if (i == j) return;
        const int gi = groupOf[static_cast<std::size_t>(i)];
        const int gj = groupOf[static_cast<std::size_t>(j)];
        // An edge with an ungrouped end counts nowhere, so agents marked -1 gain no group here.
        if (gi < 0 || gj < 0) return;
        if (gi == gj) ++internal[static_cast<std::size_t>(gi)];
        ++links[static_cast<std::size_t>(i) * K + static_cast<std::size_t>(gj)];
        ++links[static_cast<std::size_t>(j) * K + static_cast<std::size_t>(gi)];
    });

    // An internal edge has two ends, so 2 * internal / size is the average number of links a
    // member has inside its group; rounding up happens before doubling. Four members with 5
    // internal edges: 5 / 4 = 1.25, rounded up to 2, threshold 4. A group without internal edges
    // gets 0, so one link is enough.
    std::vector<std::int64_t> threshold(K, 0);
    for (std::size_t k = 0; k < K; ++k)
        if (size[k] > 0)
            threshold[k] = 2 * static_cast<std::int64_t>(std::ceil(static_cast<double>(internal[k]) /
                                                                    static_cast<double>(size[k])));

    for (int i = 0; i < agentCount; ++i) {
        for (int k = 0; k < groupCount; ++k) {
            if (groupOf[static_cast<std::size_t>(i)] == k) continue;
            const std::int64_t count = links[static_cast<std::size_t>(i) * K + static_cast<std::size_t>(k)];
            // Without a link into the group an agent says nothing about its ties to it.
            if (count >= 1 && count >= threshold[static_cast<std::size_t>(k)]) topicGroupAgents.setEdge(k, i, 1.0f);
        }
    }
}

// Stores on each topic node how many targets it has in each graph leaving the topic nodeset, and
// how dense and mutual its members' interactions are. membership is read as it stands, so agents
// added by augmentTopicGroupAgents count as well.
template <class Net>
void createTopicGroupNodesetAttributes(Net& network, const kvr::NodeSetID& agentNodeset,
                                       const kvr::NodeSetID& topicGroupNodeset,
                                       const std::set<kvr::GraphID>& interactionGraphs)
{
    const auto agents = network.getNodeSet(agentNodeset, true);
    const auto topics = network.getNodeSet(topicGroupNodeset, true);
    const auto membership = network.getGraph(kvr::GraphID(topics->id, agents->id, kvr::string_lowercase()), true);
    const int groupCount = static_cast<int>(topics->nodeIds.size());

    for (const auto& graph : network.graphs) {
        if (graph.id.type.source.id != topics->id.id) continue;
        std::vector<unsigned int> counts(static_cast<std::size_t>(groupCount), 0u);
        // Groups past the last row of a graph keep the count 0.
        for (int k = 0; k < groupCount && k < graph.rows(); ++k)
            counts[static_cast<std::size_t>(k)] = static_cast<unsigned int>(graph.edgeCount(k));
        topics->addAttributeVector(kvr::string_lowercase(graph.id.type.target.id + " Count"), counts);
    }

    using G = typename Net::Graph;
    for (const auto& id : interactionGraphs) {
        const auto interaction = network.getGraph(id, true);
        std::vector<float> density(static_cast<std::size_t>(groupCount), 0.0f);
        std::vector<float> reciprocity(static_cast<std::size_t>(groupCount), 0.0f);
        std::vector<float> echo(static_cast<std::size_t>(groupCount), 0.0f);
        for (int k = 0; k < groupCount; ++k) {
            std::vector<int> members;
            const auto end = membership->edgesEnd(k);
            for (auto it = membership->edgesBegin(k); it != end; ++it) members.push_back(it.alter());
            G group;
            // Using the members as both rows and columns keeps just the interactions inside the
            // group.
            kvr::graphalgs::subgraph(*interaction, members, members, group);
            std::int64_t asymmetric = 0;
            std::int64_t mutual = 0;
            std::int64_t edges = 0;
            double r = 0;
            kvr::graphmeasures::reciprocity(group, asymmetric, mutual, edges, r);
            double edgeCount = 0;
            double maximum = 0;
            const double d = kvr::graphmeasures::density(group, edgeCount, maximum);
            density[static_cast<std::size_t>(k)] = static_cast<float>(d);
            reciprocity[static_cast<std::size_t>(k)] = static_cast<float>(r);
            // Cube root of density times reciprocity, so 0 when either is 0. Density 0.5 and
            // reciprocity 0.25 multiply to 0.125 and give 0.5.
            echo[static_cast<std::size_t>(k)] = static_cast<float>(std::pow(d, 1.0 / 3) * std::pow(r, 1.0 / 3));
        }
        const std::string name = interaction->id.id;
        topics->addAttributeVector(kvr::string_lowercase(name + " Density"), density);
        topics->addAttributeVector(kvr::string_lowercase(name + " Reciprocity"), reciprocity);
        topics->addAttributeVector(kvr::string_lowercase(name + " Echo Chamberness"), echo);
    }
}

// False means no topic groups were made because no similarity graph could be built; mismatched
// graphs are reported by exception instead.
template <class Net>
bool run(const DataParams& data, const CalcParams& calc, const OutputParams& output, Net& network)
{
    using G = typename Net::Graph;
    G similarity;
    if (!createAgentSimilarityGraph(network, data.interactionGraphs, data.agentConceptGraphs, similarity))
        return false;
    const kvr::NodeSetID agents = similarity.id.type.source;

    G clustered;
    // Clustering gets undirected ties in which the stronger direction wins: 0.75 one way and 0.4
    // the other become 0.75 both ways.
    kvr::graphalgs::symmetrize(similarity, clustered, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    if (output.addLouvainGraph) network.addGraph(kvr::GraphID(agents, agents, LOUVAIN_GRAPH), clustered);

    kvr::graphalgs::Partition partition;
    if (!createAgentPartition(clustered, partition)) return false;

    kvr::graphalgs::Partition agentGroup;
    const auto membership =
        createTopicGroups(network, agents, partition, data.topicGroupNodeset, calc.minGroupSize, agentGroup);
    // Must come before augmentTopicGroupAgents, or the concept counts would include agents added
    // to a group from outside its cluster.
    for (const auto& id : data.agentConceptGraphs) computeTopicGroupConceptGraph(network, data.topicGroupNodeset, id);
    // membership was obtained before the concept graphs were added, so this relies on
    // network.graphs keeping iterators valid as it grows.
    augmentTopicGroupAgents(clustered, agentGroup, *membership);
    // Runs last so that the counts cover the concept graphs and the augmented membership.
    createTopicGroupNodesetAttributes(network, agents, data.topicGroupNodeset, data.interactionGraphs);
    return true;
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SFNet = CNetworkT<SF>;

// The template bodies are in this source file, so other code links against these instantiations.
template bool run<SFNet>(const DataParams&, const CalcParams&, const OutputParams&, SFNet&);
template bool createAgentSimilarityGraph<SFNet, SF>(SFNet&, const std::set<kvr::GraphID>&,
                                                    const std::set<kvr::GraphID>&, SF&);
template bool createAgentPartition<SF>(const SF&, kvr::graphalgs::Partition&);
template SFNet::GraphsIterator createTopicGroups<SFNet>(SFNet&, const kvr::NodeSetID&,
                                                        const kvr::graphalgs::Partition&, const kvr::NodeSetID&,
                                                        unsigned, kvr::graphalgs::Partition&);
template void computeTopicGroupConceptGraph<SFNet>(SFNet&, const kvr::NodeSetID&, const kvr::GraphID&);
template void augmentTopicGroupAgents<SF>(const SF&, const kvr::graphalgs::Partition&, SF&);
template void createTopicGroupNodesetAttributes<SFNet>(SFNet&, const kvr::NodeSetID&, const kvr::NodeSetID&,
                                                       const std::set<kvr::GraphID>&);
template void computeSharedConceptsGraph<SF>(const SF&, const SF&, SF&);
template double supNorm<SF>(SF&);
template void binarize_multiply<SF>(const SF&, const SF&, SF&);

}  // namespace topic_group
}  // namespace kvr
