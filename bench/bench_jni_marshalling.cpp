// Copies a generated meta-network of 100,000 nodes and 1,000,000 edges, held
// by the stand-in Java host, into the engine through the bridge (on the bulk
// and on the row-by-row edge path) and writes it back into a new host
// meta-network. The peer is what the host would do otherwise: write the
// network as DyNetML and let the engine load the file; BM_DynetmlLoadPeer
// times that load of the same network.
//
// peakMB is the largest growth of the resident set during one iteration
// (the kernel's high-water mark is reset before each). Run each benchmark in
// a process of its own (--benchmark_filter) so that the peer's figure does not
// include a JVM: the first JVM benchmark writes the DyNetML file the peer reads.

#include <benchmark/benchmark.h>
#include <jni.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"

namespace {

using Net = jni::EngineNetwork;

constexpr int NODES = 100000;
constexpr int LINKS = 1000000;
const std::string PEER_FILE = "/tmp/velk_bench_jni_marshalling.xml";

long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}

// Resets the high-water mark; answers the resident set now (kB).
long startPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKb("VmRSS");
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
        return e;
    }();
    return environment;
}

jclass generatedClass()
{
    static jclass type = static_cast<jclass>(env()->NewGlobalRef(env()->FindClass("velkjni/standin/Generated")));
    return type;
}

// The host's meta-network, generated once; recording of stand-in calls off.
jobject generated()
{
    static jobject metaMatrix = [] {
        JNIEnv* e = env();
        jclass calls = e->FindClass("velkjni/standin/Calls");
        e->CallStaticVoidMethod(calls, e->GetStaticMethodID(calls, "setRecording", "(Z)V"), JNI_FALSE);
        jmethodID random = e->GetStaticMethodID(generatedClass(), "random",
                                                "(IIJ)Lulv/brenn/pellan/metamatrix/MetaMatrix;");
        jobject local = e->CallStaticObjectMethod(generatedClass(), random, NODES, LINKS, static_cast<jlong>(12345));
        if (e->ExceptionCheck() || local == nullptr) throw std::runtime_error("Could not generate the network.");
        return e->NewGlobalRef(local);
    }();
    return metaMatrix;
}

void setSparse(bool sparse)
{
    JNIEnv* e = env();
    jmethodID method = e->GetStaticMethodID(generatedClass(), "setSparse", "(Lulv/brenn/pellan/metamatrix/MetaMatrix;Z)V");
    e->CallStaticVoidMethod(generatedClass(), method, generated(), sparse ? JNI_TRUE : JNI_FALSE);
}

// The engine copy, read once; also writes the peer's DyNetML file.
const Net& engineCopy()
{
    static const Net network = [] {
        Net n;
        jni::MetaMatrixMarshaller<Net> reader(env());
        reader.marshall(generated(), n);
        CDynetmlWriterT<Net>().write(n, PEER_FILE);
        return n;
    }();
    return network;
}

void report(benchmark::State& state, long peakKb)
{
    state.counters["edges/s"] = benchmark::Counter(static_cast<double>(LINKS) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["peakMB"] = static_cast<double>(peakKb) / 1024.0;
}

bool peerFileExists()
{
    struct stat info {};
    return stat(PEER_FILE.c_str(), &info) == 0;
}

void read(benchmark::State& state, bool sparse)
{
    // Without a warm-up read when the peer's file is there, so that the first
    // iteration's growth is the read's own.
    if (!peerFileExists()) engineCopy();
    setSparse(sparse);
    long peak = 0;
    for (auto _ : state) {
        env()->PushLocalFrame(16);
        const long before = startPeak();
        {
            Net network;
            jni::MetaMatrixMarshaller<Net> reader(env());
            reader.marshall(generated(), network);
            benchmark::DoNotOptimize(network.graphs.size());
            peak = std::max(peak, statusKb("VmHWM") - before);
        }
        env()->PopLocalFrame(nullptr);
    }
    report(state, peak);
}

void BM_JniReadBulk(benchmark::State& state) { read(state, true); }
void BM_JniReadRows(benchmark::State& state) { read(state, false); }

void BM_JniWrite(benchmark::State& state)
{
    const Net& network = engineCopy();
    long peak = 0;
    for (auto _ : state) {
        env()->PushLocalFrame(16);
        const long before = startPeak();
        jni::NetworkMarshaller<Net> writer(env());
        benchmark::DoNotOptimize(writer.marshall(network, std::string()));
        peak = std::max(peak, statusKb("VmHWM") - before);
        env()->PopLocalFrame(nullptr);
    }
    report(state, peak);
}

void BM_DynetmlLoadPeer(benchmark::State& state)
{
    if (!peerFileExists()) engineCopy();
    long peak = 0;
    for (auto _ : state) {
        const long before = startPeak();
        {
            Net net;
            CDynetmlSaxReaderT<Net> reader;
            reader.initialize(net.loadOptions, net);
            reader.parse(PEER_FILE);
            benchmark::DoNotOptimize(net.graphs.size());
            peak = std::max(peak, statusKb("VmHWM") - before);
        }
    }
    report(state, peak);
}

}  // namespace

BENCHMARK(BM_JniReadBulk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JniReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JniWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DynetmlLoadPeer)->Unit(benchmark::kMillisecond)->Iterations(3);
