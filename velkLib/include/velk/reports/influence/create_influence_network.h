#pragma once
// Builds an influence network from an organisational meta-network: task
// assignments become leaf nodes, actors with tasks "active" nodes, actors
// with ties "take-action" nodes, each tie a "support" node, and every active
// and take-action node feeds the one decision, "Likelihood of hostility".
// The agents and organizations are first narrowed to their key entities by
// lists of node-level measures. Every node set and graph it adds has the
// node class "event"; every link is 1.
//
// Compiled for Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "velk/measures/measure_script.h"
#include "velk/reports/framework/ranked_entity.h"

template <class Net>
class CreateInfluenceNetworkT {
public:
    using MeasureVec = CReportRankedEntity::MeasureVec;
    using Graph = typename Net::Graph;
    using NodeSetsIterator = typename Net::NodeSetsIterator;

    CreateInfluenceNetworkT(const CMeasureScript& measureScript, const MeasureVec& agentMeasures,
                            const MeasureVec& organizationMeasures);

    // Clears `output` and builds the influence network of `input` into it.
    void operator()(const Net& input, Net& output);

    // Keeps only the nodes of the class's first node set that are among the
    // top `rankedEntityCount` of some measure of the list.
    void subsetByKeyMeasures(const kvr::NodeSetType& nodeClass, const MeasureVec& measures, Net& network);
    void create(const Net& working, const kvr::NodeSetType& nodeClass, Net& output);
    void createAgentTaskBased(const Net& working, const kvr::NodeSetType& nodeClass, Net& output);
    void createAgentAgentBased(const Net& working, const kvr::NodeSetType& nodeClass, Net& output);
    void createDecisionNodes(Net& output);
    void createDecisionLinks(Net& output, const kvr::NodeSetType& nodeClass);
    static void createAttribute(CNodeSet& nodeSet, const std::string& name, const std::string& value);

    static NodeSetsIterator getActiveNodeset(Net& network, const kvr::NodeSetType& nodeClass, int n);
    static NodeSetsIterator getLeafNodeset(Net& network, const kvr::NodeSetType& nodeClass, int n);
    static NodeSetsIterator getTakeActionNodeset(Net& network, const kvr::NodeSetType& nodeClass, int n);
    static NodeSetsIterator getSupportNodeset(Net& network, const kvr::NodeSetType& nodeClass, int n);
    static NodeSetsIterator getDecisionNodeset(Net& network, int n);
    // The node set of that identifier (ignoring case), else a new "event"
    // node set of n nodes.
    static NodeSetsIterator getNodeset(const kvr::NodeSetID& id, Net& network, int n);
    // Ascending rows with at least one link; a lone self-link counts only
    // when `selfLoops` is set.
    static std::vector<int> computeRowDegreeNodes(const Graph& graph, bool selfLoops);

    const CMeasureScript& measureScript;
    MeasureVec agentMeasures;
    MeasureVec organizationMeasures;
    std::vector<int> activeRows;
    std::vector<int> takeActionRows;
    int rankedEntityCount = 100;
};
