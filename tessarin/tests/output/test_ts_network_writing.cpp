// The writing driver: which files a text gets, their names, the log lines,
// and the paths the input file records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_network.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::NetworkScene;
using halvorn::test::Occurrences;

namespace {

namespace fs = std::filesystem;

// Only "b" carries a universal-thesaurus mark, which lets the tests tell a UT network, with "b"
// alone, from one that holds both concepts. The network is built after both entries are in.
void TwoConcepts(NetworkScene& scene) {
    scene.Add("a");
    scene.Add("b", TS_Ontology::AGENT, TS_TextEntry::UniversalReplacedFlag);
    scene.Build(1);
}

TEST(NetworkWriting, RecordFilesGetTablesButNoNetworks) {
    // Two texts of one CSV file: the networks asked for are not written, and
    // the run says so once for the file, in the log and on standard error.
    LogCapture log;
    // The two captures watch different streams. The same message is expected in both, but on
    // standard error it has the prefix "tessarin: " and is the whole output.
    LogCapture errors(HV_Logger::_error_stream);  // standard error
    NetworkScene scene("r.csv", TS_FileType::CSV);
    TwoConcepts(scene);
    // Requests are kept by the class and not by an object, so they hold for each later
    // WriteNetworks call. META is asked for twice here, yet the message names "meta network" once,
    // and it lists the semantic network first although that was requested second.
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::All);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::All);
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::UT);
    TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    // The file's one table is in place when the input file ends.
    EXPECT_FALSE(scene.Exists("r.csv.tsf.tsv"));
    // A table collects the rows of all texts of its input file, so it gets its final name only at
    // this call. Checks for a table's existence have to come after it.
    scene.engine.CloseKeptTables();
    EXPECT_TRUE(scene.Exists("r.csv.tsf.tsv"));
    for (const char* name : {"r.csv.meta.xml", "r.csv.UT.meta.xml", "r.csv.semantic.xml"})
        EXPECT_FALSE(scene.Exists(name)) << name;
    for (const char* line : {"Meta network file=", "Semantic network file="})
        EXPECT_EQ(log.Text().find(line), std::string::npos) << line;
    const std::string told = scene.Path("r.csv") +
                             ": record files (CSV, JSON) give the tables only; not written: semantic network, "
                             "meta network\n";
    // The leading line feed ties the match to the start of a log line. The count is one although
    // WriteNetworks ran twice, so the notice belongs to the input file and not to the text.
    EXPECT_EQ(Occurrences(log.Text(), "\n" + told), 1u) << log.Text();
    EXPECT_EQ(errors.Text(), "tessarin: " + told);
    // Networks were asked for, even if none was written, so the line for a run without network
    // requests must not appear.
    EXPECT_EQ(log.Text().find("No dynetml files specified"), std::string::npos);
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::TESSARIN_FORMAT), scene.Path("r.csv.tsf.tsv"));
}

TEST(NetworkWriting, ARecordFileAskedForTablesAloneSaysNoNetworkWasAsked) {
    LogCapture log;
    LogCapture errors(HV_Logger::_error_stream);  // standard error
    NetworkScene scene("r.jsonl", TS_FileType::JSON);
    TwoConcepts(scene);
    TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    scene.engine.CloseKeptTables();
    EXPECT_TRUE(scene.Exists("r.jsonl.tsf.tsv"));
    const std::string text = log.Text();
    // The expected line is 27 characters long with its line feed, so this checks that it is the
    // last thing logged. With a shorter log the subtraction wraps round and substr throws, which
    // fails the test too.
    EXPECT_EQ(text.substr(text.size() - 27), "No dynetml files specified\n");
    // These words are part of the notice about networks that were not written. With tables alone
    // requested nothing was held back, so neither the log nor standard error may show it.
    EXPECT_EQ(text.find("tables only"), std::string::npos);
    EXPECT_EQ(errors.Text(), "");
}

TEST(NetworkWriting, SeveralConceptTypesOfOneNetworkGetAFileEach) {
    LogCapture log;
    NetworkScene scene;
    TwoConcepts(scene);
    // Two requests for one network type, neither of them All: both file names get their concept
    // type as a tag, and the untagged name is not used at all.
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::UT);
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::DT);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    EXPECT_TRUE(scene.Exists("a.txt.UT.meta.xml"));
    EXPECT_TRUE(scene.Exists("a.txt.DT.meta.xml"));
    EXPECT_FALSE(scene.Exists("a.txt.meta.xml"));
    // The log gives the concept type as a number, 0 for UT and 1 for DT.
    EXPECT_NE(log.Text().find("Meta network file=" + scene.Path("a.txt.UT.meta.xml") + " concept type=0\nFile opened\n"),
              std::string::npos);
    EXPECT_NE(log.Text().find("Meta network file=" + scene.Path("a.txt.DT.meta.xml") + " concept type=1\n"),
              std::string::npos);
    // In spite of their wording these lines do not mean that files are removed from disk: both
    // networks were found above, after WriteNetworks had returned. The closing line comes once for
    // the whole list, not once per file.
    EXPECT_NE(log.Text().find("Deleting output file:a.txt.UT.meta.xml\nDeleting next file\n"), std::string::npos);
    EXPECT_EQ(Occurrences(log.Text(), "All output files deleted\n"), 1u);
    // The UT network keeps the universal-thesaurus node only.
    EXPECT_NE(test::ReadFile(scene.Path("a.txt.UT.meta.xml")).find("<node id=\"b\">"), std::string::npos);
    EXPECT_EQ(test::ReadFile(scene.Path("a.txt.UT.meta.xml")).find("<node id=\"a\">"), std::string::npos);
    // Two META files are recorded and both exist. The one reported is UT, which was requested
    // first.
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::META), scene.Path("a.txt.UT.meta.xml"));
}

TEST(NetworkWriting, AnAllRequestKeepsThePlainName) {
    LogCapture quiet;
    NetworkScene scene;
    TwoConcepts(scene);
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::All);
    // Next to an All request the DT network is tagged and the All network is not, so the two files
    // cannot collide: "a.txt.DT.meta.xml" and "a.txt.meta.xml".
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::DT);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::UT);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::META), scene.Path("a.txt.meta.xml"));
    EXPECT_TRUE(scene.Exists("a.txt.DT.meta.xml"));
    // A single request is not tagged, whatever its concept type.
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::SEMANTIC), scene.Path("a.txt.semantic.xml"));
}

TEST(NetworkWriting, UsageMeasuresAndTablesOnly) {
    LogCapture log;
    NetworkScene scene;
    TwoConcepts(scene);
    TS_NetParser::AddNetworkType(TS_OutputFile::USAGE_MEASURES);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    EXPECT_NE(log.Text().find("Generating usage measures file\nWriting TMP\nNOT WRITING TMP size=2 origin size=0\n"),
              std::string::npos);
    // Usage measures alone open no network file, and the run counts as one in which no network was
    // specified.
    EXPECT_EQ(log.Text().find("network file="), std::string::npos);
    // Kept, as the other tables are, until the input file ends.
    for (const char* suffix : {".pro_nouns.tsv", ".absolutist.tsv", ".abusive.tsv", ".exclusives.tsv"})
        EXPECT_FALSE(scene.Exists(std::string("a.txt") + suffix)) << suffix;
    scene.engine.CloseKeptTables();
    for (const char* suffix : {".pro_nouns.tsv", ".absolutist.tsv", ".abusive.tsv", ".exclusives.tsv"})
        EXPECT_TRUE(scene.Exists(std::string("a.txt") + suffix)) << suffix;
    // The usage files are no output the input file reports.
    EXPECT_TRUE(scene.file._output_files.empty());
    EXPECT_NE(log.Text().find("No dynetml files specified"), std::string::npos);
}

TEST(NetworkWriting, AHolderWhoseFolderIsMissingFails) {
    LogCapture quiet;
    NetworkScene scene;
    TwoConcepts(scene);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::All);
    // The folder goes after the scene and the request are set up but before anything is written,
    // so opening the network's file is the step that fails. The error leaves WriteNetworks as an
    // exception and is not just logged.
    fs::remove_all(scene.scratch.path);
    EXPECT_NE(test::MessageOf([&] { TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder); })
                  .find("Failed to open unicode file with paramaters"),
              std::string::npos);
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::SEMANTIC), "");
}

TEST(NetworkWriting, EveryRequestedOutputOfATextIsWritten) {
    LogCapture log;
    NetworkScene scene;
    TwoConcepts(scene);
    // Network types are requested with a concept type; the tables below use the form without one.
    for (auto type : {TS_OutputFile::SEMANTIC, TS_OutputFile::INDEXED_SEMANTIC, TS_OutputFile::META})
        TS_NetParser::AddNetworkType(type, TS_OutputConceptTypes::All);
    for (auto type : {TS_OutputFile::CONCEPTS_PER_LINE, TS_OutputFile::TESSARIN_FORMAT,
                      TS_OutputFile::REDUCED_TESSARIN_FORMAT, TS_OutputFile::TRUTH_FORMAT,
                      TS_OutputFile::INDEXED_SENTIMENT, TS_OutputFile::NODE_FILE})
        TS_NetParser::AddNetworkType(type);
    TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
    // Without this call the table names in the next loop would not exist yet, while the three
    // networks are in place as soon as WriteNetworks returns.
    scene.engine.CloseKeptTables();
    for (const char* suffix : {".semantic.xml", ".indexed_semantic.xml", ".meta.xml", ".tsv", ".tsf.tsv", ".rtsf.tsv",
                               ".truth.tsv", ".indexed_sentiment.tsv"})
        EXPECT_TRUE(scene.Exists(std::string("a.txt") + suffix)) << suffix;
    EXPECT_FALSE(scene.Exists("a.txt.nodes.tsv"));  // no stage writes node files
    // The line feed in front of each text matters: "Semantic network file=" is also part of "Agent
    // Semantic network file=", and "Tessarin Format network file=" is part of the reduced one.
    // Without it those two would be counted twice.
    for (const char* line : {"Semantic network file=", "Agent Semantic network file=", "Concepts Per Line network file=",
                             "Tessarin Format network file=", "Reduced Tessarin Format network file=",
                             "truth Format network file=", "Indexed Sentiment network file="})
        EXPECT_EQ(Occurrences(log.Text(), std::string("\n") + line), 1u) << line;
    // This runs after the kept tables are closed, so it covers the temporary files of the tables
    // as well as those of the networks.
    for (const fs::directory_entry& entry : fs::directory_iterator(scene.scratch.path))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();  // no temporary file is left
}

}  // namespace
