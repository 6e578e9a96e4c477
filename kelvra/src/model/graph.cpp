/*
 * Holds what the graph classes share whatever their store: the id, properties, measures and
 * sources, the head of a text dump, and the choice of writer when a graph is saved. A save goes
 * through writeDump, which picks dump, dumpCSV or dumpDL by file type and passes it as a callback
 * to writeFile, so the format code sees only a stream and never the file itself.
 */
#include "kelvra/model/graph.h"

#include <ostream>
#include <string>

#include "graph_files.h"
#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

IGraph::IGraph() : id(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase()) {}

IGraph::IGraph(const kvr::GraphID& id) : id(id) {}

IGraph& IGraph::operator=(const IGraph& other)
{
    if (this != &other) {
        id = other.id;
        properties = other.properties;
        measures = other.measures;
        sources = other.sources;
    }
    return *this;
}

IGraph::~IGraph() = default;

void IGraph::writeDumpHead(std::ostream& out, int rows, int cols) const
{
    out << "Id     : " << id << std::endl;
    out << "Type   : " << id.type.toString() << std::endl;
    out << "Dim    : " << rows << " x " << cols << std::endl;
    if (!properties.empty()) {
        out << "Attribs: ";
        properties.dump(out);
        out << std::endl;
    }
    if (!measures.empty()) {
        out << "Measures: ";
        measures.dump(out);
        out << std::endl;
    }
    out << "Edges  :" << std::endl;
}

// Tells a graph over one node set from one that merely happens to be square: the source and target
// ids must match ignoring case, and the counts must agree. Node set types are not compared.
bool IGraph::sameNodeSets(int rows, int cols) const
{
    return kvr::util::compareNoCase(id.type.source.id, id.type.target.id) == 0 && rows == cols;
}

// An empty name or a type outside the four listed throws. UCINET passes here, but writeDump has no
// branch for it and throws.
void IGraph::checkFileArguments(const std::string& name, kvr::EFileType type)
{
    if (name.empty()) throw kvr_exception("No filename specified.");
    switch (type) {
        case kvr::TEXT:
        case kvr::CSV:
        case kvr::DL:
        case kvr::UCINET:
            return;
        default:
            throw kvr_exception("Invalid file type.");
    }
}

void IGraph::writeFile(const std::string& name, const std::function<void(std::ostream&)>& write)
{
    // Beside the final target and renamed over it when complete, so that a
    // failed save leaves an earlier file as it was; a device or pipe in place.
    kvr::io::writeWholeFile(name, write);
}

void IGraph::writeDump(const std::string& name, kvr::EFileType type) const
{
    switch (type) {
        case kvr::TEXT:
            writeFile(name, [this](std::ostream& out) { dump(out, false); });
            return;
        case kvr::CSV:
            writeFile(name, [this](std::ostream& out) { dumpCSV(out, false); });
            return;
        case kvr::DL:
            // A DL file always carries its header.
            writeFile(name, [this](std::ostream& out) { dumpDL(out, true); });
            return;
        default:
            throw kvr_exception("Invalid file type.");
    }
}
