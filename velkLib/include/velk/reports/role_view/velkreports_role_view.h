#pragma once
// CReportRoleView ("roleView"): characterises chosen nodes (egos) by their
// ego networks, their standing among the nodes of their node set, the
// nodes that share their contacts or resemble them, what they could
// mobilise, the alters only they reach and their resources. The per-ego
// data lives in role_view::EgoNetCache; this class holds the parameters,
// the measure lookups, the ego measure values and the resource networks.

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/union_by_thirds.h"
#include "velk/reports/role_view/coverage.h"
#include "velk/reports/role_view/ego_measure_value.h"
#include "velk/reports/role_view/ego_net_cache.h"
#include "velk/reports/role_view/mobilization.h"
#include "velk/reports/role_view/shared_nodes.h"
#include "velk/reports/role_view/titles.h"

class TiXmlElement;

class CReportRoleView : public CReportUnionByThirds {
public:
    // Which node sets the ego-network pictures show.
    class EgoNetworkPicture {
    public:
        // Nothing for a null element; else "useAllNodesets" and the
        // "nodeSet" children.
        void parse(const TiXmlElement* element);
        bool isPictureNodeset(const kvr::NodeSetID& id) const;

        std::set<kvr::NodeSetID> nodesets;
        bool useAllNodesets = false;
    };

    // The measures the network-position section computes for an ego: the
    // requests in list order, the node set the list is about and its kind
    // ("overall", "unimodal" or "bimodal"). Reads like the list of requests.
    struct EgoMeasures {
        EgoMeasures() = default;
        EgoMeasures(std::initializer_list<velk::Measure> list) : measures(list) {}

        void push_back(const velk::Measure& measure) { measures.push_back(measure); }
        std::size_t size() const { return measures.size(); }
        bool empty() const { return measures.empty(); }
        velk::Measure& operator[](std::size_t i) { return measures[i]; }
        const velk::Measure& operator[](std::size_t i) const { return measures[i]; }
        std::vector<velk::Measure>::const_iterator begin() const { return measures.begin(); }
        std::vector<velk::Measure>::const_iterator end() const { return measures.end(); }

        std::vector<velk::Measure> measures;
        kvr::NodeSetID nodesetId{kvr::NodeSetType()};
        std::string kind;
    };
    using EgoNetCaches = role_view::EgoNetCaches;

    CReportRoleView(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportRoleView() override;

    std::string getReportName() const override { return "roleView"; }
    // The catalogue first, then the role-view measure ids (exact case).
    bool getVelkMeasure(const std::string& id, velk::Measure& measure) const override;
    using CReportUnionByThirds::getMeasure;
    // The base lookup, else the cache's stored value of the key's id whose
    // input matches (the values an ego cache stores).
    bool getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position) override;
    bool createHtmlPictureParameters(Network& network, const std::string& name,
                                     velk::reports::ImageBuilderParameters& parameters) override;

    // --- Ego measure values.
    // The node-level values of the ego's node set for every key the
    // measures complete to; whether there is any.
    bool computeEgoMeasures(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego, const EgoMeasures& measures,
                            role_view::EgoMeasureValues& values);
    // Ego and average series over the measures whose maximum is positive;
    // whether there are enough values for a spider web (more than two).
    bool createEgoMeasureValueSpiderWebDataset(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                               const role_view::EgoMeasureValues& values, bool showGraphs,
                                               velk::reports::CategoryDataset& dataset);

    // --- Resource networks. The resource node set is looked up by id.
    bool computeDirectResourceNetwork(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                      const kvr::NodeSetID& resource, Network& out);
    bool computeIndirectResourceNetwork(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                        const kvr::NodeSetID& resource, Network& out);
    int computeConstrainedResources(const CNodeSet& a, const CNodeSet& b);
    void printResourceAnalysisStatistics(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                         const kvr::NodeSetID& resource, const Network& direct,
                                         const Network& indirect, velk::utils::OutStream& stream);
    void printPossiblyConstrainedResources(int total, const Network& direct, const Network& indirect,
                                           const kvr::NodeSetID& resource, velk::utils::OutStream& stream);
    void printContactsWithMostResources(const Network& indirect, const kvr::netalgs::Ego& ego,
                                        const kvr::NodeSetID& resource, velk::utils::OutStream& stream);
    void printContactsWithUniqueResources(const Network& direct, const Network& indirect,
                                          const kvr::netalgs::Ego& ego, const kvr::NodeSetID& resource,
                                          velk::utils::OutStream& stream);

    // --- Ego reports and pages.
    void printEgoReport(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void printEgoReport(role_view::EgoNetCache& first, role_view::EgoNetCache& second, const kvr::netalgs::Ego& ego,
                        velk::utils::OutStream& stream);
    void printEgoReport(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void introductionSection(role_view::EgoNetCache& cache, velk::utils::OutStream& stream);
    void introductionSection(role_view::EgoNetCache& first, role_view::EgoNetCache& second,
                             velk::utils::OutStream& stream);
    void printUnimodalPage(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                           velk::utils::OutStream& stream);
    void printUnimodalPage(role_view::EgoNetCache& first, role_view::EgoNetCache& second,
                           const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void printUnimodalPage(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void printBimodalPage(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego, const kvr::NodeSetID& other,
                          velk::utils::OutStream& stream);
    void printBimodalPage(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, const kvr::NodeSetID& other,
                          velk::utils::OutStream& stream);
    bool printStartOfPage(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                          const kvr::NodeSetID& nodeset, velk::utils::OutStream& stream);
    bool printStartOfPage(role_view::EgoNetCache& first, role_view::EgoNetCache& second,
                          const kvr::netalgs::Ego& ego, const kvr::NodeSetID& nodeset,
                          velk::utils::OutStream& stream);
    bool printStartOfPagePicture(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                 const kvr::NodeSetID& nodeset, velk::utils::OutStream& stream);

    // --- Measure lists and network position.
    void getOverallMeasures(const role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                            EgoMeasures& out) const;
    void getUnimodalMeasures(const role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                             EgoMeasures& out) const;
    void getBimodalMeasures(const role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                            const kvr::NodeSetID& other, EgoMeasures& out) const;
    void networkPositionSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, const EgoMeasures& measures,
                                velk::utils::OutStream& stream);
    // The table, then the radar plot.
    void networkPositionSection(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                const EgoMeasures& measures, velk::utils::OutStream& stream);
    void networkPositionSection(role_view::EgoNetCache& first, role_view::EgoNetCache& second,
                                const kvr::netalgs::Ego& ego, const EgoMeasures& measures,
                                velk::utils::OutStream& stream);

    // --- Neighbourhood sections.
    void sizeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void similarNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void similarNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, const kvr::NodeSetID& other,
                            velk::utils::OutStream& stream);
    void sharedNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);
    void sharedNodeSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, const kvr::NodeSetID& other,
                           velk::utils::OutStream& stream);
    void mobilizationPotentialSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                      velk::utils::OutStream& stream);
    void coverageAnalysisSection(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                 const kvr::NodeSetID& other, velk::utils::OutStream& stream);
    void coverageAnalysisSection(EgoNetCaches& caches, const kvr::netalgs::Ego& ego, const kvr::NodeSetID& other,
                                 velk::utils::OutStream& stream);
    void resourceAnalysisSection(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                 const kvr::NodeSetID& other, velk::utils::OutStream& stream);
    void printGeospatialPictures(role_view::EgoNetCache& cache, const kvr::netalgs::Ego& ego,
                                 const kvr::NodeSetID& other, velk::utils::OutStream& stream);

    // --- Pictures and panes.
    void createVisualizationSection(role_view::EgoNetCache& cache, const EgoNetworkPicture& picture,
                                    const std::string& text, velk::utils::OutStream& stream);
    void createPictureNetwork(const role_view::EgoNetCache& cache, const EgoNetworkPicture& picture,
                              Network& out) const;
    void createNodeImagePane(role_view::EgoNetCache& cache, velk::utils::OutStream& stream);
    void createAttributePane(role_view::EgoNetCache& cache, velk::utils::OutStream& stream);
    void createAttributePane(role_view::EgoNetCache& first, role_view::EgoNetCache& second,
                             velk::utils::OutStream& stream);

    std::set<kvr::netalgs::Ego> egos;
    EgoNetworkPicture picture;
    std::string nodeImageAttribute;
    bool returnEgoNetworks = false;

protected:
    using CReportUnionByThirds::init;
    // The base's per-network record, then the egos' joint ego network as an
    // output network when asked for.
    void init(CNetCache& cache) override;
    // The role-view elements only.
    void parseParameters() override;
    using CReportUnionByThirds::printSingleReport;
    using CReportUnionByThirds::printComparisonReport;
    using CReportUnionByThirds::printMultiReport;
    void printSingleReport(CNetCache& cache, velk::utils::OutStream& stream) override;
    void printComparisonReport(CNetCache& first, CNetCache& second, velk::utils::OutStream& stream) override;
    void printMultiReport(velk::utils::OutStream& stream) override;

private:
    // The ego report's sections after its pages.
    void printOverallSections(EgoNetCaches& caches, role_view::EgoNetCache* single, const kvr::netalgs::Ego& ego,
                              velk::utils::OutStream& stream);
    // The ranked table of a key over the ego caches.
    void printRoleViewRanked(EgoNetCaches& caches, const MeasureKey& key, velk::utils::OutStream& stream);
};

namespace velk {
namespace reports {

// The specialization and complete-exclusivity measures from the ego's type
// to knowledge, resource, task, event and location, in that order.
template <class L>
void addExclusivityMeasures(L& measures, const kvr::NodeSetType& egoType);
template <class L>
void addExclusivityMeasure(L& measures, const kvr::GraphType& type);

extern template void addExclusivityMeasures<CReportRoleView::EgoMeasures>(CReportRoleView::EgoMeasures&,
                                                                          const kvr::NodeSetType&);
extern template void addExclusivityMeasure<CReportRoleView::EgoMeasures>(CReportRoleView::EgoMeasures&,
                                                                         const kvr::GraphType&);

}  // namespace reports
}  // namespace velk
