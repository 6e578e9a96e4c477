#pragma once
// Random forests: decision trees grown on bootstrap samples of the rows, each
// split choosing among a random subset of the columns.

#include <memory>
#include <string>
#include <vector>

#include "kelvra/ml/decision_tree.h"

namespace kvr {
namespace ml {

class RandomForest {
public:
    // Tree roots in building order; an entry is empty when its induction
    // gave no tree.
    std::vector<std::unique_ptr<DecisionTree>> trees;
    // Per tree, the source row indices of its sample in draw order.
    std::vector<std::vector<int>> samples;

    // Adds the node set "agents" (type "Agent") and one graph
    // "RandomForestGraph_<i>" per entry of `trees`, every tree written into
    // its own graph over the shared node set. An empty entry gets a graph
    // without links. At the end every graph covers all nodes of the set.
    void toNetwork(DecisionTreeNetwork& network) const;
};

// Draws num_features + 1 columns (at most all) without replacement, drops the
// class column from them, and lets the decision-tree chooser pick among the
// rest.
class RandomForestTreeBuilder : public TreeBuilderBase {
public:
    const std::string& class_name;  // the caller's text, which outlives the chooser
    unsigned num_features;
    DecisionTreeTreeBuilder inner;

    RandomForestTreeBuilder(const std::string& className, unsigned numFeatures)
        : class_name(className), num_features(numFeatures), inner(className)
    {
    }
    float get_splitting_feature(std::unique_ptr<DecisionTree>& best_tree, std::string& best_feature,
                                const DataTable& data, const FeatureList& features) override;
};

// Draws s row indices of 0 .. n-1 with replacement, fills `sample` (cleared
// first) with those rows of the listed columns and appends the indices to
// `samples`.
void get_sample_data(std::vector<std::vector<int>>& samples, DataTable& sample, const DataTable& data,
                     const FeatureList& features, int n, int s);

// A forest on the graph or node set `id`; `rows` receives the row count.
// Nothing (with one line on standard output) for an unusable table.
std::unique_ptr<RandomForest> createRandomForest(float& accuracy, int& rows, int& count, int max_depth,
                                                 int min_instances, int num_trees, unsigned num_features,
                                                 const std::string& class_name, const DecisionTreeNetwork& network,
                                                 const std::string& id, const std::string& mode);

// A forest on a training file (class column by header index); the second
// file is not used.
std::unique_ptr<RandomForest> createRandomForest_disk_version(int class_index, int& rows, int max_depth,
                                                              int min_instances, int num_trees,
                                                              unsigned num_features,
                                                              const std::string& training_file,
                                                              const std::string& second_file);

}  // namespace ml
}  // namespace kvr
