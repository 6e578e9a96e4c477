/*
 * Checks lists whose lines are regular expressions, one per tab-separated field, matched against
 * consecutive tokens. A single compiled line is tested first, by the number of tokens it covers.
 * The regex thesaurus then joins covered runs into concepts, the regex delete list flags them, and
 * the concepts of interest select single entries by the first field of each line. The classes
 * differ in how they treat a bad expression or an unreadable file, and the tests pin down each
 * case.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/thesauri/ts_rx_thesaurus.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "test_support/process_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"
#include "ts_test_tokens.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::TestEngine;
using halvorn::test::TestText;
using halvorn::test::TestTokens;
using test_support::ScratchDirectory;

namespace {

std::string S(const TS_UString& t) { return static_cast<std::string>(t); }

// One compiled line from its tab-separated fields.
TS_RxElement Line(std::vector<std::string> fields) {
    std::vector<TS_UString*> expressions;
    for (const std::string& f : fields) expressions.push_back(new TS_UString(f));
    // The destructor frees the strings even when the TS_RxElement constructor throws on a bad
    // expression. On success the element is built before the strings go, so it must not need them
    // afterwards.
    struct Free {
        std::vector<TS_UString*>& list;
        ~Free() {
            for (TS_UString* s : list) delete s;
        }
    } free{expressions};
    return TS_RxElement(expressions);
}

class RxLists : public ::testing::Test {
protected:
    HV_String Write(const std::string& name, const std::string& text) {
        _dir.write(name, text);
        return HV_String(_dir.file(name));
    }
    ScratchDirectory _dir{"ts_rx"};
    LogCapture _log;
    TestEngine _engine;
};

TEST(RxElement, CountsOfRuns) {
    struct Case {
        std::vector<std::string> line;
        std::vector<std::string> tokens;
        unsigned count;
    };
    // The count is the number of tokens covered, 0 for no match. '(\S+)' takes several tokens up
    // to a blank: '#', 'big', '-', 'data' make 4. With 'now' behind it, the blank and 'now' count
    // too, which makes 6. In the sixth case the run ends after 'big', and the next word is
    // 'later', so the line fails.
    const std::vector<Case> cases = {
        {{"[0-9]+", "\\.", "[0-9]+"}, {"3", ".", "14", " ", "ok"}, 3},
        {{"[0-9]+", "\\.", "[0-9]+"}, {"3", ".", "14"}, 0},            // nothing follows the run
        {{"#", "(\\S+)"}, {"#", "big", "-", "data", " ", "now"}, 4},
        {{"#", "(\\S+)", "now"}, {"#", "big", "-", "data", " ", "now", "."}, 6},
        {{"#", "(\\S+)", "now"}, {"#", "big", "-", "data", " ", "now"}, 0},
        {{"#", "(\\S+)", "now"}, {"#", "big", " ", "later", " ", "x", "."}, 0},
        {{}, {"a", "b"}, 0},                                            // a blank line never matches
    };
    for (const Case& c : cases) {
        TestTokens tokens(c.tokens);
        TS_RxElement line = Line(c.line);
        EXPECT_EQ(line.Match(tokens.entries, 0), c.count) << c.line.size() << " " << c.tokens.size();
    }
}

TEST(RxElement, CurrentTextFirstThenOriginal) {
    // The second token is needed: a run that reaches the end of the text counts 0.
    TestTokens tokens({"42", "x"});
    TS_ThesaurusEntryA entry(TS_UNIVERSAL_THESAURUS, false);
    entry.ConceptTo().Text() = TS_UString("answer");
    tokens.entries[0]->UniversalThesaurusReplace(&entry);
    EXPECT_EQ(Line({"[0-9]+"}).Match(tokens.entries, 0), 1u);
    EXPECT_EQ(Line({"answer"}).Match(tokens.entries, 0), 1u);
    // Each expression must cover the whole token, so 'ans' does not match 'answer'. The two lines
    // above match through the original text 42 and the current text 'answer'.
    EXPECT_EQ(Line({"ans"}).Match(tokens.entries, 0), 0u);
    LogCapture log;
    // rfind from position 0 looks at the start only, so the rest of the message is left open.
    EXPECT_EQ(MessageOf([] { Line({"ok", "([a-z]"}); }).rfind("<TESSARIN ERROR>:Failed to compile regex U_REGEX_", 0),
              0u);
}

TEST(RxElement, TwoThreadsGetOneThreadsCounts) {
    TS_RxElement line = Line({"#", "(\\S+)"});
    std::vector<unsigned> counts(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            TestTokens tokens({"#", "big", "-", "data", " ", "now", " ", "#", "x", " "});
            // Both threads use the same compiled line on tokens of their own. At index 0 it covers
            // '#big-data', 4 tokens, and at index 7 '#x', 2 tokens, so each round adds 6.
            for (int k = 0; k < 300; ++k) counts[t] += line.Match(tokens.entries, 0) + line.Match(tokens.entries, 7);
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(counts, (std::vector<unsigned>{300u * 6, 300u * 6}));
}

TEST_F(RxLists, ThesaurusJoinsRunsIntoConceptsOfTheFileClass) {
    TS_RXThesaurus thesaurus(Write("rx.tsv", "[0-9]+\t\\.\t[0-9]+\n#\t(\\S+)\n"), false,
                             TS_Ontology(TS_Ontology::KNOWLEDGE));
    thesaurus.Load();
    ASSERT_EQ(thesaurus.Elements().size(), 2u);
    TestTokens tokens({"3", ".", "14", " ", "#", "big", "-", "data", " ", "ok"});
    {
        // The per-run object ends with this block, before any check, so what the checks read must
        // live elsewhere.
        TS_RXThreadThesaurus run(thesaurus);
        run.Apply(_engine.engine, tokens.entries);
    }
    // The first token of a run takes the joined text, and the others are flagged as removed. The
    // blanks between the runs and the last word stay untouched.
    EXPECT_EQ(tokens.At(0), "3.14");
    EXPECT_EQ(tokens.At(4), "#big-data");
    EXPECT_EQ(tokens.entries[0]->Ontology().Type(), TS_Ontology::KNOWLEDGE);
    EXPECT_TRUE(tokens.entries[0]->HasFlag(TS_TextEntry::UniversalReplacedFlag));
    for (unsigned k : {1u, 2u, 5u, 6u, 7u}) EXPECT_TRUE(tokens.entries[k]->HasFlag(TS_TextEntry::UniversalRemovedFlag));
    for (unsigned k : {3u, 8u, 9u}) EXPECT_EQ(tokens.entries[k]->Flags(), 0u);
    // The engine keeps what the run made, after the per-run copy is gone.
    ASSERT_EQ(_engine.engine.TextThesaurusEntries().size(), 2u);
    EXPECT_EQ(S(tokens.entries[4]->ThesaurusEntry()->ConceptTo().Text()), "#big-data");
    EXPECT_EQ(tokens.entries[4]->ThesaurusEntry()->ConceptFrom().Elements().size(), 4u);
    EXPECT_EQ(tokens.entries[4]->ThesaurusEntry()->FileName(), "N/A");
    EXPECT_EQ(S(tokens.entries[4]->ThesaurusEntry()->NodeTypeString()), "generic");
}

TEST_F(RxLists, BadExpressionKeepsEarlierLinesAndMissingFileThrows) {
    TS_RXThesaurus thesaurus(Write("rx.tsv", "ok\n([a-z]\nlater\n"), false, TS_Ontology(TS_Ontology::AGENT));
    thesaurus.Load();
    // Loading stops at the bad second line: 'ok' stays and 'later' is not reached. The error goes
    // to the log and is not thrown.
    EXPECT_EQ(thesaurus.Elements().size(), 1u);
    EXPECT_NE(_log.Text().find("Exception caught:"), std::string::npos);
    TS_RXThesaurus missing(HV_String(_dir.file("none")), false, TS_Ontology(TS_Ontology::AGENT));
    EXPECT_NE(MessageOf([&] { missing.Load(); }).find("Failed to open file"), std::string::npos);
    // Unlike the thesaurus, the regex delete list reports a missing file from its constructor.
    EXPECT_NE(MessageOf([&] { TS_RXDeleteList(HV_String(_dir.file("none")), false, TS_DeleteList::UNIVERSAL); })
                  .find("Failed to open file"),
              std::string::npos);
    TS_RXDeleteList bad(Write("bad.tsv", "([a-z]\n"), false, TS_DeleteList::UNIVERSAL);
    // The delete list also lets the compile error out of Load, where the thesaurus above swallows
    // it.
    EXPECT_NE(MessageOf([&] { bad.Load(false); }).find("Failed to compile regex"), std::string::npos);
}

TEST_F(RxLists, DeleteListMarksByItsKind) {
    struct Case {
        TS_DeleteList::TS_DeleteListType type;
        std::uint32_t flag;
    };
    for (const Case& c : {Case{TS_DeleteList::UNIVERSAL, TS_TextEntry::UniversalDeletedFlag},
                          Case{TS_DeleteList::DOMAIN, TS_TextEntry::DomainDeletedFlag}}) {
        TS_RXDeleteList list(Write("d.tsv", "[0-9]+\t\\.\t[0-9]+\n"), false, c.type);
        list.Load(false);
        TestTokens tokens({"3", ".", "14", " ", "ok"});
        list.Apply(_engine.engine, tokens.entries);
        std::vector<std::uint32_t> flags;
        for (const TS_TextEntry* e : tokens.entries) flags.push_back(e->Flags());
        // The three tokens of the number are flagged. The blank and 'ok' are not part of the
        // match, but something has to follow the run for it to count.
        EXPECT_EQ(flags, (std::vector<std::uint32_t>{c.flag, c.flag, c.flag, 0, 0}));
    }
    EXPECT_TRUE(std::regex_search(_log.Text(), std::regex("Parse RX DeleteList: [0-9]+ seconds\\n"))) << _log.Text();
}

// A line is split at its tabs as it stands: an edge pattern keeps its blank
// (' ' is the space token), and a leading empty pattern keeps its place, so
// the patterns after it are not moved to the left.
TEST_F(RxLists, LinesAreSplitAsTheyStand) {
    // Three lines: a blank then 'km', an empty pattern then 'zz', and two blanks.
    TS_RXDeleteList list(Write("d.tsv", " \tkm\n\tzz\n  \n"), false, TS_DeleteList::UNIVERSAL);
    list.Load(false);
    TestTokens tokens({"5", " ", "km", " ", "zz", " ", "ok"});
    list.Apply(_engine.engine, tokens.entries);
    std::vector<std::uint32_t> flags;
    for (const TS_TextEntry* e : tokens.entries) flags.push_back(e->Flags());
    const std::uint32_t UD = TS_TextEntry::UniversalDeletedFlag;
    // Blank and 'km' at 1 and 2 match together. Were the second line's empty pattern dropped, 'zz'
    // at 4 would be flagged. The third line does not touch the single blanks at 3 and 5.
    EXPECT_EQ(flags, (std::vector<std::uint32_t>{0, UD, UD, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------- concepts of interest

class ConceptsOfInterest : public RxLists {
protected:
    // The case setting is static, and TearDown runs even after a failed assertion, so a test that
    // turns it on does not change the tests after it.
    void TearDown() override { TS_Settings::_concepts_of_interest_case_sensitive = false; }
    // Returns the words whose entries the list finds, in the order given, so one comparison covers
    // both hits and misses.
    std::vector<std::string> Selected(TS_ConceptsOfInterest& list, const std::vector<std::string>& words) {
        std::vector<std::string> out;
        TestTokens tokens(words);
        for (unsigned i = 0; i < words.size(); ++i)
            if (list.Find(*tokens.entries[i])) out.push_back(words[i]);
        return out;
    }
};

// Split as the line stands: a leading empty field is the line's first
// expression (it matches no word), and a blank line lists nothing.
TEST_F(ConceptsOfInterest, LinesAreSplitAsTheyStand) {
    TS_ConceptsOfInterest list(TS_ConceptsOfInterest::ALL, Write("c.tsv", "pattern\n\tfoo\nbar\tbaz\n \n"), false);
    list.Load();
    // 'pattern' is the header line. The two expressions are the empty one and 'bar'; 'foo' and
    // 'baz' stand in second fields and select nothing.
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(Selected(list, {"foo", "bar", "baz", " "}), (std::vector<std::string>{"bar"}));
}

TEST_F(ConceptsOfInterest, WholeTextMatchesAndTheCaseSetting) {
    const HV_String path = Write("c.tsv", "pattern\nkessler\nunited_states\n\\D+x\nfoo\tbar\n([a-z]\n");
    TS_ConceptsOfInterest off(TS_ConceptsOfInterest::ALL, path, false);
    off.Load();
    EXPECT_EQ(off.Size(), 4u);  // the bad expression is logged and skipped
    EXPECT_NE(_log.Text().find("Failed to compile regex"), std::string::npos);
    // 'Kesslers' shows that the whole text must match. '\D+x' accepts 'abcX' but not '12x', so
    // case is ignored without lowering the expression itself, which would turn \D into \d and
    // reverse both results.
    EXPECT_EQ(Selected(off, {"Kessler", "kessler", "Kesslers", "abcX", "12x", "foo", "bar"}),
              (std::vector<std::string>{"Kessler", "kessler", "abcX", "foo"}));

    // The setting is switched before the second list is made and loaded. The same file then
    // selects only words that match with their case.
    TS_Settings::_concepts_of_interest_case_sensitive = true;
    TS_ConceptsOfInterest on(TS_ConceptsOfInterest::ALL, path, false);
    on.Load();
    EXPECT_EQ(Selected(on, {"Kessler", "kessler", "abcx", "abcX"}), (std::vector<std::string>{"kessler", "abcx"}));
}

TEST_F(ConceptsOfInterest, ReplacedConceptQualifiesByEitherText) {
    TS_ConceptsOfInterest list(TS_ConceptsOfInterest::ORIGINAL_CONCEPT,
                               Write("c.tsv", "pattern\nunited_states\nusa\n"), false);
    list.Load();
    TestTokens tokens({"USA", "America"});
    TS_ThesaurusEntryA entry(TS_UNIVERSAL_THESAURUS, false);
    entry.ConceptTo().Text() = TS_UString("United_States");
    // 'America' is in no line; the entry qualifies by its replacement, compared without case.
    // 'USA' has no replacement and qualifies by its own text.
    tokens.entries[1]->UniversalThesaurusReplace(&entry);
    EXPECT_TRUE(list.Find(*tokens.entries[0]));  // original text
    EXPECT_TRUE(list.Find(*tokens.entries[1]));  // replacement text
}

TEST_F(ConceptsOfInterest, MissingFileEndsTheLoadEmptyFileIsLogged) {
    TS_ConceptsOfInterest missing(TS_ConceptsOfInterest::ALL, HV_String(_dir.file("none")), false);
    // A file that cannot be opened throws, while an empty one returns normally, leaves the list
    // empty and only writes a log line.
    EXPECT_NE(MessageOf([&] { missing.Load(); }).find("Failed to open file " + _dir.file("none")), std::string::npos);
    const HV_String empty = Write("e.tsv", "");
    TS_ConceptsOfInterest list(TS_ConceptsOfInterest::ALL, empty, false);
    EXPECT_EQ(MessageOf([&] { list.Load(); }), "");
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_NE(_log.Text().find("Failed to open " + std::string(empty.c_str()) + " loading Network Reduction list\n"),
              std::string::npos);
    EXPECT_FALSE(list.Find(*TestTokens({"anything"}).entries[0]));
}

}  // namespace
