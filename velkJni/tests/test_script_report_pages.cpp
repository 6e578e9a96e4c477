// The HTML page of a report run through the bridge, for the headless browser
// check (CTest "jni_report_pages_browser" runs this with
// VELK_JNI_REPORT_PAGES_DIR set, then opens the pages in Chromium): the
// custom report of a two-network series and the key-entity report, whose
// pages list the nodes; a node id holding markup must show as text, and every
// page must work offline with the shipped assets copied beside it, as the
// host supplies them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "test_support/process_runner.h"
#include "velkJni/jni_measure_script.h"

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReport(JNIEnv* env, jclass,
                                                                                    jobject series, jstring script,
                                                                                    jobject queue);

using jvm_test::JvmTest;

namespace {

namespace fs = std::filesystem;

std::string rpReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class JniReportPages : public JvmTest {};

TEST_F(JniReportPages, ForTheBrowser)
{
    test_support::ScratchDirectory scratch("velk_jni_pages");
    const char* target = std::getenv("VELK_JNI_REPORT_PAGES_DIR");
    const std::string folder = target != nullptr && *target != '\0' ? std::string(target) : scratch.path.string();
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);

    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    jstring newcomer = jvm_test::javaString(env, "<b>x</b>");
    jobject series = marshal_test::callStatic(env, "velkjni/tests/ScriptFixtures", "twoPeriods",
                                              "(Ljava/lang/String;)Lvelkjni/standin/ListSeries;", newcomer);
    const std::string script =
        "<velkScript><input/><output><measures><measure id=\"totalDegreeCentrality\"/></measures><reports>"
        "<report id=\"custom\" filename=\"" + folder + "/custom\"><formats><format>text</format>"
        "<format>html</format></formats></report><report id=\"keyEntity\" filename=\"" + folder +
        "/keyentity\"><formats><format>html</format></formats></report></reports></output></velkScript>";
    jstring text = jvm_test::javaString(env, script.c_str());
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(env, nullptr, series, text, nullptr);
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(env->ExceptionCheck());
    jclass type = env->GetObjectClass(result);
    const bool success = env->GetBooleanField(result, env->GetFieldID(type, "isSuccess", "Z")) != JNI_FALSE;
    auto log = static_cast<jstring>(env->GetObjectField(result, env->GetFieldID(type, "log", "Ljava/lang/String;")));
    ASSERT_TRUE(success) << jni::getString(env, log);
    auto pages = static_cast<jobjectArray>(
        env->GetObjectField(result, env->GetFieldID(type, "htmlResults", "[Ljava/lang/String;")));
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(env->GetArrayLength(pages), 0);

    // The pages that show the node: its id is escaped there, never markup.
    std::string expect = "{";
    int showing = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        const std::string page = rpReadFile(entry.path());
        EXPECT_EQ(page.find("<b>x</b>"), std::string::npos) << entry.path();
        if (page.find("&lt;b&gt;x&lt;/b&gt;") == std::string::npos) continue;
        expect += std::string(showing++ ? ", " : "") + "\"" + fs::relative(entry.path(), folder).generic_string() +
                  "\": {\"texts\": [\"<b>x</b>\"]}";
    }
    expect += "}\n";
    EXPECT_GT(showing, 0);
    std::ofstream(folder + "/browser-folder-expect.json") << expect;
    fs::copy(VELK_REPORT_ASSETS_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Every file and folder below `root`, a file with its bytes.
std::map<std::string, std::string> rpFolderContents(const fs::path& root)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        contents[fs::relative(entry.path(), root).generic_string()] =
            entry.is_directory() ? std::string("<folder>") : rpReadFile(entry.path());
    return contents;
}

// The key-entity report over the two periods fails at the second, whose
// performance page cannot be opened (a folder stands at its name): the call
// fails, and the folder holds what it held before, an earlier run's page
// byte for byte and no file of the report, as velk leaves it.
TEST_F(JniReportPages, AReportFailingAtTheSecondNetworkWritesNothing)
{
    test_support::ScratchDirectory scratch("velk_jni_failed_report");
    const fs::path folder = scratch.path / "o";
    fs::create_directories(folder / "keyentity_performance.html");
    std::ofstream(folder / "keyentity.html") << "<html><body><p>An earlier run's page.</p></body></html>\n";
    const std::map<std::string, std::string> before = rpFolderContents(folder);

    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    jobject series = marshal_test::callStatic(env, "velkjni/tests/ScriptFixtures", "twoPeriods",
                                              "(Ljava/lang/String;)Lvelkjni/standin/ListSeries;",
                                              jvm_test::javaString(env, "newcomer"));
    const std::string script =
        "<velkScript><input/><output><measures><measure id=\"totalDegreeCentrality\"/></measures><reports>"
        "<report id=\"keyEntity\" filename=\"" + folder.string() + "/keyentity\"><formats><format>html</format>"
        "<format>csv</format></formats></report></reports></output></velkScript>";
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(env, nullptr, series,
                                                                     jvm_test::javaString(env, script.c_str()),
                                                                     nullptr);
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(env->ExceptionCheck());
    jclass type = env->GetObjectClass(result);
    EXPECT_FALSE(env->GetBooleanField(result, env->GetFieldID(type, "isSuccess", "Z")) != JNI_FALSE);
    auto log = static_cast<jstring>(env->GetObjectField(result, env->GetFieldID(type, "log", "Ljava/lang/String;")));
    ASSERT_NE(log, nullptr);
    EXPECT_NE(jni::getString(env, log).find("Could not complete the report: keyEntity"), std::string::npos)
        << jni::getString(env, log);
    const std::map<std::string, std::string> after = rpFolderContents(folder);
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
        const auto found = before.find(name);
        if (found == before.end() || found->second != bytes) changed.push_back(name);
    }
    for (const auto& entry : before)
        if (after.count(entry.first) == 0) changed.push_back(entry.first);
    EXPECT_EQ(changed, std::vector<std::string>{});
}

}  // namespace
