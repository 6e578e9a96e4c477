// velk over a DyNetML file cut short between two tags, as a process: the
// run ends with status 8, names the file, the line where its input ends
// (the line Python's expat gives for the same file) and the element left
// open, and leaves every file of the earlier run byte for byte, adding
// none; so does a run over three networks whose third is cut, on both
// roads of a run (networks one at a time, and all of them kept for a
// report that needs them together).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"
#include "test_support/python_runner.h"

namespace {

using test_support::describe;
using test_support::ProcessRun;
using test_support::ScratchDirectory;

const std::string kCatalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";

// Every file of the folder but the log, which each run writes afresh.
std::map<std::string, std::string> filesOf(const ScratchDirectory& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        const std::string name = entry.path().filename().string();
        if (name != "velk_log.txt") files[name] = dir.read(name);
    }
    return files;
}

// The first `lines` lines of the text, each with its line end.
std::string firstLines(const std::string& text, int lines)
{
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// A network of the agents a0..a3 with the links given, one tag a line.
std::string network(const std::string& id, const std::vector<std::pair<int, int> >& links)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork>\n<MetaNetwork id=\"" << id
        << "\">\n<nodes>\n<nodeclass type=\"agent\" id=\"agent\">\n";
    for (int i = 0; i < 4; ++i) out << "<node id=\"a" << i << "\"/>\n";
    out << "</nodeclass>\n</nodes>\n<networks>\n<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" "
           "target=\"agent\" id=\"g\" isDirected=\"true\">\n";
    for (const auto& link : links) out << "<link source=\"a" << link.first << "\" target=\"a" << link.second << "\"/>\n";
    out << "</network>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n";
    return out.str();
}

}  // namespace

// testdata/velk_e2e/path4.xml (a path of three links over four agents) cut
// after a link, after its <network> tag and after </nodes>: the run that
// read the whole file measured density 0.25 and saved it; the cut file's run
// is refused (the element and its line read from the file by hand, the
// line where the input ends checked against expat's "no element found").
TEST(CutNetworkFileRun, ACutFileEndsTheRunWithStatus8AndReplacesNothing)
{
    const std::string whole = test_support::readWholeFile(std::string(VELK_TESTDATA_DIR) + "/velk_e2e/path4.xml");
    const std::string script =
        "<velkScript><input><metaMatrix id=\"net\" filename=\"g.xml\"/></input><output><measures>"
        "<measure id=\"density\"><output><graphLevel filename=\"density.csv\" format=\"csv\"/></output></measure>"
        "<measure id=\"totalDegreeCentrality\"><output><nodeLevel filename=\"degree.csv\" format=\"csv\"/></output>"
        "</measure></measures><metaMatrices><metaMatrix id=\"net\" filename=\"saved.xml\"/></metaMatrices>"
        "</output></velkScript>";
    const struct {
        const char* name;
        int lines;
        const char* refusal;
    } cases[] = {
        {"after a link", 15, "g.xml, line 16: the file ends inside <network id=\"g\"> (opened at line 14): it is cut short"},
        {"after <network>", 14,
         "g.xml, line 15: the file ends inside <network id=\"g\"> (opened at line 14): it is cut short"},
        {"after </nodes>", 12,
         "g.xml, line 13: the file ends inside <MetaNetwork id=\"net1\"> (opened at line 4): it is cut short"},
    };
    std::vector<std::unique_ptr<ScratchDirectory> > dirs;
    std::vector<test_support::ProcessSpec> first;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dirs.push_back(std::make_unique<ScratchDirectory>("velk_cut_file"));
        dirs.back()->write("g.xml", whole);
        dirs.back()->write("script.xml", script);
        first.push_back({VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, dirs.back()->path.string()});
    }
    for (const ProcessRun& run : test_support::runProcesses(first, 3)) {
        ASSERT_EQ(run.status, 0) << describe(run);
    }
    EXPECT_EQ(dirs[0]->read("density.csv"), ",[net]\ndensity,0.25\n");

    std::vector<std::map<std::string, std::string> > before;
    std::vector<test_support::ProcessSpec> second;
    std::vector<std::string> cutFiles;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dirs[i]->write("g.xml", firstLines(whole, cases[i].lines));
        cutFiles.push_back(dirs[i]->file("g.xml"));
        before.push_back(filesOf(*dirs[i]));
        second.push_back(first[i]);
    }
    std::istringstream expat(test_support::runPython("import sys, xml.parsers.expat as expat\n"
                                                     "for path in sys.argv[1:]:\n"
                                                     "    try:\n"
                                                     "        expat.ParserCreate().Parse(open(path, 'rb').read(), True)\n"
                                                     "        print('well-formed')\n"
                                                     "    except expat.ExpatError as e:\n"
                                                     "        print(expat.ErrorString(e.code), e.lineno)\n",
                                                     cutFiles));
    const std::vector<ProcessRun> runs = test_support::runProcesses(second, 3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const ProcessRun& run = runs[i];
        EXPECT_EQ(run.status, 8) << describe(run);
        EXPECT_TRUE(run.hasLine("Could not load the network with id: net")) << describe(run);
        EXPECT_TRUE(run.hasLine(cases[i].refusal)) << describe(run);
        EXPECT_FALSE(run.hasLine("Successfully terminated.")) << describe(run);
        EXPECT_EQ(filesOf(*dirs[i]), before[i]);
        std::string verdict;
        std::getline(expat, verdict);
        EXPECT_EQ(verdict, "no element found " + std::to_string(cases[i].lines + 1));
    }
}

// A run over n1, n2 and n3 writes its measure files, a report and a saved
// network; n3 then cut after its <network> tag (line 13 of its file, the
// input ending on line 14) makes the run end with status 8 and keep every
// one of those files as it was, without a column for n3: with networks one
// at a time (keyentity) and with all of them kept (coreNetwork).
TEST(CutNetworkFileRun, AThreeNetworkRunWhoseThirdIsCutReplacesNothing)
{
    const std::string input =
        "<input><metaMatrix id=\"n1\" filename=\"n1.xml\"/><metaMatrix id=\"n2\" filename=\"n2.xml\"/>"
        "<metaMatrix id=\"n3\" filename=\"n3.xml\"/></input>";
    const std::string measures =
        "<measures><measure id=\"density\"><output><graphLevel filename=\"density.csv\" format=\"csv\"/></output>"
        "</measure><measure id=\"totalDegreeCentrality\"><output><nodeLevel filename=\"degree.csv\" format=\"csv\"/>"
        "</output></measure></measures>";
    const std::string saved = "<metaMatrices><metaMatrix id=\"n3\" filename=\"saved3.xml\"/></metaMatrices>";
    const std::vector<std::pair<std::string, std::string> > roads = {
        {"one network at a time", "<reports><report id=\"keyentity\" filename=\"ke\" format=\"csv\"/></reports>"},
        {"every network kept", "<reports><report id=\"coreNetwork\" filename=\"core\" format=\"csv\"/></reports>"},
    };
    std::vector<std::unique_ptr<ScratchDirectory> > dirs;
    std::vector<test_support::ProcessSpec> specs;
    for (const auto& road : roads) {
        dirs.push_back(std::make_unique<ScratchDirectory>("velk_cut_third"));
        ScratchDirectory& dir = *dirs.back();
        dir.write("n1.xml", network("n1", {{0, 1}}));
        dir.write("n2.xml", network("n2", {{0, 1}, {1, 2}}));
        dir.write("n3.xml", network("n3", {{0, 1}, {1, 2}, {2, 3}}));
        dir.write("script.xml", "<velkScript>" + input + "<output>" + measures + road.second + saved +
                                    "</output></velkScript>");
        specs.push_back({VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, dir.path.string()});
    }
    for (const ProcessRun& run : test_support::runProcesses(specs, 2)) {
        ASSERT_EQ(run.status, 0) << describe(run);
    }
    // Densities of 1, 2 and 3 links over 12 ordered pairs.
    EXPECT_EQ(dirs[0]->read("density.csv"), ",[n1],[n2],[n3]\ndensity,0.0833333,0.166667,0.25\n");

    std::vector<std::map<std::string, std::string> > before;
    for (const auto& dir : dirs) {
        dir->write("n3.xml", firstLines(dir->read("n3.xml"), 13));
        before.push_back(filesOf(*dir));
        EXPECT_GT(before.back().size(), 6u);
    }
    const std::vector<ProcessRun> runs = test_support::runProcesses(specs, 2);
    for (std::size_t i = 0; i < roads.size(); ++i) {
        SCOPED_TRACE(roads[i].first);
        EXPECT_EQ(runs[i].status, 8) << describe(runs[i]);
        EXPECT_TRUE(runs[i].hasLine("n3.xml, line 14: the file ends inside <network id=\"g\"> (opened at line 13): "
                                    "it is cut short"))
            << describe(runs[i]);
        EXPECT_FALSE(runs[i].hasLine("Successfully terminated.")) << describe(runs[i]);
        EXPECT_EQ(filesOf(*dirs[i]), before[i]);
    }
}

// The networks the catalogue carries inside its own XML are read from the
// catalogue's document, which TinyXML reads whole or refuses: a catalogue
// cut inside its first embedded MetaMatrix (after the first edge lines of
// its first graph) ends the run with the status of a catalogue that cannot
// be loaded, 4, naming the line after the cut, and writes nothing.
TEST(CutNetworkFileRun, ACatalogueCutInsideItsEmbeddedNetworkIsRefused)
{
    const std::string catalogue = test_support::readWholeFile(kCatalogue);
    const std::size_t embedded = catalogue.find("<MetaMatrix>");
    ASSERT_NE(embedded, std::string::npos);
    const std::size_t edge = catalogue.find("<edge ", embedded);
    ASSERT_NE(edge, std::string::npos);
    const std::size_t cut = catalogue.find('\n', catalogue.find('\n', edge) + 1) + 1;
    int lines = 0;
    for (std::size_t i = 0; i < cut; ++i) lines += catalogue[i] == '\n' ? 1 : 0;

    ScratchDirectory dir("velk_cut_catalogue");
    dir.write("catalogue.xml", catalogue.substr(0, cut));
    dir.write("g.xml", test_support::readWholeFile(std::string(VELK_TESTDATA_DIR) + "/velk_e2e/path4.xml"));
    dir.write("script.xml",
              "<velkScript><input><metaMatrix id=\"net\" filename=\"g.xml\"/></input><output><metaMatrices>"
              "<metaMatrix id=\"net\" filename=\"saved.xml\"/></metaMatrices></output></velkScript>");
    const ProcessRun run =
        test_support::runProcess(VELK_EXECUTABLE, {"-m", "catalogue.xml", "-s", "script.xml"}, dir.path.string());
    EXPECT_EQ(run.status, 4) << describe(run);
    EXPECT_TRUE(run.hasLine("Could not load the measures file: catalogue.xml")) << describe(run);
    EXPECT_TRUE(run.hasLine("catalogue.xml, line " + std::to_string(lines + 1) + ", column 1: Error reading end tag."))
        << describe(run);
    EXPECT_FALSE(dir.exists("saved.xml"));
}
