#pragma once
// Shared pieces of the topic-group report tests: a hand-made network of six
// agents, eight documents, two concept node sets and two topic groups, the
// report's parameters for it, a report whose hooks record their calls, and
// a fixture that parses the report's script.
//
// The hand-made network (worked by hand in the tests that use it):
//   topic groups "1" = {a0, a1, a2}, "2" = {a2, a3}; a4, a5 in none
//   topics x knowledge: "1" k0 k1, "2" k2; topics x belief: "1" b0
//   authorship: a0 d0 d1, a1 d2, a2 d3, a3 d4, a4 d5 d6, a5 d7
//   doc knowledge: d0 k0 k3, d1 k3, d2 k1, d3 k2 k0, d4 k2, d5 k0, d6 k3
//   doc belief: d0 b0, d1 b1, d3 b2, d5 b0
//   mentions: d0 a1 a4, d1 a0, d2 a0; replies: d2 a3, d3 a4 a1, d4 a0,
//     d5 a0 a4, d7 a2
//   talk (directed, weighted): a0>a1 1, a0>a4 2, a4>a1 3, a1>a5 1, a3>a2 2,
//     a5>a0 4
//   mail (undirected, self-loops allowed): a2-a4, a0-a3, a1-a1

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../framework/report_test_support.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"

namespace topic_group_test {

using Network = CReport::Network;
using Cell = std::tuple<int, int, float>;

inline kvr::NodeSetID tgsNodeset(const std::string& id, const std::string& type)
{
    return kvr::NodeSetID(kvr::NodeSetType(type), id);
}

inline const kvr::NodeSetID kTgsAgents = tgsNodeset("agent", "agent");
inline const kvr::NodeSetID kTgsDocuments = tgsNodeset("document", "resource");
inline const kvr::NodeSetID kTgsKnowledge = tgsNodeset("knowledge", "knowledge");
inline const kvr::NodeSetID kTgsBeliefs = tgsNodeset("belief", "belief");
inline const kvr::NodeSetID kTgsTopics = tgsNodeset("topics", "organization");

inline Network::GraphsIterator tgsGraph(Network& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
                                        const std::string& id, const std::vector<Cell>& cells)
{
    auto graph = network.addGraph(kvr::GraphID(source, target, id));
    for (const Cell& cell : cells) graph->setEdge(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    return graph;
}

inline Network handNetwork(const std::string& id = "hand")
{
    Network network = report_test::makeNetwork(
        id, {{kTgsAgents, {"a0", "a1", "a2", "a3", "a4", "a5"}},
             {kTgsDocuments, {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"}},
             {kTgsKnowledge, {"k0", "k1", "k2", "k3"}},
             {kTgsBeliefs, {"b0", "b1", "b2"}},
             {kTgsTopics, {"1", "2"}}});
    tgsGraph(network, kTgsTopics, kTgsAgents, "topics x agent", {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 2, 1}, {1, 3, 1}});
    tgsGraph(network, kTgsTopics, kTgsKnowledge, "topics x knowledge", {{0, 0, 2}, {0, 1, 2}, {1, 2, 2}});
    tgsGraph(network, kTgsTopics, kTgsBeliefs, "topics x belief", {{0, 0, 3}});
    tgsGraph(network, kTgsAgents, kTgsDocuments, "authorship",
             {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {4, 6, 1}, {5, 7, 1}});
    tgsGraph(network, kTgsDocuments, kTgsKnowledge, "doc knowledge",
             {{0, 0, 1}, {0, 3, 1}, {1, 3, 1}, {2, 1, 1}, {3, 2, 1}, {3, 0, 1}, {4, 2, 1}, {5, 0, 1}, {6, 3, 1}});
    tgsGraph(network, kTgsDocuments, kTgsBeliefs, "doc belief", {{0, 0, 1}, {1, 1, 1}, {3, 2, 1}, {5, 0, 1}});
    tgsGraph(network, kTgsDocuments, kTgsAgents, "mentions", {{0, 1, 1}, {0, 4, 1}, {1, 0, 1}, {2, 0, 1}});
    tgsGraph(network, kTgsDocuments, kTgsAgents, "replies",
             {{2, 3, 1}, {3, 4, 1}, {3, 1, 1}, {4, 0, 1}, {5, 0, 1}, {5, 4, 1}, {7, 2, 1}});
    auto talk = tgsGraph(network, kTgsAgents, kTgsAgents, "talk",
                         {{0, 1, 1}, {0, 4, 2}, {4, 1, 3}, {1, 5, 1}, {3, 2, 2}, {5, 0, 4}});
    talk->matrixProperties.diagonal = false;
    auto mail = tgsGraph(network, kTgsAgents, kTgsAgents, "mail",
                         {{2, 4, 1}, {4, 2, 1}, {0, 3, 1}, {3, 0, 1}, {1, 1, 1}});
    mail->matrixProperties.symmetric = true;
    mail->matrixProperties.diagonal = true;
    return network;
}

// The parameters that name everything of the hand-made network (and one
// interaction graph it lacks).
inline std::string handParameters()
{
    return "<topicGroup nodesetId='topics'><node id='1'/><node id='2'/></topicGroup>"
           "<agentNodeset id='agent' type='agent'><node id='a1'/><node id='zz'/></agentNodeset>"
           "<documentNodeset id='document' type='resource'/>"
           "<conceptNodesets><nodeset id='knowledge' type='knowledge'/><nodeset id='belief' type='belief'/>"
           "</conceptNodesets>"
           "<authorshipGraph id='authorship'/>"
           "<documentConceptGraphs><graph id='doc knowledge'/><graph id='doc belief'/></documentConceptGraphs>"
           "<documentAgentGraphs><graph id='mentions'/><graph id='replies'/></documentAgentGraphs>"
           "<agentInteractionGraphs><graph id='talk'/><graph id='mail'/><graph id='ghost'/>"
           "</agentInteractionGraphs>";
}

// Records what the hooks receive; can mark documents abusive.
class RecordingTopicGroupReport : public CReportTopicGroup {
public:
    using CReportTopicGroup::CReportTopicGroup;

    void classifyDocuments(DocumentConceptCategories& c) override
    {
        classified.push_back({c.abusive, c.absolutist, c.exclusive, c.negation, c.pronouns, c.numbers, c.newsMedia,
                              c.governmentActors});
        for (const auto& [document, count] : abusiveDocuments)
            if (document < c.abusive.size()) c.abusive[document] = count;
    }
    void createOutputAttribute(const kvr::NodeSetID& nodeset, const std::string& name,
                               const std::vector<float>& values) override
    {
        outputs.push_back({nodeset.id, name, values});
    }

    struct Output {
        std::string nodeset;
        std::string name;
        std::vector<float> values;
    };
    std::vector<std::pair<std::size_t, float> > abusiveDocuments;
    std::vector<std::vector<std::vector<float> > > classified;
    std::vector<Output> outputs;
};

class TopicGroupFixture : public report_test::ReportFixture {
protected:
    void SetUp() override
    {
        report_test::ReportFixture::SetUp();
        bool known = false;
        for (const auto& entry : catalogue.reports) known = known || entry.id == "topicGroup";
        if (!known) {
            CMeasureScript::Report entry;
            entry.id = "topicGroup";
            entry.name = "Topic Group";
            catalogue.reports.push_back(entry);
        }
    }

    // The report over a script whose entry holds `parameters` (no
    // "parameters" element when `withParameters` is false) and whose output
    // requests `measures`.
    std::unique_ptr<RecordingTopicGroupReport> makeTopicGroupReport(const std::string& parameters,
                                                                    const std::string& formats = "text",
                                                                    const std::string& base = "tg",
                                                                    bool withParameters = true,
                                                                    const std::string& measures = "")
    {
        std::string xml = "<report id='topicGroup' filename='" + base + "'><formats>";
        for (std::size_t at = 0; at < formats.size();) {
            const std::size_t end = formats.find(',', at);
            xml += "<format>" + formats.substr(at, end == std::string::npos ? std::string::npos : end - at) +
                   "</format>";
            if (end == std::string::npos) break;
            at = end + 1;
        }
        xml += "</formats>";
        if (withParameters) xml += "<parameters>" + parameters + "</parameters>";
        xml += "</report>";
        // Reports made earlier in a test keep the script they were made on.
        if (script) earlierScripts.push_back(std::move(script));
        parseScript(xml, "", measures);
        auto report = std::make_unique<RecordingTopicGroupReport>(catalogue, *script);
        report->setReportId("topicGroup");
        report->streamManager = &manager;
        return report;
    }

    std::vector<std::unique_ptr<CVelkScript> > earlierScripts;
};

}  // namespace topic_group_test
