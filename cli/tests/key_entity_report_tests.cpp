// Whole-process runs of the key-entity report through velk: the node-class
// pages of one network under both report identifiers, and the two-network
// form. Every HTML page written is checked for element nesting and links.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_run_support.h"

namespace {

using namespace report_run;

const char* const kMeasures = "<measures><measure id=\"totalDegreeCentrality\"/><measure id=\"density\"/></measures>";

// Agents a..d carry a categorical "team" and a numeric "age".
std::string network(const std::string& id, const std::vector<std::pair<std::string, std::string> >& links)
{
    std::string xml = networkXml(id, {"a", "b", "c", "d"}, {"k1", "k2"},
                                 {{"g", "agent", "agent", links}, {"ak", "agent", "knowledge", {{"a", "k1"}, {"b", "k2"}}}});
    const std::string agents = "<nodeclass type=\"agent\" id=\"agent\">";
    xml.replace(xml.find(agents), agents.size(),
                agents + "<propertyIdentities><propertyIdentity id=\"team\" type=\"categoryText\" "
                         "singleValued=\"true\"/><propertyIdentity id=\"age\" type=\"number\" "
                         "singleValued=\"true\"/></propertyIdentities>");
    const std::vector<std::pair<std::string, std::string> > values = {{"a", "red"}, {"b", "red"}, {"c", "blue"}, {"d", "red"}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string node = "<node id=\"" + values[i].first + "\"/>";
        xml.replace(xml.find(node), node.size(),
                    "<node id=\"" + values[i].first + "\"><properties><property id=\"team\" value=\"" +
                        values[i].second + "\"/><property id=\"age\" value=\"" + std::to_string(20 + i) +
                        "\"/></properties></node>");
    }
    return xml;
}

std::string report(const std::string& id, const std::string& parameters = "")
{
    return "<report id=\"" + id + "\" filename=\"ke\"><formats><format>html</format></formats>" + parameters +
           "</report>";
}

class KeyEntityRun : public ReportRun {
public:
    KeyEntityRun() : ReportRun("velk_key_entity") {}

    std::string page(const std::string& part) const
    {
        for (const std::string& name : files())
            if (name.find(part) != std::string::npos && fs::path(name).extension() == ".html") return read(name);
        return "";
    }
};

TEST(KeyEntityReport, OneNetworkUnderBothIdentifiers)
{
    std::vector<std::set<std::string> > fileSets;
    for (const char* id : {"keyentity", "intelligence"}) {
        KeyEntityRun run;
        run.network("net1.xml", network("net1", {{"a", "b"}, {"b", "c"}, {"c", "d"}}));
        ASSERT_EQ(run.velk({"net1"}, kMeasures, report(id)), 0) << run.console;
        const std::string main = run.read("ke.html");
        EXPECT_TRUE(contains(main, "Key Agent - Who Analysis")) << id;
        EXPECT_TRUE(contains(main, "Key Knowledge - How Analysis")) << id;
        EXPECT_TRUE(contains(main, "Key Agent - Who Attribute Analysis")) << id;
        EXPECT_TRUE(contains(run.page("Agent-attribute-analysis"), "Categorical Attribute Analysis - Team")) << id;
        EXPECT_TRUE(contains(main, "Where Analysis could not be computed because there is insufficient network data."))
            << id;
        EXPECT_TRUE(contains(main, "Performance Indicators - measures performance of the organization(s) as a whole"))
            << id;
        const std::string agents = run.page("key-Agent");
        EXPECT_TRUE(contains(agents, "Key Entities Ranking: Agent - Who")) << id;
        EXPECT_TRUE(contains(agents, "Total Degree")) << id;
        EXPECT_TRUE(contains(run.page("performance"), "Nodeset Sizes")) << id;
        run.checkPages();
        fileSets.push_back(run.files());
    }
    EXPECT_EQ(fileSets[0], fileSets[1]);
}

TEST(KeyEntityReport, TwoNetworksCompareThePerformance)
{
    KeyEntityRun run;
    run.network("net1.xml", network("net1", {{"a", "b"}, {"b", "c"}}));
    run.network("net2.xml", network("net2", {{"a", "b"}}));
    ASSERT_EQ(run.velk({"net1", "net2"}, kMeasures, report("keyentity", "<parameters><measureMeansTest/></parameters>")),
              0)
        << run.console;
    const std::string performance = run.page("performance");
    EXPECT_TRUE(contains(performance, "%Difference")) << performance;
    EXPECT_TRUE(contains(performance, "Hamming Distances")) << performance;
    for (const std::string& name : run.files()) EXPECT_FALSE(contains(name, "attribute-analysis")) << name;
    EXPECT_FALSE(contains(run.read("ke.html"), "Attribute Analysis"));
    run.checkPages();
}

}  // namespace
