#pragma once
// Library-internal: the file loads and saves shared by the graph classes.

#include <string>
#include <utility>

#include "kelvra/file_types.h"
#include "kelvra/io/graph_parser_dl.h"
#include "kelvra/io/graph_parser_text.h"
#include "kelvra/io/graph_parser_ucinet.h"
#include "kelvra/kvr_exception.h"

namespace kvr {
namespace graph_files {

// Reads the DL file `name` for the graph type of `graph`'s id. When the
// file declares at least one matrix, `graph` becomes the first graph read
// (id, cells and flags) and further matrices are dropped; when it declares
// none, `graph` stays as it is. A failed read leaves `graph` unchanged; a
// file that declares matrices but holds none (no "DATA:") throws "No graph
// was read from the DL file: <name>".
template <class G>
void loadDL(G& graph, const std::string& name)
{
    CGraphParserDL<G> parser;
    parser.read(name, graph.id);
    if (parser.header.matrixCount == 0) return;
    if (parser.graphs.empty()) throw kvr_exception("No graph was read from the DL file: " + name);
    graph = std::move(parser.graphs.front());
}

// Reads the blank-separated (TEXT) or comma-separated (CSV) matrix file
// `name` directly into `graph`; after a failed read the graph holds the
// rows read before the error.
template <class G>
void loadText(G& graph, const std::string& name, kvr::EFileType type)
{
    if (type == kvr::CSV) {
        CGraphParserCSV<G> parser;
        parser.read(name, graph);
    } else {
        CGraphParserRaw<G> parser;
        parser.read(name, graph);
    }
}

// Reads the UCINET pair `name` for the graph type of `graph`'s id; when it
// declares at least one matrix, `graph` becomes the first graph read (id,
// cells and flags). A failed read leaves `graph` unchanged.
template <class G>
void loadUcinet(G& graph, const std::string& name)
{
    CGraphParserUcinet<G> parser;
    parser.read(name, graph.id);
    if (parser.header.matrixCount == 0 || parser.graphs.empty()) return;
    graph = std::move(parser.graphs.front());
}

// Writes `graph` as the UCINET pair `name` (both files replaced together).
template <class G>
void saveUcinet(const G& graph, const std::string& name)
{
    CGraphParserUcinet<G> parser;
    parser.write(name, graph);
}

// Loads `graph` from the file `name` of a type checkFileArguments admitted.
template <class G>
void load(G& graph, const std::string& name, kvr::EFileType type)
{
    switch (type) {
        case kvr::TEXT:
        case kvr::CSV:
            loadText(graph, name, type);
            return;
        case kvr::DL:
            loadDL(graph, name);
            return;
        case kvr::UCINET:
            loadUcinet(graph, name);
            return;
        default:
            throw kvr_exception("Invalid file type.");
    }
}

}  // namespace graph_files
}  // namespace kvr
