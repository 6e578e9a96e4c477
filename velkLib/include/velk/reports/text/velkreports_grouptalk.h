#pragma once
// The group-talk report: what groups of people talk about. The
// communication graphs (agent x agent) and knowledge graphs (agent x
// knowledge) of a meta-network are joined into one network, Newman
// clustering of its symmetrised meta-matrix finds cohesive groups of agents
// and knowledge, and each group of at least three nodes gets a section with
// its picture, node counts, entropies and density.

#include <set>
#include <string>

#include "kelvra/clustering/newman.h"
#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportGroupTalk : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    CReportGroupTalk(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportGroupTalk() override;

    std::string getReportName() const override { return "groupTalk"; }

    // The report asks for no catalogue measure.
    using CReportRankedEntity::getMeasures;
    void getMeasures(CMeasureMultiSetT<velk::Measure>& set) const override;

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    // The input reduced to the communication and knowledge graphs (found in
    // the first network when not given), isolated nodes removed.
    void transform(const CNetCache& input, CMutableNetCache& target);
    // The groups of the transformed network with at least three nodes, one
    // cache each, in group order.
    void computeGroups();
    // False, after printing why, when a kind of graph is missing.
    bool checkRequiredGraphs(OutStream& stream) const;
    void printGroupStats(CNetCache& cache, OutStream& stream);

    std::set<kvr::GraphID> communicationGraphs;
    std::set<kvr::GraphID> knowledgeGraphs;
    CMutableNetCache transformedCache;
    MutableNetCacheVec groupCaches;
    CClusterNewmanT<CSparseGraphT<float, float, SparseMatrixT<float> > > newman;
};
