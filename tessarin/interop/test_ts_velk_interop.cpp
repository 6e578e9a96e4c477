// The DyNetML files of the text program load in the analysis engine: each
// file written here passes xmllint, and velk, run as a process on a script
// that reads it, exits 0 and computes the density of one of its networks
// where the file has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/output/ts_dynet_writer.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/output/ts_net_parser.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_demo.h"
#include "ts_test_log_capture.h"
#include "ts_test_network.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::NetworkScene;

namespace {

namespace fs = std::filesystem;

std::string XmlAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Runs velk on a script reading `file`; with a network id the script also
// writes the network's density. Returns velk's exit status, and its output
// through `console`.
int LoadInVelk(const std::string& file, const std::string& network, std::string& console) {
    const fs::path path(file);
    const std::string folder = path.parent_path().string();
    std::string script =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript>\n  <input>\n"
        "    <metaMatrix id=\"net\" filename=\"" + XmlAttribute(path.filename().string()) + "\"/>\n  </input>\n";
    script += "  <output>\n    <measures>\n";
    if (!network.empty())
        script += "      <measure id=\"density\">\n        <input><matrix id=\"" + XmlAttribute(network) +
                  "\"/></input>\n        <output><graphLevel filename=\"density.csv\" format=\"csv\"/></output>\n"
                  "      </measure>\n";
    script += "    </measures>\n  </output>\n";
    script += "</velkScript>\n";
    std::ofstream(folder + "/script.xml") << script;
    fs::remove(folder + "/density.csv");
    const std::string catalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
    const test_support::ProcessRun run = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue, "-s", "script.xml", "-l", "velk_log.txt"}, folder);
    console = run.output + run.errors;
    if (run.status == 0 && !network.empty() && !fs::exists(folder + "/density.csv")) return -2;
    return run.status;
}

// The identifier of the file's first network, or "" when it has none.
std::string FirstNetwork(const std::string& file) {
    std::ifstream in(file);
    const std::regex header("^<network .* id=\"([^\"]*)\" >$");
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, match, header)) return match[1];
    return "";
}

void ExpectLoads(const std::string& file, const std::string& network) {
    const test_support::CommandRun lint =
        test_support::runCommand("xmllint --noout " + test_support::quoted(file) + " 2>&1");
    EXPECT_EQ(lint.status, 0) << file << "\n" << lint.output;
    std::string console;
    EXPECT_EQ(LoadInVelk(file, network, console), 0) << file << "\n" << console;
}

// Loads `file` in velk, with the density of its first network when it has one.
void ExpectLoads(const std::string& file) { ExpectLoads(file, FirstNetwork(file)); }

template <typename Holder, typename Writer>
std::string Write(NetworkScene& scene, TS_OutputConceptTypes::TS_ConceptType_e type, const std::string& name) {
    const std::string path = scene.Path(name);
    Holder holder(path, type);
    Writer(holder, scene.engine, scene.entries, scene.builder).Write();
    return path;
}

// Concepts of several classes, an origin, awkward identifiers and a
// character XML forbids.
void MixedText(NetworkScene& scene) {
    scene.Add("O'Neil & <x>", TS_Ontology::AGENT);
    scene.Add("idea", TS_Ontology::KNOWLEDGE, TS_TextEntry::UniversalReplacedFlag);
    TS_UString bad("ctl");
    bad.append(char16_t(0x0001));
    scene.Add(static_cast<std::string>(bad), TS_Ontology::KNOWLEDGE);
    scene.Add("bob", TS_Ontology::AGENT);
    scene.Add("acme", TS_Ontology::ORGANIZATION, TS_TextEntry::DomainReplacedFlag);
    scene.Add("Idea", TS_Ontology::TASK);
    scene.AddOrigin("writer \"w\"", TS_Ontology::AGENT, {scene.entries[0], scene.entries[1]});
    scene.Build(2);
}

TEST(VelkInterop, EveryNetworkKindLoads) {
    LogCapture quiet;
    NetworkScene scene("a&b.txt");
    MixedText(scene);
    const std::string semantic = Write<TS_SemanticFormatFile, TS_SemanticDynetWriter>(
        scene, TS_OutputConceptTypes::All, "a&b.txt.semantic.xml");
    ExpectLoads(semantic, "knowledge x knowledge");
    const std::string indexed = Write<TS_IndexedSemanticFormatFile, TS_IndexedSemanticDynetWriter>(
        scene, TS_OutputConceptTypes::All, "a&b.txt.indexed_semantic.xml");
    for (const char* network : {"knowledge x knowledge", "agent x knowledge", "agent x agent"})
        ExpectLoads(indexed, network);
    const std::string meta =
        Write<TS_MetaFormatFile, TS_MetaDynetWriter>(scene, TS_OutputConceptTypes::All, "a&b.txt.meta.xml");
    for (const char* network :
         {"agent x agent", "agent x knowledge", "agent x organization", "agent x task", "organization x task"})
        ExpectLoads(meta, network);
}

TEST(VelkInterop, ConceptTypeSubsetsLoad) {
    LogCapture quiet;
    NetworkScene scene;
    MixedText(scene);
    // UT: the writer and "idea" are linked; DT: no two valid nodes are.
    const std::string semantic = Write<TS_SemanticFormatFile, TS_SemanticDynetWriter>(
        scene, TS_OutputConceptTypes::UT, "a.ut.semantic.xml");
    EXPECT_EQ(FirstNetwork(semantic), "knowledge x knowledge");
    ExpectLoads(semantic);
    const std::string meta =
        Write<TS_MetaFormatFile, TS_MetaDynetWriter>(scene, TS_OutputConceptTypes::UT, "a.ut.meta.xml");
    EXPECT_EQ(FirstNetwork(meta), "agent x knowledge");
    ExpectLoads(meta);
    ExpectLoads(Write<TS_IndexedSemanticFormatFile, TS_IndexedSemanticDynetWriter>(scene, TS_OutputConceptTypes::DT,
                                                                                   "a.dt.indexed_semantic.xml"));
    ExpectLoads(Write<TS_MetaFormatFile, TS_MetaDynetWriter>(scene, TS_OutputConceptTypes::DT, "a.dt.meta.xml"));
}

TEST(VelkInterop, FilesWithoutNetworksOrNodesLoad) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("lonely");
    scene.Build(0);
    // Nodes but no network.
    ExpectLoads(Write<TS_MetaFormatFile, TS_MetaDynetWriter>(scene, TS_OutputConceptTypes::All, "a.meta.xml"), "");
    // No universal-thesaurus entry: no nodes element at all.
    ExpectLoads(Write<TS_SemanticFormatFile, TS_SemanticDynetWriter>(scene, TS_OutputConceptTypes::UT, "a.semantic.xml"),
                "");
}

TEST(VelkInterop, AHeaderOfSeveralTextsLoads) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("a");
    scene.Add("b");
    scene.Build(1);
    TS_InputText second({}, 0, &scene.file), third({}, 0, &scene.file);
    scene.file._text_groups.push_back(new std::vector<TS_InputText*>());
    scene.file._text_groups.push_back(new std::vector<TS_InputText*>());
    second._index = 1;
    third._index = 2;
    third._sentiment_scores.SetMin(-1e-9);
    scene.engine._input_texts = {&scene.text, &second, &third};
    const std::string path =
        Write<TS_SemanticFormatFile, TS_SemanticDynetWriter>(scene, TS_OutputConceptTypes::All, "a.semantic.xml");
    scene.engine._input_texts = {&scene.text};
    ExpectLoads(path, "knowledge x knowledge");
}

TEST(VelkInterop, TheWritingDriversFilesLoad) {
    LogCapture quiet;
    NetworkScene scene;
    MixedText(scene);
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::UT);
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::DT);
    TS_NetParser::AddNetworkType(TS_OutputFile::INDEXED_SEMANTIC, TS_OutputConceptTypes::All);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    ExpectLoads(scene.Path("a.txt.UT.meta.xml"), "agent x knowledge");
    ExpectLoads(scene.Path("a.txt.DT.meta.xml"));
    ExpectLoads(scene.Path("a.txt.indexed_semantic.xml"), "agent x agent");
}

// A terminal log, mapped by the program: its colours, title and lone escape
// are no part of a word and its record separator no word, so its
// meta-network's nodes are its words (those the example's lists keep, worked
// by hand: harbor, crane, moved, depot, dock, pier, stood, warehouse), no
// node id is empty or holds a control character, every link names nodes of
// the file, and velk loads it.
TEST(VelkInterop, ATerminalLogsMetaNetworkLoads) {
    halvorn::test::DemoKeyEnvironment keys;
    test_support::ScratchDirectory work("ts_interop_log");
    halvorn::test::PrepareDemoFolder(work.path, 0);
    fs::create_directories(work.path / "texts");
    fs::create_directories(work.path / "out");
    work.write("texts/log.txt", "The \x1B[31mharbor\x1B[0m crane moved. \x1B]0;build log\x07The depot \x1E dock\x1Fpier "
                                "stood by the \x1B[4mwarehouse\x1B[0m\x1B.\n");
    const test_support::ProcessRun run =
        test_support::runProcess(TESSARIN_PATH, {"-if", "texts", "-dynetml", "-od", "out"}, work.path.string());
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");
    std::string meta;
    for (const auto& entry : fs::recursive_directory_iterator(work.path / "out"))
        if (entry.path().filename() == "log.txt.meta.xml") meta = entry.path().string();
    ASSERT_NE(meta, "");
    std::ifstream in(meta);
    std::stringstream xml;
    xml << in.rdbuf();
    const std::string text = xml.str();
    std::set<std::string> nodes;
    const std::regex node("<node id=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), node); it != std::sregex_iterator(); ++it)
        nodes.insert((*it)[1]);
    for (const char* word : {"harbor", "crane", "moved", "depot", "dock", "pier", "stood", "warehouse"})
        EXPECT_EQ(nodes.count(word), 1u) << word;
    for (const std::string& id : nodes) {
        EXPECT_NE(id, "");
        EXPECT_TRUE(std::none_of(id.begin(), id.end(), [](char c) { return c >= 0 && c < 0x20; })) << id;
        EXPECT_EQ(id.find("\xEF\xBF\xBD"), std::string::npos) << id;
    }
    const std::regex link("<link source=\"([^\"]*)\" target=\"([^\"]*)\"");
    std::size_t links = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it, ++links) {
        EXPECT_EQ(nodes.count((*it)[1]), 1u) << (*it)[1];
        EXPECT_EQ(nodes.count((*it)[2]), 1u) << (*it)[2];
    }
    EXPECT_GT(links, 0u);
    ExpectLoads(meta);
}

// A text mapped by the program, its words separated by the information
// separators (U+001C to U+001F) and ending in blanks: whichever of them
// reaches a concept, the meta-network names each of its nodes by one
// identifier in the node and at its links' ends, so velk loads it.
TEST(VelkInterop, AMappedTextWithSeparatorControlsLoads) {
    test_support::ScratchDirectory work("ts_interop_separators");
    const std::string prose = " The crane moved the cargo to the pier, and the dock stayed open all night.";
    work.write("sep.txt", "harbor \x1e dock pier\n" + prose + "\n");
    work.write("mixed.txt", "crane\x1c dock\x1d harbor \x1f pier \x1e\x1e ship" + prose + prose + "\n");
    work.write("settings.xml",
               "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles>"
               "<InputFile>sep.txt</InputFile><InputFile>mixed.txt</InputFile></InputFiles></Output><Settings>"
               "<GenerateNetworkType>meta</GenerateNetworkType><GenerateNetworkType>semantic</GenerateNetworkType>"
               "<LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection></Settings>"
               "</Tessarin>\n");
    fs::create_directories(work.path / "out");
    const test_support::ProcessRun run =
        test_support::runProcess(TESSARIN_PATH, {"settings.xml"}, work.path.string());
    ASSERT_EQ(run.status, 1) << run.errors << run.output;
    std::vector<std::string> networks;
    for (const auto& entry : fs::recursive_directory_iterator(work.path / "out"))
        if (entry.path().extension() == ".xml") networks.push_back(entry.path().string());
    ASSERT_EQ(networks.size(), 4u);
    for (const std::string& network : networks) {
        const std::string text = test_support::readWholeFile(network);
        EXPECT_EQ(text.find("id=\"\""), std::string::npos) << network;
        ExpectLoads(network);
    }
}

}  // namespace
