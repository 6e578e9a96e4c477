/*
 * Writes a native network into a host meta-matrix through a Java builder object, which it creates
 * on first use. The marshall overloads narrow down to one that validates attributes, then writes
 * identities and properties, sources, node sets and finally graphs, as the write flags allow. Data
 * crosses as parallel Java arrays, and failures the builder reports by return code become
 * kvr_exceptions carrying its message. Local references are held in short frames, since a network
 * may have many sets, graphs and rows. The last function replaces a host matrix's content and
 * tries to put the original back if that fails.
 */
#include "velkJni/jni_network_marshaller.h"

#include <set>

#include "kelvra/xml/attribute_types.h"
#include "velkJni/jni_export_guard.h"

namespace jni {

namespace {

// Chunk size given to localFrameChunk for loops over nodes and rows.
constexpr int kChunk = 100;
const std::string MM = "Lulv/brenn/pellan/metamatrix/";
const std::string TEXT = "Ljava/lang/String;";

// Builds a full descriptor: element("Graph") gives "Lulv/brenn/pellan/metamatrix/Graph;".
std::string element(const char* name) { return MM + name + ";"; }

bool isNumeric(AttributeType type)
{
    return type == AttributeType::NUMBER || type == AttributeType::CATEGORY_NUMBER;
}

}  // namespace

// Calls add once per value with the node's position. For multiple values a position repeats: the
// lists {x, y}, {}, {z} give (0, x), (0, y), (2, z). For single values an empty text means no
// value, so "a", "", "b" gives (0, a), (2, b). Empty texts inside a list are not filtered out.
void foreachStringValue(const CNodeAttributeValues& values, const std::function<void(int, const std::string&)>& add)
{
    if (values.type != CData::STRING)
        throw kvr_exception("Cannot iterative over attribute values as strings since values are numbers.");
    if (values.multiplicity == CNodeAttributeValues::MULTIPLE) {
        for (std::size_t node = 0; node < values.textLists.size(); ++node)
            for (const std::string& text : values.textLists[node]) add(static_cast<int>(node), text);
    } else {
        for (std::size_t node = 0; node < values.texts.size(); ++node)
            if (!values.texts[node].empty()) add(static_cast<int>(node), values.texts[node]);
    }
}

// The numeric counterpart of foreachStringValue. In the single-valued case MISSING_NUMBER marks a
// node without a value and is skipped, so the positions passed to add may have gaps; numbers
// inside lists are passed on unfiltered.
void foreachNumberValue(const CNodeAttributeValues& values, const std::function<void(int, float)>& add)
{
    if (values.type != CData::NUMBER)
        throw kvr_exception("Cannot iterate over node attribute values as numbers since values are strings.");
    if (values.multiplicity == CNodeAttributeValues::MULTIPLE) {
        for (std::size_t node = 0; node < values.numberLists.size(); ++node)
            for (float number : values.numberLists[node]) add(static_cast<int>(node), number);
    } else {
        for (std::size_t node = 0; node < values.numbers.size(); ++node)
            if (values.numbers[node] != CNodeAttributeValues::MISSING_NUMBER)
                add(static_cast<int>(node), values.numbers[node]);
    }
}

template <class Net>
void NetworkMarshaller<Net>::AttributeIdentitiesData::clear()
{
    names.clear();
    types.clear();
    singleValued.clear();
}

// The three vectors grow together: entry i of each describes the same attribute, and they cross to
// Java as three arrays matched by index.
template <class Net>
void NetworkMarshaller<Net>::AttributeIdentitiesData::add(const std::string& name, const std::string& type,
                                                          bool single)
{
    names.push_back(name);
    types.push_back(type);
    singleValued.push_back(single ? 1 : 0);
}

template <class Net>
void NetworkMarshaller<Net>::AttributeData::clear()
{
    names.clear();
    values.clear();
}

// Keeps names and values the same length, since the host receives them as two arrays paired by
// index.
template <class Net>
void NetworkMarshaller<Net>::AttributeData::add(const std::string& name, const std::string& value)
{
    names.push_back(name);
    values.push_back(value);
}

template <class Net>
NetworkMarshaller<Net>::NetworkMarshaller(JNIEnv* env) : ClassFactory(env)
{
}

template <class Net>
void NetworkMarshaller<Net>::initializeMethods()
{
    const std::string mm = element("MetaMatrix");
    const std::string nodeset = element("Nodeset");
    const std::string graph = element("Graph");
    // A path prefix without a closing semicolon; the entries below add the interface name and the
    // semicolon themselves.
    const std::string interfaces = MM + "interfaces/";
    // Java names serve as keys here too, as no name is overloaded. A signature lists its arguments
    // in calling order: createEdges takes a graph, an int row, an int array of columns and a float
    // array of values, and returns an int. The calls below must pass exactly these types, as JNI
    // does not convert variadic arguments.
    const std::pair<const char*, std::string> methods[] = {
        {"getReturnCode", "()I"},
        {"getErrorMessage", "()" + TEXT},
        {"clear", "(" + mm + ")I"},
        {"clearGraph", "(" + mm + TEXT + ")I"},
        {"removeGraph", "(" + mm + TEXT + ")I"},
        {"create", "(" + TEXT + TEXT + TEXT + ")" + mm},
        {"getNodeset", "(" + mm + TEXT + ")" + nodeset},
        {"getGraph", "(" + mm + TEXT + ")" + graph},
        {"createPropertyIdentities", "(" + interfaces + "IPropertyIdentityContainer;[" + TEXT + "[" + TEXT + "[Z)I"},
        {"createSourceIdentity", "(" + mm + TEXT + "[" + TEXT + "[" + TEXT + ")I"},
        {"createSources", "(" + interfaces + "ISourceContainer;[I)I"},
        {"createNodeSources", "(" + nodeset + "I[I)I"},
        {"createProperties", "(" + interfaces + "IPropertyContainer;[" + TEXT + "[" + TEXT + ")I"},
        {"setNodePropertyValues", "(" + nodeset + TEXT + TEXT + "Z[F)I"},
        {"addNodePropertyFloatValues", "(" + nodeset + TEXT + "[I[F)I"},
        {"addNodePropertyStringValues", "(" + nodeset + TEXT + "[I[" + TEXT + ")I"},
        {"getOrCreateNodeset", "(" + mm + TEXT + TEXT + ")" + nodeset},
        {"createNodes", "(" + nodeset + "[" + TEXT + ")I"},
        {"getOrCreateGraph", "(" + mm + TEXT + TEXT + TEXT + ")" + graph},
        {"setGraphCharacteristics", "(" + graph + "ZZZ)I"},
        {"createEdges", "(" + graph + "I[I[F)I"},
    };
    for (const auto& method : methods) createMethod(method.first, method.first, method.second);
}

// Creates the Java builder on first use and keeps it for later calls. The entry points call this
// before opening their LocalFrame, so that the new reference does not belong to a frame that ends
// with the method.
template <class Net>
void NetworkMarshaller<Net>::ensureBuilder()
{
    if (object == nullptr) attach(createObject());
}

// Never returns: it always throws, with the text the builder holds at that moment, so it must be
// called before another builder call can change that text.
template <class Net>
void NetworkMarshaller<Net>::throwErrorMessage()
{
    throw kvr_exception(stringMethod("getErrorMessage"));
}

// For builder calls that return an object, or whose int answer is ignored: the outcome is asked
// for separately through getReturnCode, where 0 means no error.
template <class Net>
void NetworkMarshaller<Net>::throwAnyErrorMessage()
{
    if (callInt("getReturnCode") != 0) throwErrorMessage();
}

// For builder calls whose int answer is itself the outcome; anything but 0 throws. createNodes
// uses other codes and must not go through here.
template <class Net>
void NetworkMarshaller<Net>::checkAnswer(jint answer)
{
    if (answer != 0) throwErrorMessage();
}

template <class Net>
jobject NetworkMarshaller<Net>::marshall(const Net& network, const std::string& name)
{
    CSubsetGraphs graphs;
    // An empty graph set can mean all or none, so the whole-network overloads state which they
    // want.
    graphs.emptyMeansAll = true;
    return marshall(network, CSubsetNodes(), graphs, name);
}

template <class Net>
jobject NetworkMarshaller<Net>::marshall(const Net& network, const CSubsetNodes& nodes, const CSubsetGraphs& graphs,
                                         const std::string& name)
{
    ensureBuilder();
    LocalFrame frame(env, 16);
    // An empty name falls back to the network's own id.
    jobject metaMatrix = callObject("create", static_cast<jobject>(newJString(env, name.empty() ? network.id : name)),
                                    static_cast<jobject>(newJString(env, network.date)),
                                    static_cast<jobject>(newJString(env, network.fileName)));
    // Checked before the null test, so that the builder's own message wins over the general one
    // when both apply.
    throwAnyErrorMessage();
    checkNotNull(metaMatrix, "MetaMatrix", "create");
    marshall(network, nodes, graphs, metaMatrix);
    // The matrix was created inside this frame, so it has to be popped out to outlive it; the
    // strings are released.
    return frame.pop(metaMatrix);
}

template <class Net>
jobject NetworkMarshaller<Net>::marshall(const Net& network, jobject metaMatrix)
{
    CSubsetGraphs graphs;
    graphs.emptyMeansAll = true;
    return marshall(network, CSubsetNodes(), graphs, metaMatrix);
}

// The overload that does the writing; the others end here. The matrix belongs to the caller's
// frame, so it is returned without a pop. Nothing is undone on failure: an exception midway leaves
// what has been written so far in the host matrix.
template <class Net>
jobject NetworkMarshaller<Net>::marshall(const Net& network, const CSubsetNodes& nodes, const CSubsetGraphs& graphs,
                                         jobject metaMatrix)
{
    ensureBuilder();
    LocalFrame frame(env, 16);
    if (writeProperties) {
        using Validator = kvr::xml::ValidateDynetmlAttributes<Net>;
        // Has to run before the identities are read, both here and in createNodeAttributes, which
        // takes the node set identities from the same validator. An empty node subset is passed as
        // meaning all node sets.
        validator.validate(network, typename Validator::template IdContainer<kvr::NodeSetID>(nodes.nodeSets, true),
                           typename Validator::template IdContainer<kvr::GraphID>(graphs.graphs, graphs.emptyMeansAll));
        createAttributeIdentities(metaMatrix, validator.identities);
        createAttributes(metaMatrix, network.properties);
    }
    if (writeSources) createSourceIdentities(metaMatrix, network);
    // Node sets go before graphs, because getOrCreateGraph names its source and target sets by id
    // alone.
    createNodesets(metaMatrix, nodes, network);
    if (writeGraphs) createGraphs(metaMatrix, nodes, graphs, network);
    return metaMatrix;
}

// Writes one graph together with its source and target node sets, then fetches the host's graph by
// id. Given a null matrix it creates a new one, named after the network since the name passed is
// empty.
template <class Net>
jobject NetworkMarshaller<Net>::marshallGraph(const Net& network, const kvr::GraphID& id, jobject metaMatrix)
{
    ensureBuilder();
    LocalFrame frame(env, 16);
    CSubsetNodes nodes;
    // Both ends are needed, as createGraphs skips a graph if either of its node sets is outside
    // the subset. A graph from a set to itself inserts the same id twice.
    nodes.nodeSets.insert(id.type.source);
    nodes.nodeSets.insert(id.type.target);
    CSubsetGraphs graphs;
    graphs.emptyMeansAll = true;
    // With one id in the set, emptyMeansAll has no effect and only this graph is selected.
    graphs.graphs.insert(id);
    if (metaMatrix != nullptr)
        marshall(network, nodes, graphs, metaMatrix);
    else
        metaMatrix = marshall(network, nodes, graphs, std::string());
    throwAnyErrorMessage();
    jobject graph = callObject("getGraph", metaMatrix, static_cast<jobject>(newJString(env, id.id)));
    throwAnyErrorMessage();
    // Only the graph reference leaves the frame; a matrix created here loses its local reference.
    return frame.pop(graph);
}

// Sends one value per entry of the vector as a whole column, with no positions, so the values must
// be in the order of the host's nodes. The type crosses as its text form.
template <class Net>
void NetworkMarshaller<Net>::createNodeAttribute(const AttributeInfo& info, const std::vector<float>& values,
                                                 jobject nodeset)
{
    checkNotNull(nodeset, "", "");
    ensureBuilder();
    LocalFrame frame(env, 16);
    checkAnswer(callInt("setNodePropertyValues", nodeset, static_cast<jobject>(newJString(env, info.name)),
                        static_cast<jobject>(newJString(env, kvr::xml::getAttributeTypeString(info.type))),
                        static_cast<jboolean>(info.singleValued ? JNI_TRUE : JNI_FALSE),
                        static_cast<jobject>(createFloatArray(env, values))));
}

template <class Net>
void NetworkMarshaller<Net>::createNodeAttribute(jobject metaMatrix, const kvr::NodeSetID& id,
                                                 const AttributeInfo& info, const std::vector<float>& values)
{
    ensureBuilder();
    LocalFrame frame(env, 16);
    // Looks the set up without creating it; a null answer that comes with no error code is left to
    // the null check in the overload called below.
    jobject nodeset = callObject("getNodeset", metaMatrix, static_cast<jobject>(newJString(env, id.id)));
    throwAnyErrorMessage();
    createNodeAttribute(info, values, nodeset);
}

template <class Net>
void NetworkMarshaller<Net>::clear(jobject metaMatrix)
{
    ensureBuilder();
    // The answer is not used, because throwAnyErrorMessage asks the builder for the outcome.
    callInt("clear", metaMatrix);
    throwAnyErrorMessage();
}

template <class Net>
void NetworkMarshaller<Net>::removeGraph(jobject metaMatrix, const kvr::GraphID& id)
{
    ensureBuilder();
    LocalFrame frame(env, 16);
    callInt("removeGraph", metaMatrix, static_cast<jobject>(newJString(env, id.id)));
    throwAnyErrorMessage();
}

template <class Net>
void NetworkMarshaller<Net>::createAttributeIdentitiesData(const CAttributeCollectionT<CAttribute>& identities,
                                                           AttributeIdentitiesData& data)
{
    // Cleared first, so a reused data object does not keep entries from an earlier call.
    data.clear();
    for (const CAttribute& identity : identities)
        data.add(identity.name, kvr::xml::getAttributeTypeString(identity.type), identity.singleValued);
}

// Declares names, types and single-valued flags on the container. Serves the whole matrix as well
// as a node set, so the container argument is typed by an interface on the Java side.
template <class Net>
void NetworkMarshaller<Net>::createAttributeIdentities(jobject container,
                                                       const CAttributeCollectionT<CAttribute>& identities)
{
    LocalFrame frame(env, 16);
    AttributeIdentitiesData data;
    createAttributeIdentitiesData(identities, data);
    checkAnswer(callInt("createPropertyIdentities", container, static_cast<jobject>(createStringObjectArray(env, data.names)),
                        static_cast<jobject>(createStringObjectArray(env, data.types)),
                        static_cast<jobject>(createBooleanArray(env, data.singleValued))));
}

template <class Net>
void NetworkMarshaller<Net>::createAttributeData(const CAttributeCollectionT<CAttribute>& properties,
                                                 AttributeData& data)
{
    data.clear();
    for (const CAttribute& property : properties) data.add(property.name, property.data.text);
}

// Writes plain name and text pairs to a matrix, node set or graph. Types are not sent here;
// createAttributeIdentities is what carries them.
template <class Net>
void NetworkMarshaller<Net>::createAttributes(jobject container, const CAttributeCollectionT<CAttribute>& properties)
{
    LocalFrame frame(env, 16);
    AttributeData data;
    createAttributeData(properties, data);
    checkAnswer(callInt("createProperties", container, static_cast<jobject>(createStringObjectArray(env, data.names)),
                        static_cast<jobject>(createStringObjectArray(env, data.values))));
}

template <class Net>
void NetworkMarshaller<Net>::createSourceIdentities(jobject metaMatrix, const Net& network)
{
    for (const CSource& source : network.sources.sources) {
        // A frame per source, so the strings and arrays of one are gone before the next.
        LocalFrame frame(env, 16);
        AttributeData data;
        // With properties switched off, data stays empty and the source is still created, with two
        // zero-length arrays.
        if (writeProperties) createAttributeData(source.properties, data);
        checkAnswer(callInt("createSourceIdentity", metaMatrix, static_cast<jobject>(newJString(env, source.name)),
                            static_cast<jobject>(createStringObjectArray(env, data.names)),
                            static_cast<jobject>(createStringObjectArray(env, data.values))));
    }
}

template <class Net>
void NetworkMarshaller<Net>::createSources(jobject container, const CSourceIndices& sources)
{
    // No host call is made for a container without sources.
    if (sources.indices.empty()) return;
    LocalFrame frame(env, 16);
    checkAnswer(callInt("createSources", container, static_cast<jobject>(createIntArray(env, sources.indices))));
}

// Writes the selected node sets in network order. Node ids are sent as one array in the set's own
// order, and the later calls refer to nodes by their position in it.
template <class Net>
void NetworkMarshaller<Net>::createNodesets(jobject metaMatrix, const CSubsetNodes& nodes, const Net& network)
{
    for (const CNodeSet& nodeSet : network.nodeSets) {
        if (!nodes.contains(nodeSet.id)) continue;
        // Each node set in a frame of its own: a network may have any number.
        LocalFrame frame(env, 16);
        jobject nodeset = callObject("getOrCreateNodeset", metaMatrix,
                                     static_cast<jobject>(newJString(env, nodeSet.id.type)),
                                     static_cast<jobject>(newJString(env, nodeSet.id.id)));
        throwAnyErrorMessage();
        const std::vector<std::string> ids(nodeSet.nodeIds.begin(), nodeSet.nodeIds.end());
        const jint answer = callInt("createNodes", nodeset, static_cast<jobject>(createStringObjectArray(env, ids)));
        // The codes differ from the other calls: 2 and above is an error, 1 goes on to sources and
        // properties, and anything lower leaves the set without them but is not a failure.
        if (answer >= 2) throwErrorMessage();
        if (answer != 1) continue;
        if (writeSources) {
            createSources(nodeset, nodeSet.sourceIndices);
            createNodeSources(nodeset, nodeSet);
        }
        if (writeProperties) {
            createAttributes(nodeset, nodeSet.properties);
            createNodeAttributes(nodeset, nodeSet);
        }
    }
}

template <class Net>
void NetworkMarshaller<Net>::createNodeSources(jobject nodeset, const CNodeSet& source)
{
    LocalFrame frame(env, 16);
    // The 1 matches the single array made per node.
    localFrameChunk(env, static_cast<int>(source.nodeIds.size()), kChunk, 1, [&](int i) {
        const CSourceIndices& positions = source.nodeSources.get(i);
        // Leaves the lambda only, so the loop goes on to the next node.
        if (positions.indices.empty()) return;
        jintArray array = createIntArray(env, positions.indices);
        checkAnswer(callInt("createNodeSources", nodeset, static_cast<jint>(i), static_cast<jobject>(array)));
        env->DeleteLocalRef(array);
    });
}

template <class Net>
void NetworkMarshaller<Net>::createNodeAttributes(jobject nodeset, const CNodeSet& source)
{
    LocalFrame frame(env, 16);
    // Identities go first, so the attributes are declared before their values arrive. The
    // validator is filled only when properties are written, which is also the condition for
    // calling this method.
    createAttributeIdentities(nodeset, validator.nodeSetIdentities[source.id]);
    for (const auto& attribute : source.nodeAttributes) {
        // One frame per attribute: its name and arrays go before the next.
        LocalFrame attributeFrame(env, 16);
        jobject name = newJString(env, attribute.first.name);
        // The declared type picks the route, while the foreach functions check the stored type and
        // throw if the two disagree.
        if (!isNumeric(attribute.first.type)) {
            NodeAttributeData<std::string> data;
            foreachStringValue(attribute.second,
                               [&data](int node, const std::string& text) { data.add(node, text); });
            // Positions and values are matched by index, so a node with two texts appears twice:
            // positions 0, 0, 2 with x, y, z.
            checkAnswer(callInt("addNodePropertyStringValues", nodeset, name,
                                static_cast<jobject>(createIntArray(env, data.positions)),
                                static_cast<jobject>(createStringObjectArray(env, data.values))));
        } else {
            NodeAttributeData<float> data;
            foreachNumberValue(attribute.second, [&data](int node, float value) { data.add(node, value); });
            checkAnswer(callInt("addNodePropertyFloatValues", nodeset, name,
                                static_cast<jobject>(createIntArray(env, data.positions)),
                                static_cast<jobject>(createFloatArray(env, data.values))));
        }
    }
}

template <class Net>
void NetworkMarshaller<Net>::createGraphs(jobject metaMatrix, const CSubsetNodes& nodes, const CSubsetGraphs& graphs,
                                          const Net& network)
{
    for (const Graph& graph : network.graphs) {
        // A graph needs itself and both its node sets in the subsets: with only the source set
        // selected, the graph is left out without an error.
        if (!graphs.contains(graph.id) || !nodes.contains(graph.id.type.source) ||
            !nodes.contains(graph.id.type.target))
            continue;
        // Each graph in a frame of its own.
        LocalFrame frame(env, 16);
        jobject javaGraph = callObject("getOrCreateGraph", metaMatrix, static_cast<jobject>(newJString(env, graph.id.id)),
                                       static_cast<jobject>(newJString(env, graph.id.type.source.id)),
                                       static_cast<jobject>(newJString(env, graph.id.type.target.id)));
        // Here a null answer is the sign of failure, and getReturnCode is not asked.
        if (javaGraph == nullptr) throwErrorMessage();
        const auto flag = [](bool value) { return static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE); };
        checkAnswer(callInt("setGraphCharacteristics", javaGraph, flag(graph.matrixProperties.symmetric),
                            flag(graph.matrixProperties.diagonal), flag(graph.matrixProperties.binary)));
        // Edges are written after the characteristics have been set on the graph.
        createEdges(javaGraph, graph);
        if (writeSources) createSources(javaGraph, graph.sources);
        if (writeProperties) createAttributes(javaGraph, graph.properties);
    }
}

// Sends the edges row by row. If row 2 has edges to columns 0 and 5 with values 1 and 0.5, the
// host gets row 2, columns {0, 5} and values {1, 0.5}. Absent cells are not sent.
template <class Net>
void NetworkMarshaller<Net>::createEdges(jobject graph, const Graph& source)
{
    LocalFrame frame(env, 16);
    std::vector<int> columns;
    std::vector<float> values;
    // Reserved once for a full row and reused; clear keeps the capacity, so rows do not allocate
    // anew.
    columns.reserve(static_cast<std::size_t>(source.cols()));
    values.reserve(static_cast<std::size_t>(source.cols()));
    // The 2 matches the two arrays made per row.
    localFrameChunk(env, source.rows(), kChunk, 2, [&](int row) {
        columns.clear();
        values.clear();
        for (auto edge = source.edgesBegin(row); edge != source.edgesEnd(row); ++edge) {
            columns.push_back(edge.alter());
            values.push_back(edge.value());
        }
        // Empty rows cost no host call and no arrays.
        if (columns.empty()) return;
        jintArray javaColumns = createIntArray(env, columns);
        jfloatArray javaValues = createFloatArray(env, values);
        checkAnswer(callInt("createEdges", graph, static_cast<jint>(row), static_cast<jobject>(javaColumns),
                            static_cast<jobject>(javaValues)));
        // Released as soon as the row is written; if checkAnswer throws, this is skipped and the
        // enclosing frame has to release them.
        env->DeleteLocalRef(javaColumns);
        env->DeleteLocalRef(javaValues);
    });
}

// The member definitions live in this source file, so other sources can link only to network types
// instantiated here; a further type needs its own line.
template class NetworkMarshaller<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

// Clears the host matrix and writes network into it. If any step throws, it clears again and
// writes original, then rethrows the first error, so the caller learns of the failure even when
// the restore works. The caller must pass an original that holds the full earlier content, since
// clear has already removed it from the host.
void replaceHostMetaMatrix(JNIEnv* env, jobject metaMatrix, const EngineNetwork& network,
                           const EngineNetwork& original)
{
    try {
        NetworkMarshaller<EngineNetwork> writer(env);
        writer.clear(metaMatrix);
        writer.marshall(network, metaMatrix);
    } catch (...) {
        // Most JNI calls are not allowed while a Java exception is pending, so the restore could
        // not run without this.
        if (env->ExceptionCheck()) env->ExceptionClear();
        guardExport(
            env,
            [&]() {
                // A new marshaller, so the restore does not depend on the state the failed one was
                // left in.
                NetworkMarshaller<EngineNetwork> restorer(env);
                restorer.clear(metaMatrix);
                restorer.marshall(original, metaMatrix);
            },
            [](const kvr_exception& failure) { printFailure(failure); });
        throw;
    }
}

}  // namespace jni
