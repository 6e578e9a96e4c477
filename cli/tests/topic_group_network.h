// The network of the topic-group runs, which the topic-group engine groups
// and writes as DyNetML, and the report entry that reads it (used by the
// topic-group runs and by the check of the report formats table).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/topic_group.h"
#include "report_run_support.h"

namespace topic_group_network {

using report_run::xmlAttribute;
using TgrNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using TgrCell = std::tuple<int, int, float>;

// The name holds raw markup, so whatever builds XML from it has to escape it first, as
// tgrReportXml does through xmlAttribute; a bare "<" inside an attribute value is not well-formed
// XML.
const std::string kTgrMarkupAgent = "<b>x</b>";

const kvr::NodeSetID kTgrAgents(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kTgrDocuments(kvr::NodeSetType("resource"), "document");
const kvr::NodeSetID kTgrKnowledge(kvr::NodeSetType("knowledge"), "knowledge");
const kvr::NodeSetID kTgrBeliefs(kvr::NodeSetType("belief"), "belief");
// Unlike the four sets above, this one is never filled through tgrNodes: it names the set in which
// the engine puts the groups it finds.
const kvr::NodeSetID kTgrTopics(kvr::NodeSetType("organization"), "topics");

// A node's index is its position in `names`, and the cells given to tgrGraph refer to nodes by
// that index, so inserting or reordering names shifts the meaning of the cells.
inline void tgrNodes(TgrNet& network, const kvr::NodeSetID& id, const std::vector<std::string>& names)
{
    CNodeSet nodes(id, static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) nodes.setNodeId(static_cast<int>(i), names[i]);
    network.addNodeSet(nodes);
}

// Each cell is source index, target index, weight: {1, 0, 2} in "replies" is a link of weight 2
// from b to a. Indexes are not checked here against the node sets.
inline void tgrGraph(TgrNet& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
                     const std::string& id, const std::vector<TgrCell>& cells)
{
    auto graph = network.addGraph(kvr::GraphID(source, target, id));
    for (const TgrCell& cell : cells) graph->setEdge(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    graph->matrixProperties.diagonal = false;
}

// a, b, c talk and reply to each other and share k0 (k1 for a and b);
// d, e and "<b>x</b>" talk in a chain and share k2; "loner" shares nothing.
// Each agent but the loner wrote one document; d0 and d3 mention agents of
// both groups, d3 is a reply.
inline void tgrWriteNetwork(const std::string& file)
{
    TgrNet network;
    network.id = "groups";
    tgrNodes(network, kTgrAgents, {"a", "b", "c", "d", "e", kTgrMarkupAgent, "loner"});
    tgrNodes(network, kTgrDocuments, {"d0", "d1", "d2", "d3", "d4", "d5"});
    tgrNodes(network, kTgrKnowledge, {"k0", "k1", "k2", "k3", "k4"});
    tgrNodes(network, kTgrBeliefs, {"b0", "b1"});
    // The first six cells link a, b and c in both directions; the last two run one way, d to e to
    // "<b>x</b>". No cell joins the two clusters.
    tgrGraph(network, kTgrAgents, kTgrAgents, "talk",
             {{0, 1, 1}, {1, 0, 1}, {0, 2, 1}, {2, 0, 1}, {1, 2, 1}, {2, 1, 1}, {3, 4, 1}, {4, 5, 1}});
    // The last cell, loner to a, is the loner's one link in the whole network.
    tgrGraph(network, kTgrAgents, kTgrAgents, "replies",
             {{1, 0, 2}, {2, 1, 1}, {5, 3, 1}, {4, 3, 1}, {6, 0, 1}});
    // Only d uses k3 and no agent uses k4; k4 enters the network through document d0 alone.
    tgrGraph(
        network, kTgrAgents, kTgrKnowledge, "uses",
        {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 2, 1}, {3, 3, 1}, {4, 2, 1}, {5, 2, 1}});
    // b0 is held on both sides, by a, d and e, while b1 stays with b and c.
    tgrGraph(network, kTgrAgents, kTgrBeliefs, "believes",
             {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 0, 1}});
    tgrGraph(network, kTgrAgents, kTgrDocuments, "authorship",
             {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}});
    tgrGraph(network, kTgrDocuments, kTgrKnowledge, "doc knowledge",
             {{0, 0, 1}, {0, 4, 1}, {1, 1, 1}, {2, 0, 1}, {3, 2, 1}, {4, 3, 1}, {5, 2, 1}});
    tgrGraph(network, kTgrDocuments, kTgrAgents, "mentions",
             {{0, 1, 1}, {0, 3, 1}, {1, 2, 1}, {3, 4, 1}, {3, 0, 1}});
    // One value per document in node order, so the fourth marks d3. tgrReportXml names the same
    // attribute as its reference indicator.
    network.getNodeSet(kTgrDocuments, true)
        ->addAttributeVector("isReply", std::vector<float>{0, 0, 0, 1, 0, 0});

    kvr::topic_group::DataParams data;
    data.topicGroupNodeset = kTgrTopics;
    data.agentNodeset = kTgrAgents;
    // These ids must repeat the source, target and name given to tgrGraph. The document graphs are
    // not passed to the engine; the report alone refers to them.
    data.interactionGraphs = {kvr::GraphID(kTgrAgents, kTgrAgents, "talk"),
                              kvr::GraphID(kTgrAgents, kTgrAgents, "replies")};
    data.agentConceptGraphs = {kvr::GraphID(kTgrAgents, kTgrKnowledge, "uses"),
                               kvr::GraphID(kTgrAgents, kTgrBeliefs, "believes")};
    kvr::topic_group::CalcParams calc;
    calc.minGroupSize = 2;
    // The run adds the groups to `network` itself, so it has to come before the write. A failed
    // assertion returns from this function only, leaving the file unwritten.
    ASSERT_TRUE(kvr::topic_group::run(data, calc, kvr::topic_group::OutputParams(), network));
    // The report entry selects groups "1" and "2" by id, so exactly two are required.
    ASSERT_EQ(network.getNodeSet(kTgrTopics, true)->nodeIds.size(), 2u);
    CDynetmlWriterT<TgrNet>().write(network, file);
}

// `id` and `formats` go in as they are: `formats` is ready-made markup such as
// "<format>html</format>". The node set and graph ids must match those in tgrWriteNetwork, and the
// two agents of interest come from different clusters.
inline std::string tgrReportXml(const std::string& id, const std::string& formats)
{
    return "<report id=\"" + id + "\" filename=\"tg\"><formats>" + formats +
           "</formats><parameters>"
           "<topicGroup nodesetId=\"topics\"><node id=\"1\"/><node id=\"2\"/></topicGroup>"
           "<agentNodeset id=\"agent\" type=\"agent\"><node id=\"a\"/><node id=\"" +
           xmlAttribute(kTgrMarkupAgent) +
           "\"/></agentNodeset>"
           "<documentNodeset id=\"document\" type=\"resource\"><referenceIndicatorProperty id=\"isReply\"/>"
           "</documentNodeset>"
           "<conceptNodesets><nodeset id=\"knowledge\" type=\"knowledge\"/><nodeset id=\"belief\" "
           "type=\"belief\"/>"
           "</conceptNodesets>"
           "<authorshipGraph id=\"authorship\"/>"
           "<documentConceptGraphs><graph id=\"doc knowledge\"/></documentConceptGraphs>"
           "<documentAgentGraphs><graph id=\"mentions\"/></documentAgentGraphs>"
           "<agentInteractionGraphs><graph id=\"talk\"/><graph id=\"replies\"/></agentInteractionGraphs>"
           "<agentConceptGraphs><graph id=\"uses\"/><graph id=\"believes\"/></agentConceptGraphs>"
           "</parameters></report>";
}

}  // namespace topic_group_network
