#pragma once
// The small tables of the topic-group analysis: statistics (minimum,
// maximum, mean, standard deviation) of a per-agent or per-document vector
// over a list of indices, the value of a node attribute as a cell, the
// header of the per-actor flow tables, and the document features (counts of
// a characteristic per document) that the feature analysis sums per agent.
//
// A statistics row over no value shows "N/A" as its minimum and maximum:
// the accumulator's starting extremes are no values of the data.

#include <map>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/topic_group/topic_group_data.h"

namespace velk {
namespace reports {
class Table;
}

namespace topic_group {

// Writes statistics rows to a stream (not owned).
class StatisticsTable {
public:
    explicit StatisticsTable(velk::utils::OutStream& stream) : stream(stream) {}

    // The title as a paragraph (when not empty), the columns, a header row
    // with the value title over the four value columns (when not empty) and
    // the header row: row header, "Min", "Max", "Mean", "Std.dev".
    void open(const std::string& title, const std::string& rowHeader, const std::string& valueTitle);
    void addRow(const std::string& name, const CRunningStatistics& statistics);
    void addRow(const std::string& name, const CStatistics& statistics);

    velk::utils::OutStream& stream;
};

// A titled one-row table of the four statistics; the columns are cleared
// before and after.
void printStatisticsTable(const std::string& title, const CRunningStatistics& statistics,
                          velk::utils::OutStream& stream);

// The statistics of the values at the indices, in list order (an index
// listed twice counts twice). Instance: float.
template <class T>
CRunningStatistics getStatistics(const std::vector<T>& values, const std::vector<int>& indices);
// The statistics of the values at every index that the list does not hold.
template <class T>
CRunningStatistics getComplementStatistics(const std::vector<T>& values, const std::vector<int>& indices);

// One cell: the node's number (numeric attributes) or text, or an empty
// cell when the node has no value.
void print(const CNodeAttributes::Map::value_type& attribute, int node, velk::utils::OutStream& stream);

// Adds to `stream`, the stream the table was started on, one column of
// width 20 per graph of `flows`, in map order, and prints the table's header
// row "Actor of interest" and the graphs' id texts.
void createAgentOfInterestFlowTableColumns(const std::map<kvr::GraphID, GroupFlow>& flows,
                                           velk::reports::Table& table, velk::utils::OutStream& stream);

}  // namespace topic_group

namespace reports {
namespace topic_group {

// A characteristic counted per document, and its sums per agent.
struct DocumentFeature {
    std::vector<float> values;
    std::string name;
    // Such as "Concepts" or "Agent Reference"; empty for attributes.
    std::string kind;
    std::vector<float> documentsPerAgent;
    std::vector<float> countPerAgent;
};

class DocumentFeatures : public std::vector<DocumentFeature> {
public:
    // Appends a feature unless no value is above 0.
    void add(const std::string& name, const std::string& kind, const std::vector<float>& values);
    // One feature per attribute, in order: the nodes' numbers (0 for a node
    // without one), under the attribute's name and an empty kind.
    void add(const std::vector<CNodeAttributes::const_iterator>& attributes);
    // Every feature's per-agent vectors become n zeros.
    void resizeAgents(unsigned n);
};

}  // namespace topic_group
}  // namespace reports
}  // namespace velk
