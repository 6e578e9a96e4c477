/*
 * Lets tests call the bridge's exported functions as ordinary C++ functions and check what they
 * did. A test makes its inputs with fixture, node and nodes, runs a native, then looks at the
 * outcome through received, edges or description. The received function parses the text of the
 * recorded calls into containers, so its patterns depend on how the Java side prints arguments. It
 * sees everything recorded since the last resetCalls, which JvmTest's SetUp makes before each
 * test.
 */
#pragma once
// Helpers of the paths, sphere-of-influence and in-place transform tests:
// the natives under test, the stand-in fixtures of
// velkjni.tests.SubNetworkFixtures, and the calls a SubMetaMatrix recorded.

#include <jni.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"

extern "C" {
// These declarations must match the exported definitions by hand: C linkage leaves parameter types
// out of the symbol name, so a wrong list would still link and then pass bad arguments.
jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computePaths(JNIEnv*, jclass, jobject, jobject, jobject,
                                                                   jboolean, jboolean, jboolean, jboolean, jboolean,
                                                                   jstring, jobject, jfloat);
jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeEgoSubNetworks(JNIEnv*, jclass, jobject, jobjectArray,
                                                                            jobjectArray, jint, jboolean, jboolean,
                                                                            jboolean, jboolean);
jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeEgoNetworks(JNIEnv*, jclass, jobject,
                                                                              jobjectArray, jobjectArray, jboolean,
                                                                              jint, jboolean, jboolean, jboolean,
                                                                              jboolean);
jboolean JNICALL Java_ulv_brenn_pellan_dll_Algorithms_transformMetaMatrix(JNIEnv*, jclass, jobject, jstring);
jboolean JNICALL Java_ulv_brenn_pellan_dll_Algorithms_transformGraphs(JNIEnv*, jclass, jobject, jobjectArray,
                                                                       jstring);
jboolean JNICALL Java_ulv_brenn_pellan_dll_Algorithms_mergeNodesets(JNIEnv*, jclass, jobject, jstring, jstring);
}

namespace subnet_test {

// Distinct from marshal_test::FIXTURES, so the helpers here pass this class explicitly to
// callStatic.
constexpr const char* FIXTURES = "velkjni/tests/SubNetworkFixtures";
constexpr const char* ORG_NODE = "Lulv/brenn/pellan/metamatrix/OrgNode;";

inline jobject fixture(JNIEnv* env, const char* name)
{
    return marshal_test::callStatic(env, FIXTURES, name, "()Lulv/brenn/pellan/metamatrix/MetaMatrix;");
}

inline jobject node(JNIEnv* env, jobject metaMatrix, const char* nodeset, const char* id)
{
    // Neither string is deleted here; in a JvmTest both go when the test's local frame is popped.
    jstring set = jvm_test::javaString(env, nodeset);
    jstring name = jvm_test::javaString(env, id);
    return marshal_test::callStatic(
        env, FIXTURES, "node",
        "(Lulv/brenn/pellan/metamatrix/MetaMatrix;Ljava/lang/String;Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/"
        "OrgNode;",
        metaMatrix, set, name);
}

inline jobjectArray nodes(JNIEnv* env, jobject metaMatrix, const char* nodeset, const std::vector<std::string>& ids)
{
    jstring set = jvm_test::javaString(env, nodeset);
    return static_cast<jobjectArray>(marshal_test::callStatic(
        env, FIXTURES, "nodes",
        "(Lulv/brenn/pellan/metamatrix/MetaMatrix;Ljava/lang/String;[Ljava/lang/String;)[Lulv/brenn/pellan/"
        "metamatrix/OrgNode;",
        metaMatrix, set, jni::createStringObjectArray(env, ids)));
}

inline std::string edges(JNIEnv* env, jobject metaMatrix, const char* graph)
{
    jstring id = jvm_test::javaString(env, graph);
    auto text = static_cast<jstring>(marshal_test::callStatic(
        env, FIXTURES, "edges", "(Lulv/brenn/pellan/metamatrix/MetaMatrix;Ljava/lang/String;)Ljava/lang/String;",
        metaMatrix, id));
    return jni::getString(env, text);
}

// "[1, 2]" -> {1, 2}.
inline std::vector<int> intList(const std::string& text)
{
    std::vector<int> values;
    std::string digits;
    for (char c : text) {
        // A minus sign counts as part of a number, and any other character ends the one being
        // collected: "[-1, 12]" gives -1 at the comma and 12 at the bracket, while "[]" gives an
        // empty list.
        if ((c >= '0' && c <= '9') || c == '-') {
            digits += c;
        } else if (!digits.empty()) {
            values.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    // Keeps a last number that no closing character follows, as in "1, 2".
    if (!digits.empty()) values.push_back(std::stoi(digits));
    return values;
}

// What a SubMetaMatrix received, from the recorded calls.
struct Received {
    // Kept beside the map because std::map sorts by key and would lose the order of the calls. A
    // nodeset set twice appears twice here, while `positions` holds its last list.
    std::vector<std::string> nodesetOrder;                     // index-form calls in order
    std::map<std::string, std::vector<int> > positions;         // index form
    std::map<std::string, std::string> nodeIds;                 // name form, "[a, b]"
    std::map<std::string, std::pair<std::vector<int>, std::vector<int> > > graphs;
    std::vector<std::string> graphOrder;
    // Counts every SubMetaMatrix call, including one that matches none of the patterns.
    int calls = 0;
};

inline Received received(JNIEnv* env)
{
    Received result;
    // The first argument is matched but not captured; group 1 is the second argument and group 2
    // the bracketed list. "SubMetaMatrix.setNodesetByIndices(m, agent, [0, 2])" therefore stores
    // {0, 2} under "agent".
    static const std::regex byIndices(R"(SubMetaMatrix\.setNodesetByIndices\([^,]*, ([^,]*), (\[.*\])\))");
    static const std::regex byIds(R"(SubMetaMatrix\.setNodeset\([^,]*, ([^,]*), (\[.*\])\))");
    // Each list stops at its first closing bracket, which keeps the two apart: "(m, g, [0, 1],
    // [2])" gives {0, 1} and {2}.
    static const std::regex graph(R"(SubMetaMatrix\.setGraph\([^,]*, ([^,]*), (\[[^\]]*\]), (\[[^\]]*\])\))");
    for (const std::string& call : marshal_test::callsStartingWith(env, "SubMetaMatrix.")) {
        ++result.calls;
        std::smatch match;
        if (std::regex_match(call, match, byIndices)) {
            result.nodesetOrder.push_back(match[1]);
            result.positions[match[1]] = intList(match[2]);
        } else if (std::regex_match(call, match, byIds)) {
            result.nodeIds[match[1]] = match[2];
        } else if (std::regex_match(call, match, graph)) {
            result.graphOrder.push_back(match[1]);
            result.graphs[match[1]] = {intList(match[2]), intList(match[3])};
        } else {
            // Marks the test as failed but lets the loop go on, so the remaining calls are still
            // collected.
            ADD_FAILURE() << "unexpected call " << call;
        }
    }
    return result;
}

// Gives "(null)" when the field is null, as stringField does.
inline std::string description(JNIEnv* env, jobject result)
{
    return marshal_test::stringField(env, result, "description");
}

}  // namespace subnet_test
