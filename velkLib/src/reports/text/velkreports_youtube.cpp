/*
 * Builds a YouTube network report: a front page with node set sizes and links to child pages, each
 * of which analyses one group of measures over one node set. computeMeasures must run before the
 * text is written, because it creates the derived networks and fills the cache that the pages
 * read. appendText then calls one small print method per analysis, and these pass a node set,
 * title and measure group to the shared printAnalysis template. Values are looked up through
 * getMeasure, which can also build the comment length ratio from two other measures and store it
 * in the cache.
 */
#include "velk/reports/text/velkreports_youtube.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "kelvra/statistics/statistics.h"
#include "velk/derived/data_schema_youtube.h"
#include "velk/measures/measure.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;
namespace yt = velk::reports::youtube;

namespace {

// Compared with the key's id in getMeasure, so it has to equal the id under which the measure is
// requested.
const char* const kCommenterLengthOfComments = "commenterLengthOfComments";

// One analysis page: the node set it analyses, its title (also the link
// text) and the paragraphs under the title.
struct AnalysisInput {
    kvr::NodeSetID nodeSetId;
    std::string title;
    std::vector<std::string> descriptions;
};

// The Overview row of one node-level value: minimum, maximum, mean,
// population standard deviation and median. False when no value compares
// (nothing to summarise).
bool youTubeOverviewRow(const std::vector<float>& values, double (&row)[5])
{
    // NaN entries are dropped first, since they would spoil the mean and have no place in an
    // ordering. For {1, NaN, 3, 5} the row is 1, 5, 3, about 1.63 and 3. The copy also keeps the
    // cached values untouched, whatever compute_median does to its range.
    std::vector<float> comparable;
    comparable.reserve(values.size());
    for (const float v : values)
        if (!std::isnan(v)) comparable.push_back(v);
    // The row is left unwritten here, so callers may read it only after a true result.
    if (comparable.empty()) return false;
    const CStatisticsT<float> statistics(comparable);
    row[0] = statistics.min;
    row[1] = statistics.max;
    row[2] = statistics.mean;
    row[3] = statistics.stdDev;
    row[4] = kvr::statistics::compute_median(comparable.begin(), comparable.end());
    return true;
}

// L is the container that getMeasureGroup fills; the callers here use MeasureVec. All the early
// returns come before the child page is created, so an absent or empty node set, or an unavailable
// group, leaves neither a page nor a link.
template <class L>
void printAnalysis(CReportRankedEntity& report, CNetCache& cache, const std::string& group,
                   const AnalysisInput& input, OutStream& stream)
{
    const CReport::Network& network = cache.net();
    const auto nodeset = network.getNodeSet(input.nodeSetId, false);
    // The end test has to come first, because the iterator may be dereferenced only when the node
    // set was found.
    if (nodeset == network.nodeSets.end() || nodeset->nodeIds.empty()) return;
    L measures;
    if (!report.getMeasureGroup(group, measures)) return;

    // The page name joins network id and title, with characters unsuited to a file name or link
    // turned into underscores: id "a b" with "Video Analysis" gives "a_b-Video_Analysis". Titles
    // must therefore differ between analyses of the same network.
    const std::string name = velk::reports::replace(network.id + "-" + input.title, " :<>?=/\\#", '_');
    velk::reports::child_page page(report, name, stream);
    page.printReferenceInParent(input.title);
    OutStream& out = page.getStream();
    velk::reports::start_section_or_page title(input.title, velk::reports::PAGE, out);
    velk::reports::printReferenceToParent(report, out);
    for (const std::string& paragraph : input.descriptions)
        out.printParagraph(OutStream::Paragraph(80, paragraph));
    {
        // The enclosing block ends this section and its table before the key nodes are printed, so
        // those follow the overview instead of nesting in it.
        velk::reports::start_section_or_page overview("Overview", velk::reports::SECTION, out);
        velk::reports::Table table(out, "30 10 10 10 10", velk::reports::MEASURES_CONTEXT);
        table.printTitles({"Statistic", "Minimim", "Maximum", "Mean", "Stddev", "Median"});
        for (const velk::Measure& measure : measures) {
            INetCache::StorePosition position;
            if (!report.getMeasure(cache, MeasureKey(measure), position)) continue;
            const MeasureValue& value = position->second;
            double row[5];
            // The order of the tests matters: youTubeOverviewRow runs only for node-level values,
            // and row is uninitialised unless it returns true. A skipped measure gets no line at
            // all.
            if (!value.isNodeLevel || !youTubeOverviewRow(value.nodeLevel, row)) continue;
            out << measure.name;
            for (const double cell : row) out.printDecimal(cell);
            out.endOfLine();
        }
    }
    report.printKeyNodes("", measures, cache, true, out);
}

}  // namespace

CReportYouTube::CReportYouTube(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
    maxRank = 100;
    rankTies = 1;
    printValueSummaries = false;
}

CReportYouTube::~CReportYouTube() = default;

void CReportYouTube::init(CNetCache& cache)
{
    // The qualified call goes straight to CReport, so any init that CReportRankedEntity defines
    // itself would not run.
    CReport::init(cache);
}

void CReportYouTube::parseParameters() {}

void CReportYouTube::appendCsv(CNetCache& cache)
{
    CReport::appendCsv(cache);
}

void CReportYouTube::printParameters(OutStream&) {}

void CReportYouTube::computeMeasures(CNetCache& cache)
{
    // Derivation comes first because measures may refer to derived networks, as the COMMENTER_WORD
    // key in getMeasure does.
    yt::DeriveNetCacheData().createDerivedData(cache);
    MeasureSet measures;
    getMeasures(measures);
    std::vector<MeasureKey> keys;
    for (const velk::Measure& measure : measures) keys.emplace_back(measure);
    cache.getOrComputeMeasuresInParallel(getVelkScript(), keys, false, getProgress());
}

bool CReportYouTube::getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position)
{
    // The ordinary lookup has priority; the ratio below is worked out only when it fails.
    if (CReport::getMeasure(cache, key, position)) return true;
    if (key.id == kCommenterLengthOfComments) {
        // Words written (with repeats) over comments written.
        const MeasureKey wordsKey(velk::Measure("rowDegreeCentrality", yt::DerivedGraphId::COMMENTER_WORD));
        // With edge weights ignored, each link between a comment and a commenter counts once. The
        // words key keeps its weights, so repeated words add up. Rows of the one network and
        // columns of the other are both commenters, which lets the two results be divided index by
        // index: 12 words over 3 comments gives 4.
        const MeasureKey commentsKey(velk::setIgnoreEdgeWeightsParameter(
            velk::Measure("columnDegreeCentrality", yt::GraphId::COMMENT_COMMENTER), true));
        INetCache::StorePosition words;
        INetCache::StorePosition comments;
        if (CReport::getMeasure(cache, wordsKey, words) &&
            CReport::getMeasure(cache, commentsKey, comments)) {
            const std::vector<float>& numerators = words->second.nodeLevel;
            const std::vector<float>& denominators = comments->second.nodeLevel;
            MeasureValue value(words->second.nodeset);
            // Starting from zeros covers entries the loop doesn't reach: with three numerators and
            // two denominators, the third result stays 0.
            value.nodeLevel.assign(numerators.size(), 0.0f);
            // A commenter without comments has no length: 0, never a
            // quotient by zero.
            for (std::size_t i = 0; i < numerators.size() && i < denominators.size(); ++i)
                if (denominators[i] != 0) value.nodeLevel[i] = numerators[i] / denominators[i];
            // Stored only after the last read through numerators and denominators, which are
            // references into cache entries.
            cache.cache(key, value);
        }
    }
    // The position must point at the cached entry, not the local value. Other keys, and a ratio
    // whose operands were missing, also end here, and the cache lookup decides the result.
    return cache.get(key, position);
}

// ---------------------------------------------------------------- document

void CReportYouTube::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    printBasicStatistics(cache, stream);
    {
        // The block closes this section before the indent is restored and the footer written. The
        // calls inside fix the order of the links on the front page.
        velk::reports::start_section_without_indent section("Select an analysis:", stream);
        printVideoAnalysis(cache, stream);
        printCommenterAnalysis(cache, stream);
        printCategoryAnalysis(cache, stream);
        printChannelAnalysis(cache, stream);
        printSocialMediaAnalysis(cache, stream);
        printCoCommenterAnalysis(cache, stream);
        stream.clearColumns();
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportYouTube::printBasicStatistics(CNetCache& cache, OutStream& stream)
{
    velk::reports::start_section_without_indent section("Basic Statistics", stream);
    stream.columns("20 20");
    stream.printTitle(OutStream::Title("Nodeset", 1));
    stream.printTitle(OutStream::Title("Size", 1));
    stream.endOfLine();
    // Empty node sets are listed too, with size 0, although printAnalysis makes no page for them.
    for (const CNodeSet& nodeset : cache.net().nodeSets) {
        stream << nodeset.id;
        stream << static_cast<unsigned>(nodeset.nodeIds.size());
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportYouTube::printVideoAnalysis(CNetCache& cache, OutStream& stream)
{
    // As an example of the two notes, someone who posts three comments on one video and none
    // elsewhere adds 1 to both counts. One comment on a second video makes them distinct for both
    // videos but unique for neither.
    const AnalysisInput input{
        yt::NodesetId::VIDEO,
        "Video Analysis",
        {"This section analyzes the videos in the dataset.",
         "Note: 'Number of distinct commenters per video' is the number of distinct (that is, different) "
         "commenters "
         "for the video, and so even if a commenter posts multiple comments for a video he is counted only "
         "once.",
         "Note: 'Number of unique commenters per video' is more restrictive than distinct above in that only "
         "commenters that commented on a single video (though perhaps multiple times) are counted. Again, "
         "even if "
         "a commenter posts multiple comments, he is counted only once."}};
    // The group name selects the measures; if getMeasureGroup doesn't accept it, the whole
    // analysis is silently left out.
    printAnalysis<MeasureVec>(*this, cache, "videoAnalysis", input, stream);
}

void CReportYouTube::printCommenterAnalysis(CNetCache& cache, OutStream& stream)
{
    const AnalysisInput input{yt::NodesetId::COMMENTER,
                              "Commenter Analysis",
                              {"This section analyzes the commenters in the dataset."}};
    printAnalysis<MeasureVec>(*this, cache, "commenterAnalysis", input, stream);
}

void CReportYouTube::printCategoryAnalysis(CNetCache& cache, OutStream& stream)
{
    // With no descriptions the paragraph loop does nothing, and the overview follows the link back
    // to the parent.
    const AnalysisInput input{yt::NodesetId::CATEGORY, "Category Analysis", {}};
    printAnalysis<MeasureVec>(*this, cache, "categoryAnalysis", input, stream);
}

void CReportYouTube::printChannelAnalysis(CNetCache& cache, OutStream& stream)
{
    const AnalysisInput input{
        yt::NodesetId::CHANNEL, "Channel Analysis", {"This section analyzes the channels in the dataset."}};
    printAnalysis<MeasureVec>(*this, cache, "channelAnalysis", input, stream);
}

void CReportYouTube::printSocialMediaAnalysis(CNetCache& cache, OutStream& stream)
{
    // A network without this node set simply shows no such entry among the analyses.
    const AnalysisInput input{yt::NodesetId::SOCIAL_MEDIA, "Social Media Analysis", {}};
    printAnalysis<MeasureVec>(*this, cache, "socialMediaAnalysis", input, stream);
}

void CReportYouTube::printCoCommenterAnalysis(CNetCache& cache, OutStream& stream)
{
    // Uses the same node set as the commenter analysis but another measure group; the different
    // title keeps the two child pages apart.
    const AnalysisInput input{
        yt::NodesetId::COMMENTER,
        "Co-Commenter Analysis",
        {"This section analyzes the commenters x commenters network, in which each link "
         "records the number of times two commenters comment on the same video."}};
    printAnalysis<MeasureVec>(*this, cache, "coCommenter", input, stream);
}
