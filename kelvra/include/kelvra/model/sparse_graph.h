#pragma once
// The engine's graph: an IGraph over a sparse edge store M. Row r is node r
// of the source node set, column c node c of the target node set, and a
// stored entry (r, c) is an edge from r to c. Everything of the store
// (isEdge, setEdge, addEdge, edgeCount, edgeSum, the row walkers, the
// matrix flags) is the graph's.
//
// Instances (defined in the library):
//   CSparseGraphT<float, float, SparseMatrixT<float> >         the working graph
//   CSparseGraphT<double, double, SparseMatrixT<double> >
//   CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> >
//   CSparseGraphT<bool, bool, SparseMatrixT<bool> >
//   CSparseGraphT<bool, float, SparseMatrixT<bool> >
//   CSparseGraphT<bool, float, SparseMatrixT<float> >
//   CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> >
//   CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >
//
// E is the edge type (the value the text writer uses for a missing cell),
// R the graph's real-number type, M the store.

#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/model/union_edge_data.h"

template <class E, class R, class M>
class CSparseGraphT : public IGraph, public M {
public:
    using EdgeType = E;
    using Real = R;
    using Store = M;

    // An empty IGraph part and a 0 x 0 store with the store's default flags.
    CSparseGraphT();
    // rows x cols without entries, default flags.
    CSparseGraphT(int rows, int cols);
    CSparseGraphT(const kvr::GraphID& id, int rows, int cols);
    // The IGraph part, every stored entry and the four flags.
    CSparseGraphT(const CSparseGraphT& other);
    CSparseGraphT(CSparseGraphT&& other) noexcept;
    CSparseGraphT& operator=(const CSparseGraphT& other);
    CSparseGraphT& operator=(CSparseGraphT&& other) noexcept;
    ~CSparseGraphT() override;

    bool unimodal() const override;
    void load(const std::string& name, kvr::EFileType type) override;
    void save(const std::string& name, kvr::EFileType type) const override;
    void dump(std::ostream& out, bool header) const override;
    void dumpCSV(std::ostream& out, bool header) const override;
    // Node list (binary graphs and boolean stores) or edge list; variant 1
    // for a unimodal graph, 2 otherwise. Stored zeros are listed.
    void dumpDL(std::ostream& out, bool header) const override;

    // Replaces the entries by those of another graph or matrix (any graph
    // whose store is of the parameter's type, including classes derived from
    // the graphs), taking its size. Only the entries change: the IGraph part
    // and the flags stay. From a sparse store every stored entry is taken
    // (stored zeros as zeros); from a dense matrix every nonzero cell (a NaN
    // counts). A boolean source gives the value 1; a boolean target keeps
    // the entries whose value is not zero; an attributed edge gives its
    // value without its attributes. Always true.
    bool setEdges(const SparseMatrixT<float>& source);
    bool setEdges(const SparseMatrixT<double>& source);
    bool setEdges(const SparseMatrixT<bool>& source);
    bool setEdges(const SparseMatrixExT<CAttributeEdge<int> >& source);
    bool setEdges(const DenseMatrixT<float>& source);
    bool setEdges(const DenseMatrixT<double>& source);
    bool setEdges(const DenseMatrixT<bool>& source);

    // The dense matrix becomes rows x cols of zeros, then every stored
    // entry's value is written into its cell (stored zeros included). The
    // dense matrix's flags are not touched. Instantiated for T = float on
    // the float graph.
    template <class T>
    bool getEdges(DenseMatrixT<T>& dense) const;

    // Removes the listed row and column nodes (ascending positions) and
    // renumbers the rest, keeping the entries between kept nodes. Both lists
    // empty: true, nothing changes. A unimodal graph must lose the same
    // nodes on both sides: different lists give false and no change. An
    // unsorted or out-of-range list throws with the graph unchanged. A
    // position listed twice removes its node once, as the node set does.
    bool removeNodes(const std::vector<int>& rows, const std::vector<int>& cols);

    // Empties the attributes and every row; size, id, measures, sources and
    // flags stay.
    void clear();
};

extern template class CSparseGraphT<float, float, SparseMatrixT<float> >;
extern template class CSparseGraphT<double, double, SparseMatrixT<double> >;
extern template class CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> >;
extern template class CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
extern template class CSparseGraphT<bool, float, SparseMatrixT<bool> >;
extern template class CSparseGraphT<bool, float, SparseMatrixT<float> >;
extern template class CSparseGraphT<
    kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
    kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
    SparseMatrixT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData> >;
extern template class CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;
