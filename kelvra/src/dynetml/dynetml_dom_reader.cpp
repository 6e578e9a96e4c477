/*
 * Reads networks out of a TinyXML document, one MetaMatrix element at a time. The constructor
 * creates the document with a DynamicNetwork root, append copies elements below it, and getNext
 * fills a network from the element after the one it is given. Callers start getNext with null and
 * pass back each returned pointer until null comes back. Within an element the node sets are read
 * before the graphs, because edges are resolved to indexes through the node ids.
 */
#include "kelvra/dynetml/dynetml_dom_reader.h"

#include <tinyxml.h>

#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_id_case.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"

namespace {

constexpr char kMetaMatrix[] = "MetaMatrix";
constexpr char kRoot[] = "DynamicNetwork";

// C's atof without the process locale: the longest leading number, 0 when
// there is none ("true" and "false" are no numbers here).
float parseEdgeValue(const std::string& text)
{
    // Such an edge value therefore counts as 0, and getGraphEdges leaves the edge out.
    if (text == "true" || text == "false") return 0.0f;
    return static_cast<float>(kvr::util::toDouble(text));
}

}  // namespace

template <class NET>
CDynetmlDomReaderT<NET>::CDynetmlDomReaderT() : document_(std::make_unique<TiXmlDocument>())
{
    appendHeader(*document_);
}

// Destroying the unique_ptr needs the complete TiXmlDocument type, which tinyxml.h supplies here.
template <class NET>
CDynetmlDomReaderT<NET>::~CDynetmlDomReaderT() = default;

// LinkEndChild takes ownership of the new nodes, so they are not deleted here. The root element
// must exist before append, which inserts below it without a null check.
template <class NET>
void CDynetmlDomReaderT<NET>::appendHeader(TiXmlDocument& document) const
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    document.LinkEndChild(new TiXmlElement(kRoot));
}

// InsertEndChild stores a copy, so the caller keeps its own element. The returned pointer refers
// to the copy, belongs to document_ and must not be deleted.
template <class NET>
const TiXmlElement* CDynetmlDomReaderT<NET>::append(const TiXmlElement* element)
{
    if (element == nullptr) return nullptr;
    TiXmlNode* copy = document_->RootElement()->InsertEndChild(*element);
    return copy != nullptr ? copy->ToElement() : nullptr;
}

// Looks at the top level first, which covers a document whose root is itself a MetaMatrix, and
// then directly below the root, where append puts its copies.
template <class NET>
const TiXmlElement* CDynetmlDomReaderT<NET>::getFirstMetaMatrix(const TiXmlDocument& document)
{
    if (const TiXmlElement* top = document.FirstChildElement(kMetaMatrix)) return top;
    if (const TiXmlElement* root = document.RootElement()) return root->FirstChildElement(kMetaMatrix);
    return nullptr;
}

// The network is cleared before the search, so it is also empty when null signals the end. A
// document without any MetaMatrix throws on the first call instead of returning null.
template <class NET>
const TiXmlElement* CDynetmlDomReaderT<NET>::getNext(const TiXmlElement* previous, NET& network) const
{
    network.clear();

    const TiXmlElement* metaMatrix = nullptr;
    if (previous == nullptr) {
        metaMatrix = getFirstMetaMatrix(*document_);
        if (metaMatrix == nullptr) throw kvr_exception("XML document does not contain a <MetaMatrix> element.");
    } else {
        metaMatrix = previous->NextSiblingElement(kMetaMatrix);
        if (metaMatrix == nullptr) return nullptr;
    }

    const TiXmlElement* nodes = kvr::xml::FirstChildElement(metaMatrix, "nodes", true);
    for (const TiXmlElement* nodeSet = nodes->FirstChildElement("nodeset"); nodeSet != nullptr;
         nodeSet = nodeSet->NextSiblingElement()) {
        try {
            getNodeset(network, nodeSet);
        } catch (kvr_exception& e) {
            // Adds context to the caught object, and the bare throw passes that same object on. An
            // edge error thus collects the graph's id in getGraph and then the element's name in
            // getNext.
            e += "Could not parse XML document's <nodeset> element.";
            throw;
        }
    }

    const TiXmlElement* networks = kvr::xml::FirstChildElement(metaMatrix, "networks", false);
    // Graphs are optional: without a networks element the network consists of its node sets alone.
    if (networks == nullptr) return metaMatrix;
    for (const TiXmlElement* graph = networks->FirstChildElement("graph"); graph != nullptr;
         graph = graph->NextSiblingElement()) {
        try {
            getGraph(network, graph);
        } catch (kvr_exception& e) {
            e += "Could not parse XML document's <graph> element.";
            throw;
        }
    }
    return metaMatrix;
}

// A missing or empty id falls back to the type, so a nodeset with only type "agent" also gets the
// id "agent". getGraphId applies the same fallback to its two ends; the two must stay alike, or
// getGraph would not find the set.
template <class NET>
kvr::NodeSetID CDynetmlDomReaderT<NET>::getNodesetId(const TiXmlElement* element) const
{
    if (element == nullptr) throw kvr_exception("NULL nodeset input parameter");
    const std::string type = kvr::xml::Attribute(element, "type", true);
    std::string id = kvr::xml::Attribute(element, "id", false);
    if (id.empty()) id = type;
    return kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id));
}

template <class NET>
void CDynetmlDomReaderT<NET>::getNodeset(NET& network, const TiXmlElement* element) const
{
    if (element == nullptr) throw kvr_exception("NULL nodeset pointer passed in");
    const kvr::NodeSetID id = getNodesetId(element);
    // A second nodeset with the same id is an error, whereas repeated nodes inside one set are
    // merged below.
    if (network.getNodeSet(id, false) != network.nodeSets.end())
        throw kvr_exception("Nodeset already exists: " + id.toString());

    CNodeSet& nodeSet = *network.addNodeSet(id, 0);
    // Ids that differ only in letter case count as one node. For "Ann" followed by "ann", the
    // first spelling is kept, the pair goes to merges, and the title of the second is not read.
    kvr::UnorderedNodeIdSet taken;
    kvr::NodeIdCaseLog merges(kvr::NodeIdCaseLog::MERGED);
    merges.start(nodeSet.id);
    for (const TiXmlElement* node = element->FirstChildElement(); node != nullptr; node = node->NextSiblingElement()) {
        kvr::string_lowercase nodeId(kvr::xml::Attribute(node, "id", false));
        const auto added = taken.insert(nodeId);
        if (!added.second) {
            // A repeat is dropped; one that differs in letter case is told.
            const std::string& kept = *added.first;
            if (kept != static_cast<const std::string&>(nodeId)) merges.add(kept, nodeId);
            continue;
        }
        const int index = nodeSet.append(nodeId);
        if (const char* title = node->Attribute("title")) nodeSet.setNodeTitle(index, title);
    }
}

// No attribute is requested as mandatory here. An end without a source or target id takes its
// sourceType or targetType as the id.
template <class NET>
kvr::GraphID CDynetmlDomReaderT<NET>::getGraphId(const TiXmlElement* element) const
{
    if (element == nullptr) throw kvr_exception("NULL elemGraph input parameter");
    const std::string id = kvr::xml::Attribute(element, "id", false);
    const std::string sourceType = kvr::xml::Attribute(element, "sourceType", false);
    std::string source = kvr::xml::Attribute(element, "source", false);
    if (source.empty()) source = sourceType;
    const std::string targetType = kvr::xml::Attribute(element, "targetType", false);
    std::string target = kvr::xml::Attribute(element, "target", false);
    if (target.empty()) target = targetType;
    return kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType(sourceType), kvr::string_lowercase(source)),
                        kvr::NodeSetID(kvr::NodeSetType(targetType), kvr::string_lowercase(target)),
                        kvr::string_lowercase(id));
}

// Both node sets must already be in the network, otherwise this throws. If either has no nodes,
// the graph is skipped without an error and its edges are not examined.
template <class NET>
void CDynetmlDomReaderT<NET>::getGraph(NET& network, const TiXmlElement* element) const
{
    if (element == nullptr) throw kvr_exception("NULL graph pointer passed in");
    const kvr::GraphID id = getGraphId(element);

    const auto source = network.getNodeSet(id.type.source, false);
    if (source == network.nodeSets.end())
        throw kvr_exception("Nodeset does not exist in the network: " + id.type.source.toString());
    const auto target = network.getNodeSet(id.type.target, false);
    if (target == network.nodeSets.end())
        throw kvr_exception("Nodeset does not exist in the network: " + id.type.target.toString());

    const int rows = static_cast<int>(source->nodeIds.size());
    const int columns = static_cast<int>(target->nodeIds.size());
    if (rows == 0 || columns == 0) return;

    Graph& graph = *network.addGraph(id, rows, columns);
    // Only the exact texts "false" and "no" make the graph symmetric; other text clears the flag,
    // and a missing attribute leaves it as addGraph set it. This has to happen before
    // getGraphEdges, which reads the flag to decide on mirroring.
    if (const char* directed = element->Attribute("isDirected")) {
        const std::string text(directed);
        graph.matrixProperties.symmetric = text == "false" || text == "no";
    }

    // Built once per graph, so each edge end is a map lookup rather than a search through the node
    // set.
    const kvr::NodeIndexMap rowMap(*source);
    const kvr::NodeIndexMap columnMap(*target);
    try {
        getGraphEdges(graph, element, rowMap, columnMap);
    } catch (kvr_exception& e) {
        e += "Failed to get edges for graph: " + kvr::xml::Attribute(element, "id", false);
        throw;
    }
}

template <class NET>
void CDynetmlDomReaderT<NET>::getGraphEdges(Graph& graph, const TiXmlElement* element, const kvr::NodeIndexMap& rows,
                                            const kvr::NodeIndexMap& columns) const
{
    if (element == nullptr) throw kvr_exception("NULL graph pointer input");
    // Swapping row and column makes sense only when both index the same node set, hence the second
    // condition. In a mirrored graph, an edge from node 0 to node 3 with value 2 sets both (0, 3)
    // and (3, 0).
    const bool mirror = graph.matrixProperties.symmetric && graph.unimodal();
    for (const TiXmlElement* edge = element->FirstChildElement("edge"); edge != nullptr;
         edge = edge->NextSiblingElement("edge")) {
        const std::string source = kvr::xml::Attribute(edge, "source", false);
        const std::string target = kvr::xml::Attribute(edge, "target", false);
        const auto row = rows.find(kvr::string_lowercase(source));
        // An unknown node id aborts the whole graph. The message quotes the ids as they appear in
        // the document.
        if (row == rows.end())
            throw kvr_exception("Edge (" + source + "," + target + ") has invalid 'source' node");
        const auto column = columns.find(kvr::string_lowercase(target));
        if (column == columns.end())
            throw kvr_exception("Edge (" + source + "," + target + ") has invalid 'target' node");

        const char* valueText = edge->Attribute("value");
        // An edge without a value weighs 1. A value of 0 means no edge: the entry is passed over,
        // so it does not clear what an earlier edge set for the same pair.
        const float value = valueText == nullptr ? 1.0f : parseEdgeValue(valueText);
        if (value == 0.0f) continue;
        graph.setEdge(row->second, column->second, value);
        if (mirror) graph.setEdge(column->second, row->second, value);
    }
}

// The member definitions are in this source file, so a further network type needs its own
// instantiation here.
template class CDynetmlDomReaderT<CNetworkT<CDenseGraphT<float, float> > >;
