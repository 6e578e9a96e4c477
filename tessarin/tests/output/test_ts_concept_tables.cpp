// The tab-separated tables of a text: field layouts, headers at the input
// file's first text, rows of later texts appended, fields that never hold a
// separator. Field counts are checked with Python's csv module.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_network.h"
#include "test_support/python_runner.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::NetworkScene;
using halvorn::test::Occurrences;
using halvorn::test::ReadFile;

namespace {

using Strings = std::vector<std::string>;

// Cuts at each separator and keeps empty fields, which the column checks depend on: "a\t\tb" gives
// "a", "" and "b". Empty text gives no parts at all, not one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // std::getline reports nothing after a final separator, so the last empty field is added by
    // hand: "a\t" gives "a" and "". A file ending in a line break therefore has one more, empty,
    // row.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

// The field count of every row as Python's csv module reads the file
// (tab-separated, no quoting), one number per line.
std::string PythonFieldCounts(const std::string& path) {
    // With quoting off, a quote is an ordinary character and only tabs and line breaks count. A
    // stray tab raises a row's number; a line break inside a field splits the row into two short
    // ones. Either way the text compared with "28\n28\n" changes.
    return test_support::runPython(
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    for row in csv.reader(f, delimiter='\\t', quoting=csv.QUOTE_NONE):\n"
        "        print(len(row))\n",
        {path});
}

// Writes one table of the scene's text through a fresh holder, as the
// driver does: afresh at the input file's first text, appended afterwards.
void WriteTable(NetworkScene& scene, TS_OutputFile::TS_OutputType_e type,
                TS_NetParser::SharedConceptFields* shared = nullptr) {
    HV_String path;
    // The path comes first, since the choice between writing afresh and appending is made for each
    // path.
    TS_OutputFileManager::GenerateOutputFileName(scene.engine, type, path);
    // Asked before the write and marked after the commit at the end. The first call for a path
    // thus replaces the file, and a second call in the same scene appends to it.
    const bool replace = !scene.file.OutputStarted(path);
    switch (type) {
        case TS_OutputFile::CONCEPTS_PER_LINE: {
            TS_ConceptsPerLineFormatFile holder(path, TS_OutputConceptTypes::All, replace);
            TS_NetParser::WriteConceptsPerLineFile(scene.engine, holder, nullptr, scene.entries, true, false);
            holder.Commit();
            break;
        }
        case TS_OutputFile::TESSARIN_FORMAT:
        // Both layouts come from one writer, told apart by the flag. This is also the only case
        // that passes on the shared fields; the others ignore them.
        case TS_OutputFile::REDUCED_TESSARIN_FORMAT: {
            TS_TessarinFormatFile holder(path, TS_OutputConceptTypes::All, replace);
            TS_NetParser::WriteTessarinFormat(scene.engine, holder, scene.builder, scene.entries,
                                              type == TS_OutputFile::REDUCED_TESSARIN_FORMAT, shared);
            holder.Commit();
            break;
        }
        case TS_OutputFile::TRUTH_FORMAT: {
            TS_TruthFormatFile holder(path, TS_OutputConceptTypes::All, replace);
            TS_NetParser::WriteTruthFormat(scene.engine, holder, scene.builder, scene.entries);
            holder.Commit();
            break;
        }
        // Among the types the tests here pass in, only INDEXED_SENTIMENT gets this far. It uses
        // the same kind of holder as the truth table.
        default: {
            TS_TruthFormatFile holder(path, TS_OutputConceptTypes::All, replace);
            TS_NetParser::WriteIndexedSentiment(scene.engine, holder, scene.builder, scene.entries);
            holder.Commit();
            break;
        }
    }
    scene.file.MarkOutputStarted(path);
}

// A thesaurus entry with an attribute for every registered field of 117 to
// 138 but gender, each value naming its field.
bool HasProfile(unsigned field) {
    // Reads the static table of profiles, so the answer depends on their having been registered
    // before.
    return TS_AttributeProfile::_attributes.count(static_cast<TS_ThesaurusFields::TS_ThesaurusField>(field)) != 0;
}

// Builds a universal entry that turns "big apple" into "new_york" and carries a value such as
// "v117" for each field. A value in the wrong column then tells which field it came from.
std::unique_ptr<TS_ThesaurusEntryA> AttributedEntry() {
    // Has to come before the loop: HasProfile would find no field that is not yet registered, and
    // its attribute would be skipped.
    test::RegisterStandardAttributeProfiles();
    auto entry = std::make_unique<TS_ThesaurusEntryA>(TS_ConceptFrom(TS_UString("big apple")),
                                                      TS_ConceptTo(TS_UString("new_york")), TS_UString("location"),
                                                      TS_UString("specific"), TS_UNIVERSAL_THESAURUS, false);
    for (unsigned field = TS_ThesaurusFields::TF_NODE_TYPE; field <= TS_ThesaurusFields::TF_RELIGIOUS_ROLE; ++field)
        if (field != TS_ThesaurusFields::TF_GENDER && HasProfile(field))
            entry->AddAttribute(static_cast<TS_ThesaurusFields::TS_ThesaurusField>(field),
                                TS_UString("v" + std::to_string(field)));
    return entry;
}

TEST(ConceptTables, FullTableRowsHave28FieldsInTheirOrder) {
    LogCapture quiet;
    NetworkScene scene;
    const auto thesaurus = AttributedEntry();
    // The entry's own text is "big", but the table's second column shows the thesaurus entry's
    // "big apple".
    scene.Add("big")->UniversalThesaurusReplace(thesaurus.get());
    scene.Add("cat", TS_Ontology::AGENT);
    scene.Add("cat", TS_Ontology::AGENT);
    scene.Build(0);
    // The set hands out pointers to const concepts, so the test casts to plant a mean. The first
    // concept is the one counted first, the replaced "big", and 0.25 turns up in the first row.
    const_cast<TS_UniqueConcept*>(*scene.engine._concept_stats->_meta_concepts.begin())
        ->_sentiment_scores.SetMean(0.25);
    WriteTable(scene, TS_OutputFile::TESSARIN_FORMAT);
    const std::string path = scene.Path("a.txt.tsf.tsv");
    // Three entries give two rows, as both cats are one concept. The full table has no header row.
    EXPECT_EQ(PythonFieldCounts(path), "28\n28\n");
    const std::vector<std::string> rows = Split(ReadFile(path), '\n');
    ASSERT_GE(rows.size(), 2u);
    const std::vector<std::string> first = Split(rows[0], '\t');
    ASSERT_EQ(first.size(), 28u);
    EXPECT_EQ(first[0], "new_york");
    EXPECT_EQ(first[1], "big apple");
    EXPECT_EQ(first[2], "location");
    // Field numbers map to columns by subtracting 114: 117 goes to column 3 and 138 to column 24.
    // Gender and fields without a profile still take up their column, but empty, so later ones do
    // not shift.
    for (unsigned field = 117; field <= 138; ++field)
        EXPECT_EQ(first[field - 114],
                  field == TS_ThesaurusFields::TF_GENDER || !HasProfile(field) ? "" : "v" + std::to_string(field));
    EXPECT_EQ(first[3], "v117");  // nodetype
    EXPECT_EQ(first[24], "v138");  // religious role
    EXPECT_EQ(first[25], "1");
    EXPECT_EQ(first[26], "0.25");
    EXPECT_EQ(first[27], "0");
    // Two tabs, then 22, then three make 27, which is 28 fields. Without a thesaurus entry the
    // second column and all attribute columns are empty; the 2 is the frequency.
    EXPECT_EQ(rows[1], "cat\t\tagent" + std::string(22, '\t') + "\t2\t0\t0");
}

TEST(ConceptTables, SeparatorsInsideATextBecomeBlanks) {
    LogCapture quiet;
    NetworkScene scene;
    TS_TextEntry* a = scene.Add("x");
    TS_TextEntry* b = scene.Add("y");
    // The origins' names hold a tab and a line break, the two characters that would break a row.
    scene.AddOrigin("a\tb", TS_Ontology::AGENT, {a});
    scene.AddOrigin("c\nd", TS_Ontology::AGENT, {b});
    // Each origin collects its own concepts before the tables are written; the indexed table lists
    // them under the origin's name.
    for (TS_Origin* origin : scene.engine._origins) origin->BuildUniqueConcepts();
    scene.Build(0);
    WriteTable(scene, TS_OutputFile::TESSARIN_FORMAT);
    WriteTable(scene, TS_OutputFile::INDEXED_SENTIMENT);
    // Two words and two origins give four rows. An uncleaned name would change a count or add a
    // row.
    EXPECT_EQ(PythonFieldCounts(scene.Path("a.txt.tsf.tsv")), "28\n28\n28\n28\n");
    EXPECT_EQ(ReadFile(scene.Path("a.txt.indexed_sentiment.tsv")),
              "document index\tConcept\tSentiment\tUncertainty\n\n"
              "a b\tx\t0\t0\n\n"
              "c d\ty\t0\t0\n\n");
}

TEST(ConceptTables, ReducedHeaderOnceForTwoTextsAndOutOfBoundsLogged) {
    LogCapture log;
    NetworkScene scene;
    scene.Add("good");
    // Deleted by its flag, so it gets no row in the reduced table.
    scene.Add("gone", TS_Ontology::KNOWLEDGE, TS_TextEntry::UniversalDeletedFlag);
    scene.Build(0);
    auto* good = const_cast<TS_UniqueConcept*>(*scene.engine._concept_stats->_meta_concepts.begin());
    good->_sentiment_scores.SetMean(1.5);
    WriteTable(scene, TS_OutputFile::REDUCED_TESSARIN_FORMAT);
    // The same path again: it is marked as started, so the row is appended and the header is not
    // repeated.
    WriteTable(scene, TS_OutputFile::REDUCED_TESSARIN_FORMAT);
    EXPECT_EQ(ReadFile(scene.Path("a.txt.rtsf.tsv")),
              "Concept\tFrequency\tMean Sentiment\tUncertainty\ngood\t1\t1.5\t0\ngood\t1\t1.5\t0\n");
    // An out-of-bounds mean is still written unchanged, as 1.5. It is only logged, once for each
    // table written.
    EXPECT_EQ(Occurrences(log.Text(), "OUTOFBOUNDS MEAN SENTIMENTgood = 1.5\n"), 2u);
}

namespace {

// A text whose concepts take every kind of row: a thesaurus entry's
// attributes, a separator in the text, a deleted concept (no reduced row),
// a repeated one, a character beyond ASCII, an out-of-bounds mean.
void BuildMixedText(NetworkScene& scene, TS_ThesaurusEntryA& thesaurus) {
    scene.Add("big")->UniversalThesaurusReplace(&thesaurus);
    scene.Add("a\tb", TS_Ontology::AGENT);
    TS_TextEntry* gone = scene.Add("gone", TS_Ontology::KNOWLEDGE, TS_TextEntry::UniversalDeletedFlag);
    scene.Add("a\tb", TS_Ontology::AGENT);
    scene.Add("caf\xC3\xA9");
    scene.Build(0);
    // Counting leaves a deleted entry out: it is counted by hand.
    scene.engine._concept_stats->AddMetaConcept(*gone, 2);
    // In counting order the means are about -0.5 for "big", 0.3 for the text with the tab, 1.1 for
    // the accented word and 1.9 for "gone". Concepts must come in the same order in every scene,
    // or runs compared with each other would get different numbers.
    double mean = -0.5;
    for (const TS_UniqueConcept* concept : scene.engine._concept_stats->_meta_concepts) {
        auto& scores = const_cast<TS_UniqueConcept*>(concept)->_sentiment_scores;
        scores.SetMean(mean);
        // An eighth of the mean differs from the mean itself, so exchanged columns would be
        // noticed.
        scores.SetUncertainty(mean / 8);
        mean += 0.8;  // the third goes out of bounds; the fourth, deleted, gets no row to log
    }
}

// Keeps just the lines about means, in their order, so that other log output cannot make two runs
// look different.
std::string OutOfBoundsLines(const std::string& log) {
    std::string lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("OUTOFBOUNDS") != std::string::npos) lines += line + '\n';
    return lines;
}

}  // namespace

// The full and the reduced table of a text share their text and number
// fields through one holder: in either order, each table and its log lines
// are those the table writes formatting its own.
TEST(ConceptTables, SharedFieldsGiveTheTablesWrittenAlone) {
    // Made once outside the lambda, so that it outlives each scene and all runs replace "big" by
    // the same entry.
    const auto thesaurus = AttributedEntry();
    // Runs one complete scene and returns the full table, the reduced table and the log lines, in
    // that order whichever table was written first. Results of different write orders can so be
    // compared directly.
    const auto write = [&](bool share, bool fullFirst) {
        LogCapture log;
        NetworkScene scene;
        BuildMixedText(scene, *thesaurus);
        // New for each call: fields kept from an earlier scene must not reach this one.
        TS_NetParser::SharedConceptFields fields;
        TS_NetParser::SharedConceptFields* shared = share ? &fields : nullptr;
        const TS_OutputFile::TS_OutputType_e first =
            fullFirst ? TS_OutputFile::TESSARIN_FORMAT : TS_OutputFile::REDUCED_TESSARIN_FORMAT;
        const TS_OutputFile::TS_OutputType_e second =
            fullFirst ? TS_OutputFile::REDUCED_TESSARIN_FORMAT : TS_OutputFile::TESSARIN_FORMAT;
        WriteTable(scene, first, shared);
        WriteTable(scene, second, shared);
        return Strings{scene.Read("a.txt.tsf.tsv"), scene.Read("a.txt.rtsf.tsv"), OutOfBoundsLines(log.Text())};
    };
    // The reference run passes no holder, so each table formats its own fields.
    const Strings alone = write(false, true);
    // The text gives both tables rows and a logged mean.
    EXPECT_EQ(Occurrences(alone[0], "\n"), 4u);
    EXPECT_EQ(Occurrences(alone[1], "\n"), 4u);  // the header and three rows
    // Both tables write the third mean, yet it is logged once in all: the reduced table logs it
    // and the full one does not. With shared fields this has to stay so in both orders, even when
    // the full table was the one to fill them.
    EXPECT_EQ(Occurrences(alone[2], "OUTOFBOUNDS MEAN SENTIMENT"), 1u);
    for (const bool fullFirst : {true, false}) EXPECT_EQ(write(true, fullFirst), alone) << fullFirst;
}

// Fields kept for one text are refused for a text with other concepts.
TEST(ConceptTables, SharedFieldsOfAnotherTextAreRefused) {
    // Declared outside the block, so that the fields outlive the scene they were filled from.
    LogCapture quiet;
    TS_NetParser::SharedConceptFields fields;
    {
        NetworkScene scene;
        scene.Add("one");
        scene.Build(0);
        WriteTable(scene, TS_OutputFile::TESSARIN_FORMAT, &fields);
    }
    NetworkScene scene;
    // The first concept is again "one", so comparing the beginning is not enough: one concept was
    // kept, and this text has two.
    scene.Add("one");
    scene.Add("two");
    scene.Build(0);
    EXPECT_THROW(WriteTable(scene, TS_OutputFile::REDUCED_TESSARIN_FORMAT, &fields), TS_Exception);
}

TEST(ConceptTables, ASecondRunIntoTheSameFolderKeepsOnlyItsOwnRows) {
    LogCapture quiet;
    // Outlives both rounds of the loop, so the second finds the first one's files still there.
    test_support::ScratchDirectory shared("ts_tables");
    for (const char* word : {"first", "second"}) {
        NetworkScene scene;
        // Both runs use one stand-alone folder.
        TS_OutputFileManager::ClearDirs();
        // The list of folders is static and has just been cleared, so the second round is given
        // the same folder again and not a neighbouring one. The index goes into the engine, which
        // belongs to this round's scene.
        scene.engine._dir_index = TS_OutputFileManager::GenerateUniqueDir(shared.path.string());
        scene.Add(word);
        scene.Build(0);
        // The types to write are set by static calls, not through the engine, and must be known
        // before WriteNetworks runs.
        TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
        TS_NetParser::AddNetworkType(TS_OutputFile::REDUCED_TESSARIN_FORMAT);
        TS_NetParser::AddNetworkType(TS_OutputFile::TRUTH_FORMAT);
        TS_NetParser::AddNetworkType(TS_OutputFile::CONCEPTS_PER_LINE);
        TS_NetParser::AddNetworkType(TS_OutputFile::INDEXED_SENTIMENT);
        TS_NetParser::AddNetworkType(TS_OutputFile::USAGE_MEASURES);
        // Added after Build. It gives the indexed and the pronoun table a group "o" to list the
        // word under.
        scene.AddOrigin("o", TS_Ontology::AGENT, {scene.entries[0]})->BuildUniqueConcepts();
        // The flag puts the word into the pronoun table; the other usage tables checked below get
        // nothing but their header.
        scene.entries[0]->Element()->SetFlag(TS_Element::PronounFlag);
        TS_NetParser::WriteNetworks(scene.engine, scene.entries, scene.builder);
        // Tables kept open have to be closed before the next round replaces the files and before
        // the checks read them.
        scene.engine.CloseKeptTables();
    }
    const std::string dir = shared.path.string() + "/a.txt";
    // Only the second round's row is there: its first write replaced the file instead of adding to
    // it.
    EXPECT_EQ(ReadFile(dir + ".tsf.tsv"), "second\t\tknowledge" + std::string(22, '\t') + "\t1\t0\t0\n");
    EXPECT_EQ(ReadFile(dir + ".rtsf.tsv"), "Concept\tFrequency\tMean Sentiment\tUncertainty\nsecond\t1\t0\t0\n");
    // One header, and no word of the first round, so the old text was not merely continued.
    EXPECT_EQ(Occurrences(ReadFile(dir + ".truth.tsv"), "Final Value"), 1u);
    EXPECT_EQ(Occurrences(ReadFile(dir + ".truth.tsv"), "first"), 0u);
    EXPECT_EQ(ReadFile(dir + ".tsv"), "second\tknowledge\n");
    EXPECT_EQ(ReadFile(dir + ".indexed_sentiment.tsv"),
              "document index\tConcept\tSentiment\tUncertainty\n\no\tsecond\t0\t0\n\n");
    EXPECT_EQ(ReadFile(dir + ".pro_nouns.tsv"), "document index\tIndex\tConcept\tFrequency\n\no\t\tsecond\t1\n\n");
    for (const char* usage : {".absolutist.tsv", ".abusive.tsv", ".exclusives.tsv"})
        EXPECT_EQ(ReadFile(dir + usage), "document index\tIndex\tConcept\tFrequency\n\n") << usage;
}

TEST(ConceptTables, ConceptsPerLineFollowTheSourceLines) {
    LogCapture quiet;
    NetworkScene scene;
    scene.Add("two", TS_Ontology::AGENT);
    scene.Add(" ", TS_Ontology::UNKNOWN, 0, TS_Element::WhiteSpaceFlag);
    scene.Add("words", TS_Ontology::KNOWLEDGE);
    // The first line break ends the line "two words"; the second, with no concept before it, gives
    // the empty line in the result. The blank between the words leaves no trace.
    scene.Add("\n", TS_Ontology::UNKNOWN, 0, TS_Element::WhiteSpaceFlag);
    scene.Add("\n", TS_Ontology::UNKNOWN, 0, TS_Element::WhiteSpaceFlag);
    scene.Add("one", TS_Ontology::LOCATION);
    scene.Build(0);
    WriteTable(scene, TS_OutputFile::CONCEPTS_PER_LINE);
    EXPECT_EQ(ReadFile(scene.Path("a.txt.tsv")), "two\tagent\twords\tknowledge\n\none\tlocation\n");
}

TEST(ConceptTables, TruthTableHeaderFlagsAndQuoting) {
    LogCapture quiet;
    NetworkScene scene;
    auto thesaurus = std::make_unique<TS_ThesaurusEntryA>(TS_ConceptFrom(TS_UString("nyc")),
                                                          TS_ConceptTo(TS_UString("new_york")), TS_UString("location"),
                                                          TS_UString("specific"), TS_UNIVERSAL_THESAURUS, false);
    // Shows in the row of "nyc" as both the thesaurus sentiment and the final sentiment.
    thesaurus->SetAffectMean(0.5);
    auto domain = std::make_unique<TS_ThesaurusEntryA>(TS_ConceptFrom(TS_UString("boss")),
                                                       TS_ConceptTo(TS_UString("manager")), TS_UString("agent"),
                                                       TS_UString("generic"), TS_DOMAIN_THESAURUS, false);
    scene.Add("nyc")->UniversalThesaurusReplace(thesaurus.get());
    scene.Add("boss")->DomainThesaurusReplace(domain.get());
    TS_TextEntry* quote = scene.Add("\"");
    quote->Element()->SetFlag(TS_Element::EndOfSentenceFlag | TS_Element::TypoFixedFlag |
                              TS_Element::ContractionInsertedFlag | TS_Element::PossessiveRemovedFlag);
    // A score given without a thesaurus entry fills only the final sentiment; the thesaurus
    // columns stay empty.
    quote->SetSentimentScore(-0.25, nullptr);
    scene.Add("tab\there");
    scene.Build(0);
    WriteTable(scene, TS_OutputFile::TRUTH_FORMAT);
    const std::vector<std::string> rows = Split(ReadFile(scene.Path("a.txt.truth.tsv")), '\n');
    // The header, four entries and the empty part after the last line break.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0],
              "Final Value\tConcept\tUT Val\tDT Val\tUT Removed\tDT Removed\tEnd Of Sentence\tPossessive Removed\t"
              "Typo Replaced\tTypo Added\tContraction Replaced\tContraction Added\tThesaurus Sentiment\t"
              "Thesaurus File\tFinal Sentiment\tUncertainty");
    // The universal replacement stands in the third column, and "manager" from the domain
    // thesaurus in the fourth one of the next row. That entry has no affect mean, so its thesaurus
    // sentiment is empty and the final one is 0.
    EXPECT_EQ(rows[1], "\"new_york\"\t\"nyc\"\t\"new_york\"\t\t\t\t\t\t\t\t\t\t0.5\tN/A\t0.5\t0");
    EXPECT_EQ(rows[2], "\"manager\"\t\"boss\"\t\t\"manager\"\t\t\t\t\t\t\t\t\t\t\t0\t0");
    // A lone quote is written in two ways: doubled inside the quotes as final value, and between
    // apostrophes as concept. The four flags give a 1 in columns 7, 8, 9 and 12, counted from one.
    EXPECT_EQ(rows[3], "\"\"\"\"\t\"'\"'\"\t\t\t\t\t1\t1\t1\t\t\t1\t\t\t-0.25\t0");
    EXPECT_EQ(rows[4], "\"tab here\"\t\"tab here\"\t\t\t\t\t\t\t\t\t\t\t\t\t0\t0");
    EXPECT_EQ(rows[5], "");
}

TEST(ConceptTables, OriginsWithoutSelectedConcepts) {
    LogCapture log;
    NetworkScene scene;
    TS_TextEntry* word = scene.Add("word");
    // An origin without entries still gets its name and a blank line, but no concept fields.
    scene.AddOrigin("empty", TS_Ontology::AGENT, {})->BuildUniqueConcepts();
    scene.AddOrigin("full", TS_Ontology::AGENT, {word})->BuildUniqueConcepts();
    scene.Build(0);
    WriteTable(scene, TS_OutputFile::INDEXED_SENTIMENT);
    EXPECT_EQ(ReadFile(scene.Path("a.txt.indexed_sentiment.tsv")),
              "document index\tConcept\tSentiment\tUncertainty\n\nempty\n\nfull\tword\t0\t0\n\n");
    // No origin at all: nothing written, and the reason logged.
    NetworkScene other("b.txt");
    other.Add("w");
    other.Build(0);
    // With no origin to group by, even the header is left out, and the log gives both sizes: one
    // entry, no origin.
    WriteTable(other, TS_OutputFile::INDEXED_SENTIMENT);
    EXPECT_EQ(ReadFile(other.Path("b.txt.indexed_sentiment.tsv")), "");
    EXPECT_NE(log.Text().find("NOT WRITING INDEXED SENTIMENT size=1 origin size=0"), std::string::npos);
}

}  // namespace
