/*
 * Writes a network as a VNA text file in three sections: node data, node properties and tie data.
 * The node sections and the tie section are linked only by text ids built from a node set id and a
 * one-based position, so both writers have to build them the same way. Graphs are not written as
 * separate blocks; they become value columns of one shared tie table. Text fields pass through one
 * quoting helper, which throws on text it cannot represent.
 */
#include "kelvra/io/net_parser_vna.h"

#include "../model/graph_cells.h"
#include "io_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/string_utils.h"

#include <string>

// Fills the table that writeNodes searches by node set type; a type without an entry here is
// written with 0.
template <class NET>
CNetParserVna<NET>::CNetParserVna()
{
    colors[kvr::NodeSetType("agent")] = 255;
    colors[kvr::NodeSetType("knowledge")] = 65280;
    colors[kvr::NodeSetType("resource")] = 16711680;
    colors[kvr::NodeSetType("task")] = 65535;
    colors[kvr::NodeSetType("organization")] = 16756736;
    colors[kvr::NodeSetType("location")] = 14385267;
    colors[kvr::NodeSetType("event")] = 0;
    colors[kvr::NodeSetType("action")] = 0;
    colors[kvr::NodeSetType("role")] = 0;
}

template <class NET>
void CNetParserVna<NET>::write(const NET& network, const std::string& file) const
{
    kvr::io_support::replaceFile(file, [&](std::ostream& out) {
        writeNodes(network, out);
        writeEdges(network, out);
    });
}

// The line-break check comes first because it applies even to text that needs no quotes. For
// example, ann stays bare, while ann smith becomes "ann smith".
template <class NET>
std::string CNetParserVna<NET>::addQuotes(const std::string& text) const
{
    // One line per record: a line break inside a text would split its record
    // and shift every later line, and quotes cannot hold an inner quote.
    if (text.find_first_of("\r\n") != std::string::npos)
        throw kvr_exception("Cannot write the text [" + text + "] into a VNA file: it holds a line break.");
    if (text.find(' ') == std::string::npos || text[0] == '"') return text;
    if (text.find('"') != std::string::npos)
        throw kvr_exception("Cannot write the text [" + text +
                            "] into a VNA file: it needs quotes and holds a double quote.");
    return '"' + text + '"';
}

// Collects the attributes that all node sets share, since the node table has one header for all
// its rows. The first set's attributes are enough as candidates: one missing there cannot be
// shared. Their order there also becomes the column order.
template <class NET>
void CNetParserVna<NET>::getNodeProperties(const NET& network, std::vector<kvr::string_lowercase>& names) const
{
    names.clear();
    if (network.nodeSets.empty()) return;
    for (const auto& column : network.nodeSets.front().nodeAttributes) {
        bool everywhere = true;
        for (const CNodeSet& nodeSet : network.nodeSets) {
            CNodeAttributes::const_iterator found;
            if (!nodeSet.nodeAttributes.get(column.first.name, found)) {
                everywhere = false;
                break;
            }
        }
        if (everywhere) names.push_back(column.first.name);
    }
}

template <class NET>
void CNetParserVna<NET>::writeNodes(const NET& network, std::ostream& out) const
{
    std::vector<kvr::string_lowercase> names;
    getNodeProperties(network, names);

    out << "*node data\n";
    out << "id nodeSets";
    // Every data text goes through addQuotes: a blank inside an unquoted
    // field would shift the columns of the rest of the line.
    for (const auto& name : names) out << ' ' << addQuotes(name);
    out << '\n';
    for (const CNodeSet& nodeSet : network.nodeSets) {
        std::vector<const CNodeAttributeValues*> columns;
        for (const auto& name : names) {
            CNodeAttributes::const_iterator found;
            // The result needs no check: getNodeProperties kept only names found in every node
            // set, so found can be dereferenced below.
            nodeSet.nodeAttributes.get(name, found);
            columns.push_back(&found->second);
        }
        const int n = static_cast<int>(nodeSet.nodeIds.size());
        for (int k = 0; k < n; ++k) {
            // Positions are zero-based and ids one-based: k = 0 in a set with id agent gives
            // agent1.
            out << addQuotes(nodeSet.id.id + std::to_string(k + 1)) << ' ' << addQuotes(nodeSet.id.id);
            for (const CNodeAttributeValues* column : columns)
                out << ' ' << addQuotes(column->getValueAsString(k));
            out << '\n';
        }
    }

    out << "*node properties\n";
    out << "id color shortlabel\n";
    for (const CNodeSet& nodeSet : network.nodeSets) {
        const auto color = colors.find(nodeSet.id.type);
        const int value = color != colors.end() ? color->second : 0;
        const int n = static_cast<int>(nodeSet.nodeIds.size());
        for (int k = 0; k < n; ++k)
            out << addQuotes(nodeSet.id.id + std::to_string(k + 1)) << ' ' << value << ' '
                << addQuotes(nodeSet.getNodeName(k)) << '\n';
    }
}

template <class NET>
void CNetParserVna<NET>::writeEdges(const NET& network, std::ostream& out) const
{
    using Store = typename NET::Graph::Store;
    out << "*tie data\n";
    out << "from to all ";
    // Columns follow the order of network.graphs, the same order in which j indexes values below.
    for (const auto& graph : network.graphs) out << addQuotes(graph.id.id) << ' ';
    out << '\n';

    // One slot per graph, zero except for the graph being written. With three graphs, an edge of
    // 2.5 in the second gives 2.5 for "all", then 0 2.5 0.
    std::vector<float> values(network.graphs.size(), 0.0f);
    std::size_t j = 0;
    for (const auto& graph : network.graphs) {
        const Store& matrix = graph;
        const std::string& source = graph.id.type.source.id;
        const std::string& target = graph.id.type.target.id;
        for (int r = 0; r < matrix.rows(); ++r) {
            kvr::graph_cells::Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& stored) {
                float value = static_cast<float>(kvr::graph_cells::toNumber(stored));
                // Every stored entry is an edge: a stored zero counts as 1.
                if (value == 0.0f) value = 1.0f;
                values[j] = value;
                // Must match the ids from writeNodes: row 0, column 2 from agent to task gives
                // agent1 task3.
                out << addQuotes(source + std::to_string(r + 1)) << ' '
                    << addQuotes(target + std::to_string(c + 1)) << ' ' << value << ' ';
                for (float v : values) out << v << ' ';
                out << '\n';
            });
        }
        // Clears this graph's slot before moving on; otherwise its last edge value would appear in
        // the rows of later graphs.
        values[j] = 0.0f;
        ++j;
    }
}

// The member templates are defined in this source file, so other sources can link only against the
// network types instantiated here.
template class CNetParserVna<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
template class CNetParserVna<CNetworkT<CDenseGraphT<float, float> > >;
template class CNetParserVna<CNetworkT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > > >;
template class CNetParserVna<CNetworkT<CSparseGraphT<bool, float, SparseMatrixT<bool> > > >;
