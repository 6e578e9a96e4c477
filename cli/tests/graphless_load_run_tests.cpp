// velk on inputs that give no graph, saves that write no file, DyNetML
// values that are not numbers and documents that declare entities, as a
// process: each case checks the exit status and the console lines, and a
// refused input leaves the outputs of an earlier run byte for byte as they
// were. Link weights are worked by hand from C strtod's rule.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_support/process_runner.h"

namespace {

using test_support::ProcessRun;
using test_support::ScratchDirectory;

const std::string kCatalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";

// What an earlier run left in the folder.
const std::map<std::string, std::string> kEarlier = {
    {"out.xml", "<DynamicNetwork><!-- an earlier run's network --></DynamicNetwork>\n"},
    {"degree.csv", ",[net]\n[a],0.5\n"},
};

// Three agents a, b, c; the graph "h" holds a -> b.
const std::string kNetwork =
    "<DynamicNetwork><MetaNetwork id=\"x\"><nodes><nodeclass type=\"agent\" id=\"agent\">"
    "<node id=\"a\"/><node id=\"b\"/><node id=\"c\"/></nodeclass></nodes><networks>"
    "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"h\">"
    "<link source=\"a\" target=\"b\"/></network></networks></MetaNetwork></DynamicNetwork>\n";

std::string le16(int value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A dated UCINET header of three dimensions (3 x 3, float cells) that holds
// no matrix.
std::string ucinetWithoutMatrices()
{
    std::string header = "\x05" "DATE:" + le16(0) + le16(0) + le16(0) + le16(0) + le16(2);
    header += '\x07';
    header += le16(3) + le16(3) + le16(3) + le16(0);
    header += std::string(1, '\0') + std::string(3, '\0');  // no title, no labels
    return header;
}

std::string matrixInput(const std::string& attributes, const std::string& file, const std::string& format)
{
    return "<matrix " + attributes + "><filename>" + file + "</filename><format>" + format + "</format></matrix>";
}

// The input meta-network "net" (its attributes and children), the total
// degree of every graph into degree.csv and the network saved as out.xml.
std::string script(const std::string& input)
{
    return "<velkScript><input><metaMatrix id=\"net\"" + input +
           "</metaMatrix></input><output><measures><measure id=\"totalDegreeCentrality\"><output>"
           "<nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure></measures>"
           "<metaMatrices><metaMatrix id=\"net\" filename=\"out.xml\"/></metaMatrices></output></velkScript>";
}

struct RunCase {
    std::string name;
    std::map<std::string, std::string> files;
    std::string script;
    std::string catalogue;  // empty: the shipped one
    int status;
    std::vector<std::string> lines;  // consecutive console lines
    // When not empty, the last of `lines` may instead be a line that starts
    // with its first word (the file) and holds this: the DL reader may
    // refuse a file without data before any graph is looked for.
    std::string readerRefusal;
};

struct Finished {
    std::unique_ptr<ScratchDirectory> dir;
    ProcessRun run;
};

std::vector<Finished> runAll(const std::vector<RunCase>& cases)
{
    std::vector<Finished> finished(cases.size());
    std::vector<test_support::ProcessSpec> specs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        finished[i].dir = std::make_unique<ScratchDirectory>("velk_graphless");
        for (const auto& file : kEarlier) finished[i].dir->write(file.first, file.second);
        for (const auto& file : cases[i].files) finished[i].dir->write(file.first, file.second);
        finished[i].dir->write("script.xml", cases[i].script);
        specs.push_back({VELK_EXECUTABLE,
                         {"-m", cases[i].catalogue.empty() ? kCatalogue : cases[i].catalogue, "-s", "script.xml"},
                         finished[i].dir->path.string()});
    }
    const std::vector<ProcessRun> runs = test_support::runProcesses(specs, 4);
    for (std::size_t i = 0; i < cases.size(); ++i) finished[i].run = runs[i];
    return finished;
}

// Whether the console holds `expected` as consecutive lines; the last may
// be the alternative that RunCase::readerRefusal describes.
bool hasLines(const ProcessRun& run, const std::vector<std::string>& expected, const std::string& alternative)
{
    const std::vector<std::string> lines = run.lines();
    for (std::size_t i = 0; i + expected.size() <= lines.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < expected.size() && all; ++k) {
            const std::string& line = lines[i + k];
            const std::string file = expected[k].substr(0, expected[k].find(' '));
            all = line == expected[k] || (k + 1 == expected.size() && !alternative.empty() &&
                                          line.rfind(file, 0) == 0 && line.find(alternative) != std::string::npos);
        }
        if (all) return true;
    }
    return false;
}

using test_support::describe;

TEST(GraphlessLoadRun, InputsThatGiveNoGraphFailAndKeepEarlierOutputs)
{
    const std::string loadFailed = "Could not load the network with id: net";
    const std::string catalogueText = test_support::readWholeFile(kCatalogue);
    const std::size_t afterDeclaration = catalogueText.find('\n') + 1;
    const std::vector<RunCase> cases = {
        {"ucinet file of no matrices",
         {{"u.##h", ucinetWithoutMatrices()}, {"u.##d", ""}},
         script(">" + matrixInput("sourceType=\"agent\" targetType=\"agent\" id=\"g\"", "u.##h", "ucinet")),
         "",
         8,
         {loadFailed, "Could not add the graph to the network: g", "u.##h holds no graph g"},
         ""},
        {"dynetml file without the graph id",
         {{"x.xml", kNetwork}},
         script(">" + matrixInput("id=\"g\"", "x.xml", "dynetml")),
         "",
         8,
         {loadFailed, "x.xml holds no graph g"},
         ""},
        {"dl file without data",
         {{"x.dl", "dl n=3\nformat = fullmatrix\nlabels:\na,b,c\n"}},
         script(">" + matrixInput("sourceType=\"agent\" targetType=\"agent\" id=\"g\"", "x.dl", "dl")),
         "",
         8,
         {loadFailed, "Could not add the graph to the network: g", "x.dl holds no graph g"},
         "data:"},
        {"network that declares entities",
         {{"dtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE DynamicNetwork [\n<!ENTITY who \"a\">\n]>\n" + kNetwork}},
         script(" filename=\"dtd.xml\">"),
         "",
         8,
         {loadFailed, "dtd.xml, line 3: entity declarations are not allowed"},
         ""},
        {"script that declares entities",
         {{"x.xml", kNetwork}},
         "<?xml version=\"1.0\"?>\n<!DOCTYPE velkScript [<!ENTITY f \"x.xml\">]>\n" + script(" filename=\"&f;\">"),
         "",
         7,
         {"Could not parse the script file.", "script.xml, line 2: entity declarations are not allowed"},
         ""},
        {"catalogue that declares entities",
         {{"x.xml", kNetwork},
          {"catalogue.xml", catalogueText.substr(0, afterDeclaration) + "<!DOCTYPE measures [\n<!ENTITY v \"1\">\n]>\n" +
                                catalogueText.substr(afterDeclaration)}},
         script(" filename=\"x.xml\">"),
         "catalogue.xml",
         5,
         {"Could not parse the measures file.", "catalogue.xml, line 3: entity declarations are not allowed"},
         ""},
    };
    const std::vector<Finished> finished = runAll(cases);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RunCase& c = cases[i];
        const Finished& f = finished[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.run.status, c.status) << describe(f.run);
        EXPECT_TRUE(hasLines(f.run, c.lines, c.readerRefusal)) << describe(f.run);
        EXPECT_FALSE(f.run.hasLine("Successfully terminated.")) << describe(f.run);
        for (const auto& earlier : kEarlier) EXPECT_EQ(f.dir->read(earlier.first), earlier.second) << earlier.first;
    }
}

// A whole network without graphs saved as DL writes no file: the run says
// so, ends with 8, and its log has no "Saved network" line.
TEST(GraphlessLoadRun, SaveThatWritesNoFileFailsTheRun)
{
    ScratchDirectory dir("velk_graphless_save");
    dir.write("nodes.xml", "<DynamicNetwork><MetaNetwork id=\"x\"><nodes><nodeclass type=\"agent\" id=\"agent\">"
                           "<node id=\"a\"/><node id=\"b\"/></nodeclass></nodes><networks/></MetaNetwork>"
                           "</DynamicNetwork>\n");
    dir.write("script.xml", "<velkScript><input><metaMatrix id=\"net\" filename=\"nodes.xml\"/></input><output>"
                            "<metaMatrices><metaMatrix id=\"net\"><format>dl</format><filename>saved.dl</filename>"
                            "</metaMatrix></metaMatrices></output></velkScript>");
    const ProcessRun run = test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml", "-l",
                                                                      "log.txt"},
                                                    dir.path.string());
    EXPECT_EQ(run.status, 8) << describe(run);
    EXPECT_TRUE(hasLines(run,
                         {"The run could not write all of its output:",
                          "Could not write the output meta-network: net to saved.dl (dl): the network net has no graph"},
                         ""))
        << describe(run);
    for (const char* file : {"saved.dl", "saved-agent-agent.dl"}) EXPECT_FALSE(dir.exists(file)) << file;
    const std::string log = dir.read("log.txt");
    EXPECT_EQ(log.find("Saved network"), std::string::npos) << log;
    EXPECT_NE(log.find("the network net has no graph"), std::string::npos) << log;
}

// The value of the saved link from `source` to `target`: its "value"
// attribute, "1" when it has none (the writer leaves 1 out), or "none".
std::string savedLink(const std::string& xml, const std::string& source, const std::string& target)
{
    const std::string start = "<link source=\"" + source + "\" target=\"" + target + "\"";
    const std::size_t at = xml.find(start);
    if (at == std::string::npos) return "none";
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    const std::size_t value = tag.find(" value=\"");
    if (value == std::string::npos) return "1";
    return tag.substr(value + 8, tag.find('"', value + 8) - value - 8);
}

// Link values that are not numbers as a whole are read as their longest
// leading number (none: 0, so no link) and told once per file and kind with
// the file and line; the status stays 0. Numbers with blanks, exponents,
// "true" and empty values read without a word.
TEST(GraphlessLoadRun, DynetmlValuesThatAreNotNumbersAreToldOnce)
{
    ScratchDirectory dir("velk_dynetml_values");
    dir.write("v.xml",
              "<DynamicNetwork><MetaNetwork id=\"v\"><nodes><nodeclass type=\"agent\" id=\"agent\">\n"
              "<node id=\"a\"><property name=\"size\" type=\"number\" value=\"1,5\"/></node>\n"
              "<node id=\"b\"/><node id=\"c\"/><node id=\"d\"/><node id=\"e\"/><node id=\"f\"/><node id=\"g\"/>"
              "</nodeclass></nodes><networks>\n"
              "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"h\">\n"
              "<link source=\"a\" target=\"b\" value=\"1,5\"/>\n"
              "<link source=\"a\" target=\"c\" value=\"abc\"/>\n"
              "<link source=\"a\" target=\"d\" value=\" 2 \"/>\n"
              "<link source=\"a\" target=\"e\" value=\"true\"/>\n"
              "<link source=\"a\" target=\"f\" value=\"\"/>\n"
              "<link source=\"a\" target=\"g\" value=\"1e3\"/>\n"
              "</network></networks></MetaNetwork></DynamicNetwork>\n");
    dir.write("script.xml", "<velkScript><input><metaMatrix id=\"v\" filename=\"v.xml\"/></input><output>"
                            "<metaMatrices><metaMatrix id=\"v\" filename=\"saved.xml\"/></metaMatrices></output>"
                            "</velkScript>");
    const ProcessRun run =
        test_support::runProcess(VELK_EXECUTABLE, {"-m", kCatalogue, "-s", "script.xml"}, dir.path.string());
    EXPECT_EQ(run.status, 0) << describe(run);
    int told = 0;
    for (const std::string& line : run.lines()) told += line.find("is not a number") != std::string::npos;
    EXPECT_EQ(told, 2) << describe(run);
    EXPECT_TRUE(run.hasLine("v.xml, line 5: the link value '1,5' is not a number; read as 1")) << describe(run);
    EXPECT_TRUE(run.hasLine("v.xml, line 2: the property value '1,5' is not a number; read as 1")) << describe(run);
    const std::string saved = dir.read("saved.xml");
    const std::map<std::string, std::string> expected = {{"b", "1"}, {"c", "none"}, {"d", "2"},
                                                         {"e", "1"}, {"f", "1"},    {"g", "1000"}};
    for (const auto& link : expected) EXPECT_EQ(savedLink(saved, "a", link.first), link.second) << link.first;
    EXPECT_NE(saved.find("<property id=\"size\" value=\"1\"/>"), std::string::npos) << saved;
}

}  // namespace
