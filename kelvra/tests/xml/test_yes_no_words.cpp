/*
 * Checks that only the whole words yes and true, in any letter case, read as true.
 */
#include <gtest/gtest.h>

#include <string>

#include "kelvra/xml/yes_no_words.h"

namespace {

TEST(YesNoWords, ReadAndWrite)
{
    // The explicit length of 4 keeps the null byte in the last word, so it differs from yes.
    const struct {
        std::string word;
        bool value;
    } cases[] = {
        {"TRUE", true}, {"Yes", true},  {"yes", true}, {"true", true},  {"tRuE", true},
        {"1", false},   {"on", false},  {"y", false},  {"", false},     {" true", false},
        {"true ", false}, {"no", false}, {"false", false}, {std::string("yes\0", 4), false},
    };
    for (const auto& c : cases) EXPECT_EQ(kvr::xml::getBinaryValue(c.word), c.value) << c.word;
    EXPECT_EQ(kvr::xml::getBinaryString(kvr::xml::getBinaryValue("YES")), "true");
    EXPECT_EQ(kvr::xml::getBinaryString(false), "false");
}

}  // namespace
