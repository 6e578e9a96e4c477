// The attribute validator and the combine rules of a network union.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/xml/validate_attributes.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Validator = kvr::xml::ValidateDynetmlAttributes<Net>;
using M = kvr::xml::EAttributeCombineMethod;

// The flag defaults to false, and the validator compares it as well as the type, so two attributes
// of one name clash on either difference.
CAttribute textAttr(const std::string& name, const std::string& value, bool single = false)
{
    return CAttribute(name, AttributeType::TEXT, single, CData(value));
}

CAttribute numberAttr(const std::string& name, double value, bool single = false)
{
    return CAttribute(name, AttributeType::NUMBER, single, CData(value));
}

// Turns the outcome of validate into a string that a test can compare: the exception's text, or ""
// when nothing was thrown. Only kvr_exception is caught, so any other exception still fails the
// test.
std::string validateMessage(Validator& v, const Net& net)
{
    try {
        v.validate(net);
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "";
}

// Two node sets "a" (agent, 2 nodes) and "b" (agent, 3 nodes), one graph a x b.
Net smallNetwork()
{
    Net net;
    net.addNodeSet(kvr::NodeSetID(kvr::Agent, "a"), 2);
    net.addNodeSet(kvr::NodeSetID(kvr::Agent, "b"), 3);
    // The graph's ID repeats both node set IDs, and its sizes 2 and 3 match their node counts;
    // keep them in step when changing a set.
    net.addGraph(kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Agent, "b"), "g"), 2, 3);
    return net;
}

}  // namespace

TEST(ValidateAttributes, NetworkPropertiesComeFirst)
{
    Net net = smallNetwork();
    net.properties.add(textAttr("date", "2020"));
    // The message names the type met first, so "text, but then number" proves that the network's
    // own properties are visited before those of a node set.
    net.nodeSets.front().properties.add(numberAttr("date", 5));
    Validator v;
    EXPECT_EQ(validateMessage(v, net), "Attribute date first has type = text, but then type = number");
}

TEST(ValidateAttributes, SourceBeforeGraph)
{
    Net net = smallNetwork();
    CSource source("s");
    source.properties.add(textAttr("origin", "x", true));
    int index = -1;
    net.sources.add(source, index);
    // Both attributes are text, so the types agree and the conflict falls to the singleValued
    // flag. The source carries true and the graph false; the message lists true first, which fixes
    // the visiting order.
    net.graphs.front().properties.add(textAttr("origin", "y", false));
    Validator v;
    EXPECT_EQ(validateMessage(v, net), "Attribute origin first has singleValued = true, but then singleValued = false");
}

// One name is used three ways without a clash, because node attributes are tracked per node set
// and apart from the properties of the network, sources, graphs and node sets.
TEST(ValidateAttributes, NodeAttributesPerNodeSet)
{
    Net net = smallNetwork();
    auto a = net.nodeSets.begin();
    auto b = std::next(a);
    a->addNodeAttribute(0, numberAttr("age", 30, true));
    b->addNodeAttribute(1, textAttr("age", "old", false));
    net.properties.add(textAttr("age", "n/a"));  // a network property of that name does not clash either
    Validator v;
    EXPECT_EQ(validateMessage(v, net), "");
    ASSERT_EQ(v.nodeSetIdentities.size(), 2u);
    // Identities are looked up by node set ID, so each set keeps its own idea of "age": a single
    // number in one, a multi-valued text in the other.
    const auto& ia = v.nodeSetIdentities.at(a->id);
    const auto& ib = v.nodeSetIdentities.at(b->id);
    ASSERT_EQ(ia.size(), 1u);
    ASSERT_EQ(ib.size(), 1u);
    EXPECT_EQ(ia[0].type, AttributeType::NUMBER);
    EXPECT_TRUE(ia[0].singleValued);
    EXPECT_EQ(ib[0].type, AttributeType::TEXT);
    EXPECT_FALSE(ib[0].singleValued);
    // An identity records name, type and flag but not the value: the 30 stored on the node appears
    // here as 0.
    EXPECT_DOUBLE_EQ(ia[0].data.number, 0.0);
    ASSERT_EQ(v.identities.size(), 1u);
    // The graph has no link attributes, yet it still gets an entry, with an empty list. Compare
    // the excluded graph in the filter test, which gets no entry at all.
    EXPECT_EQ(v.graphIdentities.size(), 1u);
    EXPECT_TRUE(v.graphIdentities.begin()->second.empty());
}

TEST(ValidateAttributes, FiltersAdmitNothing)
{
    Net net = smallNetwork();
    net.nodeSets.front().addNodeAttribute(0, numberAttr("age", 30, true));
    net.nodeSets.front().properties.add(textAttr("p", "1"));
    net.graphs.front().properties.add(numberAttr("p", 2));
    Validator v;
    // With false as the second argument the set lists the IDs to let through, so an empty set lets
    // none through.
    Validator::IdContainer<kvr::NodeSetID> noNodeSets(std::set<kvr::NodeSetID>(), false);
    Validator::IdContainer<kvr::GraphID> noGraphs(std::set<kvr::GraphID>(), false);
    // Properties of excluded node sets and graphs still take part.
    try {
        v.validate(net, noNodeSets, noGraphs);
        FAIL() << "expected a type conflict";
    } catch (const kvr_exception& e) {
        // Number is reported first, so graph properties are visited before node set properties.
        EXPECT_STREQ(e.what(), "Attribute p first has type = number, but then type = text");
    }
    net.graphs.front().properties.clear();
    // The same validator is used again after a failed pass. Had the number identity of "p"
    // survived, the remaining text "p" would clash with it, so each call has to start afresh.
    v.validate(net, noNodeSets, noGraphs);
    EXPECT_TRUE(v.nodeSetIdentities.empty());
    EXPECT_TRUE(v.graphIdentities.empty());
    // The one identity is "p" from the excluded node set; "age" is a node attribute there and is
    // filtered out.
    EXPECT_EQ(v.identities.size(), 1u);

    // A filter naming one node set admits that one only.
    Validator::IdContainer<kvr::NodeSetID> onlyB(std::set<kvr::NodeSetID>{kvr::NodeSetID(kvr::Agent, "b")}, false);
    v.validate(net, onlyB, noGraphs);
    ASSERT_EQ(v.nodeSetIdentities.size(), 1u);
    EXPECT_EQ(static_cast<const std::string&>(v.nodeSetIdentities.begin()->first.id), "b");
}

TEST(ValidateAttributes, GlobalCollectionCount)
{
    Net net;
    CSource s1("one"), s2("two");
    int index = 0;
    net.sources.add(s1, index);
    net.sources.add(s2, index);
    // Five slots are more than the three collections found, so the size check below shows that the
    // vector is cut down to the result and not just overwritten or appended to.
    std::vector<CAttributeCollectionT<CAttribute>*> out{nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(kvr::xml::getGlobalAttributesCollection(net, out), 3);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], &net.properties);
    // The entries are addresses of collections inside the network, not copies, so they hold only
    // while the network lives and its containers are not rearranged. Sources follow the network's
    // own properties.
    EXPECT_EQ(out[2], &net.sources.sources[1].properties);

    Net full = smallNetwork();
    EXPECT_EQ(kvr::xml::getGlobalAttributesCollection(full, out), 4);  // network + 1 graph + 2 node sets
    EXPECT_EQ(out[1], &full.graphs.front().properties);
    EXPECT_EQ(out[3], &full.nodeSets.back().properties);
}

TEST(ValidateAttributes, CombineAdoptsNameAndType)
{
    Validator v;
    CAttribute target;
    // A default-constructed target takes its name and type from the incoming attribute. The text
    // "12ab" also shows how text data fills its number: the leading digits give 12 and the rest is
    // ignored, while isNumber stays false.
    v.combineAttributeValues(textAttr("code", "12ab"), M::replace, target);
    EXPECT_EQ(static_cast<const std::string&>(target.name), "code");
    EXPECT_EQ(target.type, AttributeType::TEXT);
    EXPECT_FALSE(target.data.isNumber);
    EXPECT_EQ(target.data.text, "12ab");
    EXPECT_DOUBLE_EQ(target.data.number, 12.0);

    CAttribute other("other", AttributeType::TEXT, CData(std::string("x")));
    try {
        v.combineAttributeValues(textAttr("code", "y"), M::replace, other);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Combine attribute values requires that the attributes have identical IDs");
    }
    // The name matches here, so the call gets past the name check and fails on the type. Date and
    // text are refused as a pair even though both hold a string.
    CAttribute typed("code", AttributeType::DATE, CData(std::string("x")));
    try {
        v.combineAttributeValues(textAttr("code", "y"), M::replace, typed);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Combine attribute values requires that the attributes have the same type");
    }
}

TEST(ValidateAttributes, CombineNumbers)
{
    // Hand-worked: target t = 4, incoming x = 2.
    const struct {
        M method;
        double weight;
        double expected;
    } cases[] = {
        {M::replace, 1, 2},   {M::keepFirst, 1, 4}, {M::sum, 1, 6},     {M::max, 1, 4},
        {M::min, 1, 2},       {M::average, 1, 3},
        // Running mean over four values: (2 + 4 * 3) / 4.
        {M::average, 3, 3.5},
    };
    for (const auto& c : cases) {
        Validator v;
        // The weight says how many values the target already stands for, and has to be set before
        // combining. With 1 the average is (2 + 4 * 1) / 2 = 3.
        v.averageWeight = c.weight;
        // Combining writes into the target, so each case needs a new one.
        CAttribute target = numberAttr("n", 4);
        v.combineAttributeValues(numberAttr("n", 2), c.method, target);
        EXPECT_TRUE(target.data.isNumber);
        EXPECT_DOUBLE_EQ(target.data.number, c.expected) << kvr::xml::getAttributeCombineString(c.method);
    }
}

TEST(ValidateAttributes, CombinePolicyErrors)
{
    Validator v;
    CAttribute target = numberAttr("n", 4);
    try {
        v.combineAttributeValues(numberAttr("n", 2), M::keepAll, target);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Invalid combine policy specified for numeric data.");
    }
    CAttribute textTarget = textAttr("t", "a");
    // Text has no sum or average, and a single attribute cannot keep two values, so all three are
    // refused.
    for (M m : {M::keepAll, M::sum, M::average}) {
        try {
            v.combineAttributeValues(textAttr("t", "b"), m, textTarget);
            FAIL();
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Invalid combine policy specified for string data.");
        }
    }
    v.combineAttributeValues(textAttr("t", "b"), M::keepFirst, textTarget);
    // Still "a" after three refused calls and one keepFirst, so a refused call leaves the target's
    // text alone.
    EXPECT_EQ(textTarget.data.text, "a");
}

TEST(ValidateAttributes, CombineNodeNumbers)
{
    Validator v;
    const AttributeInfo single("n", AttributeType::NUMBER, true);
    // Combines one node of a single-valued attribute, with either side optionally empty, and
    // returns what the target then holds. -1 stands for "no value", which works because no case
    // uses a negative number. The validator is captured by reference, so a later change of
    // averageWeight takes effect here.
    auto run = [&](M method, bool hasSource, float source, bool hasTarget, float target) {
        CNodeAttributeValues from(single, 1), to(single, 1);
        if (hasSource) from.addNumber(0, source);
        if (hasTarget) to.addNumber(0, target);
        v.combineNodeAttributeValues(from, 0, method, to, 0);
        float out = 0;
        return to.getNumberValue(0, out) ? out : -1.0f;
    };
    // An empty target takes the source value as it is; comparing with a default 0 would give 0
    // instead of 5.
    EXPECT_FLOAT_EQ(run(M::min, true, 5, false, 0), 5);
    EXPECT_FLOAT_EQ(run(M::replace, false, 0, true, 7), -1);  // cleared
    EXPECT_FLOAT_EQ(run(M::sum, false, 0, true, 7), 7);
    EXPECT_FLOAT_EQ(run(M::keepFirst, true, 5, true, 7), 7);
    // A single-valued attribute has room for one value, so keepAll ends up replacing 7 with 5.
    EXPECT_FLOAT_EQ(run(M::keepAll, true, 5, true, 7), 5);
    EXPECT_FLOAT_EQ(run(M::average, true, 5, true, 7), 6);
    EXPECT_FLOAT_EQ(run(M::max, true, 5, true, 7), 7);
    EXPECT_FLOAT_EQ(run(M::sum, true, 5, true, 7), 12);
    v.averageWeight = 3;  // (5 + 7 * 3) / 4
    EXPECT_FLOAT_EQ(run(M::average, true, 5, true, 7), 6.5f);

    // A list attribute gets the combined value appended.
    const AttributeInfo list("n", AttributeType::NUMBER, false);
    CNodeAttributeValues from(list, 2), to(list, 2);
    from.addNumber(1, 5);
    to.addNumber(0, 7);
    // Source and target nodes are indexed separately: node 1's 5 is added to node 0's 7, and the
    // sum 12 goes behind the 7, which stays in the list.
    v.combineNodeAttributeValues(from, 1, M::sum, to, 0);
    EXPECT_EQ(to.getNumberValues(0), (std::vector<float>{7, 12}));

    try {
        // The source has two nodes, so index 2 is the first one out of range.
        v.combineNodeAttributeValues(from, 2, M::sum, to, 0);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Node index is out of bounds: 2");
    }
}

TEST(ValidateAttributes, CombineNodeTexts)
{
    Validator v;
    const AttributeInfo list("t", AttributeType::TEXT, false);
    CNodeAttributeValues from(list, 1), to(list, 1);
    to.addString(0, "old");
    // An empty source means different things by method: keepAll leaves the target as it was, while
    // replace at the end of this test clears it.
    v.combineNodeAttributeValues(from, 0, M::keepAll, to, 0);  // empty source: nothing
    EXPECT_EQ(to.getValuesAsStrings(0), (std::vector<std::string>{"old"}));
    from.addString(0, "new");
    v.combineNodeAttributeValues(from, 0, M::keepAll, to, 0);
    EXPECT_EQ(to.getValuesAsStrings(0), (std::vector<std::string>{"old", "new"}));
    try {
        v.combineNodeAttributeValues(from, 0, M::sum, to, 0);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Invalid combine policy specified for string data.");
    }
    // A separate container is needed because the first source now holds "new".
    CNodeAttributeValues empty(list, 1);
    v.combineNodeAttributeValues(empty, 0, M::replace, to, 0);  // empty source: cleared
    EXPECT_FALSE(to.hasValue(0));
}
