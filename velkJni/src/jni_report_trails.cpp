/*
 * Builds the trails report's network through a Java builder that gathers state across calls. The
 * report creates the builder's trail settings when it starts, feeds it the host's meta-network for
 * each period, and at close reads the finished trail back into the engine's network. The calls
 * depend on that order, because they all act on the same Java object. Errors from the setup calls
 * come back as a message text, which is turned into an exception.
 */
#include <iostream>

#include "kelvra/kvr_exception.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_report_subclasses.h"
#include "velkJni/jnicommon.h"

namespace jni {

void TrailBuilder::initializeMethods()
{
    createMethod("setEgoNodeIds", "setEgoNodeIds", "([Ljava/lang/String;)V");
    createMethod("setTargetNodeIds", "setTargetNodeIds", "(Ljava/lang/String;[Ljava/lang/String;)V");
    createMethod("create", "create", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    createMethod("populateTrail", "populateTrail",
                 "(Lulv/brenn/pellan/metamatrix/MetaMatrix;Ljava/lang/String;Ljava/lang/String;)Z");
    createMethod("createTrailMetaNetwork", "createTrailMetaNetwork",
                 "(IZZLjava/lang/String;I)Lulv/brenn/pellan/metamatrix/MetaMatrix;");
    createMethod("getErrorMessage", "getErrorMessage", "()Ljava/lang/String;");
}

// Makes the class lookup and the Java object on first use and keeps them afterwards, so later
// calls meet the state that earlier ones left. The class must come first, as the object is created
// from it.
void TrailBuilder::ensureObject()
{
    if (javaClass == nullptr) initialize();
    if (object == nullptr) attach(createObject());
}

// An empty message counts as success; other text becomes the exception's message.
void TrailBuilder::throwAnyErrorMessage()
{
    const std::string message = stringMethod("getErrorMessage");
    if (!message.empty()) throw kvr_exception(message);
}

void TrailBuilder::create(const kvr::NodeSetID& nodeset, const std::string& dateMode)
{
    // Done before the frame opens: a local reference created inside the frame would end with it,
    // but the builder object has to last for the following calls.
    ensureObject();
    {
        LocalFrame frame(env, 16);
        callVoid("create", newJString(env, nodeset.id), newJString(env, nodeset.type),
                 newJString(env, dateMode));
    }
    // Asked after the block has closed, when the strings made for the call are already released.
    throwAnyErrorMessage();
}

void TrailBuilder::setEgoNodeIds(const std::vector<std::string>& ids)
{
    ensureObject();
    {
        LocalFrame frame(env, 16);
        callVoid("setEgoNodeIds", createStringObjectArray(env, ids));
    }
    throwAnyErrorMessage();
}

void TrailBuilder::setTargetNodeIds(const std::string& nodeset, const std::vector<std::string>& ids)
{
    ensureObject();
    {
        LocalFrame frame(env, 16);
        callVoid("setTargetNodeIds", newJString(env, nodeset), createStringObjectArray(env, ids));
    }
    throwAnyErrorMessage();
}

// Answers with the host's boolean alone; the error message is not fetched here.
bool TrailBuilder::populateTrail(jobject metaMatrix, const std::string& stateGraphId,
                                 const std::string& trailId)
{
    ensureObject();
    LocalFrame frame(env, 16);
    return callBool("populateTrail", metaMatrix, newJString(env, stateGraphId), newJString(env, trailId));
}

bool TrailBuilder::createTrailMetaNetwork(int dimension, bool translate, bool compress,
                                          const std::string& durationUnit, int restartInterval,
                                          EngineNetwork& network)
{
    ensureObject();
    {
        LocalFrame frame(env, 16);
        // The casts give each argument the exact JNI type that the descriptor names.
        jobject trail = callObject("createTrailMetaNetwork", static_cast<jint>(dimension),
                                   static_cast<jboolean>(translate ? JNI_TRUE : JNI_FALSE),
                                   static_cast<jboolean>(compress ? JNI_TRUE : JNI_FALSE),
                                   newJString(env, durationUnit), static_cast<jint>(restartInterval));
        // A null trail gives false without asking for the error message. A kvr_exception while
        // reading the trail is printed and also gives false, so the message is asked for only
        // after a complete read.
        if (trail == nullptr) return false;
        try {
            MetaMatrixMarshaller<EngineNetwork> reader(env);
            reader.marshall(trail, network);
        } catch (const kvr_exception& failure) {
            failure.dumpStack(std::cout);
            std::cout << std::endl << std::flush;
            return false;
        }
    }
    throwAnyErrorMessage();
    return true;
}

ReportTrails::ReportTrails(const CMeasureScript& measureScript, const CVelkScript& velkScript, JNIEnv* env)
    : JniReport<CReportTrails>(measureScript, velkScript, env), builder(env)
{
}

ReportTrails::~ReportTrails() = default;

// The base class runs first, then create opens the builder with the ego nodeset and date mode
// before the ego and target node ids are handed over.
void ReportTrails::init()
{
    CReportTrails::init();
    builder.create(trailParameters.egoNodeSetId, trailParameters.dateMode);
    builder.setEgoNodeIds(trailParameters.egoNodeIds);
    builder.setTargetNodeIds(trailParameters.stateNodeSetId.id, trailParameters.stateNodeIds);
}

void ReportTrails::init(CNetCache& cache)
{
    jobject metaMatrix = currentMetaMatrix(*this);
    // Without the period's own meta-network the builder would miss it.
    if (metaMatrix == nullptr)
        throw kvr_exception("The " + getReportName() +
                            " report needs the host's meta-network of each period.");
    // The period's network goes to the builder before the base class handles the same period.
    builder.populateTrail(metaMatrix, trailParameters.stateGraphId.id, trailParameters.trailId);
    CReportTrails::init(cache);
}

// The trail is read into the trail cache's network before the base class closes, so the base class
// finds it there.
void ReportTrails::close()
{
    builder.createTrailMetaNetwork(trailParameters.dimension, trailParameters.translate,
                                   trailParameters.compress, trailParameters.transitionDurationUnit,
                                   static_cast<int>(trailParameters.restartInterval), trailCache.net());
    CReportTrails::close();
}

}  // namespace jni
