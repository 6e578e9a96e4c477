#pragma once
// Reads meta-networks from DyNetML elements already held in a TinyXML
// document (for example a small reference network embedded in another XML
// file). It understands a small subset of the format: "MetaMatrix" with
// "nodes" (node sets and their nodes with ids and titles) and "networks"
// (graphs with "isDirected" and their "edge" elements). Properties,
// measures, sources and other flags are not read.
//
// Use: construct, `append` the meta-matrix element(s), then `getNext(null,
// network)` for the first and `getNext(previous, network)` for each further
// one until it returns null.
//
// Instance (defined in the library): NET = CNetworkT<CDenseGraphT<float, float> >.

#include <memory>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"

class TiXmlDocument;
class TiXmlElement;

template <class NET>
class CDynetmlDomReaderT {
public:
    using Graph = typename NET::Graph;

    // A working document holding only the header.
    CDynetmlDomReaderT();
    // Frees the working document with every element copied into it.
    virtual ~CDynetmlDomReaderT();

    CDynetmlDomReaderT(const CDynetmlDomReaderT&) = delete;
    CDynetmlDomReaderT& operator=(const CDynetmlDomReaderT&) = delete;

    // The declaration (1.0, UTF-8, standalone) and an empty root "DynamicNetwork".
    void appendHeader(TiXmlDocument& document) const;

    // Copies the element (deeply) as the last child of the working root and
    // returns the copy; null gives null and changes nothing.
    const TiXmlElement* append(const TiXmlElement* element);

    // Clears the network and reads the next meta-matrix into it: the first
    // one when `previous` is null (none throws "XML document does not contain
    // a <MetaMatrix> element."), else the next "MetaMatrix" sibling of
    // `previous` (none returns null, leaving the network empty).
    const TiXmlElement* getNext(const TiXmlElement* previous, NET& network) const;

    // The document's top-level "MetaMatrix", else the root's first
    // "MetaMatrix" child, else null.
    static const TiXmlElement* getFirstMetaMatrix(const TiXmlDocument& document);

    // One node set and its nodes (repeated ids, ignoring case, are skipped).
    void getNodeset(NET& network, const TiXmlElement* element) const;
    // "type" (mandatory) and "id", which defaults to the type.
    kvr::NodeSetID getNodesetId(const TiXmlElement* element) const;
    // One graph and its edges; skipped when a side has no nodes.
    void getGraph(NET& network, const TiXmlElement* element) const;
    // "id" and the node-set ids from "sourceType"/"source" and
    // "targetType"/"target" (an empty id takes its type).
    kvr::GraphID getGraphId(const TiXmlElement* element) const;
    // Stores the element's "edge" children in the graph.
    void getGraphEdges(Graph& graph, const TiXmlElement* element, const kvr::NodeIndexMap& rows,
                       const kvr::NodeIndexMap& columns) const;

private:
    std::unique_ptr<TiXmlDocument> document_;
};
