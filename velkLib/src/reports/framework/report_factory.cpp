/*
 * Turns a report id into a new report object and answers which file formats each report writes.
 * Two tables carry the data: kEntries maps ids to a canonical name and a maker function, and
 * kFormats is keyed by that canonical name. The lookups go from id to entry and then, for formats,
 * from the entry's name to its row. create() scans the same entries, calls the maker with the
 * factory's two scripts and passes the report its id and asset folder. Both scripts must therefore
 * be set before create() is called, while the table lookups work without them.
 */
#include "velk/reports/framework/report_factory.h"

#include <algorithm>
#include <iterator>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "velk/reports/beliefs/velkreports_belief_propagation.h"
#include "velk/reports/beliefs/velkreports_belief_source.h"
#include "velk/reports/beliefs/velkreports_beliefs.h"
#include "velk/reports/communicative_power/velkreports_communicative_power.h"
#include "velk/reports/egonet/velkreports_egonet.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/geography/velkreports_geospatial_assessment.h"
#include "velk/reports/geography/velkreports_spatial_patterns.h"
#include "velk/reports/geography/velkreports_tactical_insight.h"
#include "velk/reports/health/velkreports_medical_health.h"
#include "velk/reports/health/velkreports_public_health.h"
#include "velk/reports/immediate_impact/velkreports_immediate_impact.h"
#include "velk/reports/influence/velkreports_influencenet.h"
#include "velk/reports/key_entity/velkreports_capabilities.h"
#include "velk/reports/key_entity/velkreports_common_measures.h"
#include "velk/reports/key_entity/velkreports_context.h"
#include "velk/reports/key_entity/velkreports_key_change.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/reports/key_entity/velkreports_management.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"
#include "velk/reports/measures/velkreports_all_measures.h"
#include "velk/reports/measures/velkreports_network_analysis.h"
#include "velk/reports/missing_links/velkreports_missing_links.h"
#include "velk/reports/network_distribution/velkreports_network_distribution.h"
#include "velk/reports/optimizer/velkreports_optimizer.h"
#include "velk/reports/potential_errors/velkreports_potential_errors.h"
#include "velk/reports/qap/velkreports_qap.h"
#include "velk/reports/role_view/velkreports_role_view.h"
#include "velk/reports/semantic_network/velkreports_semantic_network.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"
#include "velk/reports/statistics/velkreports_statistical_network_monitoring.h"
#include "velk/reports/structure/velkreports_core_network.h"
#include "velk/reports/structure/velkreports_critical_sets.h"
#include "velk/reports/structure/velkreports_shortest_path.h"
#include "velk/reports/structure/velkreports_simmelian_ties.h"
#include "velk/reports/structure/velkreports_triad_census.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"
#include "velk/reports/text/velkreports_blog.h"
#include "velk/reports/text/velkreports_citation.h"
#include "velk/reports/text/velkreports_communication_assessment.h"
#include "velk/reports/text/velkreports_communicators.h"
#include "velk/reports/text/velkreports_content_analysis.h"
#include "velk/reports/text/velkreports_grouptalk.h"
#include "velk/reports/text/velkreports_part_of_speech.h"
#include "velk/reports/text/velkreports_youtube.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis_report.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"
#include "velk/reports/trails/velkreports_trails.h"
#include "velk/reports/twitter/velkreports_twitter.h"

namespace velk {

namespace {

// One maker is instantiated per report class, all with the same signature, so that their addresses
// fit in one table column. R must convert to CReport* and have a constructor taking these two
// scripts; a class that does not fails to compile where the table names it.
template <class R>
CReport* make(const CMeasureScript& measureScript, const CVelkScript& velkScript)
{
    // The factory keeps no record of this object. The raw pointer passes through create() to the
    // caller, who then owns it.
    return new R(measureScript, velkScript);
}

// In test order. A report class joins the library by putting its maker in
// the `make` column of its rows.
const ReportFactory::Entry kEntries[] = {
    {"custom", "custom", "CReportCustom", make<CReportCustom>},
    {"allMeasures", "allMeasures", "CReportAllMeasures", make<CReportAllMeasures>},
    {"riskCategories", "allMeasures", "CReportAllMeasures", make<CReportAllMeasures>},
    {"keyentity", "keyEntity", "CReportKeyEntity", make<CReportKeyEntity>},
    {"intelligence", "keyEntity", "CReportKeyEntity", make<CReportKeyEntity>},
    {"optimizer", "optimizer", "CReportOptimizer", make<CReportOptimizer>},
    {"management", "management", "CReportManagement", make<CReportManagement>},
    {"context", "context", "CReportContext", make<CReportContext>},
    {"subGroup", "subGroup", "CReportSubGroup", make<CReportSubGroup>},
    {"roleView", "roleView", "CReportRoleView", make<CReportRoleView>},
    {"immediateImpact", "immediateImpact", "CReportImmediateImpact", make<CReportImmediateImpact>},
    {"semanticNetwork", "semanticNetwork", "CReportSemanticNetwork", make<CReportSemanticNetwork>},
    {"communicativePower", "communicativePower", "CReportCommunicativePower", make<CReportCommunicativePower>},
    {"networkLevel", "networkAnalysis", "CReportNetworkAnalysis", make<CReportNetworkAnalysis>},
    {"commonMeasures", "commonMeasures", "CReportCommonMeasures", make<CReportCommonMeasures>},
    {"simmelianTies", "simmelianTies", "CReportSimmelianTies", make<CReportSimmelianTies>},
    {"qap", "qap", "CReportQap", make<CReportQap>},
    {"coreNetwork", "coreNetwork", "CReportCoreNetwork", make<CReportCoreNetwork>},
    {"shortestPath", "shortestPath", "CReportShortestPath", make<CReportShortestPath>},
    {"potentialErrors", "potentialErrors", "CReportPotentialErrors", make<CReportPotentialErrors>},
    {"influenceNetwork", "influenceNetwork", "CReportInfluenceNet", make<CReportInfluenceNet>},
    {"communicators", "communicators", "CReportCommunicators", make<CReportCommunicators>},
    {"groupTalk", "groupTalk", "CReportGroupTalk", make<CReportGroupTalk>},
    {"keyChange", "keyChange", "CReportKeyChange", make<CReportKeyChange>},
    {"publicHealth", "publicHealth", "CReportPublicHealth", make<CReportPublicHealth>},
    {"contentAnalysis", "contentAnalysis", "CReportContentAnalysis", make<CReportContentAnalysis>},
    {"beliefs", "beliefs", "CReportBeliefs", make<CReportBeliefs>},
    {"capabilities", "capabilities", "CReportCapabilities", make<CReportCapabilities>},
    {"statisticalNetworkMonitoring", "statisticalNetworkMonitoring", "CReportStatisticalNetworkMonitoring",
     make<CReportStatisticalNetworkMonitoring>},
    {"partOfSpeech", "partOfSpeech", "CReportPartOfSpeech", make<CReportPartOfSpeech>},
    {"missingLinks", "missingLinks", "CReportMissingLinks", make<CReportMissingLinks>},
    {"localPatterns", "localPatterns", "CReportLocalPatterns", make<CReportLocalPatterns>},
    {"statisticalDistribution", "statisticalDistribution", "CReportStatisticalDistribution",
     make<CReportStatisticalDistribution>},
    {"tacticalInsight", "tacticalInsight", "CReportTacticalInsight", make<CReportTacticalInsight>},
    {"criticalSets", "criticalSets", "CReportCriticalSets", make<CReportCriticalSets>},
    {"geospatialAssessment", "geospatialAssessment", "CReportGeospatialAssessment", make<CReportGeospatialAssessment>},
    {"communicationAssessment", "communicationAssessment", "CReportCommunicationAssessment", make<CReportCommunicationAssessment>},
    {"beliefPropagation", "beliefPropagation", "CReportBeliefPropagation", make<CReportBeliefPropagation>},
    {"beliefSource", "beliefSource", "CReportBeliefSource", make<CReportBeliefSource>},
    {"networkDistribution", "networkDistribution", "CReportNetworkDistribution", make<CReportNetworkDistribution>},
    {"medicalHealth", "medicalHealth", "CReportMedicalHealth", make<CReportMedicalHealth>},
    {"spatialPatterns", "spatialPatterns", "CReportSpatialPatterns", make<CReportSpatialPatterns>},
    {"k-centrality", "k-centrality", "CReportKCentrality", make<CReportKCentrality>},
    {"topicAnalysis", "topicAnalysis", "CReportTopicAnalysis", make<CReportTopicAnalysis>},
    {"twitter", "twitter", "CReportTwitter", make<CReportTwitter>},
    {"triadCensus", "triadCensus", "CReportTriadCensus", make<CReportTriadCensus>},
    {"egonet", "egonet", "CReportEgoNet", make<CReportEgoNet>},
    {"socioCulturalMaps", "socioCulturalMaps", "CReportSocioCulturalMaps", make<CReportSocioCulturalMaps>},
    {"blog", "blog", "CReportBlog", make<CReportBlog>},
    {"citation", "citation", "CReportCitation", make<CReportCitation>},
    {"youtube", "youTube", "CReportYouTube", make<CReportYouTube>},
    {"trails", "trails", "CReportTrails", make<CReportTrails>},
    {"topicGroup", "topicGroup", "CReportTopicGroup", make<CReportTopicGroup>},
};

// The CSV of most reports is the values of the measures they are asked
// for on their networks (a table per graph and per node set); without one,
// they write none.
const char* const kAskedMeasuresCsv =
    "the report's CSV holds the measures it is asked for, and none were asked";
// Like the other condition texts, this is returned unchanged by unwrittenText(), so it has to read
// as a complete explanation of why the file is absent.
const char* const kInfluenceCsv =
    "the report's CSV holds the measures of the influence network it builds that it is asked for, and none "
    "were asked";
// Applies where DyNetML output depends on a parameter, as for semanticNetwork. beliefPropagation
// lists the format among those it writes on every run and so needs no such text.
const char* const kCentralNetworks =
    "the report's DyNetML files hold the central networks its centralGraphs parameter asks for, and it asks "
    "for none";

// What each class writes, by report name, in the order of the entries: the
// formats whose files every run on inputs that suit the report writes, then
// those some runs write. Every report writes its XML document when asked;
// xml is listed where it holds more than the report's empty element.
const std::vector<ReportFactory::Formats> kFormats = {
    {"custom", {kvr::HTML, kvr::TEXT, kvr::JSON}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"allMeasures", {kvr::HTML, kvr::TEXT, kvr::JSON}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"keyEntity", {kvr::HTML, kvr::TEXT, kvr::JSON, kvr::XML}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"optimizer", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"management", {kvr::HTML, kvr::TEXT, kvr::JSON, kvr::XML}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"context", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"subGroup", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"roleView", {kvr::HTML, kvr::TEXT, kvr::JSON}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"immediateImpact", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"semanticNetwork", {kvr::HTML, kvr::TEXT, kvr::CSV}, {{kvr::DYNETML, kCentralNetworks}}},
    {"communicativePower", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"networkAnalysis", {kvr::HTML, kvr::TEXT, kvr::JSON}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"commonMeasures", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"simmelianTies", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"qap", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"coreNetwork", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"shortestPath", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"potentialErrors", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"influenceNetwork", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kInfluenceCsv}}},
    {"communicators", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"groupTalk", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"keyChange", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"publicHealth", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"contentAnalysis", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"beliefs", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"capabilities", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"statisticalNetworkMonitoring", {kvr::HTML, kvr::TEXT}, {}},
    {"partOfSpeech", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"missingLinks", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"localPatterns", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"statisticalDistribution", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"tacticalInsight", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"criticalSets", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"geospatialAssessment", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"communicationAssessment", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"beliefPropagation", {kvr::HTML, kvr::TEXT, kvr::CSV, kvr::DYNETML}, {}},
    {"beliefSource", {kvr::HTML, kvr::TEXT, kvr::JSON, kvr::XML}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"networkDistribution", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"medicalHealth", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"spatialPatterns", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"k-centrality", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"topicAnalysis", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"twitter", {kvr::HTML, kvr::TEXT, kvr::CSV, kvr::JSON}, {}},
    {"triadCensus", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"egonet", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"socioCulturalMaps", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"blog", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"citation", {kvr::HTML, kvr::TEXT, kvr::CSV}, {}},
    {"youTube", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"trails", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
    {"topicGroup", {kvr::HTML, kvr::TEXT}, {{kvr::CSV, kAskedMeasuresCsv}}},
};

}  // namespace

// With entriesEnd() this gives a half-open range over the static table, so the pointers stay good
// while the program runs. A walk meets some report names twice: allMeasures, for one, is reached
// from both the allMeasures and riskCategories ids.
const ReportFactory::Entry* ReportFactory::entriesBegin() { return std::begin(kEntries); }
// Points one past the last entry; compare against it, but do not dereference it.
const ReportFactory::Entry* ReportFactory::entriesEnd() { return std::end(kEntries); }

// Decides for create() whether a table id is the one asked for. findEntry() makes the same
// comparison on its own, so a change to the rule has to be made in both; otherwise create() would
// accept ids that canonicalReportName() and findFormats() do not know, or the reverse.
bool ReportFactory::matches(const std::string& tableId, const std::string& id) const
{
    return kvr::util::equalsNoCase(tableId, id);
}

// Scans in table order and returns the first entry whose id equals the given one without regard to
// case, or null when there is none. Two ids that differ only in case would leave the later one
// unreachable. The search is by id and not by report name: "networkLevel" is found, while
// "networkAnalysis", which is only a report name, is not.
const ReportFactory::Entry* ReportFactory::findEntry(const std::string& id)
{
    for (const Entry& entry : kEntries) {
        // Taking the address is sound because the loop variable is a reference into the static
        // table, not a copy of the entry.
        if (kvr::util::equalsNoCase(entry.id, id)) return &entry;
    }
    return nullptr;
}

// Folds aliases and spelling variants into the one name that keys kFormats: "riskCategories" gives
// "allMeasures" and "KEYENTITY" gives "keyEntity". An unknown id comes back as it was passed, so
// the result alone does not show whether the id was recognized.
std::string ReportFactory::canonicalReportName(const std::string& id)
{
    const Entry* entry = findEntry(id);
    return entry != nullptr ? std::string(entry->reportName) : id;
}

// The full set of formats in a fixed order, whichever report is meant. findFormats() narrows this
// to what a single report writes.
const std::vector<kvr::EFileType>& ReportFactory::reportFormats()
{
    // Built on the first call and kept from then on, which is what lets the function return a
    // reference.
    static const std::vector<kvr::EFileType> formats = {kvr::HTML, kvr::TEXT,    kvr::CSV,
                                                        kvr::JSON, kvr::DYNETML, kvr::XML};
    return formats;
}

// Exposes the rows themselves, one per report name rather than one per id, so aliases such as
// "intelligence" do not appear here.
const std::vector<ReportFactory::Formats>& ReportFactory::formatsTable()
{
    return kFormats;
}

// Works in two steps, id to entry and then entry to row, so aliases share a row: "intelligence"
// and "keyentity" both end at the "keyEntity" formats. Null means that the id is unknown or that
// its report name has no row, so callers must test the result before using it.
const ReportFactory::Formats* ReportFactory::findFormats(const std::string& id)
{
    const Entry* entry = findEntry(id);
    if (entry == nullptr) return nullptr;
    // Wrapping one side in std::string makes == compare characters, where two char pointers would
    // be compared by address. Unlike the id lookup, this comparison is case-sensitive, so a report
    // name must be spelled identically in both tables, as "youTube" is.
    for (const Formats& formats : kFormats)
        if (std::string(formats.reportName) == entry->reportName) return &formats;
    return nullptr;
}

// True if the report can write the format at all, whether on every run or only under a condition.
// For "optimizer", CSV is not in the written list but has a condition, so the answer is true; JSON
// is in neither list and gives false. Use condition() to tell the two kinds of true apart.
bool ReportFactory::Formats::writes(kvr::EFileType format) const
{
    return std::find(written.begin(), written.end(), format) != written.end() || condition(format) != nullptr;
}

// Null means that no condition is attached to the format: it is either written on every run or not
// at all. The pointer refers into this object's own list and is valid only as long as that list
// is.
const ReportFactory::FormatCondition* ReportFactory::Formats::condition(kvr::EFileType format) const
{
    for (const FormatCondition& each : conditional)
        if (each.format == format) return &each;
    return nullptr;
}

// Joins the unconditional formats into a phrase for messages. Conditional formats are left out, so
// the text promises only files that every suitable run writes.
std::string ReportFactory::Formats::writtenText() const
{
    std::string text;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // The last word is joined with " and ", the earlier ones with commas. With three formats,
        // i = 1 adds ", " and i = 2 adds " and ", giving "a, b and c"; with two, i = 1 is already
        // the last and gives "a and b". A single format gets no separator, and an empty list
        // yields empty text.
        if (i > 0) text += i + 1 == written.size() ? " and " : ", ";
        text += kvr::filename::formatWord(written[i]);
    }
    return text;
}

// Explains why a file of this format is absent after a run, in one of three ways: the condition's
// own text, nothing for a format that is written on every run, or a sentence naming what the
// report writes instead.
std::string ReportFactory::Formats::unwrittenText(kvr::EFileType format) const
{
    // The condition has to be tested first, because writes() is also true for conditional formats.
    // With the two tests swapped, asking about CSV for "optimizer" would return empty text instead
    // of the reason.
    if (const FormatCondition* each = condition(format)) return each->unlessWritten;
    if (writes(format)) return "";
    return "this report writes no " + kvr::filename::formatWord(format) + " file; it writes " + writtenText();
}

// Builds the report for an id, matched by the same rule as the lookups above. It never returns
// null from its own checks: a missing script, an entry without a maker and an unknown id each
// throw kvr_exception with a different message. The caller owns the returned report.
CReport* ReportFactory::create(const std::string& id)
{
    // Both scripts are dereferenced when the maker is called, so they are checked up front. A
    // missing script is thus reported even when the id is unknown too.
    if (measureScript == nullptr) throw kvr_exception("Measure script is null.");
    if (velkScript == nullptr) throw kvr_exception("Velk script is null.");
    for (const Entry& entry : kEntries) {
        if (!matches(entry.id, id)) continue;
        // An entry may hold a null maker. Its id then counts as known, and the message names the
        // class that cannot be built instead of calling the type unrecognized.
        if (entry.make == nullptr) {
            throw kvr_exception("Report not available in this build: " + id + " (" + entry.className + ")");
        }
        CReport* report = entry.make(*measureScript, *velkScript);
        // The report receives the id as the caller spelled it, not the canonical name. Asking for
        // "riskCategories" builds a CReportAllMeasures whose id is set to "riskCategories", so the
        // alias is not lost.
        report->setReportId(id);
        // Assigned after construction, like the id, so a report's constructor cannot rely on
        // either value.
        report->reportAssetFolder = reportAssetFolder;
        return report;
    }
    // Reached only when no entry matched, since a match either returns or throws inside the loop.
    throw kvr_exception("Unrecognized report type: " + id);
}

}  // namespace velk
