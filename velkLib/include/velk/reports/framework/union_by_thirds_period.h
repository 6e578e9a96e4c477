#pragma once
// Filing a series of meta-networks into three periods (Beginning, Middle,
// End) by their position in the series or by their dates, and uniting each
// period's networks (plus an Overall union of all of them) into a measure
// cache of its own.

#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/union_network.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache_vec.h"

namespace velk {

class UnionByThirdsPeriod {
public:
    enum PeriodIndex : int { BEGINNING = 0, MIDDLE = 1, END = 2 };
    enum MarkerKind : int { INDEX_MARKER = 0, DATE_MARKER = 1 };

    struct PeriodStats {
        int count = 0;
        std::string firstDate;  // the smallest date seen
        std::string lastDate;   // the largest date seen
        void clear();
        void addDate(const std::string& date);
    };

    UnionByThirdsPeriod();

    // Equal thirds by position; the remainder goes to the Middle.
    void initializeAsIndexMethodWithEqualPeriodSize(int n);
    void initializeAsIndex(int n, unsigned middle, unsigned end);
    void initializeAsDate(int n, const std::string& middle, const std::string& end);

    // Files the cache's network; answers its period. Throws "Cannot add more
    // netcache objects to the union by thirds container." past the count.
    int add(const CNetCache& cache);
    int getPeriodIndex(const CNetCache& cache) const;
    // Byte-wise: not below the end date is End, else not below the middle
    // date is Middle, else Beginning.
    int getPeriodByDate(const std::string& date) const;

    int networkCount = 0;
    int addedCount = 0;
    int markerKind = INDEX_MARKER;
    int middleIndex = 0;
    int endIndex = 0;
    std::string middleDate;
    std::string endDate;
    std::vector<PeriodStats> periodStats;

private:
    void reset(int n, int kind);
};

class UnionByThirds {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

    enum Method : int { NONE = 0, INDEX = 1, DATE = 2 };
    // The four caches: the three periods, then the Overall union.
    static constexpr int OVERALL = 3;

    explicit UnionByThirds(const CMeasureScript& measureScript);

    void initializeAsIndex(int n, unsigned middle, unsigned end);

    // Files the network and unites it into its period's cache and the
    // Overall cache. In a series of exactly three, a period's union takes
    // the name of its one network.
    void add(const CNetCache& cache);
    int getPeriodCount(UnionByThirdsPeriod::PeriodIndex index) const;

    int method = NONE;
    UnionByThirdsPeriod period;
    int lastPeriodIndex = 0;
    CUnionNetworkT<Network> unionComputer;
    const CMeasureScript* measureScript;
    std::vector<CMutableNetCache> periodCaches;
};

// The integer of an index marker (blanks trimmed; empty reads 0). Throws
// "Union by thirds marker is not an integer: <text>" for any other text.
int parseUnionByThirdsMarker(const std::string& text);

}  // namespace velk
