// The host's union parameters read into combine rules and handed to the two
// engine unions. Expected methods are the rule words' numbers as the union
// and attribute parsers define them (union 5, intersect 4, max 4, min 5, ...).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "velkJni/jni_union.h"

using jvm_test::JvmTest;

namespace {

using UnpMethod = kvr::xml::EAttributeCombineMethod;
// JNI uses two spellings for one class: slashes with $ for the nested class when looking it up,
// and the L...; form inside method signatures. The two constants must change together.
constexpr const char* UNP_CLASS = "ulv/brenn/pellan/dll/UnionAlgorithms$UnionParameters";
constexpr const char* UNP_SELF = "Lulv/brenn/pellan/dll/UnionAlgorithms$UnionParameters;";

class UnionParametersTest : public JvmTest {
protected:
    // Uses the constructor without arguments, so each field starts at its Java default.
    // FieldsAndSubsets relies on those defaults.
    jobject parameters()
    {
        return jvm_test::newObject(env, UNP_CLASS, "()V");
    }

    void rules(jobject target, const char* edge, const char* number, const char* text)
    {
        // JNI finds a method by its full signature, return type included, so UNP_SELF must follow
        // the parameters. The temporary string lives until the whole call is done, which keeps
        // c_str() valid.
        jvm_test::callObject(env, target, "rules",
                             (std::string("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)") + UNP_SELF).c_str(),
                             jvm_test::javaString(env, edge), jvm_test::javaString(env, number),
                             jvm_test::javaString(env, text));
    }

    // A null list passes a null array.
    void customRules(jobject target, const std::vector<std::string>* list)
    {
        // Null and empty are different inputs: a null list becomes a null array, while an empty
        // list becomes an array of length 0.
        jobject array = list != nullptr ? jni::createStringObjectArray(env, *list) : nullptr;
        jvm_test::callObject(env, target, "customRules", (std::string("([Ljava/lang/String;)") + UNP_SELF).c_str(),
                             array);
    }

    // Either list can be null independently of the other.
    void subsets(jobject target, const std::vector<std::string>* nodesets, const std::vector<std::string>* graphs)
    {
        jobject nodesetArray = nodesets != nullptr ? jni::createStringObjectArray(env, *nodesets) : nullptr;
        jobject graphArray = graphs != nullptr ? jni::createStringObjectArray(env, *graphs) : nullptr;
        jvm_test::callObject(env, target, "subsets",
                             (std::string("([Ljava/lang/String;[Ljava/lang/String;)") + UNP_SELF).c_str(),
                             nodesetArray, graphArray);
    }

    void setString(jobject target, const char* field, const char* value)
    {
        jclass type = jvm_test::findClass(env, UNP_CLASS);
        jfieldID id = env->GetFieldID(type, field, "Ljava/lang/String;");
        // A wrong field name leaves a Java exception pending, so this is checked before the id is
        // used.
        jvm_test::check(env, field);
        jstring text = value != nullptr ? jvm_test::javaString(env, value) : nullptr;
        // A null value stores null in the field, which the tests use to provoke the wrapper's null
        // check.
        env->SetObjectField(target, id, text);
        if (text != nullptr) env->DeleteLocalRef(text);
        env->DeleteLocalRef(type);
    }
};

TEST_F(UnionParametersTest, EdgeRules)
{
    // When failure is set, the round expects that message and method is not looked at. Its 0 is
    // only a filler.
    struct Case {
        const char* word;
        int method;
        const char* failure;
    };
    // Words match in any case, and "maximum" gives the same method as "union". An empty word is
    // not taken as a default: it is refused, and the message ends after the colon and space.
    const Case cases[] = {
        {"union", 5, nullptr},     {"UNION", 5, nullptr},     {"Union", 5, nullptr},
        {"maximum", 5, nullptr},   {"intersect", 4, nullptr}, {"binary", 1, nullptr},
        {"count", 0, "Unrecognized union string: count"},
        {"", 0, "Unrecognized union string: "},
    };
    for (const Case& c : cases) {
        // Holds the local references of one round so that they do not add up over the eight cases.
        // Declared first, it is destroyed last, after the wrapper.
        jni::LocalFrame frame(env, 32);
        jobject target = parameters();
        // The other two rules are valid in each case, so a failure can only come from the edge
        // word.
        rules(target, c.word, "avg", "first");
        jni::UnionParametersWrapper wrapper(env);
        wrapper.attach(target);
        jni::UnionCombineMethods methods;
        if (c.failure != nullptr) {
            EXPECT_EQ(jvm_test::failureOf([&] { methods.initialize(wrapper); }), c.failure) << c.word;
            continue;
        }
        methods.initialize(wrapper);
        EXPECT_EQ(methods.edgeValueMethod, c.method) << c.word;
        // The methods are stored as plain integers, hence the casts of the enum values.
        EXPECT_EQ(methods.attributeNumberMethod, static_cast<int>(UnpMethod::average)) << c.word;
        EXPECT_EQ(methods.attributeStringMethod, static_cast<int>(UnpMethod::keepFirst)) << c.word;
    }
}

TEST_F(UnionParametersTest, CustomAttributeRules)
{
    using Rules = std::map<std::string, UnpMethod>;
    struct Case {
        std::vector<std::string> words;
        Rules expected;
    };
    // The array is read as name and rule in turn. A last name without a rule is dropped, so three
    // words give one entry. A repeated name takes its later rule, and names differing in case stay
    // separate entries at this stage.
    const Case cases[] = {
        {{"age", "max", "name", "first"}, {{"age", UnpMethod::max}, {"name", UnpMethod::keepFirst}}},
        {{"age", "max", "name"}, {{"age", UnpMethod::max}}},
        {{"age", "sum", "age", "min"}, {{"age", UnpMethod::min}}},
        {{"Age", "sum", "age", "min"}, {{"Age", UnpMethod::sum}, {"age", UnpMethod::min}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        jni::LocalFrame frame(env, 32);
        jobject target = parameters();
        customRules(target, &c.words);
        jni::UnionParametersWrapper wrapper(env);
        wrapper.attach(target);
        jni::UnionCombineMethods methods;
        methods.initialize(wrapper);
        EXPECT_EQ(methods.attributeMethods, c.expected) << c.words.size();
    }

    // In the engine union the two spellings meet under one key: Age, first in
    // byte order, keys the entry and age's method is the one that stays.
    jobject target = parameters();
    // initialize() keeps these as two entries, Age with sum and age with min. They merge only when
    // setParameters hands them to the engine union.
    const std::vector<std::string> words = {"Age", "sum", "age", "min"};
    customRules(target, &words);
    rules(target, "average", "max", "all");
    jni::UnionParametersWrapper wrapper(env);
    wrapper.attach(target);
    jni::UnionCombineMethods methods;
    methods.initialize(wrapper);
    CUnionNetworkT<jni::EngineNetwork> plain;
    jni::setParameters(plain, methods);
    // Fatal, because the next lines dereference begin().
    ASSERT_EQ(plain.validator.attributeCombineMethods.size(), 1u);
    // The cast compares the key as an ordinary string, so its exact spelling is checked.
    EXPECT_EQ(static_cast<const std::string&>(plain.validator.attributeCombineMethods.begin()->first), "Age");
    EXPECT_EQ(plain.validator.attributeCombineMethods.begin()->second, UnpMethod::min);
    // The three words go to different places: the edge rule to the union itself, the number and
    // text rules to its validator.
    EXPECT_EQ(plain.unionMethod, kvr::graphalgs::UNION_AVERAGE);
    EXPECT_EQ(plain.validator.numberCombineMethod, UnpMethod::max);
    EXPECT_EQ(plain.validator.stringCombineMethod, UnpMethod::keepAll);

    // The semantic union holds an ordinary union as unionOperator, and the same settings must
    // arrive there. The same methods object serves both calls.
    velk::semantic::SemanticNetworkUnion<jni::EngineNetwork> semantic;
    jni::setParameters(semantic, methods);
    EXPECT_EQ(semantic.unionOperator.validator.attributeCombineMethods, plain.validator.attributeCombineMethods);
    EXPECT_EQ(semantic.unionOperator.unionMethod, kvr::graphalgs::UNION_AVERAGE);
    EXPECT_EQ(semantic.unionOperator.validator.numberCombineMethod, UnpMethod::max);
    EXPECT_EQ(semantic.unionOperator.validator.stringCombineMethod, UnpMethod::keepAll);

    // A null rule array is refused; an unknown rule word too.
    target = parameters();
    customRules(target, nullptr);
    // One wrapper can be attached again and then reads from the new object.
    wrapper.attach(target);
    EXPECT_EQ(jvm_test::failureOf([&] { methods.initialize(wrapper); }),
              "Null jobjectArray Java object passed to function getStringArray");
    target = parameters();
    // The second word of a pair must be a known rule; "age" as a name is free text.
    const std::vector<std::string> unknown = {"age", "often"};
    customRules(target, &unknown);
    wrapper.attach(target);
    EXPECT_EQ(jvm_test::failureOf([&] { methods.initialize(wrapper); }),
              "Unrecognized attribute combine method: often");
}

TEST_F(UnionParametersTest, FieldsAndSubsets)
{
    jobject target = parameters();
    jni::UnionParametersWrapper wrapper(env);
    wrapper.attach(target);
    // No save file name is set yet, so the union is to be returned. Setting one below turns this
    // to false.
    EXPECT_TRUE(wrapper.isReturnUnionMetaNetwork());
    setString(target, "unionSaveFilename", "all.xml");
    // The wrapper was not attached again after the field changed, so it reads the Java object at
    // each call and keeps no copy from attach().
    EXPECT_FALSE(wrapper.isReturnUnionMetaNetwork());
    EXPECT_EQ(wrapper.getUnionSaveFilename(), "all.xml");
    setString(target, "criteriaDateEnd", "2001-12-31");
    EXPECT_EQ(wrapper.getCriteriaDateEnd(), "2001-12-31");
    // A null string is an error, unlike the null subset arrays below, which mean no restriction.
    setString(target, "criteriaDateBegin", nullptr);
    EXPECT_EQ(jvm_test::failureOf([&] { wrapper.getCriteriaDateBegin(); }),
              "Null jstring Java object passed to function getString");
    // In test_union_workers.cpp, sliceUnionFiles turns a thread count of 0 into one worker per
    // processor.
    EXPECT_EQ(wrapper.numberOfThreads(), 0);
    EXPECT_FALSE(wrapper.isSemanticNetworks());

    const kvr::NodeSetID agent(kvr::NodeSetType("agent"), "agent");
    const kvr::NodeSetID knowledge(kvr::NodeSetType("knowledge"), "knowledge");
    // A graph id holds its source set, its target set and a name. ak runs from agent to knowledge.
    const kvr::GraphID aa(agent, agent, "aa");
    const kvr::GraphID ak(agent, knowledge, "ak");

    // Null arrays: every node set and every graph.
    subsets(target, nullptr, nullptr);
    EXPECT_TRUE(wrapper.getSubsetNodes().contains(knowledge));
    EXPECT_TRUE(wrapper.getSubsetGraphs().contains(ak));

    // Empty arrays: every node set, but no graph at all.
    const std::vector<std::string> none;
    // The two arrays differ in meaning when empty: an empty node set list does not restrict, while
    // an empty graph list selects nothing. A caller who wants all graphs must pass null.
    subsets(target, &none, &none);
    EXPECT_TRUE(wrapper.getSubsetNodes().contains(knowledge));
    EXPECT_FALSE(wrapper.getSubsetGraphs().contains(aa));
    EXPECT_FALSE(wrapper.getSubsetGraphs().contains(ak));

    // Named ones, matched ignoring case.
    const std::vector<std::string> agents = {"AGENT"};
    const std::vector<std::string> graphs = {"aa"};
    subsets(target, &agents, &graphs);
    EXPECT_TRUE(wrapper.getSubsetNodes().contains(agent));
    // Once a set is named, the others are excluded, so the list is a choice and not an addition to
    // a default.
    EXPECT_FALSE(wrapper.getSubsetNodes().contains(knowledge));
    EXPECT_TRUE(wrapper.getSubsetGraphs().contains(aa));
    EXPECT_FALSE(wrapper.getSubsetGraphs().contains(ak));

    // For a null array getStrings returns false and leaves the output vector alone. It is filled
    // beforehand to show this, since an empty vector could not tell "cleared" from "untouched".
    std::vector<std::string> untouched = {"kept"};
    subsets(target, nullptr, nullptr);
    EXPECT_FALSE(wrapper.getStrings("getGraphIds", untouched));
    EXPECT_EQ(untouched, std::vector<std::string>{"kept"});

    // Every read above was a call on this thread's parameters object.
    const std::vector<std::string> calls = jvm_test::recordedCalls(env);
    // The log entry has the form of a method call, so the ids are read through the Java getter and
    // not straight from a field.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UnionParameters.getGraphIds()"), calls.end());
}

}  // namespace
