// The capabilities report inside the library: its measure lists, the
// oriented copy of each network, the implicit organization capability
// (checked against NumPy), the congruence and summary tables, the
// "Capability" column, the child pages of one network, and per-network page
// names when several networks each get their own body.

#include <gtest/gtest.h>

#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/key_entity/velkreports_capabilities.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

using Graph = CReport::Network::Graph;

// Default request of make(). It includes two congruence measures on purpose, because a run that
// asks for capability alone must leave the congruence paragraph off the main page.
const char* const kMeasures =
    "<measures><measure id='capability'/><measure id='implicitCapability'/><measure id='knowledgeCongruence'/>"
    "<measure id='resourceCongruence'/></measures>";

// Ids of the rows of the overall capabilities and needs table. There are twelve, the same number
// that the measure count and the table's line count rely on, so a new row means changing all three
// together.
const char* const kCongruenceNames[] = {
    "communicationCongruence",         "resourceCongruence",
    "knowledgeCongruence",             "socialTechnicalCongruence",
    "congruenceOrgAgentKnowledgeNeeds", "congruenceOrgAgentKnowledgeWaste",
    "congruenceOrgAgentResourceNeeds", "congruenceOrgAgentResourceWaste",
    "congruenceOrgTaskKnowledgeNeeds", "congruenceOrgTaskResourceNeeds",
    "congruenceOrgTaskKnowledgeWaste", "congruenceOrgTaskResourceWaste"};

// Builds a key that carries the node set types and leaves the identifier at its default, so a
// lookup goes by orientation. Lookups in the copied networks use it, since it tells agent x
// knowledge from knowledge x agent whatever the graphs are called.
kvr::GraphID typeOf(const kvr::NodeSetType& source, const kvr::NodeSetType& target)
{
    return kvr::GraphID(kvr::GraphType(kvr::NodeSetID(source), kvr::NodeSetID(target)), kvr::string_lowercase());
}

// A graph id by identifier alone.
kvr::GraphID named(const std::string& id)
{
    // Counterpart of typeOf(): the types stay at their default and the identifier does the
    // matching.
    return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), id);
}

// Adds a graph between two node sets that must already be in the network, because the matrix size
// is read from them. Each pair in edges is (source index, target index), that is (row, column),
// and all edges get the same weight.
void link(Network& network, const std::string& id, const std::string& source, const std::string& target,
          const std::vector<std::pair<int, int> >& edges, float weight = 1)
{
    const kvr::NodeSetID s = nodeset(source, source);
    const kvr::NodeSetID t = nodeset(target, target);
    const int rows = static_cast<int>(network.getNodeSet(s, true)->nodeIds.size());
    const int cols = static_cast<int>(network.getNodeSet(t, true)->nodeIds.size());
    auto graph = network.addGraph(kvr::GraphID(s, t, id), rows, cols);
    for (const auto& e : edges) graph->setEdge(e.first, e.second, weight);
}

// Numbers run from zero, so names("k", 3) gives k0, k1, k2 and a name's number equals its node
// index in the edge lists.
std::vector<std::string> names(const std::string& stem, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
    return out;
}

// Six agents (one named like markup), knowledge, resources, tasks and, when
// asked, three organizations; several graphs run against the report's
// orientation (knowledge x agent, task x knowledge, organization x agent).
Network sample(const std::string& id, bool organizations = true)
{
    // Four of the sets differ in size where it matters: six agents against five knowledge nodes
    // lets a test tell from the length of a value vector which side of the graph was measured.
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets{
        {nodeset("agent", "agent"), {"a0", "a<b>1</b>", "a2", "a3", "a4", "a5"}},
        {nodeset("knowledge", "knowledge"), names("k", 5)},
        {nodeset("resource", "resource"), names("r", 4)},
        {nodeset("task", "task"), names("t", 4)}};
    // Organizations must join the list before makeNetwork(), since link() later looks up their
    // size. With the edges below, o0 has agents a0, a1 and a4, o1 has a2, and o2 has no members,
    // which exercises the empty average.
    if (organizations) sets.push_back({nodeset("organization", "organization"), names("o", 3)});
    Network network = makeNetwork(id, sets);
    link(network, "agent x agent", "agent", "agent", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 5}});
    // Pairs are (knowledge, agent) here, so a0 holds k0, k1 and k2, a2 holds k3 and k4, and a5
    // holds nothing.
    link(network, "knowledge x agent", "knowledge", "agent",
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {3, 2}, {4, 2}, {1, 3}, {0, 4}});
    link(network, "agent x resource", "agent", "resource", {{0, 0}, {0, 1}, {2, 2}, {5, 3}, {3, 0}});
    link(network, "agent x task", "agent", "task", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 1}});
    // Runs from task to knowledge. The copy is expected to offer this direction and its transpose,
    // knowledge x task, side by side.
    link(network, "task x knowledge", "task", "knowledge", {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {3, 0}});
    link(network, "resource x task", "resource", "task", {{0, 0}, {1, 0}, {2, 1}, {3, 3}});
    // Weights differ on purpose: the member average must not use them.
    if (organizations) link(network, "organization x agent", "organization", "agent", {{0, 0}, {0, 1}, {0, 4}, {1, 2}},
                            3);
    return network;
}

// Fixture that owns what a report borrows by raw pointer: the progress listener and the loader,
// next to the stream manager of the base fixture. A report made here must not outlive the test.
class Capabilities : public ReportFixture {
protected:
    // Parses a script whose output name starts with "cap", then wires a report to the fixture's
    // objects without opening it, so a test can choose between open(), init() and generate(). Each
    // call replaces the loader, so a report from an earlier call must not be used after the next
    // one.
    std::unique_ptr<CReportCapabilities> make(const std::string& measures = kMeasures,
                                              const std::string& formats = "<format>text</format>", int networks = 1)
    {
        parseScript("<report id='capabilities' filename='" + out("cap") + "'><formats>" + formats +
                        "</formats></report>",
                    "", measures);
        // The number of networks reported by the loader affects page naming: with two, networks
        // appended one by one get pages that carry their network id.
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<CReportCapabilities>(catalogue, *script);
        report->setReportId("capabilities");
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = loader.get();
        return report;
    }

    // The capability values of the agents on one copy, scaled.
    static std::vector<float> scaledValues(const MeasureValue& value)
    {
        // Works on a copy, so the cached measure value keeps its unscaled numbers.
        std::vector<float> out = value.nodeLevel;
        // A scale of zero means that no scale is set; dividing by it would turn the values into
        // infinities or NaN.
        if (value.nodeLevelScale != 0)
            for (float& v : out) v /= value.nodeLevelScale;
        return out;
    }

    // Must stay declared before progress, whose initializer takes its address; members are built
    // in this order and destroyed in reverse.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
};

TEST_F(Capabilities, FactoryAndMeasureLists)
{
    parseScript("<report id='capabilities' filename='" + out("cap") + "'><formats><format>text</format></formats>"
                "</report>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The factory has to find the report whatever the case of the id, while getReportName() still
    // gives the lower-case form.
    for (const char* id : {"capabilities", "CAPABILITIES"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        ASSERT_NE(dynamic_cast<CReportCapabilities*>(report.get()), nullptr) << id;
        EXPECT_EQ(report->getReportName(), "capabilities");
    }

    auto report = make();
    CReportRankedEntity::MeasureVec list;
    // The organization lists ignore the node set they are asked with.
    report->getImplicitOrganizationCapabilityMeasures(kvr::NodeSetID(kvr::Task), list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].id, "implicitCapability");
    EXPECT_EQ(list[1].name, "Capability index in Expertise");
    EXPECT_EQ(list[1].input.graphs.begin()->type.source.type, "agent");
    // Entry 0 is the overall index over three graphs; the entries after it that are checked here
    // stand for a single relation, such as Expertise at index 1.
    EXPECT_EQ(list[0].input.graphs.size(), 3u);
    report->getExplicitOrganizationCapabilityMeasures(kvr::NodeSetID(kvr::Task), list);
    EXPECT_EQ(list[3].input.graphs.begin()->type.source.type, "organization");
    EXPECT_EQ(list[3].input.graphs.begin()->type.target.type, "task");
    report->getTaskRequirementMeasures(kvr::NodeSetID(kvr::Task), list);
    // The same vector held four entries from the call before, so a size of three shows that the
    // list is replaced and not appended to.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Overall Requirement Index");
    EXPECT_EQ(list[0].input.graphs.size(), 2u);

    CMeasureMultiSetT<velk::Measure> set;
    report->getMeasures(set);
    // Four agent capability measures, four explicit organization ones, three task requirements and
    // twelve congruences, 23 in all. The implicit measure is left out of the set because the
    // report derives it from the agents' capability values.
    EXPECT_EQ(set.size(), 4u + 4u + 3u + 12u);
    EXPECT_EQ(set.count(velk::Measure("implicitCapability")), 0u);
}

TEST_F(Capabilities, OwnDefinitionOfTheImplicitMeasure)
{
    auto report = make();
    velk::Measure measure;
    // The id is matched with its exact case here, unlike the report id in the factory.
    EXPECT_FALSE(report->getVelkMeasure("ImplicitCapability", measure));
    // Without the catalogue's definition the report supplies its own.
    catalogue.measures.erase(velk::Measure("implicitCapability"));
    ASSERT_TRUE(report->getVelkMeasure("implicitCapability", measure));
    EXPECT_EQ(measure.firstName, "Implicit");
    EXPECT_EQ(measure.lastName, "Capability");
    EXPECT_EQ(measure.description,
              "Computes the capability of each organization as the average value of the agents in the organization.");
    // The averages belong to single organizations, so the definition offers node values and no
    // value for the whole graph.
    EXPECT_TRUE(measure.outputLevel.nodeLevel);
    EXPECT_FALSE(measure.outputLevel.graphLevel);
    EXPECT_FALSE(report->getVelkMeasure("ImplicitCapability", measure));
    // measure still held the definition from the successful call, so an empty id shows that a
    // failed lookup resets the output instead of leaving old data in it.
    EXPECT_TRUE(measure.id.empty());
}

TEST_F(Capabilities, CopiesAreOrientedAndTheInputStaysUnchanged)
{
    auto report = make();
    report->open();
    const Network original = sample("n1");
    CNetCache cache(catalogue, original);
    report->append(cache);
    report->close();

    // The network handed in is unchanged.
    ASSERT_EQ(cache.net().graphs.size(), original.graphs.size());
    for (auto b = original.graphs.begin(), a = cache.net().graphs.begin(); b != original.graphs.end(); ++a, ++b) {
        const auto& before = *b;
        const auto& after = *a;
        EXPECT_EQ(std::string(after.id.id), std::string(before.id.id));
        EXPECT_EQ(after.id.type.source.type, before.id.type.source.type);
        EXPECT_EQ(after.rows(), before.rows());
        for (int r = 0; r < before.rows(); ++r)
            for (int c = 0; c < before.cols(); ++c) EXPECT_EQ(after.isEdge(r, c), before.isEdge(r, c));
    }

    // The oriented copies outlive close(), which lets the tests inspect them after the report has
    // been written.
    ASSERT_EQ(report->transformedCaches.size(), 1u);
    const Network& copy = report->transformedCaches[0].net();
    // With false as second argument a missing graph comes back as end(), so absence can be tested;
    // the lookups below pass true and dereference the result directly.
    auto has = [&](const kvr::NodeSetType& s, const kvr::NodeSetType& t) {
        return copy.getGraph(typeOf(s, t), false) != copy.graphs.end();
    };
    // Membership is needed in both directions: agent x organization is the turned form, and
    // organization x agent is what the averaging over members reads by row.
    EXPECT_TRUE(has(kvr::Agent, kvr::Organization));
    EXPECT_TRUE(has(kvr::Organization, kvr::Agent));
    EXPECT_TRUE(has(kvr::Agent, kvr::Knowledge));
    // The turned graph takes the place of the original. If both stayed, a lookup by node set type
    // could find more than one source for the same relation.
    EXPECT_FALSE(has(kvr::Knowledge, kvr::Agent));
    EXPECT_TRUE(has(kvr::Knowledge, kvr::Task));
    EXPECT_TRUE(has(kvr::Task, kvr::Knowledge));
    EXPECT_TRUE(has(kvr::Task, kvr::Resource));
    // Every graph has its own identifier, so lookups by identifier stay sound.
    std::set<std::string> ids;
    // Identifiers are lowered first, so two that differ by case alone would count as a clash and
    // make the set smaller than the graph list.
    for (const auto& graph : copy.graphs) ids.insert(kvr::util::toLower(graph.id.id));
    EXPECT_EQ(ids.size(), copy.graphs.size());

    // Edges: the restored organization x agent equals the input; agent x
    // organization is its transpose.
    const auto& members = *original.getGraph(named("organization x agent"), true);
    const auto& restored = *copy.getGraph(typeOf(kvr::Organization, kvr::Agent), true);
    const auto& turned = *copy.getGraph(typeOf(kvr::Agent, kvr::Organization), true);
    for (int o = 0; o < members.rows(); ++o)
        for (int a = 0; a < members.cols(); ++a) {
            EXPECT_EQ(restored.isEdge(o, a), members.isEdge(o, a));
            EXPECT_EQ(turned.isEdge(a, o), members.isEdge(o, a));
        }
}

// Uses init() and init(cache) without printing, which shows that the copy is made at that stage.
// With organization x agent as the sole input graph, the copy must hold exactly the turned graph
// followed by the restored one.
TEST_F(Capabilities, OnlyOrganizationByAgentIsTurnedAndRestored)
{
    auto report = make();
    report->init();
    Network network = makeNetwork("n", {{nodeset("agent", "agent"), names("a", 3)},
                                        {nodeset("organization", "organization"), names("o", 2)}});
    link(network, "organization x agent", "organization", "agent", {{0, 0}, {1, 2}});
    CNetCache cache(catalogue, network);
    report->init(cache);
    const std::vector<Graph> copy(report->transformedCaches[0].net().graphs.begin(),
                                  report->transformedCaches[0].net().graphs.end());
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].id.type.source.type, "agent");
    EXPECT_EQ(copy[0].id.type.target.type, "organization");
    // The input edge (1, 2), organization o1 to agent a2, becomes (2, 1) in the turned graph and
    // is back at (1, 2) in the restored one.
    EXPECT_TRUE(copy[0].isEdge(2, 1));
    EXPECT_EQ(copy[1].id.type.source.type, "organization");
    EXPECT_EQ(copy[1].id.type.target.type, "agent");
    EXPECT_TRUE(copy[1].isEdge(1, 2));
    EXPECT_EQ(copy[1].rows(), 2);
}

TEST_F(Capabilities, ValuesOfATurnedGraphAreNotReused)
{
    // The driver measured "knowledge x agent" before the report ran: rows
    // are knowledge there, agents in the copy.
    auto report = make();
    report->open();
    CNetCache cache(catalogue, sample("n1"));
    const MeasureKey before("capability", named("knowledge x agent"));
    std::vector<INetCache::StorePosition> positions;
    ASSERT_EQ(cache.getOrComputeMeasure(before, positions), 1);
    // Five values, one for each knowledge node, because the rows of this graph are knowledge. A
    // report that reused them for agents would have the wrong length and meaning.
    ASSERT_EQ(positions.front()->second.nodeLevel.size(), 5u);
    // Asked for agent x knowledge, completion adds a transpose to the cache.
    ASSERT_EQ(cache.getOrComputeMeasure(MeasureKey("capability", typeOf(kvr::Agent, kvr::Knowledge)), positions), 1);
    // The input cache now holds the relation in both directions, which is the case that could give
    // the copy two agent x knowledge graphs once the original is turned.
    ASSERT_EQ(cache.net().graphs.size(), sample("n1").graphs.size() + 1);
    report->init(cache);
    CNetCache& copy = report->transformedCaches[0];
    INetCache::StorePosition position;
    ASSERT_TRUE(report->getMeasure(copy, MeasureKey("capability", typeOf(kvr::Agent, kvr::Knowledge)), position));
    // Six values for six agents: the measure was computed afresh on the copy, not carried over
    // from the five knowledge values.
    EXPECT_EQ(position->second.nodeLevel.size(), 6u);
    // One agent x knowledge graph in the copy: the ranked tables do not
    // come twice.
    std::vector<MeasureKey> keys;
    report->getMatchingKeys(copy, MeasureKey("capability", typeOf(kvr::Agent, kvr::Knowledge)), keys);
    // A second matching key would print the same ranked table again.
    EXPECT_EQ(keys.size(), 1u);
}

TEST_F(Capabilities, MemberAverages)
{
    auto report = make();
    // Two organizations over three agents; weights 5 and 1 are ignored.
    Graph membership(named("m"), 2, 3);
    membership.setEdge(0, 0, 5);
    membership.setEdge(0, 1, 1);
    std::vector<float> result;
    report->computeGroupMeasureValues(membership, {0.2f, 0.4f, 0.9f}, result);
    ASSERT_EQ(result.size(), 2u);
    // Members 0 and 1 average to (0.2 + 0.4) / 2 = 0.3. Using the weights would give (5 * 0.2 +
    // 0.4) / 6, about 0.23, and the 0.9 of agent 2 must not count as that agent is in no
    // organization.
    EXPECT_FLOAT_EQ(result[0], 0.3f);
    // An organization without members gets zero, not the NaN of a division by a count of zero.
    EXPECT_EQ(result[1], 0.0f);
    try {
        // Two values for three agent columns: the sizes must agree before averaging, or a column
        // index could run past the values.
        report->computeGroupMeasureValues(membership, {0.2f, 0.4f}, result);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Measure values and the group membership network have incompatible sizes.");
    }
}

TEST_F(Capabilities, ImplicitValueUsesTheScaleOnlyWhenNotZero)
{
    auto report = make();
    Network network = makeNetwork("n", {{nodeset("agent", "agent"), names("a", 2)},
                                        {nodeset("knowledge", "knowledge"), names("k", 1)},
                                        {nodeset("organization", "organization"), names("o", 1)}});
    link(network, "ak", "agent", "knowledge", {{0, 0}, {1, 0}});
    link(network, "oa", "organization", "agent", {{0, 0}, {0, 1}});
    CNetCache cache(catalogue, network);
    const Graph& membership = *cache.net().getGraph(named("oa"), true);
    for (const float scale : {0.0f, 2.0f}) {
        MeasureValue agents(std::vector<float>{1, 3});
        agents.isNodeLevel = true;
        agents.nodeLevelScale = scale;
        // Storing the agents' values under the capability key makes the calculation use 1 and 3.
        // Both agents have the same links, so values computed from the graph would not differ like
        // this.
        cache.cache(MeasureKey("capability", named("ak")), agents);
        // The implicit key names the same input graph as the capability key; that shared input is
        // how the agents' values are found.
        MeasureKey key("implicitCapability", named("ak"));
        MeasureValue value;
        ASSERT_TRUE(report->computeImplicitCapability(cache, membership, key, value));
        ASSERT_EQ(value.nodeLevel.size(), 1u);
        // (1 + 3) / 2, divided by the scale when there is one.
        EXPECT_FLOAT_EQ(value.nodeLevel[0], scale == 0 ? 2.0f : 1.0f);
        EXPECT_TRUE(value.isNodeLevel);
        // The key's graph starts at agents, yet the values belong to organizations, so the node
        // set of the result has to be set to match.
        EXPECT_EQ(std::string(value.nodeset.id), "organization");
    }
}

TEST_F(Capabilities, ImplicitCapabilityMatchesNumPy)
{
    auto report = make();
    report->open();
    CNetCache cache(catalogue, sample("n1"));
    report->append(cache);
    report->close();
    CNetCache& copy = report->transformedCaches[0];
    // Membership is taken from the report's own copy, by row per organization, so that the NumPy
    // check and the report average over the same members.
    const auto& membership = *copy.net().getGraph(typeOf(kvr::Organization, kvr::Agent), true);
    std::ostringstream rows;
    for (int o = 0; o < membership.rows(); ++o) {
        rows << "[";
        for (int a = 0; a < membership.cols(); ++a) rows << (membership.isEdge(o, a) ? 1 : 0) << ",";
        rows << "],";
    }

    CReportRankedEntity::MeasureVec implicit;
    report->getImplicitOrganizationCapabilityMeasures(kvr::NodeSetID(kvr::Agent), implicit);
    int checked = 0;
    for (const velk::Measure& request : implicit) {
        MeasureKey capabilityKey(request);
        // Changing the id alone keeps the input graphs, which gives the agent measure that this
        // implicit measure averages.
        capabilityKey.id = "capability";
        INetCache::StorePosition agents;
        INetCache::StorePosition organizations;
        ASSERT_TRUE(report->getMeasure(copy, capabilityKey, agents)) << request.name;
        ASSERT_TRUE(report->getMeasure(copy, MeasureKey(request), organizations)) << request.name;
        std::ostringstream values;
        // The stream prints six significant digits, one reason why the comparison below allows a
        // tolerance.
        for (float v : scaledValues(agents->second)) values << v << ",";
        // Each boolean row picks the members out of the value vector. The any() test is needed for
        // o2, which has no members: NumPy's mean of nothing is NaN, while the report gives zero.
        const std::string script =
            "import numpy as np\n"
            "m = np.array([" + rows.str() + "], dtype=bool)\n"
            "v = np.array([" + values.str() + "], dtype=np.float64)\n"
            "print(' '.join(repr(float(v[r].mean())) if r.any() else '0.0' for r in m))\n";
        std::istringstream expected(test_support::runPython(script));
        const std::vector<float>& got = organizations->second.nodeLevel;
        ASSERT_EQ(got.size(), 3u);
        for (float value : got) {
            // The value stays at -1 if the Python output runs out, so a missing number cannot pass
            // as an average of zero.
            double want = -1;
            expected >> want;
            EXPECT_NEAR(value, want, 1e-5) << request.name;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST_F(Capabilities, CapabilityColumnAndDescriptions)
{
    auto report = make();
    Network network = makeNetwork("n", {{nodeset("agent", "agent"), names("a", 3)},
                                        {nodeset("knowledge", "knowledge"), names("k", 25)}});
    std::vector<std::pair<int, int> > edges;
    // Agent a0 links to all 25 knowledge nodes, a1 to two that are added in reverse order, and a2
    // to none, which covers the cut-off, the ordering and the empty cell.
    for (int k = 0; k < 25; ++k) edges.emplace_back(0, k);
    edges.emplace_back(1, 4);
    edges.emplace_back(1, 2);
    link(network, "ak", "agent", "knowledge", edges);
    CNetCache cache(catalogue, network);

    const kvr::GraphID ak = named("ak");
    MeasureValue value;
    CReportRankedEntity::CustomTableInfo info;
    // The measure id is given in capitals to show that its case does not matter for the extra
    // column.
    ASSERT_TRUE(report->getCustomTableInfo(cache, MeasureKey("CAPABILITY", ak), value, info));
    ASSERT_EQ(info.columns.size(), 1u);
    EXPECT_EQ(info.columns[0].title, "Capability");
    EXPECT_EQ(info.emptyText, "No nodes have capabilities.");
    MeasureKey overall("capability", ak);
    overall.input.graphs.insert(named("other"));
    // With two input graphs there is no single set of target nodes to list, so the overall index
    // gets no column.
    EXPECT_FALSE(report->getCustomTableInfo(cache, overall, value, info));
    EXPECT_FALSE(report->getCustomTableInfo(cache, MeasureKey("implicitCapability", ak), value, info));

    // Builds "k0, k1, ..., k19", the twenty names that a cell may show before it is cut.
    std::string twenty;
    for (int k = 0; k < 20; ++k) twenty += (k ? ", k" : "k") + std::to_string(k);
    const MeasureKey key("capability", ak);
    const CReportRankedEntity::CustomColumn column("capability", "Capability", 80);
    // The suffix gives the full count of 25, not the five names left out.
    EXPECT_EQ(report->getCustomColumnValue(cache, key, value, column, 0), twenty + ", ...(25 total)");
    // Names come in node order, although the edge to k4 was added before the one to k2.
    EXPECT_EQ(report->getCustomColumnValue(cache, key, value, column, 1), "k2, k4");
    EXPECT_EQ(report->getCustomColumnValue(cache, key, value, column, 2), "");
    // The network has three agents, so index 3 is one past the end; like -1 below, it gives an
    // empty cell and no failed access.
    EXPECT_EQ(report->getCustomColumnValue(cache, key, value, column, 3), "");
    EXPECT_EQ(report->getCustomColumnValue(cache, key, value, column, -1), "");

    CReportRankedEntity::MeasureVec list;
    report->getCapabilityMeasures(kvr::NodeSetID(kvr::Agent), list);
    const std::string tail = " The formula discounts for the fact that most agents have some links and assumes that "
                             "there is a general discount to having large numbers of links.";
    // A single input graph lets the description name its target, knowledge; the overall entry has
    // several targets and says "other" instead.
    EXPECT_EQ(report->getMeasureDescription(list[1]),
              "Finds agent with a high number of links to knowledge nodes." + tail);
    EXPECT_EQ(report->getMeasureDescription(list[0]), "Finds agent with a high number of links to other nodes." + tail);
    // Without input graphs there is nothing to adapt the text to, so the catalogue's description
    // is returned as it is.
    EXPECT_EQ(report->getMeasureDescription(velk::Measure("capability")),
              catalogue.measures.find(velk::Measure("capability"))->description);
}

// Without an organization node set, the heading, both summary tables and the child page for
// organizations must all be left out, while the agent and task parts still appear.
TEST_F(Capabilities, OneNetworkWithoutOrganizations)
{
    auto report = make();
    report->open();
    CNetCache cache(catalogue, sample("n1", false));
    report->append(cache);
    report->close();
    manager.clear();
    const std::string main = readFile(out("cap.txt"));
    EXPECT_NE(main.find("Agent capability analysis"), std::string::npos) << main;
    EXPECT_NE(main.find("Task requirements analysis"), std::string::npos);
    EXPECT_EQ(main.find("Organization capability analysis"), std::string::npos);
    EXPECT_NE(main.find("Agent capability summary"), std::string::npos);
    EXPECT_NE(main.find("Task requirements summary"), std::string::npos);
    EXPECT_EQ(main.find("Organization explicit capability summary"), std::string::npos);
    EXPECT_EQ(main.find("Organization implicit capability summary"), std::string::npos);
    EXPECT_TRUE(fs::exists(out("cap_capabilities_agent.txt")));
    EXPECT_TRUE(fs::exists(out("cap_highest_requirement_task.txt")));
    EXPECT_FALSE(fs::exists(out("cap_capabilities_organization.txt")));
    const std::string agents = readFile(out("cap_capabilities_agent.txt"));
    EXPECT_NE(agents.find("Capability index in Expertise"), std::string::npos) << agents;
    EXPECT_NE(agents.find("Capability"), std::string::npos);
}

TEST_F(Capabilities, CongruenceTableHasTwelveRowsAndAppearsOnlyWhenSomethingCanBeHad)
{
    // The second pass asks for capability alone, so the main page must drop the paragraph that
    // introduces the congruence table.
    for (const bool requested : {true, false}) {
        auto report = make(requested ? kMeasures : "<measures><measure id='capability'/></measures>");
        report->open();
        CNetCache cache(catalogue, sample("n1"));
        report->append(cache);
        report->close();
        manager.clear();
        const std::string main = readFile(out("cap.txt"));
        EXPECT_EQ(main.find("In general agents with more capabilities") != std::string::npos, requested) << main;
        std::ostringstream text;
        OutStream stream(text);
        CNetCache& copy = report->transformedCaches[0];
        NetCacheDataT<CNetCache> data{NetCachePointerVecT<CNetCache>(copy)};
        // Called directly in both passes, and the full table is expected each time: whether it
        // appears on the page is decided before this method is reached.
        report->printOverallCapabilitiesAndNeeds(data, stream);
        const std::string table = text.str();
        // Text columns cut the names at 30 characters.
        for (const char* id : kCongruenceNames)
            EXPECT_NE(table.find(catalogue.getMeasureName(velk::Measure(id)).substr(0, 30)), std::string::npos) << id;
        // The unavailable "Communication Congruence" keeps its row with one
        // empty value cell; an available one shows its value.
        const std::string communication = table.substr(table.find("Congruence, Communication"));
        // Looks at the text from the measure's name to the end of its row; a printed value such as
        // 0.25 would contain "0." and fail the check.
        EXPECT_EQ(communication.substr(0, communication.find('\n')).find("0."), std::string::npos) << table;
        // Header, underline and twelve rows.
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 14) << table;
    }
}

TEST_F(Capabilities, SummaryStatisticsMatchNumPy)
{
    auto report = make();
    report->open();
    CNetCache cache(catalogue, sample("n1"));
    report->append(cache);
    // The copy exists once append() returns, so the table can be printed again into a local stream
    // while the report is still open.
    CNetCache& copy = report->transformedCaches[0];
    CReportRankedEntity::MeasureVec measures;
    report->getCapabilityMeasures(kvr::NodeSetID(kvr::Agent), measures);
    std::ostringstream text;
    OutStream stream(text);
    NetCacheDataT<CNetCache> data{NetCachePointerVecT<CNetCache>(copy)};
    report->printStatsTable("Agent capability summary", data, measures, stream);
    report->close();
    const std::string table = text.str();
    int rows = 0;
    for (const velk::Measure& measure : measures) {
        INetCache::StorePosition position;
        ASSERT_TRUE(report->getMeasure(copy, MeasureKey(measure), position));
        std::ostringstream values;
        // The statistics are taken over scaled values, so the expected numbers must be scaled the
        // same way.
        for (float v : scaledValues(position->second)) values << v << ",";
        // ddof=0 asks for the population form, which divides by n and not by n - 1; with six
        // agents the two forms would differ visibly.
        const std::string expected = test_support::runPython(
            "import numpy as np\nv = np.array([" + values.str() + "], dtype=np.float32)\n"
            "print(v.min(), v.max(), v.mean(), v.std(ddof=0))\n");
        const auto line = table.find(measure.name);
        ASSERT_NE(line, std::string::npos) << table;
        std::istringstream printed(table.substr(line + measure.name.size(), table.find('\n', line) - line));
        std::istringstream want(expected);
        for (int i = 0; i < 4; ++i) {
            // The two start values differ, so if both streams end early the comparison fails
            // instead of matching by accident.
            double a = -1, b = -2;
            printed >> a;
            want >> b;
            EXPECT_NEAR(a, b, 1e-4) << measure.name << " statistic " << i << "\n" << table;
        }
        ++rows;
    }
    EXPECT_EQ(rows, 4);
    EXPECT_NE(table.find("Std.dev"), std::string::npos);
}

TEST_F(Capabilities, SeveralNetworksOneBodyEachGetOwnPageNames)
{
    // A host appending networks one by one prints one body per network.
    auto report = make(kMeasures, "<format>text</format>", 2);
    report->open();
    CNetCache first(catalogue, sample("n1"));
    CNetCache second(catalogue, sample("n2"));
    report->append(first);
    report->append(second);
    report->close();
    manager.clear();
    for (const char* id : {"n1", "n2"}) {
        // The network id ends the page name, for example cap_capabilities_agent_n1.txt; without it
        // the second body would write to the same names as the first.
        for (const std::string page : {"capabilities_agent_", "capabilities_organization_", "highest_requirement_task_"})
            EXPECT_TRUE(fs::exists(out("cap_" + page + id + ".txt"))) << page << id;
    }
    EXPECT_FALSE(fs::exists(out("cap_capabilities_agent.txt")));
    // The first network's copy is kept when the second is appended.
    EXPECT_EQ(report->transformedCaches.size(), 2u);
    // The summary tables belong to each body.
    const std::string main = readFile(out("cap.txt"));
    // The first and last positions differ just when the heading occurs at least twice; if it were
    // missing, both would be npos and the check would fail too.
    EXPECT_NE(main.find("Agent capability summary"), main.rfind("Agent capability summary"));
}

// Hands both networks to generate() at once, with no open(), append() or close() from the test.
// The outcome is one body that compares the networks, so the summary tables are absent and the
// page names carry no network id.
TEST_F(Capabilities, ComparisonFormPrintsOneBodyOverBothCopies)
{
    auto report = make(kMeasures, "<format>text</format>", 2);
    MutableNetCacheVec caches(catalogue);
    caches.end_insert(sample("n1"));
    caches.end_insert(sample("n2", false));
    report->generate(caches);
    manager.clear();
    const std::string main = readFile(out("cap.txt"));
    const std::string intro = "The purpose of this report";
    EXPECT_NE(main.find(intro), std::string::npos);
    // Together with the check above, equal first and last positions mean that the introduction
    // occurs exactly once.
    EXPECT_EQ(main.find(intro), main.rfind(intro));
    EXPECT_EQ(main.find("capability summary"), std::string::npos);
    // The text columns cut the header to their width.
    EXPECT_NE(main.find("%Differenc"), std::string::npos) << main;
    EXPECT_TRUE(fs::exists(out("cap_capabilities_agent.txt")));
    // The second network has no organizations; the first one's page is kept.
    EXPECT_TRUE(fs::exists(out("cap_capabilities_organization.txt")));
    // Both networks get an oriented copy, including the one without organizations.
    EXPECT_EQ(report->transformedCaches.size(), 2u);
}

}  // namespace
