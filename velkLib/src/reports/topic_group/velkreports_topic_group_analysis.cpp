// The analysis page of one topic group: its attributes, the links to the
// four manoeuvre pages, and the key-node tables of its agents and concepts,
// computed on sub-networks cut down to the group. Also the test that tells
// each manoeuvre section whether its data is there.

#include <string>
#include <vector>

#include "kelvra/data_schema_twitter.h"
#include "kelvra/netops/network_utils.h"
#include "velk/compute/measure_computer_twitter.h"
#include "velk/measures/measure.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"

namespace tga = velk::topic_group;
using velk::utils::OutStream;

namespace {

void tgaParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

using TgaSection = void (CReportTopicGroup::*)(CNetCache&, OutStream&);

struct TgaManoeuvrePage {
    const char* link;
    const char* suffix;
    const char* title;
    TgaSection sections[4];
};

const TgaManoeuvrePage kTgaManoeuvrePages[] = {
    {"Community / Positive analyses",
     "-community-positive-analyses",
     "Community / Positive Analyses",
     {&CReportTopicGroup::printBuild, &CReportTopicGroup::printBack, &CReportTopicGroup::printBoost,
      &CReportTopicGroup::printBridge}},
    {"Community / Negative analyses",
     "-community-negative-analyses",
     "Community / Negative Analyses",
     {&CReportTopicGroup::printNuke, &CReportTopicGroup::printNeutralize, &CReportTopicGroup::printNeglect,
      &CReportTopicGroup::printNarrow}},
    {"Narrative / Positive analyses",
     "-narrative-positive-analyses",
     "Narrative / Positive Analyses",
     {&CReportTopicGroup::printEnhance, &CReportTopicGroup::printExplain, &CReportTopicGroup::printExcite,
      &CReportTopicGroup::printEngage}},
    {"Narrative / Negative analyses",
     "-narrative-negative-analyses",
     "Narrative / Negative Analyses",
     {&CReportTopicGroup::printDismiss, &CReportTopicGroup::printDistort, &CReportTopicGroup::printDismay,
      &CReportTopicGroup::printDistract}},
};

// A network of the same id holding a copy of the graph and of its node sets.
CReport::Network tgaGraphNetwork(const CReport::Network& network, const kvr::GraphID& graph)
{
    CReport::Network copy;
    copy.id = network.id;
    copy.addGraph(network, graph);
    return copy;
}

// The degree measures count distinct neighbours: edge weights play no part.
MeasureKey tgaUnweightedKey(const std::string& measure, const kvr::GraphID& graph)
{
    return MeasureKey(velk::setIgnoreEdgeWeightsParameter(velk::Measure(measure, graph), true));
}

}  // namespace

bool CReportTopicGroup::hasBendAnalysis(CNetCache& cache, const velk::topic_group::Category& category)
{
    const auto agents = getAgentNodeset(cache);
    if (category.target == tga::Narrative) return !categories.abusive.empty() && !onTopicConceptCount.empty();
    if (category == tga::Build || category == tga::Back || category == tga::Neglect ||
        category == tga::Narrow)
        return !flows.empty();
    if (category == tga::Boost) {
        // The follower counts are indexed by the node set "Agent", the
        // group's agents by the report's agent node set: only the same node
        // set lets one index the other.
        if (!(agents->id.id == velk::reports::twitter::NodesetId::AGENT.id)) return false;
        std::vector<float> followers;
        return velk::reports::twitter::computeFollowerCount(cache, followers);
    }
    if (category == tga::Bridge) return !bridgeResult.bridgeSent.empty();
    if (category == tga::Nuke) return !nukeResult.nukeSent.empty();
    return false;
}

void CReportTopicGroup::printTopicGroupAnalysis(CNetCache& cache, const std::string& topicGroupNodeId,
                                                OutStream& stream)
{
    velk::reports::start_section_or_page page("Topic Group - " + topicGroupNodeId + " Analysis",
                                              velk::reports::PAGE, stream);
    tgaParagraph(stream, "This contains a detailed analysis of the specified topic group.");
    const auto topics = velk::utils::getNodeset(cache.net(), topicGroupNodesetKey(), true);
    if (!computeTopicGroupData(cache, topicGroupNodeId, topicGroupData)) {
        tgaParagraph(stream, "Could not find the topic group node: " + topicGroupNodeId);
        return;
    }
    computeTopicGroupMeasures(cache, topicGroupData);

    {
        velk::reports::Table table(stream, "30 30", velk::reports::MEASURES_RANKED);
        table.printTitles({"Statistic", "Value"});
        for (const auto& attribute : topics->nodeAttributes) {
            stream << std::string(attribute.first.name);
            tga::print(attribute, topicGroupData.topicGroupNodeIndex, stream);
            stream.endOfLine();
        }
        stream.clearColumns();
    }
    printTopicGroupBendAnalysis(cache, topicGroupNodeId, stream);
    printInteractionKeyNodes(cache, stream);
    printConceptKeyNodes(cache, stream);
}

void CReportTopicGroup::printTopicGroupBendAnalysis(CNetCache& cache, const std::string& topicGroupNodeId,
                                                    OutStream& stream)
{
    const std::string prefix = cache.net().id + "-" + topicGroupNodeId;
    for (const TgaManoeuvrePage& manoeuvres : kTgaManoeuvrePages) {
        // Each page is closed before the next one opens.
        velk::reports::child_page page(*this, manoeuvres.link, prefix + manoeuvres.suffix, stream);
        OutStream& child = page.getStream();
        velk::reports::start_section_or_page title(manoeuvres.title, velk::reports::PAGE, child);
        for (const TgaSection section : manoeuvres.sections) (this->*section)(cache, child);
    }
}

void CReportTopicGroup::printInteractionKeyNodes(CNetCache& cache, OutStream& stream)
{
    const Network& network = cache.net();
    for (const tga::DataGraphId& id : dataScript.agentInteractionGraphs) {
        const auto graph = network.getGraph(id.graphId, false);
        if (graph == network.graphs.end()) continue;
        Network group = tgaGraphNetwork(network, graph->id);
        const auto agents = group.getNodeSet(graph->id.type.source, true);
        const int agentCount = static_cast<int>(agents->nodeIds.size());
        group.subsetNodes(agents, tga::toIndices(tga::toMask(topicGroupData.topicGroupAgents,
                                                             static_cast<unsigned>(agentCount))));
        CNetCache groupCache(cache.getMeasureScript(), group);
        // Total degree counts each link sent and each received, so a mutual
        // pair twice: the text says so rather than distinct partners.
        printKeyNodes("High Interacting Agents (total degree centrality)",
                      "The Unscaled column counts the links each agent sends and receives within the topic "
                      "group, a mutual pair twice.",
                      groupCache,
                      tgaUnweightedKey("totalDegreeCentrality", graph->id), true, stream);
    }
}

void CReportTopicGroup::printConceptKeyNodes(CNetCache& cache, OutStream& stream)
{
    const Network& network = cache.net();
    for (const tga::DataGraphId& id : dataScript.agentConceptGraphs) {
        const auto graph = network.getGraph(id.graphId, false);
        if (graph == network.graphs.end()) continue;
        const kvr::NodeSetID& conceptSet = graph->id.type.target;
        const std::string concepts = conceptSet.id;
        // Throws when the group has no concepts of that node set.
        const std::vector<int> kept = tga::toIndices(topicGroupData.getConceptMask(conceptSet));

        Network group = tgaGraphNetwork(network, graph->id);
        const auto agents = group.getNodeSet(graph->id.type.source, true);
        const int agentCount = static_cast<int>(agents->nodeIds.size());
        group.subsetNodes(agents, tga::toIndices(tga::toMask(topicGroupData.topicGroupAgents,
                                                             static_cast<unsigned>(agentCount))));
        group.subsetNodes(group.getNodeSet(conceptSet, true), kept);
        CNetCache groupCache(cache.getMeasureScript(), group);

        // The catalogue's out- and in-degree take one node class; between
        // two classes the row and column degree give the same values.
        const bool oneClass = graph->id.type.source.type == graph->id.type.target.type;
        printKeyNodes(
            "Agents connected to the most distinct " + concepts + " (out-degree centrality)",
            "The number of distinct " + concepts + " to which each agent connects in the topic group.",
            groupCache, tgaUnweightedKey(oneClass ? "outDegreeCentrality" : "rowDegreeCentrality", graph->id),
            true, stream);
        printKeyNodes(concepts + " connected to the most distinct Agents (in-degree centrality)",
                      "The " + concepts + " nodes connected to the most distinct agents in the topic group.",
                      groupCache,
                      tgaUnweightedKey(oneClass ? "inDegreeCentrality" : "columnDegreeCentrality", graph->id),
                      true, stream);
    }
}
