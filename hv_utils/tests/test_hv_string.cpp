/*
 * Pins the observable behaviour of HV_String: splitting text into tokens, trimming and padding,
 * recognising and converting numbers, durations, dates and times, and hashing. Most tests walk a
 * local table of inputs and expected results and stream the input into the assertion, so a failure
 * names its row. Token lists go through small helpers that turn them into std::string lists before
 * comparison. Expected hash values come from a Python child process, so those checks need
 * /usr/bin/python3 on the machine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hv_utils/hv_string.h"

using halvorn::HV_String;
using List = std::vector<std::string>;

namespace {

List AsStd(const std::vector<HV_String>& v) { return List(v.begin(), v.end()); }

// Starts from an empty list on each call, because Tokenize appends; the result is therefore
// exactly what this one text produced.
List Tok(const char* text) {
    std::vector<HV_String> out;
    HV_String(text).Tokenize(out, '|', '\\');
    return AsStd(out);
}

// With keep set, the quote characters stay in the tokens; otherwise they only shield the commas
// between them and are dropped.
List TokQ(const char* text, bool keep) {
    std::vector<HV_String> out;
    HV_String(text).Tokenize(out, ',', '"', keep, '\\');
    return AsStd(out);
}

// Python's repr of the FNV variant over signed bytes, computed independently.
unsigned long long PythonHash(const std::string& bytesHex) {
    // The program reaches Python inside a double-quoted shell argument with real line breaks in
    // it, so bytesHex must be plain hex digits. Bytes above 127 become negative and are masked to
    // 64 bits, which copies sign extension: c3 is 195, then -61, then 0xFFFFFFFFFFFFFFC3 before
    // the xor.
    std::string cmd =
        "/usr/bin/python3 -c \"import sys\nh=2166136261\nfor b in bytes.fromhex('" + bytesHex +
        "'):\n  s=b-256 if b>127 else b\n  h=(h^(s&0xFFFFFFFFFFFFFFFF))*16777619&0xFFFFFFFFFFFFFFFF\n"
        "print(h)\"";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return 0;
    unsigned long long v = 0;
    // popen succeeds even when the interpreter cannot be run, since the shell itself starts. Only
    // the missing number shows it, and the 0 returned then appears as a hash mismatch.
    if (fscanf(p, "%llu", &v) != 1) v = 0;
    pclose(p);
    return v;
}

}  // namespace

TEST(HVString, TokenizeWithEscape) {
    // An escaped delimiter loses its escape and joins the token, and a delimiter at the end opens
    // one more, empty token: a|b\|c| gives a, then b|c, then an empty one. Empty text gives no
    // token at all, while a lone delimiter gives two.
    struct Case {
        const char* text;
        List expected;
    } cases[] = {
        {"a|b\\|c|", {"a", "b|c", ""}},
        {"a||b", {"a", "", "b"}},
        {"", {}},
        {"|", {"", ""}},
        {"a\\nb", {"a\\nb"}},     // escape before another byte stays with it
        {"ab\\", {"ab\\"}},       // trailing held-back escape is kept
        {"a\\\\|b", {"a\\\\|b"}},  // second escape is escaped and escapes the "|"
    };
    for (const Case& c : cases) EXPECT_EQ(Tok(c.text), c.expected) << c.text;
}

TEST(HVString, TokenizeAppendsAndStrips) {
    // The entry already in the list must survive in front, which shows that results are appended
    // and that a caller reusing a list has to clear it.
    std::vector<HV_String> out{HV_String("keep")};
    HV_String(" a | b |c ").TokenizeAndStripWhiteSpace(out, '|', '\\');
    EXPECT_EQ(AsStd(out), (List{"keep", "a", "b", "c"}));
}

TEST(HVString, TokenizeWithQuotes) {
    EXPECT_EQ(TokQ("x,\"1,2\",y", false), (List{"x", "1,2", "y"}));
    EXPECT_EQ(TokQ("x,\"1,2\",y", true), (List{"x", "\"1,2\"", "y"}));
    EXPECT_EQ(TokQ("a\\\"b,c", false), (List{"a\"b", "c"}));  // escaped quote does not flip
    std::vector<HV_String> out;
    HV_String("p,\"q,r\"").Tokenize(out, ',', '"', '\\');  // four-argument form drops quotes
    EXPECT_EQ(AsStd(out), (List{"p", "q,r"}));
}

TEST(HVString, TokenSplitAndAssignment) {
    std::vector<HV_String> out;
    // Each delimiter is stored before the piece it ends. In +x- the first + ends an empty piece,
    // giving + and an empty token, then - ends x; nothing follows the last delimiter, so no empty
    // piece is added there.
    HV_String("a+b").TokenSplit(out, "+-");
    EXPECT_EQ(AsStd(out), (List{"+", "a", "b"}));
    out.clear();
    HV_String("+x-").TokenSplit(out, "+-");
    EXPECT_EQ(AsStd(out), (List{"+", "", "-", "x"}));

    out.clear();
    HV_String assign("key=value");
    EXPECT_TRUE(assign.TokenizeAsSingleLineAssignment(out, '='));
    EXPECT_EQ(AsStd(out), (List{"key", "=", "value"}));
    out.clear();
    HV_String noop("keyvalue");
    EXPECT_FALSE(noop.TokenizeAsSingleLineAssignment(out, '='));
    EXPECT_TRUE(out.empty());
    // A false result does not mean an untouched list: with no value after the sign, the key and
    // the sign have already been appended.
    HV_String trailing("key=");
    EXPECT_FALSE(trailing.TokenizeAsSingleLineAssignment(out, '='));
    EXPECT_EQ(AsStd(out), (List{"key", "="}));
}

TEST(HVString, StripCasePadSubString) {
    struct {
        const char* in;
        const char* out;
    } strip[] = {{"  a b\t\r\n", "a b"}, {"\v\f ", ""}, {"x", "x"}, {"", ""}};
    for (auto& c : strip) {
        HV_String s(c.in);
        s.StripWhiteSpace();
        EXPECT_EQ(s, c.out);
    }
    HV_String s("aZ\xC3\xA9");
    s.MakeUpperCase();
    EXPECT_EQ(s, "AZ\xC3\xA9");  // bytes above 127 are no letters
    s.MakeLowerCase();
    EXPECT_EQ(s, "az\xC3\xA9");

    HV_String p("7");
    // The width is a minimum: 7 grows to 007, while the four characters of 1234 are not cut down
    // to three.
    p.PadFromLeft('0', 3);
    EXPECT_EQ(p, "007");
    HV_String q("1234");
    q.PadFromLeft('0', 3);
    EXPECT_EQ(q, "1234");

    // The length comes first and the start second, the reverse of std::string::substr. Three
    // characters from index 2 give cde, a length past the end is cut to ef, and a start past the
    // end gives an empty string.
    EXPECT_EQ(HV_String("abcdef").SubString(3, 2), "cde");
    EXPECT_EQ(HV_String("abcdef").SubString(10, 4), "ef");
    EXPECT_EQ(HV_String("abc").SubString(1, 9), "");
}

TEST(HVString, NumberPredicates) {
    // In these rows a proportion is told by its decimal point or percent sign, not by its size:
    // 1.5 passes, 2E+4 does not. Empty text passes IsSimpleInteger alone, so that check does not
    // prove there is a digit.
    struct {
        const char* text;
        bool simpleInt, integer, simpleFloat, isFloat, percent, proportion;
    } cases[] = {
        {"123", true, true, true, true, false, false},
        {"-12", false, true, true, true, false, false},
        {"+", false, true, true, true, false, false},
        {"1.5", false, false, true, true, false, true},
        {"1.", false, false, true, true, false, true},
        {".", false, false, true, true, false, true},
        {"1.2.3", false, false, false, false, false, false},
        {"1,5", false, false, false, false, false, false},
        {"1.5e-3", false, false, false, true, false, true},
        {"2E+4", false, false, false, true, false, false},
        {"1e", false, false, false, false, false, false},
        {"12a", false, false, false, false, false, false},
        {"50%", false, false, false, false, true, true},
        {"%", false, false, false, false, false, false},
        {"", true, false, false, false, false, false},
    };
    for (auto& c : cases) {
        HV_String s(c.text);
        EXPECT_EQ(s.IsSimpleInteger(), c.simpleInt) << c.text;
        EXPECT_EQ(s.IsInteger(), c.integer) << c.text;
        EXPECT_EQ(s.IsSimpleFloat(), c.simpleFloat) << c.text;
        EXPECT_EQ(s.IsFloat(), c.isFloat) << c.text;
        EXPECT_EQ(s.IsPercent(), c.percent) << c.text;
        EXPECT_EQ(s.IsProportion(), c.proportion) << c.text;
    }
}

TEST(HVString, NumberConversions) {
    // The value returned when the text is not of the wanted form. It is compared exactly, since
    // callers can tell failure only by this very number; a bare 25 is no proportion and yields it
    // too.
    const double marker = 1.1754943508222875e-38;  // 2^-126
    EXPECT_DOUBLE_EQ(HV_String("50%").PercentToDouble(), 0.5);
    EXPECT_DOUBLE_EQ(HV_String("+12.5%").PercentToDouble(), 0.125);
    EXPECT_EQ(HV_String("50").PercentToDouble(), marker);
    EXPECT_EQ(HV_String("x%").PercentToDouble(), marker);
    EXPECT_DOUBLE_EQ(HV_String("0.25").ProportionToDouble(), 0.25);
    EXPECT_DOUBLE_EQ(HV_String("25%").ProportionToDouble(), 0.25);
    EXPECT_EQ(HV_String("25").ProportionToDouble(), marker);
    EXPECT_EQ(HV_String::ToString(42u), "42");
    EXPECT_EQ(HV_String::ToString(0.1), "0.1");
    EXPECT_EQ(HV_String::ToString(1234567.0), "1.23457e+06");  // as printf "%g"
}

TEST(HVString, DurationsDatesTimes) {
    // The unit letter decides the type in either case: t 0, h 1, d 2, m 3, y 4, with 5 for the
    // word forever and -1 for no duration. The count may be absent, as in h, but other text before
    // the unit is refused.
    struct {
        const char* text;
        int type;
    } durations[] = {{"FOREVER", 5}, {"forever", 5}, {"3y", 4}, {"3w", -1}, {"", -1},
                     {"10t", 0},     {"h", 1},       {"5D", 2}, {"2m", 3},  {"x5d", -1}};
    for (auto& d : durations) {
        EXPECT_EQ(HV_String(d.text).DurationType(), d.type) << d.text;
        EXPECT_EQ(HV_String(d.text).IsDuration(), d.type != -1) << d.text;
    }
    HV_String h("12H"), d("3d"), bad("1.5h");
    EXPECT_TRUE(h.IsHours());
    EXPECT_TRUE(d.IsDays());
    EXPECT_FALSE(bad.IsHours());
    EXPECT_TRUE(HV_String("42").IsTick());

    // The year is accepted up to 4000 but not as 0, and the month up to 12. The day is not checked
    // against the month's length, so 99 passes, and text after the day's digits is ignored.
    struct {
        const char* text;
        bool ok;
    } dates[] = {{"2020/12/31", true}, {"2020/13/1", false}, {"0/1/1", false},
                 {"2020/1", false},    {"4000/1/99", true},  {"2020/1/0", false},
                 {"2020/3/7th", true}, {"4001/1/1", false}};
    for (auto& c : dates) EXPECT_EQ(HV_String(c.text).IsDate(), c.ok) << c.text;

    // Both upper ends are inclusive: 24:00 and 23:60 pass, while 24:01 and 0:61 do not.
    struct {
        const char* text;
        bool ok;
    } times[] = {{"24:00", true}, {"24:01", false}, {"23:60", true},
                 {"0:61", false}, {"1230", false},  {"00:00", true}};
    for (auto& c : times) EXPECT_EQ(HV_String(c.text).IsTime(), c.ok) << c.text;
}

TEST(HVString, BoolWords) {
    struct {
        const char* text;
        bool recognised, value;
    } cases[] = {{"yes", true, true},   {"true", true, true},  {"1", true, true},
                 {"no", true, false},   {"false", true, false}, {"0", true, false},
                 {"Yes", false, false}, {"TRUE", false, false}, {"", false, false}};
    for (auto& c : cases) {
        // Starting from the opposite of the expected value makes a recognised word visibly flip
        // it. Words match in lower case only, so Yes leaves it alone.
        bool result = !c.value;  // must change only when recognised
        bool before = result;
        EXPECT_EQ(HV_String(c.text).Bool(result), c.recognised) << c.text;
        EXPECT_EQ(result, c.recognised ? c.value : before) << c.text;
    }
}

TEST(HVString, ParentheticalLimits) {
    // The search takes the first opening at or after the start index and counts nesting: depth
    // goes 1, 2, 1, 0 at indices 1, 3, 5 and 6, so the inner closing at 5 does not end it. Status
    // 0 means found, 1 no opening from there on, 2 an opening never closed.
    std::vector<HV_String> t{"a", "(", "b", "(", "c", ")", ")", "d"};
    int first = -1, last = -1, status = -1;
    EXPECT_TRUE(HV_String::ParantheticalExpressionLimits(0, first, last, t, status, "(", ")"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 6);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(HV_String::ParantheticalExpressionLimits(8, first, last, t, status, "(", ")"));
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(HV_String::ParantheticalExpressionLimits(7, first, last, t, status, "(", ")"));
    EXPECT_EQ(status, 1);
    std::vector<HV_String> open{"(", "x"};
    EXPECT_FALSE(HV_String::ParantheticalExpressionLimits(0, first, last, open, status, "(", ")"));
    EXPECT_EQ(status, 2);
}

TEST(HVString, ListsAndPrinting) {
    EXPECT_EQ(HV_String::CondenseStringList({"a", "b", "c"}, ','), "a,b,c");
    EXPECT_EQ(HV_String::CondenseStringList({"only"}, ','), "only");
    EXPECT_EQ(HV_String::CondenseStringList({}, ','), "");
    std::vector<HV_String> l{" a ", "b\t"};
    HV_String::StripWhiteSpaceFromList(l);
    EXPECT_EQ(AsStd(l), (List{"a", "b"}));
    std::ostringstream out;
    out << std::vector<HV_String>{"x", "y"};
    EXPECT_EQ(out.str(), "[ x ][ y ]");
}

// Empty input returns the starting value unchanged. As the list ab, c hashes like abc, element
// boundaries leave no trace, so equal hashes do not mean equal lists.
TEST(HVString, Hashes) {
    halvorn::HV_StringHash h;
    halvorn::HV_StringVecHash hv;
    EXPECT_EQ(h(HV_String("")), 2166136261u);
    EXPECT_EQ(hv({}), 2166136261u);
    EXPECT_EQ(h(HV_String("abc")), PythonHash("616263"));
    EXPECT_EQ(h(HV_String("\xC3\xA9")), PythonHash("c3a9"));  // signed-byte widening
    EXPECT_EQ(hv({"ab", "c"}), h(HV_String("abc")));        // one running hash
    EXPECT_EQ(HV_String("abc").size(), 3u);
}
