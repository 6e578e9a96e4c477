// Decision trees: hand-worked trees, prediction and testing, the entries on
// networks and files, and writing a tree into a network. A Python
// implementation of the growing and prediction rules, written below, grows
// the same trees on random tables at test time; scikit-learn's accuracy_score
// checks test_model.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "dectree_test_helpers.h"
#include "kelvra/ml/decision_tree.h"
#include "test_support/python_runner.h"

using kvr::ml::DataTable;
using kvr::ml::DecisionTree;
using kvr::ml::DecisionTreeNetwork;
using kvr::ml::DecisionTreeTreeBuilder;
using kvr::ml::FeatureList;
using Strings = std::vector<std::string>;
using dectree_test::captured;
using dectree_test::fatalMessage;
using dectree_test::serialize;
using dectree_test::writeFile;

namespace {

// Grows with every column of the table as a feature, the class column included, because the
// builder steps over it when it chooses a split. The result is null when the root itself stops.
// Growth runs inside captured(), and googletest allows one stdout capture at a time, so do not
// call this from within captured() or fatalMessage().
std::unique_ptr<DecisionTree> grow(const DataTable& data, const std::string& className, int depth, int minimum,
                                   std::string* printed = nullptr)
{
    FeatureList features;
    dectree_utils::get_map_keys(features, data);
    DecisionTreeTreeBuilder builder(className);
    std::unique_ptr<DecisionTree> tree;
    const std::string out = captured([&] { tree = kvr::ml::make_tree2(data, features, depth, minimum, builder); });
    if (printed != nullptr) *printed = out;
    return tree;
}

// Counts hits by searching again one character after the last one, so overlapping matches count
// too.
int occurrences(const std::string& text, const std::string& line)
{
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

// These are compared byte for byte with the learner's output, so a change to spelling, punctuation
// or newline there has to be repeated here.
const std::string kDepth = "make_tree() user pruning occuring with max_depth\n";
const std::string kMinimum = "make_tree(): user pruning occuring with min_instances_per_node\n";
const std::string kNoSplit = "make_tree() could not split...done with this branch\n";

// Class "cls" copied by "good"; "bad" independent of it (each bad value
// meets each class equally often).
const DataTable kGoodBad = {{"bad", {"b1", "b2", "b1", "b2"}},
                            {"cls", {"p", "p", "q", "q"}},
                            {"good", {"g1", "g1", "g2", "g2"}}};

}  // namespace

// Ties are the point of this data. The x rows hold A and B once each, and the smaller string A
// wins. The y rows hold B, B, C, so B wins. A leaf's num_samples is the count of its winning
// class, not of its rows: y has three rows but shows 2. The inner node shows 0.
TEST(DecisionTree, OneLevelTreeByHand)
{
    const auto tree = kvr::ml::make_single_node_tree("col", {"x", "x", "y", "y", "y"}, {"A", "B", "B", "B", "C"});
    EXPECT_EQ(serialize(tree.get()), "(root:0:col:B:0(x:1::A:1)(y:1::B:2))");
    // Two votes each: the tie goes to the smaller string, not to the value seen first.
    EXPECT_EQ(kvr::ml::get_most_common_value({"b", "a", "b", "a"}), "a");
    // Accuracy 3/5 on its own rows: score 1 - H(0.6).
    const DataTable data = {{"cls", {"A", "B", "B", "B", "C"}}, {"col", {"x", "x", "y", "y", "y"}}};
    // The entropy is taken over right and wrong predictions, not over the classes. The tree gets
    // rows 1, 3 and 4 right, so p is 0.6, the entropy is about 0.971 and the gain about 0.029.
    const float h = -(0.6f * std::log2(0.6f) + 0.4f * std::log2(0.4f));
    EXPECT_FLOAT_EQ(kvr::ml::get_entropy(*tree, data, "cls", {"cls", "col"}), h);
    EXPECT_FLOAT_EQ(kvr::ml::get_info_gain(*tree, data, "cls", {"cls", "col"}), 1.0f - h);
}

// Each failure must both print the fatal-error block and throw kvr_exception with the same
// message; fatalMessage() checks the block and returns the message for comparison.
TEST(DecisionTree, FatalErrorsAreExceptions)
{
    std::string printed;
    EXPECT_EQ(fatalMessage([] { kvr::ml::make_single_node_tree("c", {"x", "y"}, {"A"}); }, &printed),
              "make_single_node_tree() datacol and predict_col are not the same length!");
    // The two lengths go to standard output only, so they are looked for in the printed text and
    // not in the exception's message.
    EXPECT_NE(printed.find("datacol.size(): 2  predict_col.size(): 1\n"), std::string::npos) << printed;
    EXPECT_EQ(fatalMessage([] { kvr::ml::get_most_common_value({}); }), "get_most_common_value() empty data???");
    DecisionTree leaf;
    // The class column exists but has no rows, so there is no share of right answers to compute.
    EXPECT_EQ(fatalMessage([&] { kvr::ml::get_entropy(leaf, DataTable{{"cls", {}}}, "cls", {"cls"}); }),
              "get_entropy() no data????");
    leaf.add_leaf("v", "A", 1);
    EXPECT_EQ(fatalMessage([&] { leaf.add_leaf("v", "B", 2); }),
              "DecisionTree::add_leaf() attempt to create branch that already exists: v");
    // A class column that names no column fails at the first candidate.
    DecisionTreeTreeBuilder noClass("nothing");
    // The unknown class name yields no class values, so the first candidate "bad" brings four
    // values against none and the length check fires.
    EXPECT_EQ(fatalMessage([&] { kvr::ml::make_tree2(kGoodBad, {"bad", "cls", "good"}, 3, 0, noClass); }),
              "make_single_node_tree() datacol and predict_col are not the same length!");
    // Here both lengths are 0, so the length check passes and the vote over no values fails
    // instead. The minimum of 0 matters: a higher one would stop growth before any candidate is
    // built.
    EXPECT_EQ(fatalMessage([&] { kvr::ml::make_tree2(DataTable{{"a", {}}, {"b", {}}}, {"a", "b"}, 3, 0, noClass); }),
              "get_most_common_value() empty data???");
}

TEST(DecisionTree, SplitChoice)
{
    // Splitting on "bad" leaves one p and one q in each branch, so 2 of 4 rows are right, the
    // entropy is 1 and the score 0. "good" gets 4 of 4 and scores 1.
    EXPECT_EQ(grow(kGoodBad, "cls", 1, 0)->splitting_feature, "good");
    // Two copies of the class column score alike: the first listed wins.
    const DataTable twins = {{"a1", {"u", "v", "v"}}, {"a2", {"s", "t", "t"}}, {"cls", {"p", "q", "q"}}};
    // Both columns predict every row and score 1. A later candidate has to beat the best score,
    // not just equal it, so a1 stays.
    EXPECT_EQ(grow(twins, "cls", 1, 0)->splitting_feature, "a1");
    // The chooser skips the class column and reports the best score.
    DecisionTreeTreeBuilder builder("cls");
    std::unique_ptr<DecisionTree> best;
    std::string feature;
    EXPECT_FLOAT_EQ(builder.get_splitting_feature(best, feature, kGoodBad, {"bad", "cls", "good"}), 1.0f);
    EXPECT_EQ(feature, "good");
    // Both outputs still hold the result of the previous call. They are emptied so that the checks
    // below can show that a call without candidates leaves them empty.
    best.reset();
    feature.clear();
    // With only the class column offered nothing is scored, and the starting value of the search
    // comes back. A caller must test for a null tree before using the feature name.
    EXPECT_FLOAT_EQ(builder.get_splitting_feature(best, feature, kGoodBad, {"cls"}),
                    std::numeric_limits<float>::lowest());
    EXPECT_EQ(best, nullptr);
    EXPECT_EQ(feature, "");
}

TEST(DecisionTree, DepthAndSizeLimits)
{
    std::string printed;
    // A depth of 0 stops at the root, so there is no tree at all, not even a lone leaf.
    EXPECT_EQ(grow(kGoodBad, "cls", 0, 0, &printed), nullptr);
    EXPECT_EQ(printed, kDepth);

    auto tree = grow(kGoodBad, "cls", 1, 0, &printed);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(serialize(tree.get()), "(root:0:good:p:0(g1:1::p:2)(g2:1::q:2))");
    // One message per branch: g1 and g2 are each tried with depth 0 left. When such an attempt
    // yields nothing, the leaf made by the one-level split stays in place.
    EXPECT_EQ(printed, kDepth + kDepth);

    // No purity stop: pure branches split again on "bad"; then only the class
    // column is left.
    const std::string unlimited = serialize(grow(kGoodBad, "cls", -1, 0, &printed).get());
    // A depth of -1 means no limit. Inside g1 all rows are p, yet "bad" still splits them into two
    // leaves of one row each, both predicting p.
    EXPECT_EQ(unlimited,
              "(root:0:good:p:0(g1:0:bad:p:0(b1:1::p:1)(b2:1::p:1))(g2:0:bad:q:0(b1:1::q:1)(b2:1::q:1)))");
    // One message for each of the four lowest nodes, where just the class column remains.
    EXPECT_EQ(occurrences(printed, kNoSplit), 4);
    // A negative minimum acts like 0, and a depth of 5 is more than the two usable columns can
    // fill, so both calls must give the unlimited tree.
    EXPECT_EQ(serialize(grow(kGoodBad, "cls", 5, -1).get()), unlimited);
    EXPECT_EQ(serialize(grow(kGoodBad, "cls", 5, 0).get()), unlimited);
    // Branches of 2 rows fall under a minimum of 3 and stay leaves.
    EXPECT_EQ(serialize(grow(kGoodBad, "cls", 5, 3, &printed).get()), "(root:0:good:p:0(g1:1::p:2)(g2:1::q:2))");
    EXPECT_EQ(occurrences(printed, kMinimum), 2);
    // The whole table has 4 rows, fewer than 5, so the root is refused and the single message
    // comes from there.
    EXPECT_EQ(grow(kGoodBad, "cls", 5, 5, &printed), nullptr);
    EXPECT_EQ(printed, kMinimum);

    // The class column and one more column: each branch cannot split.
    const DataTable two = {{"cls", {"p", "q", "q"}}, {"x", {"a", "b", "b"}}};
    EXPECT_EQ(serialize(grow(two, "cls", 2, 0, &printed).get()), "(root:0:x:q:0(a:1::p:1)(b:1::q:2))");
    EXPECT_EQ(printed, kNoSplit + kNoSplit);

    DecisionTreeTreeBuilder builder("cls");
    // Calls make_tree2 directly because grow() would pass all the table's columns. An empty
    // feature list has its own message and gives null.
    const std::string out = captured([&] { EXPECT_EQ(kvr::ml::make_tree2(kGoodBad, {}, 3, 0, builder), nullptr); });
    EXPECT_EQ(out, "make_tree() feature_set.size == 0\n");
}

// The hand-built tree asks "a" first and, for x, then asks "b". Prediction follows matching
// branches and, where none matches, answers with the predicted value of the node it has reached,
// so inner nodes need one as well as leaves.
TEST(DecisionTree, PredictionAndTesting)
{
    DecisionTree root;
    root.splitting_feature = "a";
    root.predicted_value = "R";
    auto inner = std::make_unique<DecisionTree>();
    inner->splitting_feature = "b";
    inner->predicted_value = "I";
    inner->add_leaf("y", "L", 1);
    // The subtree is moved into the root, which owns it from here on; "inner" is null afterwards
    // and must not be used.
    root.add_branch("x", std::move(inner));
    EXPECT_EQ(root.run_model({{"a", "x"}, {"b", "y"}}), "L");
    EXPECT_EQ(root.run_model({{"a", "x"}, {"b", "unseen"}}), "I");  // the deepest node reached answers
    EXPECT_EQ(root.run_model({{"a", "z"}}), "R");
    // A row that lacks the splitting column is treated like one with an unseen value.
    EXPECT_EQ(root.run_model({}), "R");
    EXPECT_TRUE(root.test_instance({{"a", "z"}, {"cls", "R"}}, "cls"));
    // The prediction is R, but the row has no class value to match it, so the instance counts as
    // wrong.
    EXPECT_FALSE(root.test_instance({{"a", "z"}}, "cls"));

    DecisionTree one;
    one.is_leaf = true;
    one.predicted_value = "1";
    EXPECT_TRUE(one.test_instance({{"cls", "1"}}, "cls"));
    // Classes are compared as text, not as numbers, so "1.0" does not match "1".
    EXPECT_FALSE(one.test_instance({{"cls", "1.0"}}, "cls"));

    const DataTable data = {{"cls", {"1", "1", "1", "1", "1", "1", "1", "2", "1.0", "3"}}};
    int correct = -1;
    int rows = -1;
    float accuracy = -1.0f;
    // Accuracy runs from 0 to 10, not 0 to 1: 7 right of 10 rows gives 7 / 10 * 10 = 7. The
    // function returns the same figure it writes to the output argument. The "1.0" row is among
    // the three misses.
    EXPECT_FLOAT_EQ(kvr::ml::test_model(correct, rows, accuracy, one, data, {"cls"}, "cls"), 7.0f);
    EXPECT_EQ(correct, 7);
    EXPECT_EQ(rows, 10);
    EXPECT_FLOAT_EQ(accuracy, 7.0f);
    // A table with no rows must give an accuracy of exactly 0 instead of the result of dividing 0
    // by 0.
    kvr::ml::test_model(correct, rows, accuracy, one, DataTable{}, {"cls"}, "cls");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(accuracy, 0.0f);

    root.delete_branch("x");
    EXPECT_TRUE(root.branches.empty());
}

namespace {

// Builds five nodes with a colour each and, when attributes is above 1, a kind. Both red nodes are
// k1; the blue ones are k2, k2, k1. In the learner's table the columns are named after node set
// and attribute, as in people_colour.
DecisionTreeNetwork colourNetwork(int attributes)
{
    DecisionTreeNetwork net;
    auto people = net.addNodeSet(kvr::NodeSetID(kvr::Agent, "people"), 5);
    const char* colours[] = {"red", "red", "blue", "blue", "blue"};
    const char* kinds[] = {"k1", "k1", "k2", "k2", "k1"};
    for (int i = 0; i < 5; ++i) {
        people->addNodeAttribute(i, CAttribute("colour", AttributeType::CATEGORY_TEXT, true, CData(colours[i])));
        if (attributes > 1)
            people->addNodeAttribute(i, CAttribute("kind", AttributeType::CATEGORY_TEXT, true, CData(kinds[i])));
    }
    return net;
}

}  // namespace

// Takes the entry that turns a node set's attributes into a table, through its success case and
// then its refusals. Some refusals return null with a printed line, while others throw.
TEST(DecisionTree, CreateFromNetwork)
{
    // Three different starting values that no result would produce, so that a write to one of the
    // outputs, or a mix-up between them, would show.
    float accuracy = -2.0f;
    int first = -3;
    int second = -4;
    std::unique_ptr<DecisionTree> tree;
    DecisionTreeNetwork net = colourNetwork(2);
    std::string out = captured([&] {
        tree = kvr::ml::createDecisionTree(accuracy, first, second, 3, 0, "people_kind", net, "people",
                                           "nodeset_type");
    });
    ASSERT_NE(tree, nullptr) << out;
    // The root votes k1 by 3 to 2. Blue gives k2 with 2 of its 3 rows and red gives k1 with 2 of
    // 2. Growth ends there despite a depth of 3, since only the target column is left.
    EXPECT_EQ(serialize(tree.get()), "(root:0:people_colour:k1:0(blue:1::k2:2)(red:1::k1:2))");
    EXPECT_EQ(accuracy, -2.0f);  // outputs are left alone
    EXPECT_EQ(first, -3);
    EXPECT_EQ(second, -4);

    out = captured([&] {
        tree = kvr::ml::createDecisionTree(accuracy, first, second, 3, 0, "people_kind", net, "nobody",
                                           "nodeset_type");
    });
    // The variable still held the first tree, so null here shows that the call replaced it.
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(out, "failed correctly......\n");

    // An unknown mode builds an empty table, which has no feature to grow on.
    out = captured([&] {
        tree = kvr::ml::createDecisionTree(accuracy, first, second, 3, 0, "people_kind", net, "people", "edges");
    });
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(out, "make_tree() feature_set.size == 0\n");

    DecisionTreeNetwork single = colourNetwork(1);
    out = captured([&] {
        tree = kvr::ml::createDecisionTree(accuracy, first, second, 3, 0, "people_colour", single, "people",
                                           "nodeset_type");
    });
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(out,
              "createDecisionTree(): feature_set.size == 1, must have at least 2 features, one to predict and one "
              "to train on\n");

    // An unknown target column is refused before the learner starts: the
    // message names it and the table's columns (node set "people",
    // attributes colour and kind), and no fatal-error lines are printed.
    std::string refusal = "<no exception>";
    out = captured([&] {
        try {
            kvr::ml::createDecisionTree(accuracy, first, second, 3, 0, "no such column", net, "people",
                                        "nodeset_type");
        } catch (const kvr_exception& e) {
            refusal = e.what();
        }
    });
    EXPECT_EQ(refusal,
              "The target column \"no such column\" is not in the data; its columns are: people_colour, people_kind");
    EXPECT_EQ(out.find("FATAL ERROR"), std::string::npos) << out;
    // Two attributes but no nodes: the table has both columns and no rows. The target none_a is
    // therefore found, the column check passes, and the learner itself fails on the empty data.
    DecisionTreeNetwork empty;
    auto none = empty.addNodeSet(kvr::NodeSetID(kvr::Agent, "none"), 0);
    none->nodeAttributes.getOrCreate(AttributeInfo("a", AttributeType::TEXT, true));
    none->nodeAttributes.getOrCreate(AttributeInfo("b", AttributeType::TEXT, true));
    EXPECT_EQ(fatalMessage([&] {
                  kvr::ml::createDecisionTree(accuracy, first, second, 3, 0, "none_a", empty, "none",
                                              "nodeset_type");
              }),
              "get_most_common_value() empty data???");
}

// Colour decides the label in all five training rows, while size gets only 3 of 5 right, so colour
// must be the root. The class is chosen by its zero-based column index, here 2 for label.
TEST(DecisionTree, CreateFromFiles)
{
    const std::string training = writeFile("colour,size,label\nred,s,A\nred,l,A\nblue,s,B\nblue,l,B\nred,s,A\n");
    const std::string test = writeFile("colour,size,label\nred,s,A\nblue,l,A\ngreen,s,A\nblue,s,B\n");
    DecisionTreeNetwork unused;
    float accuracy = -1.0f;
    int rows = -1;
    int correct = -1;
    std::unique_ptr<DecisionTree> tree;
    captured([&] {
        // The outputs are ordered accuracy, rows, correct, whereas test_model takes correct, rows,
        // accuracy. The two counts are both int, so the compiler will not notice a swap.
        tree = kvr::ml::createDecisionTree_disk_version(accuracy, rows, correct, 2, 1, 0, unused, training, test);
    });
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->splitting_feature, "colour");
    // green is unseen: the root answers its most common class, A.
    EXPECT_EQ(rows, 4);
    // The rows predict A, B, A, B against A, A, A, B: only the second is wrong. 3 of 4 on the
    // scale of 10 is 7.5.
    EXPECT_EQ(correct, 3);
    EXPECT_FLOAT_EQ(accuracy, 7.5f);

    const std::string repeated = writeFile("a,a,label\n1,2,x\n3,4,y\n");
    struct Refused {
        // Index 3 is one past the last column, -1 lies before the first, and the third file has
        // two columns named "a" although its index 2 is valid.
        std::string file;
        int index;
    } refused[] = {{training, 3}, {training, -1}, {repeated, 2}};
    for (const Refused& r : refused) {
        // Reset on each pass, so that a value written during one refusal cannot be carried into
        // the checks of the next.
        accuracy = -1.0f;
        rows = correct = -1;
        captured([&] {
            tree = kvr::ml::createDecisionTree_disk_version(accuracy, rows, correct, r.index, 3, 0, unused, r.file,
                                                            test);
        });
        EXPECT_EQ(tree, nullptr) << r.index;
        EXPECT_EQ(accuracy, -1.0f);
        EXPECT_EQ(rows, -1);
        EXPECT_EQ(correct, -1);
    }
    // A file that cannot be opened is a fatal error that throws, unlike the refusals above, which
    // return null.
    EXPECT_EQ(fatalMessage([&] {
                  kvr::ml::createDecisionTree_disk_version(accuracy, rows, correct, 0, 3, 0, unused,
                                                           training + ".missing", test);
              }),
              "load_data_file_cols() could not open file for reading: " + training + ".missing");
    for (const std::string& path : {training, test, repeated}) std::remove(path.c_str());
}

// Each tree node becomes an agent, its fields become node attributes, and a link of weight 1 runs
// from parent to child. The same checks run on the network in memory and on the copy read back
// from DyNetML, so saving and loading must keep all of it.
TEST(DecisionTree, WriteIntoNetworkAndDynetml)
{
    DecisionTree root;
    root.splitting_feature = "colour";
    root.predicted_value = "A";
    // Added red first, but branches are kept in order of their value, so blue becomes agent1 and
    // red agent2.
    root.add_leaf("red", "A", 3);
    root.add_leaf("blue", "B", 2);
    DecisionTreeNetwork net;
    root.toNetwork(net);
    const std::string file = test_support::tempPath(".xml", "dectree_net");
    net.save(file, kvr::DYNETML);
    DecisionTreeNetwork back;
    back.load(file, kvr::DYNETML);
    std::remove(file.c_str());

    for (const DecisionTreeNetwork* n : {&net, &back}) {
        SCOPED_TRACE(n == &net ? "written" : "read back");
        // This has to be an ASSERT: front() on an empty container is undefined, so the test must
        // stop here.
        ASSERT_EQ(n->nodeSets.size(), 1u);
        const CNodeSet& agents = n->nodeSets.front();
        EXPECT_EQ(agents.id.id, "agents");
        EXPECT_EQ(std::string(agents.id.type), "Agent");
        EXPECT_EQ(agents.nodeIds, (std::vector<kvr::string_lowercase>{"agent0", "agent1", "agent2"}));
        // Reads one attribute for all three agents in node order. googletest's ASSERT macros
        // cannot be used in a function that returns a value, so a missing column is reported with
        // EXPECT and the early return keeps the end iterator from being dereferenced.
        const auto values = [&](const char* name) {
            Strings out;
            const auto column = agents.nodeAttributes.find(name);
            EXPECT_NE(column, agents.nodeAttributes.end()) << name;
            if (column == agents.nodeAttributes.end()) return out;
            EXPECT_EQ(column->second.multiplicity, CNodeAttributeValues::MULTIPLE) << name;
            for (int i = 0; i < 3; ++i) out.push_back(column->second.getValueAsString(i));
            return out;
        };
        EXPECT_EQ(values("is_leaf"), (Strings{"0", "1", "1"}));
        EXPECT_EQ(values("num_samples"), (Strings{"0", "2", "3"}));  // blue before red
        EXPECT_EQ(values("splitting_feature"), (Strings{"colour", "", ""}));
        EXPECT_EQ(values("predicted_value"), (Strings{"A", "B", "A"}));
        ASSERT_EQ(n->graphs.size(), 1u);
        const auto& graph = n->graphs.front();
        EXPECT_EQ(graph.id.id, "DecisionTreeGraph");
        EXPECT_EQ(graph.rows(), 3);
        EXPECT_EQ(graph.cols(), 3);
        // Rows are parents and columns are children: only row 0 has links, to 1 and 2, and nothing
        // points back to the root.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(graph(i, j), (i == 0 && j > 0) ? 1.0f : 0.0f) << i << "," << j;
    }
}

namespace {

// Reads a manifest with seven fields per case, split on whitespace, so no field may be empty or
// contain a space. It prints a "tree" line per case and, if a tree grew, "pred" and "acc" lines.
// Its tie rules must stay equal to the learner's: the smallest string among equal counts, the
// first feature among equal scores. The accuracy is computed from the engine's predictions, not
// from the script's own. read() drops what follows the last newline, so each table file must end
// with one.
const char* const kOracle = R"PY(
import math, sys
from collections import Counter
from sklearn.metrics import accuracy_score

def read(path):
    lines = open(path).read().split("\n")[:-1]
    header = [h.strip() for h in lines[0].split(",")]
    table = {h: [] for h in header}
    for line in lines[1:]:
        for h, cell in zip(header, line.split(",")):
            table[h].append(cell.strip())
    return table

def most_common(values):
    counts = Counter(values)
    return min(counts, key=lambda v: (-counts[v], v))

class Node:
    def __init__(self, leaf, feature, predicted, samples):
        self.leaf, self.feature, self.predicted, self.samples = leaf, feature, predicted, samples
        self.branches = {}

def one_level(name, column, classes):
    node = Node(False, name, most_common(classes), 0)
    for v in sorted(set(column)):
        counts = Counter(c for x, c in zip(column, classes) if x == v)
        best = max(counts.values())
        node.branches[v] = Node(True, "", min(c for c in counts if counts[c] == best), best)
    return node

def predict(node, row):
    while not node.leaf:
        child = node.branches.get(row.get(node.feature, ""))
        if child is None:
            break
        node = child
    return node.predicted

def score(node, table, cls, features):
    n = len(table[cls])
    right = 0
    for i in range(n):
        row = {f: table[f][i] for f in features if f in table}
        right += predict(node, row) == row.get(cls, "")
    p, q = right / n, (n - right) / n
    h = -sum(x * math.log2(x) for x in (p, q) if x > 0)
    return 1 - h

def grow(table, features, cls, depth, minimum):
    if depth == 0 or not features:
        return None
    if len(table.get(features[0], [])) < minimum:
        return None
    best, best_score = None, -math.inf
    for f in features:
        if f == cls:
            continue
        cand = one_level(f, table[f], table[cls])
        s = score(cand, table, cls, features)
        if s > best_score:
            best, best_score = cand, s
    if best is None:
        return None
    rest = list(features)
    rest.remove(best.feature)
    for v in sorted(best.branches):
        rows = [i for i, x in enumerate(table[best.feature]) if x == v]
        sub = grow({f: [table[f][i] for i in rows] for f in rest}, rest, cls, depth - 1, minimum)
        if sub is not None:
            best.branches[v] = sub
    return best

def text(node, value):
    out = "(%s:%d:%s:%s:%d" % (value, node.leaf, node.feature, node.predicted, node.samples)
    for v in sorted(node.branches):
        out += text(node.branches[v], v)
    return out + ")"

for case in open(sys.argv[1]).read().split("\n"):
    if not case:
        continue
    name, train, test, engine, cls, depth, minimum = case.split()
    table = read(train)
    features = sorted(table)
    tree = grow(table, features, cls, int(depth), int(minimum))
    print("tree", name, "none" if tree is None else text(tree, "root"))
    if tree is None:
        continue
    tested = read(test)
    rows = [{f: tested[f][i] for f in tested} for i in range(len(tested[cls]))]
    print("pred", name, " ".join(predict(tree, r) for r in rows))
    engine_pred = open(engine).read().split()
    print("acc", name, accuracy_score([r[cls] for r in rows], engine_pred))
)PY";

// A random categorical table whose class depends on some columns, with noise.
DataTable randomTable(std::mt19937& rng, int rows, int columns, const std::vector<int>& cardinality,
                      const std::string& className, int classes)
{
    DataTable data;
    std::uniform_int_distribution<int> noise(0, 9);
    for (int r = 0; r < rows; ++r) {
        int sum = 0;
        for (int c = 0; c < columns; ++c) {
            const int v = std::uniform_int_distribution<int>(0, cardinality[static_cast<std::size_t>(c)] - 1)(rng);
            // Only even-numbered columns feed the class; the odd ones are distractors that the
            // learner should tend to pass over.
            if (c % 2 == 0) sum += v;
            data["c" + std::to_string(c)].push_back("v" + std::to_string(v));
        }
        // In 3 of 10 draws the label is random, otherwise it follows the sum. With values 2, 4, 3
        // and three classes, column 1 is ignored, the sum is 5 and 5 % 3 gives k2.
        const int label = noise(rng) < 3 ? std::uniform_int_distribution<int>(0, classes - 1)(rng) : sum % classes;
        data[className].push_back("k" + std::to_string(label));
    }
    return data;
}

// Writes columns in the table's key order without quoting, so cells must not contain commas or
// newlines. The row count comes from the first column: the table needs at least one, and all must
// be equally long.
std::string toCsv(const DataTable& data)
{
    std::ostringstream out;
    std::string sep;
    for (const auto& column : data) out << sep << column.first, sep = ",";
    out << "\n";
    const std::size_t rows = data.begin()->second.size();
    for (std::size_t r = 0; r < rows; ++r) {
        // The separator is still a comma from the line before; without clearing it each row would
        // begin with an empty cell.
        sep.clear();
        for (const auto& column : data) out << sep << column.second[r], sep = ",";
        out << "\n";
    }
    return out.str();
}

}  // namespace

// Grows twenty random trees here, writes their tables and predictions to files, lets one Python
// run repeat the work, and compares the two by case name.
TEST(DecisionTree, MatchesPythonOracleOnRandomTables)
{
    // The fixed seed gives the same tables on each run with one standard library. The
    // distributions may differ between libraries, so do not hard-code expected trees. Adding or
    // reordering a draw changes all later cases.
    std::mt19937 rng(20261217);
    std::ostringstream manifest;
    std::map<std::string, std::string> engineTrees, enginePredictions;
    std::map<std::string, float> engineAccuracy;
    std::vector<std::string> files;
    for (int k = 0; k < 20; ++k) {
        const std::string name = "case" + std::to_string(k);
        const int columns = std::uniform_int_distribution<int>(3, 6)(rng);
        std::vector<int> cardinality;
        for (int c = 0; c < columns; ++c) cardinality.push_back(std::uniform_int_distribution<int>(2, 5)(rng));
        const std::string className = k % 2 == 0 ? "cls" : "a_class";  // last or first in column order
        const int classes = std::uniform_int_distribution<int>(2, 4)(rng);
        const int depth = std::uniform_int_distribution<int>(1, 4)(rng);
        const int minimum = std::uniform_int_distribution<int>(0, 10)(rng);
        const DataTable train =
            randomTable(rng, std::uniform_int_distribution<int>(100, 300)(rng), columns, cardinality, className,
                        classes);
        // Same columns and value ranges as the training table, but fresh rows. A value that never
        // reached some branch in training can turn up here, which exercises the fallback to an
        // inner node's answer.
        const DataTable test = randomTable(rng, 60, columns, cardinality, className, classes);

        std::unique_ptr<DecisionTree> tree = grow(train, className, depth, minimum);
        engineTrees[name] = serialize(tree.get());
        std::string predictions;
        if (tree) {
            FeatureList features;
            dectree_utils::get_map_keys(features, test);
            for (std::size_t r = 0; r < test.at(className).size(); ++r) {
                kvr::ml::RowMap row;
                dectree_utils::get_row_map(row, test, features, static_cast<int>(r));
                predictions += tree->run_model(row) + " ";
            }
            int correct = 0;
            int rows = 0;
            float accuracy = 0.0f;
            kvr::ml::test_model(correct, rows, accuracy, *tree, test, features, className);
            engineAccuracy[name] = accuracy;
            // Drops the trailing space, because the text is later compared exactly with Python's
            // space-joined list.
            if (!predictions.empty()) predictions.pop_back();
        }
        enginePredictions[name] = predictions;
        const std::string trainFile = writeFile(toCsv(train));
        const std::string testFile = writeFile(toCsv(test));
        // Written even when no tree grew, so that the manifest line keeps all seven fields; the
        // script does not open it in that case.
        const std::string predFile = writeFile(predictions + "\n");
        files.insert(files.end(), {trainFile, testFile, predFile});
        manifest << name << " " << trainFile << " " << testFile << " " << predFile << " " << className << " "
                 << depth << " " << minimum << "\n";
    }
    const std::string manifestFile = writeFile(manifest.str());
    files.push_back(manifestFile);
    const std::string output = test_support::runPython(kOracle, {manifestFile});
    // Python has finished with the files by now. Removing them before the checks means a failed
    // ASSERT cannot leave them behind.
    for (const std::string& path : files) std::remove(path.c_str());

    std::map<std::string, std::string> oracleTrees, oraclePredictions;
    std::map<std::string, double> sklearnAccuracy;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, name, rest;
        fields >> kind >> name;
        // Skips the space after the name and keeps the rest whole, since a prediction list itself
        // contains spaces.
        std::getline(fields >> std::ws, rest);
        if (kind == "tree") oracleTrees[name] = rest;
        if (kind == "pred") oraclePredictions[name] = rest;
        if (kind == "acc") sklearnAccuracy[name] = std::stod(rest);
    }
    // The script prints a tree line even for "none", so a smaller count means that it stopped
    // early; its output is then shown.
    ASSERT_EQ(oracleTrees.size(), 20u) << output;
    int grown = 0;
    for (const auto& entry : engineTrees) {
        SCOPED_TRACE(entry.first);
        EXPECT_EQ(entry.second, oracleTrees[entry.first]);
        // For these cases the script prints no predictions or accuracy, so there is nothing
        // further to compare.
        if (entry.second == "none") continue;
        ++grown;
        EXPECT_EQ(enginePredictions[entry.first], oraclePredictions[entry.first]);
        // Checked first because operator[] would insert 0 for a missing case and hide that the
        // line never came.
        ASSERT_EQ(sklearnAccuracy.count(entry.first), 1u);
        // The engine's accuracy runs to 10 and scikit-learn's to 1, hence the division. The
        // tolerance covers the float the engine stores.
        EXPECT_NEAR(engineAccuracy[entry.first] / 10.0, sklearnAccuracy[entry.first], 1e-6);
    }
    EXPECT_GE(grown, 15);  // the comparison covers grown trees, not just empty results
}
