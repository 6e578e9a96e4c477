/*
 * Learns decision trees from tables of text columns, applies them to rows and exports them as
 * networks. The two createDecisionTree functions load a table and pass it to make_tree2, which
 * asks a builder for the best one-level tree and then recursively replaces that tree's leaves with
 * deeper subtrees. Candidates are scored by how many rows they classify correctly, using the same
 * predict walk that run_model and test_model use. The class column travels inside the feature list
 * throughout: scoring needs it there, and the builder skips it as a split.
 */
#include "kelvra/ml/decision_tree.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace ml {

namespace {

// Starting value for the class pick in make_single_node_tree; the pickedCount test there keeps it
// out of the leaves.
const std::string kNoClass = "__NONE__";

// Row `row` of the table seen through the feature list, as the row map of
// get_row_map would hold it, without building the map.
class TableRow {
public:
    // Stores references only, so the table and the feature list must outlive the row object.
    TableRow(const DataTable& data, const FeatureList& features, std::size_t row)
        : data_(data), features_(features), row_(row)
    {
    }

    // A name outside the feature list, a missing column and a column too short for this row all
    // read as an empty string, so callers cannot tell them from an empty cell.
    std::string value(const std::string& name) const
    {
        if (std::find(features_.begin(), features_.end(), name) == features_.end()) return std::string();
        const auto column = data_.find(name);
        if (column == data_.end() || row_ >= column->second.size()) return std::string();
        return column->second[row_];
    }

private:
    const DataTable& data_;
    const FeatureList& features_;
    std::size_t row_;
};

// Row may be any type with a value(name) method, here TableRow or MapRow. The returned reference
// points into the tree, not into scratch, so it stays valid as long as the answering node does.
// The caller supplies scratch so that one string serves a whole loop of rows.
template <class Row>
const std::string& predict(const DecisionTree& tree, const Row& row, std::string& scratch)
{
    const DecisionTree* node = &tree;
    while (!node->is_leaf) {
        scratch = row.value(node->splitting_feature);
        const auto branch = node->branches.find(scratch);
        // A value with no branch ends the walk early, and the inner node answers with its own
        // predicted_value. For trees from make_single_node_tree that is the most common class
        // among the rows the node was built from.
        if (branch == node->branches.end() || !branch->second) break;
        node = branch->second.get();
    }
    return node->predicted_value;
}

class MapRow {
public:
    explicit MapRow(const RowMap& row) : row_(row) {}
    std::string value(const std::string& name) const
    {
        const auto it = row_.find(name);
        return it == row_.end() ? std::string() : it->second;
    }

private:
    const RowMap& row_;
};

std::size_t columnLength(const DataTable& data, const std::string& name)
{
    const auto it = data.find(name);
    return it == data.end() ? 0 : it->second.size();
}

const std::vector<std::string>& columnOrEmpty(const DataTable& data, const std::string& name)
{
    // Static, so the reference returned for a missing column remains valid after the call.
    static const std::vector<std::string> kEmpty;
    const auto it = data.find(name);
    return it == data.end() ? kEmpty : it->second;
}

// Correct predictions of the tree over the table's class column rows.
int countCorrect(const DecisionTree& tree, const DataTable& data, const FeatureList& features,
                 const std::string& class_name, std::size_t rows)
{
    int correct = 0;
    std::string scratch;
    for (std::size_t i = 0; i < rows; ++i) {
        const TableRow row(data, features, i);
        // The true class is also read through the feature list. If class_name is not in features
        // it reads as empty, and a row then counts as correct only when the prediction is empty
        // too.
        if (predict(tree, row, scratch) == row.value(class_name)) ++correct;
    }
    return correct;
}

}  // namespace

// Unlike add_branch, this treats an existing value as an error and does not replace it.
void DecisionTree::add_leaf(const std::string& value, const std::string& predicted, int count)
{
    if (branches.count(value) != 0)
        dectree_utils::error_die("DecisionTree::add_leaf() attempt to create branch that already exists: " + value);
    auto leaf = std::make_unique<DecisionTree>();
    leaf->is_leaf = true;
    leaf->predicted_value = predicted;
    leaf->num_samples = count;
    branches[value] = std::move(leaf);
}

// Takes ownership of the subtree and drops whatever stood under the value. make_tree2 depends on
// this to swap a leaf for a grown subtree.
void DecisionTree::add_branch(const std::string& value, std::unique_ptr<DecisionTree> subtree)
{
    delete_branch(value);
    branches[value] = std::move(subtree);
}

void DecisionTree::delete_branch(const std::string& value)
{
    branches.erase(value);
}

std::string DecisionTree::run_model(const RowMap& row) const
{
    std::string scratch;
    // The temporary MapRow lives until the end of this statement, and the result is copied out of
    // the tree, so the caller holds nothing that depends on either.
    return predict(*this, MapRow(row), scratch);
}

bool DecisionTree::test_instance(const RowMap& row, const std::string& class_name) const
{
    // A row without the class column yields an empty string, which matches only an empty
    // prediction.
    return run_model(row) == MapRow(row).value(class_name);
}

int DecisionTree::toNode(CNodeSet& nodeSet) const
{
    // The name uses the node count before the append, so the first node of an empty set becomes
    // agent0 and the next agent1.
    const int index = nodeSet.append(kvr::string_lowercase("agent" + std::to_string(nodeSet.nodeIds.size())));
    const struct {
        const char* name;
        AttributeType type;
        std::string value;
    } attributes[] = {
        {"is_leaf", AttributeType::NUMBER, is_leaf ? "1" : "0"},
        {"num_samples", AttributeType::NUMBER, std::to_string(num_samples)},
        {"splitting_feature", AttributeType::TEXT, splitting_feature},
        {"predicted_value", AttributeType::TEXT, predicted_value},
    };
    for (const auto& a : attributes) {
        CAttribute attribute(a.name, a.type, false, CData());
        attribute.setData(a.value);
        nodeSet.addNodeAttribute(index, attribute);
    }
    return index;
}

// Walks depth first, adding a child before its own descendants. A root at index 0 with two leaves
// gives nodes 1 and 2 and the edges 0 to 1 and 0 to 2. The column value that selects a branch is
// not written to its edge.
void DecisionTree::toGraph_recursive(int index, CNodeSet& nodeSet, DecisionTreeGraph& graph) const
{
    for (const auto& branch : branches) {
        if (!branch.second) continue;
        const int child = branch.second->toNode(nodeSet);
        const int count = static_cast<int>(nodeSet.nodeIds.size());
        // The child was just appended, so its index lies outside the matrix until this resize;
        // setEdge has to come after it.
        graph.resizeAndKeepData(count, count);
        graph.setEdge(index, child, 1.0f);
        branch.second->toGraph_recursive(child, nodeSet, graph);
    }
}

void DecisionTree::toNetwork(DecisionTreeNetwork& network) const
{
    const kvr::NodeSetID agents(kvr::NodeSetType("Agent"), "agents");
    auto nodeSet = network.addNodeSet(agents, 0);
    auto graph = network.addGraph(kvr::GraphID(agents, agents, "DecisionTreeGraph"));
    // The root is added before the recursion, because toGraph_recursive adds children only and
    // needs their parent's index. The resize that follows gives even a tree without branches its 1
    // by 1 matrix.
    const int root = toNode(*nodeSet);
    const int count = static_cast<int>(nodeSet->nodeIds.size());
    graph->resizeAndKeepData(count, count);
    toGraph_recursive(root, *nodeSet, *graph);
}

std::string get_most_common_value(const std::vector<std::string>& values)
{
    // The code below dereferences the first map entry, which an empty input would not have.
    if (values.empty()) dectree_utils::error_die("get_most_common_value() empty data???");
    CountMap counts;
    dectree_utils::get_data_frequency(counts, values);
    auto best = counts.begin();
    // The strict comparison keeps the earlier map entry on a tie, so the result does not depend on
    // row order: b, a, b, a gives a.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second) best = it;
    return best->first;
}

// Builds a root with one leaf per distinct column value, each predicting the commonest class among
// its rows. With column x, x, y and classes p, q, q the root predicts q, leaf x predicts p because
// the tie goes to the first class, and leaf y predicts q.
std::unique_ptr<DecisionTree> make_single_node_tree(const std::string& name, const std::vector<std::string>& column,
                                                    const std::vector<std::string>& classes)
{
    // The counting loop indexes both vectors with one counter, so unequal lengths would read past
    // the end of the shorter one.
    if (column.size() != classes.size()) {
        std::cout << "datacol.size(): " << column.size() << "  predict_col.size(): " << classes.size()
                  << std::endl;
        dectree_utils::error_die("make_single_node_tree() datacol and predict_col are not the same length!");
    }
    const std::string mostCommon = get_most_common_value(classes);
    // counts[v][c]: rows with column value v and class c; both maps ascending.
    std::map<std::string, CountMap> counts;
    for (std::size_t i = 0; i < column.size(); ++i) ++counts[column[i]][classes[i]];

    auto tree = std::make_unique<DecisionTree>();
    tree->is_leaf = false;
    tree->splitting_feature = name;
    tree->predicted_value = mostCommon;
    tree->num_samples = 0;
    for (const auto& value : counts) {
        const std::string* picked = &kNoClass;
        int pickedCount = 0;
        for (const auto& cls : value.second) {
            if (cls.second > pickedCount) {
                picked = &cls.first;
                pickedCount = cls.second;
            }
        }
        // The leaf's num_samples is the count of the winning class, not of all rows with the
        // value: three p and one q store 3.
        if (pickedCount != 0) tree->add_leaf(value.first, *picked, pickedCount);
    }
    return tree;
}

// Measures the split between right and wrong predictions in bits, not the spread of the classes.
// With 3 of 4 rows right, p is 0.75 and q is 0.25, the entropy is about 0.811, and get_info_gain
// returns about 0.189.
float get_entropy(const DecisionTree& tree, const DataTable& data, const std::string& class_name,
                  const FeatureList& features)
{
    const std::size_t n = columnLength(data, class_name);
    if (n == 0) dectree_utils::error_die("get_entropy() no data????");
    // get_row_map refuses an empty feature list; keep that check here.
    if (features.empty()) dectree_utils::error_die("get_row_map() feature_set input is empty");
    const int right = countCorrect(tree, data, features, class_name, n);
    const float p = static_cast<float>(right) / static_cast<float>(n);
    const float q = static_cast<float>(static_cast<int>(n) - right) / static_cast<float>(n);
    float entropy = 0.0f;
    // A share of zero is skipped because log2(0) is minus infinity and its product with 0 would be
    // NaN, which would spoil the score.
    if (p > 0.0f) entropy -= p * std::log2(p);
    if (q > 0.0f) entropy -= q * std::log2(q);
    return entropy;
}

float get_info_gain(const DecisionTree& tree, const DataTable& data, const std::string& class_name,
                    const FeatureList& features)
{
    return 1.0f - get_entropy(tree, data, class_name, features);
}

// Tries each feature except the class and keeps the tree with the highest score. If the class is
// the only feature left, best_tree and best_feature stay as passed in, and make_tree2 takes the
// null tree as the sign that no split exists.
float DecisionTreeTreeBuilder::get_splitting_feature(std::unique_ptr<DecisionTree>& best_tree,
                                                     std::string& best_feature, const DataTable& data,
                                                     const FeatureList& features)
{
    float bestScore = std::numeric_limits<float>::lowest();
    const std::vector<std::string>& classes = columnOrEmpty(data, class_name);
    for (const std::string& feature : features) {
        if (feature == class_name) continue;
        std::unique_ptr<DecisionTree> candidate =
            make_single_node_tree(feature, columnOrEmpty(data, feature), classes);
        const float score = get_info_gain(*candidate, data, class_name, features);
        // Strictly greater, so the feature listed first wins a tie. Starting from the lowest float
        // lets any finite score above it replace the initial state.
        if (score > bestScore) {
            bestScore = score;
            best_feature = feature;
            best_tree = std::move(candidate);
        }
    }
    return bestScore;
}

// A null return means no further split, not an error: the caller one level up then keeps the leaf
// it already has. With max_depth 1 the root is split, each recursive call returns null at depth 0,
// and the one-level tree is the result. A negative max_depth does not reach 0, so growth then ends
// by the other checks, at the latest when the features run out.
std::unique_ptr<DecisionTree> make_tree2(const DataTable& data, const FeatureList& features, int max_depth,
                                         int min_instances, TreeBuilderBase& builder)
{
    if (max_depth == 0) {
        std::cout << "make_tree() user pruning occuring with max_depth" << std::endl;
        return nullptr;
    }
    if (features.empty()) {
        std::cout << "make_tree() feature_set.size == 0" << std::endl;
        return nullptr;
    }
    const std::size_t rows = columnLength(data, features.front());
    // Zero or a negative min_instances turns this limit off; testing the sign first also keeps a
    // negative number from being cast to a huge unsigned one.
    if (min_instances > 0 && rows < static_cast<std::size_t>(min_instances)) {
        std::cout << "make_tree(): user pruning occuring with min_instances_per_node" << std::endl;
        return nullptr;
    }
    std::unique_ptr<DecisionTree> tree;
    std::string feature;
    builder.get_splitting_feature(tree, feature, data, features);
    if (!tree) {
        std::cout << "make_tree() could not split...done with this branch" << std::endl;
        return nullptr;
    }
    FeatureList remaining = features;
    // The builder must name a feature from the list it was given, since erasing at end() is
    // undefined. Removing one feature per level is also what guarantees that the recursion ends.
    remaining.erase(std::find(remaining.begin(), remaining.end(), feature));

    std::vector<std::string> values;
    // The keys are copied first because add_branch erases and inserts entries in branches while
    // the loop runs.
    dectree_utils::get_map_keys(values, tree->branches);
    for (const std::string& value : values) {
        DataTable subset;
        dectree_utils::select_rows_by_col_val(subset, data, feature, value, remaining);
        std::unique_ptr<DecisionTree> subtree =
            make_tree2(subset, remaining, max_depth - 1, min_instances, builder);
        // Without a subtree the leaf from the one-level tree stays, so each value seen in training
        // keeps a prediction.
        if (subtree) tree->add_branch(value, std::move(subtree));
    }
    return tree;
}

float test_model(int& correct, int& rows, float& accuracy, const DecisionTree& tree, const DataTable& data,
                 const FeatureList& features, const std::string& class_name)
{
    const std::size_t n = columnLength(data, class_name);
    rows = static_cast<int>(n);
    // Empty input gives 0 correct here, whereas get_entropy treats the same cases as errors.
    correct = n == 0 || features.empty() ? 0 : countCorrect(tree, data, features, class_name, n);
    accuracy = n == 0 ? 0.0f : static_cast<float>(correct) / static_cast<float>(n) * 10.0f;
    return accuracy;
}

// Returns null when the table cannot be loaded or when make_tree2 stops at the root, so callers
// must check the result. A missing target column throws instead.
std::unique_ptr<DecisionTree> createDecisionTree(float&, int&, int&, int max_depth, int min_instances,
                                                 const std::string& class_name,
                                                 const DecisionTreeNetwork& network, const std::string& id,
                                                 const std::string& mode)
{
    DataTable data;
    FeatureList features;
    if (!detail::loadNetworkTable(data, features, network, id, mode)) return nullptr;
    // Caught here, the learner would stop on it deep inside with less to say
    // (a table without columns it reports itself).
    if (!features.empty() && std::find(features.begin(), features.end(), class_name) == features.end()) {
        std::string columns;
        for (const std::string& feature : features) columns += (columns.empty() ? "" : ", ") + feature;
        throw kvr_exception("The target column \"" + class_name + "\" is not in the data; its columns are: " +
                            columns);
    }
    DecisionTreeTreeBuilder builder(class_name);
    return make_tree2(data, features, max_depth, min_instances, builder);
}

namespace detail {

bool loadNetworkTable(DataTable& data, FeatureList& features, const DecisionTreeNetwork& network,
                      const std::string& id, const std::string& mode)
{
    if (cnetwork2data(data, network, id, mode) == -1) {
        std::cout << "failed correctly......" << std::endl;
        return false;
    }
    dectree_utils::get_map_keys(features, data);
    // A single column is refused here, but a table with no columns passes and is stopped by the
    // empty feature check in make_tree2.
    if (features.size() == 1) {
        std::cout << "createDecisionTree(): feature_set.size == 1, must have at least 2 features, one to "
                     "predict and one to train on"
                  << std::endl;
        return false;
    }
    return true;
}

// Accepts the file only if class_index falls inside a header of at least two columns and all named
// columns have the same nonzero length. make_single_node_tree would otherwise stop on the unequal
// lengths. On false, data and header may already be filled.
bool loadTrainingFile(DataTable& data, FeatureList& header, const std::string& path, int class_index)
{
    dectree_utils::load_data_file_cols(data, path, ",");
    dectree_utils::load_data_row(header, path, ",", 0);
    // The sign is tested before the cast, as a negative index would turn into a large unsigned
    // value.
    if (class_index < 0 || static_cast<std::size_t>(class_index) >= header.size() || header.size() < 2)
        return false;
    const std::size_t length = columnLength(data, header.front());
    if (length == 0) return false;
    for (const std::string& name : header)
        if (columnLength(data, name) != length) return false;
    return true;
}

}  // namespace detail

std::unique_ptr<DecisionTree> createDecisionTree_disk_version(float& accuracy, int& test_rows, int& correct,
                                                              int class_index, int max_depth, int min_instances,
                                                              const DecisionTreeNetwork&,
                                                              const std::string& training_file,
                                                              const std::string& test_file)
{
    DataTable training;
    FeatureList header;
    if (!detail::loadTrainingFile(training, header, training_file, class_index)) return nullptr;
    // The index applies to the training header alone. From here the class is found by name, so the
    // test file may order its columns differently.
    const std::string class_name = header[static_cast<std::size_t>(class_index)];
    DecisionTreeTreeBuilder builder(class_name);
    std::unique_ptr<DecisionTree> tree = make_tree2(training, header, max_depth, min_instances, builder);
    // Testing needs a tree; without one the outputs stay as they were.
    if (!tree) return nullptr;

    DataTable test;
    FeatureList testHeader;
    dectree_utils::load_data_file_cols(test, test_file, ",");
    dectree_utils::load_data_row(testHeader, test_file, ",", 0);
    // Results are gathered in locals and copied out after the test. test_model takes correct,
    // rows, accuracy in that order, unlike this function's own outputs.
    int rows = 0;
    int right = 0;
    float result = 0.0f;
    test_model(right, rows, result, *tree, test, testHeader, class_name);
    accuracy = result;
    test_rows = rows;
    correct = right;
    return tree;
}

void DecisionTreeModel::run(MlResult&)
{
}

void loadAndRunDecisionTree(const std::string&, DecisionTreeNetwork&, DecisionTreeNetwork&)
{
}

}  // namespace ml
}  // namespace kvr
