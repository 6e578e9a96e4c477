// The support functions: null checks, strings, arrays, lower bounds and frames.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "velkJni/jnicommon.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;

TEST(JniCheckNotNull, MessageForms)
{
    struct Case {
        std::string name, function, expected;
    };
    const std::vector<Case> cases = {
        {"jstring", "getString", "Null jstring Java object passed to function getString"},
        {"classID", "", "Null classID Java object passed to function."},
        {"", "create", "Null Java object passed to function create"},
        {"", "", "Null Java object passed to function"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { jni::checkNotNull(nullptr, c.name, c.function); }), c.expected) << c.expected;
    int anything = 0;
    jobject notNull = reinterpret_cast<jobject>(&anything);
    EXPECT_EQ(failureOf([&] { jni::checkNotNull(notNull, "x", "y"); }), "(no exception)");
}

TEST(JniCheckLowerBound, IntBounds)
{
    EXPECT_EQ(failureOf([] { jni::checkLowerBound(3, 3, "k"); }), "(no exception)");
    EXPECT_EQ(failureOf([] { jni::checkLowerBound(2, 3, "k"); }),
              "Parameter k has value 2 and is less than the lower bound 3");
}

namespace {
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST(JniCheckLowerBound, FloatsAreWrittenTheSameUnderADecimalCommaLocale)
{
    const std::string expected = "Parameter r has value 0.25 and is less than the lower bound 0.5";
    EXPECT_EQ(failureOf([] { jni::checkLowerBound(0.25f, 0.5f, "r"); }), expected);
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    const std::string underComma = failureOf([] { jni::checkLowerBound(0.25f, 0.5f, "r"); });
    // Six significant digits, the shorter notation: one ten-millionth is 1e-07.
    const std::string tiny = failureOf([] { jni::checkLowerBound(0.0f, 1e-7f, "t"); });
    std::locale::global(previous);
    EXPECT_EQ(underComma, expected);
    EXPECT_EQ(tiny, "Parameter t has value 0 and is less than the lower bound 1e-07");
    EXPECT_EQ(failureOf([] { jni::checkLowerBound(std::nanf(""), 0.5f, "n"); }), "(no exception)");
}

class JniCommon : public JvmTest {};

TEST_F(JniCommon, NullArraysAreEmptyUnlessChecked)
{
    std::vector<std::string> strings{"kept"};
    std::vector<int> ints{1};
    std::vector<float> floats{1.0f};
    std::vector<unsigned char> bools{1};
    // An unchecked null array leaves the output as it was (empty for a fresh one).
    EXPECT_TRUE(jni::getStringArray(env, nullptr, false).empty());
    EXPECT_TRUE(jni::getStringSet(env, nullptr, false).empty());
    std::vector<int> freshInts;
    jni::getIntArray(env, nullptr, freshInts, false);
    EXPECT_TRUE(freshInts.empty());
    std::vector<float> freshFloats;
    jni::getFloatArray(env, nullptr, freshFloats, false);
    EXPECT_TRUE(freshFloats.empty());
    std::vector<unsigned char> freshBools;
    jni::getBoolArray(env, nullptr, freshBools, false);
    EXPECT_TRUE(freshBools.empty());

    EXPECT_EQ(failureOf([&] { jni::getStringArray(env, nullptr, strings, true); }),
              "Null jobjectArray Java object passed to function getStringArray");
    EXPECT_EQ(failureOf([&] { jni::getIntArray(env, nullptr, ints, true); }),
              "Null objArray Java object passed to function getIntArray");
    EXPECT_EQ(failureOf([&] { jni::getFloatArray(env, nullptr, floats, true); }),
              "Null objArray Java object passed to function getFloatArray");
    EXPECT_EQ(failureOf([&] { jni::getBoolArray(env, nullptr, bools, true); }),
              "Null objArray Java object passed to function getBoolArray");
    EXPECT_EQ(failureOf([&] { jni::getString(env, nullptr); }),
              "Null jstring Java object passed to function getString");
}

TEST_F(JniCommon, StringArraysReadInOrderWithNullsEmpty)
{
    std::vector<std::string> items;
    for (int i = 0; i < 250; ++i) items.push_back("item " + std::to_string(i));
    jobjectArray array = jni::createStringObjectArray(env, items);
    ASSERT_NE(array, nullptr);
    {
        // A frame far smaller than the array: reading must bring its own frames.
        jni::LocalFrame small(env, 16);
        EXPECT_EQ(jni::getStringArray(env, array, true), items);
    }
    env->SetObjectArrayElement(array, 1, nullptr);
    std::vector<std::string> read = jni::getStringArray(env, array, true);
    ASSERT_EQ(read.size(), 250u);
    EXPECT_EQ(read[0], "item 0");
    EXPECT_EQ(read[1], "");
    EXPECT_EQ(read[249], "item 249");

    // Reading into a filled vector keeps the entry of a null element.
    std::vector<std::string> filled(2, "old");
    jobjectArray two = jni::createStringObjectArray(env, {"x", "y"});
    env->SetObjectArrayElement(two, 0, nullptr);
    jni::getStringArray(env, two, filled, true);
    EXPECT_EQ(filled, (std::vector<std::string>{"old", "y"}));

    jobjectArray bab = jni::createStringObjectArray(env, {"b", "a", "b"});
    const std::set<std::string> set = jni::getStringSet(env, bab, true);
    EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(JniCommon, CreatedArraysHaveTheRightShape)
{
    EXPECT_EQ(env->GetArrayLength(jni::createStringObjectArray(env, {})), 0);
    EXPECT_EQ(env->GetArrayLength(jni::create2DArray(env, {})), 0);
    EXPECT_EQ(env->GetArrayLength(jni::createIntArray(env, {})), 0);

    jobjectArray rows = jni::create2DArray(env, {{1.0f, 2.5f, -3.0f}, {}});
    ASSERT_EQ(env->GetArrayLength(rows), 2);
    auto first = static_cast<jfloatArray>(env->GetObjectArrayElement(rows, 0));
    auto second = static_cast<jfloatArray>(env->GetObjectArrayElement(rows, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(env->GetArrayLength(second), 0);
    std::vector<float> firstValues;
    jni::getFloatArray(env, first, firstValues, true);
    EXPECT_EQ(firstValues, (std::vector<float>{1.0f, 2.5f, -3.0f}));

    std::vector<int> ints;
    jni::getIntArray(env, jni::createIntArray(env, {7, -1, INT_MAX}), ints, true);
    EXPECT_EQ(ints, (std::vector<int>{7, -1, INT_MAX}));
    std::vector<unsigned char> bools;
    jni::getBoolArray(env, jni::createBooleanArray(env, {1, 0, 1}), bools, true);
    EXPECT_EQ(bools, (std::vector<unsigned char>{1, 0, 1}));
    jdoubleArray doubles = jni::createDoubleArray(env, {0.5, 1e300});
    double back[2] = {0, 0};
    env->GetDoubleArrayRegion(doubles, 0, 2, back);
    EXPECT_EQ(back[0], 0.5);
    EXPECT_EQ(back[1], 1e300);

    EXPECT_EQ(failureOf([&] { jni::createObjectArray(env, 3, nullptr, nullptr); }),
              "Null classID Java object passed to function.");
    jclass stringClass = env->FindClass("java/lang/String");
    EXPECT_EQ(failureOf([&] { jni::createObjectArray(env, -1, stringClass, nullptr); }),
              "Could not create object array.");
}

TEST_F(JniCommon, StringsConvertBetweenUtf16AndStandardUtf8)
{
    // Expected bytes: the standard UTF-8 forms of each text, written out by hand.
    struct Case {
        std::u16string java;
        std::string engine;
    };
    const std::vector<Case> cases = {
        {u"Z\u00fcrich", "Z\xC3\xBCrich"},
        {u"\u65e5\u672c\u8a9e", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {u"a\U0001F600b", "a\xF0\x9F\x98\x80" "b"},
        {u"x\u2028y", "x\xE2\x80\xA8y"},
        {std::u16string(u"n\0l", 3), std::string("n\0l", 3)},
    };
    for (const Case& c : cases) {
        jstring java = env->NewString(reinterpret_cast<const jchar*>(c.java.data()), static_cast<jsize>(c.java.size()));
        EXPECT_EQ(jni::getString(env, java), c.engine);
        jstring back = jni::newJString(env, c.engine);
        const jsize length = env->GetStringLength(back);
        std::u16string units(static_cast<std::size_t>(length), u'\0');
        env->GetStringRegion(back, 0, length, reinterpret_cast<jchar*>(&units[0]));
        EXPECT_EQ(units, c.java);
    }
    // Invalid input on either side becomes U+FFFD.
    jstring replaced = jni::newJString(env, "a\xFF" "b");
    jchar units[3] = {0, 0, 0};
    ASSERT_EQ(env->GetStringLength(replaced), 3);
    env->GetStringRegion(replaced, 0, 3, units);
    EXPECT_EQ(units[1], 0xFFFD);
    const jchar loneSurrogate[] = {'a', 0xD800, 'b'};
    EXPECT_EQ(jni::getString(env, env->NewString(loneSurrogate, 3)), "a\xEF\xBF\xBD" "b");
}

TEST_F(JniCommon, PopTwiceAnswersTheArgumentTheSecondTime)
{
    jstring kept = nullptr;
    jobject first = nullptr;
    jobject second = nullptr;
    {
        jni::LocalFrame frame(env, 16);
        kept = jni::newJString(env, "kept");
        first = frame.pop(kept);
        EXPECT_TRUE(frame.popped);
        second = frame.pop(kept);
    }
    EXPECT_EQ(second, kept);
    EXPECT_EQ(jni::getString(env, static_cast<jstring>(first)), "kept");
    EXPECT_EQ(jni::LocalFrame(env, 16).pop(nullptr), nullptr);
}

TEST_F(JniCommon, AFailedPushIsReportedClearedAndNeverPopped)
{
    testing::internal::CaptureStderr();
    {
        // Beyond the VM's limit of local references per frame.
        jni::LocalFrame frame(env, INT_MAX);
        EXPECT_TRUE(frame.popped);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "LocalFrame: could not allocate capacity requested\n");
    // The enclosing frame of the test is intact: a reference made here lives on.
    jstring text = jni::newJString(env, "still here");
    EXPECT_EQ(jni::getString(env, text), "still here");
}

TEST_F(JniCommon, ChunkedWalksVisitEveryItemInOrder)
{
    std::vector<int> visited;
    jni::localFrameChunk(env, 250, 100, 2, [&](int i) {
        // Two references per item, as a walk that makes two objects per item.
        jni::newJString(env, "a");
        jni::newJString(env, "b");
        visited.push_back(i);
    });
    ASSERT_EQ(visited.size(), 250u);
    for (int i = 0; i < 250; ++i) EXPECT_EQ(visited[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(failureOf([&] {
                  jni::localFrameChunk(env, 5, 2, 1, [](int i) {
                      if (i == 3) throw kvr_exception("stop at 3");
                  });
              }),
              "stop at 3");
}

TEST_F(JniCommon, APendingJavaExceptionBecomesAnEngineException)
{
    jclass failure = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(failure, "boom");
    EXPECT_EQ(failureOf([&] { jni::throwIfJavaException(env, "some/Class", "method"); }),
              "Java exception in some/Class.method: java.lang.IllegalStateException: boom");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(failureOf([&] { jni::throwIfJavaException(env, "some/Class", "method"); }), "(no exception)");
}
