#pragma once
// Component analysis of a unimodal graph: its weak components counted by
// size, and every component large enough analysed as a network of its own
// (the report's measures recomputed on it, its key nodes printed, and one
// table of the components' network-level values).

#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"

class CReportRankedEntity;

namespace velk {

class ComponentAnalysis {
public:
    struct ComponentStats {
        explicit ComponentStats(unsigned minSize = 0);
        void addComponent(int size);
        unsigned getTotalComponents() const;

        unsigned minSize;
        // Entry s: the components of exactly s nodes, for s below minSize.
        std::vector<unsigned> smallCounts;
        // The components of at least minSize nodes.
        unsigned largeCount = 0;
    };

    ComponentAnalysis(CReportRankedEntity& report, unsigned minComponentSize);

    // The graph's weak components, numbered from 1 by decreasing size;
    // false when the report's script does not get them computed.
    bool computeComponents(CNetCache& cache, const kvr::GraphID& graph, kvr::graphalgs::Partition& components);
    // All zero when the components cannot be computed.
    ComponentStats computeComponentStats(CNetCache& cache, const kvr::GraphID& graph);
    // The component `group` as a network of its own: the edges among its
    // members and their nodes with identifiers and attributes.
    bool createComponentNetCache(CNetCache& cache, const kvr::GraphID& graph,
                                 const kvr::graphalgs::Partition& components, int group,
                                 CMutableNetCache& componentCache);
    // The whole network's values on exactly this graph, recomputed on the
    // component.
    bool computeMeasures(CNetCache& cache, const kvr::GraphID& graph, CMutableNetCache& componentCache);
    static void getMeasuresByLevel(const CNetCache& cache, velk::Measure::EOutputLevel level,
                                   CMeasureMultiSetT<velk::Measure>& measures);
    // Throws "Array out of bounds." for an index not below the count.
    void addGraphLevelMeasureValues(const CNetCache& componentCache, int componentCount, int index);
    void printComponentStats(const kvr::GraphID& graph, const ComponentStats& stats, velk::utils::OutStream& stream);
    bool printAnalysis(CNetCache& cache, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printGraphLevelMeasureTable(const kvr::graphalgs::Partition& components, velk::utils::OutStream& stream);

    CReportRankedEntity& report;
    unsigned minComponentSize;
    CMeasureMultiMapT<velk::Measure, std::vector<float> > graphLevelValues;
};

}  // namespace velk
