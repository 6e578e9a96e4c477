// The four reports with host calls of their own: sub-group fog groups,
// dendrograms and group attributes; the trails report's trail builder; the
// topic-group report's document classifier; the social-media report's
// shape-file regions. Each is checked against the stand-ins' record.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "jvm_support.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/netops/topic_group.h"
#include "kelvra/streams/out_html_stream.h"
#include "marshal_support.h"
#include "test_support/browser_expect.h"
#include "test_support/process_runner.h"
#include "test_support/xml_text.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_report_drawing.h"
#include "velkJni/jni_report_subclasses.h"
#include "velkJni/jni_script_run.h"

// Drives the native report adapters against a Java host that records the calls made on it, then
// checks those records along with the matrices, node attributes and HTML pages that result. A test
// first programs the host with an answer, an exception or an error code, then calls an adapter
// directly or runs a script through the entry point declared here. The fixture owns the parsed
// script, which must exist before a report or loader is built on it, and the way a loader reads
// its series decides whether a report finds a current meta-network. Runs that write pages end in a
// shared check of the pictures shown against the pictures drawn.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReport(JNIEnv* env, jclass,
                                                                                     jobject series,
                                                                                     jstring script,
                                                                                     jobject queue);
// Declared by hand under the name the Java virtual machine derives from package, class and method,
// so a test enters where Java would. C linkage carries no parameter types, so a signature that
// differs from the definition would still link and fail only at run time.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(JNIEnv* env, jclass,
                                                                                      jstring fileName);

using jvm_test::JvmTest;

namespace {

namespace fs = std::filesystem;

// These ids have to agree with the node sets of the networks that metaNetwork builds, because the
// expected calls name the host's node sets as "agent" and "resource".
const kvr::NodeSetID kRscAgent(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kRscResource(kvr::NodeSetType("resource"), "resource");

// An empty part counts as found, so an expectation built from an empty string would pass for
// whatever text it is given.
bool rscHas(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Standard output captured for a scope.
class RscConsole {
public:
    // Swapping the buffer returns the previous one, which is kept for the destructor. Captures can
    // therefore nest, as long as they end in reverse order, which scopes guarantee.
    RscConsole() : old(std::cout.rdbuf(text.rdbuf())) {}
    // Runs before the members are destroyed, so std::cout stops pointing at the buffer of text
    // while that buffer still exists.
    ~RscConsole() { std::cout.rdbuf(old); }
    // A second object holding the same old buffer would restore it twice, and the later restore
    // could undo a capture begun in between.
    RscConsole(const RscConsole&) = delete;
    RscConsole& operator=(const RscConsole&) = delete;
    std::string str() const { return text.str(); }

private:
    // Must stay declared before old: members are initialised in declaration order, and the
    // initialiser of old already uses the buffer of text.
    std::ostringstream text;
    std::streambuf* old;
};

// Base fixture of the tests here. A test calls parse first, builds a report or loader on *script,
// and then reads the recorded calls. The adapter fixtures below add a ready report on top of it.
class JniReportSubclasses : public JvmTest {
protected:
    // Wraps the given report elements in a complete script and replaces the fixture's script with
    // the result. Reports and loaders are built from *script, so parse has to come before them,
    // and a later call leaves them built on a script that is gone. The assertion ends only this
    // helper, not the calling test; script then keeps its former value, which is null on the first
    // call.
    void parse(const std::string& reports)
    {
        const std::string xml =
            "<velkScript><input/><output><reports>" + reports + "</reports></output></velkScript>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        script = std::make_unique<CVelkScript>(log);
        // The measures are handed over before parsing, so the catalogue is in place while the
        // script is read.
        script->setMeasures(marshal_test::catalogue().measures);
        // Keeps what the parser prints out of the test output; the capture ends with this helper,
        // so a test's own RscConsole does not contain it.
        RscConsole quiet;
        script->parse(document);
    }
    // The stand-in meta-network "id": agents with these ids, resources r0, r1.
    jobject metaNetwork(const char* id, const std::vector<std::string>& agents,
                        const std::vector<int>& links = {0, 1})
    {
        // The links are a flat list of node positions taken two at a time, source then target: {0,
        // 1, 1, 2} means 0 to 1 and 1 to 2. The default is the one link 0 to 1, so a network needs
        // at least two agents unless links are given.
        return marshal_test::callStatic(env, "velkjni/tests/ScriptFixtures", "network",
                                        "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;[I)Lulv/"
                                        "brenn/pellan/metamatrix/MetaMatrix;",
                                        jvm_test::javaString(env, id),
                                        jvm_test::javaString(env, "2021-01-01"),
                                        marshal_test::strings(env, agents), marshal_test::ints(env, links));
    }
    jobject seriesOf(const std::vector<jobject>& networks)
    {
        // Networks are added in the order given, and that order is the order of the periods: the
        // trails test expects "first" to be populated before "second".
        jobject series = jvm_test::newObject(env, "velkjni/standin/ListSeries", "()V");
        for (jobject network : networks)
            jvm_test::callObject(env, series, "add",
                                 "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;",
                                 network);
        return series;
    }
    // A loader walking the series, at its first element.
    std::unique_ptr<jni::VelkScriptLoader> walking(jobject series)
    {
        // The loader takes its environment from the fixture and walks period by period. The order
        // matters: the series must be attached before getFirst can step to its first network.
        // Reports receive the loader as a bare pointer, so the caller keeps the returned object
        // alive while the report is used.
        auto loader = std::make_unique<jni::VelkScriptLoader>(marshal_test::catalogue(), *script, env);
        loader->series.attach(series);
        loader->getFirst();
        return loader;
    }
    // A loader that read the whole series at once: it holds no meta-network.
    std::unique_ptr<jni::VelkScriptLoader> loadedAtOnce(jobject series)
    {
        // The counterpart of walking: load reads the series in one go, and reports that need the
        // host's network of a period then fail. The tests use it to reach those failures, passing
        // two networks.
        auto loader = std::make_unique<jni::VelkScriptLoader>(marshal_test::catalogue(), *script, env);
        loader->series.attach(series);
        loader->load();
        return loader;
    }
    std::vector<std::string> callsOf(const std::string& prefix)
    {
        // Calls are matched by the start of their text, so a longer prefix narrows the result from
        // a class to a method and further to its first arguments.
        return marshal_test::callsStartingWith(env, prefix);
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    // The folder a page run writes into: the one the browser check names,
    // else a scratch one; emptied.
    std::string pagesFolder(const char* variable)
    {
        // A variable that is set but empty counts as unset, since an empty name would otherwise
        // become the folder that is removed and filled.
        const char* target = std::getenv(variable);
        const std::string folder = target != nullptr && *target != '\0' ? std::string(target) : file("pages");
        std::error_code error;
        // Whatever the folder held is deleted, so pages and pictures of an earlier run cannot
        // satisfy the checks. The error code overload keeps a failed removal from throwing;
        // creating the folder afterwards does throw if it fails.
        fs::remove_all(folder, error);
        fs::create_directories(folder);
        return folder;
    }
    // Walks the pages of a run: the pictures they show, the pictures the
    // host drew, and the pages where the markup id shows as text (none
    // shows it as markup). Writes the browser check's expectations and
    // copies the assets beside the pages; answers the number of such pages.
    // With `fields`, every page gets an entry with the fields it answers for
    // the page's text.
    int checkPages(const std::string& folder, const std::string& markup, const std::string& escaped,
                   std::set<std::string>& shown, std::set<std::string>& drawn,
                   const std::function<std::string(const std::string&)>& fields = nullptr)
    {
        // The expectations are assembled as JSON text by hand. The markup goes between quotes
        // unchanged, so it must contain no quote or backslash.
        std::string expect = "{";
        int showing = 0;
        int entries = 0;
        // Matches a picture only when src is the first attribute and stands in single quotes,
        // which is the form the dendrogram test expects from the reports. Another form would be
        // missing from the shown set and make the comparison with the drawn set fail.
        const std::regex image("<img src='([^']*)'");
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // Pictures and other files lie in the same tree, so the walk picks out the pages by
            // their extension.
            if (entry.path().extension() != ".html") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Only the file name is kept, because a page refers to a picture by a relative path
            // while the host records the path it wrote to. Two pictures of the same name in
            // different folders would count as one.
            for (std::sregex_iterator it(page.begin(), page.end(), image), end; it != end; ++it)
                shown.insert(fs::path((*it)[1].str()).filename().string());
            // Checked on each page before the skip below, so a page that shows the id as live
            // markup fails even if it gets no entry.
            EXPECT_FALSE(rscHas(page, markup)) << entry.path();
            const bool shows = rscHas(page, escaped);
            // Without fields, a page lacking the id needs no entry in the expectations. With
            // fields, it still gets one, holding an empty list of texts.
            if (!shows && !fields) continue;
            // The post-increment yields 0 for the first entry, so a comma is written before the
            // second entry and later ones but not before the first. Paths are made relative to the
            // folder and use forward slashes, which keeps the keys the same on each platform.
            expect += std::string(entries++ ? ", " : "") + "\"" +
                      fs::relative(entry.path(), folder).generic_string() + "\": {\"texts\": [" +
                      (shows ? "\"" + markup + "\"" : std::string()) + "]" +
                      (fields ? fields(page) : std::string()) + "}";
            if (shows) ++showing;
        }
        expect += "}\n";
        // The file name is cut out of the recorded call by dropping this prefix and the closing
        // bracket: "Drawings.wrote(/x/a.png)" leaves "/x/a.png", of which "a.png" is stored.
        const std::string prefix = "Drawings.wrote(";
        for (const std::string& call : callsOf(prefix))
            drawn.insert(
                fs::path(call.substr(prefix.size(), call.size() - prefix.size() - 1)).filename().string());
        // The temporary stream is closed at the end of the statement, so the expectations are on
        // disk before the helper returns.
        std::ofstream(folder + "/browser-folder-expect.json") << expect;
        // The assets are copied after the walk, so the walk sees what the run wrote and not files
        // that came with the assets.
        fs::copy(VELK_REPORT_ASSETS_DIR, folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return showing;
    }

    // Declared first and thus destroyed last of these members, after the log and the script.
    test_support::ScratchDirectory dir{"velk_jni_subclasses"};
    std::ostringstream logText;
    // The order of logText, log and script follows their use: log writes into logText, and the
    // script is built on log, so each is destroyed before what it relies on.
    velk::utils::OutStream log{logText};
    std::unique_ptr<CVelkScript> script;
};

// ---------------------------------------------------------------- factory

TEST_F(JniReportSubclasses, FactoryCreatesTheFourSubclasses)
{
    parse("");
    // The factory gets the catalogue and the script before create is called, since the reports it
    // makes are built on both.
    jni::ReportFactoryJni factory(env);
    factory.setMeasureScript(marshal_test::catalogue());
    factory.setVelkScript(*script);
    struct Case {
        const char* id;
        // A type_index, because type_info itself cannot be copied into a table.
        std::type_index type;
    };
    // Two spellings per report show that the lookup ignores case, for instance "subGroup" and
    // "SUBGROUP".
    const Case cases[] = {
        {"subGroup", typeid(jni::ReportSubgroupJni)},  {"SUBGROUP", typeid(jni::ReportSubgroupJni)},
        {"twitter", typeid(jni::ReportTwitter)},       {"TWITTER", typeid(jni::ReportTwitter)},
        {"trails", typeid(jni::ReportTrails)},         {"TRAILS", typeid(jni::ReportTrails)},
        {"topicGroup", typeid(jni::ReportTopicGroup)}, {"TOPICGROUP", typeid(jni::ReportTopicGroup)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CReport> report(factory.create(c.id));
        ASSERT_NE(report, nullptr);
        // typeid on the dereferenced pointer gives the dynamic type, so a plain base report
        // returned for the id would fail here although it is not null.
        EXPECT_EQ(std::type_index(typeid(*report)), c.type);
    }
    // The classifier's Java object comes with the topic-group report, the
    // trail builder's only with its first call.
    EXPECT_EQ(callsOf("DocumentClassifier.<init>").size(), 2u);
    // Two trails reports have been created and destroyed by now, yet no builder call was recorded.
    // The classifier count above is 2 because the table holds two topic-group rows.
    EXPECT_TRUE(callsOf("TrailBuilder.").empty());
}

// ---------------------------------------------------------------- sub-group

class JniSubgroupAdapter : public JniReportSubclasses {
protected:
    // Builds the report by itself, without a run, over a small network put straight into its
    // matrix. The file name "groups" and the network id "ring5" set here reappear in the picture
    // names that the dendrogram test expects.
    void SetUp() override
    {
        JniReportSubclasses::SetUp();
        parse("<report id='subGroup' filename='" + file("groups") +
              "'><formats><format>html</format></formats></report>");
        report = std::make_unique<jni::ReportSubgroupJni>(marshal_test::catalogue(), *script, env);
        // Five agents in a ring.
        CReport::Network network;
        network.id = "ring5";
        auto agents = network.addNodeSet(kRscAgent, 5);
        for (int i = 0; i < 5; ++i) agents->setNodeId(i, "n" + std::to_string(i));
        auto graph = network.addGraph(kvr::GraphID(kRscAgent, kRscAgent, "ring"));
        // Links 0 to 1, 1 to 2 and so on; the remainder closes the ring with 4 to 0.
        for (int i = 0; i < 5; ++i) graph->setEdge(i, (i + 1) % 5, 1.0f);
        report->metaMatrix.setUnimodal(network);
    }
    // What the report prints for its K-Fog result.
    std::string kFogSection(bool succeeded)
    {
        // The flag is set by hand so that both forms of the section can be printed whatever the
        // host last answered. With true, the section is printed from the kFogMembership the report
        // holds at that moment, so a matrix must have been computed first.
        report->successes[velk::reports::subgroup::K_FOG] = succeeded;
        std::ostringstream text;
        velk::utils::OutHtmlStream stream(text);
        report->appendKFog(stream);
        return text.str();
    }

    std::unique_ptr<jni::ReportSubgroupJni> report;
};

TEST_F(JniSubgroupAdapter, KFogMembershipComesFromTheHost)
{
    // Each setting has a value of its own, so two fields swapped on the way to Java would show in
    // the recorded call. The alpha of 0.25 is exact in binary and is therefore recorded as plain
    // 0.25.
    report->kFogParameters.treesPerNode = 6;
    report->kFogParameters.treeSize = 3;
    report->kFogParameters.iterations = 9;
    report->kFogParameters.numberOfGroups = 3;
    report->kFogParameters.clusterSourceNodes = false;
    report->kFogParameters.alpha = 0.25f;
    // One row per group and one column per agent. Agent 3 is split evenly between groups 0 and 1,
    // which shows that partial memberships are carried over and not rounded.
    const std::vector<std::vector<float>> rows = {{1, 0, 0, 0.5f, 0}, {0, 1, 0, 0.5f, 0}, {0, 0, 1, 0, 1}};
    marshal_test::answerWith(env, "ReportsUtilities.computeKFog", jni::create2DArray(env, rows));
    // A 1 by 1 matrix holding 7 acts as a marker: a K-Fog answer stored in the wrong matrix would
    // change its size or its value.
    report->alphaFogMembership.resize(1, 1);
    report->alphaFogMembership(0, 0) = 7.0f;

    ASSERT_TRUE(report->computeKFog());
    ASSERT_EQ(report->kFogMembership.rows(), 3);
    ASSERT_EQ(report->kFogMembership.cols(), 5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(report->kFogMembership(i, j), rows[i][j]) << i << "," << j;
    // The other matrix is left alone.
    ASSERT_EQ(report->alphaFogMembership.rows(), 1);
    EXPECT_EQ(report->alphaFogMembership(0, 0), 7.0f);
    // The grouped matrix went over as a new graph, the settings as the
    // parameter object's fields.
    EXPECT_EQ(callsOf("ReportsUtilities."),
              std::vector<std::string>{"ReportsUtilities.computeKFog(unknown, clusterSourceNodes=false "
                                       "treesPerNode=6 treeSize=3 iterations=9 groupCount=3 alpha=0.25)"});

    const std::string section = kFogSection(true);
    EXPECT_TRUE(rscHas(section, "Group Link Strengths")) << section;
    EXPECT_FALSE(rscHas(section, "Could not compute")) << section;
}

TEST_F(JniSubgroupAdapter, FogAnswersAndTheirMatrices)
{
    // One row per kind of host answer, run for both fog methods, since each must treat its own
    // matrix in the same way.
    struct Case {
        const char* name;
        bool nullAnswer;
        bool throws;
        std::vector<std::vector<float>> rows;
        bool answer;
        std::vector<std::vector<float>> expected;  // the matrix after the run
    };
    // The value of the matrix before the call. Null and throwing answers must return false and
    // leave these fours standing, so a failed call does not destroy an earlier result.
    const std::vector<std::vector<float>> before = {{4, 4}, {4, 4}};
    // An empty answer counts as success and zeroes the cells while keeping the 2 by 2 size.
    // Otherwise the first row fixes the width: {1, 2, 3} gives three columns and {4} is filled up
    // to 4, 0, 0, while a first row {1} gives one column and {2, 3} is cut to 2.
    const Case cases[] = {
        {"null", true, false, {}, false, before},
        {"throwing", false, true, {}, false, before},
        {"empty", false, false, {}, true, {{0, 0}, {0, 0}}},
        {"short rows", false, false, {{1, 2, 3}, {4}, {5, 6}}, true, {{1, 2, 3}, {4, 0, 0}, {5, 6, 0}}},
        {"long rows", false, false, {{1}, {2, 3}}, true, {{1}, {2}}},
    };
    for (const bool alpha : {false, true}) {
        const char* method = alpha ? "ReportsUtilities.computeAlphaFog" : "ReportsUtilities.computeKFog";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (alpha ? " alpha" : " k"));
            // Clears the record for each case, so the count of one call at the end of the loop
            // belongs to this case alone.
            jvm_test::resetCalls(env);
            // A reference to the report's own matrix, so the fours written below are what the
            // computation finds and the comparison reads what it left.
            CDenseGraphT<float, float>& matrix = alpha ? report->alphaFogMembership : report->kFogMembership;
            matrix.resize(2, 2);
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) matrix(i, j) = 4.0f;
            if (c.nullAnswer) marshal_test::answerWith(env, method, nullptr);
            if (c.throws) jvm_test::throwOn(env, method, "cannot group");
            if (!c.nullAnswer && !c.throws)
                marshal_test::answerWith(env, method, jni::create2DArray(env, c.rows));
            EXPECT_EQ(alpha ? report->computeAlphaFog() : report->computeKFog(), c.answer);
            ASSERT_EQ(matrix.rows(), static_cast<int>(c.expected.size()));
            for (int i = 0; i < matrix.rows(); ++i) {
                ASSERT_EQ(matrix.cols(), static_cast<int>(c.expected[i].size()));
                for (int j = 0; j < matrix.cols(); ++j)
                    EXPECT_EQ(matrix(i, j), c.expected[i][j]) << i << "," << j;
            }
            EXPECT_EQ(callsOf(method).size(), 1u);
        }
    }
    // Leaves the table and asks for the failure form of the section, which depends on the flag and
    // not on the matrix of the last case.
    const std::string failed = kFogSection(false);
    EXPECT_TRUE(rscHas(failed, "Could not compute the K-Fog algorithm on the input network")) << failed;
}

TEST_F(JniSubgroupAdapter, DendrogramIsDrawnByTheHost)
{
    // Empty clusters are enough, as the test looks at the file name, the call and the page, not at
    // the tree drawn.
    kvr::graphalgs::HierarchicalClusters clusters;
    // Named by the network too, so that networks keep their own pictures.
    const std::string picture = file("groups") + "-ring5-newman-dendrogram.png";
    {
        std::ostringstream page;
        velk::utils::OutHtmlStream html(page);
        report->printDendrogram(clusters, "newman", html);
        // The page carries the bare file name while the host receives the full path, so page and
        // picture can be moved together.
        EXPECT_TRUE(rscHas(page.str(), "<img src='groups-ring5-newman-dendrogram.png'")) << page.str();
    }
    const std::vector<std::string> drawn = jvm_test::drawingCalls(env);
    ASSERT_EQ(drawn.size(), 1u);
    // rfind with position 0 tests only the start of the text, so the result 0 means the call
    // begins with this prefix. What follows depends on the network handed over and is left open.
    EXPECT_EQ(drawn[0].rfind("DendrogramFrame.createDendrogramImage(MetaMatrix Dendrogram ", 0), 0u)
        << drawn[0];
    EXPECT_TRUE(rscHas(drawn[0], ", " + picture + ")")) << drawn[0];

    // A failing host prints its stack, and the page says so.
    jvm_test::throwOn(env, "DendrogramFrame.createDendrogramImage", "no display");
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    // Opened only for the failing call, so the stack found in it comes from that call.
    RscConsole console;
    report->printDendrogram(clusters, "newman", html);
    EXPECT_TRUE(rscHas(page.str(), "Could not compute the dendrogram.")) << page.str();
    EXPECT_TRUE(rscHas(console.str(), "no display")) << console.str();
}

TEST_F(JniSubgroupAdapter, GroupAttributesGoToTheRowNodesetsOfTheCurrentMetaNetwork)
{
    // The host network has agent (3 nodes) and resource (2 nodes).
    jobject analysed = metaNetwork("net", {"a", "b", "c"});
    // createOutputAttribute writes to the network the loader currently stands on, so the loader
    // must be walking and not loaded at once.
    auto loader = walking(seriesOf({analysed}));
    report->scriptLoader = loader.get();
    // The row node sets lie one after the other along the partition: agents take positions 0 to 2
    // and resources 3 and 4. Their sizes must equal those of the host's node sets.
    report->metaMatrix.rowNodesets = {CNodeSet(kRscAgent, 3), CNodeSet(kRscResource, 2)};
    // Group 3 is the larger: it becomes group 1.
    const kvr::graphalgs::Partition partition(std::vector<int>{7, 7, 3, 3, 3});
    // Drops what was recorded while the network and the loader were built, so the comparison sees
    // the writing alone.
    jvm_test::resetCalls(env);
    report->createOutputAttribute(partition, "newman");
    EXPECT_EQ(callsOf("MetaMatrixBuilder.setNodePropertyValues"),
              (std::vector<std::string>{
                  "MetaMatrixBuilder.setNodePropertyValues(agent, newman group, categoryNumber, true, "
                  "[2.0, 2.0, 1.0])",
                  "MetaMatrixBuilder.setNodePropertyValues(resource, newman group, categoryNumber, true, "
                  "[1.0, 1.0])"}));

    // A node set of another size on the host stops the walk at once.
    report->metaMatrix.rowNodesets = {CNodeSet(kRscAgent, 4), CNodeSet(kRscResource, 1)};
    jvm_test::resetCalls(env);
    report->createOutputAttribute(kvr::graphalgs::Partition(std::vector<int>{1, 1, 2, 2, 2}), "louvain");
    EXPECT_TRUE(callsOf("MetaMatrixBuilder.setNodePropertyValues").empty());

    // A partition shorter than the row nodes fills only the node sets it covers.
    report->metaMatrix.rowNodesets = {CNodeSet(kRscAgent, 3), CNodeSet(kRscResource, 2)};
    jvm_test::resetCalls(env);
    // Four entries cover the three agents but only the first of the two resources, so the
    // resources are left out entirely instead of being half filled. Group 5 is the largest and
    // becomes 1.
    report->createOutputAttribute(kvr::graphalgs::Partition(std::vector<int>{5, 5, 5, 6}), "concor");
    EXPECT_EQ(callsOf("MetaMatrixBuilder.setNodePropertyValues"),
              std::vector<std::string>{"MetaMatrixBuilder.setNodePropertyValues(agent, concor group, "
                                       "categoryNumber, true, [1.0, 1.0, 1.0])"});

    // Without a current meta-network nothing is written.
    auto atOnce = loadedAtOnce(seriesOf({metaNetwork("x", {"a", "b"}), metaNetwork("y", {"a", "b"})}));
    report->scriptLoader = atOnce.get();
    jvm_test::resetCalls(env);
    // failureOf turns the exception into its message. The null network is noticed while attaching,
    // before a builder call is made, as the next line confirms.
    EXPECT_EQ(jvm_test::failureOf([&] { report->createOutputAttribute(partition, "newman"); }),
              "Attaching a null object of class type: ulv/brenn/pellan/metamatrix/MetaMatrix");
    EXPECT_TRUE(callsOf("MetaMatrixBuilder.").empty());
}

// A whole run: Newman's groups become the host network's attribute and
// its sub-group graphs are added to it.
TEST_F(JniReportSubclasses, SubgroupRunWritesItsGroupsIntoTheAnalysedNetwork)
{
    // A whole run reads its measures from the file named here, so the location must be set before
    // computeReport is called.
    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    // Two triangles joined by one link.
    jobject analysed =
        metaNetwork("net", {"a", "b", "c", "d", "e", "f"}, {0, 1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 3, 2, 3});
    // Only the algorithms vary between the two runs below; the output options stay the same, so
    // both ask for the attributes and for the sub-group graphs.
    const auto scriptWith = [&](const std::string& algorithms) {
        return "<velkScript><input/><output><reports><report id=\"subGroup\" filename=\"" + file("sub") +
               "\"><formats><format>text</format></formats><parameters><input><matrix id=\"g\"/></input>" +
               algorithms +
               "<groupMembership/><addSubgroupAttributeToInputNetwork/><addSubgroupsToInputNetwork/></"
               "parameters>"
               "</report></reports>"
               "</output></velkScript>";
    };
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, seriesOf({analysed}),
        jvm_test::javaString(env, scriptWith("<newman/><louvain/><kFog/>").c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    std::string runLog;
    // Asked through the prefix up to the attribute name, so the count is of Louvain writes alone
    // and leaves its grouping open.
    EXPECT_TRUE(marshal_test::reportRunSucceeded(env, result, runLog)) << runLog;
    // Newman's two triangles: the groups are equal in size, so 1 and 2 in some order.
    EXPECT_EQ(callsOf("MetaMatrixBuilder.setNodePropertyValues(agent, louvain group").size(), 1u);
    const std::vector<std::string> attributes =
        callsOf("MetaMatrixBuilder.setNodePropertyValues(agent, newman group");
    ASSERT_EQ(attributes.size(), 1u) << runLog;
    // Renumbering by size has a tie here, three nodes against three, so both numberings are
    // accepted. What matters is that nodes 0 to 2 share one number and nodes 3 to 5 the other.
    EXPECT_TRUE(rscHas(attributes[0], ", categoryNumber, true, [1.0, 1.0, 1.0, 2.0, 2.0, 2.0])") ||
                rscHas(attributes[0], ", categoryNumber, true, [2.0, 2.0, 2.0, 1.0, 1.0, 1.0])"))
        << attributes[0];
    // K-Fog is computed by the host even in a whole run, once for the one network, on a graph
    // recorded as "unknown".
    EXPECT_EQ(callsOf("ReportsUtilities.computeKFog(unknown, ").size(), 1u);
    // The sub-group graphs went into the analysed network.
    const std::size_t graphs = callsOf("MetaMatrixBuilder.getOrCreateGraph(net, ").size();
    // A lower bound, since the number of graphs depends on the groups the other algorithms find.
    EXPECT_GE(graphs, 3u) << marshal_test::describe(env, analysed);

    // The first graph the host fails to take ends the walk.
    jvm_test::resetCalls(env);
    // A code of 1 from createEdges stands for a failure. The graph has been created by then, so
    // exactly one getOrCreateGraph call remains in the record, where the run before made three or
    // more.
    marshal_test::answerCode(env, "MetaMatrixBuilder.createEdges", 1);
    // Uses a freshly built network, because the first run has already added its sub-group graphs
    // to the other one. A result object still comes back although the graphs could not be added.
    result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr,
        seriesOf(
            {metaNetwork("net", {"a", "b", "c", "d", "e", "f"}, {0, 1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 3, 2, 3})}),
        jvm_test::javaString(env, scriptWith("<newman/><louvain/>").c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(callsOf("MetaMatrixBuilder.getOrCreateGraph(net, ").size(), 1u);
}

// A sub-group run with HTML pages: every picture a page shows was drawn by
// the host (the dendrograms among them), and the node id holding markup
// shows as text. The folder then goes to the browser check
// (VELK_JNI_SUBCLASS_PAGES_DIR).
TEST_F(JniReportSubclasses, SubgroupPagesShowTheDendrogramsTheHostDrew)
{
    // Taken before the script text is put together, because the report's file name lies inside
    // this folder.
    const std::string folder = pagesFolder("VELK_JNI_SUBCLASS_PAGES_DIR");

    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    // The third agent's id is markup, which reveals a page that prints ids without escaping them.
    // The links are again two triangles, 0 1 2 and 3 4 5, joined by 2 to 3.
    jobject analysed =
        metaNetwork("net", {"a", "b", "<b>x</b>", "d", "e", "f"}, {0, 1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 3, 2, 3});
    const std::string text =
        "<velkScript><input/><output><reports><report id=\"subGroup\" filename=\"" + folder +
        "/sub\"><formats><format>html</format></formats><parameters><input><matrix id=\"g\"/></input>"
        "<newman/><johnson numberOfGroups=\"2\"/><kFog/><groupMembership/><dendrogram/></parameters></report>"
        "</reports></output></velkScript>";
    // Two groups over the six agents. The width has to fit the node count, and agent 2 belongs
    // fully to the first group and by half to the second.
    marshal_test::answerWith(env, "ReportsUtilities.computeKFog",
                             jni::create2DArray(env, {{1, 1, 1, 0, 0, 0}, {0, 0, 0.5f, 1, 1, 1}}));
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, seriesOf({analysed}), jvm_test::javaString(env, text.c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    std::string runLog;
    ASSERT_TRUE(marshal_test::reportRunSucceeded(env, result, runLog)) << runLog;

    std::set<std::string> shown;
    std::set<std::string> drawn;
    // Greater than zero, so the check cannot pass merely because the id appears on no page at all.
    EXPECT_GT(checkPages(folder, "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;", shown, drawn), 0);
    int dendrograms = 0;
    for (const std::string& name : drawn)
        dendrograms += name.find("-dendrogram.png") != std::string::npos ? 1 : 0;
    EXPECT_GT(dendrograms, 0) << runLog;
    // Equality works in both directions: a page must not refer to a picture the host did not draw,
    // and no drawn picture may be left off the pages. The dendrogram count before it keeps two
    // empty sets from passing.
    EXPECT_EQ(shown, drawn);
    // The pages of each algorithm are named after the analysed network, as
    // velk names them: "<file>_<network>-<algorithm>.html".
    for (const char* algorithm : {"newman", "johnson", "kFog"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/sub_net-" + algorithm + ".html")) << algorithm;
    // The graph sent for K-Fog is recorded as "unknown", so this makes sure that such a name does
    // not slip into a file name. The iterator looks at the top level of the folder only.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("unknown"), std::string::npos) << entry.path();
}

TEST_F(JniReportSubclasses, FogParametersGoIntoTheHostsObject)
{
    // The order of use is initialize, then createObject and attach, then set. Calling set with
    // nothing attached raises an error instead of writing through a null reference.
    jni::FogParametersFactory factory(env);
    factory.initialize();
    CReportSubGroup::FogParameters parameters;
    EXPECT_EQ(jvm_test::failureOf([&] { factory.set(parameters); }),
              "Null FogParametersFactory Java object passed to function set");
    factory.attach(factory.createObject());
    parameters.clusterSourceNodes = true;
    parameters.treesPerNode = 2;
    parameters.treeSize = 5;
    parameters.iterations = 40;
    parameters.alpha = 0.75f;
    parameters.numberOfGroups = 4;
    factory.set(parameters);
    EXPECT_TRUE(marshal_test::boolField(env, factory.object, "clusterSourceNodes"));
    EXPECT_EQ(marshal_test::floatField(env, factory.object, "alpha"), 0.75f);
    // The Java field for numberOfGroups is called groupCount; the other names are the same on both
    // sides. The four values differ, so a mix-up between fields would show.
    const std::pair<const char*, jint> ints[] = {
        {"treesPerNode", 2}, {"treeSize", 5}, {"iterations", 40}, {"groupCount", 4}};
    for (const auto& field : ints)
        EXPECT_EQ(
            env->GetIntField(factory.object, marshal_test::field(env, factory.object, field.first, "I")),
            field.second)
            << field.first;
}

// ---------------------------------------------------------------- trails

const char* const kRscTrailParameters =
    "<parameters><egos id='agent'><node id='a'/><node id='b'/></egos>"
    "<states id='resource'><node id='r0'/><node id='r1'/></states>"
    "<trail id='walk' stateGraphId='ar' dimension='2' translate='true' compress='false' "
    "transitionDurationUnit='days' restartInterval='5' dateMode='day'/></parameters>";

// Opens the trail network to the tests.
class RscTrails : public jni::ReportTrails {
public:
    using CReportTrails::trailCache;
    using jni::ReportTrails::ReportTrails;
};

// Checks the protocol of a whole run: create the builder, name egos and states, populate once per
// network in series order, then ask once for the finished trail network.
TEST_F(JniReportSubclasses, TrailBuilderSeesEveryPeriodWalkedOneAtATime)
{
    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    jobject first = metaNetwork("first", {"a", "b", "c"});
    jobject second = metaNetwork("second", {"a", "b", "c"});
    const std::string text = "<velkScript><input/><output><reports><report id=\"trails\" filename=\"" +
                             file("trails") + "\"><formats><format>text</format></formats>" +
                             kRscTrailParameters + "</report></reports></output></velkScript>";
    RscConsole console;
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, seriesOf({first, second}), jvm_test::javaString(env, text.c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    // The queries for error messages are filtered out and counted separately below, so the
    // expected list shows the working calls in their order.
    std::vector<std::string> calls;
    for (const std::string& call : callsOf("TrailBuilder."))
        if (call != "TrailBuilder.getErrorMessage()") calls.push_back(call);
    // The tail shared by both populateTrail records; only the network's id differs between the two
    // periods.
    const std::string period = " nodesets=2 graphs=2 sources=0 properties=0, ar, walk)";
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "TrailBuilder.<init>()",
                         "TrailBuilder.create(agent, , day)",
                         "TrailBuilder.setEgoNodeIds([a, b])",
                         "TrailBuilder.setTargetNodeIds(resource, [r0, r1])",
                         "TrailBuilder.populateTrail(MetaMatrix first" + std::string(period),
                         "TrailBuilder.populateTrail(MetaMatrix second" + std::string(period),
                         "TrailBuilder.createTrailMetaNetwork(2, true, false, days, 5)",
                     }));
    // Every call but populateTrail and the null trail network asks for the
    // error message (empty here, so nothing is raised before the close).
    EXPECT_EQ(callsOf("TrailBuilder.getErrorMessage()").size(), 3u);
    // Nothing filled the trail network: the engine's close finds no egos.
    std::string runLog;
    // The host was given no trail network to hand back, so the answer is null and the run fails at
    // the close, after the calls listed above have been made.
    EXPECT_FALSE(marshal_test::reportRunSucceeded(env, result, runLog));
    EXPECT_TRUE(rscHas(runLog, "Could not find Trail ego nodeset.")) << runLog;
}

TEST_F(JniReportSubclasses, TrailBuilderErrorsAndAnswers)
{
    parse("<report id='trails' filename='" + file("trails") + "'><formats><format>text</format></formats>" +
          kRscTrailParameters + "</report>");
    // An error after the egos stops the start before the states.
    {
        jni::ReportTrails report(marshal_test::catalogue(), *script, env);
        // The message is delivered after setEgoNodeIds has run, so that call is on record once
        // while setTargetNodeIds must not appear.
        marshal_test::answerWith(env, "TrailBuilder.errorAfter.setEgoNodeIds",
                                 jvm_test::javaString(env, "bad ego"));
        EXPECT_EQ(jvm_test::failureOf([&] { report.open(); }), "bad ego");
        EXPECT_EQ(callsOf("TrailBuilder.setEgoNodeIds").size(), 1u);
        EXPECT_TRUE(callsOf("TrailBuilder.setTargetNodeIds").empty());
    }

    // The finished trail network: a null answer leaves it as it was, an
    // answer becomes it, an error message after it is raised.
    jvm_test::resetCalls(env);
    // Used directly, without a report, so that what happens to the target network can be read off
    // after each answer.
    jni::TrailBuilder builder(env);
    jni::EngineNetwork network;
    // A marker id: it survives the null answer and is replaced by "trail net" once the host hands
    // over a network.
    network.id = "before";
    EXPECT_FALSE(builder.createTrailMetaNetwork(1, false, false, "days", 0, network));
    EXPECT_EQ(network.id, "before");
    EXPECT_TRUE(network.nodeSets.empty());
    marshal_test::answerWith(env, "TrailBuilder.createTrailMetaNetwork",
                             metaNetwork("trail net", {"a", "b"}));
    EXPECT_TRUE(builder.createTrailMetaNetwork(1, false, false, "days", 0, network));
    EXPECT_EQ(network.id, "trail net");
    // The two node sets are the agents and resources that metaNetwork gives its networks.
    EXPECT_EQ(network.nodeSets.size(), 2u);
    marshal_test::answerWith(env, "TrailBuilder.errorAfter.createTrailMetaNetwork",
                             jvm_test::javaString(env, "no trail"));
    EXPECT_EQ(
        jvm_test::failureOf([&] { builder.createTrailMetaNetwork(1, false, false, "days", 0, network); }),
        "no trail");
    // One Java object for all calls.
    EXPECT_EQ(callsOf("TrailBuilder.<init>").size(), 1u);
}

TEST_F(JniReportSubclasses, TrailsNeedTheMetaNetworkOfEachPeriod)
{
    parse("<report id='trails' filename='" + file("trails") + "'><formats><format>text</format></formats>" +
          kRscTrailParameters + "</report>");
    RscTrails report(marshal_test::catalogue(), *script, env);
    auto atOnce = loadedAtOnce(seriesOf({metaNetwork("x", {"a", "b"}), metaNetwork("y", {"a", "b"})}));
    // The loader has read both periods at once and so has no network of a single period to hand to
    // the builder. init must notice this before it creates the builder, as the empty record below
    // shows.
    report.scriptLoader = atOnce.get();
    CMutableNetCache cache(marshal_test::catalogue());
    jvm_test::resetCalls(env);
    EXPECT_EQ(jvm_test::failureOf([&] { report.init(cache); }),
              "The trails report needs the host's meta-network of each period.");
    EXPECT_TRUE(callsOf("TrailBuilder.").empty());

    // A null trail network leaves the report's own as it was; the engine's
    // close still runs (and finds no egos in it).
    report.trailCache.net().id = "kept";
    RscConsole console;
    // Even after the failed init, close asks the host for the trail network exactly once. The null
    // answer leaves the id "kept" in place.
    EXPECT_EQ(jvm_test::failureOf([&] { report.close(); }), "Could not find Trail ego nodeset.");
    EXPECT_EQ(report.trailCache.net().id, "kept");
    EXPECT_EQ(callsOf("TrailBuilder.createTrailMetaNetwork").size(), 1u);
}

// The trail meta-network of the trail "walk" as the host's builder would
// make it: egos (one with markup for an id), states a b c, the trail
// summary and summary node sets, and the trail's graphs.
const std::string kRscMarkupEgo = "b<i>x</i>";

// One column of a node class. The values are matched to the nodes by position.
struct RscAttribute {
    std::string name;
    std::string type;
    std::vector<std::string> values;  // one per node
};

// Builds one node class as DyNetML text. Ids of the class and its nodes and the values are
// escaped, while type and attribute names go in as they are and must be plain words.
std::string rscNodeClass(const std::string& type, const std::string& id,
                         const std::vector<std::string>& nodes, const std::vector<RscAttribute>& attributes)
{
    std::ostringstream xml;
    xml << "<nodeclass type=\"" << type << "\" id=\"" << test_support::xmlText(id) << "\">";
    if (!attributes.empty()) {
        xml << "<propertyIdentities>";
        for (const RscAttribute& a : attributes)
            xml << "<propertyIdentity id=\"" << a.name << "\" type=\"" << a.type
                << "\" singleValued=\"true\"/>";
        xml << "</propertyIdentities>";
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        xml << "<node id=\"" << test_support::xmlText(nodes[i]) << "\"><properties>";
        // A column shorter than the node list leaves the remaining nodes without that property, so
        // no empty value is written for them.
        for (const RscAttribute& a : attributes)
            if (i < a.values.size())
                xml << "<property id=\"" << a.name << "\" value=\"" << test_support::xmlText(a.values[i]) << "\"/>";
        xml << "</properties></node>";
    }
    return xml.str() + "</nodeclass>";
}

// Source and target serve both as node set type and as node set id, so this fits the sets whose id
// equals their type, such as agent and location, but not "T-Summary". Each link is ((source id,
// target id), value).
std::string rscTrailGraph(const std::string& id, const std::string& source, const std::string& target,
                          const std::vector<std::pair<std::pair<std::string, std::string>, float>>& links)
{
    std::ostringstream xml;
    xml << "<network sourceType=\"" << source << "\" source=\"" << source << "\" targetType=\"" << target
        << "\" target=\"" << target << "\" id=\"" << test_support::xmlText(id)
        << "\" isDirected=\"true\" isBinary=\"false\" allowSelfLoops=\"true\">";
    for (const auto& link : links)
        xml << "<link source=\"" << test_support::xmlText(link.first.first) << "\" target=\"" << test_support::xmlText(link.first.second)
            << "\" value=\"" << link.second << "\"/>";
    return xml.str() + "</network>";
}

std::string rscTrailNetworkXml()
{
    // The order of the egos is the order of the values in each summary column below: the second
    // value belongs to e2, the fourth to the ego with markup.
    const std::vector<std::string> egos = {"e1", "e2", "e3", kRscMarkupEgo};
    // The figures agree with each other: the transition counts 5, 3, 8 and 4 add up to 20, giving
    // 25, 15, 40 and 20 percent. The target counts 6, 2, 9 and 4 add up to 21, giving 29, 10, 43
    // and 19 after rounding.
    const std::vector<RscAttribute> summary = {
        {"Transition Count", "number", {"5", "3", "8", "4"}},
        {"Transition Count-Unique", "number", {"3", "2", "4", "2"}},
        {"Transition Count-Percent of total", "number", {"25", "15", "40", "20"}},
        {"Transition Time-Avg", "number", {"2.5", "1", "4", "2"}},
        {"Transition Time-Stddev", "number", {"1", "0", "2", "1"}},
        {"Transition Time-Max", "number", {"4", "1", "7", "3"}},
        {"Transition Time Max-From node", "categoryText", {"a", "a", "c", "a"}},
        {"Transition Time Max-To node", "categoryText", {"b", "c", "a", "c"}},
        {"Target Count", "number", {"6", "2", "9", "4"}},
        {"Target Count-Percent of total", "number", {"29", "10", "43", "19"}},
        {"Target Count-Unique", "number", {"3", "1", "3", "2"}},
        {"Target Frequency-Avg", "number", {"2", "2", "3", "2"}},
        {"Target Frequented Most", "categoryText", {"a", "a", "a", "b"}},
    };
    // One value per trail t1 to t3, not per ego. Ego e3 has no trail of its own, so the summaries
    // also contain an ego without one.
    const std::vector<RscAttribute> trails = {
        {"Ego ID", "categoryText", {"e1", "e2", kRscMarkupEgo}},
        {"Length", "number", {"2", "3", "1"}},
        {"Has Self Loop", "categoryNumber", {"0", "1", "0"}},
        {"Has Cycle", "categoryNumber", {"1", "0", "0"}},
    };
    std::ostringstream xml;
    // The graph names start with "walk-", the id of the trail in the script, so renaming the trail
    // means changing both. Each longest transition named in the summary, such as a to b for e1,
    // exists as a link in the transition graphs.
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"trailnet\"><nodes>"
        << rscNodeClass("agent", "agent", egos, {})
        << rscNodeClass("location", "location", {"a", "b", "c"}, {})
        << rscNodeClass("event", "T-Trail Summary", {"t1", "t2", "t3"}, trails)
        << rscNodeClass("agent", "T-Summary", egos, summary) << "</nodes><networks>"
        << rscTrailGraph("walk-Frequency", "agent", "location",
                         {{{"e1", "a"}, 4}, {{"e2", "a"}, 9}, {{"e3", "c"}, 2}, {{kRscMarkupEgo, "b"}, 3}})
        << rscTrailGraph("walk-Transition Count", "location", "location",
                         {{{"a", "b"}, 5}, {{"a", "c"}, 5}, {{"c", "a"}, 2}})
        << rscTrailGraph("walk-Transition Avg Duration", "location", "location",
                         {{{"a", "b"}, 1.5f}, {{"a", "c"}, 4}, {{"c", "a"}, 2}})
        << "</networks></MetaNetwork></DynamicNetwork>\n";
    return xml.str();
}

// A whole trails run whose trail network the host's builder hands back:
// the report succeeds, and its pages (the ego with markup shown as text)
// go to the browser check (VELK_JNI_TRAILS_PAGES_DIR).
TEST_F(JniReportSubclasses, TrailsPagesShowTheHostsTrailNetwork)
{
    const std::string folder = pagesFolder("VELK_JNI_TRAILS_PAGES_DIR");
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the next one loads it.
    std::ofstream(file("trailnet.xml")) << rscTrailNetworkXml();
    jobject trailNetwork = Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(
        env, nullptr, jvm_test::javaString(env, file("trailnet.xml").c_str()));
    ASSERT_NE(trailNetwork, nullptr) << jvm_test::takeVmOutput();
    // The network goes through the DyNetML import first, so the host answers with a real
    // meta-network object, as its own builder would.
    marshal_test::answerWith(env, "TrailBuilder.createTrailMetaNetwork", trailNetwork);

    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    // The states are the location node set, which exists in the trail network loaded above; the
    // networks of the series hold agents and resources only. The pages can therefore draw their
    // locations from the host's answer alone.
    const std::string text =
        "<velkScript><input/><output><reports><report id=\"trails\" filename=\"" + folder +
        "/trails\"><formats><format>html</format></formats><parameters><egos id=\"agent\"/><states "
        "id=\"location\"/><trail id=\"walk\" stateGraphId=\"ar\" dimension=\"1\" "
        "transitionDurationUnit=\"days\" "
        "restartInterval=\"0\"/></parameters></report></reports></output></velkScript>";
    RscConsole console;
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, seriesOf({metaNetwork("first", {"a", "b"}), metaNetwork("second", {"a", "b"})}),
        jvm_test::javaString(env, text.c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    std::string runLog;
    ASSERT_TRUE(marshal_test::reportRunSucceeded(env, result, runLog)) << runLog << console.str();
    // The builder is still fed once per period, even though its final answer was fixed beforehand.
    EXPECT_EQ(callsOf("TrailBuilder.populateTrail").size(), 2u);

    std::set<std::string> shown;
    std::set<std::string> drawn;
    EXPECT_GT(checkPages(folder, kRscMarkupEgo, test_support::xmlText(kRscMarkupEgo), shown, drawn), 0);
    EXPECT_EQ(shown, drawn);
}

// ---------------------------------------------------------------- topic group

velk::topic_group::DataGraphId rscGraphId(const char* id)
{
    // Only the id is given and the node set types are left at their defaults, which is enough for
    // the classifier calls, as they record a graph by its id, for instance "[dc]".
    return velk::topic_group::DataGraphId(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id), false);
}

// Holds a topic-group report standing on the one network of its series, so classifier and
// attribute calls can be made directly without a run.
class JniTopicGroupAdapter : public JniReportSubclasses {
protected:
    void SetUp() override
    {
        JniReportSubclasses::SetUp();
        parse("");
        report = std::make_unique<jni::ReportTopicGroup>(marshal_test::catalogue(), *script, env);
        // One graph of each kind with different ids, so the record shows which list a category was
        // asked with.
        report->dataScript.documentConceptGraphs = {rscGraphId("dc")};
        report->dataScript.documentAgentGraphs = {rscGraphId("da")};
        // Four documents, held as the host network's agents.
        analysed = metaNetwork("net", {"d1", "d2", "d3", "d4"});
        // The walking loader supplies the current network that both classifyDocuments and
        // createOutputAttribute depend on.
        loader = walking(seriesOf({analysed}));
        report->scriptLoader = loader.get();
    }
    void answer(const std::string& category, const std::vector<float>& values)
    {
        // The category is part of the key, so a test can answer some categories and leave the
        // others without an answer.
        marshal_test::answerWith(env, "DocumentClassifier.getClassification." + category,
                                 marshal_test::floats(env, values));
    }

    // The loader's references belong to the test's frame.
    void TearDown() override
    {
        // Loader and report are released by hand because members would otherwise live until the
        // fixture's destructor, which runs after the base TearDown.
        loader.reset();
        report.reset();
        JniReportSubclasses::TearDown();
    }

    std::unique_ptr<jni::ReportTopicGroup> report;
    jobject analysed = nullptr;
    std::unique_ptr<jni::VelkScriptLoader> loader;
};

TEST_F(JniTopicGroupAdapter, CategoriesComeFromTheClassifier)
{
    answer("ABUSIVE", {1, 0, 2, 0});
    answer("NEWS_MEDIA", {0, 0, 0, 3});
    CReportTopicGroup::DocumentConceptCategories categories;
    // The size is the number of documents; it fills the vectors with zeros and is the length
    // against which the classifier's answers are checked.
    categories.resize(4);
    report->classifyDocuments(categories);
    EXPECT_EQ(categories.abusive, (std::vector<float>{1, 0, 2, 0}));
    EXPECT_EQ(categories.newsMedia, (std::vector<float>{0, 0, 0, 3}));
    // Unanswered categories keep their zeros.
    EXPECT_EQ(categories.pronouns, (std::vector<float>(4, 0.0f)));
    EXPECT_EQ(categories.numbers, (std::vector<float>(4, 0.0f)));
    const std::vector<std::string> asked = callsOf("DocumentClassifier.getClassification");
    // Seven categories are asked with the concept graphs, at indexes 0 to 6, and two with the
    // agent graphs, at 7 and 8.
    ASSERT_EQ(asked.size(), 9u);
    const std::string network =
        "DocumentClassifier.getClassification(MetaMatrix net nodesets=2 graphs=2 "
        "sources=0 properties=0, ";
    EXPECT_EQ(asked[0], network + "[dc], ABUSIVE)");
    EXPECT_EQ(asked[6], network + "[dc], ORDINAL_NUMBERS)");
    EXPECT_EQ(asked[7], network + "[da], NEWS_MEDIA)");
    EXPECT_EQ(asked[8], network + "[da], GOVERNMENT_ACTORS)");

    // The abusive vector reaches the host's node set as a categoryNumber.
    jvm_test::resetCalls(env);
    report->createOutputAttribute(kRscAgent, "Category-Abusive", categories.abusive);
    EXPECT_EQ(callsOf("MetaMatrixBuilder.setNodePropertyValues"),
              std::vector<std::string>{"MetaMatrixBuilder.setNodePropertyValues(agent, Category-Abusive, "
                                       "categoryNumber, true, [1.0, 0.0, 2.0, 0.0])"});
    // An empty category writes nothing.
    jvm_test::resetCalls(env);
    report->createOutputAttribute(kRscAgent, "Category-Pronouns", {});
    // Looks at the complete record and not just the builder's calls, so an empty vector must not
    // reach the host in any way.
    EXPECT_TRUE(jvm_test::recordedCalls(env).empty());
}

TEST_F(JniTopicGroupAdapter, NumbersAddUpAndLengthsAreChecked)
{
    struct Case {
        const char* name;
        std::vector<float> numbers;  // empty: no answer
        std::vector<float> ordinals;
        std::vector<float> expected;
        const char* failure;
    };
    // Two classifier categories end up in the one vector numbers: 1, 2, 3, 4 plus 10, 0, 10, 0
    // gives 11, 2, 13, 4. A missing answer adds nothing, and an answer of another length raises an
    // error. The text "(no exception)" is what failureOf returns when nothing was thrown.
    const Case cases[] = {
        {"neither", {}, {}, {0, 0, 0, 0}, "(no exception)"},
        {"numbers only", {1, 2, 3, 4}, {}, {1, 2, 3, 4}, "(no exception)"},
        {"both", {1, 2, 3, 4}, {10, 0, 10, 0}, {11, 2, 13, 4}, "(no exception)"},
        {"short ordinals", {1, 2, 3, 4}, {1}, {}, "Vectors have different sizes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jvm_test::resetCalls(env);
        if (!c.numbers.empty()) answer("NUMBERS", c.numbers);
        if (!c.ordinals.empty()) answer("ORDINAL_NUMBERS", c.ordinals);
        CReportTopicGroup::DocumentConceptCategories categories;
        categories.resize(4);
        EXPECT_EQ(jvm_test::failureOf([&] { report->classifyDocuments(categories); }), c.failure);
        // An empty expectation marks the failing case, where the contents of the vector are left
        // open.
        if (!c.expected.empty()) {
            EXPECT_EQ(categories.numbers, c.expected);
        }
    }

    // Another category answered for three of the four documents.
    jvm_test::resetCalls(env);
    // Outside the numbers the length is checked against the document count, and the message names
    // the category, so a wrong answer can be traced.
    answer("EXCLUSIVE", {1, 1, 1});
    CReportTopicGroup::DocumentConceptCategories categories;
    categories.resize(4);
    EXPECT_EQ(jvm_test::failureOf([&] { report->classifyDocuments(categories); }),
              "The document classifier answered 3 values for 4 documents: EXCLUSIVE");
}

TEST_F(JniTopicGroupAdapter, AgentCategoriesAreAskedWithoutConceptGraphs)
{
    // An empty list of concept graphs does not cut the questions short: nine are still asked, the
    // first seven with "[]" and the last two with "[da]".
    report->dataScript.documentConceptGraphs.clear();
    CReportTopicGroup::DocumentConceptCategories categories;
    categories.resize(4);
    jvm_test::resetCalls(env);
    report->classifyDocuments(categories);
    const std::vector<std::string> asked = callsOf("DocumentClassifier.getClassification");
    ASSERT_EQ(asked.size(), 9u);
    EXPECT_TRUE(rscHas(asked[0], ", [], ABUSIVE)")) << asked[0];
    EXPECT_TRUE(rscHas(asked[7], ", [da], NEWS_MEDIA)")) << asked[7];
    EXPECT_TRUE(rscHas(asked[8], ", [da], GOVERNMENT_ACTORS)")) << asked[8];

    // Without a current meta-network the classifier is not asked at all.
    auto atOnce = loadedAtOnce(seriesOf({metaNetwork("x", {"a", "b"}), metaNetwork("y", {"a", "b"})}));
    report->scriptLoader = atOnce.get();
    jvm_test::resetCalls(env);
    EXPECT_EQ(jvm_test::failureOf([&] { report->classifyDocuments(categories); }),
              "The topicGroup report needs the host's meta-network of each period.");
    // Both methods need the current network but fail with different messages: classifyDocuments
    // makes its own check first, while this one fails on attaching the null object.
    EXPECT_EQ(jvm_test::failureOf([&] { report->createOutputAttribute(kRscAgent, "Category-Abusive", {1}); }),
              "Attaching a null object of class type: ulv/brenn/pellan/metamatrix/MetaMatrix");
    EXPECT_TRUE(callsOf("DocumentClassifier.").empty());
}

// A whole topic-group run over a network whose topic groups the engine
// made (agents, one named "<b>x</b>", documents, knowledge and beliefs):
// the classifier's answers become the document attributes of the analysed
// network, and the pages go to the browser check
// (VELK_JNI_TOPIC_GROUP_PAGES_DIR).
using RscNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float>>>;

void rscNodes(RscNet& network, const kvr::NodeSetID& id, const std::vector<std::string>& names)
{
    // Node ids are assigned by position, and rscLinks refers to nodes by those positions, so
    // changing the order of names changes the meaning of the links.
    CNodeSet nodes(id, static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) nodes.setNodeId(static_cast<int>(i), names[i]);
    network.addNodeSet(nodes);
}

void rscLinks(RscNet& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
              const std::string& id, const std::vector<std::tuple<int, int, float>>& cells)
{
    // Each cell is (source position, target position, value). The node sets of source and target
    // are added before the graphs in both callers.
    auto graph = network.addGraph(kvr::GraphID(source, target, id));
    for (const auto& cell : cells) graph->setEdge(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    graph->matrixProperties.diagonal = false;
}

TEST_F(JniReportSubclasses, TopicGroupRunStoresTheClassifiersCategories)
{
    const kvr::NodeSetID agents(kvr::NodeSetType("agent"), "agent");
    const kvr::NodeSetID documents(kvr::NodeSetType("resource"), "document");
    const kvr::NodeSetID knowledge(kvr::NodeSetType("knowledge"), "knowledge");
    const kvr::NodeSetID beliefs(kvr::NodeSetType("belief"), "belief");
    const kvr::NodeSetID topics(kvr::NodeSetType("organization"), "topics");
    RscNet network;
    network.id = "groups";
    // Positions 0 to 2 form a triangle of mutual talk, 3 to 5 a chain, and "loner" at 6 is tied in
    // only by a reply to a. The id with markup sits at 5.
    rscNodes(network, agents, {"a", "b", "c", "d", "e", "<b>x</b>", "loner"});
    rscNodes(network, documents, {"d0", "d1", "d2", "d3", "d4", "d5"});
    rscNodes(network, knowledge, {"k0", "k1", "k2", "k3", "k4"});
    rscNodes(network, beliefs, {"b0", "b1"});
    rscLinks(network, agents, agents, "talk",
             {{0, 1, 1}, {1, 0, 1}, {0, 2, 1}, {2, 0, 1}, {1, 2, 1}, {2, 1, 1}, {3, 4, 1}, {4, 5, 1}});
    rscLinks(network, agents, agents, "replies", {{1, 0, 2}, {2, 1, 1}, {5, 3, 1}, {4, 3, 1}, {6, 0, 1}});
    rscLinks(
        network, agents, knowledge, "uses",
        {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 2, 1}, {3, 3, 1}, {4, 2, 1}, {5, 2, 1}});
    rscLinks(network, agents, beliefs, "believes", {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 0, 1}});
    rscLinks(network, agents, documents, "authorship",
             {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}});
    rscLinks(network, documents, knowledge, "doc knowledge",
             {{0, 0, 1}, {0, 4, 1}, {1, 1, 1}, {2, 0, 1}, {3, 2, 1}, {4, 3, 1}, {5, 2, 1}});
    rscLinks(network, documents, agents, "mentions", {{0, 1, 1}, {0, 3, 1}, {1, 2, 1}, {3, 4, 1}, {3, 0, 1}});
    // Only d3 is marked as a reply. The script below names this attribute as the reference
    // indicator, so the two spellings must agree.
    network.getNodeSet(documents, true)->addAttributeVector("isReply", std::vector<float>{0, 0, 0, 1, 0, 0});
    kvr::topic_group::DataParams data;
    data.topicGroupNodeset = topics;
    data.agentNodeset = agents;
    data.interactionGraphs = {kvr::GraphID(agents, agents, "talk"), kvr::GraphID(agents, agents, "replies")};
    data.agentConceptGraphs = {kvr::GraphID(agents, knowledge, "uses"),
                               kvr::GraphID(agents, beliefs, "believes")};
    kvr::topic_group::CalcParams calc;
    calc.minGroupSize = 2;
    // The groups have to be computed before the network is written, since the report reads the
    // finished "topics" node set from the loaded file. Groups of two agents are enough here.
    ASSERT_TRUE(kvr::topic_group::run(data, calc, kvr::topic_group::OutputParams(), network));
    CDynetmlWriterT<RscNet>().write(network, file("groups.xml"));
    jobject analysed = Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(
        env, nullptr, jvm_test::javaString(env, file("groups.xml").c_str()));
    ASSERT_NE(analysed, nullptr);

    const std::string folder = pagesFolder("VELK_JNI_TOPIC_GROUP_PAGES_DIR");
    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    // The agent id with markup appears escaped, because this text is parsed as XML and a raw "<b>"
    // would become an element. Ids of graphs and node sets must match those given to the network
    // above.
    const std::string text =
        "<velkScript><input/><output><reports><report id=\"topicGroup\" filename=\"" + folder +
        "/tg\"><formats><format>html</format></formats><parameters>"
        "<topicGroup nodesetId=\"topics\"><node id=\"1\"/><node id=\"2\"/></topicGroup>"
        "<agentNodeset id=\"agent\" type=\"agent\"><node id=\"a\"/><node "
        "id=\"&lt;b&gt;x&lt;/b&gt;\"/></agentNodeset>"
        "<documentNodeset id=\"document\" type=\"resource\"><referenceIndicatorProperty id=\"isReply\"/>"
        "</documentNodeset><conceptNodesets><nodeset id=\"knowledge\" type=\"knowledge\"/><nodeset "
        "id=\"belief\" "
        "type=\"belief\"/></conceptNodesets><authorshipGraph id=\"authorship\"/>"
        "<documentConceptGraphs><graph id=\"doc knowledge\"/></documentConceptGraphs>"
        "<documentAgentGraphs><graph id=\"mentions\"/></documentAgentGraphs>"
        "<agentInteractionGraphs><graph id=\"talk\"/><graph id=\"replies\"/></agentInteractionGraphs>"
        "<agentConceptGraphs><graph id=\"uses\"/><graph id=\"believes\"/></agentConceptGraphs>"
        "</parameters></report></reports></output></velkScript>";
    // Answers have one value per document d0 to d5. Three of the nine categories are answered and
    // the rest keep their zeros.
    marshal_test::answerWith(env, "DocumentClassifier.getClassification.ABUSIVE",
                             marshal_test::floats(env, {1, 0, 0, 2, 0, 0}));
    marshal_test::answerWith(env, "DocumentClassifier.getClassification.NUMBERS",
                             marshal_test::floats(env, {1, 1, 0, 0, 0, 3}));
    marshal_test::answerWith(env, "DocumentClassifier.getClassification.ORDINAL_NUMBERS",
                             marshal_test::floats(env, {0, 1, 0, 0, 0, 1}));
    RscConsole console;
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, seriesOf({analysed}), jvm_test::javaString(env, text.c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    std::string runLog;
    ASSERT_TRUE(marshal_test::reportRunSucceeded(env, result, runLog)) << runLog << console.str();

    const std::vector<std::string> written =
        callsOf("MetaMatrixBuilder.setNodePropertyValues(document, Category-");
    // Nine questions lead to eight attributes, because numbers and ordinal numbers share one.
    EXPECT_EQ(written.size(), 8u);
    // Category-Numbers is the sum 1, 1, 0, 0, 0, 3 plus 0, 1, 0, 0, 0, 1, giving 1, 2, 0, 0, 0, 4.
    // Category-Pronouns had no answer and is still written, as six zeros: only an empty vector is
    // left out, not a vector of zeros.
    const std::set<std::string> expected = {
        "MetaMatrixBuilder.setNodePropertyValues(document, Category-Abusive, categoryNumber, true, "
        "[1.0, 0.0, 0.0, 2.0, 0.0, 0.0])",
        "MetaMatrixBuilder.setNodePropertyValues(document, Category-Numbers, categoryNumber, true, "
        "[1.0, 2.0, 0.0, 0.0, 0.0, 4.0])",
        "MetaMatrixBuilder.setNodePropertyValues(document, Category-Pronouns, categoryNumber, true, "
        "[0.0, 0.0, 0.0, 0.0, 0.0, 0.0])"};
    for (const std::string& call : expected)
        EXPECT_EQ(std::count(written.begin(), written.end(), call), 1) << call;

    std::set<std::string> shown;
    std::set<std::string> drawn;
    EXPECT_GT(checkPages(folder, "<b>x</b>", "&lt;b&gt;x&lt;/b&gt;", shown, drawn), 0);
    EXPECT_EQ(shown, drawn);
}

// ---------------------------------------------------------------- social media

const AttributeInfo kRscLatitude(kvr::string_lowercase("latitude"), AttributeType::TEXT, true);
// Text on purpose, like the latitude: the coordinates are converted to floats only on their way to
// the host, which the shape-file test relies on.
const AttributeInfo kRscLongitude(kvr::string_lowercase("longitude"), AttributeType::TEXT, true);

// Locations with coordinates given as text; an empty text leaves the
// attribute out.
CNodeSet rscLocations(const std::vector<std::pair<std::string, std::string>>& coordinates)
{
    // Starts with no nodes; append adds one and returns its position, so entry i becomes node i
    // with the id "l" and its number, as in "l0".
    CNodeSet locations(kvr::NodeSetID(kvr::NodeSetType("location"), "location"), 0);
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
        const int node = locations.append(kvr::string_lowercase("l" + std::to_string(i)));
        if (!coordinates[i].first.empty())
            locations.nodeAttributes.getOrCreate(kRscLatitude)->second.addString(node, coordinates[i].first);
        if (!coordinates[i].second.empty())
            locations.nodeAttributes.getOrCreate(kRscLongitude)
                ->second.addString(node, coordinates[i].second);
    }
    return locations;
}

TEST_F(JniReportSubclasses, ShapefileRegionsComeFromTheHost)
{
    parse("");
    jni::ReportTwitter report(marshal_test::catalogue(), *script, env);
    // Node 1 has a latitude but no longitude. It is skipped in the first call by asking for 0 and
    // 2, and used further down to make a lookup fail.
    const CNodeSet locations = rscLocations({{"40.4433", "-79.9436"}, {"1.5", ""}, {"-3", "2"}});
    marshal_test::answerWith(env, "ReportsUtilities.getShapefileAttributes",
                             marshal_test::strings(env, {"A", "B"}));
    std::vector<std::string> values;
    ASSERT_TRUE(report.readShapefileAttributeValues(locations, {0, 2}, "regions.shp", "NAME", values));
    EXPECT_EQ(values, (std::vector<std::string>{"A", "B"}));
    // Java prints the float nearest 40.4433 as 40.4433; a double would show more digits.
    EXPECT_EQ(
        callsOf("ReportsUtilities.getShapefileAttributes"),
        std::vector<std::string>{
            "ReportsUtilities.getShapefileAttributes(regions.shp, NAME, [40.4433, -3.0], [-79.9436, 2.0])"});
    std::vector<float> latitudes;
    std::vector<float> longitudes;
    // The conversion is tried alone here: the text 40.4433 must give the same float as the literal
    // 40.4433f, so equality can be exact.
    ASSERT_TRUE(jni::ReportsUtilitiesWrapper::getLatitudeLongitude(locations, {0}, latitudes, longitudes));
    EXPECT_EQ(latitudes, std::vector<float>{40.4433f});

    // A position outside the node set has no coordinate.
    EXPECT_FALSE(
        jni::ReportsUtilitiesWrapper::getLatitudeLongitude(locations, {0, 3}, latitudes, longitudes));
    // A negative position is refused like one past the end, so a node that was not found cannot be
    // used as an index.
    EXPECT_FALSE(jni::ReportsUtilitiesWrapper::getLatitudeLongitude(locations, {-1}, latitudes, longitudes));

    // The second position lacks a longitude: false, Java not called.
    jvm_test::resetCalls(env);
    EXPECT_FALSE(
        jni::ReportsUtilitiesWrapper::getLatitudeLongitude(locations, {0, 1, 2}, latitudes, longitudes));
    // One value in each list means that the latitude 1.5 of node 1 was not kept without its
    // longitude, so the two lists stay equally long.
    EXPECT_EQ(latitudes.size(), 1u);
    EXPECT_EQ(longitudes.size(), 1u);
    // The marker shows that a lookup which fails before reaching Java leaves the caller's values
    // untouched.
    values = {"kept"};
    EXPECT_FALSE(report.readShapefileAttributeValues(locations, {0, 1, 2}, "regions.shp", "NAME", values));
    EXPECT_EQ(values, std::vector<std::string>{"kept"});
    EXPECT_TRUE(jvm_test::recordedCalls(env).empty());

    // No positions: Java gets two empty arrays.
    marshal_test::answerWith(env, "ReportsUtilities.getShapefileAttributes", marshal_test::strings(env, {}));
    // No positions is a success and not a failure: Java is still called, and its empty answer
    // replaces the marker.
    EXPECT_TRUE(report.readShapefileAttributeValues(locations, {}, "regions.shp", "NAME", values));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(callsOf("ReportsUtilities.getShapefileAttributes"),
              std::vector<std::string>{"ReportsUtilities.getShapefileAttributes(regions.shp, NAME, [], [])"});

    // A null answer prints the stack and answers false.
    marshal_test::answerWith(env, "ReportsUtilities.getShapefileAttributes", nullptr);
    // Set again because the call before emptied the list; a null answer must leave it standing,
    // just like missing coordinates do.
    values = {"kept"};
    RscConsole console;
    EXPECT_FALSE(report.readShapefileAttributeValues(locations, {0}, "regions.shp", "NAME", values));
    EXPECT_EQ(values, std::vector<std::string>{"kept"});
    EXPECT_TRUE(rscHas(console.str(), "getStringArray")) << console.str();
}

// The report's own use: the locations without a stored region are asked
// with the report's shape-file settings, and the answers are stored on them.
TEST_F(JniReportSubclasses, LocationsWithoutARegionGetTheHostsValues)
{
    parse("");
    jni::ReportTwitter report(marshal_test::catalogue(), *script, env);
    // These settings take the place of the file and attribute arguments of the longer overload.
    // The attribute is matched in lower case, so "REGION" corresponds to the "region" column
    // created below.
    report.shapefileName = "regions.shp";
    report.shapefileAttributeName = "REGION";
    // Location 0 gets a region of its own, "north", so of the three positions only 1 and 2 are
    // sent: latitudes 11 and 12, longitudes 21 and 22.
    CNodeSet locations = rscLocations({{"10", "20"}, {"11", "21"}, {"12", "22"}});
    locations.nodeAttributes
        .getOrCreate(AttributeInfo(kvr::string_lowercase("region"), AttributeType::TEXT, true))
        ->second.addString(0, "north");
    marshal_test::answerWith(env, "ReportsUtilities.getShapefileAttributes",
                             marshal_test::strings(env, {"east", "west"}));
    std::vector<std::string> values;
    ASSERT_TRUE(report.readShapefileAttributeValues(locations, {0, 1, 2}, values));
    // The result holds answers for the positions that were asked, not for all three passed in, so
    // its indexes do not line up with the input list.
    EXPECT_EQ(values, (std::vector<std::string>{"east", "west"}));
    EXPECT_EQ(
        callsOf("ReportsUtilities.getShapefileAttributes"),
        std::vector<std::string>{
            "ReportsUtilities.getShapefileAttributes(regions.shp, REGION, [11.0, 12.0], [21.0, 22.0])"});

    CMutableNetCache cache(marshal_test::catalogue());
    CNodeSet unstored = rscLocations({{"10", "20"}, {"11", "21"}, {"12", "22"}});
    cache.net().addNodeSet(unstored);
    // Positions and values are paired by index: node 1 gets "east" and node 2 "west". The node set
    // in the cache has no region column yet, so storing the values has to create it.
    report.setShapefileAttributeValues(cache, unstored.id, {1, 2}, values);
    const auto stored = cache.net().getNodeSet(unstored.id, true);
    const auto column = stored->nodeAttributes.find(kvr::string_lowercase("region"));
    // An assertion that ends the test, because the iterator is dereferenced right after it.
    ASSERT_NE(column, stored->nodeAttributes.end());
    std::string text;
    EXPECT_TRUE(column->second.getStringValue(1, text));
    EXPECT_EQ(text, "east");
    EXPECT_TRUE(column->second.getStringValue(2, text));
    EXPECT_EQ(text, "west");
}

// A whole social-media run: the regions of the located tweets come from the
// host's shape-file lookup and are counted on the pages, which go to the
// browser check (VELK_JNI_TWITTER_PAGES_DIR).
void rscTexts(CNodeSet& nodes, const char* name, AttributeType type,
              const std::vector<std::pair<std::string, std::string>>& values)
{
    // Values name their node by id and not by position, and a node may be left out; r1 and r2, for
    // example, get no DATE below. Ids and column names are lower-cased because both are stored as
    // lower-case strings.
    auto column = nodes.nodeAttributes.getOrCreate(AttributeInfo(kvr::string_lowercase(name), type, true));
    for (const auto& value : values) {
        const int node = nodes.nodeIndex(kvr::string_lowercase(value.first));
        // Numbers are passed as text as well, so one helper serves both kinds of column; std::stof
        // throws if the text does not start with a number.
        if (type == AttributeType::NUMBER)
            column->second.addNumber(node, std::stof(value.second));
        else
            column->second.addString(node, value.second);
    }
}

TEST_F(JniReportSubclasses, TwitterRunCountsTheHostsRegions)
{
    const std::string markup = "<b>x</b>";
    const kvr::NodeSetID agents(kvr::NodeSetType("agent"), "Agent");
    const kvr::NodeSetID tweets(kvr::NodeSetType("event"), "Tweet");
    const kvr::NodeSetID hashtags(kvr::NodeSetType("knowledge"), "Hashtag");
    const kvr::NodeSetID locations(kvr::NodeSetType("location"), "Location");
    RscNet network;
    network.id = "tw1";
    // The network carries its date range as properties of its own, beside the DATE of the single
    // tweets.
    for (const auto& property : std::vector<std::pair<const char*, const char*>>{
             {"firstTweetDate", "2021-03-01"}, {"lastTweetDate", "2021-03-02"}})
        network.properties.add(
            CAttribute(property.first, AttributeType::TEXT, true, CData(std::string(property.second))));
    rscNodes(network, agents, {"alice", "bob", "carol", markup});
    // The first three are originals at positions 0 to 2, the last three retweets at 3 to 5.
    // IS_RETWEET and the link positions below follow this order.
    rscNodes(network, tweets, {"t0", "t1", "t2", "r0", "r1", "r2"});
    rscNodes(network, hashtags, {"#a", "#news"});
    rscNodes(network, locations, {"spot", "harbour"});
    CNodeSet& agentNodes = *network.getNodeSet(agents, true);
    rscTexts(agentNodes, "NUMBER_FOLLOWERS", AttributeType::NUMBER,
             {{"alice", "120"}, {"bob", "40"}, {"carol", "7"}, {markup, "0"}});
    CNodeSet& tweetNodes = *network.getNodeSet(tweets, true);
    rscTexts(tweetNodes, "MESSAGE", AttributeType::TEXT, {{"t0", "rain #a"}, {"t1", "sun"}, {"t2", "news"}});
    rscTexts(tweetNodes, "DATE", AttributeType::TEXT,
             {{"t0", "2021-03-01"}, {"t1", "2021-03-01"}, {"t2", "2021-03-02"}, {"r0", "2021-03-02"}});
    rscTexts(tweetNodes, "IS_RETWEET", AttributeType::NUMBER,
             {{"t0", "0"}, {"t1", "0"}, {"t2", "0"}, {"r0", "1"}, {"r1", "1"}, {"r2", "1"}});
    CNodeSet& locationNodes = *network.getNodeSet(locations, true);
    rscTexts(locationNodes, "latitude", AttributeType::TEXT, {{"spot", "40.4433"}, {"harbour", "41"}});
    rscTexts(locationNodes, "longitude", AttributeType::TEXT, {{"spot", "-79.9436"}, {"harbour", "-80"}});
    rscLinks(network, agents, tweets, "Agent x Tweet - Sender",
             {{0, 0, 1}, {1, 1, 1}, {3, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 5, 1}});
    // Reads from original to retweet: t0 was passed on by r0 and r1, and t2 by r2.
    rscLinks(network, tweets, tweets, "Tweet x Tweet - Retweeted-By", {{0, 3, 1}, {0, 4, 1}, {2, 5, 1}});
    rscLinks(network, tweets, agents, "Tweet x Agent - Mentions", {{0, 1, 1}, {1, 3, 1}, {2, 0, 1}});
    rscLinks(network, tweets, hashtags, "Tweet x Hashtag", {{0, 0, 1}, {3, 0, 1}, {2, 1, 1}});
    // Tweets t0 and r1 lie at "spot" and r0 at "harbour"; the other tweets have no place, so the
    // regions cover only part of them.
    rscLinks(network, tweets, locations, "Tweet x Location", {{0, 0, 1}, {4, 0, 1}, {3, 1, 1}});
    CDynetmlWriterT<RscNet>().write(network, file("tw1.xml"));
    jobject analysed = Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(
        env, nullptr, jvm_test::javaString(env, file("tw1.xml").c_str()));
    ASSERT_NE(analysed, nullptr);

    const std::string folder = pagesFolder("VELK_JNI_TWITTER_PAGES_DIR");
    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    const std::string text =
        "<velkScript><input/><output><measures allMeasures=\"true\"/><reports><report id=\"twitter\" "
        "filename=\"" +
        folder +
        "/twitter\"><formats><format>html</format></formats><parameters><shapefile filename=\"regions.shp\" "
        "attributeName=\"REGION\"/></parameters></report></reports></output></velkScript>";
    // One region per location in node order, so "spot" becomes Allegheny and "harbour" Beaver.
    marshal_test::answerWith(env, "ReportsUtilities.getShapefileAttributes",
                             marshal_test::strings(env, {"Allegheny", "Beaver"}));
    RscConsole console;
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, seriesOf({analysed}), jvm_test::javaString(env, text.c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    std::string runLog;
    ASSERT_TRUE(marshal_test::reportRunSucceeded(env, result, runLog)) << runLog << console.str();
    const std::vector<std::string> asked = callsOf("ReportsUtilities.getShapefileAttributes");
    // Has to stop the test when it fails, since the first element is read next. Only that first
    // call is compared, which leaves open how often the host is asked.
    ASSERT_FALSE(asked.empty()) << console.str();
    EXPECT_EQ(asked[0],
              "ReportsUtilities.getShapefileAttributes(regions.shp, REGION, [40.4433, 41.0], "
              "[-79.9436, -80.0])");

    std::set<std::string> shown;
    std::set<std::string> drawn;
    // The tweets link to the service; the page names it but never loads it.
    EXPECT_GT(checkPages(folder, markup, "&lt;b&gt;x&lt;/b&gt;", shown, drawn,
                         [](const std::string& page) {
                             // Adds the expected ranked tables, taken from the page's own text,
                             // and the permitted link to each entry. Because fields are given,
                             // pages without the markup id are listed as well.
                             return ", \"ranked\": " + test_support::rankedTables(page) +
                                    ", \"links\": [\"https://twitter.com/\"]";
                         }),
              0);
    EXPECT_EQ(shown, drawn);
    // One page naming the region is enough. It shows that the host's answer went all the way from
    // the lookup through the stored attribute to the output.
    bool regions = false;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        regions = regions || rscHas(page, "Allegheny");
    }
    EXPECT_TRUE(regions);
}

}  // namespace
