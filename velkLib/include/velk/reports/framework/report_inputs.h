#pragma once
// Node classes (who, what, why, where, how), node names, and the concrete
// inputs a requested measure is computed on in one meta-network.

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_name_width.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_script.h"
#include "velk/measures/measure_sets.h"

class CNetCache;

namespace velk {
namespace reports {

using ReportNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

enum NodeClass : int { WHO = 0, WHAT = 1, WHY = 2, WHERE = 3, HOW = 4 };

// The class of the node set's type; -1 when it has none, or the kvr_exception
// "Could not classify the nodeset: <id>" when `required`.
int getNodeClass(const kvr::NodeSetID& id, bool required);
// "Who", "What", "Why", "Where", "How"; empty for any other value.
std::string toString(const NodeClass& nodeClass);

// The node's title, else its identifier. Throws "Meta-network does not
// contain the nodeset <id>" and, for an identifier, "Nodeclass <nodeset>
// does not contain node with id = <node>".
std::string getNodeName(const ReportNetwork& network, const kvr::NodeSetID& id, const kvr::string_lowercase& nodeId);
std::string getNodeName(const ReportNetwork& network, const kvr::NodeSetID& id, const int& index);
// The identifiers at the indices, in that order, joined by ", ".
std::string getNodeNames(const std::vector<int>& indices, const CNodeSet& nodeSet);

// The graphs matching the type with an empty identifier.
int numberOfGraphs(const ReportNetwork& network, const kvr::GraphType& type);
// The measure's input graphs; for a measure the catalogue calls neither
// square nor rectangular only those whose type matches several graphs.
std::set<kvr::GraphID> computeGraphInput(const CMeasureScript& measureScript, const ReportNetwork& network,
                                         const velk::Measure& measure);
// One input per graph matching `id`, each with the parameters.
void addAllMatchingGraphs(const ReportNetwork& network, const kvr::GraphID& id,
                          const std::set<velk::Measure::Input::Parameter>& parameters, std::ostream& log,
                          std::vector<velk::Measure::Input>& inputs);
// The inputs the request is computed on in the cache's network, by the
// catalogue measure's input type; answers whether there is any. Messages go
// to `log`.
bool getMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request, const CNetCache& cache,
                      std::ostream& log, std::vector<velk::Measure::Input>& inputs);
void getSquareMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request,
                            const CNetCache& cache, std::ostream& log, std::vector<velk::Measure::Input>& inputs);
void getSingleCellMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request,
                                const CNetCache& cache, std::ostream& log, std::vector<velk::Measure::Input>& inputs);
void getMultiCellMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request,
                               const CNetCache& cache, std::ostream& log, std::vector<velk::Measure::Input>& inputs);
// No node-set type comes with two different node sets.
bool isValidGraphInput(const velk::Measure::Input& input);

// Throws "Invalid measure id = <id>" when the catalogue set lacks the key's
// measure; adds nothing. Instance: the report network.
template <class N>
void addMeasure(const CMeasureSetT<velk::Measure>& measures, const MeasureKey& key, const MeasureValue& value,
                N& network);

// "Nodeset" and "Size" of every node set.
void printEntitySizeTable(const ReportNetwork& network, velk::utils::OutStream& stream);

extern template void addMeasure<ReportNetwork>(const CMeasureSetT<velk::Measure>&, const MeasureKey&,
                                               const MeasureValue&, ReportNetwork&);

}  // namespace reports
}  // namespace velk
