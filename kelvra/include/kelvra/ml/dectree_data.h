#pragma once
// Data tables for the decision trees built from a meta-network: one row per
// stored edge of a graph ("graph_type") or one row per node of a node set
// ("nodeset_type"). A single-valued node attribute A of node set S gives the
// attribute key "S_A"; list-valued attributes give no column.

#include <string>
#include <vector>

#include "kelvra/ml/dectree_utils.h"
#include "kelvra/model/network.h"

namespace kvr {
namespace ml {

using DecisionTreeNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// Fills `data` from the graph (mode "graph_type") or node set (mode
// "nodeset_type") named `id`. Returns -1, leaving `data` untouched, when no
// such graph or node set exists; any other mode text adds nothing and gives 0.
int cnetwork2data(DataTable& data, const DecisionTreeNetwork& network, const std::string& id,
                  const std::string& mode);

// Appends the node set's attribute keys, ascending and without duplicates;
// an unknown node set appends nothing.
void get_cattribute_list_for_nodeset(std::vector<std::string>& keys, const DecisionTreeNetwork& network,
                                     const std::string& nodeSetId);

// Replaces `keys` with the sorted, duplicate-free attribute keys of the source
// and target node sets of every graph.
void get_cattribute_list_for_net(std::vector<std::string>& keys, const DecisionTreeNetwork& network);

// Writes node `node`'s value of every single-valued attribute A of the node
// set into the last row of column prefix + A (the empty text when missing).
void cnode_attribs2data(DataTable& data, const std::string& prefix, const CNodeSet& nodeSet, int node);

// The distinct values of the column, ascending.
void get_all_possible_values(std::vector<std::string>& values, const std::vector<std::string>& column);

// Does nothing; returns 0.
int load_from_cnetwork(const DecisionTreeNetwork& network);

}  // namespace ml
}  // namespace kvr
