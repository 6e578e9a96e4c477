// Line breaking and the command-line parameter table; expected lines worked
// out by hand from the breaking rules.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/streams/command_line_parser.h"
#include "kelvra/streams/sentence_break.h"

using Lines = std::vector<std::string>;

TEST(SentenceBreakTest, BreakSentenceCases)
{
    // One input with its expected result. fits turns false as soon as a single word is longer than
    // width; the lines are filled in either case.
    struct Case {
        std::string text;
        int width;
        bool fits;
        Lines lines;
    };
    // One character more than the width of 80 it is used with, the smallest excess that makes a
    // word too long.
    const std::string longWord(81, 'x');
    // A line may fill the width exactly, as abcde does at 5. In the first case "the quick" takes 9
    // of 10, and adding " brown" would make 15, so a new line starts. Runs of blanks and newlines
    // act as one separator, but a tab is an ordinary character.
    const Case cases[] = {
        {"the quick brown fox", 10, true, {"the quick", "brown fox"}},
        {"a  b", 3, true, {"a b"}},
        {"abcde fg", 5, true, {"abcde", "fg"}},
        {"", 5, true, {}},
        {"one\ntwo three", 20, true, {"one two three"}},
        {"tab\tinside word", 11, true, {"tab\tinside", "word"}},
        // A word longer than the width takes a line of its own; the pending
        // line before it and the words after it are kept.
        {"abc de fghijkl", 5, false, {"abc", "de", "fghijkl"}},
        {"see " + longWord + " and more", 80, false, {"see", longWord, "and more"}},
        {"lone", 0, false, {"lone"}},
        {"a b", -1, false, {"a", "b"}},
        // Quotes are ordinary characters: kept, never joining or pulling in words.
        {"'new york' city", 8, true, {"'new", "york'", "city"}},
        {"the \"big\" one", 20, true, {"the \"big\" one"}},
        {"node O'Brien said hi", 11, true, {"node", "O'Brien", "said hi"}},
        {"a 'unclosed", 10, true, {"a", "'unclosed"}},
        {"say \"hi there", 20, true, {"say \"hi there"}},
    };
    for (const Case& c : cases) {
        // Starting with an old entry shows that the result replaces the contents of the vector,
        // even for an empty text that yields no lines.
        Lines lines{"stale"};
        EXPECT_EQ(velk::utils::breakSentence(c.text, c.width, lines), c.fits) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
        // Both functions must agree on the lines and on the return value for every case.
        Lines same;
        EXPECT_EQ(velk::utils::sentenceBreakChars(c.text, c.width, same), c.fits);
        EXPECT_EQ(same, c.lines);
        // Every non-separator character of the text survives, in order.
        std::string kept;
        for (char ch : c.text)
            if (ch != ' ' && ch != '\n') kept += ch;
        std::string joined;
        // Only blanks are skipped here, so a newline left inside a line would make the comparison
        // fail.
        for (const std::string& line : lines)
            for (char ch : line)
                if (ch != ' ') joined += ch;
        EXPECT_EQ(joined, kept) << c.text;
    }
}

TEST(SentenceBreakTest, BreakByWordCount)
{
    Lines lines;
    velk::utils::sentenceBreakWords("a b c", 2, lines);
    // A full line has no trailing blank, but a last line with fewer words than the count keeps
    // one.
    EXPECT_EQ(lines, (Lines{"a b", "c "}));
    velk::utils::sentenceBreakWords("a b c d", 2, lines);
    EXPECT_EQ(lines, (Lines{"a b", "c d"}));
    // A count of zero leaves the vector untouched, so the lines of the previous call are still
    // there.
    velk::utils::sentenceBreakWords("x y", 0, lines);
    EXPECT_EQ(lines, (Lines{"a b", "c d"}));
    // Quotes do not group words: 'a and b' count as two and fill the first line. Taken as one
    // word, they would have left room for the third.
    velk::utils::sentenceBreakWords("'a b' \"c", 2, lines);
    EXPECT_EQ(lines, (Lines{"'a b'", "\"c "}));
}

TEST(CommandLineParserTest, ParseInPairs)
{
    velk::utils::CommandLineParser parser;
    const char* args[] = {"prog", "-in", "a.xml", "-out", "b"};
    // The program name is skipped and the rest is read as name and value pairs: arguments 1 and 2,
    // then 3 and 4.
    parser.parse(5, args);
    EXPECT_EQ(parser.parameters, (velk::utils::CommandLineParser::Parameters{{"in", "a.xml"}, {"out", "b"}}));

    velk::utils::CommandLineParser unpaired;
    // The trailing -v has no value to pair with, so it is dropped without affecting the pair
    // before it.
    const char* more[] = {"prog", "-in", "a.xml", "-v"};
    unpaired.parse(4, more);
    EXPECT_EQ(unpaired.parameters, (velk::utils::CommandLineParser::Parameters{{"in", "a.xml"}}));

    velk::utils::CommandLineParser tooFew;
    const char* two[] = {"prog", "-in"};
    tooFew.parse(2, two);
    EXPECT_TRUE(tooFew.parameters.empty());

    // Any first character is dropped; a later value replaces an earlier one.
    velk::utils::CommandLineParser replaced;
    const char* again[] = {"prog", "/n", "1", "-n", "12abc"};
    replaced.parse(5, again);
    int n = -1;
    // Reading into an int takes the leading digits and ignores what follows, so 12abc gives 12.
    EXPECT_TRUE(replaced.get("n", n));
    EXPECT_EQ(n, 12);
    std::string text = "kept";
    // A missing name returns false and leaves the caller's variable as it was, so a default can be
    // set beforehand.
    EXPECT_FALSE(replaced.get("missing", text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(replaced.get("missing", n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(replaced.get("n", replaced.parameters.end()));
    // Names are case-sensitive: n is present, N is not.
    EXPECT_FALSE(replaced.get("N", replaced.parameters.end()));
}

TEST(CommandLineParserTest, BinaryValues)
{
    velk::utils::CommandLineParser parser;
    // A longer value such as yes or y1 counts as true, but a capital Y does not. An empty value is
    // false, and so is a missing name.
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"yes", true}, {"y1", true}, {"Y", false},
                                                  {"0", false}, {"no", false}, {"", false}};
    for (const auto& c : cases) {
        parser.parameters["flag"] = c.first;
        EXPECT_EQ(parser.getBinaryValue("flag"), c.second) << c.first;
    }
    EXPECT_FALSE(parser.getBinaryValue("missing"));
}

TEST(CommandLineParserTest, DumpAndPrompt)
{
    velk::utils::CommandLineParser parser;
    // Given out of order on purpose: dump() lists the parameters sorted by name.
    parser.parameters = {{"b", "2"}, {"a", "1"}};
    std::ostringstream out;
    parser.dump(out);
    EXPECT_EQ(out.str(), "Command line parameters:\n\ta = 1\n\tb = 2\n");

    // The empty value makes prompt() ask for c; a and b already have values and are not asked for.
    parser.parameters["c"] = "";
    // Each prompt takes one blank-separated word, so the double blank is skipped and the last word
    // stays unread.
    std::istringstream input("three  four five");
    std::ostringstream prompts;
    // prompt() works on std::cin and std::cout directly, so their buffers are swapped for local
    // ones. They must be put back before input and prompts are destroyed, or the global streams
    // would point at dead buffers.
    std::streambuf* oldIn = std::cin.rdbuf(input.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(prompts.rdbuf());
    parser.prompt();
    parser.prompt("d", "(a number)");
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    EXPECT_EQ(prompts.str(), "Enter 'c' parameter: Enter 'd' parameter: (a number) ");
    EXPECT_EQ(parser.parameters.at("c"), "three");
    EXPECT_EQ(parser.parameters.at("d"), "four");
}
