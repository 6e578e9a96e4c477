// The Chart.js chart factory: golden scripts and fragments hand-written from
// the chart definitions, escaping checked by running the scripts under node
// with a stub Chart and document, and numbers under a comma-decimal locale.

#include <gtest/gtest.h>

#include <locale>

#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_html_stream.h"
#include "report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/chart_factory.h"

using namespace report_test;
using velk::reports::CategoryDataset;

namespace {

// Head of each whole-script golden below. It ends in a blank line, so whatever a chart adds, such
// as the bar chart's legend override, starts on a fresh line after it.
const std::string kGlobal =
    "Chart.defaults.global.legend.position = 'bottom'\n"
    "Chart.defaults.global.legend.display = true\n"
    "\n";

// Tail of the bar chart golden, from the Chart constructor on. The test compares the whole file,
// so the tabs and line ends here count as much as the words.
const std::string kBarEnd =
    "var chart = new Chart(context, {\n"
    "\t\ttype: 'bar',\n"
    "\t\tdata: data,\n"
    "\t\toptions: {\n"
    "\t\t\tautowidth:false,\n"
    "\t\t\tscales: {\n"
    "\t\t\tyAxes: [{\n"
    "\t\t\t\tticks: {\n"
    "\t\t\t\t\tbeginAtZero:true\n"
    "\t\t\t\t}\n"
    "\t\t\t}]\n"
    "\t\t}\n"
    "\t}\n"
    "});\n";

// Runs `script` under node after a stub Chart and document that record the
// chart data; prints the data's labels and dataset labels as JSON.
std::string evaluateUnderNode(const std::string& scriptFile)
{
    // The driver goes to a temporary file because node takes the script under test as an argument:
    // argv[0] is node, argv[1] the driver and argv[2] the chart script.
    const std::string driver = test_support::tempPath(".js", "velk_chart");
    {
        // The inner scope closes the stream, which flushes the driver to disk before node opens
        // it.
        std::ofstream out(driver);
        out << "const fs = require('fs');\n"
               "let made = null;\n"
               "const Chart = function (context, config) { made = config; };\n"
               "Chart.defaults = { global: { legend: {} } };\n"
               "const document = { getElementById: (id) => ({ id, getContext: () => ({ id }) }) };\n"
               "eval(fs.readFileSync(process.argv[2], 'utf8'));\n"
               "process.stdout.write(JSON.stringify({ labels: made.data.labels,\n"
               "  sets: made.data.datasets.map((s) => s.label), data: made.data.datasets.map((s) => s.data) })\n"
               "  .replace(/\\u2028/g, '\\\\u2028'));\n";
    }
    // Standard error is folded into the output so that a node exception shows up in the failure
    // message below.
    const auto run = test_support::runCommand("node " + test_support::quoted(driver) + " " +
                                              test_support::quoted(scriptFile) + " 2>&1");
    // Removed before the status is checked, so a failing script leaves no driver behind.
    std::remove(driver.c_str());
    // EXPECT rather than ASSERT: gtest's fatal assertions need a function that returns void, and
    // this one returns the output.
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// gtest builds a new fixture for each test, so scripts written by one test are not in the scratch
// directory of the next.
class ChartJsTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir.file(name); }
    test_support::ScratchDirectory dir{"velk_chartjs"};
    ChartJsFactory factory;
};

// A comma for the decimal point.
struct CommaPoint : std::numpunct<char> {
    // With this facet a stream writes 0.5 as "0,5", which a JavaScript array literal reads as the
    // two elements 0 and 5. The grouping below would also turn 1234 into "1.234".
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

}  // namespace

// Follows one bar chart through its three outcomes: a script plus a paragraph on a page, a table
// cell when columns are open, and a refusal on a stream that is not HTML.
TEST_F(ChartJsTest, BarChartGoldenScriptAndFragment)
{
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    velk::reports::BarChartParameters parameters;
    parameters.fileName = file("net-degree.png");
    // One dataset without a name: the script therefore has no label line and switches the legend
    // off again after the common head switched it on.
    const CategoryDataset dataset({"a", "b"}, {0.5f, 3.0f});
    ASSERT_TRUE(factory.createHtmlBarChart(dataset, parameters, html));
    // The trailing commas in the lists are valid JavaScript and add no element, so ['a','b',] has
    // length 2.
    const std::string script = kGlobal +
                               "Chart.defaults.global.legend.display = false\n"
                               "var data = {\n"
                               "labels:['a','b',],\n"
                               "datasets : [\n"
                               "{\n"
                               "backgroundColor: 'rgba(255,0,0,0.2)',\n"
                               "borderColor: 'rgba(255,0,0,1)',\n"
                               "borderWidth: 1,\n"
                               "data : [0.5,3,]\n"
                               "},\n"
                               "]\n"
                               "}\n"
                               "var context = document.getElementById('net-degree').getContext(\"2d\");\n" +
                               kBarEnd;
    // The file holds the script and one more newline.
    EXPECT_EQ(readFile(file("net-degree.js")), script + "\n");
    // The image name net-degree.png gives both the canvas id and the script name. The src carries
    // no folder, so the browser looks for the script beside the page.
    const std::string fragment =
        "<div class='chart'><canvas class='chart-canvas' id='net-degree'></canvas>"
        "<script type='text/javascript' src='net-degree.js'></script></div>";
    EXPECT_NE(page.str().find("<p>" + fragment + "</p>"), std::string::npos) << page.str();

    // Inside open columns the fragment is a cell.
    std::ostringstream cells;
    velk::utils::OutHtmlStream table(cells);
    table.addColumns("10 10");
    ASSERT_TRUE(factory.createHtmlBarChart(dataset, parameters, table));
    EXPECT_NE(cells.str().find(fragment + "</td>"), std::string::npos) << cells.str();
    EXPECT_EQ(cells.str().find("<p>"), std::string::npos);

    // A text stream gets nothing.
    std::ostringstream text;
    velk::utils::OutStream plain(text);
    // A new name, because net-degree.js already exists from the calls above and could not show
    // that nothing was written.
    parameters.fileName = file("other.png");
    EXPECT_FALSE(factory.createHtmlBarChart(dataset, parameters, plain));
    EXPECT_TRUE(text.str().empty());
    EXPECT_FALSE(dir.exists("other.js"));
}

// One name passes through three forms: raw on disk, HTML-escaped in the canvas id, and
// percent-encoded in the script's src.
TEST_F(ChartJsTest, TitlesAxesAndEscapedFragment)
{
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    velk::reports::BarChartParameters parameters;
    // In a URL a raw # would start the fragment, a raw ? the query, and a raw % an escape
    // sequence, so the browser would ask for another file. In src they become %23, %3F and %25.
    parameters.fileName = file("a%b#c?d.png");
    parameters.title = "T<1>";
    parameters.xAxisTitle = "X&";
    parameters.yAxisTitle = "Y'";
    ASSERT_TRUE(factory.createHtmlBarChart(CategoryDataset({"a"}, {1}), parameters, html));
    // The canvas sits in a table only to put the y title beside it. The id keeps %, # and ? as
    // they are, since they have no special meaning in an HTML attribute.
    EXPECT_NE(page.str().find("<div class='chart'><div class='chart-title'>T&lt;1&gt;</div>"
                              "<table><td class='chart-y-axis-title'>Y&#39;</td><td>"
                              "<canvas class='chart-canvas' id='a%b#c?d'></canvas></td></table>"
                              "<div class='chart-x-axis-title'>X&amp;</div>"
                              "<script type='text/javascript' src='a%25b%23c%3Fd.js'></script></div>"),
              std::string::npos)
        << page.str();
    // The script is stored under the unencoded name, which is what the encoded src decodes to.
    EXPECT_TRUE(dir.exists("a%b#c?d.js"));
}

TEST_F(ChartJsTest, ColumnKeysLabelOnlyTheirDatasetsAndThePaletteWraps)
{
    // In the bar chart columnKeys name the datasets, and each entry of values is one dataset. Two
    // names for 37 datasets leave 35 of them without a label line.
    CategoryDataset dataset;
    dataset.rowKeys = {"x"};
    dataset.columnKeys = {"first", "it's"};
    // Each dataset holds its own index as its one value, so "data : [35,]" identifies dataset 35
    // in the checks below.
    for (int i = 0; i < 37; ++i) dataset.values.push_back({static_cast<float>(i)});
    const std::string js = factory.createBarChartJavaScript("id", dataset, {});
    // Column keys are present, so the legend stays on.
    EXPECT_EQ(js.find("legend.display = false"), std::string::npos);
    EXPECT_NE(js.find("{\nlabel: 'first',\nbackgroundColor: 'rgba(255,0,0,0.2)',"), std::string::npos);
    // The apostrophe is escaped because the script quotes its strings with apostrophes.
    EXPECT_NE(js.find("{\nlabel: 'it\\'s',\nbackgroundColor: 'rgba(0,255,0,0.2)',"), std::string::npos);
    std::size_t labels = 0;
    // The search text has a colon right after "label", so the "labels:" line of the categories is
    // not counted.
    for (std::size_t at = js.find("label: "); at != std::string::npos; at = js.find("label: ", at + 1)) ++labels;
    EXPECT_EQ(labels, 2u);
    // The 37th dataset (index 36) is red again; the 36th is the last palette entry.
    EXPECT_NE(js.find("'rgba(154,205,50,1)',\nborderWidth: 1,\ndata : [35,]"), std::string::npos);
    // With 36 palette entries, index 36 wraps to 36 % 36 = 0, the red of the first dataset.
    EXPECT_NE(js.find("'rgba(255,0,0,1)',\nborderWidth: 1,\ndata : [36,]"), std::string::npos);

    // A dataset with nothing in it still gives a complete, empty datasets list.
    const std::string empty = factory.createBarChartJavaScript("id", CategoryDataset(), {});
    EXPECT_NE(empty.find("datasets : [\n]\n}\n"), std::string::npos);
}

TEST_F(ChartJsTest, LineAndRadarGoldenScripts)
{
    // Here columnKeys become the category labels and the name passed to add labels the dataset,
    // the reverse of the bar chart, where columnKeys label the datasets.
    CategoryDataset dataset;
    dataset.columnKeys = {"m1", "m2"};
    // Six significant digits are written: 0.25 stays as it is and 1234567 becomes 1.23457e+06,
    // which JavaScript reads as a number.
    dataset.add("net", {0.25f, 1234567.0f});
    const std::string lineJs = factory.createLineChartJavaScript("line", dataset, {});
    EXPECT_EQ(lineJs, kGlobal +
                          "var data = {\n"
                          "labels:['m1','m2',],\n"
                          "datasets : [\n"
                          "{\n"
                          "label: 'net',\n"
                          "fill: false,\n"
                          "borderColor: 'rgba(255,0,0,1)',\n"
                          "pointHoverBackgroundColor: 'rgba(255,0,0,1)',\n"
                          "pointBorderColor: 'rgba(255,0,0,1)',\n"
                          "lineTension: 0.0,\n"
                          "data : [0.25,1.23457e+06,]\n"
                          "},\n"
                          "]\n"
                          "}\n"
                          "var context = document.getElementById('line').getContext(\"2d\");\n"
                          "var chart = new Chart(context, {\n"
                          "\t\tautowidth:false,\n"
                          "\t\ttype: 'line',\n"
                          "\t\tdata: data,\n"
                          "});\n");
    velk::reports::SpiderWebChartParameters spider;
    // Goes into the script as the top of the radar's scale. The data are not cut to it: the second
    // value is still written as 1.23457e+06.
    spider.maxValue = 1;
    EXPECT_EQ(factory.createSpiderWebChartJavaScript("web", dataset, spider),
              kGlobal +
                  "var data = {\n"
                  "labels:['m1','m2',],\n"
                  "datasets : [\n"
                  "{\n"
                  "label: 'net',\n"
                  "backgroundColor: 'rgba(255,0,0,0.2)',\n"
                  "borderColor: 'rgba(255,0,0,1)',\n"
                  "borderWidth: 1,\n"
                  "fill:true,\n"
                  "data : [0.25,1.23457e+06,]\n"
                  "},\n"
                  "]\n"
                  "}\n"
                  "var context = document.getElementById('web').getContext(\"2d\");\n"
                  "var chart = new Chart(context, {\n"
                  "\t\ttype: 'radar',\n"
                  "\t\tdata: data,\n"
                  "\t\toptions: {\n"
                  "\t\t\t\tautowidth:false,\n"
                  "\t\t\tscale: { ticks: { min:0, max:1, display:false}}\n"
                  "\t\t}\n"
                  "});\n");
}

TEST_F(ChartJsTest, NumbersIgnoreTheLocaleAndNonFiniteValuesAreNull)
{
    // Streams created from here on take the comma locale. The locale owns the facet, so nothing
    // deletes it here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // A stream would print the middle value as "nan", an undefined name in JavaScript; null keeps
    // its place in the list, so the third value still belongs to "c".
    CategoryDataset dataset({"a", "b", "c"}, {0.5f, std::nanf(""), 1234567.0f});
    const std::string js = factory.createBarChartJavaScript("n", dataset, {});
    velk::reports::SpiderWebChartParameters spider;
    // A fraction, so that a decimal comma would show in the radar's scale too.
    spider.maxValue = 2.5f;
    const std::string radar = factory.createSpiderWebChartJavaScript("r", CategoryDataset(), spider);
    // Put back before the checks, so that failure messages and later tests are formatted as usual.
    std::locale::global(previous);
    EXPECT_NE(js.find("data : [0.5,null,1.23457e+06,]"), std::string::npos) << js;
    EXPECT_NE(radar.find("max:2.5, display"), std::string::npos) << radar;
}

TEST_F(ChartJsTest, HostileLabelsStayTextUnderNode)
{
    // Each part could end or change a quoted string: the backslash, the newline, the closing
    // script tag, both kinds of quote, and U+2028 in its UTF-8 bytes, which older JavaScript
    // treats as a line end.
    const std::string hostile = "back\\slash\nline</script><b>'\"\xE2\x80\xA8";
    CategoryDataset dataset;
    // The same text is used as a category label and, below, as a dataset name, so both paths
    // through the escaping are run.
    dataset.columnKeys = {hostile, "m"};
    dataset.add(hostile, {1, 2});
    velk::reports::LineChartParameters parameters;
    parameters.fileName = file("a'b.png");
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    ASSERT_TRUE(factory.createHtmlLineChart(dataset, parameters, html));
    const std::string js = readFile(file("a'b.js"));
    EXPECT_EQ(js.find("</script"), std::string::npos);
    // Node gets a copy under a plain name, which keeps the apostrophe of a'b.js out of the command
    // line. The --check option parses the script without running it.
    dir.write("check.js", js);
    const auto check = test_support::runCommand("node --check " + test_support::quoted(file("check.js")) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    // The text as JSON.stringify writes it, after the driver has spelled out U+2028. The closing
    // tag appears whole, which shows that its escape in the script disappears when the string is
    // evaluated.
    const std::string escaped = "\"back\\\\slash\\nline</script><b>'\\\"\\u2028\"";
    EXPECT_EQ(evaluateUnderNode(file("check.js")),
              "{\"labels\":[" + escaped + ",\"m\"],\"sets\":[" + escaped + "],\"data\":[[1,2]]}");
    // HTML and JavaScript escape the apostrophe differently, but both forms decode to a'b, so
    // getElementById finds the canvas.
    EXPECT_NE(page.str().find("id='a&#39;b'"), std::string::npos);
    EXPECT_NE(js.find("getElementById('a\\'b')"), std::string::npos);
}

TEST_F(ChartJsTest, UnwritableScriptFailsWithTheOpenMessage)
{
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    velk::reports::SpiderWebChartParameters parameters;
    // The folder "missing" is not created, and opening a file for writing does not create folders.
    parameters.fileName = file("missing/web.png");
    try {
        factory.createHtmlSpiderWebChart(CategoryDataset(), parameters, html);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        // The message names the .js file that could not be opened, not the .png name the caller
        // passed.
        EXPECT_EQ(std::string(e.what()), "Could not open the file: " + file("missing/web.js"));
    }
    // No fragment was printed before the failure, so the page holds no canvas that refers to an
    // unwritten script.
    EXPECT_EQ(page.str().find("canvas"), std::string::npos);
}
