/*
 * Copies a host meta-matrix, or chosen graphs of it, into an engine network by calling a Java
 * reader object that hands the data over as flat arrays. The public entry points work out which
 * node sets and graphs are wanted, point the reader at the host element and end in one common
 * marshall, which reads properties, sources, node sets and graphs in that order. Later steps
 * address earlier ones by position, so the order matters. Array lengths and most positions are
 * checked on arrival, and a failure names the network and the element being read.
 */
#include "velkJni/jni_meta_matrix_marshaller.h"

#include <cmath>
#include <cstdio>
#include <cstdint>

#include "kelvra/model/node_id_case.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/treat_as.h"
#include "kelvra/xml/attribute_types.h"

namespace jni {

namespace {

constexpr const char* MM = "Lulv/brenn/pellan/metamatrix/";
// JNI joins a nested class to its outer class with a dollar sign. holder("PropertyValues") thus
// gives "Lulv/brenn/pellan/dll/MetaMatrixMarshaller$PropertyValues;", the semicolon being part of
// the descriptor.
constexpr const char* HOLDERS = "Lulv/brenn/pellan/dll/MetaMatrixMarshaller$";
constexpr int kChunk = 100;

std::string holder(const char* name) { return std::string(HOLDERS) + name + ";"; }
std::string javaType(const char* name) { return std::string(MM) + name + ";"; }

// A Java string answer that must be there (an id or a type).
std::string requiredString(JNIEnv* env, jobject text)
{
    return getString(env, static_cast<jstring>(text));
}

// The numeric kinds; every other kind holds text.
bool isNumeric(AttributeType type)
{
    return type == AttributeType::NUMBER || type == AttributeType::CATEGORY_NUMBER;
}

}  // namespace

template <class Net>
MetaMatrixMarshaller<Net>::MetaMatrixMarshaller(JNIEnv* env) : ClassFactory(env)
{
}

// Registers the Java methods this class calls, with their JNI descriptors. A descriptor must match
// the Java declaration exactly: getEdges takes a Graph and an int and returns float[], so it ends
// in "I)[F".
template <class Net>
void MetaMatrixMarshaller<Net>::initializeMethods()
{
    const std::string ids = holder("PropertyIdentities");
    const std::string values = holder("PropertyValues");
    const std::string nodeValues = holder("NodePropertyValues");
    const std::string nodeset = javaType("Nodeset");
    const std::string graph = javaType("Graph");
    const std::string text = "Ljava/lang/String;";
    const std::pair<const char*, std::string> methods[] = {
        {"setMetaMatrix", "(" + javaType("MetaMatrixPropertyElement") + ")V"},
        {"getMetaMatrixId", "()" + text},
        {"getMetaMatrixDate", "()" + text},
        {"getMetaMatrixFileName", "()" + text},
        {"getMetaMatrixPropertyIdentities", "()" + ids},
        {"getPropertyIds", "(" + ids + ")[" + text},
        {"getPropertyTypes", "(" + ids + ")[" + text},
        {"getPropertySingleValued", "(" + ids + ")[Z"},
        {"getMetaMatrixSourceIdentities", "()[" + text},
        {"getSourcePropertyValues", "(I)" + values},
        {"getMetaMatrixPropertyValues", "()" + values},
        {"getPropertyIndices", "(" + values + ")[I"},
        {"getPropertyStringValues", "(" + values + ")[" + text},
        {"getNodesetIds", "()[" + text},
        {"getNodeset", "(" + text + ")" + nodeset},
        {"getNodesetType", "(" + nodeset + ")" + text},
        {"getNodeIds", "(" + nodeset + ")[" + text},
        {"getNodesetSources", "(" + nodeset + ")[I"},
        {"getNodesetPropertyValues", "(" + nodeset + ")" + values},
        {"getNodeSources", "(" + nodeset + ")[[I"},
        {"getNodePropertyIdentities", "(" + nodeset + ")" + ids},
        {"getNodePropertyValues", "(" + nodeset + text + ")" + nodeValues},
        {"getNodePropertyIndices", "(" + nodeValues + ")[I"},
        {"getNodePropertyStringValues", "(" + nodeValues + ")[" + text},
        {"getNodePropertyNumberValues", "(" + nodeValues + ")[F"},
        {"getGraphIds", "()[" + text},
        {"getGraph", "(" + text + ")" + graph},
        {"getSourceId", "(" + graph + ")" + text},
        {"getTargetId", "(" + graph + ")" + text},
        {"getGraphId", "(" + graph + ")" + text},
        {"isSymmetric", "(" + graph + ")Z"},
        {"isAllowSelfLoops", "(" + graph + ")Z"},
        {"isBinary", "(" + graph + ")Z"},
        {"getTreatAsSymmetric", "(" + graph + ")I"},
        {"getTreatAsBinary", "(" + graph + ")I"},
        {"getTreatAsNoSelfLoops", "(" + graph + ")I"},
        {"isSparse", "(" + graph + ")Z"},
        {"getEdges", "(" + graph + "I)[F"},
        {"getEdgeCounts", "(" + graph + ")[I"},
        {"getAllEdges", "(" + graph + ")[F"},
        {"getGraphSources", "(" + graph + ")[I"},
        {"getGraphPropertyValues", "(" + graph + ")" + values},
    };
    // The key is the Java name itself, so a renamed Java method has to change both in the table
    // and at its callObject, callBool, callInt or stringMethod calls.
    for (const auto& method : methods) createMethod(method.first, method.first, method.second);
}

// Builds the start of an error message from networkId and element, for example "Meta-network M,
// graph friends". The reading steps set element before they call the host, so it must be kept up
// to date when a step is added.
template <class Net>
std::string MetaMatrixMarshaller<Net>::where() const
{
    std::string text = "Meta-network " + networkId;
    if (!element.empty()) text += ", " + element;
    return text;
}

template <class Net>
void MetaMatrixMarshaller<Net>::fail(const std::string& problem) const
{
    throw kvr_exception(where() + ": " + problem);
}

// Creates the Java reader on first use and points it at an element. Answers without an argument,
// such as getNodesetIds, then concern that element, so this has to run before the common marshall.
// The element may be a meta-matrix or a single graph.
template <class Net>
void MetaMatrixMarshaller<Net>::setMetaMatrixElement(jobject elementObject)
{
    if (object == nullptr) attach(createObject());
    callVoid("setMetaMatrix", elementObject);
}

template <class Net>
void MetaMatrixMarshaller<Net>::marshall(jobject metaMatrix, Net& network)
{
    setMetaMatrixElement(metaMatrix);
    CSubsetGraphs graphs;
    // Without this flag the empty graph set would select nothing; with it, it selects each graph.
    graphs.emptyMeansAll = true;
    marshall(CSubsetNodes(), graphs, network);
}

// Reads only the given graphs and the node sets at their ends. With a null or empty array the
// graph subset stays empty, and through emptyMeansAll no graph is filtered out by id.
template <class Net>
void MetaMatrixMarshaller<Net>::marshallGraphs(jobject metaMatrix, jobjectArray graphs, Net& network)
{
    // populateSubsets already calls methods of the Java reader, so the reader must exist before
    // it, earlier than setMetaMatrixElement would create it.
    if (object == nullptr) attach(createObject());
    CSubsetNodes nodes;
    CSubsetGraphs graphSubset;
    graphSubset.emptyMeansAll = true;
    populateSubsets(graphs, nodes, graphSubset);
    setMetaMatrixElement(metaMatrix);
    marshall(nodes, graphSubset, network);
}

// Reads one graph and its two end node sets, with the graph itself as the reader's element, so no
// meta-matrix is needed. The answer points into network and is valid only as long as that
// container is not changed.
template <class Net>
typename MetaMatrixMarshaller<Net>::GraphsIterator MetaMatrixMarshaller<Net>::marshallGraph(jobject graph,
                                                                                               Net& network)
{
    // The reader object must outlive this call's frame: it serves later reads.
    if (object == nullptr) attach(createObject());
    LocalFrame frame(env, 16);
    const std::string source = requiredString(env, callObject("getSourceId", graph));
    const std::string target = requiredString(env, callObject("getTargetId", graph));
    const std::string id = requiredString(env, callObject("getGraphId", graph));
    CSubsetNodes nodes;
    nodes.nodeSets.insert(kvr::NodeSetID(kvr::NodeSetType(), source));
    nodes.nodeSets.insert(kvr::NodeSetID(kvr::NodeSetType(), target));
    CSubsetGraphs graphs;
    const kvr::GraphID graphId(kvr::NodeSetID(kvr::NodeSetType(), source), kvr::NodeSetID(kvr::NodeSetType(), target),
                               id);
    graphs.graphs.insert(graphId);
    setMetaMatrixElement(graph);
    marshall(nodes, graphs, network);
    return velk::utils::getGraph(network, graphId, true);
}

template <class Net>
void MetaMatrixMarshaller<Net>::populateSubsets(jobjectArray graphs, CSubsetNodes& nodes, CSubsetGraphs& graphSubset)
{
    if (graphs == nullptr) return;
    const jsize length = env->GetArrayLength(graphs);
    // The 4 matches the local references made for one graph: the array element and three strings.
    localFrameChunk(env, length, kChunk, 4, [&](int i) {
        jobject graph = env->GetObjectArrayElement(graphs, i);
        throwIfJavaException(env, "ulv/brenn/pellan/metamatrix/Graph[]", "GetObjectArrayElement");
        const std::string source = requiredString(env, callObject("getSourceId", graph));
        const std::string target = requiredString(env, callObject("getTargetId", graph));
        const std::string id = requiredString(env, callObject("getGraphId", graph));
        nodes.nodeSets.insert(kvr::NodeSetID(kvr::NodeSetType(), source));
        nodes.nodeSets.insert(kvr::NodeSetID(kvr::NodeSetType(), target));
        // Both ends are left blank here, so the subset names the graph by its id alone, unlike
        // marshallGraph, which names the ends too.
        graphSubset.graphs.insert(kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType()),
                                               kvr::NodeSetID(kvr::NodeSetType()), id));
    });
}

// The common end of the public entry points. It empties the network first, so nothing from an
// earlier read survives; after an exception the network holds what had been read so far.
template <class Net>
void MetaMatrixMarshaller<Net>::marshall(const CSubsetNodes& nodes, const CSubsetGraphs& graphs, Net& network)
{
    LocalFrame frame(env, 16);
    // One marshaller can serve several reads, so the names of the previous one are dropped before
    // a message could use them.
    networkId.clear();
    element.clear();
    network.clear();
    network.id = stringMethod("getMetaMatrixId");
    networkId = network.id;
    network.date = stringMethod("getMetaMatrixDate");
    network.fileName = stringMethod("getMetaMatrixFileName");
    if (readProperties) {
        element = "its properties";
        // This list must be filled before any createAttributes call: the properties of the
        // network, sources, node sets and graphs all refer to it by position. Node attributes have
        // lists of their own.
        createAttributeIdentities(callObject("getMetaMatrixPropertyIdentities"), propertyIdentities);
        createAttributes(callObject("getMetaMatrixPropertyValues"), network.properties);
    }
    if (readSources) {
        element = "its sources";
        createSourceIdentities();
        createSourceIdentities(network);
    }
    element.clear();
    // Node sets come before graphs, because a graph takes its rows and columns from the node sets
    // at its ends.
    createNodesets(nodes, network);
    if (readGraphs) createGraphs(nodes, graphs, network);
    element.clear();
}

template <class Net>
void MetaMatrixMarshaller<Net>::getStringVec(jobjectArray array, std::vector<std::string>& out)
{
    out.clear();
    // A null array from the host reads as an empty list, so a missing array and an empty one are
    // treated alike.
    if (array == nullptr) return;
    getStringArray(env, array, out, true);
}

template <class Net>
void MetaMatrixMarshaller<Net>::createAttributeIdentities(jobject identitiesHolder, std::vector<CAttribute>& identities)
{
    LocalFrame frame(env, 16);
    identities.clear();
    std::vector<std::string> ids;
    std::vector<std::string> types;
    std::vector<unsigned char> flags;
    getStringVec(static_cast<jobjectArray>(callObject("getPropertyIds", identitiesHolder)), ids);
    getStringVec(static_cast<jobjectArray>(callObject("getPropertyTypes", identitiesHolder)), types);
    getBoolArray(env, static_cast<jbooleanArray>(callObject("getPropertySingleValued", identitiesHolder)), flags,
                 false);
    // The three arrays are parallel, and entry i of each describes one property. Three ids with
    // two types would leave the last id without one, so unequal lengths fail before the loop.
    if (types.size() != ids.size() || flags.size() != ids.size())
        fail("the property identities have " + std::to_string(ids.size()) + " ids, " + std::to_string(types.size()) +
             " types and " + std::to_string(flags.size()) + " single-valued flags");
    identities.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        identities.emplace_back(ids[i], kvr::xml::parseAttributeType(types[i]), flags[i] != 0, CData(0.0));
}

// Adds the property values of one element. Positions and texts are parallel, and a position may
// repeat: positions 0, 2, 0 with texts a, b, c add a and c under identity 0 and b under identity
// 2.
template <class Net>
void MetaMatrixMarshaller<Net>::createAttributes(jobject valuesHolder, CAttributeCollectionT<CAttribute>& target)
{
    LocalFrame frame(env, 16);
    std::vector<int> positions;
    std::vector<std::string> texts;
    getIntArray(env, static_cast<jintArray>(callObject("getPropertyIndices", valuesHolder)), positions, false);
    getStringVec(static_cast<jobjectArray>(callObject("getPropertyStringValues", valuesHolder)), texts);
    if (positions.size() != texts.size())
        fail("the properties have " + std::to_string(positions.size()) + " positions but " +
             std::to_string(texts.size()) + " values");
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int position = positions[i];
        // Checked before the list is indexed, so a wrong position from the host ends in a message
        // and not in a read outside the list.
        if (position < 0 || static_cast<std::size_t>(position) >= propertyIdentities.size())
            fail("the property position " + std::to_string(position) + " is outside the " +
                 std::to_string(propertyIdentities.size()) + " property identities");
        const CAttribute& identity = propertyIdentities[static_cast<std::size_t>(position)];
        CAttribute attribute(identity.name, identity.type, identity.singleValued, CData(texts[i]));
        attribute.setData(texts[i]);
        target.add(attribute);
    }
}

// Keeps the source ids in the marshaller; the overload below then copies them into the network
// with their properties.
template <class Net>
void MetaMatrixMarshaller<Net>::createSourceIdentities()
{
    LocalFrame frame(env, 16);
    std::vector<std::string> ids;
    getStringVec(static_cast<jobjectArray>(callObject("getMetaMatrixSourceIdentities")), ids);
    sourceIdentities.clear();
    sourceIdentities.reserve(ids.size());
    for (const std::string& id : ids) sourceIdentities.emplace_back(id);
}

template <class Net>
void MetaMatrixMarshaller<Net>::createSourceIdentities(Net& network)
{
    network.sources.clear();
    for (std::size_t i = 0; i < sourceIdentities.size(); ++i) {
        // One frame per source: its holder and arrays are released before the next.
        LocalFrame frame(env, 16);
        int index = 0;
        network.sources.add(sourceIdentities[i], index);
        // Two indices are in play: i is the host's position and asks for the values, index is the
        // slot that add reported and receives them.
        if (readProperties)
            createAttributes(callObject("getSourcePropertyValues", static_cast<jint>(i)),
                             network.sources.sources[static_cast<std::size_t>(index)].properties);
    }
}

template <class Net>
void MetaMatrixMarshaller<Net>::createNodesets(const CSubsetNodes& nodes, Net& network)
{
    std::vector<std::string> ids;
    {
        LocalFrame frame(env, 16);
        getStringVec(static_cast<jobjectArray>(callObject("getNodesetIds")), ids);
    }
    for (const std::string& id : ids) {
        // The type is left blank because only the id is known so far. Testing before the frame is
        // opened means an unwanted node set costs no further host call.
        if (!nodes.contains(kvr::NodeSetID(kvr::NodeSetType(), id))) continue;
        // Each node set in a frame of its own: a meta-matrix may have any number.
        LocalFrame frame(env, 16);
        element = "node set " + id;
        jobject nodeset = callObject("getNodeset", static_cast<jobject>(newJString(env, id)));
        const std::string type = requiredString(env, callObject("getNodesetType", nodeset));
        std::vector<std::string> nodeIds;
        getStringVec(static_cast<jobjectArray>(callObject("getNodeIds", nodeset)), nodeIds);
        // The node set is created with its full node count, because the sources and attributes
        // read next address nodes by position and check against that count. The ids themselves can
        // follow later.
        const auto added =
            network.addNodeSet(kvr::NodeSetID(kvr::NodeSetType(type), id), static_cast<int>(nodeIds.size()));
        if (readSources) {
            std::vector<int> sources;
            getIntArray(env, static_cast<jintArray>(callObject("getNodesetSources", nodeset)), sources, false);
            added->sourceIndices.indices.insert(added->sourceIndices.indices.end(), sources.begin(), sources.end());
            createNodeSources(nodeset, *added);
        }
        if (readProperties) {
            createAttributes(callObject("getNodesetPropertyValues", nodeset), added->properties);
            createNodeAttributes(nodeset, *added);
        }
        for (std::size_t k = 0; k < nodeIds.size(); ++k) added->setNodeId(static_cast<int>(k), nodeIds[k]);
        // The host tells such ids apart and so do the nodes here, but lookups
        // by id and DyNetML files do not: each pair is told once.
        kvr::NodeIdCaseLog caseEqual(kvr::NodeIdCaseLog::KEPT);
        caseEqual.start(added->id);
        // The pairs hold positions, so the log shows both ids in the host's own spelling.
        for (const auto& pair : kvr::nodeset::idsEqualIgnoringCase(*added))
            caseEqual.add(nodeIds[static_cast<std::size_t>(pair.first)], nodeIds[static_cast<std::size_t>(pair.second)]);
    }
    element.clear();
}

// Reads for each node the positions of its sources. A null outer array means no node has any, and
// a null entry means the same for that node: [[0, 2], null, [1]] gives nodes 0 and 2 sources and
// node 1 none.
template <class Net>
void MetaMatrixMarshaller<Net>::createNodeSources(jobject nodeset, CNodeSet& target)
{
    LocalFrame frame(env, 16);
    auto lists = static_cast<jobjectArray>(callObject("getNodeSources", nodeset));
    if (lists == nullptr) return;
    const int nodeCount = static_cast<int>(target.nodeIds.size());
    const jsize length = env->GetArrayLength(lists);
    // The entries are matched to nodes by position alone, so a different length would assign them
    // wrongly or read outside the array.
    if (length != nodeCount)
        fail("the node sources have " + std::to_string(length) + " entries for " + std::to_string(nodeCount) +
             " nodes");
    std::vector<int> positions;
    localFrameChunk(env, nodeCount, kChunk, 1, [&](int i) {
        auto list = static_cast<jintArray>(env->GetObjectArrayElement(lists, i));
        throwIfJavaException(env, "int[][]", "GetObjectArrayElement");
        if (list == nullptr) return;
        positions.clear();
        getIntArray(env, list, positions, false);
        for (int position : positions) target.nodeSources.addSourceIndex(i, position);
    });
}

template <class Net>
void MetaMatrixMarshaller<Net>::createNodeAttributes(jobject nodeset, CNodeSet& target)
{
    LocalFrame frame(env, 16);
    std::vector<CAttribute> identities;
    // Node attributes are declared per node set, so their identities go into a local list and
    // leave the shared propertyIdentities untouched.
    createAttributeIdentities(callObject("getNodePropertyIdentities", nodeset), identities);
    for (const CAttribute& identity : identities) createNodeAttributeValues(identity, target, nodeset);
}

// Reads one attribute as a sparse column: positions 0 and 3 with values 1.5 and 2 set nodes 0 and
// 3, and other nodes get no value from this call.
template <class Net>
void MetaMatrixMarshaller<Net>::createNodeAttributeValues(const CAttribute& identity, CNodeSet& target,
                                                          jobject nodeset)
{
    LocalFrame frame(env, 16);
    jobject values = callObject("getNodePropertyValues", nodeset, static_cast<jobject>(newJString(env, identity.name)));
    std::vector<int> positions;
    getIntArray(env, static_cast<jintArray>(callObject("getNodePropertyIndices", values)), positions, false);
    auto column = target.nodeAttributes.getOrCreate(identity);
    const int nodeCount = static_cast<int>(target.nodeIds.size());
    // Runs before the first value is stored, so a column with a wrong length or position adds no
    // values at all.
    const auto checkPositions = [&](std::size_t valueCount) {
        if (valueCount != positions.size())
            fail("the node attribute " + identity.name + " has " + std::to_string(positions.size()) +
                 " node positions but " + std::to_string(valueCount) + " values");
        for (int position : positions)
            if (position < 0 || position >= nodeCount)
                fail("the node attribute " + identity.name + " names the node position " + std::to_string(position) +
                     " outside the " + std::to_string(nodeCount) + " nodes");
    };
    // The stored column's type decides, not that of the identity passed in, because getOrCreate
    // may return a column that already exists. It also settles which host array is asked for:
    // strings or floats.
    if (!isNumeric(column->first.type)) {
        std::vector<std::string> texts;
        getStringVec(static_cast<jobjectArray>(callObject("getNodePropertyStringValues", values)), texts);
        checkPositions(texts.size());
        for (std::size_t i = 0; i < positions.size(); ++i) column->second.addString(positions[i], texts[i]);
    } else {
        std::vector<float> numbers;
        getFloatArray(env, static_cast<jfloatArray>(callObject("getNodePropertyNumberValues", values)), numbers,
                      false);
        checkPositions(numbers.size());
        for (std::size_t i = 0; i < positions.size(); ++i) column->second.addNumber(positions[i], numbers[i]);
    }
}

// Reads the graphs that pass both subsets. The flags are set first, then the edges, sources and
// properties, and last the treat-as settings, which work on the finished graph.
template <class Net>
void MetaMatrixMarshaller<Net>::createGraphs(const CSubsetNodes& nodes, const CSubsetGraphs& graphs, Net& network)
{
    using TreatAs = kvr::transform::TreatAs<Graph>;
    std::vector<std::string> ids;
    {
        LocalFrame frame(env, 16);
        getStringVec(static_cast<jobjectArray>(callObject("getGraphIds")), ids);
    }
    for (const std::string& id : ids) {
        // Each graph in a frame of its own.
        LocalFrame frame(env, 16);
        element = "graph " + id;
        jobject graph = callObject("getGraph", static_cast<jobject>(newJString(env, id)));
        const kvr::NodeSetID source(kvr::NodeSetType(), requiredString(env, callObject("getSourceId", graph)));
        const kvr::NodeSetID target(kvr::NodeSetType(), requiredString(env, callObject("getTargetId", graph)));
        const kvr::GraphID graphId(source, target, id);
        // The subset test needs the ends as well as the id, so it can only come after they are
        // read. A graph is also skipped when either end was not selected, as its node set is then
        // absent from the network.
        if (!graphs.contains(graphId) || !nodes.contains(source) || !nodes.contains(target)) continue;
        const GraphsIterator added = network.addGraph(graphId);
        // A float holds each whole number only up to 2^24 = 16777216; 16777217 already rounds to
        // 16777216, and an edge would land in the wrong column. The test comes before any edge is
        // read.
        if (added->cols() > kMaxFloatColumns)
            fail("the graph has " + std::to_string(added->cols()) + " columns; columns cross as floats, which " +
                 "hold every column index only up to " + std::to_string(kMaxFloatColumns - 1));
        added->matrixProperties.symmetric = callBool("isSymmetric", graph);
        added->matrixProperties.diagonal = callBool("isAllowSelfLoops", graph);
        // Works on the diagonal flag, so it has to follow the line that reads it.
        kvr::model::settleSelfLoopFlag(*added);
        added->matrixProperties.binary = callBool("isBinary", graph);
        // Both forms carry the same column and value pairs. The sparse one brings all rows in a
        // single array, the other needs a host call per row.
        if (callBool("isSparse", graph))
            createSparseGraph(graph, added);
        else
            createGraph(graph, added);
        if (readSources) {
            std::vector<int> sources;
            getIntArray(env, static_cast<jintArray>(callObject("getGraphSources", graph)), sources, false);
            added->sources.indices.insert(added->sources.indices.end(), sources.begin(), sources.end());
        }
        if (readProperties) createAttributes(callObject("getGraphPropertyValues", graph), added->properties);
        if (applyTreatAs) {
            // Values other than 0, 1 and 2 leave the graph as read.
            const auto treatAs = [](int value, auto apply) {
                // The range is tested before the cast, so no number outside the three known
                // settings becomes an enum value.
                if (value >= 0 && value <= 2) apply(static_cast<typename TreatAs::Value>(value));
            };
            Graph& g = *added;
            treatAs(callInt("getTreatAsSymmetric", graph),
                    [&](typename TreatAs::Value v) { TreatAs::setTreatAsSymmetric(g, v); });
            treatAs(callInt("getTreatAsBinary", graph),
                    [&](typename TreatAs::Value v) { TreatAs::setTreatAsBinary(g, v); });
            treatAs(callInt("getTreatAsNoSelfLoops", graph),
                    [&](typename TreatAs::Value v) { TreatAs::setTreatAsNoSelfLoops(g, v); });
        }
    }
    element.clear();
}

namespace {

// The column of a pair: truncated toward zero, and inside the graph.
template <class Fail>
int edgeColumn(float value, int columns, Fail&& fail)
{
    if (!std::isfinite(value)) fail("an edge column is not a finite number");
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated < 0 || truncated >= columns) {
        // The largest finite float has 39 digits before the point, so sign and terminator fit into
        // the buffer.
        char text[64];
        std::snprintf(text, sizeof(text), "%.0f", truncated);
        fail(std::string("the edge column ") + text + " is outside the " + std::to_string(columns) + " columns");
    }
    // Converted only after the range test, because casting a double that does not fit an int is
    // undefined.
    return static_cast<int>(truncated);
}

}  // namespace

// Reads the edges row by row. Each row is a flat array of column and value in turn: 2, 0.5, 7, 1
// sets column 2 to 0.5 and column 7 to 1. A null array is a row without edges.
template <class Net>
void MetaMatrixMarshaller<Net>::createGraph(jobject graph, GraphsIterator position)
{
    const int rows = position->rows();
    const int columns = position->cols();
    std::vector<float> pairs;
    const auto failHere = [this](const std::string& problem) { fail(problem); };
    localFrameChunk(env, rows, kChunk, 1, [&](int row) {
        auto edges = static_cast<jfloatArray>(callObject("getEdges", graph, static_cast<jint>(row)));
        if (edges == nullptr) return;
        pairs.clear();
        getFloatArray(env, edges, pairs, false);
        // The values are already copied, so the Java array is released at once and does not wait
        // for the end of the chunk.
        env->DeleteLocalRef(edges);
        // The loop below reads entries k and k + 1 together, so an odd length would make its last
        // step read past the end.
        if (pairs.size() % 2 != 0)
            fail("row " + std::to_string(row) + " has an odd number (" + std::to_string(pairs.size()) +
                 ") of column and value entries");
        position->reserveEdges(row, pairs.size() / 2);
        for (std::size_t k = 0; k < pairs.size(); k += 2)
            position->setEdge(row, edgeColumn(pairs[k], columns, failHere), pairs[k + 1]);
    });
}

// Reads all rows from two arrays: the number of edges in each row, and the pairs of all rows one
// after another. Counts 2, 0, 1 need six entries; row 0 takes entries 0 to 3, row 1 none and row 2
// entries 4 and 5.
template <class Net>
void MetaMatrixMarshaller<Net>::createSparseGraph(jobject graph, GraphsIterator position)
{
    LocalFrame frame(env, 16);
    std::vector<int> counts;
    std::vector<float> pairs;
    getIntArray(env, static_cast<jintArray>(callObject("getEdgeCounts", graph)), counts, false);
    getFloatArray(env, static_cast<jfloatArray>(callObject("getAllEdges", graph)), pairs, false);
    const int rows = position->rows();
    const int columns = position->cols();
    // A graph without rows ends here, before the length checks, so whatever the arrays hold is
    // ignored.
    if (rows == 0) return;
    if (counts.size() != static_cast<std::size_t>(rows))
        fail("the edge counts have " + std::to_string(counts.size()) + " entries for " + std::to_string(rows) +
             " rows");
    // Summed in 64 bits, because counts that each fit an int can add up to more than an int holds.
    std::uint64_t total = 0;
    for (std::size_t r = 0; r < counts.size(); ++r) {
        // Tested before the cast, which would turn -1 into a huge unsigned count.
        if (counts[r] < 0) fail("row " + std::to_string(r) + " has the negative edge count " + std::to_string(counts[r]));
        total += static_cast<std::uint64_t>(counts[r]);
    }
    // This equality is what keeps the loop below inside pairs, as it reads two entries for each
    // announced edge without a further check.
    if (pairs.size() != 2 * total)
        fail("the edge counts announce " + std::to_string(total) + " edges but " + std::to_string(pairs.size()) +
             " column and value entries came");
    const auto failHere = [this](const std::string& problem) { fail(problem); };
    // Runs on across the rows and is not reset, since each row's pairs begin where the previous
    // row's ended.
    std::size_t next = 0;
    for (int row = 0; row < rows; ++row) {
        const auto count = static_cast<std::size_t>(counts[static_cast<std::size_t>(row)]);
        position->reserveEdges(row, count);
        for (std::size_t k = 0; k < count; ++k, next += 2)
            position->setEdge(row, edgeColumn(pairs[next], columns, failHere), pairs[next + 1]);
    }
}

// A reader that starts with sources and properties off, for callers that need only nodes and
// edges. Both are plain switches, and a caller may turn them on again before it reads.
template <class Net>
BasicMetaMatrixMarshaller<Net>::BasicMetaMatrixMarshaller(JNIEnv* env) : MetaMatrixMarshaller<Net>(env)
{
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    this->readSources = false;
    this->readProperties = false;
}

// The template bodies live in this source file, so other files can link only against the network
// types instantiated here. A new network type needs its own pair of lines.
template class MetaMatrixMarshaller<EngineNetwork>;
template class BasicMetaMatrixMarshaller<EngineNetwork>;

}  // namespace jni
