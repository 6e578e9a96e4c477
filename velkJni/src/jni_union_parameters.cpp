// The host's union parameters and the combine rules read from them.

#include <string>
#include <vector>

#include "velkJni/jni_union.h"
#include "velkJni/jnicommon.h"

namespace jni {

namespace {

// The first constant is the type of a field; the other two are signatures of methods without
// arguments that return one string or an array of strings.
constexpr const char* UNION_TEXT_SIGNATURE = "Ljava/lang/String;";
constexpr const char* UNION_RULE_SIGNATURE = "()Ljava/lang/String;";
constexpr const char* UNION_STRINGS_SIGNATURE = "()[Ljava/lang/String;";

}  // namespace

UnionParametersWrapper::UnionParametersWrapper(JNIEnv* environment) : ClassFactory(environment) {}

void UnionParametersWrapper::initializeFields()
{
    createField("criteriaDateBegin", UNION_TEXT_SIGNATURE);
    createField("criteriaDateEnd", UNION_TEXT_SIGNATURE);
    createField("propertiesAndSources", "Z");
    createField("semanticNetworks", "Z");
    createField("unionSaveFilename", UNION_TEXT_SIGNATURE);
    createField("numberOfThreads", "I");
}

// Each name serves both as the lookup key and as the name of the Java method, so one loop can
// register all methods that share a signature.
void UnionParametersWrapper::initializeMethods()
{
    for (const char* name : {"getEdgeValueRule", "getDefaultAttributeValueNumberRule",
                             "getDefaultAttributeValueStringRule"})
        createMethod(name, name, UNION_RULE_SIGNATURE);
    for (const char* name : {"getCustomAttributeValueRules", "getNodesetIds", "getGraphIds"})
        createMethod(name, name, UNION_STRINGS_SIGNATURE);
}

std::string UnionParametersWrapper::stringField(const char* name)
{
    const jfieldID id = getField(name);
    checkNotNull(object, "", "");
    auto text = static_cast<jstring>(env->GetObjectField(object, id));
    return takeString(env, text);
}

bool UnionParametersWrapper::boolField(const char* name)
{
    const jfieldID id = getField(name);
    checkNotNull(object, "", "");
    return env->GetBooleanField(object, id) != JNI_FALSE;
}

std::string UnionParametersWrapper::getCriteriaDateBegin() { return stringField("criteriaDateBegin"); }

std::string UnionParametersWrapper::getCriteriaDateEnd() { return stringField("criteriaDateEnd"); }

std::string UnionParametersWrapper::getUnionSaveFilename() { return stringField("unionSaveFilename"); }

bool UnionParametersWrapper::isPropertiesAndSources() { return boolField("propertiesAndSources"); }

bool UnionParametersWrapper::isSemanticNetworks() { return boolField("semanticNetworks"); }

int UnionParametersWrapper::numberOfThreads()
{
    const jfieldID id = getField("numberOfThreads");
    checkNotNull(object, "", "");
    return static_cast<int>(env->GetIntField(object, id));
}

// The union goes back to the host exactly when no file name is given: an empty name yields true,
// "union.xml" yields false. The field is read again on each call.
bool UnionParametersWrapper::isReturnUnionMetaNetwork() { return getUnionSaveFilename().empty(); }

std::string UnionParametersWrapper::getEdgeValueCombineMethod() { return stringMethod("getEdgeValueRule"); }

std::string UnionParametersWrapper::getAttributeValueNumberCombineMethod()
{
    return stringMethod("getDefaultAttributeValueNumberRule");
}

std::string UnionParametersWrapper::getAttributeValueStringCombineMethod()
{
    return stringMethod("getDefaultAttributeValueStringRule");
}

// Appends nothing of its own to the rules: the list is flat, with names and methods alternating,
// and UnionCombineMethods::initialize pairs them up. The array reference is released whether or
// not the conversion throws.
void UnionParametersWrapper::getAttributeValueCombineMethods(std::vector<std::string>& out)
{
    auto array = static_cast<jobjectArray>(callObject("getCustomAttributeValueRules"));
    try {
        getStringArray(env, array, out, true);
    } catch (...) {
        if (array != nullptr) env->DeleteLocalRef(array);
        throw;
    }
    if (array != nullptr) env->DeleteLocalRef(array);
}

// Returns false and leaves out untouched when the host's method answers null. This lets a caller
// tell a missing list from an empty one, which answers true.
bool UnionParametersWrapper::getStrings(const std::string& method, std::vector<std::string>& out)
{
    auto array = static_cast<jobjectArray>(callObject(method));
    if (array == nullptr) return false;
    try {
        getStringArray(env, array, out, true);
    } catch (...) {
        env->DeleteLocalRef(array);
        throw;
    }
    env->DeleteLocalRef(array);
    return true;
}

// A null list and an empty list give the same result here, a subset without node set ids.
CSubsetNodes UnionParametersWrapper::getSubsetNodes()
{
    CSubsetNodes subset;
    std::vector<std::string> ids;
    if (getStrings("getNodesetIds", ids))
        for (const std::string& id : ids) subset.nodeSets.insert(kvr::NodeSetID(kvr::NodeSetType(), id));
    return subset;
}

// Separates three cases. A null list keeps emptyMeansAll true and so selects all graphs, an empty
// list sets it to false and selects none, and a list of ids selects just those graphs.
CSubsetGraphs UnionParametersWrapper::getSubsetGraphs()
{
    CSubsetGraphs subset;
    subset.emptyMeansAll = true;
    std::vector<std::string> ids;
    if (getStrings("getGraphIds", ids)) {
        subset.emptyMeansAll = false;
        for (const std::string& id : ids)
            subset.graphs.insert(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id));
    }
    return subset;
}

// Reads the host's rule names once and parses them into engine values, so that setParameters can
// apply them later without calling Java again.
void UnionCombineMethods::initialize(UnionParametersWrapper& parameters)
{
    edgeValueMethod = kvr::graphalgs::parseUnionMethod(parameters.getEdgeValueCombineMethod());
    attributeNumberMethod =
        static_cast<int>(kvr::xml::parseAttributeCombineMethod(parameters.getAttributeValueNumberCombineMethod()));
    attributeStringMethod =
        static_cast<int>(kvr::xml::parseAttributeCombineMethod(parameters.getAttributeValueStringCombineMethod()));
    // Clearing first keeps the rules of an earlier initialize from mixing with the new ones.
    attributeMethods.clear();
    std::vector<std::string> rules;
    parameters.getAttributeValueCombineMethods(rules);
    // The rules come as pairs of attribute name and method. Five strings give 5 / 2 = 2 pairs, at
    // indices 0 and 1 and then 2 and 3, and the unpaired fifth is ignored. If a name appears
    // twice, the later pair wins.
    for (std::size_t k = 0; k < rules.size() / 2; ++k)
        attributeMethods[rules[2 * k]] = kvr::xml::parseAttributeCombineMethod(rules[2 * k + 1]);
}

namespace {

// These two overloads let setParameters treat both kinds of union alike. They return references,
// so the settings reach the caller's own object.
CUnionNetworkT<EngineNetwork>& unionOperatorOf(CUnionNetworkT<EngineNetwork>& unionAlgorithm)
{
    return unionAlgorithm;
}

// The semantic union merges through its own network union.
CUnionNetworkT<EngineNetwork>& unionOperatorOf(velk::semantic::SemanticNetworkUnion<EngineNetwork>& unionAlgorithm)
{
    return unionAlgorithm.unionOperator;
}

}  // namespace

// Copies the parsed rules into the network union behind either algorithm, so it has to run before
// that algorithm computes. The three general methods are overwritten, while the attribute rules
// are added to the validator's map, where entries under other names stay.
template <class U>
void setParameters(U& unionAlgorithm, const UnionCombineMethods& methods)
{
    CUnionNetworkT<EngineNetwork>& target = unionOperatorOf(unionAlgorithm);
    // The methods are stored as plain integers and are cast back to their enum types here.
    target.unionMethod = static_cast<kvr::graphalgs::EUnion>(methods.edgeValueMethod);
    target.validator.numberCombineMethod = static_cast<kvr::xml::EAttributeCombineMethod>(methods.attributeNumberMethod);
    target.validator.stringCombineMethod = static_cast<kvr::xml::EAttributeCombineMethod>(methods.attributeStringMethod);
    // The engine's map compares names ignoring case: of two names that differ
    // only in case, the first in byte order keys the entry and the last one
    // sets its method.
    for (const auto& entry : methods.attributeMethods)
        target.validator.attributeCombineMethods[kvr::string_lowercase(entry.first)] = entry.second;
}

// The template is defined in this source file, so each union type that other files use it with
// needs an instantiation here, along with a matching unionOperatorOf overload.
template void setParameters(CUnionNetworkT<EngineNetwork>&, const UnionCombineMethods&);
template void setParameters(velk::semantic::SemanticNetworkUnion<EngineNetwork>&, const UnionCombineMethods&);

}  // namespace jni
