#pragma once
// The meta-network: one object owning a network's node sets, the graphs
// between them, its network-level attributes and measures and its data
// sources.
//
// A graph is tied to its node sets only through the node-set ids of its
// graph type. Node edits go through the network so that every graph over
// the edited node set changes in the same call: node counts and graph sizes
// always agree.
//
// Graphs and node sets live in linked lists, so a position held by a caller
// stays valid while other graphs or node sets are added or removed.
//
// Member functions are defined in the library and instantiated for the
// graph classes the engine uses:
//   CSparseGraphT<float, float, SparseMatrixT<float> >        (every operation)
//   CSparseGraphT<bool, bool, SparseMatrixT<bool> >
//   CSparseGraphT<bool, float, SparseMatrixT<bool> >
//   CDenseGraphT<float, float>
//   CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> >
// The other instances offer the lookups, clear, addNodeSet and addGraph
// (id, rows, cols); which further edits each one has is listed at the
// explicit instantiations in the library.

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/net_script.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
class CNetworkT {
public:
    using Graph = G;
    using Real = typename G::Real;
    using Graphs = std::list<G>;
    using NodeSets = std::list<CNodeSet>;
    using GraphsIterator = typename Graphs::iterator;
    using GraphsConstIterator = typename Graphs::const_iterator;
    using NodeSetsIterator = typename NodeSets::iterator;
    using NodeSetsConstIterator = typename NodeSets::const_iterator;

    // How find() treats a miss: throw when `first` is set; `second` is the
    // kind word of the message ("<kind> does not exist: <id>").
    using FindKind = std::pair<bool, std::string>;

    // Switches handed to the DyNetML reader.
    struct LoadOptions {
        bool debug = false;
        bool loadSources = true;
        bool loadGraphs = true;
        bool loadEdges = true;
        bool loadProperties = true;
        bool loadMeasures = true;
    };

    // Switches handed to the delimited-text reader. Label modes: 1 = labels
    // present; any other value = decided from whether the tokens read as
    // numbers.
    struct TextOptions {
        bool debug = false;
        std::int32_t rowLabels = 2;
        std::int32_t columnLabels = 2;
    };

    std::string id;
    std::string date;
    std::string fileName;
    LoadOptions loadOptions;
    TextOptions textOptions;
    Graphs graphs;
    NodeSets nodeSets;
    CAttributeCollectionT<CAttribute> properties;
    CAttributeCollectionT<CAttributeMeasure> measures;
    CSources sources;

    CNetworkT() { clear(); }
    // A network built by create(script); a failure carries the added context
    // line "Could not create the network from the NetScript" (sparse-float
    // and dense-float networks).
    explicit CNetworkT(const NetScript& script);
    // Deep copies of every field, options included.
    CNetworkT(const CNetworkT&) = default;
    CNetworkT& operator=(const CNetworkT&) = default;
    // The contents move over and `other` is left empty; the options are copied.
    CNetworkT(CNetworkT&& other) noexcept
        : id(std::move(other.id)),
          date(std::move(other.date)),
          fileName(std::move(other.fileName)),
          loadOptions(other.loadOptions),
          textOptions(other.textOptions),
          graphs(std::move(other.graphs)),
          nodeSets(std::move(other.nodeSets)),
          properties(std::move(other.properties)),
          measures(std::move(other.measures)),
          sources(std::move(other.sources))
    {
        other.leaveEmpty();
    }
    CNetworkT& operator=(CNetworkT&& other) noexcept
    {
        if (this != &other) {
            id = std::move(other.id);
            date = std::move(other.date);
            fileName = std::move(other.fileName);
            loadOptions = other.loadOptions;
            textOptions = other.textOptions;
            graphs = std::move(other.graphs);
            nodeSets = std::move(other.nodeSets);
            properties = std::move(other.properties);
            measures = std::move(other.measures);
            sources = std::move(other.sources);
            other.leaveEmpty();
        }
        return *this;
    }
    ~CNetworkT() = default;

    // Empties the graphs, the properties, the node sets and the sources (in
    // that order). The names, the options and the network-level measures stay.
    void clear();

    // --- Lookups. A node-set or graph id with an id text matches by that
    // text ignoring case; one without acts as a pattern on the node classes,
    // and the first match in insertion order wins.

    // The first position in [first, last) whose element's id isA `id`. An
    // invalid id gives `last`, or with kind.first the exception of
    // checkValid. A miss gives `last`, or with kind.first throws
    // "<kind.second> does not exist: <id text>".
    // Instances: node-set positions with kvr::NodeSetID, graph positions with
    // kvr::GraphID (mutable and const positions).
    template <class Iterator, class Id>
    Iterator find(const Id& id, Iterator first, Iterator last, const FindKind& kind) const;

    // Throws "NodeSet does not exist: <id>" on a miss when mustExist is set;
    // otherwise a miss gives the end position.
    NodeSetsIterator getNodeSet(const kvr::NodeSetID& id, bool mustExist);
    NodeSetsConstIterator getNodeSet(const kvr::NodeSetID& id, bool mustExist) const;
    // Throws "Graph does not exist: <id>" on a miss when mustExist is set.
    GraphsIterator getGraph(const kvr::GraphID& id, bool mustExist);
    GraphsConstIterator getGraph(const kvr::GraphID& id, bool mustExist) const;

    // --- Adding node sets.

    // Appends a copy. The id must be fully specified (type and id text), and
    // no node set may have the same id text ignoring case: throws
    // "Could not add the nodeset because a nodeset with the same id exists: <id>".
    NodeSetsIterator addNodeSet(const CNodeSet& nodeSet);
    // n new nodes named "1" .. "n". An empty id text takes the type's text,
    // then an empty type takes the id text.
    NodeSetsIterator addNodeSet(const kvr::NodeSetID& id, int n);
    // The same for a caller that knows that no node set has this id text (a
    // reader that keeps its own index of the node sets): the node sets are
    // not searched, so that adding many costs no more than their number.
    NodeSetsIterator addNewNodeSet(const kvr::NodeSetID& id, int n);

    // --- Adding graphs.

    // An empty rows x cols graph. An empty id text becomes "source x target".
    // Missing source / target node sets are created with rows / cols nodes;
    // the graph's type takes the exact ids of its node sets. Throws when a
    // graph with that id exists, and (removing the new graph again) when an
    // existing node set has another node count than rows / cols.
    GraphsIterator addGraph(const kvr::GraphID& id, int rows, int cols);
    // The same for a caller that knows that no graph has this id (a reader
    // that keeps its own index of the graphs): the graphs are not searched,
    // so that adding many graphs costs no more than their number.
    GraphsIterator addNewGraph(const kvr::GraphID& id, int rows, int cols);
    // A graph between two existing node sets, sized by them.
    GraphsIterator addGraph(const kvr::GraphID& id);
    // addGraph(id, rows, cols) sized as `graph`, then its flags, its edges
    // (setEdges) and, unless it is that very graph, its properties and
    // measures. Its id and source indices are not taken over.
    template <class G2>
    GraphsIterator addGraph(const kvr::GraphID& id, const G2& graph);
    // Every graph of `other` whose id isA `pattern`, with the node sets it
    // needs (copied whole from `other` when missing here). Returns the graph
    // added last, or the end position when none matched.
    GraphsIterator addGraph(const CNetworkT& other, const kvr::GraphID& pattern);

    // --- Removing.

    // The first graph that getGraph(id, false) finds; nothing when none.
    void removeGraph(const kvr::GraphID& id);
    // Removes every graph with the node set on either side, then the node
    // set; returns the position after it. The end position is returned as is.
    NodeSetsIterator removeNodeSet(NodeSetsIterator nodeSet);

    // --- Node edits; each keeps every graph over the node set in step and
    // does nothing at the end position.

    // n new nodes named by their 1-based positions; graphs gain rows and/or
    // columns and keep their edges.
    void appendNodes(NodeSetsIterator nodeSet, int n);
    // Removes the nodes at the ascending positions from the node set and
    // from every graph over it. A list out of order or out of range throws
    // before anything changes; a position listed twice counts once.
    void removeNodes(NodeSetsIterator nodeSet, const std::vector<int>& positions);
    // Keeps only the nodes at the ascending positions.
    void subsetNodes(NodeSetsIterator nodeSet, const std::vector<int>& keep);

    // --- Files (sparse-float and dense-float networks).

    // Replaces the contents with the network read from `file`; only DyNetML
    // loads a whole network ("Unknown file type." otherwise).
    void load(const std::string& file, kvr::EFileType type);
    // Reads a DyNetML file into `target` with this network's load options.
    void loadDynetml(const std::string& file, CNetworkT& target) const;
    // Writes the whole network: DL and UCINET as one file per graph type
    // (kvr::netparse::writeGraphs), DYNETML and VNA as one file; "Invalid
    // file format." for other types. False when no file was written (DL and
    // UCINET for a network without graphs).
    bool save(const std::string& file, kvr::EFileType type) const;
    // Writes the graph `id`: CSV, DL and UCINET through the network writers
    // (with node ids as labels), DYNETML as a network of the graph and its
    // node sets, other types through the graph's own save. A missing graph
    // writes nothing and is no error (UCINET takes only the graphs between
    // the id's two node sets); the answer tells whether a file was written.
    bool save(const kvr::GraphID& id, const std::string& file, kvr::EFileType type) const;
    // Reads a graph from `file` into this network (never clears): CSV, DL,
    // UCINET and PAJEK through the network readers, which create missing node
    // sets from the labels; DYNETML copies every graph of the file whose id
    // isA `id`; other types through the graph's own load. The returned graph
    // and every graph after it get the text property "file". Returns the
    // reader's result (the end position when nothing was added).
    GraphsIterator addGraph(const kvr::GraphID& id, const std::string& file, kvr::EFileType type);
    // Clears, then builds the network from the script: its meta-network file,
    // or else its per-graph entries in graph-id order (a DyNetML file named
    // by several entries is read once). The id and date become the script's.
    // An entry that adds no graph fails with "<file> holds no graph <id>"
    // (unless the load options leave graphs out). A failure leaves what was
    // added so far.
    void create(const NetScript& script);
    // Saves the script's meta-network file, then each per-graph entry, and
    // answers what was written.
    NetScript::Saved save(const NetScript& script) const;

private:
    void leaveEmpty() noexcept
    {
        id.clear();
        date.clear();
        fileName.clear();
        graphs.clear();
        nodeSets.clear();
        properties.clear();
        measures.clear();
        sources.clear();
    }
};
