/*
 * Builds a Twitter report on top of the union-by-thirds report: it gathers data network by
 * network, then prints it as sections, CSV files and custom table cells. The constructor sets the
 * combine rules and influencer categories, and computeMeasures then runs per network, adding
 * derived graphs, cached measures, a summary row and the network's dates. The date ranges
 * collected there are read in close(), which turns them into per-period summary rows, so init and
 * computeMeasures must come first. The CSV printers read the per-network summary rows. The
 * location and custom-column code looks up graphs and node sets in the cache and falls back to a
 * fixed text or a false result when one is absent.
 */
#include "velk/reports/twitter/velkreports_twitter.h"

#include <tinyxml.h>

#include <algorithm>
#include <sstream>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/data_schema_twitter.h"
#include "kelvra/model/data_schema_twitter_derived.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/ranking.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/attribute_types.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attribute_analysis.h"
#include "velk/attributes/attributes.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using OutStream = velk::utils::OutStream;
namespace tw = velk::reports::twitter;

namespace {

// The property's value as text; false when the collection has none.
bool twitterPropertyText(const CAttributeCollectionT<CAttribute>& properties, const kvr::string_lowercase& name,
                         std::string& out)
{
    CAttributeCollectionT<CAttribute>::const_iterator found;
    // On a miss out is left as it was, so a caller's earlier value or default survives.
    if (!properties.get(name, found)) return false;
    std::ostringstream text;
    text << found->data;
    out = text.str();
    return true;
}

// These two overloads let computeLocationsWithLatLon take either a cache or a bare network with
// one template body. Both return references, so the argument must outlive the result.
const local::TwitterNetwork& twitterNetworkOf(const CNetCache& cache) { return cache.net(); }
const local::TwitterNetwork& twitterNetworkOf(const local::TwitterNetwork& network) { return network; }

// Returns null when the graph is absent. Otherwise the pointer leads into the cache's own
// container: the caller does not own it, and it is good only as long as that container keeps the
// graph in place.
const local::TwitterGraph* findTwitterGraph(const CNetCache& cache, const kvr::GraphID& id)
{
    const auto found = cache.net().getGraph(id, false);
    return found == cache.net().graphs.end() ? nullptr : &*found;
}

// Follows the same rule as findTwitterGraph: null means absent, and a non-null pointer is borrowed
// from the cache.
const CNodeSet* findTwitterNodeSet(const CNetCache& cache, const kvr::NodeSetID& id)
{
    const auto found = cache.net().getNodeSet(id, false);
    return found == cache.net().nodeSets.end() ? nullptr : &*found;
}

// The range test comes first because edgesBegin and edgesEnd are reached only for a row that
// exists. A negative or too large row simply counts as having no links.
bool twitterRowHasLinks(const local::TwitterGraph& graph, int row)
{
    return row >= 0 && row < graph.rows() && graph.edgesBegin(row) != graph.edgesEnd(row);
}

using TwitterTopLinks = kvr::rank::SortedContainerT<kvr::rank_edge::Edge<float>, std::greater<kvr::rank_edge::Edge<float> > >;

// The n strongest links of the row, largest first (the lower column first
// among equal weights).
TwitterTopLinks twitterTopLinks(const local::TwitterGraph& graph, int row, int n)
{
    // The clamp to zero must precede the cast: n = -1 cast straight to unsigned would ask for
    // 4294967295 entries instead of none. A row outside the graph leaves the container empty,
    // which callers test with empty().
    TwitterTopLinks top(static_cast<unsigned>(std::max(n, 0)));
    if (row >= 0 && row < graph.rows()) kvr::rank_edge::populateSortedContainerRow(graph, row, top);
    return top;
}

// The sign is tested before the cast, since a negative node turned into std::size_t would become a
// huge number. Link columns and caller-supplied indexes go through this check before they are used
// to read names, titles or attributes.
bool twitterValidNode(const CNodeSet& nodeset, int node)
{
    return node >= 0 && static_cast<std::size_t>(node) < nodeset.nodeIds.size();
}

}  // namespace

// ---------------------------------------------------------------- frame

namespace local {
// These ids form the cache keys under which createNodesetMeasures stores the agent attributes, so
// a reader of those measures must use the same text.
const char* const attributeMeasureIsVerified = "attribute-Is-Verified";
const char* const attributeMeasureIsNewsAgency = "attribute-Is-NewsAgency";
const char* const attributeMeasureTweetsSentCount = "attribute-Tweets-Sent-Count";
}  // namespace local

CReportTwitter::CReportTwitter(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportUnionByThirds(measureScript_, velkScript_)
{
    rankTies = kvr::rank::SEQUENTIAL;
    printOverallChart = true;
    tableOfContents = true;
    useMeasureContext = false;

    // A reference, so the assignments below change the validator that the union computation owns.
    // The rules decide what an attribute becomes when the same node occurs in several networks.
    // With follower counts of 100 and 120, max gives 120, where a sum would count the same
    // followers twice. Tweets sent are different tweets in each network, so 3 and 4 are added to
    // 7.
    auto& combine = thirds.unionComputer.validator.attributeCombineMethods;
    combine[tw::AttributeId::NUMBER_FOLLOWERS] = kvr::xml::EAttributeCombineMethod::max;
    combine[tw::AttributeId::IS_VERIFIED] = kvr::xml::EAttributeCombineMethod::max;
    combine[tw::AttributeId::IS_NEWS_AGENCY] = kvr::xml::EAttributeCombineMethod::max;
    combine[tw::AttributeId::RETWEET_COUNT] = kvr::xml::EAttributeCombineMethod::max;
    combine[tw::DerivedAttributeId::SENDER_TWEET_COUNT.name] = kvr::xml::EAttributeCombineMethod::sum;

    struct Kind {
        int type;
        const char* id;
        const char* title;
        const char* description;
        const char* group;
    };
    // The order of this table is the order of the entries in keyInfluencers. The last string of an
    // entry must match the name of a measure group, because getMeasureGroup looks it up by that
    // text.
    const Kind kinds[] = {
        {0, "key-influencer-super-spreader", "Super Spreaders",
         "Super Spreaders are users which generate content that is shared often, and hence spread information "
         "effectively.",
         "agentLevelSuperSpreaders"},
        {1, "key-influencer-super-friend", "Super Friends",
         "Super Friends are users that exhibit frequent two-way communication, facilitating large or strong "
         "communication networks.",
         "agentLevelSuperFriends"},
        {2, "key-influencer", "Other Influencers",
         "Other Influencers are users which have an active network presence, by tweeting often or mentioning users "
         "often, and operate in central parts of the conversation, such as by using important hashtags, or "
         "mentioning important users.",
         "agentLevel"},
    };
    for (const Kind& kind : kinds) {
        KeyInfluencerInfo info;
        info.type = kind.type;
        info.id = kind.id;
        info.title = kind.title;
        info.description = kind.description;
        // The result is not tested here, so a category is added to keyInfluencers even if its
        // group is not found.
        getMeasureGroup(kind.group, info.measures);
        keyInfluencers.push_back(info);
    }
}

CReportTwitter::~CReportTwitter() = default;

bool CReportTwitter::readShapefileAttributeValues(const CNodeSet&, const std::vector<int>&, const std::string&,
                                                  const std::string&, std::vector<std::string>&)
{
    return false;
}

void CReportTwitter::parseParameters()
{
    CReportUnionByThirds::parseParameters();
    // The presence of the parameter alone switches the pictures on; its content is not read.
    createNetworkPictures = getParameter("createNetworkPictures", false) != nullptr;
    // Without this parameter both names keep their current values. hasShapefileAttribute needs
    // both of them to be non-empty before the region code does any work.
    if (const TiXmlElement* shapefile = getParameter("shapefile", false)) {
        shapefileName = kvr::xml::Attribute(shapefile, "filename", true);
        shapefileAttributeName = kvr::xml::Attribute(shapefile, "attributeName", false);
    }
}

void CReportTwitter::init()
{
    CReportUnionByThirds::init();
    // Slots 0 to 2 hold the dates of the three periods and slot 3 holds those of all networks
    // together. computeMeasures and close() rely on this layout.
    periodDateRanges.resize(4);
}

void CReportTwitter::computeMeasures(CNetCache& cache)
{
    // The measure groups name derived graphs (agents by hashtag, word and
    // location, who retweets whom): they are built before any measure asks.
    // No page, table or group measure reads the two common-topic graphs,
    // which cost about agents² links: a measure that names one builds it.
    if (findTwitterNodeSet(cache, tw::NodesetId::AGENT) != nullptr) {
        tw::DeriveNetCacheData derived(tw::CommonGraphs::WhenNamed);
        derived.createDerivedData(cache);
    }
    CReportUnionByThirds::computeMeasures(cache);
    MeasureVec graphLevel;
    if (getMeasureGroup("graphLevel", graphLevel)) {
        // The parallel call takes a vector of MeasureKey, so the group's entries are converted
        // into a new one through the iterator pair.
        std::vector<MeasureKey> keys(graphLevel.begin(), graphLevel.end());
        cache.getOrComputeMeasuresInParallel(getVelkScript(), keys, false, getProgress());
    }
    // This has to run before computeSummaryData below, which reads hasAggregationPeriod and
    // aggregationPeriod. Both are set from the properties of this network.
    if (getNumberOfNetworks() == 1) getImportSummaryInfo(cache.net().properties);
    createNodesetMeasures(cache);
    // addEntry supplies a new row that is filled in place, so networkSummaryData grows by one row
    // for every network processed.
    computeSummaryData(cache, networkSummaryData.addEntry());

    // Repeats the sizing done in init, so that the indexes 0 to 3 used below exist whatever state
    // the vector is in.
    if (periodDateRanges.size() < 4) periodDateRanges.resize(4);
    // The clamp keeps a period index out of slot 3, which is reserved for the overall range: an
    // index of 3 becomes 2 and an index of -1 becomes 0.
    const int period = std::clamp(thirds.period.getPeriodIndex(cache), 0, 2);
    periodDateRanges[static_cast<std::size_t>(period)].add(cache);
    periodDateRanges[3].add(cache);
}

void CReportTwitter::getImportSummaryInfo(const CAttributeCollectionT<CAttribute>& properties)
{
    // The results of these first four calls are ignored: a property that is missing leaves its
    // field unchanged. For the aggregation period the result is kept, because its mere presence
    // marks the data as split over time.
    twitterPropertyText(properties, tw::MetaDataAttributeId::IMPORT_FILES, importFiles);
    twitterPropertyText(properties, tw::MetaDataAttributeId::IMPORT_FILE_FORMAT, importFileFormat);
    twitterPropertyText(properties, tw::MetaDataAttributeId::IMPORT_FIRST_TWEET_DATE, importFirstTweetDate);
    twitterPropertyText(properties, tw::MetaDataAttributeId::IMPORT_LAST_TWEET_DATE, importLastTweetDate);
    hasAggregationPeriod =
        twitterPropertyText(properties, tw::MetaDataAttributeId::IMPORT_AGGREGATION_PERIOD, aggregationPeriod);
}

void CReportTwitter::createNodesetMeasures(CNetCache& cache)
{
    const CNodeSet* agents = findTwitterNodeSet(cache, tw::NodesetId::AGENT);
    // Without agents no measure is cached at all, rather than three measures with no values.
    if (agents == nullptr) return;
    createAttributeValuesAsMeasure(cache, *agents, tw::AttributeId::IS_VERIFIED, local::attributeMeasureIsVerified);
    createAttributeValuesAsMeasure(cache, *agents, tw::AttributeId::IS_NEWS_AGENCY,
                                   local::attributeMeasureIsNewsAgency);
    createAttributeValuesAsMeasure(cache, *agents, tw::DerivedAttributeId::SENDER_TWEET_COUNT.name,
                                   local::attributeMeasureTweetsSentCount);
}

void CReportTwitter::computeSummaryData(CNetCache& cache, SummaryData& data)
{
    tw::computeSummaryData(cache, data);
    // Set after the shared computation so that it replaces any label written there. A network
    // without an aggregation period keeps the label it was given.
    if (hasAggregationPeriod) data.periodLabel = aggregationPeriod;
}

void CReportTwitter::DateRange::add(const CNetCache& cache)
{
    // Counts the network even if it yields no dates, because close() uses the count as the number
    // of aggregation periods covered.
    ++count;
    std::string networkFirst;
    std::string networkLast;
    tw::tweetDates(cache, networkFirst, networkLast);
    // Dates are compared as text, so the range is right only for a format whose alphabetical order
    // is also its time order, as with year, month, day in fixed widths. Empty dates are skipped;
    // otherwise an empty text would sort before any real date and stay as the first one.
    if (!networkFirst.empty() && (first.empty() || networkFirst < first)) first = networkFirst;
    if (!networkLast.empty() && (last.empty() || last < networkLast)) last = networkLast;
}

void CReportTwitter::close()
{
    // Period rows are built only from three networks upwards. They are added before the base class
    // closes, so they are already in place during its close().
    if (getVelkScriptLoader().getNetworkCount() > 2) {
        for (std::size_t k = 0; k < thirds.periodCaches.size(); ++k) {
            SummaryData& data = periodSummaryData.addEntry();
            computeSummaryData(thirds.periodCaches[k], data);
            // Period cache k takes the dates from slot k, so the caches must be in the order of
            // the slots: three periods, then the whole. A cache beyond the slots gets a default
            // range instead of reading past the vector.
            const DateRange range = k < periodDateRanges.size() ? periodDateRanges[k] : DateRange();
            // These assignments come after computeSummaryData because they replace what it stored:
            // the dates gathered from the separate networks and a label built from their number.
            // Four networks with a period of "day" give "4 x day".
            data.firstTweetDate = range.first;
            data.lastTweetDate = range.last;
            data.periodLabel = std::to_string(range.count) + " x " + aggregationPeriod;
        }
    }
    CReportUnionByThirds::close();
}

void CReportTwitter::printImportSummary(OutStream& stream)
{
    velk::reports::start_section section("Import Summary", stream);
    velk::reports::paragraph(stream, "This is an overview of the import process that was used to create the dataset.");
    // Declares two columns, so each row below consists of two cells followed by endOfLine.
    // clearColumns at the end drops the layout again, so it does not carry over to whatever is
    // printed next.
    stream.columns("30 50");
    stream << std::string("Twitter file(s) imported") << importFiles;
    stream.endOfLine();
    stream << std::string("Twitter file format") << importFileFormat;
    stream.endOfLine();
    // Both branches have to be std::string for the conditional to have one type, hence the
    // explicit conversion in the second. With a period of "day" the cell ends in "with a day time
    // period".
    stream << std::string("Dynamic meta-network?")
           << (hasAggregationPeriod
                   ? "Yes, tweets are in meta-networks with a " + aggregationPeriod + " time period"
                   : std::string("No, all tweets are in one meta-network"));
    stream.endOfLine();
    stream.clearColumns();
}

void CReportTwitter::printResearchNote(OutStream& stream)
{
    velk::reports::start_section section("Research Notes", stream);
    for (const char* text :
         {"Paths in re-tweet networks tend to be small and hierarchical which makes many traditional social network "
          "measures empirically uninteresting.",
          "Closeness is not calculated for twitter data because: a) most nodes are not reachable, and b) it is "
          "expensive to calculate given the size of the data.",
          "Traditional betweenness is not calculated because: a) given the length of chains, most nodes have only a "
          "small value and it does not discriminate among nodes, and b) it is expensive to calculate given the size "
          "of the data.",
          "Eigenvector centrality is not calculated because: a) there are rarely cases of mutual retweeting and so "
          "dense interconnected networks that would lead to high values, and b) it is expensive to calculate given "
          "the size of the data.",
          "Verified actors have a plus(+) appended to their name. News sources have an asterisk(*) appended to "
          "their name."})
        velk::reports::paragraph(stream, text);
}

// ---------------------------------------------------------------- CSV

void CReportTwitter::printSingleReportCsv(CNetCache& cache, const std::string&)
{
    // Created before the loop because its keyNames are handed to the attribute analysis of every
    // node set; its own file is written after them.
    velk::DynamicMeasuresWriterCsv writer(&getStreamManager(), this);
    const velk::AttributeAnalysis analysis(*this);
    const std::string fileName = getReport().fileName;
    for (const CNodeSet& nodeset : cache.net().nodeSets) {
        // Collects the cached node-level measures that belong to this node set. A measure not in
        // the cache by now does not appear, as nothing is computed here.
        MeasureVec measures;
        for (const auto& entry : cache.getMeasureCache().store)
            if (entry.second.isNodeLevel && entry.second.nodeset.id == nodeset.id.id) measures.push_back(entry.first);
        analysis.printAttributeAnalysisCsv(fileName, cache, nodeset.id, measures, writer.keyNames);
    }
    writer.write(cache, fileName);
    printSummaryDataCsv(networkSummaryData);
}

void CReportTwitter::printComparisonReportCsv(CNetCache& first, CNetCache& second, const std::string& name)
{
    // Names CReport explicitly, so an override of this method in CReportUnionByThirds is bypassed,
    // unlike in the multi-report version below.
    CReport::printComparisonReportCsv(first, second, name);
    printSummaryDataCsv(networkSummaryData);
}

void CReportTwitter::printMultiReportCsv(const std::string& name)
{
    CReportUnionByThirds::printMultiReportCsv(name);
    printSummaryDataCsv(networkSummaryData);
}

void CReportTwitter::printSummaryDataCsv(const SummaryDataVec& data)
{
    // All the files share this stem: a report named "out" gives "out-summary-data-general.csv",
    // "out-summary-data-tweets.csv" and one file per tweeter type. Each stream lives in its own
    // scope and is destroyed before the next one is opened.
    const std::string base = getReport().fileName + "-summary-data";
    {
        velk::reports::auto_csv_stream csv(*this, base + "-general.csv");
        printCorpusSummary(data, csv);
    }
    {
        velk::reports::auto_csv_stream csv(*this, base + "-tweets.csv");
        printTweetSummaryData(data, csv);
    }
    const std::pair<TweeterType, const char*> tweeters[] = {
        {TweeterType::ALL, "-all-tweeter.csv"},
        {TweeterType::VERIFIED, "-verified-tweeter.csv"},
        {TweeterType::NEWS_AGENCY, "-news-agency-tweeter.csv"},
    };
    for (const auto& tweeter : tweeters) {
        std::vector<TweeterStats> stats;
        // The same summary rows are reduced anew for each tweeter type, and stats is declared
        // inside the loop so that no figures carry over from the type before.
        tw::getTweeterStats(tweeter.first, data, stats);
        velk::reports::auto_csv_stream csv(*this, base + tweeter.second);
        printTweeterSummaryData(data, stats, csv);
    }
}

// ---------------------------------------------------------------- locations and regions

void createAttributeValuesAsMeasure(CNetCache& cache, const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                                    const std::string& measureId)
{
    // The key takes its node set from the argument while the values below are read from the agent
    // node set, so the argument has to be the agent node set for values and nodes to match.
    // createNodesetMeasures calls it that way.
    const MeasureKey key(measureId, nodeset.id);
    MeasureValue value(nodeset.id);
    const auto agents = cache.net().getNodeSet(tw::NodesetId::AGENT, false);
    if (agents != cache.net().nodeSets.end()) velk::attributes::getNodeValues(*agents, attribute, value.nodeLevel);
    cache.cache(key, value);
}

namespace local {

template <class S>
int computeLocationsWithLatLon(const S& source, std::vector<bool>& flags)
{
    const TwitterNetwork& network = twitterNetworkOf(source);
    const auto locations = network.getNodeSet(tw::NodesetId::LOCATION, false);
    // Returns before flags is touched, so with no location node set the caller's vector keeps its
    // old content and only the count of 0 tells the outcome.
    if (locations == network.nodeSets.end()) return 0;
    const int n = static_cast<int>(locations->nodeIds.size());
    // One flag per location, reset to false whatever the vector held before. For three locations
    // of which the second has no coordinate, the flags become true, false, true and the result is
    // 2.
    flags.assign(static_cast<std::size_t>(n), false);
    int count = 0;
    for (int node = 0; node < n; ++node) {
        if (kvr::geospatial::isCoordinate(*locations, node)) {
            flags[static_cast<std::size_t>(node)] = true;
            ++count;
        }
    }
    return count;
}

template <class N>
bool isNonEmptyGeospatialGraph(const N& network, const kvr::GraphID& id)
{
    const auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end()) return false;
    std::vector<bool> located;
    if (computeLocationsWithLatLon(network, located) == 0) return false;
    // No check against the end is needed here: a count above zero from computeLocationsWithLatLon
    // already proves that the location node set exists.
    const auto locations = network.getNodeSet(tw::NodesetId::LOCATION, false);
    const bool fromLocation = kvr::util::equalsNoCase(graph->id.type.source.id, locations->id.id);
    const bool toLocation = kvr::util::equalsNoCase(graph->id.type.target.id, locations->id.id);
    // A graph with locations on neither side cannot be placed on a map, however many links it has.
    if (!fromLocation && !toLocation) return false;
    for (int row = 0; row < graph->rows(); ++row) {
        if (fromLocation && graph->edgesBegin(row) != graph->edgesEnd(row)) return true;
        // When locations are the targets, a link counts only if its own target has a coordinate.
        // With flags true, false, a link to column 1 is passed over and a link to column 0 ends
        // the search.
        if (!toLocation) continue;
        for (auto it = graph->edgesBegin(row); it != graph->edgesEnd(row); ++it)
            if (tw::isFlagSet(located, it.alter())) return true;
    }
    return false;
}

// The template bodies live in this source file, so other source files can link only to the
// instantiations named here. Using another cache or network type elsewhere needs a further line.
template bool isNonEmptyGeospatialGraph<TwitterNetwork>(const TwitterNetwork&, const kvr::GraphID&);
template int computeLocationsWithLatLon<CNetCache>(const CNetCache&, std::vector<bool>&);
template int computeLocationsWithLatLon<TwitterNetwork>(const TwitterNetwork&, std::vector<bool>&);

}  // namespace local

void CReportTwitter::printGeospatialPicture(const CNetCache& cache, OutStream& stream)
{
    const Network& network = cache.net();
    // Leaves before the section is started, so a network without usable locations produces no
    // empty heading.
    if (!local::isNonEmptyGeospatialGraph(network, tw::DerivedGraphId::AL_SENDER_LOCATION)) return;
    velk::reports::start_section section(network.id + " Geospatial Locations", stream);
    // The picture gets a small network of its own with just the sender-location graph, so the
    // other graphs of the data set are not passed to the map. It takes over the id of the source
    // network.
    Network picture;
    picture.id = network.id;
    picture.addGraph(network, tw::DerivedGraphId::AL_SENDER_LOCATION);
    velk::reports::GisPictureParameters parameters;
    parameters.width = 800;
    parameters.height = 600;
    // The network id comes from the data: it must not lead out of the folder.
    parameters.fileName = uniqueFileName(
        velk::reports::idOwner({"overall-region", network.id}),
        getReport().fileName + "-" + velk::sanitizeFileNamePart(network.id) + "-overall-region-viewer.png");
    createHtmlGisPicture(picture, parameters, stream);
}

bool CReportTwitter::hasShapefileAttribute() const
{
    return !shapefileName.empty() && !shapefileAttributeName.empty();
}

bool CReportTwitter::getShapefileAttributeValue(const CNodeSet& locations, int location, std::string& value) const
{
    // The lookup uses the lowercased name, the same form setShapefileAttributeValues stores under.
    // Whenever the result is false, value is left untouched.
    const auto column = locations.nodeAttributes.find(kvr::string_lowercase(shapefileAttributeName));
    if (column == locations.nodeAttributes.end() || !twitterValidNode(locations, location)) return false;
    std::string text;
    // A number column of that name throws here, as the engine's read does.
    if (!column->second.getStringValue(location, text) || text.empty()) return false;
    value = text;
    return true;
}

bool CReportTwitter::readShapefileAttributeValues(const CNodeSet& locations, const std::vector<int>& indices,
                                                  std::vector<std::string>& values)
{
    // The values returned line up with this shortened list and not with indices. For indices 2, 5
    // and 7 with a text already stored for 5, the reader is asked for 2 and 7 and values holds two
    // texts.
    std::vector<int> missing;
    std::string stored;
    for (const int location : indices)
        if (!getShapefileAttributeValue(locations, location, stored)) missing.push_back(location);
    return readShapefileAttributeValues(locations, missing, shapefileName, shapefileAttributeName, values);
}

void CReportTwitter::setShapefileAttributeValues(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                                 const std::vector<int>& indices,
                                                 const std::vector<std::string>& values)
{
    // With no attribute configured or nothing to store, the cache is not changed.
    if (!hasShapefileAttribute() || indices.empty()) return;
    const CNodeSet* locations = findTwitterNodeSet(cache, nodeset);
    if (locations == nullptr) return;
    const kvr::string_lowercase name(shapefileAttributeName);
    // Guards against lists of different length: surplus entries on either side are ignored.
    const std::size_t pairs = std::min(indices.size(), values.size());
    std::vector<int> nodes;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < pairs; ++i) {
        // Index and text are dropped together, so nodes and texts stay in step.
        if (!twitterValidNode(*locations, indices[i])) continue;
        nodes.push_back(indices[i]);
        texts.push_back(values[i]);
    }
    if (locations->nodeAttributes.find(name) == locations->nodeAttributes.end()) {
        // A new column needs an entry for every node, and those without a value get an empty text,
        // which getShapefileAttributeValue treats as missing. With four nodes and "North" for node
        // 2, the column is "", "", "North", "".
        std::vector<std::string> column(locations->nodeIds.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) column[static_cast<std::size_t>(nodes[i])] = texts[i];
        cache.addNodesetAttribute(nodeset, name, column);
    } else {
        // An existing column is updated just for the given nodes, so texts stored earlier for
        // other locations are not blanked.
        cache.setNodesetAttributeTexts(nodeset, name, nodes, texts);
    }
}

bool CReportTwitter::getShapefileLocationCountMap(CNetCache& cache, const std::vector<float>& values,
                                                  std::map<std::string, int>& counts)
{
    // Cleared before any early return, so a false result always comes with an empty map.
    counts.clear();
    if (!hasShapefileAttribute()) return false;
    const CNodeSet* locations = findTwitterNodeSet(cache, tw::NodesetId::LOCATION);
    // The position in values is the location's index. Locations with a value of zero or below are
    // left out, so no region is read for them.
    std::vector<int> relevant;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] > 0) relevant.push_back(static_cast<int>(i));
    if (locations == nullptr) return false;

    // This must be the same test in the same order as in the three-argument
    // readShapefileAttributeValues. That method receives relevant and builds the list again
    // itself; the texts it returns are then paired with this copy, and a difference between the
    // two would give locations the wrong region.
    std::vector<int> missing;
    std::string region;
    for (const int location : relevant)
        if (!getShapefileAttributeValue(*locations, location, region)) missing.push_back(location);
    std::vector<std::string> read;
    if (!readShapefileAttributeValues(*locations, relevant, read)) return false;
    // Stores what was read, so the loop below finds old and new regions in one place and a later
    // call need not read them again. The loop keeps using the locations pointer, so storing must
    // leave the node set where it is.
    setShapefileAttributeValues(cache, locations->id, missing, read);

    for (const int location : relevant) {
        // A location that still has no region after reading is left out of the counts.
        if (!getShapefileAttributeValue(*locations, location, region)) continue;
        // A region met for the first time starts at 0. The sum is cut to a whole number after each
        // location, so two locations of 1.5 in one region give 1 and then 2.
        int& count = counts[region];
        count = static_cast<int>(static_cast<float>(count) + values[static_cast<std::size_t>(location)]);
    }
    return true;
}

// ---------------------------------------------------------------- custom columns

bool CReportTwitter::getCustomTableInfo(CNetCache& cache, const MeasureKey&, const MeasureValue& value,
                                        CustomTableInfo& info)
{
    info.clear();
    // Columns are offered only if the node set they draw on exists, so data without hashtags or
    // words shows no column of fallback texts.
    const bool hashtags = findTwitterNodeSet(cache, tw::NodesetId::HASHTAG) != nullptr;
    const bool words = findTwitterNodeSet(cache, tw::NodesetId::WORD) != nullptr;
    const bool locations = findTwitterNodeSet(cache, tw::NodesetId::LOCATION) != nullptr;
    const kvr::string_lowercase& nodeset = value.nodeset.id;
    if (nodeset == tw::NodesetId::AGENT.id) {
        info.name = "agentTable";
        // The column ids are the link to getCustomColumnValue and getCustomValues, which compare
        // against the same texts. An id changed on one side only would give empty cells.
        info.addColumn("tweetCount", "Tweet count", 15);
        info.addColumn("avgMentionsPerTweet", "Average mentions per tweet", 15);
        if (hashtags) info.addColumn("commonHashtags", "Most common hashtags", 25);
        if (words) info.addColumn("commonWords", "Most common words", 25);
        if (locations) info.addColumn("commonLocations", "Most common locations", 40);
    } else if (nodeset == tw::NodesetId::HASHTAG.id || nodeset == tw::NodesetId::WORD.id) {
        info.name = nodeset == tw::NodesetId::HASHTAG.id ? "hashtagTable" : "wordTable";
        info.addColumn("commonAgents", "Most common tweeters", 25);
        if (locations) info.addColumn("commonLocations", "Most common locations", 40);
    }
    // The cells are fragments built here, with every name in them escaped.
    info.markup = true;
    // False for a node set with no branch above, such as locations, which means that there is no
    // custom table.
    return !info.columns.empty();
}

std::string CReportTwitter::getCustomColumnValue(CNetCache& cache, const MeasureKey&, const MeasureValue& value,
                                                 const CustomColumn& column, int row) const
{
    // The node set of the measure decides what row means: the index of a hashtag, a word or an
    // agent.
    const kvr::string_lowercase& nodeset = value.nodeset.id;
    if (nodeset == tw::NodesetId::HASHTAG.id)
        return local::getCustomValues(cache, column.id, "hashtag", row, tw::DerivedGraphId::AK_AGENT_HASHTAG,
                                      tw::DerivedGraphId::HASHTAG_LOCATION);
    if (nodeset == tw::NodesetId::WORD.id)
        return local::getCustomValues(cache, column.id, "word", row, tw::DerivedGraphId::AK_AGENT_WORD,
                                      tw::DerivedGraphId::WORD_LOCATION);
    if (nodeset != tw::NodesetId::AGENT.id) return "";

    const local::TwitterGraph* sender = findTwitterGraph(cache, tw::GraphId::SENDER_TWEET);
    if (column.id == "tweetCount") {
        if (sender == nullptr || row < 0 || row >= sender->rows()) return "";
        // The number of links in the agent's row, one per tweet sent; their weights play no part.
        return kvr::util::toString(sender->edgeCount(row));
    }
    if (column.id == "avgMentionsPerTweet") {
        std::vector<INetCache::StorePosition> positions;
        const MeasureKey key(std::string("twitter-averageMentionsPerTweet"));
        // Exactly one match is required, since with several there would be no telling which one
        // the column should show. Any other outcome gives an empty cell.
        if (cache.getOrComputeMeasure(key, positions) != 1 || positions.size() != 1) return "";
        const std::vector<float>& values = positions.front()->second.nodeLevel;
        if (row < 0 || static_cast<std::size_t>(row) >= values.size()) return "";
        return kvr::util::toString<float>(values[static_cast<std::size_t>(row)]);
    }
    // The fallback text survives only because the row is tested for links first:
    // getTopRankedNodeTitles clears its output before it ranks anything.
    const auto topics = [&](const kvr::GraphID& graphId, const kvr::NodeSetID& topicSet, const char* none) {
        std::string text = none;
        const local::TwitterGraph* graph = findTwitterGraph(cache, graphId);
        const CNodeSet* names = findTwitterNodeSet(cache, topicSet);
        if (graph != nullptr && names != nullptr && twitterRowHasLinks(*graph, row))
            local::getTopRankedNodeTitles(*graph, row, *names, 5, text);
        return text;
    };
    if (column.id == "commonHashtags")
        return topics(tw::DerivedGraphId::AK_AGENT_HASHTAG, tw::NodesetId::HASHTAG, "Does not use hashtags");
    if (column.id == "commonWords")
        return topics(tw::DerivedGraphId::AK_AGENT_WORD, tw::NodesetId::WORD, "Does not use words");
    if (column.id == "commonLocations") {
        std::string text = "Is not at any locations";
        const local::TwitterGraph* tweetLocation = findTwitterGraph(cache, tw::GraphId::TWEET_LOCATION);
        const CNodeSet* locations = findTwitterNodeSet(cache, tw::NodesetId::LOCATION);
        if (sender == nullptr || tweetLocation == nullptr || locations == nullptr || row < 0 || row >= sender->rows())
            return text;
        // The agent's row of sender x tweet-location: per location, the
        // weighted number of the agent's tweets sent from there.
        local::TwitterGraph agentLocations;
        // The columns of sender and the rows of tweetLocation are both tweets, so the product
        // leads from the agent to locations. Two tweets of weight 1 sent from location 4 give a
        // value of 2 in column 4. The result has a single row, which is why row 0 is read from
        // here on.
        if (matrix::row_multiply(*sender, row, *tweetLocation, agentLocations) && twitterRowHasLinks(agentLocations, 0))
            local::getTopRankedLocationsTable(agentLocations, 0, *locations, 5, text);
        return text;
    }
    return "";
}

namespace local {

std::string getCustomValues(const CNetCache& cache, const std::string& column, const std::string& item, int row,
                            const kvr::GraphID& agentGraph, const kvr::GraphID& locationGraph)
{
    if (column == "commonAgents") {
        std::string text = "No tweeters use the " + item;
        const TwitterGraph* graph = findTwitterGraph(cache, agentGraph);
        const CNodeSet* agents = findTwitterNodeSet(cache, tw::NodesetId::AGENT);
        // The agent graph runs from agents to items, so the item's index is a column here and is
        // checked against cols(). In the location branch below the same index is a row.
        if (graph == nullptr || agents == nullptr || row < 0 || row >= graph->cols()) return text;
        TwitterGraph users;
        // Turns the item's column into a one-row graph whose columns are agents, so the ranking
        // code, which works on rows, can be used unchanged.
        velk::utils::getColumnVector(*graph, row, users);
        if (twitterRowHasLinks(users, 0)) getTopRankedNodeTitles(users, 0, *agents, 5, text);
        return text;
    }
    if (column == "commonLocations") {
        std::string text = "Not tweeted from any locations";
        const TwitterGraph* graph = findTwitterGraph(cache, locationGraph);
        const CNodeSet* locations = findTwitterNodeSet(cache, tw::NodesetId::LOCATION);
        if (graph != nullptr && locations != nullptr && twitterRowHasLinks(*graph, row))
            getTopRankedLocationsTable(*graph, row, *locations, 5, text);
        return text;
    }
    return "";
}

bool getTopRankedNodeTitles(const TwitterGraph& graph, int row, const CNodeSet& columns, int n, std::string& text)
{
    // The text is emptied even if nothing follows, so a caller with a default text has to check
    // for links before calling.
    text.clear();
    const TwitterTopLinks top = twitterTopLinks(graph, row, n);
    if (top.empty()) return false;
    text = velk::utils::createSeparatedString(top, "<br>", [&columns](std::ostream& out, const auto& link) {
        // A link that points past the node set shows its column number instead of a name, so no
        // name is read out of range. The name is escaped when written, while the separator is
        // meant as markup and stays as it is.
        const std::string name =
            twitterValidNode(columns, link.col) ? columns.getNodeName(link.col) : std::to_string(link.col);
        out << velk::utils::OutHtmlStream::escape(name) << " (" << kvr::util::toString<float>(link.value) << ")";
    });
    return true;
}

bool getTopRankedLocationsTable(const TwitterGraph& graph, int row, const CNodeSet& locations, int n,
                                std::string& text)
{
    text.clear();
    const TwitterTopLinks top = twitterTopLinks(graph, row, n);
    if (top.empty()) return false;
    std::ostringstream buffer;
    velk::utils::OutHtmlStream html(buffer);
    {
        velk::reports::StyleNoBorder noBorder(html);
        velk::reports::Style padding(html, "padding", "0px");
        html.columns("10 10 5");
        for (const auto& link : top) {
            // A column outside the node set gets an empty title and therefore takes the second
            // branch below, where its count is printed alone.
            const std::string title = twitterValidNode(locations, link.col) ? locations.getNodeTitle(link.col) : "";
            const std::string count = "(" + kvr::util::toString<float>(link.value) + ")";
            // A title starting with "Lat:" stands for a bare coordinate, so latitude, longitude
            // and count go into three cells instead of one. Comparing from position 0 also works
            // for titles shorter than four characters, which simply do not match.
            if (title.compare(0, 4, "Lat:") == 0) {
                kvr::geospatial::Coordinate coordinate;
                if (twitterValidNode(locations, link.col) &&
                    kvr::geospatial::computeCoordinate(locations, link.col, coordinate) && coordinate.valid) {
                    html.print(kvr::util::toString(coordinate.latitude));
                    html.print(kvr::util::toString(coordinate.longitude));
                    html.print(count);
                }
            } else {
                html.print(title + count);
            }
            html.endOfLine();
        }
        html.clearColumns();
    }
    text = buffer.str();
    return true;
}

}  // namespace local
