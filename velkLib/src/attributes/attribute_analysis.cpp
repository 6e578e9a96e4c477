/*
 * Prints how the attributes and measures of a node set spread over groups of its nodes, as report
 * tables and as CSV files. Groups hold node indices, so a value vector used with them needs one
 * entry per node, in node order. Categorical tables take their counts from a DistributionSource,
 * which works from the members' own values or also from those reached through the graph; numeric
 * tables compare statistics per group with the whole population. For correlations,
 * computeNodeLevelMeasures runs first and computeCorrelations then fills an attribute-by-measure
 * matrix that the printers index. Columns are state of the stream, so several sections clear them
 * when they end.
 */
#include "velk/attributes/attribute_analysis.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "kelvra/containers.h"
#include "kelvra/file_types.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/markup_text.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/attributes.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/measures/measure_strings.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/histogram_data.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/unique_file_names.h"

namespace velk {

using utils::OutStream;

namespace {

// Column titles printed as one row of title cells (the row is left open).
class Titles : public std::vector<std::string> {
public:
    explicit Titles(const std::vector<std::string>& titles) : std::vector<std::string>(titles) {}
    // Appends one title per group in the map's own order. printCategoricalByCategorical walks the
    // same map for its cells, so titles and cells line up as long as both use this order.
    Titles& operator+=(const AttributeAnalysis::GroupMap& groups)
    {
        for (const auto& group : groups) push_back(group.second.label);
        return *this;
    }
};

// Leaves the row open on purpose: the caller ends it with endOfLine(), and forgetting that would
// put the first data cell on the title row.
OutStream& operator<<(OutStream& stream, const Titles& titles)
{
    for (const std::string& title : titles) stream.printTitle(OutStream::Title(title, 1));
    return stream;
}

// Clears the stream's columns when the enclosing section ends.
class ClearColumnsAtEnd {
public:
    explicit ClearColumnsAtEnd(OutStream& stream_) : stream(stream_) {}
    // Runs on an early return or an exception as well, so columns set for one table do not stay on
    // the stream for whatever is printed next.
    ~ClearColumnsAtEnd() { stream.clearColumns(); }
    // A copy would clear the columns a second time, at the end of its own scope, possibly while
    // another table is being printed.
    ClearColumnsAtEnd(const ClearColumnsAtEnd&) = delete;
    ClearColumnsAtEnd& operator=(const ClearColumnsAtEnd&) = delete;

private:
    OutStream& stream;
};

using velk::reports::paragraph;

// The attribute's number per node, 0 where a node has none.
std::vector<float> nodeValues(const CNodeSet& nodeset, const kvr::string_lowercase& attribute)
{
    std::vector<float> values;
    // The result has exactly one entry per node or is all zeros: a failed lookup or a vector of
    // another length is replaced as a whole. Callers index it by node and divide by its size, so a
    // shorter vector must not get through.
    if (!attributes::getNodeValues(nodeset, attribute, values) || values.size() != nodeset.nodeIds.size())
        values.assign(nodeset.nodeIds.size(), 0.0f);
    return values;
}

// The correlations and the CSV group statistics both read node values through this call, which
// applies the scale stored with the measure, so the two work on the same numbers.
std::vector<float> normalizedNodeLevel(const MeasureValue& value)
{
    return kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale);
}

// Percentage of part in whole, truncated; 0 for an empty whole.
int truncatedPercent(double part, double whole)
{
    // Written as a negation so that a NaN whole also ends here, along with zero and negative ones,
    // before the division.
    if (!(whole > 0)) return 0;
    // The cast drops the fraction: 2 of 3 gives 66 and 1 of 3 gives 33, so the percentages of a
    // row may add up to less than 100.
    return static_cast<int>(part / whole * 100.0);
}

int countOf(const attributes::CategoricalValueDistribution& distribution, const std::string& value)
{
    // Looks the value up with find so that a value no member has counts as 0 and the const
    // distribution is left as it is.
    const auto it = distribution.counts.find(value);
    return it == distribution.counts.end() ? 0 : it->second;
}

double herfindahl(const attributes::CategoricalValueDistribution& distribution)
{
    // The index gets the plain counts per value, not shares of the total. In the
    // direct-or-indirect case one node may count for several values, so these counts can add up to
    // more than the number of members.
    std::vector<double> counts;
    for (const auto& entry : distribution.counts) counts.push_back(static_cast<double>(entry.second));
    return kvr::measures::herfindahlHirshmanIndex(counts.begin(), counts.end());
}

// Smallest, mean, largest and population standard deviation of the members'
// values; n = 0 when no member has a value.
struct MemberStatistics {
    std::size_t n = 0;
    double min = 0;
    double max = 0;
    double mean = 0;
    double stdDev = 0;
};

// Takes node indices and a vector indexed by node. The spread is that of a whole population,
// dividing by n and not by n - 1, to match how the members are treated: as the full group, not as
// a sample.
MemberStatistics memberStatistics(const std::vector<int>& members, const std::vector<float>& values)
{
    MemberStatistics out;
    double sum = 0;
    double squares = 0;
    for (int member : members) {
        // An index outside the vector is passed over and not counted in n. The negative test has
        // to come first, because the cast would turn a negative index into a huge one.
        if (member < 0 || static_cast<std::size_t>(member) >= values.size()) continue;
        const double v = values[static_cast<std::size_t>(member)];
        // The first value seeds both bounds. Without the n == 0 test the initial 0 would win, and
        // the values 3 and 5 would show a minimum of 0.
        if (out.n == 0 || v < out.min) out.min = v;
        if (out.n == 0 || v > out.max) out.max = v;
        sum += v;
        squares += v * v;
        ++out.n;
    }
    if (out.n == 0) return out;
    out.mean = sum / static_cast<double>(out.n);
    // Mean of the squares minus square of the mean. For 2, 4 and 6 the sum is 12 and the squares
    // add up to 56, so the variance is 56/3 - 16 = 2.67 and the deviation 1.63.
    const double variance = squares / static_cast<double>(out.n) - out.mean * out.mean;
    // With equal values, rounding can leave a variance slightly below zero; the test keeps the
    // square root from turning it into NaN.
    out.stdDev = variance > 0 ? std::sqrt(variance) : 0.0;
    return out;
}

// Walks the groups a table lists: large enough, and at most maxGroups.
template <class F>
void forListedGroups(const AttributeAnalysis::GroupMap& groups, unsigned minSize, unsigned maxGroups, F&& visit)
{
    // Counts groups that pass the size test, so small ones do not use up the limit. With minSize 2
    // and maxGroups 2, groups of 3, 1, 5 and 4 members lead to visits of the 3 and the 5; the 4
    // ends the walk.
    unsigned listed = 0;
    for (const auto& entry : groups) {
        if (entry.second.members.size() < minSize) continue;
        if (++listed > maxGroups) break;
        visit(entry.second);
    }
}

// Counts the nodes two groups share. std::set_intersection needs sorted ranges and the groups must
// keep their order, hence the sorted copies: {4, 1, 7} and {7, 2, 4} share 4 and 7, which gives 2.
// The cost is two sorts for each pair of groups compared.
std::size_t overlap(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<int> x = a;
    std::vector<int> y = b;
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    std::vector<int> both;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
    return both.size();
}

// One text serves both kinds of output: printDistributionDescription sends it to HTML streams as
// markup and to others through markupText. A change to the wording or the tags has to suit both
// ways.
const char* const kColoringText =
    "If the group mean measure value is greater than one standard deviation(s) above the population mean, then the "
    "group's row is colored <span style='color:red'>red</span>. The row is <span style='color:green'>green</span> "
    "if the group mean is within one standard deviation of the population mean. Finally, the row is colored "
    "<span style='color:blue'>blue</span> if the group mean is less than one standard deviation(s) below the "
    "population mean.";

}  // namespace

// ---------------------------------------------------------------- colouring records

reports::ColorBounds colorBounds(const ContinuousAttributeValuesTest& test)
{
    // By the printed legend, a population mean of 5 with a deviation of 2 makes a group mean of 8
    // red, 6 green and 2 blue.
    reports::ColorBounds bounds;
    bounds.value = test.groupMean;
    bounds.centre = test.populationMean;
    bounds.spread = test.populationStdDev;
    return bounds;
}

reports::ColorBounds colorBounds(const CategoricalAttributeValuesTest& test)
{
    reports::ColorBounds bounds;
    bounds.value = test.groupPercentage;
    bounds.centre = test.getGroupValue();
    // The width of the band is a multiple of the expected percentage: a significance of 1 and an
    // expected 20 give a spread of 20, so the band widens with the expected share.
    bounds.spread = test.significance * test.expectedPercentage;
    return bounds;
}

// ---------------------------------------------------------------- distribution sources

AttributeAnalysis::DistributionSource::DistributionSource(const CNodeSet& nodeset,
                                                          const kvr::string_lowercase& attribute)
    : valueAnalysis(nodeset, attribute)
{
    // The label is set before the values are collected, and getValuesVec later passes on the same
    // member, so both steps work with one label for nodes without a value.
    valueAnalysis.noValueLabel = "No value";
    valueAnalysis.computeCategoricalValues(values);
}

AttributeAnalysis::DistributionSource::~DistributionSource() { values.clear(); }

std::vector<std::string> AttributeAnalysis::DistributionSource::getValuesVec() const
{
    std::vector<std::string> out;
    attributes::getCategoricalValuesVec(values, valueAnalysis.noValueLabel, out);
    return out;
}

attributes::CategoricalValueDistribution AttributeAnalysis::DirectDistributionSource::getPopulationDistribution() const
{
    return valueAnalysis.computeDistribution(values);
}

attributes::CategoricalValueDistribution AttributeAnalysis::DirectDistributionSource::getGroupDistribution(
    const std::vector<int>& members) const
{
    attributes::CategoricalValueDistribution out;
    // The total is the size of the group, so the percentages in the table are shares of its
    // members, whether or not they have a value.
    out.total = static_cast<int>(members.size());
    valueAnalysis.computeDistribution(members, values, out);
    return out;
}

template <class G>
attributes::CategoricalValueDistribution AttributeAnalysis::BatageljDistributionSource<G>::getPopulationDistribution()
    const
{
    // Treats the whole node set as one group by listing every index from 0 to n - 1. The
    // population row is thus worked out by the same rule as the group rows and can be compared
    // with them.
    std::vector<int> nodes(valueAnalysis.nodeSet.nodeIds.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<int>(i);
    return getGroupDistribution(nodes);
}

template <class G>
attributes::CategoricalValueDistribution AttributeAnalysis::BatageljDistributionSource<G>::getGroupDistribution(
    const std::vector<int>& members) const
{
    // The call fills two distributions and this source returns just the spread one; the direct
    // counts are dropped here because the direct table has a source of its own.
    attributes::CategoricalValueDistribution direct;
    attributes::CategoricalValueDistribution spread;
    valueAnalysis.computeBatageljDistribution(graph, members, values, direct, spread);
    // Set after the call, so that percentages refer to the number of members. If 3 of 4 members
    // have or reach a value, the cell shows 75%, and the cells of a row can add up to more than
    // 100%.
    spread.total = static_cast<int>(members.size());
    return spread;
}

// The member templates are defined in this source file, so code elsewhere that uses the source
// with this graph type links against this instantiation.
template class AttributeAnalysis::BatageljDistributionSource<AttributeAnalysis::Graph>;

// ---------------------------------------------------------------- groups, measures, correlations

void AttributeAnalysis::computeCategoricalAttributeGroups(const CNodeSet& nodeset,
                                                          const kvr::string_lowercase& attribute,
                                                          GroupMap& groups) const
{
    // Emptied before any return, so a missing attribute column or a node set without nodes yields
    // no groups and never leaves those of an earlier call.
    groups.clear();
    const auto column = nodeset.nodeAttributes.find(attribute);
    const int n = static_cast<int>(nodeset.nodeIds.size());
    if (column == nodeset.nodeAttributes.end() || n == 0) return;
    kvr::IndexMap<std::string> index;
    std::vector<int> withoutValue;
    for (int i = 0; i < n; ++i) {
        if (!column->second.hasValue(i)) {
            withoutValue.push_back(i);
            continue;
        }
        // A node with several values joins one group for each different label. Group sizes can
        // therefore add up to more than n, and so can the percentages taken from them.
        for (const std::string& text : column->second.getValuesAsStrings(i)) {
            if (text.empty()) continue;
            const std::string label = reports::capitalize(text);
            int id = 0;
            // The index hands back the id for a label, and that id is the key of the group, so
            // texts that differ just in how they were capitalised share a group.
            index.add(label, id);
            auto group = groups.find(id);
            if (group == groups.end()) group = groups.emplace(id, Group(label, {})).first;
            // Two values of one node that capitalise alike put it in once.
            if (group->second.members.empty() || group->second.members.back() != i) group->second.push_back(i);
        }
    }
    // Nodes without a value are set aside during the loop and become a group at the end, so the
    // group exists only if at least one node lacks a value.
    if (!withoutValue.empty()) {
        int id = 0;
        index.add("No Value", id);
        groups[id] = Group("No Value", withoutValue);
    }
}

template <class M>
void AttributeAnalysis::computeNodeLevelMeasures(CNetCache& cache, const kvr::NodeSetID& nodeset, const M& measures,
                                                 MeasureValues& values) const
{
    // Replaces the contents of values with positions in the cache's store, not with copies of the
    // measure values. The printers later read key and value through these positions, so the cache
    // has to outlive them.
    values.clear();
    for (const velk::Measure& measure : measures) {
        const MeasureKey key(measure);
        // Measures the report does not count as script measures are dropped before the cache is
        // asked, so they cause no computation.
        if (!report.isScriptMeasure(key)) continue;
        std::vector<INetCache::StorePosition> positions;
        // Any result other than 1 leaves the measure out of the tables without an error.
        if (cache.getOrComputeMeasure(key, positions) != 1) continue;
        for (const auto& position : positions) {
            const MeasureValue& value = position->second;
            // One measure may yield several results, for different node sets. Those at node level
            // for the wanted node set are kept; the ids are compared without regard to case.
            if (value.isNodeLevel && kvr::util::equalsNoCase(value.nodeset.id, nodeset.id))
                values.push_back(position);
        }
    }
}

// Fills a matrix with a row per attribute that has node values and a column per measure position.
// The node set passed in serves just for its id: the real one is looked up in the cache's network,
// which is why callers may pass an empty shell.
void AttributeAnalysis::computeCorrelations(CNetCache& cache, const CNodeSet& nodeset, const MeasureValues& values,
                                            const std::vector<kvr::string_lowercase>& attributes,
                                            CorrelationResults& results) const
{
    results.attributes.clear();
    std::vector<std::vector<float> > rows;
    const auto& network = cache.net();
    const auto found = network.getNodeSet(nodeset.id, false);
    for (const kvr::string_lowercase& attribute : attributes) {
        // The lookup does not depend on the attribute, so an unknown node set ends the loop on its
        // first pass and leaves an empty result with no rows.
        if (found == network.nodeSets.end()) break;
        std::vector<float> attributeValues;
        // An attribute that is skipped here gets no row, so row numbers follow results.attributes
        // and not the list that was passed in. Printers have to take their row labels from the
        // results.
        if (!attributes::getNodeValues(*found, attribute, attributeValues)) continue;
        std::vector<float> row;
        for (const auto& position : values) {
            const std::vector<float> measureValues = normalizedNodeLevel(position->second);
            // Vectors of another node set cannot be paired node by node.
            const bool comparable = !measureValues.empty() && measureValues.size() == attributeValues.size();
            // A measure that cannot be paired still takes its cell, as 0, because the column
            // number has to stay the position in values. A measure with 50 numbers against an
            // attribute with 60 is such a case.
            row.push_back(comparable
                              ? static_cast<float>(kvr::measures::pearsonCorrelation(measureValues, attributeValues))
                              : 0.0f);
        }
        rows.push_back(row);
        results.attributes.push_back(attribute);
    }
    // The matrix is sized once the rows are known, since skipped attributes make it smaller than
    // the argument list. Three attributes, one of them without values, and four measures give 2 by
    // 4.
    results.correlations.assign(static_cast<int>(rows.size()), static_cast<int>(values.size()), 0.0f);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            results.correlations(static_cast<int>(r), static_cast<int>(c)) = rows[r][c];
}

void AttributeAnalysis::printDistributionDescription(OutStream& stream) const
{
    // The colour words are markup of our own; text streams show the text as
    // it stands and CSV streams drop paragraphs.
    if (stream.isHtml())
        stream.printMarkup(kColoringText);
    else
        paragraph(stream, velk::utils::markupText(kColoringText));
}

// ---------------------------------------------------------------- categorical tables

void AttributeAnalysis::printCategorical(const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                                         const GroupMap& groups, OutStream& stream) const
{
    const DirectDistributionSource source(nodeset, attribute);
    printCategorical(source, groups, stream);
}

void AttributeAnalysis::printCategoricalSpread(const Graph& graph, const CNodeSet& nodeset,
                                               const kvr::string_lowercase& attribute, const GroupMap& groups,
                                               OutStream& stream) const
{
    const BatageljDistributionSource<Graph> source(nodeset, attribute, graph);
    printCategorical(source, groups, stream);
}

// Shared by both categorical tables. The source's virtual calls decide how members are counted;
// isDirectOnly affects nothing but the title and the introduction.
void AttributeAnalysis::printCategorical(const DistributionSource& source, const GroupMap& groups,
                                         OutStream& stream) const
{
    const std::string name = source.valueAnalysis.attributeName;
    const bool direct = source.isDirectOnly();
    const std::string title = "Attribute " + reports::capitalize(name) +
                              (direct ? " (categorical) - Direct" : " (categorical) - Direct or Indirect");
    reports::start_section_without_indent section(title, stream);
    // Declared after the section and so destroyed before it: the columns are cleared while the
    // section is still open.
    ClearColumnsAtEnd clear(stream);
    if (direct) {
        paragraph(stream, "This table shows the percentage of group members that have each value for " + name +
                              ". This is a text or numerical categorical attribute, such as 'Gender' or 'Years "
                              "Experience'.");
    } else {
        paragraph(stream, "This table shows the percentage of group members that directly or indirectly have each "
                          "attribute value. A node indirectly has a value if it has a neighbor (in its group) with "
                          "the value.");
        paragraph(stream, "This is a text or numeric categorical attribute, such as 'Gender' or 'Years Experience'.");
    }
    printDistributionDescription(stream);
    stream.endOfLine();

    const attributes::CategoricalValueDistribution population = source.getPopulationDistribution();
    // One test object serves the whole table; the loop below rewrites its value and percentage for
    // every cell, while the population it was built from stays.
    CategoricalAttributeValuesTest test(population, 1.0);
    // The order of the titles fixes the order of the cells below: label, size, one cell per entry
    // of source.values, then the index. Three values make six columns, and a new title needs a new
    // cell in both the group rows and the final row.
    std::vector<std::string> titles{"Group", "Size"};
    for (const std::string& value : source.values) titles.push_back(reports::capitalize(value));
    titles.push_back("Herfindahl-Hirschman Index");
    {
        // One column per title: the group, its size, each value and the index.
        reports::Table table(stream, "", reports::MEASURES_RANKED);
        for (std::size_t i = 0; i < titles.size(); ++i) stream.addColumn(OutStream::Column("", 10));
        table.printTitles(titles);
    }
    forListedGroups(groups, minGroupSize, maxGroups, [&](const Group& group) {
        stream.print(group.label);
        stream << static_cast<int>(group.members.size());
        const attributes::CategoricalValueDistribution distribution = source.getGroupDistribution(group.members);
        for (const std::string& value : source.values) {
            const int p = truncatedPercent(countOf(distribution, value), distribution.total);
            // Value and percentage are set before the colour object takes the test, so that the
            // colour belongs to this cell and not to the one before.
            test.value = value;
            test.groupPercentage = p;
            // Lives until the end of the loop body, so it covers one cell. The label, the size and
            // the index stay uncoloured.
            reports::color_text_by_value<CategoricalAttributeValuesTest> color(test, stream, true);
            stream.print(reports::getPercent<int>(p, false, 0));
        }
        stream.printDecimal(herfindahl(distribution));
        stream.endOfLine();
    });
    // The closing part sets up its columns afresh, as many as before, repeats the titles and adds
    // the population row for comparison with the groups.
    stream.clearColumns();
    for (std::size_t i = 0; i < titles.size(); ++i) stream.addColumn(OutStream::Column("", 10));
    Titles again(titles);
    // The first title is blanked because the row below carries its own label, "All nodes". The
    // list is never empty, so front() is valid.
    again.front().clear();
    stream << again;
    stream.endOfLine();
    stream.printTitle(OutStream::Title("All nodes", 1));
    stream << population.total;
    for (const std::string& value : source.values)
        stream.print(reports::getPercent<int>(truncatedPercent(countOf(population, value), population.total), false, 0));
    stream.printDecimal(herfindahl(population));
    stream.endOfLine();
}

void AttributeAnalysis::printCategoricalHistogram(const CNodeSet& nodeset, const GroupMap& groups,
                                                  OutStream& stream) const
{
    reports::start_section_without_indent section("Histogram", stream);
    ClearColumnsAtEnd clear(stream);
    paragraph(stream, "This table shows the distribution of values for the attribute.");
    reports::Table table(stream, "20 10 10", reports::MEASURES_RANKED);
    table.printTitles({"Value", "Count", "Percent"});
    // The base is the whole node set, not the listed groups, so leaving out small groups does not
    // raise the others. A group of 5 among 40 nodes shows 12%, cut from 12.5.
    const double n = static_cast<double>(nodeset.nodeIds.size());
    forListedGroups(groups, minGroupSize, maxGroups, [&](const Group& group) {
        stream.print(group.label);
        stream << static_cast<int>(group.members.size());
        stream.print(reports::getPercent<int>(truncatedPercent(static_cast<double>(group.members.size()), n), false, 0));
        stream.endOfLine();
    });
}

// Cross-tabulates two groupings by the number of nodes they share. Neither the minimum size nor
// the group limit applies here: every row group gets a line.
void AttributeAnalysis::printCategoricalByCategorical(const GroupMap& rows, const GroupMap& columns,
                                                      OutStream& stream) const
{
    reports::Table table(stream, "", reports::MEASURES_RANKED);
    // Up to ten column groups are printed as a full matrix with one extra column for the row
    // label, so ten groups make eleven columns. From eleven groups on, a two-column layout lists
    // the largest overlaps as text.
    if (columns.size() <= 10) {
        for (std::size_t i = 0; i <= columns.size(); ++i) stream.addColumn(OutStream::Column("", 15));
        Titles titles({""});
        titles += columns;
        table.printTitles(titles);
        for (const auto& row : rows) {
            stream.printTitle(OutStream::Title(row.second.label, 1));
            for (const auto& column : columns)
                stream << static_cast<unsigned int>(overlap(row.second.members, column.second.members));
            stream.endOfLine();
        }
        return;
    }
    stream.columns("20 50");
    table.printTitles({"", "Most frequent attribute values"});
    for (const auto& row : rows) {
        stream.printTitle(OutStream::Title(row.second.label, 1));
        // Largest overlaps first; among equals the earlier column group.
        std::vector<std::pair<std::size_t, const Group*> > ranked;
        for (const auto& column : columns)
            ranked.emplace_back(overlap(row.second.members, column.second.members), &column.second);
        // The entries point at groups inside columns, which is not changed here, so sorting moves
        // pairs and pointers but copies no member lists.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::ostringstream list;
        for (std::size_t i = 0; i < ranked.size() && i < 10; ++i) {
            // The list is sorted from large to small, so the first zero means that the rest are
            // zero too. Overlaps of 0, 3, 5 and 3 for A, B, C and D print as C (5), B (3), D (3);
            // a row that shares nothing prints an empty cell.
            if (ranked[i].first == 0) break;
            if (i > 0) list << ", ";
            list << ranked[i].second->label << " (" << static_cast<double>(ranked[i].first) << ")";
        }
        stream.print(list.str());
        stream.endOfLine();
    }
}

// ---------------------------------------------------------------- numeric attributes and measures

void AttributeAnalysis::printAttributeAnalysis(const Graph& graph, const CNodeSet& nodeset,
                                               const std::vector<kvr::string_lowercase>& attributeNames,
                                               const GroupMap& groups, OutStream& stream) const
{
    for (const kvr::string_lowercase& attribute : attributeNames) {
        const attributes::ValueAnalysis values(nodeset, attribute);
        // Categorical is tested first, so an attribute that passes both tests gets the two
        // categorical tables and not the numeric one. An attribute that passes neither is left
        // out.
        if (values.isCategorical(attribute)) {
            printCategorical(nodeset, attribute, groups, stream);
            printCategoricalSpread(graph, nodeset, attribute, groups, stream);
        } else if (values.isContinuous(attribute)) {
            printContinuous(nodeset, attribute, groups, stream);
        }
    }
}

void AttributeAnalysis::printContinuous(const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                                        const GroupMap& groups, OutStream& stream) const
{
    const std::string name = attribute;
    reports::start_section_without_indent section("Attribute " + reports::capitalize(name) + " (numeric)", stream);
    ClearColumnsAtEnd clear(stream);
    paragraph(stream, "This table shows the percentage of group members that have each value for " + name +
                          ". This is a numeric attribute, which means that we can take averages and other "
                          "statistics.");
    printDistributionDescription(stream);
    stream.endOfLine();
    // Nodes without a value enter the table as 0 and count in every statistic: members with 4 and
    // with no value have a minimum of 0 and a mean of 2.
    printCategoricalByContinuous(groups, nodeValues(nodeset, attribute), stream);
}

// Used for attributes and for measures alike. The values must be in the node order that the
// groups' member indices refer to, since nothing but the index ties a member to its number.
void AttributeAnalysis::printCategoricalByContinuous(const GroupMap& groups, const std::vector<float>& values,
                                                     OutStream& stream) const
{
    // Computed over the whole vector, so nodes that belong to no listed group still shape the mean
    // and deviation the rows are coloured by.
    const CStatisticsT<float> population(values);
    const std::vector<std::string> titles{"Group", "Size", "Min", "Mean", "Max", "Std.dev"};
    {
        reports::Table table(stream, "", reports::MEASURES_RANKED);
        for (int i = 0; i < 6; ++i) stream.addColumn(OutStream::Column("", 10));
        table.printTitles(titles);
    }
    forListedGroups(groups, minGroupSize, maxGroups, [&](const Group& group) {
        const MemberStatistics stats = memberStatistics(group.members, values);
        ContinuousAttributeValuesTest test;
        test.groupMean = stats.mean;
        test.populationMean = population.mean;
        test.populationStdDev = population.stdDev;
        // Created before the first cell and kept until the lambda returns, so the whole row takes
        // the colour, unlike the categorical table, where it covers a single cell.
        reports::color_text_by_value<ContinuousAttributeValuesTest> color(test, stream, true);
        // Leaves just this group's visit, not the table. forListedGroups has counted the group by
        // then, so it still uses up one place of the limit although no row is printed.
        if (stats.n == 0) return;
        stream.print(group.label);
        // The size shown is the number of members that had a usable index into the values, the
        // same n the mean is divided by.
        stream.printDecimal(static_cast<double>(stats.n));
        stream.printDecimal(stats.min);
        stream.printDecimal(stats.mean);
        stream.printDecimal(stats.max);
        stream.printDecimal(stats.stdDev);
        stream.endOfLine();
    });
    stream.clearColumns();
    for (int i = 0; i < 6; ++i) stream.addColumn(OutStream::Column("", 10));
    Titles again(titles);
    again.front().clear();
    stream << again;
    stream.endOfLine();
    stream.printTitle(OutStream::Title("All nodes", 1));
    stream.printDecimal(population.count);
    stream.printDecimal(population.min);
    stream.printDecimal(population.mean);
    stream.printDecimal(population.max);
    stream.printDecimal(population.stdDev);
    stream.endOfLine();
}

void AttributeAnalysis::printMeasureAnalysis(const Measure& measure, const std::vector<float>& values,
                                             const GroupMap& groups, bool withInput, OutStream& stream) const
{
    std::string title = report.getMeasureName(measure);
    const std::string inputs = getMeasureInputs(measure);
    // When the inputs are not printed under the heading, they go into the title, so that tables of
    // one measure with different inputs can be told apart.
    if (!withInput && !inputs.empty()) title += ", " + inputs;
    reports::start_section_without_indent section(title, stream);
    if (withInput) {
        report.printMeasureInput(MeasureKey(measure), stream);
        printMeasureAnalysisDescription(stream);
        stream.endOfLine();
    }
    printCategoricalByContinuous(groups, values, stream);
}

void AttributeAnalysis::printMeasureAnalysisDescription(OutStream& stream) const
{
    paragraph(stream, "These tables show how the measure values are distributed across each group.");
    paragraph(stream, "Each table shows the min, mean, max, and std.dev values for members of each group. These "
                      "group values are also compared with the values of the nodes as a whole (i.e. the "
                      "population).");
    printDistributionDescription(stream);
}

void AttributeAnalysis::printContinuousStatisticsTable(const CNodeSet& nodeset,
                                                       const std::vector<kvr::string_lowercase>& attributeNames,
                                                       OutStream& stream) const
{
    reports::start_section section("General Statistics", stream);
    paragraph(stream, "This table shows statistics for the values of each continuous attribute. A missing attribute "
                      "value is treated as a zero.");
    printContinuousStatisticsTableCells(nodeset, attributeNames, stream);
}

// Prints the bare table without a section or introduction, so the report and the CSV file can
// share it. It is static and takes all it needs from its arguments.
void AttributeAnalysis::printContinuousStatisticsTableCells(const CNodeSet& nodeset,
                                                            const std::vector<kvr::string_lowercase>& attributeNames,
                                                            OutStream& stream)
{
    reports::Table table(stream, "", reports::MEASURES_RANKED);
    for (int i = 0; i < 5; ++i) stream.addColumn(OutStream::Column("", 20));
    table.printTitles({"Attribute", "Min", "Mean", "Max", "Std.dev"});
    for (const kvr::string_lowercase& attribute : attributeNames) {
        // The vector has an entry for every node, so min and mean include a 0 for each node
        // without a value.
        const CStatisticsT<float> stats(nodeValues(nodeset, attribute));
        stream.print(attribute);
        stream.printDecimal(stats.min);
        stream.printDecimal(stats.mean);
        stream.printDecimal(stats.max);
        stream.printDecimal(stats.stdDev);
        stream.endOfLine();
    }
}

void AttributeAnalysis::printContinuousHistogramTable(const CNodeSet& nodeset,
                                                      const std::vector<kvr::string_lowercase>& attributeNames,
                                                      int bins, OutStream& stream) const
{
    reports::start_section section("Histogram", stream);
    paragraph(stream,
              "This table shows the distribution of values for the attributes across 10 equal-sized bins (e.g. if "
              "the attribute values are in the range [3,43] then each bin has size (43 - 3)/10 = 4, and Bin 1 "
              "contains values [3,7), Bin 2 contains values [7, 10), and so on to Bin 10 which contains values "
              "[40,43] : note the closed interval of Bin 10). The range of values that each bin contains varies by "
              "attribute.");
    printContinuousHistogramTableCells(nodeset, attributeNames, bins, stream);
}

// Serves the report and the CSV file. The columns are one for the attribute plus one per bin, so
// ten bins make eleven; the stream keeps them until its owner clears them.
void AttributeAnalysis::printContinuousHistogramTableCells(const CNodeSet& nodeset,
                                                           const std::vector<kvr::string_lowercase>& attributeNames,
                                                           int bins, OutStream& stream)
{
    stream.addColumn(OutStream::Column("", 20));
    for (int k = 0; k < bins; ++k) stream.addColumn(OutStream::Column("", 10));
    stream.printTitle(OutStream::Title("Attribute", 1));
    // Titles count from 1 while the histogram's keys count from 0, so "Bin 1" stands above key 0.
    // The loop over the cells starts at 0 for that reason.
    for (int k = 1; k <= bins; ++k) stream.printTitle(OutStream::Title("Bin " + std::to_string(k), 1));
    stream.endOfLine();
    for (const kvr::string_lowercase& attribute : attributeNames) {
        stream.print(attribute);
        const std::vector<float> values = nodeValues(nodeset, attribute);
        reports::HistogramData<int> histogram;
        histogram.createBins(values, bins);
        for (int k = 0; k < bins; ++k) {
            // A bin that got no values may have no entry, and find() then gives a count of 0
            // without adding one.
            const auto it = histogram.find(k);
            const double count = it == histogram.end() ? 0.0 : static_cast<double>(it->second);
            // A node set without nodes shows 0%.
            const double percent = values.empty() ? 0.0 : count * 100.0 / static_cast<double>(values.size());
            // The share is taken of all nodes, including those that entered as 0. A bin with 3 of
            // 8 values prints as 37.5 percent, with no truncation to whole numbers.
            stream.print(reports::getPercent<double>(percent, false, 2));
        }
        stream.endOfLine();
    }
}

template <class M>
void AttributeAnalysis::printContinuousCorrelationTable(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                                        const M& measures,
                                                        const std::vector<kvr::string_lowercase>& attributeNames,
                                                        bool transposed, OutStream& stream) const
{
    MeasureValues values;
    computeNodeLevelMeasures(cache, nodeset, measures, values);
    CorrelationResults results;
    // The node set is a shell that carries just the id; computeCorrelations finds the real one in
    // the cache's network. The measures have to be collected beforehand, as their number and order
    // define the matrix columns.
    computeCorrelations(cache, CNodeSet(nodeset, 0), values, attributeNames, results);
    if (transposed)
        printContinuousCorrelationTableTransposed(values, results, stream);
    else
        printContinuousCorrelationTable(values, results, stream);
}

namespace {

void correlationIntroduction(OutStream& stream)
{
    paragraph(stream, "This table contains the correlations between the continuous attributes and measures. A "
                      "missing attribute value is treated as a zero.");
    stream.endOfLine();
}

}  // namespace

void AttributeAnalysis::printContinuousCorrelationTable(const MeasureValues& values, const CorrelationResults& results,
                                                        OutStream& stream) const
{
    reports::start_section section("Correlation Table", stream);
    correlationIntroduction(stream);
    reports::Table table(stream, "", reports::MEASURES_RANKED);
    // One column more than there are measures, for the attribute name in front. The blank first
    // title below fills that place in the title row.
    for (std::size_t i = 0; i <= values.size(); ++i) stream.addColumn(OutStream::Column("", 20));
    std::vector<std::string> titles{""};
    for (const auto& position : values) titles.push_back(position->first.id);
    table.printTitles(titles);
    for (std::size_t r = 0; r < results.attributes.size(); ++r) {
        stream.print(results.attributes[r]);
        for (std::size_t c = 0; c < values.size(); ++c)
            stream.printDecimal(results.correlations(static_cast<int>(r), static_cast<int>(c)));
        stream.endOfLine();
    }
}

void AttributeAnalysis::printContinuousCorrelationTableTransposed(const MeasureValues& values,
                                                                  const CorrelationResults& results,
                                                                  OutStream& stream) const
{
    reports::start_section section("Correlation Table", stream);
    correlationIntroduction(stream);
    reports::Table table(stream, "", reports::MEASURES_RANKED);
    // Two leading columns, for the measure's name and its inputs, come before the attributes:
    // three attributes make five columns.
    for (std::size_t i = 0; i < results.attributes.size() + 2; ++i) stream.addColumn(OutStream::Column("", 20));
    std::vector<std::string> titles{"Measure", "Measure Inputs"};
    for (const auto& attribute : results.attributes) titles.push_back(attribute);
    table.printTitles(titles);
    for (std::size_t c = 0; c < values.size(); ++c) {
        stream.print(report.getMeasureName(values[c]->first));
        stream.print(getMeasureInputs(values[c]->first));
        for (std::size_t r = 0; r < results.attributes.size(); ++r)
            stream.printDecimal(results.correlations(static_cast<int>(r), static_cast<int>(c)));
        stream.endOfLine();
    }
}

// The CSV form of the transposed table, with a line per measure. It has no section or
// introduction, and the single measure column takes its text from names.
void AttributeAnalysis::printContinuousCorrelationTableCsv(const MeasureValues& values,
                                                           const CorrelationResults& results, MeasureKeyNames& names,
                                                           OutStream& stream) const
{
    for (std::size_t i = 0; i <= results.attributes.size(); ++i) stream.addColumn(OutStream::Column("", 20));
    stream.printTitle(OutStream::Title("Measure", 1));
    for (const auto& attribute : results.attributes) stream.printTitle(OutStream::Title(attribute, 1));
    stream.endOfLine();
    for (std::size_t c = 0; c < values.size(); ++c) {
        // The group statistics file asks names with the same kind of key and the same second
        // argument, so a measure can be matched between the two files.
        stream.print(names.get(dynamic::MeasureKey(values[c]->first), ""));
        for (std::size_t r = 0; r < results.attributes.size(); ++r)
            stream.printDecimal(results.correlations(static_cast<int>(r), static_cast<int>(c)));
        stream.endOfLine();
    }
}

// ---------------------------------------------------------------- CSV files

template <class M>
void AttributeAnalysis::printAttributeAnalysisCsv(const std::string& fileName, CNetCache& cache,
                                                  const kvr::NodeSetID& nodesetId, const M& measures,
                                                  MeasureKeyNames& names) const
{
    const auto& network = cache.net();
    const CNodeSet& nodeset = *utils::getNodeset(network, nodesetId, true);
    std::string directory, base, extension;
    // The directory and base of the given file name are reused for all files written here, while
    // its extension is dropped, since each file adds its own ending.
    kvr::filename::getFilenameParts(fileName, directory, base, extension);
    // Ids from the data never lead the file out of the output folder.
    const std::string prefix =
        directory + base + "-" +
        report.uniqueNamePart(reports::idOwner({"attributes", network.id, std::string(nodeset.id.id)}),
                              sanitizeFileNamePart(network.id) + "-" + sanitizeFileNamePart(nodeset.id.id));
    std::vector<kvr::string_lowercase> categorical, continuous;
    attributes::getAttributeIds(nodeset, categorical, continuous);
    // Leaves before any measure is computed, so a node set without attributes costs no computation
    // and produces no file.
    if (categorical.empty() && continuous.empty()) return;
    MeasureValues values;
    // Collected once for both halves below: the correlations of continuous attributes and the
    // group statistics of categorical ones.
    computeNodeLevelMeasures(cache, nodeset.id, measures, values);

    if (!continuous.empty()) {
        {
            // Each file stream has a block of its own, so it is destroyed before the next file is
            // opened.
            reports::auto_csv_stream file(report, prefix + "-continuous-attribute-statistics.csv");
            printContinuousStatisticsTableCells(nodeset, continuous, file);
        }
        {
            CorrelationResults results;
            // Worked out before the stream is created, so an exception during the computation does
            // not leave a file behind that was opened for it.
            computeCorrelations(cache, CNodeSet(nodeset.id, 0), values, continuous, results);
            reports::auto_csv_stream file(report, prefix + "-continuous-attribute-correlations.csv");
            printContinuousCorrelationTableCsv(values, results, names, file);
        }
        {
            reports::auto_csv_stream file(report, prefix + "-continuous-attribute-histogram.csv");
            printContinuousHistogramTableCells(nodeset, continuous, 10, file);
        }
    }
    if (categorical.empty()) return;
    const double n = static_cast<double>(nodeset.nodeIds.size());
    {
        reports::auto_csv_stream file(report, prefix + "-categorical-attribute-histogram.csv");
        file.columns("20 10 10 10");
        file << Titles({"Attribute", "Group", "Count", "Percent"});
        file.endOfLine();
        for (const kvr::string_lowercase& attribute : categorical) {
            GroupMap groups;
            computeCategoricalAttributeGroups(nodeset, attribute, groups);
            // All groups are written here: the minimum size and the group limit of the report
            // tables do not apply to the CSV files.
            for (const auto& group : groups) {
                const double count = static_cast<double>(group.second.members.size());
                file.print(attribute);
                file.print(group.second.label);
                file << static_cast<int>(group.second.members.size());
                // The percentage keeps its fraction, unlike in the report's histogram: 5 of 40
                // nodes is 12.5 here and 12 there. The test on n avoids a division by zero.
                file.print(reports::getPercent<double>(n > 0 ? count * 100.0 / n : 0.0, true, 2));
                file.endOfLine();
            }
        }
    }
    {
        reports::auto_csv_stream file(report, prefix + "-categorical-attribute-measure-statistics.csv");
        file.columns("20 20 20 10 10 10 10");
        file << Titles({"Attribute", "Measure", "Group", "Min", "Mean", "Max", "Stddev"});
        file.endOfLine();
        for (const kvr::string_lowercase& attribute : categorical) {
            GroupMap groups;
            computeCategoricalAttributeGroups(nodeset, attribute, groups);
            for (const auto& position : values) {
                // Normalised outside the group loop, because the result depends on the measure
                // alone and is shared by all groups of the attribute.
                const std::vector<float> normalized = normalizedNodeLevel(position->second);
                const std::string measureName = names.get(dynamic::MeasureKey(position->first), "");
                for (const auto& group : groups) {
                    // A group without usable values still gets its line, with zeros from the
                    // initial MemberStatistics, so every attribute, measure and group combination
                    // is present. The report table leaves such a group out.
                    const MemberStatistics stats = memberStatistics(group.second.members, normalized);
                    file.print(attribute);
                    file.print(measureName);
                    file.print(group.second.label);
                    file.printDecimal(stats.min);
                    file.printDecimal(stats.mean);
                    file.printDecimal(stats.max);
                    file.printDecimal(stats.stdDev);
                    file.endOfLine();
                }
            }
        }
    }
}

using RankedMeasures = CReportRankedEntity::MeasureVec;
// The template bodies are in this source file, so callers elsewhere can use just the list types
// instantiated here. Another container of measures needs its own lines for these three members.
template void AttributeAnalysis::computeNodeLevelMeasures<RankedMeasures>(CNetCache&, const kvr::NodeSetID&,
                                                                          const RankedMeasures&,
                                                                          MeasureValues&) const;
template void AttributeAnalysis::printContinuousCorrelationTable<RankedMeasures>(
    CNetCache&, const kvr::NodeSetID&, const RankedMeasures&, const std::vector<kvr::string_lowercase>&, bool,
    OutStream&) const;
template void AttributeAnalysis::printAttributeAnalysisCsv<RankedMeasures>(const std::string&, CNetCache&,
                                                                           const kvr::NodeSetID&,
                                                                           const RankedMeasures&,
                                                                           MeasureKeyNames&) const;

}  // namespace velk

namespace velk {
namespace reports {
// An explicit instantiation by this unqualified name has to stand in the template's own namespace,
// hence the reopened reports namespace. A further test type needs a colorBounds overload and a
// line here.
template class color_text_by_value<velk::ContinuousAttributeValuesTest>;
template class color_text_by_value<velk::CategoricalAttributeValuesTest>;
}  // namespace reports
}  // namespace velk
