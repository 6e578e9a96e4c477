// The loader over a host series, the bridge's driver and the result object
// of a script run, with stand-in series built by velkjni.tests.ScriptFixtures.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../velkLib/tests/reports/framework/report_test_support.h"
#include "jvm_support.h"
#include "marshal_support.h"
#include "velkJni/jni_execute_script.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_script_run.h"

using jvm_test::JvmTest;

namespace {

// Runs analysis scripts over Java series and checks each stage on the way to the host's result
// object. ScriptFixtures builds a series, jni::VelkScriptLoader turns its elements into network
// caches, jni::VelkDriver works through them, and jni::ExecuteVelkScript packs log, report texts
// and networks into a Java object. The order of setup matters: the script is parsed first, the
// loader is built from the parsed script, the series is attached, and only then does the driver
// get the loader. The stages share one read-only catalogue, and probe reports provoke failures
// inside a run.
constexpr const char* kSrFixtures = "velkjni/tests/ScriptFixtures";
constexpr const char* kSrSeriesSig = "Lvelkjni/standin/ListSeries;";
const std::string kSrCatalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";

// The shipped catalogue with the probe report's entry.
const jni::MeasureScript& srCatalogue()
{
    // Loaded once, on the first call, and then shared by every loader and driver of the tests, so
    // it has to stay const: a change in one test would show in the others.
    static const jni::MeasureScript catalogue = [] {
        jni::MeasureScript loaded;
        loaded.initialize(kSrCatalogue);
        CMeasureScript::Report entry;
        entry.id = "probe";
        entry.name = "Probe";
        // Without this entry the catalogue would not know the report id "probe" that the driver
        // tests put into their scripts.
        loaded.reports.push_back(entry);
        return loaded;
    }();
    return catalogue;
}

jobject srChainSeries(JNIEnv* env, int count)
{
    // Builds the JNI descriptor from its parts: an int argument and the series as return type give
    // "(I)Lvelkjni/standin/ListSeries;".
    const std::string signature = std::string("(I)") + kSrSeriesSig;
    return marshal_test::callStatic(env, kSrFixtures, "chainSeries", signature.c_str(), static_cast<jint>(count));
}

std::string srJavaId(JNIEnv* env, jobject element)
{
    auto id = static_cast<jstring>(jvm_test::callObject(env, element, "getId", "()Ljava/lang/String;"));
    const std::string text = jni::getString(env, id);
    // The text is already a C++ string here, so the local reference can go; callers in a loop do
    // not collect references.
    env->DeleteLocalRef(id);
    return text;
}

int srCountCalls(JNIEnv* env, const std::string& prefix)
{
    int count = 0;
    // Compares only the start of each recorded call, so whatever follows the method name does not
    // matter, but a longer method name with the same start would be counted too.
    for (const std::string& call : jvm_test::recordedCalls(env))
        if (call.compare(0, prefix.size(), prefix) == 0) ++count;
    return count;
}

// Standard output captured for a scope.
class SrConsole {
public:
    // rdbuf() installs the new buffer and returns the previous one, which is kept for the
    // destructor. The text member must already exist at this point.
    SrConsole() : old(std::cout.rdbuf(text.rdbuf())) {}
    // Puts the old buffer back while text is still alive, as members are destroyed only after this
    // body; otherwise std::cout would write into a dead buffer.
    ~SrConsole() { std::cout.rdbuf(old); }
    // A copy would restore the buffer a second time, so copying is ruled out.
    SrConsole(const SrConsole&) = delete;
    SrConsole& operator=(const SrConsole&) = delete;
    std::string str() const { return text.str(); }

private:
    // Must stay declared before old, since members are initialized in this order and old's
    // initializer uses text's buffer.
    std::ostringstream text;
    std::streambuf* old;
};

bool srContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A parsed analysis script for the loader.
class SrScript {
public:
    // Wraps the given input section in a full script document with an empty output and parses only
    // the input part. The initializers rely on the member order: logText before log, and log
    // before script.
    explicit SrScript(const std::string& input) : log(logText), script(log)
    {
        script.setMeasures(srCatalogue().measures);
        const std::string xml = "<velkScript><input>" + input + "</input><output/></velkScript>";
        document.Parse(xml.c_str());
        // TinyXML reports a bad document through Error() and does not throw, so a mistake in a
        // test's XML is turned into an exception here.
        if (document.Error()) throw std::runtime_error(document.ErrorDesc());
        script.parseInput(document);
    }
    std::ostringstream logText;
    velk::utils::OutStream log;
    TiXmlDocument document;
    CVelkScript script;
};

class ScriptLoader : public JvmTest {
protected:
    // Builds a loader that the caller owns. A null series leaves it unattached, which is a state
    // of its own and not the same as an empty series.
    std::unique_ptr<jni::VelkScriptLoader> loaderOver(jobject series, const SrScript& script)
    {
        auto loader = std::make_unique<jni::VelkScriptLoader>(srCatalogue(), script.script, env);
        if (series != nullptr) loader->series.attach(series);
        return loader;
    }
    // A script without a transform, so the loader reads the networks whole.
    SrScript plain{""};
};

TEST_F(ScriptLoader, EmptySeriesHasNothing)
{
    jobject empty = marshal_test::callStatic(env, kSrFixtures, "empty", "()Lvelkjni/standin/ListSeries;");
    auto loader = loaderOver(empty, plain);
    EXPECT_EQ(loader->getNetworkCount(), 0);
    // An attached but empty series ends its walk at once with null; no error is raised.
    EXPECT_EQ(loader->getFirst(), nullptr);
    loader->load();
    EXPECT_TRUE(loader->netCaches.empty());
    EXPECT_EQ(loader->getCurrentMetaMatrix(), nullptr);
    // Without a series nothing is loaded either, and a walk cannot start.
    auto unattached = loaderOver(nullptr, plain);
    EXPECT_EQ(unattached->getNetworkCount(), 0);
    unattached->load();
    EXPECT_TRUE(unattached->netCaches.empty());
    // Counting and loading tolerate a missing series, but getFirst() needs an iterator from it and
    // throws.
    EXPECT_EQ(jvm_test::failureOf([&] { unattached->getFirst(); }),
              "No such method exists in class ulv/brenn/pellan/metamatrix/interfaces/IMetaMatrixSeries: iterator");
}

TEST_F(ScriptLoader, LoadKeepsTheElementOnlyOfASingleNetwork)
{
    struct Case {
        int count;
        bool current;
    };
    // One network keeps its Java element as the current one; with three there is no single element
    // to keep, so the current one is null although all three caches are filled.
    for (const Case c : {Case{1, true}, Case{3, false}}) {
        auto loader = loaderOver(srChainSeries(env, c.count), plain);
        loader->load();
        ASSERT_EQ(loader->netCaches.size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(loader->netCaches[static_cast<std::size_t>(i)].net().id, "n" + std::to_string(i + 1));
        EXPECT_EQ(loader->getCurrentMetaMatrix() != nullptr, c.current) << c.count;
        // Guards the id lookup, which needs an element to call getId on.
        if (c.current) {
            EXPECT_EQ(srJavaId(env, loader->getCurrentMetaMatrix()), "n1");
        }
    }
}

TEST_F(ScriptLoader, WalkRefillsOneCacheAndCloneWalksOnItsOwn)
{
    auto loader = loaderOver(srChainSeries(env, 3), plain);
    EXPECT_EQ(loader->getNetworkCount(), 3);
    CNetCache* first = loader->getFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->net().id, "n1");
    EXPECT_EQ(srJavaId(env, loader->getCurrentMetaMatrix()), "n1");
    // Chain n1 has the links a0->a1->a2.
    const auto& chain = first->net().graphs.front();
    EXPECT_TRUE(chain.isEdge(0, 1) && chain.isEdge(1, 2));
    // The missing link marks the end of this chain, so the two links above are not simply part of
    // a full matrix.
    EXPECT_FALSE(chain.isEdge(2, 3));
    // Plants a measure in the cache while it holds n1. The assertion that follows makes sure the
    // store is not empty, so finding it empty after getNext() proves that it was cleared.
    first->cache(MeasureKey("density"), ::MeasureValue());
    ASSERT_FALSE(first->getMeasureCache().store.empty());

    CNetCache* second = loader->getNext();
    // The walk refills the same object, so a pointer or reference kept from the previous step now
    // describes n2. Anything needed later must be copied before getNext().
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->net().id, "n2");
    EXPECT_TRUE(second->getMeasureCache().store.empty());
    EXPECT_EQ(srJavaId(env, loader->getCurrentMetaMatrix()), "n2");

    // clone() returns a bare pointer that the caller must delete. It is taken while the original
    // stands at n2, and yet the copy starts at n1.
    std::unique_ptr<CVelkScriptLoader> copy(loader->clone());
    CNetCache* copyFirst = copy->getFirst();
    ASSERT_NE(copyFirst, nullptr);
    EXPECT_EQ(copyFirst->net().id, "n1");
    // The two walks are interleaved on purpose: the original moves to n3 while the copy is at n1,
    // then the copy moves to n2. A shared iterator would skip networks in one of them.
    EXPECT_EQ(loader->getNext()->net().id, "n3");
    EXPECT_EQ(copy->getNext()->net().id, "n2");
    EXPECT_EQ(loader->getNext(), nullptr);
    // A new walk starts again at the first element.
    EXPECT_EQ(loader->getFirst()->net().id, "n1");
}

// A report that walks the inputs itself (the semantic-network report) while
// the driver is inside its own walk or holds the loaded networks.
TEST_F(ScriptLoader, AReportsWalkWhileSharedLeavesTheDriversWalk)
{
    // Walks the inputs as a report does. The ids are copied out because the next step may refill
    // the cache, and the share lasts until the lambda returns, so it spans the whole walk.
    const auto reportWalk = [](CVelkScriptLoader& loader) {
        std::vector<std::string> ids;
        const CVelkScriptLoader::ReportShare share(&loader);
        for (CNetCache* cache = loader.getFirst(); cache != nullptr; cache = loader.getNext())
            ids.push_back(cache->net().id);
        return ids;
    };
    const std::vector<std::string> all = {"n1", "n2", "n3"};

    auto walking = loaderOver(srChainSeries(env, 3), plain);
    // The driver's walk is open at n1 when the report starts its own from the beginning.
    ASSERT_EQ(walking->getFirst()->net().id, "n1");
    EXPECT_EQ(reportWalk(*walking), all);
    // The driver goes on where it was, with its own element.
    EXPECT_EQ(srJavaId(env, walking->getCurrentMetaMatrix()), "n1");
    CNetCache* next = walking->getNext();
    ASSERT_NE(next, nullptr);
    // Had the report's walk moved the driver's iterator, this step would give null, as the report
    // went on past n3.
    EXPECT_EQ(next->net().id, "n2");
    EXPECT_EQ(walking->getNext()->net().id, "n3");
    EXPECT_EQ(walking->getNext(), nullptr);

    // Kept networks stay, and no element becomes current behind the driver's back.
    auto holding = loaderOver(srChainSeries(env, 3), plain);
    holding->load();
    EXPECT_EQ(reportWalk(*holding), all);
    // The report's walk neither drops nor adds loaded caches; the driver still holds all three.
    EXPECT_EQ(holding->netCaches.size(), 3u);
    EXPECT_EQ(holding->getCurrentMetaMatrix(), nullptr);
}

TEST_F(ScriptLoader, FlagsDecideWhatIsRead)
{
    struct Case {
        bool properties;
        bool sources;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        // Clears the record so that the calls of an earlier case do not count in this one.
        jvm_test::resetCalls(env);
        auto loader = loaderOver(srChainSeries(env, 1), plain);
        // The flags must be set before getFirst(), which does the reading.
        loader->readProperties = c.properties;
        loader->readSources = c.sources;
        ASSERT_NE(loader->getFirst(), nullptr);
        // Compares "called at all" with the flag, so one line covers both directions: calls when
        // it is set, none when it is off.
        EXPECT_EQ(srCountCalls(env, "MetaMatrixMarshaller.getMetaMatrixPropertyIdentities") > 0, c.properties);
        EXPECT_EQ(srCountCalls(env, "MetaMatrixMarshaller.getMetaMatrixSourceIdentities") > 0, c.sources);
    }
}

TEST_F(ScriptLoader, InputTransformSelectsWhatIsRead)
{
    // Names one node set and one graph; what the transform does not name must be left out of the
    // network.
    const SrScript subset(
        "<transform><subsetNodes><nodeset type=\"agent\" id=\"agent\"/></subsetNodes>"
        "<subsetGraphs><graph id=\"g\"/></subsetGraphs></transform>");
    auto loader = loaderOver(srChainSeries(env, 1), subset);
    CNetCache* cache = loader->getFirst();
    ASSERT_NE(cache, nullptr);
    // Stops the test on a wrong size, because front() on an empty container is undefined.
    ASSERT_EQ(cache->net().nodeSets.size(), 1u);
    EXPECT_EQ(cache->net().nodeSets.front().id.id, "agent");
    ASSERT_EQ(cache->net().graphs.size(), 1u);
    EXPECT_EQ(cache->net().graphs.front().id.id, "g");
    // The resource node set's nodes were never asked for.
    EXPECT_EQ(srCountCalls(env, "MetaMatrixMarshaller.getNodeIds"), 1);
    // Without the transform both node sets and both graphs come in.
    auto all = loaderOver(srChainSeries(env, 1), plain);
    EXPECT_EQ(all->getFirst()->net().graphs.size(), 2u);
}

// ---------------------------------------------------------------------------
// Driver

// Every measure computation fails.
class SrFailingCache : public CNetCache {
public:
    using CNetCache::CNetCache;
    // Throws whatever measure is asked for; the text is what the driver test later looks for in
    // the log.
    int computeMeasure(const INetCache&, const MeasureKey&, Result&) const override
    {
        throw std::runtime_error("computer broke");
    }
};

// A probe that asks for a measure whose computation fails, and records a
// failure it caught.
class SrFailingProbe : public report_test::ProbeReport {
public:
    using ProbeReport::ProbeReport;

protected:
    void computeMeasures(CNetCache& cache) override
    {
        // The probe's regular measures come first and succeed or fail on the real cache; only the
        // extra request below goes to the failing one.
        ProbeReport::computeMeasures(cache);
        SrFailingCache failing(measureScript, cache.net());
        INetCache::StorePosition position;
        // The exception must not leave getMeasure(): it is to be noted as a failure of this
        // report, so that the run goes on and can name the measure.
        getMeasure(failing, MeasureKey("outDegreeCentrality"), position);
    }
};

// Hands out failing probes for the driver tests. Both setters have to run before create(), which
// dereferences the pointers they store; the factory owns neither the catalogue nor the script.
class SrProbeFactory : public velk::IReportFactory {
public:
    void setMeasureScript(const CMeasureScript& catalogue) override
    {
        // Simulates exhausted memory at a fixed point, while the factory is being prepared and
        // before a report exists.
        if (failWithoutMemory) throw std::bad_alloc();
        measureScript = &catalogue;
    }
    void setVelkScript(const CVelkScript& script) override { velkScript = &script; }
    CReport* create(const std::string& id) override
    {
        // The factory keeps no pointer to the report, so deleting it is up to the caller.
        auto* report = new SrFailingProbe(*measureScript, *velkScript);
        report->setReportId(id);
        // Set in advance, as if the report had caught a failure of its own; this gives the run a
        // second kind of failure next to the measure that breaks.
        report->caughtFailure = "the chart could not be drawn";
        return report;
    }

    const CMeasureScript* measureScript = nullptr;
    const CVelkScript* velkScript = nullptr;
    bool failWithoutMemory = false;
};

class ScriptDriver : public JvmTest {
protected:
    void SetUp() override
    {
        // The base class comes first, so that the JVM environment is ready before the bridge is
        // configured.
        JvmTest::SetUp();
        jni::setMeasureScriptLocation(kSrCatalogue);
    }

    // A driver with in-memory streams and the progress of a null queue.
    std::unique_ptr<jni::VelkDriver> makeDriver(const std::string& output, velk::IReportFactory* factory = nullptr)
    {
        auto driver = std::make_unique<jni::VelkDriver>(srCatalogue());
        // The driver receives bare pointers to members of the fixture, which outlive it because
        // the driver is local to a test. A factory passed in must be declared before the driver
        // for the same reason.
        driver->progressMonitor = &progress;
        driver->streamManager = &streams;
        driver->reportFactory = factory != nullptr ? factory : &engineFactory;
        // Parsed before the driver is returned, since the tests build their loader from
        // getVelkScript().
        driver->parseVelkScript("<velkScript><input/><output>" + output + "</output></velkScript>");
        return driver;
    }

    std::string field(jobject result, const char* name)
    {
        jclass type = env->GetObjectClass(result);
        jfieldID id = env->GetFieldID(type, name, "Ljava/lang/String;");
        auto text = static_cast<jstring>(env->GetObjectField(result, id));
        env->DeleteLocalRef(type);
        // A null field becomes "(null)", which keeps it apart from an empty string and makes
        // failure messages readable.
        return text == nullptr ? "(null)" : jni::getString(env, text);
    }

    bool success(jobject result)
    {
        jclass type = env->GetObjectClass(result);
        const bool flag = env->GetBooleanField(result, env->GetFieldID(type, "isSuccess", "Z")) != JNI_FALSE;
        env->DeleteLocalRef(type);
        return flag;
    }

    // Returns null when the field holds null, which several tests expect. The signature must be
    // the field's exact descriptor, or the lookup finds nothing.
    jobjectArray arrayField(jobject result, const char* name, const char* signature)
    {
        jclass type = env->GetObjectClass(result);
        auto array = static_cast<jobjectArray>(env->GetObjectField(result, env->GetFieldID(type, name, signature)));
        env->DeleteLocalRef(type);
        return array;
    }

    jni::ProgressMonitor progress{nullptr, nullptr};
    // GoogleTest makes a new fixture for every test, so logs and report streams do not carry over
    // from one test to the next.
    jni::StreamManagerJni streams{4};
    velk::ReportFactory engineFactory;
};

TEST_F(ScriptDriver, ScriptWithoutReportsRunsLargeScaleAndKeepsTheLogApart)
{
    test_support::ScratchDirectory scratch("velk_jni_driver");
    // Measures are computed for the outputs that ask for them.
    auto driver = makeDriver("<measures><measure id=\"density\"><input><matrix id=\"g\"/></input><output><graphLevel filename=\"" +
                             scratch.file("density.csv") + "\" format=\"csv\"/></output></measure></measures>");
    jni::VelkScriptLoader loader(driver->getMeasureScript(), driver->getVelkScript(), env);
    loader.series.attach(srChainSeries(env, 2));
    // The driver reaches its networks only through this pointer, so it is set after the series is
    // attached and before run().
    driver->scriptLoader = &loader;
    EXPECT_FALSE(driver->isSmallScale());
    SrConsole console;
    ASSERT_TRUE(driver->run(env)) << console.str();
    EXPECT_TRUE(driver->reportNetworks.empty());

    std::string log;
    // The log exists only once a run has begun; the same call before a run returns false.
    ASSERT_TRUE(driver->getLogfile(log));
    EXPECT_TRUE(srContains(log, "Computing measures for network: n2")) << log;
    // A text stream of a report comes back with its text; the log never does.
    *streams.createStream(velk::IStreamManager::StreamId(kvr::TEXT, "report.txt")) << "report text";
    // The old entries show that the call replaces the contents of both vectors and does not append
    // to them.
    std::vector<std::string> names{"stale"};
    std::vector<std::string> contents{"stale"};
    ASSERT_TRUE(driver->getReportResults(kvr::TEXT, names, contents));
    // Exactly one name comes back although the log is also a stream of this run, which shows that
    // the log is left out.
    EXPECT_EQ(names, std::vector<std::string>{"report.txt"});
    EXPECT_EQ(contents, std::vector<std::string>{"report text"});
    // With no HTML stream the call returns false and still empties both vectors, so the text
    // results cannot be mistaken for HTML.
    EXPECT_FALSE(driver->getReportResults(kvr::HTML, names, contents));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(contents.empty());
}

// A run for the host ends as the batch program's do: a measure the
// catalogue lacks, whose file is never written, fails it, and the log names
// the measure and the file.
TEST_F(ScriptDriver, MeasureTheCatalogueLacksFailsTheRun)
{
    test_support::ScratchDirectory scratch("velk_jni_driver");
    auto driver = makeDriver("<measures><measure id=\"betweenessCentrality\"><input><matrix id=\"g\"/></input><output>"
                             "<nodeLevel filename=\"" + scratch.file("b.csv") + "\" format=\"csv\"/></output></measure>"
                             "</measures>");
    jni::VelkScriptLoader loader(driver->getMeasureScript(), driver->getVelkScript(), env);
    loader.series.attach(srChainSeries(env, 2));
    driver->scriptLoader = &loader;
    SrConsole console;
    // The failure comes back as false and not as an exception, so the log can still be fetched
    // afterwards.
    EXPECT_FALSE(driver->run(env)) << console.str();
    std::string log;
    ASSERT_TRUE(driver->getLogfile(log));
    EXPECT_TRUE(srContains(log, "The run could not write all of its output:")) << log;
    EXPECT_TRUE(srContains(log, "The catalogue has no measure betweenessCentrality: it was not computed")) << log;
    EXPECT_FALSE(std::filesystem::exists(scratch.file("b.csv")));
}

TEST_F(ScriptDriver, LogfileBeforeTheRunIsMissing)
{
    auto driver = makeDriver("");
    SrConsole console;
    std::string log = "stale";
    EXPECT_FALSE(driver->getLogfile(log));
    // The output string is cleared even on failure, so a caller never sees the text it held
    // before.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(srContains(console.str(), "Stream does not exist: \n")) << console.str();
}

TEST_F(ScriptDriver, MalformedScriptTextIsRefused)
{
    jni::VelkDriver driver(srCatalogue());
    // Only the start of the message is fixed; the parser's own description follows it.
    EXPECT_EQ(jvm_test::failureOf([&] { driver.parseVelkScript("<velkScript><input>"); }).rfind(
                  "Could not parse the analysis script: ", 0),
              0u);
    std::string deep;
    // 300 levels exceed the limit of 256. The elements are also never closed, but the message
    // about the depth must win over the one about malformed XML.
    for (int i = 0; i < 300; ++i) deep += "<a>";
    jni::VelkDriver nested(srCatalogue());
    EXPECT_EQ(jvm_test::failureOf([&] { nested.parseVelkScript(deep); }),
              "The XML document analysis script is nested deeper than 256 elements.");
}

TEST_F(ScriptDriver, ReportNetworksComeBackAsNewMetaMatricesInOrder)
{
    auto driver = makeDriver("");
    jni::EngineNetwork first;
    first.id = "first";
    auto agents = first.addNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), 2);
    agents->setNodeId(0, "a");
    agents->setNodeId(1, "b");
    jni::EngineNetwork second;
    second.id = "second";
    driver->saveReportNetworkOutput("one", {first});
    driver->saveReportNetworkOutput("two", {second});
    // An empty list adds nothing: one, one and zero networks make the two asserted next.
    driver->saveReportNetworkOutput("three", {});
    ASSERT_EQ(driver->reportNetworks.size(), 2u);

    jni::ExecuteVelkScript worker(env, nullptr);
    std::stringstream errors;
    SrConsole console;
    jobject result = worker.getReportResults(*driver, true, errors);
    // The driver has not run here; the networks were saved by hand, so this checks only the
    // packing into the Java result.
    ASSERT_NE(result, nullptr);
    jobjectArray networks = arrayField(result, "metaMatrices", "[Lulv/brenn/pellan/metamatrix/MetaMatrix;");
    ASSERT_NE(networks, nullptr);
    ASSERT_EQ(env->GetArrayLength(networks), 2);
    EXPECT_EQ(srJavaId(env, env->GetObjectArrayElement(networks, 0)), "first");
    EXPECT_EQ(srJavaId(env, env->GetObjectArrayElement(networks, 1)), "second");
    // Kinds of output that were not produced are null in the result, not empty arrays.
    EXPECT_EQ(arrayField(result, "txtResults", "[Ljava/lang/String;"), nullptr);
    EXPECT_EQ(arrayField(result, "htmlResults", "[Ljava/lang/String;"), nullptr);
    // A failed run hands back no networks.
    jobject failed = worker.getReportResults(*driver, false, errors);
    // The driver still holds both networks, so it is the false flag alone that keeps them out of
    // the result.
    EXPECT_EQ(arrayField(failed, "metaMatrices", "[Lulv/brenn/pellan/metamatrix/MetaMatrix;"), nullptr);
    EXPECT_FALSE(success(failed));
}

TEST_F(ScriptDriver, FailuresRecordedOnReportsFailTheRun)
{
    SrProbeFactory factory;
    auto driver = makeDriver("<measures><measure id=\"outDegreeCentrality\"/></measures><reports>"
                             "<report id=\"probe\" filename=\"probe_out\"><formats><format>text</format>"
                             "</formats></report></reports>",
                             &factory);
    jni::VelkScriptLoader loader(driver->getMeasureScript(), driver->getVelkScript(), env);
    loader.series.attach(srChainSeries(env, 2));
    driver->scriptLoader = &loader;
    jni::ExecuteVelkScript worker(env, nullptr);
    SrConsole console;
    // runDriver() turns every outcome into a result object, so the host learns of failures from
    // the flag and the log.
    jobject result = worker.runDriver(*driver);
    EXPECT_FALSE(success(result));
    const std::string log = field(result, "log");
    EXPECT_TRUE(srContains(log, "Report probe could not compute the measure outDegreeCentrality: computer broke"))
        << log;
    // Both failures must be in the log: the first recorded one may not hide the second.
    EXPECT_TRUE(srContains(log, "Report probe failed: the chart could not be drawn")) << log;
    // The script asked for text, but a failed run hands back no report texts.
    EXPECT_EQ(arrayField(result, "txtResults", "[Ljava/lang/String;"), nullptr);
}

TEST_F(ScriptDriver, OutOfMemoryDuringTheRunReachesTheLog)
{
    SrProbeFactory factory;
    // Must be set before the run, as the factory checks it only when the driver passes it the
    // catalogue.
    factory.failWithoutMemory = true;
    auto driver = makeDriver("", &factory);
    jni::VelkScriptLoader loader(driver->getMeasureScript(), driver->getVelkScript(), env);
    loader.series.attach(srChainSeries(env, 1));
    driver->scriptLoader = &loader;
    jni::ExecuteVelkScript worker(env, nullptr);
    SrConsole console;
    jobject result = worker.runDriver(*driver);
    EXPECT_FALSE(success(result));
    // The host's log gets a readable sentence, while the console keeps the name of the original
    // exception for diagnosis.
    EXPECT_TRUE(srContains(field(result, "log"), "There is not enough memory to finish the operation."))
        << field(result, "log");
    EXPECT_TRUE(srContains(console.str(), "std::exception was thrown: std::bad_alloc - re-throwing kvr_exception"))
        << console.str();
}

}  // namespace
