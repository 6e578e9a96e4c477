// Output folders and the names of the output files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "hv_utils/hv_exception.h"
#include "tessarin/common/ts_constants.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "ts_test_output.h"

using namespace halvorn;
using halvorn::test::OutputScene;
using halvorn::test::OutputSettingsGuard;

namespace {

namespace fs = std::filesystem;

// Gives the text of the exception that the call throws. A call that throws nothing yields "(no
// exception)", so a search for the expected message fails instead of passing unnoticed. Exceptions
// that are not an HV_Exception pass through and fail the test.
std::string Message(const std::function<void()>& call) {
    try {
        call();
    } catch (const HV_Exception& e) {
        return e.FormattedDescription();
    }
    return "(no exception)";
}

// In each row either the suffix or the failure text is null. An empty suffix is a case of its own:
// the call succeeds and gives an empty name.
struct SuffixCase {
    unsigned type;
    const char* suffix;  // null: the type names no file and fails with `failure`
    const char* failure;
};

class OutputFileNames : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(OutputFileNames, FolderRootAndSuffix) {
    const SuffixCase& c = GetParam();
    OutputScene scene;
    // The start value serves both branches. A failing call must leave the caller's string alone,
    // and type 16 must clear it rather than merely not set it.
    HV_String name("unchanged");
    // The cast lets the table use plain numbers, including those that the function has to reject.
    const auto type = static_cast<TS_OutputFile::TS_OutputType_e>(c.type);
    if (c.suffix != nullptr) {
        TS_OutputFileManager::GenerateOutputFileName(scene.engine, type, name);
        if (std::string(c.suffix).empty())
            EXPECT_EQ(name, "");
        else
            EXPECT_EQ(name, scene.scratch.path.string() + "/a.txt" + c.suffix);
    } else {
        const std::string message =
            Message([&] { TS_OutputFileManager::GenerateOutputFileName(scene.engine, type, name); });
        EXPECT_NE(message.find(c.failure), std::string::npos) << message;
        EXPECT_EQ(name, "unchanged");
    }
}

// The rows tie each number to its suffix, so reordering the output types breaks this test. Type 9
// is refused with a message of its own, while 8, 15 and 17 are reported as invalid together with
// their number.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, OutputFileNames,
    ::testing::Values(SuffixCase{0, ".semantic.xml", nullptr}, SuffixCase{1, ".indexed_semantic.xml", nullptr},
                      SuffixCase{2, ".meta.xml", nullptr}, SuffixCase{3, ".tsv", nullptr},
                      SuffixCase{4, ".tsf.tsv", nullptr}, SuffixCase{5, ".rtsf.tsv", nullptr},
                      SuffixCase{6, ".truth.tsv", nullptr}, SuffixCase{7, ".indexed_sentiment.tsv", nullptr},
                      SuffixCase{8, nullptr, "Invalid output file type 8"},
                      SuffixCase{9, nullptr, "THIS FUNCTION CANNOT BE USED TO CREATE AN EDGE FILE"},
                      SuffixCase{10, ".nodes.tsv", nullptr}, SuffixCase{11, ".pro_nouns.tsv", nullptr},
                      SuffixCase{12, ".absolutist.tsv", nullptr}, SuffixCase{13, ".abusive.tsv", nullptr},
                      SuffixCase{14, ".exclusives.tsv", nullptr},
                      SuffixCase{15, nullptr, "Invalid output file type 15"}, SuffixCase{16, "", nullptr},
                      SuffixCase{17, nullptr, "Invalid output file type 17"}));

TEST(OutputFileManager, DefaultOutputFolderIsTheCurrentFolder) {
    EXPECT_EQ(g_default_outdir, "./");
    OutputSettingsGuard guard;
    TS_OutputFileManager::_dir = "some/out";
    std::ostringstream out;
    // The folder is printed just as it was set, plus a line feed. No slash is added, unlike for
    // the folders that GenerateUniqueDir registers.
    TS_OutputFileManager::PrintOutputDirPath(out);
    EXPECT_EQ(out.str(), "some/out\n");
}

TEST(OutputFileManager, AnIndexAtTheFolderCountFails) {
    OutputScene scene;  // registers one folder, index 0
    // Valid indexes run from 0 to the folder count minus 1. With one folder registered, 1 is the
    // first value that must fail.
    scene.engine._dir_index = 1;
    HV_String name;
    EXPECT_NE(Message([&] { TS_OutputFileManager::GenerateOutputFileName(scene.engine, TS_OutputFile::META, name); })
                  .find("There are only 1 engine directories, engine ID=1"),
              std::string::npos);
    // These two take the folder index as an argument and do not read it from the engine, so they
    // need the same range check of their own.
    for (auto generate : {&TS_OutputFileManager::GenerateSummaryFileName,
                          &TS_OutputFileManager::GenerateModifiedInputFileName})
        EXPECT_NE(Message([&] { generate(1u, scene.engine._input_texts, name); })
                      .find("There are only 1 engine directories, engine ID=1"),
                  std::string::npos);
}

TEST(OutputFileManager, NormalModeCreatesOneGuidFolderPerInputFile) {
    OutputSettingsGuard guard;
    test_support::ScratchDirectory scratch("ts_output");
    // In this mode each call makes a new folder on disk below the given one. In mode 1, tested
    // further down, the given folder itself is registered and nothing is created.
    TS_Settings::_mode = 0;
    const std::string out = (scratch.path / "out").string();
    // The parent has to exist before the calls, because only the last level is created; the next
    // test shows the failure when it is missing.
    fs::create_directory(out);
    const unsigned first = TS_OutputFileManager::GenerateUniqueDir(out);
    const unsigned second = TS_OutputFileManager::GenerateUniqueDir(out + "/");
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    // The parent path goes into the pattern as plain text, so each character with a meaning in a
    // regular expression first gets a backslash: "/tmp/a.b" becomes "/tmp/a\.b". After it come hex
    // digits in groups of 8, 4, 4, 4 and 12, in lower case, and a closing slash.
    const std::regex guidFolder(std::regex_replace(out, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                "/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/");
    const HV_String a = TS_OutputFileManager::Dir(first);
    const HV_String b = TS_OutputFileManager::Dir(second);
    EXPECT_TRUE(std::regex_match(a, guidFolder)) << a;
    EXPECT_TRUE(std::regex_match(b, guidFolder)) << b;  // 'out/' gives the same parent as 'out'
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_directory(a.c_str()));
    EXPECT_TRUE(fs::is_directory(b.c_str()));
}

TEST(OutputFileManager, AFolderThatCannotBeMadeRegistersNothing) {
    OutputSettingsGuard guard;
    test_support::ScratchDirectory scratch("ts_output");
    TS_Settings::_mode = 0;
    EXPECT_NE(Message([&] { TS_OutputFileManager::GenerateUniqueDir((scratch.path / "missing").string()); })
                  .find("Failed to create directory"),
              std::string::npos);
    // A folder is registered only once it has been created, so no index can lead to one that does
    // not exist. The count of zero also relies on no folder being left registered by an earlier
    // test.
    EXPECT_EQ(TS_OutputFileManager::DirCount(), 0u);
}

TEST(OutputFileManager, StandAloneRegistersTheFolderItself) {
    OutputSettingsGuard guard;
    test_support::ScratchDirectory scratch("ts_output");
    TS_Settings::_mode = 1;
    const std::string base = scratch.path.string();
    // A slash is added only where the name does not already end in a separator, and a backslash
    // counts as one: "out" becomes "out/", while "out/" and "out\" stay as they are.
    struct {
        std::string given, registered;
    } cases[] = {{base + "/out", base + "/out/"}, {base + "/out/", base + "/out/"}, {base + "\\out\\", base + "\\out\\"}};
    // Indexes are handed out in the order of the calls, 0 to 2 here. Registered folders are not
    // compared with each other, hence index 3 for the repeated one below.
    unsigned expected = 0;
    for (const auto& c : cases) {
        const unsigned index = TS_OutputFileManager::GenerateUniqueDir(c.given);
        EXPECT_EQ(index, expected++);
        EXPECT_EQ(TS_OutputFileManager::Dir(index), c.registered);
    }
    // The same folder twice gets two entries.
    EXPECT_EQ(TS_OutputFileManager::GenerateUniqueDir(base + "/out"), 3u);
    EXPECT_TRUE(fs::is_empty(scratch.path));  // nothing was created
}

// Separators and the line feed turn into "_", and so does a root that is empty, "." or ".." as a
// whole. In "../evil" the slash alone is replaced, since ".._evil" is an ordinary file name and no
// longer leads out of the folder. Spaces stay.
TEST(OutputFileManager, RootsStayInsideTheirFolder) {
    struct {
        const char* root;
        const char* name;
    } cases[] = {{"../evil", ".._evil.meta.xml"}, {"..", "_.meta.xml"},       {".", "_.meta.xml"},
                 {"", "_.meta.xml"},             {"a\\b", "a_b.meta.xml"}, {"x\ny", "x_y.meta.xml"},
                 {"plain name.txt", "plain name.txt.meta.xml"}};
    for (const auto& c : cases) {
        OutputScene scene(c.root);
        HV_String name;
        TS_OutputFileManager::GenerateOutputFileName(scene.engine, TS_OutputFile::META, name);
        EXPECT_EQ(name, scene.scratch.path.string() + "/" + c.name) << c.root;
    }
}

TEST(OutputFileManager, SeveralRequestsOfOneTypeGetTaggedNames) {
    OutputScene scene;
    const std::string base = scene.scratch.path.string() + "/a.txt";
    HV_String name;
    // The flag before the name says that its type was requested more than once. It leads to a tag
    // only for UT and DT; an All request keeps the plain name even then, so it stays distinct from
    // the tagged ones.
    TS_OutputFileManager::GenerateOutputFileName(scene.engine, TS_OutputFile::META, TS_OutputConceptTypes::UT, true, name);
    EXPECT_EQ(name, base + ".UT.meta.xml");
    TS_OutputFileManager::GenerateOutputFileName(scene.engine, TS_OutputFile::META, TS_OutputConceptTypes::DT, true, name);
    EXPECT_EQ(name, base + ".DT.meta.xml");
    TS_OutputFileManager::GenerateOutputFileName(scene.engine, TS_OutputFile::META, TS_OutputConceptTypes::All, true, name);
    EXPECT_EQ(name, base + ".meta.xml");
    // A single request keeps the plain name whatever its concept type.
    TS_OutputFileManager::GenerateOutputFileName(scene.engine, TS_OutputFile::META, TS_OutputConceptTypes::UT, false, name);
    EXPECT_EQ(name, base + ".meta.xml");
}

TEST(OutputFileManager, SummaryAndProcessedTextNamesFollowTheText) {
    OutputScene scene;
    HV_String name;
    TS_OutputFileManager::GenerateSummaryFileName(scene.engine._dir_index, scene.engine._input_texts, name);
    EXPECT_EQ(name, scene.scratch.path.string() + "/a.txt.summary.tsv");
    // The processed text gets the root with no suffix, so its name equals that of the input. If
    // both folders were the same, the path would be the input file's own.
    TS_OutputFileManager::GenerateModifiedInputFileName(scene.engine._dir_index, scene.engine._input_texts, name);
    EXPECT_EQ(name, scene.scratch.path.string() + "/a.txt");
    // The root is taken from the texts, so with an empty list there is nothing to name the file
    // after and the call fails.
    const std::vector<TS_InputText*> none;
    EXPECT_NE(Message([&] { TS_OutputFileManager::GenerateSummaryFileName(0u, none, name); }).find("NO input texts!"),
              std::string::npos);
}

TEST(OutputFileManager, ARootlessTextIsNamedAfterItsPath) {
    OutputSettingsGuard guard;
    // The third argument, the root, is empty, so the last part of the path takes its place:
    // "dir/sub/b.txt" gives "b.txt". The text points at this file object, which therefore has to
    // outlive it.
    TS_InputFile file(TS_IFProfile(), "dir/sub/b.txt", "", {});
    TS_InputText text({}, 0, &file);
    EXPECT_EQ(TS_OutputFileManager::FileRoot(text), "b.txt");
}

}  // namespace
