/*
 * Turns a report id into a report object that can call the Java host, and lists the ids it can
 * turn. A fixed table pairs ids with maker functions; create walks it in order, builds the
 * matching adapter from the two scripts and the JNIEnv held by the factory, and falls back to the
 * engine factory for an id the table does not serve. Both paths mark the report so that its output
 * networks reach the host. The scripts must be set before create is asked for an id whose row has
 * a maker, while the id list is built without them.
 */
#include <iterator>
#include <set>

#include "kelvra/string_utils.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/measures/velkreports_all_measures.h"
#include "velk/reports/key_entity/velkreports_capabilities.h"
#include "velk/reports/key_entity/velkreports_key_change.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/reports/key_entity/velkreports_management.h"
#include "velk/reports/measures/velkreports_network_analysis.h"
#include "velk/reports/beliefs/velkreports_belief_propagation.h"
#include "velk/reports/text/velkreports_blog.h"
#include "velk/reports/text/velkreports_communication_assessment.h"
#include "velk/reports/communicative_power/velkreports_communicative_power.h"
#include "velk/reports/text/velkreports_communicators.h"
#include "velk/reports/text/velkreports_content_analysis.h"
#include "velk/reports/structure/velkreports_core_network.h"
#include "velk/reports/egonet/velkreports_egonet.h"
#include "velk/reports/geography/velkreports_geospatial_assessment.h"
#include "velk/reports/text/velkreports_grouptalk.h"
#include "velk/reports/immediate_impact/velkreports_immediate_impact.h"
#include "velk/reports/influence/velkreports_influencenet.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"
#include "velk/reports/health/velkreports_medical_health.h"
#include "velk/reports/network_distribution/velkreports_network_distribution.h"
#include "velk/reports/text/velkreports_part_of_speech.h"
#include "velk/reports/health/velkreports_public_health.h"
#include "velk/reports/role_view/velkreports_role_view.h"
#include "velk/reports/semantic_network/velkreports_semantic_network.h"
#include "velk/reports/structure/velkreports_shortest_path.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"
#include "velk/reports/geography/velkreports_spatial_patterns.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"
#include "velk/reports/statistics/velkreports_statistical_network_monitoring.h"
#include "velk/reports/geography/velkreports_tactical_insight.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis_report.h"
#include "velk/reports/structure/velkreports_triad_census.h"
#include "velkJni/jni_report.h"
#include "velkJni/jni_report_subclasses.h"
#include "velkJni/jni_script_run.h"

namespace jni {

namespace {

// Wraps an engine report class T in JniReport<T>. Every instantiation has the same signature, so
// its address fits the maker column of a row whatever the report class is.
template <class T>
CReport* makeJniReport(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* env)
{
    return new JniReport<T>(measureScript, velkScript, env);
}

// The reports whose adapter has more host calls of its own.
template <class R>
CReport* makeJniSubclass(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* env)
{
    // R is itself the adapter, not an engine report to be wrapped, so it must offer a constructor
    // that takes the two scripts and the environment in this order.
    return new R(measureScript, velkScript, env);
}

// The reports that draw through the host, in the order create tries them.
// A row gets its maker when its adapter exists; until then the engine
// factory creates the report.
const ReportFactoryJni::Row kJniReportRows[] = {
    {"allMeasures", makeJniReport<CReportAllMeasures>},
    {"roleView", makeJniReport<CReportRoleView>},
    {"semanticNetwork", makeJniReport<CReportSemanticNetwork>},
    {"communicativePower", makeJniReport<CReportCommunicativePower>},
    {"immediateImpact", makeJniReport<CReportImmediateImpact>},
    {"coreNetwork", makeJniReport<CReportCoreNetwork>},
    {"shortestPath", makeJniReport<CReportShortestPath>},
    {"subGroup", makeJniSubclass<ReportSubgroupJni>},
    {"influenceNetwork", makeJniReport<CReportInfluenceNet>},
    {"networkAnalysis", makeJniReport<CReportNetworkAnalysis>},
    {"communicators", makeJniReport<CReportCommunicators>},
    {"groupTalk", makeJniReport<CReportGroupTalk>},
    {"capabilities", makeJniReport<CReportCapabilities>},
    {"keyChange", makeJniReport<CReportKeyChange>},
    {"publicHealth", makeJniReport<CReportPublicHealth>},
    {"keyEntity", makeJniReport<CReportKeyEntity>},
    {"management", makeJniReport<CReportManagement>},
    {"contentAnalysis", makeJniReport<CReportContentAnalysis>},
    {"partOfSpeech", makeJniReport<CReportPartOfSpeech>},
    {"statisticalNetworkMonitoring", makeJniReport<CReportStatisticalNetworkMonitoring>},
    {"localPatterns", makeJniReport<CReportLocalPatterns>},
    {"statisticalDistribution", makeJniReport<CReportStatisticalDistribution>},
    {"tacticalInsight", makeJniReport<CReportTacticalInsight>},
    {"geospatialAssessment", makeJniReport<CReportGeospatialAssessment>},
    {"spatialPatterns", makeJniReport<CReportSpatialPatterns>},
    {"beliefPropagation", makeJniReport<CReportBeliefPropagation>},
    {"communicationAssessment", makeJniReport<CReportCommunicationAssessment>},
    {"networkDistribution", makeJniReport<CReportNetworkDistribution>},
    {"medicalHealth", makeJniReport<CReportMedicalHealth>},
    {"k-centrality", makeJniReport<CReportKCentrality>},
    {"topicAnalysis", makeJniReport<CReportTopicAnalysis>},
    {"twitter", makeJniSubclass<ReportTwitter>},
    {"triadCensus", makeJniReport<CReportTriadCensus>},
    {"egonet", makeJniReport<CReportEgoNet>},
    {"socioCulturalMaps", makeJniReport<CReportSocioCulturalMaps>},
    {"blog", makeJniReport<CReportBlog>},
    {"trails", makeJniSubclass<ReportTrails>},
    {"topicGroup", makeJniSubclass<ReportTopicGroup>},
};

}  // namespace

// Keeps the environment pointer for the reports made later. A JNIEnv is valid only on its own
// thread, so the factory and the reports it makes have to be used on the thread that supplied it.
ReportFactoryJni::ReportFactoryJni(JNIEnv* environment) : env(environment) {}

// Together with rowsEnd this gives a half-open range whose bounds come from the array itself, so a
// new row reaches both create and the id list with no count to update.
const ReportFactoryJni::Row* ReportFactoryJni::rowsBegin()
{
    return std::begin(kJniReportRows);
}

const ReportFactoryJni::Row* ReportFactoryJni::rowsEnd()
{
    return std::end(kJniReportRows);
}

CReport* ReportFactoryJni::create(const std::string& id)
{
    // The first matching row decides: if two rows matched one id, the later one would not be
    // reached.
    for (const Row* row = rowsBegin(); row != rowsEnd(); ++row) {
        if (!matches(row->id, id)) continue;
        // A row without a maker ends the search and leaves the id to the engine factory below; it
        // is not an error.
        if (row->make == nullptr) break;
        // Checked once a row with a maker has matched, because the maker takes both scripts by
        // reference and the next lines dereference the pointers. An id left to the engine factory
        // does not pass through these checks.
        if (measureScript == nullptr) throw kvr_exception("Measure script is null.");
        if (velkScript == nullptr) throw kvr_exception("Velk script is null.");
        CReport* report = row->make(*measureScript, *velkScript, env);
        // The script entry is found under the requested id.
        report->setReportId(id);
        report->reportAssetFolder = reportAssetFolder;
        report->outputNetworksReachHost = true;
        return report;
    }
    // Reached for an id with no row, or whose row has no maker. The answer may be null, hence the
    // test before the flag is set, and a null goes back to the caller unchanged.
    CReport* report = velk::ReportFactory::create(id);
    // The host receives every report's networks, whichever factory made it.
    if (report != nullptr) report->outputNetworksReachHost = true;
    return report;
}

// Lists the ids of the table first and then those of the engine factory, dropping an id that
// differs from an earlier one only in case. With "roleView" in the table and "roleview" among the
// engine entries, the list holds "roleView" alone.
std::vector<std::string> ReportFactoryJni::creatableReportIds()
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    const auto add = [&](const std::string& id) {
        // The set holds the lower-case form for comparison while the list keeps the spelling that
        // came first; second is true only when the insertion was new.
        if (seen.insert(kvr::util::toLower(id)).second) ids.push_back(id);
    };
    for (const Row* row = rowsBegin(); row != rowsEnd(); ++row) add(row->id);
    for (const Entry* entry = entriesBegin(); entry != entriesEnd(); ++entry) add(entry->id);
    return ids;
}

}  // namespace jni
