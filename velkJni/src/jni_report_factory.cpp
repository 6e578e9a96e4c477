#include <iterator>
#include <set>

#include "kelvra/string_utils.h"
#include "velk/reports/report.h"
#include "velk/reports/velkreports_all_measures.h"
#include "velk/reports/velkreports_capabilities.h"
#include "velk/reports/velkreports_key_change.h"
#include "velk/reports/velkreports_key_entity.h"
#include "velk/reports/velkreports_management.h"
#include "velk/reports/velkreports_network_analysis.h"
#include "velkJni/jni_report.h"
#include "velkJni/jni_report_subclasses.h"
#include "velkJni/jni_script_run.h"

namespace jni {

namespace {

template <class T>
CReport* makeJniReport(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* env)
{
    return new JniReport<T>(measureScript, velkScript, env);
}

// The reports whose adapter has more host calls of its own.
template <class R>
CReport* makeJniSubclass(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* env)
{
    return new R(measureScript, velkScript, env);
}

// The reports that draw through the host, in the order create tries them.
// A row gets its maker when its adapter exists; until then the engine
// factory creates the report.
const ReportFactoryJni::Row kJniReportRows[] = {
    {"allMeasures", makeJniReport<CReportAllMeasures>},
    {"roleView", nullptr},
    {"semanticNetwork", nullptr},
    {"communicativePower", nullptr},
    {"immediateImpact", nullptr},
    {"coreNetwork", nullptr},
    {"shortestPath", nullptr},
    {"subGroup", makeJniSubclass<ReportSubgroupJni>},
    {"influenceNetwork", nullptr},
    {"networkAnalysis", makeJniReport<CReportNetworkAnalysis>},
    {"communicators", nullptr},
    {"groupTalk", nullptr},
    {"capabilities", makeJniReport<CReportCapabilities>},
    {"keyChange", makeJniReport<CReportKeyChange>},
    {"publicHealth", nullptr},
    {"keyEntity", makeJniReport<CReportKeyEntity>},
    {"management", makeJniReport<CReportManagement>},
    {"contentAnalysis", nullptr},
    {"partOfSpeech", nullptr},
    {"statisticalNetworkMonitoring", nullptr},
    {"localPatterns", nullptr},
    {"statisticalDistribution", nullptr},
    {"tacticalInsight", nullptr},
    {"geospatialAssessment", nullptr},
    {"spatialPatterns", nullptr},
    {"beliefPropagation", nullptr},
    {"communicationAssessment", nullptr},
    {"networkDistribution", nullptr},
    {"medicalHealth", nullptr},
    {"k-centrality", makeJniReport<CReportKCentrality>},
    {"topicAnalysis", nullptr},
    {"twitter", makeJniSubclass<ReportTwitter>},
    {"triadCensus", nullptr},
    {"egonet", nullptr},
    {"socioCulturalMaps", nullptr},
    {"blog", nullptr},
    {"trails", makeJniSubclass<ReportTrails>},
    {"topicGroup", makeJniSubclass<ReportTopicGroup>},
};

}  // namespace

ReportFactoryJni::ReportFactoryJni(JNIEnv* environment) : env(environment) {}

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
    for (const Row* row = rowsBegin(); row != rowsEnd(); ++row) {
        if (!matches(row->id, id)) continue;
        if (row->make == nullptr) break;
        if (measureScript == nullptr) throw kvr_exception("Measure script is null.");
        if (velkScript == nullptr) throw kvr_exception("Velk script is null.");
        CReport* report = row->make(*measureScript, *velkScript, env);
        // The script entry is found under the requested id.
        report->setReportId(id);
        return report;
    }
    return velk::ReportFactory::create(id);
}

std::vector<std::string> ReportFactoryJni::creatableReportIds()
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    const auto add = [&](const std::string& id) {
        if (seen.insert(kvr::util::toLower(id)).second) ids.push_back(id);
    };
    for (const Row* row = rowsBegin(); row != rowsEnd(); ++row) add(row->id);
    for (const Entry* entry = entriesBegin(); entry != entriesEnd(); ++entry) add(entry->id);
    return ids;
}

}  // namespace jni
