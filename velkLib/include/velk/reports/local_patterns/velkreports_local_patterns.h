#pragma once
// Local structural patterns of a square network: cliques and the hidden
// links between nearly equal cliques, stars, checkerboards (a centre with
// several tightly knit, mutually unlinked groups of neighbours), cycles,
// chains with the dense balls at their ends, and the minimum spanning
// forest.
//
// PatternParameters says which patterns to look for and with which
// thresholds; CReportLocalPatterns holds the searches (around chosen egos
// and over the whole graph) and what they found, prints them and can hand
// them back as networks (report id "localPatterns").
// Every search works on the "working graph": the maximum symmetrization of
// the input with a self-link of value 1 at every node, so that each stored
// row holds the node itself and counts of a node's links into a set that
// contains the node count the node too.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/algorithms/graph_patterns.h"
#include "kelvra/algorithms/minimum_spanning_tree.h"
#include "kelvra/clustering/clique.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/report.h"

class TiXmlElement;

namespace velk {
namespace reports {
namespace local_patterns {

enum EPattern : int {
    CLIQUE = 0,
    HIDDEN_CLIQUE = 1,
    CYCLE = 2,
    STAR = 3,
    BARBELL = 4,
    CHAIN = 5,
    CLUB = 6,
    CHECKERBOARD = 7,
};

// "patternClique" ... "patternCheckerboard"; "patternUnknown" outside 0..7.
std::string getPatternStringId(EPattern pattern);

// Each record's `enabled` is set when its element appears in the script.
struct CliqueParameters {
    bool enabled = false;
    int minSize = 3;
};

struct HiddenCliqueParameters {
    bool enabled = false;
    int minSize = 3;
};

// Read and printed; the cycle search keeps its own bounds.
struct CycleParameters {
    bool enabled = false;
    int minSize = 4;
    int maxSize = 50;
};

// Read and printed; no search looks for clusters.
struct ClusterParameters {
    bool enabled = false;
    int minSize = 3;
    double minDensity = 0.9;
};

struct StarParameters {
    bool enabled = false;
    int minSize = 3;  // counted with the centre
};

struct CheckerboardParameters {
    bool enabled = false;
    int minTileSize = 3;
    // Doubles: a float 0.9 is 0.8999999762 and would let a tile pass with
    // fewer links than the density asks for.
    double minTileDensity = 0.9;
    int minTiles = 2;
    int maxTiles = 10;  // not read from the script
};

struct BallAndChainParameters {
    bool enabled = false;
    int minBallSize = 3;
    double minBallDensity = 1.0;
    int minChainLength = 1;  // in links
};

struct MinimumSpanningTreeParameters {
    bool enabled = false;
    int minTreeSize = 3;  // not read from the script
};

struct PatternParameters {
    // Reads the children of `element` (the "patterns" parameter); null
    // leaves the record as it is. A present element switches its pattern
    // on; only the spanning tree is switched off again by its absence.
    void parse(const TiXmlElement* element);

    CliqueParameters clique;
    HiddenCliqueParameters hiddenClique;
    CycleParameters cycle;
    ClusterParameters cluster;
    StarParameters star;
    CheckerboardParameters checkerboard;
    BallAndChainParameters ballAndChain;
    MinimumSpanningTreeParameters minimumSpanningTree;
};

// The description and the thresholds of one pattern, as paragraphs; a
// kind outside 0..7 prints nothing.
void printPatternParameters(EPattern pattern, const PatternParameters& parameters,
                            velk::utils::OutStream& stream);
void printCliqueParameters(const CliqueParameters& parameters, velk::utils::OutStream& stream);
void printHiddenCliqueParameters(const HiddenCliqueParameters& parameters, velk::utils::OutStream& stream);
void printStarParameters(const StarParameters& parameters, velk::utils::OutStream& stream);
void printCheckerboardParameters(const CheckerboardParameters& parameters, velk::utils::OutStream& stream);
void printChainParameters(const BallAndChainParameters& parameters, velk::utils::OutStream& stream);
void printBarbellParameters(const BallAndChainParameters& parameters, velk::utils::OutStream& stream);
void printClubParameters(const BallAndChainParameters& parameters, velk::utils::OutStream& stream);
void printCycleParameters(const CycleParameters& parameters, velk::utils::OutStream& stream);
void printClusterParameters(const ClusterParameters& parameters, velk::utils::OutStream& stream);
void printBallAndChainParameters(const BallAndChainParameters& parameters, velk::utils::OutStream& stream);
void printMinimumSpanningTreeParameters(const MinimumSpanningTreeParameters& parameters,
                                        velk::utils::OutStream& stream);

}  // namespace local_patterns
}  // namespace reports
}  // namespace velk

// The attribute as a number (text without one reads as 0, "true" as 1), or
// `defaultValue` when the attribute is missing or empty.
double parseAttributeNumber(const TiXmlElement* element, const std::string& name, double defaultValue);

class CReportLocalPatterns : public CReport {
public:
    using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
    using PatternParameters = velk::reports::local_patterns::PatternParameters;

    // A chain (in walk order) with the dense balls at its ends, if any.
    struct BallAndChain {
        BallAndChain() = default;
        explicit BallAndChain(const std::vector<int>& chainNodes) : chain(chainNodes) {}
        // Balls and chain together, ascending, without repeats.
        std::vector<int> getAllNodes() const;

        std::vector<int> ball1;
        std::vector<int> chain;
        std::vector<int> ball2;
    };

    struct BallAndChains {
        void clear();

        std::vector<BallAndChain> all;       // every chain kept
        std::vector<BallAndChain> twoBalls;  // barbells
        std::vector<BallAndChain> oneBall;   // clubs
        std::vector<BallAndChain> noBall;    // pure chains
    };

    // The work record of one dense-group search around a node.
    struct PatternData {
        int size = 0;         // the clique prefix
        int partialSize = 0;  // the prefix dense enough
        std::vector<int> nearDense;
        std::vector<int> starNodes;  // centre first
        std::vector<std::vector<int> > tiles;
        BallAndChains chains;
    };

    // A node that carries a pattern, with the pattern's nodes (ascending).
    struct SizedEgo {
        SizedEgo(const kvr::netalgs::Ego& ego, int size, const std::vector<int>& nodes);

        kvr::netalgs::Ego ego;
        int size;
        std::vector<int> nodes;
    };

    // What the whole-network search found; copied as a whole.
    struct Patterns {
        std::vector<std::vector<int> > cliques;  // each ascending, in enumeration order
        std::vector<SizedEgo> hiddenLinkEgos;    // ascending node order
        std::vector<std::vector<int> > hiddenCliques;
        std::vector<SizedEgo> butterflies;
        std::vector<SizedEgo> stars;
        BallAndChains ballAndChains;
        std::vector<std::vector<int> > cycles;
        kvr::graphalgs::MinimumSpanningTreePrim<SF> spanningForest;
        std::vector<kvr::netalgs::Ego> clusterEgos;  // no search fills it
    };

    // What the search around one ego found.
    struct EgoPatterns {
        std::vector<int> cliqueSizes;                    // every clique holding the ego, in enumeration order
        std::vector<std::vector<int> > largestCliques;   // the largest of them, each ascending
        std::set<int> hiddenLinkNodes;                   // the ego's hidden-link partners
        std::vector<int> starNodes;                      // ascending, the ego included; empty: no star
        std::vector<int> checkerboardNodes;              // the ego and its tiles, ascending
        unsigned int tileCount = 0;                      // 0 when too few tiles were found
        BallAndChains ballAndChains;                     // kept empty: no output reads it
    };

    // Finds the hidden link between two cliques reported one after the
    // other: they share at least `minSize` nodes and each has exactly one
    // node the other lacks.
    class HiddenLinkProcessor {
    public:
        virtual ~HiddenLinkProcessor() = default;
        virtual void addHiddenLink(int a, int b) = 0;
        virtual void addHiddenLinkPattern(int a, int b, const std::vector<int>& common);

        // `clique` ascending; compares it with the previous one, then keeps it.
        void detectHiddenLink(const std::vector<int>& clique);
        // Merges two ascending lists.
        static void compareCliques(const std::vector<int>& first, const std::vector<int>& second,
                                   std::vector<int>& common, std::vector<int>& onlyFirst,
                                   std::vector<int>& onlySecond);

        int minSize = 3;
        std::vector<int> previousClique;
    };

    // Keeps every clique of the whole network and the hidden links among
    // them.
    class AllCliqueCallBack : public CClusterCliqueT<SF>::ICallBack, public HiddenLinkProcessor {
    public:
        explicit AllCliqueCallBack(int nodeCount);
        void operator()(const std::vector<int>& clique) override;
        void addHiddenLink(int a, int b) override;
        void addHiddenLinkPattern(int a, int b, const std::vector<int>& common) override;
        // Per node, the size of the largest kept clique holding it (0: none).
        void getLargestCliqueSizeMembership(std::vector<int>& sizes) const;

        int nodeCount;
        int minCliqueSize = 3;
        std::vector<std::vector<int> > cliques;
        std::vector<std::set<int> > hiddenLinks;  // one set per node
        std::vector<std::vector<int> > hiddenCliques;
    };

    // Keeps the cliques that hold one ego and the ego's hidden links.
    class EgoCliqueCallBack : public CClusterCliqueT<SF>::ICallBack, public HiddenLinkProcessor {
    public:
        // Throws when the ego's index was never set.
        EgoCliqueCallBack(const kvr::netalgs::Ego& ego, EgoPatterns& found);
        void operator()(const std::vector<int>& clique) override;
        void addHiddenLink(int a, int b) override;

        kvr::netalgs::Ego ego;
        EgoPatterns& found;

    private:
        int egoIndex;
    };

    // Turns every chain the chain search reports into a BallAndChain.
    class ChainsCallback {
    public:
        explicit ChainsCallback(std::vector<BallAndChain>* chains_) : chains(chains_) {}
        void operator()(const kvr::graphpatterns::Chain& chain) const;

        std::vector<BallAndChain>* chains;
    };

    CReportLocalPatterns(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportLocalPatterns() override;

    std::string getReportName() const override { return "localPatterns"; }

    // ---- The report: parameters, the searches of one network, the pages.
    void parseParameters() override;
    using CReport::init;
    // Searches the network's graph around the egos and (when asked) over
    // the whole graph, and adds the pattern networks when asked.
    void init(CNetCache& cache) override;
    using CReport::appendText;
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;

    // ---- Per-ego search: cliques holding the ego and its hidden links,
    // its star, its checkerboard (and its chains, searched but not kept).
    void computePatterns(const SF& graph, const kvr::netalgs::Ego& ego, EgoPatterns& found);
    // The same for several egos (index-aligned with `found`), the cliques
    // enumerated once for all of them.
    void computePatterns(const SF& graph, const std::vector<kvr::netalgs::Ego>& egoList,
                         const std::vector<EgoPatterns*>& found);

    // ---- Whole-network search (the enabled patterns, in this order:
    // checkerboards, stars, cliques, cycles, chains, spanning forest).
    virtual void findPatterns(const SF& graph);
    void findButterflyPattern(const SF& graph, const velk::reports::local_patterns::CheckerboardParameters& parameters,
                              std::vector<SizedEgo>& butterflies);
    // Stars of strictly more than minSize nodes.
    void findStarPattern(const SF& graph, const velk::reports::local_patterns::StarParameters& parameters,
                         std::vector<SizedEgo>& stars);
    void findCliquePatterns(const SF& graph, const PatternParameters& parameters);
    void findCyclePattern(const SF& graph, const velk::reports::local_patterns::CycleParameters& parameters,
                          std::vector<std::vector<int> >& cycles);
    // The chains, unclassified.
    void findBallAndChainPattern(const SF& graph, const velk::reports::local_patterns::BallAndChainParameters& parameters,
                                 BallAndChains& chains);

    // ---- Primitives (sets are ascending node lists).
    // The node, then its neighbours ascending.
    void getEgo(const SF& graph, std::vector<int>& ego, int node) const;
    // Members of `set` in the node's row (the node itself when in the set).
    int edgeCount(const SF& graph, int node, const std::vector<int>& set) const;
    // Members of `set` in both rows.
    int dotProduct(const SF& graph, const std::vector<int>& set, int a, int b) const;
    // Reorders the ego list so that its first `size` nodes form a clique
    // holding the centre (greedy).
    void getMaxDense(const SF& graph, std::vector<int>& nodes, PatternData& data) const;
    // Orders the rest after the clique and finds the longest prefix whose
    // density passes `density`.
    void getPartialDense(const SF& graph, std::vector<int>& nodes, double density, PatternData& data) const;
    // The nodes after the clique linked to all but one of its members.
    void getNearDense(const SF& graph, std::vector<int>& nodes, PatternData& data) const;
    // The first position of the member with the most (or fewest) links into
    // the set; 0 for an empty set.
    int bestEdgeCountIndex(const SF& graph, const std::vector<int>& nodes, bool most) const;
    // The dense ball around the node (node first); returns its size.
    int getNeighborhood(const SF& graph, int node, double density, std::vector<int>& ball) const;
    // The centre and its neighbours linked to no other neighbour.
    void getStar(const SF& graph, const std::vector<int>& ego, PatternData& data) const;
    // Disjoint, mutually unlinked dense groups of the centre's neighbours.
    void getCheckerboard(const SF& graph, const std::vector<int>& ego,
                         const velk::reports::local_patterns::CheckerboardParameters& parameters,
                         PatternData& data) const;
    // Drops short chains and sorts the rest by the balls at their ends.
    void classifyChains(const SF& graph, const velk::reports::local_patterns::BallAndChainParameters& parameters,
                        BallAndChains& chains) const;

    // ---- Pattern networks (node indices are rows of the input graph).
    // The ego's largest cliques, star and checkerboard as graphs of one
    // network ("<network>: <ego>- All Patterns").
    void createAllPatternsNetwork(const Network& input, const Network::Graph& graph, const kvr::netalgs::Ego& ego,
                                  const EgoPatterns& found, Network& out) const;
    // The input graph and one graph per enabled pattern of the whole-network
    // search ("<network> - All Patterns").
    void createAllPatternsNetwork(const Network& input, const Network::Graph& graph, Network& out) const;
    // Adds the neighbourhood of each of the ego's patterns as an output network.
    void createPatternNetworks(const Network& input, const Network::Graph& graph, const kvr::netalgs::Ego& ego,
                               const EgoPatterns& found);
    // The ego network of radius 1 around all the nodes together, named
    // "<network>: <ego> - <name>".
    void createSphereOfInfluenceNetwork(const Network& input, const kvr::NodeSetID& rows, const std::vector<int>& nodes,
                                        const std::string& egoName, const std::string& name, Network& out) const;
    // A graph of the input graph's type holding its links among the nodes;
    // nothing for no nodes. The row node set is copied in when missing.
    bool createSubgraph(Network& out, const Network::Graph& graph, const CNodeSet& rows, const std::string& name,
                        const std::vector<int>& nodes) const;
    // One graph holding the links among each entry's nodes.
    void createSubgraph(Network& out, const Network::Graph& graph, const std::string& name,
                        const std::vector<SizedEgo>& entries) const;
    // One graph with a link of value 1 from each entry's node to each of its nodes.
    void createGraph(Network& out, const Network::Graph& graph, const std::string& name,
                     const std::vector<SizedEgo>& entries) const;

    // ---- Printing.
    void printEgoSection(CNetCache& cache, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void printCliqueSection(CNetCache& cache, const kvr::netalgs::Ego& ego, const EgoPatterns& found,
                            velk::utils::OutStream& stream);
    void printHiddenCliqueSection(CNetCache& cache, const EgoPatterns& found, velk::utils::OutStream& stream);
    void printStarSection(CNetCache& cache, const kvr::netalgs::Ego& ego, const EgoPatterns& found,
                          velk::utils::OutStream& stream);
    void printButterflySection(CNetCache& cache, const kvr::netalgs::Ego& ego, const EgoPatterns& found,
                               velk::utils::OutStream& stream);
    // Drawn on HTML streams only, for more than two distinct sizes.
    void printCliqueSizeHistogram(CNetCache& cache, const kvr::netalgs::Ego& ego, const EgoPatterns& found,
                                  velk::utils::OutStream& stream);
    void printFindPatternsSection(CNetCache& cache, velk::utils::OutStream& stream);
    void printSizeHistogram(CNetCache& cache, const std::vector<SizedEgo>& entries, const std::string& title,
                            const std::string& xAxisTitle, const std::string& yAxisTitle, const std::string& tag,
                            velk::utils::OutStream& stream);
    void printEgoNodes(const CNodeSet& rows, const std::vector<kvr::netalgs::Ego>& nodes,
                       velk::utils::OutStream& stream) const;
    void printSizedEgoNodes(const CNodeSet& rows, const std::vector<SizedEgo>& entries, const std::string& header,
                            velk::utils::OutStream& stream) const;
    void printCycles(const CNodeSet& rows, velk::utils::OutStream& stream) const;
    void printMinimumSpanningTree(velk::utils::OutStream& stream) const;

    // The input graph (by its "graph" parameter).
    kvr::GraphID graphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), ""};
    bool findPatternsForEgos = false;
    bool findEgosWithPattern = false;
    std::vector<kvr::netalgs::Ego> egos;
    bool returnPatternNetworks = false;
    PatternParameters patternParameters;
    // One record per ego of the network last searched.
    std::map<kvr::netalgs::Ego, EgoPatterns> egoPatterns;
    Patterns patterns;

private:
    void indeterminateProgress(const std::string& message);
    // The cliques of the working graph handed to each ego's callback.
    void computeEgoCliques(const SF& graph, const std::vector<EgoCliqueCallBack*>& callbacks);
    // Star, checkerboard and chains around one ego.
    void computeEgoNeighbourhood(const SF& graph, int egoIndex, EgoPatterns& found);
    // The run names more than one network (the loader's count).
    bool severalNetworks() const;
    // "-<network>-<ego>" when names would repeat across egos or networks.
    std::string egoNameSuffix(const CNetCache& cache, const kvr::netalgs::Ego& ego) const;
};

namespace local {
// `out` gains the node and every tile's nodes, then is sorted.
void createCheckerboardSubgraph(const std::vector<std::vector<int> >& tiles, int node, std::vector<int>& out);
// Replaces the node attribute `name` by a single-valued category text
// column holding `value` on the listed nodes.
void createSubgraphAttribute(CNodeSet& nodeSet, const std::vector<int>& nodes, const kvr::string_lowercase& name,
                             const std::string& value);
}  // namespace local
