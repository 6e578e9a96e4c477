/*
 * Runs a measure script over a series of host networks and hands the computed values back as one
 * Java result object. The driver walks the series through a loader bound for the length of the
 * run, and each network it is given to save has its measures computed and added to a shared value
 * store. Once the run is over, the result factory turns that store into host objects: periods
 * first, then node classes, then network, graph and node values. The result is therefore asked for
 * after the run, since it reads what the run has gathered.
 */
#include "velkJni/jni_compute_measures.h"

#include <map>

#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jnicommon.h"

namespace jni {

// ---------------------------------------------------------------------------
// Driver

ComputeMeasuresVelkDriver::ComputeMeasuresVelkDriver(const MeasureScript& catalogue, JNIEnv* environment)
    : VelkDriver(catalogue), env(environment)
{
}

// Computes the script's measures on this network and records them. With no measures, or after a
// cancel, the computation is skipped, but the network is still passed to the value store.
void ComputeMeasuresVelkDriver::saveOutputNetwork(const CNetCache& cache)
{
    // The set holds every measure the script names; the batch run computes
    // only those whose outputs or reports ask for them. The loaders' caches
    // are mutable ones.
    std::vector<MeasureKey> keys;
    for (const CVelkScript::Measure& measure : velkScript.getScriptMeasures())
        keys.emplace_back(static_cast<const velk::Measure&>(measure));
    velk::CProgress& progress = getProgressMonitor();
    if (!keys.empty() && !progress.isCancelled())
        const_cast<CNetCache&>(cache).getOrComputeMeasuresInParallel(keys, false, progress);
    values.add(cache);
}

bool ComputeMeasuresVelkDriver::run(jobject series)
{
    VelkScriptLoader loader(measureScript, velkScript, env);
    loader.readSources = false;
    // One measure that needs nodeset properties is enough to have them read for the whole series.
    bool properties = false;
    for (const CVelkScript::Measure& measure : velkScript.getScriptMeasures())
        if (velk::measure_script::requiresNodesetProperties(measureScript, measure.id)) properties = true;
    loader.readProperties = properties;
    loader.series.attach(series);
    // The loader can count networks only after the series is attached.
    values.periods = loader.getNetworkCount();

    // The driver forgets the loader however the run ends.
    struct Binding {
        // A reference to the driver's own pointer, so the destructor resets the member itself.
        // Being declared after the loader, this guard is destroyed first, and the pointer never
        // outlives what it points to, even when the run throws.
        CVelkScriptLoader*& member;
        ~Binding() { member = nullptr; }
    } binding{scriptLoader};
    scriptLoader = &loader;
    return VelkDriver::run(env);
}

// Builds a new host object from the gathered values on each call.
jobject ComputeMeasuresVelkDriver::getResult()
{
    compute_measures::ResultFactory factory(env);
    return factory.create(values);
}

// ---------------------------------------------------------------------------
// Result

namespace compute_measures {

namespace {

// The $ separates nested classes in JNI names; these strings have to match the host's class
// nesting exactly.
const char* const kKeySignature = "Lulv/brenn/pellan/dll/Measures$ComputeMeasuresResult$MeasureKey;";
const char* const kNodeClassSignature = "Lulv/brenn/pellan/dll/Measures$ComputeMeasuresResult$NodeClass;";

}  // namespace

void ResultFactory::initializeMethods()
{
    createMethod("setTimePeriodData", "setTimePeriodData", "([Ljava/lang/String;[Ljava/lang/String;)V");
    // All arguments are strings or string arrays, so JNI would not notice two swapped ones. The
    // call in addNodeClass must keep the order id, type, node ids, titles.
    createMethod("addNodeClass", "addNodeClass",
                 std::string("(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)") +
                     kNodeClassSignature);
    createMethod("createMeasureKey", "createMeasureKey",
                 std::string("(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;"
                             "[Ljava/lang/String;)") +
                     kKeySignature);
    createMethod("addMetaNetworkMeasureValue", "addMetaNetworkMeasureValue",
                 std::string("(") + kKeySignature + "[[F[F)V");
    createMethod("addGraphMeasureValue", "addGraphMeasureValue", std::string("(") + kKeySignature + "[[F[F)V");
    createMethod("addNodeMeasureValue", "addNodeMeasureValue",
                 std::string("(") + kKeySignature + kNodeClassSignature + "[[F[F)V");
}

// Creates the result and fills it through its own Java methods. Node classes come before node
// values because those values refer to them by object.
jobject ResultFactory::create(const velk::dynamic::MeasureValues& values)
{
    jobject result = createObject();
    // The result is created and attached before the frame opens, so closing the frame leaves its
    // reference valid.
    attach(result);
    // The node classes stay until the last node-level value; keys go one by one.
    LocalFrame frame(env, 16 + static_cast<int>(values.nodeMaps.size()));
    setTimePeriodData(values.networkIds, values.networkDates);

    // Holds local references, usable only until the frame below is popped. The frame's capacity
    // counts one slot per node class for this reason.
    std::map<kvr::NodeSetID, jobject> nodeClasses;
    for (const auto& entry : values.nodeMaps) {
        nodeClasses[entry.first] =
            addNodeClass(entry.first.id, entry.first.type, entry.second.ids, entry.second.titles);
    }
    for (const auto& entry : values.networkMeasures) {
        jobject key = createMeasureKey(entry.first);
        addMetaNetworkMeasureValue(key, entry.second);
        // Deleting each key at once keeps the number of live references constant, however many
        // measures there are.
        env->DeleteLocalRef(key);
    }
    for (const auto& entry : values.graphMeasures) {
        jobject key = createMeasureKey(entry.first);
        addGraphMeasureValue(key, entry.second);
        env->DeleteLocalRef(key);
    }
    for (const auto& entry : values.nodeMeasures) {
        jobject key = createMeasureKey(entry.first);
        // A nodeset with no entry in nodeMaps yields a null class, which addNodeMeasureValue puts
        // to its own null check.
        const auto found = nodeClasses.find(entry.second.getNodesetId());
        addNodeMeasureValue(key, found != nodeClasses.end() ? found->second : nullptr, entry.second);
        env->DeleteLocalRef(key);
    }
    // Releases all the node classes together; nothing has to be carried out of the frame.
    frame.pop(nullptr);
    return result;
}

void ResultFactory::setTimePeriodData(const std::vector<std::string>& ids, const std::vector<std::string>& dates)
{
    LocalFrame frame(env, 16);
    callVoid("setTimePeriodData", createStringObjectArray(env, ids), createStringObjectArray(env, dates));
}

jobject ResultFactory::addNodeClass(const std::string& id, const std::string& type,
                                    const std::vector<std::string>& nodeIds, const std::vector<std::string>& titles)
{
    LocalFrame frame(env, 16);
    jobject nodeClass = callObject("addNodeClass", newJString(env, id), newJString(env, type),
                                   createStringObjectArray(env, nodeIds), createStringObjectArray(env, titles));
    if (nodeClass == nullptr) throw kvr_exception("Could not create node class for node class id: " + id);
    // Popping with the object gives the caller a reference that survives this frame, while the
    // strings and arrays made for the call are freed.
    return frame.pop(nodeClass);
}

// Flattens the engine key into plain string lists. Graphs and nodesets contribute only their ids,
// and parameters split into two parallel lists in which index i of names belongs to index i of
// values.
jobject ResultFactory::createMeasureKey(const velk::dynamic::MeasureKey& key)
{
    std::vector<std::string> graphs;
    for (const kvr::GraphID& graph : key.input.graphs) graphs.push_back(graph.id);
    std::vector<std::string> nodesets;
    for (const kvr::NodeSetID& nodeset : key.input.nodesets) nodesets.push_back(nodeset.id);
    std::vector<std::string> names;
    std::vector<std::string> parameterValues;
    for (const auto& parameter : key.input.parameters) {
        names.push_back(parameter.name);
        parameterValues.push_back(parameter.value);
    }
    return createMeasureKey(key.id, graphs, nodesets, names, parameterValues);
}

// The four lists have the same Java type, so their order here has to follow the signature given in
// initializeMethods: graphs, nodesets, parameter names, parameter values.
jobject ResultFactory::createMeasureKey(const std::string& id, const std::vector<std::string>& graphs,
                                        const std::vector<std::string>& nodesets,
                                        const std::vector<std::string>& names,
                                        const std::vector<std::string>& parameterValues)
{
    LocalFrame frame(env, 16);
    jobject key = callObject("createMeasureKey", newJString(env, id), createStringObjectArray(env, graphs),
                             createStringObjectArray(env, nodesets), createStringObjectArray(env, names),
                             createStringObjectArray(env, parameterValues));
    if (key == nullptr) throw kvr_exception("Could not create measure key for measure: " + id);
    return frame.pop(key);
}

// Network and graph values take the same arguments, so only the Java method name differs. The rows
// become a float[][] and the scales a float[].
void ResultFactory::addScalarValue(const char* method, jobject key, const velk::dynamic::MeasureValue& value)
{
    LocalFrame frame(env, 16);
    checkNotNull(key, "", "");
    checkNotNull(object, "", "");
    callVoid(method, key, create2DArray(env, value.rows), createFloatArray(env, value.scales));
}

void ResultFactory::addMetaNetworkMeasureValue(jobject key, const velk::dynamic::MeasureValue& value)
{
    addScalarValue("addMetaNetworkMeasureValue", key, value);
}

void ResultFactory::addGraphMeasureValue(jobject key, const velk::dynamic::MeasureValue& value)
{
    addScalarValue("addGraphMeasureValue", key, value);
}

// Kept apart from addScalarValue because the Java method takes the node class as a further
// argument between key and rows.
void ResultFactory::addNodeMeasureValue(jobject key, jobject nodeClass, const velk::dynamic::MeasureValue& value)
{
    LocalFrame frame(env, 16);
    checkNotNull(key, "", "");
    checkNotNull(nodeClass, "", "");
    checkNotNull(object, "", "");
    callVoid("addNodeMeasureValue", key, nodeClass, create2DArray(env, value.rows), createFloatArray(env, value.scales));
}

}  // namespace compute_measures

}  // namespace jni
