// The page forms of the social-media report (one network, a pair, a
// series) with their "Available Analyses" pages: tweeters by key-influencer
// kind, tweeter and tweet attributes, hashtags, words and locations.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kelvra/data_schema_twitter.h"
#include "kelvra/index_maps.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/attribute_analysis.h"
#include "velk/attributes/attributes.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/trend_analysis_charts.h"
#include "velk/reports/twitter/velkreports_twitter.h"
#include "velk/script/velk_script_loader.h"

using OutStream = velk::utils::OutStream;
namespace tw = velk::reports::twitter;

namespace local {
namespace description {
const std::string TweeterAttributeAnalysisSection =
    "This section analyzes the measure and attributes values of two tweeter groups: Verified and News Agencies.";
const std::string HashtagSection = "This section analyzes the hashtags within tweets.";
const std::string WordSection = "This section analyzes the words within tweets.";
const std::string LocationSection = "This section analyzes the locations of tweeters.";
const std::string TweetAttributeAnalysisSection = "This section analyzes tweets by language group.";
const std::string TopicLinkRows =
    "The rows per hashtag, per word and per location are statistics over the links between one tweeter "
    "and one hashtag (word, location): \"tweeters per hashtag\" is how often a tweeter used a hashtag, so "
    "every \"distinct\" value is 1; the number of tweeters of each hashtag, word and location is in the "
    "node tables of the pages Analysis of Hashtags, Analysis of Words and Analysis of Locations.";
}  // namespace description

// Removes the first entry that matches without regard to case and leaves the list unchanged when
// nothing matches, so callers need not check that an attribute exists. A second entry differing
// from the first only in case would stay in the list: from {"A", "a"}, erasing "a" leaves {"a"}.
void safe_erase(std::vector<kvr::string_lowercase>& list, const kvr::string_lowercase& value)
{
    const auto found = std::find_if(list.begin(), list.end(), [&value](const kvr::string_lowercase& entry) {
        return kvr::util::equalsNoCase(entry, value);
    });
    // Erasing the end iterator is undefined behaviour, so this test is what makes an absent value
    // a harmless no-op.
    if (found != list.end()) list.erase(found);
}

}  // namespace local

namespace {

// The common head of an analysis page: its paragraph, the link back, a line end.
void tpgHead(CReportTwitter& report, const std::string& text, OutStream& stream)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
    velk::reports::printReferenceToParent(report, stream);
    stream.endOfLine();
}

// Turns a failed lookup into a null pointer that callers test before use. The pointer refers to
// the node set inside the cache's own network, so it stays usable only as long as that network
// exists and its node sets are not changed.
const CNodeSet* tpgNodeSet(const CNetCache& cache, const kvr::NodeSetID& id)
{
    const auto found = cache.net().getNodeSet(id, false);
    return found == cache.net().nodeSets.end() ? nullptr : &*found;
}

// Shared by the three report forms so that their lists of analyses open with the same sentence.
const char* const kTpgAvailable = "Click on an analysis below for detailed results.";

}  // namespace

// ---------------------------------------------------------------- report forms

void CReportTwitter::printSingleReport(CNetCache& cache, OutStream& stream)
{
    // The single-network form writes its summary tables straight to the main stream, then one
    // child page per analysis inside the "Available Analyses" section, then the note and footer.
    // The child pages are scoped objects: each is created on the main stream, while its content
    // goes to the stream returned by getStream().
    printTitle(stream);
    printUnionByThirdsParameters(stream);
    printImportSummary(stream);
    printSummaryData(networkSummaryData, stream);
    {
        velk::reports::start_section section("Available Analyses", stream);
        stream.printParagraph(OutStream::Paragraph(80, kTpgAvailable));
        // The page name is built from the info's id, so the ids must differ from one another, and
        // from "attributes", which the fixed page further down uses with the same prefix.
        for (const KeyInfluencerInfo& info : keyInfluencers) {
            const std::string text = "Analysis of Tweeters - " + info.title;
            velk::reports::child_page page(*this, text, "tweeter-analysis-" + info.id, stream);
            printTweetersAnalysis(text, info, cache, page.getStream());
        }
        // One vector serves all four measure groups in turn. Its content belongs to the group
        // fetched last, so a page has to be printed before the next getMeasureGroup call. A group
        // for which that call returns false gets no page and therefore no entry in the list.
        MeasureVec measures;
        if (getMeasureGroup("agentLevel", measures)) {
            velk::reports::child_page page(*this, "Analysis of Tweeters - Attributes", "tweeter-analysis-attributes",
                                           stream);
            printTweetersAttributeAnalysis("Analysis of Tweeter Attributes", measures, cache, page.getStream());
        }
        if (getMeasureGroup("hashtagLevel", measures)) {
            velk::reports::child_page page(*this, "Analysis of Hashtags", "hashtag-analysis", stream);
            printTopicAnalysis("Analysis of Hashtags", local::description::HashtagSection, measures, cache,
                               page.getStream());
        }
        if (getMeasureGroup("wordLevel", measures)) {
            velk::reports::child_page page(*this, "Analysis of Words", "word-analysis", stream);
            printTopicAnalysis("Analysis of Words", local::description::WordSection, measures, cache,
                               page.getStream());
        }
        if (getMeasureGroup("locationLevel", measures)) {
            velk::reports::child_page page(*this, "Analysis of Locations", "location-analysis", stream);
            printLocationAnalysis("Analysis of Locations", measures, cache, page.getStream());
        }
        {
            // The tweet page and its attribute page do not depend on a measure group, so they are
            // created for any network. The inner braces end the first page object before the
            // second one is built on the same stream.
            velk::reports::child_page page(*this, "Analysis of Tweets", "tweet-analysis", stream);
            printTweetAnalysis("Analysis of Tweets", cache, page.getStream());
        }
        {
            velk::reports::child_page page(*this, "Analysis of Tweets - Attributes", "tweet-analysis-attributes",
                                           stream);
            printTweetAttributeAnalysis("Analysis of Tweet Attributes", cache, page.getStream());
        }
    }
    printResearchNote(stream);
    // The indent is reset after the section has closed, so the footer starts at the left margin
    // whatever the sections before it did.
    stream.setIndent(0);
    appendFooter(stream);
}

void CReportTwitter::printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream)
{
    // Same frame as the single-network form, but the pages go to the overloads taking two caches.
    // It builds no attribute pages for tweeters or tweets, so the "agentLevel" and tweet attribute
    // analyses are found in the single-network form instead.
    printTitle(stream);
    printUnionByThirdsParameters(stream);
    printImportSummary(stream);
    printSummaryData(networkSummaryData, stream);
    {
        velk::reports::start_section section("Available Analyses", stream);
        stream.printParagraph(OutStream::Paragraph(80, kTpgAvailable));
        for (const KeyInfluencerInfo& info : keyInfluencers) {
            const std::string text = "Analysis of Tweeters - " + info.title;
            velk::reports::child_page page(*this, text, "tweeter-analysis-" + info.id, stream);
            printTweetersAnalysis(text, info, first, second, page.getStream());
        }
        MeasureVec measures;
        if (getMeasureGroup("hashtagLevel", measures)) {
            velk::reports::child_page page(*this, "Analysis of Hashtags", "hashtag-analysis", stream);
            printTopicAnalysis("Analysis of Hashtags", local::description::HashtagSection, measures, first, second,
                               page.getStream());
        }
        if (getMeasureGroup("wordLevel", measures)) {
            velk::reports::child_page page(*this, "Analysis of Words", "word-analysis", stream);
            printTopicAnalysis("Analysis of Words", local::description::WordSection, measures, first, second,
                               page.getStream());
        }
        if (getMeasureGroup("locationLevel", measures)) {
            velk::reports::child_page page(*this, "Analysis of Locations", "location-analysis", stream);
            printLocationAnalysis("Analysis of Locations", measures, first, second, page.getStream());
        }
        // Both networks share this one child page. Their titles start with the network id to tell
        // the two parts apart. The page is declared after the section in the same block, so it is
        // destroyed first and the section closes around a finished page.
        velk::reports::child_page page(*this, "Analysis of Tweets", "tweet-analysis", stream);
        printTweetAnalysis(first.net().id + " Analysis of Tweets", first, page.getStream());
        printTweetAnalysis(second.net().id + " Analysis of Tweets", second, page.getStream());
    }
    printResearchNote(stream);
    stream.setIndent(0);
    appendFooter(stream);
}

void CReportTwitter::printMultiReport(OutStream& stream)
{
    // The series form takes its networks from thirds.periodCaches instead of from parameters. The
    // summary table uses periodSummaryData, while the line charts further down read
    // networkSummaryData, so both have to be filled before this call.
    printTitle(stream);
    printUnionByThirdsParameters(stream);
    printImportSummary(stream);
    printSummaryData(periodSummaryData, stream);
    // back() on an empty container is undefined, so a series without caches ends here. It still
    // gets the research note and footer, which keeps the report complete; changes to the closing
    // steps at the end of this method belong here too.
    if (thirds.periodCaches.empty()) {
        printResearchNote(stream);
        stream.setIndent(0);
        appendFooter(stream);
        return;
    }
    // The last cache is taken as the overall (union) network, and the trend charts receive it as
    // such. Order in periodCaches therefore matters: anything appended after the union would be
    // treated as the union. The loops over periodCaches include this entry as well.
    CNetCache& overall = thirds.periodCaches.back();
    {
        velk::reports::start_section section("Available Analyses", stream);
        stream.printParagraph(OutStream::Paragraph(80, kTpgAvailable));
        velk::TrendAnalysisCharts charts(*this, measureValues);
        // Builds one trend page from its texts and measure group. An empty paragraph is left out,
        // as for locations, and the density chart is added only on request, which the tweeter page
        // does. It captures by reference, so it may only be called while charts, overall and
        // stream are alive, as they are in this block.
        const auto trendPage = [&](const std::string& text, const std::string& name, const std::string& title,
                                   const std::string& paragraph, const MeasureVec& measures, bool density) {
            velk::reports::child_page page(*this, text, name, stream);
            OutStream& out = page.getStream();
            velk::reports::start_page start(title, out);
            if (!paragraph.empty()) out.printParagraph(OutStream::Paragraph(80, paragraph));
            charts.createNodeLevelTrendCharts(overall, measures, out);
            if (density) printNetworkDensityLineChart(networkSummaryData, out);
        };
        // Completes a sentence begun by the caller, hence the leading space: "... for the
        // hashtags" + trendText reads as one sentence.
        const std::string trendText =
            " that are top ranked in the overall (union) meta-network for the given measure. The values are plotted "
            "across all time periods.";

        for (const KeyInfluencerInfo& info : keyInfluencers) {
            const std::string text = "Analysis of Tweeters - " + info.title;
            velk::reports::child_page page(*this, text, "tweeter-analysis-" + info.id, stream);
            printTweetersAnalysis(text, info, page.getStream());
        }
        MeasureVec measures;
        if (getMeasureGroup("agentLevel", measures))
            trendPage("Tweeter Trends", "tweeter-trend-analysis", "Tweeter Trend Analysis",
                      "These are line charts of measure values for the tweeters" + trendText, measures, true);
        // This group produces two pages: the tables for each period and then the trend charts. The
        // inner braces destroy the first page object before trendPage opens its own on the same
        // stream; without them the second page would be created while the first was still open.
        // Words and locations follow the same pattern.
        if (getMeasureGroup("hashtagLevel", measures)) {
            {
                velk::reports::child_page page(*this, "Analysis of Hashtags", "hashtag-analysis", stream);
                printTopicAnalysis("Analysis of Hashtags", local::description::HashtagSection, measures,
                                   page.getStream());
            }
            trendPage("Hashtag Trends", "hashtag-trend-analysis", "Hashtag Trend Analysis",
                      "These are line charts of measure values for the hashtags" + trendText, measures, false);
        }
        if (getMeasureGroup("wordLevel", measures)) {
            {
                velk::reports::child_page page(*this, "Analysis of Words", "word-analysis", stream);
                printTopicAnalysis("Analysis of Words", local::description::WordSection, measures, page.getStream());
            }
            trendPage("Word Trends", "word-trend-analysis", "Word Trend Analysis",
                      "These are line charts of measure values for the words" + trendText, measures, false);
        }
        if (getMeasureGroup("locationLevel", measures)) {
            {
                velk::reports::child_page page(*this, "Analysis of Locations", "location-analysis", stream);
                printLocationAnalysis("Analysis of Locations", measures, page.getStream());
            }
            trendPage("Location Trends", "location-trend-analysis", "Location Trend Analysis", "", measures, false);
        }
        {
            velk::reports::child_page page(*this, "Analysis of Tweets", "tweet-analysis", stream);
            // All caches are written to one child page, one after another, with the network id in
            // front of the title to keep them apart. Since the union is the last entry, its tweets
            // come at the end.
            for (CMutableNetCache& period : thirds.periodCaches)
                printTweetAnalysis(period.net().id + " Analysis of Tweets", period, page.getStream());
        }
        {
            velk::reports::child_page page(*this, "Network-Level Trends", "network-trend-analysis", stream);
            OutStream& out = page.getStream();
            velk::reports::start_page start("Network-Level Trend Analysis", out);
            out.printParagraph(OutStream::Paragraph(
                80, "These charts show the tweet activity across time periods for measures that produce one scalar "
                    "value per period."));
            printSummaryDataLineCharts(networkSummaryData, out);
            // This measure is constructed directly instead of being fetched from a measure group.
            // It runs on the Agent x Agent network, and its MeasureKey is what the chart uses to
            // look up the series.
            const velk::Measure components("weakComponentCount",
                                           kvr::GraphID(kvr::Agent, kvr::Agent, kvr::string_lowercase()));
            charts.createGraphLevelTrendChart(overall, "Number of Components", MeasureKey(components), out);
        }
    }
    printResearchNote(stream);
    stream.setIndent(0);
    appendFooter(stream);
}

// ---------------------------------------------------------------- tweeter pages

void CReportTwitter::printTweetersAnalysis(const std::string& title, const KeyInfluencerInfo& info, CNetCache& cache,
                                           OutStream& stream)
{
    // The page goes from general to detailed: a ranked chart over all measures, the key-influencer
    // analyses if there is data for them, then one table per measure.
    velk::reports::start_page page(title, stream);
    tpgHead(*this, info.description, stream);
    printOverallRankedBarChart(cache, info.id, true, info.measures, stream);
    AllKeyInfluencerData data;
    if (getAllKeyInfluencerData(cache, info, data)) printKeyInfluencerAnalyses(cache, data, stream);
    // The return value tells whether a table of contents was written. Without one there is nothing
    // for the anchors below to be linked from, so the page ends here with what has been printed so
    // far.
    if (!printTableOfContents(cache, info.measures, stream)) return;
    for (const velk::Measure& measure : info.measures) {
        // The anchor is written before the table is attempted, so a contents entry has a target
        // even when the table turns out empty. The link back to the contents follows only a table
        // that was really printed.
        printTableOfContentsAnchor(measure, stream);
        if (printKeyNodes(getMeasureName(measure), cache, MeasureKey(measure), true, stream))
            printTableOfContentsReference(stream);
    }
    stream.endOfLine();
}

void CReportTwitter::printTweetersAnalysis(const std::string& title, const KeyInfluencerInfo& info, CNetCache& first,
                                           CNetCache& second, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, info.description, stream);
    printOverallRankedBarChart(first, true, info.measures, stream);
    printOverallRankedBarChart(second, true, info.measures, stream);
    // listed and data are parallel: data[i] belongs to listed[i]. A network without key-influencer
    // data is left out of both, so the positions keep matching. If the first network has none,
    // listed is {second} and data holds one entry, the second network's.
    NetCachePointerVecT<CNetCache> listed;
    std::vector<AllKeyInfluencerData> data;
    for (CNetCache* cache : {&first, &second}) {
        AllKeyInfluencerData entry;
        if (!getAllKeyInfluencerData(*cache, info, entry)) continue;
        listed.push_back(cache);
        data.push_back(entry);
    }
    if (!data.empty()) printKeyInfluencerAnalyses(listed, data, stream);
    // The measure tables need both networks, even one that was dropped from the key-influencer
    // lists above, so a separate list is built instead of reusing listed.
    NetCachePointerVecT<CNetCache> both;
    both.push_back(&first);
    both.push_back(&second);
    printMeasures(info.measures, both, stream);
}

void CReportTwitter::printTweetersAnalysis(const std::string& title, const KeyInfluencerInfo& info, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, info.description, stream);
    NetCachePointerVecT<CNetCache> caches;
    std::vector<AllKeyInfluencerData> data;
    for (CMutableNetCache& period : thirds.periodCaches) {
        // The entry is added before it is filled and is kept even when getAllKeyInfluencerData
        // finds nothing. This keeps data[i] paired with caches[i]: with three periods and no data
        // in the second, data still has three entries and data[1] is an unfilled one. The
        // comparison form drops such networks instead.
        data.emplace_back();
        getAllKeyInfluencerData(period, info, data.back());
        // The list holds addresses of elements in thirds.periodCaches, so that container must not
        // grow or shrink until the printing below is done.
        caches.push_back(&period);
    }
    if (!caches.empty()) printKeyInfluencerAnalyses(caches, data, stream);
    printMeasures(info.measures, caches, stream);
}

// ---------------------------------------------------------------- topic and location pages

void CReportTwitter::printTopicAnalysis(const std::string& title, const std::string& text, const MeasureVec& measures,
                                        CNetCache& cache, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, text, stream);
    // With a single network the whole measure group goes into one printKeyNodes call, so there is
    // no table of contents and no title per measure, unlike the two other forms.
    printKeyNodes("", measures, cache, true, stream);
}

void CReportTwitter::printTopicAnalysis(const std::string& title, const std::string& text, const MeasureVec& measures,
                                        CNetCache& first, CNetCache& second, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, text, stream);
    printOverallRankedBarChart(first, true, measures, stream);
    printOverallRankedBarChart(second, true, measures, stream);
    printComparisonMeasures(measures, first, second, stream);
}

void CReportTwitter::printTopicAnalysis(const std::string& title, const std::string& text, const MeasureVec& measures,
                                        OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, text, stream);
    NetCachePointerVecT<CNetCache> caches;
    // Collects pointers, not copies, in period order; printMeasures walks the list in the same
    // order, so the tables follow the time line and end with the union.
    for (CMutableNetCache& period : thirds.periodCaches) caches.push_back(&period);
    printMeasures(measures, caches, stream);
}

void CReportTwitter::printLocationAnalysis(const std::string& title, const MeasureVec& measures, CNetCache& cache,
                                           OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, local::description::LocationSection, stream);
    // A false result means that no table was printed. The page then explains this in a sentence,
    // because it has already been opened and would otherwise be blank below its introduction.
    if (!printKeyNodes("", measures, cache, true, stream))
        stream.printParagraph(
            OutStream::Paragraph(80, "There were no geo-tagged tweets and therefore no location information."));
    // The pictures depend on the user's setting alone and not on whether a table was printed
    // above.
    if (createNetworkPictures) printGeospatialPicture(cache, stream);
}

void CReportTwitter::printLocationAnalysis(const std::string& title, const MeasureVec& measures, CNetCache& first,
                                           CNetCache& second, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, local::description::LocationSection, stream);
    printOverallRankedBarChart(first, true, measures, stream);
    printOverallRankedBarChart(second, true, measures, stream);
    printComparisonMeasures(measures, first, second, stream);
    if (createNetworkPictures) {
        printGeospatialPicture(first, stream);
        printGeospatialPicture(second, stream);
    }
}

void CReportTwitter::printLocationAnalysis(const std::string& title, const MeasureVec& measures, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, local::description::LocationSection, stream);
    NetCachePointerVecT<CNetCache> caches;
    for (CMutableNetCache& period : thirds.periodCaches) caches.push_back(&period);
    printMeasures(measures, caches, stream);
    if (createNetworkPictures)
        for (CMutableNetCache& period : thirds.periodCaches) printGeospatialPicture(period, stream);
}

// ---------------------------------------------------------------- measure tables

void CReportTwitter::printComparisonMeasures(const MeasureVec& measures, CNetCache& first, CNetCache& second,
                                             OutStream& stream)
{
    // With no table of contents for the pair, the tables are left out as well.
    if (!printTableOfContents(first, second, measures, stream)) return;
    for (const velk::Measure& measure : measures) {
        printTableOfContentsAnchor(measure, stream);
        // The tables are grouped by measure, then by network, so the two results for a measure
        // stand next to each other and share one anchor. For two measures the order is: measure 1
        // first, measure 1 second, measure 2 first, measure 2 second. A network without a table is
        // passed over silently here, whereas printMeasures prints a message.
        for (CNetCache* cache : {&first, &second})
            if (printKeyNodes(cache->net().id + " " + getMeasureName(measure), *cache, MeasureKey(measure), true,
                              stream))
                printTableOfContentsReference(stream);
    }
    stream.endOfLine();
}

void CReportTwitter::printMeasures(const MeasureVec& measures, NetCachePointerVecT<CNetCache>& caches,
                                   OutStream& stream)
{
    // Needed before the branches below, which use caches.back() and would have undefined behaviour
    // on an empty list.
    if (caches.empty()) return;
    bool listed = false;
    // Chooses the kind of contents table. When the script loaded exactly two networks, the
    // pairwise form is used with the first two caches; the size check guards the index 1. With two
    // networks and three caches, the contents are built from entries 0 and 1, while the loop below
    // still prints all three.
    if (getVelkScriptLoader().getNetworkCount() == 2 && caches.size() >= 2) {
        listed = printTableOfContents(*caches[0], *caches[1], measures, stream);
    } else {
        // Outside the series form there may be no period caches, and the last cache of the list
        // then stands in for the overall network.
        CNetCache& overall = thirds.periodCaches.empty() ? *caches.back() : thirds.periodCaches.back();
        listed = printTableOfContents(overall, caches, measures, stream);
    }
    if (!listed) return;
    for (const velk::Measure& measure : measures) {
        printTableOfContentsAnchor(measure, stream);
        for (CNetCache* cache : caches) {
            const std::string title = cache->net().id + " " + getMeasureName(measure);
            // A period without a table still gets a section with the same title and a short
            // explanation, so a gap in the series is visible and not mistaken for an omitted
            // period. The section is opened only after the attempt failed, so a successful table
            // does not get a second heading.
            if (printKeyNodes(title, *cache, MeasureKey(measure), true, stream)) continue;
            velk::reports::start_section section(title, stream);
            stream.printParagraph(
                OutStream::Paragraph(80, "There was not enough data to compute the measure for this period."));
        }
        // Written once per measure, after the tables of all caches, and without regard to how many
        // of them had data.
        printTableOfContentsReference(stream);
        stream.printUnderlines('-');
    }
    stream.endOfLine();
}

// ---------------------------------------------------------------- attribute pages

void CReportTwitter::printTweetersAttributeAnalysis(const std::string& title, const MeasureVec& measures,
                                                    CNetCache& cache, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, local::description::TweeterAttributeAnalysisSection, stream);
    const CNodeSet* agents = tpgNodeSet(cache, tw::NodesetId::AGENT);
    // The page header is already written at this point, so a network without the agent node set
    // still gets a page, with nothing below the introduction.
    if (agents == nullptr) return;
    std::vector<kvr::string_lowercase> categorical;
    std::vector<kvr::string_lowercase> continuous;
    velk::attributes::getAttributeIds(*agents, categorical, continuous);
    if (categorical.empty() && continuous.empty()) return;
    // The two flags define the tweeter groups built below, so tabulating them against those groups
    // would only compare them with themselves. Location is taken out of the categorical tables
    // too. The removal comes after the empty check, so a network whose only attributes are these
    // passes that check and prints no attribute sections.
    local::safe_erase(categorical, tw::AttributeId::IS_VERIFIED);
    local::safe_erase(categorical, tw::AttributeId::IS_NEWS_AGENCY);
    local::safe_erase(categorical, tw::AttributeId::LOCATION);

    velk::AttributeAnalysis analysis(*this);
    analysis.maxGroups = 100;
    analysis.minGroupSize = 4;
    velk::AttributeAnalysis::GroupMap groups;
    // Sorts a copy, so the caller's vector keeps its order: members {7, 2, 5} are stored as {2, 5,
    // 7}. The key is the group count before insertion, which numbers the groups 0, 1, 2 without
    // gaps. If no "Top Ranked" group is added, "Verified" gets key 0.
    const auto addGroup = [&groups](const std::string& label, const std::vector<int>& members) {
        std::vector<int> ascending = members;
        std::sort(ascending.begin(), ascending.end());
        const int key = static_cast<int>(groups.size());
        groups[key] = velk::AttributeAnalysis::Group(label, ascending);
    };
    {
        Network::NodeSetsConstIterator scored;
        std::vector<float> scores;
        // The order of the tests matters: scored is read only after a positive count, and
        // dereferenced only once it is known not to be the end. Scores are indexed by the nodes of
        // the set they were computed for, so they are used only if that set is the agent set;
        // otherwise the indices would point at the wrong tweeters.
        if (getOverallTopScores(cache, measures, true, scored, scores) > 0 && scored != cache.net().nodeSets.end() &&
            kvr::util::equalsNoCase(scored->id.id, agents->id.id)) {
            std::vector<int> top;
            // Takes up to ten node indices by rank. addGroup then puts them in index order, so the
            // rank itself is not kept in the group.
            getRankedNodesByIndex(*agents, scores, true, 10, top);
            addGroup("Top Ranked", top);
        }
    }
    // Pairs each attribute with its group label. The attribute ids are held by pointer, which
    // avoids copying them.
    const std::pair<const kvr::string_lowercase*, const char*> flags[] = {
        {&tw::AttributeId::IS_VERIFIED, "Verified"}, {&tw::AttributeId::IS_NEWS_AGENCY, "News Agencies"}};
    for (const auto& flag : flags) {
        std::vector<int> values;
        // A network that lacks the attribute simply has no such group, and the remaining groups
        // take the next free keys.
        if (!velk::attributes::getNodeValues(cache, agents->id, *flag.first, values)) continue;
        // Rewrites the vector in place: before this call it holds the attribute values of the
        // nodes, afterwards the node indices that addGroup stores as members.
        kvr::util::createIndexMap(values, 1);
        addGroup(flag.second, values);
    }
    // The trailing underscore separates this local result from the class member measureValues,
    // which the trend charts use. It holds what is computed here for the agent set of this one
    // network.
    velk::AttributeAnalysis::MeasureValues measureValues_;
    analysis.computeNodeLevelMeasures(cache, agents->id, measures, measureValues_);

    if (!continuous.empty()) {
        for (const kvr::string_lowercase& attribute : continuous) {
            velk::reports::start_section section(
                "Continuous Attribute " + std::string(attribute) + " by Tweeter Group", stream);
            std::vector<float> values;
            velk::attributes::getNodeValues(*agents, attribute, values);
            analysis.printCategoricalByContinuous(groups, values, stream);
        }
        for (const auto& entry : measureValues_) {
            velk::reports::start_section section("Measure " + getMeasureName(entry->first) + " by Tweeter Group",
                                                 stream);
            printMeasureInput(entry->first, stream);
            // The raw node values are normalized with the scale stored beside them before they are
            // summarized by group.
            const std::vector<float> values =
                kvr::graphmeasures::utils::normalize(entry->second.nodeLevel, entry->second.nodeLevelScale);
            analysis.printCategoricalByContinuous(groups, values, stream);
        }
    }
    for (const kvr::string_lowercase& attribute : categorical) {
        velk::AttributeAnalysis::GroupMap valueGroups;
        analysis.computeCategoricalAttributeGroups(*agents, attribute, valueGroups);
        velk::reports::start_section section("Categorical Attribute " + velk::reports::capitalize(attribute), stream);
        // Three cases follow from the number of distinct values: 0 gives a sentence saying so, 1
        // to 500 gives the cross table, and 501 or more gives a sentence with the count. The upper
        // limit keeps an attribute with nearly one value per tweeter from producing an unreadable
        // table.
        if (valueGroups.empty()) {
            stream.printParagraph(OutStream::Paragraph(80, "There are no nodes with a value for this attribute."));
        } else if (valueGroups.size() <= 500) {
            analysis.printCategoricalByCategorical(groups, valueGroups, stream);
        } else {
            stream.printParagraph(OutStream::Paragraph(
                80, "There are " + std::to_string(valueGroups.size()) +
                        " distinct values for this attribute, which suggests that this attribute is not categorical "
                        "but continuous."));
        }
    }
}

void CReportTwitter::printTweetAttributeAnalysis(const std::string& title, CNetCache& cache, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    tpgHead(*this, local::description::TweetAttributeAnalysisSection, stream);
    // As on the tweeter page, a missing node set ends the page after its introduction.
    const CNodeSet* tweets = tpgNodeSet(cache, tw::NodesetId::TWEET);
    if (tweets == nullptr) return;
    std::vector<kvr::string_lowercase> categorical;
    std::vector<kvr::string_lowercase> continuous;
    velk::attributes::getAttributeIds(*tweets, categorical, continuous);
    if (categorical.empty() && continuous.empty()) return;
    // Removes every match, ignoring case, where safe_erase takes out just the first. Language has
    // to go because it is the grouping for all tables here and would be crossed with itself;
    // message and date are kept out of the categorical tables as well.
    for (const kvr::string_lowercase* removed :
         {&tw::AttributeId::MESSAGE, &tw::AttributeId::DATE, &tw::AttributeId::LANGUAGE})
        categorical.erase(std::remove_if(categorical.begin(), categorical.end(),
                                         [removed](const kvr::string_lowercase& id) {
                                             return kvr::util::equalsNoCase(id, *removed);
                                         }),
                          categorical.end());

    velk::AttributeAnalysis analysis(*this);
    analysis.maxGroups = 100;
    analysis.minGroupSize = 4;
    velk::AttributeAnalysis::GroupMap languages;
    // The language groups are computed once and reused as the rows of comparison for both the
    // continuous and the categorical tables. This works although LANGUAGE was removed above,
    // because the groups are read from the node set and not from that list.
    analysis.computeCategoricalAttributeGroups(*tweets, tw::AttributeId::LANGUAGE, languages);

    if (!continuous.empty()) {
        {
            velk::reports::start_section section("Continuous Attribute Statistics", stream);
            analysis.printContinuousStatisticsTable(*tweets, continuous, stream);
        }
        for (const kvr::string_lowercase& attribute : continuous) {
            // The section title is kept as users' scripts know it.
            velk::reports::start_section section(
                "Continous Attribute " + velk::reports::capitalize(attribute) + " by Language", stream);
            stream.printParagraph(OutStream::Paragraph(
                80, "This table contains statistics for the nodes in each language group for the attribute " +
                        std::string(attribute) + "."));
            std::vector<float> values;
            velk::attributes::getNodeValues(*tweets, attribute, values);
            analysis.printCategoricalByContinuous(languages, values, stream);
        }
    }
    for (const kvr::string_lowercase& attribute : categorical) {
        velk::AttributeAnalysis::GroupMap valueGroups;
        analysis.computeCategoricalAttributeGroups(*tweets, attribute, valueGroups);
        // Tested before the section is opened, so an attribute without values leaves no empty
        // heading. The tweeter page handles the same case with a sentence instead.
        if (valueGroups.empty()) continue;
        velk::reports::start_section section(
            "Categorical Attributes: Language x " + velk::reports::capitalize(attribute), stream);
        stream.printParagraph(OutStream::Paragraph(
            80, "This table shows the joint frequency of the language group for each attribute value, or for the most "
                "frequent attribute values when there are many values."));
        analysis.printCategoricalByCategorical(languages, valueGroups, stream);
    }
}
