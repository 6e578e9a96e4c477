// The shared constant tables: exact values, set sizes and the punctuation set.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tessarin/common/ts_constants.h"
#include "tessarin/common/ts_unicode_constants.h"
#include "test_support/python_runner.h"

using namespace halvorn;

namespace {

// Makes the one-character string of a code point, for characters such as U+2028 that have no short
// escape in a literal.
TS_UString U(int c) { return TS_UString(c); }

// The punctuation set as its 135 ranges are published, parsed here from the
// text form so the check does not share the header's table.
const char* kPunctuationRangeText =
    "U+0021-U+0023, U+0025-U+002A, U+002C, U+002E-U+002F, U+003A-U+003C, U+003E-U+003F, U+005B, "
    "U+005D, U+007B, U+007D, U+00AB, U+00BB, U+037E, U+0387, U+055A-U+055F, U+0589, U+05C0, "
    "U+05C3, U+05C6, U+05F3-U+05F4, U+0609-U+060A, U+060C-U+060D, U+061B, U+061E-U+061F, "
    "U+066A-U+066D, U+06D4, U+0700-U+070D, U+07F7-U+07F9, U+0830-U+083E, U+085E, U+0964-U+0965, "
    "U+0970, U+0AF0, U+0DF4, U+0E4F, U+0E5A-U+0E5B, U+0F04-U+0F12, U+0F14, U+0F85, U+0FD0-U+0FD4, "
    "U+0FD9-U+0FDA, U+104A-U+104F, U+10FB, U+1360-U+1368, U+166D-U+166E, U+16EB-U+16ED, "
    "U+1735-U+1736, U+17D4-U+17D6, U+17D8-U+17DA, U+1800-U+1805, U+1807-U+180A, U+1944-U+1945, "
    "U+1A1E-U+1A1F, U+1AA0-U+1AA6, U+1AA8-U+1AAD, U+1B5A-U+1B60, U+1BFC-U+1BFF, U+1C3B-U+1C3F, "
    "U+1C7E-U+1C7F, U+1CC0-U+1CC7, U+1CD3, U+2016-U+2027, U+2030-U+203E, U+2041-U+2043, "
    "U+2047-U+2051, U+2053, U+2055-U+205E, U+275B-U+275E, U+2CF9-U+2CFC, U+2CFE-U+2CFF, U+2D70, "
    "U+2E00-U+2E01, U+2E06-U+2E08, U+2E0B, U+2E0E-U+2E16, U+2E18-U+2E19, U+2E1B, U+2E1E-U+2E1F, "
    "U+2E2A-U+2E2E, U+2E30-U+2E39, U+3001-U+3003, U+300C-U+300F, U+301D-U+301F, U+303D, U+30FB, "
    "U+A4FE-U+A4FF, U+A60D-U+A60F, U+A673, U+A67E, U+A6F2-U+A6F7, U+A874-U+A877, U+A8CE-U+A8CF, "
    "U+A8F8-U+A8FA, U+A92E-U+A92F, U+A95F, U+A9C1-U+A9CD, U+A9DE-U+A9DF, U+AA5C-U+AA5F, "
    "U+AADE-U+AADF, U+AAF0-U+AAF1, U+ABEB, U+FE10-U+FE16, U+FE19, U+FE30, U+FE41-U+FE46, "
    "U+FE49-U+FE4C, U+FE50-U+FE52, U+FE54-U+FE57, U+FE5F-U+FE61, U+FE68, U+FE6A-U+FE6B, "
    "U+FF01-U+FF03, U+FF05-U+FF07, U+FF0A, U+FF0C, U+FF0E-U+FF0F, U+FF1A-U+FF1B, U+FF1F-U+FF20, "
    "U+FF3C, U+FF61-U+FF65, U+10100-U+10102, U+1039F, U+103D0, U+10857, U+1091F, U+1093F, "
    "U+10A50-U+10A58, U+10A7F, U+10B39-U+10B3F, U+11047-U+1104D, U+110BB-U+110BC, "
    "U+110BE-U+110C1, U+11140-U+11143, U+111C5-U+111C8, U+12470-U+12473";

}  // namespace

// These lists are sequences, so entries are checked by position. The sizes are ASSERTs because the
// indexing that follows relies on them: a short list ends the test instead of being read past its
// end.
TEST(TsConstants, OrderedListsKeepTheirOrder) {
    ASSERT_EQ(g_uc_endlines.size(), 7u);
    const std::vector<TS_UString> endlines = {"\n", "\r\n", "\v", "\f", "\r", U(0x2028), U(0x2029)};
    EXPECT_TRUE(g_uc_endlines == endlines);
    EXPECT_EQ(g_uc_endlines[1].length(), 2);  // CR LF is one entry

    ASSERT_EQ(g_uc_period_ending_honorifics.size(), 32u);
    EXPECT_EQ(g_uc_period_ending_honorifics.front(), TS_UString("Ms"));
    // Indexes 30 and 31 are the last two of 32. Together with front() they pin both ends of the
    // list; the 29 entries between are covered here only by the count.
    EXPECT_EQ(g_uc_period_ending_honorifics[30], TS_UString("Lt Col"));
    EXPECT_EQ(g_uc_period_ending_honorifics[31], TS_UString("ColGen"));

    ASSERT_EQ(g_uc_reserved_xml_chars.size(), 5u);
    // The two arrays run in parallel, one pair per index. The number in each reference is the
    // character's decimal code padded to three digits: the double quote is 0x22, which is 34, so
    // its reference holds 034.
    const char* from[] = {"\"", "'", "<", ">", "&"};
    const char* to[] = {"&#034;", "&#039;", "&#060;", "&#062;", "&#038;"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(g_uc_reserved_xml_chars[i].first, TS_UString(from[i])) << i;
        EXPECT_EQ(g_uc_reserved_xml_chars[i].second, TS_UString(to[i])) << i;
    }
    ASSERT_EQ(g_uc_csv_cons.size(), 1u);
    EXPECT_EQ(g_uc_csv_cons[0], TS_UString("\""));
}

TEST(TsConstants, SetSizes) {
    // Each size is paired with its set's name because two bare numbers in a failure would not tell
    // which set changed.
    const std::pair<const char*, size_t> sizes[] = {
        {"g_uc_endlines_set", g_uc_endlines_set.size()},
        {"g_uc_whitespace_set", g_uc_whitespace_set.size()},
        {"g_uc_space_set", g_uc_space_set.size()},
        {"g_uc_line_end_set", g_uc_line_end_set.size()},
        {"g_uc_numbers_set", g_uc_numbers_set.size()},
        {"g_uc_sentiment_bis_trailing_chars", g_uc_sentiment_bis_trailing_chars.size()},
        {"g_uchar_whitespace_set", g_uchar_whitespace_set.size()},
        {"g_uchar_space_set", g_uchar_space_set.size()},
        {"g_uchar_endlines_set", g_uchar_endlines_set.size()},
        {"g_uchar_line_end_set", g_uchar_line_end_set.size()},
        {"g_uchar_end_sentence_punc_set", g_uchar_end_sentence_punc_set.size()},
        {"g_uchar_clause_ends", g_uchar_clause_ends.size()},
        {"g_uchar_embedded_concepts", g_uchar_embedded_concepts.size()},
        {"g_uchar_apostrophes_set", g_uchar_apostrophes_set.size()},
        {"g_uchar_numbers_set", g_uchar_numbers_set.size()},
        {"g_uchar_punctuation", g_uchar_punctuation.size()}};
    // Matched to sizes by position, so both arrays need the same number of entries in the same
    // order; the loop takes its bound from sizes alone. The line ends count 7 as strings but 6 as
    // code points, since CR LF is two characters and cannot be a single code point.
    const size_t expected[] = {7, 25, 16, 2, 10, 12, 27, 16, 6, 2, 9, 9, 6, 2, 10, 464};
    for (size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(sizes[i].second, expected[i]) << sizes[i].first;
}

TEST(TsConstants, CharacterClassMembership) {
    // U+0085 and U+200B: white space for the tokenizer's character tests only.
    for (int c : {0x0085, 0x200B}) {
        // Together with the loop below and SetSizes this fixes the larger set completely: 25
        // one-character strings plus these two code points make the expected 27, which leaves no
        // room for another member. A failure prints c in decimal, 133 or 8203.
        EXPECT_EQ(g_uchar_whitespace_set.count(c), 1u) << c;
        EXPECT_EQ(g_uc_whitespace_set.count(U(c)), 0u) << c;
    }
    // Every one-character string of the string set is in the code-point set.
    for (const TS_UString& s : g_uc_whitespace_set) {
        // The next check looks at the first character only, so without this a longer string would
        // pass on its first character alone.
        ASSERT_EQ(s.length(), 1);
        EXPECT_EQ(g_uchar_whitespace_set.count(s.charAt(0)), 1u);
    }
    for (const TS_UString& s : g_uc_space_set) EXPECT_EQ(g_uchar_space_set.count(s.charAt(0)), 1u);
    // The no-break space belongs to the space set, while the tab does not.
    EXPECT_EQ(g_uc_space_set.count(U(0x00A0)), 1u);
    EXPECT_EQ(g_uc_space_set.count(TS_UString("\t")), 0u);

    // These four checks keep the classes apart: U+FF61, the halfwidth ideographic full stop, is
    // punctuation but not a sentence end, and '.' is a sentence end but not a clause end.
    EXPECT_EQ(g_uchar_punctuation.count(0xFF61), 1u);
    EXPECT_EQ(g_uchar_end_sentence_punc_set.count(0xFF61), 0u);
    EXPECT_EQ(g_uchar_end_sentence_punc_set.count('.'), 1u);
    EXPECT_EQ(g_uchar_clause_ends.count('.'), 0u);
    EXPECT_EQ(g_uc_endlines_set.count(TS_UString("\r\n")), 1u);
    EXPECT_EQ(g_uc_numbers_set.count(TS_UString("7")), 1u);
    // U+055A is the Armenian apostrophe.
    EXPECT_EQ(g_uchar_apostrophes_set.count(0x055A), 1u);
}

TEST(TsConstants, PunctuationIsExactlyThePublishedRanges) {
    std::set<int> expected;
    size_t ranges = 0;
    std::stringstream in(kPunctuationRangeText);
    std::string item;
    while (std::getline(in, item, ',')) {
        unsigned lo = 0, hi = 0;
        // The leading space in the format matches any amount of white space, even none, so it fits
        // the first item as well as those with a space after the comma. "U+0021-U+0023" fills both
        // numbers and returns 2; "U+005B" stops at the missing dash and returns 1.
        const int n = std::sscanf(item.c_str(), " U+%X-U+%X", &lo, &hi);
        ASSERT_GE(n, 1) << item;
        // A single code point is treated as a range of one. For U+005B hi becomes 0x5B; left at 0
        // it would be below lo and the loop would add nothing.
        if (n == 1) hi = lo;
        for (unsigned c = lo; c <= hi; ++c) expected.insert(static_cast<int>(c));
        ++ranges;
    }
    // Both counts test the parsed text itself, before the table is compared with it. The first
    // notices a lost item; the second notices overlapping ranges, because the set drops duplicates
    // and would fall below 464.
    EXPECT_EQ(ranges, 135u);
    EXPECT_EQ(expected.size(), 464u);
    // Copied into an ordered set so that both sides have one type and compare equal whatever order
    // the table keeps.
    const std::set<int> actual(g_uchar_punctuation.begin(), g_uchar_punctuation.end());
    EXPECT_EQ(actual, expected);

    // ASCII: exactly these are members.
    const std::string asciiMembers = "!\"#%&'()*,./:;<>?[]{}";
    // Covers printable ASCII, 0x20 to 0x7E, in both directions: '-' getting in fails just as '!'
    // dropping out does.
    for (int c = 0x20; c < 0x7F; ++c)
        EXPECT_EQ(g_uchar_punctuation.count(c), asciiMembers.find(static_cast<char>(c)) != std::string::npos ? 1u : 0u)
            << std::hex << c;
    // The fullwidth forms of '@' and the backslash are members although their ASCII counterparts
    // are not, so ASCII membership cannot be carried over to the fullwidth block.
    EXPECT_EQ(g_uchar_punctuation.count(0xFF20), 1u);
    EXPECT_EQ(g_uchar_punctuation.count(0xFF3C), 1u);
}

// Independent check with Python's Unicode database: every member is "other
// punctuation" (Po) or one of the listed quotation marks, brackets and
// comparison signs. U+166D was Po when the set was drawn up and is So since
// Unicode 12.
TEST(TsConstants, PunctuationMembersArePoOrListedAdditions) {
    const std::string path = ::testing::TempDir() + "ts_punctuation_members.txt";
    {
        std::ostringstream out;
        // One decimal number per line, which is what int(l) in the script reads back.
        for (int c : g_uchar_punctuation) out << c << "\n";
        test_support::writeWholeFile(path, out.str());
    }
    // The script prints only the members whose category is not Po, in hexadecimal and separated by
    // spaces. '(' comes out as 28 and has to be parsed in base 16 to give 0x28 again.
    const test_support::CommandRun run = test_support::runPythonScript(
        "import sys,unicodedata;"
        "print(' '.join('%X'%c for c in sorted(int(l) for l in open(sys.argv[1])) "
        "if unicodedata.category(chr(c))!='Po'))",
        {path});
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.status, 0) << "python3 reference failed";
    std::set<int> notPo;
    std::stringstream ss(run.output);
    std::string hex;
    while (ss >> hex) notPo.insert(std::stoi(hex, nullptr, 16));
    // Empty output would leave notPo empty, and the last loop would then pass without checking
    // anything.
    EXPECT_EQ(notPo.count('('), 1u);  // an opening bracket (Ps): the reference ran

    std::set<int> allowed = {0x3C, 0x3E, 0x28, 0x29, 0x5B, 0x5D, 0x7B, 0x7D, 0xAB, 0xBB, 0x2039,
                             0x203A, 0xFF62, 0xFF63, 0x166D};
    for (int c = 0x2018; c <= 0x201F; ++c) allowed.insert(c);
    for (int c = 0x275B; c <= 0x275E; ++c) allowed.insert(c);
    for (int c = 0x300C; c <= 0x300F; ++c) allowed.insert(c);
    for (int c = 0x301D; c <= 0x301F; ++c) allowed.insert(c);
    for (int c = 0xFE41; c <= 0xFE44; ++c) allowed.insert(c);
    // The check runs one way only: an allowed code point that Python does report as Po is no
    // failure. That lets U+166D pass under Unicode data from before and after its change.
    for (int c : notPo) EXPECT_EQ(allowed.count(c), 1u) << std::hex << c;
    std::remove(path.c_str());
}

TEST(TsConstants, SingleStringsAndSuffixes) {
    EXPECT_EQ(g_uc_thes_sep, TS_UString("\t"));
    EXPECT_EQ(g_uc_rx_del_sep, TS_UString("\t"));
    EXPECT_EQ(g_uc_rx_thes_sep, TS_UString("\t"));
    EXPECT_EQ(g_uc_space, TS_UString(" "));
    EXPECT_EQ(g_default_origin_type, TS_UString("document index"));
    EXPECT_EQ(g_ont_organization, TS_UString("organization"));
    EXPECT_EQ(g_encoding, "UTF-8");

    const HV_String* suffixes[] = {&g_summary_pf,        &g_semantic_pf,          &g_indexed_semantic_pf,
                                   &g_meta_pf,           &g_concepts_per_line_pf, &g_tessarin_format_pf,
                                   &g_reduced_tessarin_format_pf, &g_truth_format_pf,
                                   &g_indexed_sentiment_pf, &g_edge_file_pf,      &g_node_file_pf,
                                   &g_pro_nouns_file_pf, &g_absolutist_file_pf,   &g_abusive_file_pf,
                                   &g_exclusive_file_pf};
    // The dot is part of the constant, so code that joins a suffix to a name must not add its own.
    for (const HV_String* s : suffixes) EXPECT_EQ(s->front(), '.') << *s;
    EXPECT_EQ(g_concepts_per_line_pf, ".tsv");
    EXPECT_EQ(g_exclusive_file_pf, ".exclusives.tsv");
    EXPECT_EQ(g_indexed_sentiment_pf, ".indexed_sentiment.tsv");
}
