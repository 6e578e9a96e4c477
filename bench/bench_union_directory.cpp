// The directory union of the bridge (UnionAlgorithms.computeUnionDirectory,
// called as the Java host calls it, in a JVM started by the benchmark) over
// 200 generated DyNetML files of 2,000 agents and 10,000 links each, on one
// and on eight worker threads; and the peer: the velk program unioning the
// same 200 files in one analysis script (the process run included: start-up,
// catalogue, loading, union, saving the union).
//
// The files are written once to /tmp/velk_bench_union/. Run the bridge and
// the peer in processes of their own (--benchmark_filter) when memory matters.

#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

// The export, as the host's class binds it.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_UnionAlgorithms_computeUnionDirectory(JNIEnv*, jclass,
                                                                                                    jstring, jobject,
                                                                                                    jobject);

namespace {

constexpr int FILES = 200;
constexpr int NODES = 2000;
constexpr int LINKS = 10000;
const std::string DIR = "/tmp/velk_bench_union";
const std::string OUT = "/tmp/velk_bench_union_out";

std::string fileName(int f)
{
    char name[32];
    std::snprintf(name, sizeof(name), "u%03d.xml", f);
    return DIR + "/" + name;
}

// Each file: agents drawn from a pool of 3,000 (so files overlap), and
// distinct random links with values 1 to 5.
void writeFiles()
{
    static bool written = false;
    if (written) return;
    std::filesystem::create_directories(DIR);
    std::mt19937 random(103);
    for (int f = 0; f < FILES; ++f) {
        std::set<int> agents;
        while (static_cast<int>(agents.size()) < NODES) agents.insert(static_cast<int>(random() % 3000));
        const std::vector<int> ids(agents.begin(), agents.end());
        std::string text = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DynamicMetaNetwork id=\"u" +
                           std::to_string(f) + "\">\n<MetaNetwork id=\"u" + std::to_string(f) +
                           "\">\n<nodes>\n<nodeclass type=\"agent\" id=\"agent\">\n";
        for (int id : ids) text += "<node id=\"a" + std::to_string(id) + "\"/>\n";
        text += "</nodeclass>\n</nodes>\n<networks>\n<network sourceType=\"agent\" source=\"agent\" "
                "targetType=\"agent\" target=\"agent\" id=\"g\" isDirected=\"true\">\n";
        std::set<std::pair<int, int> > links;
        while (static_cast<int>(links.size()) < LINKS)
            links.emplace(static_cast<int>(random() % NODES), static_cast<int>(random() % NODES));
        for (const auto& link : links)
            text += "<link source=\"a" + std::to_string(ids[static_cast<std::size_t>(link.first)]) + "\" target=\"a" +
                    std::to_string(ids[static_cast<std::size_t>(link.second)]) + "\" value=\"" +
                    std::to_string(1 + static_cast<int>(random() % 5)) + "\"/>\n";
        text += "</network>\n</networks>\n</MetaNetwork>\n</DynamicMetaNetwork>\n";
        std::ofstream(fileName(f)) << text;
    }
    written = true;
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

// The host's parameters: sum of edge values, the given thread count.
jobject parameters(JNIEnv* e, int threads)
{
    jclass type = e->FindClass("ulv/brenn/pellan/dll/UnionAlgorithms$UnionParameters");
    jobject object = e->NewObject(type, e->GetMethodID(type, "<init>", "()V"));
    e->SetIntField(object, e->GetFieldID(type, "numberOfThreads", "I"), threads);
    e->DeleteLocalRef(type);
    return object;
}

void BM_BridgeDirectoryUnion(benchmark::State& state)
{
    writeFiles();
    JNIEnv* e = env();
    const int threads = static_cast<int>(state.range(0));
    int count = 0;
    for (auto _ : state) {
        e->PushLocalFrame(64);
        jstring dir = e->NewStringUTF(DIR.c_str());
        jobject result = Java_ulv_brenn_pellan_dll_UnionAlgorithms_computeUnionDirectory(e, nullptr, dir,
                                                                                        parameters(e, threads), nullptr);
        if (result == nullptr) {
            state.SkipWithError("the union answered null");
            e->PopLocalFrame(nullptr);
            break;
        }
        jclass type = e->GetObjectClass(result);
        count = e->GetIntField(result, e->GetFieldID(type, "count", "I"));
        e->PopLocalFrame(nullptr);
    }
    if (count != FILES) state.SkipWithError("the union did not count every file");
    state.counters["files"] = count;
}
BENCHMARK(BM_BridgeDirectoryUnion)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// velk with one script: every file an input meta-network, the union of all of
// them saved as DyNetML.
void BM_VelkScriptUnion(benchmark::State& state)
{
    writeFiles();
    std::filesystem::create_directories(OUT);
    const std::string script = OUT + "/union_script.xml";
    {
        std::ofstream out(script);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<script>\n<input>\n";
        for (int f = 0; f < FILES; ++f)
            out << "<metaMatrix id=\"u" << f << "\" filename=\"" << fileName(f) << "\"/>\n";
        out << "</input>\n<output>\n<metaMatrices>\n<metaMatrix id=\"all\" filename=\"" << OUT
            << "/union.xml\">\n<union>\n";
        for (int f = 0; f < FILES; ++f) out << "<metaMatrix id=\"u" << f << "\"/>\n";
        out << "</union>\n</metaMatrix>\n</metaMatrices>\n</output>\n</script>\n";
    }
    const std::string command = std::string("cd ") + OUT + " && " + VELK_PROGRAM + " -m " + VELK_CATALOGUE + " -s " +
                                script + " > " + OUT + "/velk_output.txt 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("velk failed; see /tmp/velk_bench_union_out/velk_output.txt");
            break;
        }
    }
}
BENCHMARK(BM_VelkScriptUnion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
