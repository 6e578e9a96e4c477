// The FusionCharts chart factory: chart XML, label rotation, the nine HTML
// lines (golden), and the escaped script run under node with a stub
// FusionCharts that records its calls; the id attribute read back with
// Python's html.parser.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fusion_chart_factory.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"

using velk::reports::BarChartParameters;
using velk::reports::CategoryDataset;
using velk::reports::LineChartParameters;

namespace {

// Gives every label the value 1, so the labels alone decide the result. The factory takes the
// parameters by reference and may raise their height, so newHeight is read back after the call.
// EXPECT_TRUE is needed here because ASSERT_TRUE would not compile in a function that returns a
// value.
std::string xmlOf(FusionChartFactory& factory, const std::vector<std::string>& labels, int height, int& newHeight)
{
    BarChartParameters parameters;
    parameters.height = height;
    std::string xml;
    EXPECT_TRUE(factory.createBarChartXML(CategoryDataset(labels, std::vector<float>(labels.size(), 1)), parameters,
                                          xml));
    newHeight = parameters.height;
    return xml;
}

}  // namespace

TEST(FusionChartFactory, LabelRotationAndHeight)
{
    FusionChartFactory factory;
    int height = 0;
    const std::vector<std::string> twelve(12, "abc");
    // Many short labels rotate without any change to the height.
    EXPECT_NE(xmlOf(factory, twelve, 400, height).find("rotateNames='1'"), std::string::npos);
    EXPECT_EQ(height, 400);
    // A single label of 15 letters also rotates, and this time the chart grows by 35, from 400 to
    // 435.
    EXPECT_NE(xmlOf(factory, {"abcdefghijklmno"}, 400, height).find("rotateNames='1'"), std::string::npos);
    EXPECT_EQ(height, 435);
    std::vector<std::string> cjk(12, "abc");
    // The first two characters take three UTF-8 bytes each. Twelve labels, one of them longer than
    // 15 characters, would otherwise meet both cases above, yet this one label keeps the names
    // unrotated and the height at 400.
    cjk[3] = "\xE4\xB8\xAD\xE6\x96\x87 long label text";
    EXPECT_EQ(xmlOf(factory, cjk, 400, height).find("rotateNames"), std::string::npos);
    EXPECT_EQ(height, 400);
    EXPECT_EQ(xmlOf(factory, {"short"}, 400, height).find("rotateNames"), std::string::npos);
}

TEST(FusionChartFactory, NineLinesForATwoBarChart)
{
    FusionChartFactory factory;
    CategoryDataset dataset({"a", "b"}, {0.5f, 3});
    dataset.values.push_back({7, 8});  // only the first row is drawn
    BarChartParameters parameters;
    parameters.title = "T";
    parameters.xAxisTitle = "X";
    parameters.yAxisTitle = "Y";
    parameters.width = 500;
    parameters.height = 300;
    // The chart id comes from the file name without folder or extension: "out/chart.png" gives
    // "chart", used for the variable's div and for the render call.
    parameters.fileName = "out/chart.png";
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    ASSERT_TRUE(factory.createHtmlBarChart(dataset, parameters, html));
    const std::string expected =
        "<script language='JavaScript' src=''></script>\n"
        "<div id='chart'>\n"
        "Could not display chart\n"
        "<script type='text/javascript'>\n"
        "var chart = new FusionCharts('/FCF_Column3D.swf', '', '500', '300');\n"
        "chart.setDataXML(\"<graph caption='T' xAxisName='X' yAxisName='Y' outCnvbaseFontSize='12'>"
        "<set name='a' value='0.5' /><set name='b' value='3' /></graph>\");\n"
        "chart.render('chart');\n"
        "</script>\n"
        "</div>\n";
    // A search, not an equality, so whatever the stream writes around the nine lines does not
    // matter.
    EXPECT_NE(page.str().find(expected), std::string::npos) << page.str();
    // The lines must pass through the HTML stream as markup; escaped text here would show up on
    // the page instead of a chart.
    EXPECT_EQ(page.str().find("&lt;"), std::string::npos);

    std::ostringstream text;
    velk::utils::OutStream plain(text);
    // A stream that is not HTML is refused with false, and nothing may have been written to it by
    // then.
    EXPECT_FALSE(factory.createHtmlBarChart(dataset, parameters, plain));
    EXPECT_TRUE(text.str().empty());
}

TEST(FusionChartFactory, LineChartSeriesAndMovie)
{
    FusionChartFactory factory;
    CategoryDataset dataset;
    dataset.columnKeys = {"m1", "m2"};
    dataset.add("n1", {1, 2});
    dataset.add("n2", {3, 4});
    LineChartParameters parameters;
    std::string xml;
    // Each added row becomes one series with its own colour, in the order of adding. Titles that
    // are not set stay as empty attributes.
    ASSERT_TRUE(factory.createLineChartXML(dataset, parameters, xml));
    EXPECT_EQ(xml,
              "<graph caption='' xAxisName='' yAxisName='' outCnvbaseFontSize='12'><categories>"
              "<category name='m1' /><category name='m2' /></categories>"
              "<dataset seriesName='n1' color='FF0000'><set value='1' /><set value='2' /></dataset>"
              "<dataset seriesName='n2' color='00FF00'><set value='3' /><set value='4' /></dataset></graph>");
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    ASSERT_TRUE(factory.createHtmlLineChart(dataset, parameters, html));
    EXPECT_NE(page.str().find("new FusionCharts('/FCF_MSLine.swf', '', '0', '0');"), std::string::npos);
}

TEST(FusionChartFactory, HostileTextStaysInItsStrings)
{
    test_support::ScratchDirectory dir("velk_fusion");
    FusionChartFactory factory;
    const CategoryDataset dataset({"back\\slash", "q\"'<x>"}, {1, 2});
    BarChartParameters parameters;
    // The quote ends up in the id, which stands both in a single-quoted HTML attribute and in a
    // single-quoted script string.
    parameters.fileName = "out/a'b.png";
    std::string xml;
    // The XML call may change the height, so it works on a copy and the page is built from
    // untouched parameters.
    BarChartParameters copy = parameters;
    factory.createBarChartXML(dataset, copy, xml);
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    ASSERT_TRUE(factory.createHtmlBarChart(dataset, parameters, html));
    const std::string out = page.str();
    const auto start = out.find("var chart = new FusionCharts(");
    // The first script element closes before an opening div, so this matches only the end of the
    // inline script.
    const auto end = out.find("</script>\n</div>");
    // Both positions must be known before substr, which throws when the start is npos.
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    dir.write("lines.js", out.substr(start, end - start));
    dir.write("expected.txt", xml);
    // The stub is defined before the eval, so the chart lines find it. It reports whether the
    // decoded string equals the XML, then the render id and the constructor arguments.
    dir.write("run.js",
              "const fs = require('fs');\n"
              "const calls = {};\n"
              "function FusionCharts(movie, id, w, h) { calls.create = [movie, id, w, h]; }\n"
              "FusionCharts.prototype.setDataXML = function (x) { calls.xml = x; };\n"
              "FusionCharts.prototype.render = function (id) { calls.render = id; };\n"
              "eval(fs.readFileSync(process.argv[2], 'utf8'));\n"
              "const expected = fs.readFileSync(process.argv[3], 'utf8');\n"
              "process.stdout.write(JSON.stringify([calls.xml === expected, calls.render, calls.create]));\n");
    // Error output is merged in, so a script syntax error appears in the failure message.
    const auto run = test_support::runCommand("node " + dir.file("run.js") + " " + dir.file("lines.js") + " " +
                                              dir.file("expected.txt") + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "[true,\"a'b\",[\"/FCF_Column3D.swf\",\"\",\"0\",\"0\"]]");
    // The XML keeps a single backslash; escaping for the script is a separate step that node has
    // just undone.
    EXPECT_NE(xml.find("back\\slash"), std::string::npos);

    // The div's id attribute reads back as the id.
    dir.write("page.html", out);
    // HTMLParser decodes attribute values, and one line is printed per div, so the comparison also
    // proves there is exactly one.
    const std::string id = test_support::runPython(
        "import sys\nfrom html.parser import HTMLParser\n"
        "class P(HTMLParser):\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        if tag == 'div': print(dict(attrs)['id'])\n"
        "P().feed(open(sys.argv[1]).read())\n",
        {dir.file("page.html")});
    EXPECT_EQ(id, "a'b\n");
}
