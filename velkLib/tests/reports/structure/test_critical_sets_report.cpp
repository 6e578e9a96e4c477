// The critical-sets report inside the library: parameter checks, the search
// by reach and by fragmentation against NetworkX recomputations of the set
// it returns, the marked network copy and the solver's progress.

#include <gtest/gtest.h>

#include <cctype>

#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/random_init.h"
#include "kelvra/string_utils.h"
#include "test_support/python_runner.h"
#include "velk/reports/structure/velkreports_critical_sets.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

// Stands in for a progress display by storing every message and value in call order, so that a
// test can look at the first and the last step of a search.
class CrsProgress : public velk::CProgress {
public:
    CrsProgress() : velk::CProgress(nullptr) {}
    void advance(const std::string& message, int value) override { steps.emplace_back(message, value); }
    std::vector<std::pair<std::string, int> > steps;
};

// Agents n0..n<count-1> with the given links in graph "g"; with `bimodal`
// the graph is agent x knowledge instead.
Network crsNetwork(int count, const std::vector<std::pair<int, int> >& links, bool bimodal = false)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("n" + std::to_string(i));
    // Both node sets get the same names and size, so the graph is square either way. A bimodal
    // graph can therefore be told from a unimodal one only by its node sets, not by its
    // dimensions.
    Network network = makeNetwork("crs", {{nodeset("Agent"), names}, {nodeset("Know", "knowledge"), names}});
    auto graph = network.addGraph(
        kvr::GraphID(nodeset("Agent"), bimodal ? nodeset("Know", "knowledge") : nodeset("Agent"), "g"), count, count);
    for (const auto& link : links) graph->setEdge(link.first, link.second, 1);
    return network;
}

// open() builds a report from a script and reads its parameters; page() then initialises it with a
// network and returns the text page. The results remain in the report's own members, where the
// tests read them beside the text.
class CriticalSets : public ReportFixture {
protected:
    std::unique_ptr<CReportCriticalSets> open(const std::string& parameters)
    {
        parseScript("<report id='criticalSets' filename='" + out("crs") +
                    "'><formats><format>text</format></formats><parameters>" + parameters +
                    "</parameters></report>");
        auto report = std::make_unique<CReportCriticalSets>(catalogue, *script);
        report->setReportId("criticalSets");
        report->streamManager = &manager;
        // The listener belongs to the fixture and outlives each report, but it is also shared by
        // them: steps add up across reports unless a test clears them.
        report->progressListener = &progress;
        // Parameters are read here, so a bad script throws out of open() before any network is
        // involved.
        report->parseParameters();
        return report;
    }
    // Supplies the graph element together with the algorithm element, because a script with only
    // one of them is refused.
    static std::string algorithm(const std::string& type, int size, int iterations = 5)
    {
        return "<graph id='g'/><algorithm type='" + type + "' criticalSetSize='" + std::to_string(size) +
               "' iterations='" + std::to_string(iterations) + "'/>";
    }
    // Calls init itself, so the report passed in should come straight from open().
    std::string page(CReportCriticalSets& report, CNetCache& cache)
    {
        report.init(cache);
        std::ostringstream buffer;
        OutStream stream(buffer);
        report.appendText(cache, stream);
        return buffer.str();
    }
    CrsProgress progress;
};

// The type is compared with its case, so "Diffusion" is refused, and a missing type gives the same
// message as an empty one. The missing-graph and missing-algorithm cases each leave the other
// element in place.
TEST_F(CriticalSets, ParameterFailures)
{
    const struct {
        std::string parameters;
        std::string message;
    } cases[] = {
        {algorithm("Diffusion", 2), "The critical set algorithm type must be diffusion or fragmentation: Diffusion"},
        {algorithm("", 2), "The critical set algorithm type must be diffusion or fragmentation: "},
        {"<graph id='g'/><algorithm criticalSetSize='2'/>",
         "The critical set algorithm type must be diffusion or fragmentation: "},
        {"<algorithm type='diffusion'/>", "<parameters> has no <graph> child"},
        {"<graph id='g'/>", "<parameters> has no <algorithm> child"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caught([&] { open(c.parameters); }), c.message) << c.parameters;
    }
    auto report = open(algorithm("fragmentation", 1));
    // The parameters alone are valid. Whether the graph is unimodal can be known only once a
    // network is given, so this failure comes from init and not from open().
    CNetCache cache(catalogue, crsNetwork(3, {{0, 1}}, true));
    EXPECT_EQ(caught([&] { report->init(cache); }), "Input network must be unimodal.");
}

// Asking for five nodes out of three is not an error: the search returns no nodes and a score of
// 0, and the requested copy is still made.
TEST_F(CriticalSets, SetLargerThanTheGraphGivesAnEmptyMarkedCopy)
{
    for (const char* type : {"diffusion", "fragmentation"}) {
        auto report = open(algorithm(type, 5) + "<returnCriticalSetNetwork/>");
        // The Java bridge's reports hand the copy to the host; velk's say
        // that it is not written.
        const bool host = type[0] == 'd';
        // Ties the flag to the algorithm, so that one pass covers each of the two sentences about
        // the copy.
        report->outputNetworksReachHost = host;
        CNetCache cache(catalogue, crsNetwork(3, {{0, 1}, {1, 2}}));
        const std::string text = page(*report, cache);
        EXPECT_TRUE(report->criticalSet.empty()) << type;
        EXPECT_EQ(report->score, 0.0) << type;
        ASSERT_EQ(report->outputNetworks.size(), 1u);
        const Network& copy = report->outputNetworks.front();
        EXPECT_EQ(copy.id, std::string("crs") + (type[0] == 'd' ? " - Reach" : " - Fragmentation"));
        // The knowledge set is copied too, although no graph uses it.
        EXPECT_EQ(copy.nodeSets.size(), 2u);
        EXPECT_EQ(copy.graphs.size(), 1u);
        const auto& attributes = copy.nodeSets.front().nodeAttributes;
        const auto column = attributes.find(kvr::string_lowercase("critical_set"));
        ASSERT_NE(column, attributes.end()) << type;
        EXPECT_EQ(column->first.type, AttributeType::CATEGORY_TEXT);
        // The column exists but holds no value for any node: nodes outside the set are left blank,
        // not marked false.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(column->second.hasValue(i)) << i;
        // The text page wraps paragraphs; the sentence is looked for with
        // its blanks collapsed.
        std::string flat;
        // A blank is dropped when the text so far already ends in one, and any other blank becomes
        // a plain space, so "a \n  b" turns into "a b". The cast is needed because isspace is
        // undefined for negative char values.
        for (const char c : text)
            if (!(std::isspace(static_cast<unsigned char>(c)) && !flat.empty() && flat.back() == ' '))
                flat += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
        // Comparing the search result with the flag checks both directions: the sentence is
        // present with a host and absent without one.
        EXPECT_EQ(flat.find("A network has been added to the interface") != std::string::npos, host) << text;
        EXPECT_EQ(flat.find("The network whose critical set nodes have the attribute 'critical_set' with value "
                            "'true' is not written: velk saves no network a report returns (the Java bridge "
                            "hands it to its host).") != std::string::npos,
                  !host)
            << text;
        // The page states the requested size even though the set found is empty, and it omits the
        // per-size line for an empty set.
        EXPECT_NE(text.find("Critical set size is 5"), std::string::npos) << text;
        EXPECT_EQ(text.find("Size 0:"), std::string::npos) << text;
    }
}

// Random undirected-ish digraphs of 12 nodes, set size 2: the printed score
// is NetworkX's value for the returned set, the original fragmentation
// counts ordered pairs across weak components, and the members ascend.
TEST_F(CriticalSets, ScoresMatchNetworkX)
{
    // The library's generator is seeded for the search and a separate one draws the graphs, so
    // neither disturbs the other's sequence.
    CRandomInit::RandomReseed(90);
    std::mt19937 generator(9001);
    std::bernoulli_distribution draw(0.12);
    for (const char* type : {"diffusion", "fragmentation"}) {
        // The graph generator is not reset between rounds or algorithms, so all six searches get
        // newly drawn links.
        for (int round = 0; round < 3; ++round) {
            std::vector<std::pair<int, int> > links;
            std::ostringstream edges;
            for (int i = 0; i < 12; ++i)
                for (int j = 0; j < 12; ++j)
                    if (i != j && draw(generator)) {
                        links.emplace_back(i, j);
                        edges << i << "," << j << ";";
                    }
            auto report = open(algorithm(type, 2, 4));
            // Drops the steps of the previous round, since the checks at the end expect the first
            // one to be 0.
            progress.steps.clear();
            CNetCache cache(catalogue, crsNetwork(12, links));
            const std::string text = page(*report, cache);
            ASSERT_EQ(report->criticalSet.size(), 2u) << text;
            EXPECT_LT(report->criticalSet[0], report->criticalSet[1]);
            std::ostringstream members;
            members << report->criticalSet[0] << "," << report->criticalSet[1];
            // Recomputes the score for the set the search returned; it does not show that the set
            // is the best one. Reach averages 1/d over the nodes outside the set, with links taken
            // as undirected and unreachable nodes adding 0. For the path 0-1-2-3 and the set {1}
            // that is (1 + 1 + 1/2) / 3 = 0.833. Fragmentation is 1 minus the share of ordered
            // pairs that remain in one component.
            const std::string reference = test_support::runPython(R"PY(
import sys, networkx as nx
G = nx.DiGraph(); G.add_nodes_from(range(12))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
S = [int(v) for v in sys.argv[2].split(",")]
def frag(H):
    n = H.number_of_nodes()
    if n <= 1: return 0.0
    return 1 - sum(len(c) * (len(c) - 1) for c in nx.weakly_connected_components(H)) / (n * (n - 1))
U = G.to_undirected()
rest = [v for v in U if v not in S]
d = nx.multi_source_dijkstra_path_length(U, S)
reach = sum(1.0 / d[v] for v in rest if v in d) / len(rest)
H = G.copy(); H.remove_nodes_from(S)
print(repr(reach if sys.argv[3] == "diffusion" else frag(H)), repr(frag(G)))
)PY",
                                                             {edges.str(), members.str(), type});
            std::istringstream values(reference);
            double expected = 0, original = 0;
            values >> expected >> original;
            EXPECT_NEAR(report->score, expected, 1e-6) << type << " " << members.str();
            if (type[0] == 'd') {
                EXPECT_NE(text.find("The distance weighted reach value of the critical set is " +
                                    kvr::util::toString(report->score)),
                          std::string::npos)
                    << text;
            } else {
                // The reference is read as a double and narrowed to float before formatting,
                // because the page's digits are compared as text.
                EXPECT_NE(text.find("The fragmentation value of the original network is " +
                                    kvr::util::toString(static_cast<float>(original))),
                          std::string::npos)
                    << text << original;
                EXPECT_NE(text.find("The fragmentation value after removing the critical set nodes is " +
                                    kvr::util::toString(report->score)),
                          std::string::npos)
                    << text;
            }
            // Members are listed by name, in ascending order.
            const std::size_t listed = text.find("following nodes from the class Agent:");
            ASSERT_NE(listed, std::string::npos) << text;
            const std::string first = "n" + std::to_string(report->criticalSet[0]);
            const std::string second = "n" + std::to_string(report->criticalSet[1]);
            // Both searches start at the sentence that introduces the members, so the same names
            // earlier on the page do not count.
            EXPECT_LT(text.find(first, listed), text.find(second, listed)) << text;
            // The solver reports through the listener from 0 to 100.
            ASSERT_FALSE(progress.steps.empty());
            for (const auto& step : progress.steps) EXPECT_EQ(step.first, "Computing...");
            // Only the two ends are fixed; the values in between are not checked.
            EXPECT_EQ(progress.steps.front().second, 0);
            EXPECT_EQ(progress.steps.back().second, 100);
        }
    }
}

TEST_F(CriticalSets, TitlesAndLineEnds)
{
    auto reach = open(algorithm("diffusion", 1, 2));
    // A path of four nodes, used by both reports through the same cache.
    CNetCache cache(catalogue, crsNetwork(4, {{0, 1}, {1, 2}, {2, 3}}));
    const std::string reachText = page(*reach, cache);
    const std::string reachTitle = "Reach - critical set of nodes to reach all other nodes in the network";
    const std::size_t reachAt = reachText.find(reachTitle);
    ASSERT_NE(reachAt, std::string::npos) << reachText;
    // Its own line end leaves an empty line before the parameters.
    EXPECT_EQ(reachText.find(reachTitle + " \n\n"), reachAt) << reachText;
    EXPECT_NE(reachText.find("Input network is g"), std::string::npos) << reachText;
    EXPECT_NE(reachText.find("Number of iterations is 2"), std::string::npos) << reachText;
    // No copy is made unless the script contains the returnCriticalSetNetwork element.
    EXPECT_TRUE(reach->outputNetworks.empty());
    auto fragmentation = open(algorithm("fragmentation", 1, 2));
    const std::string text = page(*fragmentation, cache);
    const std::string title = "Fragmentation - critical set of nodes whose removal most fragments the network";
    const std::size_t at = text.find(title);
    ASSERT_NE(at, std::string::npos) << text;
    // No line end of its own: the next line follows the title's cell.
    EXPECT_EQ(text.find(title + " \n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Input network is g", at), std::string::npos) << text;
    // The middle of a path is the one node whose removal fragments it most.
    ASSERT_EQ(fragmentation->criticalSet.size(), 1u);
    // Removing node 1 leaves parts of one and two nodes, so 2 of 6 ordered pairs stay connected
    // and the value is 1 - 2/6 = 0.667. Node 2 gives the same by symmetry, so either is accepted,
    // while removing an end leaves one connected part and a value of 0.
    EXPECT_TRUE(fragmentation->criticalSet[0] == 1 || fragmentation->criticalSet[0] == 2);
}

}  // namespace
