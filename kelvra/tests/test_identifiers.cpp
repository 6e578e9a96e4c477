/*
 * Pins down the rules by which node sets and graphs are named, matched, ordered and validated.
 * Case-insensitive strings come first, because ids and class names are compared through them;
 * node-set ids, graph types and graph ids then build on one another, so a failure in an early test
 * often explains failures in later ones. A recurring rule is that a non-empty id outranks the
 * class: matching and ordering look at types when the id gives no answer. Many checks cast to
 * std::string first, since comparing the case-insensitive type directly would accept the wrong
 * case.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>

#include "kelvra/data_schema_twitter.h"
#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"

namespace {

using kvr::GraphID;
using kvr::GraphType;
using kvr::NodeSetID;
using kvr::NodeSetType;
using kvr::string_lowercase;
namespace tw = velk::reports::twitter;

// Works for each type that has a stream operator, so the tests can compare what operator<< writes
// with what toString() returns.
template <class T>
std::string streamed(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Expects `call` to throw a kvr_exception with exactly `message`.
template <class F>
void expectKvrException(F call, const std::string& message)
{
    // Another exception type is not caught here and fails the whole test, while a missing
    // exception or a wrong message is a non-fatal failure, so table-driven callers go on to their
    // next row.
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Equality, ordering and hashing must all ignore case together. If equal strings hashed
// differently, an unordered container could hold "Agent" and "agent" as two keys; if neither
// equality nor ordering agreed, the map and the set would disagree on what a duplicate is.
TEST(Identifiers, StringLowercaseIgnoresCaseButKeepsIt)
{
    const string_lowercase upper("Agent"), lower("agent");
    EXPECT_TRUE(upper == lower);
    EXPECT_FALSE(upper != lower);
    EXPECT_FALSE(upper < lower);
    EXPECT_FALSE(lower < upper);
    EXPECT_EQ(upper.hash(), lower.hash());
    EXPECT_EQ(std::hash<string_lowercase>()(upper), std::hash<string_lowercase>()(lower));
    // Ignoring case concerns comparison alone: the text itself is stored and printed as it was
    // given.
    EXPECT_EQ(streamed(upper), "Agent");
    EXPECT_EQ(streamed(lower), "agent");

    std::map<string_lowercase, int> map;
    map[upper] = 1;
    // Finds the entry made under "Agent" and overwrites its value, which is why the map ends with
    // one entry holding 2.
    map[lower] = 2;
    ASSERT_EQ(map.size(), 1u);
    // Passes although the stored key is "Agent", because this comparison ignores case. The cast on
    // the next line switches to the exact comparison of std::string and shows which spelling is
    // stored.
    EXPECT_EQ(map.begin()->first, "AGENT");
    EXPECT_EQ(static_cast<const std::string&>(map.begin()->first), "Agent");  // first insertion kept
    EXPECT_EQ(map.begin()->second, 2);

    std::unordered_set<string_lowercase> set = {"Agent", "agent", "AGENT", "task"};
    // Three spellings of one word collapse into a single element, and "task" is the second.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count("TASK"), 1u);

    // Mixed comparisons with plain strings also ignore case.
    EXPECT_TRUE(upper == std::string("AGENT"));
    EXPECT_TRUE(std::string("AGENT") == upper);
    EXPECT_TRUE(upper == "aGeNt");
    EXPECT_TRUE("aGeNt" == upper);
    EXPECT_TRUE(upper != "agents");
    // Byte order would give the opposite answer, as 'B' is 66 and 'a' is 97; with case ignored, b
    // follows a.
    EXPECT_TRUE(string_lowercase("B") > string_lowercase("a"));
    EXPECT_TRUE(string_lowercase("a") <= string_lowercase("A"));
    EXPECT_TRUE(string_lowercase("a") >= string_lowercase("A"));
    // Bytes >= 128 order before ASCII letters.
    EXPECT_TRUE(string_lowercase("\xC3\xA9") < string_lowercase("a"));

    // A null character pointer is accepted and gives the empty string, whereas constructing a
    // std::string from one is undefined behaviour.
    const char* none = nullptr;
    EXPECT_TRUE(string_lowercase(none).empty());
}

// The text of a node set is its id, and its type when the id is empty. The first two checks take
// the fallback; the schema constant has an id of its own, so it prints "Agent" while its type
// remains "agent".
TEST(Identifiers, NodeSetIdText)
{
    EXPECT_EQ(NodeSetID(kvr::Agent).toString(), "agent");
    EXPECT_EQ(streamed(NodeSetID(kvr::Agent)), "agent");
    EXPECT_EQ(streamed(tw::NodesetId::AGENT), "Agent");
    EXPECT_EQ(static_cast<const std::string&>(tw::NodesetId::AGENT.type), "agent");
    // A schema node set can have a class that differs from its name: the tweets are of class
    // "event", which the graph matching further down relies on.
    EXPECT_EQ(static_cast<const std::string&>(tw::NodesetId::TWEET.type), "event");
}

// The match is directional. A pattern with an id is compared by id alone, a pattern without one by
// type, and a pattern with neither accepts the node set. So Agent/"Bob" is an Agent, but a bare
// Agent is not Agent/"Bob", as it has no id to satisfy the pattern.
TEST(Identifiers, NodeSetIdIsA)
{
    const NodeSetID bob(kvr::Agent, "Bob");
    struct Case {
        NodeSetID self;
        NodeSetID pattern;
        bool expected;
    };
    const Case cases[] = {
        {bob, NodeSetID(kvr::Organization, "BOB"), true},  // ids decide, classes ignored
        {bob, NodeSetID(kvr::Agent, "Alice"), false},
        {bob, NodeSetID(kvr::Organization), false},
        {bob, NodeSetID(kvr::Agent), true},
        {bob, NodeSetID(NodeSetType("AGENT")), true},
        {bob, NodeSetID(NodeSetType("")), true},  // empty pattern matches every node set
        {NodeSetID(kvr::Agent), bob, false},
    };
    // The type is printed next to the text because toString() shows only the id when there is one,
    // which would hide the class of a failing pattern.
    for (const Case& c : cases)
        EXPECT_EQ(c.self.isA(c.pattern), c.expected)
            << c.self << " isA " << c.pattern.toString() << "/" << c.pattern.type;
    // The overload taking a bare class follows the same rules as a pattern without an id,
    // including the match on an empty class.
    EXPECT_TRUE(bob.isA(NodeSetType()));
    EXPECT_TRUE(bob.isA(NodeSetType("Agent")));
    EXPECT_FALSE(bob.isA(kvr::Task));
}

// Valid means that at least one of type and id is present; fully specified means that both are.
// The flag chooses how a failure is reported: false returns the answer, true throws with a message
// naming what is absent.
TEST(Identifiers, NodeSetIdValidity)
{
    const NodeSetID empty(NodeSetType(""));
    const NodeSetID typeOnly(kvr::Agent);
    const NodeSetID idOnly(NodeSetType(""), "x");
    const NodeSetID full(kvr::Agent, "x");

    struct Case {
        NodeSetID id;
        bool valid;
        bool fullySpecified;
        std::string validMessage;  // thrown by checkValid(true); "" when valid
        std::string fullMessage;   // thrown by fullySpecified(true); "" when fully specified
    };
    // When both parts are absent, fullySpecified reports the type, so the type is tested before
    // the id. The messages are compared exactly, so rewording one means changing this table too.
    const Case cases[] = {
        {empty, false, false, "Nodeset has an empty type and id.", "Nodeset has no type."},
        {typeOnly, true, false, "", "Nodeset has an empty id."},
        {idOnly, true, false, "", "Nodeset has no type."},
        {full, true, true, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.id.checkValid(false), c.valid);
        EXPECT_EQ(c.id.fullySpecified(false), c.fullySpecified);
        if (c.valid)
            EXPECT_TRUE(c.id.checkValid(true));
        else
            expectKvrException([&] { c.id.checkValid(true); }, c.validMessage);
        if (c.fullySpecified)
            EXPECT_TRUE(c.id.fullySpecified(true));
        else
            expectKvrException([&] { c.id.fullySpecified(true); }, c.fullMessage);
    }
}

TEST(Identifiers, NodeSetIdOrder)
{
    // Same id text, different classes: one key.
    std::set<NodeSetID> set = {NodeSetID(kvr::Agent, "X"), NodeSetID(kvr::Task, "x")};
    // The two ids differ in case and class only, so the set treats them as duplicates and drops
    // the second. Code that keys a container by node-set id therefore cannot hold two classes
    // under one name.
    EXPECT_EQ(set.size(), 1u);
    // The surviving element is the first one inserted, with its own class.
    EXPECT_EQ(static_cast<const std::string&>(set.begin()->type), "agent");

    // Empty ids order by type; an empty id comes before any non-empty one.
    const NodeSetID::LexicographicCompare less;
    EXPECT_TRUE(less.less(NodeSetID(kvr::Agent), NodeSetID(kvr::Task)));
    EXPECT_FALSE(less.less(NodeSetID(kvr::Task), NodeSetID(kvr::Agent)));
    // The types alone would order these the other way, "agent" before "task", so this shows that
    // the empty id is looked at first.
    EXPECT_TRUE(NodeSetID(kvr::Task) < NodeSetID(kvr::Agent, "a"));
    EXPECT_FALSE(NodeSetID(kvr::Agent, "a") < NodeSetID(kvr::Task));
    // Ids decide before types and ignore case: a precedes b, although "task" follows "agent" and
    // the byte 'B' is smaller than 'a'.
    EXPECT_TRUE(NodeSetID(kvr::Task, "a") < NodeSetID(kvr::Agent, "B"));
}

// A graph type is square when source and target are the same node set, not merely the same class.
// Matching then compares source with source and target with target, with the added demand that a
// square pattern accepts only square graph types.
TEST(Identifiers, GraphTypePatterns)
{
    // "A1" and "a1" are one id once case is ignored, which makes this type square; "A1" and "A2"
    // in the next one are not.
    const GraphType agents(NodeSetID(kvr::Agent, "A1"), NodeSetID(kvr::Agent, "a1"));
    const GraphType twoAgentSets(NodeSetID(kvr::Agent, "A1"), NodeSetID(kvr::Agent, "A2"));
    const GraphType agentKnowledge(NodeSetID(kvr::Agent, "A1"), NodeSetID(kvr::Knowledge, "K"));
    const GraphType squarePatterns[] = {kvr::MMP, kvr::MMK, kvr::MMR, kvr::MMT, kvr::MMO, kvr::MME};

    EXPECT_TRUE(kvr::MMP.isSquare());
    EXPECT_FALSE(kvr::MMPK.isSquare());
    EXPECT_TRUE(agents.isSquare());
    EXPECT_FALSE(twoAgentSets.isSquare());  // different node sets of one class

    struct Case {
        GraphType self;
        GraphType pattern;
        bool expected;
    };
    // For the Unknown pattern the ids "a1" and "k" match "A1" and "K" without regard to case, and
    // the differing classes do not matter. The MMALL row shows that this constant is no wildcard
    // here: the agent by agent type does not match it.
    const Case cases[] = {
        {kvr::MMPK, kvr::MMP, false},
        {agents, kvr::MMP, true},
        {twoAgentSets, kvr::MMP, false},  // a square pattern needs a square graph type
        {agentKnowledge, kvr::MMPK, true},
        {agentKnowledge, kvr::MMPR, false},
        // Two empty node-set ids form a square pattern, which needs a square graph type.
        {agentKnowledge, GraphType(NodeSetType(""), NodeSetType("")), false},
        {agents, GraphType(NodeSetType(""), NodeSetType("")), true},
        {agentKnowledge, GraphType(NodeSetID(kvr::Unknown, "a1"), NodeSetID(kvr::Unknown, "k")), true},
        {agents, kvr::MMALL, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.self.isA(c.pattern), c.expected);
    // Each of these patterns has equal source and target classes and no ids, so it counts as
    // square and must refuse the agent by knowledge type.
    for (const GraphType& square : squarePatterns) {
        EXPECT_TRUE(square.isSquare());
        EXPECT_FALSE(agentKnowledge.isA(square));
    }
    EXPECT_FALSE(agentKnowledge.isA(kvr::MMALL));
    EXPECT_FALSE(agentKnowledge.isA(kvr::MMSQUARE));
}

// empty() asks about ids, not types: MMPK has two classes yet counts as empty and has no text. As
// soon as one side has an id, both sides are written, and the side without an id falls back to its
// type, giving "A x knowledge".
TEST(Identifiers, GraphTypeTextAndOrder)
{
    EXPECT_TRUE(kvr::MMPK.empty());
    EXPECT_EQ(kvr::MMPK.toString(), "");
    EXPECT_EQ(kvr::MMALL.toString(), "");
    // These two constants keep their marker in the type, which toString() does not reveal, so the
    // fields are read directly.
    EXPECT_EQ(static_cast<const std::string&>(kvr::MMALL.source.type), "metaMatrix");
    EXPECT_EQ(static_cast<const std::string&>(kvr::MMSQUARE.target.type), "square");
    const GraphType half(NodeSetID(kvr::Agent, "A"), NodeSetID(kvr::Knowledge));
    EXPECT_FALSE(half.empty());
    EXPECT_EQ(half.toString(), "A x knowledge");

    // Source first, then target.
    const GraphType aB(NodeSetID(kvr::Agent, "a"), NodeSetID(kvr::Agent, "b"));
    const GraphType bA(NodeSetID(kvr::Agent, "b"), NodeSetID(kvr::Agent, "a"));
    const GraphType aC(NodeSetID(kvr::Agent, "A"), NodeSetID(kvr::Agent, "c"));
    EXPECT_TRUE(aB < bA);
    // The sources "a" and "A" tie when case is ignored, so the targets decide, b before c. Were
    // case to count, "A" would sort first and the result would flip.
    EXPECT_TRUE(aB < aC);
    EXPECT_FALSE(aC < aB);
    EXPECT_TRUE(GraphType::LexicographicCompare().less(aC, bA));
}

// The standard leaves a moved-from string valid but with unspecified content. This type promises
// more: the source ends with empty ids and types on both sides.
TEST(Identifiers, GraphTypeMoveAssignmentEmptiesTheSource)
{
    GraphType from(NodeSetID(kvr::Agent, "A"), NodeSetID(kvr::Task, "T"));
    GraphType to(kvr::MMK);
    to = std::move(from);
    EXPECT_EQ(to.toString(), "A x T");
    EXPECT_EQ(static_cast<const std::string&>(to.target.type), "task");
    EXPECT_TRUE(from.source.id.empty() && from.source.type.empty());
    EXPECT_TRUE(from.target.id.empty() && from.target.type.empty());
}

// The text of a graph is its id, then the text of its type if the id is empty. The bracketed
// prefix appears only when the type has text, so a pattern such as MMPK adds none and "Knows"
// stands alone.
TEST(Identifiers, GraphIdText)
{
    const GraphID& sender = tw::GraphId::SENDER_TWEET;
    EXPECT_EQ(streamed(sender), "Agent x Tweet - Sender");
    EXPECT_EQ(sender.toStringWithType(), "[Agent x Tweet]Agent x Tweet - Sender");
    const GraphID typeOnly(sender.type, "");
    EXPECT_EQ(typeOnly.toString(), "Agent x Tweet");
    EXPECT_EQ(typeOnly.toStringWithType(), "[Agent x Tweet]");
    const GraphID classPattern(kvr::MMPK, "Knows");
    EXPECT_EQ(classPattern.toString(), "Knows");
    EXPECT_EQ(classPattern.toStringWithType(), "Knows");
    // Neither the id nor the pair of classes supplies text, so the result is empty.
    EXPECT_EQ(GraphID(kvr::Agent, kvr::Task, "").toString(), "");
}

// As with node sets, a pattern id settles the match and the types are consulted only when it is
// empty. The sender graph runs from Agent to Tweet, and since Tweet has class event it matches
// Agent by Event but not Agent by Agent.
TEST(Identifiers, GraphIdIsAAndValidity)
{
    const GraphID sender = tw::GraphId::SENDER_TWEET;
    struct Case {
        GraphID pattern;
        bool expected;
    };
    const Case cases[] = {
        {GraphID(kvr::MMP, "AGENT X TWEET - SENDER"), true},  // ids decide
        {GraphID(sender.type, "other"), false},
        {GraphID(kvr::Agent, kvr::Event, ""), true},
        {GraphID(kvr::Agent, kvr::Agent, ""), false},
        {GraphID(tw::NodesetId::AGENT, NodeSetID(kvr::Event), ""), true},
    };
    for (const Case& c : cases) EXPECT_EQ(sender.isA(c.pattern), c.expected) << c.pattern.toStringWithType();

    // A graph id alone is enough, even with two empty node sets. Without one, both source and
    // target must be valid, which the bare classes on the next line already are.
    EXPECT_TRUE(GraphID(NodeSetType(""), NodeSetType(""), "g").checkValid(true));
    EXPECT_TRUE(GraphID(kvr::Agent, kvr::Task, "").checkValid(true));
    const GraphID badSource(NodeSetID(NodeSetType("")), NodeSetID(kvr::Task), "");
    EXPECT_FALSE(badSource.checkValid(false));
    expectKvrException([&] { badSource.checkValid(true); }, "Nodeset has an empty type and id.");
    const GraphID badTarget(NodeSetID(kvr::Task), NodeSetID(NodeSetType("")), "");
    EXPECT_FALSE(badTarget.checkValid(false));
}

TEST(Identifiers, GraphIdOrder)
{
    // Equal ids ignoring case, different types: one key.
    std::set<GraphID> set = {GraphID(kvr::MMP, "Trust"), GraphID(kvr::MMPK, "TRUST")};
    // The types MMP and MMPK differ, but the ids are equal when case is ignored, so the second
    // insertion is dropped.
    EXPECT_EQ(set.size(), 1u);

    // Empty ids order by type, source first.
    const GraphID aT(NodeSetID(kvr::Agent, "a"), NodeSetID(kvr::Task, "t"), "");
    const GraphID bA(NodeSetID(kvr::Agent, "b"), NodeSetID(kvr::Agent, "a"), "");
    const GraphID aZ(NodeSetID(kvr::Agent, "a"), NodeSetID(kvr::Task, "z"), "");
    // Inserted out of order on purpose. The graph with an id comes last because empty ids sort
    // first; among the others a precedes b by source, and t precedes z by target.
    const std::set<GraphID> ordered = {bA, aZ, aT, GraphID(kvr::MMP, "named")};
    std::vector<std::string> texts;
    for (const GraphID& g : ordered) texts.push_back(g.toString());
    EXPECT_EQ(texts, (std::vector<std::string>{"a x t", "a x z", "b x a", "named"}));
}

// Guards the spelling of constants that other code and data may compare as text. The casts make
// the check exact, so a change of case fails as well.
TEST(Identifiers, SharedConstants)
{
    const std::pair<const NodeSetType*, const char*> classes[] = {
        {&kvr::Agent, "agent"},
        {&kvr::Knowledge, "knowledge"},
        {&kvr::Resource, "resource"},
        {&kvr::Task, "task"},
        {&kvr::Organization, "organization"},
        {&kvr::Event, "event"},
        {&kvr::Action, "action"},
        {&kvr::Role, "role"},
        {&kvr::Location, "location"},
        {&kvr::Belief, "belief"},
        {&kvr::Unknown, "unknown"},
    };
    for (const auto& c : classes) EXPECT_EQ(static_cast<const std::string&>(*c.first), c.second);

    const std::pair<const GraphType*, std::pair<std::string, std::string>> patterns[] = {
        {&kvr::MMP, {"agent", "agent"}},     {&kvr::MME, {"event", "event"}},
        {&kvr::MMPL, {"agent", "location"}}, {&kvr::MMKT, {"knowledge", "task"}},
        {&kvr::MMRT, {"resource", "task"}},  {&kvr::MMO, {"organization", "organization"}},
    };
    for (const auto& p : patterns) {
        EXPECT_EQ(static_cast<const std::string&>(p.first->source.type), p.second.first);
        EXPECT_EQ(static_cast<const std::string&>(p.first->target.type), p.second.second);
        // Patterns carry classes without ids, which is what empty() reports.
        EXPECT_TRUE(p.first->empty());
    }

    EXPECT_EQ(velk::NODE_TITLE, "Node Label");
    EXPECT_EQ(velk::NODESET_TYPE, "Nodeset Class");
    EXPECT_EQ(velk::version, "3.0.9.9.84");

    // Graph ids of the social-media schema join their node sets.
    const std::pair<const GraphID*, std::pair<std::string, std::string>> graphs[] = {
        {&tw::GraphId::TWEET_MENTIONS, {"Tweet", "Agent"}},
        {&tw::GraphId::TWEET_LOCATION, {"Tweet", "Location"}},
        {&tw::DerivedGraphId::AL_SENDER_LOCATION, {"Agent", "Location"}},
        {&tw::DerivedGraphId::HASHTAG_CO_OCCURRENCE, {"Hashtag", "Hashtag"}},
        {&tw::DerivedGraphId::AK_AGENT_URL, {"Agent", "Url"}},
    };
    // Both node sets have ids, so the joined text uses those and not the classes: "Tweet x Agent",
    // not "event x agent".
    for (const auto& g : graphs)
        EXPECT_EQ(g.first->type.toString(), g.second.first + " x " + g.second.second);
    EXPECT_EQ(static_cast<const std::string&>(tw::AttributeId::IS_NEWS_AGENCY), "IS_NEWS_AGENCY");
    EXPECT_EQ(static_cast<const std::string&>(tw::MetaDataAttributeId::IMPORT_FILES), "importFile");
}

}  // namespace
