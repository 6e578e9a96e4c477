#pragma once
// Centralities defined by a linear or exponential fixed point: PageRank (run
// through the eigenvector solver chain with an input of its own), alpha
// centrality and its uses (Bonacich power, Katz, exponential rank), and
// information centrality (a dense matrix inverse).
//
// Every function returns false, with its values untouched, when it cannot
// produce a value for every node; those with a `refusal` argument then say
// why there, when they know.
//
// Instances (defined in the library): PageRankEigenSolverInput for the sparse
// double graph with T = double; the centralities for the sparse float graph.

#include <string>
#include <vector>

#include "kelvra/measures/eigenvector.h"

namespace kvr {
namespace graphmeasures {

// The Google matrix d T + (d/n) 1 C' + ((1-d)/n) 1 1' applied without being
// built: T (column-stochastic transition matrix over the out-edges) stays
// sparse; C marks the dangling nodes (1) and is not owned.
template <class G, class T>
class PageRankEigenSolverInput : public eigenvector::SolverInput<G, T> {
public:
    // Damping 0.85. Throws "C vector must have the same size as the input
    // network." unless C has one entry per row.
    PageRankEigenSolverInput(const G& graph, const std::vector<T>& C);

    // True only for an undirected graph without dangling nodes.
    bool symmetric() const override;
    // y = d T x + (d/n) (C . x) + ((1-d)/n) sum(x), then the shift.
    bool computeAx(const std::vector<T>& x, std::vector<T>& y) const override;
    // The transition matrix T (never asked for by the chain: the PageRank
    // matrix is directed).
    bool getDenseA(eigenvector::DenseGraph& dense) const override;

    T damping() const { return damping_; }
    void setDamping(T damping) { damping_ = damping; }

private:
    const std::vector<T>& C_;
    T damping_ = T(0.85);
};

// The flags of alphaCentrality, in order.
struct AlphaCentralityOptions {
    bool transpose = false;    // iterate on the transposed matrix
    bool exponential = false;  // every entry replaced by its exponential after each update
    bool normalize = false;    // vector divided by its 1-norm after each update

    AlphaCentralityOptions() = default;
    AlphaCentralityOptions(bool transpose_, bool exponential_, bool normalize_)
        : transpose(transpose_), exponential(exponential_), normalize(normalize_)
    {
    }
};

// PageRank with the given damping; values sum to 1. False for a graph that
// is not unimodal, n < 2 or a power iteration that does not converge.
template <class G>
bool pageRankCentrality(const G& graph, double damping, std::vector<float>& values);

// The fixed point of x = alpha M x + e (M the graph, or its transpose, as a
// double copy without the diagonal unless self-loops are allowed), iterated
// from 1/n until no entry changes by more than 1e-8, at most n x 1000
// updates. Fails at once when an entry becomes infinite or NaN. e needs one
// entry per node.
template <class G>
bool alphaCentrality(const G& graph, double alpha, const std::vector<double>& e,
                     AlphaCentralityOptions options, std::vector<float>& values,
                     std::string* refusal = nullptr);

// The spectral radius λ of the matrix alphaCentrality iterates (the largest
// magnitude of its eigenvalues): the iteration converges for |alpha| < 1/λ
// only. Found by the eigenvector solver chain on a non-negative matrix, else
// from every eigenvalue of a matrix of at most 1000 rows; false otherwise
// and for a graph that is not unimodal or has no nodes.
template <class G>
bool alphaCentralityRadius(const G& graph, double& radius);

// Bonacich power centrality: x = beta A x + A 1, divided by its largest
// magnitude, which is the scale.
template <class G>
bool bonacichCentrality(const G& graph, double beta, std::vector<float>& values, float& scale,
                        std::string* refusal = nullptr);

// Katz centrality: x = beta A' x + beta A' 1, divided by its largest
// magnitude, which is the scale.
template <class G>
bool katzCentrality(const G& graph, double beta, std::vector<float>& values, float& scale,
                    std::string* refusal = nullptr);

// Exponential rank: x = normalize(exp((1/mu) A' x)); mu 0 means the range of
// the edge values (0.1 when they are all equal). scale = the largest value;
// the values are not divided by it.
template <class G>
bool exponentialRankCentrality(const G& graph, double mu, std::vector<float>& values, float& scale);

// Information centrality (Stephenson and Zelen) over the nodes with a
// positive row sum (others 0); total = the sum of the values. False when
// n < 2, the graph is not unimodal, no node has a positive row sum, the
// matrix cannot be inverted, or the reported free memory is too small.
template <class G>
bool informationCentrality(const G& graph, std::vector<float>& values, float& total,
                           std::string* refusal = nullptr);

}  // namespace graphmeasures
}  // namespace kvr
