#pragma once
// The meta-network file adapters: they put what a single-graph file holds
// (delimited text, DL, UCINET, Pajek) into a meta-network, and write graphs
// of a meta-network into such files with their node ids as labels.
//
// Reading: the format's reader parses the whole file first (a parse error
// leaves the network unchanged); then the requested graph type's source
// and target node sets are created from the file's row and column labels
// where the network lacks them (repeated labels made unique: x, y, x, x
// give x, y, x2, x3), and every graph of the file is added under its own
// id. A DL or UCINET file of exactly one matrix without a matrix label
// gives that graph the requested id; unlabelled graphs of a file of
// several are named by their graph type. Node sets and graphs added before
// a refused graph stay. A graph refused because its size differs from an
// existing node set's gets the context line "<file>, line <l>" (the line
// that declared or set the size; the file alone for UCINET).
//
// Writing: a request that selects no graph writes nothing and raises
// nothing. Every file is written beside its final name and renamed into
// place once complete (a UCINET pair: both files together).
//
// kvr::netparse::writeGraphs saves a whole network as one DL or UCINET file
// per pair of node sets, named "<directory><base>-<source id>-<target
// id><extension>".
//
// Instantiated for the networks over the sparse and the dense float graph
// (everything) and over the two boolean sparse graphs (DL and UCINET
// writing, writeGraphs).

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/io/graph_parser_dl.h"
#include "kelvra/io/graph_parser_ucinet.h"
#include "kelvra/model/network.h"

namespace kvr {
namespace netparse {

// Empties `labels`, then appends every node id of the node set in order.
template <class LABELS>
void getLabels(const CNodeSet& nodeSet, LABELS& labels);

// Does nothing when a node set matches `id` or there are no labels;
// otherwise adds a node set of one node per label, named by the labels,
// the k-th repeat of a text (exact comparison) getting k appended.
template <class NET, class LABELS>
void createNodeset(NET& network, kvr::NodeSetID id, const LABELS& labels);

// createNodeset for the reader's row node set with its row labels, then
// for its column node set with its column labels.
template <class NET, class PARSER>
void createNodesets(NET& network, const PARSER& parser);

// createNodesets, then every parsed graph added under its own id, in file
// order; the first graph added, or the end of the graphs when none.
template <class NET, class PARSER>
typename NET::GraphsIterator create(NET& network, const PARSER& parser);

// One file per graph type of the network, in the order the types first
// occur: "<prefix>-<source id>-<target id><extension>", where the prefix
// is `file` without its extension and the extension that of `file` or,
// without one, the default extension of `type`. A '/', a '\' or a control
// character of an id is written as '_'. Two types that would form the same
// name (ignoring case) are refused before any file is written:
// "Two graph types would be saved to the same file <name>: <type> and
// <type>." Answers the number of files written (none for a network without
// graphs).
template <class WRITER, class NET>
std::size_t writeGraphs(const WRITER& writer, const NET& network, const std::string& file, kvr::EFileType type);

// The files of writeGraphs for graphs of these types (in list order): one
// (graph type, file name) pair per distinct type, in order of first
// occurrence; throws for two types that form the same name.
std::vector<std::pair<kvr::GraphType, std::string> > graphFiles(const std::vector<kvr::GraphType>& graphTypes,
                                                                 const std::string& file, kvr::EFileType type);

}  // namespace netparse
}  // namespace kvr

// Delimited text (blank- or comma-separated matrices).
template <class NET>
class CNetParserT {
public:
    using Graph = typename NET::Graph;

    char delimiter = ',';
    bool verbose = false;
    int rowLabelMode = 2;
    int columnLabelMode = 2;

    // Opens the file (UTF-8 only) and reads it as below.
    typename NET::GraphsIterator read(NET& network, const kvr::GraphID& id, const std::string& file) const;
    // One graph of the requested id; its row labels name the source node
    // set, its column labels the target node set, where they are new.
    // `name` is what the messages call the input. When the read fails and
    // the first line names a Source and a Target column (any case), the
    // failure gets the context line "<name> looks like an edge list; a CSV
    // graph is read as an adjacency matrix (labels in the first row and
    // column)".
    typename NET::GraphsIterator read(NET& network, const kvr::GraphID& id, std::istream& in,
                                      const std::string& name = "the input") const;
    // The first graph matching `id`, with the node ids of its node sets as
    // labels; nothing when none matches. True when the file was written.
    bool write(const NET& network, const kvr::GraphID& id, const std::string& file) const;
};

// DL.
template <class NET>
class CNetParserDL {
public:
    using Graph = typename NET::Graph;
    using Parser = CGraphParserDL<Graph>;

    typename NET::GraphsIterator read(NET& network, const kvr::GraphID& id, const std::string& file) const;
    // Every graph matching `id` (kvr::GraphID::isA) into one file, in list
    // order, each in the layout chosen for the first (getHeader); nothing
    // when none matches. True when the file was written.
    bool write(const NET& network, const kvr::GraphID& id, const std::string& file) const;
    // The graphs matching `id`, in list order; true when there is one.
    bool getGraphs(const NET& network, const kvr::GraphID& id,
                   std::vector<typename NET::GraphsConstIterator>& graphs) const;
    // The header for these graphs: their ids as matrix labels; the layout
    // from the first graph (node list when binary or boolean, else edge
    // list; variant 1 when unimodal), an edge list when the first graph is
    // binary and a later one is not, so that no value is lost; the sizes
    // and node ids of the type's node sets (of the first graph's when the
    // type names none). Throws when a graph's size differs from them.
    bool getHeader(const NET& network, const kvr::GraphType& type,
                   const std::vector<typename NET::GraphsConstIterator>& graphs,
                   typename Parser::Header& header) const;
};

// UCINET.
template <class NET>
class CNetParserUcinet {
public:
    using Graph = typename NET::Graph;
    using Parser = CGraphParserUcinet<Graph>;

    typename NET::GraphsIterator read(NET& network, const kvr::GraphID& id, const std::string& file) const;
    // Every graph between the id's two node sets (node-set ids compared
    // ignoring case) whose id equals the id's, or every such graph when the
    // id's text is empty, as one stack; nothing when none is selected (an id
    // without node sets selects none). True when the files were written.
    bool write(const NET& network, const kvr::GraphID& id, const std::string& file) const;
    // The header of that stack; false when no graph is selected. Throws
    // for node sets or stacks beyond the format's 32767.
    bool getHeader(typename Parser::Header& header, const NET& network, const kvr::GraphID& id) const;

private:
    bool selects(const Graph& graph, const kvr::GraphID& id) const;
};

// Pajek (read only).
template <class NET>
class CNetParserPajek {
public:
    typename NET::GraphsIterator read(NET& network, const kvr::GraphID& id, const std::string& file) const;
};
