/*
 * Grows a random forest from a network table or a training file and can write its trees into a
 * network as graphs. Both create functions load a table, divide its row count by the number of
 * trees to get the sample size, and pass on to growForest, which draws rows for each tree and
 * builds the tree from them. A second source of chance is RandomForestTreeBuilder, which offers a
 * random part of the columns each time a splitting feature is chosen.
 */
#include "kelvra/ml/random_forest.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace kvr {
namespace ml {

namespace {

// n / trees in single precision, truncated. A tree count of 0 (or below)
// gives 0 instead of converting an infinite or negative quotient.
int sampleSize(std::size_t n, int num_trees)
{
    if (num_trees <= 0) return 0;
    return static_cast<int>(static_cast<float>(n) / static_cast<float>(num_trees));
}

// Each pass adds one entry to samples and one to trees, so samples[t] holds the row indices that
// trees[t] was grown from.
std::unique_ptr<RandomForest> growForest(const DataTable& data, const FeatureList& features,
                                         const std::string& class_name, std::size_t n, int s, int max_depth,
                                         int min_instances, int num_trees, unsigned num_features)
{
    auto forest = std::make_unique<RandomForest>();
    RandomForestTreeBuilder builder(class_name, num_features);
    for (int t = 0; t < num_trees; ++t) {
        DataTable sample;
        get_sample_data(forest->samples, sample, data, features, static_cast<int>(n), s);
        forest->trees.push_back(make_tree2(sample, features, max_depth, min_instances, builder));
    }
    return forest;
}

}  // namespace

float RandomForestTreeBuilder::get_splitting_feature(std::unique_ptr<DecisionTree>& best_tree,
                                                     std::string& best_feature, const DataTable& data,
                                                     const FeatureList& features)
{
    // Added in 64 bits, because the largest unsigned num_features would wrap to 0. The extra place
    // allows for the class column being drawn: with num_features 2 and five columns, three are
    // drawn, leaving two others if the class is among them and three if not.
    const std::uint64_t wanted = static_cast<std::uint64_t>(num_features) + 1;
    const int k = static_cast<int>(std::min<std::uint64_t>(wanted, features.size()));
    FeatureList drawn;
    dectree_utils::get_random_subset_without_replacement(drawn, features, k);
    // Removing the class column and appending it again leaves it in the list once and last,
    // whether or not it was drawn.
    const auto classColumn = std::find(drawn.begin(), drawn.end(), class_name);
    if (classColumn != drawn.end()) drawn.erase(classColumn);
    drawn.push_back(class_name);
    return inner.get_splitting_feature(best_tree, best_feature, data, drawn);
}

// Fills sample with s rows drawn with replacement and appends their indices to samples. One list
// of indices serves all columns, so the cells of a sampled row still belong together. A missing
// column or cell becomes empty text, and the draw throws if s exceeds n.
void get_sample_data(std::vector<std::vector<int>>& samples, DataTable& sample, const DataTable& data,
                     const FeatureList& features, int n, int s)
{
    sample.clear();
    // A negative n would convert to an enormous size, hence the lower bound of 0.
    std::vector<int> population(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) population[static_cast<std::size_t>(i)] = i;
    std::vector<int> drawn;
    dectree_utils::get_random_subset_with_replacement(drawn, population, s);
    for (const std::string& name : features) {
        const auto source = data.find(name);
        std::vector<std::string>& column = sample[name];
        column.assign(drawn.size(), std::string());
        if (source == data.end()) continue;
        for (std::size_t r = 0; r < drawn.size(); ++r) {
            const std::size_t index = static_cast<std::size_t>(drawn[r]);
            if (index < source->second.size()) column[r] = source->second[index];
        }
    }
    samples.push_back(std::move(drawn));
}

// Returns null if loading fails or there are too few rows per tree. Of the reference parameters
// only rows is written, once the row count has passed the first check; the unnamed ones stay as
// they were.
std::unique_ptr<RandomForest> createRandomForest(float&, int& rows, int&, int max_depth, int min_instances,
                                                 int num_trees, unsigned num_features,
                                                 const std::string& class_name, const DecisionTreeNetwork& network,
                                                 const std::string& id, const std::string& mode)
{
    DataTable data;
    FeatureList features;
    if (!detail::loadNetworkTable(data, features, network, id, mode)) return nullptr;
    const auto classColumn = data.find(class_name);
    const std::size_t n = classColumn == data.end() ? 0 : classColumn->second.size();
    // Compared as signed values, so that a negative num_trees does not turn into a huge unsigned
    // one. A missing class column counts as 0 rows.
    if (static_cast<long long>(n) <= static_cast<long long>(num_trees)) {
        std::cout << "We have fewer instances than we have models to create...That is impossible." << std::endl;
        return nullptr;
    }
    rows = static_cast<int>(n);
    const int s = sampleSize(n, num_trees);
    // Catches a request for no trees: 5 rows and 0 trees pass the check above, but sampleSize
    // gives 0.
    if (s <= 0) {
        std::cout << "createRandomForest(): sample_size == 0" << std::endl;
        return nullptr;
    }
    return growForest(data, features, class_name, n, s, max_depth, min_instances, num_trees, num_features);
}

std::unique_ptr<RandomForest> createRandomForest_disk_version(int class_index, int& rows, int max_depth,
                                                              int min_instances, int num_trees,
                                                              unsigned num_features,
                                                              const std::string& training_file,
                                                              const std::string&)
{
    DataTable data;
    FeatureList header;
    if (!detail::loadTrainingFile(data, header, training_file, class_index)) return nullptr;
    const std::string class_name = header[static_cast<std::size_t>(class_index)];
    const std::size_t n = data[class_name].size();
    rows = static_cast<int>(n);
    // 10 rows and 3 trees give 3 rows per tree; fewer rows than trees give 0 and therefore null.
    const int s = sampleSize(n, num_trees);
    if (s <= 0) return nullptr;
    return growForest(data, header, class_name, n, s, max_depth, min_instances, num_trees, num_features);
}

void RandomForest::toNetwork(DecisionTreeNetwork& network) const
{
    const kvr::NodeSetID agents(kvr::NodeSetType("Agent"), "agents");
    auto nodeSet = network.addNodeSet(agents, 0);
    // The iterators are used again after further addGraph calls, so those calls must leave them
    // valid.
    std::vector<DecisionTreeNetwork::GraphsIterator> written;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        auto graph = network.addGraph(kvr::GraphID(agents, agents, "RandomForestGraph_" + std::to_string(i)));
        written.push_back(graph);
        // A null tree still has its graph, so the number in the graph's name keeps matching the
        // index in trees.
        if (!trees[i]) continue;
        const int root = trees[i]->toNode(*nodeSet);
        const int count = static_cast<int>(nodeSet->nodeIds.size());
        // The graph is sized after toNode, when the node set holds this tree's nodes, and before
        // toGraph_recursive uses it.
        graph->resizeAndKeepData(count, count);
        trees[i]->toGraph_recursive(root, *nodeSet, *graph);
    }
    // Every graph of a network spans its node sets whole.
    const int count = static_cast<int>(nodeSet->nodeIds.size());
    // Earlier graphs were sized to a smaller node set. If it held 3 nodes after the first tree and
    // 8 after the second, the first graph grows here from 3 by 3 to 8 by 8.
    for (auto& graph : written) graph->resizeAndKeepData(count, count);
}

}  // namespace ml
}  // namespace kvr
