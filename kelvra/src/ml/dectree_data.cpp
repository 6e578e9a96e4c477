/*
 * Turns part of a network into a table of text columns, with one row for each stored edge of a
 * graph or for each node of a node set. cnetwork2data picks the route by its mode string. Both
 * routes create their columns first, then append an empty cell to every column per row and let
 * cnode_attribs2data overwrite the cells it has values for, so a missing value stays empty text
 * instead of shortening a column. Column names join an optional side prefix, the node set id and
 * the attribute name.
 */
#include "kelvra/ml/dectree_data.h"

#include <algorithm>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace ml {

namespace {

const std::string kGraphMode = "graph_type";
const std::string kNodeSetMode = "nodeset_type";
const std::string kSourcePrefix = "dectree_src_ns_";
const std::string kTargetPrefix = "dectree_dst_ns_";

// The node set's attribute keys in ascending byte order, without duplicates.
std::vector<std::string> attributeKeys(const CNodeSet& nodeSet)
{
    std::vector<std::string> keys;
    for (const auto& column : nodeSet.nodeAttributes) {
        // cnode_attribs2data skips the same columns, so the two tests must agree; a key listed
        // here but not filled there would stay an empty column.
        if (column.second.multiplicity != CNodeAttributeValues::SINGLE) continue;
        keys.push_back(nodeSet.id.id + "_" + column.first.name);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::string nodeIdAt(const CNodeSet& nodeSet, int node)
{
    // An index outside the node set, negative included, gives empty text instead of reading past
    // the ids.
    return node >= 0 && static_cast<std::size_t>(node) < nodeSet.nodeIds.size()
               ? std::string(nodeSet.nodeIds[static_cast<std::size_t>(node)])
               : std::string();
}

void appendEmptyRow(DataTable& data)
{
    // Columns of equal length stay equal this way. Callers create their columns before the first
    // row, since a column added later would start short.
    for (auto& column : data) column.second.emplace_back();
}

const CNodeSet* findNodeSet(const DecisionTreeNetwork& network, const kvr::NodeSetID& id)
{
    // A miss becomes a null pointer. A hit points into the network, so it must not outlive it.
    const auto it = network.getNodeSet(id, false);
    return it == network.nodeSets.end() ? nullptr : &*it;
}

// Returns -1 for an empty id, an unknown graph or missing node sets, and 0 otherwise, even for a
// graph without edges. These failures are found before data is touched.
int graphToData(DataTable& data, const DecisionTreeNetwork& network, const std::string& id)
{
    if (id.empty()) return -1;
    DecisionTreeNetwork::GraphsConstIterator graph;
    try {
        graph = network.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id), true);
    } catch (const kvr_exception&) {
        return -1;
    }
    const CNodeSet* source = findNodeSet(network, graph->id.type.source);
    const CNodeSet* target = findNodeSet(network, graph->id.type.target);
    // A graph whose node sets are gone cannot name its nodes.
    if (source == nullptr || target == nullptr) return -1;

    // Both key lists are created under both prefixes. If source A has x and target B has y, the
    // columns are dectree_src_ns_A_x, dectree_dst_ns_A_x, dectree_src_ns_B_y and
    // dectree_dst_ns_B_y; the loop below fills the first and the last, and the middle two keep
    // empty text.
    std::vector<std::string> keys = attributeKeys(*source);
    const std::vector<std::string> targetKeys = attributeKeys(*target);
    keys.insert(keys.end(), targetKeys.begin(), targetKeys.end());
    for (const std::string& key : keys) {
        data[kSourcePrefix + key];
        data[kTargetPrefix + key];
    }
    data["src"];
    data["dst"];
    data["val"];

    const std::string sourcePrefix = kSourcePrefix + source->id.id + "_";
    const std::string targetPrefix = kTargetPrefix + target->id.id + "_";
    for (int i = 0; i < graph->rows(); ++i) {
        const auto& row = graph->edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int j = row.index(k);
            appendEmptyRow(data);
            data["src"].back() = nodeIdAt(*source, i);
            data["dst"].back() = nodeIdAt(*target, j);
            data["val"].back() = dectree_utils::toString<float>(row.value(k));
            cnode_attribs2data(data, sourcePrefix, *source, i);
            cnode_attribs2data(data, targetPrefix, *target, j);
        }
    }
    return 0;
}

int nodeSetToData(DataTable& data, const DecisionTreeNetwork& network, const std::string& id)
{
    if (id.empty()) return -1;
    const CNodeSet* nodeSet = findNodeSet(network, kvr::NodeSetID(kvr::NodeSetType(), id));
    if (nodeSet == nullptr) return -1;
    std::vector<std::string> keys;
    get_cattribute_list_for_nodeset(keys, network, id);
    for (const std::string& key : keys) data[key];
    // Must match how attributeKeys builds its names: node set "docs" with attribute "year" gives
    // "docs_year" in both places.
    const std::string prefix = nodeSet->id.id + "_";
    const int count = static_cast<int>(nodeSet->nodeIds.size());
    for (int node = 0; node < count; ++node) {
        appendEmptyRow(data);
        cnode_attribs2data(data, prefix, *nodeSet, node);
    }
    return 0;
}

}  // namespace

// Returns -1 if the chosen route fails. An unknown mode returns 0 with data untouched, so 0 does
// not prove that rows were added.
int cnetwork2data(DataTable& data, const DecisionTreeNetwork& network, const std::string& id,
                  const std::string& mode)
{
    if (mode == kGraphMode) return graphToData(data, network, id);
    if (mode == kNodeSetMode) return nodeSetToData(data, network, id);
    return 0;
}

// Appends to keys without clearing them, unlike get_cattribute_list_for_net, and adds nothing for
// an empty or unknown id.
void get_cattribute_list_for_nodeset(std::vector<std::string>& keys, const DecisionTreeNetwork& network,
                                     const std::string& nodeSetId)
{
    if (nodeSetId.empty()) return;
    const CNodeSet* nodeSet = findNodeSet(network, kvr::NodeSetID(kvr::NodeSetType(), nodeSetId));
    if (nodeSet == nullptr) return;
    const std::vector<std::string> own = attributeKeys(*nodeSet);
    keys.insert(keys.end(), own.begin(), own.end());
}

void get_cattribute_list_for_net(std::vector<std::string>& keys, const DecisionTreeNetwork& network)
{
    keys.clear();
    for (const auto& graph : network.graphs) {
        for (const kvr::NodeSetID* side : {&graph.id.type.source, &graph.id.type.target}) {
            const CNodeSet* nodeSet = findNodeSet(network, *side);
            if (nodeSet == nullptr) continue;
            const std::vector<std::string> own = attributeKeys(*nodeSet);
            keys.insert(keys.end(), own.begin(), own.end());
        }
    }
    // A node set shared by several graphs, or on both sides of one, was added once per use;
    // sorting brings the repeats together so that unique can drop them.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// Writes into the last row of columns that already exist and adds neither rows nor columns, so the
// caller appends the row first.
void cnode_attribs2data(DataTable& data, const std::string& prefix, const CNodeSet& nodeSet, int node)
{
    if (data.empty() || data.begin()->second.empty()) return;
    // The first column's length defines the last row; a column too short to have that row is
    // skipped below.
    const std::size_t last = data.begin()->second.size() - 1;
    for (const auto& column : nodeSet.nodeAttributes) {
        if (column.second.multiplicity != CNodeAttributeValues::SINGLE) continue;
        const auto target = data.find(prefix + column.first.name);
        if (target == data.end() || last >= target->second.size()) continue;
        const bool known = node >= 0 && node < column.second.nodeCount;
        target->second[last] = known ? column.second.getValueAsString(node) : std::string();
    }
}

// Counts the values into a map and takes its keys, so a repeated value is listed once.
void get_all_possible_values(std::vector<std::string>& values, const std::vector<std::string>& column)
{
    CountMap counts;
    dectree_utils::get_data_frequency(counts, column);
    dectree_utils::get_map_keys(values, counts);
}

int load_from_cnetwork(const DecisionTreeNetwork&)
{
    return 0;
}

}  // namespace ml
}  // namespace kvr
