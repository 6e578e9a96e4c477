// The summary tables and line charts of the social-media report: one title
// column and one column per summary entry, so one network, a pair or a
// series print alike, on text, HTML and CSV streams.

#include <cmath>
#include <string>
#include <vector>

#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/twitter/velkreports_twitter.h"
#include "velk/script/velk_script_loader.h"

using OutStream = velk::utils::OutStream;
namespace tw = velk::reports::twitter;

namespace local {

void createColumns(const tw::SummaryDataVec& data, OutStream& stream)
{
    // Clearing first drops the layout of the table before. The cells printed afterwards fall into
    // the columns set here, so the table methods call this before their first row. Three entries
    // give a left-justified title column of 30 and three columns of 25, styled even, odd, even.
    stream.clearColumns();
    stream.addColumn(OutStream::Column("", 30, OutStream::JUSTIFY_LEFT));
    for (std::size_t i = 0; i < data.size(); ++i)
        velk::reports::addColumns(stream, "25", i % 2 == 0 ? velk::reports::MULTI_EVEN : velk::reports::MULTI_ODD);
}

void printColumnHeaders(const std::string& title, const tw::SummaryDataVec& data, OutStream& stream)
{
    stream.print(title);
    for (const tw::SummaryData& entry : data) stream.printTitle(OutStream::Title(entry.name, 1));
    stream.endOfLine();
}

// Prints four rows for one quantity, with the label put after the name of the figure, so "retweets
// per tweet" gives "Average retweets per tweet" and then the Min, Max and Stddev rows. The vector
// holds one running statistic per entry column, in column order; a shorter or longer one would
// shift the cells against the headers.
void printStatsVec(const std::string& label, const std::vector<CRunningStatistics>& stats, OutStream& stream)
{
    // The value parameter is a plain function pointer, so the lambdas handed in below may capture
    // nothing and must work from the statistics alone.
    const auto row = [&](const std::string& title, bool bold, double (*value)(const CRunningStatistics&)) {
        if (bold) stream.styles["font-weight"] = "bold";
        stream.print(title + label);
        for (const CRunningStatistics& statistics : stats) {
            // An empty statistic has no average and no real minimum or maximum, so the cell says
            // N/A, and the divisions by count in the lambdas below are not reached with zero.
            if (statistics.count == 0)
                stream.print("N/A");
            else
                stream.printDecimal(value(statistics));
        }
        stream.endOfLine();
        if (bold) stream.clearStyle("font-weight");
    };
    row("Average ", true, [](const CRunningStatistics& s) { return s.sum / s.count; });
    row("Min ", false, [](const CRunningStatistics& s) { return s.min; });
    row("Max ", false, [](const CRunningStatistics& s) { return s.max; });
    row("Stddev ", false, [](const CRunningStatistics& s) {
        // The population deviation over the whole count.
        const double n = static_cast<double>(static_cast<long long>(s.count));
        // For the values 2 and 4, n is 2, the sum 6 and the sum of squares 20, so the mean is 3,
        // the variance 20 / 2 - 9 = 1 and the deviation 1.
        const double mean = s.sum / n;
        const double variance = s.sumOfSquares / n - mean * mean;
        // With equal or nearly equal values rounding can leave the difference a little below zero,
        // and the square root of that would be NaN, so it is held at zero.
        return std::sqrt(variance > 0 ? variance : 0.0);
    });
}

// The node names of the row's columns joined by ", ".
std::string getOutNeighbors(const TwitterGraph& graph, int row, const CNodeSet& nodeset)
{
    // A column number serves directly as a node index, so the graph must have as many columns as
    // the set has nodes. A graph that does not fit, or a row outside it, gives an empty string,
    // the same result as a row without edges.
    if (static_cast<std::size_t>(graph.cols()) != nodeset.nodeIds.size() || row < 0 || row >= graph.rows()) return "";
    std::string text;
    for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it) {
        if (!text.empty()) text += ", ";
        text += nodeset.getNodeName(it.alter());
    }
    return text;
}

// Keeps the order of the indices and any repeats. With two nodes named a and b, the indices 1, 5,
// 1 give "b, 5, b": an index outside the set is printed as its number instead of being looked up.
std::string getNodeTitles(const std::vector<int>& indices, const CNodeSet& nodeset)
{
    std::string text;
    for (const int index : indices) {
        if (!text.empty()) text += ", ";
        text += index >= 0 && static_cast<std::size_t>(index) < nodeset.nodeIds.size() ? nodeset.getNodeName(index)
                                                                                     : std::to_string(index);
    }
    return text;
}

}  // namespace local

namespace {

// The callback gets the column index and not the entry, so a caller can read a second vector that
// runs parallel to data, as the tweeter table does. It must print exactly one cell per call, even
// for a missing value, or the cells after it slide to the left.
template <class F>
void printTwitterRow(const std::string& title, const tw::SummaryDataVec& data, OutStream& stream, F cell)
{
    stream.print(title);
    for (std::size_t i = 0; i < data.size(); ++i) cell(i);
    stream.endOfLine();
}

}  // namespace

void CReportTwitter::printCorpusSummary(const SummaryDataVec& data, OutStream& stream)
{
    local::createColumns(data, stream);
    // With an aggregation period the entries are time periods, so the header says so and one more
    // row gives the length of each; otherwise they are networks. The rows after that are the same
    // in both cases.
    if (hasAggregationPeriod) {
        local::printColumnHeaders("Time period", data, stream);
        printTwitterRow("Time period duration", data, stream, [&](std::size_t i) { stream.print(data[i].periodLabel); });
    } else {
        local::printColumnHeaders("Network", data, stream);
    }
    printTwitterRow("First tweet date", data, stream, [&](std::size_t i) { stream.print(data[i].firstTweetDate); });
    printTwitterRow("Last tweet date", data, stream, [&](std::size_t i) { stream.print(data[i].lastTweetDate); });
    // Each pair joins a row title to a function that takes one int out of an entry. The lambdas
    // capture nothing, which lets them convert to function pointers and sit in one array, and the
    // array order is the order of the rows.
    const std::pair<const char*, int (*)(const SummaryData&)> counts[] = {
        {"Number of tweets", [](const SummaryData& d) { return d.tweetStats.tweetCount; }},
        {"Number of tweets with geotag", [](const SummaryData& d) { return d.tweetStats.geotaggedCount; }},
        {"Number of tweets with URL", [](const SummaryData& d) { return d.tweetStats.urlCount; }},
        {"Number of retweets", [](const SummaryData& d) { return d.retweetCount; }},
        {"Number of tweeters", [](const SummaryData& d) { return d.allStats.count; }},
        {"Number of verified tweeters", [](const SummaryData& d) { return d.verifiedStats.count; }},
        {"Number of news agency tweeters", [](const SummaryData& d) { return d.newsAgencyStats.count; }},
        {"Number of mentions",
         [](const SummaryData& d) { return static_cast<int>(d.tweetStats.mentionsPerTweet.sum); }},
        {"Number of distinct hashtags", [](const SummaryData& d) { return d.hashtagCount; }},
        {"Number of distinct hashtags used more than once", [](const SummaryData& d) { return d.repeatedHashtagCount; }},
        {"Number of distinct words", [](const SummaryData& d) { return d.wordCount; }},
        {"Number of distinct words used more than once", [](const SummaryData& d) { return d.repeatedWordCount; }},
        {"Number of distinct locations", [](const SummaryData& d) { return d.locationCount; }},
    };
    for (const auto& count : counts)
        printTwitterRow(count.first, data, stream, [&](std::size_t i) { stream << count.second(data[i]); });
}

void CReportTwitter::printTweetSummaryData(const SummaryDataVec& data, OutStream& stream)
{
    local::createColumns(data, stream);
    local::printColumnHeaders("Network", data, stream);
    // A pointer to member names the statistic, so one loop can pull the same field out of every
    // entry and hand printStatsVec a vector in the order of data.
    const std::pair<const char*, CRunningStatistics tw::TweetStats::*> blocks[] = {
        {"retweets per tweet", &tw::TweetStats::retweetsPerTweet},
        {"distinct mentions per tweet", &tw::TweetStats::mentionsPerTweet},
        {"distinct hashtags per tweet", &tw::TweetStats::hashtagsPerTweet},
        {"distinct words per tweet", &tw::TweetStats::wordsPerTweet},
    };
    for (const auto& block : blocks) {
        std::vector<CRunningStatistics> stats;
        for (const SummaryData& entry : data) stats.push_back(entry.tweetStats.*block.second);
        local::printStatsVec(block.first, stats, stream);
    }
    // Minimum and maximum come from the same running statistic, so a row needs both the field and
    // the side to read.
    struct Extreme {
        const char* title;
        CRunningStatistics tw::TweetStats::*statistics;
        bool minimum;
    };
    const Extreme extremes[] = {
        {"Latitude minimum", &tw::TweetStats::latitude, true},
        {"Latitude maximum", &tw::TweetStats::latitude, false},
        {"Longitude minimum", &tw::TweetStats::longitude, true},
        {"Longitude maximum", &tw::TweetStats::longitude, false},
    };
    bool first = true;
    for (const Extreme& extreme : extremes) {
        // Only the first coordinate row is bold, which sets off the start of this group as the
        // bold average rows do for the blocks above. Setting and clearing both depend on the flag,
        // so it changes only after the row is finished.
        if (first) stream.styles["font-weight"] = "bold";
        printTwitterRow(extreme.title, data, stream, [&](std::size_t i) {
            const CRunningStatistics& statistics = data[i].tweetStats.*extreme.statistics;
            if (statistics.count == 0)
                stream.print("N/A");
            else
                stream << static_cast<int>(extreme.minimum ? statistics.min : statistics.max);
        });
        if (first) stream.clearStyle("font-weight");
        first = false;
    }
}

// Prints the figures for one kind of tweeter; which kind was settled by the caller when it filled
// stats. The entry at index i of stats must belong to data[i], since data gives the header names
// and stats the figures.
void CReportTwitter::printTweeterSummaryData(const SummaryDataVec& data, const std::vector<TweeterStats>& stats,
                                             OutStream& stream)
{
    local::createColumns(data, stream);
    local::printColumnHeaders("Network", data, stream);
    // A stats vector shorter than data does not end the row early: the columns beyond it read one
    // shared default TweeterStats, so each row still has a cell per entry. The object is static
    // and the return type is spelled out as a reference, so what comes back outlives the call and
    // is not a copy.
    const auto statAt = [&stats](std::size_t i) -> const TweeterStats& {
        static const TweeterStats none;
        return i < stats.size() ? stats[i] : none;
    };
    printTwitterRow("Number of tweets", data, stream, [&](std::size_t i) { stream.printDecimal(statAt(i).tweets.sum); });
    printTwitterRow("Number of tweeters", data, stream, [&](std::size_t i) { stream << statAt(i).count; });
    printTwitterRow("Number of retweets", data, stream,
                    [&](std::size_t i) { stream.printDecimal(statAt(i).retweets.sum); });
    printTwitterRow("Number of hashtags", data, stream,
                    [&](std::size_t i) { stream << static_cast<int>(statAt(i).hashtags.sum); });
    printTwitterRow("Number of distinct hashtags", data, stream,
                    [&](std::size_t i) { stream << static_cast<int>(statAt(i).distinctHashtags.sum); });
    printTwitterRow("Number of words", data, stream,
                    [&](std::size_t i) { stream << static_cast<int>(statAt(i).words.sum); });
    printTwitterRow("Number of distinct words", data, stream,
                    [&](std::size_t i) { stream << static_cast<int>(statAt(i).distinctWords.sum); });
    printTwitterRow("Number of mentions", data, stream,
                    [&](std::size_t i) { stream.printDecimal(statAt(i).mentions.sum); });
    printTwitterRow("Number of distinct mentions", data, stream,
                    [&](std::size_t i) { stream.printDecimal(statAt(i).distinctMentions.sum); });
    printTwitterRow("Number of locations", data, stream,
                    [&](std::size_t i) { stream.printDecimal(statAt(i).locations.sum); });
    printTwitterRow("Number of distinct locations", data, stream,
                    [&](std::size_t i) { stream.printDecimal(statAt(i).distinctLocations.sum); });

    // These 17 blocks print 68 rows after the 11 totals above. The first eleven describe tweeters,
    // while the last six turn the view round and describe the tweeters behind a hashtag, word or
    // location; there the edge weight fields feed the plain rows and the edge fields the distinct
    // ones.
    const std::pair<const char*, CRunningStatistics TweeterStats::*> blocks[] = {
        {"tweets per tweeter", &TweeterStats::tweets},
        {"retweets per tweeter", &TweeterStats::retweets},
        {"followers per tweeter", &TweeterStats::followers},
        {"hashtags per tweeter", &TweeterStats::hashtags},
        {"distinct hashtags per tweeter", &TweeterStats::distinctHashtags},
        {"words per tweeter", &TweeterStats::words},
        {"distinct words per tweeter", &TweeterStats::distinctWords},
        {"mentions per tweeter", &TweeterStats::mentions},
        {"distinct mentions per tweeter", &TweeterStats::distinctMentions},
        {"locations per tweeter", &TweeterStats::locations},
        {"distinct locations per tweeter", &TweeterStats::distinctLocations},
        {"tweeters per hashtag", &TweeterStats::hashtagEdgeWeights},
        {"distinct tweeters per hashtag", &TweeterStats::hashtagEdges},
        {"tweeters per word", &TweeterStats::wordEdgeWeights},
        {"distinct tweeters per word", &TweeterStats::wordEdges},
        {"tweeters per location", &TweeterStats::locationEdgeWeights},
        {"distinct tweeters per location", &TweeterStats::locationEdges},
    };
    for (const auto& block : blocks) {
        std::vector<CRunningStatistics> column;
        for (std::size_t i = 0; i < data.size(); ++i) column.push_back(statAt(i).*block.second);
        local::printStatsVec(block.first, column, stream);
    }
}

void CReportTwitter::printSummaryData(const SummaryDataVec& data, OutStream& stream)
{
    using velk::reports::paragraph;
    velk::reports::start_section section("Import Data Statistics", stream);
    const char* const retweetNote = "Note that a retweet will import its original tweet into its time period.";
    // The wording depends on the number of loaded networks and on the aggregation period. Several
    // networks without a period get no introduction, and the retweet note appears only with
    // periods.
    if (getVelkScriptLoader().getNetworkCount() == 1) {
        if (hasAggregationPeriod) {
            paragraph(stream, "This is an overview of the tweet activity during the time period(s) analyzed.");
            paragraph(stream, retweetNote);
        } else {
            paragraph(stream, "This is an overview of the tweet activity in the dataset. The dataset contains only "
                              "one meta-network and all tweets are analyzed.");
            stream << velk::utils::endl;
        }
    } else if (hasAggregationPeriod) {
        paragraph(stream, data.size() < 3 ? "This is an overview of the tweet activity for two time periods."
                                          : "This is an overview of the tweet activity for multiple time periods.");
        paragraph(stream, retweetNote);
    }
    printCorpusSummary(data, stream);
    // Without this the paragraphs and links that follow would still be laid out in the columns of
    // the corpus table.
    stream.clearColumns();
    paragraph(stream, "The following links give more detailed statistics by category.");
    stream << velk::utils::endl;

    struct Page {
        const char* title;
        const char* name;
        const char* text;
        int type;  // -1 the tweet table, else the tweeter type
    };
    const Page pages[] = {
        {"Tweet Statistics", "tweet-statistics", "This summarizes the characteristics of tweets.", -1},
        {"All Tweeters Statistics", "all-tweeter-statistics", "This summarizes the activity of all tweeters.",
         static_cast<int>(TweeterType::ALL)},
        {"Verified Tweeter Statistics", "verified-tweeter-statistics",
         "This summarizes the activity of tweeters that are known to be verified.",
         static_cast<int>(TweeterType::VERIFIED)},
        {"News Agency Tweeter Statistics", "news-agency-tweeter-statistics",
         "This summarizes the activity of tweeters that are known to be news agencies.",
         static_cast<int>(TweeterType::NEWS_AGENCY)},
    };
    for (const Page& page : pages) {
        // The child page is declared before the title object, and C++ destroys locals in reverse
        // order, so the title object goes first while the stream it was given still exists. Both
        // end with each pass, before the next page opens.
        velk::reports::child_page child(*this, page.title, page.name, stream);
        OutStream& pageStream = child.getStream();
        velk::reports::start_page title(page.title, pageStream);
        paragraph(pageStream, page.text);
        // The tweet page has to be split off first, because its type of -1 must not be cast to a
        // TweeterType.
        if (page.type < 0) {
            printTweetSummaryData(data, pageStream);
        } else {
            std::vector<TweeterStats> stats;
            tw::getTweeterStats(static_cast<TweeterType>(page.type), data, stats);
            printTweeterSummaryData(data, stats, pageStream);
            // The rows keep their names and the CSV its layout; the page says
            // what they count, since their "distinct" values read as a fault.
            pageStream.clearColumns();
            paragraph(pageStream, local::description::TopicLinkRows);
        }
    }
}

// Draws one dataset against the network ids, which are written into the caller's dataset as its
// column keys. Each series must therefore hold its values in the order of getNetworkIds.
void CReportTwitter::createSummaryDataLineChart(const std::string& title, const std::string& yAxisTitle,
                                                const std::string& name, velk::reports::CategoryDataset& dataset,
                                                OutStream& stream)
{
    if (dataset.rowKeys.empty()) return;
    dataset.columnKeys = getNetworkIds();
    velk::reports::LineChartParameters parameters;
    parameters.title = title;
    parameters.xAxisTitle = "Period";
    parameters.yAxisTitle = yAxisTitle;
    parameters.width = 800;
    parameters.height = 500;
    // The chart name keeps the files of one report apart, so it must differ between charts: with a
    // report file name of r, the name mentions gives r-mentions-line-chart.png.
    parameters.fileName = getReport().fileName + "-" + name + "-line-chart.png";
    createHtmlLineChart(dataset, parameters, stream);
}

void CReportTwitter::printSummaryDataLineCharts(const SummaryDataVec& data, OutStream& stream)
{
    // One or two entries hardly show a trend, so charts start at three, and text and CSV streams
    // get none.
    if (!stream.isHtml() || data.size() <= 2) return;
    velk::reports::CategoryDataset tweets;
    tweets.add("Number of tweets", data.getTotalTweets());
    tweets.add("Number of retweets", data.getTotalRetweets());
    createSummaryDataLineChart("Total Number of Tweets and Retweets", "Count", "number-of-tweets", tweets, stream);
    velk::reports::CategoryDataset tweeters;
    tweeters.add("Number of tweeters", data.getTotalTweeters());
    tweeters.add("Number of retweeters", data.getTotalRetweeters());
    createSummaryDataLineChart("Number of Tweeters and Retweeters", "Count", "number-of-tweeters", tweeters, stream);
    velk::reports::CategoryDataset mentions({"Number of mentions"}, data.getTotalMentions());
    createSummaryDataLineChart("Total Number of Mentions", "Count", "mentions", mentions, stream);
    velk::reports::CategoryDataset hashtags({"Number of distinct hashtags"}, data.getTotalHashtags());
    createSummaryDataLineChart("Total Number of Distinct Hashtags", "Count", "hashtags", hashtags, stream);
    velk::reports::CategoryDataset words({"Number of distinct words"}, data.getTotalWords());
    createSummaryDataLineChart("Total Number of Distinct Words", "Count", "words", words, stream);
}

void CReportTwitter::printNetworkDensityLineChart(const SummaryDataVec& data, OutStream& stream)
{
    // All four densities share one chart, so the series names must tell them apart: the first two
    // link agents with agents, the other two tweets with topics.
    velk::reports::CategoryDataset densities;
    densities.add("Agent x Agent - Mentioned-By", data.getAAMentionsDensity());
    densities.add("Agent x Agent - Retweeted-By", data.getAARetweetDensity());
    // The densities of the tweet x topic graphs, named after those graphs.
    densities.add("Tweet x Hashtag", data.getHashtagDensity());
    densities.add("Tweet x Word", data.getWordDensity());
    createSummaryDataLineChart("Network Densities", "Density", "network-densities", densities, stream);
}
