// velk finds the report assets beside its own file, however it is started:
// through PATH, by a relative path from another folder, or through a
// symbolic link (alone or on PATH). In each case argv[0] or the working
// folder would point somewhere without the assets, so only the executable's
// real path finds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report_run_support.h"

namespace {

using namespace report_run;

struct Start {
    const char* name;
    // The program and arguments that start velk with `velkArgs`, given the
    // run folder and a folder holding a link to velk.
    std::function<std::pair<std::string, std::vector<std::string> >(const fs::path& run, const fs::path& links,
                                                                     const std::string& velkArgs)>
        command;
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

// A shell line with PATH set to `folder` first; the shell's own PATH
// lookup then finds "velk" there.
std::pair<std::string, std::vector<std::string> > throughPath(const fs::path& folder, const std::string& velkArgs)
{
    return {"/bin/sh", {"-c", "PATH='" + folder.string() + "':\"$PATH\" exec velk " + velkArgs}};
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

class AssetLookup : public ::testing::TestWithParam<Start> {};

TEST_P(AssetLookup, ReportAssetsAreCopiedBesideThePages)
{
    ReportRun run("velk_assets");
    ReportRun links("velk_asset_links");
    fs::create_symlink(VELK_EXECUTABLE, links.path / "velk");
    run.network("net1.xml", networkXml("net1", {"a", "b", "c"}, {}, {{"g", "agent", "agent", {{"a", "b"}, {"b", "c"}}}}));
    run.write("script.xml",
              ReportRun::script({"net1"}, "<measures><measure id=\"density\"/></measures>",
                                "<report id=\"allMeasures\" filename=\"all\"><formats><format>html</format>"
                                "</formats></report>"));
    const std::string velkArgs = "-m " + catalogue() + " -s script.xml -l velk_log.txt";
    const auto command = GetParam().command(run.path, links.path, velkArgs);
    const test_support::ProcessRun result = test_support::runProcess(command.first, command.second, run.path.string());
    ASSERT_EQ(result.status, 0) << result.output << result.errors;
    ASSERT_TRUE(run.exists("all.html")) << result.output;
    for (const char* asset : {"Chart.js", "RankedTables.js", "lib/jquery/jquery-3.1.0.min.js",
                              "lib/DataTables/1.10.12/js/jquery.dataTables.min.js"}) {
        ASSERT_TRUE(run.exists(std::string(asset))) << asset;
        EXPECT_EQ(run.read(std::string(asset)), readFile(fs::path(VELK_REPORT_ASSETS_DIR) / asset)) << asset;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AssetLookup,
    ::testing::Values(
        Start{"ThroughPath",
              [](const fs::path&, const fs::path&, const std::string& args) {
                  return throughPath(fs::path(VELK_EXECUTABLE).parent_path(), args);
              }},
        Start{"RelativePathFromAnotherFolder",
              [](const fs::path& run, const fs::path&, const std::string& args) {
                  const std::string relative = fs::relative(VELK_EXECUTABLE, run).string();
                  return std::make_pair(relative, words(args));
              }},
        Start{"SymbolicLink",
              [](const fs::path&, const fs::path& links, const std::string& args) {
                  return std::make_pair((links / "velk").string(), words(args));
              }},
        Start{"SymbolicLinkOnPath",
              [](const fs::path&, const fs::path& links, const std::string& args) { return throughPath(links, args); }}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
