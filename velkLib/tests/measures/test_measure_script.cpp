/*
 * Parses small XML catalogues held in strings and checks what the parser keeps, merges or rejects.
 * Each test builds a fresh CMeasureScript, so no parsed state passes from one to another, and the
 * shared strings at the top are only read. Text goes through parseCatalogue into the catalogue
 * object, whose containers and lookups are then compared with values worked out from the XML.
 * Malformed input takes the path through parseError, which turns the exception into text that can
 * be compared.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <vector>

#include "velk/measures/measure_script.h"
#include "xml_test_support.h"

using velk::Measure;
using velk_test::messages;
using velk_test::parseXml;

namespace {

// The id also becomes the first name, and the last name is the fixed word "Measure"; the display
// name check for "density" relies on both. Text is spliced in without escaping, so arguments must
// already be valid XML.
std::string measureXml(const std::string& id, const std::string& input = "<input type=\"square\"/>",
                       const std::string& output = "<graphLevel/>")
{
    return "<measure id=\"" + id + "\"><name><first>" + id + "</first><last>Measure</last></name>" + input +
           "<output>" + output + "</output><help><description>Help of " + id + "</description></help></measure>";
}

// Strings at namespace scope in one source file are initialized in the order they are written.
// This one must stay above MINIMAL, which copies it while being built; the other way round,
// MINIMAL would read a string not yet constructed.
const std::string REPORTS =
    "<reports>"
    "<report id=\"twitter\" name=\"Twitter\"><description>Social media</description>"
    "<measureDefinitions>" + measureXml("twitter-numberOfFollowers", "<input type=\"overall\"><metaMatrix/></input>",
                                        "<nodeLevel type=\"agent\"/>") + "</measureDefinitions></report>"
    "<report id=\"publicHealth\" name=\"Public Health\"><description>Health</description>"
    "<measureDefinitions>" + measureXml("densityPublicHealth", "<input type=\"overall\"><metaMatrix/></input>") +
    "</measureDefinitions></report>"
    "</reports>";

// Two measures and the two report entries every measure cache needs.
const std::string MINIMAL = "<catalogue><measures>" + measureXml("density", "<input type=\"rectangle\"/>") +
                            measureXml("betweennessCentrality", "<input type=\"square\"/>", "<nodeLevel type=\"row\"/>") +
                            "</measures>" + REPORTS + "</catalogue>";

// The local document handle ends with this function, yet a test reads a report's element
// afterwards, so the catalogue's elements have to outlive that handle.
void parseCatalogue(const std::string& xml, CMeasureScript& catalogue)
{
    auto document = parseXml(xml);
    // A default mask lets the measures, values, tables and reports sections through; the tests
    // below read content from each of them.
    catalogue.parse(*document, CMeasureScript::ParseMask());
}

// A catalogue that parses without complaint yields "no error", so a case that should fail shows up
// as a text mismatch. Only kvr_exception is turned into text; another exception type leaves the
// function and fails the calling test.
std::string parseError(const std::string& xml)
{
    CMeasureScript catalogue;
    try {
        parseCatalogue(xml, catalogue);
    } catch (const kvr_exception& e) {
        return messages(e);
    }
    return "no error";
}

}  // namespace

TEST(MeasureCatalogue, AcceptsTheMinimalCatalogue)
{
    CMeasureScript catalogue;
    parseCatalogue(MINIMAL, catalogue);
    EXPECT_EQ(catalogue.sectionMeasures.size(), 2u);
    EXPECT_EQ(catalogue.measures.size(), 4u);  // the section and both reports' definitions
    EXPECT_TRUE(catalogue.tables.empty());
    EXPECT_TRUE(catalogue.values.empty());
    ASSERT_EQ(catalogue.reports.size(), 2u);

    // With true as second argument an unknown id throws instead of giving the end iterator, so the
    // result can be dereferenced without a check.
    auto twitter = catalogue.getReport("twitter", true);
    EXPECT_EQ(twitter->name, "Twitter");
    EXPECT_EQ(twitter->description, "Social media");
    // ASSERT leaves the test on a null pointer, where EXPECT would go on and dereference it in the
    // next line.
    ASSERT_NE(twitter->element, nullptr);
    EXPECT_EQ(twitter->element->ValueStr(), "report");
    EXPECT_EQ(twitter->measureDefinitions.size(), 1u);
    EXPECT_NE(catalogue.getReport("publicHealth", true), catalogue.reports.end());

    // The answer follows the type attribute of the measure's input: "square" for
    // betweennessCentrality, "rectangle" for density. An id that is not in the catalogue gives
    // false and does not throw.
    EXPECT_TRUE(catalogue.isSquareMeasure("betweennessCentrality"));
    EXPECT_TRUE(catalogue.isRectangularMeasure("density"));
    EXPECT_FALSE(catalogue.isSquareMeasure("density"));
    EXPECT_FALSE(catalogue.isSquareMeasure("unknown"));
    EXPECT_FALSE(catalogue.isMultiCellMeasure("density"));
    EXPECT_FALSE(catalogue.isSingleCellMeasure("density"));

    // The name is chosen in three steps: a name carried by the request wins, then "last, first"
    // from the definition with the same id, then the bare id when there is no definition.
    EXPECT_EQ(catalogue.getMeasureName(Measure("density")), "Measure, density");
    EXPECT_EQ(catalogue.getMeasureName(Measure("density", "Shown")), "Shown");
    EXPECT_EQ(catalogue.getMeasureName(Measure("unknown")), "unknown");

    EXPECT_TRUE(velk::measure_script::requiresNodesetProperties(catalogue, "twitter-numberOfFollowers"));
    // This id is not defined in the catalogue, so sharing the "twitter-" prefix with a defined
    // measure is not enough.
    EXPECT_FALSE(velk::measure_script::requiresNodesetProperties(catalogue, "twitter-potentialReach"));
    EXPECT_FALSE(velk::measure_script::requiresNodesetProperties(catalogue, "betweennessCentrality"));
    const std::vector<Measure> requested = {Measure("density"), Measure("twitter-numberOfFollowers")};
    EXPECT_TRUE(velk::measure_script::requiresNodesetProperties(catalogue, requested));

    // The overload taking an iterator reports a missing id by returning false and setting the
    // iterator to end, while the one taking true throws. Both are tried with the same absent id.
    CMeasureScript::Reports::const_iterator found;
    EXPECT_FALSE(catalogue.getReport("sna", found));
    EXPECT_EQ(found, catalogue.reports.end());
    try {
        catalogue.getReport("sna", true);
        // Reached only when the call above returns normally; without it a missing exception would
        // pass unnoticed.
        ADD_FAILURE();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Unrecognized report id = sna");
    }
}

TEST(MeasureCatalogue, RejectsMalformedCatalogues)
{
    // A valid section placed in front of the later cases, so that parsing gets past the measures
    // and meets the defect in the reports or tables.
    const std::string measures = "<measures>" + measureXml("density") + "</measures>";
    struct Case {
        std::string xml;
        std::string expected;
    };
    // Expected texts are compared whole. An error inside a section measure carries an outer
    // message naming the measure, joined to the inner one by " | "; the others are a single
    // message. Topology names are case-sensitive: "Uniform" is rejected, while "uniform" is
    // accepted and parsing goes on to the absent MetaMatrix.
    const std::vector<Case> cases = {
        {"<catalogue>" + REPORTS + "</catalogue>", "<catalogue> has no <measures> child"},
        {"<catalogue><measures><measure id=\"m\"><name><first>F</first><last/></name></measure></measures></catalogue>",
         "Failed to parse measure: m | <measure> has no <input> child"},
        {"<catalogue>" + measures + "<reports><report name=\"x\"><description/></report></reports></catalogue>",
         "<report> has no attribute: id"},
        {"<catalogue>" + measures + "<reports><report id=\"x\" name=\"X\"/></reports></catalogue>",
         "<report> has no <description> child"},
        {"<catalogue>" + measures + "<tables><table><measure id=\"density\"><input/></measure>"
         "<topology id=\"Uniform\"/><MetaMatrix/></table></tables></catalogue>",
         "Unrecognized topology: Uniform"},
        {"<catalogue>" + measures + "<tables><table><measure><input/></measure></table></tables></catalogue>",
         "<measure> has no attribute: id"},
        {"<catalogue>" + measures + "<tables><table><measure id=\"density\"><input/></measure>"
         "<topology id=\"uniform\"/></table></tables></catalogue>",
         "<table> has no <MetaMatrix> child"},
    };
    // The XML is added to the failure output because the loop otherwise gives no hint which case
    // failed. EXPECT lets the remaining cases run.
    for (const auto& c : cases) EXPECT_EQ(parseError(c.xml), c.expected) << c.xml;
}

TEST(MeasureCatalogue, FirstDefinitionWinsAndAliasesResolve)
{
    CMeasureScript catalogue;
    // The std::string around the second literal is needed, since two plain literals cannot be
    // joined with +. The first names tell the definitions apart: "First" for the one written out
    // here, "density" for those from measureXml.
    parseCatalogue("<catalogue><measures>" +
                       std::string("<measure id=\"density\" aliasId=\"dens\"><name><first>First</first><last/></name>"
                                   "<input/><output><graphLevel/></output><help><description>d</description></help></measure>") +
                       measureXml("density") + "</measures><reports><report id=\"r\" name=\"R\"><description/>"
                       "<measureDefinitions>" + measureXml("density") + "</measureDefinitions></report></reports></catalogue>",
                   catalogue);
    auto density = catalogue.measures.find(Measure("density"));
    ASSERT_NE(density, catalogue.measures.end());
    EXPECT_EQ(density->firstName, "First");
    ASSERT_NE(catalogue.measures.find(Measure("dens")), catalogue.measures.end());
    // The report keeps its own definition, which does not replace the section's.
    EXPECT_EQ(catalogue.reports[0].measureDefinitions.begin()->firstName, "density");
}

TEST(MeasureCatalogue, ValuesAndReportMeasures)
{
    CMeasureScript catalogue;
    parseCatalogue(
        "<catalogue><measures/><values>"
        "<value id=\"density\" avg=\"0.5\" stddev=\"abc\" min=\" 1e-2xyz\"><bounds lower=\"0\" upper=\"1\"/>"
        "<interpretation><avg><less>sparse</less><greater>dense</greater></avg><lowerbound>empty</lowerbound></interpretation>"
        "</value>"
        "<value id=\"density\" max=\"3\"><input><p name=\"radius\" value=\"2\"/></input></value>"
        "</values><reports><report id=\"r\" name=\"R\"><description>d</description>"
        "<properties isLargeScale=\"Yes\" hasMultiFormat=\"true\" hasComparisonFormat=\"1\"/>"
        "<measures>"
        "<measure id=\"degree\" alias=\"Degree\" description=\"d1\"><matrix id=\"a\"/><matrix id=\"b\"/></measure>"
        "<measure id=\"degree\" alias=\"Later\"><input><matrix id=\"A\"/><matrix id=\"B\"/></input></measure>"
        "<measure id=\"degree\" alias=\"Other\"><input><matrix id=\"c\"/></input></measure>"
        "<group id=\"g\" title=\"Group\"><description>gd</description><measure id=\"x\"/><measure id=\"x\"/></group>"
        "</measures></report></reports></catalogue>",
        catalogue);

    // Both entries have the id "density" and both are kept, unlike measures, where the first
    // definition of an id wins. The indexing and iterator steps below need two entries, hence
    // ASSERT.
    ASSERT_EQ(catalogue.values.size(), 2u);
    const auto& first = catalogue.values[0];
    EXPECT_TRUE(first.avg.isSet);
    EXPECT_FLOAT_EQ(first.avg.value, 0.5f);
    // isSet records that the attribute is present, not that it holds a number: "abc" counts as set
    // with value 0, while the absent max stays unset.
    EXPECT_TRUE(first.stddev.isSet);
    EXPECT_EQ(first.stddev.value, 0.f);
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // 1e-2xyz" gives 0.01.
    EXPECT_FLOAT_EQ(first.min.value, 0.01f);
    EXPECT_FALSE(first.max.isSet);
    EXPECT_EQ(first.lowerBound, "0");
    EXPECT_EQ(first.upperBound, "1");
    EXPECT_EQ(first.avg.less, "sparse");
    EXPECT_EQ(first.avg.greater, "dense");
    EXPECT_EQ(first.lowerBoundInterpretation, "empty");

    // An entry without input is found only for requests without parameters.
    CMeasureScript::Values::const_iterator found;
    EXPECT_TRUE(catalogue.getValue(Measure("density", kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "g")), found));
    EXPECT_EQ(found, catalogue.values.begin());
    // The same request is looked up twice as it grows. With radius=2 it matches the second entry;
    // with inverted=true added it matches neither, so a surplus parameter is not ignored.
    Measure withRadius("density");
    withRadius.input.addParameter("radius", "2");
    EXPECT_TRUE(catalogue.getValue(withRadius, found));
    EXPECT_EQ(found, catalogue.values.begin() + 1);
    withRadius.input.addParameter("inverted", "true");
    EXPECT_FALSE(catalogue.getValue(withRadius, found));

    const auto& report = catalogue.reports[0];
    // "Yes" and "true" count as true, "1" does not.
    EXPECT_TRUE(report.isLargeScale);
    EXPECT_TRUE(report.hasMultiFormat);
    EXPECT_FALSE(report.hasComparisonFormat);
    EXPECT_FALSE(report.usesPredefinedMeasures);
    std::vector<std::string> aliases;
    for (auto it = report.measures.begin("degree"); it != report.measures.end("degree"); ++it)
        aliases.push_back(it->name);
    // "Later" replaces "Degree" (matching inputs, read from the element
    // itself for "Degree"); "Other" does not match and is kept beside it.
    EXPECT_EQ(aliases, (std::vector<std::string>{"Later", "Other"}));
    EXPECT_EQ(report.measures.begin("degree")->input.graphs.size(), 2u);
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.groups[0].measures.size(), 2u);  // duplicates kept in the group
    EXPECT_EQ(report.groups[0].description, "gd");
    // Measures of a group are also entered in the report's own collection. There the second "x"
    // replaces the first, which leaves one, although the group itself holds two.
    EXPECT_EQ(std::distance(report.measures.begin("x"), report.measures.end("x")), 1);
    EXPECT_NE(report.getMeasureGroup("g"), report.groups.end());
    EXPECT_EQ(report.getMeasureGroup("G"), report.groups.end());
}

TEST(MeasureCatalogue, ContextTables)
{
    CMeasureScript catalogue;
    parseCatalogue(
        "<catalogue><measures/><tables><table><measure id=\"density\"><input><matrix type=\"AA\"/></input></measure>"
        "<topology id=\"corePeriphery\"><core>0.2</core><core>0.3</core><p>x</p></topology>"
        "<MetaMatrix><nodes>"
        "<nodeset type=\"agent\" id=\"agent\"><node id=\"10\"/><node id=\"20\"/></nodeset>"
        "<nodeset type=\"knowledge\" id=\"knowledge\"><node id=\"0.1\"/><node id=\"0.5\"/></nodeset>"
        "</nodes><networks><graph id=\"avg\" sourceType=\"agent\" source=\"agent\" targetType=\"knowledge\" "
        "target=\"knowledge\" isDirected=\"true\"><edge source=\"10\" target=\"0.5\" value=\"0.25\"/></graph>"
        "</networks></MetaMatrix></table></tables></catalogue>",
        catalogue);
    ASSERT_EQ(catalogue.tables.size(), 1u);
    const auto& table = catalogue.tables[0];
    EXPECT_EQ(table.measure.id, "density");
    EXPECT_EQ(table.topology.type, CMeasureScript::Table::corePeriphery);
    EXPECT_FLOAT_EQ(table.topology.parameters.at("core"), 0.3f);  // the later child replaces
    // The text "x" is not a number and is stored as 0. The key still exists, otherwise at() would
    // throw.
    EXPECT_EQ(table.topology.parameters.at("p"), 0.f);
    CMeasureScript::Table::Network::GraphsConstIterator graph;
    // The graph is found by its id, "avg", which corresponds to the enumerator asked for; no graph
    // here has the id "max".
    EXPECT_TRUE(table.getGraph(CMeasureScript::Table::avg, graph));
    EXPECT_FALSE(table.getGraph(CMeasureScript::Table::max, graph));
    std::vector<float> sizes, densities;
    // The axes come from the node ids read as numbers: agent nodes 10 and 20 give the sizes,
    // knowledge nodes 0.1 and 0.5 the densities.
    ASSERT_TRUE(table.getAxes(sizes, densities));
    EXPECT_EQ(sizes, (std::vector<float>{10.f, 20.f}));
    EXPECT_EQ(densities, (std::vector<float>{0.1f, 0.5f}));
    EXPECT_EQ(CMeasureScript::Table::mapType(CMeasureScript::Table::stddev), "stddev");
}
