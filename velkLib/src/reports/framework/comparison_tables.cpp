/*
 * Prints a measure from two networks side by side: a row holds the case 1 node and the case 2 node
 * at the same rank, with their values and the percent change against the same node in the other
 * case. generate() drives the work: it validates, calls the derived class for the text above the
 * table, ranks each side on its own, then writes headers, rows and summaries. A node index belongs
 * to one node set, so the two sides are joined by node id. The derived classes differ in the case
 * titles they pass to the base and in the text they print.
 */
#include "velk/reports/framework/comparison_tables.h"

#include <algorithm>

#include "kelvra/kvr_exception.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

using OutStream = velk::utils::OutStream;

namespace {

// Divides the stored value by the measure's scale unless the raw number is asked for. A scale of 0
// returns the stored number either way, which avoids a division by zero. A stored 6 with a scale
// of 12 gives 0.5, or 6 when unscaled is true. The index must lie inside nodeLevel, because
// operator[] does not check it.
float valueAt(const MeasureValue& value, int index, bool unscaled)
{
    const float raw = value.nodeLevel[static_cast<std::size_t>(index)];
    if (unscaled || value.nodeLevelScale == 0) return raw;
    return raw / value.nodeLevelScale;
}

const char* const kPercentChangeSentence =
    "Each %Diff is (this case \u2212 the other) / this case; the network table's %Difference is (case 2 \u2212 "
    "case 1) / case 1.";

}  // namespace

AbstractComparisonTableGenerator::AbstractComparisonTableGenerator(const Network& firstNetwork_,
                                                                   const MeasureValue& firstValue_,
                                                                   const Network& secondNetwork_,
                                                                   const MeasureValue& secondValue_,
                                                                   const std::string& firstCaseTitle_,
                                                                   const std::string& secondCaseTitle_)
    : firstNetwork(firstNetwork_),
      secondNetwork(secondNetwork_),
      firstValue(firstValue_),
      secondValue(secondValue_),
      firstEntityTitle(velk::reports::capitalize(firstValue_.nodeset.id)),
      secondEntityTitle(velk::reports::capitalize(secondValue_.nodeset.id)),
      firstCaseTitle(firstCaseTitle_),
      secondCaseTitle(secondCaseTitle_)
{
}

// Has to pass before a row is written. The rows use one index for both the node ids and the
// node-level values, and that only works when the two lists have the same length: a set of 10
// nodes with 9 values throws here.
void AbstractComparisonTableGenerator::validate()
{
    if (!firstValue.isNodeLevel || !secondValue.isNodeLevel)
        throw kvr_exception("Cannot print ranked measure output for a graph level measure.");
    const auto check = [](const Network& network, const MeasureValue& value) {
        // With false as the second argument a missing node set shows up as end(), so the exception
        // can name the set that was looked for.
        const auto nodes = network.getNodeSet(value.nodeset, false);
        if (nodes == network.nodeSets.end())
            throw kvr_exception("Output nodeset for the measure does not exist: " + std::string(value.nodeset.id));
        return nodes;
    };
    const auto first = check(firstNetwork, firstValue);
    const auto second = check(secondNetwork, secondValue);
    if (first->nodeIds.size() != firstValue.nodeLevel.size() || second->nodeIds.size() != secondValue.nodeLevel.size())
        throw kvr_exception("Measure value size is not the same size as the nodeset size.");
}

void AbstractComparisonTableGenerator::generate(CReportRankedEntity& entity, bool descending, const std::string& title,
                                                const std::string& description, OutStream& stream)
{
    validate();
    stream.clearColumns();
    const CNodeSet& firstNodes = *firstNetwork.getNodeSet(firstValue.nodeset, true);
    const CNodeSet& secondNodes = *secondNetwork.getNodeSet(secondValue.nodeset, true);
    // One statistics object per side, built from that side's own measure, so a cell is coloured
    // against its own case. They are not const: printValueComparison() stores the current value in
    // them.
    ranked_entity::MeasureValueStats firstStats(firstValue, entity.stddevMultiple);
    ranked_entity::MeasureValueStats secondStats(secondValue, entity.stddevMultiple);
    printTitleAndDescription(entity, title, description, stream);

    std::vector<int> firstRanked, secondRanked;
    entity.getRankedNodesByIndex(firstNodes, firstValue.nodeLevel, descending, entity.maxRank, firstRanked);
    entity.getRankedNodesByIndex(secondNodes, secondValue.nodeLevel, descending, entity.maxRank, secondRanked);
    // One flag decides the layout of both sides, so raw values appear only when the option is on
    // and both measures have a positive scale.
    const bool unscaled =
        firstValue.nodeLevelScale > 0 && secondValue.nodeLevelScale > 0 && entity.printUnscaledValues;
    // The number of cells one side takes in a row: name, value and percent change, plus the raw
    // value and its percent change. It must agree with the spans in printHeaders(). With the rank
    // cell a row has 1 + 2 * 3 = 7 cells, or 1 + 2 * 5 = 11.
    const int empties = unscaled ? 5 : 3;

    if (!firstRanked.empty() || !secondRanked.empty()) {
        printHeaders(unscaled, stream);
        // The two rankings may differ in length. With 10 ranked nodes in case 1 and 6 in case 2
        // there are 10 rows, and the case 2 half of rows 7 to 10 is blank.
        const std::size_t rows = std::max(firstRanked.size(), secondRanked.size());
        for (std::size_t r = 0; r < rows; ++r) {
            stream << static_cast<unsigned>(r + 1);
            // Case 1, then case 2 with the roles exchanged.
            for (int side = 0; side < 2; ++side) {
                const std::vector<int>& ranked = side == 0 ? firstRanked : secondRanked;
                const CNodeSet& nodes = side == 0 ? firstNodes : secondNodes;
                const CNodeSet& otherNodes = side == 0 ? secondNodes : firstNodes;
                const MeasureValue& value = side == 0 ? firstValue : secondValue;
                const MeasureValue& otherValue = side == 0 ? secondValue : firstValue;
                ranked_entity::MeasureValueStats& stats = side == 0 ? firstStats : secondStats;
                if (r < ranked.size()) {
                    printValueComparison(entity, true, nodes, ranked[r], value, stats, otherNodes, otherValue, false,
                                         stream);
                    // The raw pair of cells continues the same node's group, so the name is not
                    // printed a second time.
                    if (unscaled)
                        printValueComparison(entity, false, nodes, ranked[r], value, stats, otherNodes, otherValue,
                                             true, stream);
                } else {
                    // Blank cells keep the row complete. Without them, a case 1 list that runs out
                    // first would let the case 2 cells slide under the case 1 headers.
                    for (int c = 0; c < empties; ++c) stream.print("");
                }
            }
            stream << velk::utils::endl;
        }
    }
    stream << velk::utils::endl;
    // The ranked table's columns are dropped here so that the paragraph below is not laid out in
    // them.
    stream.clearColumns();
    // Each side's percentage is taken from its own value and the network
    // table's from case 1: the page says so.
    if (!firstRanked.empty() || !secondRanked.empty())
        stream.printParagraph(OutStream::Paragraph(80, kPercentChangeSentence));
    entity.printMeasureValueSummary(firstNetwork, firstValue, secondNetwork, secondValue, true, stream);
    if (entity.printUnscaledValues)
        entity.printMeasureValueSummary(firstNetwork, firstValue, secondNetwork, secondValue, false, stream);
}

void AbstractComparisonTableGenerator::printHeaders(bool unscaled, OutStream& stream)
{
    velk::reports::Table table(stream, "4", velk::reports::MEASURES_RANKED);
    const std::string columns = unscaled ? "35 10 20 10 20" : "35 10 20";
    // The same widths are added twice, once per case, after the rank column of width 4. The number
    // of widths in the string has to equal the span used for the case titles below.
    velk::reports::addColumns(stream, columns, velk::reports::COMPARE_FIRST);
    velk::reports::addColumns(stream, columns, velk::reports::COMPARE_SECOND);
    const int span = unscaled ? 5 : 3;
    velk::reports::title_section header(stream);
    stream.printTitle(OutStream::Title("", 1));
    stream.printTitle(OutStream::Title(firstCaseTitle, span));
    stream.printTitle(OutStream::Title(secondCaseTitle, span));
    stream << velk::utils::endl;
    // The titles follow the order in which generate() writes the cells: rank, the case 1 group,
    // the case 2 group. The raw columns are inserted at the end of each group, so a new cell in
    // printValueComparison() needs its title at the matching place.
    std::vector<std::string> titles{"Rank", firstEntityTitle, "Value", "%Diff to Case 2"};
    if (unscaled) titles.insert(titles.end(), {"Unscaled", "%Diff to Case 2"});
    titles.insert(titles.end(), {secondEntityTitle, "Value", "%Diff from Case 1"});
    if (unscaled) titles.insert(titles.end(), {"Unscaled", "%Diff from Case 1"});
    for (const std::string& title : titles) stream.printTitle(OutStream::Title(title, 1));
    stream << velk::utils::endl;
}

// Writes one node's cells for one side: the optional name, the value and the percent change. The
// caller swaps the two cases for the second side, so nothing here depends on which case is being
// printed.
void AbstractComparisonTableGenerator::printValueComparison(CReportRankedEntity& entity, bool printName,
                                                            const CNodeSet& nodes, int index,
                                                            const MeasureValue& value,
                                                            ranked_entity::MeasureValueStats& stats,
                                                            const CNodeSet& otherNodes, const MeasureValue& otherValue,
                                                            bool unscaled, OutStream& stream)
{
    const float shown = valueAt(value, index, unscaled);
    // Both cells of one case take the colour of the scaled value.
    stats.value = valueAt(value, index, false);
    // Built after stats.value is set, because the colour is chosen from stats. The object lives
    // until the function returns, so it covers the name, the value and the last cell, including
    // the early N/A exit.
    velk::reports::color_text_by_value<ranked_entity::MeasureValueStats> color(stats, stream, entity.colorValues);
    if (printName) entity.printNodeName(nodes, index, stream);
    stream.printDecimal(shown);
    // The same node can sit at index 3 in one network and 8 in the other, so it is looked up by
    // id. A node that is absent there, or has no value at that position, gets N/A in place of a
    // percentage.
    const int other = otherNodes.nodeIndex(nodes.nodeIds[static_cast<std::size_t>(index)]);
    if (other < 0 || static_cast<std::size_t>(other) >= otherValue.nodeLevel.size()) {
        stream.print("N/A");
        return;
    }
    // The other value is read with the same unscaled flag, so scaled numbers are compared with
    // scaled ones and raw with raw.
    stream.print(velk::reports::getPercentChange<float>(shown, valueAt(otherValue, other, unscaled), true));
}

// ---------------------------------------------------------------- the two generators

ComparisonTableGenerator::ComparisonTableGenerator(const MeasureKey& key, bool first, const Network& firstNetwork_,
                                                   const MeasureValue& firstValue_, const Network& secondNetwork_,
                                                   const MeasureValue& secondValue_)
    : AbstractComparisonTableGenerator(firstNetwork_, firstValue_, secondNetwork_, secondValue_, firstNetwork_.id,
                                       secondNetwork_.id),
      printFirst(first),
      measureKey(key)
{
}

void ComparisonTableGenerator::printTitleAndDescription(CReportRankedEntity& entity, const std::string& title,
                                                        const std::string& description, OutStream& stream)
{
    // The title and description are printed only by the generator flagged as first, while the
    // measure's inputs are printed every time.
    if (printFirst) ranked_entity::printFirstMeasure(entity, title, description, stream);
    entity.printMeasureInput(measureKey, stream);
}

// Here the measure inputs serve as case titles, where the other generator uses the network ids.
// Both entries are dereferenced in the initializer list, before validate() can run, so they must
// refer to stored measures.
ComparisonCollatedTableGenerator::ComparisonCollatedTableGenerator(const Network& firstNetwork_,
                                                                   velk::netcache::Entry first,
                                                                   const Network& secondNetwork_,
                                                                   velk::netcache::Entry second)
    : AbstractComparisonTableGenerator(firstNetwork_, first->second, secondNetwork_, second->second,
                                       velk::getMeasureInputs(first->first), velk::getMeasureInputs(second->first))
{
}

void ComparisonCollatedTableGenerator::printTitleAndDescription(CReportRankedEntity& entity, const std::string& title,
                                                                const std::string& description, OutStream& stream)
{
    ranked_entity::printFirstMeasure(entity, title, description, stream);
}
