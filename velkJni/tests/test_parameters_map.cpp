// Named parameters: building the map and reading typed values. The expected
// readings follow the C library's strtol/strtod prefixes, worked by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jvm_support.h"
#include "velkJni/jni_parameters_map.h"
#include "velkJni/jnicommon.h"

using jvm_test::failureOf;

TEST(JniParametersMap, ReadingTable)
{
    using Items = std::vector<std::string>;
    // The items alternate name and value, so four strings make two entries, "flag" with "true" and
    // "k" with "5".
    const jni::ParametersMap flags(Items{"flag", "true", "k", "5"});
    EXPECT_TRUE(flags.getBool("flag"));
    EXPECT_EQ(flags.getInt("k"), 5);

    // A repeated name keeps its last value: "2" replaces "1".
    EXPECT_EQ(jni::ParametersMap(Items{"a", "1", "a", "2"}).get("a"), "2");

    // The trailing "b" has no value after it and makes no entry, so the text and the integer
    // reading both fail as for an unknown name.
    const jni::ParametersMap odd(Items{"a", "1", "b"});
    EXPECT_EQ(odd.parameters.size(), 1u);
    EXPECT_EQ(failureOf([&] { odd.get("b"); }), "Could not find parameter: b");
    EXPECT_EQ(failureOf([&] { odd.getInt("b"); }), "Could not find parameter: b");
    EXPECT_TRUE(jni::ParametersMap(Items{}).parameters.empty());

    struct BoolCase {
        std::string value;
        bool expected;
    };
    // Only the words yes and true count as true, whatever their case; "1", "on" and the empty
    // string read as false without failing.
    for (const BoolCase& c : std::vector<BoolCase>{
             {"YES", true}, {"True", true}, {"yes", true}, {"1", false}, {"on", false}, {"", false}, {"no", false}})
        EXPECT_EQ(jni::ParametersMap(Items{"v", c.value}).getBool("v"), c.expected) << c.value;

    struct IntCase {
        std::string value;
        int expected;
    };
    // Lower-case "true" is a word worth 1, but "TRUE" is read as a number and has no digits, hence
    // 0. "12abc" stops at the first letter and gives 12.
    for (const IntCase& c : std::vector<IntCase>{
             {"12abc", 12}, {"abc", 0}, {"TRUE", 0}, {"true", 1}, {"false", 0}, {" -4", -4}, {"", 0}})
        EXPECT_EQ(jni::ParametersMap(Items{"v", c.value}).getInt("v"), c.expected) << c.value;

    struct RealCase {
        std::string value;
        double expected;
    };
    for (const RealCase& c : std::vector<RealCase>{{"0.25", 0.25}, {"1e3", 1000.0}, {"false", 0.0}, {"true", 1.0},
                                                   {"2.5x", 2.5}, {"x", 0.0}})
        EXPECT_EQ(jni::ParametersMap(Items{"v", c.value}).getReal("v"), c.expected) << c.value;

    // An absent name gives false here, where get and getInt fail.
    const jni::ParametersMap no(Items{"n", "no"});
    EXPECT_FALSE(no.getBoolOrFalse("missing"));
    EXPECT_FALSE(no.getBoolOrFalse("n"));
    EXPECT_TRUE(jni::ParametersMap(Items{"y", "Yes"}).getBoolOrFalse("y"));

    // Names, unlike boolean values, are matched with their case.
    const jni::ParametersMap upper(Items{"K", "3"});
    EXPECT_EQ(failureOf([&] { upper.get("k"); }), "Could not find parameter: k");
}

class JniParametersMapFromJava : public jvm_test::JvmTest {};

TEST_F(JniParametersMapFromJava, ReadsAStringArrayAndRejectsNull)
{
    // The Java array has the same layout: name, value, name, value.
    jobjectArray items = jni::createStringObjectArray(env, {"measure", "degree", "radius", "0.5"});
    const jni::ParametersMap map(env, items);
    EXPECT_EQ(map.get("measure"), "degree");
    EXPECT_EQ(map.getReal("radius"), 0.5);
    EXPECT_EQ(failureOf([&] { jni::ParametersMap(env, nullptr); }),
              "Null jobjectArray Java object passed to function getStringArray");
}
