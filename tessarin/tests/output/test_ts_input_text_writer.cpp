// The processed input text: words after replacement or as read, removed and
// (on request) deleted words left out, punctuation dropped, white space
// collapsed, line ends kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/output/ts_input_text_writer.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/language/ts_text_entry.h"
#include "ts_test_log_capture.h"
#include "ts_test_output.h"
#include "ts_test_tokens.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::ReadFile;
using halvorn::test::TestTokens;
using halvorn::test::WriteFile;

namespace {

namespace fs = std::filesystem;

// Tokens with their element marks: "." is punctuation, " " white space.
class MarkedTokens : public TestTokens {
public:
    // The marks go on the elements, which the entries reach through Element(). A mark needs the
    // whole token to match, so "\n" gets neither one and the writer has to recognise a line end by
    // itself.
    explicit MarkedTokens(const std::vector<std::string>& tokens) : TestTokens(tokens) {
        for (TS_TextEntry* e : entries) {
            const TS_UString& text = e->Element()->Text();
            if (text == TS_UString(".")) e->Element()->SetFlag(TS_Element::PunctuationFlag);
            if (text == TS_UString(" ")) e->Element()->SetFlag(TS_Element::WhiteSpaceFlag);
        }
    }
};

// Every call writes to a new scratch folder, so no earlier file can mix with the result. The check
// for a leftover temporary file runs here, and so covers each test that goes through this helper.
std::string WriteOnce(const TS_InputTextWriter& writer, std::vector<TS_TextEntry*>& entries) {
    test_support::ScratchDirectory scratch("ts_text_writer");
    const std::string path = scratch.file("a.txt");
    writer.Write(path, entries);
    EXPECT_FALSE(fs::exists(TS_OutputFile::TemporaryPath(path).c_str()));
    return ReadFile(path);
}

TEST(InputTextWriter, LogsItsFlags) {
    // The capture is made before the writer because the line is logged by the constructor; no
    // Write call is needed to get it.
    LogCapture log;
    TS_InputTextWriter writer(true, false);
    EXPECT_EQ(log.Text(), "Input Text Writer:  Use Concept To:1 Ignore Deletes:0\n");
}

TEST(InputTextWriter, DropsPunctuationAndBlanksAfterALineEnd) {
    LogCapture quiet;
    MarkedTokens text({"The", " ", "cat", ".", "\n", " ", "sat"});
    // The "." vanishes and the line end stays. The blank after the line end is dropped because
    // nothing stands on the new line yet.
    EXPECT_EQ(WriteOnce(TS_InputTextWriter(false, false), text.entries), "The cat\nsat");
}

TEST(InputTextWriter, CollapsesBlankRunsAndDropsLeadingBlanks) {
    LogCapture quiet;
    MarkedTokens text({" ", " ", "a", " ", " ", " ", "b", " ", "\n"});
    // Two leading blanks give nothing and the three between the words give one. The blank before
    // the line end stays: blanks are dropped at the start of a line, not at its end.
    EXPECT_EQ(WriteOnce(TS_InputTextWriter(false, false), text.entries), "a b \n");
    std::vector<TS_TextEntry*> none;
    EXPECT_EQ(WriteOnce(TS_InputTextWriter(false, false), none), "");
}

TEST(InputTextWriter, ReplacementsRemovalsAndDeletionsFollowTheFlags) {
    LogCapture quiet;
    const TS_UString replacement("feline");
    MarkedTokens text({"cat", " ", "gone", " ", "7", " ", "dog"});
    text.entries[0]->Element()->UniversalThesaurusReplace(replacement);
    text.entries[2]->SetFlags(TS_TextEntry::UniversalRemovedFlag);
    text.entries[4]->SetFlags(TS_TextEntry::NumberDeletedFlag);
    struct {
        bool useReplacement, ignoreDeleted;
        const char* expected;
    } cases[] = {{false, false, "cat 7 dog"}, {true, false, "feline 7 dog"}, {true, true, "feline dog"}};
    // A word left out joins the blanks on both sides of it into one run. With "gone" and "7" both
    // out, three blanks stand between "feline" and "dog" and one is written.
    for (const auto& c : cases)
        EXPECT_EQ(WriteOnce(TS_InputTextWriter(c.useReplacement, c.ignoreDeleted), text.entries), c.expected);
    // Every removal mark keeps a word out, whatever the flags.
    for (std::uint32_t mark : {TS_TextEntry::DomainRemovedFlag, TS_TextEntry::ModulatorRemovedFlag,
                               TS_TextEntry::ConnectorRemovedFlag, TS_TextEntry::EmoticonRemovedFlag,
                               TS_TextEntry::EmojiRemovedFlag, TS_TextEntry::NegationRemovedFlag}) {
        text.entries[2]->SetFlags(mark);
        // Entry 4 still carries its deleted mark, and "7" is written all the same because this
        // writer does not ignore deleted words.
        EXPECT_EQ(WriteOnce(TS_InputTextWriter(false, false), text.entries), "cat 7 dog");
    }
}

TEST(InputTextWriter, TheTextsOfOneInputFileAllReachTheFile) {
    LogCapture quiet;
    test::OutputScene scene;
    const std::string path = scene.Path("out.txt");
    // The old content must be gone at the end, so the first text of an input file replaces what is
    // there and a later one adds to it.
    WriteFile(path, "left over from an earlier run");
    const TS_InputTextWriter writer(false, false);
    MarkedTokens first({"one", "\n"});
    MarkedTokens second({"two", "\n"});
    // Both calls pass the same input file object along with the same path, which is how the second
    // text counts as a continuation and not as a new run.
    writer.Write(path, first.entries, scene.file);
    writer.Write(path, second.entries, scene.file);
    EXPECT_EQ(ReadFile(path), "one\ntwo\n");
}

TEST(InputTextWriter, RefusesToWriteOverItsInputFile) {
    LogCapture log;
    test::OutputScene scene;
    WriteFile(scene.file.Path(), "the input\n");
    MarkedTokens text({"processed"});
    // The output path is the input file's own path. The call returns without an exception and
    // leaves the input as it was, so the log line is what tells the user that no text was written.
    TS_InputTextWriter(false, false).Write(scene.file.Path(), text.entries, scene.file);
    EXPECT_EQ(ReadFile(scene.file.Path()), "the input\n");
    EXPECT_NE(log.Text().find("Not writing the processed text over its own input file: " + scene.file.Path()),
              std::string::npos);
}

}  // namespace
