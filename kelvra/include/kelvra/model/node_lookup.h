#pragma once
// Helpers that line nodes and graphs up for reports: the nodes two node
// sets have in common, whether a graph id selects several graphs of a
// network, and the positions of node ids listed in a file.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

namespace velk {

// `common` := the nodes of `a` whose id equals, ignoring ASCII case, the id
// of a node of `b`, with `posA` and `posB` their positions in `a` and `b`
// (parallel vectors). Matches come in the order of `a`, then of `b`: posA
// is ascending, and an id found twice in `b` gives two entries. `common` is
// cleared first (its id stays) and receives a's ids. Runs in time linear in
// the two sizes plus the matches.
void nodeSetIntersection(const CNodeSet& a, const CNodeSet& b, CNodeSet& common, std::vector<int>& posA,
                         std::vector<int>& posB);

// True when more than one graph of the network matches `id`. A graph
// matches when its id isA `id`, or when it is unimodal and `id`'s graph
// type has empty source and target id texts (a class pattern such as
// kvr::MMP, or kvr::MMSQUARE).
bool areMultipleGraphs(const CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >& network,
                       const kvr::GraphID& id);

namespace utils {

// Reads the first word of every line of the file (delimiters comma, blank,
// tab, CR, LF), lower-cased, and looks each up in `nodeSet` (ignoring case,
// first match). Writes "Found: <word> in the nodeset at position <p>" or
// "Could not find <word> in the nodeset." to standard output, one line per
// word. `positions` := the positions found, ascending, each once. A file
// that cannot be opened or read throws kvr_exception.
void findNodes(const std::string& filename, const CNodeSet& nodeSet, std::vector<int>& positions);

}  // namespace utils
}  // namespace velk
