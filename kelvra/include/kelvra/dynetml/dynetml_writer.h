#pragma once
// Writes meta-networks as DyNetML: one "MetaNetwork" element per appended
// network inside a "DynamicNetwork" root, one tag per line, in an order the
// one-pass reader can follow (identities before the properties they type,
// sources before their references, node sets before the networks that use
// them, nodes before links).
//
// `write` is the whole-file form: it validates the network first, writes to
// a temporary file in the target's folder and renames it into place, so a
// failure leaves an earlier file untouched.
//
// Instances (defined in the library), NET = CNetworkT<G> with G:
//   CSparseGraphT<float, float, SparseMatrixT<float> >
//   CDenseGraphT<float, float>
//   CSparseGraphT<bool, bool, SparseMatrixT<bool> >
//   CSparseGraphT<bool, float, SparseMatrixT<bool> >

#include <string>
#include <unordered_map>
#include <vector>

#include "kelvra/model/attribute.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/model/node_set.h"
#include "kelvra/xml/validate_attributes.h"
#include "kelvra/xml/xml_writer.h"

template <class NET>
class CDynetmlWriterT : public CXmlWriter {
public:
    using Graph = typename NET::Graph;
    // The graph matrix's own read-only walker over the edges of one row.
    using EdgesConstIterator = typename Graph::EdgesConstIterator;

    // Targets the standard output until `open` is given another stream.
    CDynetmlWriterT();
    ~CDynetmlWriterT() override = default;

    // Writes the network as a whole DyNetML document to `fileName`. The
    // network is validated before the file is touched; the document goes to
    // a temporary file beside it that replaces `fileName` only when complete.
    // Throws "Could not open the file: <name>" when the file cannot be
    // created and "Could not write the file: <name>" when the output did not
    // reach it; validation errors, node ids equal ignoring case and text XML
    // cannot hold (refused by the XML writer mid-way) pass unchanged, and the
    // temporary file is removed.
    void write(const NET& network, const std::string& fileName);

    // Points the writer at `out` (writing the declaration) and opens the root.
    void open(std::ostream& out);
    // Validates the network and writes it as one "MetaNetwork" element.
    // Nothing of it is written when validation fails.
    void append(const NET& network);
    // Closes the innermost open element (the root after complete appends).
    void close();

    // --- The parts of a "MetaNetwork" element.

    // "propertyIdentities" with one "propertyIdentity" per entry; nothing for
    // an empty collection.
    void writePropertyIdentities(const CAttributeCollectionT<CAttribute>& identities);
    // "sources" with one declaration per source; an empty list writes a
    // self-closing "sources" when `writeWhenEmpty` is set and nothing else.
    void writeSources(const CSources& sources, bool writeWhenEmpty);
    // One source declaration with its properties.
    void writeSource(const CSource& source);
    // One "source" reference per valid index; invalid indices are skipped.
    void writeSourceIndices(const CSourceIndices& indices);
    // One "property" per attribute, value written even when empty.
    void writeProperties(const CAttributeCollectionT<CAttribute>& properties);
    // "measures" with one "measure" (and its input graphs) per entry; nothing
    // for an empty collection.
    void writeMeasures(const CAttributeCollectionT<CAttributeMeasure>& measures);
    // "nodes" with one "nodeclass" per node set.
    void writeNodeSets();
    // One "node" with its source references and properties.
    void writeNode(const CNodeSet& nodeSet, int node);
    // One "property" per value of each node attribute of the node.
    void writeNodeProperties(const CNodeSet& nodeSet, int node);
    // "networks" with one "network" per graph and its links.
    void writeGraphs();
    // One "link"; "value" only when the edge value is not exactly 1.
    void writeEdge(const std::string& sourceId, const std::string& targetId, const EdgesConstIterator& edge);
    // "type" ("double" or "string") and "value".
    void attributeCData(const CData& data);
    // "sourceType", "source", "targetType", "target" and "id", each when not empty.
    void attributeGraphID(const kvr::GraphID& id);

    // The validator of the last append: its identities are what was written.
    const kvr::xml::ValidateDynetmlAttributes<NET>& validator() const { return validator_; }

protected:
    // Throws when a graph names a node set that the network lacks, or one
    // with fewer nodes than the graph has rows or columns: its links could
    // not be written.
    void checkGraphNodeSets(const NET& network) const;
    // Throws when a node set holds two node ids equal ignoring case: the
    // readers would merge them, so the file could not be read back whole.
    void checkNodeIds(const NET& network) const;

    // Validates the network and runs the two checks above.
    void check(const NET& network);
    // append() for a network that check() has just passed: a large network
    // is not validated twice on its way to a file.
    void appendChecked(const NET& network);

    // The network of the running append; throws outside one.
    const NET& currentNetwork() const;
    // The link line of writeEdge, for a network element whose start tag is
    // complete, with node ids already escaped.
    void writeLinkLine(const std::string& escapedSource, const std::string& escapedTarget,
                       const EdgesConstIterator& edge);
    // The escaped node ids of a node set, built once per append.
    const std::vector<std::string>& escapedNodeIds(const CNodeSet& nodeSet);

    const NET* network_ = nullptr;
    kvr::xml::ValidateDynetmlAttributes<NET> validator_;
    std::unordered_map<const CNodeSet*, std::vector<std::string> > escapedIds_;
};
