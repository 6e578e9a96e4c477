// The community manoeuvre sections of a topic group's analysis: how its
// agents act in the agent interaction networks (Build, Back), how many
// followers they have (Boost), how their documents bridge to other groups
// (Bridge), the abusive documents they send and receive (Nuke), agents with
// very low activity (Neglect) and the total and distinct interaction of
// each agent (Narrow). Neutralize has no analysis.

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/measures/degree.h"
#include "kelvra/statistics/statistics.h"
#include "velk/compute/measure_computer_twitter.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"

namespace tgm = velk::topic_group;
using velk::utils::OutStream;

namespace {

void tgmParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// The value at the index, 0 past the end (a vector the report never filled).
float tgmAt(const std::vector<float>& values, int index)
{
    // The negative test runs before the cast, so an index of -1 never becomes a huge unsigned
    // number. With three values, index 2 returns the last one and index 3 returns 0. The sections
    // rely on this to read result vectors of different lengths without checking them first, so a
    // missing entry is printed and summed as zero.
    return index >= 0 && static_cast<std::size_t>(index) < values.size()
               ? values[static_cast<std::size_t>(index)]
               : 0.0f;
}

// Opens the category's section and prints its description; the caller
// goes on only when the report has the section's data.
class TgmSection {
public:
    // The section member is built in the initialiser list, before the body runs, so the
    // description lands inside the opened section. Both are written before the caller tests for
    // data, which is why a manoeuvre without data still shows its heading and description.
    TgmSection(const tgm::Category& category, OutStream& stream) : section(category.name, stream)
    {
        tgmParagraph(stream, category.description);
    }

private:
    // Lives as long as the enclosing object. Callers therefore keep a named local for their whole
    // output; an unnamed temporary would be destroyed before the tables were printed.
    velk::reports::start_section section;
};

// Statistics of the values over the group's agents, the other agents and
// all agents.
void tgmGroupTable(OutStream& stream, const std::string& title, const std::string& rowHeader,
                   const std::string& valueTitle, const std::vector<float>& values,
                   const std::vector<int>& members)
{
    // The values are indexed by agent index and the members are positions in that vector. For
    // values 4, 0, 2 and members 0 and 2, the first row covers 4 and 2, the second covers 0, and
    // the last covers all three.
    tgm::StatisticsTable table(stream);
    table.open(title, rowHeader, valueTitle);
    table.addRow("Topic Group Nodes", tgm::getStatistics(values, members));
    table.addRow("Other Nodes", tgm::getComplementStatistics(values, members));
    CStatistics all;
    // Runs over the whole vector, so its length decides how many agents the row counts. Agents
    // with a zero are part of the population and pull the mean down.
    all.compute(values.begin(), values.end());
    table.addRow("All Nodes", all);
}

std::string tgmAgentName(CReportTopicGroup& report, CNetCache& cache, int agent)
{
    // An index outside the node set yields an empty name instead of an invalid read, so the row
    // still gets its first cell and the cells after it stay under their titles.
    const auto agents = report.getAgentNodeset(cache);
    return agent >= 0 && static_cast<std::size_t>(agent) < agents->nodeIds.size() ? agents->getNodeName(agent)
                                                                                  : std::string();
}

// One row per agent of interest: its name and, per graph of the flows in
// map order, the cell that `cell` prints of the graph's flow and the agent.
template <class Cell>
void tgmFlowActorTable(CReportTopicGroup& report, CNetCache& cache, Cell cell, OutStream& stream)
{
    // The column helper is given the same flows that the row loop walks, which keeps the cells in
    // step with the titles. For that to hold, the cell callback must print exactly one cell per
    // call, even for an agent without activity; a skipped cell would shift the rest of the row to
    // the left.
    velk::reports::Table table(stream, "20", velk::reports::NO_STYLE);
    tgm::createAgentOfInterestFlowTableColumns(report.flows, table, stream);
    for (const int agent : report.topicGroupData.agentsOfInterest) {
        stream << tgmAgentName(report, cache, agent);
        for (const auto& flow : report.flows) cell(flow.second, agent);
        stream.endOfLine();
    }
}

// A titled list of the agents of interest: a paragraph, the columns and the
// header; the caller prints the rows.
class TgmActorList {
public:
    // The section opens first, so the paragraph and the header fall inside it. The Table object
    // ends with this constructor, and the rows the caller prints afterwards go straight to the
    // stream. Each row must supply its cells in the order of the titles and finish with endOfLine.
    TgmActorList(const std::string& title, const std::string& text, const std::string& columns,
                 const std::vector<std::string>& titles, OutStream& stream)
        : section(title, stream)
    {
        tgmParagraph(stream, text);
        velk::reports::Table table(stream, columns, velk::reports::NO_STYLE);
        table.printTitles(titles);
    }

private:
    // Stays open while the list object exists. A method that prints two lists puts the first in
    // its own block, so that the first section ends before the second begins instead of enclosing
    // it.
    velk::reports::start_section section;
};

// A network of the same id holding a copy of the graph and of its node sets.
CReport::Network tgmGraphNetwork(const CReport::Network& network, const kvr::GraphID& graph)
{
    // Returns a separate network because the caller then cuts its node sets down. Doing that on
    // the report's own network would change the node indices that the flows and the group's member
    // list depend on.
    CReport::Network copy;
    copy.id = network.id;
    copy.addGraph(network, graph);
    return copy;
}

// Per agent of the agent node set, the sum over the graphs of the flows
// of the chosen vectors.
template <class Pick>
std::vector<float> tgmSumOverFlows(const CReportTopicGroup& report, std::size_t agents, Pick pick)
{
    // Starts from zeros, so with no flows the result is a vector of zeros of the requested length.
    // An agent with 3 in one graph and 5 in another ends at 8. The pick callbacks read through
    // tgmAt, so a flow whose vector is shorter than the agent set adds 0 for the agents beyond its
    // end.
    std::vector<float> sums(agents, 0.0f);
    for (const auto& flow : report.flows)
        for (std::size_t i = 0; i < agents; ++i) sums[i] += pick(flow.second, static_cast<int>(i));
    return sums;
}

}  // namespace

// ---------------------------------------------------------------- positive

void CReportTopicGroup::printBuild(CNetCache& cache, OutStream& stream)
{
    TgmSection section(tgm::Build, stream);
    // The test is that at least one flow exists. The actor tables further down take their columns
    // from the flows, so this also guarantees them at least one network.
    if (!hasBendAnalysis(cache, tgm::Build)) return;
    const std::vector<int>& members = topicGroupData.topicGroupAgents;
    stream.clearColumns();
    tgmParagraph(
        stream,
        "These tables summarize the activity in the agent interaction networks for the Topic-Group Nodes, "
        "Other Nodes (i.e. non-topic group nodes), and All Nodes.");
    tgmParagraph(
        stream,
        "For example, for a 'retweets' network, this reports the total number of retweets a node posts.");
    // One table per interaction network, with the graph's id as its title. The networks are not
    // added together here, unlike in printNeglect and printNarrow.
    for (const auto& flow : flows)
        tgmGroupTable(stream, flow.first.id, "Nodes", "Activity Level (out-degree)", flow.second.totalSent,
                      members);

    stream.clearColumns();
    tgmParagraph(
        stream,
        "This table summarizes the activity in the agent interaction networks from Topic-Group Nodes to "
        "Other Nodes (i.e. non-topic group nodes).");
    tgmParagraph(
        stream,
        "For example, for a 'retweets' network, this reports the total number of retweets a topic-group "
        "node posts to nodes outside the topic group.");
    {
        // This table is turned the other way: one row per network, and statistics over the members
        // alone. It sits in its own block so that the table object is gone before the columns are
        // cleared.
        tgm::StatisticsTable table(stream);
        table.open("", "Network", "Activity to non-group nodes (out-degree)");
        for (const auto& flow : flows)
            table.addRow(flow.first.id, tgm::getStatistics(flow.second.sentToNonGroup, members));
    }
    stream.clearColumns();
    if (topicGroupData.agentsOfInterest.empty()) return;

    tgmParagraph(stream, "This table shows for each actor of interest its activity to other nodes.");
    tgmFlowActorTable(
        *this, cache,
        [&](const tgm::GroupFlow& flow, int agent) {
            // Part first, whole second: an agent that sent 12 links, 9 of them to agents outside
            // the group, passes 9 and 12. An agent that sent nothing passes 0 and 0, so getRatio
            // has to cope with a zero whole.
            stream << velk::reports::getRatio(tgmAt(flow.sentToNonGroup, agent),
                                              tgmAt(flow.totalSent, agent));
        },
        stream);
    stream.clearColumns();
    tgmParagraph(
        stream,
        "This table shows for each actor of interest the activity directed towards it from any other node "
        "(group or non-group).");
    tgmFlowActorTable(
        *this, cache,
        [&](const tgm::GroupFlow& flow, int agent) {
            // The same ratio for the receiving side: what came from outside the group against what
            // came from anyone.
            stream << velk::reports::getRatio(tgmAt(flow.receivedFromNonGroup, agent),
                                              tgmAt(flow.totalReceived, agent));
        },
        stream);
    stream.clearColumns();
}

void CReportTopicGroup::printBack(CNetCache& cache, OutStream& stream)
{
    TgmSection section(tgm::Back, stream);
    if (!hasBendAnalysis(cache, tgm::Back)) return;
    const Network& network = cache.net();
    for (const auto& flow : flows) {
        // The members alone are ranked and summarised: the table's node set
        // is the agents cut down to them, as the key-node tables of the
        // group's page are.
        if (network.getGraph(flow.first, false) == network.graphs.end()) continue;
        // A fresh copy for each flow, since the cut below is made for that graph's own source node
        // set.
        Network group = tgmGraphNetwork(network, flow.first);
        const auto agents = group.getNodeSet(flow.first.type.source, true);
        // Taken before the cut, while the node set still has its full size. The indices refer to
        // the full agent set, and this is what makes them usable on the flow vectors afterwards.
        const std::vector<int> kept = tgm::toIndices(
            tgm::toMask(topicGroupData.topicGroupAgents, static_cast<unsigned>(agents->nodeIds.size())));
        group.subsetNodes(agents, kept);
        // Ranking and names must come from the cut node set, hence a cache of its own. It is
        // declared after the network it is built on, so it is destroyed first.
        CNetCache groupCache(cache.getMeasureScript(), group);
        MeasureValue value(flow.first.type.source);
        value.isNodeLevel = true;
        // Compacts the totals to match the cut node set: with kept indices 1 and 4, entry 0 is the
        // total of agent 1 and entry 1 that of agent 4. Copying the full vector instead would pair
        // the totals with the wrong names.
        for (const int agent : kept) value.nodeLevel.push_back(tgmAt(flow.second.totalReceived, agent));
        printRankedMeasure(
            "Topic Group Nodes Receiving the Most Activity",
            "Topic group nodes that receive the most activity from other nodes (including group and "
            "non-group nodes). For example, which topic group nodes are retweeted, quoted, or "
            "replied-to the most.",
            true, true, groupCache, value, MeasureKey(velk::Measure("inDegreeCentrality", flow.first)), stream);
        stream.decrementIndent(1);
    }
    if (topicGroupData.agentsOfInterest.empty()) return;
    {
        // The block ends this section before the next one is opened, so the two stand side by
        // side.
        velk::reports::start_section acting("Whom do the Actors of Interest Act on Most", stream);
        // Here the whole agent set is ranked, not just the members, since an actor of interest can
        // act on anyone. The vectors keep their full indexing and the report's own cache is used.
        for (const auto& flow : flows) {
            MeasureValue value(flow.first.type.source);
            value.nodeLevel = flow.second.receivedFromAgentsOfInterest;
            printRankedMeasure(
                "Actors of Interest Acting the Most",
                "Who the actor of interest nodes act on the most. For example, who do they retweet, "
                "quote, or reply-to the most.",
                true, true, cache, value, MeasureKey(velk::Measure("inDegreeCentrality", flow.first)),
                stream);
            stream.decrementIndent(1);
        }
    }
    velk::reports::start_section actedUpon("How often are the Actors of Interest Acted Upon", stream);
    stream << "How often each actor of interest is retweeted, quoted, or replied-to.";
    stream.endOfLine();
    // Prints the plain received total, where printBuild shows a ratio for the same agents. The
    // callback writes to the captured stream, which is the one the table helper writes the names
    // to.
    tgmFlowActorTable(
        *this, cache,
        [&](const tgm::GroupFlow& flow, int agent) { stream.printDecimal(tgmAt(flow.totalReceived, agent)); },
        stream);
}

void CReportTopicGroup::printBoost(CNetCache& cache, OutStream& stream)
{
    TgmSection section(tgm::Boost, stream);
    // This test also refuses when the report's agent node set is not the one the follower counts
    // are indexed by. Without it, member indices could pick up the counts of other accounts.
    if (!hasBendAnalysis(cache, tgm::Boost)) return;
    std::vector<float> followers;
    // The test above computed the counts into a vector of its own and threw them away, so they are
    // computed again here. The result is checked once more before anything is read from the
    // vector.
    if (!velk::reports::twitter::computeFollowerCount(cache, followers)) return;
    stream.clearColumns();
    tgm::printStatisticsTable("These are statistics on the number of followers for the topic group:",
                              tgm::getStatistics(followers, topicGroupData.topicGroupAgents), stream);
    if (!topicGroupData.agentsOfInterest.empty()) {
        tgmParagraph(stream, "These are the follower counts for each agent of interest:");
        velk::reports::Table table(stream, "30 10", velk::reports::NO_STYLE);
        table.printTitles({"Actor of interest", "Followers Count"});
        for (const int agent : topicGroupData.agentsOfInterest) {
            // A count is whole: its fraction is dropped, never rounded up.
            const float count = tgmAt(followers, agent);
            // The comparison keeps negative values and NaN away from the cast, where converting
            // them to an unsigned type would be undefined; they print as 0. A count of 1234.9
            // prints as 1234.
            stream << tgmAgentName(*this, cache, agent)
                   << std::to_string(count > 0 ? static_cast<unsigned long long>(count) : 0ULL);
            stream.endOfLine();
        }
    }
    stream.clearColumns();
}

void CReportTopicGroup::printBridge(CNetCache& cache, OutStream& stream)
{
    TgmSection section(tgm::Bridge, stream);
    // The test looks at the sent counts alone. The other bridge vectors may be empty, which is why
    // the rows below read them through tgmAt.
    if (!hasBendAnalysis(cache, tgm::Bridge)) return;
    const std::vector<int>& members = topicGroupData.topicGroupAgents;
    stream.clearColumns();
    tgmParagraph(
        stream,
        "This section measures the number of bridge messages sent and received by topic group actors. A "
        "bridge message mentions actors from two or more groups (one of the groups must be the topic group "
        "itself).");
    tgmGroupTable(stream, "These are statistics on the number of bridge messages Sent by an actor.", "Node",
                  "Number of Bridge Messages", bridgeResult.bridgeSent, members);
    tgmGroupTable(stream, "These are statistics on the number of bridge messages that Reference an actor.",
                  "Node", "Number of Bridge Messages", bridgeResult.bridgeReferenced, members);
    stream.clearColumns();
    tgmParagraph(
        stream,
        "This section measures the number of off-topic messages sent by actors. An off-topic message "
        "contains at least one concept not in the agent's topic group.");
    tgmGroupTable(stream, "These are statistics on the number of off-topic messages Sent by an actor.",
                  "Node", "Number of Off-Topic Messages", bridgeResult.offTopicSent, members);
    stream.clearColumns();
    {
        tgm::StatisticsTable table(stream);
        table.open(
            "This shows the statistics of the E/I values for topic group nodes in each agent interaction "
            "network.",
            "Network", "");
        for (const auto& graph : bridgeResult.externalInternal) {
            // Declared inside the loop so that each network starts with empty statistics. Only the
            // members are added, so an agent outside the group has no influence on the row.
            CRunningStatistics values;
            for (const int agent : members) {
                const double external = tgmAt(graph.second.external, agent);
                const double internal = tgmAt(graph.second.internal, agent);
                // For non-negative counts the value runs from -1, all links inside the group, to
                // 1, all links outside it. With 6 external and 2 internal links it is (6 - 2) / (6
                // + 2) = 0.5. A member without links counts as 0, which avoids dividing zero by
                // zero but keeps the member in the mean, where it looks the same as a balanced
                // one.
                values += external + internal > 0 ? (external - internal) / (external + internal) : 0.0;
            }
            table.addRow(graph.first.id, values);
        }
    }
    stream.clearColumns();
    if (topicGroupData.agentsOfInterest.empty()) return;
    {
        // Closed by its block before the second list opens; the second one then stays open until
        // the method returns.
        TgmActorList list(
            "Maneuverer",
            "This section lists for each agent of interest the number of bridge documents it authored. "
            "A bridge document references at least one agent within the topic group and at least one "
            "outside the topic group.",
            "20 20", {"Agent of interest", "Bridge Documents Sent"}, stream);
        for (const int agent : topicGroupData.agentsOfInterest) {
            stream << tgmAgentName(*this, cache, agent);
            stream.printDecimal(tgmAt(bridgeResult.bridgeSent, agent));
            stream.endOfLine();
        }
    }
    TgmActorList list(
        "Maneuvered",
        "This section lists for each agent of interest the number of bridge documents it was "
        "referenced by. A bridge document references at least one agent within the topic group and at "
        "least one outside the topic group.",
        "20 20", {"Agent of interest", "Bridge Documents Referenced-By"}, stream);
    for (const int agent : topicGroupData.agentsOfInterest) {
        stream << tgmAgentName(*this, cache, agent);
        stream.printDecimal(tgmAt(bridgeResult.bridgeReferenced, agent));
        stream.endOfLine();
    }
}

// ---------------------------------------------------------------- negative

void CReportTopicGroup::printNuke(CNetCache& cache, OutStream& stream)
{
    TgmSection section(tgm::Nuke, stream);
    if (!hasBendAnalysis(cache, tgm::Nuke)) return;
    const std::vector<int>& members = topicGroupData.topicGroupAgents;
    stream.clearColumns();
    tgmParagraph(
        stream,
        "This section measures the number of Nuke documents sent and received by topic group actors. A Nuke "
        "document contains abusive or extremist concepts.");
    if (!nukeResult.nukeSent.empty())
        tgmGroupTable(stream, "These are statistics on the number of nuke documents Sent by an actor.",
                      "Node", "Number of Nuke Documents", nukeResult.nukeSent, members);
    // The data test covers only the sent counts, so the referenced counts need a check of their
    // own. When they are empty this table is left out and the rest of the section still prints.
    if (!nukeResult.nukeReferenced.empty())
        tgmGroupTable(stream, "These are statistics on the number of nuke documents that reference an actor.",
                      "Node", "Number of Nuke Documents", nukeResult.nukeReferenced, members);
    stream.clearColumns();
    if (topicGroupData.agentsOfInterest.empty()) return;
    {
        TgmActorList list(
            "Maneuverer",
            "This section lists for each agent of interest the percent of its authored documents that "
            "are nuclear.",
            "20 20 20", {"Agent of interest", "Total Documents Sent", "Percent Nuclear"}, stream);
        for (const int agent : topicGroupData.agentsOfInterest) {
            // Serves both as the printed total and as the whole of the ratio. An agent with 20
            // documents of which 5 are nuclear prints 20 and the ratio of 5 to 20.
            const float sent = tgmAt(nukeResult.documentsSent, agent);
            stream << tgmAgentName(*this, cache, agent);
            stream.printDecimal(sent);
            stream << velk::reports::getRatio(tgmAt(nukeResult.nukeSent, agent), sent);
            stream.endOfLine();
        }
    }
    TgmActorList list(
        "Maneuvered",
        "This section lists for each agent of interest the percent of the documents that reference it "
        "that are nuclear.",
        "20 20 20", {"Agent of interest", "Total Documents Referenced-By", "Percent Nuclear"}, stream);
    for (const int agent : topicGroupData.agentsOfInterest) {
        // The same pattern over the documents that mention the agent. Here the ratio says how
        // others write about the agent, not what the agent itself writes.
        const float referenced = tgmAt(nukeResult.documentsReferenced, agent);
        stream << tgmAgentName(*this, cache, agent);
        stream.printDecimal(referenced);
        stream << velk::reports::getRatio(tgmAt(nukeResult.nukeReferenced, agent), referenced);
        stream.endOfLine();
    }
}

void CReportTopicGroup::printNeutralize(CNetCache& cache, OutStream& stream)
{
    // The heading and description are still printed, so the page shows an entry for all four of
    // its manoeuvres.
    TgmSection section(tgm::Neutralize, stream);
    // No data measures this manoeuvre: the test always answers false.
    if (!hasBendAnalysis(cache, tgm::Neutralize)) return;
}

void CReportTopicGroup::printNeglect(CNetCache& cache, OutStream& stream)
{
    TgmSection section(tgm::Neglect, stream);
    if (!hasBendAnalysis(cache, tgm::Neglect)) return;
    // Both vectors below take their length from the agent node set, so activity, low and the
    // member indices share one indexing.
    const std::size_t agents = getAgentNodeset(cache)->nodeIds.size();
    // Sums what an agent sends and leaves out what it receives. An agent that is often mentioned
    // but never posts therefore has an activity of 0.
    const std::vector<float> activity = tgmSumOverFlows(
        *this, agents, [](const tgm::GroupFlow& flow, int agent) { return tgmAt(flow.totalSent, agent); });
    CStatistics statistics;
    statistics.compute(activity.begin(), activity.end());
    // The mean and the spread come from all agents, not from the group. With mean 10 and variance
    // 16 the threshold is 10 - 4 = 6. The variance is held at zero or above because a slightly
    // negative result would turn the root into NaN, and every comparison with it would then be
    // false.
    const double threshold = statistics.mean - std::sqrt(statistics.variance > 0 ? statistics.variance : 0.0);
    std::vector<float> low(agents, 0.0f);
    // The comparison is strict: with a threshold of 6, an activity of 5 is marked and 6 is not. If
    // all agents are equally active, the threshold equals the mean and nobody is marked. The same
    // happens when the deviation exceeds the mean, as the threshold is then negative.
    for (std::size_t i = 0; i < agents; ++i)
        if (activity[i] < threshold) low[i] = 1.0f;

    stream.clearColumns();
    tgmParagraph(
        stream,
        "This section measures the number of topic group members with activity less than one standard "
        "deviation below the mean activity across all agents.");
    tgmParagraph(stream, "Activity for a node is the out-degree in the sum of all social networks.");
    // The flags are 0 or 1, so the mean of a row is the share of low-activity agents in it: 3
    // marked among 12 members gives 0.25.
    tgmGroupTable(stream, "These are statistics on the number of agents with very low interaction.", "Node",
                  "Number of Low Interaction Agents", low, topicGroupData.topicGroupAgents);
    stream.clearColumns();
    if (topicGroupData.agentsOfInterest.empty()) return;
    TgmActorList list("Maneuverer",
                      "This section lists for each agent of interest whether it is a low interaction agent.",
                      "20 10", {"Agent of interest", "Has low interation?"}, stream);
    for (const int agent : topicGroupData.agentsOfInterest) {
        stream << tgmAgentName(*this, cache, agent) << (tgmAt(low, agent) > 0 ? "Yes" : "No");
        stream.endOfLine();
    }
}

void CReportTopicGroup::printNarrow(CNetCache& cache, OutStream& stream)
{
    TgmSection section(tgm::Narrow, stream);
    if (!hasBendAnalysis(cache, tgm::Narrow)) return;
    const std::vector<int>& members = topicGroupData.topicGroupAgents;
    // Kept as int for the graph's dimensions and for comparison with node indices, and as size_t
    // below for the vector length.
    const int agents = static_cast<int>(getAgentNodeset(cache)->nodeIds.size());
    const std::size_t count = static_cast<std::size_t>(agents);
    // Counts links in both directions, so an agent that sent 4 and received 3 has 7. Repeated
    // contact with the same partner adds up here, in contrast to the distinct count below.
    const std::vector<float> total = tgmSumOverFlows(*this, count, [](const tgm::GroupFlow& flow, int agent) {
        return tgmAt(flow.totalSent, agent) + tgmAt(flow.totalReceived, agent);
    });
    // The received part is kept apart because the last list compares it with what the whole group
    // received.
    const std::vector<float> into = tgmSumOverFlows(
        *this, count, [](const tgm::GroupFlow& flow, int agent) { return tgmAt(flow.totalReceived, agent); });

    // Who interacts with whom in any graph, in either direction, once.
    Graph together(agents, agents);
    const Network& network = cache.net();
    for (const auto& flow : flows) {
        const auto graph = network.getGraph(flow.first, false);
        // A flow whose graph is not in the network adds no partners, though its totals are already
        // in the sums above.
        if (graph == network.graphs.end()) continue;
        kvr::graphalgs::visitors::edges_if_symmetric_one_edge(*graph, [&](int i, const auto& it) {
            const int j = it.alter();
            // A link from an agent to itself is not a partner. The range test keeps both indices
            // inside the square graph, which is sized by the agent node set.
            if (i == j || i >= agents || j >= agents) return;
            // Both directions are set, so it does not matter which one the visitor delivers.
            // Setting an edge again does not add to it: if agent 1 retweets agent 2 and agent 2
            // replies to agent 1 in another network, each still counts the other once.
            together.setEdge(i, j, 1.0f);
            together.setEdge(j, i, 1.0f);
        });
    }
    std::vector<float> distinct;
    // The graph is symmetric by construction, so the out-degree alone already covers partners
    // reached by sending and by receiving.
    kvr::graphmeasures::degree(together, true, kvr::graphmeasures::DEGREE_OUT, distinct);

    stream.clearColumns();
    tgmParagraph(
        stream,
        "This section measures the average weighted degree and un-weighted interaction of each agent. The "
        "un-weighted vector counts the number of unique agents with which an agent interacts.");
    tgmParagraph(stream, "Total agent interaction is the sum of all interaction networks.");
    tgmGroupTable(
        stream,
        "These are statistics on the total agent interaction, that is, the sum of activity initiated-by and "
        "received-by agents.",
        "Node", "Agent Interaction", total, members);
    tgmGroupTable(
        stream,
        "These are statistics on the total number of distinct agents interacted with either receiving or "
        "sending.",
        "Node", "Distinct Agents Interacted With", distinct, members);
    stream.clearColumns();
    if (topicGroupData.agentsOfInterest.empty()) return;
    // Both tables print three cells under two columns: the third goes into
    // the stream's default column.
    {
        // The two figures differ in kind: ten links with the same partner give a total of 10 and
        // one distinct agent.
        TgmActorList list(
            "Maneuverer",
            "This section lists for each agent of interest its total interaction and number of distinct "
            "agents interacted with.",
            "20 10", {"Agent of interest", "Total interaction", "Distinct Agents"}, stream);
        for (const int agent : topicGroupData.agentsOfInterest) {
            stream << tgmAgentName(*this, cache, agent);
            stream.printDecimal(tgmAt(total, agent));
            stream.printDecimal(tgmAt(distinct, agent));
            stream.endOfLine();
        }
    }
    // What the members received, in every graph: what flows into the group.
    double groupTotal = 0;
    // Added up once, before the rows, as the figure every agent is compared with. If the members
    // received 10, 30 and 60, it is 100, and the row of the second one shows 30 and 100. The sum
    // is held in double so that adding many float values loses less precision.
    for (const int member : members) groupTotal += tgmAt(into, member);
    TgmActorList list(
        "Maneuvered Upon",
        "This section lists for each agent of interest the fraction of interactions into the topic "
        "group that are for the agents of interest.",
        "20 10", {"Agent of interest", "Total interaction into Agent", "Total interaction into Group"},
        stream);
    for (const int agent : topicGroupData.agentsOfInterest) {
        stream << tgmAgentName(*this, cache, agent);
        stream.printDecimal(tgmAt(into, agent));
        // The same number in each row; the list prints both figures and leaves the fraction to the
        // reader.
        stream.printDecimal(groupTotal);
        stream.endOfLine();
    }
}
