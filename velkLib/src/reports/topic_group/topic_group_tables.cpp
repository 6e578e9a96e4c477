/*
 * Writes the statistics tables of the topic group report and gathers the numbers behind them.
 * Values sit in vectors with one slot per node, and lists of node indices pick the slots that
 * enter a running minimum, maximum, mean and deviation. For the document analysis, features hold
 * one value per document, are summed per agent over the authorship graph, and are then printed for
 * the topic group's agents and again for the agents of interest.
 */
#include "velk/reports/topic_group/topic_group_tables.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute.h"
#include "kelvra/netops/network_utils.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"

using velk::utils::OutStream;

namespace {

const char* const kTgtNotAvailable = "N/A";

// Minimum, maximum, mean and standard deviation; over no value the
// extremes are "N/A" and the mean and deviation 0.
void tgtPrintStatistics(const CRunningStatistics& statistics, OutStream& stream)
{
    const int n = static_cast<int>(statistics.count);
    if (n == 0) {
        stream << kTgtNotAvailable << kTgtNotAvailable;
    } else {
        stream.printDecimal(statistics.min);
        stream.printDecimal(statistics.max);
    }
    const double mean = statistics.count == 0 ? 0.0 : statistics.sum / statistics.count;
    stream.printDecimal(mean);
    const double meanN = n == 0 ? 0.0 : statistics.sum / n;
    // This is the population variance, the mean of the squares less the square of the mean. For
    // the values 2, 4 and 6 the sum is 12 and the sum of squares 56, so it is 56 / 3 - 16 = 2.67
    // and the deviation about 1.63.
    const double variance = n == 0 ? 0.0 : statistics.sumOfSquares / n - meanN * meanN;
    // Rounding can leave the variance of equal values a little below 0, and its square root would
    // be NaN.
    stream.printDecimal(std::sqrt(variance > 0 ? variance : 0.0));
}

// The document tables, then the characteristic tables, over the agents.
void tgtPrintFeatureTables(const std::string& categoryName, const std::vector<float>& documentCounts,
                           const velk::reports::topic_group::DocumentFeatures& features,
                           const std::vector<int>& agents, const std::string& documentsText,
                           const std::string& characteristicsText, OutStream& stream)
{
    using velk::topic_group::getStatistics;
    using velk::topic_group::printStatisticsTable;
    // The per-agent vectors must be filled before this point; the agent list only selects slots
    // from them. A listed agent without documents still adds a 0, which lowers the minimum and the
    // mean.
    stream.printParagraph(OutStream::Paragraph(80, documentsText));
    printStatisticsTable(categoryName + " documents per agent.", getStatistics(documentCounts, agents), stream);
    for (const auto& feature : features)
        printStatisticsTable(feature.name + " documents per agent.", getStatistics(feature.documentsPerAgent, agents),
                             stream);
    stream.printParagraph(OutStream::Paragraph(80, characteristicsText));
    for (const auto& feature : features)
        printStatisticsTable(feature.name + " " + feature.kind + " per agent.",
                             getStatistics(feature.countPerAgent, agents), stream);
    stream.clearColumns();
}

}  // namespace

namespace velk {
namespace topic_group {

// Starts a table of one name column and four value columns, which addRow then fills. A non-empty
// valueTitle puts a row above the headings, where a blank cell of width 1 and a title of width 4
// span the same five columns.
void StatisticsTable::open(const std::string& title, const std::string& rowHeader, const std::string& valueTitle)
{
    stream.clearColumns();
    if (!title.empty()) stream.printParagraph(OutStream::Paragraph(80, title));
    stream.columns("15 15 15 15 15");
    {
        velk::reports::title_section header(stream);
        if (!valueTitle.empty()) {
            stream.printTitle(OutStream::Title("", 1));
            stream.printTitle(OutStream::Title(valueTitle, 4));
            stream.endOfLine();
        }
        stream.printTitle(OutStream::Title(rowHeader, 1));
        for (const char* text : {"Min", "Max", "Mean", "Std.dev"}) stream.printTitle(OutStream::Title(text, 1));
        stream.endOfLine();
    }
}

void StatisticsTable::addRow(const std::string& name, const CRunningStatistics& statistics)
{
    stream << name;
    tgtPrintStatistics(statistics, stream);
    stream.endOfLine();
}

// Takes finished statistics, so only the square root is left to compute. There is no count to test
// as in the overload for running sums, and the extremes are printed as they stand.
void StatisticsTable::addRow(const std::string& name, const CStatistics& statistics)
{
    stream << name;
    stream.printDecimal(statistics.min);
    stream.printDecimal(statistics.max);
    stream.printDecimal(statistics.mean);
    stream.printDecimal(std::sqrt(statistics.variance > 0 ? statistics.variance : 0.0));
    stream.endOfLine();
}

// Prints a complete table for one set of statistics. Its single row needs no name, hence four
// columns and not the five of StatisticsTable.
void printStatisticsTable(const std::string& title, const CRunningStatistics& statistics, OutStream& stream)
{
    stream.clearColumns();
    stream.printParagraph(OutStream::Paragraph(80, title));
    stream.columns("15 15 15 15");
    {
        velk::reports::title_section header(stream);
        for (const char* text : {"Min", "Max", "Mean", "Std.dev"}) stream.printTitle(OutStream::Title(text, 1));
        stream.endOfLine();
    }
    tgtPrintStatistics(statistics, stream);
    stream.endOfLine();
    stream.clearColumns();
}

// Adds up the values at the listed indices. An index outside the vector is skipped, while one
// listed twice counts twice: values 5, 1, 3 with indices 0, 0, 7 give a count of 2 and a sum of
// 10.
template <class T>
CRunningStatistics getStatistics(const std::vector<T>& values, const std::vector<int>& indices)
{
    CRunningStatistics statistics;
    for (const int i : indices)
        if (i >= 0 && static_cast<std::size_t>(i) < values.size())
            statistics += static_cast<double>(values[static_cast<std::size_t>(i)]);
    return statistics;
}

// Covers the values whose index is not listed. Marking the indices first makes a repeated one
// harmless: values 5, 1, 3 with indices 0, 0, 7 add 1 and 3 once each. An empty list gives the
// statistics of the whole vector.
template <class T>
CRunningStatistics getComplementStatistics(const std::vector<T>& values, const std::vector<int>& indices)
{
    std::vector<bool> listed(values.size(), false);
    for (const int i : indices)
        if (i >= 0 && static_cast<std::size_t>(i) < values.size()) listed[static_cast<std::size_t>(i)] = true;
    CRunningStatistics statistics;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!listed[i]) statistics += static_cast<double>(values[i]);
    return statistics;
}

// Writes one cell in each case, so the cells after it stay under their titles. A numeric attribute
// that is not stored as numbers, or has no value at the node, gives an empty cell and not a 0.
void print(const CNodeAttributes::Map::value_type& attribute, int node, OutStream& stream)
{
    const AttributeType type = attribute.first.type;
    const CNodeAttributeValues& values = attribute.second;
    if (type == AttributeType::CATEGORY_NUMBER || type == AttributeType::NUMBER) {
        float value = 0;
        if (values.type == CData::NUMBER && values.hasValue(node) && values.getNumberValue(node, value))
            stream.printDecimal(value);
        else
            stream << "";
        return;
    }
    stream << (values.hasValue(node) ? values.getValueAsString(node) : std::string());
}

void createAgentOfInterestFlowTableColumns(const std::map<kvr::GraphID, GroupFlow>& flows,
                                           velk::reports::Table& table, OutStream& stream)
{
    for (std::size_t i = 0; i < flows.size(); ++i) stream.addColumn(OutStream::Column("", 20));
    std::vector<std::string> titles{"Actor of interest"};
    // The titles follow the key order of the map, so the flow cells of a row have to be written in
    // that order too.
    for (const auto& flow : flows) titles.push_back(flow.first.id);
    table.printTitles(titles);
}

// The templates are defined in this source file, so other source files can link only to the types
// instantiated here.
template CRunningStatistics getStatistics<float>(const std::vector<float>&, const std::vector<int>&);
template CRunningStatistics getComplementStatistics<float>(const std::vector<float>&, const std::vector<int>&);

}  // namespace topic_group

namespace reports {
namespace topic_group {

// Keeps a feature only if some document has a value above 0, so there can be fewer features than
// calls. The per-agent vectors are not touched here; resizeAgents gives them their length.
void DocumentFeatures::add(const std::string& name, const std::string& kind, const std::vector<float>& values)
{
    bool positive = false;
    for (const float value : values) positive = positive || value > 0;
    if (!positive) return;
    DocumentFeature feature;
    feature.values = values;
    feature.name = name;
    feature.kind = kind;
    push_back(std::move(feature));
}

void DocumentFeatures::add(const std::vector<CNodeAttributes::const_iterator>& attributes)
{
    for (const auto& attribute : attributes) {
        const CNodeAttributeValues& column = attribute->second;
        // A missing value stays 0. A column that is not numeric stays 0 throughout and is then
        // dropped by the other overload.
        std::vector<float> values(static_cast<std::size_t>(column.nodeCount), 0.0f);
        if (column.type == CData::NUMBER) {
            for (int node = 0; node < column.nodeCount; ++node) {
                float value = 0;
                if (column.hasValue(node) && column.getNumberValue(node, value))
                    values[static_cast<std::size_t>(node)] = value;
            }
        }
        add(attribute->first.name, "", values);
    }
}

// Besides setting the length, assign overwrites old totals, so one feature list can be analysed
// for several categories in turn without carrying counts over.
void DocumentFeatures::resizeAgents(unsigned n)
{
    for (DocumentFeature& feature : *this) {
        feature.documentsPerAgent.assign(n, 0.0f);
        feature.countPerAgent.assign(n, 0.0f);
    }
}

}  // namespace topic_group
}  // namespace reports
}  // namespace velk

// ---------------------------------------------------------------- report members

template <class T>
void CReportTopicGroup::retain(std::vector<T>& values, const std::vector<int>& indices)
{
    // Sets the values whose index is not listed to 0, in place. The length is kept because
    // positions are indices: 5, 1, 3 with indices 0 and 2 becomes 5, 0, 3, and an empty list
    // zeroes the whole vector.
    std::vector<bool> kept(values.size(), false);
    for (const int i : indices)
        if (i >= 0 && static_cast<std::size_t>(i) < values.size()) kept[static_cast<std::size_t>(i)] = true;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!kept[i]) values[i] = T(0);
}

template void CReportTopicGroup::retain<float>(std::vector<float>&, const std::vector<int>&);

CReportTopicGroup::AttributePositions CReportTopicGroup::getDocumentReferenceIndicatorIterators(CNetCache& cache) const
{
    // The node set must exist: a missing one throws the lookup's message.
    const auto documents = velk::utils::getNodeset(cache.net(), dataScript.documentNodeset, true);
    AttributePositions positions;
    for (const AttributeInfo& property : dataScript.referenceIndicatorProperties) {
        CNodeAttributes::const_iterator found;
        // A property the node set lacks is passed over, so the result can be shorter than the
        // property list, or empty. The iterators point into the network's own attributes and must
        // not outlive them.
        if (documents->nodeAttributes.get(property.name, found)) positions.push_back(found);
    }
    return positions;
}

// Only a stored number above 0 counts, so a negative one does not. The first hit ends the search,
// and an empty attribute list gives false.
bool CReportTopicGroup::hasNonZeroValue(const AttributePositions& attributes, int document) const
{
    for (const auto& attribute : attributes) {
        const CNodeAttributeValues& column = attribute->second;
        float value = 0;
        if (column.type == CData::NUMBER && column.hasValue(document) && column.getNumberValue(document, value) &&
            value > 0)
            return true;
    }
    return false;
}

void CReportTopicGroup::printDocumentFeatureAnalysis(CNetCache& cache, velk::topic_group::Category category,
                                                     const std::vector<bool>& mask, DocumentFeatures& features,
                                                     OutStream& stream)
{
    // Called only for its exception: a missing agent node set stops the report, whereas an
    // authorship graph that cannot be had just ends this analysis without output.
    getAgentNodeset(cache);
    const velk::topic_group::DataGraph<CNetCache> authorship(cache, dataScript.authorshipGraph);
    if (!authorship) return;

    const int agents = authorship->rows();
    std::vector<float> documentCounts(static_cast<std::size_t>(agents), 0.0f);
    features.resizeAgents(static_cast<unsigned>(agents));
    for (int a = 0; a < agents; ++a) {
        const std::size_t agent = static_cast<std::size_t>(a);
        for (auto it = authorship->edgesBegin(a); it != authorship->edgesEnd(a); ++it) {
            const std::size_t d = static_cast<std::size_t>(it.alter());
            // A document past the end of the mask counts as not selected. The value of the link is
            // not read, so each link adds one document.
            if (d >= mask.size() || !mask[d]) continue;
            documentCounts[agent] += 1.0f;
            for (auto& feature : features) {
                if (d >= feature.values.size() || !(feature.values[d] > 0)) continue;
                // An agent with two selected documents whose feature values are 3 and 2 ends with
                // 2 in documentsPerAgent and 5 in countPerAgent.
                feature.documentsPerAgent[agent] += 1.0f;
                feature.countPerAgent[agent] += feature.values[d];
            }
        }
    }

    {
        velk::reports::start_section_without_indent section("Group-Level", stream);
        tgtPrintFeatureTables(
            category.name, documentCounts, features, topicGroupData.topicGroupAgents,
            "This section shows the number of documents having a particular characteristic authored by topic group "
            "nodes.",
            "This section shows the number of document characteristics in documents authored by topic group nodes.",
            stream);
    }
    if (topicGroupData.agentsOfInterest.empty()) return;
    {
        velk::reports::start_section_without_indent section("Maneuverer", stream);
        tgtPrintFeatureTables(category.name, documentCounts, features, topicGroupData.agentsOfInterest,
                              "This section shows the distribution of the number of documents for the nodes of "
                              "interest (from the topic group).",
                              "This section shows the distribution of the number of characteristics in documents "
                              "authored by the nodes of interest (from the topic group).",
                              stream);
    }
}
