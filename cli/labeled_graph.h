#pragma once
// Labelled measure tables of the velk program (nothing constructs them yet):
// a dense float graph with row and column labels, filled with one measure's
// values over a series of networks; and a style-sheet writer for two report
// table classes.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"

namespace velk {

class LabeledGraph : public CDenseGraphT<float, float> {
public:
    ~LabeledGraph() override = default;

    // Empties the attributes and both label lists; every cell becomes 0.
    virtual void clear();
    // As many rows as row labels, as many columns as column labels.
    virtual void resizeByLabels();
    void addRowLabel(const std::string& label) { rowLabels.push_back(label); }
    void addColumnLabel(const std::string& label) { columnLabels.push_back(label); }
    // The node identifiers, in node order; then resizeByLabels.
    virtual void setRowLabels(const CNodeSet& nodes);
    // The caches' network identifiers, in order; then resizeByLabels.
    virtual void setColumnLabels(const NetCacheVec& caches);
    // Throws "Could not add row to the graph: vector has the wrong size."
    // unless there is one value per column; the graph stays unchanged then.
    virtual void appendRow(const std::string& label, const std::vector<float>& values);
    // Throws "Could not add column to the graph: vector has the wrong size."
    // unless there is one value per row.
    virtual void appendColumn(const std::string& label, const std::vector<float>& values);
    // A header line (an empty item, then the column labels) and one line per
    // row (its label, then its cells). Labels out of step with the matrix
    // throw before anything is printed.
    virtual void save(utils::OutStream& stream);

    std::vector<std::string> rowLabels;
    std::vector<std::string> columnLabels;
};

// Rows are nodes, columns networks, cells one node-level measure's values.
class NodeLevelMeasureGraph : public LabeledGraph {
public:
    // True when the table has at least one row and one column.
    bool create(const NetCacheVec& caches, const MeasureKey& key);
    // Throws "NodeLevelMeasureGraph::createConformed - Not supported".
    bool createConformed(const NetCacheVec& caches, const MeasureKey& key);
    // The key's node-level value in the cache and the node set it is over.
    static bool getMeasureAndNodeset(const CNetCache& cache, const MeasureKey& key,
                                     INetCache::StorePosition& value,
                                     INetCache::NodeSetsConstIterator& nodeset);
};

// Rows are measures, columns networks, one value per measure and network.
class GraphLevelMeasureGraph : public LabeledGraph {
public:
    void appendMeasureRow(const std::string& label, const NetCacheVec& caches, const MeasureKey& key);
};

class CascadingStyleSheet {
public:
    enum Style : int { TABLE_MEASURES_RANKED = 0, TABLE_MEASURES_CONTEXT = 1 };

    CascadingStyleSheet();
    // The class name; empty for a style without one.
    std::string getStyle(Style style) const;
    void writeStyleSheet(std::ostream& out) const;

private:
    std::map<Style, std::string> styles;
};

}  // namespace velk
