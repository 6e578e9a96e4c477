/*
 * Looks up Java classes, methods and fields by name and keeps their ids, so that later calls need
 * only a key. The lookup happens on first use: attach() on an existing object, or createObject()
 * in a factory, triggers initialize(), which finds the class and then lets the subclass register
 * its members. Failed lookups and Java exceptions both come out as kvr_exception.
 */
#include "velkJni/jni_wrappers.h"

namespace jni {

ClassWrapper::ClassWrapper(JNIEnv* environment) : env(environment) {}

void ClassWrapper::initialize()
{
    // The class pointer doubles as the mark that the lookup was done. The class must come first
    // below, because the member lookups need it.
    if (javaClass != nullptr) return;
    createClass();
    initializeFields();
    initializeMethods();
}

void ClassWrapper::createClass()
{
    const std::string path = getClassName();
    javaClass = env->FindClass(path.c_str());
    if (javaClass == nullptr) {
        // A failed lookup leaves a Java exception pending, which would make most further JNI calls
        // illegal. It is cleared here and replaced by a C++ exception.
        env->ExceptionClear();
        throw kvr_exception("Could not find the class: " + path);
    }
}

void ClassWrapper::createMethod(const std::string& key, const std::string& javaName, const std::string& signature)
{
    jmethodID id = env->GetMethodID(javaClass, javaName.c_str(), signature.c_str());
    if (id == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not create class method: " + getClassName() + " : " + javaName + " - " + signature);
    }
    methodIds[key] = id;
    // The key may differ from the Java name when a method is overloaded, so the real name is kept
    // for messages in checkException().
    javaNames[key] = javaName;
}

void ClassWrapper::createStaticMethod(const std::string& key, const std::string& javaName, const std::string& signature)
{
    jmethodID id = env->GetStaticMethodID(javaClass, javaName.c_str(), signature.c_str());
    if (id == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not create class static method: " + getClassName() + " : " + javaName + " - " +
                            signature);
    }
    staticMethodIds[key] = id;
    javaNames[key] = javaName;
}

void ClassWrapper::createField(const std::string& name, const std::string& signature)
{
    jfieldID id = env->GetFieldID(javaClass, name.c_str(), signature.c_str());
    if (id == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not create class field: " + name);
    }
    fieldIds[name] = id;
}

// Asks only the map, never Java, so a key that was not registered gives a clear error instead of a
// null id.
jmethodID ClassWrapper::getMethod(const std::string& key) const
{
    const auto found = methodIds.find(key);
    if (found == methodIds.end())
        throw kvr_exception("No such method exists in class " + getClassName() + ": " + key);
    return found->second;
}

jmethodID ClassWrapper::getStaticMethod(const std::string& key) const
{
    const auto found = staticMethodIds.find(key);
    if (found == staticMethodIds.end())
        throw kvr_exception("No such static method exists in class " + getClassName() + ": " + key);
    return found->second;
}

jfieldID ClassWrapper::getField(const std::string& name) const
{
    const auto found = fieldIds.find(name);
    if (found == fieldIds.end())
        throw kvr_exception("No such field exists in class " + getClassName() + ": " + name);
    return found->second;
}

void ClassWrapper::attach(jobject javaObject)
{
    if (javaClass == nullptr) initialize();
    if (javaObject == nullptr) throw kvr_exception("Attaching a null object of class type: " + getClassName());
    // The reference is stored as it is, without making a global one, so the wrapper is usable only
    // as long as the caller's reference.
    object = javaObject;
}

std::string ClassWrapper::stringMethod(const std::string& key)
{
    auto text = static_cast<jstring>(callObject(key));
    // A Java null becomes an empty string, so callers cannot tell the two apart.
    if (text == nullptr) return std::string();
    return takeString(env, text);
}

void ClassWrapper::checkException(const std::string& key) const
{
    if (!env->ExceptionCheck()) return;
    const auto name = javaNames.find(key);
    // Falls back to the key when no Java name was registered for it.
    throwIfJavaException(env, getClassName(), name != javaNames.end() ? name->second : key);
}


void ClassFactory::initialize()
{
    // Repeats the base class's test, because the constructor lookup below would otherwise run
    // again on every call.
    if (javaClass != nullptr) return;
    ClassWrapper::initialize();
    createMethod("<init>", "<init>", getConstructorSignature());
}

jobject ClassFactory::createObject()
{
    if (javaClass == nullptr) initialize();
    jobject created = env->NewObject(javaClass, getMethod("<init>"));
    // Checked before the null test, so an exception thrown by the Java constructor is reported
    // with its own text.
    checkException("<init>");
    if (created == nullptr) throw kvr_exception("Could not create object: " + getClassName());
    // The new object is returned but not attached; a caller that wants to set its fields must call
    // attach() first.
    return created;
}

jobjectArray ClassFactory::createObjectArray(int length, jobject initialElement)
{
    if (javaClass == nullptr) initialize();
    return jni::createObjectArray(env, length, javaClass, initialElement);
}

}  // namespace jni
