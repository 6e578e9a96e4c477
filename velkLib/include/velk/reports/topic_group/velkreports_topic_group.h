#pragma once
// The topic-group report: analyses a network that carries topic groups (a
// topic-group node set with its topic group x agent membership graph and
// topic group x concept graphs) together with agent interaction graphs, an
// authorship graph between agents and documents and document x concept and
// document x agent graphs. Per network it prints its parameters, a summary
// of the topic groups' attributes and the agents and concepts found in the
// most topic groups, and computes, for one topic group at a time, the
// per-agent and per-document numbers of its analysis.
//
// A host that classifies documents overrides the two hooks: the report
// itself counts no category and stores no attribute.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_columns.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/topic_group/topic_group_categories.h"
#include "velk/reports/topic_group/topic_group_data.h"
#include "velk/reports/topic_group/topic_group_tables.h"

class CReportTopicGroup : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;
    using TopicGroupData = velk::topic_group::TopicGroupData;
    using DocumentFeatures = velk::reports::topic_group::DocumentFeatures;
    using AttributePositions = std::vector<CNodeAttributes::const_iterator>;

    // Per document, the number of its concepts of each category.
    struct DocumentConceptCategories {
        // All eight become n zeros.
        void resize(unsigned n);
        void clear();

        std::vector<float> abusive;
        std::vector<float> absolutist;
        std::vector<float> exclusive;
        std::vector<float> negation;
        std::vector<float> pronouns;
        std::vector<float> numbers;
        std::vector<float> newsMedia;
        std::vector<float> governmentActors;
    };

    // Per agent, indexed by the authorship graph's rows.
    struct BridgeResult {
        std::vector<float> bridgeSent;
        std::vector<float> bridgeReferenced;
        std::vector<float> offTopicSent;
        std::map<kvr::GraphID, velk::topic_group::ExternalInternal> externalInternal;
    };

    // Per agent, indexed by the authorship graph's rows.
    struct NukeResult {
        std::vector<float> nukeSent;
        std::vector<float> documentsSent;
        std::vector<float> nukeReferenced;
        std::vector<float> documentsReferenced;
    };

    CReportTopicGroup(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportTopicGroup() override;

    std::string getReportName() const override { return "topicGroup"; }

    // --- Hooks for a host that knows a document classifier.
    // Given the eight vectors sized to the documents and zero; does nothing here.
    virtual void classifyDocuments(DocumentConceptCategories& categories);
    // One per-document vector under an attribute name; does nothing here.
    virtual void createOutputAttribute(const kvr::NodeSetID& nodeset, const std::string& name,
                                       const std::vector<float>& values);

    // --- Lookups in the cache's network.
    // Throws "Topic group nodeset does not exist in the network." when missing.
    Network::NodeSetsConstIterator getAgentNodeset(CNetCache& cache) const;
    // The topic group x agent graph; throws the graph lookup's message.
    Network::GraphsConstIterator getTopicGroupAgentGraph(CNetCache& cache) const;
    // The topic group x concept graph of the node set; throws the graph
    // lookup's message.
    Network::GraphsConstIterator getTopicGroupConceptGraph(CNetCache& cache, const kvr::NodeSetID& concepts) const;

    // --- Page parts.
    void printParameters(CNetCache& cache, OutStream& stream);
    void printTopicGroupSummary(CNetCache& cache, OutStream& stream);
    void printTopicGroupNodeSummary(CNetCache& cache, OutStream& stream);

    // --- One topic group's pages.
    // The analysis page of the topic-group node with that id: its
    // attributes, the four manoeuvre pages and the key-node tables of its
    // agents and concepts.
    void printTopicGroupAnalysis(CNetCache& cache, const std::string& topicGroupNodeId, OutStream& stream);
    // The four manoeuvre pages, each a child page of `stream`.
    void printTopicGroupBendAnalysis(CNetCache& cache, const std::string& topicGroupNodeId, OutStream& stream);
    // Whether the data the category's section reads is there.
    bool hasBendAnalysis(CNetCache& cache, const velk::topic_group::Category& category);

    // --- The manoeuvre sections: each opens its section, prints the
    // category's description and goes on only when hasBendAnalysis agrees.
    void printBuild(CNetCache& cache, OutStream& stream);
    void printBack(CNetCache& cache, OutStream& stream);
    void printBoost(CNetCache& cache, OutStream& stream);
    void printBridge(CNetCache& cache, OutStream& stream);
    void printNuke(CNetCache& cache, OutStream& stream);
    void printNeutralize(CNetCache& cache, OutStream& stream);
    void printNeglect(CNetCache& cache, OutStream& stream);
    void printNarrow(CNetCache& cache, OutStream& stream);
    void printEnhance(CNetCache& cache, OutStream& stream);
    void printExplain(CNetCache& cache, OutStream& stream);
    void printExcite(CNetCache& cache, OutStream& stream);
    void printEngage(CNetCache& cache, OutStream& stream);
    void printDismiss(CNetCache& cache, OutStream& stream);
    void printDistort(CNetCache& cache, OutStream& stream);
    void printDismay(CNetCache& cache, OutStream& stream);
    void printDistract(CNetCache& cache, OutStream& stream);

    // --- One topic group.
    // False when the topic-group node set has no node with that id.
    bool computeTopicGroupData(CNetCache& cache, const std::string& topicGroupNodeId, TopicGroupData& data);
    // Empties the per-document counts, `flows`, `bridgeResult` and
    // `nukeResult`, then fills them for the network (the caller passes
    // `topicGroupData`).
    void computeTopicGroupMeasures(CNetCache& cache, const TopicGroupData& data);
    void computeFlow(CNetCache& cache);
    void computeBridge(CNetCache& cache, BridgeResult& result);
    void computeNuke(CNetCache& cache, NukeResult& result);

    // --- Statistics and features.
    // Keeps the values at the indices and sets the others to 0. Instance: float.
    template <class T>
    static void retain(std::vector<T>& values, const std::vector<int>& indices);
    // The positions of the reference-indicator attributes that the document
    // node set has, in parameter order; the node set must exist.
    AttributePositions getDocumentReferenceIndicatorIterators(CNetCache& cache) const;
    // Whether one of the attributes has a number above 0 for the document.
    bool hasNonZeroValue(const AttributePositions& attributes, int document) const;
    // Per topic-group agent (and agent of interest), the documents of the
    // mask it authored and their features; nothing without the authorship
    // graph.
    void printDocumentFeatureAnalysis(CNetCache& cache, velk::topic_group::Category category,
                                      const std::vector<bool>& mask, DocumentFeatures& features, OutStream& stream);

    // --- Members.
    velk::topic_group::DataScript dataScript;
    std::string topicGroupNodesetId;
    std::set<std::string> topicGroupNodeIds;
    std::set<std::string> agentOfInterestIds;
    // 0 when the agent node set's type is "active", else 1.
    int actionsDoneToAgents = 1;
    TopicGroupData topicGroupData;
    std::vector<bool> agentOfInterestMask;
    DocumentConceptCategories categories;
    std::vector<float> onTopicConceptCount;
    std::vector<float> offTopicConceptCount;
    std::vector<float> exclusiveOffTopicConceptCount;
    std::map<kvr::GraphID, velk::topic_group::GroupFlow> flows;
    BridgeResult bridgeResult;
    NukeResult nukeResult;
    bool createOutputAttributes = true;

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

private:
    kvr::NodeSetID topicGroupNodesetKey() const;
    // The document node set, or null when the parameter is absent or the
    // network lacks it.
    const CNodeSet* findDocumentNodeset(CNetCache& cache) const;
    // The topic-group node set's id as the network has it.
    kvr::NodeSetID topicGroupNodeset(CNetCache& cache) const;
    // Shapes: an interaction graph against the agents; the authorship
    // graph's rows against the agents; the reference graph's rows against
    // the documents and its columns against the agents.
    void checkInteractionGraph(CNetCache& cache, const Graph& graph) const;
    void checkAuthorshipAndReferences(CNetCache& cache, const Graph& authorship, const std::string& authorshipName,
                                      const Graph* references, const std::string& referencesName) const;

    // The table of the selected topic groups, each linked to its analysis
    // page.
    void printSelectedTopicGroups(CNetCache& cache, OutStream& stream);
    // The key-node tables of the group's agents in each agent interaction
    // graph and of its agents and concepts in each agent x concept graph.
    void printInteractionKeyNodes(CNetCache& cache, OutStream& stream);
    void printConceptKeyNodes(CNetCache& cache, OutStream& stream);
};

extern template void CReportTopicGroup::retain<float>(std::vector<float>&, const std::vector<int>&);
