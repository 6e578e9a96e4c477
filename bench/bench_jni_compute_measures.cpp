// Five node-level measures over a series of 50 meta-networks of 10,000 nodes
// (50,000 random links each), held by the stand-in Java host and computed
// through Measures.computeMeasures. The peer is what the host would do
// otherwise: write the networks as DyNetML and run the velk program on a
// script naming the files and a node-level CSV file per measure
// (BM_VelkProgramPeer times the program's run; the networks are written
// once, untimed, by the first benchmark that needs them).
// Run each benchmark in a process of its own (--benchmark_filter).

#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "kelvra/dynetml/dynetml_writer.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Measures_computeMeasures(JNIEnv* env, jclass,
                                                                                       jobject series, jstring script,
                                                                                       jobject queue);

namespace {

using Net = jni::EngineNetwork;

constexpr int NETWORKS = 50;
constexpr int NODES = 10000;
constexpr int LINKS = 50000;
const std::string PEER_DIR = "/tmp/velk_bench_jni_compute_measures";
const char* const MEASURE_IDS[] = {"totalDegreeCentrality", "inDegreeCentrality", "outDegreeCentrality",
                                    "eigenvectorCentrality", "clusteringCoefficient"};

// The measures as the bridge is asked for them; with a node-level CSV file
// each for the peer, since velk computes no measure that has neither an
// output nor a report to go to.
std::string measures(bool nodeLevelFiles)
{
    std::string text = "<measures>";
    for (const char* id : MEASURE_IDS) {
        text += std::string("<measure id=\"") + id + "\"";
        if (nodeLevelFiles)
            text += "><output><nodeLevel filename=\"" + PEER_DIR + "/" + id + ".csv\" format=\"csv\"/></output></measure>";
        else
            text += "/>";
    }
    return text + "</measures>";
}

// The peer extends an existing node-level file, so every run starts without
// them.
void removeMeasureFiles()
{
    for (const char* id : MEASURE_IDS) std::filesystem::remove(PEER_DIR + "/" + id + ".csv");
}

JNIEnv* env()
{
    static JNIEnv* environment = [] {
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        std::string classPath = std::string("-Djava.class.path=") + VELK_JNI_HOST_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = &classPath[0];
        options[1].optionString = const_cast<char*>("-Xmx4g");
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        arguments.nOptions = 2;
        arguments.options = options;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &arguments) != JNI_OK)
            throw std::runtime_error("Could not start the JVM.");
        jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        return e;
    }();
    return environment;
}

// The host's series, generated once with the record of stand-in calls off.
jobject series()
{
    static jobject held = [] {
        JNIEnv* e = env();
        jclass calls = e->FindClass("velkjni/standin/Calls");
        e->CallStaticVoidMethod(calls, e->GetStaticMethodID(calls, "setRecording", "(Z)V"), JNI_FALSE);
        jclass generated = e->FindClass("velkjni/standin/Generated");
        jmethodID random =
            e->GetStaticMethodID(generated, "random", "(IIJ)Lulv/brenn/pellan/metamatrix/MetaMatrix;");
        jclass listClass = e->FindClass("velkjni/standin/ListSeries");
        jobject list = e->NewObject(listClass, e->GetMethodID(listClass, "<init>", "()V"));
        jmethodID add =
            e->GetMethodID(listClass, "add", "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;");
        for (int i = 0; i < NETWORKS; ++i) {
            jobject metaMatrix = e->CallStaticObjectMethod(generated, random, NODES, LINKS, static_cast<jlong>(1000 + i));
            if (e->ExceptionCheck() || metaMatrix == nullptr) throw std::runtime_error("Could not generate a network.");
            e->DeleteLocalRef(e->CallObjectMethod(list, add, metaMatrix));
            e->DeleteLocalRef(metaMatrix);
        }
        return e->NewGlobalRef(list);
    }();
    return held;
}

// The peer's DyNetML files and script, written once from the same networks.
const std::string& peerScript()
{
    static const std::string script = [] {
        JNIEnv* e = env();
        std::filesystem::create_directories(PEER_DIR);
        jclass listClass = e->FindClass("velkjni/standin/ListSeries");
        jobject iterator = e->CallObjectMethod(series(), e->GetMethodID(listClass, "iterator", "()Ljava/util/Iterator;"));
        jclass iteratorClass = e->FindClass("java/util/Iterator");
        jmethodID next = e->GetMethodID(iteratorClass, "next", "()Ljava/lang/Object;");
        std::string input;
        for (int i = 0; i < NETWORKS; ++i) {
            jobject metaMatrix = e->CallObjectMethod(iterator, next);
            Net network;
            jni::MetaMatrixMarshaller<Net> reader(e);
            reader.marshall(metaMatrix, network);
            e->DeleteLocalRef(metaMatrix);
            const std::string file = PEER_DIR + "/net" + std::to_string(i) + ".xml";
            CDynetmlWriterT<Net>().write(network, file);
            input += "<metaMatrix id=\"net" + std::to_string(i) + "\" filename=\"" + file + "\"/>";
        }
        const std::string path = PEER_DIR + "/script.xml";
        std::ofstream(path) << "<velkScript><input>" << input << "</input><output>" << measures(true)
                            << "</output></velkScript>\n";
        return path;
    }();
    return script;
}

void BM_JniComputeMeasures(benchmark::State& state)
{
    JNIEnv* e = env();
    series();
    const std::string script = "<velkScript><input/><output>" + measures(false) + "</output></velkScript>";
    for (auto _ : state) {
        e->PushLocalFrame(16);
        jobject result = Java_ulv_brenn_pellan_dll_Measures_computeMeasures(e, nullptr, series(),
                                                                            e->NewStringUTF(script.c_str()), nullptr);
        if (result == nullptr) state.SkipWithError("computeMeasures answered null");
        e->PopLocalFrame(nullptr);
    }
}

void BM_VelkProgramPeer(benchmark::State& state)
{
    const std::string script = peerScript();
    const std::string command = std::string(VELK_PROGRAM) + " -m " + VELK_SOURCE_DIR +
                                "/velkLib/data/velk_xml_measures.xml -s " + script + " -l " + PEER_DIR +
                                "/log.txt > " + PEER_DIR + "/console.txt 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        removeMeasureFiles();
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("velk failed");
    }
    // A run that wrote no values measured nothing.
    for (const char* id : MEASURE_IDS)
        if (!std::filesystem::exists(PEER_DIR + "/" + id + ".csv"))
            state.SkipWithError((std::string("velk wrote no ") + id + " values").c_str());
}

}  // namespace

BENCHMARK(BM_JniComputeMeasures)->Unit(benchmark::kMillisecond)->Iterations(3);
// One run: each network's save reads back and rewrites the node-level
// files of the networks before it, so a run is long (the time grows with
// the square of the series length).
BENCHMARK(BM_VelkProgramPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
