#pragma once
// QAP variables: one node-by-node matrix over a common row and column node
// set, held either as a sparse double graph or as a vector of node values
// repeated over every row or every column, together with the traits that
// say which cells of the matrix are observations. The arithmetic below (sums,
// sums of squares, dot products, standard deviations) runs over observation
// cells only and never expands a vector into a full matrix.
//
// Observation cells of rows x cols with traits t: every cell when
// t.bimodal; otherwise every (i, j) with i != j, plus (i, i) when
// t.diagonal, with (i, j) and (j, i) one cell when t.symmetric.
//
// Instances (defined in the library): G = CSparseGraphT<double, double,
// SparseMatrixT<double> >; the dense forms on CDenseGraphT<double, double>.

#include <string>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {
namespace qap {

using SparseDoubleGraph = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseDoubleGraph = CDenseGraphT<double, double>;

struct Traits {
    bool bimodal = false;   // rows and columns are different node sets
    bool diagonal = true;   // in a square one-mode matrix the diagonal cells count
    bool symmetric = false; // (i, j) and (j, i) are one observation
    bool binary = false;    // every value is 0 or 1

    Traits() = default;
    Traits(bool bimodal_, bool diagonal_, bool symmetric_, bool binary_)
        : bimodal(bimodal_), diagonal(diagonal_), symmetric(symmetric_), binary(binary_)
    {
    }
};

enum VariableType : int {
    GRAPH = 0,
    ROW_REPEATED = 1,     // indexed by column: cell (i, j) = values[j]
    COLUMN_REPEATED = 2,  // indexed by row: cell (i, j) = values[i]
};

struct IndependentIndexPair {
    unsigned int first = 0;
    unsigned int second = 0;
};

// Single independents followed by products of pairs; coefficient j + 1
// belongs to regression variable j.
struct RegressionModel {
    std::vector<unsigned int> independents;
    std::vector<IndependentIndexPair> pairs;
};

template <class G>
class Variable {
public:
    // The cell value; 0 on the diagonal when it holds no observations.
    double operator()(int row, int col) const;
    // A copy whose vector values are 1 where not 0 (NaN included), binary set.
    Variable asBinary() const;
    // The variable written as a graph with the flags set_traits gives.
    void toGraph(SparseFloatGraph& out) const;
    void toGraph(DenseDoubleGraph& out) const;

    VariableType type = GRAPH;
    int rows = 0;
    int cols = 0;
    Traits traits;
    G graph;
    std::vector<double> values;
};

// out becomes rows x cols (cleared) with binary = traits.binary, undirected =
// symmetric and not bimodal, self loops = bimodal or diagonal.
template <class GOut>
void set_traits(const Traits& traits, int rows, int cols, GOut& out);

// Whether the diagonal cells of a rows x cols matrix are observations.
inline bool diagonalIsObservation(const Traits& t) { return t.bimodal || t.diagonal; }
inline bool isSymmetricProblem(const Traits& t) { return !t.bimodal && t.symmetric; }

template <class G>
long observations(const Variable<G>& v);
template <class G>
double sum(const Variable<G>& v);
template <class G>
double sumOfSquares(const Variable<G>& v);
template <class G>
double dotProduct(const Variable<G>& a, const Variable<G>& b);
// Population standard deviation over the observation cells; 0 when the
// variance is not positive.
template <class G>
double stddev(const Variable<G>& v);
template <class G>
void checkSameObservations(const Variable<G>& a, const Variable<G>& b);

// Graph forms, read with each graph's own flags (those of the first graph
// for two graphs).
double sumOfSquares(const SparseDoubleGraph& g);
double dotProduct(const SparseDoubleGraph& a, const SparseDoubleGraph& b);
void checkSameObservations(const SparseDoubleGraph& a, const SparseDoubleGraph& b);

// Dense forms: observation count = the graph's maximum edge count, sum = its
// edge sum, the rest as on sparse graphs.
double observations(const DenseDoubleGraph& g);
double sum(const DenseDoubleGraph& g);
double sumOfSquares(const DenseDoubleGraph& g);
double dotProduct(const DenseDoubleGraph& a, const DenseDoubleGraph& b);
double stddev(const DenseDoubleGraph& g);

namespace impl {
// Dot product of a graph variable's graph with a vector variable.
template <class G>
double dotProduct(const G& graph, const Variable<G>& vector);
// Sum over i of a(i, i) * b(i, i).
template <class G>
double dotProductDiagonal(const G& a, const G& b);
}  // namespace impl

// Regression design variables: copies of the model's single independents,
// then one product variable per pair.
template <class G>
void createVariables(const std::vector<Variable<G> >& all, const RegressionModel& model,
                     std::vector<Variable<G> >& out);
template <class G>
Variable<G> createVariablePair(const std::vector<Variable<G> >& all, const IndependentIndexPair& pair);
template <class G>
void validate(const std::vector<Variable<G> >& all, const IndependentIndexPair& pair);

extern template class Variable<SparseDoubleGraph>;

}  // namespace qap
}  // namespace graphalgs
}  // namespace kvr

namespace kvr {
extern template class ConstPointerVec<graphalgs::qap::Variable<graphalgs::qap::SparseDoubleGraph> >;
}
