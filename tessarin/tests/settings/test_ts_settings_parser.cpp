// The settings file read into the settings store: where elements are
// recognised, value and list elements, requested outputs, and refused files.
#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/output/ts_input_text_writer.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_rx_thesaurus.h"
#include "tessarin/settings/ts_settings_parser.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_settings.h"

using namespace halvorn;
using halvorn::test::InSettings;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::Occurrences;
using halvorn::test::SettingsStoreScope;
using halvorn::test::SupportFixture;
using halvorn::test::WriteSettings;
using test_support::ScratchDirectory;

namespace {

// Expected error texts are built as this prefix plus the bare message. Being a std::string, it
// lets a literal or a path be appended with a plus sign.
const std::string kError = "<TESSARIN ERROR>:";

// Read catches the error and returns its text, so a test can compare a failed reading like any
// other value. The store members checked here are static, which is why one scope object has to
// surround the whole test.
class SettingsFile : public ::testing::Test {
protected:
    // Reads `body` as a settings file; the error text, or "".
    std::string Read(const std::string& body) {
        // Read resets nothing itself. A second Read in the same test works on the store and the
        // log left by the first, and some tests below build on that. The path stays in a member
        // because the test for malformed files looks for it in the log.
        _path = WriteSettings(_dir, body);
        return MessageOf([&] { TS_Settings::Load(_path); });
    }
    // This relies on WriteSettings naming its file settings.xml inside the scratch folder. If the
    // helper used another name, the comparisons with Failed() would break.
    std::string Failed() const { return kError + "Failed to parse xml file " + _dir.file("settings.xml"); }
    // The paths are copied in stored order, so one vector comparison checks both which thesauri
    // were recorded and how they were sorted.
    std::vector<std::string> UniversalPaths() const {
        std::vector<std::string> paths;
        for (const TS_Settings::Thes& t : TS_Settings::_uts) paths.push_back(t._path);
        return paths;
    }

    // Members are destroyed in reverse order of declaration: the log capture ends first, then the
    // folder goes, and the store scope closes last. The tests count on default values at their
    // start, such as a search width of 2 and a mode of 0.
    SettingsStoreScope _store;
    ScratchDirectory _dir{"ts_settings"};
    HV_String _path;
    LogCapture _log;
};

// ------------------------------------------------------------- placements

TEST_F(SettingsFile, RootOfAnyNameWithOnlySettingsReadsNormally) {
    // The reader looks for Settings below the root and does not check what the root is called.
    EXPECT_EQ(Read("<Anything><Settings><SearchWidth>7</SearchWidth></Settings></Anything>"), "");
    EXPECT_EQ(TS_NetParser::_width, 7u);
    // Both lines are searched as one string, so nothing may be logged between them.
    EXPECT_NE(_log.Text().find("Settings parse begin\nCreating new dom parser\n"), std::string::npos);
}

TEST_F(SettingsFile, ElementsOutOfPlaceAreIgnoredSilently) {
    // The mode starts at 1 because the word used below would put it back to 0 if it were applied.
    // A mode still at 1 therefore shows that the element was passed over, not merely refused.
    TS_Settings::_mode = 1;
    const std::string before = _log.Text();
    // Three misplaced elements: Mode beside Settings instead of inside it, InputFiles inside
    // Settings, and a UniversalThesaurus without the UniversalThesauri list around it.
    EXPECT_EQ(Read("<Tessarin><Mode>standalone</Mode><Settings>"
                   "<InputFiles><InputFile>a.txt</InputFile></InputFiles>"
                   "<UniversalThesaurus>u.tsv</UniversalThesaurus></Settings></Tessarin>"),
              "");
    EXPECT_EQ(TS_Settings::_mode, 1);
    EXPECT_TRUE(TS_InputFileManager::_paths.empty());
    EXPECT_TRUE(TS_Settings::_uts.empty());
    // The log is compared whole, so even a warning about the skipped elements would fail here.
    EXPECT_EQ(_log.Text(), "Settings parse begin\nCreating new dom parser\n");
}

TEST_F(SettingsFile, InputFilesInsideOutputAreAnInputList) {
    // Unlike under Settings in the test above, an InputFiles element nested in Output is still
    // read as a list of inputs.
    EXPECT_EQ(Read("<Tessarin><Output><InputFiles><InputFile>a.txt</InputFile></InputFiles></Output></Tessarin>"), "");
    // ASSERT ends the test on a wrong size, which keeps the next line from indexing an empty
    // vector.
    ASSERT_EQ(TS_InputFileManager::_paths.size(), 1u);
    EXPECT_EQ(TS_InputFileManager::_paths[0].Path(), "a.txt");
}

// ------------------------------------------------------------- value elements

TEST_F(SettingsFile, IntermediateResultsTakesWordsInAnyCaseOnly) {
    EXPECT_EQ(Read(InSettings("<IntermediateResults>TRUE</IntermediateResults>")), "");
    EXPECT_TRUE(TS_Settings::_intermediate_results);

    // The numeral 1 is no boolean word here, and this element stops the whole reading. The
    // switches and numbers in the next test are more lenient: a bad value is logged and reading
    // goes on.
    EXPECT_EQ(Read(InSettings("<IntermediateResults>1</IntermediateResults>")), Failed());
    const std::string log = _log.Text();
    const std::size_t named = log.find("1 is not a valid boolean value");
    const std::size_t failed = log.find("Failed to parse xml file\n");
    // npos is the largest size_t, so if the second message were missing, the comparison at the end
    // would still hold. Both positions have to be checked first.
    ASSERT_NE(named, std::string::npos) << log;
    ASSERT_NE(failed, std::string::npos) << log;
    // The specific reason must come before the general failure line.
    EXPECT_LT(named, failed);
}

TEST_F(SettingsFile, SwitchesAndNumbersThatDoNotFitAreLoggedAndLeft) {
    // SentimentWindow appears twice so that a fraction and a negative number are both tried in one
    // reading. None of the five values stops it, hence the empty error text.
    EXPECT_EQ(Read(InSettings("<IgnoreDeletedWords>True</IgnoreDeletedWords>"
                              "<SearchWidth>5 words</SearchWidth>"
                              "<SentimentWindow>3.5</SentimentWindow>"
                              "<SentimentWindow>-1</SentimentWindow>"
                              "<NThreads>x</NThreads>")),
              "");
    // The word True with a capital is refused, so the flag's value here does not come from the
    // file.
    EXPECT_TRUE(TS_NetParser::_ignore_deleted);
    EXPECT_NE(_log.Text().find("True is not an acceptable boolean value for IgnoreDeletedWords\n"), std::string::npos);
    // Leading digits are taken and the rest is dropped, so "5 words" gives 5.
    EXPECT_EQ(TS_NetParser::_width, 5u);
    // The 3 is the window's earlier value and not 3.5 cut short: the log lines below report both
    // 3.5 and -1 as refused.
    EXPECT_EQ(TS_Settings::_sentiment_window, 3);
    EXPECT_NE(_log.Text().find("3.5 is not a valid integer valud for the sentiment window\n"), std::string::npos);
    EXPECT_NE(_log.Text().find("-1 is not a valid integer valud for the sentiment window\n"), std::string::npos);
    // The count stays at -1 when the text is not a number.
    EXPECT_EQ(TS_Settings::_n_threads, -1);
    EXPECT_NE(_log.Text().find("x is not a valid integer valud for the number of threads\n"), std::string::npos);

    // The second reading starts from the values left by the first, here a width of 5.
    EXPECT_EQ(Read(InSettings("<SearchWidth>five</SearchWidth><SentimentWindow>4</SentimentWindow>"
                              "<NThreads>-2</NThreads><SearchType>Sentence</SearchType>")),
              "");
    // A word without leading digits is not skipped: it overwrites the width, which drops from 5 to
    // 0.
    EXPECT_EQ(TS_NetParser::_width, 0u);
    EXPECT_EQ(TS_Settings::_sentiment_window, 4);
    // Negative thread counts are accepted, while a negative sentiment window was refused above.
    EXPECT_EQ(TS_Settings::_n_threads, -2);
    EXPECT_EQ(TS_NetParser::_search_type, TS_NetParser::SENTENCE_SEARCH);
    // One search over three lines shows that the values are applied in document order with no
    // other output between them. The search type is logged in lower case although the file spells
    // it with a capital.
    EXPECT_NE(_log.Text().find("Setting Sentiment Window:4\nSetting NThreads:-2\nsetting search type:sentence\n"),
              std::string::npos);
}

// The PDF decoding bound and the e-mail body bound, both in MiB.
TEST_F(SettingsFile, TheByteLimitsAreSetInMebibytes) {
    // The table holds pointers to the static limits, so one loop body can set, read and restore
    // either of them.
    const struct Limit {
        const char* tag;
        std::size_t* bytes;
        const char* what;
    } limits[] = {{"PDFDecodeLimit", &TS_PDFParser::_max_decoded, "the PDF decode limit"},
                  {"EmailBodyLimit", &TS_EmailStructure::_max_body, "the e-mail body limit"}};
    // The expected bytes are the value times 2^20: "1" gives 1048576, and "1024" gives 2^10 times
    // 2^20, which is 2^30 or 1073741824. Zero can mark an unchanged limit because no accepted
    // value yields zero bytes; "0" itself is refused.
    struct Case {
        const char* value;
        std::size_t bytes;  // 0: the limit stays as it was
    } const cases[] = {{"1", std::size_t(1) << 20}, {"1024", std::size_t(1) << 30}, {"0", 0},
                       {"-5", 0},  {"2.5", 0}, {"x", 0}, {"99999999999", 0}};
    for (const Limit& limit : limits) {
        // The starting limit is put back before each case. Otherwise the 2^30 set by "1024" would
        // still be there when "0" is refused, and the comparison with the starting value would
        // fail.
        const std::size_t before = *limit.bytes;
        for (const Case& c : cases) {
            *limit.bytes = before;
            const std::string tag = limit.tag;
            // A refused limit is no error for the caller: the reading still ends with an empty
            // error text.
            EXPECT_EQ(Read(InSettings("<" + tag + ">" + c.value + "</" + tag + ">")), "") << tag << " " << c.value;
            EXPECT_EQ(*limit.bytes, c.bytes != 0 ? c.bytes : before) << tag << " " << c.value;
            if (c.bytes == 0) {
                // The log grows over all the cases, but this line carries both the value and the
                // limit's name, so an earlier case cannot satisfy the search.
                EXPECT_NE(_log.Text().find(std::string(c.value) + " is not a valid number of MiB for " + limit.what +
                                           "\n"),
                          std::string::npos)
                    << tag << " " << c.value;
            }
        }
        *limit.bytes = before;
    }
}

// The bounds counted in words and in streams: positive 32-bit numbers.
TEST_F(SettingsFile, TheCountLimitsArePositiveNumbers) {
    // The defaults: 2^23 words, 10,000 streams.
    EXPECT_EQ(TS_Settings::_document_word_limit, 8388608u);
    // The defaults are read here, before the loop below loads any settings that could change them.
    EXPECT_EQ(TS_PDFParser::_max_rebuilt_lengths, 10000u);
    // The table below points at both members through one std::uint64_t pointer type. A pointer to
    // std::size_t converts to that without a cast only where the two types are the same, so
    // elsewhere the build stops here with a reason.
    static_assert(std::is_same_v<std::uint64_t, std::size_t>, "both bounds are 64-bit counts here");
    const struct Limit {
        const char* tag;
        std::uint64_t* count;
        const char* message;
    } limits[] = {{"DocumentWordLimit", &TS_Settings::_document_word_limit, "words for the document word limit"},
                  {"PDFRebuildLimit", &TS_PDFParser::_max_rebuilt_lengths, "streams for the PDF rebuild limit"}};
    // 2147483647 is 2^31 - 1, the largest signed 32-bit number, and is still accepted. 99999999999
    // lies above it and is refused like a fraction or a word. Zero again marks a refused value,
    // since "0" is not a permitted count.
    struct Case {
        const char* value;
        std::uint64_t count;  // 0: the limit stays as it was
    } const cases[] = {{"1", 1}, {"250000", 250000}, {"2147483647", 2147483647u}, {"0", 0},
                       {"-5", 0}, {"2.5", 0}, {"x", 0}, {"99999999999", 0}};
    for (const Limit& limit : limits) {
        // As with the byte limits, the starting count is restored for each case, so a refused
        // value is compared with the default and not with the result of the case before.
        const std::uint64_t before = *limit.count;
        for (const Case& c : cases) {
            *limit.count = before;
            const std::string tag = limit.tag;
            EXPECT_EQ(Read(InSettings("<" + tag + ">" + c.value + "</" + tag + ">")), "") << tag << " " << c.value;
            EXPECT_EQ(*limit.count, c.count != 0 ? c.count : before) << tag << " " << c.value;
            if (c.count == 0) {
                // The unit is part of the message, words for one limit and streams for the other,
                // so it comes from the table along with the name.
                EXPECT_NE(_log.Text().find(std::string(c.value) + " is not a valid number of " + limit.message + "\n"),
                          std::string::npos)
                    << tag << " " << c.value;
            }
        }
        *limit.count = before;
    }
}

TEST_F(SettingsFile, NegativeOrHugeNumbers) {
    // A negative width would be an unbounded window once unsigned: it counts as 0.
    EXPECT_EQ(Read(InSettings("<SearchWidth>-3</SearchWidth><NThreads>99999999999</NThreads>")), "");
    EXPECT_EQ(TS_NetParser::_width, 0u);
    // 99999999999 needs 37 bits and does not fit a 32-bit integer. It is treated like a word:
    // logged, with the count left at -1.
    EXPECT_EQ(TS_Settings::_n_threads, -1);
    EXPECT_NE(_log.Text().find("99999999999 is not a valid integer valud for the number of threads\n"),
              std::string::npos);
}

TEST_F(SettingsFile, ModeOtherThanStandAloneIsLoggedAndGivesDefault) {
    // The default mode is 0, so the test starts from 1 to make the fallback visible.
    TS_Settings::_mode = 1;
    EXPECT_EQ(Read(InSettings("<Mode>standalone</Mode>")), "");
    EXPECT_EQ(TS_Settings::_mode, 0);
    EXPECT_NE(_log.Text().find("Setting Mode to:standalone\n"
                               "standalone is not a recognized mode!  Reverting to default mode.\n"),
              std::string::npos);
    // Only the exact spelling is tried here after the refusal, which shows that a mode reset by a
    // bad value can be set again by a later reading.
    EXPECT_EQ(Read(InSettings("<Mode>StandAlone</Mode>")), "");
    EXPECT_EQ(TS_Settings::_mode, 1);
}

TEST_F(SettingsFile, SecondWriteInputTextKeepsTheFirstWriter) {
    // Two sibling elements with opposite values: the first asks for the writer, the second says
    // false. The later one neither removes nor replaces the writer.
    EXPECT_EQ(Read(InSettings("<WriteInputText WriteThesaurusReplacements=\"yes\">true</WriteInputText>"
                              "<WriteInputText>false</WriteInputText>")),
              "");
    EXPECT_NE(TS_Settings::_input_text_writer, nullptr);
    // Two elements cause two visits, and the false child logs this line once in each, which makes
    // 2.
    EXPECT_EQ(Occurrences(_log.Text(), "WriteInputText defined, val=false input text not being written?\n"), 2u);
    // Each visit applies both children: the writer is made from the first one.
    EXPECT_EQ(Occurrences(_log.Text(), "Input Text Writer:  Use Concept To:1 Ignore Deletes:0\n"), 2u);
    EXPECT_EQ(Occurrences(_log.Text(), "Ignore Deletes:1"), 0u);

    // Empty text differs from the word false: it stops the reading.
    EXPECT_EQ(Read(InSettings("<WriteInputText></WriteInputText>")), Failed());
    EXPECT_NE(_log.Text().find("WriteInputText has a null value!\n"), std::string::npos);
}

// ------------------------------------------------------------- list elements

TEST_F(SettingsFile, AgentThesauriComeBeforePlainOnes) {
    // The agent thesaurus stands between two plain ones in the file, so that a reader keeping
    // document order would give A, B, C and fail.
    EXPECT_EQ(Read(InSettings("<UniversalThesauri><UniversalThesaurus>A</UniversalThesaurus>"
                              "<UniversalAgentThesaurus>B</UniversalAgentThesaurus>"
                              "<UniversalThesaurus>C</UniversalThesaurus>"
                              "<EmoticonThesaurus Encrypted=\"no\">E</EmoticonThesaurus></UniversalThesauri>")),
              "");
    // Agent thesauri move to the front, while the plain ones keep their document order, A before
    // C.
    EXPECT_EQ(UniversalPaths(), (std::vector<std::string>{"B", "A", "C"}));
    // Emoticon thesauri share the list element with the universal ones but are recorded in a list
    // of their own.
    ASSERT_EQ(TS_Settings::_emots.size(), 1u);
    EXPECT_EQ(TS_Settings::_emots[0]._path, "E");
    EXPECT_FALSE(TS_Settings::_emots[0]._encrypted);
}

TEST_F(SettingsFile, EncryptedUnlessAFalseWord) {
    // Encryption is the fallback: a missing attribute, an unknown word and even False with a
    // capital all count as encrypted. Of the values tried, the exact words false, no and 0 switch
    // it off, so a misspelt attribute makes a plain file be treated as encrypted.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true}, {" Encrypted=\"False\"", true}, {" Encrypted=\"yes\"", true}, {" Encrypted=\"maybe\"", true},
        {" Encrypted=\"false\"", false}, {" Encrypted=\"no\"", false}, {" Encrypted=\"0\"", false}};
    std::string items;
    // The seven items name the same path p. Records are not merged by path, so seven are expected,
    // in the order of the table.
    for (const auto& c : cases) items += "<UniversalThesaurus" + c.first + ">p</UniversalThesaurus>";
    EXPECT_EQ(Read(InSettings("<UniversalThesauri>" + items + "</UniversalThesauri>")), "");
    // The loop below pairs record i with case i, which is valid only if no item was dropped.
    ASSERT_EQ(TS_Settings::_uts.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(TS_Settings::_uts[i]._encrypted, cases[i].second) << cases[i].first;
}

TEST_F(SettingsFile, ListItemErrorsStopTheReading) {
    struct Case {
        std::string list;
        std::string logged;
    };
    // The cases fail at different points: an empty item, a missing attribute, and a file that
    // cannot be opened. The regular expression delete list and the typos file are opened while the
    // settings are read, so a missing one fails here and not later in Initialize.
    const std::vector<Case> cases = {
        {"<UniversalThesauri><UniversalThesaurus/></UniversalThesauri>", "UniversalThesaurus has a null value!\n"},
        {"<UniversalRegExThesauri><UniversalRegExThesaurus>r.tsv</UniversalRegExThesaurus></UniversalRegExThesauri>",
         "Failed to find Ontology Attribute"},
        {"<UniversalRegExThesauri><UniversalRegExThesaurus Ontology=\"agent\">r.tsv</UniversalRegExThesaurus>"
         "</UniversalRegExThesauri>",
         "Failed to find Id Attribute"},
        {"<UniversalRegExDeleteLists><UniversalRegExDeleteList>missing.tsv</UniversalRegExDeleteList>"
         "</UniversalRegExDeleteLists>",
         "Failed to open file missing.tsv"},
        {"<TyposList><Typos>missing.csv</Typos></TyposList>", "Failed to open file missing.csv"},
    };
    for (const Case& c : cases) {
        // Earlier cases have already logged the same general failure line. Searching from this
        // position on keeps their output out of the check.
        const std::size_t start = _log.Text().size();
        EXPECT_EQ(Read(InSettings(c.list)), Failed()) << c.list;
        const std::string log = _log.Text().substr(start);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("Failed to parse xml file\n"), std::string::npos) << log;
        // That case lacks both attributes. Ontology is looked up first and its absence ends the
        // reading, so Id must not be mentioned.
        if (c.logged == "Failed to find Ontology Attribute") {
            EXPECT_EQ(log.find("Id Attribute"), std::string::npos);
        }
    }
    // The items that failed left no half-filled record behind.
    EXPECT_TRUE(TS_Settings::_uts.empty());
    EXPECT_TRUE(TS_Settings::_rxuthes.empty());
}

TEST_F(SettingsFile, ColumnDefaultsAndAttributeNotices) {
    // This fixture has no SetUp that registers the profiles, so the test does it before it reads
    // and loads thesaurus files.
    test::RegisterStandardAttributeProfiles();
    const std::string modulator = SupportFixture("modulator.tsv");
    // The modulator item omits its column attributes while the translation item gives them, which
    // lets one reading show both the default notices and their absence. The three
    // ConceptsOfInterest cover an unknown, a known and a missing search type.
    EXPECT_EQ(Read(InSettings("<ModulatorThesauri><ModulatorThesaurus Encrypted=\"false\">" + modulator +
                              "</ModulatorThesaurus></ModulatorThesauri>"
                              "<UniversalTranslationThesauri><UniversalTranslationThesaurus Encrypted=\"false\" "
                              "ConceptToColumns=\"conceptto\" ConceptFromColumns=\"english\" Delete=\"1\">" +
                              SupportFixture("translation.tsv") +
                              "</UniversalTranslationThesaurus></UniversalTranslationThesauri>"
                              "<ConceptsOfInterest SearchType=\"all\">c.tsv</ConceptsOfInterest>"
                              "<ConceptsOfInterest SearchType=\"ThesaurusReplacement\">d.tsv</ConceptsOfInterest>"
                              "<ConceptsOfInterest>e.tsv</ConceptsOfInterest>"
                              "<ProNouns><ProNounsFile Encrypted=\"false\">" +
                              SupportFixture("pronouns.tsv") + "</ProNounsFile></ProNouns>")),
              "");
    const std::string log = _log.Text();
    EXPECT_NE(log.find("No concept to columns found for modulator thesaurus, defaulting to \"conceptTo\"\n"
                       "No concept from column found for modulator thesaurus, defaulting to \"English\"\n"),
              std::string::npos)
        << log;
    // Columns given as attributes are used without a notice.
    EXPECT_EQ(log.find("universal translation thesaurus, defaulting"), std::string::npos);
    // Both translation-family items went to the delete thesauri, the modulator first.
    ASSERT_EQ(TS_Settings::_transdelthes.size(), 2u);
    EXPECT_TRUE(TS_Settings::_transthes.empty());
    // A modulator thesaurus goes to the delete thesauri without being told to. The translation
    // thesaurus gets there through its Delete attribute.
    EXPECT_EQ(TS_Settings::_transdelthes[0]->Thesaurus().Type(), TS_MODULATOR_THESAURUS);
    EXPECT_EQ(TS_Settings::_transdelthes[1]->Thesaurus().Type(), TS_TRANSLATION_THESAURUS);
    // The defaulted columns are the file's: its English entry loads (into
    // the universal thesaurus, where English entries of the family go).
    TS_Settings::_transdelthes[0]->Load(true);
    EXPECT_EQ(TS_Settings::UniversalThesaurus()->Entries().size(), 1u);

    // Search types are matched by exact spelling, so "all" is unknown. It ends up as ALL just like
    // a missing attribute, and only the log tells the two apart.
    EXPECT_NE(log.find("Network reduction type:all is unknown, defaulting to All\n"), std::string::npos);
    EXPECT_NE(log.find("No network reduction type defined defaulting to \"ALL\"\n"), std::string::npos);
    ASSERT_EQ(TS_Settings::_concepts_of_interest.size(), 3u);
    EXPECT_EQ(TS_Settings::_concepts_of_interest[0]->SearchType(), TS_ConceptsOfInterest::ALL);
    EXPECT_EQ(TS_Settings::_concepts_of_interest[1]->SearchType(), TS_ConceptsOfInterest::THESAURUS_REPLACEMENT);
    EXPECT_EQ(TS_Settings::_concepts_of_interest[2]->SearchType(), TS_ConceptsOfInterest::ALL);

    EXPECT_NE(log.find("No Pro Noun Languages found, defaulting to \"English\"\n"), std::string::npos);
    ASSERT_EQ(TS_Settings::_pro_nouns.size(), 1u);
    // LoadedLanguages reports what has been read from the file, so the list has to be loaded
    // before it is asked.
    TS_Settings::_pro_nouns[0]->Load(false);
    EXPECT_EQ(TS_Settings::_pro_nouns[0]->LoadedLanguages(),
              (std::vector<TS_Language::TS_Language_e>{TS_Language::TL_ENGLISH}));
}

TEST_F(SettingsFile, InputFileAttributesAndOutputFolder) {
    // Neither out nor its subfolders exist yet, so the reader has to create the whole chain of
    // folders.
    const std::string folder = _dir.file("out/a/b");
    EXPECT_EQ(Read("<Tessarin><InputFiles><InputFile Root=\"r\" Languages=\"english|french\">a.txt</InputFile>"
                   "</InputFiles><Output><Directory>" +
                   folder + "</Directory></Output></Tessarin>"),
              "");
    ASSERT_EQ(TS_InputFileManager::_paths.size(), 1u);
    // This refers to an element of the static vector and stays valid only while no further input
    // is added.
    const TS_InputFile& file = TS_InputFileManager::_paths[0];
    // The Root attribute becomes the name used for the output.
    EXPECT_EQ(file.OutputName(), "r");
    // The bar separates languages. Checking the size as well as both members rules out an extra
    // entry.
    EXPECT_EQ(file._languages.size(), 2u);
    EXPECT_EQ(file._languages.count(TS_Language::TL_ENGLISH), 1u);
    EXPECT_EQ(file._languages.count(TS_Language::TL_FRENCH), 1u);
    EXPECT_NE(_log.Text().find("Input file root found:r\n"), std::string::npos);
    EXPECT_EQ(TS_OutputFileManager::_dir, folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(SettingsFile, OutputFolderWithoutTextStopsTheReading) {
    // An empty Directory element stops the reading, and the check below shows that the folder
    // keeps its default of "./".
    EXPECT_EQ(Read("<Tessarin><Output><Directory/></Output></Tessarin>"), Failed());
    EXPECT_NE(_log.Text().find("Directory has a null value!\n"), std::string::npos);
    EXPECT_EQ(TS_OutputFileManager::_dir, "./");
}

// ------------------------------------------------------------- requested outputs

bool Requested(TS_OutputFile::TS_OutputType_e type, TS_OutputConceptTypes::TS_ConceptType_e conceptType) {
    // A request matches only if both type and concept type agree, so one output type may be
    // present several times with different concept types. With no request at all the result is
    // false.
    for (const TS_OutputNetwork& n : TS_NetParser::OutputNetworks())
        if (n._type == type && n._concept_type == conceptType) return true;
    return false;
}

TEST_F(SettingsFile, GenerateNetworkTypeRequestsOutputs) {
    // The six elements cover a wrongly cased concept type, two concept types for one output, an
    // exact repeat, a table with a concept type, and an unknown network name. None of them stops
    // the reading.
    EXPECT_EQ(Read(InSettings("<GenerateNetworkType ConceptType=\"ut\">Semantic</GenerateNetworkType>"
                              "<GenerateNetworkType ConceptType=\"UT\">meta</GenerateNetworkType>"
                              "<GenerateNetworkType ConceptType=\"DT\">meta</GenerateNetworkType>"
                              "<GenerateNetworkType ConceptType=\"DT\">meta</GenerateNetworkType>"
                              "<GenerateNetworkType ConceptType=\"DT\">Truth_Format</GenerateNetworkType>"
                              "<GenerateNetworkType>truth</GenerateNetworkType>")),
              "");
    const std::string log = _log.Text();
    // The lower-case "ut" is not taken as UT: the request falls back to All, which is logged as 2.
    EXPECT_NE(log.find("Adding network generation type:semantic\n***Adding new Network Type with concept type:2\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(Requested(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::All));
    EXPECT_TRUE(Requested(TS_OutputFile::META, TS_OutputConceptTypes::UT));
    EXPECT_TRUE(Requested(TS_OutputFile::META, TS_OutputConceptTypes::DT));
    // META with UT and META with DT are separate requests. Only the repeated DT counts as a
    // duplicate, so the notice appears once.
    EXPECT_EQ(Occurrences(log, "%%% Output Type already existed! %%%\n"), 1u);
    // Tables keep every concept, whatever the attribute says.
    EXPECT_TRUE(Requested(TS_OutputFile::TRUTH_FORMAT, TS_OutputConceptTypes::All));
    EXPECT_FALSE(Requested(TS_OutputFile::TRUTH_FORMAT, TS_OutputConceptTypes::DT));
    EXPECT_NE(log.find("Unknown network type:truth\n"), std::string::npos);
}

TEST(TSOutputConceptTypes, OnlyExactNames) {
    HV_String all("all");
    // The conversion throws on a name in the wrong case, whereas the settings reader above falls
    // back to All.
    EXPECT_EQ(MessageOf([&] { TS_OutputConceptTypes::StringToConceptType(all); }),
              kError + "all is not a valid concept type");
    for (const auto& c : std::vector<std::pair<std::string, TS_OutputConceptTypes::TS_ConceptType_e>>{
             {"UT", TS_OutputConceptTypes::UT}, {"DT", TS_OutputConceptTypes::DT}, {"All", TS_OutputConceptTypes::All}}) {
        HV_String text(c.first);
        EXPECT_EQ(TS_OutputConceptTypes::StringToConceptType(text), c.second);
    }
}

// ------------------------------------------------------------- refused files

TEST_F(SettingsFile, MissingFileFailsBeforeParsing) {
    // The file is not created, only named, so that opening it must fail.
    HV_String path(_dir.file("none.xml"));
    const std::string message = MessageOf([&] { TS_Settings::Load(path); });
    EXPECT_NE(message.find("Failed to open file " + std::string(path)), std::string::npos) << message;
    // The file is opened before the parser announces itself, so a missing file leaves no parse
    // lines in the log.
    EXPECT_EQ(_log.Text().find("Settings parse begin"), std::string::npos);
    HV_String empty;
    EXPECT_EQ(MessageOf([&] { TS_Settings::Load(empty); }), kError + "The settings file path has no length;");
    // The cast selects the Load overload that takes a parsed document instead of a path.
    EXPECT_EQ(MessageOf([&] { TS_Settings::Load(static_cast<xercesc::DOMDocument*>(nullptr)); }),
              kError + "The settings src buffer is null;");
}

TEST_F(SettingsFile, NotWellFormedAppliesNothing) {
    // The root element is not closed, although SearchWidth is complete by then. The width stays at
    // 2 because values are applied after the whole document has been parsed, not while it is read.
    EXPECT_EQ(Read("<Tessarin><Settings><SearchWidth>9</SearchWidth></Settings>"), kError + "Unknown exception caught");
    EXPECT_EQ(TS_NetParser::_width, 2u);
    // The log says where.
    EXPECT_NE(_log.Text().find(std::string(_path) + ":1: "), std::string::npos) << _log.Text();
}

TEST_F(SettingsFile, ReaderOnNullDocument) {
    // The constructor itself throws. Its message carries no path, unlike Failed(), because the
    // parser is given a document and knows no file.
    const std::string message = MessageOf([] { TS_SettingsParser parser(nullptr); });
    EXPECT_EQ(message, kError + "Failed to parse xml file");
    EXPECT_NE(_log.Text().find("empty XML document no doc: \n"), std::string::npos) << _log.Text();
}

TEST_F(SettingsFile, ExternalEntitiesAndExpansionBombsAreRefused) {
    // The file holds a valid mode name on purpose. If the entity were read, the mode would become
    // 1, so a mode of 0 below shows that its content was not used.
    _dir.write("secret.txt", "StandAlone");
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE Tessarin [<!ENTITY x SYSTEM \"" +
                                 _dir.file("secret.txt") + "\">]>\n<Tessarin><Settings><Mode>&x;</Mode></Settings></Tessarin>\n";
    // Refused at its declaration, before anything could be read.
    const std::string refused = kError + _dir.file("settings.xml") + ", line 2: entity declarations are not allowed";
    EXPECT_EQ(Read(external), refused);
    EXPECT_EQ(TS_Settings::_mode, 0);
    EXPECT_EQ(_log.Text().find("Setting Mode to:"), std::string::npos);

    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE Tessarin [<!ENTITY l0 \"lol\">";
    // l0 is three characters and each level refers ten times to the one below: l1 stands for 30
    // characters, l2 for 300, and l9 for 3 * 10^9. The text written to the file stays under a
    // kilobyte.
    for (int i = 1; i <= 9; ++i)
        bomb += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            // The lambda is called on the spot, so capturing i by reference is fine.
            std::string refs;
            for (int k = 0; k < 10; ++k) refs += "&l" + std::to_string(i - 1) + ";";
            return refs;
        }() + "\">";
    bomb += "]>\n<Tessarin><Settings><Mode>&l9;</Mode></Settings></Tessarin>\n";
    // Expanded in full the bomb is three gigabytes; refused, the process
    // peak grows by far less. Memory, not time: under load the refusal can
    // take tens of seconds, which says nothing about the parser.
    rusage before{};
    // ru_maxrss is the highest memory use of the process so far, in KiB on Linux, and does not
    // fall again. The difference of two readings is what this parse added to the peak.
    getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(Read(bomb), refused);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // The bound is 1024 * 1024 KiB, or 1 GiB, about a third of what full expansion would take.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 1024L * 1024L) << "peak grew by " << after.ru_maxrss - before.ru_maxrss
                                                                  << " KiB";
    EXPECT_EQ(_log.Text().find("Setting Mode to:"), std::string::npos);
}

TEST_F(SettingsFile, UnknownItemTagIsLogged) {
    // Xerces has to be initialised before any of its objects is made. Repeated calls are counted,
    // so this is fine even if another test has done it already.
    xercesc::XMLPlatformUtils::Initialize();
    // The DOM parser owns the document it builds, so it must outlive the settings parser and the
    // root reference below.
    TS_SettingsDOMParser dom;
    const std::string xml = "<Tessarin><Settings/></Tessarin>";
    // The last argument tells Xerces not to take over the buffer, so xml has to live until the
    // parse is done.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test", false);
    dom.Parser().parse(source);
    TS_SettingsParser parser(dom.Parser().getDocument());
    xercesc::DOMNode& root = *dom.Parser().getDocument()->getDocumentElement();
    // SetValue is called directly because elements out of place in a file are passed over without
    // a log line.
    parser.SetValue(root, HV_String("Foo"), HV_String("x"));
    EXPECT_NE(_log.Text().find("Foo Is not a known setting\n"), std::string::npos);
    // The same root node is passed again, yet the value is applied: the tag name decides what is
    // set, not the node.
    parser.SetValue(root, HV_String("Directory"), HV_String(_dir.file("d")));
    EXPECT_EQ(TS_OutputFileManager::_dir, _dir.file("d"));
}

}  // namespace
