#include <gtest/gtest.h>

#include <unistd.h>

#include <new>
#include <sstream>
#include <vector>

#include "kelvra/kvr_exception.h"

namespace {

std::string dump(const kvr_exception& e)
{
    std::ostringstream out;
    e.dumpStack(out);
    return out.str();
}

TEST(KvrException, DumpStackIndentsEachOlderMessage)
{
    struct Case {
        std::vector<std::string> contexts;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "M0\n"},
        {{"X"}, "X\n  M0\n"},
        {{"C1", "C2", "C3"}, "C3\n  C2\n    C1\n      M0\n"},
        {{""}, "\n  M0\n"},
    };
    for (const Case& c : cases) {
        kvr_exception e("M0");
        for (const auto& ctx : c.contexts) e += ctx;
        EXPECT_EQ(dump(e), c.expected);
        EXPECT_STREQ(e.what(), c.contexts.empty() ? "M0" : c.contexts.back().c_str());
    }
}

TEST(KvrException, ContextSurvivesRethrowAsCopy)
{
    try {
        try {
            throw kvr_exception("inner");
        } catch (kvr_exception& e) {
            e += "outer";
            throw;
        }
    } catch (const std::exception& e) {  // a standard handler catches it too
        const auto* k = dynamic_cast<const kvr_exception*>(&e);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(dump(*k), "outer\n  inner\n");
    }
}

TEST(KvrException, ChecksRaiseIt)
{
    EXPECT_NO_THROW(kvr_assert(true, "m"));
    try {
        kvr_assert(false, "");
        FAIL() << "kvr_assert(false) returned";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "");
    }
    int* null = nullptr;
    try {
        kvr::dereference<int>("PointerVec", null);
        FAIL() << "dereference of null returned";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Attempt to dereference a null pointer of type PointerVec");
    }
    const int value = 7;
    EXPECT_EQ(&kvr::dereference("x", &value), &value);
}

TEST(KvrException, SmallUtilities)
{
    EXPECT_TRUE(kvr::epsilonEquals(true, true));
    EXPECT_TRUE(kvr::epsilonEquals(false, false));
    EXPECT_FALSE(kvr::epsilonEquals(true, false));
    EXPECT_EQ(kvr::availableSystemMemory(), 0u);
}

TEST(KvrExceptionDeathTest, OutOfMemoryHandlerPrintsAndExitsOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler writes to standard output; the child sends that to standard
    // error, where the death test reads it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            kvr::OutOfMemoryHandler handler;
            std::get_new_handler()();
        },
        ::testing::ExitedWithCode(1), "Out of Memory Error\\. Terminating\\.");
}

}  // namespace
