#pragma once
// Wrappers of the host's Java classes for one native call: each finds its
// class and caches the ids it needs under short names when initialised, and
// may act on one attached Java object. Every call into Java is followed by an
// exception check that turns a Java exception into a kvr_exception.

#include <jni.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "kelvra/identifiers.h"
#include "velkJni/jnicommon.h"

namespace jni {

class ClassWrapper {
public:
    explicit ClassWrapper(JNIEnv* env);

    // The Java class path with "/" separators.
    virtual std::string getClassName() const = 0;
    // Finds the class and caches the ids; does nothing once the class is set.
    virtual void initialize();
    virtual void initializeFields() {}
    virtual void initializeMethods() {}

    void createClass();
    void createMethod(const std::string& key, const std::string& javaName, const std::string& signature);
    void createStaticMethod(const std::string& key, const std::string& javaName, const std::string& signature);
    void createField(const std::string& name, const std::string& signature);
    jmethodID getMethod(const std::string& key) const;
    jmethodID getStaticMethod(const std::string& key) const;
    jfieldID getField(const std::string& name) const;

    void attach(jobject javaObject);
    // A no-argument String method of the attached object; null gives "".
    std::string stringMethod(const std::string& key);

    // Calls of the cached methods on the attached object (static ones on the
    // class), each followed by the exception check. A missing key throws
    // before anything is called.
    template <class... Args>
    jobject callObject(const std::string& key, Args... arguments)
    {
        const jmethodID id = getMethod(key);
        jobject result = env->CallObjectMethod(object, id, arguments...);
        checkException(key);
        return result;
    }
    template <class... Args>
    jint callInt(const std::string& key, Args... arguments)
    {
        const jmethodID id = getMethod(key);
        const jint result = env->CallIntMethod(object, id, arguments...);
        checkException(key);
        return result;
    }
    template <class... Args>
    jlong callLong(const std::string& key, Args... arguments)
    {
        const jmethodID id = getMethod(key);
        const jlong result = env->CallLongMethod(object, id, arguments...);
        checkException(key);
        return result;
    }
    template <class... Args>
    bool callBool(const std::string& key, Args... arguments)
    {
        const jmethodID id = getMethod(key);
        const jboolean result = env->CallBooleanMethod(object, id, arguments...);
        checkException(key);
        return result != JNI_FALSE;
    }
    template <class... Args>
    void callVoid(const std::string& key, Args... arguments)
    {
        const jmethodID id = getMethod(key);
        env->CallVoidMethod(object, id, arguments...);
        checkException(key);
    }
    template <class... Args>
    jobject callStaticObject(const std::string& key, Args... arguments)
    {
        const jmethodID id = getStaticMethod(key);
        jobject result = env->CallStaticObjectMethod(javaClass, id, arguments...);
        checkException(key);
        return result;
    }
    template <class... Args>
    void callStaticVoid(const std::string& key, Args... arguments)
    {
        const jmethodID id = getStaticMethod(key);
        env->CallStaticVoidMethod(javaClass, id, arguments...);
        checkException(key);
    }
    template <class... Args>
    bool callStaticBool(const std::string& key, Args... arguments)
    {
        const jmethodID id = getStaticMethod(key);
        const jboolean result = env->CallStaticBooleanMethod(javaClass, id, arguments...);
        checkException(key);
        return result != JNI_FALSE;
    }
    // After a call made directly with an id of this wrapper.
    void checkException(const std::string& key) const;

    JNIEnv* env;
    jclass javaClass = nullptr;
    jobject object = nullptr;
    std::map<std::string, jfieldID> fieldIds;
    std::map<std::string, jmethodID> methodIds;
    std::map<std::string, jmethodID> staticMethodIds;

protected:
    ~ClassWrapper() = default;
    ClassWrapper(const ClassWrapper&) = default;
    ClassWrapper& operator=(const ClassWrapper&) = default;

private:
    // The Java name of each cached method, for messages.
    std::map<std::string, std::string> javaNames;
};

class ClassFactory : public ClassWrapper {
public:
    using ClassWrapper::ClassWrapper;

    // Also caches the constructor under "<init>".
    void initialize() override;
    virtual std::string getConstructorSignature() const { return "()V"; }
    // A new object from the no-argument constructor; not attached.
    virtual jobject createObject();
    virtual jobjectArray createObjectArray(int length, jobject initialElement);

protected:
    ~ClassFactory() = default;
    ClassFactory(const ClassFactory&) = default;
    ClassFactory& operator=(const ClassFactory&) = default;
};

// Common base of the wrappers of meta-network elements: caches getId.
class MetaMatrixPropertyElementWrapper : public ClassWrapper {
public:
    using ClassWrapper::ClassWrapper;
    void initializeMethods() override;

protected:
    ~MetaMatrixPropertyElementWrapper() = default;
    MetaMatrixPropertyElementWrapper(const MetaMatrixPropertyElementWrapper&) = default;
    MetaMatrixPropertyElementWrapper& operator=(const MetaMatrixPropertyElementWrapper&) = default;
};

class MetaMatrixWrapper : public MetaMatrixPropertyElementWrapper {
public:
    using MetaMatrixPropertyElementWrapper::MetaMatrixPropertyElementWrapper;
    std::string getClassName() const override { return "ulv/brenn/pellan/metamatrix/MetaMatrix"; }
    void initializeMethods() override;

    // The nodeset of an id, or null when it is missing and mustExist is off.
    jobject getNodeset(const std::string& id, bool mustExist);
    jobject getNodeset(int index);
};

class NodesetWrapper : public MetaMatrixPropertyElementWrapper {
public:
    using MetaMatrixPropertyElementWrapper::MetaMatrixPropertyElementWrapper;
    std::string getClassName() const override { return "ulv/brenn/pellan/metamatrix/Nodeset"; }
    void initializeMethods() override;

    int getSize();
    jobject getNode(int index);
    kvr::NodeSetID getId();
};

class OrgNodeWrapper : public MetaMatrixPropertyElementWrapper {
public:
    using MetaMatrixPropertyElementWrapper::MetaMatrixPropertyElementWrapper;
    std::string getClassName() const override { return "ulv/brenn/pellan/metamatrix/OrgNode"; }
    void initializeMethods() override;

    // The nodeset holding the node.
    jobject getNodeset();
};

class GraphWrapper : public MetaMatrixPropertyElementWrapper {
public:
    using MetaMatrixPropertyElementWrapper::MetaMatrixPropertyElementWrapper;
    std::string getClassName() const override { return "ulv/brenn/pellan/metamatrix/Graph"; }
    void initializeMethods() override;

    jobject getSourceNodeset();
    jobject getTargetNodeset();
    int getRowCount();
    int getColumnCount();
    bool isEdge(int row, int column);
    void setEdge(int row, int column, float value);
};

class IteratorWrapper : public ClassWrapper {
public:
    using ClassWrapper::ClassWrapper;
    IteratorWrapper(const IteratorWrapper&) = default;
    IteratorWrapper& operator=(const IteratorWrapper&) = default;
    std::string getClassName() const override { return "java/util/Iterator"; }
    void initializeMethods() override;

    bool hasNext();
    // A local reference owned by the caller.
    jobject next();
};

class MetaMatrixSeriesWrapper : public ClassWrapper {
public:
    using ClassWrapper::ClassWrapper;
    std::string getClassName() const override { return "ulv/brenn/pellan/metamatrix/interfaces/IMetaMatrixSeries"; }
    void initializeMethods() override;

    int size();
    IteratorWrapper iterator();
};

// The host's work queue. Remembers the thread that built it: a call from any
// other thread touches no JNI function, drops its progress and answers
// isCancelled with the last answer the owning thread got.
class WorkQueueWrapper : public ClassWrapper {
public:
    explicit WorkQueueWrapper(JNIEnv* env);
    WorkQueueWrapper(const WorkQueueWrapper&) = delete;
    WorkQueueWrapper& operator=(const WorkQueueWrapper&) = delete;

    std::string getClassName() const override { return "ulv/brenn/pellan/util/WorkQueue"; }
    void initializeMethods() override;

    bool isCancelled();
    void setProgress(const std::string& message, int value, int maximum, int organisation, int organisationCount);
    void setProgress(const std::string& message, int value);
    void setIndeterminate(const std::string& message, bool flag);

    // True on the thread that built the wrapper.
    bool onOwningThread() const { return std::this_thread::get_id() == owner; }

private:
    bool usable() const { return object != nullptr && onOwningThread(); }

    std::thread::id owner;
    std::atomic<bool> lastCancelled{false};
};

}  // namespace jni
