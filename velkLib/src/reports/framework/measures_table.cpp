/*
 * Collects measures to be shown as table columns, orders them and prints column labels and
 * top-node tables. add() takes a measure's definition from the catalogue and its inputs and alias
 * from the caller; values are looked up later in a cache by id and input. computeTransform() sorts
 * and removes duplicates in place, so the getters that call it change the table itself. The labels
 * then go to a CSV, HTML or plain text writer. For top-node tables the names are first gathered in
 * a grid with one column per measure and cache, and then printed row by row.
 */
#include "velk/reports/framework/measures_table.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "kelvra/model/node_lookup.h"
#include "kelvra/ranking.h"
#include "kelvra/streams/sentence_break.h"
#include "kelvra/string_utils.h"
#include "velk/measures/measure_strings.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_inputs.h"

namespace {

bool hasLevel(const MeasureValue& value, velk::Measure::EOutputLevel level)
{
    switch (level) {
    case velk::Measure::NODE_LEVEL: return value.isNodeLevel;
    case velk::Measure::GRAPH_LEVEL: return value.isGraphLevel;
    case velk::Measure::DYAD_LEVEL: return value.isDyadLevel;
    }
    return false;
}

bool sameNodeSet(const MeasureValue& value, const kvr::NodeSetID& nodeSet)
{
    // Node set ids are compared without regard to case, so "agent" and "Agent" name the same set.
    return kvr::util::compareNoCase(value.nodeset.id, nodeSet.id) == 0;
}

// The ordered sets compared element by element (a proper prefix first).
template <class S>
int compareSets(const S& a, const S& b)
{
    // Uses the set's own comparator, so the result agrees with the order in which the elements are
    // stored. If neither side is less, the sets are equal and the caller goes on to its next
    // criterion.
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), a.key_comp())) return -1;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), a.key_comp())) return 1;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- measure order

bool CMeasuresTable::Measure::operator<(const Measure& other) const
{
    // Names decide first, then graphs, node sets and parameters. unique() relies on this order to
    // tell what a duplicate is: the same measure with other inputs stays a separate entry, while a
    // different alias alone does not make one.
    if (lastName != other.lastName) return lastName < other.lastName;
    if (firstName != other.firstName) return firstName < other.firstName;
    if (int c = compareSets(input.graphs, other.input.graphs)) return c < 0;
    if (int c = compareSets(input.nodesets, other.input.nodesets)) return c < 0;
    return compareSets(input.parameters, other.input.parameters) < 0;
}

bool CMeasuresTable::Measure::displayLess(const Measure& a, const Measure& b)
{
    // Orders by the displayed name and ignores the inputs, so entries of one name tie and a stable
    // sort leaves them in the order they were added.
    return velk::getMeasureName(a) < velk::getMeasureName(b);
}

// ---------------------------------------------------------------- labels

std::string CMeasuresTable::ColumnLabel::getMeasureName() const
{
    // An alias replaces the whole name. Otherwise last name "Centrality" and first name "Degree"
    // give "Centrality, Degree", and without a first name the comma is dropped.
    if (!alias.empty()) return alias;
    if (nameFirst.empty()) return nameLast;
    return nameLast + ", " + nameFirst;
}

std::string CMeasuresTable::ColumnLabel::getMeasureInputs() const
{
    std::string text;
    // The text is made to be appended to the measure name: inputs A and B give ": A, B", and no
    // inputs give an empty string, so no stray colon appears.
    for (std::size_t i = 0; i < inputs.size(); ++i) text += (i == 0 ? ": " : ", ") + inputs[i];
    return text;
}

std::vector<std::string> breakMeasureNameLines(const std::string& text, int width)
{
    // The sentence breaker already gives a word wider than a line a line of
    // its own and goes on with the words after it.
    std::vector<std::string> lines;
    velk::utils::breakSentence(text, width, lines);
    return lines;
}

// Compares names so that numbers sort by size: "node2" comes before "node10" because 2 is less
// than 10. The first place where both names have a digit decides, and what follows the number is
// not looked at. Such ties keep their node order, because getRowLabels() sorts stably.
bool CMeasuresTable::RowLabel::operator<(const RowLabel& other) const
{
    const std::string& a = getName();
    const std::string& b = other.getName();
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The integer starting at i, read as far as its digits go (saturating).
    auto number = [&](const std::string& text, std::size_t i) {
        long long value = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            value = value * 10 + (text[i] - '0');
            // The cap keeps the next multiplication by 10 well inside long long, however many
            // digits follow. Numbers above INT_MAX therefore compare as equal.
            if (value > INT_MAX) value = INT_MAX;
        }
        return value;
    };
    for (std::size_t i = 0;; ++i) {
        // A name that ends first is the smaller one; two names that end together are equal, and
        // the result is false as a strict ordering requires.
        if (i >= a.size()) return b.size() > a.size();
        if (i >= b.size()) return false;
        if (isDigit(a[i]) && isDigit(b[i])) return number(a, i) < number(b, i);
        // Bytes are compared as signed on every platform, so those from 0x80 upward sort before
        // the ASCII characters whether plain char is signed or not.
        const signed char ca = static_cast<signed char>(a[i]);
        const signed char cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb;
    }
}

// ---------------------------------------------------------------- table

CMeasuresTable::CMeasuresTable(const CMeasureScript& catalogue_) : catalogue(&catalogue_) {}

// Looks the measure up by id and silently drops it when the catalogue does not have it, so the
// table can end up shorter than the list of requests. The catalogue is held by pointer and must
// outlive the table.
void CMeasuresTable::add(const Measure& measure)
{
    const auto found = catalogue->measures.find(velk::Measure(measure.id));
    if (found == catalogue->measures.end()) return;
    // Starts from the catalogue's definition and then overwrites what belongs to this use of the
    // measure: its inputs and its alias. Names and output levels thus come from the catalogue.
    Measure entry(*found);
    entry.input.metaMatrix = measure.input.metaMatrix;
    entry.input.graphs = measure.input.graphs;
    entry.input.nodesets = measure.input.nodesets;
    entry.input.parameters = measure.input.parameters;
    entry.input.matrixRequirements = measure.input.matrixRequirements;
    entry.name = measure.name;
    measures.push_back(entry);
}

void CMeasuresTable::add(const CNetCache& cache, const velk::Measure::EOutputLevel& level)
{
    for (const auto& entry : cache.getMeasureCache().store)
        if (hasLevel(entry.second, level)) add(Measure(entry.first));
}

void CMeasuresTable::add(const CNetCache& cache, const velk::Measure::EOutputLevel& level,
                         const kvr::NodeSetID& nodeSet)
{
    for (const auto& entry : cache.getMeasureCache().store)
        if (hasLevel(entry.second, level) && sameNodeSet(entry.second, nodeSet)) add(Measure(entry.first));
}

// One request can add several columns, one for each cached result with its id, matching inputs and
// the wanted level. Two requests that match the same result add it twice, and it stays so until
// unique() runs.
void CMeasuresTable::add(const CMeasureMultiSetT<velk::Measure>& requested, const CNetCache& cache,
                         const velk::Measure::EOutputLevel& level)
{
    const MeasureStore& store = cache.getMeasureCache().store;
    for (const velk::Measure& request : requested) {
        for (auto it = store.begin(request.id), last = store.end(request.id); it != last; ++it) {
            if (!velk::firstMatchesSecond(it->first.input, request.input) || !hasLevel(it->second, level)) continue;
            Measure measure(it->first);
            // The entry is made from the cached key, which has the exact inputs needed to find the
            // value again. Only the alias is taken over from the request.
            measure.name = request.name;
            add(measure);
        }
    }
}

void CMeasuresTable::add(const CMeasureMultiSetT<velk::Measure>& requested, const CNetCache& cache,
                         const velk::Measure::EOutputLevel& level, const kvr::NodeSetID& nodeSet)
{
    const MeasureStore& store = cache.getMeasureCache().store;
    for (const velk::Measure& request : requested) {
        for (auto it = store.begin(request.id), last = store.end(request.id); it != last; ++it) {
            // Besides inputs and level, the result must belong to the given node set, so that all
            // columns added here can share that set's rows.
            if (!velk::firstMatchesSecond(it->first.input, request.input) || !hasLevel(it->second, level) ||
                !sameNodeSet(it->second, nodeSet))
                continue;
            Measure measure(it->first);
            measure.name = request.name;
            add(measure);
        }
    }
}

void CMeasuresTable::remove(const std::vector<Measure>& removed)
{
    for (const Measure& gone : removed) {
        // Name and input must both match, so removing a measure with one set of inputs leaves its
        // other variants in the table. All equal entries go at once.
        measures.erase(std::remove_if(measures.begin(), measures.end(),
                                      [&](const Measure& m) { return m.sameName(gone) && m.input == gone.input; }),
                       measures.end());
    }
}

bool CMeasuresTable::areMeasures(const CNetCache& cache, const kvr::NodeSetID& nodeSet) const
{
    const MeasureStore& store = cache.getMeasureCache().store;
    for (const Measure& measure : measures) {
        const auto found = store.find(measure.id, measure.input);
        // find() is checked against the end of this id's range, and the entry is read only after
        // that test. One matching measure is enough to answer yes.
        if (found != store.end(measure.id) && found->second.isNodeLevel && sameNodeSet(found->second, nodeSet))
            return true;
    }
    return false;
}

// Tells whether a comparison of the two networks would have a common row. The answer is false if
// either lacks the node set, or if the intersection of the two sets is empty.
bool CMeasuresTable::areNodes(const CNetCache& first, const CNetCache& second, const kvr::NodeSetID& nodeSet) const
{
    const auto a = first.net().getNodeSet(nodeSet, false);
    if (a == first.net().nodeSets.end()) return false;
    const auto b = second.net().getNodeSet(nodeSet, false);
    if (b == second.net().nodeSets.end()) return false;
    CNodeSet common(a->id, 0);
    std::vector<int> posA, posB;
    velk::nodeSetIntersection(*a, *b, common, posA, posB);
    return !posA.empty();
}

void CMeasuresTable::getRowLabels(const CNodeSet& nodes, std::vector<RowLabel>& labels, bool sort)
{
    labels.clear();
    labels.reserve(nodes.nodeIds.size());
    // The original index is stored with the label before sorting. A row that moves, say from place
    // 7 to place 0, still leads back to value 7 of its node.
    for (std::size_t i = 0; i < nodes.nodeIds.size(); ++i)
        labels.push_back(RowLabel{nodes.nodeIds[i], nodes.getNodeTitle(static_cast<int>(i)), static_cast<unsigned>(i)});
    if (sort) std::stable_sort(labels.begin(), labels.end());
}

std::vector<CMeasuresTable::Measure> CMeasuresTable::getNodeLevelMeasures(const CNetCache& cache,
                                                                          const kvr::NodeSetID& nodeSet)
{
    // Runs before the filter, so the result is in display order. It also reorders the table
    // itself, so positions remembered from before the call may no longer fit.
    computeTransform();
    std::vector<Measure> result;
    const MeasureStore& store = cache.getMeasureCache().store;
    for (const Measure& measure : measures) {
        const auto found = store.find(measure.id, measure.input);
        // Keeps only measures whose cached value is node-level and for this node set. Entries with
        // no cached value are passed over rather than reported.
        if (found != store.end(measure.id) && found->second.isNodeLevel && sameNodeSet(found->second, nodeSet))
            result.push_back(measure);
    }
    return result;
}

void CMeasuresTable::getMeasureLabel(const Network& network, const Measure& measure, ColumnLabel& label) const
{
    label.nameFirst = measure.firstName;
    label.nameLast = measure.lastName;
    label.alias = measure.name;
    // The lines are broken at a width of 15 from "last first" without a comma, and they ignore the
    // alias. getMeasureName() is the one that prefers the alias.
    label.nameLines = breakMeasureNameLines(measure.lastName + " " + measure.firstName, 15);
    getMeasureLabelInput(network, measure, label);
}

void CMeasuresTable::getMeasureLabelInput(const Network& network, const Measure& measure, ColumnLabel& label) const
{
    // The label may have been used before, so old inputs are dropped. The order is graphs, node
    // sets, parameters, and the text writer prints them by position, one input per line.
    label.inputs.clear();
    for (const kvr::GraphID& graph : velk::reports::computeGraphInput(*catalogue, network, measure))
        label.inputs.push_back(graph.toString());
    for (const kvr::NodeSetID& nodeSet : measure.input.nodesets) label.inputs.push_back(nodeSet.toString());
    for (const auto& parameter : measure.input.parameters)
        label.inputs.push_back(parameter.name + " = " + parameter.value);
}

// ---------------------------------------------------------------- transforms

void CMeasuresTable::computeTransform()
{
    // The order of the steps matters. Both sorts are stable, so sorting by name first leaves the
    // names in order within the levels: Alpha, Beta and a graph-level Density become Density,
    // Alpha, Beta. Duplicates go last, so the survivor is the first one in the final order.
    if (sortMeasures) sort();
    if (sortMeasuresByLevel) sortByLevel();
    if (removeDuplicates) unique();
}

void CMeasuresTable::sort() { std::stable_sort(measures.begin(), measures.end(), Measure::displayLess); }

void CMeasuresTable::sortByLevel()
{
    // Graph-level measures first, by name among themselves; the others keep
    // their order.
    std::stable_sort(measures.begin(), measures.end(), [](const Measure& a, const Measure& b) {
        const bool ga = a.outputLevel.graphLevel;
        const bool gb = b.outputLevel.graphLevel;
        if (ga != gb) return ga;
        // Two measures that are not graph-level must compare as equal here; that is what lets the
        // stable sort keep their order.
        if (!ga) return false;
        return velk::Measure::LessByName(a, b);
    });
}

void CMeasuresTable::unique()
{
    // The set finds duplicates wherever they stand, so the list need not be sorted first. The
    // first entry of each group is kept, and the order of the others does not change.
    std::set<Measure> seen;
    std::vector<Measure> kept;
    kept.reserve(measures.size());
    for (const Measure& measure : measures)
        if (seen.insert(measure).second) kept.push_back(measure);
    measures.swap(kept);
}

// ---------------------------------------------------------------- printing

void CMeasuresTableText::printColumnLabels(const std::string& title, const ColumnLabels& labels,
                                           velk::utils::OutStream& stream) const
{
    if (stream.isCsv())
        printColumnLabelsCSV(title, labels, stream);
    else if (stream.isHtml())
        printColumnLabelsHtml(title, labels, stream);
    else
        printColumnLabelsText(title, labels, stream);
}

void CMeasuresTableText::printColumnLabelsCSV(const std::string&, const ColumnLabels& labels,
                                              velk::utils::OutStream& stream) const
{
    stream.print("Node ID");
    stream.print("Node Label");
    for (const ColumnLabel& label : labels) stream.print(getColumnLabelCSV(label));
    stream << velk::utils::endl;
}

// In a paired table the measure name spans the two columns of its pair, and only the first label
// of the pair is asked for it. The title cell of the name row is then left blank, and the title
// goes into the heading row below.
void CMeasuresTableText::printColumnLabelsHtml(const std::string& title, const ColumnLabels& labels,
                                               velk::utils::OutStream& stream) const
{
    using Title = velk::utils::OutStream::Title;
    const std::size_t step = labels.paired ? 2 : 1;
    stream.printTitle(Title(labels.paired ? std::string() : title, 1));
    for (std::size_t k = 0; k < labels.size(); k += step) {
        std::string text = labels[k].getMeasureName();
        if (showMeasureInputs) text += labels[k].getMeasureInputs();
        stream.printTitle(Title(text, static_cast<int>(step)));
    }
    stream << velk::utils::endl;
    // The row is printed as soon as one label has a heading; labels without one still print an
    // empty cell, which keeps the columns aligned.
    const bool headings =
        std::any_of(labels.begin(), labels.end(), [](const ColumnLabel& l) { return !l.heading.empty(); });
    if (headings) {
        stream.styles["font-weight"] = "bold";
        stream.print(title);
        for (const ColumnLabel& label : labels) stream.print(label.heading);
        stream << velk::utils::endl;
        // The style was set on the stream itself and would stay on, so it is cleared before
        // anything else is printed.
        stream.clearStyle("font-weight");
    }
    const bool subheadings =
        std::any_of(labels.begin(), labels.end(), [](const ColumnLabel& l) { return !l.subheading.empty(); });
    if (subheadings) {
        stream.print("");
        for (const ColumnLabel& label : labels) stream.print(label.subheading);
        stream << velk::utils::endl;
    }
}

// Plain text has no wrapping inside a cell, so names and inputs are spread over several rows. The
// tallest label sets the number of rows and shorter ones are padded with blanks: names of 1 and 3
// lines take 3 rows.
void CMeasuresTableText::printColumnLabelsText(const std::string& title, const ColumnLabels& labels,
                                               velk::utils::OutStream& stream) const
{
    using Title = velk::utils::OutStream::Title;
    const std::size_t step = labels.paired ? 2 : 1;
    std::size_t nameLines = 0, inputLines = 0;
    for (const ColumnLabel& label : labels) {
        nameLines = std::max(nameLines, label.nameLines.size());
        inputLines = std::max(inputLines, label.inputs.size());
    }
    for (std::size_t i = 0; i < nameLines; ++i) {
        stream.printTitle(Title(i == 0 ? title : std::string(), 1));
        for (std::size_t k = 0; k < labels.size(); k += step) {
            const auto& lines = labels[k].nameLines;
            stream.printTitle(Title(i < lines.size() ? lines[i] : std::string(), static_cast<int>(step)));
        }
        stream << velk::utils::endl;
    }
    for (std::size_t i = 0; i < inputLines; ++i) {
        stream.print("");
        // Unlike the names, inputs are printed one cell per label, with no spanning. The second
        // label of a pair has no inputs of its own and adds a blank cell.
        for (const ColumnLabel& label : labels) stream.print(i < label.inputs.size() ? label.inputs[i] : "");
        stream << velk::utils::endl;
    }
    stream.printUnderlines('-');
    const bool headings =
        std::any_of(labels.begin(), labels.end(), [](const ColumnLabel& l) { return !l.heading.empty(); });
    if (headings) {
        stream.print("");
        for (const ColumnLabel& label : labels) stream.print(label.heading);
        stream << velk::utils::endl;
    }
    const bool subheadings =
        std::any_of(labels.begin(), labels.end(), [](const ColumnLabel& l) { return !l.subheading.empty(); });
    if (subheadings) {
        stream.print("");
        for (const ColumnLabel& label : labels) stream.print(label.subheading);
        stream << velk::utils::endl;
    }
}

// Packs a whole label into one CSV cell, with name, inputs, heading and subheading parted by
// slashes. Name lines "Centrality" and "Degree" with input "A" and heading "case1" give
// "Centrality Degree/A/case1". An alias goes in front of the name with a dash.
std::string CMeasuresTableText::getColumnLabelCSV(const ColumnLabel& label)
{
    std::string text;
    if (!label.alias.empty()) text += label.alias + "-";
    for (std::size_t i = 0; i < label.nameLines.size(); ++i) text += (i == 0 ? "" : " ") + label.nameLines[i];
    if (!label.nameLines.empty()) text += "/";
    for (const std::string& input : label.inputs) text += input + "/";
    if (!label.heading.empty()) text += label.heading + "/";
    if (!label.subheading.empty()) text += label.subheading + "/";
    // Each part brings its own trailing separator, so the last one is cut off. The test is needed
    // because pop_back() on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

std::vector<CMeasuresTable::Measure> CMeasuresTableText::getSortedNodeLevelMeasures()
{
    computeTransform();
    std::vector<Measure> result;
    for (const Measure& measure : measures)
        if (measure.outputLevel.nodeLevel) result.push_back(measure);
    // The result is ordered by operator<, whatever the sort flags say. computeTransform() still
    // matters, since it removes duplicates and settles the order of entries that tie.
    std::stable_sort(result.begin(), result.end());
    return result;
}

namespace {

// The names of the top-ranked nodes of one measure in one cache, at most
// n of them; the node set's size raises the row count.
void fillTopNodeColumn(const CNetCache& cache, const CMeasuresTable::Measure& measure, int n,
                       std::vector<std::vector<std::string> >& grid, std::vector<std::vector<bool> >& filled,
                       std::size_t column, std::size_t& rowCount)
{
    const MeasureStore& store = cache.getMeasureCache().store;
    const auto found = store.find(measure.id, measure.input);
    // Leaving early keeps the column's flags false, so a measure without a node-level value in
    // this cache is printed as a column of dashes.
    if (found == store.end(measure.id) || !found->second.isNodeLevel) return;
    const MeasureValue& value = found->second;
    const auto nodeSet = cache.net().getNodeSet(value.nodeset, false);
    if (nodeSet == cache.net().nodeSets.end()) return;
    // The largest node set met so far sets the row count, so a short column does not cut off a
    // longer one.
    rowCount = std::max(rowCount, nodeSet->nodeIds.size());
    const std::vector<int> ranked = kvr::rank::getRankedIndices(value.nodeLevel, kvr::rank::TOP);
    for (int r = 0; r < n && static_cast<std::size_t>(r) < ranked.size(); ++r) {
        // The ranking comes from the values and may hold an index beyond the node set. Such an
        // index has no name, and its cell stays unfilled.
        if (ranked[static_cast<std::size_t>(r)] >= static_cast<int>(nodeSet->nodeIds.size())) continue;
        grid[static_cast<std::size_t>(r)][column] = nodeSet->getNodeName(ranked[static_cast<std::size_t>(r)]);
        filled[static_cast<std::size_t>(r)][column] = true;
    }
}

void printTopNodeRows(const std::vector<std::vector<std::string> >& grid,
                      const std::vector<std::vector<bool> >& filled, std::size_t rowCount, int n,
                      velk::utils::OutStream& stream)
{
    // A negative n has to stop here: cast to size_t below it would turn into a huge limit, while
    // the grid has no rows at all.
    if (rowCount == 0 || n <= 0) return;
    // Prints the smaller of n and the largest node set. With n = 10 and sets of 4 and 7 nodes
    // there are 7 rows, and the first column shows dashes in rows 5 to 7.
    for (std::size_t r = 0; r < rowCount && r < static_cast<std::size_t>(n); ++r) {
        stream << static_cast<int>(r + 1);
        // The flag, not the text, tells whether a cell was filled, so a node with an empty name is
        // not mistaken for a missing one.
        for (std::size_t c = 0; c < grid[r].size(); ++c) stream.print(filled[r][c] ? grid[r][c] : "-");
        stream << velk::utils::endl;
    }
}

}  // namespace

void CMeasuresTableText::generateTopNode(const CNetCache& cache, int n, velk::utils::OutStream& stream)
{
    stream.clearColumns();
    const std::vector<Measure> nodeMeasures = getSortedNodeLevelMeasures();
    // The rank column comes first, followed by one column per measure in the order of
    // nodeMeasures. Labels and grid use the same order, so a name always stands under its own
    // measure.
    stream.addColumn(velk::utils::OutStream::Column("", 6, velk::utils::OutStream::JUSTIFY_RIGHT));
    ColumnLabels labels;
    for (const Measure& measure : nodeMeasures) {
        ColumnLabel label;
        getMeasureLabel(cache.net(), measure, label);
        labels.push_back(label);
        stream.addColumn(velk::utils::OutStream::Column("", 30));
    }
    // Clamped before the conversion, because a negative n would otherwise ask for an enormous
    // grid.
    const std::size_t rows = static_cast<std::size_t>(std::max(n, 0));
    std::vector<std::vector<std::string> > grid(rows, std::vector<std::string>(nodeMeasures.size()));
    std::vector<std::vector<bool> > filled(rows, std::vector<bool>(nodeMeasures.size(), false));
    std::size_t rowCount = 0;
    for (std::size_t c = 0; c < nodeMeasures.size(); ++c)
        fillTopNodeColumn(cache, nodeMeasures[c], n, grid, filled, c, rowCount);
    printColumnLabels("Rank", labels, stream);
    printTopNodeRows(grid, filled, rowCount, n, stream);
}

void CMeasuresTableText::generateTopNode(const CNetCache& first, const CNetCache& second, int n,
                                         velk::utils::OutStream& stream)
{
    stream.clearColumns();
    const std::vector<Measure> nodeMeasures = getSortedNodeLevelMeasures();
    ColumnLabels labels;
    // Tells the HTML and text writers to take the labels two at a time, so two labels must be
    // added for each measure, the named one first.
    labels.paired = true;
    stream.addColumn(velk::utils::OutStream::Column("", 6, velk::utils::OutStream::JUSTIFY_RIGHT));
    for (const Measure& measure : nodeMeasures) {
        ColumnLabel label;
        getMeasureLabel(first.net(), measure, label);
        label.heading = first.net().id;
        labels.push_back(label);
        // The second label of the pair carries only the other network's id as its heading. The
        // measure name and inputs come from the first label.
        ColumnLabel other;
        other.heading = second.net().id;
        labels.push_back(other);
        stream.addColumn(velk::utils::OutStream::Column("", 30));
        stream.addColumn(velk::utils::OutStream::Column("", 30));
    }
    const std::size_t rows = static_cast<std::size_t>(std::max(n, 0));
    std::vector<std::vector<std::string> > grid(rows, std::vector<std::string>(2 * nodeMeasures.size()));
    std::vector<std::vector<bool> > filled(rows, std::vector<bool>(2 * nodeMeasures.size(), false));
    std::size_t rowCount = 0;
    for (std::size_t i = 0; i < nodeMeasures.size(); ++i) {
        // Measure i owns grid columns 2i and 2i + 1, first cache then second, in the order the
        // labels were added: measure 3 uses columns 6 and 7. Both calls share rowCount, so the
        // larger network decides the number of rows.
        fillTopNodeColumn(first, nodeMeasures[i], n, grid, filled, 2 * i, rowCount);
        fillTopNodeColumn(second, nodeMeasures[i], n, grid, filled, 2 * i + 1, rowCount);
    }
    printColumnLabels("Rank", labels, stream);
    // In plain text the label writer draws its line above the heading row with the network ids, so
    // this one separates that row from the ranks.
    stream.printUnderlines('-');
    printTopNodeRows(grid, filled, rowCount, n, stream);
}
