// Random forests: sample sizes and messages of the entries, the column draw
// of the forest chooser, trees checked against the decision tree grown on
// each recorded sample, reproducibility under the test seed, and writing a
// forest into a network (expected layouts worked by hand).

#include <gtest/gtest.h>

#include "dectree_test_helpers.h"
#include "kelvra/ml/random_forest.h"

using kvr::ml::DataTable;
using kvr::ml::DecisionTree;
using kvr::ml::DecisionTreeNetwork;
using kvr::ml::FeatureList;
using kvr::ml::RandomForest;
using dectree_test::captured;
using dectree_test::serialize;
using dectree_test::writeFile;

namespace {

// A node set "people" of n nodes with three single-valued attributes.
DecisionTreeNetwork peopleNetwork(int n)
{
    // The values follow from the index alone, so two networks of the same size are equal. Every
    // red node is "k1"; among the blue ones, those of size "l" are "k2" and those of size "s" are
    // mixed: node 2 is "k2", node 4 is "k1". A tree therefore has something to learn but can't
    // separate the classes fully.
    DecisionTreeNetwork net;
    auto people = net.addNodeSet(kvr::NodeSetID(kvr::Agent, "people"), n);
    for (int i = 0; i < n; ++i) {
        const auto set = [&](const char* name, const std::string& value) {
            people->addNodeAttribute(i, CAttribute(name, AttributeType::CATEGORY_TEXT, true, CData(value)));
        };
        set("colour", i % 3 == 0 ? "red" : "blue");
        set("size", i % 2 == 0 ? "s" : "l");
        set("kind", (i % 3 == 0 || i % 4 == 0) ? "k1" : "k2");
    }
    return net;
}

struct ForestRun {
    std::unique_ptr<RandomForest> forest;
    std::string printed;
    int rows = -1;
};

ForestRun forestOf(int n, int trees, unsigned features, int depth = 3, int minimum = 0)
{
    // The network is destroyed on return while the callers go on reading the forest, so the trees
    // and samples must not depend on it.
    const DecisionTreeNetwork net = peopleNetwork(n);
    ForestRun run;
    float accuracy = -1.0f;
    int count = -1;
    run.printed = captured([&] {
        run.forest = kvr::ml::createRandomForest(accuracy, run.rows, count, depth, minimum, trees, features,
                                                 "people_kind", net, "people", "nodeset_type");
    });
    // Both are passed in, but the call leaves them at their start values, so they tell a caller
    // nothing about the forest.
    EXPECT_EQ(accuracy, -1.0f);
    EXPECT_EQ(count, -1);
    return run;
}

std::unique_ptr<DecisionTree> leaf(const std::string& value, int count)
{
    auto tree = std::make_unique<DecisionTree>();
    tree->is_leaf = true;
    tree->predicted_value = value;
    tree->num_samples = count;
    return tree;
}

}  // namespace

TEST(RandomForest, SampleSizesAndRefusals)
{
    // The sample size is the row count divided by the tree count, rounded down: 10 / 3 gives 3 and
    // 3 / 2 gives 1. As many trees as rows is refused already, although 10 / 10 would give 1. Zero
    // and negative tree counts end in the message for an empty sample.
    struct Case {
        int rows;
        int trees;
        std::size_t sample;  // 0: no forest
        std::string message;
    } cases[] = {
        {10, 3, 3, ""},
        {3, 2, 1, ""},
        {10, 10, 0, "We have fewer instances than we have models to create...That is impossible.\n"},
        {10, 11, 0, "We have fewer instances than we have models to create...That is impossible.\n"},
        {4, 0, 0, "createRandomForest(): sample_size == 0\n"},
        {4, -2, 0, "createRandomForest(): sample_size == 0\n"},  // no negative sample size is drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.trees) + " trees");
        ForestRun run = forestOf(c.rows, c.trees, 5);
        if (c.sample == 0) {
            EXPECT_EQ(run.forest, nullptr);
            EXPECT_EQ(run.printed, c.message);
            continue;
        }
        ASSERT_NE(run.forest, nullptr) << run.printed;
        EXPECT_EQ(run.rows, c.rows);
        EXPECT_EQ(run.forest->trees.size(), static_cast<std::size_t>(c.trees));
        // The two lists run in parallel: entry t of samples holds the row numbers that tree t was
        // grown on.
        ASSERT_EQ(run.forest->samples.size(), static_cast<std::size_t>(c.trees));
        for (const auto& sample : run.forest->samples) {
            EXPECT_EQ(sample.size(), c.sample);
            for (int index : sample) {
                EXPECT_GE(index, 0);
                EXPECT_LT(index, c.rows);
            }
        }
    }
    const DecisionTreeNetwork net = peopleNetwork(10);
    float accuracy = 0.0f;
    int rows = -1;
    int count = 0;
    std::unique_ptr<RandomForest> forest;
    std::string out = captured([&] {
        forest = kvr::ml::createRandomForest(accuracy, rows, count, 3, 0, 2, 5, "people_kind", net, "nobody",
                                             "nodeset_type");
    });
    EXPECT_EQ(forest, nullptr);
    EXPECT_EQ(out, "failed correctly......\n");
}

TEST(RandomForest, TreesMatchDecisionTreesOnTheirSamples)
{
    // Builds the same 40 nodes that forestOf builds for itself, so a recorded sample index picks
    // the same row in "data".
    const DecisionTreeNetwork net = peopleNetwork(40);
    DataTable data;
    ASSERT_EQ(kvr::ml::cnetwork2data(data, net, "people", "nodeset_type"), 0);
    FeatureList features;
    dectree_utils::get_map_keys(features, data);
    // The table has three columns, so each of these limits lets the chooser see all of them, and
    // the trees must equal plain decision trees. 4000000000 doesn't fit a signed int, so it also
    // checks that the limit is handled as an unsigned number.
    for (unsigned numFeatures : {3u, 7u, 4000000000u}) {
        ForestRun run = forestOf(40, 4, numFeatures, 3, 2);
        ASSERT_NE(run.forest, nullptr);
        for (std::size_t t = 0; t < run.forest->trees.size(); ++t) {
            DataTable sample;
            for (const std::string& name : features)
                for (int index : run.forest->samples[t]) sample[name].push_back(data[name][static_cast<std::size_t>(index)]);
            kvr::ml::DecisionTreeTreeBuilder builder("people_kind");
            std::unique_ptr<DecisionTree> expected;
            captured([&] { expected = kvr::ml::make_tree2(sample, features, 3, 2, builder); });
            EXPECT_EQ(serialize(run.forest->trees[t].get()), serialize(expected.get())) << "tree " << t;
        }
    }
    // Samples of 4 rows under a minimum of 5 leave every entry empty.
    ForestRun small = forestOf(40, 10, 3, 3, 5);
    ASSERT_NE(small.forest, nullptr);
    ASSERT_EQ(small.forest->trees.size(), 10u);
    // The list still has ten entries, so code that walks over a forest's trees has to expect null
    // ones.
    for (const auto& tree : small.forest->trees) EXPECT_EQ(tree, nullptr);
}

TEST(RandomForest, ChooserDrawsColumns)
{
    const DataTable data = {{"cls", {"p", "q", "q"}}, {"x", {"a", "b", "b"}}};
    const std::string className = "cls";
    // With a limit of 0 a single column is still drawn per call, either "cls" or "x". Since the
    // class column can't be split on, some calls find nothing.
    kvr::ml::RandomForestTreeBuilder builder(className, 0);
    int chosen = 0;
    int none = 0;
    // If both columns are equally likely, 60 calls miss one given outcome with a chance of 1 in 2
    // to the power 60, so this loop needs no seed.
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<DecisionTree> tree;
        std::string feature;
        builder.get_splitting_feature(tree, feature, data, {"cls", "x"});
        if (tree) {
            EXPECT_EQ(feature, "x");
            ++chosen;
        } else {
            EXPECT_EQ(feature, "");
            ++none;
        }
    }
    EXPECT_GT(chosen, 0);
    EXPECT_GT(none, 0);  // the class column alone was drawn

    // Whole forests: a split whose one drawn column is the class column ends
    // its branch with the could-not-split line.
    dectree_utils::set_test_seed(5);
    ForestRun run = forestOf(30, 6, 0, 4, 0);
    dectree_utils::clear_test_seed();
    ASSERT_NE(run.forest, nullptr);
    EXPECT_NE(run.printed.find("make_tree() could not split...done with this branch\n"), std::string::npos);
}

TEST(RandomForest, SeedHookRepeatsForests)
{
    // The seed has to be set again before the second forest, since the first one has moved the
    // sequence on. With a limit of one column, both the row samples and the column draws have to
    // repeat.
    dectree_utils::set_test_seed(1234);
    ForestRun first = forestOf(30, 5, 1);
    dectree_utils::set_test_seed(1234);
    ForestRun second = forestOf(30, 5, 1);
    dectree_utils::clear_test_seed();
    ASSERT_NE(first.forest, nullptr);
    ASSERT_NE(second.forest, nullptr);
    EXPECT_EQ(first.forest->samples, second.forest->samples);
    ASSERT_EQ(first.forest->trees.size(), second.forest->trees.size());
    for (std::size_t t = 0; t < first.forest->trees.size(); ++t)
        EXPECT_EQ(serialize(first.forest->trees[t].get()), serialize(second.forest->trees[t].get()));
    EXPECT_NE(first.forest->samples[0], first.forest->samples[1]);  // each draw has its own seed
}

TEST(RandomForest, FromFile)
{
    const std::string training = writeFile("colour,size,label\nred,s,A\nred,l,A\nblue,s,B\nblue,l,B\nred,s,A\n");
    int rows = -1;
    std::unique_ptr<RandomForest> forest;
    // Column 2, "label", holds the class and the header isn't counted as a row, so five rows are
    // reported and the two trees get 5 / 2 = 2 rows each.
    captured([&] { forest = kvr::ml::createRandomForest_disk_version(2, rows, 3, 0, 2, 5, training, "unused"); });
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(rows, 5);
    ASSERT_EQ(forest->samples.size(), 2u);
    for (const auto& sample : forest->samples) EXPECT_EQ(sample.size(), 2u);
    // Six trees over five rows: a sample size of 0 gives nothing, silently.
    const std::string out =
        captured([&] { forest = kvr::ml::createRandomForest_disk_version(2, rows, 3, 0, 6, 5, training, ""); });
    EXPECT_EQ(forest, nullptr);
    EXPECT_EQ(out, "");
    rows = -1;
    // Columns are counted from 0, so 3 lies past the last of the three. The call returns null and
    // leaves the row count at -1.
    EXPECT_EQ(kvr::ml::createRandomForest_disk_version(3, rows, 3, 0, 2, 5, training, ""), nullptr);
    EXPECT_EQ(rows, -1);
    std::remove(training.c_str());
}

TEST(RandomForest, WriteIntoNetwork)
{
    // Tree 0: a root with two leaves; tree 1: a root with one leaf.
    auto first = std::make_unique<DecisionTree>();
    first->splitting_feature = "colour";
    first->predicted_value = "A";
    first->add_branch("red", leaf("A", 2));
    first->add_branch("blue", leaf("B", 1));
    auto second = std::make_unique<DecisionTree>();
    second->splitting_feature = "size";
    second->predicted_value = "B";
    second->add_branch("s", leaf("B", 4));

    RandomForest forest;
    forest.trees.push_back(std::move(first));
    forest.trees.push_back(std::move(second));
    DecisionTreeNetwork net;
    forest.toNetwork(net);
    const std::string file = test_support::tempPath(".xml", "forest_net");
    net.save(file, kvr::DYNETML);
    DecisionTreeNetwork back;
    back.load(file, kvr::DYNETML);
    std::remove(file.c_str());
    for (const DecisionTreeNetwork* n : {&net, &back}) {
        SCOPED_TRACE(n == &net ? "written" : "read back");
        ASSERT_EQ(n->nodeSets.size(), 1u);
        // The trees share one node set, and the numbering runs on from tree to tree: tree 0 takes
        // agent0 to agent2, tree 1 takes agent3 and agent4.
        EXPECT_EQ(n->nodeSets.front().nodeIds,
                  (std::vector<kvr::string_lowercase>{"agent0", "agent1", "agent2", "agent3", "agent4"}));
        const auto splitting = n->nodeSets.front().nodeAttributes.find("splitting_feature");
        ASSERT_NE(splitting, n->nodeSets.front().nodeAttributes.end());
        // Index 3 is the root of tree 1, the first node after the three of tree 0.
        EXPECT_EQ(splitting->second.getValueAsString(3), "size");
        ASSERT_EQ(n->graphs.size(), 2u);
        const std::vector<std::vector<std::pair<int, int>>> links = {{{0, 1}, {0, 2}}, {{3, 4}}};
        int g = 0;
        for (const auto& graph : n->graphs) {
            EXPECT_EQ(graph.id.id, "RandomForestGraph_" + std::to_string(g));
            // Each graph spans all five nodes, not just those of its own tree, so a node index
            // means the same in both graphs.
            EXPECT_EQ(graph.rows(), 5);
            EXPECT_EQ(graph.cols(), 5);
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    const auto& expected = links[static_cast<std::size_t>(g)];
                    const bool linked =
                        std::find(expected.begin(), expected.end(), std::make_pair(i, j)) != expected.end();
                    EXPECT_EQ(graph(i, j), linked ? 1.0f : 0.0f) << g << ": " << i << "," << j;
                }
            ++g;
        }
    }

    // An empty entry between two trees keeps its graph, without links.
    RandomForest gappy;
    gappy.trees.push_back(leaf("A", 1));
    gappy.trees.push_back(nullptr);
    gappy.trees.push_back(leaf("B", 2));
    DecisionTreeNetwork withGap;
    gappy.toNetwork(withGap);
    ASSERT_EQ(withGap.graphs.size(), 3u);
    EXPECT_EQ(withGap.nodeSets.front().nodeIds.size(), 2u);
    for (const auto& graph : withGap.graphs) {
        EXPECT_EQ(graph.rows(), 2);
        EXPECT_EQ(graph.edges.nonZeros(), 0u);
    }
    // The number in the id is the position in the forest, null entries included, so a graph can be
    // matched to its tree.
    EXPECT_EQ(std::next(withGap.graphs.begin())->id.id, "RandomForestGraph_1");
}
