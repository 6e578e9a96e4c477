/*
 * Prints ranked tables of node and dyad measures to an output stream, with their legend, contents
 * list, descriptions and value summaries. parseParameters fills the settings that the printing
 * methods read, so a script's choices take effect only if it runs first. printRankedMeasure checks
 * a value against its node set, leaves out nodes without a finite value, orders the rest through
 * getRankedNodesByIndex and ends with a summary or a comparison with a random network. Both dyad
 * methods hand a filled container to one shared free function. Columns are declared before rows,
 * and the cells of a row must follow the same order.
 */
#include "velk/reports/framework/ranked_entity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/rank_node.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/streams/markup_text.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attributes.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/script/velk_script_loader.h"

using OutStream = velk::utils::OutStream;
using velk::reports::paragraph;
using Network = CReportRankedEntity::Network;

namespace {

// Both ends of the back link use this name: printMeasureList prints it as an anchor and
// printTableOfContentsReference links to it with a leading "#".
const char* const kTableOfContentsAnchor = "tableOfContents";
// Machine epsilon of double, 2^-52, used as an absolute bound: printRankedMeasure treats a
// standard deviation below it as zero.
const double kDoubleEpsilon = 2.220446049250313e-16;
// Machine epsilon of float, 2^-23. getRankedNodesByIndex compares it with the distance between the
// largest and the smallest value and does not scale it to their size.
const float kFloatEpsilon = 1.1920929e-07f;


// Colours and the scaled summaries work on this vector, while printRankedMeasure sorts and counts
// ties on the raw nodeLevel.
std::vector<float> scaledValues(const MeasureValue& value)
{
    return kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale);
}

// One node's printed value. A scale of 0 stands for no scaling and avoids a division by zero: raw
// 6 with scale 12 gives 0.5, with scale 0 it stays 6. The index is not checked, so callers must
// pass one that lies within nodeLevel.
float scaledValue(const MeasureValue& value, int node)
{
    const float raw = value.nodeLevel[static_cast<std::size_t>(node)];
    return value.nodeLevelScale != 0 ? raw / value.nodeLevelScale : raw;
}

// "true" or "yes", in any case.
bool readsYes(const std::string& text)
{
    return velk::isEqualNoCase(text, "true") || velk::isEqualNoCase(text, "yes");
}

// Empty strings still take up a cell, so what follows in the row lands under its own column. A
// count of zero or less writes nothing.
void emptyCells(OutStream& stream, int count)
{
    for (int i = 0; i < count; ++i) stream << std::string();
}

// Both parts come from the same filtered vector in summarize, so the mean and the quartiles
// describe the same set of nodes.
struct ValueSummary {
    CStatisticsT<float> statistics;
    kvr::statistics::Quartiles quartiles;
};

// The values a summary or a ranking can use: a NaN compares with nothing and
// an infinity would swallow every sum.
template <class T>
std::vector<T> finiteValues(const std::vector<T>& values)
{
    // The order is kept but the positions are lost: an index into the result is not a node index.
    // getRankedFiniteIndices keeps its own position list for that reason.
    std::vector<T> finite;
    finite.reserve(values.size());
    for (const T& value : values)
        if (std::isfinite(static_cast<double>(value))) finite.push_back(value);
    return finite;
}

ValueSummary summarize(const std::vector<float>& values)
{
    const std::vector<float> finite = finiteValues(values);
    ValueSummary summary;
    summary.statistics = CStatisticsT<float>(finite);
    summary.quartiles = kvr::statistics::compute_quartiles(finite);
    return summary;
}

// A node has a value when its value is finite (the ranking's rule).
bool hasValue(const MeasureValue& value, int node)
{
    return std::isfinite(value.nodeLevel[static_cast<std::size_t>(node)]);
}

// The line under a ranked table that counts the nodes left out of it.
void printNodesWithoutValue(OutStream& stream, int count)
{
    // printRankedMeasure also calls this when no node was left out, so a count of zero has to stay
    // silent.
    if (count <= 0) return;
    paragraph(stream, count == 1 ? std::string("1 node has no value and is not ranked.")
                                 : std::to_string(count) + " nodes have no value and are not ranked.");
}

// Up to k node indices in the comparator's order, equal values by node name,
// of the nodes whose values are finite: a NaN compares false both ways, so
// the sorted container would have no strict weak order to keep.
template <class Cmp>
std::vector<int> rankFiniteNodes(const CNodeSet& nodeset, const std::vector<float>& values, unsigned int k)
{
    using Container = kvr::rank::SortedContainerT<int, kvr::rank_node::NodeIndexComparator<float, Cmp> >;
    // Caps the limit by the number of values, so a huge k does not ask for a huge container. A
    // limit of -1 arrives here as 4294967295; with 5 values the bound becomes 6, which leaves room
    // for all of them.
    const unsigned int bound = std::min<unsigned int>(k, static_cast<unsigned int>(values.size()) + 1u);
    // The container gets room for at least one element even when k is 0. In that case the loop
    // below is skipped and the result is empty.
    Container container(std::max(bound, 1u), typename Container::compare_type(nodeset, values));
    if (bound >= 1)
        for (std::size_t i = 0; i < values.size(); ++i)
            if (std::isfinite(values[i])) container.add(static_cast<int>(i));
    return kvr::rank::toVector(container);
}

// Ranks numbered as the report asks: sequential, or one rank per run of
// exactly equal values.
class RankCounter {
public:
    // A ties value of 1 numbers the rows one after another; any other value lets equal neighbours
    // share a rank. Calls must come in the order of the printed rows, since a run is recognised by
    // comparing with the value before it.
    explicit RankCounter(int ties_) : ties(ties_) {}
    int next(float value)
    {
        // The first call leaves rank at 0 and returns 1. For the values 9, 9, 4 sequential
        // numbering gives 1, 2, 3 and shared numbering gives 1, 1, 2, so no rank is skipped after
        // a tie.
        if (started && (ties == 1 || value != runValue)) ++rank;
        // The comparison is exact, so two values that look alike once printed can still get
        // different ranks.
        if (!started || ties == 1 || value != runValue) runValue = value;
        started = true;
        return rank + 1;
    }

private:
    int ties;
    bool started = false;
    int rank = 0;
    float runValue = 0;
};

// The built-in description of a measure, by its identifier and the types of
// its first input graph.
bool getBuiltInDescription(const velk::Measure& measure, std::string& text)
{
    // Both names stay empty when the measure has no input graph. Then `who` below is false and the
    // texts about people are not used. With several graphs, the first one in the set's order
    // decides.
    std::string source;
    std::string target;
    if (!measure.input.graphs.empty()) {
        const kvr::GraphID& graph = *measure.input.graphs.begin();
        source = graph.type.source.type;
        target = graph.type.target.type;
    }
    // Type names are compared without regard to case, while the measure ids further down must
    // match exactly.
    const auto is = [](const std::string& type, const kvr::NodeSetType& constant) {
        return velk::isEqualNoCase(type, constant);
    };
    // With another source type the exclusivity and out-degree texts lose their last sentence, and
    // eigenvector centrality gets no built-in text.
    const bool who = is(source, kvr::Agent) || is(source, kvr::Organization);
    // Sentences by target type: exclusivity, complete exclusivity, out-degree.
    const auto targetSentence = [&](int column) -> std::string {
        // Rows stand for the target type in the order knowledge, resource, task, location, and the
        // row numbers chosen below must keep to it. Columns stand for the measure that asks. An
        // agent by task network under "exclusivityComplete" reads row 2, column 1.
        static const char* const sentences[4][3] = {
            {" Individuals or organizations that are high in exclusivity for knowledge are those that have expertise "
             "or are connected to types of knowledge that few others have.",
             " Individuals or organizations that are high in complete exclusivity for knowledge are those that have "
             "expertise or are connected to types of knowledge that no one else has.",
             " Individuals or organizations who are high in out-degree for knowledge have more expertise or are "
             "associated with more types of knowledge than are others."},
            {" Individuals or organizations that are high in exclusivity for resources are those that have resources "
             "or are connected to types of resources that few others have.",
             " Individuals or organizations that are high in complete exclusivity for resources are those that have "
             "resources or are connected to types of resources that no one else has.",
             " Individuals or organizations who are high in out-degree for resources have more resources or are "
             "associated with more types of resources than are others."},
            {" Individuals or organizations that are high in exclusivity for tasks are those that are engaged in or "
             "assigned to tasks or activities which few others are.",
             " Individuals or organizations that are high in complete exclusivity for tasks are those that are "
             "engaged in or assigned to tasks or activities which no one else is.",
             " Individuals or organizations who are high in out-degree for tasks are assigned to more tasks or are "
             "associated with more types of tasks than are others."},
            {" Individuals or organizations that are high in exclusivity for locations are those that have "
             "frequented locations that few others have.",
             " Individuals or organizations that are high in complete exclusivity for locations are those that have "
             "frequented locations that no one else has.",
             " Individuals or organizations who are high in out-degree for locations are associated with more "
             "locations than are others."}};
        if (!who) return "";
        int row = -1;
        if (is(target, kvr::Knowledge)) row = 0;
        else if (is(target, kvr::Resource)) row = 1;
        else if (is(target, kvr::Task)) row = 2;
        else if (is(target, kvr::Location)) row = 3;
        // Any other target type adds nothing, so the general text of the measure stands alone.
        return row < 0 ? std::string() : std::string(sentences[row][column]);
    };

    const std::string& id = measure.id;
    if (id == "betweennessCentrality") {
        text = std::string("The Betweenness Centrality of node v in a network is defined as: across all node pairs "
                           "that have a shortest path containing v, the percentage that pass through v. ") +
               // Without `inverted` a link's value is its length, so a heavier link is a weaker one.
               (velk::isGeodesicInverted(measure)
                    ? "When the data is weighted, the higher the weight the more value the link has. "
                    : "When the data is weighted, the higher the weight the less value the link has. ") +
               "Individuals or organizations that are potentially influential are positioned to broker connections "
               "between groups and to bring to bear the influence of one group on another or serve as a gatekeeper "
               "between groups. This agent occurs on many of the shortest paths between other agents. The "
               "scientific name of this measure is betweenness centrality and it is calculated on agent by agent "
               "matrices.";
        return true;
    }
    if (id == "exclusivity") {
        text = "Detects entities that have ties that comparatively few other entities have." + targetSentence(0);
        return true;
    }
    if (id == "exclusivityComplete") {
        text = "Detects entities that have ties that no other entities have." + targetSentence(1);
        return true;
    }
    if (id == "outDegreeCentrality" || id == "rowDegreeCentrality") {
        text = "For any node, e.g. an individual or a resource, the out-links are the connections that the node of "
               "interest has to other nodes. For example, imagine an agent by knowledge network where the number of "
               "out-links an agent would have is the number of pieces of knowledge it is connected to. The "
               "scientific name of this measure is out-degree and it can be calculated on any network." +
               targetSentence(2);
        return true;
    }
    if (id == "eigenvectorCentrality") {
        // Returning false leaves `text` untouched, and getMeasureDescription goes on to the
        // measure's own description.
        if (!who) return false;
        text = "Leaders of strong cliques are individuals or organizations who are collected to others that are "
               "themselves highly connected to each other. In other words, if you have a clique then the individual "
               "most connected to others in the clique and other cliques, is the leader of the clique. Individuals "
               "or organizations who are connected to many otherwise isolated individuals or organizations will have "
               "a much lower score in this measure then those that are connected to groups that have many "
               "connections themselves. The scientific name of this measure is eigenvector centrality and it is "
               "calculated on agent by agent or organization by organization matrices.";
        return true;
    }
    if (id == "totalDegreeCentrality") {
        // Input node sets select the wording about every network of a node type. Without them the
        // text speaks of one social network and therefore needs agents or organizations as the
        // source.
        if (!measure.input.nodesets.empty()) {
            text = "This sums the total number of connections that each " + source +
                   " node has in all networks. All unimodal (such as agent x agent) and bimodal (such as agent by "
                   "knowledge) networks that include " +
                   source + " nodes are used.";
            return true;
        }
        if (!who) return false;
        text = "Individuals or organizations who are 'in the know' are those who are linked to many others and so, "
               "by virtue of their position have access to the ideas, thoughts, beliefs of many others. Individuals "
               "who are 'in the know' are identified by degree centrality in the relevant social network.  Those who "
               "are ranked high on this metrics have more connections to others in the same network. The scientific "
               "name of this measure is total degree centrality and it is calculated on the agent by agent "
               "matrices.";
        return true;
    }
    return false;
}

// A report's custom cell: its own fragment placed as markup when the report
// says so, else an escaped value like every other cell.
void rankedPrintCustomCell(const CReportRankedEntity::CustomTableInfo& info, const std::string& text, OutStream& stream)
{
    if (info.markup)
        stream.printMarkup(text);
    else
        stream << text;
}

}  // namespace

// ---------------------------------------------------------------- value statistics

namespace ranked_entity {

// Mean and deviation are taken over the scaled values, so the `value` that a row sets later has to
// be scaled as well, or the colours would compare different units.
MeasureValueStats::MeasureValueStats(const MeasureValue& value, double multiple_)
{
    initialize(scaledValues(value), multiple_);
}

// `value` is not set here; the row loops set it before they build a colour object. The body lives
// in this source file, so a type other than float needs its own explicit instantiation next to the
// one below.
template <class T>
void MeasureValueStats::initialize(const std::vector<T>& values, double multiple_)
{
    const CStatisticsT<T> statistics(finiteValues(values));
    mean = statistics.mean;
    stddev = statistics.stdDev;
    multiple = multiple_;
}
template void MeasureValueStats::initialize<float>(const std::vector<float>&, double);

// Ranks the finite values and returns their positions in the original vector. For {NaN, 2, 5} the
// finite list is {2, 5} with positions {1, 2}; a ranking of {1, 0} over that list comes back as
// {2, 1}.
std::vector<int> getRankedFiniteIndices(const std::vector<float>& values, kvr::rank::Tail tail)
{
    std::vector<float> finite;
    std::vector<int> positions;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) continue;
        finite.push_back(values[i]);
        positions.push_back(static_cast<int>(i));
    }
    std::vector<int> ranked = kvr::rank::getRankedIndices(finite, tail);
    // Turns an index into the shortened list back into an index into `values`. Without this step
    // the results would be shifted by the entries that were skipped.
    for (int& index : ranked) index = positions[static_cast<std::size_t>(index)];
    return ranked;
}

// Gives the colouring its centre and its half width. A mean of 0.4, a deviation of 0.1 and a
// multiple of 2 give centre 0.4 and spread 0.2. `stats.value` must already hold the current row's
// value.
velk::reports::ColorBounds colorBounds(const MeasureValueStats& stats)
{
    velk::reports::ColorBounds bounds;
    bounds.value = stats.value;
    bounds.centre = stats.mean;
    bounds.spread = stats.stddev * stats.multiple;
    return bounds;
}

// Heading for the first table of a measure: title, description and, when values are coloured, the
// legend. Later tables of the same measure pass `first` as false and skip it.
void printFirstMeasure(CReportRankedEntity& report, const std::string& title, const std::string& description,
                       OutStream& stream)
{
    stream.printTitle(OutStream::Title(title, 1));
    stream.incrementIndent(1);
    paragraph(stream, description);
    if (report.colorValues) {
        velk::reports::StyleClass style(stream, velk::reports::MEASURES_VALUE_CLASSIFICATION);
        const std::string legend = velk::reports::getClassifiedMeasureString(report.stddevMultiple);
        // The legend's spans and the emphasis are markup on a page; the values
        // from the parameters are not.
        if (stream.isHtml()) {
            stream.printMarkup(legend);
            if (report.hasCriticalAttribute())
                stream.printMarkup("Critical nodes have value " +
                                   velk::utils::OutHtmlStream::escape(report.criticalAttributeValue) +
                                   " for attribute " + velk::utils::OutHtmlStream::escape(report.criticalAttributeId) +
                                   " and are displayed in <b><i>bold italics</i></b> in the tables.");
        } else {
            paragraph(stream, velk::utils::markupText(legend));
            if (report.hasCriticalAttribute())
                paragraph(stream, "Critical nodes have value " + report.criticalAttributeValue + " for attribute " +
                                      report.criticalAttributeId + " and are displayed in bold italics in the tables.");
        }
    }
    stream.endOfLine();
}

// Prints `top` when descending and `bottom` otherwise. The mean, deviation, minimum and maximum
// come from the container's running statistics and not from the printed rows.
void printRankedDyadicMeasure(CReportRankedEntity& report, const std::string& title, const std::string& description,
                              bool first, bool descending, CNetCache& cache, const CNodeSet& rows,
                              const CNodeSet& columns, const MeasureKey& key,
                              const CReportRankedEntity::CustomTableInfo& info,
                              const CReportRankedEntity::DyadContainer& dyads, OutStream& stream)
{
    stream.clearColumns();
    if (first) printFirstMeasure(report, title, description, stream);
    report.printMeasureInput(key, stream);

    const CRunningStatistics& running = dyads.statistics;
    const double count = running.count;
    const double mean = count > 0 ? running.sum / count : 0;
    const long long n = static_cast<long long>(count);
    // Variance as the mean of squares less the square of the mean, divided by n and not by n - 1.
    // For the values 1 and 3 the sums are 4 and 10, so it is 10 / 2 - 2 * 2 = 1. An empty
    // container gives 0 without dividing.
    double variance = n > 0 ? running.sumOfSquares / static_cast<double>(n) - mean * mean : 0;
    // Rounding can push the difference slightly below zero when the values are nearly equal, and
    // the square root of that would be NaN.
    if (variance < 0) variance = 0;
    const double stddev = std::sqrt(variance);

    if (count != 0) {
        // Four widths for the four fixed titles. A custom column adds a stream column and a title
        // in the same step, which keeps both lists equally long.
        velk::reports::Table table(stream, "4r 20 20 20", velk::reports::MEASURES_RANKED);
        std::vector<std::string> titles{"Rank", velk::reports::capitalize(rows.id.toString()),
                                        velk::reports::capitalize(columns.id.toString()), "Value"};
        for (const auto& column : info.columns) {
            stream.addColumn(column.column);
            titles.push_back(column.title);
        }
        table.printTitles(titles);

        // Filled by hand from the running totals, because there is no node vector here from which
        // the constructor could compute them.
        ranked_entity::MeasureValueStats stats;
        stats.mean = mean;
        stats.stddev = stddev;
        stats.multiple = report.stddevMultiple;
        // One counter serves the whole table. The lambda holds it by reference, so its state
        // carries over from row to row.
        RankCounter ranks(report.rankTies);
        const auto printRow = [&](const kvr::rank_edge::Edge<float>& edge) {
            stream << ranks.next(edge.value);
            // Has to come before the colour object on the next line, which is built from `stats`.
            stats.value = edge.value;
            // A named local, so it lives until the lambda returns and covers the whole row,
            // including the line end.
            velk::reports::color_text_by_value<ranked_entity::MeasureValueStats> color(stats, stream,
                                                                                      report.colorValues);
            report.printNodeName(rows, edge.row, stream);
            report.printNodeName(columns, edge.col, stream);
            stream.printDecimal(edge.value);
            // Custom cells come last, in the order of `info.columns`, because their columns were
            // added after the fixed ones in that order.
            for (const auto& column : info.columns)
                rankedPrintCustomCell(info, report.getCustomColumnValue(cache, key, column, edge.row, edge.col, edge.value),
                                stream);
            stream.endOfLine();
        };
        if (descending)
            for (const auto& edge : dyads.top) printRow(edge);
        else
            for (const auto& edge : dyads.bottom) printRow(edge);
    } else {
        stream.printLine("The network has no links.");
    }

    stream.clearColumns();
    if (report.printValueSummaries) {
        if (stddev != 0) {
            velk::reports::Table table(stream, "10 10 10 10", velk::reports::MEASURES_CONTEXT);
            stream << "Min:";
            stream.printDecimal(running.min);
            stream << "Mean:";
            stream.printDecimal(mean);
            stream.endOfLine();
            stream << "Max:";
            stream.printDecimal(running.max);
            stream << "Std.dev:";
            stream.printDecimal(stddev);
            stream.endOfLine();
            stream.clearColumns();
        } else {
            paragraph(stream, "All dyads have the same value.");
        }
    }
    // Takes back the level that printFirstMeasure opened, under the same `first` test, so the
    // indent stays balanced.
    if (first) stream.decrementIndent(1);
    stream.endOfLine();
}

}  // namespace ranked_entity

namespace velk {
namespace reports {
// Generates the colouring class for this stats type here; the type is complete at this point.
template class color_text_by_value<ranked_entity::MeasureValueStats>;
}  // namespace reports
}  // namespace velk

// ---------------------------------------------------------------- nested types

CReportRankedEntity::MeasureVec::MeasureVec(const CMeasureMultiSetT<velk::Measure>& measures)
    : std::vector<velk::Measure>(measures.begin(), measures.end())
{
}

CReportRankedEntity::MeasureVec::MeasureVec(const std::vector<CMeasureScript::Report::Measure>& measures)
    : std::vector<velk::Measure>(measures.begin(), measures.end())
{
}

// The braces select the initializer-list constructor and give a vector with this one measure in
// it.
CReportRankedEntity::MeasureVec::MeasureVec(const velk::Measure& measure) : std::vector<velk::Measure>{measure} {}

// Ids must be equal and the stored input has to match the new one through firstMatchesSecond. The
// stored element is passed first; do not assume that swapping the arguments gives the same answer.
bool CReportRankedEntity::MeasureVec::contains(const velk::Measure& measure) const
{
    for (const velk::Measure& element : *this)
        if (element.id == measure.id && velk::firstMatchesSecond(element.input, measure.input)) return true;
    return false;
}

// Keeps the order of insertion and returns false, with the vector unchanged, when a matching
// measure is already there. The search is linear, so n additions cost about n * n / 2 comparisons.
bool CReportRankedEntity::MeasureVec::addUnique(const velk::Measure& measure)
{
    if (contains(measure)) return false;
    push_back(measure);
    return true;
}

CReportRankedEntity::CustomColumn::CustomColumn(const std::string& id_, const std::string& title_, int width)
    : id(id_), title(title_), column("", width, OutStream::JUSTIFY_LEFT)
{
}

// The id is what getCustomColumnValue compares to choose a cell's content; the title only appears
// in the table head.
void CReportRankedEntity::CustomTableInfo::addColumn(const std::string& id, const std::string& title, int width)
{
    columns.emplace_back(id, title, width);
}

// getCustomTableInfo calls this before it decides anything, so a caller that ignores a false
// result finds no columns left over from an earlier measure.
void CReportRankedEntity::CustomTableInfo::clear()
{
    emptyText.clear();
    columns.clear();
    markup = false;
}

// Binds a cache entry to its node set in the network. The entry is dereferenced at once, so it
// must point to a real element. `nodeset` is an iterator into the network, which therefore has to
// outlive this object.
CReportRankedEntity::CollateEntry::CollateEntry(const Network& network, velk::netcache::Entry measure_)
    : measure(measure_), nodeset(network.getNodeSet(measure_->second.nodeset, false))
{
    // Check `valid` before using `nodeset`: the iterator may be the end position. Graph-level
    // values are marked invalid too, and the collated summary prints blank cells for them.
    valid = measure_->second.isNodeLevel && nodeset != network.nodeSets.end();
}

// ---------------------------------------------------------------- construction and parameters

CReportRankedEntity::CReportRankedEntity(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_), measureMeansTest(measureScript_)
{
}

CReportRankedEntity::~CReportRankedEntity() = default;

void CReportRankedEntity::parseParameters()
{
    // The base class reads its own parameters first. The elements below are optional, and a
    // missing one leaves its settings as they were.
    CReport::parseParameters();
    using kvr::xml::Attribute;
    if (const TiXmlElement* ranked = getParameter("rankedEntities", false)) {
        // Without a maxRank the rank limit stays the default.
        const std::string rank = Attribute(ranked, "maxRank", false);
        if (!rank.empty()) maxRank = kvr::util::toInt(rank);
        const std::string multiple = Attribute(ranked, "stddevMultiple", false);
        // If the element is present but the attribute is not, the multiple is set to 1.0 and does
        // not keep an earlier value.
        stddevMultiple = multiple.empty() ? 1.0 : kvr::util::toDouble(multiple);
        const std::string ties = Attribute(ranked, "rankTies", false);
        // 0 lets equal values share a rank and 1 numbers the rows in sequence, as RankCounter
        // reads them. Any other text, or none, leaves the setting unchanged.
        if (velk::isEqualNoCase(ties, "minimum")) rankTies = 0;
        else if (velk::isEqualNoCase(ties, "sequential")) rankTies = 1;
        const std::string unscaled = Attribute(ranked, "printUnscaledValues", false);
        // A missing attribute keeps the current setting here, whereas the two flags below become
        // false when theirs is missing, since an empty text does not read as yes.
        if (!unscaled.empty()) printUnscaledValues = readsYes(unscaled);
        componentAnalysis = readsYes(Attribute(ranked, "componentAnalysis", false));
        collateKeys = readsYes(Attribute(ranked, "collateKeys", false));
    }
    // Read after "rankedEntities", so its number wins: a maxRank of 10 there and a text of 25 here
    // give 25.
    if (const TiXmlElement* count = getParameter("numberOfRankedEntities", false))
        maxRank = kvr::util::toInt(kvr::xml::Text(count));
    if (const TiXmlElement* critical = getParameter("criticalAttribute", false)) {
        criticalAttributeId = Attribute(critical, "id", true);
        criticalAttributeValue = Attribute(critical, "value", true);
    }
    // The element's presence alone turns the test on; its attributes only set the details.
    if (const TiXmlElement* meansTest = getParameter("measureMeansTest", false)) {
        measureMeansTest.iterations = kvr::util::toInt(Attribute(meansTest, "iterations", false));
        measureMeansTest.setMethod(Attribute(meansTest, "method", false));
        measureMeansTestEnabled = true;
    }
}

// Both parts are needed. If either is empty, isCriticalNode answers false before it looks up any
// attribute.
bool CReportRankedEntity::hasCriticalAttribute() const
{
    return !criticalAttributeId.empty() && !criticalAttributeValue.empty();
}

// ---------------------------------------------------------------- table of contents

std::string CReportRankedEntity::getTableOfContentsMeasureName(const velk::Measure& measure) const
{
    // The inputs in brackets tell apart contents lines for the same measure on different networks.
    std::ostringstream inputs;
    velk::appendGraphsAndNodesets(measure, velk::AppendOptions(" [", ", ", "]"), inputs);
    return CReport::getMeasureName(measure) + inputs.str();
}

void CReportRankedEntity::printTableOfContentsReference(OutStream& stream)
{
    stream.clearColumns();
    // Without a contents list its anchor is not printed, so the link goes to the top of the page.
    if (tableOfContents)
        stream.printReference(
            OutStream::Reference("Back to measure list", std::string("#") + kTableOfContentsAnchor, true));
    else
        stream.printReference(OutStream::Reference("Back to top", "#top", true));
}

void CReportRankedEntity::printTableOfContentsAnchor(const velk::Measure& measure, OutStream& stream)
{
    if (!tableOfContents) return;
    // printMeasureList builds its "#" links with the same call. Both places must pass the same
    // arguments, or the links would lead nowhere.
    stream.printAnchor(OutStream::Anchor(velk::createMeasureIdentifierString(measure, false)));
    stream.endOfLine();
}

namespace {

// The shared walk of the three table-of-contents forms; `available` says
// whether the first matching key's value can be had.
template <class Available>
bool printMeasureList(CReportRankedEntity& report, CNetCache& cache, const CReportRankedEntity::MeasureVec& measures,
                      const std::string& noneText, OutStream& stream, Available available)
{
    // Printed ahead of the list even if no measure makes it in, so the "Back to measure list"
    // links have a target.
    stream.printAnchor(OutStream::Anchor(kTableOfContentsAnchor));
    bool printed = false;
    {
        // The section object lives in its own block, so the section ends before the function
        // returns.
        velk::reports::start_section_or_page section("Measure List", velk::reports::SECTION, stream);
        for (const velk::Measure& measure : measures) {
            std::vector<MeasureKey> keys;
            // A true result has to mean at least one key, because `keys.front()` is taken next.
            // Only that first key decides whether the measure is listed.
            if (!report.getMatchingKeys(cache, MeasureKey(measure), keys)) continue;
            if (!available(keys.front())) continue;
            stream.printReference(OutStream::Reference(report.getTableOfContentsMeasureName(measure),
                                                       "#" + velk::createMeasureIdentifierString(measure, false),
                                                       false));
            stream.endOfLine();
            printed = true;
        }
        if (!printed) paragraph(stream, noneText);
    }
    // False means that the list holds nothing but `noneText`, which lets a caller stop before
    // printing empty tables.
    return printed;
}

}  // namespace

// With the contents list turned off the answer is true without looking at the cache, so true does
// not prove that a measure is available.
bool CReportRankedEntity::printTableOfContents(CNetCache& cache, const MeasureVec& measures, OutStream& stream)
{
    if (!tableOfContents) return true;
    return printMeasureList(*this, cache, measures, "No measure could be computed for the time period.", stream,
                            [&](const MeasureKey& key) {
                                // The call requires a position, but only its yes or no is used
                                // here.
                                INetCache::StorePosition position;
                                return getMeasure(cache, key, position);
                            });
}

// Keys are matched against the first cache alone, and a measure is listed only when both caches
// can give its value. One found just in the second cache does not appear.
bool CReportRankedEntity::printTableOfContents(CNetCache& first, CNetCache& second, const MeasureVec& measures,
                                               OutStream& stream)
{
    if (!tableOfContents) return true;
    return printMeasureList(*this, first, measures, "No measures could be computed for both time periods.", stream,
                            [&](const MeasureKey& key) {
                                INetCache::StorePosition position;
                                return getMeasure(first, key, position) && getMeasure(second, key, position);
                            });
}

// A measure is listed as soon as one of `caches` can give its value. `first` only supplies the
// matching keys; its own value counts only if `caches` holds it too. Null entries are skipped, and
// an empty collection returns true without printing a list.
bool CReportRankedEntity::printTableOfContents(CNetCache& first, NetCachePointerVecT<CNetCache>& caches,
                                               const MeasureVec& measures, OutStream& stream)
{
    if (!tableOfContents) return true;
    if (caches.empty()) return true;
    return printMeasureList(*this, first, measures, "No measures could be computed for the time periods.", stream,
                            [&](const MeasureKey& key) {
                                for (CNetCache* cache : caches) {
                                    INetCache::StorePosition position;
                                    if (cache != nullptr && getMeasure(*cache, key, position)) return true;
                                }
                                return false;
                            });
}

// ---------------------------------------------------------------- descriptions and names

std::string CReportRankedEntity::getMeasureDescription(const velk::Measure& measure) const
{
    // Three sources in order: the built-in text, the description the measure carries, and the
    // definition registered under its id. An empty string means that none of them applied.
    std::string text;
    if (getBuiltInDescription(measure, text)) return text;
    if (!measure.description.empty()) return measure.description;
    velk::Measure definition;
    if (getVelkMeasure(measure.id, definition)) return definition.description;
    return "";
}

void CReportRankedEntity::printMeasureInput(const MeasureKey& key, OutStream& stream)
{
    // The flag is tested only on this path; printContextMeasureInput prints its line without
    // asking it.
    if (printMeasureInputs) CReport::printMeasureInput(key, stream);
}

// Both marks can apply: a node "A" with both attributes set to "1" becomes "A[+][*]". The marks
// are for display, so use the node set's own name for look-ups.
std::string CReportRankedEntity::getNodeName(const CNodeSet& nodeset, int index) const
{
    std::string name = nodeset.getNodeName(index);
    if (velk::attributes::hasValue(nodeset, index, "IS_VERIFIED", "1")) name += "[+]";
    if (velk::attributes::hasValue(nodeset, index, "IS_NEWS_AGENCY", "1")) name += "[*]";
    return name;
}

bool CReportRankedEntity::isCriticalNode(const CNodeSet& nodeset, int index) const
{
    if (!hasCriticalAttribute()) return false;
    return velk::attributes::hasValue(nodeset, index, criticalAttributeId, criticalAttributeValue);
}

void CReportRankedEntity::printNodeName(const CNodeSet& nodeset, int index, OutStream& stream)
{
    const std::string name = getNodeName(nodeset, index);
    if (isCriticalNode(nodeset, index)) {
        // Both style objects must still exist while the name is written. They end with this block,
        // before the next cell begins.
        velk::reports::Style italic(stream, "font-style", "italic");
        velk::reports::Style bold(stream, "font-weight", "bold");
        stream << name;
    } else {
        stream << name;
    }
}

// Fills `indices` with up to `limit` nodes and tells separately whether the values differ at all.
// The list is filled even when the answer is false, for example for 0.5, 0.5, 0.5. Empty input
// returns false before `indices` is touched.
bool CReportRankedEntity::getRankedNodesByIndex(const CNodeSet& nodeset, const std::vector<float>& values,
                                                bool descending, int limit, std::vector<int>& indices) const
{
    if (values.empty()) return false;
    // A negative limit turns into a very large number here, and rankFiniteNodes then caps it by
    // the number of values, so every finite node is ranked.
    const unsigned int k = static_cast<unsigned int>(limit);
    if (descending)
        indices = rankFiniteNodes<std::greater<float> >(nodeset, values, k);
    else
        indices = rankFiniteNodes<std::less<float> >(nodeset, values, k);
    // NaN has to go before minmax_element, whose ordering would not hold with it, and an infinity
    // would make the distance meaningless.
    const std::vector<float> finite = finiteValues(values);
    if (finite.empty()) return false;
    const auto extremes = std::minmax_element(finite.begin(), finite.end());
    return *extremes.second - *extremes.first >= kFloatEpsilon;
}

// ---------------------------------------------------------------- ranked node tables

void CReportRankedEntity::printRankedMeasure(const std::string& title, const std::string& description, bool first,
                                             bool descending, CNetCache& cache, const MeasureValue& value,
                                             const MeasureKey& key, OutStream& stream)
{
    if (!value.isNodeLevel) throw kvr_exception("Cannot print ranked measure output for a graph level measure.");
    const auto found = cache.net().getNodeSet(value.nodeset, false);
    if (found == cache.net().nodeSets.end())
        throw kvr_exception("Output nodeset for the measure does not exist: " + value.nodeset.toString());
    const CNodeSet& nodeset = *found;
    // A node index addresses both the value vector and the node set, so unequal sizes would pair
    // values with the wrong names or read past an end.
    if (value.nodeLevel.size() != nodeset.nodeIds.size())
        throw kvr_exception("Measure value size is not the same size as the nodeset size.");

    // With a scale of 0 the printed value already is the raw one, and an "Unscaled" column would
    // only repeat it.
    const bool unscaled = value.nodeLevelScale > 0 && printUnscaledValues;
    velk::MeasureContextInfo context;
    // Context and custom columns are settled before anything is printed, because they decide the
    // input line, the table's columns and the summary at the end.
    const bool hasContext = getMeasureContext(key, cache.net(), context);
    CustomTableInfo info;
    const bool custom = getCustomTableInfo(cache, key, value, info);

    stream.clearColumns();
    if (first) ranked_entity::printFirstMeasure(*this, title, description, stream);
    if (hasContext)
        printContextMeasureInput(key, context, stream);
    else
        printMeasureInput(key, stream);

    // Nodes without a finite value are left out of the table and counted
    // under it.
    int withoutValue = 0;
    // Stays -1 until a finite value is seen. The rows for equal values read their number from this
    // node, so a leading NaN does not end up in the table.
    int firstWithValue = -1;
    for (int node = 0; node < static_cast<int>(value.nodeLevel.size()); ++node) {
        if (!hasValue(value, node))
            ++withoutValue;
        else if (firstWithValue < 0)
            firstWithValue = node;
    }
    // No node has a finite value, so statistics would rest on an empty list; the note replaces the
    // table. An empty vector does not stop here, because its count is 0.
    if (firstWithValue < 0 && withoutValue > 0) {
        printNodesWithoutValue(stream, withoutValue);
        return;
    }

    ranked_entity::MeasureValueStats stats(value, stddevMultiple);
    // Judged on the deviation of the scaled finite values, so nodes without a value do not stop
    // the rest from counting as equal.
    const bool allEqual = std::fabs(stats.stddev) < kDoubleEpsilon;
    // Testing firstWithValue first matters: for an empty vector it is still -1, and scaledValue
    // would index with it.
    if (allEqual && firstWithValue >= 0 && scaledValue(value, firstWithValue) == 0) {
        paragraph(stream, custom ? info.emptyText : std::string("All nodes have a score of zero."));
        printNodesWithoutValue(stream, withoutValue);
        return;
    }

    // Kept outside the block because the row for equal values needs the table's width after the
    // titles are gone.
    std::size_t columnCount = 0;
    {
        velk::reports::Table table(stream, "4r 40 8r", velk::reports::MEASURES_RANKED);
        std::vector<std::string> titles{"Rank", velk::reports::capitalize(nodeset.id.toString()), "Value"};
        if (unscaled) {
            stream.addColumn(OutStream::Column("", 8, OutStream::JUSTIFY_RIGHT));
            titles.push_back("Unscaled");
        }
        if (hasContext) {
            stream.addColumn(OutStream::Column("", 8, OutStream::JUSTIFY_RIGHT));
            titles.push_back("Context*");
        }
        if (custom) {
            for (const CustomColumn& column : info.columns) {
                stream.addColumn(column.column);
                titles.push_back(column.title);
            }
        }
        table.printTitles(titles);
        columnCount = titles.size();
    }
    // A value over a node set without nodes has nothing to rank or summarise.
    if (value.nodeLevel.empty()) {
        // From here on at least one node has a finite value: the vectors without one returned
        // earlier and the empty one returns here. The code below relies on that when it uses
        // firstWithValue as an index.
        stream.clearColumns();
        return;
    }

    // One row stands for all nodes when they share a value. With printAllSameValueRow off, the
    // nodes are listed one by one in the other branch.
    if (allEqual && printAllSameValueRow) {
        stream << 1 << "All nodes have this value";
        stream.printDecimal(scaledValue(value, firstWithValue));
        // Rank, text and value make three cells. With unscaled, context and one custom column the
        // table has 6 columns and 4 cells are printed by then, so 2 empty ones follow.
        std::size_t printed = 3;
        if (unscaled) {
            stream.printDecimal(value.nodeLevel[static_cast<std::size_t>(firstWithValue)]);
            ++printed;
        }
        // The row is as wide as the table, so that its script can sort it.
        emptyCells(stream, static_cast<int>(columnCount - std::min(printed, columnCount)));
        stream.endOfLine();
    } else {
        std::vector<int> ranked;
        // The returned flag is dropped on purpose of the branch: equal values are still listed
        // here, ordered by node name and limited by maxRank.
        getRankedNodesByIndex(nodeset, value.nodeLevel, descending, maxRank, ranked);
        RankCounter ranks(rankTies);
        for (int node : ranked) {
            const float raw = value.nodeLevel[static_cast<std::size_t>(node)];
            const float scaled = scaledValue(value, node);
            // Ties are judged on the raw value, the same number the nodes were sorted by, and not
            // on the scaled one.
            stream << ranks.next(raw);
            // The scaled value goes in because the mean and deviation in `stats` were computed
            // from scaled values.
            stats.value = scaled;
            velk::reports::color_text_by_value<ranked_entity::MeasureValueStats> color(stats, stream, colorValues);
            printNodeName(nodeset, node, stream);
            stream.printDecimal(scaled);
            if (unscaled) stream.printDecimal(raw);
            // Distance from the random network's mean in its standard deviations: a scaled value
            // of 0.5 with an expected mean of 0.2 and deviation of 0.1 gives 3. A deviation of 0
            // prints 0 instead of dividing by it.
            if (hasContext)
                stream.printDecimal(context.expectedStddev == 0
                                        ? 0.0f
                                        : (scaled - context.expectedMean) / context.expectedStddev);
            if (custom)
                for (const CustomColumn& column : info.columns)
                    rankedPrintCustomCell(info, getCustomColumnValue(cache, key, value, column, node), stream);
            stream.endOfLine();
        }
    }
    stream.clearColumns();
    printNodesWithoutValue(stream, withoutValue);

    // printContextInfo already includes the statistics of the scaled values, so only the unscaled
    // summary is added to it. Without a context both are printed, unless the values are equal.
    if (hasContext) {
        printContextInfo(value, context, stream);
        // Total degree's random-network deviation is a formula, not a fitted
        // table, so the page can say what it is.
        if (key.id == "totalDegreeCentrality")
            paragraph(stream, "The random network's standard deviation is \u221a(p(1\u2212p)/n), p the density, "
                              "n the number of nodes.");
        if (printUnscaledValues) printMeasureValueSummary(value, false, stream);
    } else if (!allEqual) {
        printMeasureValueSummary(value, true, stream);
        if (printUnscaledValues) printMeasureValueSummary(value, false, stream);
    }
}

bool CReportRankedEntity::getCustomTableInfo(CNetCache&, const MeasureKey& key, const MeasureValue&,
                                             CustomTableInfo& info)
{
    info.clear();
    // The id is lower-cased before the search, so both "exclusivity" and "exclusivityComplete" get
    // the extra column. For any other id, `info` is left without columns.
    if (kvr::util::toLower(key.id).find("exclusivity") == std::string::npos) return false;
    info.name = "exclusivity";
    info.addColumn("exclusiveNodes", "Specialty", 80);
    info.emptyText = "No nodes have exclusive connections.";
    return true;
}

// Names the neighbours of a node that have the fewest links themselves, which are the ones behind
// a high exclusivity. Blank for other columns, for a measure with several input graphs, for an
// unknown graph and for an index outside it.
std::string CReportRankedEntity::getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const MeasureValue&,
                                                      const CustomColumn& column, int node) const
{
    if (column.id != "exclusiveNodes" || key.input.graphs.size() != 1) return "";
    const Network& network = cache.net();
    const auto found = network.getGraph(*key.input.graphs.begin(), false);
    if (found == network.graphs.end()) return "";
    const Graph& graph = *found;
    std::vector<int> rowCounts;
    std::vector<int> columnCounts;
    matrix::rowcolsum(static_cast<const SparseMatrixT<float>&>(graph), false, rowCounts, columnCounts);

    // Decides on which side of the graph the node sits. A node on a row has column neighbours,
    // which are named from the target node set and weighed by column totals; a node on a column
    // has the reverse.
    const bool byRow = key.id.find("row") != std::string::npos;
    const auto names = network.getNodeSet(byRow ? graph.id.type.target : graph.id.type.source, false);
    std::vector<std::pair<int, int> > candidates;  // node index, weight
    if (byRow) {
        if (node < 0 || node >= graph.rows()) return "";
        for (auto it = graph.edgesBegin(node); it != graph.edgesEnd(node); ++it)
            candidates.emplace_back(it.alter(), columnCounts[static_cast<std::size_t>(it.alter())]);
    } else {
        if (node < 0 || node >= graph.cols()) return "";
        // The links of a column are found by testing every row, so one cell costs a pass over all
        // rows.
        for (int row = 0; row < graph.rows(); ++row)
            if (graph.isEdge(row, node)) candidates.emplace_back(row, rowCounts[static_cast<std::size_t>(row)]);
    }
    // Starts above any link count a row or column can have: 9 for a graph of 5 rows and 4 columns.
    // The first candidate therefore sets the minimum.
    int minimum = graph.rows() + graph.cols();
    std::vector<std::string> list;
    // Keeps the names that share the lowest weight. For A, B, C with weights 3, 1, 1 the list is
    // first A, is replaced by B and then grows to B, C.
    for (const auto& candidate : candidates) {
        // Without a matching node set the index stands in for the name, so the cell still tells
        // the neighbours apart.
        const std::string name = names != network.nodeSets.end() ? names->getNodeName(candidate.first)
                                                                  : std::to_string(candidate.first);
        if (candidate.second < minimum) {
            minimum = candidate.second;
            list.assign(1, name);
        } else if (candidate.second == minimum) {
            list.push_back(name);
        }
    }
    return velk::utils::createCommaSeparatedString(list.begin(), list.end(), 10);
}

std::string CReportRankedEntity::getCustomColumnValue(CNetCache&, const MeasureKey&, const CustomColumn&, int, int,
                                                      float) const
{
    // Dyad tables have no custom value in this class, so a custom column there shows blank cells.
    return "";
}

// ---------------------------------------------------------------- dyad tables

void CReportRankedEntity::printRankedDyadicMeasure(const std::string& title, const std::string& description,
                                                   bool first, bool descending, CNetCache& cache,
                                                   const MeasureValue& value, const MeasureKey& key,
                                                   OutStream& stream)
{
    // The row and column node sets are looked up before any output, so a missing one throws
    // without leaving half a table in the stream.
    if (!value.isDyadLevel) throw kvr_exception("Cannot print dyad ranked measure output for measure: " + key.id);
    const Graph& graph = value.dyadLevel;
    const Network& network = cache.net();
    const auto rows = network.getNodeSet(graph.id.type.source, false);
    if (rows == network.nodeSets.end())
        throw kvr_exception("Row nodeset for the measure does not exist: " + graph.id.type.source.toString());
    const auto columns = network.getNodeSet(graph.id.type.target, false);
    if (columns == network.nodeSets.end())
        throw kvr_exception("Column nodeset for the measure does not exist: " + graph.id.type.target.toString());
    CustomTableInfo info;
    // The result can be ignored: when it is false, `info` has been cleared and adds no columns.
    getCustomTableInfo(cache, key, value, info);

    const unsigned int capacity = static_cast<unsigned int>(maxRank);
    DyadContainer dyads(capacity);
    kvr::graphalgs::visitors::edges_if_symmetric_one_edge(
        graph, [&](int row, const auto& it) { dyads.add(row, it.alter(), static_cast<float>(it.value())); });
    ranked_entity::printRankedDyadicMeasure(*this, title, description, first, descending, cache, *rows, *columns, key,
                                            info, dyads, stream);
}

// For dyads that were collected elsewhere and have no measure in a cache. The shared function
// still wants a cache, a key and a table info, so empty ones are passed; without custom columns
// the cache is not read for cells.
void CReportRankedEntity::printRankedDyads(const std::string& title, const std::string& description,
                                           bool descending, const CNodeSet& rows, const CNodeSet& columns,
                                           const DyadContainer& dyads, OutStream& stream)
{
    CNetCache empty(measureScript);
    ranked_entity::printRankedDyadicMeasure(*this, title, description, true, descending, empty, rows, columns,
                                            MeasureKey(), CustomTableInfo(), dyads, stream);
}

// ---------------------------------------------------------------- value summaries

void CReportRankedEntity::printMeasureValueSummary(const MeasureValue& value, bool scaled, OutStream& stream)
{
    stream.clearColumns();
    // Without a scale the scaled numbers would be the raw ones under another title.
    if (scaled && value.nodeLevelScale == 0) return;
    if (!printValueSummaries) return;
    const ValueSummary summary = summarize(scaled ? scaledValues(value) : value.nodeLevel);
    const CStatisticsT<float>& s = summary.statistics;
    // Covers a single node as well, whose smallest and largest value are the same.
    if (s.min == s.max) {
        paragraph(stream, "All nodes have the same value.");
        return;
    }
    velk::reports::Table table(stream, "10 10r 10 10r 20 10r", velk::reports::MEASURES_CONTEXT);
    stream.printTitle(OutStream::Title(scaled ? "Value statistics" : "Unscaled value statistics", 6));
    stream.endOfLine();
    stream << "Min:";
    stream.printDecimal(s.min);
    stream << "Mean:";
    stream.printDecimal(s.mean);
    stream << "Lower quartile:";
    stream.printDecimal(summary.quartiles.firstQuartile);
    stream.endOfLine();
    stream << "Max:";
    stream.printDecimal(s.max);
    stream << "Std.dev:";
    stream.printDecimal(s.stdDev);
    stream << "Median:";
    stream.printDecimal(summary.quartiles.median);
    stream.endOfLine();
    // The table has 6 columns; 4 blank cells place the upper quartile below the lower quartile and
    // the median.
    emptyCells(stream, 4);
    stream << "Upper quartile:";
    stream.printDecimal(summary.quartiles.thirdQuartile);
    stream.endOfLine();
    stream.clearColumns();
}

void CReportRankedEntity::printMeasureValueSummary(const Network& firstNetwork, const MeasureValue& firstValue,
                                                   const Network& secondNetwork, const MeasureValue& secondValue,
                                                   bool scaled, OutStream& stream)
{
    stream.clearColumns();
    if (!printValueSummaries) return;
    // Each network is summarised on its own, with its own scale and its own finite values, so the
    // two may cover different numbers of nodes.
    const ValueSummary a = summarize(scaled ? scaledValues(firstValue) : firstValue.nodeLevel);
    const ValueSummary b = summarize(scaled ? scaledValues(secondValue) : secondValue.nodeLevel);
    paragraph(stream, "");
    stream.endOfLine();
    // Four pairs of label and number, the first two for the first network and the last two for the
    // second. The titles each span 4 columns to match.
    velk::reports::Table table(stream, "20 10r 20 10r 20 10r 20 10r", velk::reports::MEASURES_CONTEXT);
    const std::string suffix = scaled ? " value statistics" : " unscaled value statistics";
    stream.printTitle(OutStream::Title(firstNetwork.id + suffix, 4));
    stream.printTitle(OutStream::Title(secondNetwork.id + suffix, 4));
    stream.endOfLine();
    const auto pair = [&](const std::string& label, double number) {
        stream << label;
        stream.printDecimal(number);
    };
    pair("Min:", a.statistics.min);
    pair("Lower quartile:", a.quartiles.firstQuartile);
    pair("Min:", b.statistics.min);
    pair("Lower quartile:", b.quartiles.firstQuartile);
    stream.endOfLine();
    pair("Max:", a.statistics.max);
    pair("Median:", a.quartiles.median);
    pair("Max:", b.statistics.max);
    pair("Median:", b.quartiles.median);
    stream.endOfLine();
    pair("Mean:", a.statistics.mean);
    pair("Upper quartile:", a.quartiles.thirdQuartile);
    pair("Mean:", b.statistics.mean);
    pair("Upper quartile:", b.quartiles.thirdQuartile);
    stream.endOfLine();
    pair("Std.dev:", a.statistics.stdDev);
    // Fills the first network's second pair, so the next deviation starts in the fifth column,
    // under the second network.
    emptyCells(stream, 2);
    pair("Std.dev:", b.statistics.stdDev);
    stream.endOfLine();
    const std::string same = "All nodes have the same value.";
    // An empty span is printed when the values differ; without it the second network's message
    // would slide under the first.
    stream.printSpan(4, a.statistics.min == a.statistics.max ? same : std::string(), OutStream::JUSTIFY_LEFT);
    stream.printSpan(4, b.statistics.min == b.statistics.max ? same : std::string(), OutStream::JUSTIFY_LEFT);
    stream.endOfLine();
    stream.clearColumns();
}

void CReportRankedEntity::printMeasureValueSummary(const std::vector<CollateEntry>& entries, bool scaled,
                                                   OutStream& stream)
{
    stream.clearColumns();
    if (!printValueSummaries) return;
    // As long as `entries`, so index i means the same entry in all three vectors. The slots of
    // invalid entries keep their defaults and are not printed.
    std::vector<CStatisticsT<float> > statistics(entries.size());
    std::vector<kvr::statistics::Quartiles> quartiles(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].valid) continue;
        const MeasureValue& value = entries[i].measure->second;
        const ValueSummary summary = summarize(scaled ? scaledValues(value) : value.nodeLevel);
        statistics[i] = summary.statistics;
        quartiles[i] = summary.quartiles;
    }
    paragraph(stream, "");
    stream.endOfLine();
    velk::reports::Table table(stream, "20 10", velk::reports::MEASURES_CONTEXT);
    // The format string already covers the first entry, so the loop starts at 1 and adds a pair
    // for each further one. Three entries give 6 columns.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        stream.addColumn(OutStream::Column("", 20, OutStream::JUSTIFY_LEFT));
        stream.addColumn(OutStream::Column("", 10, OutStream::JUSTIFY_LEFT));
    }
    for (const CollateEntry& entry : entries)
        stream.printTitle(OutStream::Title(entry.name + (scaled ? " scaled statistics" : " unscaled statistics"), 2));
    stream.endOfLine();
    for (int statistic = 0; statistic < 7; ++statistic)
        printMeasureValueSummaryRow<float>(entries, statistics, quartiles, statistic, stream);
    stream.clearColumns();
}

// Prints one statistic across the entries, as a label and a number for each. The caller walks
// `statistic` from 0 to 6, one row per call.
template <class T>
void printMeasureValueSummaryRow(const std::vector<CReportRankedEntity::CollateEntry>& entries,
                                 const std::vector<CStatisticsT<T> >& statistics,
                                 const std::vector<kvr::statistics::Quartiles>& quartiles, int statistic,
                                 OutStream& stream)
{
    // The order must match the `numbers` array below, as one index reads both: 5 gives "Median:"
    // and the median.
    static const char* const labels[7] = {"Min:",           "Max:",   "Mean:",          "Std.dev:",
                                          "Lower quartile:", "Median:", "Upper quartile:"};
    if (statistic < 0 || statistic > 6) return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An entry without usable numbers still takes its two cells, so the entries after it stay
        // under their own titles. The size tests guard against vectors shorter than `entries`.
        if (!entries[i].valid || i >= statistics.size() || i >= quartiles.size()) {
            emptyCells(stream, 2);
            continue;
        }
        const CStatisticsT<T>& s = statistics[i];
        const kvr::statistics::Quartiles& q = quartiles[i];
        const double numbers[7] = {s.min, s.max, s.mean, s.stdDev, q.firstQuartile, q.median, q.thirdQuartile};
        stream << labels[statistic];
        stream.printDecimal(numbers[statistic]);
    }
    stream.endOfLine();
}
template void printMeasureValueSummaryRow<float>(const std::vector<CReportRankedEntity::CollateEntry>&,
                                                 const std::vector<CStatisticsT<float> >&,
                                                 const std::vector<kvr::statistics::Quartiles>&, int, OutStream&);

// ---------------------------------------------------------------- measure context

bool CReportRankedEntity::getMeasureContext(const MeasureKey& key, const Network& network,
                                            velk::MeasureContextInfo& context) const
{
    // The comparison needs a single input graph, whose size and density describe the random
    // network, and a measure computed without extra parameters.
    if (!useMeasureContext || key.input.graphs.size() != 1 || !key.input.parameters.empty()) return false;
    const auto graph = network.getGraph(*key.input.graphs.begin(), false);
    if (graph == network.graphs.end()) return false;
    double edges = 0;
    double maximum = 0;
    // Size and density are stored before the measure is looked up, so they can be filled although
    // the function returns false. Go by `hasContext`, not by these fields.
    context.size = graph->rows();
    context.density = static_cast<float>(kvr::graphmeasures::density(*graph, edges, maximum));
    const velk::MeasureContextSingleton* contexts = velk::MeasureContextSingleton::getInstance();
    const auto found = contexts->find(key.id);
    if (found == contexts->contexts.end()) {
        context.hasContext = false;
        return false;
    }
    context.expectedMean = (*found)->getExpectedMean(context.size, context.density);
    context.expectedStddev = (*found)->getExpectedStddev(context.size, context.density);
    // Tables and formulas give no number for some sizes (a graph without
    // rows); such a context would only print inf or nan.
    context.hasContext = std::isfinite(context.expectedMean) && std::isfinite(context.expectedStddev);
    return context.hasContext;
}

void CReportRankedEntity::printContextMeasureInput(const MeasureKey& key, const velk::MeasureContextInfo& context,
                                                   OutStream& stream)
{
    // Nothing is printed without a usable context; printRankedMeasure then uses printMeasureInput
    // for the input line.
    if (key.input.graphs.size() != 1 || !context.hasContext) return;
    std::ostringstream graph;
    graph << *key.input.graphs.begin();
    stream.printLine("Input network: " + graph.str() + " (size: " + std::to_string(context.size) +
                     ", density: " + kvr::util::toString(context.density) + ")");
    stream.endOfLine();
}

void CReportRankedEntity::printContextInfo(const MeasureValue& value, const velk::MeasureContextInfo& context,
                                           OutStream& stream)
{
    if (!context.hasContext) return;
    // Scaled values are used because the expected mean and deviation are set against scaled values
    // in the "Context*" column.
    const ValueSummary summary = summarize(scaledValues(value));
    const CStatisticsT<float>& s = summary.statistics;
    stream.clearColumns();
    // The star is the footnote to the "Context*" heading that printRankedMeasure puts over its
    // column, so the two texts belong together.
    paragraph(stream, "* Number of standard deviations from the mean of a random network of the same size and density");
    stream.endOfLine();
    velk::reports::Table table(stream, "10 10r 10 10r 28 10r 20 10r", velk::reports::MEASURES_CONTEXT);
    stream.printTitle(OutStream::Title("Value statistics", 8));
    stream.endOfLine();
    const auto pair = [&](const std::string& label, double number) {
        stream << label;
        stream.printDecimal(number);
    };
    pair("Min:", s.min);
    pair("Mean:", s.mean);
    pair("Mean in random network:", context.expectedMean);
    pair("Lower quartile:", summary.quartiles.firstQuartile);
    stream.endOfLine();
    pair("Max:", s.max);
    pair("Std.dev:", s.stdDev);
    pair("Std.dev in random network:", context.expectedStddev);
    pair("Median:", summary.quartiles.median);
    stream.endOfLine();
    // Six blank cells in a table of 8 columns put the upper quartile into the last pair, below the
    // median.
    emptyCells(stream, 6);
    pair("Upper quartile:", summary.quartiles.thirdQuartile);
    stream.endOfLine();
    stream.clearColumns();
}

// ---------------------------------------------------------------- measure lists

template <class L>
bool CReport::getMeasureGroup(const std::string& group, L& measures) const
{
    // The output is emptied first, so an unknown group gives an empty list and false, not
    // leftovers from an earlier call. Measures are appended in the script's order and duplicates
    // are kept.
    measures.clear();
    const CMeasureScript::Report& entry = getMeasureScriptReport();
    const auto found = entry.getMeasureGroup(group);
    if (found != entry.groups.end())
        for (const auto& measure : found->measures) measures.push_back(measure);
    return !measures.empty();
}
// The template body is in this source file, so another container type needs its own line like this
// one.
template bool CReport::getMeasureGroup<CReportRankedEntity::MeasureVec>(const std::string&,
                                                                        CReportRankedEntity::MeasureVec&) const;

namespace velk {

// Narrows the measures' inputs to one node set: wherever it is a kind of the input's node set it
// takes that place, and other inputs stay as they are. The measures are changed in place.
template <class L>
void specifyInputNodeset(const kvr::NodeSetID& nodeset, L& measures)
{
    for (velk::Measure& measure : measures) {
        // Elements of a std::set cannot be changed in place, so new sets are built and assigned at
        // the end. Two inputs that are both replaced by the same node set merge into one.
        std::set<kvr::NodeSetID> nodesets;
        for (const kvr::NodeSetID& input : measure.input.nodesets) nodesets.insert(nodeset.isA(input) ? nodeset : input);
        std::set<kvr::GraphID> graphs;
        for (const kvr::GraphID& graph : measure.input.graphs) {
            // Source and target are tested separately, so a graph may change on one side, on both
            // or on neither. Its id is kept.
            const kvr::NodeSetID source = nodeset.isA(graph.type.source) ? nodeset : graph.type.source;
            const kvr::NodeSetID target = nodeset.isA(graph.type.target) ? nodeset : graph.type.target;
            graphs.insert(kvr::GraphID(source, target, graph.id));
        }
        measure.input.nodesets = nodesets;
        measure.input.graphs = graphs;
    }
}
template void specifyInputNodeset<CReportRankedEntity::MeasureVec>(const kvr::NodeSetID&,
                                                                   CReportRankedEntity::MeasureVec&);

}  // namespace velk

namespace sna {

// Replaces whatever graphs the measures had with this one, in place. Input node sets and
// parameters are not touched.
template <class L>
void setInputGraph(const kvr::GraphID& graph, L& measures)
{
    for (velk::Measure& measure : measures) {
        measure.input.graphs.clear();
        measure.input.graphs.insert(graph);
    }
}
template void setInputGraph<CReportRankedEntity::MeasureVec>(const kvr::GraphID&, CReportRankedEntity::MeasureVec&);

}  // namespace sna
