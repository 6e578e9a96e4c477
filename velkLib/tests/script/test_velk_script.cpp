// The analysis script: the document, its input section (meta-matrices,
// directories, transforms with subsets, signed-graph data, generation), its
// output section (measures, reports, output meta-networks) and the queries.

#include <gtest/gtest.h>

#include <tinyxml.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/accept_velk_script_keys.h"
#include "velk/script/velk_script.h"
#include "test_support/process_runner.h"

namespace fs = std::filesystem;

namespace {

// Runs the action and turns a kvr_exception into its text, so a test can compare failures as
// strings. Other exception types pass through: malformed test XML, which Parsed reports as
// std::runtime_error, therefore ends the test with its own error instead of looking like a script
// failure.
std::string message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        // The text is copied into the returned string, so it outlives the exception object it
        // comes from.
        return e.what();
    }
    return "(no exception)";
}

// Test files live in a scratch folder removed afterwards.
class TempDir : public test_support::ScratchDirectory {
public:
    TempDir() : ScratchDirectory("velk_script") {}
};

// A script parsed against a small catalogue, with its log and console text.
struct Parsed {
    // Everything happens in the constructor: the catalogue is filled and handed over before the
    // parse, because measure ids are checked against it while parsing. An exception from the parse
    // leaves the constructor, so message() can see it, and no Parsed object exists in that case.
    explicit Parsed(const std::string& xml, bool withCatalogue = true) : logStream(text), script(logStream)
    {
        for (const char* id : {"betweenness", "degree", "cognitiveDemand", "distance"})
            catalogue.insert(velk::Measure(id));
        // The script refers to this very catalogue, as the address comparison in the getMeasures
        // test shows. The catalogue must therefore live as long as the script does.
        if (withCatalogue) script.setMeasures(catalogue);
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // TinyXML records a syntax error instead of throwing, so it has to be asked for. Without
        // this check a typo in a test's XML would show up as a confusing script failure.
        if (document.Error()) throw std::runtime_error(document.ErrorDesc());
        // Console text is captured by swapping the stream buffer of std::cout. The old buffer is
        // kept because both ways out of the parse must put it back.
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        try {
            script.parse(document);
        } catch (...) {
            // When a constructor throws, the members already built are destroyed, console among
            // them. Without this restore std::cout would go on writing to a dead buffer in every
            // later test.
            std::cout.rdbuf(old);
            throw;
        }
        std::cout.rdbuf(old);
    }

    std::string log() const { return text.str(); }

    // The order of these members matters. C++ initialises them in declaration order, whatever the
    // initialiser list says: logStream is built on text and script on logStream. Destruction runs
    // in reverse, so the script goes before the catalogue and the log it uses.
    CVelkScript::CatalogueMeasures catalogue;
    std::ostringstream text;
    velk::utils::OutStream logStream;
    std::ostringstream console;
    CVelkScript script;
};

// The input argument must bring its own <input> element, or be empty for a script without one. The
// output argument is only the content of <output>, which is always written because a script
// without that element does not parse.
std::string withOutput(const std::string& input, const std::string& output = "")
{
    return "<script>" + input + "<output>" + output + "</output></script>";
}

// Builds a lookup key with the given id and blank node set types. Tests use it to find graphs
// whose types are filled in, such as friends from agent to people, so those lookups must work from
// the id alone.
kvr::GraphID graphId(const std::string& id)
{
    kvr::GraphID graph{kvr::GraphType{kvr::NodeSetType(), kvr::NodeSetType()}, kvr::string_lowercase()};
    graph.id = id;
    return graph;
}

}  // namespace

// ---------------------------------------------------------------------------
// Document and input section
// ---------------------------------------------------------------------------

TEST(VelkScript, AScriptWithoutOutputFailsToParse)
{
    // The constructor itself throws here, so the unnamed Parsed object is never completed and only
    // the message remains to compare.
    EXPECT_EQ(message([] { Parsed("<script><input/></script>"); }), "<script> has no <output> child");
}

// Passing false skips setMeasures. The parse still succeeds, since this script names no measure,
// and the lack of a catalogue shows only when getMeasures is called.
TEST(VelkScript, OutputOnlyScriptHasNoInputsAndGetMeasuresNeedsTheCatalogue)
{
    Parsed parsed(withOutput(""), false);
    EXPECT_TRUE(parsed.script.getMetaMatrices().empty());
    EXPECT_TRUE(parsed.script.getPositiveNegativeGraphIds().empty());
    EXPECT_TRUE(parsed.script.getOutputMetaMatrices().empty());
    EXPECT_EQ(parsed.script.reportCount(), 0u);
    EXPECT_EQ(message([&] { parsed.script.getMeasures(); }), "Measures has not been initialized.");

    Parsed withCatalogue(withOutput(""));
    // Comparing addresses, not contents, proves that the script hands back the caller's catalogue
    // and not a copy of it.
    EXPECT_EQ(&withCatalogue.script.getMeasures(), &withCatalogue.catalogue);
}

// Network a names its file in an attribute, and its <matrix> children only carry transforms.
// Network b uses child elements, and its <matrix> children are graph files of their own, read in
// addition to whole.csv.
TEST(VelkScript, MetaMatricesFromDyNetMLFilesOrPerMatrixFiles)
{
    const std::string input =
        "<input>"
        "<transform><symmetrize method=\"average\"/></transform>"
        "<metaMatrix id=\"a\" filename=\"a.xml\">"
        "  <transform><removeIsolates/></transform>"
        "  <matrix id=\"g\"><transform><binarize/></transform></matrix>"
        "  <matrix id=\"G\"><transform><transpose/></transform></matrix>"
        "</metaMatrix>"
        "<metaMatrix id=\"b\">"
        "  <format>csv</format><filename>whole.csv</filename><properties symmetric=\"yes\"/>"
        "  <matrix id=\"friends\" sourceType=\"Agent\" source=\"\" targetType=\"agent\" target=\"people\">"
        "    <filename>f.csv</filename><format>CSV</format><properties binary=\"yes\"/>"
        "    <parameters><parameter key=\"delimiter\" value=\";\"/></parameters>"
        "  </matrix>"
        "  <matrix>advice<filename>plain.txt</filename><format>raw</format></matrix>"
        "</metaMatrix>"
        "</input>";
    Parsed parsed(withOutput(input));
    const CVelkScript& script = parsed.script;

    // The transform directly under <input> is kept apart from those of the single networks, so a's
    // list below holds only its own removeIsolates.
    ASSERT_EQ(script.getInputTransform().parameters.operations.size(), 1u);
    EXPECT_EQ(script.getInputTransform().parameters.operations[0], CTransformParameters::SYMMETRIZE);
    EXPECT_EQ(script.getInputTransform().parameters.symmetrizeMethod, kvr::graphalgs::SYMMETRIZE_AVERAGE);

    ASSERT_EQ(script.getMetaMatrices().size(), 2u);
    const CVelkScript::MetaMatrix& a = script.getMetaMatrices()[0];
    EXPECT_EQ(a.netScript.id, "a");
    EXPECT_TRUE(a.netScript.hasMetaSource);
    EXPECT_EQ(a.netScript.metaSource.fileName, "a.xml");
    EXPECT_EQ(a.netScript.metaSource.fileType, kvr::DYNETML);
    // The two <matrix> children of a name no files, so they yield graph transforms but no graph
    // source.
    EXPECT_TRUE(a.netScript.graphSources.empty());
    ASSERT_EQ(a.transformScript.metaMatrixTransform.parameters.operations.size(), 1u);
    EXPECT_EQ(a.transformScript.metaMatrixTransform.parameters.operations[0], CTransformParameters::REMOVE_ISOLATES);
    // Graph ids ignore case: the later transform replaces the earlier one.
    ASSERT_EQ(a.transformScript.graphTransforms.size(), 1u);
    const auto& graphTransform = a.transformScript.graphTransforms.begin()->second.parameters.operations;
    ASSERT_EQ(graphTransform.size(), 1u);
    EXPECT_EQ(graphTransform[0], CTransformParameters::TRANSPOSE);

    const CVelkScript::MetaMatrix& b = script.getMetaMatrices()[1];
    EXPECT_TRUE(b.netScript.hasMetaSource);
    EXPECT_EQ(b.netScript.metaSource.fileName, "whole.csv");
    EXPECT_EQ(b.netScript.metaSource.fileType, kvr::CSV);
    ASSERT_EQ(b.netScript.graphSources.size(), 2u);
    const auto friends = b.netScript.graphSources.find(graphId("friends"));
    ASSERT_NE(friends, b.netScript.graphSources.end());
    // The script writes this type as Agent: node set types are read in lower case.
    EXPECT_EQ(std::string(friends->first.type.source.type), "agent");
    EXPECT_EQ(std::string(friends->first.type.source.id), "agent");  // empty id takes its type
    EXPECT_EQ(std::string(friends->first.type.target.id), "people");
    EXPECT_EQ(friends->second.fileName, "f.csv");
    EXPECT_EQ(friends->second.fileType, kvr::CSV);
    // Only binary given: the others read as no.
    EXPECT_FALSE(friends->second.properties.symmetric);
    EXPECT_FALSE(friends->second.properties.diagonal);
    EXPECT_TRUE(friends->second.properties.binary);
    EXPECT_FALSE(friends->second.properties.sparse);
    ASSERT_EQ(friends->second.parameters.count("delimiter"), 1u);
    EXPECT_EQ(friends->second.parameters.at("delimiter"), ";");
    // This <matrix> has no id attribute; its id is the element's own text, advice, which stands
    // before the child elements.
    const auto advice = b.netScript.graphSources.find(graphId("advice"));
    ASSERT_NE(advice, b.netScript.graphSources.end());
    // The format name raw is read as plain text, the same file type that txt gives.
    EXPECT_EQ(advice->second.fileType, kvr::TEXT);
    EXPECT_TRUE(advice->second.properties.diagonal);  // defaults without <properties>
    EXPECT_TRUE(advice->second.properties.sparse);

    CVelkScript::MetaMatrices::const_iterator position;
    // Network ids are compared exactly, unlike graph ids: b is found at index 1, while B is not
    // found at all.
    ASSERT_TRUE(script.getMetaMatrix("b", position));
    EXPECT_EQ(position, script.getMetaMatrices().begin() + 1);
    EXPECT_FALSE(script.getMetaMatrix("B", position));
}

// Failures in the input section leave the parse as exceptions. The measures, reports and output
// networks behave differently: there a failure is logged and the steps after it still run.
TEST(VelkScript, InputFailuresStopTheParse)
{
    // Each case pairs one piece of input XML with the whole message expected. Unknown format names
    // are quoted in lower case, so Excel comes back as excel. In the signed-graph case the first
    // <matrix> is valid, and the second, which names no graph, is what stops the parse.
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"<metaMatrix id=\"x\"><matrix id=\"g\"><filename>g.txt</filename><format>Excel</format></matrix></metaMatrix>",
         "Format not recognized: excel"},
        {"<metaMatrix filename=\"a.xml\"/>", "<metaMatrix> has no attribute: id"},
        {"<metaMatrixDirectory/>", "<metaMatrixDirectory> has no attribute: name"},
        {"<positiveNegativeData><matrix positive=\"p\" negative=\"n\"/><matrix/></positiveNegativeData>",
         "Positive/Negative matrix must contain either (1) positive/negative network name, or (2) a positive or "
         "negative network name."},
        {"<metaMatrix id=\"a\" filename=\"a.xml\"><transform><subsetNodes><agent/></subsetNodes></transform>"
         "</metaMatrix>",
         "Unrecognized child element of <subsetNodes>: agent"},
        {"<metaMatrix id=\"a\" filename=\"a.xml\"><transform><removeNodes><node id=\"x\"/></removeNodes></transform>"
         "</metaMatrix>",
         "<node> has no attribute: nodesetId"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message([&] { Parsed(withOutput(std::string("<input>") + c.input + "</input>")); }), c.expected)
            << c.input;
}

// Nodes, node sets and graphs are read from the same <transform>. The two <node> elements differ
// only in case, as do Agents and agents in their nodesetId, which is what makes them one entry.
TEST(VelkScript, TransformsCarryNodeAndGraphSubsets)
{
    const std::string input =
        "<input><metaMatrix id=\"a\" filename=\"a.xml\"><transform>"
        "<subsetNodes><nodeset type=\"Agent\" id=\"people\"/><node nodesetId=\"Agents\" id=\"Bob\" radius=\"2\"/>"
        "<node nodesetId=\"agents\" id=\"bob\" radius=\"2\"/></subsetNodes>"
        "<removeGraphs/>"
        "<subsetGraphs><graph id=\"g1\"/><graph>g2</graph><matrix id=\"m\"/><graph name=\"g3\"/></subsetGraphs>"
        "</transform></metaMatrix></input>";
    Parsed parsed(withOutput(input));
    const CTransformParameters& p = parsed.script.getMetaMatrices().at(0).transformScript.metaMatrixTransform.parameters;

    ASSERT_EQ(p.subsetNodes.nodes.size(), 1u);  // equal ignoring case: one entry
    EXPECT_EQ(p.subsetNodes.nodes.begin()->radius, 2);
    ASSERT_EQ(p.subsetNodes.nodeSets.size(), 1u);
    // The only listed node set has the id people. The id asked for here equals, ignoring case, the
    // nodesetId of the <node> entry.
    EXPECT_TRUE(p.subsetNodes.contains(kvr::NodeSetID(kvr::NodeSetType("agent"), kvr::string_lowercase("AGENTS"))));
    // An empty <removeGraphs/> is accepted and gives an empty set, not an error.
    EXPECT_TRUE(p.removeGraphs.empty());

    // A graph's id may come from the id attribute, the element text or the name attribute, which
    // gives g1, g2 and g3. The first child is a <graph>, so only children of that name are read
    // and m is passed over.
    EXPECT_EQ(p.subsetGraphs.graphs.size(), 3u);  // the <matrix> child is not of the first child's name
    EXPECT_TRUE(p.subsetGraphs.contains(graphId("G2")));
    EXPECT_FALSE(p.subsetGraphs.contains(graphId("m")));
}

// Each <matrix> gives one triple, and a name it does not mention stays an empty id: the first has
// no positiveNegative and the second has only that one. The ids carry no node set types at this
// stage.
TEST(VelkScript, PositiveNegativeTriplesInDocumentOrder)
{
    Parsed parsed(withOutput("<input><positiveNegativeData>"
                             "<matrix positive=\"trust\" negative=\"distrust\"/>"
                             "<matrix positiveNegative=\"signed\"/>"
                             "</positiveNegativeData></input>"));
    const auto& triples = parsed.script.getPositiveNegativeGraphIds();
    ASSERT_EQ(triples.size(), 2u);
    EXPECT_EQ(std::string(triples[0].positive.id), "trust");
    EXPECT_EQ(std::string(triples[0].negative.id), "distrust");
    EXPECT_TRUE(std::string(triples[0].positiveNegative.id).empty());
    EXPECT_EQ(std::string(triples[1].positiveNegative.id), "signed");
    EXPECT_TRUE(std::string(triples[1].positive.type.source.type).empty());
}

// The id of each network is the file name without its extension. The ending is matched ignoring
// case, so a.XML counts, while notes.txt is left out.
TEST(VelkScript, MetaMatrixDirectoryAddsOneDyNetMLNetworkPerFile)
{
    TempDir dir;
    dir.write("b.xml", "<x/>");
    dir.write("a.XML", "<x/>");
    dir.write("notes.txt", "x");
    TempDir empty;
    Parsed parsed(withOutput("<input><metaMatrix id=\"first\" filename=\"f.xml\"/>"
                             "<metaMatrixDirectory name=\"" + dir.path.string() + "\">"
                             "<transform><removePendants/></transform></metaMatrixDirectory>"
                             "<metaMatrixDirectory name=\"" + empty.path.string() + "\"/></input>"));
    const CVelkScript& script = parsed.script;
    // A directory is recorded even when it yields nothing, so both appear here. The networks add
    // up to three: one named in the script, two from the files and none from the empty directory.
    ASSERT_EQ(script.getMetaMatrixDirectories().size(), 2u);
    ASSERT_EQ(script.getMetaMatrices().size(), 3u);
    EXPECT_EQ(script.getMetaMatrices()[0].netScript.id, "first");
    // b.xml is written first, yet a is expected first. The networks must come in name order, which
    // reading a directory does not guarantee by itself.
    for (int i : {1, 2}) {
        const CVelkScript::MetaMatrix& m = script.getMetaMatrices()[i];
        EXPECT_EQ(m.netScript.id, i == 1 ? "a" : "b");
        EXPECT_TRUE(m.netScript.hasMetaSource);
        EXPECT_EQ(m.netScript.metaSource.fileType, kvr::DYNETML);
        // The stored name must include the directory, because it has to open from whatever folder
        // the tests run in.
        EXPECT_TRUE(fs::exists(m.netScript.metaSource.fileName)) << m.netScript.metaSource.fileName;
        // The transform given on the directory applies to each network found in it, so both carry
        // removePendants.
        ASSERT_EQ(m.transformScript.metaMatrixTransform.parameters.operations.size(), 1u);
        EXPECT_EQ(m.transformScript.metaMatrixTransform.parameters.operations[0], CTransformParameters::REMOVE_PENDANTS);
    }
    // An empty directory is no failure: the parse goes on, and the same note goes to the console
    // and to the log.
    const std::string note = "No network files found in the directory: " + empty.path.string();
    EXPECT_NE(parsed.console.str().find(note), std::string::npos) << parsed.console.str();
    EXPECT_NE(parsed.log().find(note), std::string::npos);
}

TEST(VelkScript, GenerationRunsWhileParsingBeforeTheInputSection)
{
    TempDir dir;
    const std::string file = dir.file("generated.xml");
    // This script has no <input> at all, and nothing is called on it after construction. The file
    // checked below can therefore come only from the parse itself.
    Parsed parsed("<script><generate><matrix topology=\"edoUniform\"><parameters>"
                  "<parameter id=\"nodes\" value=\"5\"/><parameter id=\"density\" value=\"0.5\"/></parameters>"
                  "<output><filename>" + file + "</filename><format>dynetml</format></output></matrix></generate>"
                  "<output/></script>");
    EXPECT_TRUE(fs::exists(file));
}

// ---------------------------------------------------------------------------
// Output section: measures
// ---------------------------------------------------------------------------

TEST(VelkScript, MeasuresWithInputsParametersAndOutputs)
{
    // The entries cover a measure outside any container, one with several inputs, a renamed id and
    // an unknown id. Format and file name of an output may each be an attribute or a child
    // element.
    const std::string output =
        "<measure id=\"degree\"/>"
        "<measures percentageScale=\"YES\" allMeasures=\"yes\">"
        "  <measure id=\"betweenness\">"
        "    <input><matrix id=\"g1\"/></input>"
        "    <input><matrix id=\"g2\"/><parameter name=\"normalize\" value=\"true\"/></input>"
        "    <input><nodeset id=\"agent\"/></input>"
        "    <output><graphLevel filename=\"graph.csv\" format=\"csv\"/>"
        "      <nodeLevel><filename>nodes.txt</filename><format>txt</format></nodeLevel>"
        "      <dyadLevel format=\"json\"/></output>"
        "  </measure>"
        "</measures>"
        "<measures percentageScale=\"true\"><measure id=\"cognitiveLoad\"/><measure id=\"Degree\"/></measures>";
    Parsed parsed(withOutput("", output));
    const CVelkScript::Measures& measures = parsed.script.getScriptMeasures();

    // Both containers switch this on, once as YES and once as true, so the two spellings are
    // accepted alike.
    EXPECT_TRUE(measures.percentageScale);
    EXPECT_FALSE(measures.allMeasures);  // the last container decides
    // The total is worked out as one degree, three betweenness entries (one for each <input>) and
    // one cognitiveDemand, renamed from cognitiveLoad. Degree with a capital is not in the
    // catalogue, because measure ids are compared exactly, so it adds nothing.
    ASSERT_EQ(measures.size(), 5u);
    ASSERT_EQ(measures.count(velk::Measure("betweenness")), 3u);
    EXPECT_EQ(measures.count(velk::Measure("cognitiveDemand")), 1u);
    EXPECT_EQ(measures.count(velk::Measure("cognitiveLoad")), 0u);
    EXPECT_EQ(measures.count(velk::Measure("Degree")), 0u);

    // Entries with the same id form a group that keeps document order, so stepping on from the
    // first reaches the g2 input and then the node set input.
    const auto first = measures.begin("betweenness");
    EXPECT_EQ(first->input.graphs.size(), 1u);
    EXPECT_EQ(std::string(first->input.graphs.begin()->id), "g1");
    const auto second = std::next(first);
    ASSERT_EQ(second->input.parameters.size(), 1u);
    EXPECT_EQ(second->input.parameters.begin()->value, "true");
    EXPECT_EQ(std::next(second)->input.nodesets.size(), 1u);
    // The single <output> of the measure is shared by all its inputs: each of the three entries
    // carries the full list of three outputs.
    for (auto it = first; it != measures.end("betweenness"); ++it) {
        ASSERT_EQ(it->outputs.size(), 3u);
        EXPECT_EQ(it->outputs[0].level, velk::Measure::GRAPH_LEVEL);
        EXPECT_EQ(it->outputs[0].fileName, "graph.csv");
        EXPECT_EQ(it->outputs[0].fileType, kvr::CSV);
        EXPECT_EQ(it->outputs[1].level, velk::Measure::NODE_LEVEL);
        EXPECT_EQ(it->outputs[1].fileName, "nodes.txt");
        EXPECT_EQ(it->outputs[1].fileType, kvr::TEXT);
        EXPECT_EQ(it->outputs[2].level, velk::Measure::DYAD_LEVEL);
        EXPECT_TRUE(it->outputs[2].fileName.empty());
        EXPECT_EQ(it->outputs[2].fileType, kvr::JSON);
    }
    EXPECT_TRUE(measures.begin("degree")->outputs.empty());
    // The dyad output has a format but no file name, and it still counts as dyad level output.
    EXPECT_TRUE(velk::script::hasDyadLevelMeasureOutput(parsed.script));

    EXPECT_NE(parsed.log().find("script contains deprecated measure: cognitiveLoad - use 'cognitiveDemand' instead."),
              std::string::npos);
    EXPECT_NE(parsed.log().find("   script contains unrecognized measure: Degree"), std::string::npos) << parsed.log();
    // The dropped measure is told on the console too, and kept as work the
    // run will not do; the renamed one is not.
    EXPECT_EQ(parsed.console.str(), "script contains unrecognized measure: Degree\n");
    EXPECT_EQ(parsed.script.getDroppedRequests(),
              std::vector<std::string>{"The catalogue has no measure Degree: it was not computed"});
}

// A later entry replaces the first earlier one it is interchangeable with
// (either input matches the other), and takes its place at the end of the
// group: the expected groups are worked by hand from that rule, for groups
// of named inputs (found by key), with patterns among them and with many.
TEST(VelkScript, ALaterEntryReplacesTheFirstInterchangeableOne)
{
    // Turns the short notation of the table into an <input> element. An empty string yields no
    // element, which makes an entry that is interchangeable with any other input of its measure.
    const auto input = [](const std::string& graph) {
        // The returns are spelled as std::string because a lambda without a declared return type
        // needs the same type in each of them.
        if (graph.empty()) return std::string();
        if (graph == "g1+p")
            return std::string("<input><matrix id=\"g1\"/><parameter name=\"p\" value=\"1\"/></input>");
        if (graph == "agent") return std::string("<input><nodeset id=\"agent\"/></input>");
        return "<input><matrix id=\"" + graph + "\"/></input>";
    };
    struct Case {
        std::vector<std::string> entries;   // graph ids ("" no input, "g1+p" with a parameter)
        std::vector<std::string> expected;  // the group, in order
    };
    // The long case has g0 to g199 and then G50. G50 equals g50 ignoring case, so the expected
    // group loses its element at index 50 and gains G50 at the end, again 200 entries. The new
    // entry keeps its own spelling.
    std::vector<std::string> many, manyExpected;
    for (int i = 0; i < 200; ++i) many.push_back("g" + std::to_string(i));
    manyExpected = many;
    many.push_back("G50");
    manyExpected.erase(manyExpected.begin() + 50);
    manyExpected.push_back("G50");
    // Only the first match goes. For g1, g2, no input, g3: the open entry replaces g1, leaving g2
    // and the open one; g3 does not match g2 but does match the open entry, which leaves g2, g3.
    // In the second case a parameter or a node set is enough to keep entries apart.
    const std::vector<Case> cases = {
        {{"g1", "g2", "G1"}, {"g2", "G1"}},
        {{"g1", "g1+p", "agent"}, {"g1", "g1+p", "agent"}},
        {{"", "g1"}, {"g1"}},
        {{"g1", "", "g2"}, {"g2"}},
        {{"g1", "g2", "", "g3"}, {"g2", "g3"}},
        {many, manyExpected},
    };
    for (const Case& c : cases) {
        std::string measures;
        for (const std::string& graph : c.entries)
            measures += "<measure id=\"betweenness\">" + input(graph) + "</measure>";
        Parsed parsed(withOutput("", "<measures>" + measures + "</measures>"));
        std::vector<std::string> group;
        const CVelkScript::Measures& set = parsed.script.getScriptMeasures();
        for (auto it = set.begin("betweenness"); it != set.end("betweenness"); ++it) {
            // Translates an entry back into the table's notation, so that the group can be
            // compared with the expected list as plain strings, order included.
            std::string name = it->input.graphs.empty() ? "" : std::string(it->input.graphs.begin()->id);
            if (!it->input.parameters.empty()) name += "+p";
            if (!it->input.nodesets.empty()) name = std::string(it->input.nodesets.begin()->id);
            group.push_back(name);
        }
        EXPECT_EQ(group, c.expected) << c.entries.size();
        // Each replacement must be logged exactly once. The four-entry case ends with two entries
        // and so needs two log lines; the long case goes from 201 to 200 and needs one. Moving one
        // character past each hit keeps the search from finding the same line again.
        std::size_t dropped = 0;
        for (std::size_t at = 0; (at = parsed.log().find("Dropped the measure entry", at)) != std::string::npos; ++at)
            ++dropped;
        EXPECT_EQ(dropped, c.entries.size() - c.expected.size()) << c.entries.size();
    }
}

// The dropped request lists the files only when the measure had outputs. For the unknown Degree in
// the earlier test, which had none, the text ends after "it was not computed".
TEST(VelkScript, AnUnknownMeasureWithOutputsNamesTheFilesItLeavesUnwritten)
{
    Parsed parsed(withOutput("", "<measure id='betweeness'><output><graphLevel filename='g.csv' format='csv'/>"
                                 "<nodeLevel filename='n.csv' format='csv'/></output></measure>"));
    EXPECT_TRUE(parsed.script.getScriptMeasures().empty());
    EXPECT_EQ(parsed.script.getDroppedRequests(),
              std::vector<std::string>{
                  "The catalogue has no measure betweeness: it was not computed; not written: \"g.csv\", \"n.csv\""});
}

// The first container is read in full. The second fails because its <nodeLevel> gives no format,
// which is reported as an unrecognized empty name. Checking ids against the catalogue comes only
// after all reading, so unknownA stays in the set and is never reported, and degree is not added.
TEST(VelkScript, AFailedMeasuresStepKeepsWhatWasReadUnchecked)
{
    Parsed parsed(withOutput("", "<measures><measure id=\"unknownA\"/></measures>"
                                 "<measures><measure id=\"degree\"><output><nodeLevel filename=\"n.csv\"/></output>"
                                 "</measure></measures>"
                                 "<reports><report id=\"r\" filename=\"r\" format=\"html\"/></reports>"));
    const CVelkScript::Measures& measures = parsed.script.getScriptMeasures();
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures.begin()->id, "unknownA");
    EXPECT_EQ(parsed.log().find("unrecognized"), std::string::npos);
    EXPECT_NE(parsed.log().find("Format not recognized: "), std::string::npos);
    EXPECT_NE(parsed.console.str().find("Format not recognized: "), std::string::npos);
    EXPECT_EQ(parsed.script.reportCount(), 1u);  // the later steps still run
    EXPECT_FALSE(velk::script::hasDyadLevelMeasureOutput(parsed.script));
    // What the failed step left unread is work the run will not do.
    EXPECT_EQ(parsed.script.getDroppedRequests(),
              std::vector<std::string>{"The script's measures could not all be read: Format not recognized: "});
}

TEST(VelkScript, ScriptMeasureQueriesAndTheKeyFilter)
{
    Parsed parsed(withOutput("", "<measure id=\"degree\"><input><matrix id=\"friends\"/></input></measure>"
                                 "<measure id=\"distance\"/>"));
    const CVelkScript& script = parsed.script;
    const velk::netcache::AcceptVelkScriptKeys accept(script);
    // One default level serves all the calls below, since these cases vary only the measure id and
    // the input.
    const velk::Measure::OutputLevel level;

    EXPECT_TRUE(accept.acceptMeasure(MeasureKey(velk::Measure("degree", graphId("Friends"))), level));
    EXPECT_FALSE(accept.acceptMeasure(MeasureKey(velk::Measure("degree", graphId("enemies"))), level));
    // A script measure naming no graph accepts every input.
    EXPECT_TRUE(accept.acceptMeasure(MeasureKey(velk::Measure("distance", graphId("enemies"))), level));
    // The catalogue knows betweenness, but the script does not ask for it, so its key is refused.
    EXPECT_FALSE(accept.acceptMeasure(MeasureKey(velk::Measure("betweenness", graphId("friends"))), level));
    EXPECT_FALSE(velk::script::isScriptMeasure(script, velk::Measure("Distance")));

    CVelkScript::Measures::const_iterator position;
    // An empty input finds the distance entry, which names no input either; the position is set to
    // that entry.
    ASSERT_TRUE(script.isMeasure("distance", velk::Measure::Input(), position));
    EXPECT_EQ(position->id, "distance");

    // With allMeasures set, the script needs no <measure> element, and even an id that the
    // catalogue lacks counts as a script measure.
    Parsed all(withOutput("", "<measures allMeasures=\"True\"/>"));
    EXPECT_TRUE(velk::script::isScriptMeasure(all.script, velk::Measure("anything")));
}

// ---------------------------------------------------------------------------
// Output section: reports
// ---------------------------------------------------------------------------

TEST(VelkScript, ReportsWithFormatsDecimalsTextsAndScripts)
{
    const std::string output =
        "<report id=\"keyEntity\" format=\"html\">"
        "  <filename>key</filename>"
        "  <formats><format>csv</format></formats>"
        "  <description>Who matters</description><header>Top</header><footer>Bottom</footer>"
        "  <decimal precision=\"2\" format=\"SCIENTIFIC\"/>"
        "  <javaScript><Charts filename=\"c.js\"/><rankedtables filename=\"t.js\"/><other filename=\"o.js\"/>"
        "  </javaScript>"
        "</report>"
        "<reports>"
        "  <report id=\"keyEntity\" filename=\"second\" format=\"txt\"/>"
        "  <report id=\"context\" filename=\"ctx\">"
        "    <formats><format>txt</format><format>pdf</format><format>CSV</format></formats>"
        "    <decimal precision=\"\" format=\"fixed\"/>"
        "  </report>"
        "</reports>";
    Parsed parsed(withOutput("", output));
    const CVelkScript& script = parsed.script;
    // Three <report> elements give two reports, because keyEntity occurs twice.
    EXPECT_EQ(script.reportCount(), 2u);

    CVelkScript::Reports::const_iterator report;
    ASSERT_TRUE(script.getReport("keyEntity", report));
    EXPECT_EQ(report->fileName, "key");  // the first of two equal ids stays
    // The format attribute takes precedence: with html given there, the csv inside <formats> is
    // not added.
    EXPECT_EQ(report->formats, std::vector<kvr::EFileType>{kvr::HTML});
    EXPECT_EQ(report->description, "Who matters");
    EXPECT_EQ(report->header, "Top");
    EXPECT_EQ(report->footer, "Bottom");
    EXPECT_EQ(report->decimalPrecision, 2);
    EXPECT_EQ(report->decimalFormat, kvr::stream::SCIENTIFIC);
    // The child names of <javaScript> are matched ignoring case, so Charts and rankedtables are
    // both recognised, while <other> is passed over without an error.
    EXPECT_TRUE(report->hasChartsScript);
    EXPECT_EQ(report->chartsScriptFileName, "c.js");
    EXPECT_EQ(report->rankedTablesScriptFileName, "t.js");
    // The XML document is local to Parsed's constructor and already destroyed here. This check can
    // hold only if the report keeps its own copy of the element.
    ASSERT_NE(report->element, nullptr);
    EXPECT_STREQ(report->element->Attribute("id"), "keyEntity");
    EXPECT_FALSE(script.getReport("KeyEntity", report));

    ASSERT_TRUE(script.getReport("context", report));
    // An unknown name inside <formats> is skipped with a console note, and the other formats stay.
    // The same mistake in the format attribute fails the report, as the docx case of the next test
    // shows.
    EXPECT_EQ(report->formats, (std::vector<kvr::EFileType>{kvr::TEXT, kvr::CSV}));
    // An empty precision is no error and reads as 4.
    EXPECT_EQ(report->decimalPrecision, 4);
    EXPECT_EQ(report->decimalFormat, kvr::stream::FIXED);
    EXPECT_FALSE(report->hasChartsScript);
    EXPECT_EQ(parsed.console.str(), "Unrecognized report format: pdf (Ignored)\n");
}

// Reports read before the failure are kept, and reading stops there: of a, b and c, where b has no
// file name, only a remains. The message starts with the report's id, and each deeper cause is
// indented by two more spaces.
TEST(VelkScript, AFailedReportDropsItAndTheReportsAfterIt)
{
    struct Case {
        const char* reports;
        const char* expected;  // the lines written to the log and the console
        unsigned count;
    } cases[] = {
        {"<report id=\"a\" filename=\"a\" format=\"csv\"/><report id=\"b\" format=\"csv\"/>"
         "<report id=\"c\" filename=\"c\" format=\"csv\"/>",
         "Could not parse the report: b\n  Report must specify a filename\n    <report> has no attribute or child: "
         "filename\n",
         1},
        {"<report id=\"a\" filename=\"a\"/>", "Could not parse the report: a\n  <report> has no <formats> child\n", 0},
        {"<report id=\"a\" filename=\"a\"><formats/></report>",
         "Could not parse the report: a\n  <formats> has no <format> child\n", 0},
        {"<report id=\"a\" filename=\"a\" format=\"docx\"/>",
         "Could not parse the report: a\n  Format not recognized: docx\n", 0},
        {"<report id=\"a\" filename=\"a\" format=\"csv\"><javaScript><charts/></javaScript></report>",
         "Could not parse the report: a\n  <charts> has no attribute: filename\n", 0},
    };
    for (const Case& c : cases) {
        Parsed parsed(withOutput("", c.reports));
        EXPECT_EQ(parsed.script.reportCount(), c.count) << c.reports;
        EXPECT_EQ(parsed.console.str(), c.expected);
        // The dropped request quotes only the first line of the message, so that line is cut out
        // of the expected text.
        const std::string first = std::string(c.expected).substr(0, std::string(c.expected).find('\n'));
        EXPECT_EQ(parsed.script.getDroppedRequests(),
                  std::vector<std::string>{"The script's reports could not all be read: " + first});
        // The console must match as a whole, but the log is searched line by line, so whatever
        // else the log writes around the lines does not matter.
        std::istringstream lines(c.expected);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(parsed.log().find(line), std::string::npos) << parsed.log();
    }
}

// The answer is yes when a script measure has an output, or when a requested report is in the
// catalogue and does not use predefined measures. In the first case degree has no output,
// keyEntity uses predefined measures and nowhere is not in the catalogue, so the answer is no.
TEST(VelkScript, MustComputeScriptMeasures)
{
    // This catalogue holds only reports and is passed to the query directly. The scripts
    // themselves are still parsed against the measures that Parsed sets up.
    CMeasureScript catalogue;
    CMeasureScript::Report predefined;
    predefined.id = "keyEntity";
    predefined.usesPredefinedMeasures = true;
    CMeasureScript::Report own;
    own.id = "custom";
    catalogue.reports = {predefined, own};

    struct Case {
        const char* output;
        bool expected;
    } cases[] = {
        {"<measure id=\"degree\"/><report id=\"keyEntity\" filename=\"k\" format=\"csv\"/>"
         "<report id=\"nowhere\" filename=\"n\" format=\"csv\"/>",
         false},
        {"<measure id=\"degree\"><output><graphLevel filename=\"g.csv\" format=\"csv\"/></output></measure>", true},
        {"<report id=\"custom\" filename=\"c\" format=\"csv\"/>", true},
        {"<report id=\"Custom\" filename=\"c\" format=\"csv\"/>", false},
    };
    for (const Case& c : cases) {
        Parsed parsed(withOutput("", c.output));
        EXPECT_EQ(velk::script::mustComputeScriptMeasures(catalogue, parsed.script), c.expected) << c.output;
    }
    // A mapping to the catalogue name lets every identifier of a class find its entry.
    Parsed parsed(withOutput("", "<report id=\"Custom\" filename=\"c\" format=\"csv\"/>"));
    // Without the mapping, Custom does not match the catalogue's custom, because report ids are
    // compared exactly, and the table expects false. Here the function returns custom for every
    // id, so the entry is found.
    EXPECT_TRUE(velk::script::mustComputeScriptMeasures(catalogue, parsed.script,
                                                        [](const std::string&) { return std::string("custom"); }));
}

// ---------------------------------------------------------------------------
// Output section: output meta-networks
// ---------------------------------------------------------------------------

TEST(VelkScript, OutputMetaNetworksWithUnionIntersectAndDifference)
{
    const std::string output =
        "<metaMatrices>"
        "<metaMatrix id=\"u\" filename=\"u.xml\"><union method=\"Maximum\"><metaMatrix id=\"a\"/><metaMatrix id=\"b\"/>"
        "</union><intersect/></metaMatrix>"
        "<metaMatrix id=\"i\" filename=\"i.xml\"><intersect/></metaMatrix>"
        "<metaMatrix id=\"d\"><format>dynetml</format><filename>d.xml</filename>"
        "<difference method=\"nonsense\"><metaMatrix id=\"b\"/><metaMatrix id=\"a\"/></difference></metaMatrix>"
        "<metaMatrix id=\"a\" filename=\"saved.xml\"/>"
        "</metaMatrices>";
    Parsed parsed(withOutput("", output));
    const auto& outputs = parsed.script.getOutputMetaMatrices();
    ASSERT_EQ(outputs.size(), 4u);

    // The element has both <union> and <intersect>; the union is the one that counts.
    EXPECT_EQ(outputs[0].operation, CVelkScript::OutputMetaMatrix::UNION);
    EXPECT_EQ(outputs[0].unionMethod, kvr::graphalgs::UNION_MAXIMUM);
    EXPECT_EQ(outputs[0].inputIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(outputs[0].isInput("a"));
    EXPECT_FALSE(outputs[0].isInput("A"));
    EXPECT_EQ(outputs[0].netScript.metaSource.fileName, "u.xml");

    EXPECT_EQ(outputs[1].operation, CVelkScript::OutputMetaMatrix::INTERSECT);
    // An intersection gives no union method, so the field keeps its default, the sum.
    EXPECT_EQ(outputs[1].unionMethod, kvr::graphalgs::UNION_SUM);
    EXPECT_TRUE(outputs[1].inputIds.empty());
    // An empty id list means that no restriction was given, so every network is an input.
    EXPECT_TRUE(outputs[1].isInput("anything"));

    EXPECT_EQ(outputs[2].operation, CVelkScript::OutputMetaMatrix::DIFFERENCE);
    // The ids keep their document order, which matters for a difference: b minus a is not a minus
    // b. The method attribute is not read here, so nonsense causes no error.
    EXPECT_EQ(outputs[2].inputIds, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(outputs[2].netScript.metaSource.fileType, kvr::DYNETML);

    // Without an operation the entry just saves a network, and its own id becomes the single
    // input.
    EXPECT_EQ(outputs[3].operation, CVelkScript::OutputMetaMatrix::NONE);
    EXPECT_EQ(outputs[3].inputIds, std::vector<std::string>{"a"});

    CVelkScript::OutputMetaMatrices::const_iterator position;
    ASSERT_TRUE(parsed.script.getOutputMetaMatrix("d", position));
    EXPECT_EQ(position, outputs.begin() + 2);
    EXPECT_FALSE(parsed.script.getOutputMetaMatrix("D", position));
    EXPECT_TRUE(parsed.console.str().empty());
    EXPECT_TRUE(parsed.script.getDroppedRequests().empty());
}

// The step ends at the first failure and keeps what came before it: with a, a difference without
// inputs, and b, only a remains. An <intersect/> without children is valid, but a difference has
// to name its inputs.
TEST(VelkScript, OutputMetaNetworkFailuresAreLoggedAndEndTheStep)
{
    struct Case {
        const char* metaMatrices;
        const char* expected;
        std::size_t kept;
    } cases[] = {
        {"<metaMatrix id=\"a\" filename=\"a.xml\"/><metaMatrix id=\"d\" filename=\"d.xml\"><difference/></metaMatrix>"
         "<metaMatrix id=\"b\" filename=\"b.xml\"/>",
         "The difference meta-network names no input meta-network: d", 1},
        {"<metaMatrix id=\"\" filename=\"x.xml\"/>", "No meta-network was specified to save.", 0},
        {"<metaMatrix id=\"u\" filename=\"u.xml\"><union method=\"mean\"/></metaMatrix>",
         "Unrecognized union string: mean", 0},
        {"<metaMatrix id=\"u\" filename=\"u.xml\"><union><metaMatrix/></union></metaMatrix>",
         "<metaMatrix> has no attribute: id", 0},
        {"", "<metaMatrices> has no <metaMatrix> child", 0},
    };
    for (const Case& c : cases) {
        Parsed parsed(withOutput("", std::string("<metaMatrices>") + c.metaMatrices + "</metaMatrices>"));
        EXPECT_EQ(parsed.script.getOutputMetaMatrices().size(), c.kept) << c.metaMatrices;
        // An exact match shows that a single line is written, so nothing after the first failure
        // is read and reported.
        EXPECT_EQ(parsed.console.str(), std::string(c.expected) + "\n");
        EXPECT_NE(parsed.log().find(c.expected), std::string::npos);
        EXPECT_EQ(parsed.script.getDroppedRequests(),
                  std::vector<std::string>{"The script's output meta-networks could not all be read: " +
                                           std::string(c.expected)});
    }
}

// One child whose text equals the network's id is enough, wherever it stands: here the second
// child matches after the first does not. The comparison is exact, so Net does not stand for net.
TEST(VelkScript, AreMetaMatrixMeasuresMatchesChildTexts)
{
    Parsed parsed(withOutput("<input><metaMatrix id=\"net\" filename=\"n.xml\"/></input>"));
    TiXmlDocument document;
    document.Parse("<m><metaMatrix>other</metaMatrix><metaMatrix>net</metaMatrix></m>");
    EXPECT_TRUE(parsed.script.areMetaMatrixMeasures(parsed.script.getMetaMatrices()[0], document.RootElement()));
    TiXmlDocument other;
    other.Parse("<m><metaMatrix>Net</metaMatrix></m>");
    EXPECT_FALSE(parsed.script.areMetaMatrixMeasures(parsed.script.getMetaMatrices()[0], other.RootElement()));
}
