/*
 * Walks a Java series of meta-matrices and turns each element into an engine network for a script
 * run. Each step refills one reused cache, so what getFirst or getNext hands out holds only until
 * the next step; load pushes each network onto netCaches before moving on. While the loader is
 * shared with reports, getFirst, getNext, clear and load are passed to a separate report walk,
 * which leaves the loader's own iterator and caches alone. The loader holds JNI local references,
 * so it is bound to the thread and native call its JNIEnv came from.
 */
#include "kelvra/kvr_exception.h"
#include "velkJni/jni_script_run.h"
#include "velkJni/jnicommon.h"

namespace jni {

VelkScriptLoader::VelkScriptLoader(const CMeasureScript& catalogue_, const CVelkScript& script_, JNIEnv* environment)
    : CVelkScriptLoader(catalogue_, script_), env(environment), series(environment), iterator(environment),
      currentCache(catalogue_)
{
}

VelkScriptLoader::~VelkScriptLoader()
{
    releaseCurrentMetaMatrix();
    releaseIterator();
    // The series object is the caller's; only the class looked up here is ours.
    if (series.javaClass != nullptr) env->DeleteLocalRef(series.javaClass);
}

void VelkScriptLoader::releaseCurrentMetaMatrix()
{
    if (currentMetaMatrix != nullptr) env->DeleteLocalRef(currentMetaMatrix);
    currentMetaMatrix = nullptr;
}

void VelkScriptLoader::releaseIterator()
{
    if (iterator.object != nullptr) env->DeleteLocalRef(iterator.object);
    if (iterator.javaClass != nullptr) env->DeleteLocalRef(iterator.javaClass);
    // The fresh wrapper has a null object, which next() tests, and a second release cannot delete
    // the same reference twice.
    iterator = IteratorWrapper(env);
}

// Only the series is taken over, not the iterator or the loaded networks, so the copy has to start
// with getFirst or load. The caller owns the returned pointer.
CVelkScriptLoader* VelkScriptLoader::clone()
{
    auto* copy = new VelkScriptLoader(*catalogue, *getVelkScript(), env);
    if (series.object != nullptr) copy->series.attach(series.object);
    return copy;
}

int VelkScriptLoader::getNetworkCount() const
{
    if (series.object == nullptr) return 0;
    return series.size();
}

std::unique_ptr<CVelkScriptLoader> VelkScriptLoader::createReportWalk() const
{
    auto walk = std::make_unique<VelkScriptLoader>(*catalogue, *getVelkScript(), env);
    if (series.object != nullptr) walk->series.attach(series.object);
    return walk;
}

void VelkScriptLoader::clear()
{
    if (sharedWithReports()) {
        if (CVelkScriptLoader* walk = reportWalkInProgress()) walk->clear();
        return;
    }
    while (!netCaches.empty()) netCaches.erase(netCaches.end() - 1);
    current = 0;
    currentCache.getMeasureCache().store.clear();
    currentCache.net().clear();
    releaseCurrentMetaMatrix();
}

CNetCache* VelkScriptLoader::getFirst()
{
    if (sharedWithReports()) return startReportWalk().getFirst();
    // The wrapper's own class and object references are replaced, not piled up.
    IteratorWrapper fresh = series.iterator();
    // The old iterator is released only after the series has delivered a new one, so a throw there
    // leaves the loader as it was.
    releaseIterator();
    iterator = fresh;
    return next();
}

CNetCache* VelkScriptLoader::getNext()
{
    if (sharedWithReports()) {
        CVelkScriptLoader* walk = reportWalkInProgress();
        return walk != nullptr ? walk->getNext() : nullptr;
    }
    return next();
}

CNetCache* VelkScriptLoader::next()
{
    currentCache.getMeasureCache().store.clear();
    currentCache.net().clear();
    // Before any walk there is nothing to hand out.
    if (iterator.object == nullptr || !iterator.hasNext()) return nullptr;
    jobject element = iterator.next();
    // Reached only when a new element has arrived, so the last element stays held at the end of a
    // walk. load() relies on this for a series of one.
    releaseCurrentMetaMatrix();
    currentMetaMatrix = element;

    {
        // The reader's own references end with this frame.
        LocalFrame frame(env, 16);
        MetaMatrixMarshaller<EngineNetwork> reader(env);
        reader.applyTreatAs = true;
        reader.readGraphs = true;
        reader.readProperties = readProperties;
        reader.readSources = readSources;
        reader.setMetaMatrixElement(currentMetaMatrix);
        const CVelkScript::Transform& transform = getVelkScript()->getInputTransform();
        reader.marshall(transform.parameters.subsetNodes, transform.parameters.subsetGraphs, currentCache.net());
    }
    getVelkScript()->getInputTransform().compute(currentCache.net());
    return &currentCache;
}

void VelkScriptLoader::load()
{
    if (sharedWithReports()) {
        startReportWalk().load();
        return;
    }
    clear();
    if (series.object == nullptr) return;
    for (CNetCache* cache = getFirst(); cache != nullptr; cache = getNext())
        netCaches.push_back(static_cast<CMutableNetCache&>(*cache));
    current = netCaches.size();
    // Reports write into the element only when it is the one network.
    if (netCaches.size() > 1) releaseCurrentMetaMatrix();
}

}  // namespace jni
