#pragma once
// How different two graphs, or two meta-networks graph by graph, are.
//
// Graph level (kvr::graphalgs): the Hamming distance (node pairs on which
// exactly one of two equally sized graphs has an edge) and the Euclidean
// distance (square root of the summed squared value differences, over whole
// graphs or over one row of each). Both walk the union of the two graphs
// with the combined flags (undirected when both are, self-loops when either
// allows them), add what they meet to an events record (added to, not reset:
// pass a fresh one) and report the largest possible number of edges.
//
// Network level (kvr::netalgs::distance): for every graph type of the first
// network, its graphs are matched with the second network's (the single
// graph of the type on each side, else graphs of the same id), aligned on
// the nodes they share by node id, and compared on the shared part
// ("intersect") and over the union of both node sets ("union"), per graph
// and for the whole pair.
//
// Instances (defined in the library), SF/SD the sparse float/double graphs,
// SB the sparse graph over column lists, DB the dense bit graph over float:
//   hammingDistance            SF-SF, SB-SF, SF-DB, SD-SD
//   euclideanDistance (whole)  SF-SF, SD-SD
//   euclideanDistance (rows)   SF-SF
//   distance::Algorithm        CNetworkT<SF>

#include <map>
#include <set>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/identifiers.h"
#include "kelvra/statistics/descriptive_statistics.h"

namespace kvr {
namespace graphalgs {

// The union-walk handlers: `differences`, `countA`, `countB` (Hamming) and
// `sumSquaredDifferences`, `sumSquaresA`, `sumSquaresB` (Euclidean).
using visitors::EuclideanDistanceEvents;
using visitors::HammingDistanceEvents;

// Returns events.differences after the walk; maxEdges = the largest edge
// count of a graph of A's shape and modality with the combined flags.
// Throws "Graphs have different dimensions." when the shapes differ.
template <class GA, class GB>
double hammingDistance(const GA& a, const GB& b, HammingDistanceEvents<GA, GB>& events, double& maxEdges);

// The square root of events.sumSquaredDifferences after the walk; maxEdges
// as hammingDistance. Throws "Graphs have different dimensions.".
template <class GA, class GB>
double euclideanDistance(const GA& a, const GB& b, EuclideanDistanceEvents<GA, GB>& events, double& maxEdges);

// The same over row rowA of A and row rowB of B. On a unimodal A the
// columns below each row always count, the diagonal when either graph allows
// self-loops, the columns above unless both graphs are undirected; maxCells
// = the column count, less 1 when A is unimodal and neither allows
// self-loops. Throws "Graphs have different column sizes.".
template <class GA, class GB>
double euclideanDistance(const GA& a, int rowA, const GB& b, int rowB, EuclideanDistanceEvents<GA, GB>& events,
                         double& maxCells);

}  // namespace graphalgs

namespace netalgs {
namespace distance {

enum EMethod : int {
    HAMMING = 0,
    EUCLIDEAN = 1,
    PEARSON = 2,
};

struct DistanceResult {
    double unionDistance = 0;
    double unionScale = 0;
    double intersectDistance = 0;
    double intersectScale = 0;
};

struct Result {
    // The whole pair of networks.
    DistanceResult overall;
    // Per compared graph, under the first network's graph id.
    std::map<kvr::GraphID, DistanceResult> graphs;
};

template <class Net>
class Algorithm {
public:
    using Graph = typename Net::Graph;

    class AbstractDistanceOperator {
    public:
        virtual ~AbstractDistanceOperator() = default;
        virtual void compute(const Graph& a, const Graph& commonA, const Graph& b, const Graph& commonB) = 0;
        // True when the union scale is 0 (nothing comparable).
        virtual bool empty() const = 0;
        virtual double getIntersectDistance() const = 0;
        virtual double getIntersectDistanceScale() const = 0;
        virtual double getUnionDistance() const = 0;
        virtual double getUnionDistanceScale() const = 0;

        // The largest edge count of a graph over the union of both node
        // sets (undirected when both are, self-loops when either allows).
        static double computeUnionMaxEdges(const Graph& a, const Graph& commonA, const Graph& b,
                                           const Graph& commonB);
    };

    // Every edge outside the shared part differs.
    class HammingDistanceOperator : public AbstractDistanceOperator {
    public:
        void compute(const Graph& a, const Graph& commonA, const Graph& b, const Graph& commonB) override;
        bool empty() const override { return unionScale == 0; }
        double getIntersectDistance() const override { return intersectValue; }
        double getIntersectDistanceScale() const override { return intersectScale; }
        double getUnionDistance() const override { return unionValue; }
        double getUnionDistanceScale() const override { return unionScale; }
        HammingDistanceOperator& operator+=(const HammingDistanceOperator& other);

        double intersectScale = 0;
        double intersectValue = 0;
        double unionScale = 0;
        double unionValue = 0;
    };

    // The values are sums of squares; the getters return their roots.
    class EuclideanDistanceOperator : public AbstractDistanceOperator {
    public:
        void compute(const Graph& a, const Graph& commonA, const Graph& b, const Graph& commonB) override;
        bool empty() const override { return unionScale == 0; }
        double getIntersectDistance() const override;
        double getIntersectDistanceScale() const override { return intersectScale; }
        double getUnionDistance() const override;
        double getUnionDistanceScale() const override { return unionScale; }
        EuclideanDistanceOperator& operator+=(const EuclideanDistanceOperator& other);

        double intersectScale = 0;
        double intersectValue = 0;
        double unionScale = 0;
        double unionValue = 0;
    };

    // Pearson correlation of the cell values, absent cells counting as 0;
    // the distance getters return correlations, the scale getters 0.
    class PearsonDistanceOperator : public AbstractDistanceOperator {
    public:
        struct Data {
            double n = 0;  // node pairs
            CRunningStatistics statisticsA;
            CRunningStatistics statisticsB;
            double sumProducts = 0;

            Data& operator+=(const Data& other);
            // 1 without pairs; 0 when a side has no variance.
            double correlation() const;
        };

        void compute(const Graph& a, const Graph& commonA, const Graph& b, const Graph& commonB) override;
        bool empty() const override { return unionData.n == 0; }
        double getIntersectDistance() const override { return intersectData.correlation(); }
        double getIntersectDistanceScale() const override { return 0; }
        double getUnionDistance() const override { return unionData.correlation(); }
        double getUnionDistanceScale() const override { return 0; }
        PearsonDistanceOperator& operator+=(const PearsonDistanceOperator& other);

        Data intersectData;
        Data unionData;
    };

    // Runs the operator of `method`; another value leaves `result` alone.
    static void compute(EMethod method, const Net& first, const Net& second, Result& result);

    // `result` is reset, then filled with every compared graph whose union
    // scale is not 0 and with the totals over them.
    template <class Operator>
    static void compute(const Net& first, const Net& second, Result& result);

    // Aligns graph id1 of `first` and graph id2 of `second` on their shared
    // nodes and runs the operator; false when either graph is missing.
    template <class Operator>
    static bool computeGraph(const Net& first, const kvr::GraphID& id1, const Net& second,
                             const kvr::GraphID& id2, Operator& op);

    // The ids of the network's graphs whose node-set ids both equal the
    // type's, ignoring case.
    static void getGraphIds(const Net& network, const kvr::GraphType& type, std::set<kvr::GraphID>& ids);
    // The graph types of all the network's graphs.
    static void computeGraphTypeSet(const Net& network, std::set<kvr::GraphType>& types);
};

}  // namespace distance
}  // namespace netalgs
}  // namespace kvr
