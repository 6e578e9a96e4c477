#include <iterator>
#include <set>

#include "kelvra/string_utils.h"
#include "velk/reports/report.h"
#include "velkJni/jni_script_run.h"

namespace jni {

namespace {

// The reports that draw through the host, in the order create tries them.
// A row gets its maker when its adapter exists; until then the engine
// factory creates the report.
const ReportFactoryJni::Row kJniReportRows[] = {
    {"allMeasures", nullptr},
    {"roleView", nullptr},
    {"semanticNetwork", nullptr},
    {"communicativePower", nullptr},
    {"immediateImpact", nullptr},
    {"coreNetwork", nullptr},
    {"shortestPath", nullptr},
    {"subGroup", nullptr},
    {"influenceNetwork", nullptr},
    {"networkAnalysis", nullptr},
    {"communicators", nullptr},
    {"groupTalk", nullptr},
    {"capabilities", nullptr},
    {"keyChange", nullptr},
    {"publicHealth", nullptr},
    {"keyEntity", nullptr},
    {"management", nullptr},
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
    {"k-centrality", nullptr},
    {"topicAnalysis", nullptr},
    {"twitter", nullptr},
    {"triadCensus", nullptr},
    {"egonet", nullptr},
    {"socioCulturalMaps", nullptr},
    {"blog", nullptr},
    {"trails", nullptr},
    {"topicGroup", nullptr},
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
