#pragma once
// The shared look of the role-view pages: the title block naming the ego,
// the header of one ego's report, column titles repeated per compared
// network, the fixed texts per node-set type, and the size section's
// neighbour counts.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/role_view/ego_measure_value.h"
#include "velk/reports/role_view/ego_net_cache.h"

class CReport;

namespace role_view {

// The big centred title block naming the ego (the report is not used).
void printEgoTitle(CReport& report, const std::string& egoName, velk::utils::OutStream& stream);
// The title block and a section title; every style removed at the end.
void printSectionTitle(CReport& report, const std::string& egoName, const std::string& sectionTitle,
                       velk::utils::OutStream& stream);
// The header of one ego's report: title, entry header, input data, start
// time and data description. Nothing without caches.
void printEgoReportHeader(CReport& report, const EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                          velk::utils::OutStream& stream);

// Column titles of a table over several networks.
struct TitlesData {
    explicit TitlesData(const EgoNetCaches& caches);
    void addFixed(int width, const std::string& title);
    void addRepeated(int width, const std::string& title);

    std::vector<std::string> networkNames;
    std::vector<velk::utils::OutStream::Column> fixedColumns;
    std::vector<velk::utils::OutStream::Column> repeatedColumns;
};

// The fixed columns, one group of repeated columns per network (styled by
// position when comparing) and the title rows. Nothing without networks.
void printTitles(const std::vector<velk::utils::OutStream::Column>& fixedColumns,
                 const std::vector<velk::utils::OutStream::Column>& repeatedColumns,
                 const std::vector<std::string>& networkNames, velk::utils::OutStream& stream);

namespace size_section {

struct Result {
    EgoMeasureValue value;
    int alterCount = 0;
};

// The neighbour count of every row node: its row's edges (bimodal or
// undirected), else out- plus in-edges.
Result compute(const Graph& graph, int egoIndex);
void printTitles(const EgoNetCaches& caches, velk::utils::OutStream& stream);
// One row: the graph, its alters, and per cache the ego's count, its share
// of the alters and the mean share.
void printline(const kvr::GraphID& graph, const EgoNetCaches& caches, velk::utils::OutStream& stream);

}  // namespace size_section

// The text of the node set's type ("" for a type without one).
std::string getPageDescription(const kvr::NodeSetID& nodeset);
// The title and the description of an ego-network picture.
std::pair<std::string, std::string> getVisualizationTitle(const kvr::NodeSetID& egoNodeset,
                                                          const kvr::NodeSetID& alterNodeset);
// The node sets, capitalised, joined by ", ".
std::string getNodesetString(const std::set<kvr::NodeSetID>& nodesets);
// An agent ego whose node has "Node Type" = "specific".
bool isAgentSpecific(const kvr::netalgs::Ego& ego, const CNodeSet& nodeset, int index);
// The ids of the attributes the node has a value for, in attribute order.
void addAttributeIds(const CNodeSet& nodeset, int index, kvr::VectorSet<kvr::string_lowercase>& ids);
bool hasAttribute(const CNodeSet& nodeset, int index);
// The personal attributes of an agent.
std::vector<kvr::string_lowercase> getAgentSpecificAttributeIds();

}  // namespace role_view
