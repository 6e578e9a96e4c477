// The public-health report inside the library: its parameters and national
// samples, its measure texts, the transformed copy with its divisions and
// silo analysis (checked against NumPy), section I (density checked against
// NetworkX), the contents, the ranked tables of section II (counts checked
// against NumPy) and the silo section.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/ranked_entity_support.h"
#include "../framework/report_test_support.h"
#include "kelvra/file_types.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/health/velkreports_public_health.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

using PhHtml = ranked_test::Html;
using PhRows = std::vector<std::vector<std::string> >;

// Opens up the report and keeps the charts it draws.
class PhProbe : public CReportPublicHealth {
public:
    using CReportPublicHealth::appendText;
    using CReportPublicHealth::CReportPublicHealth;
    using CReportPublicHealth::init;
    using CReportPublicHealth::parseParameters;

    // A chart's settings and the data it was drawn from, copied as they were at the call, so that
    // a test can look at them after the report has finished printing.
    struct Bar {
        velk::reports::BarChartParameters parameters;
        velk::reports::CategoryDataset dataset;
    };
    struct Line {
        velk::reports::LineChartParameters parameters;
        velk::reports::XYDataset dataset;
    };
    // Passes the call on to the real report and notes the chart only if that reports success. The
    // size of the list therefore counts charts that were drawn, which is what lets the tests for
    // plain text and for a report without groups expect an empty list.
    bool createHtmlBarChart(const velk::reports::CategoryDataset& dataset,
                            const velk::reports::BarChartParameters& parameters, OutStream& stream) override
    {
        const bool drawn = CReportPublicHealth::createHtmlBarChart(dataset, parameters, stream);
        if (drawn) bars.push_back({parameters, dataset});
        return drawn;
    }
    bool createHtmlXYLineChart(const velk::reports::XYDataset& dataset,
                               const velk::reports::LineChartParameters& parameters,
                               OutStream& stream) override
    {
        // Unlike the bar charts, a line chart is noted before the real call and whatever its
        // result. A chart with an empty curve is thus still on record, and the test for a zero
        // deviation depends on finding it.
        lines.push_back({parameters, dataset});
        return CReportPublicHealth::createHtmlXYLineChart(dataset, parameters, stream);
    }
    // In the order of drawing, which follows the list of organization-level measures. The density
    // is third in that list, so tests reach its chart as element 2.
    std::vector<Bar> bars;
    std::vector<Line> lines;
};

// Tells which part of a text's key the table test compares: no input graph at all, a graph known
// only by its identifier, or a graph known only by its node classes, where the source must be
// "agent".
enum class PhInput { None, Id, Type };

// One expected row of the report's text tables. Several rows may share an identifier, and the test
// then pairs them with the report's entries by their position, so rows of one identifier must stay
// in the report's order.
struct PhText {
    char table;  // 'D' definition, 'I' interpretation
    // Counted from 1 within its own table, so 'D' 1 and 'I' 1 are different texts. Tests quote a
    // text by this pair through phText.
    int row;
    const char* id;
    PhInput input;
    const char* graph;  // the graph's identifier (Id) or target node class (Type)
    const char* text;
};

// The definitions and interpretations as the report's documentation gives
// them, in table order.
const PhText kPhTexts[] = {
    {'D', 1, "totalDegreeCentrality", PhInput::None, "",
     "The relative number of direct connections an employee has; the higher the score the more likely an "
     "employee is to receive and potentially pass on the information that flows through the organization."},
    {'D', 2, "totalDegreeCentralization", PhInput::None, "",
     "Indicates distribution of connections in the individual communication network as the degree "
     "communication is centralized around a single person or small group."},
    {'D', 3, "betweennessCentrality", PhInput::None, "",
     "The number of times that connections must pass through a single individual in order to be connected. "
     "This measure indicates the extent that an individual is a broker of indirect connections between all "
     "others in network, similar to a gatekeeper for information flow in the organization."},
    {'D', 4, "eigenvectorCentrality", PhInput::None, "",
     "A variant of degree centrality that reflects connections to well-connected others. An agent connected "
     "to isolated agents has a lower score, even with many connections (i.e. high degree centrality). "
     "Employees who are connected to well-connected others can spread information quickly; depending on "
     "their formal role employees with higher scores could be important when rapid communication is needed."},
    {'D', 5, "potentialBoundarySpanner", PhInput::None, "",
     "These individuals are in a position of high betweeness, low centrality. That is, although they may "
     "have few direct connections, the connections they have are important for keeping information flowing "
     "between the full organization and less connected sub-groups."},
    {'D', 6, "closenessCentrality", PhInput::None, "",
     "Closeness can be regarded as a measure of how long it will take information to spread from a given "
     "individual  to others in the network."},
    {'D', 7, "columnDegreeCentrality", PhInput::Id, "Knowledge",
     "Knowledge items ranked by the proportion of employees that indicate that the knowledge is relevant to "
     "their tasks and is available to them whenever they need it for their work, normalized between 0-1."},
    {'D', 8, "columnDegreeCentrality", PhInput::Id, "Resources Available",
     "Resources ranked by the proportion of employees that indicate that the resource is relevant to their "
     "tasks and is available to them whenever they need it for their work, normalized between 0-1."},
    {'D', 9, "columnDegreeCentrality", PhInput::Id, "Resources Needed",
     "Resources ranked by the proportion of employees that indicate that the resource is relevant to their "
     "tasks but is unavailable, either because it is completely unavailable, or getting it crease a delay in "
     "their work, normalized between 0-1."},
    {'D', 10, "columnDegreeCentrality", PhInput::Id, "Task Assigned",
     "Tasks ranked by the proportion of employees that indicate that they perform that the task as part of "
     "their normal work, normalized between 0-1."},
    {'D', 11, "columnDegreeCentrality", PhInput::Id, "Task Backup",
     "Tasks ranked by the proportion of employees that indicate that the task is not part of their normal "
     "work but they could fill in if needed, normalized between 0-1."},
    {'D', 12, "density", PhInput::Type, "agent",
     "Density compares existing links to all possible links in the employee communication network."},
    {'D', 13, "densityPublicHealth", PhInput::None, "",
     "Complexity compares the number of existing links to all four networks combined (people, tasks, "
     "knowledge and resources)."},
    {'D', 14, "averageDistance", PhInput::None, "",
     "The average shortest distances (number of links) connecting each employee to all other employees."},
    {'D', 15, "transitivity", PhInput::None, "",
     "The percentage of pairs in the individual communication network where agent A is linked to B and B is "
     "linked to C and C is also linked to A."},
    {'D', 16, "cliqueCount", PhInput::None, "",
     "Counts the number of sub-groups where the members are completely connected to each other. It reflects "
     "an individuals participation sub-structures in the network that contribute to a cohesive whole."},
    {'D', 17, "rowRedundancy", PhInput::Type, "task",
     "The proportion of people in the group who perform the same tasks as part of their normal work.  If "
     "everyone in the group performs the same tasks then Redundancy is 1.0 or 100%"},
    {'D', 18, "rowRedundancy", PhInput::Type, "knowledge",
     "The proportion of people in the group who indicate they have a better than average level of the same "
     "knowledge.  If everyone in the group has the same knowledge then Redundancy is 1.0 or 100%"},
    {'D', 19, "rowDiversity", PhInput::Type, "knowledge",
     "The distribution of the difference in idea sharing, similar to the concept of 'market share'."},
    {'D', 20, "rowDiversity", PhInput::Type, "resource",
     "The distribution of the difference in resource sharing, similar to the concept of 'market share'."},
    {'I', 1, "totalDegreeCentrality", PhInput::None, "",
     "Those with high scores are most connected people who can spread information quickly; most likely to "
     "hear gossip and rumors.  This measure is associated with power and leadership."},
    {'I', 2, "totalDegreeCentralization", PhInput::None, "",
     "Measurements close to 0.50 indicate relatively centralized information flow. Centralized organizations "
     "use a top-down model of decision-making. Decentralized organizations place decision making authority "
     "closer to the point of service."},
    {'I', 3, "betweennessCentrality", PhInput::None, "",
     "An individual with high betweeness has influence over what does and does not flow in the network. A "
     "high percentage of information flows through these agents; they act as information brokers, liaisons, "
     "and  gatekeepers who can be crucial to policy implementation."},
    {'I', 4, "closenessCentrality", PhInput::None, "",
     "High scoring individuals have the shortest paths to all others. They can monitor the information flow "
     "in the network and have the best idea of what is happening overall."},
    {'I', 5, "potentialBoundarySpanner", PhInput::None, "",
     "Boundary spanners connect their group to others either by bridging to other clusters or by membership "
     "in overlapping groups. They are in a position to combine ideas and knowledge.  They are important for "
     "keeping information flowing in the network."},
    {'I', 6, "cliqueCount", PhInput::None, "",
     "When clique counts are high many employees are members in more than one clique.  These connections act "
     "as bridges that keep information flowing to all members."},
    {'I', 7, "density", PhInput::Type, "agent",
     "Density must be interpreted in light of an organization's size and the amount of communication "
     "required by the work. In a small network 0.15 (15% of possible connections present) could mean "
     "connections between employees are not dense enough for information to flow easily, but in a larger "
     "network the same density might result in cohesive flow of information. Denser networks have shorter "
     "paths, so they tend to transmit information more efficiently. If employees are too loosely connected "
     "there can be a tendency for less teamwork and communication. If too densely connected a group might "
     "tend to evaluate their work less critically."},
    {'I', 8, "rowRedundancy", PhInput::None, "",
     "Currently there are no preferred levels for redundancy in public health agencies. Lower redundancy "
     "suggests a limited capacity for back up when an employee is absent or leaves the job."},
    {'I', 9, "columnRedundancy", PhInput::None, "",
     "Currently there are no preferred levels for redundancy in public health agencies. Lower redundancy "
     "suggests a limited capacity for back up when an employee is absent or leaves the job."},
    {'I', 10, "rowDiversity", PhInput::Type, "knowledge",
     "This measure reflects the degree to which knowledge is equally known.  Very high or very low numbers "
     "indicate unevenly distribution of knowledge within the organization."},
    {'I', 11, "rowDiversity", PhInput::Type, "resource",
     "This measure reflects the degree that resources are equally accessed.  Very high or very low numbers "
     "indicate unevenly distribution of resources within the organization."},
    {'I', 12, "clusteringCoefficient", PhInput::None, "",
     "The clustering coefficient gives a sense of the local characteristics of the network--how information "
     "spreads by means of employee groups.  A higher clustering coefficient can support local information "
     "diffusion and a decentralized infrastructure because employees are likely to share information and "
     "know what is happening in their work group."},
    {'I', 13, "averageDistance", PhInput::None, "",
     "Characteristic path length gives a insight into how information spreads.  It reflects the "
     "communication performance of the entire department and is important for diffusing information and "
     "routing information to the right people.  A small average path length results in fewer \"hops\" where "
     "individuals or groups don't get information."},
    {'I', 14, "densityPublicHealth", PhInput::None, "",
     "Complexity is the result of interdependencies among sub-groups and processes which allow economies of "
     "scale and more cohesive structure. Currently there is not preferred level of complexity for public "
     "health agencies.  If complexity is too low people do not know what else is going on that affects their "
     "work. If it is too high people can make errors that cascade and affect the work of others."},
    {'I', 15, "transitivity", PhInput::None, "",
     "Transitivity scores that are > 0.5 are likely to indicate the capacity for collaboration, "
     "self-organization and equilibrium in communication flow."},
};

// Three entries that together test how samples are keyed. The first two have the same identifier
// and input, and the 9s of the second must not replace the values of the first. The third has no
// input, so it is a key of its own; it also leaves out min and max and has an empty strongestTies
// element, to show what absent attributes give.
const char* const kPhSamples =
    "<nationalSampleData>"
    "<measure id='density'><input><matrix id='Information Exchange'/></input>"
    "<allTies mean='0.25' stddev='0.1' min='0.1' max='0.4'/>"
    "<strongestTies mean='0.5' stddev='0.05' min='0.3' max='0.6'/></measure>"
    "<measure id='density'><input><matrix id='Information Exchange'/></input>"
    "<allTies mean='9' stddev='9' min='9' max='9'/><strongestTies mean='9' stddev='9' min='9' "
    "max='9'/></measure>"
    "<measure id='density'><allTies mean='7' stddev='1'/><strongestTies/></measure>"
    "</nationalSampleData>";

// These four identifiers are used both to create the node sets and to find them again when graphs
// and attributes are added, so a test that needs another set has to make its own, as the refusal
// test does with "places".
const kvr::NodeSetID kPhAgents = nodeset("agent", "agent");
const kvr::NodeSetID kPhKnowledge = nodeset("knowledge", "knowledge");
const kvr::NodeSetID kPhResources = nodeset("resource", "resource");
const kvr::NodeSetID kPhTasks = nodeset("task", "task");

using PhEdges = std::vector<std::pair<int, int> >;

// Adds a graph between two node sets and gives each listed pair a link of value 1. Both sets must
// already be in the network, because the matrix takes its size from them, and each pair is a row
// and column index inside that size.
void phAddGraph(Network& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
                const std::string& id, const PhEdges& edges)
{
    // With six employees and four knowledge items this gives a 6 x 4 matrix.
    const int rows = static_cast<int>(network.getNodeSet(source, true)->nodeIds.size());
    const int cols = static_cast<int>(network.getNodeSet(target, true)->nodeIds.size());
    auto graph = network.addGraph(kvr::GraphID(source, target, id), rows, cols);
    graph->matrixProperties.diagonal =
        std::string(source.id) != std::string(target.id);  // no self-loops among employees
    // A pair listed twice sets the same cell twice and so still counts as one link.
    for (const auto& edge : edges) graph->setEdge(edge.first, edge.second, 1.0f);
}

// Gives one node a text attribute. It is used for the divisions of the agents and for the
// "Complete Question" of a survey item, which the ranked tables show in place of the node's
// identifier.
void phSetText(Network& network, const kvr::NodeSetID& set, int node, const std::string& name,
               const std::string& value)
{
    network.getNodeSet(set, true)->addNodeAttribute(
        node, CAttribute(name, AttributeType::TEXT, true, CData(value)));
}

// Numbers the names from 0, so that the name carries the node's index: "a" and 3 give a0, a1 and
// a2. A count of 0 gives an empty list.
std::vector<std::string> phNames(const std::string& stem, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

// Agents with their divisions ("" = no value) and the communication graph.
Network phAgents(const std::string& id, const std::vector<std::string>& divisions, const PhEdges& talk)
{
    // The number of agents comes from the number of divisions, so an agent without a division
    // still needs its empty string in the list.
    Network network = makeNetwork(id, {{kPhAgents, phNames("a", static_cast<int>(divisions.size()))}});
    // An agent with an empty string gets no attribute at all rather than an attribute with an
    // empty value. This is the case that leaves it out of the divisions and puts it in the silo
    // group "No Value".
    for (std::size_t i = 0; i < divisions.size(); ++i)
        if (!divisions[i].empty())
            phSetText(network, kPhAgents, static_cast<int>(i), "division", divisions[i]);
    // Comes after the node set exists, since the size of the graph is read from it.
    phAddGraph(network, kPhAgents, kPhAgents, "Information Exchange", talk);
    return network;
}

// Agents 0, 2 and 4 are in A, agents 1, 3 and 5 in B. The same grouping is passed to the Python
// scripts as the text "A,B,A,B,A,B", so a change here has to be made there too.
const std::vector<std::string> kPhDivisions{"A", "B", "A", "B", "A", "B"};
// Eleven directed links among six agents, out of 6 x 5 = 30 possible ones, give a density of about
// 0.367. Three of them run inside A and three inside B, each out of 3 x 2 = 6, so both divisions
// have 0.5. The other five cross between the divisions.
const PhEdges kPhTalk{{0, 1}, {1, 0}, {0, 2}, {2, 4}, {4, 0}, {1, 3}, {3, 5}, {5, 1}, {2, 3}, {4, 5}, {5, 0}};
// Pairs of agent and knowledge item. The items k0 to k3 are named by 3, 2, 1 and 3 agents; within
// A the counts are 2, 1, 0 and 3, within B 1, 1, 1 and 0. The zeros and the tie between k0 and k3
// are useful cases for the ranked tables.
const PhEdges kPhKnows{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {0, 3}, {2, 3}, {4, 3}};
const PhEdges kPhAssigned{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {0, 1}};

// Six employees in two divisions with every survey graph (links of value 1,
// as a survey answer gives them).
Network phSurvey(const std::string& id = "dept")
{
    // The agents, their divisions and the communication graph come first, and the survey items are
    // then added around them.
    Network network = phAgents(id, kPhDivisions, kPhTalk);
    // A throwaway network that serves only to build the three item sets.
    const Network items = makeNetwork("", {{kPhKnowledge, {"k0", "k1", "k2", "k3"}},
                                           {kPhResources, {"r0", "r1", "r2"}},
                                           {kPhTasks, {"t0", "t1", "t2"}}});
    // The sets have to be in the network before the graphs below, because phAddGraph looks both
    // ends up there.
    for (const CNodeSet& set : items.nodeSets) network.addNodeSet(set);
    // Only k1 gets a question, so one table can show both cases: k1 appears under this text, the
    // other items under their own identifiers.
    phSetText(network, kPhKnowledge, 1, "Complete Question", "Which item do you know?");
    phAddGraph(network, kPhAgents, kPhKnowledge, "Knowledge", kPhKnows);
    phAddGraph(network, kPhAgents, kPhResources, "Resources Available", {{0, 0}, {1, 1}, {2, 1}});
    // A single link, so that the graph for this measure exists without being empty.
    phAddGraph(network, kPhAgents, kPhResources, "Resources Needed", {{3, 2}});
    phAddGraph(network, kPhAgents, kPhTasks, "Task Assigned", kPhAssigned);
    phAddGraph(network, kPhAgents, kPhTasks, "Task Backup", {{1, 2}, {3, 0}});
    return network;
}

// Writes the links as one argument for a Python script: {0,1} and {1,0} become "0,1;1,0;". The
// last semicolon leaves an empty piece when the script splits the text, which the scripts skip
// with "if e".
std::string phEdgeList(const PhEdges& edges)
{
    std::string text;
    for (const auto& edge : edges)
        text += std::to_string(edge.first) + "," + std::to_string(edge.second) + ";";
    return text;
}

// A row matches only as a whole, with the same number of cells and the same text in each. A header
// with one division too many is therefore no match for the shorter one.
bool phHasRow(const PhRows& rows, const std::vector<std::string>& row)
{
    for (const auto& r : rows)
        if (r == row) return true;
    return false;
}

// The first row whose first cell is `head`.
std::vector<std::string> phRow(const PhRows& rows, const std::string& head, std::size_t skip = 0)
{
    // The counter goes down only when the first cell has matched, because && stops earlier
    // otherwise. With skip 2 the first two matches are passed over and the third is returned.
    for (const auto& r : rows)
        if (!r.empty() && r[0] == head && skip-- == 0) return r;
    // An empty row stands for "not found", so a caller has to test for it before using a cell.
    return {};
}

// Sets up the catalogue entry of the report and offers two starting points: make gives a report
// that has been built but not configured, prepared one that also has its parameters and a network.
class PublicHealth : public ReportFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since phEntry writes into the catalogue entry that
        // must exist by then.
        ReportFixture::SetUp();
        phEntry(kPhSamples);
    }

    // Returns a pointer into the catalogue's own list, or null if the report is not in it. The
    // pointer is good only until that list changes, so callers look the entry up afresh instead of
    // keeping it.
    CMeasureScript::Report* phCatalogueEntry()
    {
        for (auto& entry : catalogue.reports)
            if (entry.id == "publicHealth") return &entry;
        return nullptr;
    }
    // The catalogue entry's element gets these children.
    void phEntry(const std::string& children)
    {
        // The parsed document lives only until the end of this function, which is why a copy of
        // its root is stored and not the root itself.
        TiXmlDocument document;
        document.Parse(("<report id='publicHealth' name='Public Health'>" + children + "</report>").c_str());
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on with the
        // previous entry. The parser's message in the output then tells why later checks fail.
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        // The clone belongs to nobody yet, and reset makes the entry its owner while releasing the
        // element it had. The entry must exist, as it is used here without a check.
        phCatalogueEntry()->element.reset(document.RootElement()->Clone()->ToElement());
    }

    // Builds a report from a small script without reading its parameters, so that tests can watch
    // parseParameters succeed or fail on its own. National samples and measure texts are already
    // there at this stage.
    std::unique_ptr<PhProbe> make(const std::string& parameters = "<partitionAttribute id='division'/>",
                                  const std::string& formats = "<format>html</format>")
    {
        // The word "none" leaves out the whole parameters element, which is a different case from
        // an element that is there but lacks the partition attribute.
        const std::string params = parameters == "none" ? "" : "<parameters>" + parameters + "</parameters>";
        parseScript("<report id='publicHealth' filename='" + out("ph") + "'><formats>" + formats +
                        "</formats>" + params + "</report>",
                    "", "<measures allMeasures='true'/>");
        // The script must have been parsed before this line, because the constructor is handed the
        // object behind the pointer.
        auto report = std::make_unique<PhProbe>(catalogue, *script);
        report->setReportId("publicHealth");
        // The manager is a member of the fixture and is only lent to the report, so the report
        // must not be used after its test has ended.
        report->streamManager = &manager;
        return report;
    }

    // Parameters read and the network appended (without printing).
    std::unique_ptr<PhProbe> prepared(const Network& network,
                                      const std::string& parameters = "<partitionAttribute id='division'/>")
    {
        auto report = make(parameters);
        // The parameters have to be read before the network is appended: init splits the network
        // by the partition attribute, and without it there would be no name to split by.
        report->parseParameters();
        // This cache is gone when the function returns. Tests work with report->cache afterwards,
        // which holds the report's own transformed copy of the network.
        CNetCache cache(catalogue, network);
        report->init(cache);
        return report;
    }

    // The key of the organization-level density. Its input has to equal that of the sample entry
    // in the catalogue, or the report finds no national sample for it.
    static velk::Measure phDensity() { return velk::Measure("density", "Communication Density", ieGraph()); }
    // Both node classes are left empty, so the graph is described by its identifier alone, in the
    // same way as a matrix element with only an id.
    static kvr::GraphID ieGraph()
    {
        return kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "Information Exchange");
    }
};

// ---------------------------------------------------------------- set-up

TEST_F(PublicHealth, PartitionAttributeIsRequired)
{
    // Three ways to lack the attribute: another parameter alone, the element without its id, and
    // no parameters at all. They must all end in the same message.
    for (const char* parameters : {"<strongestTiesData/>", "<partitionAttribute/>", "none"}) {
        auto report = make(parameters);
        // Only parseParameters is inside the check. Building the report with such a script has to
        // work, and an exception from make would end the test as an error.
        EXPECT_EQ(caught([&] { report->parseParameters(); }),
                  "An attribute must be specified that partitions the health department.")
            << parameters;
    }
}

TEST_F(PublicHealth, ParametersAndTheirDefaults)
{
    // With only the required attribute given, the other two settings must show their defaults: all
    // ties and two decimals.
    auto plain = make();
    plain->parseParameters();
    EXPECT_EQ(plain->partitionAttribute, "division");
    EXPECT_FALSE(plain->strongestTiesData);
    EXPECT_EQ(plain->decimalPrecision, 2);

    // Every value differs from its default here, so a setting that is ignored shows up.
    auto set =
        make("<partitionAttribute id='Unit'/><strongestTiesData/><decimalPrecision>3</decimalPrecision>");
    set->parseParameters();
    EXPECT_EQ(set->partitionAttribute, "Unit");
    EXPECT_TRUE(set->strongestTiesData);
    EXPECT_EQ(set->decimalPrecision, 3);

    // No more decimals than a double holds: max_digits10, 17.
    const std::pair<const char*, int> precisions[] = {{"17", 17}, {"18", 17}, {"1000000", 17}, {"0", 0}};
    // 17 is the last value taken as given, 18 the first one lowered, and a million shows that the
    // limit does not depend on how far off the value is. Zero is valid and must not be mistaken
    // for a missing value.
    for (const auto& precision : precisions) {
        auto capped = make(std::string("<partitionAttribute id='Unit'/><decimalPrecision>") + precision.first +
                           "</decimalPrecision>");
        capped->parseParameters();
        EXPECT_EQ(capped->decimalPrecision, precision.second) << precision.first;
    }
}

// Creates the report through the factory, as a program would, and checks which catalogue entries
// it refuses. An empty list of samples is allowed, but a measure in the list must have both of its
// children.
TEST_F(PublicHealth, TheCatalogueEntryMustHoldItsSamples)
{
    struct Case {
        const char* children;  // nullptr: no entry at all
        const char* error;     // nullptr: created
    };
    const Case cases[] = {
        {nullptr, "Unrecognized report id = publicHealth"},
        {"<description>x</description>", "<report> has no <nationalSampleData> child"},
        {"<nationalSampleData><measure id='density'><allTies/></measure></nationalSampleData>",
         "<measure> has no <strongestTies> child"},
        {"<nationalSampleData><measure id='density'><strongestTies/></measure></nationalSampleData>",
         "<measure> has no <allTies> child"},
        {"<nationalSampleData/>", nullptr},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh catalogue. The first one removes the report's entry, and without
        // a new set-up phEntry would have nothing to write into in the second.
        SetUp();
        if (c.children == nullptr) {
            // The distance between the found entry and the start of the list's storage is its
            // index, which turns the pointer into the iterator that erase needs.
            catalogue.reports.erase(catalogue.reports.begin() +
                                    (phCatalogueEntry() - catalogue.reports.data()));
        } else {
            phEntry(c.children);
        }
        parseScript("<report id='publicHealth' filename='" + out("ph") + "'/>");
        velk::ReportFactory factory;
        factory.setMeasureScript(catalogue);
        factory.setVelkScript(*script);
        // Stays as it is unless an exception puts its message here, so one variable covers both
        // outcomes and a wrong outcome is printed with its text.
        std::string result = "created";
        try {
            // The factory returns a plain pointer and the caller owns it, so it goes straight into
            // a unique_ptr that frees it even if the next check throws.
            std::unique_ptr<CReport> report(factory.create("publicHealth"));
            // Reached only when creation succeeds. In this table that is the entry with the empty
            // list, hence no samples.
            EXPECT_EQ(static_cast<CReportPublicHealth&>(*report).nationalSamples.size(), 0u);
        } catch (const std::exception& error) {
            result = error.what();
        }
        // The expected text only has to be contained in the message, which leaves room for
        // whatever else the exception adds around it.
        EXPECT_NE(result.find(c.error != nullptr ? c.error : "created"), std::string::npos)
            << (c.children ? c.children : "no entry") << ": " << result;
    }
}

TEST_F(PublicHealth, NationalSamplesAreFoundByTheExactKeyFirstEntryFirst)
{
    auto report = make();
    // Three elements give two samples because the second repeats the key of the first.
    ASSERT_EQ(report->nationalSamples.size(), 2u);
    // Found with the full key, identifier and input graph together. The value 0.25 rather than 9
    // proves that the first of the two equal entries was kept.
    const auto density = report->nationalSamples.find(phDensity());
    ASSERT_NE(density, report->nationalSamples.end());
    EXPECT_FLOAT_EQ(density->second.allTies.mean, 0.25f);
    EXPECT_FLOAT_EQ(density->second.allTies.stddev, 0.1f);
    EXPECT_FLOAT_EQ(density->second.allTies.min, 0.1f);
    EXPECT_FLOAT_EQ(density->second.allTies.max, 0.4f);
    EXPECT_FLOAT_EQ(density->second.strongestTies.mean, 0.5f);
    // The catalogue's "density" without input matches only the bare key;
    // missing attributes read as 0.
    const auto bare = report->nationalSamples.find(velk::Measure("density"));
    // The entry without an input is a separate sample. Its mean of 7 tells it apart from the
    // entries with the graph.
    ASSERT_NE(bare, report->nationalSamples.end());
    EXPECT_FLOAT_EQ(bare->second.allTies.mean, 7.0f);
    EXPECT_FLOAT_EQ(bare->second.allTies.max, 0.0f);
    // A graph described by its type is not the same key as one described by its identifier, even
    // if both could mean the same network. The lookup compares keys and does not resolve them.
    EXPECT_EQ(report->nationalSamples.count(velk::Measure("density", kvr::GraphID(kvr::MMP, ""))), 0u);

    // Without the entry with input, the organization-level density has no sample.
    phEntry(
        "<nationalSampleData><measure id='density'><allTies mean='1'/><strongestTies/></measure>"
        "</nationalSampleData>");
    // A new report is needed because the samples are read when it is built; changing the catalogue
    // entry has no effect on the report made above.
    auto other = make();
    EXPECT_EQ(other->nationalSamples.count(phDensity()), 0u);
}

// Walks through the three lists of measures, with 3, 5 and 4 entries, and then checks that the
// combined set has all 12.
TEST_F(PublicHealth, TwelveMeasuresInThreeLists)
{
    auto report = make();
    CReportRankedEntity::MeasureVec list;
    // Looks at whatever the latest call left in the shared list. Since the same list is used for
    // all three calls and each size is compared exactly, this also shows that each call replaces
    // the old content instead of adding to it.
    const auto check = [&](const std::vector<std::pair<std::string, std::string> >& expected) {
        // A wrong size ends only this lambda. It keeps the loop from reading past the end of the
        // list, and the test continues with the next one.
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(list[i].id, expected[i].first) << i;
            EXPECT_EQ(list[i].name, expected[i].second) << i;
        }
    };
    report->getInformationExchangeRankedEntityMeasures(list);
    check({{"potentialBoundarySpanner", "Potential Boundary Spanner"},
           {"betweennessCentrality", "Betweenness Centrality (people that others must go through)"},
           {"totalDegreeCentrality", "Degree Centrality (people linked to the most other people)"}});
    // These three measures describe their input by type and leave the identifier empty, unlike the
    // next list, where the identifier picks the survey graph.
    for (const velk::Measure& m : list)
        EXPECT_TRUE(m.input.graphs.begin()->id.empty() &&
                    m.input.graphs.begin()->isA(kvr::GraphID(kvr::MMP, "")));
    report->getOtherRankedEntityMeasures(list);
    // The column degree throughout: "inDegreeCentrality" is refused on
    // these two-mode graphs.
    check(
        {{"columnDegreeCentrality", "Knowledge"},
         {"columnDegreeCentrality", "Resources Available (The resources that are the most widely available)"},
         {"columnDegreeCentrality", "Resources Needed (The resources most needed but unavailable)"},
         {"columnDegreeCentrality", "Task Assigned (The tasks performed by the most people)"},
         {"columnDegreeCentrality", "Task Backup (The tasks with the greatest back up capability)"}});
    // All five entries share one measure identifier, so the graph is what separates them. The last
    // one must point to the backup graph.
    EXPECT_EQ(std::string(list[4].input.graphs.begin()->id), "Task Backup");
    EXPECT_EQ(list[0].description.rfind("The table ranks knowledge items by the proportion", 0), 0u);
    report->getOrganizationLevelMeasures(list);
    check({{"densityPublicHealth", "Complexity (integration)"},
           {"totalDegreeCentralization", "Centralization (authority/autonomy)"},
           {"density", "Communication Density"},
           {"columnRedundancy", "Assignment Redundancy (adaptability)"}});
    // Complexity has no input graph of its own; the table of definitions describes it as covering
    // the four networks combined.
    EXPECT_TRUE(list[0].input.graphs.empty());

    CReport::MeasureSet set;
    report->getMeasures(set);
    // Five of the measures have the same identifier, so reaching 12 means that the set tells them
    // apart by more than that.
    EXPECT_EQ(set.size(), 12u);
    // The same on a network that has none of the graphs.
    report->parseParameters();
    // One agent and not a single graph. The list of measures is fixed and does not depend on what
    // the network contains.
    CNetCache empty(catalogue, makeNetwork("bare", {{kPhAgents, {"x"}}}));
    report->init(empty);
    report->getMeasures(set);
    EXPECT_EQ(set.size(), 12u);
}

// The order decides which national sample belongs to which measure, so it has to treat two keys as
// equal exactly when neither comes before the other. The pairs are therefore tried in both
// directions where that matters.
TEST_F(PublicHealth, MeasureComparatorOrdersByIdentifierThenInputs)
{
    using M = velk::Measure;
    // The two graphs differ only in their identifier, so a difference in the result can come only
    // from there.
    const kvr::GraphID g1(kvr::NodeSetType(), kvr::NodeSetType(), "a");
    const kvr::GraphID g2(kvr::NodeSetType(), kvr::NodeSetType(), "b");
    // Another kind of input: a node set in place of a graph. A key without input has to come
    // before it, as it does before a graph or a parameter.
    M withNodeset("x", kvr::NodeSetID(kvr::Agent, "n"));
    M withParameter("x");
    withParameter.input.addParameter("p", "1");
    const struct {
        M a;
        M b;
        bool less;
    } cases[] = {
        {M("dens"), M("density"), true},                                       // a prefix first
        {M("density"), M("dens"), false}, {M("Density"), M("density"), true},  // byte-wise
        {M("x", g1), M("x", g2), true},   {M("x", g2), M("x", g1), false},    {M("x"), M("x", g1), true},
        {M("x", g1), M("x", g1), false},  {M("x"), withNodeset, true},        {withNodeset, M("x"), false},
        {M("x"), withParameter, true},    {withParameter, M("x"), false},
    };
    // For two equal keys the answer must be false. A comparator that said true there would break
    // the ordered containers of the standard library.
    const CReportPublicHealth::MeasureComparator less;
    for (const auto& c : cases) EXPECT_EQ(less(c.a, c.b), c.less) << c.a.id << " / " << c.b.id;
}

// ---------------------------------------------------------------- texts

TEST_F(PublicHealth, MeasureTextsAreStoredVerbatimInTableOrder)
{
    auto report = make();
    // The counts catch entries the report has beyond the table; the loop below only finds those
    // that are missing or different.
    EXPECT_EQ(report->measureDescriptions.size(), 20u);
    EXPECT_EQ(report->measureInterpretations.size(), 15u);
    for (const char table : {'D', 'I'}) {
        const auto& map = table == 'D' ? report->measureDescriptions : report->measureInterpretations;
        // Counts how many rows of each identifier have been passed. It is created anew for each
        // table, since both start again at the first entry.
        std::map<std::string, int> seen;
        for (const PhText& t : kPhTexts) {
            if (t.table != table) continue;
            // The n-th entry of the identifier's group is the n-th row of it.
            auto entry = map.begin(t.id);
            // The third definition of columnDegreeCentrality, row 9, steps two entries into its
            // group and must find the text about the resources needed. This makes the order inside
            // a group part of the check.
            std::advance(entry, seen[t.id]++);
            // A group with too few entries stops the test here, before the missing entry would be
            // read.
            ASSERT_NE(entry, map.end(t.id)) << t.table << t.row;
            EXPECT_EQ(entry->second, t.text) << t.table << t.row;
            const auto& graphs = entry->first.input.graphs;
            if (t.input == PhInput::None) {
                EXPECT_TRUE(graphs.empty()) << t.table << t.row;
                // Nothing more to compare for a text without input; the checks below take the
                // first graph and need one to be there.
                continue;
            }
            ASSERT_EQ(graphs.size(), 1u) << t.table << t.row;
            if (t.input == PhInput::Id) {
                EXPECT_EQ(std::string(graphs.begin()->id), t.graph) << t.table << t.row;
                // An empty source class confirms that the key rests on the identifier alone.
                EXPECT_TRUE(graphs.begin()->type.source.type.empty());
            } else {
                // The opposite case: no identifier, and both ends described by their node class.
                EXPECT_TRUE(graphs.begin()->id.empty()) << t.table << t.row;
                EXPECT_EQ(std::string(graphs.begin()->type.source.type), "agent") << t.table << t.row;
                EXPECT_EQ(std::string(graphs.begin()->type.target.type), t.graph) << t.table << t.row;
            }
        }
    }
}

// Finds an expected text by table and row number. A wrong number yields "(none)", which equals
// none of the report's texts, so a slip in a test fails instead of passing quietly.
std::string phText(char table, int row)
{
    for (const PhText& t : kPhTexts)
        if (t.table == table && t.row == row) return t.text;
    return "(none)";
}

// Asks for texts with keys that often differ from the stored ones, to show how far a lookup may
// stray from an exact match and when it falls back to the general report.
TEST_F(PublicHealth, MeasureTextLookups)
{
    auto report = make();
    // The same redundancy measure is asked for in two ways, once with a graph given by type and
    // once by identifier. Both must lead to the task text, row 17, and not to the knowledge text
    // that shares its measure.
    const kvr::GraphID taskType(kvr::MMPT, "");
    const kvr::GraphID taskById(kvr::NodeSetType(), kvr::NodeSetType(), "Tasks");
    // The qualified name calls the base version directly, past the override. It supplies the
    // expected definition for columnRedundancy, which has an interpretation in the report's tables
    // but no definition.
    const std::string base =
        report->CReportRankedEntity::getMeasureDescription(velk::Measure("columnRedundancy"));
    // A measure with a single density text gets it for any graph, while rowDiversity has two and
    // needs the target class to reach row 20. For a measure in neither table the definition comes
    // from the base and the interpretation is empty.
    const struct {
        velk::Measure measure;
        std::string definition;
        std::string interpretation;
    } cases[] = {
        {report->getComplexityMeasure(), phText('D', 13), phText('I', 14)},
        {velk::Measure("totalDegreeCentralization", ieGraph()), phText('D', 2), phText('I', 2)},
        {phDensity(), phText('D', 12), phText('I', 7)},
        {velk::Measure("density", local::TaskAssignedGraphId), phText('D', 12), phText('I', 7)},
        {velk::Measure("density", kvr::GraphID(kvr::MMP, "")), phText('D', 12), phText('I', 7)},
        {velk::Measure("columnRedundancy", local::TaskAssignedGraphId), base, phText('I', 9)},
        {velk::Measure("columnDegreeCentrality", local::TaskBackupGraphId), phText('D', 11), ""},
        {velk::Measure("rowRedundancy", taskById), phText('D', 17), phText('I', 8)},
        {velk::Measure("rowRedundancy", taskType), phText('D', 17), phText('I', 8)},
        {velk::Measure("rowDiversity", kvr::GraphID(kvr::MMPR, "")), phText('D', 20), phText('I', 11)},
        {velk::Measure("inDegreeCentrality", local::KnowledgeGraphId),
         report->CReportRankedEntity::getMeasureDescription(velk::Measure("inDegreeCentrality")), ""},
    };
    // If the base text were empty, the columnRedundancy case could pass by comparing nothing with
    // nothing.
    EXPECT_FALSE(base.empty());
    for (const auto& c : cases) {
        // Both texts are looked up separately, because a measure may have one and lack the other,
        // as the backup measure has a definition only.
        EXPECT_EQ(report->getMeasureDescription(c.measure), c.definition) << c.measure.id;
        EXPECT_EQ(report->getMeasureInterpretation(c.measure), c.interpretation) << c.measure.id;
    }
}

TEST_F(PublicHealth, RangeAndInputTexts)
{
    auto report = make();
    // Only this exact spelling has the longer range. The variants below differ in upper and lower
    // case and must get the ordinary one.
    EXPECT_EQ(report->getRange(velk::Measure("averageDistance")), "1 - Number of employees");
    for (const char* id : {"AverageDistance", "averagedistance", "density", ""})
        EXPECT_EQ(report->getRange(velk::Measure(id)), "0-1") << id;
    // Filled beforehand to show that a failed lookup also clears the text, so a caller does not
    // print a leftover from the measure before.
    std::string text = "old";
    EXPECT_FALSE(report->getMeasureInputDescription(velk::Measure("density"), text));
    EXPECT_EQ(text, "");
    // Here the measure names a graph, and the description is that graph's identifier.
    EXPECT_TRUE(report->getMeasureInputDescription(phDensity(), text));
    EXPECT_EQ(text, "Information Exchange");
}

// ---------------------------------------------------------------- the copy, divisions and silos

TEST_F(PublicHealth, CopyIsBinaryWithTheSurveyItemsRenamed)
{
    // Appending a network must change a copy and not the network handed in. The names below are
    // chosen to test the renaming in odd spellings.
    Network network = phSurvey();
    auto knowledge = network.getNodeSet(kPhKnowledge, true);
    // Differs from the usual spelling only in upper and lower case and is still recognized.
    knowledge->setNodeId(0, "hp 2010 INDICATORS");
    // Matches the same name as item 0 when case is ignored. Only the first of the two is renamed;
    // this one keeps its identifier, so the copy does not end up with two items of the same name.
    knowledge->setNodeId(2, "HP 2010 indicators");
    knowledge->setNodeId(3, "ecological model");
    // Resources have a renaming of their own, and this one is written without the space.
    network.getNodeSet(kPhResources, true)->setNodeId(1, "Hp2010");
    auto report = prepared(network);
    const Network& copy = report->cache.net();
    // In a binary graph a link counts as present or absent, whatever value was stored.
    for (const auto& graph : copy.graphs) EXPECT_TRUE(graph.matrixProperties.binary) << graph.id;
    const auto& ids = copy.getNodeSet(kPhKnowledge, true)->nodeIds;
    EXPECT_EQ(std::string(ids[0]), "HP 2020 indicators");
    EXPECT_EQ(std::string(ids[2]), "HP 2010 indicators");
    EXPECT_EQ(std::string(ids[3]), "Systems Model of PH (ecological model)");
    EXPECT_EQ(std::string(copy.getNodeSet(kPhResources, true)->nodeIds[1]), "HP 2020");
    // The appended network is left as it was.
    EXPECT_EQ(std::string(network.getNodeSet(kPhKnowledge, true)->nodeIds[0]), "hp 2010 INDICATORS");
    // The name stays that of the appended network. Chart files are named after it.
    EXPECT_EQ(report->networkName, "dept");
    // The divisions share the changed copy.
    EXPECT_EQ(std::string(report->divisions[1].net().getNodeSet(kPhKnowledge, true)->nodeIds[0]),
              "HP 2020 indicators");
}

// The divisions must come out the same however the agents are ordered, so the same four values are
// tried in two sequences.
TEST_F(PublicHealth, DivisionsInAscendingByteOrderWithoutEmptyValues)
{
    // By byte value 'A' (65) comes before 'a' (97) and 'b' (98). "A" and "a" remain two divisions
    // here, although the silo groups of the next test ignore case.
    for (const auto& values :
         {std::vector<std::string>{"b", "A", "", "a"}, std::vector<std::string>{"a", "", "b", "A"}}) {
        auto report = prepared(phAgents("n", values, {{0, 1}}));
        EXPECT_EQ(report->divisions.getNetworkIds(),
                  (std::vector<std::string>{"Entire department", "A", "a", "b"}));
        // Starts at 1 because element 0 is the whole department. Each of the three values belongs
        // to one agent, so each division has one.
        for (std::size_t k = 1; k < report->divisions.size(); ++k)
            EXPECT_EQ(report->divisions[k].net().getNodeSet(kPhAgents, true)->nodeIds.size(), 1u);
        // The whole department keeps all four agents, including the one without a value.
        EXPECT_EQ(report->divisions[0].net().getNodeSet(kPhAgents, true)->nodeIds.size(), 4u);
    }
    // With no value anywhere there is nothing to divide. The silo results are empty too, rather
    // than holding a single "No Value" group.
    auto none = prepared(phAgents("n", {"", "", ""}, {{0, 1}, {1, 2}}));
    EXPECT_EQ(none->divisions.getNetworkIds(), (std::vector<std::string>{"Entire department"}));
    EXPECT_TRUE(none->siloIndex.empty());
    EXPECT_TRUE(none->innerIndex.empty());
}

// Groups appear in the order in which their first agent appears, not sorted as the divisions are.
// "y" and "Y" fall into one group under the first spelling, and agents without a value form a
// group as well.
TEST_F(PublicHealth, SiloGroupsFollowTheAgentsOrder)
{
    // Group y: a0, a2, a3 with 3 internal links and 1 external; "No Value":
    // a1; group x: a4, without links.
    auto report = prepared(phAgents("n", {"y", "", "Y", "y", "x"}, {{0, 2}, {2, 3}, {3, 0}, {0, 1}}));
    std::vector<std::string> labels;
    for (const auto& group : report->siloPartition.groups) labels.push_back(group.second.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"y", "No Value", "x"}));
    // Both result lists run parallel to the groups, one entry for each.
    ASSERT_EQ(report->siloIndex.size(), 3u);
    // Three internal links and one external one give (3 - 1) / (3 + 1) = 0.5, and 3 of 4 links are
    // internal, so 75 percent.
    EXPECT_FLOAT_EQ(report->siloIndex[0], 0.5f);
    EXPECT_FLOAT_EQ(report->innerIndex[0], 75.0f);
    // The only link of a1 comes from another group: (0 - 1) / 1 = -1, the lowest value possible,
    // with no internal share.
    EXPECT_FLOAT_EQ(report->siloIndex[1], -1.0f);
    EXPECT_FLOAT_EQ(report->innerIndex[1], 0.0f);
    // A group without any links would divide by zero; it gets 0 for both values instead.
    EXPECT_FLOAT_EQ(report->siloIndex[2], 0.0f);
    EXPECT_FLOAT_EQ(report->innerIndex[2], 0.0f);

    // A later network without an agent x agent graph has no silo analysis.
    CNetCache later(catalogue, makeNetwork("later", {{kPhAgents, {"p"}}}));
    // The same report is given a second network. Results of the first must be cleared, or they
    // would be printed for a network they do not belong to.
    report->init(later);
    EXPECT_TRUE(report->siloIndex.empty());
    EXPECT_TRUE(report->innerIndex.empty());
}

// The script prints the size, the matrix row by row, the label of each agent, and then one line
// for each group. The reading below follows that order exactly, so the two have to be changed
// together.
TEST_F(PublicHealth, SiloIndicesEqualNumPyCounts)
{
    // NumPy: a seeded directed graph without self-loops and seeded groups;
    // per group in order of first appearance its internal and external
    // link counts (a link between groups counts for both).
    const std::string result = test_support::runPython(R"(
import numpy as np
rng = np.random.default_rng(98)
n = 14
a = (rng.random((n, n)) < 0.3).astype(int)
np.fill_diagonal(a, 0)
labels = ['x', 'y', 'z']
groups = [labels[i] for i in rng.integers(0, 3, n)]
print(n)
for row in a: print(' '.join(str(v) for v in row))
print(' '.join(groups))
order = []
for g in groups:
    if g not in order: order.append(g)
for g in order:
    m = np.array([x == g for x in groups])
    internal = a[np.ix_(m, m)].sum()
    external = a[np.ix_(m, ~m)].sum() + a[np.ix_(~m, m)].sum()
    print(g, internal, external)
)");
    std::istringstream in(result);
    int n = 0;
    in >> n;
    // A script that failed or printed nothing would leave 0 here, and the rest of the test would
    // then compare nothing.
    ASSERT_GT(n, 0);
    PhEdges edges;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            int v = 0;
            in >> v;
            // Only the ones become links; the zeros are read as well, to keep the position in the
            // stream.
            if (v != 0) edges.emplace_back(r, c);
        }
    std::vector<std::string> groups(static_cast<std::size_t>(n));
    for (auto& g : groups) in >> g;
    // The labels serve as divisions and are never empty, so there is no "No Value" group to allow
    // for.
    auto report = prepared(phAgents("seeded", groups, edges));
    std::size_t i = 0;
    // Reads until the output ends, so the number of groups comes from the script and is compared
    // with the report's number afterwards.
    for (std::string label; in >> label; ++i) {
        double internal = 0, external = 0;
        in >> internal >> external;
        // Stops before the lists are read out of range if the report has fewer groups than the
        // script.
        ASSERT_LT(i, report->siloIndex.size());
        const double total = internal + external;
        // Comparing the label as well makes sure that both sides put the groups in the same order;
        // otherwise equal numbers could belong to different groups.
        EXPECT_EQ(std::next(report->siloPartition.groups.begin(), static_cast<long>(i))->second.label, label);
        // The index runs from -1, all links external, to 1, all internal. A group without links is
        // given 0, the same rule as in the report.
        EXPECT_NEAR(report->siloIndex[i], total > 0 ? (internal - external) / total : 0.0, 1e-6) << label;
        EXPECT_NEAR(report->innerIndex[i], total > 0 ? 100.0 * internal / total : 0.0, 1e-4) << label;
    }
    // The other direction: the report must not have groups beyond those of the script.
    EXPECT_EQ(i, report->siloIndex.size());
    // The seed draws all three labels. Output cut short would give fewer and fail here.
    EXPECT_EQ(i, 3u);
}

// ---------------------------------------------------------------- section I

TEST_F(PublicHealth, OrganizationBlocksShowEveryDivisionAgainstNetworkX)
{
    auto report = prepared(phSurvey());
    PhHtml html;
    // Six fixed decimals are needed because the numbers are read back from the page. With the
    // usual two, 11/30 would appear as 0.37 and miss the tolerance of 0.00001. It has to be set
    // before anything is printed.
    kvr::stream::formatDecimalStream(6, kvr::stream::FIXED, html.target);
    report->printOrganizationLevelMeasures(report->cache, html.out);
    const PhRows rows = html.rows();

    // NetworkX: the density of the communication graph over each division's
    // agents (directed, no self-loops).
    const std::string densities = test_support::runPython(R"(
import sys, networkx as nx
edges = [tuple(int(v) for v in e.split(',')) for e in sys.argv[1].split(';') if e]
groups = sys.argv[2].split(',')
g = nx.DiGraph(); g.add_nodes_from(range(len(groups))); g.add_edges_from(edges)
print(repr(nx.density(g)))
for d in sorted(set(groups)):
    print(repr(nx.density(g.subgraph([i for i, x in enumerate(groups) if x == d]))))
)",
                                                          {phEdgeList(kPhTalk), "A,B,A,B,A,B"});
    // Holds the value for the whole department first and then those of the divisions in sorted
    // order, the same sequence as the columns of the table.
    std::istringstream expected(densities);
    // Density is the third measure of the section, so the third "Result" row is the one that
    // belongs to it.
    const std::vector<std::string> density = phRow(rows, "Result", 2);
    ASSERT_TRUE(!density.empty());
    EXPECT_TRUE(phHasRow(rows, {"Measure", "Communication Density"}));
    EXPECT_TRUE(phHasRow(rows, {"Definition", phText('D', 12)}));
    EXPECT_TRUE(phHasRow(rows, {"Interpretation", phText('I', 7)}));
    EXPECT_TRUE(phHasRow(rows, {"Measure Range", "0-1"}));
    EXPECT_TRUE(phHasRow(rows, {"Input", "Information Exchange"}));
    // This header row starts with "Result" and then has one cell for each division, beginning with
    // the whole department.
    EXPECT_TRUE(phHasRow(rows, {"Result", "Entire department", "A", "B"}));
    // The row after the density block's "Result" holds its values.
    std::size_t at = 0;
    int results = 0;
    // The count goes up only at a "Result" row, and the loop stops at the third with its index
    // kept in "at".
    for (; at < rows.size(); ++at)
        if (!rows[at].empty() && rows[at][0] == "Result" && ++results == 3) break;
    // The values are in the following row, so there must be one. This also covers the case that
    // the loop ran to the end without finding three.
    ASSERT_LT(at + 1, rows.size());
    const std::vector<std::string>& values = rows[at + 1];
    // The row of values has no label in front: three cells for three divisions, against four in
    // the header.
    ASSERT_EQ(values.size(), 3u);
    // Expected are 11/30, about 0.36667, for the whole department and 3/6 = 0.5 for each division.
    for (const std::string& cell : values) {
        double want = 0;
        expected >> want;
        EXPECT_NEAR(std::stod(cell), want, 1e-5) << cell;
    }
    // The complexity block has no input row of its own graphs named.
    EXPECT_TRUE(phHasRow(rows, {"Measure", "Complexity (integration)"}));
    EXPECT_TRUE(phHasRow(rows, {"Definition", phText('D', 13)}));
    // One bar chart per measure, named after the network and the measure.
    ASSERT_EQ(report->bars.size(), 4u);
    // Charts are drawn in the order of the measures, and the density is the third of the four.
    const PhProbe::Bar& bar = report->bars[2];
    // The name is made of the report's output name, the network and the measure's identifier,
    // which keeps the charts of one page apart.
    EXPECT_EQ(bar.parameters.fileName, out("ph") + "-dept-density-barchart.png");
    // One bar for each division, with the same names in the same order as in the table.
    EXPECT_EQ(bar.dataset.rowKeys, (std::vector<std::string>{"Entire department", "A", "B"}));
    EXPECT_EQ(bar.parameters.width, 600);
    EXPECT_EQ(bar.parameters.height, 300);
    EXPECT_TRUE(html.has("<canvas"));
}

TEST_F(PublicHealth, MissingInOneDivisionShowsNotAvailable)
{
    // Division "C" has a single employee: no density without a pair.
    Network network = phSurvey();
    // Moves employee 5 out of B, leaving B with employees 1 and 3 and C with this one alone. One
    // agent has 1 x 0 = 0 possible links, so a density cannot be formed.
    phSetText(network, kPhAgents, 5, "division", "C");
    auto report = prepared(network);
    PhHtml html;
    report->printOrganizationLevelMeasures(report->cache, html.out);
    const PhRows rows = html.rows();
    ASSERT_TRUE(phHasRow(rows, {"Result", "Entire department", "A", "B", "C"})) << html.text();
    int notAvailable = 0;
    // Value rows have four cells now, one for each division, and C is the last one. Only rows
    // where that cell is not available are counted.
    for (const auto& row : rows)
        if (row.size() == 4 && row[3] == "N/A") ++notAvailable;
    EXPECT_GT(notAvailable, 0) << html.text();
    ASSERT_EQ(report->bars.size(), 4u);
    int zeros = 0;
    // The chart needs a number for each division, so an unavailable value is drawn as 0 where the
    // table says N/A.
    for (const auto& bar : report->bars) {
        ASSERT_EQ(bar.dataset.values.size(), 1u);
        ASSERT_EQ(bar.dataset.values[0].size(), 4u);
        if (bar.dataset.values[0][3] == 0.0f) ++zeros;
    }
    // Not an exact match, because a measure may also have a genuine value of 0 for C, which counts
    // as a zero but not as unavailable.
    EXPECT_GE(zeros, notAvailable);
}

TEST_F(PublicHealth, NationalSampleLineAndCurve)
{
    // Runs once with all ties and once with the strongest ties. The two samples have different
    // numbers, so the wrong one would be noticed.
    for (const bool strongest : {false, true}) {
        // The slash in the name is deliberate: it would split the path of a chart file, and the
        // file names checked below have an underscore in its place.
        auto report = prepared(phSurvey("Dept/1"), std::string("<partitionAttribute id='division'/>") +
                                                       (strongest ? "<strongestTiesData/>" : "") +
                                                       "<decimalPrecision>3</decimalPrecision>");
        PhHtml html;
        report->printReport(report->cache, html.out);
        const std::string text = report_test::flatText(html.text());
        // The parameter asks for three decimals, hence 0.500 and 0.250. Mean and range both have
        // to come from the sample chosen by the parameter.
        EXPECT_NE(text.find(strongest ? "National sample mean: 0.500, National sample range: 0.300, 0.600"
                                      : "National sample mean: 0.250, National sample range: 0.100, 0.400"),
                  std::string::npos);
        EXPECT_NE(text.find("Comparison to National Sample"), std::string::npos);
        // Only the density has a sample.
        ASSERT_EQ(report->lines.size(), 1u);
        // Built from the report's output name, the network, the measure and a suffix; a second
        // network in the same report would otherwise overwrite this file.
        const PhProbe::Line& line = report->lines[0];
        // Named by network too, so that two networks' charts stay apart.
        EXPECT_EQ(line.parameters.fileName, out("ph") + "-Dept_1-density1-national_sample.png");
        EXPECT_EQ(line.parameters.width, 600);
        EXPECT_EQ(line.parameters.height, 200);
        // The bar chart's name keeps the network's name safe for a file.
        EXPECT_EQ(report->bars[2].parameters.fileName, out("ph") + "-Dept_1-density-barchart.png");
        const auto& d = line.dataset;
        ASSERT_EQ(d.seriesNames, (std::vector<std::string>{"Your score", "National Sample Distribution"}));
        // The first series is the score and the second the curve, so the score can be read back
        // from the first point.
        const float score = d.domains[0][0];
        const double mean = strongest ? 0.5 : 0.25, sd = strongest ? 0.05 : 0.1;
        // The curve covers three standard deviations on each side of the mean and is widened if
        // the score lies outside. For all ties that is -0.05 to 0.55, for the strongest ties 0.35
        // to 0.65.
        const double hi = std::max(mean + 3 * sd, static_cast<double>(score));
        const double lo = std::min(mean - 3 * sd, static_cast<double>(score));
        const auto& xs = d.domains[1];
        const auto& ys = d.ranges[1];
        // The range is cut into 200 steps and the end is left out. The position is built up by
        // repeated addition, and rounding may add or drop a point near the end, so 199 to 201
        // points are accepted.
        ASSERT_GE(xs.size(), 199u);
        ASSERT_LE(xs.size(), 201u);
        float peak = 0;
        double x = lo;
        // Adds the step each time, as a sum and not as a product, to follow the same path of
        // rounding as closely as possible.
        for (std::size_t i = 0; i < xs.size(); ++i, x += (hi - lo) / 200) {
            EXPECT_NEAR(xs[i], x, 1e-5);
            EXPECT_LT(xs[i], hi + 1e-6);
            // The density of the normal distribution at this point, computed independently of the
            // report.
            const double pdf =
                std::exp(-(x - mean) * (x - mean) / (2 * sd * sd)) / (sd * std::sqrt(2 * M_PI));
            // The tolerance grows with the value: near the top of the narrow curve, at about 8, it
            // is 0.008, while small values are allowed 0.001.
            EXPECT_NEAR(ys[i], pdf, 1e-3 * std::max(1.0, pdf));
            peak = std::max(peak, ys[i]);
        }
        // The score is drawn as an upright line: the same x twice, from 0 up to the highest point
        // of the curve.
        EXPECT_EQ(d.domains[0], (std::vector<float>{score, score}));
        EXPECT_EQ(d.ranges[0], (std::vector<float>{0.0f, peak}));
        EXPECT_GT(peak, 0.0f);
    }
}

// A standard deviation of 0 would put a division by zero into the formula of the curve, so the
// curve has to be left out while the rest of the output remains.
TEST_F(PublicHealth, NoDeviationNoCurve)
{
    phEntry(
        "<nationalSampleData><measure id='density'><input><matrix id='Information Exchange'/></input>"
        "<allTies mean='0.2' stddev='0' min='0.2' "
        "max='0.2'/><strongestTies/></measure></nationalSampleData>");
    // Prepared after the entry is changed, since the samples are taken from the catalogue when the
    // report is built.
    auto report = prepared(phSurvey());
    PhHtml html;
    report->printOrganizationDivisionMeasure(phDensity(), html.out);
    // The chart is still requested. Only the series of the curve is empty.
    ASSERT_EQ(report->lines.size(), 1u);
    const auto& d = report->lines[0].dataset;
    EXPECT_TRUE(d.domains[1].empty());
    // Without a curve there is no highest point, so both ends of the score line are at 0.
    EXPECT_EQ(d.ranges[0], (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(PublicHealth, WithoutGroupsAndOnTextNoCharts)
{
    Network network = phSurvey();
    // The parameter still asks for "division", but no agent has it any more. This is different
    // from leaving out the parameter, which is refused.
    network.getNodeSet(kPhAgents, true)->nodeAttributes.remove("division");
    auto report = prepared(network);
    // Only the whole department is left.
    EXPECT_EQ(report->divisions.size(), 1u);
    PhHtml html;
    report->printOrganizationLevelMeasures(report->cache, html.out);
    // One bar would compare nothing, so no chart is drawn; the table itself is still written.
    EXPECT_TRUE(report->bars.empty());
    EXPECT_TRUE(phHasRow(html.rows(), {"Result", "Entire department"}));

    auto grouped = prepared(phSurvey());
    std::ostringstream target;
    // The same section on a plain text stream. The report has its groups here, so the missing
    // charts are due to the kind of stream alone.
    OutStream text(target);
    grouped->printOrganizationLevelMeasures(grouped->cache, text);
    EXPECT_TRUE(grouped->bars.empty());
    EXPECT_TRUE(grouped->lines.empty());
    const std::string flat = report_test::flatText(target.str());
    // Text cells keep their column width ("Entire department" is cut).
    for (const char* expected :
         {"Measure", "Communication Density", "Definition", "Measure Range", "Input", "Information Exchange",
          "Result", "Entire", "Interpretation", "National sample mean: 0.25"})
        EXPECT_NE(flat.find(expected), std::string::npos) << expected;
}

// ---------------------------------------------------------------- contents and the page

TEST_F(PublicHealth, ContentsLinksReachTheirAnchors)
{
    auto report = prepared(phSurvey());
    PhHtml html;
    report->printReport(report->cache, html.out);
    const std::string page = html.text();
    // The text of each link and the anchor it leads to. They differ for the first measures, whose
    // anchors carry the full name of the measure.
    const std::pair<const char*, const char*> links[] = {
        {"Organization Level Measures", "OrganizationMeasuresAnchor"},
        {"Complexity", "Complexity (integration)"},
        {"Communication Centralization", "Centralization (authority/autonomy)"},
        {"Communication Density", "Communication Density"},
        {"Assignment Redundancy", "Assignment Redundancy (adaptability)"},
        {"Task, Knowledge, and Resource Measures", "PrintAllAnchor"},
        {"Knowledge", "Knowledge"},
        {"Resources Available", "Resources Available"},
        {"Resources Needed", "Resources Needed"},
        {"Task Assigned", "Task Assigned"},
        {"Task Backup", "Task Backup"},
        {"Silo Analysis", "SiloAnalysisAnchor"},
    };
    // Each search starts where the last link was found, so the contents must list the links in the
    // order of the table.
    std::size_t from = 0;
    for (const auto& link : links) {
        const std::string a =
            "<a href=\"#" + std::string(ranked_test::unescape(link.second)) + "\">" + link.first + "</a>";
        const std::size_t at = page.find(a, from);
        EXPECT_NE(at, std::string::npos) << a;
        // Moves on only after a hit. A link that is missing is reported once and does not spoil
        // the search for those after it.
        if (at != std::string::npos) from = at;
        // The anchor may be anywhere, so this search covers the whole page.
        EXPECT_NE(page.find("<a name=\"" + std::string(link.second) + "\">"), std::string::npos)
            << link.second;
    }
    EXPECT_NE(page.find("Proportion of employees indicating they could fill in for any of 44 separate tasks"),
              std::string::npos);
}

// Every link of the contents reaches an anchor of the page; without groups
// section II writes no per-graph tables and section III is not written, so
// their links are left out.
TEST_F(PublicHealth, ContentsLinkOnlyWrittenSections)
{
    Network ungrouped = phSurvey();
    // Without divisions there are no tables for the single graphs and no silo section, which is
    // the case where links could lead nowhere.
    ungrouped.getNodeSet(kPhAgents, true)->nodeAttributes.remove("division");
    struct Case {
        const char* name;
        Network network;
        bool perGraphLinks;
    };
    const Case cases[] = {{"groups", phSurvey(), true}, {"no groups", ungrouped, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = prepared(c.network);
        PhHtml html;
        report->printReport(report->cache, html.out);
        const std::string page = html.text();
        int links = 0;
        // Goes through every local link of the page, including those outside the contents.
        for (std::size_t at = page.find("href=\"#"); at != std::string::npos; at = page.find("href=\"#", at + 1)) {
            // The text searched for has seven characters, so the target starts seven places after
            // the hit and ends at the closing quote.
            const std::size_t start = at + 7;
            const std::string target = page.substr(start, page.find('"', start) - start);
            // "#top" is the document's top, which needs no anchor.
            if (target == "top") continue;
            ++links;
            EXPECT_NE(page.find("<a name=\"" + target + "\">"), std::string::npos)
                << target;
        }
        // Twelve links with groups. Without them the five for the survey graphs and the one for
        // the silo analysis fall away, which leaves six. The lower limit also keeps the loop from
        // passing on a page without links.
        EXPECT_GE(links, c.perGraphLinks ? 12 : 6);
        // Compared with the flag instead of simply expected, so that the link has to be absent in
        // the other case.
        EXPECT_EQ(page.find("<a href=\"#Knowledge\">Knowledge</a>") != std::string::npos, c.perGraphLinks);
        EXPECT_EQ(page.find(">Silo Analysis</a>") != std::string::npos, c.perGraphLinks);
        // Link and section must appear or disappear together.
        EXPECT_EQ(page.find("III. SILO ANALYSIS") != std::string::npos, c.perGraphLinks);
    }
}

// ---------------------------------------------------------------- section II

TEST_F(PublicHealth, RankedTablesCountEachDivisionAgainstNumPy)
{
    // The copy is binary: a survey link stored with value 2 counts 1, in the
    // ranked value and in the group counts alike.
    for (const float linkValue : {1.0f, 2.0f}) {
    SCOPED_TRACE(linkValue);
    Network network = phSurvey();
    auto knows = network.getGraph(kvr::GraphID(kPhAgents, kPhKnowledge, "Knowledge"), true);
    // Writes the same links again with the value of this round. Since the links are the same, the
    // expected counts from the script hold for both rounds.
    for (const auto& edge : kPhKnows) knows->setEdge(edge.first, edge.second, linkValue);
    auto report = prepared(network);
    PhHtml html;
    kvr::stream::formatDecimalStream(4, kvr::stream::FIXED, html.target);
    // Set to a value of its own to see, after printing, that the section puts it back; a limit
    // changed for these tables must not affect others.
    report->maxRank = 3;
    report->printRankedEntitySection(report->cache, html.out);
    EXPECT_EQ(report->maxRank, 3);
    const PhRows rows = html.rows();
    EXPECT_TRUE(
        phHasRow(rows, {"Proportion of employees indicating better than average knowledge of each item"}));
    EXPECT_TRUE(phHasRow(rows, {"Health Department", "Group"}));
    EXPECT_TRUE(phHasRow(rows, {"Rank", "Value", "Knowledge", "A", "B"}));
    EXPECT_TRUE(phHasRow(rows, {"Rank", "Value", "Task", "A", "B"}));
    // The contents link to this name, so it has to be the graph's identifier and not the longer
    // name of the measure.
    EXPECT_TRUE(html.has("<a name=\"Task Backup\">"));

    // NumPy: column sums of the binary agent x item matrix, over everyone
    // (divided by the node-level scale, the most an item can have: 6 - 1)
    // and over each division's agents.
    const std::string sums = test_support::runPython(R"(
import sys, numpy as np
edges = [tuple(int(v) for v in e.split(',')) for e in sys.argv[1].split(';') if e]
groups = np.array(sys.argv[2].split(','))
m = np.zeros((len(groups), 4))
for r, c in edges: m[r, c] = 1
print(' '.join(repr(v) for v in m.sum(axis=0)))
for d in ['A', 'B']: print(' '.join(repr(v) for v in m[groups == d].sum(axis=0)))
)",
                                                     {phEdgeList(kPhKnows), "A,B,A,B,A,B"});
    // Three lines of four numbers: everyone, division A and division B, with the items in the
    // order of their index.
    std::istringstream in(sums);
    std::vector<double> all(4), a(4), b(4);
    for (double& v : all) in >> v;
    for (double& v : a) in >> v;
    for (double& v : b) in >> v;
    INetCache::StorePosition position;
    CReportRankedEntity::MeasureVec measures;
    report->getOtherRankedEntityMeasures(measures);
    // Finds the computed measure in the report's cache and leaves its place in "position". The
    // first of the list is the knowledge measure.
    ASSERT_TRUE(report->getMeasure(report->cache, MeasureKey(measures[0]), position));
    const float scale = position->second.nodeLevelScale;
    // The scale is a divisor below, so zero would make the comparison meaningless.
    EXPECT_GT(scale, 0.0f);
    // Item k1 is listed under its question. The position in this list is the column in the
    // script's matrix.
    const std::vector<std::string> names{"k0", "Which item do you know?", "k2", "k3"};
    int found = 0;
    for (const auto& row : rows) {
        // Five cells are rank, value, name and the two divisions. Other tables and headings of the
        // section are passed over here or fail to match a name below.
        if (row.size() != 5) continue;
        for (std::size_t item = 0; item < names.size(); ++item) {
            if (row[2] != names[item]) continue;
            ++found;
            // Item k0 is named by three employees: with a scale of 5 the value is 3 / 5 = 0.6, and
            // the group columns show the plain counts 2 and 1.
            EXPECT_NEAR(std::stod(row[1]), all[item] / scale, 1e-4) << row[2];
            EXPECT_NEAR(std::stod(row[3]), a[item], 1e-6) << row[2];
            EXPECT_NEAR(std::stod(row[4]), b[item], 1e-6) << row[2];
        }
    }
    // Each of the four items must appear exactly once. A missing row would otherwise go unnoticed,
    // as the checks run only on rows that were found.
    EXPECT_EQ(found, 4);
    }
}

TEST_F(PublicHealth, RankedRowsTiesLimitsAndScale)
{
    auto report = prepared(phSurvey());
    const Network& network = report->cache.net();
    const MeasureKey key(velk::Measure("columnDegreeCentrality", "Knowledge", local::KnowledgeGraphId));
    // High enough that the limit removes none of the four items.
    report->maxRank = 100;
    // Prints one table for made-up values and returns its data rows. The key only supplies the
    // graph and the heading; the numbers come from the value passed in. The setting for ties stays
    // on the report after the call.
    const auto rowsOf = [&](const MeasureValue& value, int ties) {
        report->rankTies = ties;
        PhHtml html;
        kvr::stream::formatDecimalStream(2, kvr::stream::FIXED, html.target);
        report->printAllRanked(network, value, key, html.out);
        PhRows rows;
        // The header has five cells too and is recognized by its first one.
        for (const auto& row : html.rows())
            if (row.size() == 5 && row[0] != "Rank") rows.push_back(row);
        return rows;
    };
    const MeasureValue ties = ranked_test::nodeValue(kPhKnowledge, {0.5f, 0.8f, 0.8f, 0.1f});
    // With this setting equal values share a rank and the next value takes the following number:
    // 0.8, 0.8, 0.5 and 0.1 get 1, 1, 2 and 3.
    PhRows minimum = rowsOf(ties, 0);
    ASSERT_EQ(minimum.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{minimum[0][0], minimum[1][0], minimum[2][0], minimum[3][0]}),
              (std::vector<std::string>{"1", "1", "2", "3"}));
    // Equal values in ascending name order; "Complete Question" replaces k1.
    EXPECT_EQ(minimum[0][2], "Which item do you know?");
    // Both names have the value 0.8. "Which item do you know?" starts with a capital letter and so
    // comes before "k2" in byte order.
    EXPECT_EQ(minimum[1][2], "k2");
    // With the other setting each row has its own rank, even where values are equal.
    PhRows sequential = rowsOf(ties, 1);
    EXPECT_EQ((std::vector<std::string>{sequential[0][0], sequential[1][0], sequential[2][0]}),
              (std::vector<std::string>{"1", "2", "3"}));
    // 12 over a scale of 40 and unscaled with scale 0.
    EXPECT_EQ(rowsOf(ranked_test::nodeValue(kPhKnowledge, {12, 0, 0, 0}, 40), 0)[0][1], "0.30");
    // A scale of 0 means that there is nothing to divide by. The value is then printed as it is,
    // here without decimals, although two were set.
    EXPECT_EQ(rowsOf(ranked_test::nodeValue(kPhKnowledge, {12, 0, 0, 0}, 0), 0)[0][1], "12");
}

TEST_F(PublicHealth, AtMostOneHundredItemsAndSilentGroupsShowZero)
{
    // Agents 0 and 2 form division A and agent 1 is alone in B.
    Network network = phAgents("big", {"A", "B", "A"}, {{0, 1}});
    // The item set is made in a throwaway network and copied from there, as in phSurvey.
    network.addNodeSet(makeNetwork("", {{kPhKnowledge, phNames("item", 150)}}).nodeSets.front());
    PhEdges knows;
    // Agent 0 names all 150 items and agent 2 every second one, so the items have 2 or 1 votes,
    // all from A. Agent 1 names none.
    for (int i = 0; i < 150; ++i) {
        knows.emplace_back(0, i);
        if (i % 2 == 0) knows.emplace_back(2, i);
    }
    phAddGraph(network, kPhAgents, kPhKnowledge, "Knowledge", knows);
    auto report = prepared(network);
    // Smaller than the number of rows expected below, so it shows that the section does not use
    // this limit, and the check after printing shows that it is restored.
    report->maxRank = 7;
    PhHtml html;
    report->printRankedEntitySection(report->cache, html.out);
    EXPECT_EQ(report->maxRank, 7);
    int rows = 0;
    for (const auto& row : html.rows()) {
        if (row.size() != 5 || row[0] == "Rank") continue;
        ++rows;
        // A division whose members named nothing still has its column, and the cell says 0 instead
        // of staying empty.
        EXPECT_EQ(row[4], "0") << row[2];  // division B named nothing
    }
    // Of the 150 items 100 are listed. The network has no other survey graph, so the rows all
    // belong to the knowledge table.
    EXPECT_EQ(rows, 100);
}

// Each case breaks one condition that the ranked table needs: values for single nodes, an input
// graph, a node set that is in the network, and one value for each of its nodes.
TEST_F(PublicHealth, RankedTableRefusals)
{
    auto report = prepared(phSurvey());
    const Network& network = report->cache.net();
    const MeasureKey key(velk::Measure("inDegreeCentrality", "Knowledge", local::KnowledgeGraphId));
    // Marked as a single number for the whole graph, which leaves no nodes to rank.
    MeasureValue graphLevel;
    graphLevel.graphLevel = 1;
    graphLevel.isGraphLevel = true;
    // The last case has two values for four knowledge items; without the refusal, values could not
    // be matched to names.
    const struct {
        MeasureValue value;
        MeasureKey key;
        std::string error;
    } cases[] = {
        {graphLevel, key, "Cannot print ranked measure output for a graph level measure."},
        {ranked_test::nodeValue(kPhKnowledge, {1, 2, 3, 4}), MeasureKey(velk::Measure("inDegreeCentrality")),
         "Measure has no input graph."},
        {ranked_test::nodeValue(nodeset("places", "location"), {1}), key,
         "Output nodeset for the measure does not exist: places"},
        {ranked_test::nodeValue(kPhKnowledge, {1, 2}), key,
         "Measure value size is not the same size as the nodeset size."},
    };
    for (const auto& c : cases) {
        PhHtml html;
        // The whole message is compared, so the cases cannot be confused with one another.
        EXPECT_EQ(caught([&] { report->printAllRanked(network, c.value, c.key, html.out); }), c.error);
    }
}

TEST_F(PublicHealth, WithoutGroupsTheBaseKeyNodeTables)
{
    Network network = phSurvey();
    network.getNodeSet(kPhAgents, true)->nodeAttributes.remove("division");
    auto report = prepared(network);
    PhHtml html;
    report->printRankedEntitySection(report->cache, html.out);
    // This heading belongs to the tables with a column for each division. Without divisions the
    // items are still ranked, but in the simpler tables.
    EXPECT_FALSE(html.has("Health Department"));
    EXPECT_TRUE(html.has("II. TASK, KNOWLEDGE, RESOURCE NETWORKS"));
    EXPECT_TRUE(html.has("k0"));
    PhHtml silo;
    report->printSiloSection(report->cache, silo.out);
    // The silo section writes nothing at all, not even its title.
    EXPECT_EQ(silo.text(), "");
}

// ---------------------------------------------------------------- section III

TEST_F(PublicHealth, SiloSectionMarksGroupsTendingTowardSilos)
{
    auto report = prepared(phSurvey());
    // Replaces the results of the real network with chosen ones: one index above zero, one below
    // and one exactly at zero, which is the border case.
    report->siloIndex = {0.5f, -0.25f, 0.0f};
    report->innerIndex = {75.0f, 50.0f, 50.0f};
    // The section takes the names from here, so the groups have to fit the lists above. The keys 0
    // to 2 put them in the same order.
    report->siloPartition.groups.clear();
    report->siloPartition.groups[0].label = "A";
    report->siloPartition.groups[1].label = "B";
    report->siloPartition.groups[2].label = "C";
    PhHtml html;
    report->printSiloSection(report->cache, html.out);
    // The marking is in the attributes of the cells, which the plain rows do not contain.
    const auto cells = html.rowCells();
    std::vector<std::vector<ranked_test::Cell> > groups;
    for (const auto& row : cells)
        if (row.size() == 3 && (row[0].text == "A" || row[0].text == "B" || row[0].text == "C"))
            groups.push_back(row);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0][1].text, "0.5");
    EXPECT_EQ(groups[0][2].text, "75%");
    // A and C are marked, with 0.5 and 0, and B is not, with -0.25. The mark therefore starts at
    // zero itself, where internal and external links are equally many.
    for (const std::size_t g : {0u, 2u}) {
        EXPECT_NE(groups[g][1].attributes.find("font-weight:bold"), std::string::npos)
            << groups[g][1].attributes;
        EXPECT_NE(groups[g][2].attributes.find("color:red"), std::string::npos) << groups[g][2].attributes;
        // Only the two numbers are marked, not the name of the group.
        EXPECT_EQ(groups[g][0].attributes.find("red"), std::string::npos);
    }
    EXPECT_EQ(groups[1][1].attributes.find("red"), std::string::npos);
    const std::string text = report_test::flatText(html.text());
    EXPECT_NE(text.find("partitioned according to the value of the division attribute."), std::string::npos);
    // A and C again: the count follows the same border as the marking.
    EXPECT_NE(text.find("Number of groups tending toward being silos: 2"), std::string::npos);
    // The mean of 75, 50 and 50 is 58.3: truncated.
    EXPECT_NE(text.find("Average chance communication is internal to a group: 58%"), std::string::npos);

    // A second average that needs cutting off: (75 + 50) / 2 = 62.5 must appear as 62, while
    // rounding half up would give 63.
    report->siloIndex = {0.5f, 0.0f};
    report->innerIndex = {75.0f, 50.0f};
    PhHtml two;
    report->printSiloSection(report->cache, two.out);
    EXPECT_NE(two.text().find("Average chance communication is internal to a group: 62%"), std::string::npos);
}

}  // namespace
