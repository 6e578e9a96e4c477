#pragma once
// CONCOR structural-equivalence splitting: the correlation matrix of the
// nodes' tie profiles is correlated again and again until its entries
// approach +1 and -1; the group is then cut in two along the signs, and each
// half is split again down to a maximum depth. Every cut is recorded as a
// join; the history is reversed at the end so that it reads from the finest
// groups upwards. With both row and column profiles the two cross-products
// of a correlation run on two worker threads.
//
// Instance (defined in the library): CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <vector>

#include "kelvra/clustering/hierarchical_clusters.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/model/dense_matrix.h"
#include "pellan_utils/threads.h"

template <class G>
class CClusterConcorT {
public:
    // A group waiting to be split: the membership vector lists the member
    // node indices, ascending.
    struct Group : kvr::graphalgs::Partition {
        Group() = default;
        Group(const std::vector<int>& members, int depth_) : kvr::graphalgs::Partition(members), depth(depth_)
        {
        }
        int depth = 0;
    };

    // Receives percentages 0 .. 100 on the calling thread.
    class ProgressCallBack {
    public:
        virtual ~ProgressCallBack() = default;
        virtual void operator()(const int& percent) = 0;
    };

    // One cross-product: operation 1 computes left x right^T, 0 computes
    // left^T x right.
    class ConcorThread : public PUThread {
    public:
        ConcorThread(int operation_, const DenseMatrixT<float>* left_, const DenseMatrixT<float>* right_,
                     DenseMatrixT<float>* out_)
            : operation(operation_), left(left_), right(right_), out(out_)
        {
        }
        ~ConcorThread() override { operation = 2; }
        void execute() override;

        int operation;
        const DenseMatrixT<float>* left;
        const DenseMatrixT<float>* right;
        DenseMatrixT<float>* out;
    };

    // compute on a list holding a copy of the graph.
    bool compute(const G& graph);
    // False, with nothing changed, when checkParameters refuses; otherwise
    // clusters the first graph and returns true. An error recorded by a
    // worker thread is thrown as a kvr_exception.
    bool compute(const std::vector<G>& graphs);

    bool checkParameters(const std::vector<G>& graphs);
    bool iterate(const G& graph, const std::vector<int>& members, std::vector<int>& first,
                 std::vector<int>& second);
    void correlate(const DenseMatrixT<float>& in, DenseMatrixT<float>& out);
    bool partition(const DenseMatrixT<float>& correlations, const std::vector<int>& members,
                   std::vector<int>& first, std::vector<int>& second);
    bool converged(const DenseMatrixT<float>& correlations);
    void updateStack(std::vector<Group>& stack, const G& graph, const std::vector<int>& first,
                     const std::vector<int>& second, int depth);
    float subtreeTime(int depth);
    void reportProgress(int iteration);

private:
    // The node count of a matrix: its rows when square or with useRows,
    // else its columns with useCols, else 0.
    int nodeCount(int rows, int cols) const;

    std::vector<Group> workStack;

public:
    int maxIterations = 20;
    float convergenceThreshold = 0.05f;
    int minGroupSize = 3;
    int maxDepth = 2;  // the root group has depth 1
    bool useRows = true;
    bool useCols = true;
    kvr::graphalgs::HierarchicalClusters hierarchicalClusters;
    ProgressCallBack* progressCallBack = nullptr;  // not owned

private:
    float progressDone = 0;
};
