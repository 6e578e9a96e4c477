// The key influencers of the social-media report (the agents most often
// among the top three of a kind's measures, with a page per listed agent)
// and the page of the most-retweeted tweets.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kelvra/algorithms/rank_node.h"
#include "kelvra/data_schema_twitter.h"
#include "kelvra/file_types.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/model/data_schema_twitter_derived.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/attributes.h"
#include "velk/compute/measure_computer_twitter.h"
#include "velk/derived/derived_data.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/twitter/velkreports_twitter.h"

using OutStream = velk::utils::OutStream;
namespace tw = velk::reports::twitter;

namespace {

// Looks up a graph by id in the cache's network and turns the end iterator into nullptr, so
// callers can test for a missing graph. The pointer leads into the network's own collection and
// owns nothing, so it must not be used once that graph is removed or moved.
const local::TwitterGraph* tkiGraph(const CNetCache& cache, const kvr::GraphID& id)
{
    const auto found = cache.net().getGraph(id, false);
    return found == cache.net().graphs.end() ? nullptr : &*found;
}

// The node set counterpart of tkiGraph, with the same nullptr result for a missing id and the same
// borrowed pointer.
const CNodeSet* tkiNodeSet(const CNetCache& cache, const kvr::NodeSetID& id)
{
    const auto found = cache.net().getNodeSet(id, false);
    return found == cache.net().nodeSets.end() ? nullptr : &*found;
}

// The negative test comes before the cast to an unsigned type, so only indices from 0 to size - 1
// pass. An index taken from a graph link has to pass here before it is used on nodeIds or for an
// attribute.
bool tkiValidNode(const CNodeSet& nodeset, int node)
{
    return node >= 0 && static_cast<std::size_t>(node) < nodeset.nodeIds.size();
}

// A row outside the graph counts as having no links. Callers can therefore pass an agent or tweet
// index without comparing it to the row count first, and a non-zero result proves that the row
// exists.
int tkiRowLinks(const local::TwitterGraph& graph, int row)
{
    if (row < 0 || row >= graph.rows()) return 0;
    return static_cast<int>(graph.edgeCount(row));
}

// a times b (or times b transposed); false when the shapes do not fit. The
// engine's own product: no copy of either operand, and the rows of a result
// over 10^6 tweets take no room until they hold a link.
bool tkiProduct(const local::TwitterGraph& a, const local::TwitterGraph& b, bool transposeB, local::TwitterGraph& out)
{
    // The transposed form is for graphs whose columns, not rows, match the columns of a. A tweet
    // by tweet graph times an agent by tweet graph transposed gives tweet by agent.
    return transposeB ? velk::derived_data::multiplyTranspose2Graphs(a, b, out)
                      : velk::derived_data::multiplyGraphs(a, b, out);
}

// A text attribute of the node, or "N/A" (also for an empty text, which is
// what a text column holds for a node without a value).
std::string tkiTextOrNa(const CNodeSet& nodeset, int node, const kvr::string_lowercase& name)
{
    std::vector<std::string> values;
    // The tests run left to right: the index is checked before the lookup, and the vector is known
    // to hold a value before front() is called.
    if (!tkiValidNode(nodeset, node) || !velk::attributes::getValues(nodeset, node, name, values) || values.empty() ||
        values.front().empty())
        return "N/A";
    return values.front();
}

// The whole number of a node attribute written as a number or a text;
// false when the node has none.
bool tkiWholeNumber(const CNodeSet& nodeset, int node, const kvr::string_lowercase& name, int& out)
{
    std::vector<std::string> values;
    if (!tkiValidNode(nodeset, node) || !velk::attributes::getValues(nodeset, node, name, values) || values.empty())
        return false;
    if (values.front().empty()) return false;
    // The text goes through double, and the cast drops any fraction, so "12.9" gives 12. On the
    // paths that return false, out keeps the value the caller gave it.
    out = static_cast<int>(kvr::util::toDouble(values.front()));
    return true;
}

}  // namespace

// ---------------------------------------------------------------- helpers

namespace local {

// Adds up link value times the target's entry in values over one row. With a link of value 2 to
// column 3 and one of value 1 to column 5, and values 10 and 4 there, the result is 2 * 10 + 1 * 4
// = 24. False means only that values does not have one entry per column, and result is then left
// alone; a row outside the graph is a success with result 0.
template <class G>
bool dotProduct(const G& graph, int row, const std::vector<float>& values, float& result)
{
    if (values.size() != static_cast<std::size_t>(graph.cols())) return false;
    result = 0;
    if (row < 0 || row >= graph.rows()) return true;
    for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it)
        result += it.value() * values[static_cast<std::size_t>(it.alter())];
    return true;
}

// Totals each column over the listed rows. sums is resized but not cleared, so entries already in
// it are added to; the callers here pass an empty vector, which resize fills with zeros. A row
// listed twice counts twice. The first row outside the graph ends the work with false, leaving in
// sums the totals of the rows before it.
template <class G>
bool computeRowSum(const std::vector<int>& rows, const G& graph, std::vector<float>& sums)
{
    sums.resize(static_cast<std::size_t>(graph.cols()));
    for (const int row : rows) {
        if (row < 0 || row >= graph.rows()) return false;
        for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it)
            sums[static_cast<std::size_t>(it.alter())] += it.value();
    }
    return true;
}

// The template bodies live in this source file, so other translation units can link only against
// the instantiations named here. Using either function from elsewhere with another graph type
// needs a further line.
template bool dotProduct<TwitterGraph>(const TwitterGraph&, int, const std::vector<float>&, float&);
template bool computeRowSum<TwitterGraph>(const std::vector<int>&, const TwitterGraph&, std::vector<float>&);

}  // namespace local

namespace {

// The text percent-encoded as one path segment of an address.
std::string tkiPathSegment(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Plain char may be signed. Without this cast a byte from 0x80 up could be negative, and
        // the shift below would give a negative index into hex.
        const unsigned char byte = static_cast<unsigned char>(c);
        // These are the unreserved characters of a URI. Everything else is encoded, including '/',
        // '?' and '#', so a name from the data cannot end the segment or start a new one.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            // Each byte becomes a percent sign and its two hex digits: a space, 0x20, gives "%20".
            // A multi-byte UTF-8 character is encoded byte by byte, so C3 A9 gives "%C3%A9".
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace

// Sender and tweet are encoded separately, so the only slashes added are the ones written here.
// Nothing is put between serviceAddress and the sender, so a slash needed there has to be part of
// serviceAddress.
std::string CReportTwitter::getTweetAddress(const std::string& sender, const std::string& tweet) const
{
    return serviceAddress + tkiPathSegment(sender) + "/status/" + tkiPathSegment(tweet);
}

// ---------------------------------------------------------------- choosing

bool CReportTwitter::getAllKeyInfluencerData(CNetCache& cache, const KeyInfluencerInfo& info,
                                             AllKeyInfluencerData& data)
{
    // The result is reset before anything can fail, so a reused object never keeps the agents of
    // an earlier call. The type is set even on failure, because the table takes its title from the
    // type of the first entry.
    data.type = info.type;
    data.valid = false;
    data.rankedNodes.clear();
    data.scores.clear();
    Network::NodeSetsConstIterator nodeset;
    std::vector<float> scores;
    const int used = getOverallTopScores(cache, info.measures, true, nodeset, scores);
    // nodeset and scores are filled by the call above. Neither may be used when no measure
    // contributed or when the iterator is the end of the collection.
    if (used == 0 || nodeset == cache.net().nodeSets.end()) return false;
    data.nodeSet = nodeset;
    std::vector<int> ranked;
    if (!getRankedNodesByIndex(*nodeset, scores, true, 10, ranked)) return false;
    data.rankedNodes = ranked;
    // Changes the scores from node order to rank order, so that scores[k] belongs to
    // rankedNodes[k]. For ranked nodes 7 and 2 with scores 0.6 and 0.4, the list becomes {0.6,
    // 0.4}. getKeyInfluencerData refuses data whose two lists differ in length.
    for (const int node : ranked) data.scores.push_back(scores[static_cast<std::size_t>(node)]);
    data.valid = true;
    return true;
}

// Extracts one entry of the ranked list, with rank counted from 0. The result starts out invalid
// and becomes valid only at the end, so each early return leaves it marked as unusable.
bool CReportTwitter::getKeyInfluencerData(const AllKeyInfluencerData& data, int rank, KeyInfluencerData& result) const
{
    result.valid = false;
    result.type = data.type;
    if (!data.valid || data.rankedNodes.size() != data.scores.size() || rank < 0 ||
        static_cast<std::size_t>(rank) >= data.rankedNodes.size())
        return false;
    const int node = data.rankedNodes[static_cast<std::size_t>(rank)];
    if (!tkiValidNode(*data.nodeSet, node)) return false;
    result.nodeSet = data.nodeSet;
    result.nodeIndex = node;
    result.nodeName = getNodeName(*data.nodeSet, node);
    result.score = data.scores[static_cast<std::size_t>(rank)];
    // An agent may hold a rank and still have topped no measure. With a score of 0 it is reported
    // as invalid although its other fields are filled in, which keeps it out of the table and
    // gives it no page.
    result.valid = result.score != 0;
    return result.valid;
}

// ---------------------------------------------------------------- the table

void CReportTwitter::printKeyInfluencerAnalyses(CNetCache& cache, const AllKeyInfluencerData& data, OutStream& stream)
{
    NetCachePointerVecT<CNetCache> caches;
    // Wraps the single network as a list of one, so that both overloads share one table layout and
    // one way of writing pages.
    caches.push_back(&cache);
    printKeyInfluencerAnalyses(caches, std::vector<AllKeyInfluencerData>{data}, stream);
}

// Prints one table with the networks side by side; caches[j] and data[j] must describe the same
// network. The entries should be of one kind, since the title comes from the first entry alone.
// Printing a row also writes the pages its names link to, so the table and the agent pages are
// made in the same pass.
void CReportTwitter::printKeyInfluencerAnalyses(NetCachePointerVecT<CNetCache>& caches,
                                                const std::vector<AllKeyInfluencerData>& data, OutStream& stream)
{
    if (caches.empty() || caches.size() != data.size()) return;
    const int type = data.front().type;
    const auto kind = std::find_if(keyInfluencers.begin(), keyInfluencers.end(),
                                   [type](const KeyInfluencerInfo& info) { return info.type == type; });
    const std::string title = kind != keyInfluencers.end() ? kind->title : std::string();

    velk::reports::start_section section(title, stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "Below is a list of the " + title +
                " identified in the report, and the percentage of the measures for which it is in the top three (3)."));
    stream.printParagraph(
        OutStream::Paragraph(80, "Click the name of an agent to view a detailed analysis of its activity."));
    stream.endOfLine();

    std::size_t rows = 0;
    // The longest list sets the number of rows, and networks with fewer agents get blank cells
    // further down. With lists of 10 and 6 agents the loop may run to 10.
    for (const AllKeyInfluencerData& entry : data) rows = std::max(rows, entry.rankedNodes.size());
    // The file names of every network's agents are settled before the first page is written. Later
    // requests for a suffix then meet claims already made, whatever order the pages are printed
    // in.
    for (CNetCache* cache : caches) nameListedAgents(*cache);

    // A row is the rank and two cells per network: declaring more columns
    // than that would leave the ranked table unsortable.
    velk::reports::Table table(stream, "5", velk::reports::MEASURES_RANKED);
    // Each network adds its own pair of columns, with alternating styles to tell neighbours apart.
    // Two networks give 1 + 2 * 2 = 5 columns.
    for (std::size_t j = 0; j < caches.size(); ++j)
        velk::reports::addColumns(stream, "30 10", j % 2 == 0 ? velk::reports::MULTI_EVEN : velk::reports::MULTI_ODD);
    {
        // The inner block ends the title section before the first data row is printed.
        velk::reports::title_section head(stream);
        // Several networks need an extra heading line: an empty cell above Rank, then each network
        // id spanning that network's two columns.
        if (caches.size() > 1) {
            stream.printTitle(OutStream::Title("", 1));
            for (CNetCache* cache : caches) stream.printTitle(OutStream::Title(cache->net().id, 2));
            stream.endOfLine();
        }
        stream.printTitle(OutStream::Title("Rank", 1));
        for (std::size_t j = 0; j < caches.size(); ++j) {
            stream.printTitle(OutStream::Title("Tweeter Name", 1));
            stream.printTitle(OutStream::Title("%Measures Ranked Top", 1));
        }
        stream.endOfLine();
    }
    for (std::size_t r = 0; r < rows; ++r) {
        progress("Creating " + title + " analysis...", static_cast<double>(r + 1), static_cast<double>(rows));
        // Cancelling leaves the loop rather than the method, so the columns are still cleared and
        // the rows printed so far stay complete.
        if (progressListener != nullptr && progressListener->isCancelled()) break;
        std::vector<KeyInfluencerData> agents(caches.size());
        // In the loop below the call stands to the left of || on purpose. With any first, a hit in
        // one network would skip the call for the later ones, and their cells would come out
        // blank.
        bool any = false;
        for (std::size_t j = 0; j < caches.size(); ++j)
            any = getKeyInfluencerData(data[j], static_cast<int>(r), agents[j]) || any;
        // The table ends at the first rank where no network has an agent with a score, so trailing
        // ranks with score 0 give no rows.
        if (!any) break;
        stream << static_cast<int>(r + 1);
        for (std::size_t j = 0; j < caches.size(); ++j) {
            if (agents[j].valid) {
                printKeyInfluencerAnalysisTableEntry(*caches[j], agents[j], stream);
            } else {
                // Two empty cells stand in for the missing name and percentage. Without them the
                // next network's agent would slide into this network's columns.
                stream.print("");
                stream.print("");
            }
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}

// Fills the two cells of one agent and, on the way, writes the agent's own page to a separate
// stream. data must be a valid entry, because its node set and index are used here without a
// check.
bool CReportTwitter::printKeyInfluencerAnalysisTableEntry(CNetCache& cache, const KeyInfluencerData& data,
                                                          OutStream& stream)
{
    const auto kind = std::find_if(keyInfluencers.begin(), keyInfluencers.end(),
                                   [&data](const KeyInfluencerInfo& info) { return info.type == data.type; });
    const std::string kindId = kind != keyInfluencers.end() ? kind->id : std::string();
    const CNodeSet& agents = *data.nodeSet;
    {
        // The file name is built from the node id, while the link text further down is the display
        // name. The suffix keeps agents apart whose ids would otherwise lead to the same file
        // name.
        const std::string& agent = agents.nodeIds[static_cast<std::size_t>(data.nodeIndex)];
        const std::string stem =
            getAgentPageStem(kindId, cache.net().id, agent, agentFileSuffix(cache.net().id, agent));
        velk::reports::child_page page(
            *this,
            velk::IStreamManager::StreamId(stream.getFormat(),
                                           stem + kvr::filename::getDefaultExtension(stream.getFormat())),
            stream);
        // Types 0 and 1 have their own page wording, and any other type gets the general page. All
        // three go to the child page's stream, not to the table's.
        if (data.type == 0)
            printKeyInfluencerSuperSpreaderAnalysis(cache, agents, data.nodeIndex, page.getStream());
        else if (data.type == 1)
            printKeyInfluencerSuperFriendAnalysis(cache, agents, data.nodeIndex, page.getStream());
        else
            printKeyInfluencerGeneralAnalysis(cache, agents, data.nodeIndex, page.getStream());
        page.printReferenceInParent(data.nodeName);
    }
    // The child page's block has ended by now, so this cell goes into the parent table right after
    // the link.
    stream.print(velk::reports::getPercent<float>(data.score, false, 1));
    return true;
}

// ---------------------------------------------------------------- agent pages

namespace {

// The common frame of the three agent page methods. The phrase carries its own spaces: network
// "N", phrase " Super Friend - " and agent "x" give the heading "N Super Friend - x".
void tkiAgentPage(CReportTwitter& report, CNetCache& cache, const CNodeSet& agents, int agent, int type,
                  const char* phrase, const char* text, OutStream& stream)
{
    velk::reports::start_page page(cache.net().id + phrase + agents.getNodeName(agent), stream);
    stream.printParagraph(OutStream::Paragraph(80, text));
    stream.endOfLine();
    // Only the first kind with the wanted type is analyzed. If the report has no such kind, the
    // page ends after its introduction.
    for (const CReportTwitter::KeyInfluencerInfo& info : report.keyInfluencers) {
        if (info.type != type) continue;
        report.printKeyInfluencerAnalysis(cache, info, agents, agent, stream);
        return;
    }
}

}  // namespace

void CReportTwitter::printKeyInfluencerSuperSpreaderAnalysis(CNetCache& cache, const CNodeSet& agents, int agent,
                                                             OutStream& stream)
{
    // The 0 has to agree with the type test in printKeyInfluencerAnalysisTableEntry. It also
    // selects the kind whose measures the spider chart draws.
    tkiAgentPage(*this, cache, agents, agent, 0, " Super Spreader - ",
                 "This tweeter has been identified as a super spreader. Its target audience and hashtag and word usage "
                 "are analyzed below.",
                 stream);
}

void CReportTwitter::printKeyInfluencerSuperFriendAnalysis(CNetCache& cache, const CNodeSet& agents, int agent,
                                                           OutStream& stream)
{
    tkiAgentPage(*this, cache, agents, agent, 1, " Super Friend - ",
                 "This tweeter has been identified as a super friend. Its target audience and hashtag and word usage "
                 "are analyzed below.",
                 stream);
}

void CReportTwitter::printKeyInfluencerGeneralAnalysis(CNetCache& cache, const CNodeSet& agents, int agent,
                                                       OutStream& stream)
{
    // The type is fixed at 2 here, so the chart uses the measures of the kind registered under
    // that number.
    tkiAgentPage(*this, cache, agents, agent, 2, " Other Influencer - ",
                 "This tweeter has been identified as an influencer. Its target audience and hashtag and word usage "
                 "are analyzed below.",
                 stream);
}

// Writes the body of an agent page. The statistics, chart and tweet list are about the agent
// alone, while the location, hashtag and word sections cover the group made of the agent and those
// who retweeted it.
void CReportTwitter::printKeyInfluencerAnalysis(CNetCache& cache, const KeyInfluencerInfo& info,
                                                const CNodeSet& agents, int agent, OutStream& stream)
{
    // The agent is always in the group, even when there is no retweet graph. A link from the agent
    // to itself is skipped, since a second entry would make computeRowSum count its row twice.
    // Agent 4 with links to 2, 4 and 9 gives the group {2, 4, 9}.
    std::vector<int> group{agent};
    if (const local::TwitterGraph* retweeted = tkiGraph(cache, tw::DerivedGraphId::AA_RETWEETED_BY)) {
        if (agent >= 0 && agent < retweeted->rows())
            for (auto it = retweeted->edgesBegin(agent); it != retweeted->edgesEnd(agent); ++it)
                if (it.alter() != agent) group.push_back(it.alter());
    }
    // After sorting, the agent need not be the first entry, which is why it is passed on
    // separately where it matters.
    std::sort(group.begin(), group.end());
    printKeyInfluenceAnalysisBasicStatistics(cache, agents, agent, stream);
    printKeyInfluencerSpiderGraph(cache, info, agents, agent, stream);
    printKeyInfluenceAnalysisWhere(cache, agents, agent, group, stream);
    printKeyInfluenceAnalysisWhat(cache, agents, tw::DerivedGraphId::AK_AGENT_HASHTAG, group, stream);
    printKeyInfluenceAnalysisWhat(cache, agents, tw::DerivedGraphId::AK_AGENT_WORD, group, stream);
    printKeyInfluenceAnalysisTweets(cache, agents, agent, stream);
}

void CReportTwitter::printKeyInfluenceAnalysisBasicStatistics(CNetCache& cache, const CNodeSet&, int agent,
                                                              OutStream& stream)
{
    velk::reports::start_section section("Basic Statistics", stream);
    stream.columns("30 6 50");
    std::vector<float> followers;
    // When the counts cannot be computed, one zero per agent takes their place. The vector then
    // has the length dotProduct compares with the graph's columns, so the page can still show its
    // rows, with N/A for the direct followers.
    if (!tw::computeFollowerCount(cache, followers)) {
        const CNodeSet* agents = tkiNodeSet(cache, tw::NodesetId::AGENT);
        followers.assign(agents != nullptr ? agents->nodeIds.size() : 0, 0.0f);
    }
    // An agent beyond the vector is treated like one with no followers, and both are printed as
    // N/A below.
    const float own = agent >= 0 && static_cast<std::size_t>(agent) < followers.size()
                          ? followers[static_cast<std::size_t>(agent)]
                          : 0.0f;
    stream.printTitle(OutStream::Title("Number of direct followers", 1));
    stream.print(own == 0 ? std::string("N/A") : kvr::util::toString<float>(own));
    stream.print("The peak number of followers that the tweeter had during any time period.");
    stream.endOfLine();
    if (const local::TwitterGraph* retweeted = tkiGraph(cache, tw::DerivedGraphId::AA_RETWEETED_BY)) {
        stream.printTitle(OutStream::Title("Number of retweeters", 1));
        stream << tkiRowLinks(*retweeted, agent);
        stream.print("Number of agents that retweeted the key influencer.");
        stream.endOfLine();
        float secondary = 0;
        // Sums the follower counts across the agent's row of retweeters. Two retweeters with links
        // of value 1 and with 100 and 250 followers give 350. When the vector and the graph differ
        // in size, the row is left out.
        if (local::dotProduct(*retweeted, agent, followers, secondary)) {
            stream.printTitle(OutStream::Title("Number of secondary followers", 1));
            stream << static_cast<int>(secondary);
            stream.print("The sum of the followers of those who retweeted the key influencer.");
            stream.endOfLine();
        }
    }
}

void CReportTwitter::printKeyInfluencerSpiderGraph(CNetCache& cache, const KeyInfluencerInfo& info,
                                                   const CNodeSet& agents, int agent, OutStream& stream)
{
    // The chart exists only for HTML output. Other formats get neither the section heading nor its
    // explanation.
    if (!stream.isHtml()) return;
    velk::reports::start_section section(
        "Measure Values of " + info.title + " node versus dataset Tweeter Average", stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This compares the measure values of the key influencer with the average values across all tweeters in "
            "the dataset. For each measure line, the center-point means zero and the end-point means the maximum "
            "score across all tweeters."));
    velk::reports::CategoryDataset dataset;
    // Series 0 is the agent and series 1 the average; the loop below relies on this order when it
    // appends to values[0] and values[1].
    dataset.add(agents.getNodeName(agent), std::vector<float>());
    dataset.add("Tweeter Average", std::vector<float>());
    for (const velk::Measure& measure : info.measures) {
        INetCache::StorePosition position;
        // A measure without a stored or computable value is skipped before anything is appended,
        // so columnKeys and both series keep the same length.
        if (!cache.get(MeasureKey(measure), position)) continue;
        const MeasureValue& value = position->second;
        const std::vector<float> values = kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale);
        float largest = 0;
        // The sum is kept in double, because adding up many floats in a float would lose small
        // contributions.
        double sum = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The first value seeds the maximum. Starting from 0 instead would report 0 as the
            // largest of a measure whose values are all negative.
            largest = i == 0 ? values[i] : std::max(largest, values[i]);
            sum += values[i];
        }
        const float mine =
            agent >= 0 && static_cast<std::size_t>(agent) < values.size() ? values[static_cast<std::size_t>(agent)] : 0;
        const float mean = values.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(values.size()));
        // One key and one value per series are added for each measure. With values {2, 8, 5} and
        // agent 0, the largest is 8 and the mean is 5, so the agent is drawn at 2 / 8 = 0.25 and
        // the average at 5 / 8 = 0.625.
        dataset.columnKeys.push_back(measure.id);
        // A measure whose values are all 0 is drawn at the centre.
        dataset.values[0].push_back(largest == 0 ? 0.0f : mine / largest);
        dataset.values[1].push_back(largest == 0 ? 0.0f : mean / largest);
    }
    velk::reports::SpiderWebChartParameters parameters;
    parameters.width = 600;
    parameters.height = 600;
    // Both series were divided by the measure's largest value, so 1 is the end-point of each line,
    // as the paragraph above the chart says.
    parameters.maxValue = 1.0f;
    // agent must be a valid index of agents here. For pages reached from the table,
    // getKeyInfluencerData has checked this.
    const std::string& id = agents.nodeIds[static_cast<std::size_t>(agent)];
    parameters.fileName =
        getSpiderChartFileName(cache.net().id, info.id, id, agentFileSuffix(cache.net().id, id));
    createHtmlSpiderWebChart(dataset, parameters, stream);
}

void CReportTwitter::printKeyInfluenceAnalysisWhere(CNetCache& cache, const CNodeSet& agents, int agent,
                                                    const std::vector<int>& group, OutStream& stream)
{
    const local::TwitterGraph* senderLocation = tkiGraph(cache, tw::DerivedGraphId::AL_SENDER_LOCATION);
    // Without a location graph the whole section is left out, heading included.
    if (senderLocation == nullptr) return;
    velk::reports::start_section section("Where was the influencer?", stream);
    std::vector<float> sums;
    local::computeRowSum(group, *senderLocation, sums);
    std::vector<bool> located;
    local::computeLocationsWithLatLon(cache, located);
    std::vector<int> groupLocations;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        // Locations without usable coordinates, or beyond the end of the flags, are set to zero.
        // This takes them out of groupLocations and also out of the region counts, which are made
        // from the same sums.
        if (i >= located.size() || !located[i]) sums[i] = 0;
        if (sums[i] > 0) groupLocations.push_back(static_cast<int>(i));
    }
    const std::string nowhere =
        "The agent is not recorded as being in any locations. Either he tweeted without geo-tags or we have no "
        "information about the tweets he sent.";

    if (createNetworkPictures) {
        // The picture is built in a network of its own that receives just the location graph.
        // Cutting it down to the group and its locations therefore leaves the cached network as it
        // was.
        Network picture;
        picture.id = cache.net().id;
        picture.addGraph(cache.net(), tw::DerivedGraphId::AL_SENDER_LOCATION);
        const auto pictureAgents = picture.getNodeSet(tw::NodesetId::AGENT, false);
        if (pictureAgents != picture.nodeSets.end()) picture.subsetNodes(pictureAgents, group);
        const auto pictureLocations = picture.getNodeSet(tw::NodesetId::LOCATION, false);
        if (pictureLocations != picture.nodeSets.end()) picture.subsetNodes(pictureLocations, groupLocations);
        // Tested after both cuts, because the cuts themselves may leave nothing to draw. No file
        // name is claimed and no picture is made in that case.
        if (local::isNonEmptyGeospatialGraph(picture, tw::DerivedGraphId::AL_SENDER_LOCATION)) {
            velk::reports::GisPictureParameters parameters;
            parameters.width = 1000;
            parameters.height = 1000;
            const std::string& id = agents.nodeIds[static_cast<std::size_t>(agent)];
            parameters.fileName =
                getRegionViewerFileName(cache.net().id, id, agentFileSuffix(cache.net().id, id));
            createHtmlGisPicture(picture, parameters, stream);
        }
    }

    // With a shapefile attribute the locations are summed up per region, and the method returns
    // from this block. The plain sentences after it are for reports without one.
    if (hasShapefileAttribute()) {
        if (groupLocations.empty()) {
            stream.print(nowhere);
            stream.endOfLine();
            return;
        }
        // The map keeps the regions in order of name, so the rows come out sorted alphabetically
        // rather than by count.
        std::map<std::string, int> counts;
        if (!getShapefileLocationCountMap(cache, sums, counts)) return;
        stream.columns("30 10");
        stream.printTitle(OutStream::Title(shapefileAttributeName, 1));
        stream.printTitle(OutStream::Title("Count", 1));
        stream.endOfLine();
        for (const auto& region : counts) {
            stream.print(region.first);
            stream << region.second;
            stream.endOfLine();
        }
        return;
    }
    const int n = tkiRowLinks(*senderLocation, agent);
    stream.print(n != 0 ? "The agent was in " + std::to_string(n) + " different locations." : nowhere);
    stream.endOfLine();
    // Counts the locations that kept a positive sum after the coordinate filter above. Each counts
    // once, however many group members were there.
    const std::size_t m = groupLocations.size();
    stream.print(m != 0 ? "The agent and retweeters were in " + std::to_string(m) + " different locations."
                        : std::string("The agent and its resenders are not recorded as being in any locations. Either "
                                      "they tweeted without geo-tags, or we have no information about the tweets they "
                                      "sent."));
    stream.endOfLine();
}

// Serves both the hashtag and the word section: it adds up the group's rows of an agent by term
// graph and ranks the columns by their totals. The node set that names the terms is taken from the
// graph's own target type, so it fits whichever graph was asked for.
void CReportTwitter::printKeyInfluenceAnalysisWhat(CNetCache& cache, const CNodeSet&, const kvr::GraphID& graphId,
                                                   const std::vector<int>& group, OutStream& stream)
{
    const local::TwitterGraph* graph = tkiGraph(cache, graphId);
    if (graph == nullptr) return;
    std::vector<float> sums;
    // A group member outside the graph's rows ends the method before the section is opened, so no
    // partial totals are shown.
    if (!local::computeRowSum(group, *graph, sums)) return;
    // The graph id, compared without regard to case, picks the wording. Any graph other than the
    // hashtag one is described as words.
    const bool hashtags = kvr::util::equalsNoCase(graphId.id, tw::DerivedGraphId::AK_AGENT_HASHTAG.id);
    const std::string singular = hashtags ? "hashtag" : "word";
    const std::string plural = hashtags ? "hashtags" : "words";
    const CNodeSet* targets = tkiNodeSet(cache, graph->id.type.target);

    velk::reports::start_section section("What " + plural + " did the influencer use?", stream);
    stream.printParagraph(
        OutStream::Paragraph(80, "This displays the top ranked " + plural + " that the influencer and its retweeters used."));
    stream.endOfLine();
    // max_element returns the end iterator for an empty range, which must not be dereferenced, so
    // empty sums are handled first.
    const float largest = sums.empty() ? 0.0f : *std::max_element(sums.begin(), sums.end());
    // The sums are indexed by node further down, so the target node set must have exactly one node
    // per column. A mismatch gets the same message as a group that used nothing.
    if (largest == 0 || targets == nullptr || targets->nodeIds.size() != sums.size()) {
        stream.print("No " + plural + " were used.");
        stream.endOfLine();
        return;
    }
    velk::reports::Table table(stream, "5 20 20", velk::reports::MEASURES_RANKED);
    table.printTitles({"Rank", singular, "Count"});
    std::vector<int> ranked;
    getRankedNodesByIndex(*targets, sums, true, maxRank, ranked);
    int rank = 0;
    for (const int node : ranked) {
        // The total is cut to a whole number, and the first 0 ends the list. Ranked totals of 12,
        // 3 and 0 print ranks 1 and 2 only.
        const int count = static_cast<int>(sums[static_cast<std::size_t>(node)]);
        if (count == 0) break;
        stream << ++rank;
        stream.print(targets->getNodeName(node));
        stream << count;
        stream.endOfLine();
    }
    stream.clearColumns();
}

namespace {

// A CSV field as RFC 4180 has it: quoted, inner quotes doubled, when it
// holds a comma, a double quote, CR or LF.
std::string tkiCsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    // The text a"b becomes "a""b". Line breaks and commas are kept as they are, since the
    // surrounding quotes make them part of the field.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The name of a file the report writes, as a page beside it links to it.
std::string tkiBaseName(const std::string& path)
{
    // Accepts both kinds of separator, so "out/run-tweets.csv" and "out\run-tweets.csv" both give
    // "run-tweets.csv". A path without a separator is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Two different ids may turn into the same text once sanitized, and the suffix is what then keeps
// their files apart. Report "r", network "n", agent "a" and an empty suffix give
// "r-n-a-tweets.csv".
std::string CReportTwitter::getTweetListFileName(const std::string& network, const std::string& agent,
                                                 const std::string& suffix) const
{
    // Both ids come from the data: they must not lead out of the folder.
    return getReport().fileName + "-" + velk::sanitizeFileNamePart(network) + "-" +
           velk::sanitizeFileNamePart(agent) + suffix + "-tweets.csv";
}

// Returns a name without an extension, since the caller adds the one that belongs to the output
// format. The kind is part of the stem because an agent listed under several kinds gets a page for
// each.
std::string CReportTwitter::getAgentPageStem(const std::string& kindId, const std::string& network,
                                             const std::string& agent, const std::string& suffix) const
{
    return getStreamStem(kindId + "-" + network + "-" + agent) + suffix;
}

// The kind is part of the name as well, because each kind draws its own set of measures for the
// same agent.
std::string CReportTwitter::getSpiderChartFileName(const std::string& network, const std::string& kindId,
                                                   const std::string& agent, const std::string& suffix) const
{
    // Named by network too, so that one network's chart never replaces
    // another's; the ids come from the data and must not lead out of the folder.
    return getReport().fileName + "-" + velk::sanitizeChartNamePart(network) + "-" +
           velk::sanitizeChartNamePart(kindId) + "-" + velk::sanitizeChartNamePart(agent) + suffix +
           "-spider-chart.png";
}

// No kind appears in this name: the picture depends on the network, the agent and its retweeters,
// so the agent's pages of different kinds refer to the same file.
std::string CReportTwitter::getRegionViewerFileName(const std::string& network, const std::string& agent,
                                                    const std::string& suffix) const
{
    return getReport().fileName + "-" + velk::sanitizeFileNamePart(network) + "-" +
           velk::sanitizeFileNamePart(agent) + suffix + "-region-viewer.png";
}

// The page, the chart, the map and the tweet list each ask for the suffix on their own. They fit
// together only if the same network and agent get the same answer each time, which is why the
// claim is made under an owner built from those two.
std::string CReportTwitter::agentFileSuffix(const std::string& network, const std::string& agent)
{
    using velk::reports::idOwner;
    using Names = velk::reports::UniqueFileNames;
    // Every file of the agent takes one suffix, the least that leaves each
    // of them free of other agents' files.
    const int k = getFileNames().claim(idOwner({"agent", network, agent}), [&](int n) {
        // Called with a trial number, this lists all the files the agent would have under that
        // suffix. Each kind adds a page and a chart, and the map and the tweet list come once, so
        // three kinds make 3 * 2 + 2 = 8 names. A new kind of file per agent has to be added here
        // too, or its name is not checked against the others.
        const std::string suffix = Names::suffix(n);
        std::vector<Names::Candidate> files;
        for (const KeyInfluencerInfo& info : keyInfluencers) {
            files.push_back({idOwner({"page", info.id, network, agent}),
                             getAgentPageStem(info.id, network, agent, suffix)});
            files.push_back({idOwner({"spider", info.id, network, agent}),
                             getSpiderChartFileName(network, info.id, agent, suffix)});
        }
        files.push_back(
            {idOwner({"region", network, agent}), getRegionViewerFileName(network, agent, suffix)});
        files.push_back({idOwner({"tweets", network, agent}), getTweetListFileName(network, agent, suffix)});
        return files;
    });
    // The number is turned into text by the same function as in the trial above, so the suffix
    // handed out is the one whose names were tested.
    return Names::suffix(k);
}

void CReportTwitter::nameListedAgents(CNetCache& cache)
{
    // insert reports whether the id is new, so the work is done once per network, though a table
    // is printed for each kind.
    if (!namedNetworks.insert(cache.net().id).second) return;
    // The agents of every kind's list, whichever kind's page comes first.
    std::map<int, std::string> listed;
    for (const KeyInfluencerInfo& info : keyInfluencers) {
        AllKeyInfluencerData data;
        if (!getAllKeyInfluencerData(cache, info, data)) continue;
        for (std::size_t rank = 0; rank < data.rankedNodes.size(); ++rank) {
            KeyInfluencerData agent;
            // The map is keyed by node index, and emplace ignores a key it already has. An agent
            // on several lists is therefore claimed once, and the claims run in node order,
            // independent of the order of kinds and ranks.
            if (getKeyInfluencerData(data, static_cast<int>(rank), agent))
                listed.emplace(agent.nodeIndex,
                               agent.nodeSet->nodeIds[static_cast<std::size_t>(agent.nodeIndex)]);
        }
    }
    // The returned suffix is dropped on purpose; the call is made for the claim it leaves in the
    // report's file names.
    for (const auto& agent : listed) agentFileSuffix(cache.net().id, agent.second);
}

void CReportTwitter::printKeyInfluenceAnalysisTweets(CNetCache& cache, const CNodeSet& agents, int agent,
                                                     OutStream& stream)
{
    const local::TwitterGraph* sender = tkiGraph(cache, tw::GraphId::SENDER_TWEET);
    const CNodeSet* tweets = tkiNodeSet(cache, tw::NodesetId::TWEET);
    // tkiRowLinks gives 0 for an agent outside the graph, so past this line the agent's row exists
    // and has at least one link.
    if (sender == nullptr || tweets == nullptr || tkiRowLinks(*sender, agent) == 0) return;
    velk::reports::start_section section("Tweet List", stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This displays all of the tweets of the influencer starting with the most recent. Click on a tweet to see "
            "its status in Twitter."));
    stream.endOfLine();
    stream.endOfLine();
    velk::reports::Table table(stream, "6 17 17 10 50", velk::reports::MEASURES_RANKED);
    const std::vector<std::string> titles{"Number", "Tweet ID", "Date", "Retweet Count", "Message"};
    table.printTitles(titles);
    std::vector<int> sent;
    for (auto it = sender->edgesBegin(agent); it != sender->edgesEnd(agent); ++it) sent.push_back(it.alter());
    // Recency is taken from the position in the tweet node set, not from the date attribute: the
    // indices are sorted upwards here and then read backwards, so a higher index counts as more
    // recent.
    std::sort(sent.begin(), sent.end());
    // Most recent first.
    std::vector<int> listed;
    // Links to tweets missing from the node set are dropped before any counting, so the row
    // numbers, the limit and the totals in the closing note all refer to the same list.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (tkiValidNode(*tweets, *it)) listed.push_back(*it);
    // Both the page and the CSV file take their cells from here, so the two cannot differ. The
    // order follows the titles after Number, which each writer adds itself. A missing date or
    // message becomes N/A, while a missing retweet count stays empty.
    const auto cells = [&](int tweet) {
        int count = 0;
        return std::vector<std::string>{
            tweets->getNodeName(tweet), tkiTextOrNa(*tweets, tweet, tw::AttributeId::DATE),
            tkiWholeNumber(*tweets, tweet, tw::AttributeId::RETWEET_COUNT, count) ? std::to_string(count)
                                                                                  : std::string(),
            tkiTextOrNa(*tweets, tweet, tw::AttributeId::MESSAGE)};
    };
    // A page of a prolific tweeter's every tweet is more than a browser
    // opens: the page keeps the first rows, the CSV file all of them.
    const std::size_t shown = std::min(listed.size(), static_cast<std::size_t>(kTweetListRows));
    for (std::size_t i = 0; i < shown; ++i) {
        const std::vector<std::string> row = cells(listed[i]);
        stream << static_cast<int>(i + 1);
        // The first cell serves both as the link text and as the tweet part of the address, so the
        // tweet's node name has to be its id on the service.
        stream.printReference(
            OutStream::Reference(row[0], getTweetAddress(agents.getNodeName(agent), row[0]), false));
        stream.print(row[1]);
        stream.print(row[2]);
        stream.print(row[3]);
        stream.endOfLine();
    }
    stream.clearColumns();
    // Everything fitted on the page, so there is no CSV file and no note about one.
    if (listed.size() == shown) return;

    const std::string& id = agents.nodeIds[static_cast<std::size_t>(agent)];
    const std::string file = getTweetListFileName(cache.net().id, id, agentFileSuffix(cache.net().id, id));
    // The near-copy pages of one tweeter in one network share the file.
    if (tweetListFiles.insert(file).second) {
        // Written unformatted: the manager sets a width for numbers. A failed
        // write is recorded when the stream closes.
        velk::AutoStream csv(getStreamManager(), kvr::CSV, file);
        std::string line;
        // The titles are joined without quoting, which works because none of them holds a comma, a
        // quote or a line break. A new title that does would have to go through tkiCsvField.
        for (std::size_t k = 0; k < titles.size(); ++k) line += (k == 0 ? "" : ",") + titles[k];
        line += '\n';
        csv.stream->write(line.data(), static_cast<std::streamsize>(line.size()));
        // Runs over the whole list, including the rows already on the page, so the file is
        // complete by itself and its numbers match the page's.
        for (std::size_t i = 0; i < listed.size(); ++i) {
            line = std::to_string(i + 1);
            for (const std::string& cell : cells(listed[i])) line += "," + tkiCsvField(cell);
            line += '\n';
            csv.stream->write(line.data(), static_cast<std::streamsize>(line.size()));
        }
    }
    // The link uses the bare file name, so it still works when the report folder is moved as a
    // whole.
    const std::string name = tkiBaseName(file);
    const std::string before = "The list holds the first " + std::to_string(shown) + " of the influencer's " +
                               std::to_string(listed.size()) + " tweets; the file ";
    const std::string after = " beside this page holds them all.";
    // Other formats get the same sentence as plain text, without the anchor markup.
    if (!stream.isHtml()) {
        velk::reports::paragraph(stream, before + name + after);
        return;
    }
    using Html = velk::utils::OutHtmlStream;
    // The link target needs two encodings in this order: percent-encoding makes the name a valid
    // address, and HTML escaping then makes it fit the attribute. The visible name is only
    // escaped, so it reads as the file is called.
    stream.printMarkup(Html::escape(before) + "<a href=\"" + Html::escape(tkiPathSegment(name)) + "\">" +
                       Html::escape(name) + "</a>" + Html::escape(after));
}

// ---------------------------------------------------------------- most-retweeted tweets

void CReportTwitter::printTweetAnalysis(const std::string& title, CNetCache& cache, OutStream& stream)
{
    velk::reports::start_page page(title, stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This section shows the tweets that are the most re-tweeted (most popular). The following are listed for "
            "each tweet: the tweeter, the tweet message, the top ranked (in terms of actual influence) retweeters, the "
            "hashtags and words used in the original tweet and retweets, and the locations of the original tweet and "
            "retweets. Note: if a tweet is originally from a previous time period but retweeted during the period "
            "being analyzed, them some of its information (e.g. Tweeter and Locations) can be unknown and marked "
            "N/A."));
    stream.endOfLine();
    velk::reports::printReferenceToParent(*this, stream);

    // A row is an original tweet and its columns are the tweets that retweeted it. The products
    // below carry this over to the senders, hashtags, words and locations of the retweets.
    const local::TwitterGraph* retweetedBy = tkiGraph(cache, tw::GraphId::TWEET_RETWEETED_BY);
    if (retweetedBy == nullptr) {
        stream.printParagraph(OutStream::Paragraph(80, "No tweets were retweeted, and therefore they are not ranked."));
        return;
    }
    const local::TwitterGraph* sender = tkiGraph(cache, tw::GraphId::SENDER_TWEET);
    const CNodeSet* tweets = tkiNodeSet(cache, tw::NodesetId::TWEET);
    const CNodeSet* agents = tkiNodeSet(cache, tw::NodesetId::AGENT);
    // Becomes a tweet by agent graph: a link from t to a means that a sent at least one retweet of
    // t. If tweets 8 and 9 retweet tweet 5 and agent 2 sent both, row 5 holds a single link to 2,
    // so the row length counts agents rather than retweets.
    local::TwitterGraph retweeters;
    if (sender == nullptr || tweets == nullptr || agents == nullptr ||
        !tkiProduct(*retweetedBy, *sender, true, retweeters))
        return;

    // Describes one optional column: where its data and names come from, the sentence printed when
    // it is missing, and the product that fills its cells. The pointers refer to ids defined
    // elsewhere, so nothing here is to be freed.
    struct Topic {
        const kvr::GraphID* graph;
        const kvr::NodeSetID* nodeset;
        const char* none;
        const char* title;
        bool present = false;
        local::TwitterGraph product;
    };
    Topic topics[] = {
        {&tw::GraphId::TWEET_HASHTAG, &tw::NodesetId::HASHTAG, "No tweets have any hashtags.", "Hashtags", false,
         local::TwitterGraph()},
        {&tw::GraphId::TWEET_WORD, &tw::NodesetId::WORD, "No tweets have any words.", "Words", false, local::TwitterGraph()},
    };
    for (Topic& topic : topics) {
        const local::TwitterGraph* graph = tkiGraph(cache, *topic.graph);
        // present decides later whether the topic gets a column width, a title and a cell in each
        // row. All three must follow the same flag, or the cells would no longer stand under their
        // titles.
        topic.present = graph != nullptr && tkiProduct(*retweetedBy, *graph, false, topic.product);
        if (!topic.present) {
            stream.printParagraph(OutStream::Paragraph(80, topic.none));
            stream.endOfLine();
        }
    }
    local::TwitterGraph tweetLocations;
    const local::TwitterGraph* locationGraph = tkiGraph(cache, tw::GraphId::TWEET_LOCATION);
    const bool hasLocations =
        locationGraph != nullptr && tkiProduct(*retweetedBy, *locationGraph, false, tweetLocations);
    if (!hasLocations)
        stream.printParagraph(OutStream::Paragraph(80, "No tweets are geo-tagged. There is no location information."));

    std::vector<float> counts;
    kvr::graphmeasures::degree(*retweetedBy, true, kvr::graphmeasures::DEGREE_OUT, counts);

    // The six widths belong to the six titles below. Each optional column adds one of both, and
    // the rows must print their cells in that order: the topics first, then the locations.
    std::string layout = "5 20 15 7 30 30";
    std::vector<std::string> titles = {"Rank", "Tweet ID", "Tweeter", "Retweet Count", "Message",
                                       "Influential Re-tweeters"};
    for (const Topic& topic : topics) {
        if (!topic.present) continue;
        layout += " 30";
        titles.push_back(topic.title);
    }
    if (hasLocations) {
        layout += " 30";
        titles.push_back("Locations");
    }
    velk::reports::Table table(stream, layout, velk::reports::MEASURES_RANKED);
    table.printTitles(titles);

    INetCache::StorePosition influencePosition;
    if (!getMeasure(cache, MeasureKey(velk::Measure("twitter-actualInfluencer")), influencePosition)) {
        // The table is already open here, so its columns are cleared before the message is printed
        // as ordinary text.
        stream.clearColumns();
        stream.printParagraph(OutStream::Paragraph(80, "Could not compute Actual Influencer values."));
        return;
    }
    const MeasureValue& influenceValue = influencePosition->second;
    const std::vector<float> influence =
        kvr::graphmeasures::utils::normalize(influenceValue.nodeLevel, influenceValue.nodeLevelScale);

    std::vector<bool> located;
    if (hasLocations) local::computeLocationsWithLatLon(cache, located);

    std::vector<int> ranked;
    // Ranking needs one count per tweet node. If the sizes differ, ranked stays empty and the
    // table shows only its titles.
    if (counts.size() == tweets->nodeIds.size()) getRankedNodesByIndex(*tweets, counts, true, maxRank, ranked);
    int rank = 0;
    for (const int tweet : ranked) {
        const int count = static_cast<int>(counts[static_cast<std::size_t>(tweet)]);
        // Tweets that nobody retweeted end the list, even if fewer than maxRank rows have been
        // printed.
        if (count == 0) break;
        stream << ++rank;
        const std::string name = tweets->getNodeName(tweet);
        // The sender graph runs from agent to tweet, so finding a tweet's sender means testing the
        // agents one by one up to the first link. The -1 stays when no agent is recorded as the
        // sender.
        int tweeter = -1;
        for (int a = 0; a < sender->rows() && tweeter < 0; ++a)
            if (sender->isEdge(a, tweet)) tweeter = a;
        // The tweet's address contains the sender's name, so without a known sender the tweet is
        // printed as plain text and the tweeter as N/A. Both branches fill two cells.
        if (tweeter >= 0 && tkiValidNode(*agents, tweeter)) {
            const std::string tweeterName = agents->getNodeName(tweeter);
            stream.printReference(OutStream::Reference(name, getTweetAddress(tweeterName, name), false));
            stream.print(tweeterName);
        } else {
            stream.print(name);
            stream.print("N/A");
        }
        stream << count;
        stream.print(tkiTextOrNa(*tweets, tweet, tw::AttributeId::MESSAGE));

        // Only agents that retweeted the tweet are named, the most influential first.
        std::vector<float> values(agents->nodeIds.size(), 0.0f);
        // Collects the agents who retweeted this tweet. values has an entry for every agent, but
        // only the retweeters receive their influence; the rest keep 0.
        std::vector<int> retweeted;
        if (tweet < retweeters.rows())
            for (auto it = retweeters.edgesBegin(tweet); it != retweeters.edgesEnd(tweet); ++it) {
                if (!tkiValidNode(*agents, it.alter())) continue;
                retweeted.push_back(it.alter());
                // A retweeter without an influence value keeps 0. It stays in the list and is
                // sorted as having no influence.
                if (static_cast<std::size_t>(it.alter()) < influence.size())
                    values[static_cast<std::size_t>(it.alter())] = influence[static_cast<std::size_t>(it.alter())];
            }
        std::vector<int> unused;
        // Just the success of this call matters, and its list is dropped. The names come from
        // retweeted, sorted by the same values, so an agent who did not retweet cannot slip in
        // with a value of 0.
        if (getRankedNodesByIndex(*agents, values, true, 10, unused)) {
            const kvr::rank_node::NodeIndexComparator<float, std::greater<float> > order(*agents, values);
            std::sort(retweeted.begin(), retweeted.end(), order);
            // Keeps at most 10 names and no more than the retweet count: 25 retweeters with a
            // count of 40 give 10 names, and 3 retweeters give 3.
            retweeted.resize(std::min<std::size_t>(retweeted.size(), static_cast<std::size_t>(std::min(10, count))));
            stream.print(local::getNodeTitles(retweeted, *agents));
        } else {
            stream.print("There were " + kvr::util::toString(static_cast<double>(tkiRowLinks(retweeters, tweet))) +
                         " retweeters.");
        }
        for (const Topic& topic : topics) {
            if (!topic.present) continue;
            const CNodeSet* names = tkiNodeSet(cache, *topic.nodeset);
            // A missing node set still gets an empty cell, so the columns after it stay in place.
            stream.print(names != nullptr ? local::getOutNeighbors(topic.product, tweet, *names) : std::string());
        }
        if (hasLocations) {
            const int n = tkiRowLinks(tweetLocations, tweet);
            if (n == 0) {
                stream.print("N/A");
            } else {
                // Starts from zero for every location and takes over only those with usable
                // coordinates, so the others cannot add to a region's count.
                std::vector<float> weights(static_cast<std::size_t>(tweetLocations.cols()), 0.0f);
                for (auto it = tweetLocations.edgesBegin(tweet); it != tweetLocations.edgesEnd(tweet); ++it)
                    if (static_cast<std::size_t>(it.alter()) < located.size() &&
                        located[static_cast<std::size_t>(it.alter())])
                        weights[static_cast<std::size_t>(it.alter())] = it.value();
                // Regions are listed by name with their counts: 2 for "B" and 1 for "A" give "A
                // (1), B (2)". If no region counts can be made, the cell states the number of
                // linked locations instead.
                std::map<std::string, int> regions;
                if (getShapefileLocationCountMap(cache, weights, regions)) {
                    std::string text;
                    for (const auto& region : regions)
                        text += (text.empty() ? "" : ", ") + region.first + " (" + std::to_string(region.second) + ")";
                    stream.print(text);
                } else {
                    stream.print("Tweeted or re-tweeted from " + kvr::util::toString(static_cast<double>(n)) +
                                 " different locations.");
                }
            }
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}
