/*
 * Computes four measures of belief networks, in which rows are the holders and columns the
 * beliefs, and prints them as ranked tables. The three append methods wrap their networks in a
 * cache list and hand it to printReport, which walks the belief graphs of the first network and
 * picks the tables by the class of the row nodes. The measures are served through getMeasure,
 * which computes a missing value from the input graph and stores it in the network's cache. The
 * table of most common beliefs skips that cache and is counted afresh from the links. The report
 * can also run on behalf of a host report, whose script, streams and progress listener it then
 * borrows.
 */
#include "velk/reports/beliefs/velkreports_beliefs.h"
#include "velk/reports/framework/report_formatting.h"

#include <algorithm>
#include <cmath>

#include "kelvra/measures/value_statistics.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;
using velk::utils::endl;

namespace {

// These ids tie the definitions, the dispatch in getMeasure, the texts in getMeasureDescription
// and the print methods together, so a new measure needs an entry in each.
const char* const kContention = "beliefContention";
const char* const kStrength = "beliefStrength";
const char* const kEntropy = "beliefEntropy";
const char* const kSum = "beliefSum";

// Static facts of one measure. outputNodeset tells which side of the matrix gets the values:
// "column" means one per belief, "row" one per holder. It has to agree with the side the matching
// compute method passes to startNodeLevel.
struct Definition {
    const char* id;
    const char* firstName;
    const char* lastName;
    const char* outputNodeset;
};

const Definition kDefinitions[] = {{kContention, "Contention", "Belief", "column"},
                                   {kStrength, "Strength", "Belief", "column"},
                                   {kEntropy, "Entropy", "Belief", "row"},
                                   {kSum, "Sum", "Belief", "row"}};

void paragraphAndBreak(OutStream& stream, const std::string& text)
{
    velk::reports::paragraph(stream, text);
    stream << endl;
}

// A node-level value over the node set, sized for it, zero-filled.
void startNodeLevel(MeasureValue& value, const kvr::NodeSetID& nodeset, int size)
{
    value.nodeset = nodeset;
    value.isNodeLevel = true;
    value.isGraphLevel = false;
    value.isDyadLevel = false;
    // A negative size would turn into a huge one in the cast, so it is raised to 0 first.
    value.nodeLevel.assign(static_cast<std::size_t>(std::max(size, 0)), 0.0f);
}

}  // namespace

// ---------------------------------------------------------------- construction

CReportBeliefs::CReportBeliefs(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

// Runs the report inside another one. Only pointers to the host and its loader, streams and
// progress listener are kept, so the host must outlive this object.
CReportBeliefs::CReportBeliefs(CReport& host)
    : CReportRankedEntity(host.getMeasureScript(), host.getVelkScript()), owner(&host)
{
    // The host's script entry is found under the identifier the host was
    // created with; its catalogue entry under its name (getReportName).
    setReportId(host.getReportId());
    scriptLoader = &host.getVelkScriptLoader();
    streamManager = &host.getStreamManager();
    progressListener = &host.getProgress();
}

CReportBeliefs::~CReportBeliefs() = default;

// Under a host the host's name is returned, so that lookups by report name reach the host's entry.
std::string CReportBeliefs::getReportName() const { return owner != nullptr ? owner->getReportName() : "beliefs"; }

// Adds nothing to the set; the tables name the measures they need when they are printed.
void CReportBeliefs::getMeasures(MeasureSet&) const {}

// ---------------------------------------------------------------- measures

bool CReportBeliefs::getVelkMeasure(const std::string& id, velk::Measure& measure) const
{
    // The base class has the first say, so a definition it already knows under the same id wins
    // over the table here.
    if (CReport::getVelkMeasure(id, measure)) return true;
    // The id doubles as the "found" flag: it is emptied before the search and still empty after it
    // when no definition matched.
    measure.id.clear();
    for (const Definition& definition : kDefinitions) {
        if (id != definition.id) continue;
        measure.id = definition.id;
        measure.firstName = definition.firstName;
        measure.lastName = definition.lastName;
        measure.inputType = velk::Measure::rectangle;
        measure.outputNodeset = kvr::NodeSetID(kvr::NodeSetType(definition.outputNodeset));
        measure.outputLevel.nodeLevel = true;
        measure.outputLevel.graphLevel = false;
        measure.outputLevel.dyadLevel = false;
    }
    return !measure.id.empty();
}

bool CReportBeliefs::getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position)
{
    // Whatever the base class can deliver is taken from there; only its failure leads to the
    // computations below.
    if (CReport::getMeasure(cache, key, position)) return true;
    // The id selects a member function, so that the steps after it, computing, storing and
    // reporting the position, exist once for all four measures.
    bool (CReportBeliefs::*compute)(CNetCache&, const velk::Measure::Input&, MeasureValue&) = nullptr;
    if (key.id == kContention)
        compute = &CReportBeliefs::computeBeliefContention;
    else if (key.id == kStrength)
        compute = &CReportBeliefs::computeBeliefStrength;
    else if (key.id == kEntropy)
        compute = &CReportBeliefs::computeBeliefEntropy;
    else if (key.id == kSum)
        compute = &CReportBeliefs::computeBeliefSum;
    if (compute == nullptr) return false;
    MeasureValue value;
    // A failed computation leaves before the cache is touched, so no half-filled value is ever
    // stored under the key.
    if (!(this->*compute)(cache, key.input, value)) return false;
    position = cache.cache(key, value);
    return true;
}

bool CReportBeliefs::getInputGraph(const CNetCache& cache, const velk::Measure::Input& input,
                                   GraphIterator& graph) const
{
    // Only the first graph of the input counts. An empty input or a graph the network lacks gives
    // false, and the iterator must not be used then.
    if (input.graphs.empty()) return false;
    graph = cache.net().getGraph(*input.graphs.begin(), false);
    return graph != cache.net().graphs.end();
}

bool CReportBeliefs::computeBeliefContention(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value)
{
    GraphIterator graph;
    if (!getInputGraph(cache, input, graph)) return false;
    const int rows = graph->rows();
    // Links are stored by row but the measure is taken per belief, so the values are first
    // regrouped by column.
    std::vector<std::vector<float> > columns(static_cast<std::size_t>(graph->cols()));
    for (int r = 0; r < rows; ++r)
        for (auto it = graph->edgesBegin(r), end = graph->edgesEnd(r); it != end; ++it)
            columns[static_cast<std::size_t>(it.alter())].push_back(it.value());
    startNodeLevel(value, graph->id.type.target, graph->cols());
    // The column vectors hold stored links only, so their length can be less than the number of
    // holders; the row count is therefore handed over separately.
    for (std::size_t c = 0; c < columns.size(); ++c)
        value.nodeLevel[c] = static_cast<float>(kvr::measures::giniMeansDifference(
            columns[c].begin(), columns[c].end(), [](float v) { return v; }, rows));
    return true;
}

// Mean absolute value per belief, taken over all rows and not just over the linked ones. With 4
// holders and the links 0.5 and -1 the result is (0.5 + 1) / 4 = 0.375.
bool CReportBeliefs::computeBeliefStrength(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value)
{
    GraphIterator graph;
    if (!getInputGraph(cache, input, graph)) return false;
    const int rows = graph->rows();
    startNodeLevel(value, graph->id.type.target, graph->cols());
    for (int r = 0; r < rows; ++r)
        for (auto it = graph->edgesBegin(r), end = graph->edgesEnd(r); it != end; ++it)
            value.nodeLevel[static_cast<std::size_t>(it.alter())] += std::fabs(it.value());
    // Without rows there is nothing to divide by, and the values stay at 0.
    if (rows > 0)
        for (float& v : value.nodeLevel) v /= static_cast<float>(rows);
    return true;
}

// Treats the absolute value of each link as a probability p and adds up the binary entropies of a
// holder's beliefs. Links of 0.5 and -0.5 give 1 bit each, so 2 in all, and a further link of 1
// changes nothing.
bool CReportBeliefs::computeBeliefEntropy(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value)
{
    GraphIterator graph;
    if (!getInputGraph(cache, input, graph)) return false;
    const float ln2 = 0.6931472f;
    startNodeLevel(value, graph->id.type.source, graph->rows());
    for (int r = 0; r < graph->rows(); ++r) {
        float sum = 0;
        for (auto it = graph->edgesBegin(r), end = graph->edgesEnd(r); it != end; ++it) {
            const float p = std::fabs(it.value());
            // At p = 0 the product 0 * log(0) would be NaN and spoil the whole row, and above 1
            // the logarithm of 1 - p does not exist. Writing the test as !(p < 1) also drops a NaN
            // link.
            if (p == 0 || !(p < 1)) continue;  // certain beliefs add nothing
            sum += -p * std::log(p) - (1 - p) * std::log(1 - p);
        }
        // The natural logarithms above are turned into bits only once, on the finished sum.
        value.nodeLevel[static_cast<std::size_t>(r)] = sum / ln2;
    }
    return true;
}

// Absolute values keep opposite beliefs from cancelling out: links of 0.5 and -0.5 give 1, not 0.
// A holder without links gets 0.
bool CReportBeliefs::computeBeliefSum(CNetCache& cache, const velk::Measure::Input& input, MeasureValue& value)
{
    GraphIterator graph;
    if (!getInputGraph(cache, input, graph)) return false;
    startNodeLevel(value, graph->id.type.source, graph->rows());
    for (int r = 0; r < graph->rows(); ++r) {
        float sum = 0;
        for (auto it = graph->edgesBegin(r), end = graph->edgesEnd(r); it != end; ++it) sum += std::fabs(it.value());
        value.nodeLevel[static_cast<std::size_t>(r)] = sum;
    }
    return true;
}

std::string CReportBeliefs::getMeasureDescription(const velk::Measure& measure) const
{
    const std::string n = std::to_string(maxRank);
    // The name of the row node set goes into the texts; it stays empty when the measure has no
    // input graph, since begin() must not be dereferenced then.
    const std::string s = measure.input.graphs.empty() ? std::string()
                                                       : measure.input.graphs.begin()->type.source.toString();
    if (measure.id == kContention)
        return "Ranked " + n + " beliefs that are most disagreed upon across " + s +
               ". This is based on the Gini's Means Difference measure computed on the belief vector.";
    if (measure.id == kStrength)
        return "Ranked " + n + " beliefs that are the most strongly held. This is the average absolute value of the "
                               "belief vector.";
    if (measure.id == kEntropy)
        return "Ranked " + n + " " + s + " most likely to change beliefs. This is based on the entropy of the belief "
                                         "vector.";
    if (measure.id == kSum) return "Ranked " + n + " " + s + " by absolute sum of beliefs.";
    return CReportRankedEntity::getMeasureDescription(measure);
}

// ---------------------------------------------------------------- most common beliefs

void CReportBeliefs::computeBeliefs(const Network::Graph& graph, int column, Belief& positive, Belief& negative)
{
    // Splits one column into those who hold the belief and those who reject it. The values 0.5, 1
    // and -0.25 give a positive side with 2 believers and value 1.5, and a negative side with 1
    // believer and value -0.25. Both results are reset first, so nothing carries over from an
    // earlier call.
    positive = Belief();
    negative = Belief();
    positive.belief = negative.belief = column;
    for (int r = 0; r < graph.rows(); ++r) {
        // A pair without a stored link is no opinion and is passed over before its value is read.
        if (graph.findIndexOfAlter(r, column) < 0) continue;
        const float v = graph.getEdgeValue(r, column);
        // A stored 0 belongs to neither side, and neither does NaN, for which both comparisons are
        // false.
        Belief* side = v > 0 ? &positive : v < 0 ? &negative : nullptr;
        if (side == nullptr) continue;
        ++side->believers;
        side->value += v;
    }
}

bool CReportBeliefs::computeBeliefCommon(CNetCache& cache, const velk::Measure::Input& input, Beliefs& beliefs)
{
    GraphIterator graph;
    if (!getInputGraph(cache, input, graph)) return false;
    beliefs.clear();
    // A belief can enter twice, once for each side, so supporters and opponents of the same belief
    // are ranked as separate entries. A side without believers is left out.
    for (int c = 0; c < graph->cols(); ++c) {
        Belief positive, negative;
        computeBeliefs(*graph, c, positive, negative);
        if (positive.believers > 0) beliefs.insert(positive);
        if (negative.believers > 0) beliefs.insert(negative);
    }
    return true;
}

// All or nothing: one null cache or one network without the graph makes the whole call fail. On
// success entry i of the list belongs to cache i, which the printing relies on. An empty cache
// list counts as failure too.
bool CReportBeliefs::computeBeliefCommon(CacheList& caches, const kvr::GraphID& graph, std::vector<Beliefs>& list)
{
    list.clear();
    const velk::Measure::Input input(graph);
    for (CNetCache* cache : caches) {
        Beliefs beliefs;
        if (cache == nullptr || !computeBeliefCommon(*cache, input, beliefs)) return false;
        list.push_back(beliefs);
    }
    return !list.empty();
}

void CReportBeliefs::printMostCommonBeliefs(CacheList& caches, const kvr::GraphID& graph, OutStream& stream)
{
    std::vector<Beliefs> list;
    // The data is collected before the section is opened, so a failure leaves no heading without a
    // table behind.
    if (!computeBeliefCommon(caches, graph, list)) return;
    velk::reports::start_section section("Most Common Beliefs", stream);
    paragraphAndBreak(stream, "Top beliefs that are shared by the most " + graph.type.source.toString() + ".");
    printMeasureInput(MeasureKey(velk::Measure("", graph)), stream);

    stream.columns("6");
    // Each network adds three columns after the rank. The titles and the cells below must keep
    // this order and number, or the table shifts.
    for (std::size_t i = 0; i < list.size(); ++i) {
        stream.addColumn(OutStream::Column("", 30));
        stream.addColumn(OutStream::Column("", 15));
        stream.addColumn(OutStream::Column("", 20));
    }
    stream.printTitle(OutStream::Title("Rank"));
    for (std::size_t i = 0; i < list.size(); ++i) {
        stream.printTitle(OutStream::Title("Belief"));
        stream.printTitle(OutStream::Title("Value"));
        stream.printTitle(OutStream::Title("Number of believers"));
    }
    stream << endl;
    stream.printUnderlines('-');

    std::size_t longest = 0;
    // The sets are copied to vectors for access by rank; their iteration order is the ranking that
    // gets printed.
    std::vector<std::vector<Belief> > ordered;
    for (const Beliefs& beliefs : list) {
        ordered.emplace_back(beliefs.begin(), beliefs.end());
        longest = std::max(longest, beliefs.size());
    }
    // The longest list sets the number of rows, up to maxRank: lists of 3 and 7 entries with
    // maxRank 5 give 5 rows. A negative maxRank is raised to 0 before the cast, which would
    // otherwise make it huge.
    const std::size_t rows = std::min(longest, static_cast<std::size_t>(std::max(maxRank, 0)));
    for (std::size_t r = 0; r < rows; ++r) {
        stream << static_cast<int>(r + 1);
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            // A network whose list has run out still fills its three cells, so that the networks
            // to its right stay in their columns.
            if (r >= ordered[i].size()) {
                stream << "" << "" << "";
                continue;
            }
            const Belief& belief = ordered[i][r];
            const Network& network = caches.get(static_cast<int>(i)).net();
            // The column index is only meaningful in the network it came from, so the node set is
            // looked up there and not in the first network. If the set is missing or too short,
            // the name cell stays empty.
            const auto nodeset = network.getNodeSet(graph.type.target, false);
            if (nodeset != network.nodeSets.end() && belief.belief < static_cast<int>(nodeset->nodeIds.size()))
                printNodeName(*nodeset, belief.belief, stream);
            else
                stream << "";
            // Each entry sums links of one sign only, so the sign of the sum tells which side it
            // is.
            stream << (belief.value > 0 ? "Positive" : "Negative");
            stream << belief.believers;
        }
        stream << endl;
    }
    stream << endl;
}

// ---------------------------------------------------------------- ranked tables

void CReportBeliefs::printKeyNodeTable(CacheList& caches, const kvr::GraphID& graph, const std::string& title,
                                       const std::string& id, bool descending, OutStream& stream)
{
    // The ids passed in by the methods below are the four that getMeasure maps to a compute
    // method; the flag sets the direction of the ranking.
    printKeyNodes(title, caches, MeasureKey(velk::Measure(id, graph)), descending, stream);
}

void CReportBeliefs::printMostContentiousBeliefs(CacheList& caches, const kvr::GraphID& graph, OutStream& stream)
{
    printKeyNodeTable(caches, graph, "Most Contentious Beliefs", kContention, true, stream);
}

void CReportBeliefs::printMostStronglyHeldBeliefs(CacheList& caches, const kvr::GraphID& graph, OutStream& stream)
{
    printKeyNodeTable(caches, graph, "Most Strongly Held Beliefs", kStrength, true, stream);
}

void CReportBeliefs::printMostLikelyToChangeBeliefs(CacheList& caches, const kvr::GraphID& graph, OutStream& stream)
{
    printKeyNodeTable(caches, graph, "Most Likely to Change Beliefs", kEntropy, false, stream);
}

void CReportBeliefs::printOpinionatedAndNeutralIndividuals(CacheList& caches, const kvr::GraphID& graph,
                                                           OutStream& stream)
{
    // One measure serves both tables: read from the top it lists the largest absolute sums, read
    // from the bottom those closest to 0.
    printKeyNodeTable(caches, graph, "Most Opinionated", kSum, true, stream);
    printKeyNodeTable(caches, graph, "Most Neutral", kSum, false, stream);
}

// ---------------------------------------------------------------- body

std::vector<kvr::GraphID> CReportBeliefs::getBeliefGraphs(const CacheList& caches) const
{
    // The first network alone decides which graphs are analysed. An empty cache list has to be
    // caught before get(0) and gives no graphs.
    std::vector<kvr::GraphID> graphs;
    if (caches.empty()) return graphs;
    const kvr::NodeSetID belief(kvr::Belief);
    for (const Network::Graph& graph : caches.get(0).net().graphs)
        if (graph.id.type.target.isA(belief)) graphs.push_back(graph.id);
    return graphs;
}

void CReportBeliefs::printReport(CacheList& caches, OutStream& stream)
{
    paragraphAndBreak(stream,
              "Given one or more belief networks, this analyzes the most strongly held beliefs, the most opinionated "
              "nodes and other characteristics of the belief networks.");
    paragraphAndBreak(stream,
              "The belief nodeset must have class Belief. There can be multiple belief node networks, for example, "
              "Agent x Belief and Organization x Belief.");
    for (const kvr::GraphID& graph : getBeliefGraphs(caches)) {
        velk::reports::start_section section("Analysis for the belief network: " + graph.toString(), stream);
        // The opinion tables are for rows of class WHO, since they speak of holders of beliefs.
        // For other rows, links are only counted.
        if (velk::reports::getNodeClass(graph.type.source, false) == velk::reports::WHO) {
            printMostCommonBeliefs(caches, graph, stream);
            printMostContentiousBeliefs(caches, graph, stream);
            printMostStronglyHeldBeliefs(caches, graph, stream);
            printMostLikelyToChangeBeliefs(caches, graph, stream);
            printOpinionatedAndNeutralIndividuals(caches, graph, stream);
        } else {
            // The rows are the sources and the columns the beliefs, so the outgoing side ranks the
            // sources and the incoming side the beliefs.
            const std::string source = graph.type.source.toString();
            // The computers take out- and in-degree only between nodes of one
            // class; between two classes the same values are the row and
            // column degree.
            const bool square = graph.type.source.type == graph.type.target.type;
            printKeyNodes("",
                          MeasureVec(velk::Measure(square ? "outDegreeCentrality" : "rowDegreeCentrality",
                                                   "Top " + source + " that underlie the most beliefs", graph)),
                          caches, true, stream);
            printKeyNodes("",
                          MeasureVec(velk::Measure(square ? "inDegreeCentrality" : "columnDegreeCentrality",
                                                   "Top beliefs related to the most " + source, graph)),
                          caches, true, stream);
        }
    }
    // Stands outside the loop, so the footer appears once, even when no belief graph was found.
    appendFooter(stream);
}

void CReportBeliefs::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    // A single network is wrapped as a list, so the tables need only one code path; they then have
    // one group of columns.
    CacheList caches(cache);
    printReport(caches, stream);
}

// Takes the same path as the report over several networks: the two networks to compare are shown
// side by side as column groups of one table, without a separate calculation of differences.
void CReportBeliefs::appendCompareText(NetCacheVec& caches, CNetCache&, CNetCache&, OutStream& stream)
{
    appendTitle(caches, stream);
    CacheList all(caches);
    printReport(all, stream);
}

void CReportBeliefs::appendMultiText(NetCacheVec& caches, OutStream& stream)
{
    appendTitle(caches, stream);
    CacheList all(caches);
    printReport(all, stream);
}
