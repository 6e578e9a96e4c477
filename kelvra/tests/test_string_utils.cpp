/*
 * Checks the text helpers in kvr::util and velk::utils (case folding, trimming, number conversion,
 * natural ordering, list formatting) and the integer draw rdunif. Expected values come from tables
 * of literal cases or from Python scripts whose printed lines are matched with the inputs by
 * position, after a check that the line count is right. Where both namespaces offer the same
 * helper, several tests run the same case through both so that they cannot drift apart. Only the
 * last test depends on shared state, the CRandomInit generator, which it locks and reseeds before
 * drawing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/python_runner.h"
#include "kelvra/data_schema_twitter.h"
#include "kelvra/identifiers.h"
#include "kelvra/random_init.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "kelvra/topic_group_graph_id.h"

namespace {

using kvr::util::compareNoCase;

// Runs a Python script with Debian's interpreter and returns its output lines.
std::vector<std::string> runPython(const std::string& script)
{
    return test_support::outputLines(test_support::runPython(script));
}

int sign(int v)
{
    // Reduces a comparison result to -1, 0 or 1, since the case table fixes only the direction:
    // -158 becomes 0 - 1 = -1.
    return (v > 0) - (v < 0);
}

TEST(StringUtils, CompareNoCase)
{
    struct Case {
        std::string a, b;
        int expectedSign;
    };
    const Case cases[] = {
        {"Agent", "agent", 0},
        {"ab", "abc", -1},
        {"b", "A", 1},
        {"a", "B", -1},
        {"", "", 0},
        {"", "x", -1},
        // Bytes >= 128 are negative as signed bytes and order before ASCII.
        {"\xC3\xA9", "a", -1},
        {"Z", "\xC3", 1},
        // Only A-Z fold: '[' (91) lies between 'Z' and 'a'.
        {"[", "a", -1},
        {"[", "A", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(compareNoCase(c.a, c.b)), c.expectedSign) << c.a << " vs " << c.b;
        // The two functions must agree on the exact value, not just on the sign.
        EXPECT_EQ(kvr::util::asciiCompareNoCase(c.a, c.b), compareNoCase(c.a, c.b));
    }
    // Length difference on a common prefix, and folded-byte difference.
    EXPECT_EQ(compareNoCase("ab", "abc"), -1);
    // 'A' folds to 'a' first, so the result is 98 - 97 = 1.
    EXPECT_EQ(compareNoCase("b", "A"), 'b' - 'a');
    // Byte 0xC3 is 195, or 195 - 256 = -61 as a signed byte, so the result is -61 - 97 = -158.
    // Comparing as unsigned bytes would turn the sign around.
    EXPECT_EQ(compareNoCase("\xC3", "a"), -61 - 'a');
}

TEST(StringUtils, EqualsAndEqualStartNoCase)
{
    // The zero-byte case further down passes an explicit length of 4; built from the literal
    // alone, each string would end before its zero byte, and the differing x and y behind it would
    // never be there to ignore.
    EXPECT_TRUE(kvr::util::equalsNoCase(std::string("NetWork"), std::string("network")));
    EXPECT_FALSE(kvr::util::equalsNoCase(std::string("net"), std::string("network")));
    // Compared up to the first zero byte.
    EXPECT_TRUE(kvr::util::equalsNoCase(std::string("ab\0x", 4), std::string("AB\0y", 4)));
    EXPECT_TRUE(kvr::util::equalsNoCase("Tweet", "TWEET"));
    EXPECT_FALSE(kvr::util::equalsNoCase("Tweet", "Tweets"));
    EXPECT_TRUE(velk::isEqualNoCase("Agent", "aGENT"));

    struct Case {
        std::string a, b;
        bool expected;
    };
    // Only the length of the shorter string is compared, so either argument may be the prefix, and
    // an empty one matches.
    const Case cases[] = {
        {"net", "NETWORK", true},  {"NETWORK", "net", true},     {"", "anything", true},
        {"nex", "network", false}, {"Network", "network", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvr::util::equalStartNoCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(StringUtils, CaseMappingChangesAsciiLettersOnly)
{
    // The bytes C3 84 are a capital A with diaeresis in UTF-8. Its lower-case form ends in A4, so
    // an unchanged 84 shows that multi-byte characters are left alone.
    EXPECT_EQ(kvr::util::toLower("\xC3\x84-AbC[z]"), "\xC3\x84-abc[z]");
    EXPECT_EQ(kvr::util::toUpper("\xC3\xA4-AbC[z]"), "\xC3\xA4-ABC[Z]");
    EXPECT_EQ(velk::utils::toLower("MiXeD"), "mixed");
    EXPECT_EQ(velk::utils::toUpper("MiXeD"), "MIXED");
    EXPECT_EQ(kvr::util::toAsciiLower('Q'), 'q');
    // '@' is 64, directly below 'A' at 65, so this catches a range check that starts one too low.
    EXPECT_EQ(kvr::util::toAsciiLower('@'), '@');
    std::string s = "ABC def";
    // The string overload changes its argument in place, unlike the character overload above,
    // which returns the result.
    kvr::util::toAsciiLower(s);
    EXPECT_EQ(s, "abc def");
}

TEST(StringUtils, TrimBlanks)
{
    struct Case {
        std::string in, out;
    };
    // Control characters count as blanks here, including the zero byte and 0x1F. That case needs
    // its length of 6 because it begins with a zero byte.
    const Case cases[] = {
        {"  a b\t", "a b"},
        {" \t\r\n ", ""},
        {"", ""},
        {"x", "x"},
        {std::string("\0\x01 y \x1f", 6), "y"},
        // Non-ASCII UTF-8 at the ends is kept.
        {" \xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        // Constness selects the overload: a modifiable string is trimmed in place and its new
        // length returned, while a const one yields a trimmed copy.
        EXPECT_EQ(kvr::util::trim(s), static_cast<int>(c.out.size()));
        EXPECT_EQ(s, c.out);
        const std::string constIn = c.in;
        EXPECT_EQ(kvr::util::trim(constIn), c.out);
    }
}

TEST(StringUtils, TrimCharacterSet)
{
    struct Case {
        std::string in, set, out;
    };
    // Only characters in the set are removed, and only at the ends: "-_a-b_ " with the set "-_ "
    // loses two characters in front and two behind but keeps the inner hyphen. An empty set
    // removes nothing.
    const Case cases[] = {
        {"xxaxx", "x", "a"}, {"xxaxx", "", "xxaxx"},    {"xxxx", "x", ""},
        {"", "x", ""},       {"-_a-b_ ", "-_ ", "a-b"}, {"abc", "z", "abc"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(kvr::util::trim(s, c.set), static_cast<int>(c.out.size())) << c.in;
        EXPECT_EQ(s, c.out);
        const std::string constIn = c.in;
        EXPECT_EQ(kvr::util::trim(constIn, c.set), c.out);
    }
}

TEST(StringUtils, Canonical)
{
    struct Case {
        std::string in, out;
    };
    // Runs of blanks, hyphens and underscores become one underscore, with none left at the ends,
    // and quote marks disappear. So "--Node  Class--" loses its outer hyphens, its two spaces turn
    // into one underscore, and lower-casing gives "node_class". The first case ends in a space and
    // two quotes, which must not leave a trailing underscore.
    const Case cases[] = {
        {"  Betweenness-Centrality ''", "betweenness_centrality"},
        {"--Node  Class--", "node_class"},
        {"a__b", "a_b"},
        {"`Total` Degree", "total_degree"},
        {"___", ""},
        {"Eigen\xC3\xA9", "eigen\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(kvr::util::canonical(c.in), c.out) << c.in;
}

TEST(StringUtils, ToIntAndToDoubleMatchTheCLibrary)
{
    // Reference: the C library's atol and strtod (through Python's ctypes),
    // except for the three special texts.
    const std::vector<std::string> inputs = {"12abc", "abc",  "  -42", "+7",   "0x1A",  "3.9", "-0",
                                             "2.5e3", " .5x", "1e400", "-inf", "0x1p3", "12e", "9"};
    std::string script =
        "import ctypes\n"
        "libc = ctypes.CDLL('libc.so.6')\n"
        "libc.atol.restype = ctypes.c_long\n"
        "libc.strtod.restype = ctypes.c_double\n"
        "libc.strtod.argtypes = [ctypes.c_char_p, ctypes.c_void_p]\n"
        "for s in [";
    // Each input is pasted between single quotes without escaping, so an input added to the list
    // must not contain a quote or a backslash.
    for (const std::string& s : inputs) script += "'" + s + "',";
    script +=
        "]:\n"
        "    b = s.encode()\n"
        "    print(ctypes.c_int32(libc.atol(b)).value, repr(libc.strtod(b, None)))\n";
    const std::vector<std::string> lines = runPython(script);
    ASSERT_EQ(lines.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::istringstream line(lines[i]);
        long expectedInt = 0;
        std::string expectedDouble;
        line >> expectedInt >> expectedDouble;
        EXPECT_EQ(kvr::util::toInt(inputs[i]), expectedInt) << inputs[i];
        // repr prints enough digits for the exact double to be read back, so equality is fair
        // here. strtod does the reading because it also accepts "inf", which 1e400 and -inf
        // produce and stream extraction into a double would refuse.
        EXPECT_EQ(kvr::util::toDouble(inputs[i]), std::strtod(expectedDouble.c_str(), nullptr)) << inputs[i];
    }

    struct Special {
        std::string in;
        int i;
        double d;
    };
    // Only the exact lower-case "true" counts as 1. "TRUE" and "True" are read as ordinary text
    // without a leading number and give 0.
    const Special specials[] = {
        {"", 0, 0.0}, {"true", 1, 1.0}, {"false", 0, 0.0}, {"TRUE", 0, 0.0}, {"True", 0, 0.0}};
    for (const Special& s : specials) {
        EXPECT_EQ(kvr::util::toInt(s.in), s.i) << s.in;
        EXPECT_EQ(kvr::util::toDouble(s.in), s.d) << s.in;
    }
    // A NaN is not equal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(kvr::util::toDouble("nan")));
}

TEST(StringUtils, ToStringDoubleMatchesPrintf12g)
{
    // Several values sit where the format switches. 123456789012.0 has exactly 12 digits and stays
    // in plain notation, while 1e12 needs 13 and prints as 1e+12; 999999999999.5 rounds up into
    // that form as well. On the small side 0.0001 stays plain and 0.00001 becomes 1e-05.
    const std::vector<double> values = {0.1,
                                        100.0,
                                        1.0 / 3.0,
                                        0.00001,
                                        1.23456789012345e14,
                                        2.0,
                                        -0.0,
                                        1e12,
                                        123456789012.0,
                                        999999999999.5,
                                        5e-324,
                                        -2.5e-5,
                                        0.0001,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};
    std::string script = "import struct\nfor h in [";
    for (double v : values) {
        std::uint64_t bits;
        // The bit pattern travels to Python as an integer, so the script formats the very same
        // double, including -0.0, the infinities and the smallest subnormal. memcpy is the
        // well-defined way to read the bits.
        std::memcpy(&bits, &v, sizeof bits);
        script += std::to_string(bits) + ",";
    }
    script += "]:\n    print('%.12g' % struct.unpack('<d', struct.pack('<Q', h))[0])\n";
    const std::vector<std::string> lines = runPython(script);
    ASSERT_EQ(lines.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(kvr::util::toString(values[i]), lines[i]);
    // The documented examples.
    EXPECT_EQ(kvr::util::toString(1.0 / 3.0), "0.333333333333");
    EXPECT_EQ(kvr::util::toString(1.23456789012345e14), "1.23456789012e+14");
}

TEST(StringUtils, ToStringOtherTypes)
{
    EXPECT_EQ(kvr::util::toString(-5), "-5");
    EXPECT_EQ(kvr::util::toString(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(kvr::util::toString(true), "true");
    EXPECT_EQ(kvr::util::toString(false), "false");
    // The float instance has 6 significant digits, unlike the double one.
    EXPECT_EQ(kvr::util::toString(0.1f), "0.1");
    EXPECT_EQ(kvr::util::toString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(kvr::util::toString(1234567.0), "1234567");
    // Below the 32-bit range, so an overload that narrowed to int would print a different number.
    EXPECT_EQ(kvr::util::toString(-9000000000L), "-9000000000");
    EXPECT_EQ(kvr::util::toString(4000000000u), "4000000000");
    EXPECT_EQ(kvr::util::toString(18446744073709551615ul), "18446744073709551615");
    EXPECT_EQ(kvr::util::toString(std::string("as is")), "as is");
    // A pointer converts to bool more readily than to std::string, so without handling of its own
    // a text could come out as "true".
    const char* text = "pointer";
    EXPECT_EQ(kvr::util::toString(text), "pointer");
    const char* none = nullptr;
    // A null pointer must give empty text; building a std::string from it would be undefined
    // behaviour.
    EXPECT_EQ(kvr::util::toString(none), "");
}

TEST(StringUtils, NaturalOrder)
{
    struct Case {
        std::string a, b;
        bool expected;
    };
    // Digit runs compare by value, so "a9" comes before "a10". With equal values the run with
    // fewer leading zeros comes first, which puts "x1" before "x01" and keeps the two distinct.
    // Letters are case-sensitive ('a' is 97, 'B' is 66), and bytes from 128 up order before ASCII,
    // as in compareNoCase.
    const Case cases[] = {
        {"a9", "a10", true},    {"a10", "a9", false},      {"abc", "abcd", true}, {"", "", false},
        {"", "a", true},        {"file2", "file10", true}, {"x1", "x01", true},   {"x01", "x1", false},
        {"a2b", "a2c", true},   {"a", "B", false},         {"\xC3", "a", true},   {"1a", "1a", false},
        {"v12x", "v12", false}, {"9", "a", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvr::util::lessThan(c.a, c.b), c.expected) << c.a << " < " << c.b;
        EXPECT_EQ(velk::utils::lessThan(c.a, c.b), c.expected);
    }
    // Digit runs beyond the 32-bit range still compare by value.
    EXPECT_TRUE(kvr::util::lessThan("n4294967296", "n4294967297"));
    EXPECT_TRUE(kvr::util::lessThan("n999999999999", "n1000000000000"));
    // Forty nines do not fit in 64 bits either. A string must still not be less than itself, which
    // sorted containers and std::sort rely on.
    const std::string huge = "n" + std::string(40, '9');
    EXPECT_FALSE(kvr::util::lessThan(huge, huge));
}

TEST(StringUtils, IsNumberAndIsDigit)
{
    struct Case {
        const char* text;
        bool expected;
        int value;
    };
    // The text must begin with a digit: a sign or a leading blank is refused, and so is a null
    // pointer. Trailing text is ignored, so "123abc" gives 123.
    const Case cases[] = {{"123abc", true, 123}, {"0", true, 0}, {"-5", false, 0},
                          {" 5", false, 0},      {"", false, 0}, {nullptr, false, 0}};
    for (const Case& c : cases) {
        int value = -77;
        EXPECT_EQ(kvr::util::isNumber(c.text, value), c.expected);
        // On failure the output keeps its earlier value, here the marker -77, so the value column
        // of the table counts only for accepted texts.
        EXPECT_EQ(value, c.expected ? c.value : -77);
        int value2 = -77;
        EXPECT_EQ(velk::utils::isNumber(c.text, value2), c.expected);
        EXPECT_EQ(value2, value);
    }
    int digit = -1;
    EXPECT_TRUE(velk::utils::isDigit('7', digit));
    EXPECT_EQ(digit, 7);
    EXPECT_FALSE(velk::utils::isDigit('x', digit));
    // Still 7 from the successful call, since a rejected character leaves the output alone.
    EXPECT_EQ(digit, 7);
}

TEST(StringUtils, MakeVec)
{
    // Brackets, commas, semicolons, blanks and tabs all separate, and a run of them counts once,
    // so no empty elements arise.
    EXPECT_EQ(velk::utils::makeVec<int>("[1,2;3 4]"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(velk::utils::makeVec<double>("").empty());
    EXPECT_TRUE(velk::utils::makeVec<double>("[ ; ,\t]").empty());
    // Fractions are cut toward zero, not rounded: -2.9 gives -2.
    EXPECT_EQ(velk::utils::makeVec<int>("2.9,-2.9"), (std::vector<int>{2, -2}));
    EXPECT_EQ(velk::utils::makeVec<double>("[1, 2.5; x]"), (std::vector<double>{1.0, 2.5, 0.0}));
    EXPECT_EQ(velk::utils::makeVec<int>("[1, 2.5; x]"), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(velk::utils::makeVec<float>(";;0.1,,true"), (std::vector<float>{0.1f, 0.0f}));
    // Values outside the int range are clamped to its ends and NaN becomes 0. A plain cast would
    // be undefined for all three.
    EXPECT_EQ(velk::utils::makeVec<int>("1e20 -1e20 nan"),
              (std::vector<int>{std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0}));
}

TEST(StringUtils, CreateCommaSeparatedString)
{
    const std::vector<std::string> abc = {"a", "b", "c"};
    struct Case {
        int limit;
        std::string expected;
    };
    // The limit is the last index shown, not a count: limit 1 prints the elements at 0 and 1 and
    // then the total, and -1 prints only the total. With limit 2 all three fit, so no total
    // follows.
    const Case cases[] = {
        {1, "a, b, ...(3 total)"}, {2, "a, b, c"},  {0, "a, ...(3 total)"},
        {-1, "...(3 total)"},      {10, "a, b, c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velk::utils::createCommaSeparatedString(abc.begin(), abc.end(), c.limit), c.expected);
    EXPECT_EQ(velk::utils::createCommaSeparatedString(abc.cbegin(), abc.cbegin(), 10), "");

    // Limit 10 shows eleven elements.
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i) many.push_back("n" + std::to_string(i));
    EXPECT_EQ(velk::utils::createCommaSeparatedString(many.cbegin(), many.cend(), 10),
              "n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, ...(12 total)");

    const std::set<std::string> names = {"b", "a"};
    EXPECT_EQ(velk::utils::createCommaSeparatedString(names.begin(), names.end(), 10), "a, b");

    // The elements print in their original spelling, whatever the type name suggests.
    const std::vector<kvr::string_lowercase> lowercase = {"Agent", "TASK"};
    EXPECT_EQ(velk::utils::createCommaSeparatedString(lowercase.begin(), lowercase.end(), 10), "Agent, TASK");

    namespace tw = velk::reports::twitter;
    // The set's own ordering decides the output, so "agent" comes first although it is listed
    // second. The vector below keeps the order given.
    const std::set<kvr::NodeSetID> nodeSets = {tw::NodesetId::TWEET, kvr::NodeSetID(kvr::Agent)};
    EXPECT_EQ(velk::utils::createCommaSeparatedString(nodeSets.begin(), nodeSets.end(), 10), "agent, Tweet");
    const std::vector<kvr::NodeSetID> nodeSetVec = {tw::NodesetId::URL, kvr::NodeSetID(kvr::Task)};
    EXPECT_EQ(velk::utils::createCommaSeparatedString(nodeSetVec.begin(), nodeSetVec.end(), 10), "Url, task");

    const std::set<kvr::GraphID> graphs = {tw::GraphId::TWEET_WORD, kvr::GraphID(kvr::MMPK, "")};
    // The first graph in set order prints as no text, yet it still counts as an element and keeps
    // its separator. Limit 0 therefore starts with a comma.
    EXPECT_EQ(velk::utils::createCommaSeparatedString(graphs.begin(), graphs.end(), 0), ", ...(2 total)");
    EXPECT_EQ(velk::utils::createCommaSeparatedString(graphs.begin(), graphs.end(), 1), ", Tweet x Word");

    const velk::topic_group::DataGraphIds dataGraphs = {{tw::GraphId::SENDER_TWEET, true},
                                                        {tw::DerivedGraphId::AA_RECIPROCAL, false}};
    // Only the graph's name is printed; the flag paired with it does not appear.
    EXPECT_EQ(velk::utils::createCommaSeparatedString(dataGraphs.begin(), dataGraphs.end(), 10),
              "Agent x Tweet - Sender, Agent x Agent - Reciprocal");
}

TEST(StringUtils, CreateSeparatedStringWalksARankedContainer)
{
    kvr::rank::SortedContainerT<float, std::greater<float>> ranked(5);
    // std::greater makes the walk run from largest to smallest, and the repeated 3 is kept, so
    // four inserts give four entries.
    for (float v : {1.5f, 3.0f, 2.0f, 3.0f}) ranked.items.insert(v);
    const auto writer = [](std::ostream& out, float v) { out << "(" << v << ")"; };
    // The writer formats each element, and the separator goes only between elements, so nothing
    // trails the last one.
    EXPECT_EQ(velk::utils::createSeparatedString(ranked, "<br>", writer), "(3)<br>(3)<br>(2)<br>(1.5)");
    kvr::rank::SortedContainerT<float, std::greater<float>> empty(5);
    EXPECT_EQ(velk::utils::createSeparatedString(empty, "<br>", writer), "");
}

TEST(StringUtils, RdunifMatchesTheReferenceGeneratorDraws)
{
    // Reference: Python's random module (MT19937) with its state set to the
    // single-value initialisation of the seed; the masked rejection draw is
    // applied to its 32-bit outputs.
    const long seed = 20240611;
    // The loop rebuilds the 624 state words from the seed, each from the one before it. The 624
    // appended to them is the read position: it marks all words as used, so the first output comes
    // from a fresh regeneration, just as after seeding.
    const std::string script =
        "import random\n"
        "s = [" +
        std::to_string(seed) +
        " & 0xffffffff]\n"
        "for i in range(1, 624):\n"
        "    s.append((1812433253 * (s[-1] ^ (s[-1] >> 30)) + i) & 0xffffffff)\n"
        "r = random.Random()\n"
        "r.setstate((3, tuple(s + [624]), None))\n"
        "def draw(lo, hi):\n"
        "    m = hi - lo\n"
        "    mask = m\n"
        "    for k in (1, 2, 4, 8, 16):\n"
        "        mask |= mask >> k\n"
        "    while True:\n"
        "        v = r.getrandbits(32) & mask\n"
        "        if v <= m:\n"
        "            return lo + v\n"
        "out = [draw(0, 9) for _ in range(200)]\n"
        "out += [draw(5, 5), draw(-3, 1000), draw(-2147483648, 2147483647)]\n"
        "out += [draw(0, 9)]\n"
        "print(' '.join(map(str, out)))\n";
    const std::vector<std::string> lines = runPython(script);
    ASSERT_EQ(lines.size(), 1u);
    std::istringstream expected(lines[0]);

    CRandomInit::Lock lock;  // keep other tests' draws out of this sequence
    // The lock is already held here, so any locking inside RandomReseed and rdunif must allow the
    // same thread to enter again.
    CRandomInit::RandomReseed(seed);
    std::vector<long> drawn;
    // The script's draw builds its mask by smearing the top bit of the span downwards: 9 is binary
    // 1001 and gives 15, and 1003 gives 1023. Masked values above the span are drawn again, so the
    // number of words used varies from draw to draw.
    for (int i = 0; i < 200; ++i) drawn.push_back(kvr::util::rdunif(0, 9));
    drawn.push_back(kvr::util::rdunif(5, 5));  // still consumes one output
    drawn.push_back(kvr::util::rdunif(-3, 1000));
    // The span is 4294967295, so the mask keeps the whole word and no value is rejected.
    drawn.push_back(kvr::util::rdunif(-2147483648L, 2147483647L));
    // Matches the script only if the three draws before it consumed the same number of outputs
    // there and here.
    drawn.push_back(kvr::util::rdunif(0, 9));
    for (long value : drawn) {
        long reference = 0;
        // Stops the test if the script printed fewer values than were drawn, instead of comparing
        // with the 0 set above.
        ASSERT_TRUE(expected >> reference);
        EXPECT_EQ(value, reference);
    }
    // Index 200 is the one-value draw that follows the 200 draws from 0 to 9.
    EXPECT_EQ(drawn[200], 5);
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(drawn[i] >= 0 && drawn[i] <= 9);
}

}  // namespace
