// The corpus post-processor: totals per key over every line of every full
// concept table, appended to each line. Expected totals are worked by hand;
// field counts are checked with Python's csv module.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "post_processor/tspp_post_processor.h"
#include "tessarin/output/ts_output_file.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_output.h"
#include "test_support/python_runner.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::ReadFile;
using halvorn::test::WriteFile;

namespace {

namespace fs = std::filesystem;

// A full-table row: the key, 23 filler fields and the count in field 26,
// then mean and uncertainty.
std::string Row(const std::string& concept, const std::string& source, const std::string& count) {
    std::string row = concept + "\t" + source;
    for (int field = 3; field <= 25; ++field) row += "\tf" + std::to_string(field);
    return row + "\t" + count + "\t0.5\t0";
}

// Runs the post-processor over `tables` (written first) and returns the log.
class Corpus {
public:
    Corpus() : scratch("tspp") { TSPP_Settings::_ts_format_files.clear(); }
    ~Corpus() { TSPP_Settings::_ts_format_files.clear(); }

    std::string Add(const std::string& name, const std::string& content) {
        const std::string path = scratch.file(name);
        WriteFile(path, content);
        TSPP_Settings::_ts_format_files.push_back(path);
        return path;
    }
    std::string Run() {
        LogCapture log;
        TS_PostProcessor::Run();
        return log.Text();
    }

    test_support::ScratchDirectory scratch;
};

TEST(PostProcessor, AnEmptyListTouchesNothing) {
    Corpus corpus;
    EXPECT_EQ(corpus.Run(), " ------------- Running Post Processor -------------- \nGenerating Corpus Sums\n");
}

TEST(PostProcessor, TotalsSpanAllTablesAndLines) {
    Corpus corpus;
    const std::string a = corpus.Add("a.tsf.tsv", Row("x", "y", "3") + "\n" + Row("x", "Y", "12abc") + "\n");
    const std::string b = corpus.Add("b.tsf.tsv", Row("x", "y", "4") + "\n" + Row("ab", "c", "-2") + "\n" +
                                                      Row("a", "bc", "5") + "\n" + Row("ab", "c", "") + "\n" +
                                                      Row("x", "Y", "oops"));
    const std::string log = corpus.Run();
    EXPECT_NE(log.find("Loading TSFormat File:" + a + "\n"), std::string::npos);
    EXPECT_NE(log.find("Loading TSFormat File:" + b + "\n"), std::string::npos);
    // (x, y): 3 + 4; (x, Y) differs in case: 12abc counts 12, oops 0;
    // (ab, c): -2 + 0; (a, bc) is another key with the same hash.
    EXPECT_EQ(ReadFile(a), Row("x", "y", "3") + "\t7\n" + Row("x", "Y", "12abc") + "\t12\n");
    EXPECT_EQ(ReadFile(b), Row("x", "y", "4") + "\t7\n" + Row("ab", "c", "-2") + "\t-2\n" + Row("a", "bc", "5") +
                               "\t5\n" + Row("ab", "c", "") + "\t-2\n" + Row("x", "Y", "oops") + "\t12\n");
    const std::string counts = test_support::runPython(
        "import csv, sys\n"
        "for path in sys.argv[1:]:\n"
        "    with open(path, newline='', encoding='utf-8') as f:\n"
        "        print(sorted({len(r) for r in csv.reader(f, delimiter='\\t', quoting=csv.QUOTE_NONE)}))\n",
        {a, b});
    EXPECT_EQ(counts, "[29]\n[29]\n");
    EXPECT_FALSE(fs::exists(a + ".tmp"));
}

TEST(PostProcessor, ATableListedTwiceCountsTwiceAndGetsItsTotalsOnce) {
    Corpus corpus;
    const std::string path = corpus.Add("t.tsf.tsv", Row("k", "s", "2") + "\n" + Row("j", "s", "1") + "\n");
    // The same table under another spelling of its path.
    TSPP_Settings::_ts_format_files.push_back(corpus.scratch.file(".") + "/t.tsf.tsv");
    corpus.Run();
    EXPECT_EQ(ReadFile(path), Row("k", "s", "2") + "\t4\n" + Row("j", "s", "1") + "\t2\n");
}

TEST(PostProcessor, KeysHashBackToBackAndCompareApart) {
    const TSPP_UniqueConcept first("ab", "c"), second("a", "bc"), third("abc", "");
    const TSPP_UniqueConceptHash hash;
    EXPECT_EQ(hash(&first), hash(&second));
    EXPECT_FALSE(TSPP_UniqueConceptCompare()(&first, &second));
    // Byte-wise 64-bit FNV-1a of "abc".
    EXPECT_EQ(hash(&third), 0xe71fa2190541574bull);
}

// The packed totals keep every key apart and sum its totals as a std::map
// keyed by the two texts does (the reference, run beside them): 50,000 adds
// over 30,000 keys into two tables grown from empty, keys that differ only
// in where their texts split, empty texts, a key longer than a block of
// records; merged one into the other, then into an empty table.
TEST(PostProcessor, PackedTotalsSumEveryKeyAsAMapDoes) {
    std::map<std::pair<std::string, std::string>, std::int64_t> reference;
    TSPP_ConceptTotals a, b;
    const auto add = [&](TSPP_ConceptTotals& totals, const std::string& first, const std::string& second,
                         std::int64_t total) {
        totals.Add(first, second, total);
        reference[{first, second}] += total;
    };
    for (int i = 0; i < 50000; ++i) add(i % 2 != 0 ? a : b, "k" + std::to_string(i % 30000), "s", i % 7 - 3);
    add(a, "ab", "c", 1);
    add(a, "a", "bc", 2);
    add(b, "", "", 5);
    add(b, "abc", "", 4);
    const std::string longKey(3u << 20, 'x');
    add(a, longKey, "y", 9);
    add(b, longKey, "y", 1);
    const auto matches = [&](const TSPP_ConceptTotals& totals) {
        EXPECT_EQ(totals.Size(), reference.size());
        for (const auto& [key, total] : reference) {
            std::int64_t found = 0;
            ASSERT_TRUE(totals.Find(key.first, key.second, found)) << key.first.substr(0, 20) << "|" << key.second;
            EXPECT_EQ(found, total) << key.first.substr(0, 20) << "|" << key.second;
        }
        std::int64_t found = 0;
        EXPECT_FALSE(totals.Find("k30000", "s", found));
        EXPECT_FALSE(totals.Find("k1", "", found));
        EXPECT_FALSE(totals.Find("a", "b", found));
    };
    a.Merge(b);
    EXPECT_TRUE(b.Empty());
    matches(a);
    TSPP_ConceptTotals c;
    c.Merge(a);
    EXPECT_TRUE(a.Empty());
    matches(c);
}

TEST(PostProcessor, CountsReadLikeAtoi) {
    struct {
        const char* text;
        std::int64_t count;
    } cases[] = {{"12abc", 12}, {"-2", -2}, {"", 0}, {"abc", 0}, {"  +7", 7}, {"99999999999", 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(TSPP_Count(TS_UString(c.text)), c.count) << c.text;
}

TEST(PostProcessor, TrailingTabsBlanksAndShortLines) {
    Corpus corpus;
    const std::string withTab = Row("k", "s", "2") + "\t";
    const std::string path =
        corpus.Add("t.tsf.tsv", withTab + "\n" + Row(" k ", "s", "1") + "  \n" + "short\tline \n" + "\n" + Row("k", "s", "3"));
    corpus.Run();
    EXPECT_EQ(ReadFile(path), withTab + "\t5\n" + Row(" k ", "s", "1") + "\t1\n" + "short\tline \n" + "\n" +
                                  Row("k", "s", "3") + "\t5\n");
}

// A last line without its line end whose last field is followed by a tab
// keeps that tab before its total (worked by hand: the tab ends the count
// field, no empty field follows), as it is read both as bytes and as text.
TEST(PostProcessor, ALastLineEndingInATabKeepsItBeforeTheTotal) {
    struct Case {
        std::string concept, written;
    };
    const std::vector<Case> cases = {
        {"k\xC3\xA9", "k\xC3\xA9"},  // well-formed: read as its bytes
        {"k\xFF", "k\xEF\xBF\xBD"},  // a bad byte: read as text, U+FFFD in its place
        {"a longer key\xFF", "a longer key\xEF\xBF\xBD"},  // past eight good bytes
        {"a longer key\xC3", "a longer key\xEF\xBF\xBD"},  // a character cut short
    };
    for (const Case& c : cases) {
        Corpus corpus;
        const std::string path = corpus.Add("e.tsf.tsv", Row(c.concept, "s", "4") + "\t");
        corpus.Run();
        EXPECT_EQ(ReadFile(path), Row(c.written, "s", "4") + "\t4\n") << c.written;
    }
}

// Only a tab ends a field: bytes one off a tab (a backspace right after
// one, a vertical tab, the byte 0x89 of U+0089) split nothing, so the count
// stays the 26th field (worked by hand: the total is the row's own 4).
TEST(PostProcessor, OnlyTabsSplitALine) {
    Corpus corpus;
    const std::string row = Row("k", "\x08\x0B\xC2\x89", "4");
    const std::string path = corpus.Add("c.tsf.tsv", row + "\n");
    corpus.Run();
    EXPECT_EQ(ReadFile(path), row + "\t4\n");
}

TEST(PostProcessor, ATableThatCannotBeRewrittenStaysAsItWas) {
    Corpus corpus;
    const std::string content = Row("k", "s", "2") + "\n";
    const std::string path = corpus.Add("t.tsf.tsv", content);
    fs::create_directory(TS_OutputFile::TemporaryPath(path).c_str());
    EXPECT_NE(test::MessageOf([&] { corpus.Run(); }).find("Failed to open unicode file with paramaters"),
              std::string::npos);
    EXPECT_EQ(ReadFile(path), content);
}

TEST(PostProcessor, AnUnreadableTableFails) {
    Corpus corpus;
    TSPP_Settings::_ts_format_files.push_back(corpus.scratch.file("missing.tsf.tsv"));
    EXPECT_NE(test::MessageOf([&] { corpus.Run(); }).find("Failed to open file"), std::string::npos);
}

}  // namespace

namespace {

// Sums handed over as a table is written stand in for reading it back only
// when they stand for exactly the listed tables, each listed and written
// once and none spoiled; otherwise the tables are read. The handed-over
// count (9) differs from the table's own (2) so that the totals tell which
// was used (worked by hand).
TEST(PostProcessor, WrittenSumsStandInOnlyForExactlyTheListedTables) {
    enum class Hand { kExact, kListedTwice, kUnlisted, kSpoiled, kZeroByte, kMarkAtStart, kAppended };
    struct Case {
        Hand hand;
        std::string total;  // the table's total after the run
    };
    const std::vector<Case> cases = {{Hand::kExact, "9"},      {Hand::kListedTwice, "4"}, {Hand::kUnlisted, "2"},
                                     {Hand::kSpoiled, "2"},    {Hand::kZeroByte, "2"},    {Hand::kMarkAtStart, "2"},
                                     {Hand::kAppended, "2"}};
    for (const Case& c : cases) {
        Corpus corpus;
        const std::string row = Row("k", "s", "2");
        const std::string path = corpus.Add("t.tsf.tsv", row + "\n");
        TSPP_TableSums sums;
        sums.AddRow(c.hand == Hand::kMarkAtStart ? "\xEF\xBB\xBF" + row : row, 9, true);
        if (c.hand == Hand::kZeroByte) sums.AddRow(std::string("z\0\ts", 4) + row, 1, false);
        if (c.hand == Hand::kSpoiled) sums.Spoil();
        if (c.hand == Hand::kAppended) TSPP_WrittenSums::Spoil();
        const HV_String published =
            c.hand == Hand::kUnlisted ? HV_String(corpus.scratch.file("other.tsf.tsv")) : HV_String(path);
        TSPP_WrittenSums::Publish(published, sums);
        if (c.hand == Hand::kListedTwice) TSPP_Settings::_ts_format_files.push_back(path);
        const std::string log = corpus.Run();
        EXPECT_EQ(ReadFile(path), row + "\t" + c.total + "\n") << static_cast<int>(c.hand);
        // The table's loading is logged either way.
        EXPECT_NE(log.find("Loading Unicode file: " + path + " size: " + std::to_string(row.size() + 1)),
                  std::string::npos);
    }
    // Taken sums are gone: the next run reads its table.
    Corpus corpus;
    const std::string path = corpus.Add("t.tsf.tsv", Row("k", "s", "2") + "\n");
    TSPP_TableSums sums;
    sums.AddRow(Row("k", "s", "2"), 9, true);
    TSPP_WrittenSums::Publish(path, sums);
    corpus.Run();
    std::filesystem::remove(path);
    corpus.Add("t.tsf.tsv", Row("k", "s", "2") + "\n");
    TSPP_Settings::_ts_format_files.pop_back();
    corpus.Run();
    EXPECT_EQ(ReadFile(path), Row("k", "s", "2") + "\t2\n");
}

}  // namespace
