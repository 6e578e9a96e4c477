/*
 * Fills labelled float matrices with network measures and prints them, and writes a small style
 * sheet. Labels and matrix are separate state: some methods change only one of them, and saving
 * requires both to agree. The node-level table is built in two passes, first gathering the row
 * labels and then filling cells, while the graph-level table grows by one row per measure.
 */
#include "labeled_graph.h"

#include <set>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace velk {

namespace {

// Orders identifiers without regard to ASCII case, so a set or map using it treats "Ann" and "ann"
// as one key.
struct LessNoCase {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return kvr::util::asciiCompareNoCase(a, b) < 0;
    }
};

// A scale of 0 means the value is taken as it is, which also avoids dividing by zero: 6 at scale 3
// gives 2, at scale 0 it stays 6.
float scaled(float value, float scale) { return scale == 0 ? value : value / scale; }

}  // namespace

// The matrix keeps its dimensions while the labels go, so a matrix that had cells is out of step
// with its labels until they are set again or resizeByLabels runs.
void LabeledGraph::clear()
{
    properties.clear();
    measures.clear();
    resize(rows(), cols());
    rowLabels.clear();
    columnLabels.clear();
}

void LabeledGraph::resizeByLabels()
{
    resize(static_cast<int>(rowLabels.size()), static_cast<int>(columnLabels.size()));
}

// The resize uses whatever column labels exist at this moment, so cells should be filled only
// after both label lists are set.
void LabeledGraph::setRowLabels(const CNodeSet& nodes)
{
    rowLabels.assign(nodes.nodeIds.begin(), nodes.nodeIds.end());
    resizeByLabels();
}

void LabeledGraph::setColumnLabels(const NetCacheVec& caches)
{
    columnLabels.clear();
    for (const CNetCache& cache : caches) columnLabels.push_back(cache.net().id);
    resizeByLabels();
}

void LabeledGraph::appendRow(const std::string& label, const std::vector<float>& values)
{
    if (static_cast<int>(values.size()) != cols())
        throw kvr_exception("Could not add row to the graph: vector has the wrong size.");
    // Taken before the matrix grows, the old row count is the index of the new row.
    const int row = rows();
    edges.appendRows(1);
    for (int column = 0; column < cols(); ++column) (*this)(row, column) = values[column];
    rowLabels.push_back(label);
}

void LabeledGraph::appendColumn(const std::string& label, const std::vector<float>& values)
{
    if (static_cast<int>(values.size()) != rows())
        throw kvr_exception("Could not add column to the graph: vector has the wrong size.");
    const int column = cols();
    edges.appendCols(1);
    for (int row = 0; row < rows(); ++row) (*this)(row, column) = values[row];
    columnLabels.push_back(label);
}

void LabeledGraph::save(utils::OutStream& stream)
{
    if (rows() != static_cast<int>(rowLabels.size()))
        throw kvr_exception("Number of rows and the number of row labels differ.");
    if (cols() != static_cast<int>(columnLabels.size()))
        throw kvr_exception("Number of columns and the number of column labels differ.");
    // The empty item fills the corner above the row labels, so the column labels line up with
    // their cells.
    stream.print(std::string());
    for (const std::string& label : columnLabels) stream.print(label);
    stream.endOfLine();
    for (int row = 0; row < rows(); ++row) {
        stream.print(rowLabels[row]);
        for (int column = 0; column < cols(); ++column) stream.printDecimal((*this)(row, column));
        stream.endOfLine();
    }
}

// The outputs are meant for use only after a true result: value may already be set when the
// measure is not node-level or its node set is missing from the network.
bool NodeLevelMeasureGraph::getMeasureAndNodeset(const CNetCache& cache, const MeasureKey& key,
                                                 INetCache::StorePosition& value,
                                                 INetCache::NodeSetsConstIterator& nodeset)
{
    if (!cache.get(key, value) || !value->second.isNodeLevel) return false;
    nodeset = cache.net().getNodeSet(value->second.nodeset, false);
    return nodeset != cache.net().nodeSets.end();
}

bool NodeLevelMeasureGraph::create(const NetCacheVec& caches, const MeasureKey& key)
{
    clear();
    // An earlier table's size must not make a measure without values look
    // like a table.
    resizeByLabels();
    if (caches.hasMeasureCached(key)) {
        INetCache::StorePosition value;
        INetCache::NodeSetsConstIterator nodeset;
        // The set merges nodes of all networks, sorts them and keeps the first spelling met. With
        // "bob", "Ann" in one network and "ann", "Cy" in the next, the rows are Ann, bob, Cy, and
        // "ann" fills row 0 of the second column.
        std::set<std::string, LessNoCase> ids;
        for (const CNetCache& cache : caches) {
            if (!getMeasureAndNodeset(cache, key, value, nodeset)) continue;
            for (const auto& id : nodeset->nodeIds) ids.insert(id);
        }
        CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType()), 0);
        std::map<std::string, int, LessNoCase> rowOf;
        for (const std::string& id : ids) {
            // The size before appending is the node's position, and so its row in the matrix.
            rowOf[id] = static_cast<int>(nodes.nodeIds.size());
            nodes.append(id);
        }
        setRowLabels(nodes);
        setColumnLabels(caches);
        int column = 0;
        for (const CNetCache& cache : caches) {
            if (getMeasureAndNodeset(cache, key, value, nodeset)) {
                const MeasureValue& measure = value->second;
                // Both bounds are needed, as the node set and the value list may differ in length;
                // nodes without a value add nothing here.
                for (std::size_t node = 0; node < nodeset->nodeIds.size() && node < measure.nodeLevel.size(); ++node) {
                    const auto row = rowOf.find(nodeset->nodeIds[node]);
                    if (row == rowOf.end())
                        throw kvr_exception("Could not find the node with id = " + nodeset->nodeIds[node] +
                                            " in the conformed node map.");
                    (*this)(row->second, column) = scaled(measure.nodeLevel[node], measure.nodeLevelScale);
                }
            }
            // The column advances even for a network without the measure, keeping later values
            // under their own labels.
            ++column;
        }
    }
    return rows() > 0 && cols() > 0;
}

bool NodeLevelMeasureGraph::createConformed(const NetCacheVec&, const MeasureKey&)
{
    throw kvr_exception("NodeLevelMeasureGraph::createConformed - Not supported");
}

// A measure that no cache holds adds no row. The first row added sets the columns, so later calls
// need the same networks in the same order; a different number makes appendRow throw.
void GraphLevelMeasureGraph::appendMeasureRow(const std::string& label, const NetCacheVec& caches,
                                              const MeasureKey& key)
{
    if (!caches.hasMeasureCached(key)) return;
    if (columnLabels.empty()) setColumnLabels(caches);
    std::vector<float> values;
    for (const CNetCache& cache : caches) {
        INetCache::StorePosition position;
        if (!cache.get(key, position)) {
            // A placeholder keeps one value per column, as appendRow demands.
            values.push_back(0);
            continue;
        }
        const MeasureValue& measure = position->second;
        if (measure.isGraphLevel) {
            values.push_back(scaled(measure.graphLevel, measure.graphLevelScale));
        } else {
            // A node-level measure is reduced to the mean of its scaled values: 2, 4, 6 at scale 2
            // give 1, 2, 3 and so 2. No values give 0 rather than a division by zero.
            double sum = 0;
            for (const float v : measure.nodeLevel) sum += scaled(v, measure.nodeLevelScale);
            values.push_back(measure.nodeLevel.empty() ? 0.0f : static_cast<float>(sum / measure.nodeLevel.size()));
        }
    }
    appendRow(label, values);
}

CascadingStyleSheet::CascadingStyleSheet()
{
    styles[TABLE_MEASURES_RANKED] = "table-measures-ranked";
    styles[TABLE_MEASURES_CONTEXT] = "table-measures-context";
}

std::string CascadingStyleSheet::getStyle(Style style) const
{
    // Looking up with find leaves the map unchanged, which a const method requires.
    const auto found = styles.find(style);
    return found == styles.end() ? std::string() : found->second;
}

// The selectors match only tables whose class is the name getStyle returns.
void CascadingStyleSheet::writeStyleSheet(std::ostream& out) const
{
    out << "<style>\n"
        << "table." << getStyle(TABLE_MEASURES_RANKED) << "{\n\tcolor:blue\n}"
        << "table." << getStyle(TABLE_MEASURES_CONTEXT) << "{\n\tcolor:blue\n}"
        << "</style>\n";
    out.flush();
}

}  // namespace velk
