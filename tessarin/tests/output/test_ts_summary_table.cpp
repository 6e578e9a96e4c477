/*
 * Checks the summary table that TS_TextEntry::WriteFile appends to a file: a header, then one
 * record of seventeen cells for each entry. The fixture builds one list of entries covering
 * replacements, removals, deletions and inserted words, and the order of that list is fixed by the
 * golden file and by the record numbers checked after it. The table is compared as raw bytes and
 * then parsed again by Python, so a quoting error shows even if the golden file repeats it. The
 * smaller tests cover an empty list, quoting by itself and a closed file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/output/ts_summary_table.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_ufile.h"
#include "test_support/python_runner.h"
#include "ts_test_thesaurus_entry.h"

using namespace halvorn;

namespace {

// A thesaurus entry that only carries its replacement text.
class ConceptOnlyEntry : public test::TestThesaurusEntryBase {
public:
    explicit ConceptOnlyEntry(const char* concept) : _concept_to(TS_UString(concept)) {}
    const TS_ConceptTo& ConceptTo() const override { return _concept_to; }
    const TS_Ontology& Ontology() const override { return _ontology; }
    TS_UString NodeTypeString() const override { return TS_UString("generic"); }
    const TS_ThesaurusAttributes& Attributes() const override { return _attributes; }
    TS_ThesaurusType Type() const override { return TS_UNIVERSAL_THESAURUS; }
    double AffectMean() const override { return 0.0; }
    bool AffectMeanSet() const override { return false; }
    bool ReplaceDelete() const override { return false; }
    bool HasValidAttributes() const override { return false; }

private:
    // Handed out by reference, so an entry has to stay alive, and at the same address, for as long
    // as an element uses its text.
    TS_ConceptTo _concept_to;
    TS_Ontology _ontology;
    TS_ThesaurusAttributes _attributes;
};

// Binary mode leaves line ends as they are on disk, which a comparison by bytes needs. A file that
// cannot be opened gives an empty string, so a missing golden file makes the comparison fail.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string RunPython(const std::string& script, const std::string& arg) {
    return test_support::runPythonScript(script, {arg}).output;
}

// The entries of one text and everything they point at.
class Fixture {
public:
    Fixture() {
        // Tokens as the tokenizer makes them: a comma, double quotes, a
        // sentence end and a line feed.
        TS_TextParser::SymbolSeparator(TS_UString("Hi, \"there\".\n"), _elements, true, true, false,
                                       true);
        // The tokens come first and fill records 1 to 8 of the table. Each entry is built on its
        // element by reference, so from here on both lists match index by index.
        for (TS_Element* e : _elements) _entries.push_back(new TS_TextEntry(*e));

        Add("nyc")->UniversalThesaurusReplace(Concept("new_york"));
        TS_TextEntry* la = Add("la");
        la->DomainThesaurusReplace(Concept("los_angeles"));
        la->UniversalThesaurusReplace(Concept("l_a"));
        // A domain replacement after a modulator one: an entry records only
        // its last thesaurus entry, so both columns show the domain concept.
        TS_TextEntry* boss = Add("boss");
        boss->ModulatorThesaurusReplace(Concept("very"));
        boss->DomainThesaurusReplace(Concept("manager"));
        Add("not")->NegationThesaurusReplace(Concept("no"));  // shows in no column
        Add("york")->SetFlag(TS_TextEntry::UniversalRemovedFlag);
        Add("city")->SetFlag(TS_TextEntry::DomainRemovedFlag);
        Add("bad")->SetFlag(TS_TextEntry::NegationRemovedFlag);  // shows in no column
        Add("the")->SetFlag(TS_TextEntry::UniversalDeletedFlag);
        Add("of")->SetFlag(TS_TextEntry::DomainDeletedFlag);
        Add("42")->SetFlag(TS_TextEntry::NumberDeletedFlag);
        TS_TextEntry* typo = Add("teh");
        typo->Element()->TypoReplace(_typo_fix);
        typo->Element()->SetFlag(TS_Element::TypoFixedFlag);
        TS_TextEntry* contraction = Add("cannot");
        contraction->Element()->ContractionReplace(_contraction_first);
        contraction->Element()->SetFlag(TS_Element::ContractionExpandedFlag);
        // "cannot" becomes two words: the entry above turns into "can", and this one stands for
        // the "not" that the expansion put in. Replaced and added words have separate columns, so
        // each half needs its own flag.
        Add("not")->Element()->SetFlag(TS_Element::ContractionInsertedFlag);
        Add("world")->Element()->SetFlag(TS_Element::TypoInsertedFlag);
        // Both the word and its replacement hold a comma and double quotes, the characters that
        // would break a record if cells were not quoted. The Python check reads this entry back as
        // record 23.
        Add("a,\"b")->EmoticonThesaurusReplace(Concept("say \"hi\", ok"));
        TS_TextEntry* x = Add("x");
        x->EmojiThesaurusReplace(Concept("y"));
        x->DomainThesaurusReplace(Concept("z"));  // hides the emoji replacement
        // One entry with many marks at once, each of which has a column of its own, so setting one
        // cell must not suppress another.
        TS_TextEntry* many = Add(".");
        many->Element()->SetFlags(TS_Element::PunctuationFlag | TS_Element::EndOfSentenceFlag);
        many->SetFlag(TS_TextEntry::UniversalRemovedFlag | TS_TextEntry::DomainDeletedFlag |
                      TS_TextEntry::NumberDeletedFlag);
        // The last letter takes two bytes in UTF-8, so the table also has to carry text beyond
        // ASCII.
        Add("Caf\xC3\xA9");
    }
    ~Fixture() {
        // The entries refer to the elements, so they go first.
        for (TS_TextEntry* e : _entries) delete e;
        TS_Element::FreePtrVec(_elements);
    }

    std::vector<TS_TextEntry*>& Entries() { return _entries; }

private:
    // The element is stored before the entry is built on it. Both vectors hold pointers, so the
    // pointer returned stays valid as more entries are added.
    TS_TextEntry* Add(const char* text) {
        _elements.push_back(new TS_EntryElement(TS_UString(text)));
        _entries.push_back(new TS_TextEntry(*_elements.back()));
        return _entries.back();
    }
    TS_ThesaurusEntry* Concept(const char* text) {
        _concepts.emplace_back(text);
        return &_concepts.back();
    }

    std::vector<TS_Element*> _elements;
    std::vector<TS_TextEntry*> _entries;
    std::deque<ConceptOnlyEntry> _concepts;  // stable addresses: elements point at their texts
    // These two are members and not locals of the constructor because the elements still use their
    // text when the table is written later.
    const TS_UString _typo_fix{"the"};
    const TS_UString _contraction_first{"can"};
};

class TSSummaryTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "ts_summary_XXXXXX";
        // mkdtemp writes the folder's real name over the X characters, so it needs a buffer it can
        // change. The name is copied to _dir only after the call has succeeded.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::string _dir;
};

}  // namespace

// The expected table is written out cell by cell in the golden file; it is
// appended after what the file already held.
TEST_F(TSSummaryTableTest, MatchesGoldenFileAndAppends) {
    const std::string path = _dir + "/text.summary.tsv";
    // The stream is a temporary object that closes at the end of the statement, so its line is on
    // disk before the table is appended.
    std::ofstream(path, std::ios::binary) << "previous run\n";
    Fixture fixture;
    {
        // The block closes the file before it is read back; without it part of the table could
        // still sit in a buffer.
        TS_UFile file(HV_String(path), TS_UFile::TS_APPEND);
        TS_TextEntry::WriteFile(file, fixture.Entries());
    }
    const std::string written = ReadFile(path);
    EXPECT_EQ(written, ReadFile(std::string(VELK_TESTDATA_DIR) + "/tessarin/summary_table.golden"));

    // Read back by Python's csv module: every record has seventeen cells and
    // the quoted texts come back whole.
    const std::string script = R"PY(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))[1:]
for r in rows:
    print(len(r), json.dumps(r[0]), json.dumps(r[1]), json.dumps(r[2]))
)PY";
    // The script drops the "previous run" row, so its first line of output is the header. It opens
    // the file with newline='' to keep a line feed inside a quoted cell, and json.dumps prints
    // that as \n, which keeps each record on one line for the getline loop.
    std::istringstream lines(RunPython(script, path));
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);) records.push_back(line);
    ASSERT_EQ(records.size(), 1u + fixture.Entries().size());  // header + one per entry
    // A search from position 0 backwards can match only at the start, so this tests the beginning
    // of the line. The blank after 17 rules out a longer number.
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].rfind("17 ", 0), 0u) << records[i];
    // Record 0 is the header, so record n is the nth entry: 2 is the comma, 4 the opening double
    // quote and 8 the line feed.
    EXPECT_EQ(records[2], R"(17 "," "," "")");
    EXPECT_EQ(records[4], R"(17 "\"" "\"" "")");
    EXPECT_EQ(records[8], R"(17 "\n" "\n" "")");
    // The cells are final value, original word and UT value, so an emoticon replacement shows in
    // the universal-thesaurus column.
    EXPECT_EQ(records[23], R"(17 "say \"hi\", ok" "a,\"b" "say \"hi\", ok")");
}

TEST_F(TSSummaryTableTest, EmptyListWritesTheHeaderOnly) {
    const std::string path = _dir + "/empty.summary.tsv";
    std::vector<TS_TextEntry*> none;
    {
        // Append mode also creates the file when there is none, as here.
        TS_UFile file(HV_String(path), TS_UFile::TS_APPEND);
        TS_TextEntry::WriteFile(file, none);
    }
    EXPECT_EQ(ReadFile(path),
              "Final Value,Concept,UT Val,DT Val,UT Removed,DT Removed,UD Deleted,DD Deleted,"
              "White Space,Punctuation,Number Deleted,End Of Sentence,Possessive Removed,"
              "Typo Replaced,Typo Added,Contraction Replaced,Contraction Added\n");
}

TEST(TSSummaryTable, QuotingDoublesInnerQuotes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"\"", "\"\"\"\""},
        {"a,b", "\"a,b\""},
        {"\"x\"\"", "\"\"\"x\"\"\"\"\""},
    };
    for (const auto& [text, expected] : cases) {
        // The start value shows that the quoted text is added to the line and does not replace it.
        std::string line("=");
        // Each inner quote is doubled and one more is put at either end. In the last case three
        // inner quotes become six, which with the x and the outer pair makes nine characters.
        TS_SummaryTable::AppendQuoted(line, TS_UString(text));
        EXPECT_EQ(line, "=" + expected) << text;
    }
}

TEST(TSSummaryTable, WritingToAClosedFileFails) {
    const std::string dir = testing::TempDir();
    const HV_String path(dir + "ts_summary_closed.tsv");
    TS_UFile file(path, TS_UFile::TS_WRITE);
    file.Rename(HV_String(dir + "ts_summary_closed_moved.tsv"));  // leaves it closed
    std::vector<TS_TextEntry*> none;
    // An empty list is enough, because the header is written whatever the list holds and is the
    // first write to fail.
    EXPECT_THROW(TS_TextEntry::WriteFile(file, none), TS_Exception);
    file.Delete();
}
