/*
 * Checks two similarity scores between nodes. One is built from a node set plus a list of weighted
 * attribute terms, the other from a graph whose columns serve as attributes. The first is run
 * through a table of cases over one shared four-node set, each case filling its own input and then
 * being scored in both orders and on the diagonal. The two differ for a node with itself: the
 * term-based score is 1 even without terms, while the graph-based one depends on which columns
 * hold a value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/gower.h"
#include "kelvra/model/node_set.h"

using kvr::graphalgs::gower::AttributeInput;
using kvr::graphalgs::gower::Gower;
using kvr::graphalgs::gower::GowerDirect;

namespace {

CNodeSet people()
{
    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent"), "people"), 4);
    // -999 and the empty text mark missing values.
    nodes.addAttributeVector("Age", std::vector<float>{2, 6, -8, -999});
    // "Red" and "red" differ in case alone, and two nodes lack a text, so matching, one-sided and
    // two-sided gaps can be tested on one column.
    nodes.addAttributeVector("Colour", std::vector<std::string>{"Red", "red", "", ""});
    nodes.addAttributeVector("Zero", std::vector<float>{0, 0, 0, 0});
    nodes.addAttributeVector("Code", std::vector<float>{3, 3, 4, -999});
    return nodes;
}

}  // namespace

TEST(Gower, MissingAttributesScoreZero)
{
    // The set has no "height" or "eyes" column, so neither input becomes a term and the score has
    // no weight to divide by.
    const CNodeSet nodes = people();
    AttributeInput input;
    input.addContinuousNumber("height", false, 1);
    input.addCategoricalString("eyes", true, 1);
    const GowerDirect gower(nodes, input);
    EXPECT_EQ(gower.termCount, 0u);
    EXPECT_EQ(gower(0, 1), 0.0);
    EXPECT_EQ(gower(2, 2), 1.0);
}

// Hand-worked from the term rules.
TEST(Gower, TermScores)
{
    const CNodeSet nodes = people();
    struct Case {
        const char* what;
        AttributeInput input;
        int i, j;
        double expected;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* what, const std::function<void(AttributeInput&)>& fill, int i, int j, double e) {
        AttributeInput input;
        fill(input);
        cases.push_back({what, input, i, j, e});
    };
    // 1 - |2 - 6| / 8 (largest absolute value 8, from -8).
    add("continuous", [](AttributeInput& in) { in.addContinuousNumber("age", false, 1); }, 0, 1, 0.5);
    // "AGE" finds the column "Age". Node 3 has no age, and a gap on one side scores 0 even with
    // the flag set to true.
    add("continuous, one missing", [](AttributeInput& in) { in.addContinuousNumber("AGE", true, 1); }, 0, 3, 0);
    // The largest absolute value is 0 here, so there is nothing to scale by; the expected score is
    // 0, not NaN.
    add("all zero", [](AttributeInput& in) { in.addContinuousNumber("zero", false, 1); }, 0, 1, 0);
    add("case ignored", [](AttributeInput& in) { in.addCategoricalString("colour", false, 1); }, 0, 1, 1);
    add("text against missing", [](AttributeInput& in) { in.addCategoricalString("colour", true, 1); }, 1, 2, 0);
    add("both missing", [](AttributeInput& in) { in.addCategoricalString("colour", false, 1); }, 2, 3, 0);
    add("both missing, included", [](AttributeInput& in) { in.addCategoricalString("colour", true, 1); }, 2, 3, 1);
    add("equal codes", [](AttributeInput& in) { in.addCategoricalNumberValue("code", 3, false, 1); }, 0, 1, 1);
    add("other codes", [](AttributeInput& in) { in.addCategoricalNumberValue("code", 3, false, 1); }, 0, 2, 0);
    // Weights 1 and 3: (0.5 x 1 + 1 x 3) / 4.
    add("weighted", [](AttributeInput& in) {
        in.addContinuousNumber("age", false, 1);
        in.addCategoricalString("colour", false, 3);
    }, 0, 1, 0.875);
    // A text column named as a number is not a term.
    add("wrong kind", [](AttributeInput& in) { in.addContinuousNumber("colour", false, 1); }, 0, 1, 0);
    for (const Case& c : cases) {
        const GowerDirect gower(nodes, c.input);
        EXPECT_DOUBLE_EQ(gower(c.i, c.j), c.expected) << c.what;
        EXPECT_DOUBLE_EQ(gower(c.j, c.i), c.expected) << c.what;
        // This holds for missing values too: node 2 has no colour and scores 0 against node 3, yet
        // 1 against itself.
        EXPECT_EQ(gower(c.i, c.i), 1.0) << c.what;
    }
}

TEST(Gower, GraphOfAttributes)
{
    clustertest::SF none(3, 0);
    const Gower<clustertest::SF> empty(none);
    EXPECT_EQ(empty(0, 1), 0.0);
    EXPECT_EQ(empty(1, 1), 0.0);

    // Columns scaled by 4 and 2; node 2 has no value in column 1.
    clustertest::SF g(3, 2);
    // The largest values are 4 and 2, so column 0 becomes 1, 0.5, 0.25 and column 1 becomes 1,
    // 0.5, none.
    g.setEdge(0, 0, 4.f);
    g.setEdge(1, 0, 2.f);
    g.setEdge(2, 0, 1.f);
    g.setEdge(0, 1, 2.f);
    g.setEdge(1, 1, 1.f);
    Gower<clustertest::SF> gower(g);
    // (1 - |1 - 0.5| + 1 - |1 - 0.5|) / 2
    EXPECT_DOUBLE_EQ(gower(0, 1), 0.5);
    // (1 - |1 - 0.25| + 0) / 2
    EXPECT_DOUBLE_EQ(gower(0, 2), 0.125);
    // A node with itself: the share of columns it has a value in.
    EXPECT_DOUBLE_EQ(gower(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(gower(2, 2), 0.5);
    // The flag is per column and takes effect after construction: node 2 now gets (1 + 1) / 2 in
    // place of (1 + 0) / 2.
    gower.missingMatch[1] = true;
    EXPECT_DOUBLE_EQ(gower(2, 2), 1.0);
}
