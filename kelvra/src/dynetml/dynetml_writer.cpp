#include "kelvra/dynetml/dynetml_writer.h"

#include <charconv>
#include <iostream>
#include <type_traits>
#include <vector>

#include "kelvra/dynetml/dynetml_format.h"
#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_id_case.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/attribute_types.h"
#include "kelvra/xml/yes_no_words.h"

namespace {

using namespace kvr::dynetml;

// One system call per MiB of the document, not per line.
constexpr std::size_t kWriteBufferBytes = 1 << 20;

// The text of an edge value: six significant digits in the shorter of fixed
// and exponent notation, exactly as a default output stream writes a float
// (the same conversion as %g), without a stream per value. Returns the end
// of the text written into `buffer` (at least 32 bytes).
char* formatEdgeValue(float value, char* buffer)
{
    return std::to_chars(buffer, buffer + 32, static_cast<double>(value), std::chars_format::general, 6).ptr;
}

// How the writer walks and reads the edges of each graph class.
template <class G>
struct EdgeAccess;

template <>
struct EdgeAccess<CSparseGraphT<float, float, SparseMatrixT<float> > > {
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
    using It = Graph::EdgesConstIterator;
    static int column(const It& it) { return it.alter(); }
    // Every stored entry is written, a stored zero with the value 0.
    // The end of the value's text in `buffer`, or null for the value 1.
    static char* valueText(const It& it, char* buffer)
    {
        const float value = it.value();
        if (value == 1.0f) return nullptr;
        return formatEdgeValue(value, buffer);
    }
};

template <>
struct EdgeAccess<CDenseGraphT<float, float> > {
    using Graph = CDenseGraphT<float, float>;
    using It = Graph::EdgesConstIterator;
    static int column(const It& it) { return it.alter(); }
    // The end of the value's text in `buffer`, or null for the value 1.
    static char* valueText(const It& it, char* buffer)
    {
        const float value = it.value();
        if (value == 1.0f) return nullptr;
        return formatEdgeValue(value, buffer);
    }
};

// Boolean stores: every listed column is an edge of value true.
template <class E, class R>
struct EdgeAccessBool {
    using Graph = CSparseGraphT<E, R, SparseMatrixT<bool> >;
    using It = typename Graph::EdgesConstIterator;
    static int column(const It& it) { return it->column; }
    static char* valueText(const It&, char*) { return nullptr; }
};

template <>
struct EdgeAccess<CSparseGraphT<bool, bool, SparseMatrixT<bool> > > : EdgeAccessBool<bool, bool> {
};
template <>
struct EdgeAccess<CSparseGraphT<bool, float, SparseMatrixT<bool> > > : EdgeAccessBool<bool, float> {
};

template <class G>
constexpr bool isBoolStore()
{
    return std::is_same_v<typename G::Store, SparseMatrixT<bool> >;
}

}  // namespace

template <class NET>
CDynetmlWriterT<NET>::CDynetmlWriterT() : CXmlWriter(std::cout)
{
}

template <class NET>
void CDynetmlWriterT<NET>::write(const NET& network, const std::string& fileName)
{
    // Everything that can refuse the network is checked before the file
    // system is touched, so a refused network leaves an earlier file as it was.
    check(network);

    // The XML writer flushes after every line; a file renamed into place
    // once complete writes only when its large buffer fills.
    kvr::io::writeWholeFile(
        fileName,
        [&](std::ostream& out) {
            open(out);
            appendChecked(network);
            close();
        },
        kWriteBufferBytes);
}

template <class NET>
void CDynetmlWriterT<NET>::open(std::ostream& out)
{
    setStream(out);
    openElement(DYNAMIC_NETWORK);
}

template <class NET>
void CDynetmlWriterT<NET>::check(const NET& network)
{
    // Every property takes part in the identities the writer declares; the
    // graphs' own entries, which stay empty and which nothing here reads,
    // are not made: a network of a million graphs would hold a map of them
    // beside its graphs for the whole save.
    using Validator = kvr::xml::ValidateDynetmlAttributes<NET>;
    validator_.validate(network, typename Validator::template IdContainer<kvr::NodeSetID>({}, true),
                        typename Validator::template IdContainer<kvr::GraphID>({}, false));
    checkGraphNodeSets(network);
    checkNodeIds(network);
}

template <class NET>
void CDynetmlWriterT<NET>::append(const NET& network)
{
    check(network);
    appendChecked(network);
}

template <class NET>
void CDynetmlWriterT<NET>::appendChecked(const NET& network)
{
    // The network and the escaped ids belong to this call only.
    struct Reset {
        CDynetmlWriterT& writer;
        ~Reset()
        {
            writer.network_ = nullptr;
            writer.escapedIds_.clear();
        }
    } reset{*this};
    network_ = &network;

    openElement(META_NETWORK);
    attributeIfValue(ATTR_ID, network.id);
    attributeIfValue(ATTR_DATE, network.date);
    writePropertyIdentities(validator_.identities);
    writeSources(network.sources, true);
    writeProperties(network.properties);
    writeMeasures(network.measures);
    writeNodeSets();
    writeGraphs();
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::close()
{
    closeElement();
}

template <class NET>
const NET& CDynetmlWriterT<NET>::currentNetwork() const
{
    return kvr::dereference("CDynetmlWriterT network (no append running)", network_);
}

template <class NET>
void CDynetmlWriterT<NET>::checkGraphNodeSets(const NET& network) const
{
    for (const Graph& graph : network.graphs) {
        const auto source = network.getNodeSet(graph.id.type.source, false);
        const auto target = network.getNodeSet(graph.id.type.target, false);
        if (source == network.nodeSets.end() || target == network.nodeSets.end()) {
            const kvr::NodeSetID& missing = source == network.nodeSets.end() ? graph.id.type.source
                                                                             : graph.id.type.target;
            throw kvr_exception("Could not write the graph " + graph.id.toString() +
                                " because the network does not contain the nodeset: " + missing.toString());
        }
        if (source->nodeIds.size() < static_cast<std::size_t>(graph.rows()) ||
            target->nodeIds.size() < static_cast<std::size_t>(graph.cols()))
            throw kvr_exception("Could not write the graph " + graph.id.toString() +
                                " because it has more rows or columns than its nodesets have nodes.");
    }
}

template <class NET>
void CDynetmlWriterT<NET>::checkNodeIds(const NET& network) const
{
    for (const CNodeSet& nodeSet : network.nodeSets) {
        const auto pairs = kvr::nodeset::idsEqualIgnoringCase(nodeSet);
        if (pairs.empty()) continue;
        const std::string& first = nodeSet.nodeIds[static_cast<std::size_t>(pairs.front().first)];
        const std::string& second = nodeSet.nodeIds[static_cast<std::size_t>(pairs.front().second)];
        throw kvr_exception("Could not write the nodeset " + printable(nodeSet.id.toString()) + ": its node ids \"" +
                            printable(first) + "\" and \"" + printable(second) +
                            "\" are equal ignoring case, so the file could not be read back whole.");
    }
}

template <class NET>
void CDynetmlWriterT<NET>::writePropertyIdentities(const CAttributeCollectionT<CAttribute>& identities)
{
    if (identities.empty()) return;
    openElement(PROPERTY_IDENTITIES);
    for (const CAttribute& identity : identities) {
        openElement(PROPERTY_IDENTITY);
        attribute(ATTR_ID, identity.name);
        attribute(ATTR_TYPE, kvr::xml::getAttributeTypeString(identity.type));
        attribute(ATTR_SINGLE_VALUED, kvr::xml::getBinaryString(identity.singleValued));
        closeElement();
    }
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::writeSources(const CSources& sources, bool writeWhenEmpty)
{
    if (sources.sources.empty() && !writeWhenEmpty) return;
    openElement(SOURCES);
    for (const CSource& source : sources.sources) writeSource(source);
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::writeSource(const CSource& source)
{
    openElement(SOURCE);
    attribute(ATTR_ID, source.name);
    writeProperties(source.properties);
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::writeSourceIndices(const CSourceIndices& indices)
{
    const std::vector<CSource>& sources = currentNetwork().sources.sources;
    for (int index : indices.indices) {
        if (index < 0 || static_cast<std::size_t>(index) >= sources.size()) continue;
        openElement(SOURCE);
        attribute(ATTR_ID, sources[static_cast<std::size_t>(index)].name);
        closeElement();
    }
}

template <class NET>
void CDynetmlWriterT<NET>::writeProperties(const CAttributeCollectionT<CAttribute>& properties)
{
    for (const CAttribute& property : properties) {
        openElement(PROPERTY);
        attribute(ATTR_ID, property.name);
        attribute(ATTR_VALUE, property.data.text);
        closeElement();
    }
}

template <class NET>
void CDynetmlWriterT<NET>::writeMeasures(const CAttributeCollectionT<CAttributeMeasure>& measures)
{
    if (measures.empty()) return;
    openElement(MEASURES);
    for (const CAttributeMeasure& measure : measures) {
        openElement(MEASURE);
        attribute(ATTR_NAME, measure.identity.name);
        attributeCData(measure.data);
        for (const kvr::GraphID& input : measure.identity.input.graphs) {
            openElement(INPUT);
            attributeGraphID(input);
            closeElement();
        }
        closeElement();
    }
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::attributeCData(const CData& data)
{
    attribute(ATTR_TYPE, data.isNumber ? MEASURE_TYPE_DOUBLE : MEASURE_TYPE_STRING);
    // A number whose text was never set would be written as an empty
    // "double" that no reader accepts; its number is what it holds.
    if (data.isNumber && data.text.empty())
        attribute(ATTR_VALUE, kvr::util::toString(data.number));
    else
        attribute(ATTR_VALUE, data.text);
}

template <class NET>
void CDynetmlWriterT<NET>::attributeGraphID(const kvr::GraphID& id)
{
    attributeIfValue(ATTR_SOURCE_TYPE, id.type.source.type);
    attributeIfValue(ATTR_SOURCE, id.type.source.id);
    attributeIfValue(ATTR_TARGET_TYPE, id.type.target.type);
    attributeIfValue(ATTR_TARGET, id.type.target.id);
    attributeIfValue(ATTR_ID, id.id);
}

template <class NET>
void CDynetmlWriterT<NET>::writeNodeSets()
{
    const NET& network = currentNetwork();
    openElement(NODES);
    for (const CNodeSet& nodeSet : network.nodeSets) {
        openElement(NODECLASS);
        attribute(ATTR_TYPE, nodeSet.id.type);
        attributeIfValue(ATTR_ID, nodeSet.id.id);
        writeSourceIndices(nodeSet.sourceIndices);
        writeProperties(nodeSet.properties);
        const auto identities = validator_.nodeSetIdentities.find(nodeSet.id);
        if (identities != validator_.nodeSetIdentities.end()) writePropertyIdentities(identities->second);
        const int count = static_cast<int>(nodeSet.nodeIds.size());
        for (int node = 0; node < count; ++node) writeNode(nodeSet, node);
        closeElement();
    }
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::writeNode(const CNodeSet& nodeSet, int node)
{
    openElement(NODE);
    attribute(ATTR_ID, nodeSet.nodeIds[static_cast<std::size_t>(node)]);
    attributeIfValue(ATTR_TITLE, nodeSet.getNodeTitle(node));
    if (nodeSet.nodeSources.allocated) writeSourceIndices(nodeSet.nodeSources.get(node));
    writeNodeProperties(nodeSet, node);
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::writeNodeProperties(const CNodeSet& nodeSet, int node)
{
    for (const auto& column : nodeSet.nodeAttributes) {
        for (const std::string& value : column.second.getValuesAsStrings(node)) {
            openElement(PROPERTY);
            attribute(ATTR_ID, column.first.name);
            attribute(ATTR_VALUE, value);
            closeElement();
        }
    }
}

template <class NET>
void CDynetmlWriterT<NET>::writeGraphs()
{
    using Access = EdgeAccess<Graph>;
    const NET& network = currentNetwork();
    openElement(NETWORKS);
    for (const Graph& graph : network.graphs) {
        const matrix::Properties& flags = graph.matrixProperties;
        // Each pair of an undirected graph on one node set is written once;
        // readers restore the mirror from "isDirected".
        const bool compressed = flags.symmetric && graph.unimodal();

        openElement(NETWORK);
        attributeGraphID(graph.id);
        attribute(ATTR_IS_DIRECTED, kvr::xml::getBinaryString(!flags.symmetric));
        attribute(ATTR_IS_BINARY, kvr::xml::getBinaryString(isBoolStore<Graph>() || flags.binary));
        attribute(ATTR_ALLOW_SELF_LOOPS, kvr::xml::getBinaryString(kvr::model::allowsSelfLoops(graph)));
        if (compressed) attribute(ATTR_UNDIRECTED_COMPRESSED, kvr::xml::getBinaryString(true));

        writeSourceIndices(graph.sources);
        writeProperties(graph.properties);
        writeMeasures(graph.measures);

        // Present and large enough: append checked every graph before writing.
        const CNodeSet& rows = *network.getNodeSet(graph.id.type.source, false);
        const CNodeSet& cols = *network.getNodeSet(graph.id.type.target, false);
        const int rowCount = graph.rows();
        bool first = true;
        for (int row = 0; row < rowCount; ++row) {
            const auto end = graph.edgesEnd(row);
            for (auto edge = graph.edgesBegin(row); edge != end; ++edge) {
                const int column = Access::column(edge);
                if (compressed && column < row) continue;
                if (first) {
                    // The first link goes through the element calls, which
                    // complete the network's start tag.
                    writeEdge(rows.nodeIds[static_cast<std::size_t>(row)],
                              cols.nodeIds[static_cast<std::size_t>(column)], edge);
                    first = false;
                } else {
                    writeLinkLine(escapedNodeIds(rows)[static_cast<std::size_t>(row)],
                                  escapedNodeIds(cols)[static_cast<std::size_t>(column)], edge);
                }
            }
        }
        closeElement();
    }
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::writeEdge(const std::string& sourceId, const std::string& targetId,
                                     const EdgesConstIterator& edge)
{
    openElement(LINK);
    attribute(ATTR_SOURCE, sourceId);
    attribute(ATTR_TARGET, targetId);
    char buffer[32];
    if (const char* end = EdgeAccess<Graph>::valueText(edge, buffer))
        attribute(ATTR_VALUE, std::string(static_cast<const char*>(buffer), end));
    closeElement();
}

template <class NET>
void CDynetmlWriterT<NET>::writeLinkLine(const std::string& escapedSource, const std::string& escapedTarget,
                                         const EdgesConstIterator& edge)
{
    // The same line that writeEdge writes inside an open network element,
    // from node ids escaped once per node set.
    std::ostream& out = stream();
    out << "<link source=\"" << escapedSource << "\" target=\"" << escapedTarget << '"';
    char buffer[32];
    if (const char* end = EdgeAccess<Graph>::valueText(edge, buffer)) {
        out << " value=\"";
        out.write(buffer, end - buffer);
        out << '"';
    }
    out << "/>" << std::endl;
}

template <class NET>
const std::vector<std::string>& CDynetmlWriterT<NET>::escapedNodeIds(const CNodeSet& nodeSet)
{
    std::vector<std::string>& ids = escapedIds_[&nodeSet];
    if (ids.size() != nodeSet.nodeIds.size()) {
        ids.clear();
        ids.reserve(nodeSet.nodeIds.size());
        for (const kvr::string_lowercase& id : nodeSet.nodeIds) ids.push_back(convertString(id));
    }
    return ids;
}

template class CDynetmlWriterT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
template class CDynetmlWriterT<CNetworkT<CDenseGraphT<float, float> > >;
template class CDynetmlWriterT<CNetworkT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > > >;
template class CDynetmlWriterT<CNetworkT<CSparseGraphT<bool, float, SparseMatrixT<bool> > > >;
