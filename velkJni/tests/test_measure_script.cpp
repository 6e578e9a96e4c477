// The catalogue as measure calls load it, and measure parameters read from a
// host String[] into a measure key.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "jvm_support.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jnicommon.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;

namespace {

const std::string CATALOGUE = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs parametersOf(const ::MeasureKey& key)
{
    Pairs pairs;
    for (const auto& parameter : key.input.parameters) {
        EXPECT_TRUE(parameter.type.empty());
        pairs.emplace_back(parameter.name, parameter.value);
    }
    return pairs;
}

}  // namespace

class JniMeasureParameters : public JvmTest {};

TEST_F(JniMeasureParameters, PairsBecomeParametersTable)
{
    struct Case {
        std::vector<std::string> items;
        Pairs expected;
    };
    const std::vector<Case> cases{
        {{}, {}},
        {{"a", "1", "b"}, {{"a", "1"}}},
        {{"a", "1", "a", "2"}, {{"a", "1"}}},
        {{"b", "x", "a", "2"}, {{"a", "2"}, {"b", "x"}}},
    };
    for (const Case& c : cases) {
        ::MeasureKey key{velk::Measure("density")};
        local::addMeasureParameters(env, jni::createStringObjectArray(env, c.items), key);
        EXPECT_EQ(parametersOf(key), c.expected);
    }
    ::MeasureKey key{velk::Measure("density")};
    local::addMeasureParameters(env, nullptr, key);
    EXPECT_TRUE(key.input.parameters.empty());
}

TEST(JniMeasureScript, LoadsTheShippedCatalogue)
{
    jni::MeasureScript catalogue;
    catalogue.initialize(CATALOGUE);
    EXPECT_TRUE(catalogue.isSquareMeasure("totalDegreeCentrality"));
    EXPECT_TRUE(catalogue.isRectangularMeasure("density"));
    EXPECT_FALSE(catalogue.measures.empty());
}

TEST(JniMeasureScript, FailuresNameTheLocation)
{
    const std::string missing = "no/such/catalogue.xml";
    const std::string message = failureOf([&] { jni::MeasureScript().initialize(missing); });
    EXPECT_EQ(message.rfind("Error parsing configuration file: " + missing + "\r\n", 0), 0u) << message;
    EXPECT_EQ(failureOf([&] { jni::MeasureScript().initialize(""); }).rfind("Error parsing configuration file: \r\n", 0),
              0u);

    const std::string broken = ::testing::TempDir() + "velk_not_a_catalogue.xml";
    std::ofstream(broken) << "<?xml version=\"1.0\"?>\n<measures><measure/></measures>\n";
    try {
        jni::MeasureScript().initialize(broken);
        ADD_FAILURE() << "a file that is no catalogue was accepted";
    } catch (const kvr_exception& failure) {
        EXPECT_EQ(std::string(failure.what()), "Could not parse file: " + broken);
        EXPECT_FALSE(failure.context().empty());
    }
}

TEST(JniMeasureScript, ACatalogueNestedTooDeepFailsWithTheBoundsMessage)
{
    const std::string deep = ::testing::TempDir() + "velk_deep_catalogue.xml";
    {
        std::ofstream out(deep);
        out << "<?xml version=\"1.0\"?>\n";
        for (int i = 0; i < 100000; ++i) out << "<measures>";
        for (int i = 0; i < 100000; ++i) out << "</measures>";
    }
    EXPECT_EQ(failureOf([&] { jni::MeasureScript().initialize(deep); }),
              "The XML document " + deep + " is nested deeper than 256 elements.");
}

TEST(JniMeasureScript, TheLocationStartsAtTheHostsDefaultAndKeepsTheLastSet)
{
    // This process never set it before this test; restored afterwards.
    EXPECT_EQ(jni::getMeasureScriptLocation(), "./include/VelkFiles/xml/velk_xml_measures.xml");
    jni::setMeasureScriptLocation("elsewhere.xml");
    EXPECT_EQ(jni::getMeasureScriptLocation(), "elsewhere.xml");
    jni::setMeasureScriptLocation("./include/VelkFiles/xml/velk_xml_measures.xml");
}
