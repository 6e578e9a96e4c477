// Whole report runs through the host's computeReport, one per report the
// bridge wraps: the networks of each report's own velk run (the fixtures of
// cli/tests, written out under report_runs/<id>/ with the <output> element
// of that run in output.xml) are loaded with DataImport.loadDynetml, the
// report runs over that series, and every text and CSV file it writes must
// equal what velk writes for the same files and script, times masked. One
// node id of every fixture holds markup: the pages must show it as text.
// (The organisation networks of the communication reports and the two
// networks of the distribution report had none; there one node, "gus" and
// "b", is renamed "<b>gus</b>" and "<b>b</b>".)
// With VELK_JNI_REPORT_RUN_PAGES_DIR set (CTest "jni_report_runs" and
// "jni_report_runs_slow") each run's pages stay in a subfolder of that folder,
// assets copied beside them, for the headless-browser check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "test_support/process_runner.h"
#include "test_support/xml_text.h"
#include <tinyxml.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <typeindex>
#include <typeinfo>

#include "velk/reports/beliefs/velkreports_belief_propagation.h"
#include "velk/reports/communicative_power/velkreports_communicative_power.h"
#include "velk/reports/egonet/velkreports_egonet.h"
#include "velk/reports/geography/velkreports_geospatial_assessment.h"
#include "velk/reports/geography/velkreports_spatial_patterns.h"
#include "velk/reports/geography/velkreports_tactical_insight.h"
#include "velk/reports/health/velkreports_medical_health.h"
#include "velk/reports/health/velkreports_public_health.h"
#include "velk/reports/immediate_impact/velkreports_immediate_impact.h"
#include "velk/reports/influence/velkreports_influencenet.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"
#include "velk/reports/network_distribution/velkreports_network_distribution.h"
#include "velk/reports/role_view/velkreports_role_view.h"
#include "velk/reports/semantic_network/velkreports_semantic_network.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"
#include "velk/reports/statistics/velkreports_statistical_network_monitoring.h"
#include "velk/reports/structure/velkreports_core_network.h"
#include "velk/reports/structure/velkreports_shortest_path.h"
#include "velk/reports/structure/velkreports_triad_census.h"
#include "velk/reports/text/velkreports_blog.h"
#include "velk/reports/text/velkreports_communication_assessment.h"
#include "velk/reports/text/velkreports_communicators.h"
#include "velk/reports/text/velkreports_content_analysis.h"
#include "velk/reports/text/velkreports_grouptalk.h"
#include "velk/reports/text/velkreports_part_of_speech.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis_report.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_report.h"
#include "velkJni/jni_script_run.h"

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReport(JNIEnv* env, jclass,
                                                                                    jobject series, jstring script,
                                                                                    jobject queue);
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(JNIEnv* env, jclass,
                                                                                     jstring filename);

using jvm_test::JvmTest;

namespace {

namespace fs = std::filesystem;

struct RrunCase {
    const char* id;  // the factory id and the fixture folder
    std::vector<std::pair<std::string, std::string> > networks;  // id and file, in the run's order
    std::string markup;  // the node id holding markup
    // False for reports whose pages show no node id: they list measures,
    // counts or built events only, so the markup can only be checked absent.
    bool shown = true;
    // True when the report fits by random search: velk's own runs differ in
    // those figures from run to run, so decimals are masked.
    bool stochastic = false;
};

const std::string kRrunBold = "<b>x</b>";
const std::string kRrunItalic = "b<i>x</i>";

// The reports that run in a few seconds.
const std::vector<RrunCase>& rrunCases()
{
    static const std::vector<RrunCase> cases = {
        {"semanticNetwork", {{"t1", "t1.xml"}, {"t2", "t2.xml"}, {"t3", "t3.xml"}, {"t4", "t4.xml"}}, kRrunBold},
        {"communicativePower", {{"net1", "net1.xml"}, {"net2", "net2.xml"}, {"net3", "net3.xml"}}, kRrunBold},
        {"communicators", {{"org1", "org1.xml"}, {"org2", "org2.xml"}}, "<b>gus</b>"},
        {"contentAnalysis", {{"net1", "net1.xml"}, {"net2", "net2.xml"}, {"net3", "net3.xml"}}, kRrunBold},
        {"partOfSpeech", {{"net1", "net1.xml"}}, kRrunBold},
        {"communicationAssessment", {{"org1", "org1.xml"}}, "<b>gus</b>", false},
        {"topicAnalysis", {{"text1", "text1.xml"}, {"text2", "text2.xml"}, {"text3", "text3.xml"}}, kRrunBold},
        {"coreNetwork", {{"net1", "net1.xml"}, {"net2", "net2.xml"}}, kRrunItalic},
        {"influenceNetwork", {{"net1", "net1.xml"}}, kRrunItalic, false},
        {"localPatterns", {{"net", "net.xml"}}, kRrunItalic},
        {"beliefPropagation", {{"net1", "net1.xml"}}, kRrunItalic, false},
        {"egonet", {{"net1", "net1.xml"}}, kRrunItalic},
        {"geospatialAssessment", {{"net1", "net1.xml"}}, kRrunItalic},
        {"triadCensus", {{"net1", "net1.xml"}}, kRrunItalic, false},
        // Their files declare allowSelfLoops="false" on graphs between two
        // node sets, whose cells (i, i) must still count.
        {"roleView", {{"net1", "net1.xml"}}, "<b>&x"},
        {"groupTalk", {{"org1", "org1.xml"}}, "<b>gus</b>", false},
        {"blog", {{"blognet", "blognet.xml"}}, "<b>s</b>"},
        {"networkDistribution", {{"t1", "t1.xml"}, {"t2", "t2.xml"}}, "<b>b</b>"},
        {"shortestPath", {{"net1", "net1.xml"}}, kRrunItalic},
        // Its replication analysis removes nodes drawn at random.
        {"immediateImpact", {{"net1", "net1.xml"}}, kRrunItalic, true, true},
        {"medicalHealth", {{"w1", "w1.xml"}}, kRrunItalic},
        {"tacticalInsight", {{"n1", "n1.xml"}, {"n2", "n2.xml"}, {"n3", "n3.xml"}, {"n4", "n4.xml"}}, kRrunItalic},
        {"spatialPatterns", {{"n1", "n1.xml"}, {"n2", "n2.xml"}, {"n3", "n3.xml"}, {"n4", "n4.xml"}}, kRrunItalic},
        {"publicHealth", {{"county", "county.xml"}}, kRrunItalic},
        // Seeded by its script: the same fit in both runs.
        {"socioCulturalMaps", {{"n1", "n1.xml"}}, kRrunItalic},
    };
    return cases;
}

// The reports that take longer (label "slow").
const std::vector<RrunCase>& rrunSlowCases()
{
    static const std::vector<std::pair<std::string, std::string> > five = {
        {"w1", "w1.xml"}, {"w2", "w2.xml"}, {kRrunItalic, "bx.xml"}, {"w4", "w4.xml"}, {"w5", "w5.xml"}};
    static const std::vector<RrunCase> cases = {
        {"statisticalDistribution", five, kRrunItalic, true, true},
        {"statisticalNetworkMonitoring", five, kRrunItalic},
    };
    return cases;
}

std::string rrunRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines holding a time of day differ from run to run.
std::string rrunMaskTimes(const std::string& text)
{
    static const std::regex time("[^\n]*\\d{1,2}:\\d{2}:\\d{2}[^\n]*");
    return std::regex_replace(text, time, "<time>");
}

// "" for equal texts, else the first line where they differ.
std::string rrunFirstDifference(const std::string& bridge, const std::string& velk)
{
    if (bridge == velk) return "";
    std::istringstream a(bridge);
    std::istringstream b(velk);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "line ends differ";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ":\n bridge: " + (moreA ? lineA : "<end>") +
                   "\n velk:   " + (moreB ? lineB : "<end>");
    }
}

// A page's sentence on a network the report returns is the one place where
// the bridge (which hands the network to its host) and velk (which saves
// none) say different things: both forms become one marker. The sentences
// are wrapped into lines, so a text holding one is compared with its blanks
// collapsed.
std::string rrunSameReturnedNetworks(const std::string& text)
{
    static const std::pair<const char*, const char*> sentences[] = {
        {"A network has been added to the interface with the nodes in the critical set having the attribute "
         "'critical_set' with value 'true'",
         "The network whose critical set nodes have the attribute 'critical_set' with value 'true' is not written"},
        {"A network has been added to the interface that contains the co-location networks.",
         "The network of the co-location networks is not written"},
        {"The mean ego network has been added to the main interface.", "The mean ego network is not written"}};
    const std::string velkTail =
        ": velk saves no network a report returns (the Java bridge hands it to its host).";
    std::string flat = std::regex_replace(text, std::regex("\\s+"), " ");
    bool found = false;
    for (const auto& sentence : sentences)
        for (const std::string& form : {std::string(sentence.first), std::string(sentence.second) + velkTail})
            for (std::size_t at = flat.find(form); at != std::string::npos; at = flat.find(form, at)) {
                flat.replace(at, form.size(), "<returned network>");
                found = true;
            }
    return found ? flat : text;
}

// The text and CSV files below `folder`, by relative path, without the
// run's own log and script.
std::map<std::string, std::string> rrunTextOutputs(const fs::path& folder, bool stochastic)
{
    // A random figure's sign and width vary too: the padding after it goes with it.
    static const std::regex decimal("[-+]?[0-9]+\\.[0-9]+%? *");
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".txt" && extension != ".csv") continue;
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        // velk's log, and the licence texts of the assets velk copies beside its pages.
        if (name == "velk_log.txt" || name.rfind("lib/", 0) == 0 || name.find("/lib/") != std::string::npos)
            continue;
        const std::string text = rrunSameReturnedNetworks(rrunMaskTimes(rrunRead(entry.path())));
        files[name] = stochastic ? std::regex_replace(text, decimal, "<n> ") : text;
    }
    return files;
}

// velk's loader decides the undirected, binary and self-loop flags of a
// file's graph from its cells when the graph carries no treat-as property;
// the host asks the same of the bridge with the treat-as value 2 (detect).
void rrunDetectGraphFlags(JNIEnv* env, jobject metaMatrix)
{
    jclass metaMatrixClass = env->GetObjectClass(metaMatrix);
    const jint count = env->CallIntMethod(metaMatrix, env->GetMethodID(metaMatrixClass, "getGraphCount", "()I"));
    ASSERT_FALSE(env->ExceptionCheck());
    const jmethodID getGraph =
        env->GetMethodID(metaMatrixClass, "getGraph", "(I)Lulv/brenn/pellan/metamatrix/Graph;");
    for (jint i = 0; i < count; ++i) {
        jobject graph = env->CallObjectMethod(metaMatrix, getGraph, i);
        ASSERT_FALSE(env->ExceptionCheck());
        ASSERT_NE(graph, nullptr);
        jclass graphClass = env->GetObjectClass(graph);
        for (const char* field : {"treatAsSymmetric", "treatAsBinary", "treatAsNoSelfLoops"})
            env->SetIntField(graph, env->GetFieldID(graphClass, field, "I"), 2);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(graphClass);
        env->DeleteLocalRef(graph);
    }
    env->DeleteLocalRef(metaMatrixClass);
}

// The process's working directory for a scope: report file names in a
// script are relative to it, as they are to velk's.
class RrunWorkingDirectory {
public:
    explicit RrunWorkingDirectory(const fs::path& path) : old(fs::current_path()) { fs::current_path(path); }
    ~RrunWorkingDirectory()
    {
        std::error_code error;
        fs::current_path(old, error);
    }
    RrunWorkingDirectory(const RrunWorkingDirectory&) = delete;
    RrunWorkingDirectory& operator=(const RrunWorkingDirectory&) = delete;

private:
    fs::path old;
};

// The browser step's expectations, per page relative to the kept folder,
// rewritten after every run.
void rrunExpect(const fs::path& folder, const std::string& page, const std::string& text)
{
    static std::map<std::string, std::map<std::string, std::string> > entries;
    auto& pages = entries[folder.string()];
    std::string json;
    for (const char c : text) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    pages[page] = "{\"texts\": [\"" + json + "\"]}";
    std::ofstream out(folder / "browser-folder-expect.json");
    out << "{";
    bool first = true;
    for (const auto& [name, value] : pages) {
        out << (first ? "" : ",\n") << "\"" << name << "\": " << value;
        first = false;
    }
    out << "}\n";
}

class JniReportRun : public JvmTest {
protected:
    void run(const RrunCase& c)
    {
        const fs::path fixture = fs::path(VELK_SOURCE_DIR) / "velkJni/tests/report_runs" / c.id;
        const std::string output = rrunRead(fixture / "output.xml");
        ASSERT_FALSE(output.empty()) << fixture;

        const char* kept = std::getenv("VELK_JNI_REPORT_RUN_PAGES_DIR");
        const fs::path bridge = kept != nullptr && *kept != '\0' ? fs::path(kept) / c.id : scratch.path / "bridge";
        const fs::path velk = scratch.path / "velk";
        for (const fs::path& folder : {bridge, velk}) {
            std::error_code error;
            fs::remove_all(folder, error);
            fs::create_directories(folder / "out");
            for (const auto& network : c.networks) fs::copy_file(fixture / network.second, folder / network.second);
        }

        // velk over the files.
        std::string input;
        for (const auto& network : c.networks)
            input += "<metaMatrix id=\"" + test_support::xmlText(network.first) + "\" filename=\"" +
                     test_support::xmlText(network.second) + "\"/>";
        std::ofstream(velk / "script.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript><input>"
                                           << input << "</input><output>" << output << "</output></velkScript>\n";
        const test_support::ProcessRun process =
            test_support::runProcess(VELK_EXECUTABLE, {"-m", catalogue, "-s", "script.xml", "-l", "velk_log.txt"},
                                     velk.string());
        ASSERT_EQ(process.status, 0) << process.output << process.errors;

        // The bridge over the same files loaded by the host.
        jni::setMeasureScriptLocation(catalogue);
        jvm_test::resetCalls(env);
        jobject series = jvm_test::newObject(env, "velkjni/standin/ListSeries", "()V");
        for (const auto& network : c.networks) {
            jobject metaMatrix = Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(
                env, nullptr, jvm_test::javaString(env, (bridge / network.second).string().c_str()));
            ASSERT_NE(metaMatrix, nullptr) << network.second << jvm_test::takeVmOutput();
            rrunDetectGraphFlags(env, metaMatrix);
            jvm_test::callObject(env, series, "add",
                                 "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;", metaMatrix);
        }
        const std::string script = "<velkScript><input/><output>" + output + "</output></velkScript>";
        // The host writes its pictures under the script's relative names, which
        // Java resolves against the folder the VM started in; the pictures then
        // join their pages. A host gives its pictures a place of its own.
        const fs::path vmFolder = fs::current_path();
        const bool madeOut = !fs::exists(vmFolder / "out") && fs::create_directory(vmFolder / "out");
        jobject result = nullptr;
        {
            RrunWorkingDirectory here(bridge);
            result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
                env, nullptr, series, jvm_test::javaString(env, script.c_str()), nullptr);
        }
        ASSERT_NE(result, nullptr);
        ASSERT_FALSE(env->ExceptionCheck());
        const std::string wrote = "Drawings.wrote(";
        for (const std::string& call : jvm_test::recordedCalls(env)) {
            EXPECT_EQ(call.rfind("Drawings.writeFailed", 0), std::string::npos) << call;
            if (call.rfind(wrote, 0) != 0) continue;
            const fs::path name = call.substr(wrote.size(), call.size() - wrote.size() - 1);
            if (name.is_absolute()) continue;
            // A picture drawn again under the same name was moved already.
            std::error_code error;
            fs::rename(vmFolder / name, bridge / name, error);
            EXPECT_TRUE(fs::exists(bridge / name)) << name;
        }
        if (madeOut) {
            std::error_code error;
            fs::remove(vmFolder / "out", error);
        }
        jclass type = env->GetObjectClass(result);
        const bool success = env->GetBooleanField(result, env->GetFieldID(type, "isSuccess", "Z")) != JNI_FALSE;
        auto log =
            static_cast<jstring>(env->GetObjectField(result, env->GetFieldID(type, "log", "Ljava/lang/String;")));
        ASSERT_TRUE(success) << (log != nullptr ? jni::getString(env, log) : std::string());

        // The same text outputs, the same texts.
        const auto expected = rrunTextOutputs(velk, c.stochastic);
        const auto actual = rrunTextOutputs(bridge, c.stochastic);
        std::set<std::string> expectedNames;
        std::set<std::string> actualNames;
        for (const auto& entry : expected) expectedNames.insert(entry.first);
        for (const auto& entry : actual) actualNames.insert(entry.first);
        EXPECT_EQ(actualNames, expectedNames);
        for (const auto& [name, text] : expected) {
            const auto found = actual.find(name);
            if (found != actual.end()) {
                EXPECT_EQ(rrunFirstDifference(found->second, text), "") << name;
            }
        }

        // Pages: the markup never as markup, shown as text where the page has it.
        std::string escaped;
        for (const char ch : c.markup) {
            switch (ch) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += ch;
            }
        }
        // The escaped text holds letters, '&', ';' and '/' only: nothing a regex reads.
        const std::regex shownAsText(">[^<]*" + escaped + "[^<]*<");
        int pages = 0;
        int showing = 0;
        std::set<fs::path> pageFolders;
        for (const auto& entry : fs::recursive_directory_iterator(bridge)) {
            if (entry.path().extension() != ".html") continue;
            ++pages;
            pageFolders.insert(entry.path().parent_path());
            const std::string page = rrunRead(entry.path());
            EXPECT_EQ(page.find(c.markup), std::string::npos) << entry.path();
            if (!std::regex_search(page, shownAsText)) continue;
            ++showing;
            if (kept != nullptr && *kept != '\0')
                rrunExpect(fs::path(kept), std::string(c.id) + "/" + entry.path().lexically_relative(bridge).generic_string(),
                           c.markup);
        }
        EXPECT_GT(pages, 0);
        if (c.shown) {
            EXPECT_GT(showing, 0) << "no page shows " << c.markup;
        }
        for (const fs::path& folder : pageFolders)
            fs::copy(VELK_REPORT_ASSETS_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    const std::string catalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
    test_support::ScratchDirectory scratch{"velk_jni_report_run"};
};

class JniReportFactory : public JvmTest {};

// Each id, as the table spells it and in capitals, makes the adapter over
// its report class.
TEST_F(JniReportFactory, TheLaterReportsDrawThroughTheHost)
{
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CVelkScript script(log);
    script.setMeasures(marshal_test::catalogue().measures);
    TiXmlDocument document;
    document.Parse("<velkScript><input/><output/></velkScript>");
    ASSERT_FALSE(document.Error());
    {
        std::ostringstream quiet;
        std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
        script.parse(document);
        std::cout.rdbuf(old);
    }
    jni::ReportFactoryJni factory(env);
    factory.setMeasureScript(marshal_test::catalogue());
    factory.setVelkScript(script);
    const std::pair<const char*, std::type_index> cases[] = {
        {"roleView", typeid(jni::JniReport<CReportRoleView>)},
        {"semanticNetwork", typeid(jni::JniReport<CReportSemanticNetwork>)},
        {"communicativePower", typeid(jni::JniReport<CReportCommunicativePower>)},
        {"communicators", typeid(jni::JniReport<CReportCommunicators>)},
        {"groupTalk", typeid(jni::JniReport<CReportGroupTalk>)},
        {"contentAnalysis", typeid(jni::JniReport<CReportContentAnalysis>)},
        {"partOfSpeech", typeid(jni::JniReport<CReportPartOfSpeech>)},
        {"communicationAssessment", typeid(jni::JniReport<CReportCommunicationAssessment>)},
        {"topicAnalysis", typeid(jni::JniReport<CReportTopicAnalysis>)},
        {"blog", typeid(jni::JniReport<CReportBlog>)},
        {"coreNetwork", typeid(jni::JniReport<CReportCoreNetwork>)},
        {"influenceNetwork", typeid(jni::JniReport<CReportInfluenceNet>)},
        {"localPatterns", typeid(jni::JniReport<CReportLocalPatterns>)},
        {"beliefPropagation", typeid(jni::JniReport<CReportBeliefPropagation>)},
        {"egonet", typeid(jni::JniReport<CReportEgoNet>)},
        {"immediateImpact", typeid(jni::JniReport<CReportImmediateImpact>)},
        {"geospatialAssessment", typeid(jni::JniReport<CReportGeospatialAssessment>)},
        {"networkDistribution", typeid(jni::JniReport<CReportNetworkDistribution>)},
        {"medicalHealth", typeid(jni::JniReport<CReportMedicalHealth>)},
        {"shortestPath", typeid(jni::JniReport<CReportShortestPath>)},
        {"statisticalNetworkMonitoring", typeid(jni::JniReport<CReportStatisticalNetworkMonitoring>)},
        {"statisticalDistribution", typeid(jni::JniReport<CReportStatisticalDistribution>)},
        {"triadCensus", typeid(jni::JniReport<CReportTriadCensus>)},
        {"tacticalInsight", typeid(jni::JniReport<CReportTacticalInsight>)},
        {"spatialPatterns", typeid(jni::JniReport<CReportSpatialPatterns>)},
        {"publicHealth", typeid(jni::JniReport<CReportPublicHealth>)},
        {"socioCulturalMaps", typeid(jni::JniReport<CReportSocioCulturalMaps>)},
    };
    for (const auto& c : cases) {
        std::string upper = c.first;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const std::string& id : {std::string(c.first), upper}) {
            SCOPED_TRACE(id);
            std::unique_ptr<CReport> report(factory.create(id));
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(std::type_index(typeid(*report)), c.second);
        }
    }
    EXPECT_TRUE(jvm_test::recordedCalls(env).empty());
}

std::string rrunName(const ::testing::TestParamInfo<RrunCase>& info) { return info.param.id; }

class JniReportRuns : public JniReportRun, public ::testing::WithParamInterface<RrunCase> {};
class JniReportRunsSlow : public JniReportRun, public ::testing::WithParamInterface<RrunCase> {};

TEST_P(JniReportRuns, EqualVelksTextsWithPagesShowingMarkupAsText) { run(GetParam()); }
TEST_P(JniReportRunsSlow, EqualVelksTextsWithPagesShowingMarkupAsText) { run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Reports, JniReportRuns, ::testing::ValuesIn(rrunCases()), rrunName);
INSTANTIATE_TEST_SUITE_P(Reports, JniReportRunsSlow, ::testing::ValuesIn(rrunSlowCases()), rrunName);

}  // namespace
