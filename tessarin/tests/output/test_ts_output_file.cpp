// Output file holders: replaced files appear whole or not at all, appended
// files grow.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tessarin/common/ts_exception.h"
#include "tessarin/output/ts_output_file.h"
#include "ts_test_log_capture.h"
#include "ts_test_output.h"

using namespace halvorn;
using halvorn::test::ReadFile;
using halvorn::test::WriteFile;

namespace {

namespace fs = std::filesystem;

TEST(OutputFile, AReplacingHolderShowsItsFileOnlyWhenCommitted) {
    test_support::ScratchDirectory scratch("ts_holder");
    const std::string path = scratch.file("a.txt.semantic.xml");
    WriteFile(path, "earlier\n");
    // The first round replaces a file from before the test, the second one replaces the file that
    // the first round committed.
    for (const char* text : {"first", "second"}) {
        TS_SemanticFormatFile holder(path, TS_OutputConceptTypes::UT);
        EXPECT_EQ(holder.ConceptType(), TS_OutputConceptTypes::UT);
        EXPECT_EQ(holder.FileName(), "a.txt.semantic.xml");
        EXPECT_TRUE(holder.Replacing());
        holder.File().Write(TS_UString(text), true);
        // Text written through the holder goes to the temporary file. Until Commit the real path
        // still shows the previous round: "earlier" while "first" is being written, then "first"
        // while "second" is.
        EXPECT_EQ(ReadFile(path), text == std::string("first") ? "earlier\n" : "first\n");
        holder.Commit();
        EXPECT_EQ(ReadFile(path), std::string(text) + "\n");
    }
    EXPECT_FALSE(fs::exists(TS_OutputFile::TemporaryPath(path).c_str()));
}

// Leaving the block without Commit stands for a run that breaks off half way. Nothing else runs
// between the block and the checks, so it is the holder's destructor that has to remove the
// temporary file.
TEST(OutputFile, AnUncommittedHolderLeavesTheEarlierFile) {
    test_support::ScratchDirectory scratch("ts_holder");
    const std::string path = scratch.file("a.txt.meta.xml");
    WriteFile(path, "earlier\n");
    {
        TS_MetaFormatFile holder(path, TS_OutputConceptTypes::All);
        holder.File().Write(TS_UString("half a file"), false);
    }
    EXPECT_EQ(ReadFile(path), "earlier\n");
    EXPECT_FALSE(fs::exists(TS_OutputFile::TemporaryPath(path).c_str()));
}

TEST(OutputFile, ATemporaryFileThatCannotBeMadeFailsAndLeavesTheEarlierFile) {
    // A folder in the temporary file's place stops it even for a root runner.
    test_support::ScratchDirectory scratch("ts_holder");
    const std::string path = scratch.file("a.txt.indexed_semantic.xml");
    WriteFile(path, "earlier\n");
    fs::create_directory(TS_OutputFile::TemporaryPath(path).c_str());
    try {
        TS_IndexedSemanticFormatFile holder(path, TS_OutputConceptTypes::All);
        // FAIL returns from the test and does not throw a TS_Exception, so the handler below
        // cannot hide a holder that opened.
        FAIL() << "the holder opened";
    } catch (const TS_Exception& e) {
        EXPECT_NE(e.FormattedDescription().find("Failed to open unicode file with paramaters"), std::string::npos);
    }
    // The replacing holder opens its temporary file first and touches the real path only on
    // Commit, so a failed open costs nothing.
    EXPECT_EQ(ReadFile(path), "earlier\n");
}

TEST(OutputFile, AppendingHoldersAddToTheFile) {
    test_support::ScratchDirectory scratch("ts_holder");
    const std::string path = scratch.file("a.txt.tsf.tsv");
    {
        // The third argument chooses replacing. This first holder makes the file, although there
        // was none to replace; the later ones pass false and add to it.
        TS_TessarinFormatFile holder(path, TS_OutputConceptTypes::All, true);
        holder.File().Write(TS_UString("one"), true);
        holder.Commit();
    }
    for (const char* text : {"two", "three"}) {
        TS_TessarinFormatFile holder(path, TS_OutputConceptTypes::All, false);
        // An appending holder works on the real path and not on a temporary file, so what it
        // writes joins the lines already there. Commit is still called, as for a replacing one.
        EXPECT_FALSE(holder.Replacing());
        holder.File().Write(TS_UString(text), true);
        holder.Commit();
    }
    EXPECT_EQ(ReadFile(path), "one\ntwo\nthree\n");
}

TEST(OutputFile, AHolderInAMissingFolderFailsWithTheOpenMessage) {
    test_support::ScratchDirectory scratch("ts_holder");
    const std::string path = scratch.file("missing/a.txt.truth.tsv");
    for (bool replace : {false, true}) {
        try {
            TS_TruthFormatFile holder(path, TS_OutputConceptTypes::All, replace);
            FAIL() << "the holder opened";
        } catch (const TS_Exception& e) {
            // The two modes open different files, and the message shows which: appending names the
            // real path with mode "a+", replacing names the temporary path with mode "w". A
            // maintainer who changes either mode has to change this text too.
            const std::string expected = "Failed to open unicode file with paramaters " +
                                         (replace ? TS_OutputFile::TemporaryPath(path) + ",w," : path + ",a+,") +
                                         "UTF-8";
            EXPECT_NE(e.FormattedDescription().find(expected), std::string::npos) << e.FormattedDescription();
        }
    }
}

TEST(InputFileOutputs, RecordsTheFilesOfEachRequestAndReportsOneThatExists) {
    test::OutputScene scene;
    test::LogCapture quiet;
    // All requests are made before AddOutputFile runs, because the names it records depend on
    // them: a second request of the same type is what brings in the tags.
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::UT);
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::DT);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::All);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::DT);
    TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
    TS_NetParser::AddNetworkType(TS_OutputFile::USAGE_MEASURES);
    // One call per output type records the files of all requests of that type, so META and
    // SEMANTIC get two paths each from a single call.
    for (auto type : {TS_OutputFile::META, TS_OutputFile::SEMANTIC, TS_OutputFile::TESSARIN_FORMAT,
                      TS_OutputFile::USAGE_MEASURES})
        scene.file.AddOutputFile(scene.engine, type);
    // Nothing written yet: nothing to report.
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::META), "");
    // The content does not matter here. OutputPath looks for a file that exists, so an "x" in each
    // is enough to change its answer from empty to a path.
    for (const char* name : {"a.txt.UT.meta.xml", "a.txt.DT.meta.xml", "a.txt.semantic.xml", "a.txt.DT.semantic.xml",
                             "a.txt.tsf.tsv"})
        WriteFile(scene.Path(name), "x");
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::META), scene.Path("a.txt.UT.meta.xml"));
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::SEMANTIC), scene.Path("a.txt.semantic.xml"));
    EXPECT_EQ(scene.file.OutputPath(TS_OutputFile::TESSARIN_FORMAT), scene.Path("a.txt.tsf.tsv"));
    // The lookup uses count because operator[] on the map would add an empty entry for the type.
    // The next check can use operator[], since an entry added that way would have size 0 and fail.
    EXPECT_TRUE(scene.file._output_files.count(TS_OutputFile::USAGE_MEASURES) == 0);
    EXPECT_EQ(scene.file._output_files[TS_OutputFile::META].size(), 2u);  // the untagged name is never recorded
}

TEST(InputFileOutputs, RecordFilesGetNoNetworkPaths) {
    test::OutputScene scene("r.csv", TS_FileType::CSV);
    test::LogCapture quiet;
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::All);
    TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
    // META is asked for just as the table is, but for a record file AddOutputFile leaves it out,
    // so no path is reported for a network that is not going to be written.
    scene.file.AddOutputFile(scene.engine, TS_OutputFile::META);
    scene.file.AddOutputFile(scene.engine, TS_OutputFile::TESSARIN_FORMAT);
    EXPECT_EQ(scene.file._output_files.count(TS_OutputFile::META), 0u);
    EXPECT_EQ(scene.file._output_files.count(TS_OutputFile::TESSARIN_FORMAT), 1u);
}

}  // namespace
