#pragma once
// The abstract graph: what every graph of a meta-network carries besides its
// cells (identifier, attributes, stored measures, source indices) and the
// file and text operations every graph class offers. The sparse graphs
// ("kelvra/model/sparse_graph.h") and the dense graphs
// ("kelvra/model/dense_graph.h") implement it.
//
// A graph is tied to its node sets only through the node-set ids of its
// graph type: rows are the source node set, columns the target node set.

#include <functional>
#include <iosfwd>
#include <string>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/node_columns.h"

class IGraph {
public:
    // An empty id (every text empty) and empty collections.
    IGraph();
    explicit IGraph(const kvr::GraphID& id);
    IGraph(const IGraph& other) = default;
    IGraph(IGraph&& other) = default;
    // Copies id, properties, measures and sources; self-assignment is a no-op.
    IGraph& operator=(const IGraph& other);
    IGraph& operator=(IGraph&& other) = default;
    virtual ~IGraph();

    // True when the source and target node-set id texts are equal ignoring
    // ASCII case and the matrix is square.
    virtual bool unimodal() const = 0;

    // Reads the graph from a file of the given type (TEXT, CSV, DL, UCINET).
    virtual void load(const std::string& name, kvr::EFileType type) = 0;
    // Writes the graph to a file: TEXT through dump, CSV through dumpCSV,
    // DL through dumpDL with its header, UCINET as a file pair.
    virtual void save(const std::string& name, kvr::EFileType type) const = 0;

    // The blank-separated cell matrix, after a descriptive head when
    // `header` is true.
    virtual void dump(std::ostream& out, bool header) const = 0;
    // The same with commas between the cells.
    virtual void dumpCSV(std::ostream& out, bool header) const = 0;
    // The graph as a DL node list or edge list, after the DL header when
    // `header` is true.
    virtual void dumpDL(std::ostream& out, bool header) const = 0;

    kvr::GraphID id;
    CAttributeCollectionT<CAttribute> properties;
    CAttributeCollectionT<CAttributeMeasure> measures;
    CSourceIndices sources;

protected:
    // The shared parts of the graph classes' implementations.

    // "Id     : ", "Type   : ", "Dim    : ", the attribute and measure lines
    // when not empty, and "Edges  :", each ended by an end of line.
    void writeDumpHead(std::ostream& out, int rows, int cols) const;
    // The test that unimodal() applies, given the matrix size.
    bool sameNodeSets(int rows, int cols) const;
    // The checks of load and save that come before the type is acted on:
    // an empty name, then a type other than TEXT, CSV, DL and UCINET.
    static void checkFileArguments(const std::string& name, kvr::EFileType type);
    // Lets `write` fill a new file that replaces `name` only once it is
    // complete (kvr::io::writeWholeFile): an existing file survives a failed
    // write, a symbolic link stays one. Throws "Could not open the file:
    // <name>" when the file cannot be created and "Could not write the file:
    // <name> (<reason>)" when the output did not reach it.
    static void writeFile(const std::string& name, const std::function<void(std::ostream&)>& write);
    // Saves the graph as TEXT or CSV (its dumps without header) or DL (with
    // its header) through writeFile.
    void writeDump(const std::string& name, kvr::EFileType type) const;
};
