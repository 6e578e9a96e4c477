#pragma once
// The beliefs report: for every graph whose target node set holds beliefs
// (cells: how strongly a node holds a belief, negative when against it), the
// most common, most contentious and most strongly held beliefs, the nodes
// most likely to change their beliefs, and the most opinionated and most
// neutral nodes. It serves four node-level measures of its own (belief
// contention, strength, entropy and sum) through the report's measure
// lookup, so that the ranked tables of its base print them.
//
// Standalone it is the report "beliefs"; embedded, another report builds it
// around itself, shares its catalogue, script, loader, streams and progress,
// and has it print its body into its own stream.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "velk/reports/framework/ranked_entity.h"

class CReportBeliefs : public CReportRankedEntity {
public:
    // The count of one sign of one belief in one network.
    struct Belief {
        int belief = 0;     // the belief's column in the belief graph
        int believers = 0;  // rows whose cell in that column has this sign
        float value = 0;    // the sum of those cells

        // Orders by believers only, so equal counts keep insertion order.
        bool operator>(const Belief& other) const { return believers > other.believers; }
    };
    using Beliefs = std::multiset<Belief, std::greater<Belief> >;
    using CacheList = NetCachePointerVecT<CNetCache>;
    using GraphIterator = Network::GraphsConstIterator;

    // The standalone report.
    CReportBeliefs(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    // Embedded in `host`: the host's catalogue, script, script loader, stream
    // manager and progress; entries are looked up as the host's. Throws when
    // the host has no script loader or progress listener.
    explicit CReportBeliefs(CReport& host);
    ~CReportBeliefs() override;

    std::string getReportName() const override;
    using CReportRankedEntity::getMeasures;
    void getMeasures(MeasureSet& measures) const override;
    bool getVelkMeasure(const std::string& id, velk::Measure& measure) const override;
    using CReportRankedEntity::getMeasure;
    bool getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position) override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;
    using CReportRankedEntity::appendCompareText;
    void appendCompareText(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                           velk::utils::OutStream& stream) override;
    using CReportRankedEntity::appendMultiText;
    void appendMultiText(NetCacheVec& caches, velk::utils::OutStream& stream) override;
    std::string getMeasureDescription(const velk::Measure& measure) const override;

    // The body shared by the one-, two- and many-network forms.
    void printReport(CacheList& caches, velk::utils::OutStream& stream);
    // The graphs of the first network whose target node set holds beliefs,
    // in network order.
    std::vector<kvr::GraphID> getBeliefGraphs(const CacheList& caches) const;

    void printMostCommonBeliefs(CacheList& caches, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printMostContentiousBeliefs(CacheList& caches, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printMostStronglyHeldBeliefs(CacheList& caches, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printMostLikelyToChangeBeliefs(CacheList& caches, const kvr::GraphID& graph,
                                        velk::utils::OutStream& stream);
    void printOpinionatedAndNeutralIndividuals(CacheList& caches, const kvr::GraphID& graph,
                                               velk::utils::OutStream& stream);

    // One multiset per cache; false (and nothing more computed) as soon as a
    // cache lacks the graph, else whether the list is not empty.
    bool computeBeliefCommon(CacheList& caches, const kvr::GraphID& graph, std::vector<Beliefs>& list);
    bool computeBeliefCommon(CNetCache& cache, const velk::Measure::Input& input, Beliefs& beliefs);
    static void computeBeliefs(const Network::Graph& graph, int column, Belief& positive, Belief& negative);
    bool getInputGraph(const CNetCache& cache, const velk::Measure::Input& input, GraphIterator& graph) const;

    bool computeBeliefContention(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value);
    bool computeBeliefStrength(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value);
    bool computeBeliefEntropy(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value);
    bool computeBeliefSum(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value);

    // The report that embeds this one; null when standalone.
    CReport* owner = nullptr;

private:
    void printKeyNodeTable(CacheList& caches, const kvr::GraphID& graph, const std::string& title,
                           const std::string& id, bool descending, velk::utils::OutStream& stream);
};
