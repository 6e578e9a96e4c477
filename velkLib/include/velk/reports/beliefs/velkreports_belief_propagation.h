#pragma once
// The belief-propagation report "beliefPropagation": spreads the beliefs
// that a meta-network's members hold about chosen belief nodes (or about the
// most contested nodes of a belief node set) through its interaction graphs
// by Friedkin's model, basic (sparse) and/or extended (dense), and shows who
// knows what when, who is influential in general and whose opinion changed.
// Writes one CSV file per model and returns average-influence and
// final-period networks (saved as DyNetML when the script asks for it).
//
// Every network starts from the parsed settings: nothing of an earlier
// network's run is kept, so several networks through one report each get
// their own pages, files and results.

#include <map>
#include <string>
#include <vector>

#include "velk/belief_propagation/analysis.h"
#include "velk/belief_propagation/friedkin.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportBeliefPropagation : public CReportRankedEntity {
public:
    using BeliefNode = belief_propagation::algorithms::BeliefNode;
    using SparseNet = belief_propagation::SparseNetwork;
    using DenseNet = belief_propagation::DenseNetwork;

    template <class Net>
    class FriedkinResults {
    public:
        // Registers the four listeners, in the order they are declared.
        void addListeners(belief_propagation::algorithms::EventSource<Net>& source);
        // Throws "Attempt to dereference a null pointer of type Friedkin" when unset.
        belief_propagation::algorithms::Friedkin<Net>& algorithm() const;

        belief_propagation::analysis::WhoKnowsWhatWhen<Net> whoKnowsWhatWhen;
        belief_propagation::analysis::WhoIsInfluentialInGeneral<Net> whoIsInfluentialInGeneral;
        belief_propagation::analysis::WhoChangedWhoseOpinion<Net> whoChangedWhoseOpinion{0.5f};
        belief_propagation::analysis::AverageInfluence<Net> averageInfluence;
        belief_propagation::algorithms::Friedkin<Net>* friedkin = nullptr;
    };

    // The opinion changes of one belief node over all iterations.
    template <class Net>
    class AllChanges {
    public:
        using Change = typename belief_propagation::analysis::WhoChangedWhoseOpinion<Net>::Change;
        struct WhenChange {
            int iteration = 0;  // 0-based
            Change change;
        };
        // One record per change, in list order.
        void add(int iteration, const std::vector<Change>& list)
        {
            for (const Change& change : list) changes.push_back(WhenChange{iteration, change});
        }
        std::vector<WhenChange> changes;
    };

    // The change's type as one cell ("Positive to negative", ...).
    template <class Net>
    static void printChangeType(const typename AllChanges<Net>::Change& change, velk::utils::OutStream& stream);

    CReportBeliefPropagation(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportBeliefPropagation() override;

    std::string getReportName() const override;
    using CReportRankedEntity::getMeasure;
    bool getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position) override;
    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;
    void appendCsv(CNetCache& cache) override;
    void appendDynetml(CNetCache& cache) override;

    template <class Net>
    void parseFriedkinParameters(const TiXmlElement* element, belief_propagation::algorithms::Friedkin<Net>& algorithm);
    template <class Net>
    void automaticDeriveInitialBeliefs(belief_propagation::algorithms::Friedkin<Net>& algorithm,
                                       const Net& network) const;
    template <class Net>
    void computeTopBeliefNodes(belief_propagation::algorithms::Friedkin<Net>& algorithm, const Net& network);

    // --- Pages.
    void printAutomaticBeliefNodesTable(const CNetCache& cache, velk::utils::OutStream& stream);
    void appendFriedkin(CNetCache& cache, velk::utils::OutStream& stream);
    void appendFriedkinExtended(CNetCache& cache, velk::utils::OutStream& stream);
    std::string getBeliefTitle(const CNetCache& cache, const kvr::NodeSetID& nodeset, const BeliefNode& belief,
                               bool unused) const;
    static std::string getBeliefAnchor(const kvr::NodeSetID& nodeset, const BeliefNode& belief);
    template <class Net>
    void printTableOfContents(FriedkinResults<Net>& results, CNetCache& cache, velk::utils::OutStream& stream);
    template <class Net>
    void printFriedkinResults(FriedkinResults<Net>& results, const CNetCache& cache, velk::utils::OutStream& stream);
    template <class Net>
    void printFriedkinResults(FriedkinResults<Net>& results, const CNetCache& cache, const BeliefNode& belief,
                              velk::utils::OutStream& stream);
    template <class Net>
    void printWhoKnowsWhatWhen(FriedkinResults<Net>& results, const belief_propagation::utils::Slice& slice,
                               const CNodeSet& nodeset, const BeliefNode& belief, velk::utils::OutStream& stream);
    void printBeliefStatisticsTable(const BeliefNode& belief, const std::vector<float>& initial,
                                    const std::vector<float>& final, velk::utils::OutStream& stream);
    template <class Net>
    void printFriedkinChart(const belief_propagation::algorithms::Friedkin<Net>& algorithm,
                            const std::vector<std::vector<float> >& vectors, const BeliefNode& belief,
                            const CNodeSet& nodeset, const std::vector<int>& visited, velk::utils::OutStream& stream);
    template <class Net>
    void printWhoIsInfluentialInGeneralTable(belief_propagation::analysis::WhoIsInfluentialInGeneral<Net>& listener,
                                             const belief_propagation::utils::Slice& slice, const CNodeSet& nodeset,
                                             const BeliefNode& belief, velk::utils::OutStream& stream);
    template <class Net>
    void printWhoChangedWhoseOpinionTable(belief_propagation::analysis::WhoChangedWhoseOpinion<Net>& listener,
                                          const belief_propagation::utils::Slice& slice, const CNodeSet& allNodes,
                                          const BeliefNode& belief, velk::utils::OutStream& stream);

    // --- Output networks and CSV files.
    template <class Net>
    void createAverageInfluenceReturnNetworks(belief_propagation::algorithms::Friedkin<Net>& algorithm,
                                              belief_propagation::analysis::AverageInfluence<Net>& listener,
                                              const CNetCache& cache);
    template <class Net>
    void createAverageInfluenceNetwork(const belief_propagation::algorithms::Friedkin<Net>& algorithm,
                                       belief_propagation::analysis::AverageInfluence<Net>& listener,
                                       const CNetCache& cache, const kvr::NodeSetID& nodeset,
                                       const std::vector<BeliefNode>& beliefs, Network& out);
    template <class Net>
    std::vector<int> createPosition(const belief_propagation::algorithms::Friedkin<Net>& algorithm,
                                    const CNetCache& cache, const kvr::NodeSetID& nodeset);
    template <class Net>
    void createFinalPeriodReturnNetworks(belief_propagation::algorithms::Friedkin<Net>& algorithm,
                                         belief_propagation::analysis::WhoKnowsWhatWhen<Net>& listener,
                                         const Network& input, Network& out);
    template <class Net>
    void printFriedkinResultsCsv(FriedkinResults<Net>& results, const CNetCache& cache,
                                 velk::utils::OutStream& stream);
    static void print(const std::string& title, const CNodeSet& rows, const CNodeSet& columns,
                      const std::vector<std::vector<float> >& values, velk::utils::OutStream& stream);
    static void printAverageBelief(const CNodeSet& names, const std::vector<std::vector<float> >& means,
                                   velk::utils::OutStream& stream);

    // --- State (read by the output operations).
    bool friedkinRequested = false;
    bool extendedRequested = false;
    bool automatic = false;
    kvr::NodeSetID automaticBeliefNodeset{kvr::NodeSetType()};
    int numberOfNodes = 0;
    std::vector<BeliefNode> beliefNodes;
    std::map<BeliefNode, float> automaticScores;
    belief_propagation::algorithms::Friedkin<SparseNet> friedkin;
    belief_propagation::algorithms::FriedkinExtended<DenseNet> friedkinExtended;
    std::string runError;
    FriedkinResults<SparseNet> friedkinResults;
    FriedkinResults<DenseNet> extendedResults;

private:
    // True when the run has more than one network: names then carry the
    // network's identifier.
    bool severalNetworks() const;
    // "<name>" or "<name> <network id>".
    std::string perNetworkName(const std::string& name, const CNetCache& cache) const;
    // The report's file name, with "-<network id>" when several networks.
    std::string chartBase(const CNetCache& cache) const;
    // The state parseParameters left, restored before each network.
    void resetForNetwork();

    std::vector<BeliefNode> parsedBeliefNodes;
    belief_propagation::algorithms::Friedkin<SparseNet> parsedFriedkin;
    belief_propagation::algorithms::FriedkinExtended<DenseNet> parsedExtended;
    // The output networks this network's init added start here.
    std::size_t firstOutputNetwork = 0;
    // The network being written (chart names of the statistics table).
    const CNetCache* currentCache = nullptr;
    std::string currentAlgorithmName;
    kvr::NodeSetID currentNodeset{kvr::NodeSetType()};
};

// The node's identifier, with " (<title>)" when it has a title, as one cell.
void printNode(const CNodeSet& nodeset, int index, velk::utils::OutStream& stream);
