/*
 * Holds a clustering history as a starting partition and a list of joins with levels, and replays
 * it in several forms. computePermutation orders the nodes so that merged groups stand side by
 * side; the text diagrams use that order for their columns, so it has to run before them.
 * getPartitionGraph lists the groups level by level, and getJoinGraph turns the joins into edges.
 * CPartitionDiagram draws the same picture on a report stream, with node names, using the replay
 * and label helpers of HierarchicalClusters.
 */
#include "kelvra/clustering/hierarchical_clusters.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <ostream>
#include <utility>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace graphalgs {

namespace {

std::string rightAligned(const std::string& text, std::size_t width)
{
    // Text that is too long is returned whole, not cut.
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

std::size_t decimalDigits(long long value)
{
    return kvr::util::toString(static_cast<int>(value)).size();
}

// Every join names nodes of the n-node history; a history from elsewhere
// (a file, the host) may not.
void checkJoinNodes(const std::vector<HierarchicalClusters::Join>& joins, std::size_t n)
{
    for (const auto& join : joins)
        if (join.source < 0 || join.target < 0 || static_cast<std::size_t>(join.source) >= n ||
            static_cast<std::size_t>(join.target) >= n)
            throw kvr_exception("Join of nodes " + kvr::util::toString(join.source) + " and " +
                                kvr::util::toString(join.target) + " lies outside the " +
                                kvr::util::toString(static_cast<int>(n)) + " nodes of the hierarchy.");
}

// Maximal runs of consecutive permutation entries in one group: their lengths.
std::vector<int> runLengths(const std::vector<int>& permutation, const std::vector<int>& groupOf)
{
    // Permutation {2, 0, 1} with groups {5, 5, 7} reads as 7, 5, 5 and gives runs {1, 2}. A group
    // whose nodes are not adjacent in the permutation yields several runs.
    std::vector<int> runs;
    for (std::size_t i = 0; i < permutation.size();) {
        const auto groupAt = [&](std::size_t k) {
            const int v = permutation[k];
            if (v < 0 || static_cast<std::size_t>(v) >= groupOf.size())
                throw kvr_exception("Permutation entry " + kvr::util::toString(v) + " is not a node of the partition.");
            return groupOf[static_cast<std::size_t>(v)];
        };
        const int g = groupAt(i);
        std::size_t j = i + 1;
        while (j < permutation.size() && groupAt(j) == g) ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

}  // namespace

// ---------------------------------------------------------------------------- Join

HierarchicalClusters::Join::Join(int source_, int target_, int level_, int value)
    : source(source_), target(target_), level(level_), label(kvr::util::toString(value))
{
}

HierarchicalClusters::Join::Join(int source_, int target_, int level_, double value)
    : source(source_), target(target_), level(level_), label(toString<double>(value))
{
}

template <class T>
std::string HierarchicalClusters::Join::toString(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    // Gives positive numbers a sign so that they take the same width as negative ones: 0.5 becomes
    // +0.5000 beside -0.2500. Text starting with n or i is nan or inf and stays bare.
    if (text.empty() || (text[0] != '-' && text[0] != 'n' && text[0] != 'i')) text.insert(text.begin(), '+');
    return text;
}

template std::string HierarchicalClusters::Join::toString<double>(double);
template std::string HierarchicalClusters::Join::toString<float>(float);

// ---------------------------------------------------------------------------- history

void HierarchicalClusters::resize(int n)
{
    // A negative n counts as 0. Entries that exist already are kept and new ones start at 0, so
    // the permutation is not a real node order until it is computed.
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    initialPartition.groupOf.resize(size, 0);
    finalPartition.groupOf.resize(size, 0);
    permutation.resize(size, 0);
}

void HierarchicalClusters::clear()
{
    initialPartition.clear();
    permutation.clear();
    joins.clear();
}

void HierarchicalClusters::reverse()
{
    std::swap(initialPartition, finalPartition);
    std::reverse(joins.begin(), joins.end());
    if (joins.empty()) return;
    // Taken before the loop, since the loop rewrites the levels it is derived from. With top 3,
    // levels 1, 2, 3 become 3, 2, 1.
    const int top = maxLevel();
    for (Join& join : joins) join.level = top - join.level + 1;
}

int HierarchicalClusters::maxLevel() const
{
    // Without joins the result is 0, the level of the starting partition.
    int top = 0;
    for (const Join& join : joins) top = std::max(top, join.level);
    return top;
}

void HierarchicalClusters::computePermutation(int n, bool addFinalJoins)
{
    n = std::max(n, 0);
    const std::size_t size = static_cast<std::size_t>(n);
    // A partition of the wrong size is replaced, since w below is indexed by node number.
    if (initialPartition.groupOf.size() != size) initialPartition.setComplete(n);
    if (finalPartition.groupOf.size() != size) finalPartition.setIdentity(n);
    checkJoinNodes(joins, size);

    // w maps a node to its current group and lists maps a group to its nodes in drawing order. The
    // two must change together, as the joins name nodes while the lists are keyed by group.
    std::vector<int> w = initialPartition.groupOf;
    std::map<int, std::vector<int> > lists;
    for (int p = 0; p < n; ++p) lists[w[static_cast<std::size_t>(p)]].push_back(p);

    // Joins apply in list order, whatever their levels. With nodes 0 to 3 in groups of their own,
    // joins 0-2 and 1-3 leave lists {0, 2} and {1, 3}, and the final order is 0, 2, 1, 3.
    for (const Join& join : joins) {
        const int s = w[static_cast<std::size_t>(join.source)];
        const int t = w[static_cast<std::size_t>(join.target)];
        // Two nodes already in one group: appending a list to itself and
        // dropping it would lose its nodes.
        if (s == t) continue;
        const auto found = lists.find(t);
        if (found == lists.end()) continue;
        // The nodes are moved out first, because erasing the entry destroys its vector.
        std::vector<int> moved = std::move(found->second);
        lists.erase(found);
        std::vector<int>& into = lists[s];
        for (int p : moved) w[static_cast<std::size_t>(p)] = s;
        into.insert(into.end(), moved.begin(), moved.end());
    }
    if (lists.empty()) return;

    // Fixed before the loop, so the joins added there share one level although the list grows.
    const int level = static_cast<int>(joins.size()) + 1;
    auto head = lists.begin();
    // Groups that no join connected are appended to the first in key order, so that the
    // permutation names each node once.
    for (auto it = std::next(head); it != lists.end(); ++it) {
        head->second.insert(head->second.end(), it->second.begin(), it->second.end());
        if (addFinalJoins) joins.emplace_back(head->first, it->first, level, 0);
    }
    permutation = std::move(head->second);
}

void HierarchicalClusters::getPartitionGraph(CDenseGraphT<int, int>& out) const
{
    const std::vector<int>& initial = initialPartition.groupOf;
    const int n = static_cast<int>(initial.size());
    checkJoinNodes(joins, initial.size());
    const int top = maxLevel();
    std::vector<std::vector<const Join*> > byLevel(static_cast<std::size_t>(top) + 1);
    // Sorted into levels once, keeping list order within a level. Joins below level 1 are left
    // out, as row 0 is the starting partition.
    for (const Join& join : joins)
        if (join.level >= 1) byLevel[static_cast<std::size_t>(join.level)].push_back(&join);

    out.resize(top + 1, n);
    for (int c = 0; c < n; ++c) out(0, c) = initial[static_cast<std::size_t>(c)];
    for (int i = 1; i <= top; ++i) {
        // A row starts as a copy of the one before it. From {0, 1, 2}, join 0-1 at level 1 and
        // join 1-2 at level 2 give rows {0, 0, 2} and {0, 0, 0}.
        for (int c = 0; c < n; ++c) out(i, c) = out(i - 1, c);
        for (const Join* join : byLevel[static_cast<std::size_t>(i)]) {
            // Read from the row being built, so a later join at the same level sees the groups
            // merged by an earlier one. The source's id survives.
            const int a = out(i, join->source);
            const int b = out(i, join->target);
            for (int c = 0; c < n; ++c)
                if (out(i, c) == b) out(i, c) = a;
        }
    }
}

void HierarchicalClusters::getJoinGraph(JoinGraph& out) const
{
    const int n = static_cast<int>(initialPartition.groupOf.size());
    // Runs before out is cleared, so a bad history throws with the caller's graph still intact.
    checkJoinNodes(joins, initialPartition.groupOf.size());
    out.clearEdges();
    out.resize(n, n, 0.0);
    for (const Join& join : joins) {
        const std::vector<CAttribute> attributes{CAttribute(kvr::string_lowercase("label"), CData(join.label))};
        out.setEdge(join.source, join.target, CAttributeEdge<int>(join.level, attributes));
    }
}

// ---------------------------------------------------------------------------- text diagram

std::string HierarchicalClusters::levelLabel(const Partition& partition, int level) const
{
    // When several joins share a level, the last one in the list supplies the label; a level
    // without joins shows the partition's value instead.
    const Join* last = nullptr;
    for (const Join& join : joins)
        if (join.level == level) last = &join;
    const std::string text = last != nullptr ? last->label : kvr::util::toString(partition.value);
    // Fits the six-character label column: +0.5000 is shown as +0.500.
    return text.substr(0, 6);
}

void HierarchicalClusters::applyJoins(std::vector<int>& groupOf, int level) const
{
    for (const Join& join : joins) {
        if (join.level != level) continue;
        // Hands over the single offending join so that checkJoinNodes throws with its usual
        // message.
        if (join.source < 0 || join.target < 0 || static_cast<std::size_t>(join.source) >= groupOf.size() ||
            static_cast<std::size_t>(join.target) >= groupOf.size())
            checkJoinNodes({join}, groupOf.size());
        // Both ids are copied first, because the loop overwrites the entries they come from. Here
        // the target's id survives, unlike in getPartitionGraph; the diagrams only compare ids for
        // equality, so they come out the same.
        const int from = groupOf[static_cast<std::size_t>(join.source)];
        const int to = groupOf[static_cast<std::size_t>(join.target)];
        for (int& g : groupOf)
            if (g == from) g = to;
    }
}

void HierarchicalClusters::partitionDiagram(std::ostream& out) const
{
    if (joins.empty()) return;
    const int top = maxLevel();
    partitionDiagramLabels(out);
    out << "------  ";
    for (std::size_t i = 0; i < permutation.size(); ++i) out << "- ";
    out << '\n';
    // The joins are applied to a copy, and they accumulate, so the levels must be drawn in
    // ascending order.
    Partition working = initialPartition;
    for (int level = 0; level <= top; ++level) {
        if (level >= 1) applyJoins(working.groupOf, level);
        partitionDiagramLine(working, level, out);
    }
    out.flush();
}

void HierarchicalClusters::partitionDiagramLabels(std::ostream& out) const
{
    // Node numbers are written downwards, one digit per row. 12 nodes need two rows, and node 3
    // has a blank above its digit.
    const std::size_t width = decimalDigits(static_cast<long long>(initialPartition.groupOf.size()) + 1);
    std::vector<std::string> labels;
    for (int v : permutation) labels.push_back(rightAligned(kvr::util::toString(v + 1), width));
    for (std::size_t row = 0; row < width; ++row) {
        out << (row + 1 == width ? "Level   " : "        ");
        // Labels are at least width long, so the index cannot fall below 0; a longer one would
        // show its last digits.
        for (const std::string& label : labels) out << label[row + label.size() - width] << ' ';
        out << '\n';
        out.flush();
    }
}

void HierarchicalClusters::partitionDiagramLine(const Partition& partition, int level, std::ostream& out) const
{
    out << rightAligned(levelLabel(partition, level), 6) << "  ";
    for (int run : runLengths(permutation, partition.groupOf)) {
        if (run == 1)
            out << ". ";
        else
            out << std::string(static_cast<std::size_t>(2 * run - 1), 'X') << ' ';
    }
    out << '\n';
}

// ---------------------------------------------------------------------------- report-stream diagram

namespace {

// Restores the stream's column mode however the drawing ends.
class ColumnModeOff {
public:
    // The old mode is saved in the initialiser list, before the body switches it off.
    explicit ColumnModeOff(velk::utils::OutStream& out) : out_(out), saved_(out.useColumns) { out_.useColumns = false; }
    ~ColumnModeOff() { out_.useColumns = saved_; }
    // A copy would write the saved mode back a second time, at its own end of life.
    ColumnModeOff(const ColumnModeOff&) = delete;
    ColumnModeOff& operator=(const ColumnModeOff&) = delete;

private:
    velk::utils::OutStream& out_;
    bool saved_;
};

}  // namespace

void CPartitionDiagram::draw(velk::utils::OutStream& out, const CNodeSet& nodes) const
{
    if (clusters == nullptr || clusters->joins.empty()) return;
    // Checked before anything is printed, because the labels pair the permutation with the node
    // set entry by entry.
    if (nodes.nodeIds.size() != clusters->permutation.size())
        throw kvr_exception("Partition diagram: the node set has " +
                            kvr::util::toString(static_cast<int>(nodes.nodeIds.size())) +
                            " nodes but the node order has " +
                            kvr::util::toString(static_cast<int>(clusters->permutation.size())) + ".");
    ColumnModeOff columnsOff(out);
    partitionDiagramLabels(out, nodes);
    // Seven characters, the same width as the Level caption and the level labels.
    out.print("-----  ");
    for (std::size_t i = 0; i < clusters->permutation.size(); ++i) out.print("-");
    velk::utils::endl(out);
    Partition working = clusters->initialPartition;
    const int top = clusters->maxLevel();
    for (int level = 0; level <= top; ++level) {
        if (level >= 1) clusters->applyJoins(working.groupOf, level);
        partitionDiagramLine(working, level, out);
    }
}

void CPartitionDiagram::partitionDiagramLabels(velk::utils::OutStream& out, const CNodeSet& nodes) const
{
    const std::size_t count = nodes.nodeIds.size();
    std::vector<std::string> labels;
    std::size_t height = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int v = clusters->permutation[i];
        // The entry is used as a node index for the name lookup below.
        if (v < 0 || static_cast<std::size_t>(v) >= count)
            throw kvr_exception("Permutation entry " + kvr::util::toString(v) + " is not a node of the node set.");
        std::string label = nodes.getNodeName(v).substr(0, static_cast<std::size_t>(std::max(maxNameWidth, 0)));
        // Leaves room for the number, which overwrites the end of the label: Anna with number 12
        // becomes Anna, a blank and 12. Numbers of more than three digits replace the last letters
        // of the name.
        label += "   ";
        const std::string number = kvr::util::toString(v + 1);
        // A name too short to hold the number is widened so the number is whole.
        label = rightAligned(label, number.size());
        label.replace(label.size() - number.size(), number.size(), number);
        height = std::max(height, label.size());
        labels.push_back(std::move(label));
    }
    for (std::size_t row = 0; row < height; ++row) {
        out.print(row + 1 == height ? "Level  " : "       ");
        for (const std::string& label : labels) {
            // Shorter labels are pushed down, so that the numbers end together on the Level row.
            const std::size_t offset = height - label.size();
            out.print(std::string(1, row < offset ? ' ' : label[row - offset]));
        }
        velk::utils::endl(out);
    }
}

void CPartitionDiagram::partitionDiagramLine(const Partition& partition, int level,
                                             velk::utils::OutStream& out) const
{
    // One item 7 characters wide, so that with its separator the runs start
    // under the first node column.
    out.print(rightAligned(clusters->levelLabel(partition, level), 7));
    // A run is printed as one item and the stream's separator makes the gap. The 2 * run - 1
    // characters cover the run's node columns and the separators between them.
    for (int run : runLengths(clusters->permutation, partition.groupOf))
        out.print(run == 1 ? std::string(".") : std::string(static_cast<std::size_t>(2 * run - 1), 'X'));
    velk::utils::endl(out);
}

}  // namespace graphalgs
}  // namespace kvr
