#pragma once
// CMeasuresTable: the measures a report shows side by side (one column per
// measure), the switches that order them, and the small label types the
// printers build from them: one column label per measure column, one row
// label per node. CMeasuresTableText prints such tables (column headers and
// top-node tables) on any report stream.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_script.h"
#include "velk/measures/measure_sets.h"

class CNetCache;

class CMeasuresTable {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

    // A table measure: the catalogue entry completed with the requested
    // input and display name. Ordered by name (last part, first part), then
    // input (graphs, node sets, parameters); the id, display name and
    // levels take no part, so equal names and inputs are one measure.
    class Measure : public velk::Measure {
    public:
        using velk::Measure::Measure;
        Measure() = default;
        Measure(const velk::Measure& measure) : velk::Measure(measure) {}

        bool operator<(const Measure& other) const;
        bool operator==(const Measure& other) const { return !(*this < other) && !(other < *this); }
        bool operator!=(const Measure& other) const { return !(*this == other); }
        // Display names (velk::getMeasureName), byte-wise.
        static bool displayLess(const Measure& a, const Measure& b);
        // Both catalogue name parts equal byte for byte.
        bool sameName(const Measure& other) const
        {
            return firstName == other.firstName && lastName == other.lastName;
        }
    };

    // The header of one measure column.
    struct ColumnLabel {
        std::string alias;
        std::string nameFirst;
        std::string nameLast;
        std::vector<std::string> nameLines;
        std::vector<std::string> inputs;
        std::string heading;
        std::string subheading;

        // The alias, else "last, first" (or "last" without a first part).
        std::string getMeasureName() const;
        // "" without inputs, else ": a, b, ..." to follow the name.
        std::string getMeasureInputs() const;
    };

    // The value columns of a table; when paired, two columns share one
    // measure and its name is printed once over both.
    struct ColumnLabels : std::vector<ColumnLabel> {
        bool paired = false;
    };

    // One row of a node table.
    struct RowLabel {
        std::string id;
        std::string title;
        unsigned index = 0;

        // The title, or the id without a title.
        const std::string& getName() const { return title.empty() ? id : title; }
        // Natural order of the names: at the first position where both have
        // a digit, the numbers starting there decide (equal numbers make the
        // names equal); otherwise bytes, a proper prefix first.
        bool operator<(const RowLabel& other) const;
    };

    explicit CMeasuresTable(const CMeasureScript& catalogue);

    // --- Filling.
    // The catalogue entry of the measure's id with the measure's input and
    // display name; nothing for an id the catalogue lacks.
    void add(const Measure& measure);
    // Every cached key whose value has the level, in the store's order.
    void add(const CNetCache& cache, const velk::Measure::EOutputLevel& level);
    void add(const CNetCache& cache, const velk::Measure::EOutputLevel& level, const kvr::NodeSetID& nodeSet);
    // For each requested measure, every cached key of its id whose input
    // matches the request and whose value has the level, with the
    // request's display name.
    void add(const CMeasureMultiSetT<velk::Measure>& requested, const CNetCache& cache,
             const velk::Measure::EOutputLevel& level);
    void add(const CMeasureMultiSetT<velk::Measure>& requested, const CNetCache& cache,
             const velk::Measure::EOutputLevel& level, const kvr::NodeSetID& nodeSet);
    // Each measure of a report's list, in order.
    template <class MeasureVec>
    void addMeasures(const MeasureVec& list)
    {
        for (const velk::Measure& measure : list) add(Measure(measure));
    }
    // Removes every table measure with the same name parts and an equal input.
    void remove(const std::vector<Measure>& removed);

    // --- Queries.
    // Some table measure is cached node-level on the node set.
    bool areMeasures(const CNetCache& cache, const kvr::NodeSetID& nodeSet) const;
    // Both networks have the node set and the two share a node.
    bool areNodes(const CNetCache& first, const CNetCache& second, const kvr::NodeSetID& nodeSet) const;
    static void getRowLabels(const CNodeSet& nodes, std::vector<RowLabel>& labels, bool sort);
    // After the transform, the table measures cached node-level on the node
    // set, in table order.
    std::vector<Measure> getNodeLevelMeasures(const CNetCache& cache, const kvr::NodeSetID& nodeSet);
    template <class MeasureVec>
    void getNodeLevelMeasures(const CNetCache& cache, const kvr::NodeSetID& nodeSet, MeasureVec& result)
    {
        result.clear();
        for (const Measure& measure : getNodeLevelMeasures(cache, nodeSet))
            result.push_back(static_cast<const velk::Measure&>(measure));
    }

    // --- Labels.
    void getMeasureLabel(const Network& network, const Measure& measure, ColumnLabel& label) const;
    void getMeasureLabelInput(const Network& network, const Measure& measure, ColumnLabel& label) const;

    // --- Transforms: sort, then sort by level, then remove duplicates, as
    // switched on. Idempotent.
    void computeTransform();
    void sort();
    void sortByLevel();
    void unique();

    const CMeasureScript* catalogue;
    std::vector<Measure> measures;
    bool sortMeasures = false;
    bool sortMeasuresByLevel = false;
    bool removeDuplicates = false;
    bool showMeasureInputs = true;
};

// The header lines of a measure column: `text` broken into lines of at most
// `width` characters at blanks; a longer word stands on a line of its own
// and breaking goes on after it.
std::vector<std::string> breakMeasureNameLines(const std::string& text, int width);

class CMeasuresTableText : public CMeasuresTable {
public:
    using CMeasuresTable::CMeasuresTable;

    // Header rows of a value table, by the stream's format.
    void printColumnLabels(const std::string& title, const ColumnLabels& labels, velk::utils::OutStream& stream) const;
    void printColumnLabelsCSV(const std::string& title, const ColumnLabels& labels,
                              velk::utils::OutStream& stream) const;
    void printColumnLabelsHtml(const std::string& title, const ColumnLabels& labels,
                               velk::utils::OutStream& stream) const;
    // "alias-line line/input/heading/subheading" without the last separator.
    static std::string getColumnLabelCSV(const ColumnLabel& label);

    // For each node-level table measure, the names of the n highest-valued
    // nodes rank by rank; "-" where a column has no node.
    void generateTopNode(const CNetCache& cache, int n, velk::utils::OutStream& stream);
    void generateTopNode(const CNetCache& first, const CNetCache& second, int n, velk::utils::OutStream& stream);

private:
    void printColumnLabelsText(const std::string& title, const ColumnLabels& labels,
                               velk::utils::OutStream& stream) const;
    std::vector<Measure> getSortedNodeLevelMeasures();
};
