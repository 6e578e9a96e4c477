#pragma once
// Decision trees over data tables of text values. A node splits on one
// column into one branch per text value; a candidate column is scored by how
// well a one-level majority tree on it alone classifies the rows (1 minus the
// binary entropy of its accuracy), and the best score wins.

#include <memory>
#include <string>

#include "kelvra/ml/dectree_data.h"
#include "kelvra/ml/dectree_utils.h"

namespace kvr {
namespace ml {

using DecisionTreeGraph = DecisionTreeNetwork::Graph;

// One node of a tree; the root stands for the whole tree. A node owns its
// subtrees.
class DecisionTree {
public:
    // Branch value (byte order) to the subtree it leads to.
    std::map<std::string, std::unique_ptr<DecisionTree>> branches;
    bool is_leaf = false;
    // An internal node: the most common class of its rows; a leaf: the
    // majority class of its branch value's rows.
    std::string predicted_value;
    std::string splitting_feature;  // empty for a leaf
    // A leaf: the rows of its branch value carrying its class; otherwise 0.
    int num_samples = 0;

    DecisionTree() = default;
    DecisionTree(const DecisionTree&) = delete;
    DecisionTree& operator=(const DecisionTree&) = delete;

    // A new leaf under `value`; throws when the value already has a subtree.
    void add_leaf(const std::string& value, const std::string& predicted, int count);
    // Puts the subtree under `value`, deleting what was there.
    void add_branch(const std::string& value, std::unique_ptr<DecisionTree> subtree);
    void delete_branch(const std::string& value);

    // The predicted class: a missing value counts as the empty text; a value
    // without a branch is answered by this node.
    std::string run_model(const RowMap& row) const;
    // run_model gives exactly the row's class value (missing: the empty text).
    bool test_instance(const RowMap& row, const std::string& class_name) const;

    // Appends this node ("agent<count>") with its four list-valued attributes
    // "is_leaf", "num_samples", "splitting_feature", "predicted_value";
    // returns its index.
    int toNode(CNodeSet& nodeSet) const;
    // Writes the subtree below the node at `index`: children in ascending
    // branch-value order, depth first, each linked from its parent with 1.
    // The graph grows with the node set.
    void toGraph_recursive(int index, CNodeSet& nodeSet, DecisionTreeGraph& graph) const;
    // Adds the node set "agents" (type "Agent") and the graph
    // "DecisionTreeGraph" over it, and writes the tree there.
    void toNetwork(DecisionTreeNetwork& network) const;
};

// A split chooser: stores the chosen one-level tree in `best_tree` and its
// column in `best_feature` (both untouched when nothing is chosen) and
// returns the best score.
class TreeBuilderBase {
public:
    virtual ~TreeBuilderBase() = default;
    virtual float get_splitting_feature(std::unique_ptr<DecisionTree>& best_tree, std::string& best_feature,
                                        const DataTable& data, const FeatureList& features) = 0;
};

// Tries every listed column except the class column; the largest score wins,
// the first listed among equal scores.
class DecisionTreeTreeBuilder : public TreeBuilderBase {
public:
    std::string class_name;

    explicit DecisionTreeTreeBuilder(const std::string& className) : class_name(className) {}
    float get_splitting_feature(std::unique_ptr<DecisionTree>& best_tree, std::string& best_feature,
                                const DataTable& data, const FeatureList& features) override;
};

// The one-level tree of a column against the class column.
std::unique_ptr<DecisionTree> make_single_node_tree(const std::string& name, const std::vector<std::string>& column,
                                                    const std::vector<std::string>& classes);
// The most frequent text, the smallest in byte order on ties.
std::string get_most_common_value(const std::vector<std::string>& values);
// Binary entropy of the tree's accuracy on the table.
float get_entropy(const DecisionTree& tree, const DataTable& data, const std::string& class_name,
                  const FeatureList& features);
// 1 - get_entropy.
float get_info_gain(const DecisionTree& tree, const DataTable& data, const std::string& class_name,
                    const FeatureList& features);

// Grows a tree; nothing when the depth limit is 0, the feature list empty,
// the rows fewer than the minimum (a negative minimum sets no limit) or no
// column can be chosen. A negative depth sets no limit.
std::unique_ptr<DecisionTree> make_tree2(const DataTable& data, const FeatureList& features, int max_depth,
                                         int min_instances, TreeBuilderBase& builder);

// Counts correct predictions over the table's rows; accuracy is correct /
// rows x 10 (0 without rows). Returns the accuracy.
float test_model(int& correct, int& rows, float& accuracy, const DecisionTree& tree, const DataTable& data,
                 const FeatureList& features, const std::string& class_name);

// Grows a tree on the graph or node set `id` of the network; the three
// outputs are not written.
std::unique_ptr<DecisionTree> createDecisionTree(float& accuracy, int& count, int& count2, int max_depth,
                                                 int min_instances, const std::string& class_name,
                                                 const DecisionTreeNetwork& network, const std::string& id,
                                                 const std::string& mode);

// Grows a tree on a training file (class column by header index) and tests it
// on a second file. Nothing, outputs untouched, for an unusable training file
// or when no tree grows.
std::unique_ptr<DecisionTree> createDecisionTree_disk_version(float& accuracy, int& test_rows, int& correct,
                                                              int class_index, int max_depth, int min_instances,
                                                              const DecisionTreeNetwork& network,
                                                              const std::string& training_file,
                                                              const std::string& test_file);

namespace detail {
// Reads a training file and its header with the delimiter ","; false unless
// the class index lies inside the header, the header has at least two names
// and every header column is as long as the first and not empty.
bool loadTrainingFile(DataTable& data, FeatureList& header, const std::string& path, int class_index);

// Turns a network into a table for training and lists its columns; prints
// why and answers false when the mode fails or only one column results.
bool loadNetworkTable(DataTable& data, FeatureList& features, const DecisionTreeNetwork& network,
                      const std::string& id, const std::string& mode);
}  // namespace detail

// Placeholders of a model interface; they do nothing.
class MlResult {
};

class MlModel {
public:
    virtual ~MlModel() = default;
    virtual void run(MlResult& result) = 0;
};

class DecisionTreeModel : public MlModel {
public:
    void run(MlResult& result) override;
};

void loadAndRunDecisionTree(const std::string& file, DecisionTreeNetwork& network, DecisionTreeNetwork& out);

}  // namespace ml
}  // namespace kvr
