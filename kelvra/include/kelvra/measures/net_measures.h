#pragma once
// The meta-network measure facade: the one object through which a measure
// reaches a meta-network. A caller builds one facade per measure, names the
// measure's graphs with setGraph (which also binds each node-set type to the
// first node set seen for it), sets the thread count and calls one measure
// method. The method resolves the graph or node set it needs through those
// selections and bindings, then forwards to a graph-measure algorithm.
//
// Resolution: a node-set id resolves to the node set bound to its type, if
// any; a graph id resolves its two node-set ids that way, and when a graph
// of the resulting type was selected, becomes that selected graph's id; the
// lookup in the meta-network then takes the first graph (or node set) that
// matches. Lookups never throw: a missing graph or node set makes the method
// return false.
//
// Every measure method is const and returns bool: false when a graph or node
// set it needs is missing or the algorithm it runs reports failure (outputs
// then untouched or partly written). Per-node results are vectors of float
// indexed by the rows of the resolved graph; graph-level results are float
// out-parameters. Exceptions of the algorithms pass through. When a parallel
// run fails, errorMessage() gives the failed worker's message.
//
// The facade owns no graph and holds a reference to the meta-network, which
// must outlive it. One facade is used by one thread; several facades may read
// the same meta-network at once.
//
// Instantiated for CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.
// The methods are defined in the library by topic, one source file per group
// (the facade core and geodesic measures; the plain forwarding methods); each
// further group adds its declarations here and its own source file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kelvra/clustering/clique.h"
#include "kelvra/identifiers.h"
#include "kelvra/measures/clustering_coefficient.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/measures/structural_holes.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/graph_id_index.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/random.h"
#include "pellan_utils/threads.h"

template <class N>
class CNetMeasuresT {
public:
    using Network = N;
    using Graph = typename N::Graph;
    using GraphsConstIterator = typename N::GraphsConstIterator;
    using NodeSetsConstIterator = typename N::NodeSetsConstIterator;
    using EDegreeType = kvr::graphmeasures::EDegreeType;

    // The settings of a geodesic measure.
    struct GeodesicParameters {
        float radius = 0;       // the largest hop count of a counted path; 0: none
        bool weighted = false;  // edge values as lengths
        bool inverted = false;  // length 1/value
        // Where a long pass tells how far it is, under this name (not owned;
        // null: nowhere). Read from the calling thread only.
        kvr::ProgressListener* progress = nullptr;
        std::string progressName;
        kvr::ProgressTiming progressTiming;
    };

    explicit CNetMeasuresT(const N& network);
    virtual ~CNetMeasuresT();

    // ---- selection and resolution ------------------------------------------------------

    // Ignored when either node-set id of `id` has neither type nor id text.
    // Otherwise selects `id` for its graph type (replacing an earlier
    // selection of that type) and binds each of its node-set types that is
    // not bound yet to its node-set id: the first node set seen for a type
    // wins.
    void setGraph(const kvr::GraphID& id);

    // The node-set id bound to the type of `id`, or `id` itself.
    kvr::NodeSetID getNodeset(const kvr::NodeSetID& id) const;
    // The resolved node set of the meta-network; false when there is none.
    bool getNodeset(const kvr::NodeSetID& id, NodeSetsConstIterator& out) const;

    // The resolved graph of `network`; false for an invalid id or when no
    // graph matches. The first valid id that the facade's own network lacks
    // is kept as missingGraph, to say why a measure that needs it failed.
    bool getGraph(const N& network, const kvr::GraphID& id, GraphsConstIterator& out) const;
    // Looks up ids in the facade's network through this index, which must
    // hold for as long as the facade is used; null walks the graphs.
    void useGraphIndex(const kvr::GraphIdIndex<Graph>* index) { graphIndex = index; }
    const kvr::GraphIdIndex<Graph>* getGraphIndex() const { return graphIndex; }
    // The resolved graph of this type (no id text) in the facade's network.
    bool getGraph(const kvr::GraphType& type, GraphsConstIterator& out) const;
    // The same lookups for a graph a measure can do without: a miss is not
    // kept.
    bool getOptionalGraph(const N& network, const kvr::GraphID& id, GraphsConstIterator& out) const;
    bool getOptionalGraph(const kvr::GraphType& type, GraphsConstIterator& out) const;
    // The resolved id of the first graph a lookup missed; null when none did.
    const kvr::GraphID* missingGraph() const
    {
        return firstMissingGraph.empty() ? nullptr : &firstMissingGraph.front();
    }

    // The edges of the resolved graph of this type as a dense matrix.
    bool getEdges(const kvr::GraphType& type, DenseMatrixT<float>& out) const;

    // `out` is emptied to 0 x 0, then every graph the ids resolve to (in
    // order; missing ones skipped) is appended to its right, and `out`'s
    // source node set becomes that graph's. False when a concatenation
    // throws or `out` ends without rows.
    bool getGraphConcatHorizontal(const std::vector<kvr::GraphID>& ids, Graph& out) const;

    // 0 (the default) means one thread per processor.
    int getThreadCount() const { return threadCount; }
    void setThreadCount(int count) { threadCount = count; }

    // Why the last operation that says so answered false: the message of
    // the failed worker of a parallel run, or the reason the geodesic
    // measures, distances, diffusion, strong components, information,
    // Bonacich and Katz centralities refused their graph.
    const std::string& errorMessage() const { return lastError; }

    const std::map<kvr::GraphType, kvr::GraphID>& getSelectedGraphs() const { return selectedGraphs; }
    const std::map<kvr::NodeSetType, kvr::NodeSetID>& getNodesetBindings() const { return nodesetBindings; }

    // ---- geodesic measures ---------------------------------------------------------------

    // All geodesic measures with betweenness, searching by edge values as the
    // parameters say.
    bool geodesicMeasures(const kvr::GraphID& id, const GeodesicParameters& parameters,
                          kvr::parallel::graphmeasures::GeodesicResult<float>& result) const;
    // The same without betweenness; weighted exactly when the graph is not
    // binary (the parameters' `weighted` is not used).
    bool geodesicMeasuresWithoutBetweenness(
        const kvr::GraphID& id, const GeodesicParameters& parameters,
        kvr::parallel::graphmeasures::GeodesicResult<float>& result) const;

    // ---- forwarding methods --------------------------------------------------------------

    // All-pairs hop distances as a graph (CGeodesicsT); `out` takes the
    // distance edges.
    bool distanceGraph(const kvr::GraphID& id, Graph& out) const;
    bool weakComponents(const kvr::GraphID& id, std::vector<float>& nodeToComponent,
                        std::vector<float>& componentSizes) const;
    bool strongComponents(const kvr::GraphID& id, std::vector<float>& nodeToComponent,
                          std::vector<float>& componentSizes) const;
    bool diagonal(const kvr::GraphID& id, std::vector<float>& values) const;
    bool egoBetweennessCentrality(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const;
    bool giniMeansDifference(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const;
    bool reciprocity(const kvr::GraphID& id, std::int64_t& asymmetric, std::int64_t& mutual,
                     std::int64_t& edges, float& ratio) const;
    bool degreeCentralization(const kvr::GraphID& id, EDegreeType type,
                              const std::vector<float>& centralities, float& value) const;
    // Degrees with edge values.
    bool degree(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const;
    // Raw degrees and their scale.
    bool degreeCentrality(const kvr::GraphID& id, bool weighted, EDegreeType type, std::vector<float>& values,
                          float& scale) const;
    // True whenever the graph exists.
    bool density(const kvr::GraphID& id, float& value) const;
    bool edgeCount(const kvr::GraphID& id, float& value) const;
    bool edgeSum(const kvr::GraphID& id, float& value) const;
    // Clustering coefficients for the total degree type.
    bool clusteringCoefficientMeasures(
        const kvr::GraphID& id,
        kvr::parallel::graphmeasures::ClusteringCoefficientResult<float>& result) const;
    bool clusteringCoefficient(const kvr::GraphID& id, std::vector<float>& values, float& average) const;

    // The resolved node set's node count.
    bool nodesetSize(const kvr::NodeSetID& id, float& size) const;
    // -1 first; the column count for in and column, the row count for out,
    // row, total and undirected; false for other types. True when the count
    // is not negative.
    bool nodeCount(const kvr::GraphID& id, EDegreeType type, float& count) const;
    // The column count (out, row) or the row count (in, column) times the
    // weighted density; false for other types.
    bool load(const kvr::GraphID& id, EDegreeType type, float& value) const;
    // Per node 1 when it has no edge (total degree type), else 0; `total` the
    // number of isolates. False for a graph that is not unimodal.
    bool isolateCount(const kvr::GraphID& id, std::vector<float>& values, float& total) const;

    // ---- eigenvector family, PageRank and alpha centralities ---------------------------

    // Raw values and their scale (the caller divides).
    bool eigenvectorCentrality(const kvr::GraphID& id, std::vector<float>& values, float& scale) const;
    bool eigenvectorCentralization(const kvr::GraphID& id, const std::vector<float>& values, float& value) const;
    bool hubCentrality(const kvr::GraphID& id, std::vector<float>& values, float& scale) const;
    bool authorityCentrality(const kvr::GraphID& id, std::vector<float>& values, float& scale) const;
    bool contributionCentrality(const kvr::GraphID& id, std::vector<float>& values, float& scale) const;
    bool informationCentrality(const kvr::GraphID& id, std::vector<float>& values, float& total) const;
    bool bonacichCentrality(const kvr::GraphID& id, float beta, std::vector<float>& values, float& scale) const;
    bool katzCentrality(const kvr::GraphID& id, float beta, std::vector<float>& values, float& scale) const;
    bool exponentialRankCentrality(const kvr::GraphID& id, float mu, std::vector<float>& values,
                                   float& scale) const;
    bool pageRankCentrality(const kvr::GraphID& id, float damping, std::vector<float>& values) const;

    // ---- transitivity, triads, Simmelian ties and row correlation -----------------------

    bool transitivity(const kvr::GraphID& id, float& value) const;
    bool triads(const kvr::GraphID& id, std::vector<float>& values) const;
    bool simmelianTies(const kvr::GraphID& id, std::vector<float>& values, float& scale) const;
    // Pairwise row comparisons as n x n graphs; the two similarity methods
    // give the same (Jaccard) graph.
    bool correlationSimilarity(const kvr::GraphID& id, Graph& out) const;
    bool correlationCosineSimilarity(const kvr::GraphID& id, Graph& out) const;
    bool correlationResemblance(const kvr::GraphID& id, Graph& out) const;
    bool correlationDistinctiveness(const kvr::GraphID& id, Graph& out) const;
    bool correlationExpertise(const kvr::GraphID& id, Graph& out) const;
    // Symmetric row-by-row Pearson correlation; true whenever the graph exists.
    bool correlationPearson(const kvr::GraphID& id, Graph& out) const;

    // ---- organisational measures: congruence, needs, workload, availability, accuracy ----
    //
    // Read the organisation's standard graphs by graph type (getGraph(type)):
    // A agent x task, S agent x skill (knowledge or resource), N skill x task,
    // T task x task (k -> i: k precedes i), AA agent x agent. Every ratio
    // whose denominator is 0 gives 0 or skips the division as stated, never
    // an infinity or NaN.

    using BoolGraph = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
    using BoolDenseGraph = CDenseGraphT<bool, float>;
    using BoolStore = SparseMatrixT<bool>;

    // Per agent: the share of what its tasks require (A N^T) that it lacks;
    // `value` the total lack over the total requirement.
    bool congruenceAgentSkillsNeed(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                   std::vector<float>& values, float& value) const;
    // Per agent: the share of its skills that none of its tasks requires.
    bool congruenceAgentSkillsWaste(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                    std::vector<float>& values, float& value) const;
    // Per task: the share of its requirements none of its agents brings.
    bool congruenceTaskSkillsNeed(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                  std::vector<float>& values, float& value) const;
    // Per task: the share of what its agents bring that it does not require.
    bool congruenceTaskSkillsWaste(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                   std::vector<float>& values, float& value) const;
    bool congruenceAgentKnowledgeNeeds(std::vector<float>& values, float& value) const;
    bool congruenceAgentResourceNeeds(std::vector<float>& values, float& value) const;
    bool congruenceAgentKnowledgeWaste(std::vector<float>& values, float& value) const;
    bool congruenceAgentResourceWaste(std::vector<float>& values, float& value) const;
    bool congruenceTaskKnowledgeNeeds(std::vector<float>& values, float& value) const;
    bool congruenceTaskResourceNeeds(std::vector<float>& values, float& value) const;
    bool congruenceTaskKnowledgeWaste(std::vector<float>& values, float& value) const;
    bool congruenceTaskResourceWaste(std::vector<float>& values, float& value) const;

    // 1 - Hamming(S^T A, N) / largest edge count.
    bool skillsCongruence(const kvr::GraphType& skillType, const kvr::GraphType& needType, float& value) const;
    bool knowledgeCongruence(float& value) const;
    bool resourceCongruence(float& value) const;
    // Share of tasks with at least one uncovered need.
    bool needForNegotiation(const kvr::GraphType& skillType, const kvr::GraphType& needType, float& value) const;
    bool knowledgeNegotiation(float& value) const;
    bool resourceNegotiation(float& value) const;
    // Uncovered needs per task.
    bool underSupply(const kvr::GraphType& skillType, const kvr::GraphType& needType, float& value) const;
    bool knowledgeUnderSupply(float& value) const;
    bool resourceUnderSupply(float& value) const;
    // 1 - the matching negotiation value.
    bool knowledgeBasedTaskCompletion(float& value) const;
    bool resourceBasedTaskCompletion(float& value) const;
    // Mean of the two task completions that succeed; false (value 0) when
    // neither does.
    bool overallTaskCompletion(float& value) const;
    // Share of task requirements that a preceding task sharing an agent also
    // had.
    bool omega(const kvr::GraphType& needType, float& value) const;
    bool knowledgeOmega(float& value) const;
    bool resourceOmega(float& value) const;
    // Per agent: its partners (communication, task dependency, shared tasks,
    // needs it can cover) over n - 1.
    bool communication(std::vector<float>& values) const;
    // 1 - Hamming(AA, required communication) / largest edge count.
    bool communicationCongruence(float& value) const;
    // Forwards AA, A and T to kvr::netmeasures::workplaceCongruence.
    bool workplaceCongruence(std::vector<float>& countRatio, std::vector<float>& weightRatio, float& value) const;

    // Task x skill: the needs that no agent assigned to the task covers.
    bool taskNeed(const kvr::GraphType& skillType, const kvr::GraphType& needType, BoolDenseGraph& out) const;
    // Agent x agent: a task of a precedes a task of b (dependency), a and b
    // share a task (shared), a has an uncovered need b can cover (needs).
    // True when needs has rows.
    bool taskCommunication(BoolDenseGraph& dependency, BoolDenseGraph& shared, BoolDenseGraph& needs) const;
    // Agent x agent: A x taskNeed x S^T, as a binary product.
    bool taskCommunicationNeeds(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                BoolDenseGraph& out) const;

    // Per agent: how much of each task's requirement it could supply (S N),
    // over the requirement edge count.
    bool potentialWorkload(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                           std::vector<float>& values) const;
    bool potentialKnowledgeWorkload(std::vector<float>& values) const;
    bool potentialResourceWorkload(std::vector<float>& values) const;
    // Knowledge and resource forms, weighted by their requirement edge counts.
    bool potentialWorkload(std::vector<float>& values) const;
    // Per agent: the potential workload restricted to its assigned tasks.
    bool actualWorkload(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                        std::vector<float>& values) const;
    bool actualKnowledgeWorkload(std::vector<float>& values) const;
    bool actualResourceWorkload(std::vector<float>& values) const;
    bool actualWorkload(std::vector<float>& values) const;
    // Per agent: the mean of up to ten normalised load components.
    bool cognitiveLoad(std::vector<float>& values) const;
    // Adds up to three skill components to `values`, counting each.
    bool cognitiveLoadSkills(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                             std::vector<float>& values, int& count) const;
    // Adds the task-dependence component when A and T exist.
    bool cognitiveLoadTaskDependence(std::vector<float>& values, int& count) const;
    // Per agent 1 when it, or the single contact of somebody, is the only
    // way to a skill only one agent holds.
    bool accessIndex(const kvr::GraphType& skillType, std::vector<float>& values) const;
    bool knowledgeAccessIndex(std::vector<float>& values) const;
    bool resourceAccessIndex(std::vector<float>& values) const;
    // Holder x role-like: true when the holder has every skill the row of
    // the role-like x skill graph asks for.
    bool computeSufficiency(const kvr::NodeSetType& holder, const kvr::NodeSetType& skill,
                            const kvr::NodeSetType& roleLike, BoolGraph& out) const;
    // The same over given graphs (holder x skill, role-like x skill).
    // Throws "Column sizes must be the same." for different skill counts.
    // Instantiated for (BoolGraph, Graph) and (Graph, Graph).
    template <class GH, class GQ>
    static void computeSufficiency(const GH& holders, const GQ& requirements, BoolGraph& out);
    bool roleKnowledgeAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const;
    bool roleResourceAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const;
    // Agent x task: the agent can fill every role the task requires.
    bool roleAvailability(const kvr::NodeSetType& skill, BoolGraph& out, std::vector<float>& values,
                          float& scale) const;
    bool overallRoleAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const;
    // Organisation x task: the organisation holds all the task's agents and
    // resources.
    bool organizationalAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const;
    bool personnelCost(std::vector<float>& values) const;
    bool agentSocioEconomicPower(std::vector<float>& values) const;

    // One worker of performanceAsAccuracyT: simulates the decisions of the
    // tasks number, number + stride, ... with a generator of its own.
    class PerformanceAsAccuracyThread : public PUThread {
    public:
        PerformanceAsAccuracyThread(int threadCount, const BoolStore& skills, const BoolStore& requirements,
                                    const BoolStore& taskAgents);
        void execute() override;
        // The majority of bits over the columns stored in both row rowA of a
        // and row rowB of b; a tie (also no shared column) is a coin flip.
        bool binaryClassificationProblem(const std::vector<bool>& bits, const BoolStore& a, int rowA,
                                         const BoolStore& b, int rowB);

        const BoolStore& skills;
        const BoolStore& requirements;
        const BoolStore& taskAgents;
        int stride;
        float trials = 0;
        int correct = 0;
        kvr::random::MersenneTwister generator;
    };

    // Adds 1 to awareness[a][b] for every ordered pair of distinct members
    // of a reported clique.
    class SSACliquesCallback : public CClusterCliqueT<Graph>::ICallBack {
    public:
        explicit SSACliquesCallback(Graph* awareness_) : awareness(awareness_) {}
        void operator()(const std::vector<int>& clique) override;
        Graph* awareness;
    };

    // How often the agents assigned to a task reach the right binary
    // decision from the skills they hold, by simulation on every processor
    // (capped by the thread count when one is set); value (2 accuracy - 1)
    // squared, negative below one half.
    bool performanceAsAccuracyT(float& value) const;
    // Agent x agent awareness from clique co-membership, reciprocated ties
    // (mu), proximity (beta) and socio-demographic similarity at a distance
    // (delta, gamma); scores are its row sums over their total. `alpha` is
    // accepted and not used. The proximity and socio-demographic graphs are
    // optional.
    bool sharedSituationAwareness(Graph& awareness, std::vector<float>& scores, float alpha, float beta,
                                  float delta, float gamma, float mu, const kvr::GraphID& interaction,
                                  const kvr::GraphID& proximity, const kvr::GraphID& socioDemographic) const;

    // ---- spatial and location measures -------------------------------------------------
    // X is the measured node set; "location" the node set of type location.
    // The first graph is X x location (location x X for locationRelevance and
    // spatialEigenvectorCentrality, whose values are per location), the
    // second X x X; both resolved as every graph id. False, `values`
    // untouched, when either graph is missing; else the measure's answer.
    bool spatialCloseness(const kvr::NodeSetID& x, std::vector<float>& values) const;
    bool spatialBetweenness(const kvr::NodeSetID& x, std::vector<float>& values) const;
    bool spatialDegreeCentrality(const kvr::NodeSetID& x, std::vector<float>& values) const;
    bool locationRelevance(const kvr::NodeSetID& x, std::vector<float>& values) const;
    bool spatialEigenvectorCentrality(const kvr::NodeSetID& x, std::vector<float>& values) const;

    // ---- assortativity, exclusivity, capability, tf-idf and node-set degree ------------------

    // Degree assortativity (assortativeMixing) as float; true whenever the graph exists.
    bool networkAssortativity(const kvr::GraphID& id, float& value) const;
    // Exclusivity index with the exponential and the all-or-nothing weighting.
    bool exclusivity(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values, float& scale) const;
    bool exclusivityComplete(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values,
                             float& scale) const;
    // Always with the row degree type.
    bool capability(const kvr::GraphID& id, std::vector<float>& values) const;
    bool tfidf(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const;
    // Raw degree centrality of a node set summed over the accepted graphs
    // touching it: both sides the node set with `type`; only the source
    // with row (for out, row, total); only the target with column (for in,
    // column, total). `total` sums the scales. True when `values` is not
    // empty; false at once for a meta-network without graphs.
    bool degreeCentrality(const kvr::NodeSetID& id, const kvr::netalgs::IAcceptGraphFilter& filter, bool weighted,
                          EDegreeType type, std::vector<float>& values, float& total) const;

    // ---- structural positions and signed measures ---------------------------------------
    //
    // Each takes its graph by id (resolved as every graph id) and returns false
    // when it is missing; those marked "unimodal" also when the graph's source
    // and target node sets differ.

    // Per node 1 for a cut vertex of the undirected view (symmetrised by
    // maximum), else 0.
    bool weakBoundarySpanner(const kvr::GraphID& id, std::vector<float>& values) const;
    // Unimodal. Per node triad count t: interlocker when t >= mean + sd,
    // otherwise radial when t <= mean - sd (population deviation).
    bool interlockerAndRadial(const kvr::GraphID& id, std::vector<float>& interlocker,
                              std::vector<float>& radial) const;
    // out[i] = a[i] / b[i] (0 where b[i] is 0), then one-normalised. False
    // when a and b differ in length.
    bool potentialBoundarySpanner(const std::vector<float>& a, const std::vector<float>& b,
                                  std::vector<float>& out) const;
    // Maximal cliques of at least 3 nodes of the undirected view: per node
    // its clique count, and the number of cliques.
    bool cliqueCount(const kvr::GraphID& id, std::vector<float>& values, float& count) const;
    // Unimodal. The mean integer part of the positive weighted out-degrees.
    bool spanOfControl(const kvr::GraphID& id, float& value) const;
    // Sum over nodes of max(c - 1, 0) / (m - 1) per node, over the node count,
    // with c the node's edge count and m its largest possible; false when
    // m <= 1.
    bool redundancy(const kvr::GraphID& id, EDegreeType type, float& value) const;
    // The share of nodes whose weighted degree is at least the threshold.
    bool breadth(const kvr::GraphID& id, EDegreeType type, int threshold, float& value) const;
    // Unimodal. Over the edges i -> j (i != j): a the share into nodes of
    // weighted in-degree above 1, b the mutual pairs per remaining edge, c the
    // share of other one-way edges; total the edge count.
    bool edgeAnalysis(const kvr::GraphID& id, float& a, float& b, float& c, float& total) const;
    // Unimodal. (a + b) / total of edgeAnalysis; unchanged without edges.
    bool interdependence(const kvr::GraphID& id, float& value) const;
    // Unimodal. The share of edges i -> j whose target stays reachable
    // without the edge itself.
    bool skipEdgeCount(const kvr::GraphID& id, float& value) const;
    // The share of edges between two distinct nodes at equal hop distance
    // from `root`.
    bool lateralEdgeCount(const kvr::GraphID& id, int root, float& value) const;
    // Unimodal. How close the graph is to complete reachability in few
    // steps, unreachable pairs counting as distance n; false below 2 nodes.
    bool diffusion(const kvr::GraphID& id, float& value) const;
    // PN centrality of the signed graph of `ids`, or of its positive and
    // negative graphs (a missing one of the two taken as empty).
    bool pnCentrality(const kvr::netmeasures::PositiveNegativeGraphIds& ids, EDegreeType type,
                      std::vector<float>& values) const;
    // Political independence index, chosen between the graphs as pnCentrality.
    bool politicalIndependenceIndex(const kvr::netmeasures::PositiveNegativeGraphIds& ids, double decay,
                                    double maxDistance, std::vector<float>& values) const;

    // ---- k-shell, structural holes, Krackhardt, efficiency and neighbour measures ---------

    // Burt's structural holes of every node (the two per-dyad graphs stay empty).
    bool structuralHoles(const kvr::GraphID& id,
                         kvr::graphmeasures::StructuralHolesResult<Graph, float>& result) const;
    // Core numbers (k_shell); `value` = the graph's row count - 1.
    bool kcore(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values, float& value) const;
    bool fragmentation(const kvr::GraphID& id, float& value) const;
    bool connectedness(const kvr::GraphID& id, float& value) const;
    bool hierarchy(const kvr::GraphID& id, float& value) const;
    bool upperBoundedness(const kvr::GraphID& id, float& value) const;
    bool efficiency(const kvr::GraphID& id, float& value) const;
    bool globalEfficiency(const kvr::GraphID& id, float& value) const;
    bool localEfficiency(const kvr::GraphID& id, float& value) const;
    bool averageNeighborDegree(const kvr::GraphID& id, EDegreeType sourceType, EDegreeType targetType,
                               std::vector<float>& values) const;
    // `out` first takes the input graph's identifier and graph type.
    bool edgeBetweennessCentrality(const kvr::GraphID& id, Graph& out) const;

private:
    // The id a lookup of `id` takes: its node sets bound, then the selected
    // graph of that type, if any.
    kvr::GraphID resolve(const kvr::GraphID& id) const;
    // After an operation that refuses a graph between two node sets, without
    // nodes (or with fewer than `fewestNodes`, which `tooFew` then says) or
    // with a negative link value answered false without saying which: the
    // first of those the graph shows, kept in lastError. Always false.
    bool refusedGraph(const Graph& graph, int fewestNodes = 1, const char* tooFew = nullptr) const;
    // The thread maximum handed to the parallel algorithms (0: all).
    int maxThreads() const { return threadCount == 0 ? -1 : threadCount; }
    // Runs a geodesic pass, keeping the worker's message on failure.
    bool runGeodesic(const kvr::parallel::graphmeasures::GeodesicInput<Graph>& input,
                     kvr::parallel::graphmeasures::GeodesicResult<float>& result) const;

    const N& network;
    std::map<kvr::GraphType, kvr::GraphID> selectedGraphs;
    const kvr::GraphIdIndex<Graph>* graphIndex = nullptr;
    std::map<kvr::NodeSetType, kvr::NodeSetID> nodesetBindings;
    int threadCount = 0;
    mutable std::string lastError;
    // At most one id (GraphID has no default constructor).
    mutable std::vector<kvr::GraphID> firstMissingGraph;
};

extern template class CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
