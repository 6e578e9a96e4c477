/*
 * Binds the C++ wrappers of host meta-matrix objects to their Java methods. An initializeMethods
 * registers a class's methods through createMethod with a key, a Java name and a JNI signature,
 * and the accessors then call through callObject, callInt and the like with the same key.
 * Registration therefore has to come before the first call, and a key must read the same in both
 * places. Objects come back as JNI local references; some accessors turn a null answer into a
 * kvr_exception, others hand it on.
 */
#include <string>

#include "velkJni/jni_wrappers.h"

namespace jni {

namespace {
// A complete type descriptor, with the leading L and the closing semicolon, so it can be joined to
// a parameter list: "(I)" + NODESET describes a method that takes an int and returns a Nodeset.
const char* const NODESET = "Lulv/brenn/pellan/metamatrix/Nodeset;";
}

void MetaMatrixPropertyElementWrapper::initializeMethods()
{
    createMethod("getId", "getId", "()Ljava/lang/String;");
}

void MetaMatrixWrapper::initializeMethods()
{
    // The base registers getId. A derived initializeMethods has to call it, or lookups of the
    // getId key would find nothing registered here.
    MetaMatrixPropertyElementWrapper::initializeMethods();
    createMethod("clearDirtyBit", "clearDirtyBit", "()V");
    createMethod("clear", "clear", "()V");
    createMethod("getDate", "getDate", "()Lulv/brenn/pellan/metamatrix/MetaDate;");
    createMethod("getNodeCount", "getNodeCount", "()I");
    createMethod("getNodesetCount", "getNodesetCount", "()I");
    createMethod("getNodeset", "getNodeset", std::string("(I)") + NODESET);
    // Java overloads share one name, so the key tells them apart and the signature picks the
    // overload: "getNodesetById" reaches getNodeset(String), "getNodeset" reaches getNodeset(int).
    createMethod("getNodesetById", "getNodeset", std::string("(Ljava/lang/String;)") + NODESET);
    createMethod("getGraphCount", "getGraphCount", "()I");
    createMethod("getGraph", "getGraph", "(I)Lulv/brenn/pellan/metamatrix/Graph;");
    createMethod("getGraphById", "getGraph", "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;");
    createMethod("removeGraph", "removeGraph", "(Lulv/brenn/pellan/metamatrix/Graph;)Z");
    createMethod("setDate", "setDate", "(Ljava/util/Date;)V");
}

// With mustExist false an unknown id is an ordinary outcome and gives null; with true it throws,
// so the caller need not test the answer.
jobject MetaMatrixWrapper::getNodeset(const std::string& id, bool mustExist)
{
    // The id's Java string is released with the frame; the answer leaves it.
    LocalFrame frame(env, 16);
    jstring javaId = newJString(env, id);
    jobject nodeset = callObject("getNodesetById", javaId);
    if (nodeset == nullptr && mustExist) throw kvr_exception("Nodeset with id = " + id + " does not exist.");
    return frame.pop(nodeset);
}

// Unlike the lookup by id, a null answer here is always an error.
jobject MetaMatrixWrapper::getNodeset(int index)
{
    jobject nodeset = callObject("getNodeset", static_cast<jint>(index));
    if (nodeset == nullptr) throw kvr_exception("Nodeset with this index does not exist: " + std::to_string(index));
    return nodeset;
}

void NodesetWrapper::initializeMethods()
{
    MetaMatrixPropertyElementWrapper::initializeMethods();
    createMethod("getType", "getType", "()Ljava/lang/String;");
    createMethod("getSize", "getSize", "()I");
    createMethod("getNode", "getNode", "(I)Lulv/brenn/pellan/metamatrix/OrgNode;");
    createMethod("getNodeById", "getNode", "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/OrgNode;");
}

int NodesetWrapper::getSize()
{
    return callInt("getSize");
}

jobject NodesetWrapper::getNode(int index)
{
    return callObject("getNode", static_cast<jint>(index));
}

// Only the id is lowercased here, so "Agent" and "agent" give the same id text; the type is passed
// on as the host spells it.
kvr::NodeSetID NodesetWrapper::getId()
{
    const std::string type = stringMethod("getType");
    const std::string id = stringMethod("getId");
    return kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id));
}

void OrgNodeWrapper::initializeMethods()
{
    MetaMatrixPropertyElementWrapper::initializeMethods();
    createMethod("getTitle", "getTitle", "()Ljava/lang/String;");
    createMethod("getContainer", "getContainer", std::string("()") + NODESET);
}

jobject OrgNodeWrapper::getNodeset()
{
    return callObject("getContainer");
}

void GraphWrapper::initializeMethods()
{
    MetaMatrixPropertyElementWrapper::initializeMethods();
    createMethod("getSourceNodeset", "getSourceNodeset", std::string("()") + NODESET);
    createMethod("getTargetNodeset", "getTargetNodeset", std::string("()") + NODESET);
    createMethod("getRowCount", "getRowCount", "()I");
    createMethod("getColumnCount", "getColumnCount", "()I");
    // The edge count is a Java long (J), unlike the int row and column counts, so it has to be
    // read with a long call.
    createMethod("getEdgeCount", "getEdgeCount", "()J");
    createMethod("setEdge", "setEdge", "(IIF)Lulv/brenn/pellan/metamatrix/interfaces/DynamicOperation;");
    createMethod("getEdgeByCoordinate", "getEdgeByCoordinate", "(II)Lulv/brenn/pellan/metamatrix/Edge;");
}

namespace {
jobject requireNodeset(jobject nodeset, const char* missing)
{
    if (nodeset == nullptr) throw kvr_exception(missing);
    return nodeset;
}
}  // namespace

jobject GraphWrapper::getSourceNodeset()
{
    return requireNodeset(callObject("getSourceNodeset"), "Graph has no source nodeclass");
}

jobject GraphWrapper::getTargetNodeset()
{
    return requireNodeset(callObject("getTargetNodeset"), "Graph has no target nodeclass");
}

int GraphWrapper::getRowCount()
{
    return callInt("getRowCount");
}

int GraphWrapper::getColumnCount()
{
    return callInt("getColumnCount");
}

// Presence is judged by whether the host returns an edge object; its value is not looked at.
bool GraphWrapper::isEdge(int row, int column)
{
    jobject edge = callObject("getEdgeByCoordinate", static_cast<jint>(row), static_cast<jint>(column));
    if (edge == nullptr) return false;
    // Dropped at once, so that a scan over many cells does not pile up local references.
    env->DeleteLocalRef(edge);
    return true;
}

void GraphWrapper::setEdge(int row, int column, float value)
{
    // The Java method returns an object, so it must be called as one even though the answer is not
    // used; its reference is released for the sake of loops over many edges.
    jobject operation =
        callObject("setEdge", static_cast<jint>(row), static_cast<jint>(column), static_cast<jfloat>(value));
    if (operation != nullptr) env->DeleteLocalRef(operation);
}

void MetaMatrixSeriesWrapper::initializeMethods()
{
    createMethod("iterator", "iterator", "()Ljava/util/Iterator;");
    createMethod("isEmpty", "isEmpty", "()Z");
    createMethod("size", "size", "()I");
}

int MetaMatrixSeriesWrapper::size()
{
    return callInt("size");
}

IteratorWrapper MetaMatrixSeriesWrapper::iterator()
{
    IteratorWrapper iterator(env);
    // The wrapper needs its Java iterator attached before hasNext or next is called on it.
    iterator.attach(callObject("iterator"));
    return iterator;
}

void IteratorWrapper::initializeMethods()
{
    createMethod("hasNext", "hasNext", "()Z");
    createMethod("next", "next", "()Ljava/lang/Object;");
}

bool IteratorWrapper::hasNext()
{
    return callBool("hasNext");
}

// Each call can yield a new local reference, which long loops should release.
jobject IteratorWrapper::next()
{
    return callObject("next");
}

}  // namespace jni
