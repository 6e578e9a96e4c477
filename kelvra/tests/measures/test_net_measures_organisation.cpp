// The facade's organisational measures (congruence, needs, omega,
// communication, workload, cognitive load, access, availability, cost and
// power, performance as accuracy, shared situation awareness) on small
// meta-networks whose expected values are worked by hand from the
// definitions (each case says how).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/model/network.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Facade = CNetMeasuresT<Net>;
using Floats = std::vector<float>;

struct Cell {
    int row;
    int col;
    float value = 1.0f;
};

// Adds a graph between the node sets named like their types (created with
// rows / cols nodes on first use). Agent x agent and task x task graphs
// allow no self-loops.
SF& addGraph(Net& net, const kvr::NodeSetType& source, const kvr::NodeSetType& target, int rows, int cols,
             const std::vector<Cell>& cells)
{
    auto it = net.addGraph(kvr::GraphID(kvr::NodeSetID(source, source), kvr::NodeSetID(target, target),
                                        kvr::string_lowercase()),
                           rows, cols);
    if (source == target) it->matrixProperties.diagonal = false;
    for (const Cell& c : cells) it->setEdge(c.row, c.col, c.value);
    return *it;
}

void expectValues(const Floats& actual, const Floats& expected, const std::string& name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << name << " [" << i << "]";
}

// One agent on one task that needs knowledge k1 and k2; the agent holds k1.
Net neededKnowledge()
{
    Net net;
    addGraph(net, kvr::Agent, kvr::Task, 1, 1, {{0, 0}});
    addGraph(net, kvr::Knowledge, kvr::Task, 2, 1, {{0, 0}, {1, 0}});
    addGraph(net, kvr::Agent, kvr::Knowledge, 1, 2, {{0, 0}});
    return net;
}

TEST(OrganisationMeasures, CongruenceWorkedExample)
{
    const Net net = neededKnowledge();
    const Facade f(net);
    using PerNode = std::function<bool(Floats&, float&)>;
    struct Case {
        const char* name;
        PerNode run;
        Floats values;
        float value;
    };
    // R = A N^T = {k1: 1, k2: 1}: half of the need lacking; the agent's one
    // skill is used; the task's agents bring k1 only, which it needs.
    const std::vector<Case> cases = {
        {"agent needs", [&](Floats& v, float& x) { return f.congruenceAgentKnowledgeNeeds(v, x); }, {0.5f}, 0.5f},
        {"agent waste", [&](Floats& v, float& x) { return f.congruenceAgentKnowledgeWaste(v, x); }, {0.0f}, 0.0f},
        {"task needs", [&](Floats& v, float& x) { return f.congruenceTaskKnowledgeNeeds(v, x); }, {0.5f}, 0.5f},
        {"task waste", [&](Floats& v, float& x) { return f.congruenceTaskKnowledgeWaste(v, x); }, {0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        Floats values;
        float value = -1;
        ASSERT_TRUE(c.run(values, value)) << c.name;
        expectValues(values, c.values, c.name);
        EXPECT_NEAR(value, c.value, 1e-6) << c.name;
    }

    using Graph = std::function<bool(float&)>;
    struct GraphCase {
        const char* name;
        Graph run;
        bool ok;
        float value;
    };
    // The task has an uncovered need (k2): negotiation 1, under-supply 1,
    // completion 0. Congruence: S^T A covers (k1, t) only, N has (k2, t) too:
    // Hamming 1 of 2 possible pairs. Resource graphs are missing.
    const std::vector<GraphCase> graphCases = {
        {"negotiation", [&](float& x) { return f.knowledgeNegotiation(x); }, true, 1.0f},
        {"under-supply", [&](float& x) { return f.knowledgeUnderSupply(x); }, true, 1.0f},
        {"completion", [&](float& x) { return f.knowledgeBasedTaskCompletion(x); }, true, 0.0f},
        {"overall completion", [&](float& x) { return f.overallTaskCompletion(x); }, true, 0.0f},
        {"congruence", [&](float& x) { return f.knowledgeCongruence(x); }, true, 0.5f},
        {"resource negotiation", [&](float& x) { return f.resourceNegotiation(x); }, false, 0.0f},
        {"resource completion", [&](float& x) { return f.resourceBasedTaskCompletion(x); }, false, 0.0f},
        {"resource congruence", [&](float& x) { return f.resourceCongruence(x); }, false, 0.0f},
    };
    for (const GraphCase& c : graphCases) {
        float value = -7;
        EXPECT_EQ(c.run(value), c.ok) << c.name;
        if (c.ok) {
            EXPECT_NEAR(value, c.value, 1e-6) << c.name;
        }
    }

    Facade::BoolDenseGraph uncovered;
    ASSERT_TRUE(f.taskNeed(kvr::MMPK, kvr::MMKT, uncovered));
    ASSERT_EQ(uncovered.rows(), 1);
    ASSERT_EQ(uncovered.cols(), 2);
    EXPECT_FALSE(uncovered(0, 0));
    EXPECT_TRUE(uncovered(0, 1));
}

TEST(OrganisationMeasures, CongruenceWithoutRequirementsIsPlainSum)
{
    // No requirement edges: every denominator is 0, values stay the plain
    // sums; the agent's skill is all waste (1 of 1).
    Net net;
    addGraph(net, kvr::Agent, kvr::Task, 1, 1, {{0, 0}});
    addGraph(net, kvr::Knowledge, kvr::Task, 1, 1, {});
    addGraph(net, kvr::Agent, kvr::Knowledge, 1, 1, {{0, 0}});
    const Facade f(net);
    Floats values;
    float value = -1;
    ASSERT_TRUE(f.congruenceAgentKnowledgeNeeds(values, value));
    expectValues(values, {0.0f}, "needs");
    EXPECT_EQ(value, 0.0f);
    ASSERT_TRUE(f.congruenceAgentKnowledgeWaste(values, value));
    expectValues(values, {1.0f}, "waste");
    EXPECT_EQ(value, 1.0f);
}

TEST(OrganisationMeasures, OmegaTable)
{
    struct Case {
        const char* name;
        std::vector<Cell> precedence;
        float omega;
    };
    // Tasks t1, t2 share their one agent and both need k. A requirement is
    // covered when a preceding task sharing an agent also had it.
    const std::vector<Case> cases = {
        {"t1 precedes t2: (k, t2) covered, (k, t1) not", {{0, 1}}, 0.5f},
        {"no precedence", {}, 0.0f},
        {"each precedes the other", {{0, 1}, {1, 0}}, 1.0f},
    };
    for (const Case& c : cases) {
        Net net;
        addGraph(net, kvr::Agent, kvr::Task, 1, 2, {{0, 0}, {0, 1}});
        addGraph(net, kvr::Knowledge, kvr::Task, 1, 2, {{0, 0}, {0, 1}});
        addGraph(net, kvr::Task, kvr::Task, 2, 2, c.precedence);
        const Facade f(net);
        float value = -1;
        ASSERT_TRUE(f.knowledgeOmega(value)) << c.name;
        EXPECT_NEAR(value, c.omega, 1e-6) << c.name;
        EXPECT_FALSE(f.resourceOmega(value)) << c.name;
    }
}

TEST(OrganisationMeasures, NoTasksGiveZeroAndSucceed)
{
    Net net;
    addGraph(net, kvr::Agent, kvr::Task, 2, 0, {});
    addGraph(net, kvr::Knowledge, kvr::Task, 1, 0, {});
    addGraph(net, kvr::Task, kvr::Task, 0, 0, {});
    addGraph(net, kvr::Agent, kvr::Knowledge, 2, 1, {{0, 0}});
    const Facade f(net);
    float value = -1;
    ASSERT_TRUE(f.knowledgeOmega(value));
    EXPECT_EQ(value, 0.0f);
    value = -1;
    ASSERT_TRUE(f.knowledgeNegotiation(value));
    EXPECT_EQ(value, 0.0f);
    value = -1;
    ASSERT_TRUE(f.knowledgeUnderSupply(value));
    EXPECT_EQ(value, 0.0f);
}

// Four agents: 0 and 2 share task t0, which needs k0; only agent 1 holds
// k0. Communication 0 -> 1 and 1 -> 3.
Net communicationNetwork()
{
    Net net;
    addGraph(net, kvr::Agent, kvr::Agent, 4, 4, {{0, 1}, {1, 3}});
    addGraph(net, kvr::Agent, kvr::Task, 4, 1, {{0, 0}, {2, 0}});
    addGraph(net, kvr::Task, kvr::Task, 1, 1, {});
    addGraph(net, kvr::Knowledge, kvr::Task, 1, 1, {{0, 0}});
    addGraph(net, kvr::Agent, kvr::Knowledge, 4, 1, {{1, 0}});
    return net;
}

TEST(OrganisationMeasures, Communication)
{
    const Net net = communicationNetwork();
    const Facade f(net);
    Facade::BoolDenseGraph dependency, shared, needs;
    ASSERT_TRUE(f.taskCommunication(dependency, shared, needs));
    // Needs: agents 0 and 2 have an uncovered need agent 1 can cover.
    ASSERT_EQ(needs.rows(), 4);
    EXPECT_TRUE(needs(0, 1));
    EXPECT_TRUE(needs(2, 1));
    EXPECT_EQ(needs.edgeCount(0) + needs.edgeCount(1) + needs.edgeCount(2) + needs.edgeCount(3), 2);
    EXPECT_TRUE(shared(0, 2));
    EXPECT_TRUE(shared(2, 0));

    // Partners: 0 {1, 2}, 1 {0, 2, 3}, 2 {0, 1}, 3 none (1 -> 3 is not
    // symmetrised); over n - 1 = 3.
    Floats values;
    ASSERT_TRUE(f.communication(values));
    expectValues(values, {2.0f / 3, 1.0f, 2.0f / 3, 0.0f}, "communication");

    // Required: 0-1, 1-2 (needs), 0-2 (shared) both ways = 6 entries; the
    // communication graph has 0 -> 1 (also required) and 1 -> 3: 6 differ of
    // 12 possible directed pairs.
    float value = -1;
    ASSERT_TRUE(f.communicationCongruence(value));
    EXPECT_NEAR(value, 0.5f, 1e-6);
}

TEST(OrganisationMeasures, CommunicationOfOneAgentIsRawCount)
{
    Net net;
    addGraph(net, kvr::Agent, kvr::Agent, 1, 1, {});
    addGraph(net, kvr::Agent, kvr::Task, 1, 1, {{0, 0}});
    addGraph(net, kvr::Task, kvr::Task, 1, 1, {});
    addGraph(net, kvr::Knowledge, kvr::Task, 1, 1, {{0, 0}});
    addGraph(net, kvr::Agent, kvr::Knowledge, 1, 1, {});
    const Facade f(net);
    Floats values;
    ASSERT_TRUE(f.communication(values));
    expectValues(values, {0.0f}, "one agent");
}

TEST(OrganisationMeasures, MissingGraphsGiveFalse)
{
    Net net;
    addGraph(net, kvr::Agent, kvr::Agent, 2, 2, {{0, 1}});
    const Facade f(net);
    Floats values, other;
    float value = 0;
    EXPECT_FALSE(f.congruenceAgentKnowledgeNeeds(values, value));
    EXPECT_FALSE(f.communication(values));
    EXPECT_FALSE(f.workplaceCongruence(values, other, value));
    EXPECT_FALSE(f.knowledgeAccessIndex(values));
    EXPECT_FALSE(f.potentialWorkload(values));
    EXPECT_FALSE(f.performanceAsAccuracyT(value));
    Facade::BoolGraph out;
    EXPECT_FALSE(f.roleAvailability(kvr::Knowledge, out, values, value));
    EXPECT_FALSE(f.organizationalAvailability(out, values, value));
    EXPECT_TRUE(values.empty());
}

// ---- workload --------------------------------------------------------------------------

TEST(OrganisationMeasures, WorkloadTable)
{
    // S: a0 {k0: 1, k1: 1}, a1 {k1: 2}; N: k0 {t0: 1}, k1 {t0: 1, t1: 3}
    // (3 requirement edges). S N = a0 {t0: 2, t1: 3}, a1 {t0: 2, t1: 6}.
    // A: a0 on t1, a1 on t0. Resource: a0 holds r0, needed by t0 (1 edge).
    struct Case {
        const char* name;
        bool knowledge;
        bool resource;
        bool ok;
        Floats potential;
        Floats actual;
    };
    const std::vector<Case> cases = {
        // potential (2 + 3) / 3, (2 + 6) / 3; actual 3 / 3, 2 / 3
        {"knowledge only", true, false, true, {5.0f / 3, 8.0f / 3}, {1.0f, 2.0f / 3}},
        // potential {1, 0}; actual a0 is not on t0: {0, 0}
        {"resource only", false, true, true, {1.0f, 0.0f}, {0.0f, 0.0f}},
        // weighted by 3 and 1 requirement edges: (1 + 5) / 4, (0 + 8) / 4
        {"both", true, true, true, {1.5f, 2.0f}, {0.75f, 0.5f}},
        {"neither", false, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        Net net;
        addGraph(net, kvr::Agent, kvr::Task, 2, 2, {{0, 1}, {1, 0}});
        if (c.knowledge) {
            addGraph(net, kvr::Agent, kvr::Knowledge, 2, 2, {{0, 0}, {0, 1}, {1, 1, 2.0f}});
            addGraph(net, kvr::Knowledge, kvr::Task, 2, 2, {{0, 0}, {1, 0}, {1, 1, 3.0f}});
        }
        if (c.resource) {
            addGraph(net, kvr::Agent, kvr::Resource, 2, 1, {{0, 0}});
            addGraph(net, kvr::Resource, kvr::Task, 1, 2, {{0, 0}});
        }
        const Facade f(net);
        Floats values;
        ASSERT_EQ(f.potentialWorkload(values), c.ok) << c.name;
        if (c.ok) expectValues(values, c.potential, std::string(c.name) + " potential");
        values.clear();
        ASSERT_EQ(f.actualWorkload(values), c.ok) << c.name;
        if (c.ok) expectValues(values, c.actual, std::string(c.name) + " actual");
    }
}

TEST(OrganisationMeasures, WorkloadWithoutRequirementEdgesIsZero)
{
    // Each form divides nothing (E = 0); the combination's nk + nr = 0
    // gives zeros, never NaN.
    Net net;
    addGraph(net, kvr::Agent, kvr::Task, 2, 1, {{0, 0}});
    addGraph(net, kvr::Agent, kvr::Knowledge, 2, 1, {{0, 0}});
    addGraph(net, kvr::Knowledge, kvr::Task, 1, 1, {});
    addGraph(net, kvr::Agent, kvr::Resource, 2, 1, {{1, 0}});
    addGraph(net, kvr::Resource, kvr::Task, 1, 1, {});
    const Facade f(net);
    Floats values;
    ASSERT_TRUE(f.potentialWorkload(values));
    expectValues(values, {0.0f, 0.0f}, "potential");
    ASSERT_TRUE(f.actualWorkload(values));
    expectValues(values, {0.0f, 0.0f}, "actual");
}

TEST(OrganisationMeasures, CognitiveLoad)
{
    // Only agent x agent edges 0 -> 1 -> 2: total degrees 1, 2, 1 over the
    // scale 2n - 2 = 4; one component, divided by 1.
    Net net;
    addGraph(net, kvr::Agent, kvr::Agent, 3, 3, {{0, 1}, {1, 2}});
    const Facade f(net);
    Floats values;
    ASSERT_TRUE(f.cognitiveLoad(values));
    expectValues(values, {0.25f, 0.5f, 0.25f}, "agent x agent only");

    // Two agents 0 - 1, one task t0 that a0 works on and that needs k0,
    // which a1 holds.
    //   degree: 2/2, 2/2          tasks: 1/1, 0      shared tasks: 1/1, 0
    //   resource: no graphs       knowledge skills: 0, 1/1
    //   needed: 1/(1 x 1), 0      mismatch: |{} ^ {k0}| = 1, |{k0} ^ {}| = 1
    //   task dependence: T has one task, (tasks - 1) = 0 divides nothing
    // seven components: a0 (1 + 1 + 1 + 0 + 1 + 1 + 0) / 7, a1 (1 + 0 + 0 +
    // 1 + 0 + 1 + 0) / 7.
    Net org;
    addGraph(org, kvr::Agent, kvr::Agent, 2, 2, {{0, 1}, {1, 0}});
    addGraph(org, kvr::Agent, kvr::Task, 2, 1, {{0, 0}});
    addGraph(org, kvr::Task, kvr::Task, 1, 1, {});
    addGraph(org, kvr::Knowledge, kvr::Task, 1, 1, {{0, 0}});
    addGraph(org, kvr::Agent, kvr::Knowledge, 2, 1, {{1, 0}});
    const Facade g(org);
    ASSERT_TRUE(g.cognitiveLoad(values));
    expectValues(values, {5.0f / 7, 3.0f / 7}, "organisation");
}

TEST(OrganisationMeasures, AccessIndexTable)
{
    struct Case {
        const char* name;
        int agents;
        std::vector<Cell> links;  // undirected, both copies added
        std::vector<Cell> skills;
        int skillCount;
        Floats expected;
    };
    const std::vector<Case> cases = {
        {"two agents, each the other's only contact, each a unique skill", 2, {{0, 1}}, {{0, 0}, {1, 1}}, 2,
         {1.0f, 1.0f}},
        // a1 has two links: it counts only as a0's single contact.
        {"path 0 - 1 - 2, a0 holds a unique skill", 3, {{0, 1}, {1, 2}}, {{0, 0}, {1, 1}}, 2, {1.0f, 1.0f, 0.0f}},
        {"path 0 - 1 - 2, only a1 holds a unique skill", 3, {{0, 1}, {1, 2}}, {{1, 0}}, 1, {0.0f, 0.0f, 0.0f}},
        {"shared skill", 2, {{0, 1}}, {{0, 0}, {1, 0}}, 1, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Net net;
        std::vector<Cell> both;
        for (const Cell& l : c.links) {
            both.push_back({l.row, l.col});
            both.push_back({l.col, l.row});
        }
        addGraph(net, kvr::Agent, kvr::Agent, c.agents, c.agents, both);
        addGraph(net, kvr::Agent, kvr::Knowledge, c.agents, c.skillCount, c.skills);
        const Facade f(net);
        Floats values;
        ASSERT_TRUE(f.knowledgeAccessIndex(values)) << c.name;
        expectValues(values, c.expected, c.name);
        EXPECT_FALSE(f.resourceAccessIndex(values)) << c.name;
    }
}

TEST(OrganisationMeasures, RoleAvailabilityTaskWithoutRoles)
{
    // Role r0 needs k0, held by a0 only; t0 requires r0, t1 requires no
    // role, so every agent can staff t1.
    Net net;
    addGraph(net, kvr::Agent, kvr::Knowledge, 2, 1, {{0, 0}});
    addGraph(net, kvr::Role, kvr::Knowledge, 1, 1, {{0, 0}});
    addGraph(net, kvr::Task, kvr::Role, 2, 1, {{0, 0}});
    const Facade f(net);
    Facade::BoolGraph out;
    Floats values;
    float scale = 0;
    ASSERT_TRUE(f.roleAvailability(kvr::Knowledge, out, values, scale));
    ASSERT_EQ(out.rows(), 2);
    ASSERT_EQ(out.cols(), 2);
    EXPECT_TRUE(out.isEdge(0, 0));
    EXPECT_TRUE(out.isEdge(0, 1));
    EXPECT_FALSE(out.isEdge(1, 0));
    EXPECT_TRUE(out.isEdge(1, 1));
    expectValues(values, {2.0f, 1.0f}, "out-degrees");
    EXPECT_EQ(out.id.type.source.type, kvr::Agent);
    EXPECT_EQ(out.id.type.target.type, kvr::Task);

    // Without resource graphs the overall form is the knowledge form.
    Facade::BoolGraph overall;
    ASSERT_TRUE(f.overallRoleAvailability(overall, values, scale));
    EXPECT_TRUE(overall == out);
    ASSERT_TRUE(f.roleKnowledgeAvailability(out, values, scale));
    expectValues(values, {1.0f, 0.0f}, "roles per agent");
}

TEST(OrganisationMeasures, OrganizationalAvailabilityNeedsAgentsAndResources)
{
    // o0 has a0 and a1 and resource r0; o1 has a0 and no resource.
    // t0 needs a0 and r0; t1 needs a0 and a1 and no resource.
    // Agents: o0 {t0, t1}, o1 {t0}; resources: o0 {t0, t1}, o1 {t1}.
    Net net;
    addGraph(net, kvr::Organization, kvr::Agent, 2, 2, {{0, 0}, {0, 1}, {1, 0}});
    addGraph(net, kvr::Task, kvr::Agent, 2, 2, {{0, 0}, {1, 0}, {1, 1}});
    addGraph(net, kvr::Organization, kvr::Resource, 2, 1, {{0, 0}});
    addGraph(net, kvr::Task, kvr::Resource, 2, 1, {{0, 0}});
    const Facade f(net);
    Facade::BoolGraph out;
    Floats values;
    float scale = 0;
    ASSERT_TRUE(f.organizationalAvailability(out, values, scale));
    expectValues(values, {2.0f, 0.0f}, "tasks covered");
    EXPECT_EQ(out.id.type.source.type, kvr::Organization);
    EXPECT_EQ(out.id.type.target.type, kvr::Task);
}

TEST(OrganisationMeasures, SufficiencyRejectsDifferentSkillSets)
{
    SF holders(2, 3);
    SF requirements(1, 2);
    Facade::BoolGraph out;
    try {
        Facade::computeSufficiency(holders, requirements, out);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Column sizes must be the same.");
    }
}

TEST(OrganisationMeasures, PersonnelCostAndSocioEconomicPower)
{
    // a0 holds k0 and k1 and works on t0, a1 holds k0: row counts 3 and 1
    // over 2 + 1 columns.
    Net net;
    const SF& knows = addGraph(net, kvr::Agent, kvr::Knowledge, 2, 2, {{0, 0}, {0, 1}, {1, 0}});
    addGraph(net, kvr::Agent, kvr::Task, 2, 1, {{0, 0}});
    Facade unbound(net);
    Floats values;
    // No graph of the key names an agent node set.
    EXPECT_FALSE(unbound.agentSocioEconomicPower(values));
    EXPECT_FALSE(unbound.personnelCost(values));

    Facade f(net);
    f.setGraph(knows.id);
    ASSERT_TRUE(f.agentSocioEconomicPower(values));
    expectValues(values, {1.0f, 1.0f / 3}, "power");
    // Without agent x agent graphs the cost is the power.
    ASSERT_TRUE(f.personnelCost(values));
    expectValues(values, {1.0f, 1.0f / 3}, "cost");

    // An agent x agent graph 0 -> 1 adds in-degrees {0, 1} / (n - 1).
    addGraph(net, kvr::Agent, kvr::Agent, 2, 2, {{0, 1}});
    ASSERT_TRUE(f.personnelCost(values));
    expectValues(values, {0.5f, (1.0f + 1.0f / 3) / 2}, "cost with communication");
}

// ---- performance as accuracy -----------------------------------------------------------

TEST(OrganisationMeasures, PerformanceAsAccuracyDeterministicCases)
{
    struct Case {
        const char* name;
        int knowledge;  // knowledge items, each held and required
        int resource;   // resources, each held and required
        bool agentTask;
        bool ok;
        float value;
    };
    // One task whose one agent holds every skill it requires, an odd number
    // of them (no tie in the majority): every vote is the truth, accuracy
    // 1, value 1. Knowledge and resources are simulated side by side.
    const std::vector<Case> cases = {
        {"one knowledge item", 1, 0, true, true, 1.0f},
        {"one resource", 0, 1, true, true, 1.0f},
        {"two knowledge items and a resource", 2, 1, true, true, 1.0f},
        {"no requirement pairs", 0, 0, true, false, 0.0f},
        {"no agent x task graph", 1, 0, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        Net net;
        if (c.agentTask) addGraph(net, kvr::Agent, kvr::Task, 1, 1, {{0, 0}});
        std::vector<Cell> held, required;
        for (int k = 0; k < c.knowledge; ++k) {
            held.push_back({0, k});
            required.push_back({k, 0});
        }
        if (c.knowledge > 0) {
            addGraph(net, kvr::Agent, kvr::Knowledge, 1, c.knowledge, held);
            addGraph(net, kvr::Knowledge, kvr::Task, c.knowledge, 1, required);
        }
        if (c.resource > 0) {
            addGraph(net, kvr::Agent, kvr::Resource, 1, 1, {{0, 0}});
            addGraph(net, kvr::Resource, kvr::Task, 1, 1, {{0, 0}});
        }
        const Facade f(net);
        float value = -5;
        ASSERT_EQ(f.performanceAsAccuracyT(value), c.ok) << c.name;
        EXPECT_EQ(value, c.ok ? c.value : -5.0f) << c.name;
    }
}

TEST(OrganisationMeasures, PerformanceAsAccuracyCoinFlips)
{
    // One task, its agent without the needed skill: two trials decided by
    // coin flips, so the value is -1, 0 or 1.
    {
        Net net;
        addGraph(net, kvr::Agent, kvr::Task, 1, 1, {{0, 0}});
        addGraph(net, kvr::Agent, kvr::Knowledge, 1, 1, {});
        addGraph(net, kvr::Knowledge, kvr::Task, 1, 1, {{0, 0}});
        const Facade f(net);
        float value = -5;
        ASSERT_TRUE(f.performanceAsAccuracyT(value));
        EXPECT_TRUE(value == -1.0f || value == 0.0f || value == 1.0f) << value;
    }
    // 400 tasks like that (800 trials, half of them without agents): the
    // accuracy has standard deviation 0.5 / sqrt(800) < 0.018, so |2 acc - 1|
    // stays below 0.25 (over 6 deviations) and |value| below 0.0625.
    {
        const int tasks = 400;
        std::vector<Cell> assigned, needed;
        for (int t = 0; t < tasks; ++t) {
            if (t % 2 == 0) assigned.push_back({0, t});
            needed.push_back({0, t});
        }
        Net net;
        addGraph(net, kvr::Agent, kvr::Task, 1, tasks, assigned);
        addGraph(net, kvr::Agent, kvr::Knowledge, 1, 2, {{0, 1}});
        addGraph(net, kvr::Knowledge, kvr::Task, 2, tasks, needed);
        Facade f(net);
        f.setThreadCount(3);
        float value = -5;
        ASSERT_TRUE(f.performanceAsAccuracyT(value));
        EXPECT_LT(std::fabs(value), 0.0625f);
    }
}

TEST(OrganisationMeasures, BinaryClassificationMajority)
{
    // Row 0 of a holds columns {0, 1, 2}, row 0 of b {1, 2, 3}: the shared
    // columns 1 and 2 vote; a clear majority decides.
    Facade::BoolStore a, b;
    a.resize(1, 4, 0);
    b.resize(1, 4, 0);
    for (int c : {0, 1, 2}) a.setEdge(0, c, true);
    for (int c : {1, 2, 3}) b.setEdge(0, c, true);
    Facade::PerformanceAsAccuracyThread thread(1, a, b, a);
    struct Case {
        std::vector<bool> bits;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{false, true, true, false}, true},
        {{true, false, false, true}, false},
        {{false, true, true, true}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(thread.binaryClassificationProblem(c.bits, a, 0, b, 0), c.expected);
}

// ---- shared situation awareness --------------------------------------------------------

TEST(OrganisationMeasures, SharedSituationAwarenessTable)
{
    // Undirected triangle 0 1 2 and edge 2 - 3. Clique {0, 1, 2}: 1 on its
    // six ordered pairs (largest 1, so unchanged by the normalisation).
    // Reciprocated ties add mu on every edge both ways. Proximity (0, 3) = 2
    // adds 2 beta; socio-demographic (3, 0) = 1 adds delta / gamma x the
    // distance 2 (3 - 2 - 0).
    struct Case {
        const char* name;
        float beta;
        float delta;
        float gamma;
        float mu;
        Floats rows;  // awareness row sums
    };
    const std::vector<Case> cases = {
        // rows: 0 {1.5, 1.5, 0.5}, 1 {1.5, 1.5}, 2 {1.5, 1.5, 0.5}, 3 {0.5, 1}
        {"all terms", 0.25f, 1.0f, 2.0f, 0.5f, {3.5f, 3.0f, 3.5f, 1.5f}},
        {"beta 0 skips proximity", 0.0f, 1.0f, 2.0f, 0.5f, {3.0f, 3.0f, 3.5f, 1.5f}},
        {"gamma 0 skips the distance term", 0.25f, 1.0f, 0.0f, 0.5f, {3.5f, 3.0f, 3.5f, 0.5f}},
        {"cliques only", 0.0f, 0.0f, 1.0f, 0.0f, {2.0f, 2.0f, 2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Net net;
        SF& g = addGraph(net, kvr::Agent, kvr::Agent, 4, 4,
                         {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}});
        g.matrixProperties.symmetric = true;
        const kvr::GraphID interaction = g.id;
        const kvr::NodeSetID agents = g.id.type.source;
        auto p = net.addGraph(kvr::GraphID(agents, agents, kvr::string_lowercase("proximity")));
        p->setEdge(0, 3, 2.0f);
        auto d = net.addGraph(kvr::GraphID(agents, agents, kvr::string_lowercase("social")));
        d->setEdge(3, 0, 1.0f);
        const Facade f(net);
        SF awareness;
        Floats scores;
        ASSERT_TRUE(f.sharedSituationAwareness(awareness, scores, 0.7f, c.beta, c.delta, c.gamma, c.mu,
                                               interaction, p->id, d->id))
            << c.name;
        ASSERT_EQ(awareness.rows(), 4) << c.name;
        EXPECT_EQ(awareness.id.id, kvr::string_lowercase("Shared Situation Awareness")) << c.name;
        Floats rows(4);
        float total = 0;
        for (int i = 0; i < 4; ++i) {
            rows[static_cast<std::size_t>(i)] = awareness.edgeSum(i);
            total += c.rows[static_cast<std::size_t>(i)];
        }
        expectValues(rows, c.rows, c.name);
        Floats expected = c.rows;
        for (float& v : expected) v /= total;
        expectValues(scores, expected, std::string(c.name) + " scores");
    }
}

TEST(OrganisationMeasures, SharedSituationAwarenessSmallAndMissing)
{
    Net net;
    SF& g = addGraph(net, kvr::Agent, kvr::Agent, 1, 1, {});
    const Facade f(net);
    SF awareness;
    Floats scores;
    const kvr::GraphID none(kvr::NodeSetID(kvr::Agent, kvr::string_lowercase("nobody")),
                            kvr::NodeSetID(kvr::Agent, kvr::string_lowercase("nobody")), kvr::string_lowercase("x"));
    // One node: no clique, no other term; the optional graphs are missing.
    ASSERT_TRUE(f.sharedSituationAwareness(awareness, scores, 0, 1, 1, 1, 1, g.id, none, none));
    expectValues(scores, {0.0f}, "one node");
    EXPECT_FALSE(f.sharedSituationAwareness(awareness, scores, 0, 1, 1, 1, 1, none, none, none));
}

}  // namespace
