// The class wrappers: look-ups, attaching, string methods, factories and the
// texts of every failure.

#include <gtest/gtest.h>

#include <string>

#include "jvm_support.h"
#include "velkJni/jni_wrappers.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;

namespace {

constexpr const char* NODESET = "ulv/brenn/pellan/metamatrix/Nodeset";

// Counts its own look-up steps.
class CountingWrapper : public jni::ClassWrapper {
public:
    using jni::ClassWrapper::ClassWrapper;
    // The path is a public member, so a test can point the wrapper at another class after
    // constructing it, as long as it does so before the first look-up.
    std::string getClassName() const override { return path; }
    void initializeFields() override { ++fieldSteps; }
    void initializeMethods() override
    {
        ++methodSteps;
        // The arguments are the key, the Java method name and its JNI signature. Later calls use
        // the key, which here equals the name but need not.
        createMethod("getSize", "getSize", "()I");
        createMethod("getType", "getType", "()Ljava/lang/String;");
    }
    std::string path = NODESET;
    int fieldSteps = 0;
    int methodSteps = 0;
};

class Factory : public jni::ClassFactory {
public:
    // The base constructor runs before path is set, and a virtual call made there would not reach
    // getClassName below. The class can therefore be looked up no earlier than in initialize or on
    // first use.
    Factory(JNIEnv* env, std::string classPath) : jni::ClassFactory(env), path(std::move(classPath)) {}
    std::string getClassName() const override { return path; }
    std::string path;
};

jobject newNodeset(JNIEnv* env, const char* id, const char* type)
{
    return jvm_test::newObject(env, NODESET, "(Ljava/lang/String;Ljava/lang/String;)V", jvm_test::javaString(env, id),
                               jvm_test::javaString(env, type));
}

}  // namespace

class JniClassWrapper : public JvmTest {};

TEST_F(JniClassWrapper, InitializingTwiceLooksNothingUpAgain)
{
    CountingWrapper wrapper(env);
    wrapper.initialize();
    jclass first = wrapper.javaClass;
    wrapper.initialize();
    // Attaching also initializes when needed, so this is the third chance to repeat the look-up.
    // Both counters must still be 1 afterwards.
    wrapper.attach(newNodeset(env, "n", "agent"));
    EXPECT_EQ(wrapper.fieldSteps, 1);
    EXPECT_EQ(wrapper.methodSteps, 1);
    // Compares the references themselves: a second look-up could yield another reference to the
    // same class.
    EXPECT_EQ(wrapper.javaClass, first);
    EXPECT_EQ(wrapper.callInt("getSize"), 0);
}

TEST_F(JniClassWrapper, AttachingNullFindsTheClassFirst)
{
    CountingWrapper wrapper(env);
    // Attaching null fails, but after the look-up, so the wrapper ends up with its class and
    // methods and stays usable for static access.
    EXPECT_EQ(failureOf([&] { wrapper.attach(nullptr); }),
              "Attaching a null object of class type: ulv/brenn/pellan/metamatrix/Nodeset");
    EXPECT_NE(wrapper.javaClass, nullptr);
    EXPECT_EQ(wrapper.methodSteps, 1);

    CountingWrapper missing(env);
    missing.path = "ulv/brenn/pellan/NoSuchClass";
    // When both things are wrong, the missing class is reported rather than the null object,
    // because the class is looked up first.
    EXPECT_EQ(failureOf([&] { missing.attach(nullptr); }), "Could not find the class: ulv/brenn/pellan/NoSuchClass");
    // A failed FindClass leaves a Java exception pending, and most JNI calls must not be made
    // while one is. The wrapper has to clear it before throwing the C++ exception.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniClassWrapper, AStringMethodAnsweringNullGivesAnEmptyText)
{
    CountingWrapper wrapper(env);
    wrapper.attach(newNodeset(env, "n", "agent"));
    EXPECT_EQ(wrapper.stringMethod("getType"), "agent");
    // From here on the Java method answers null, which the caller receives as an empty string and
    // so cannot tell from a real empty text.
    jvm_test::answerNull(env, "Nodeset.getType");
    EXPECT_EQ(wrapper.stringMethod("getType"), "");
}

TEST_F(JniClassWrapper, LookUpFailuresAndUnknownKeys)
{
    CountingWrapper wrapper(env);
    // No object is attached: looking up ids and reporting failures needs the class alone.
    wrapper.initialize();
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    // The three create cases fail inside the JVM, the second because getSize exists but is not
    // static. The three get cases fail in the wrapper's own tables, where the key was never
    // registered. The text for a field that cannot be created names the field but not the class.
    const std::vector<Case> cases = {
        {[&] { wrapper.createMethod("k", "noSuchMethod", "()V"); },
         "Could not create class method: ulv/brenn/pellan/metamatrix/Nodeset : noSuchMethod - ()V"},
        {[&] { wrapper.createStaticMethod("k", "getSize", "()I"); },
         "Could not create class static method: ulv/brenn/pellan/metamatrix/Nodeset : getSize - ()I"},
        {[&] { wrapper.createField("nope", "I"); }, "Could not create class field: nope"},
        {[&] { wrapper.getMethod("nope"); }, "No such method exists in class ulv/brenn/pellan/metamatrix/Nodeset: nope"},
        {[&] { wrapper.getStaticMethod("nope"); },
         "No such static method exists in class ulv/brenn/pellan/metamatrix/Nodeset: nope"},
        {[&] { wrapper.getField("nope"); }, "No such field exists in class ulv/brenn/pellan/metamatrix/Nodeset: nope"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(c.call), c.expected);
        // Checked after every case, since an exception left pending by one would spoil the JNI
        // calls of the next.
        EXPECT_FALSE(env->ExceptionCheck()) << c.expected;
    }
}

TEST_F(JniClassWrapper, ALaterIdUnderTheSameKeyReplacesTheFirst)
{
    CountingWrapper wrapper(env);
    wrapper.initialize();
    wrapper.createMethod("k", "getSize", "()I");
    wrapper.createMethod("k", "getType", "()Ljava/lang/String;");
    // Key "k" now leads to getType. A table that kept its first entry, as std::map::insert does,
    // would still answer getSize here.
    EXPECT_EQ(wrapper.getMethod("k"), env->GetMethodID(wrapper.javaClass, "getType", "()Ljava/lang/String;"));
}

TEST_F(JniClassWrapper, FactoriesCreateObjectsWithoutAttachingThem)
{
    Factory queues(env, "ulv/brenn/pellan/util/WorkQueue");
    // No initialize call is needed first: creating an object looks up the class and its
    // constructor.
    jobject created = queues.createObject();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(env->IsInstanceOf(created, queues.javaClass));
    // The new object goes to the caller alone. A factory can thus create many objects while the
    // one it is attached to, if any, stays the same.
    EXPECT_EQ(queues.object, nullptr);
    queues.attach(created);
    jobject another = queues.createObject();
    EXPECT_EQ(queues.object, created);
    EXPECT_FALSE(env->IsSameObject(another, created));

    jobjectArray array = queues.createObjectArray(3, created);
    ASSERT_EQ(env->GetArrayLength(array), 3);
    // The second argument fills all slots with the same object; no copies are created.
    EXPECT_TRUE(env->IsSameObject(env->GetObjectArrayElement(array, 2), created));
}

TEST_F(JniClassWrapper, AFactoryNeedsTheNoArgumentConstructor)
{
    // The stand-in meta-matrix has only a constructor taking its id.
    Factory matrices(env, "ulv/brenn/pellan/metamatrix/MetaMatrix");
    // The factory looks up the constructor under the name <init> with signature ()V while
    // initializing, so an unsuitable class is refused there and not when the first object is
    // created.
    EXPECT_EQ(failureOf([&] { matrices.initialize(); }),
              "Could not create class method: ulv/brenn/pellan/metamatrix/MetaMatrix : <init> - ()V");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniClassWrapper, AJavaExceptionBecomesAnEngineExceptionNamingTheMethod)
{
    CountingWrapper wrapper(env);
    wrapper.attach(newNodeset(env, "n", "agent"));
    jvm_test::throwOn(env, "Nodeset.getSize", "size failed");
    // The text joins the class path and the method, then the Java exception's class name and its
    // message, so the cause survives the change from a Java to a C++ exception.
    EXPECT_EQ(failureOf([&] { wrapper.callInt("getSize"); }),
              "Java exception in ulv/brenn/pellan/metamatrix/Nodeset.getSize: java.lang.IllegalStateException: "
              "size failed");
    // The Java exception was cleared once its text had been taken, leaving the environment usable
    // for further calls.
    EXPECT_FALSE(env->ExceptionCheck());
}
