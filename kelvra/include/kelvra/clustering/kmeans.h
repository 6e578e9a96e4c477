#pragma once
// K-means clustering of the rows of a matrix (one row per node). Beside its
// matrix row a node may carry a vector of numeric node attributes; every
// distance is then the mix (1 - w) x data part + w x attribute part. Three
// distance kinds (Euclidean, Kullback-Leibler divergence, angle norm) and
// four seedings (random rows, random assignment, given rows, k-means++).
//
// Instances: CSparseGraphT<float, float, SparseMatrixT<float> > and
// CDenseGraphT<double, double> are compiled in the graph library;
// velk::reports::subgroup::KMeansCoordinateMatrix in the analysis library.
// The member definitions live in "kelvra/clustering/kmeans_impl.h" for that
// purpose; other code includes this header only.
//
// All random draws come from the process-wide generator under its lock, so
// a run after reseeding repeats exactly.

#include <cstddef>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/statistics/descriptive_statistics.h"

class CNodeSet;

template <class M>
class CClusterKMeansT {
public:
    using E = typename M::EdgeType;  // float, or double for the dense double instance

    CClusterKMeansT();

    // One run on the rows of `matrix`; `nodes` is their node set (attribute
    // values come from it). Returns true; failures throw kvr_exception.
    bool compute(const M& matrix, const CNodeSet& nodes);
    // With a node set of as many nodes as rows and no attributes.
    bool compute(const M& matrix);
    // The same, taking the matrix's cells instead of a copy (the matrix is
    // left moved from): for matrices as large as their network.
    bool compute(M&& matrix);
    // Distances (not squared, data part only) of the rows to their centres
    // after a run.
    CRunningStatistics errorStats() const;

    void initializeGraph(const M& matrix);
    void initializeAttributes(const CNodeSet& nodes);
    void initRandomData();
    void initRandomClusters();
    void initDeterminateClusters(const std::vector<int>& rows);
    void initPlusPlusClusters();
    void clusterEuclidean();
    void clusterKLDivergence();
    void clusterAngleNorm();
    void computeCentroidEuclideanNormSquared();
    void normalizeCenters();
    int getNearestCentroidEuclidean(int row);
    int getNearestCentroidKLDivergence(int row);
    int getNearestCentroidAngleNorm(int row);
    double computeMaxChange();
    // Adds the source row to the target row; throws when the column counts
    // differ.
    void addRow(const DenseMatrixT<E>& source, int sourceRow, DenseMatrixT<E>& target, int targetRow) const;
    void addRow(const SparseMatrixT<float>& source, int sourceRow, DenseMatrixT<E>& target,
                int targetRow) const;

    M data;
    int k = 3;
    int maxIterations = 100;
    bool normalize = true;
    int initializeType = 0;  // 0 randomData, 1 randomCluster, 2 determinate, 3 plusPlus
    std::vector<int> initialNodes;
    int clusterMethod = 0;  // 0 euclidean, 1 KLDivergence, 2 angleNorm
    double attributeWeight = 0;
    std::vector<kvr::string_lowercase> attributeIds;
    double farthestDistance = 0;
    int farthestRow = 0;
    std::vector<E> centerNormSquared;
    std::vector<E> attributeCenterNormSquared;
    std::vector<E> centerEntropy;
    std::vector<E> clusterSize;
    DenseMatrixT<E> newCenters;
    DenseMatrixT<E> centers;
    DenseMatrixT<E> attributeCenters;
    DenseMatrixT<E> newAttributeCenters;
    DenseMatrixT<E> attributeData;
    kvr::graphalgs::Partition partition;

private:
    // The refusal of fewer than one centre, before anything is changed.
    void checkCenterCount() const;
    // initializeGraph after `data` holds the matrix.
    void prepareData();
    // The run after the data is prepared: attributes, seeding, passes.
    bool run(const CNodeSet& nodes);
    // The shared loop of the three passes; `kind` 0, 1 or 2.
    void runPasses(int kind);
    // Squared Euclidean distance of two data rows.
    double squaredRowDistance(int a, int b) const;
    // addRow of data row `row` to the target row; a dense store is read
    // through its row view.
    void addDataRow(int row, DenseMatrixT<E>& target, int targetRow) const;
    // The row view of a dense `data` (see below), built by prepareData;
    // ensureRowView builds it when missing or of another row count.
    void buildRowView();
    void ensureRowView();
    // k-means++'s squared distances of the sample space's rows to `row`,
    // through the row view.
    template <class Space>
    void plusPlusDistances(int row, const Space& space, std::vector<double>& distances) const;

    // Scratch of getNearestCentroidEuclidean: the columns and values of the
    // row's edges, kept to spare an allocation per row.
    std::vector<int> rowColumns_;
    std::vector<E> rowValues_;
    // A dense store keeps its cells column by column, so each row read in
    // place costs a cache miss per cell; its non-zero cells (NaN included)
    // are listed once, row by row in ascending column order: row r's are
    // at viewStart_[r] ... viewStart_[r + 1]. Cells of `data` changed in
    // place after initializeGraph are not seen: initialize again.
    // No view (viewStart_ empty) for a matrix whose cells are more than
    // half non-zero; viewRows_ is the row count it was built for.
    std::vector<std::size_t> viewStart_;
    std::vector<int> viewColumns_;
    std::vector<E> viewValues_;
    int viewRows_ = -1;
};
