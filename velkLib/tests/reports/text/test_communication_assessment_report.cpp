// The communication-assessment report inside the library: the sections its
// catalogue entry's groups give, in order, the exact group ids and the
// paragraph for a network without a resource x resource graph.

#include <gtest/gtest.h>

#include <sstream>

#include "../framework/report_test_support.h"
#include "velk/reports/text/velkreports_communication_assessment.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

const char* const kAssessmentDescription = "How the radios of the harbour talk.";

// Radios r1..r4 in a chain; with `people` an agent x agent graph too.
Network assessmentNetwork(bool radios)
{
    // The position in each list is the node's index, so r1..r4 are 0..3 in the edges below.
    Network network = makeNetwork("infra", {{nodeset("Radio", "resource"), {"r1", "r2", "r3", "r4"}},
                                            {nodeset("Agent"), {"a", "b"}}});
    // Only the radio graph depends on the flag. The radios themselves stay in the network, so what
    // the report misses in the false case is the graph and not the node set.
    if (radios) {
        auto graph = network.addGraph(
            kvr::GraphID(nodeset("Radio", "resource"), nodeset("Radio", "resource"), "links"), 4, 4);
        graph->setEdge(0, 1, 1);
        graph->setEdge(1, 2, 1);
        graph->setEdge(2, 3, 1);
    }
    // The agent graph is present in both cases, which keeps the network from being empty when the
    // radio graph is left out.
    network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "talk"), 2, 2)->setEdge(0, 1, 1);
    return network;
}

class CommunicationAssessment : public ReportFixture {
protected:
    std::string run(bool radios)
    {
        parseScript("<report id='communicationAssessment' filename='" + out("ca") +
                        "'><description>" + kAssessmentDescription +
                        "</description><formats><format>text</format></formats></report>",
                    "", "<measures allMeasures='true'/>");
        // The report is built anew on each call from the fixture's catalogue, so a group id a test
        // has changed beforehand is what this report sees.
        CReportCommunicationAssessment report(catalogue, *script);
        report.setReportId("communicationAssessment");
        report.streamManager = &manager;
        report.parseParameters();
        CNetCache cache(catalogue, assessmentNetwork(radios));
        std::ostringstream buffer;
        OutStream stream(buffer);
        // The section is written straight into a string stream, without opening or closing the
        // report, so the parameters have to be parsed by hand first.
        report.appendText(cache, stream);
        return flatText(buffer.str());
    }

    // Hands out a reference into the fixture's catalogue, so a test can read a title or change an
    // id in place before calling run(). An unknown id throws, because there is no group a
    // reference could point to.
    CMeasureScript::Report::MeasureGroup& group(const std::string& id)
    {
        for (auto& entry : catalogue.reports)
            if (entry.id == "communicationAssessment")
                for (auto& g : entry.groups)
                    if (g.id == id) return g;
        throw std::runtime_error("no group " + id);
    }
};

TEST_F(CommunicationAssessment, SectionsInCatalogueOrder)
{
    const std::string failure = group("failure").title;
    const std::string injected = group("reliabilityInjected").title;
    const std::string injectedTable = group("reliabilityInjected").description;
    const std::string relaying = group("reliablilityRelaying").title;
    const std::string relayingTable = group("reliablilityRelaying").description;
    const std::string text = run(true);
    std::size_t at = 0;
    for (const std::string& part : {std::string(kAssessmentDescription), failure, injected, injectedTable, relaying,
                                    relayingTable, std::string("Produced by VELK")}) {
        // An empty text is found at any position, so a blank title in the catalogue would pass the
        // search below without proving anything.
        ASSERT_FALSE(part.empty());
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        // The next search starts behind the whole match, so the parts must follow each other
        // without overlapping.
        at = found + part.size();
    }
    // The failure table ranks r2 and r3 (the chain's middle) first.
    const std::size_t table = text.find(failure);
    // Both searches start at the failure title, so mentions of the radios before it do not count.
    EXPECT_LT(text.find("r2", table), text.find("r1", table)) << text;
    EXPECT_EQ(text.find("does not contain a Resource x Resource"), std::string::npos);
}

TEST_F(CommunicationAssessment, GroupIdsAreMatchedExactly)
{
    // From here on the group answers only to its new id, so the title is fetched with that one.
    // The title itself is unchanged and would still be printed if the report accepted the other
    // spelling.
    group("reliablilityRelaying").id = "reliabilityRelaying";
    const std::string relaying = group("reliabilityRelaying").title;
    group("failure").id = "Failure";
    const std::string failure = group("Failure").title;
    const std::string text = run(true);
    EXPECT_EQ(text.find(relaying), std::string::npos) << text;
    EXPECT_EQ(text.find(failure), std::string::npos) << text;
    // The group left alone still has to appear. Without this check a report that printed no
    // sections at all would satisfy the two lines above.
    EXPECT_NE(text.find(group("reliabilityInjected").title), std::string::npos) << text;
}

TEST_F(CommunicationAssessment, NoResourceGraph)
{
    const std::string text = run(false);
    const std::size_t description = text.find(kAssessmentDescription);
    const std::size_t missing = text.find(
        "The input meta-network does not contain a Resource x Resource communications network, which is required "
        "for the report.");
    ASSERT_NE(description, std::string::npos) << text;
    ASSERT_NE(missing, std::string::npos) << text;
    // The paragraph about the missing graph takes the place of the sections: it follows the
    // description, the footer still comes after it, and the failure title is absent.
    EXPECT_LT(description, missing);
    EXPECT_NE(text.find("Produced by VELK", missing), std::string::npos);
    EXPECT_EQ(text.find(group("failure").title), std::string::npos);
}

}  // namespace
