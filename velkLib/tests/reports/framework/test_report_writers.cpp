// The scoped report writers and the chart factory defaults: golden element
// lines on HTML streams, plain text on text streams, and pages that pass the
// element-nesting check.

#include <gtest/gtest.h>

#include <sstream>

#include "kelvra/streams/out_html_stream.h"
#include "report_test_support.h"
#include "test_support/html_checker.h"
#include "velk/reports/framework/chart_factory.h"
#include "velk/reports/framework/report_writers.h"

using namespace report_test;
using namespace velk::reports;
using velk::utils::OutHtmlStream;
using velk::utils::OutStream;

namespace {

// Couples a string target with the HTML stream that writes into it. The order of the two members
// matters: members are built top down and destroyed bottom up, so the target exists before the
// stream takes a reference to it and still exists when the stream goes.
struct Html {
    std::ostringstream target;
    OutHtmlStream out{target};
    // Hands over the text written since the last call and empties the target, so each expectation
    // compares its own step. Just the text goes: an open table, pending attributes and styles kept
    // by the stream carry over into the next step.
    std::string take()
    {
        std::string text = target.str();
        target.str("");
        return text;
    }
};

// Carries the shared report fixture under a suite name of its own. GoogleTest wants the tests of
// one suite to use one fixture class, so these cases cannot join the plain TEST cases of the
// ReportWriters suite.
class WritersTest : public ReportFixture {};

}  // namespace

TEST(ReportWriters, StyleNames)
{
    // The casts hand in bare numbers, and both must come back as an empty name rather than raise
    // an error or borrow the name of a neighbouring style.
    EXPECT_EQ(getCascadingStyleName(static_cast<CascadingStyle>(0)), "");
    EXPECT_EQ(getCascadingStyleName(static_cast<CascadingStyle>(9)), "");
    EXPECT_EQ(getCascadingStyleName(MEASURES_RANKED), "measures-ranked");
    EXPECT_EQ(getCascadingStyleName(MULTI_EVEN), "multi-even");
}

TEST(ReportWriters, TablesClassTheirTableOrEveryColumn)
{
    Html h;
    {
        // Widths are given in units of ten pixels, so "20 35" becomes 200px and 350px. With this
        // writer the class sits on the table tag and the col elements stay without one, in
        // contrast to addColumns further down.
        Table table(h.out, "20 35", MEASURES_RANKED);
        table.printTitles({"Rank", "Value"});
    }
    // The text is taken after the writer's scope has ended and holds no closing table tag, so the
    // end of a Table leaves the table open on the stream for the rows that follow.
    EXPECT_EQ(h.take(),
              "<table class='measures-ranked'>\n<col width='200px'/>\n<col width='350px'/>\n<thead>\n<tr>\n"
              "<th>Rank</th>\n<th>Value</th>\n</tr>\n</thead>\n");
    // Ends the table left open above and throws away whatever that writes. Without this step the
    // columns added next would meet an open table and the expected text would not begin with a
    // table tag.
    h.out.clearColumns();
    h.take();
    addColumns(h.out, "35", COMPARE_FIRST);
    // This column joins the table opened by the previous call. NO_STYLE still produces a class
    // attribute, an empty one, and the class of the first column does not spill over to it.
    addColumns(h.out, "10", NO_STYLE);
    // The table that the first column opens carries the class in force.
    EXPECT_EQ(h.take(),
              "<table class='compare-first'>\n<col class='compare-first' width='350px'/>\n<col class='' width='100px'/>\n");
    // Attributes kept by the stream are written on an element that follows, as the id in the next
    // test shows, so a class left behind here would turn up on unrelated markup.
    EXPECT_TRUE(h.out.attributes.empty());
}

TEST(ReportWriters, NestedStylesOfOneNameLeaveItUnset)
{
    Html h;
    {
        Style outer(h.out, "color", "red");
        {
            Style inner(h.out, "color", "blue");
            EXPECT_EQ(h.out.styles.at("color"), "blue");
        }
        // The end of the inner scope erases the name and does not bring red back. The outer scope
        // then ends with no colour of its own to remove, which it has to tolerate.
        EXPECT_EQ(h.out.styles.count("color"), 0u);
        // The guards must be named objects: an unnamed temporary would be destroyed at the end of
        // its statement and take its attribute or style back before printLine opens the paragraph.
        TagAttribute attribute(h.out, "id", "x");
        StyleNoBorder border(h.out);
        h.out.printLine("styled");
    }
    // With the colour erased, the border is the one style left. The paragraph shows the id
    // attribute first and then the collected styles in a single style attribute.
    EXPECT_EQ(h.take(), "<p id='x' style='border:0px'>styled</p>\n");
    // Both collections must be empty once the guards are gone, including the outer colour guard,
    // whose name had already been erased by the inner one.
    EXPECT_TRUE(h.out.styles.empty());
    EXPECT_TRUE(h.out.attributes.empty());
}

TEST(ReportWriters, SectionsIndentTextAndCloseOpenHtmlTables)
{
    // On text a section is one indent step and nothing else.
    std::ostringstream text;
    OutStream plain(text);
    {
        start_section section(plain);
        plain.printLine("inside");
    }
    plain.printLine("outside");
    // The expected text comes from a second stream that is indented by hand, so the test holds
    // whatever width one indent step has.
    std::ostringstream reference;
    OutStream direct(reference);
    direct.incrementIndent(1);
    direct.printLine("inside");
    direct.decrementIndent(1);
    direct.printLine("outside");
    EXPECT_EQ(text.str(), reference.str());

    Html h;
    // Opens a table and leaves it open, dropping its opening tags from the buffer. The section
    // that follows has to close it before its blockquote, which is why the expected text starts
    // with a closing table tag.
    h.out.columns("10");
    h.take();
    {
        start_section section(h.out);
        {
            // The titled section adds a heading and no blockquote, neither at its start nor at its
            // end. The two blockquotes come from the plain section and the indent, and they close
            // in reverse order of construction when the block ends.
            start_section_without_indent titled("Title", h.out);
        }
        start_indent indent(h.out);
    }
    EXPECT_EQ(h.take(), "</table>\n<blockquote>\n<h2>Title</h2>\n<blockquote>\n</blockquote>\n</blockquote>\n");
}

TEST(ReportWriters, MaybeEmptyTablePrintsItsHeaderOrItsEmptyTextOnce)
{
    Html h;
    {
        MaybeEmptyTable table(h.out, "Nothing to show");
        table.addColumn(10, "Node");
        table.create();
        // The repeated call must change nothing: the header row stands once in the expected text.
        // Callers may therefore ask for the table before each row without keeping track of whether
        // it exists.
        table.create();
        // The first value opens a row and a cell, endOfLine closes the row, and the end of the
        // table object writes the closing table tag, so the text is taken after the block.
        h.out << "a";
        h.out.endOfLine();
    }
    EXPECT_EQ(h.take(), "<table>\n<col width='100px'/>\n<tr>\n<th>Node</th>\n</tr>\n<tr>\n<td>a</td>\n</tr>\n"
                        "</table>\n");
    {
        // No create() follows, so the column stays unused and the destructor writes the
        // replacement text as a paragraph. Adding columns alone therefore puts no table markup on
        // the page.
        MaybeEmptyTable table(h.out, "Nothing to show");
        table.addColumn(10, "Node");
    }
    EXPECT_EQ(h.take(), "<p>Nothing to show</p>\n");
    {
        // An empty replacement text yields no output whatever, not even an empty paragraph.
        MaybeEmptyTable table(h.out, "");
    }
    EXPECT_EQ(h.take(), "");
}

TEST(ReportWriters, TitleSectionsWriteNoMarkupOnText)
{
    std::ostringstream text;
    OutStream plain(text);
    {
        // The object lives in a block of its own so that the check afterwards covers what its
        // constructor and its destructor write.
        title_section header(plain);
    }
    EXPECT_EQ(text.str(), "");
}

TEST_F(WritersTest, ChildPagesLinkBothWaysAndStayRegistered)
{
    parseScript(probeXml({"html"}));
    auto report = makeReport();
    report->open();
    // The main page has no parent: nothing.
    std::ostringstream before;
    {
        // Writing to a scratch stream keeps this probe off the report's main page, which is read
        // back and checked at the end of the test.
        std::ostringstream scratch;
        OutHtmlStream orphan(scratch);
        printReferenceToParent(*report, orphan);
        EXPECT_EQ(scratch.str(), "");
    }
    // The id is requested under the same name that the page is given below. It has to denote the
    // page's own stream, since it serves both to ask the manager and to find the written file.
    velk::IStreamManager::StreamId id = report->getStreamId(kvr::HTML, "child");
    {
        // Creating the page puts a link on the parent stream, with the title escaped, so "Child &
        // co" appears as "Child &amp; co". The link back to the parent is written on the child,
        // although the test body never prints it.
        child_page page(*report, "Child & co", "child", report->htmlStream);
        page.getStream().printLine("child body");
    }
    // The page object is gone here, yet its stream is still registered. The files are therefore
    // read only after the report is closed and the manager has been cleared.
    EXPECT_TRUE(manager.isStream(id));
    report->close();
    manager.clear();
    const std::string child = readFile(id.name);
    EXPECT_NE(child.find("<a href=\"probe.html\">Return to previous page</a>"), std::string::npos) << child;
    const std::string main = readFile(out("probe.html"));
    EXPECT_NE(main.find("<a href=\"probe_child.html\">Child &amp; co</a>"), std::string::npos) << main;
    EXPECT_EQ(test_support::htmlNestingErrors(id.name), "errors []");
    EXPECT_EQ(test_support::htmlNestingErrors(out("probe.html")), "errors []");
}

// A child page carries its link back once: where the report prints it
// itself (the top of the page, say), else at the page's end.
TEST_F(WritersTest, ChildPagesCarryTheirLinkBackOnce)
{
    parseScript(probeXml({"html"}));
    auto report = makeReport();
    report->open();
    const std::string link = "Return to previous page";
    // In the "top" case the body prints the link back itself, so the end of the page must add
    // none. In the "end" case nobody prints it and the page has to do so when it is destroyed.
    const struct {
        const char* name;
        bool linkAtTop;
    } cases[] = {{"top", true}, {"end", false}};
    std::vector<velk::IStreamManager::StreamId> ids;
    for (const auto& c : cases) {
        // The ids outlive the pages, since the files are read in a second loop after the report
        // and the manager have let go of them. Index k therefore stands for the same case in both
        // lists.
        ids.push_back(report->getStreamId(kvr::HTML, c.name));
        child_page page(*report, ids.back(), report->htmlStream);
        OutStream& out = page.getStream();
        out.printLine("Title");
        if (c.linkAtTop) printReferenceToParent(*report, out);
        out.printLine("body");
        out.printLine("footer");
        // A second explicit call adds nothing either.
        if (c.linkAtTop) printReferenceToParent(*report, out);
    }
    report->close();
    manager.clear();
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const std::string page = readFile(ids[k].name);
        const std::size_t at = page.find(link);
        // Stops here if the link is absent. Otherwise npos + 1 would wrap to 0 in the next search,
        // and the position checks would compare against no position at all.
        ASSERT_NE(at, std::string::npos) << page;
        EXPECT_EQ(page.find(link, at + 1), std::string::npos) << page;
        // Body and footer bracket the two places. For "top" the link must precede the body and not
        // follow the footer; for "end" it is the other way round, so a link between the two fails
        // in both cases.
        EXPECT_EQ(at < page.find("body"), cases[k].linkAtTop) << page;
        EXPECT_EQ(at > page.find("footer"), !cases[k].linkAtTop) << page;
        EXPECT_EQ(test_support::htmlNestingErrors(ids[k].name), "errors []");
    }
}

TEST_F(WritersTest, CsvStreamsGoThroughTheStreamManager)
{
    parseScript(probeXml({"csv"}));
    auto report = makeReport();
    {
        auto_csv_stream csv(*report, out("table.csv"));
        csv << "a,b" << "c";
        csv.endOfLine();
        EXPECT_TRUE(manager.isStream(velk::IStreamManager::StreamId(kvr::CSV, out("table.csv"))));
    }
    // Written out, and held by the manager until the report is complete: a
    // run that stops drops it with the report's pages.
    EXPECT_TRUE(manager.isStream(velk::IStreamManager::StreamId(kvr::CSV, out("table.csv"))));
    // Two managers are involved: the fixture's one holds the CSV file, while the one the report
    // answers from getStreamManager() does not know it.
    EXPECT_FALSE(report->getStreamManager().isStream(velk::IStreamManager::StreamId(kvr::CSV, out("table.csv"))));
    // A cell that contains a comma is put in quotes, the plain one is not, and a comma follows the
    // last cell too. Here the text is already in the target file while the stream is held, unlike
    // with temporary files in the next test.
    EXPECT_EQ(readFile(out("table.csv")), "\"a,b\",c,\n");
    // Completing the report releases the held stream. The file is read once more afterwards, as
    // the release must neither append to it nor empty it.
    report->completeFiles();
    EXPECT_FALSE(manager.isStream(velk::IStreamManager::StreamId(kvr::CSV, out("table.csv"))));
    EXPECT_EQ(readFile(out("table.csv")), "\"a,b\",c,\n");
}

// Through temporary files, as velk writes: a CSV the report wrote again
// replaces its held one, the earlier run's file stays until the report is
// complete, and a report that is dropped (its held files abandoned, as the
// driver drops a stopped run's report) leaves it for good. No temporary file
// is left either way.
TEST_F(WritersTest, HeldCsvFilesReplaceAnEarlierFileOnlyWhenTheReportIsComplete)
{
    parseScript(probeXml({"csv"}));
    for (const bool complete : {true, false}) {
        const std::string file = out(complete ? "complete.csv" : "dropped.csv");
        dir.write(complete ? "complete.csv" : "dropped.csv", "earlier\n");
        // Declared before the report, which keeps a pointer to it, so it is destroyed after the
        // report. A new one for each pass keeps the held files of the complete case out of the
        // dropped case.
        velk::StreamManager temporary;
        temporary.setWriteThroughTemporaryFiles(true);
        auto report = makeReport();
        report->streamManager = &temporary;
        // Two writers in turn use one path. The second replaces what the first left held and does
        // not append to it, so completion yields "second," alone.
        for (const char* text : {"first", "second"}) {
            auto_csv_stream csv(*report, file);
            csv << text;
            csv.endOfLine();
        }
        // Both writers have finished by now, yet a reader of the target still sees the text of the
        // earlier run.
        EXPECT_EQ(readFile(file), "earlier\n");
        if (complete) {
            report->completeFiles();
        } else {
            // Goes through the streams the report created and passes over any id the manager does
            // not hold at that moment.
            for (const auto& id : report->getCreatedStreams())
                if (temporary.isStream(id)) temporary.abandonStream(id);
        }
        EXPECT_EQ(readFile(file), complete ? "second,\n" : "earlier\n");
        for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        // Abandoning a held file is a deliberate end and must not be recorded as a write failure.
        EXPECT_FALSE(temporary.hasWriteFailures());
    }
}

TEST_F(WritersTest, CopyFileKeepsBytesAndSurvivesCopyingOntoItself)
{
    // The length is given because the text holds a zero byte, at which a plain string literal
    // would end after "a". The carriage return and line feed would show up any newline translation
    // during the copy.
    dir.write("source.bin", std::string("a\0b\r\n", 5));
    fs::create_directories(dir.path / "target");
    copyFile(out("source.bin"), out("target/"));
    EXPECT_EQ(readFile(out("target/source.bin")), std::string("a\0b\r\n", 5));
    // Temporary files are commonly created for their owner alone, so the finished copy is checked
    // to be readable by other users as well.
    EXPECT_NE(fs::status(out("target/source.bin")).permissions() & fs::perms::others_read, fs::perms::none);
    // The target is the folder the source already lies in, so source and target are one file.
    // Opening it for writing before it had been read would empty it.
    copyFile(out("source.bin"), out(""));
    EXPECT_EQ(readFile(out("source.bin")), std::string("a\0b\r\n", 5));
    // An empty source name is accepted silently: an exception would end the test here, and the
    // count of files at the end would show a stray copy.
    copyFile("", out("target/"));
    std::string message;
    // If nothing is thrown the message stays empty and the comparison below fails, so this also
    // proves that an exception occurs.
    try {
        copyFile(out("missing.js"), out("target/"));
    } catch (const kvr_exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Could not open the file: " + out("missing.js"));
    // Only the copied files remain: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "target"), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------- chart factory

namespace {

// Draws only network pictures.
class PictureFactory : public velk::ChartFactory {
public:
    bool createPicture(const Network&, const ImageBuilderParameters&) override { return true; }
};

// Makes every picture and chart.
class DrawingFactory : public velk::ChartFactory {
public:
    // These overrides answer true without writing a file. The outcome of the companion methods
    // then depends on the kind of stream and on the base class alone.
    bool createPicture(const Network&, const ImageBuilderParameters&) override { return true; }
    bool createHistogram(const std::vector<float>&, const HistogramParameters&) override { return true; }
    bool createLineChart(const CategoryDataset&, const LineChartParameters&) override { return true; }
    bool createXYLineChart(const XYDataset&, const LineChartParameters&) override { return true; }
    bool createBarChart(const CategoryDataset&, const BarChartParameters&) override { return true; }
    bool createSpiderWebChart(const CategoryDataset&, const SpiderWebChartParameters&) override { return true; }
    bool createGisPicture(const Network&, const GisPictureParameters&) override { return true; }
    bool createNodeImage(const NodeImageParameters&) override { return true; }
    bool createReportImage(const ReportImageParameters&) override { return true; }
};

}  // namespace

TEST(ChartFactory, CompanionsAnswerFalseOnStreamsThatAreNotHtml)
{
    DrawingFactory factory;
    std::ostringstream text;
    OutStream plain(text);
    Network network;
    CategoryDataset dataset({"a"}, {1.0f});
    // The factory claims success for each picture and chart, so false here can only come from the
    // stream not being HTML. The empty text at the end shows that no half-written reference slips
    // through.
    EXPECT_FALSE(factory.createHtmlPicture(network, ImageBuilderParameters(), plain));
    EXPECT_FALSE(factory.createHtmlHistogram({1.0f}, HistogramParameters(), plain));
    EXPECT_FALSE(factory.createHtmlLineChart(dataset, LineChartParameters(), plain));
    EXPECT_FALSE(factory.createHtmlXYLineChart(XYDataset(), LineChartParameters(), plain));
    EXPECT_FALSE(factory.createHtmlBarChart(dataset, BarChartParameters(), plain));
    EXPECT_FALSE(factory.createHtmlSpiderWebChart(dataset, SpiderWebChartParameters(), plain));
    EXPECT_FALSE(factory.createHtmlGisPicture(network, GisPictureParameters(), plain));
    EXPECT_FALSE(factory.createHtmlNodeImage(NodeImageParameters(), plain));
    EXPECT_FALSE(factory.createHtmlReportImage(ReportImageParameters(), plain));
    EXPECT_EQ(text.str(), "");

    // On HTML each refers to the file of its own parameters.
    Html h;
    LineChartParameters line;
    line.fileName = "xy.png";
    EXPECT_TRUE(factory.createHtmlXYLineChart(XYDataset(), line, h.out));
    GisPictureParameters map;
    // The image reference drops the folder, so "dir/map.png" is referred to as "map.png".
    map.fileName = "dir/map.png";
    EXPECT_TRUE(factory.createHtmlGisPicture(network, map, h.out));
    EXPECT_EQ(h.take(), "<p><img src='xy.png' alt='Not Available'/></p>\n<p><img src='map.png' alt='Not Available'/></p>\n");
}

TEST(ChartFactory, TheBaseMakesNothingAndWritesNothing)
{
    velk::ChartFactory factory;
    Html h;
    Network network;
    CategoryDataset dataset({"a"}, {1.0f});
    XYDataset xy;
    // On an HTML stream the refusal has to come from the base create methods, which answer false.
    // The companions must then pass that on and write no image element.
    EXPECT_FALSE(factory.createHtmlPicture(network, ImageBuilderParameters(), h.out));
    EXPECT_FALSE(factory.createHtmlHistogram({1.0f}, HistogramParameters(), h.out));
    EXPECT_FALSE(factory.createHtmlLineChart(dataset, LineChartParameters(), h.out));
    EXPECT_FALSE(factory.createHtmlXYLineChart(xy, LineChartParameters(), h.out));
    EXPECT_FALSE(factory.createHtmlBarChart(dataset, BarChartParameters(), h.out));
    EXPECT_FALSE(factory.createHtmlSpiderWebChart(dataset, SpiderWebChartParameters(), h.out));
    EXPECT_FALSE(factory.createTimeTrackerPicture(network, "t.png"));
    EXPECT_FALSE(factory.createHtmlGisPicture(network, GisPictureParameters(), h.out));
    EXPECT_FALSE(factory.createHtmlNodeImage(NodeImageParameters(), h.out));
    EXPECT_FALSE(factory.createHtmlReportImage(ReportImageParameters(), h.out));
    EXPECT_FALSE(factory.createPicture(network, ImageBuilderParameters()));
    EXPECT_FALSE(factory.createHistogram({1.0f}, HistogramParameters()));
    EXPECT_FALSE(factory.createLineChart(dataset, LineChartParameters()));
    EXPECT_FALSE(factory.createXYLineChart(xy, LineChartParameters()));
    EXPECT_FALSE(factory.createBarChart(dataset, BarChartParameters()));
    EXPECT_FALSE(factory.createSpiderWebChart(dataset, SpiderWebChartParameters()));
    EXPECT_FALSE(factory.createGisPicture(network, GisPictureParameters()));
    EXPECT_FALSE(factory.createNodeImage(NodeImageParameters()));
    EXPECT_FALSE(factory.createReportImage(ReportImageParameters()));
    EXPECT_EQ(h.take(), "");
    EXPECT_EQ(GisPictureParameters().width, 800);
    EXPECT_EQ(GisPictureParameters().height, 600);
}

TEST(ChartFactory, AnOverriddenPictureIsReferredToOnHtmlOnly)
{
    PictureFactory factory;
    Html h;
    Network network;
    ImageBuilderParameters parameters;
    parameters.outputFilename = "out/kc_net_pic.png";
    // A deliberately odd height shows that setDefaults() overwrites it with 600. The file name set
    // before the call is kept, so a caller can set it first and apply the defaults afterwards.
    parameters.height = 1;
    parameters.setDefaults();
    EXPECT_EQ(parameters.outputFilename, "out/kc_net_pic.png");
    EXPECT_EQ(parameters.height, 600);
    EXPECT_EQ(parameters.entitySize, "small");
    EXPECT_TRUE(factory.createHtmlPicture(network, parameters, h.out));
    EXPECT_EQ(h.take(), "<p><img src='kc_net_pic.png' alt='Not Available'/></p>\n");

    std::ostringstream text;
    OutStream plain(text);
    // The same factory and parameters that succeeded on HTML are refused here, so the stream alone
    // makes the difference.
    EXPECT_FALSE(factory.createHtmlPicture(network, parameters, plain));
    EXPECT_EQ(text.str(), "");
}
