#include "kelvra/io/netparse.h"

#include <algorithm>
#include <ostream>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "io_support.h"
#include "kelvra/io/graph_parser_pajek.h"
#include "kelvra/io/graph_parser_text.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace {

// What the generic steps read of a format reader after its read.
template <class G>
const std::vector<std::string>& rowLabelsOf(const CGraphParserDL<G>& parser)
{
    return parser.header.rowLabels;
}
template <class G>
const std::vector<std::string>& columnLabelsOf(const CGraphParserDL<G>& parser)
{
    return parser.header.colLabels;
}
template <class G>
const std::vector<std::string>& rowLabelsOf(const CGraphParserUcinet<G>& parser)
{
    return parser.header.rowLabels;
}
template <class G>
const std::vector<std::string>& columnLabelsOf(const CGraphParserUcinet<G>& parser)
{
    return parser.header.columnLabels;
}
template <class G>
const std::vector<std::string>& rowLabelsOf(const CGraphParserPajek<G>& parser)
{
    return parser.header.rowLabels;
}
template <class G>
const std::vector<std::string>& columnLabelsOf(const CGraphParserPajek<G>& parser)
{
    return parser.header.columnLabels;
}

bool sameNodeSetId(const kvr::NodeSetID& a, const kvr::NodeSetID& b)
{
    return kvr::util::compareNoCase(a.id, b.id) == 0;
}

// An id as part of a file name: nothing in it may lead out of the folder.
std::string fileNamePart(const std::string& id)
{
    std::string part(id);
    for (char& c : part) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) c = '_';
    }
    return part;
}

// A file of one matrix without a matrix label holds the graph the caller
// asked for: it takes the requested id, as a delimited-text graph does.
// Matrix labels still name the graphs of a file that has them.
template <class Graphs>
void nameSingleGraph(Graphs& graphs, const kvr::GraphID& id)
{
    if (graphs.size() == 1 && graphs.front().id.id.empty()) graphs.front().id.id = id.id;
}

template <class NET>
const CNodeSet& nodeSetOf(const NET& network, const kvr::NodeSetID& id)
{
    return *network.getNodeSet(id, true);
}

// The file's graphs added as kvr::netparse::create adds them; a graph
// refused because its size differs from an existing node set's names the
// file, and the line that declared the size when there is one.
template <class NET, class PARSER>
typename NET::GraphsIterator createFromFile(NET& network, const PARSER& parser, const std::string& file,
                                            long long sizeLine)
{
    try {
        return kvr::netparse::create(network, parser);
    } catch (kvr_exception& e) {
        bool sized = false;
        for (const auto& graph : parser.graphs) {
            const auto source = network.getNodeSet(graph.id.type.source, false);
            const auto target = network.getNodeSet(graph.id.type.target, false);
            sized = sized ||
                    (source != network.nodeSets.end() &&
                     static_cast<int>(source->nodeIds.size()) != graph.rows()) ||
                    (target != network.nodeSets.end() &&
                     static_cast<int>(target->nodeIds.size()) != graph.cols());
        }
        if (sized) e += sizeLine > 0 ? kvr::io_support::placeText(file, sizeLine) : file;
        throw;
    }
}

}  // namespace

namespace kvr {
namespace netparse {

template <class LABELS>
void getLabels(const CNodeSet& nodeSet, LABELS& labels)
{
    labels.clear();
    labels.reserve(nodeSet.nodeIds.size());
    for (const kvr::string_lowercase& id : nodeSet.nodeIds) labels.push_back(id);
}

template <class NET, class LABELS>
void createNodeset(NET& network, kvr::NodeSetID id, const LABELS& labels)
{
    if (network.getNodeSet(id, false) != network.nodeSets.end()) return;
    if (labels.empty()) return;
    const auto nodeSet = network.addNodeSet(id, static_cast<int>(labels.size()));
    // Repeats of a text are counted exactly (letter case included).
    std::unordered_map<std::string, int> seen;
    seen.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string& label = labels[i];
        const int k = ++seen[label];
        nodeSet->setNodeId(static_cast<int>(i), k == 1 ? label : label + std::to_string(k));
    }
}

template <class NET, class PARSER>
void createNodesets(NET& network, const PARSER& parser)
{
    createNodeset(network, parser.rowNodesetId(), rowLabelsOf(parser));
    createNodeset(network, parser.colNodesetId(), columnLabelsOf(parser));
}

template <class NET, class PARSER>
typename NET::GraphsIterator create(NET& network, const PARSER& parser)
{
    createNodesets(network, parser);
    auto first = network.graphs.end();
    for (const auto& graph : parser.graphs) {
        const auto added = network.addGraph(graph.id, graph);
        if (first == network.graphs.end()) first = added;
    }
    return first;
}

std::vector<std::pair<kvr::GraphType, std::string> > graphFiles(const std::vector<kvr::GraphType>& graphTypes,
                                                                 const std::string& file, kvr::EFileType type)
{
    std::string directory;
    std::string base;
    std::string extension;
    kvr::filename::getFilenameParts(file, directory, base, extension);
    const std::string prefix = directory + base;
    if (extension.empty()) extension = kvr::filename::getDefaultExtension(type);

    std::vector<std::pair<kvr::GraphType, std::string> > files;
    for (const kvr::GraphType& graphType : graphTypes) {
        bool known = false;
        for (const auto& entry : files)
            known = known || (sameNodeSetId(entry.first.source, graphType.source) &&
                              sameNodeSetId(entry.first.target, graphType.target));
        if (known) continue;
        const std::string name = prefix + "-" + fileNamePart(graphType.source.id) + "-" +
                                 fileNamePart(graphType.target.id) + extension;
        for (const auto& entry : files)
            if (kvr::util::compareNoCase(entry.second, name) == 0)
                throw kvr_exception("Two graph types would be saved to the same file " + name + ": " +
                                    entry.first.toString() + " and " + graphType.toString() + ".");
        files.emplace_back(graphType, name);
    }
    return files;
}

template <class WRITER, class NET>
std::size_t writeGraphs(const WRITER& writer, const NET& network, const std::string& file, kvr::EFileType type)
{
    // Every file name is formed, and checked, before the first file is written.
    std::vector<kvr::GraphType> graphTypes;
    graphTypes.reserve(network.graphs.size());
    for (const auto& graph : network.graphs) graphTypes.push_back(graph.id.type);
    std::size_t written = 0;
    for (const auto& entry : graphFiles(graphTypes, file, type))
        written += writer.write(network, kvr::GraphID(entry.first, kvr::string_lowercase()), entry.second) ? 1 : 0;
    return written;
}

}  // namespace netparse
}  // namespace kvr

// ---- delimited text -------------------------------------------------------------

template <class NET>
typename NET::GraphsIterator CNetParserT<NET>::read(NET& network, const kvr::GraphID& id,
                                                    const std::string& file) const
{
    kvr::graphparse::utf8ifstream_pointer in(file, true, true);
    return read(network, id, *in.get(), file);
}

namespace {

// Whether the first line of a delimited file names the two columns of an
// edge table (Gephi's "Source,Target,...", for one).
bool namesSourceAndTarget(const std::vector<std::string>& firstLine)
{
    bool source = false;
    bool target = false;
    for (const std::string& label : firstLine) {
        const std::string word = kvr::io_support::trimmedCell(label.c_str());
        source = source || kvr::util::compareNoCase(word, "source") == 0;
        target = target || kvr::util::compareNoCase(word, "target") == 0;
    }
    return source && target;
}

// Whether the cells are one row of an edge list: two names, then nothing,
// a number, or the link's data as NetworkX's write_edgelist(data=True)
// writes a Python dict ("{'weight': 2}", "{}", or a dict of several keys
// spread over several cells by its commas). `named`: the two names are no
// numbers, as in an edge list without a first line of column names, which
// a labelled matrix's rows (a name, then numbers) must not pass for.
bool isEdgeRow(const std::vector<std::string>& fields, bool named)
{
    using kvr::io_support::isEmptyCell;
    using kvr::io_support::isNumberToken;
    if (fields.size() < 2 || isEmptyCell(fields[0].c_str()) || isEmptyCell(fields[1].c_str())) return false;
    if (named && (isNumberToken(fields[0].c_str()) || isNumberToken(fields[1].c_str()))) return false;
    if (fields.size() == 2) return true;
    double value = 0;
    if (fields.size() == 3 && kvr::io_support::cellNumber(fields[2].c_str(), value)) return true;
    const std::string first = kvr::io_support::trimmedCell(fields[2].c_str());
    const std::string last = kvr::io_support::trimmedCell(fields.back().c_str());
    return !first.empty() && first.front() == '{' && !last.empty() && last.back() == '}';
}

// Whether the input from `start` is an edge list: rows of two names and an
// optional number or data dict (isEdgeRow), under a first line of two or
// three cells that are no numbers (`respondent,named,strength`) or without
// one (`ann,bob,2`, its names then no numbers). Read again as the CSV
// reader reads it; an input that cannot go back, or fails so, is no edge
// list.
bool isEdgeList(std::istream& in, std::streampos start)
{
    if (start == std::streampos(std::streamoff(-1))) return false;
    in.clear();
    if (!in.seekg(start)) return false;
    kvr::graphparse::TokenStream tokens(in);
    tokens.delimiters = ",";
    tokens.quotes = "\"";
    tokens.quotedFieldsOwnTheirDelimiter = true;
    tokens.quotedLineBreaks = true;
    tokens.carriageReturnsEndLines = true;
    std::vector<std::string> fields;
    long long rows = 0;
    try {
        if (kvr::graphparse::parseLine(tokens, fields) < 2) return false;
        // Cells the commas separate: a file of another separator is told so.
        bool quoted = false;
        bool comma = false;
        for (const char c : tokens.currentLine()) {
            if (c == '"') quoted = !quoted;
            comma = comma || (c == ',' && !quoted);
        }
        if (!comma) return false;
        bool header = fields.size() <= 3;
        for (const std::string& field : fields)
            header = header && !kvr::io_support::isEmptyCell(field.c_str()) &&
                     !kvr::io_support::isNumberToken(field.c_str());
        // Without a line of column names the first line is a row, and so
        // is every line, named.
        if (!header) {
            if (!isEdgeRow(fields, true)) return false;
            ++rows;
        }
        while (kvr::graphparse::parseLine(tokens, fields) > 0) {
            if (!isEdgeRow(fields, !header)) return false;
            ++rows;
        }
    } catch (const kvr_exception&) {
        return false;
    }
    return rows > 0;
}

}  // namespace

template <class NET>
typename NET::GraphsIterator CNetParserT<NET>::read(NET& network, const kvr::GraphID& id, std::istream& in,
                                                    const std::string& name) const
{
    const std::streampos start = in.tellg();
    CGraphParserT<Graph> parser(delimiter);
    parser.verbose = verbose;
    parser.rowLabelMode = rowLabelMode;
    parser.columnLabelMode = columnLabelMode;
    const bool oneMode = sameNodeSetId(id.type.source, id.type.target);
    parser.twoMode = !oneMode;
    // Labels name nodes: a node set that exists places the file's rows and
    // columns by its ids, and one node set for both places the columns by
    // the rows.
    parser.columnsByRowLabels = oneMode;
    const auto existingSource = network.getNodeSet(id.type.source, false);
    if (existingSource != network.nodeSets.end()) {
        kvr::netparse::getLabels(*existingSource, parser.rowOrder);
        parser.rowOrderName = existingSource->id.id;
    }
    const auto existingTarget = network.getNodeSet(id.type.target, false);
    if (existingTarget != network.nodeSets.end()) {
        kvr::netparse::getLabels(*existingTarget, parser.columnOrder);
        parser.columnOrderName = existingTarget->id.id;
    }
    try {
        parser.read(in, parser.parsedGraph, name);
        kvr::netparse::createNodeset(network, id.type.source, parser.rowLabels);
        kvr::netparse::createNodeset(network, id.type.target, parser.columnLabels);
        // A size refused against a node set names the line it comes from:
        // the first row beyond the node set (or the last row), or the line
        // that set the column count. A one-mode matrix that is not square
        // is refused for its shape, whichever node set set the size: the
        // first row beyond the column count, or the line that set it.
        const int rows = parser.parsedGraph.rows();
        const int cols = parser.parsedGraph.cols();
        long long line = 0;
        const auto source = network.getNodeSet(id.type.source, false);
        const auto target = network.getNodeSet(id.type.target, false);
        if (oneMode && rows != cols) {
            line = rows > cols && static_cast<std::size_t>(cols) < parser.rowLines.size()
                       ? parser.rowLines[static_cast<std::size_t>(cols)]
                       : parser.columnsLine;
        } else if (source != network.nodeSets.end() && static_cast<int>(source->nodeIds.size()) != rows) {
            const std::size_t size = source->nodeIds.size();
            if (!parser.rowLines.empty()) line = parser.rowLines[std::min(size, parser.rowLines.size() - 1)];
        } else if (target != network.nodeSets.end() &&
                   static_cast<int>(target->nodeIds.size()) != parser.parsedGraph.cols()) {
            line = parser.columnsLine;
        }
        try {
            return network.addGraph(id, parser.parsedGraph);
        } catch (kvr_exception& e) {
            if (line > 0) e += kvr::io_support::placeText(name, line);
            throw;
        }
    } catch (kvr_exception& e) {
        // An edge table read as a matrix fails somewhere in its rows; the
        // user learns what the reader expects instead.
        if (delimiter == ',' && isEdgeList(in, start))
            throw kvr_exception(name + " holds an edge list (two names and an optional number per row), and velk reads "
                                       "CSV graphs as adjacency matrices: write the edge list as DL (format = "
                                       "edgelist1) or Pajek (*Arcs), as the example \"Edge lists\" in "
                                       "docs/network-formats.md shows");
        if (namesSourceAndTarget(parser.columnLabels))
            e += name + " looks like an edge list; a CSV graph is read as an adjacency matrix (labels in the first "
                        "row and column)";
        throw;
    }
}

template <class NET>
bool CNetParserT<NET>::write(const NET& network, const kvr::GraphID& id, const std::string& file) const
{
    const auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end()) return false;
    CGraphParserT<Graph> parser(delimiter);
    kvr::netparse::getLabels(nodeSetOf(network, graph->id.type.source), parser.rowLabels);
    kvr::netparse::getLabels(nodeSetOf(network, graph->id.type.target), parser.columnLabels);
    parser.write(file, *graph);
    return true;
}

// ---- DL --------------------------------------------------------------------------

template <class NET>
typename NET::GraphsIterator CNetParserDL<NET>::read(NET& network, const kvr::GraphID& id,
                                                     const std::string& file) const
{
    Parser parser;
    parser.read(file, id);
    nameSingleGraph(parser.graphs, id);
    return createFromFile(network, parser, file, parser.sizeLine);
}

template <class NET>
bool CNetParserDL<NET>::getGraphs(const NET& network, const kvr::GraphID& id,
                                  std::vector<typename NET::GraphsConstIterator>& graphs) const
{
    graphs.clear();
    for (auto it = network.graphs.cbegin(); it != network.graphs.cend(); ++it)
        if (it->id.isA(id)) graphs.push_back(it);
    return !graphs.empty();
}

template <class NET>
bool CNetParserDL<NET>::getHeader(const NET& network, const kvr::GraphType& type,
                                  const std::vector<typename NET::GraphsConstIterator>& graphs,
                                  typename Parser::Header& header) const
{
    header.matrixCount = static_cast<int>(graphs.size());
    header.matrixLabels.clear();
    for (const auto& graph : graphs) header.matrixLabels.push_back(graph->id.id);
    if (graphs.empty()) return false;

    const Graph& first = *graphs.front();
    const int variant = first.unimodal() ? 0 : 1;
    // Boolean stores carry no values: always a node list. Otherwise a node
    // list only when every graph is binary, so that no value is lost.
    bool binary = true;
    if (!std::is_same<typename Graph::Store, SparseMatrixT<bool> >::value)
        for (const auto& graph : graphs) binary = binary && graph->matrixProperties.binary;
    header.format = static_cast<typename Parser::EFormat>((binary ? Parser::NODELIST1 : Parser::EDGELIST1) + variant);

    auto source = network.getNodeSet(type.source, false);
    if (source == network.nodeSets.end()) source = network.getNodeSet(first.id.type.source, true);
    auto target = network.getNodeSet(type.target, false);
    if (target == network.nodeSets.end()) target = network.getNodeSet(first.id.type.target, true);
    header.rowCount = static_cast<int>(source->nodeIds.size());
    header.colCount = static_cast<int>(target->nodeIds.size());
    kvr::netparse::getLabels(*source, header.rowLabels);
    kvr::netparse::getLabels(*target, header.colLabels);

    // Matrices of another size would make a file that does not read back.
    for (const auto& graph : graphs)
        if (graph->rows() != header.rowCount || graph->cols() != header.colCount)
            throw kvr_exception("Cannot write the graph " + graph->id.toString() + " into a DL file of " +
                                std::to_string(header.rowCount) + " rows and " + std::to_string(header.colCount) +
                                " columns: it has " + std::to_string(graph->rows()) + " rows and " +
                                std::to_string(graph->cols()) + " columns.");
    return header.matrixCount > 0;
}

template <class NET>
bool CNetParserDL<NET>::write(const NET& network, const kvr::GraphID& id, const std::string& file) const
{
    std::vector<typename NET::GraphsConstIterator> graphs;
    if (!getGraphs(network, id, graphs)) return false;
    typename Parser::Header header;
    header.clear();
    getHeader(network, id.type, graphs, header);
    Parser parser;
    kvr::io_support::replaceFile(file, [&](std::ostream& out) {
        parser.writeHeader(header, out);
        parser.write(*graphs.front(), header.format, out);
        for (std::size_t i = 1; i < graphs.size(); ++i) parser.writeMore(*graphs[i], header.format, out);
    });
    return true;
}

// ---- UCINET ----------------------------------------------------------------------

template <class NET>
typename NET::GraphsIterator CNetParserUcinet<NET>::read(NET& network, const kvr::GraphID& id,
                                                         const std::string& file) const
{
    Parser parser;
    parser.read(file, id);
    nameSingleGraph(parser.graphs, id);
    return createFromFile(network, parser, CGraphParserUcinet<Graph>::filenameBase(file) + ".##h", 0);
}

template <class NET>
bool CNetParserUcinet<NET>::selects(const Graph& graph, const kvr::GraphID& id) const
{
    // A plain comparison of the node-set ids, not the matching of isA.
    return sameNodeSetId(graph.id.type.source, id.type.source) &&
           sameNodeSetId(graph.id.type.target, id.type.target) &&
           (id.id.empty() || kvr::util::compareNoCase(graph.id.id, id.id) == 0);
}

template <class NET>
bool CNetParserUcinet<NET>::getHeader(typename Parser::Header& header, const NET& network,
                                      const kvr::GraphID& id) const
{
    const int limit = 32767;
    header.clear();
    header.matrixCount = 0;
    int count = 0;
    const Graph* last = nullptr;
    for (const Graph& graph : network.graphs) {
        if (!selects(graph, id)) continue;
        if (graph.rows() > limit || graph.cols() > limit)
            throw kvr_exception("A UCINET file holds at most 32767 rows and 32767 columns; the graph " +
                                graph.id.toString() + " has " + std::to_string(graph.rows()) + " rows and " +
                                std::to_string(graph.cols()) + " columns.");
        if (count == limit)
            throw kvr_exception("A UCINET file holds at most 32767 matrices; more graphs are selected for " +
                                id.toStringWithType() + ".");
        if (!graph.id.id.empty()) {
            header.hasMatrixLabels = 1;
            header.matrixLabels.push_back(graph.id.id);
        }
        header.rowCount = static_cast<std::int16_t>(graph.rows());
        header.columnCount = static_cast<std::int16_t>(graph.cols());
        last = &graph;
        ++count;
    }
    if (count == 0) return false;
    header.matrixCount = static_cast<std::int16_t>(count);
    if (count >= 2) header.dimensionCount = 3;
    const auto source = network.getNodeSet(last->id.type.source, false);
    if (source != network.nodeSets.end()) {
        header.hasRowLabels = 1;
        kvr::netparse::getLabels(*source, header.rowLabels);
    }
    const auto target = network.getNodeSet(last->id.type.target, false);
    if (target != network.nodeSets.end()) {
        header.hasColumnLabels = 1;
        kvr::netparse::getLabels(*target, header.columnLabels);
    }
    return true;
}

template <class NET>
bool CNetParserUcinet<NET>::write(const NET& network, const kvr::GraphID& id, const std::string& file) const
{
    typename Parser::Header header;
    if (!getHeader(header, network, id)) return false;
    std::vector<const Graph*> stack;
    for (const Graph& graph : network.graphs)
        if (selects(graph, id)) stack.push_back(&graph);
    Parser parser;
    parser.writeStack(file, header, stack);
    return true;
}

// ---- Pajek -----------------------------------------------------------------------

template <class NET>
typename NET::GraphsIterator CNetParserPajek<NET>::read(NET& network, const kvr::GraphID& id,
                                                        const std::string& file) const
{
    CGraphParserPajek<typename NET::Graph> parser;
    parser.read(file, id);
    return createFromFile(network, parser, file, parser.verticesLine);
}

// ---- instances -------------------------------------------------------------------

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseFloatGraph = CDenseGraphT<float, float>;
using SparseBoolGraph = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using SparseBoolFloatGraph = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using Labels = std::vector<std::string>;

template void kvr::netparse::getLabels<Labels>(const CNodeSet&, Labels&);

// Writing: every network type.
#define KVR_NETPARSE_WRITERS(G)                                                                              \
    template void kvr::netparse::createNodeset<CNetworkT<G>, Labels>(CNetworkT<G>&, kvr::NodeSetID,         \
                                                                      const Labels&);                        \
    template std::size_t kvr::netparse::writeGraphs<CNetParserDL<CNetworkT<G> >, CNetworkT<G> >(             \
        const CNetParserDL<CNetworkT<G> >&, const CNetworkT<G>&, const std::string&, kvr::EFileType);        \
    template std::size_t kvr::netparse::writeGraphs<CNetParserUcinet<CNetworkT<G> >, CNetworkT<G> >(         \
        const CNetParserUcinet<CNetworkT<G> >&, const CNetworkT<G>&, const std::string&, kvr::EFileType);    \
    template bool CNetParserDL<CNetworkT<G> >::write(const CNetworkT<G>&, const kvr::GraphID&,               \
                                                     const std::string&) const;                              \
    template bool CNetParserDL<CNetworkT<G> >::getGraphs(                                                    \
        const CNetworkT<G>&, const kvr::GraphID&, std::vector<CNetworkT<G>::GraphsConstIterator>&) const;    \
    template bool CNetParserDL<CNetworkT<G> >::getHeader(                                                    \
        const CNetworkT<G>&, const kvr::GraphType&, const std::vector<CNetworkT<G>::GraphsConstIterator>&,   \
        CNetParserDL<CNetworkT<G> >::Parser::Header&) const;                                                 \
    template bool CNetParserUcinet<CNetworkT<G> >::write(const CNetworkT<G>&, const kvr::GraphID&,           \
                                                         const std::string&) const;                          \
    template bool CNetParserUcinet<CNetworkT<G> >::getHeader(CNetParserUcinet<CNetworkT<G> >::Parser::Header&, \
                                                             const CNetworkT<G>&, const kvr::GraphID&) const;

// Reading and delimited text: the float networks.
#define KVR_NETPARSE_READERS(G)                                                                              \
    template void kvr::netparse::createNodesets<CNetworkT<G>, CGraphParserDL<G> >(CNetworkT<G>&,            \
                                                                                  const CGraphParserDL<G>&); \
    template void kvr::netparse::createNodesets<CNetworkT<G>, CGraphParserUcinet<G> >(                      \
        CNetworkT<G>&, const CGraphParserUcinet<G>&);                                                        \
    template void kvr::netparse::createNodesets<CNetworkT<G>, CGraphParserPajek<G> >(                       \
        CNetworkT<G>&, const CGraphParserPajek<G>&);                                                         \
    template CNetworkT<G>::GraphsIterator kvr::netparse::create<CNetworkT<G>, CGraphParserDL<G> >(          \
        CNetworkT<G>&, const CGraphParserDL<G>&);                                                            \
    template CNetworkT<G>::GraphsIterator kvr::netparse::create<CNetworkT<G>, CGraphParserUcinet<G> >(      \
        CNetworkT<G>&, const CGraphParserUcinet<G>&);                                                        \
    template CNetworkT<G>::GraphsIterator kvr::netparse::create<CNetworkT<G>, CGraphParserPajek<G> >(       \
        CNetworkT<G>&, const CGraphParserPajek<G>&);                                                         \
    template class CNetParserT<CNetworkT<G> >;                                                               \
    template CNetworkT<G>::GraphsIterator CNetParserDL<CNetworkT<G> >::read(CNetworkT<G>&,                   \
                                                                           const kvr::GraphID&,              \
                                                                           const std::string&) const;        \
    template CNetworkT<G>::GraphsIterator CNetParserUcinet<CNetworkT<G> >::read(CNetworkT<G>&,               \
                                                                               const kvr::GraphID&,          \
                                                                               const std::string&) const;    \
    template class CNetParserPajek<CNetworkT<G> >;

KVR_NETPARSE_WRITERS(SparseFloatGraph)
KVR_NETPARSE_WRITERS(DenseFloatGraph)
KVR_NETPARSE_WRITERS(SparseBoolGraph)
KVR_NETPARSE_WRITERS(SparseBoolFloatGraph)
KVR_NETPARSE_READERS(SparseFloatGraph)
KVR_NETPARSE_READERS(DenseFloatGraph)

#undef KVR_NETPARSE_READERS
#undef KVR_NETPARSE_WRITERS
