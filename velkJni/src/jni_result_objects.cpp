/*
 * Fills the Java objects that carry measure and algorithm results back to the host. Factories look
 * up the Java fields and create the objects; MeasureValue keeps one result object and writes
 * graph-level and node-level values into it. Node-level values arrive as one flat vector, which is
 * cut into a piece per nodeset and stored with the nodeset's type, name and node ids.
 * MeasureValue::initialize has to run before a setter, and the setters check for a missing object.
 */
#include "velkJni/jni_result_objects.h"

#include <iostream>

namespace jni {

namespace {

// A JNI descriptor: the bracket marks an array, and the dollar sign joins the nested class to its
// outer class.
const char* const NODE_SET_VALUE_ARRAY = "[Lulv/brenn/pellan/dll/Algorithms$NodeSetValue;";
const char* const TEXT = "Ljava/lang/String;";

jboolean toJava(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

// These overloads let setMetaMatrix treat three kinds of network alike. For a bimodal matrix only
// the row nodesets count, so the values must cover the rows and not the columns.
const std::vector<CNodeSet>& nodeSetsOf(const MetaMatrix& matrix) { return matrix.nodesets; }
const kvr::NodesetVector& nodeSetsOf(const kvr::BimodalMatrix<EngineNetwork::Graph>& matrix)
{
    return matrix.rowNodesets;
}
const EngineNetwork::NodeSets& nodeSetsOf(const EngineNetwork& network) { return network.nodeSets; }

}  // namespace

void MeasureValueFactory::initializeFields()
{
    createField("errorMessage", TEXT);
    createField("success", "Z");
    createField("isGraphLevel", "Z");
    createField("graphLevel", "F");
    createField("graphLevelScale", "F");
    createField("isNodeLevel", "Z");
    createField("nodeLevel", NODE_SET_VALUE_ARRAY);
    createField("nodeLevelScale", "F");
}

void MeasureValueFactory::setSuccess(bool success)
{
    checkNotNull(object, "", "");
    env->SetBooleanField(object, getField("success"), toJava(success));
}

void NodeSetValueFactory::initializeFields()
{
    createField("type", TEXT);
    createField("name", TEXT);
    createField("ids", "[Ljava/lang/String;");
    createField("values", "[F");
}

MeasureValue::MeasureValue(JNIEnv* environment)
    : env(environment), nodeSetValueFactory(environment), measureValueFactory(environment)
{
}

// The factory must know its class before it can create the object. The same object is then
// attached to it, so setSuccess on the factory and the setters here write to one result.
void MeasureValue::initialize()
{
    measureValueFactory.initialize();
    nodeSetValueFactory.initialize();
    result = measureValueFactory.createObject();
    measureValueFactory.attach(result);
}

void MeasureValue::checkResult() const { checkNotNull(result, "", ""); }

// The graph level and the node level are independent, and a value may carry both. With allNodesets
// the node values span all nodesets of the given network; otherwise they belong to the one nodeset
// named in the value, which is looked up in the cache's network.
void MeasureValue::set(bool allNodesets, const CNetCache& cache, const EngineNetwork& network,
                       const ::MeasureValue& value)
{
    if (value.isGraphLevel) {
        setGraphLevel(value.graphLevel);
        setGraphLevelScale(value.graphLevelScale);
    }
    if (!value.isNodeLevel) return;
    if (allNodesets)
        setMetaMatrix(network, value.nodeLevel);
    else
        setNetwork(cache.net(), value);
    setNodeLevelScale(value.nodeLevelScale);
}

// The value is stored as a Java float whatever T is. Whole numbers above 16777216 may therefore be
// rounded: 16777217 arrives as 16777216.
template <class T>
void MeasureValue::setGraphLevel(const T& value)
{
    checkResult();
    env->SetBooleanField(result, measureValueFactory.getField("isGraphLevel"), JNI_TRUE);
    env->SetFloatField(result, measureValueFactory.getField("graphLevel"), static_cast<jfloat>(value));
}

void MeasureValue::setGraphLevelScale(float scale)
{
    checkResult();
    env->SetFloatField(result, measureValueFactory.getField("graphLevelScale"), scale);
}

void MeasureValue::setNodeLevelScale(float scale)
{
    checkResult();
    env->SetFloatField(result, measureValueFactory.getField("nodeLevelScale"), scale);
}

void MeasureValue::setNetwork(const EngineNetwork& network, const ::MeasureValue& value)
{
    const auto nodeset = network.getNodeSet(value.nodeset, false);
    if (nodeset == network.nodeSets.end()) {
        setMessage("Could not find the node set in the network: " + value.nodeset.toString());
        // The node-level values are lost: the result must not read as a success.
        measureValueFactory.setSuccess(false);
        return;
    }
    checkResult();
    LocalFrame frame(env, 16);
    nodeSetValueFactory.initialize();
    // One nodeset gives an array of length 1, so the host reads the same field type as in the case
    // of many nodesets.
    jobjectArray array = nodeSetValueFactory.createObjectArray(1, nullptr);
    jobject element = createNodeSetValue(nodeSetValueFactory, *nodeset, value.nodeLevel);
    if (element == nullptr) return;
    // Set only after the element exists, so the flag does not announce node values that could not
    // be made.
    env->SetBooleanField(result, measureValueFactory.getField("isNodeLevel"), JNI_TRUE);
    env->SetObjectArrayElement(array, 0, element);
    throwIfJavaException(env, NODE_SET_VALUE_ARRAY, "SetObjectArrayElement");
    env->SetObjectField(result, measureValueFactory.getField("nodeLevel"), array);
    env->DeleteLocalRef(array);
}

// The size check inside createNodeSetValueArray throws before the flag and the array are stored,
// so a vector of the wrong length does not mark the result as node-level.
template <class M, class T>
void MeasureValue::setMetaMatrix(const M& matrix, const std::vector<T>& values)
{
    checkResult();
    LocalFrame frame(env, 16);
    const auto& nodeSets = nodeSetsOf(matrix);
    jobjectArray array = createNodeSetValueArray(nodeSetValueFactory, nodeSets.begin(), nodeSets.end(), values);
    env->SetBooleanField(result, measureValueFactory.getField("isNodeLevel"), JNI_TRUE);
    env->SetObjectField(result, measureValueFactory.getField("nodeLevel"), array);
}

// Prints the text as well as storing it, and leaves the success field alone; a caller reporting a
// failure has to set that separately, as setNetwork does.
void MeasureValue::setMessage(const std::string& message)
{
    checkResult();
    std::cout << message << std::endl;
    LocalFrame frame(env, 16);
    env->SetObjectField(result, measureValueFactory.getField("errorMessage"), newJString(env, message));
}

// Does not initialize the factory itself: setNetwork and createNodeSetValueArray do so before
// calling it. The values are converted to float, the element type of the Java field.
template <class T>
jobject createNodeSetValue(NodeSetValueFactory& factory, const CNodeSet& nodeset, const std::vector<T>& values)
{
    JNIEnv* env = factory.env;
    LocalFrame frame(env, 16);
    jobject value = factory.createObject();
    env->SetObjectField(value, factory.getField("type"), newJString(env, nodeset.id.type));
    env->SetObjectField(value, factory.getField("name"), newJString(env, nodeset.id.id));
    const std::vector<std::string> ids(nodeset.nodeIds.begin(), nodeset.nodeIds.end());
    env->SetObjectField(value, factory.getField("ids"), createStringObjectArray(env, ids));
    const std::vector<float> floats(values.begin(), values.end());
    env->SetObjectField(value, factory.getField("values"), createFloatArray(env, floats));
    // Popping with the value hands it to the enclosing frame as a valid reference, while the
    // strings and arrays made here are released.
    return frame.pop(value);
}

// Cuts values into consecutive slices, one per nodeset. For nodesets of 2 and 3 nodes and 5
// values, the slices are 0 to 1 and 2 to 4.
template <class Iterator, class T>
jobjectArray createNodeSetValueArray(NodeSetValueFactory& factory, Iterator first, Iterator last,
                                     const std::vector<T>& values)
{
    JNIEnv* env = factory.env;
    LocalFrame frame(env, 16);
    factory.initialize();
    jobjectArray array = factory.createObjectArray(static_cast<int>(std::distance(first, last)), nullptr);
    std::size_t offset = 0;
    int index = 0;
    for (Iterator it = first; it != last; ++it, ++index) {
        const std::size_t count = it->nodeIds.size();
        // Prevents a slice from running past the end of values. With 4 values for nodesets of 2
        // and 3 nodes, the second slot stays null, but offset still grows to 5.
        if (offset + count <= values.size()) {
            const std::vector<T> slice(values.begin() + static_cast<std::ptrdiff_t>(offset),
                                       values.begin() + static_cast<std::ptrdiff_t>(offset + count));
            jobject element = createNodeSetValue(factory, *it, slice);
            env->SetObjectArrayElement(array, index, element);
            throwIfJavaException(env, NODE_SET_VALUE_ARRAY, "SetObjectArrayElement");
            // Released in each round, so the number of live references does not grow with the
            // number of nodesets.
            env->DeleteLocalRef(element);
        }
        offset += count;
    }
    // Catches both directions: for 5 nodes, a vector of 4 or of 6 values throws. No nodesets and
    // no values pass and give an empty array.
    if (offset != values.size()) throw kvr_exception("Data vector is not the same size as the input network.");
    return static_cast<jobjectArray>(frame.pop(array));
}

void AlgorithmsResultFactory::initializeFields()
{
    createField("success", "Z");
    createField("errorMessage", TEXT);
    createField("returnValue", "F");
}

// Needs an attached object, as do the other two setters of this factory.
void AlgorithmsResultFactory::setSuccess(bool success)
{
    checkNotNull(object, "", "");
    env->SetBooleanField(object, getField("success"), toJava(success));
}

void AlgorithmsResultFactory::setReturnValue(float value)
{
    checkNotNull(object, "", "");
    env->SetFloatField(object, getField("returnValue"), value);
}

void AlgorithmsResultFactory::setMessage(const std::string& message)
{
    checkNotNull(object, "", "");
    std::cout << message << std::endl;
    // Converted through the bridge's string writer: engine text is not
    // guaranteed to be the VM's modified UTF-8.
    jstring text = newJString(env, message);
    // The Java object now refers to the string itself, so the local reference can be dropped.
    env->SetObjectField(object, getField("errorMessage"), text);
    env->DeleteLocalRef(text);
}

// Looks up the class on first use, since the constructor's id comes from it. A pending Java
// exception is checked before the null test, because NewObject also answers null when the
// constructor throws.
jobject MetaMatrixFactory::createObject(jstring id)
{
    if (javaClass == nullptr) initialize();
    jobject created = env->NewObject(javaClass, getMethod("<init>"), id);
    checkException("<init>");
    if (created == nullptr) throw kvr_exception("Could not create object: " + getClassName());
    return created;
}

// The template bodies are in this source file, so other sources can link only to the
// instantiations listed here. A new value or network type needs its own line.
template void MeasureValue::setGraphLevel<float>(const float&);
template void MeasureValue::setGraphLevel<double>(const double&);
template void MeasureValue::setGraphLevel<unsigned long>(const unsigned long&);
template void MeasureValue::setMetaMatrix<EngineNetwork, float>(const EngineNetwork&, const std::vector<float>&);
template void MeasureValue::setMetaMatrix<EngineNetwork, int>(const EngineNetwork&, const std::vector<int>&);
template void MeasureValue::setMetaMatrix<MetaMatrix, int>(const MetaMatrix&, const std::vector<int>&);
template void MeasureValue::setMetaMatrix<kvr::BimodalMatrix<EngineNetwork::Graph>, int>(
    const kvr::BimodalMatrix<EngineNetwork::Graph>&, const std::vector<int>&);
template jobject createNodeSetValue<float>(NodeSetValueFactory&, const CNodeSet&, const std::vector<float>&);
template jobject createNodeSetValue<int>(NodeSetValueFactory&, const CNodeSet&, const std::vector<int>&);
template jobjectArray createNodeSetValueArray<EngineNetwork::NodeSetsConstIterator, float>(
    NodeSetValueFactory&, EngineNetwork::NodeSetsConstIterator, EngineNetwork::NodeSetsConstIterator,
    const std::vector<float>&);
template jobjectArray createNodeSetValueArray<EngineNetwork::NodeSetsConstIterator, int>(
    NodeSetValueFactory&, EngineNetwork::NodeSetsConstIterator, EngineNetwork::NodeSetsConstIterator,
    const std::vector<int>&);
// Plain pointers serve as iterators here, so nodesets held in a contiguous array can be passed as
// a range.
template jobjectArray createNodeSetValueArray<const CNodeSet*, int>(NodeSetValueFactory&, const CNodeSet*,
                                                                   const CNodeSet*, const std::vector<int>&);

}  // namespace jni
