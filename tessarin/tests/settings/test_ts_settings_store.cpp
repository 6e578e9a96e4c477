// The settings store: its printout, mode, executable folder and idle loader,
// and the loading, language additions and release of the support files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/thesauri/ts_emoticon_thesaurus.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_rx_thesaurus.h"
#include "tessarin/settings/ts_support_file_loader.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "tessarin/language/ts_typos.h"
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

// ExecutableFolder compares the full error text and needs this prefix. The loading tests search
// for part of the message instead.
const std::string kError = "<TESSARIN ERROR>:";

// A settings list element with one plain item naming a support fixture.
std::string Item(const std::string& list, const std::string& item, const std::string& fixture,
                 const std::string& attributes = "") {
    // The attributes go directly behind Encrypted="false", so a non-empty argument has to begin
    // with a space. The fixtures are plain text, and without the attribute an item would count as
    // encrypted.
    return "<" + list + "><" + item + " Encrypted=\"false\"" + attributes + ">" + SupportFixture(fixture) + "</" +
           item + "></" + list + ">";
}

// Every kind of support list, one fixture each.
std::string EveryKind() {
    // Two entries are written out because Item makes one list with one item. ConceptsOfInterest
    // has no list around it, and the universal and emoticon thesauri share a single list element.
    return Item("DomainThesauri", "DomainThesaurus", "domain.tsv") +
           Item("DomainDeleteLists", "DomainDeleteList", "domain_delete.txt") +
           Item("TimeDeleteLists", "TimeDeleteList", "time_delete.txt") +
           "<ConceptsOfInterest SearchType=\"All\">" + SupportFixture("concepts.tsv") + "</ConceptsOfInterest>" +
           Item("LanguageDetection", "CommonWords", "common_words.tsv") +
           "<UniversalThesauri><UniversalThesaurus Encrypted=\"false\">" + SupportFixture("universal_a.tsv") +
           "</UniversalThesaurus><EmoticonThesaurus Encrypted=\"false\">" + SupportFixture("emoticons.tsv") +
           "</EmoticonThesaurus></UniversalThesauri>" +
           Item("ModulatorThesauri", "ModulatorThesaurus", "modulator.tsv") +
           Item("UniversalRegExThesauri", "UniversalRegExThesaurus", "rx_thesaurus.tsv",
                " Ontology=\"agent\" Id=\"numbers\"") +
           Item("UniversalTranslationThesauri", "UniversalTranslationThesaurus", "translation.tsv",
                " ConceptFromColumns=\"english\" ConceptToColumns=\"conceptto\"") +
           Item("UniversalDeleteLists", "UniversalDeleteList", "universal_delete.txt") +
           Item("UniversalTranslationDeleteLists", "UniversalTranslationDeleteList", "translation_delete.tsv",
                " ConceptFromColumns=\"english\"") +
           Item("UniversalRegExDeleteLists", "UniversalRegExDeleteList", "rx_delete.tsv") +
           Item("DomainRegExDeleteLists", "DomainRegExDeleteList", "rx_domain_delete.tsv") +
           Item("TyposList", "Typos", "typos.csv") +
           Item("ContractionExpansionLists", "ContractionExpansionList", "contractions.csv") +
           Item("ProNouns", "ProNounsFile", "pronouns.tsv", " Languages=\"english\"");
}

// The tests work in two stages: Read turns a settings file into records and list objects, and
// Initialize then loads the support files they name. Errors from Read are not caught, so a
// settings text that cannot be read fails the test at once.
class SettingsStore : public ::testing::Test {
protected:
    // gtest runs this after the members below are built and before the test body, so the profiles
    // are present when the first file is loaded.
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }
    void Read(const std::string& body) {
        HV_String path = WriteSettings(_dir, body);
        TS_Settings::Load(path);
    }

    // Declared first and so destroyed last, after the scratch folder has been removed.
    SettingsStoreScope _store;
    ScratchDirectory _dir{"ts_store"};
};

// ------------------------------------------------------------- store members

TEST_F(SettingsStore, PrintoutWithoutSupportOrInputFiles) {
    LogCapture log;
    TS_Settings::PrintSettings();
    // Kinds without files print no line, not even a heading, whereas the input and output blocks
    // appear even when empty. The "./" is the default output folder.
    EXPECT_EQ(log.Text(), "Input Files>>\n<<Input Files\n>>Output Dir\n./\n<<Output Dir\n");
}

TEST_F(SettingsStore, PrintoutOfEveryPrintedKind) {
    // This capture takes the lines from reading and loading. The second one, opened after
    // Initialize, holds the printout alone, so it can be compared in full.
    LogCapture log;
    Read(InSettings(EveryKind()) );
    TS_InputFileManager::AddFilePath(TS_IFProfile(), "in/a.txt", "", {"english"});
    TS_OutputFileManager::_dir = "out/";
    // The universal thesaurus that is printed is made while loading. Without this call its block
    // would be missing from the printout.
    TS_Settings::Initialize();
    LogCapture printout;
    TS_Settings::PrintSettings();
    // The expected text follows the order of the printout, which differs from the order of the
    // settings and of loading. Thesauri that can merge several files print one path per line, each
    // with its own line end, and then one more, which explains the double line ends after the
    // emoticon and domain paths.
    const auto f = [](const char* name) { return SupportFixture(name); };
    const std::string expected =
        "Universal Thesaurus File=" + f("universal_a.tsv") + "\n" + f("emoticons.tsv") + "\n\n" +
        "Translation Thesauri File=" + f("translation.tsv") + "\n" +
        "Universal Delete List File=" + f("universal_delete.txt") + "\n" +
        "Universal Delete List File=" + f("translation_delete.tsv") + "\n" +
        "Regex Universal Delete List File=" + f("rx_delete.tsv") + "\n" +
        "Domain Thesaurus File=" + f("domain.tsv") + "\n\n" +
        "Domain Delete List File=" + f("domain_delete.txt") + "\n" +
        "Domain Delete List File=" + f("time_delete.txt") + "\n" +
        "RegEx Domain Delete List File=" + f("rx_domain_delete.tsv") + "\n" +
        "RegEx Thesauri File=" + f("rx_thesaurus.tsv") + "\n" +
        "ProNouns File=" + f("pronouns.tsv") + "\n" +
        "Translation Delete Thesaurus File=" + f("modulator.tsv") + "\n" +
        "Input Files>>\nin/a.txt\n<<Input Files\n>>Output Dir\nout/\n<<Output Dir\n";
    EXPECT_EQ(printout.Text(), expected);
    // The time list marks universal deletions although it is printed with the domain lists.
    ASSERT_EQ(TS_Settings::_ddel.size(), 2u);
    // The time delete list is stored behind the domain list but keeps the universal type, so its
    // place in a list does not tell how it marks words.
    EXPECT_EQ(TS_Settings::_ddel[0]->Type(), TS_DeleteList::DOMAIN);
    EXPECT_EQ(TS_Settings::_ddel[1]->Type(), TS_DeleteList::UNIVERSAL);
    ASSERT_EQ(TS_Settings::_utransdel.size(), 1u);
    // One object is held by two lists: the translation delete list is also the second universal
    // delete list. Code that releases or changes these lists has to treat both entries as the same
    // object. The cast gives both pointers the same type for the comparison.
    EXPECT_EQ(static_cast<TS_DeleteList*>(TS_Settings::_utransdel[0]), TS_Settings::_udel[1]);
}

TEST_F(SettingsStore, ModeNames) {
    // Only the exact spelling selects mode 1. Another case, a trailing space or an empty name
    // gives mode 0.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"StandAlone", 1}, {"standalone", 0}, {"STANDALONE", 0}, {"StandAlone ", 0}, {"", 0}};
    for (const auto& c : cases) {
        // The mode starts at the opposite of what is expected, 0 for an expected 1 and 1 for an
        // expected 0, so a SetMode that did nothing would fail.
        TS_Settings::_mode = 1 - c.second;
        LogCapture log;
        TS_Settings::SetMode(c.first);
        EXPECT_EQ(TS_Settings::_mode, c.second) << c.first;
        // An accepted name logs nothing here. The line "Setting Mode to:" belongs to the reading
        // of a settings file, not to SetMode.
        EXPECT_EQ(log.Text(),
                  c.second == 1 ? "" : c.first + " is not a recognized mode!  Reverting to default mode.\n");
    }
}

TEST_F(SettingsStore, ExecutableFolder) {
    // A usable path needs a separator with a folder in front of it. "/tessarin" has its separator
    // at the very start, which leaves an empty folder, and the other two have none.
    for (const std::string bad : {"/tessarin", "", "tessarin"}) {
        LogCapture log;
        EXPECT_EQ(MessageOf([&] { TS_Settings::TessarinPath(HV_String(bad)); }),
                  kError + "The path to TS was invalid: " + bad);
        EXPECT_EQ(log.Text(), "TS Path invalid with path=" + bad + " ... sep =/\n");
    }
    // The path is cut at its last separator and the separator is dropped. Relative paths are
    // accepted as they are.
    EXPECT_EQ(TS_Settings::TessarinPath(HV_String("a/b/tessarin")), "a/b");
    EXPECT_EQ(TS_Settings::TessarinPath(HV_String("/opt/tessarin/tessarin")), "/opt/tessarin");
    // Without an argument the folder is that of the running program. The expected value is read
    // from /proc, which ties this check to Linux.
    EXPECT_EQ(std::string(TS_Settings::TessarinPath()),
              std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

TEST_F(SettingsStore, NextLoaderPicksTheFirstIdleOne) {
    // An empty list gives null at once. Waiting for an idle loader would never end there.
    EXPECT_EQ(TS_Settings::NextLoader({}), nullptr);
    TS_SupportFileLoader a, b;
    EXPECT_EQ(TS_Settings::NextLoader({&a, &b}), &a);

    // The started promises report that a loader is inside its work, and the release promises let
    // that work finish. The test thus controls when each loader is busy without relying on timing.
    std::promise<void> startedA, startedB, releaseA, releaseB;
    std::shared_future<void> goA = releaseA.get_future().share(), goB = releaseB.get_future().share();
    // The work blocks until it is released, so each Run gets a thread of its own and the test
    // thread stays free.
    std::thread busyA([&] { a.Run([&] { startedA.set_value(); goA.wait(); }); });
    std::thread busyB([&] { b.Run([&] { startedB.set_value(); goB.wait(); }); });
    // Without these two waits, NextLoader could be asked before the threads have begun and would
    // find a loader still idle.
    startedA.get_future().wait();
    startedB.get_future().wait();
    EXPECT_TRUE(a.Running(10));
    // Both busy: the call waits until one is idle, here the second.
    std::thread release([&] {
        // The delay makes it likely that NextLoader is already waiting when b is released. The
        // result does not depend on it: a stays busy until later, so b is the answer either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        releaseB.set_value();
    });
    EXPECT_EQ(TS_Settings::NextLoader({&a, &b}), &b);
    release.join();
    // The first loader is released only after NextLoader has returned. Any earlier, it might have
    // been picked, as it comes first in the list.
    releaseA.set_value();
    busyA.join();
    busyB.join();
    EXPECT_FALSE(a.Running(10));
}

// ------------------------------------------------------------- loading

TEST_F(SettingsStore, InitializeLoadsInItsFixedOrder) {
    // Reading happens before the capture is opened, so the log holds lines from Initialize alone.
    Read(InSettings(EveryKind()));
    LogCapture log;
    TS_Settings::Initialize();
    const std::string text = log.Text();
    // The first log line of each step, in the order of the steps.
    const std::vector<std::string> steps = {
        "Loading thesaurus: " + SupportFixture("domain.tsv"),
        "Parse DeleteList",
        "Loading Network Reductions:" + SupportFixture("concepts.tsv"),
        "Loading common words: common_words.tsv",
        "Loading:" + SupportFixture("universal_a.tsv"),
        "Loading:" + SupportFixture("emoticons.tsv"),
        "Loading thesaurus: " + SupportFixture("modulator.tsv"),
        "Parse RX Thesaurus",
        "Loading thesaurus: " + SupportFixture("translation.tsv"),
        "Parse DeleteList",
        "Parse RX DeleteList",
        "Parse RX DeleteList",
        "Loading Typos:" + SupportFixture("typos.csv"),
        "Parse Typos",
        "Loading ProNouns: " + SupportFixture("pronouns.tsv"),
    };
    // The search for a step starts behind the end of the one before, which is what checks the
    // order. It also lets "Parse DeleteList" stand twice in the table, first for the domain lists
    // and later for the universal ones. Other lines may come between the steps.
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << text;
        at = found + step.size();
    }
    // Every list is loaded.
    EXPECT_EQ(TS_Settings::_dthes.size(), 1u);
    EXPECT_GT(TS_Settings::_dthes[0]->Entries().size(), 0u);
    // The loop covers the time delete list as well, since it is stored with the domain lists.
    for (TS_DeleteList* list : TS_Settings::_ddel) EXPECT_EQ(list->Size(), 1u);
    for (TS_DeleteList* list : TS_Settings::_udel) EXPECT_GT(list->Size(), 0u);
    EXPECT_EQ(TS_Settings::_concepts_of_interest[0]->Size(), 1u);
    EXPECT_EQ(TS_Settings::_rxuthes[0]->Elements().size(), 1u);
    EXPECT_EQ(TS_Settings::_rxudel[0]->Elements().size(), 1u);
    EXPECT_EQ(TS_Settings::_rxddel[0]->Elements().size(), 1u);
    EXPECT_EQ(TS_Settings::_typos[0]->Size(), 1u);
    EXPECT_EQ(TS_Settings::_contraction_expansions[0]->Size(), 1u);
    EXPECT_EQ(TS_Settings::_pro_nouns[0]->Size(), 1u);
    EXPECT_FALSE(TS_Settings::_language_common_words[0]->Words().empty());

    // Languages every list has loaded change nothing and read nothing.
    LogCapture again;
    // English was loaded by Initialize, so asking for it again must not open a file. The test at
    // the end of the file does the same with a language that is still new.
    TS_Settings::LoadNewLanguages({TS_Language::TL_ENGLISH}, {TS_ThesaurusFields::TF_CONCEPT_TO});
    EXPECT_EQ(again.Text(), "");

    // Release: everything once (the sanitizer checks), the lists empty.
    TS_Settings::EmoticonThesaurus();
    // The writer is made here so that the null check after the release has something to prove.
    TS_Settings::SetWriteInputText(false, false);
    // The translation delete list is held by two of the lists released here and must still be
    // deleted once.
    TS_Settings::FreeMem();
    EXPECT_TRUE(TS_Settings::_uthes.empty() && TS_Settings::_emot_thes.empty() && TS_Settings::_dthes.empty());
    EXPECT_TRUE(TS_Settings::_transthes.empty() && TS_Settings::_transdelthes.empty() && TS_Settings::_rxuthes.empty());
    EXPECT_TRUE(TS_Settings::_udel.empty() && TS_Settings::_utransdel.empty() && TS_Settings::_rxudel.empty());
    EXPECT_TRUE(TS_Settings::_ddel.empty() && TS_Settings::_rxddel.empty() && TS_Settings::_typos.empty());
    EXPECT_TRUE(TS_Settings::_contraction_expansions.empty() && TS_Settings::_language_common_words.empty());
    EXPECT_TRUE(TS_Settings::_pro_nouns.empty() && TS_Settings::_concepts_of_interest.empty());
    EXPECT_EQ(TS_Settings::_input_text_writer, nullptr);
    // The records stay.
    EXPECT_EQ(TS_Settings::_uts.size(), 1u);
    EXPECT_EQ(TS_Settings::_dts.size(), 1u);
    // A second release finds empty lists and a null writer and has nothing left to delete.
    TS_Settings::FreeMem();
}

TEST_F(SettingsStore, UniversalAndEmoticonFilesGoIntoOneThesaurus) {
    // The emoticon file is placed between the two universal files, so that loading in document
    // order would be noticed.
    Read(InSettings("<UniversalThesauri><UniversalThesaurus Encrypted=\"false\">" + SupportFixture("universal_a.tsv") +
                    "</UniversalThesaurus><EmoticonThesaurus Encrypted=\"false\">" + SupportFixture("emoticons.tsv") +
                    "</EmoticonThesaurus><UniversalThesaurus Encrypted=\"false\">" + SupportFixture("universal_b.tsv") +
                    "</UniversalThesaurus></UniversalThesauri>"));
    LogCapture log;
    TS_Settings::Initialize();
    // Three loads for three files: none is skipped and none is read twice.
    EXPECT_EQ(Occurrences(log.Text(), "Loading:"), 3u);
    const std::size_t a = log.Text().find("Loading:" + SupportFixture("universal_a.tsv") + "\n");
    const std::size_t b = log.Text().find("Loading:" + SupportFixture("universal_b.tsv") + "\n");
    const std::size_t e = log.Text().find("Loading:" + SupportFixture("emoticons.tsv") + "\n");
    EXPECT_LT(a, b);
    // Emoticon files wait until the plain universal ones are done, although this one stands second
    // in the settings.
    EXPECT_LT(b, e);
    ASSERT_EQ(TS_Settings::_uthes.size(), 1u);
    // Paths lists the files in the order they were merged, one per line, which confirms both the
    // order and that all three went into the same thesaurus.
    EXPECT_EQ(std::string(TS_Settings::_uthes[0]->Paths()), SupportFixture("universal_a.tsv") + "\n" +
                                                              SupportFixture("universal_b.tsv") + "\n" +
                                                              SupportFixture("emoticons.tsv") + "\n");
}

TEST_F(SettingsStore, NoSupportFilesLoadNothing) {
    // The settings are valid and not empty, but name no support file.
    Read(InSettings("<SearchWidth>3</SearchWidth>"));
    LogCapture log;
    TS_Settings::Initialize();
    // An empty log means that no loading step announces itself when its list is empty.
    EXPECT_EQ(log.Text(), "");
    EXPECT_TRUE(TS_Settings::_uthes.empty());
}

TEST_F(SettingsStore, FailuresWhileLoading) {
    struct Case {
        std::string settings;
        std::string message;  // part of the error; empty: loading goes on
    };
    const std::string missing = _dir.file("missing.tsv");
    // A file that cannot be opened ends the loading with an error. A regular expression thesaurus
    // that opens but has bad content is different: the problem is logged and loading goes on.
    const std::vector<Case> cases = {
        {"<DomainThesauri><DomainThesaurus>" + missing + "</DomainThesaurus></DomainThesauri>",
         "Failed to open file " + missing},
        {"<ConceptsOfInterest>" + missing + "</ConceptsOfInterest>", "Failed to open file " + missing},
        {"<UniversalRegExThesauri><UniversalRegExThesaurus Encrypted=\"false\" Ontology=\"agent\" Id=\"x\">" +
             missing + "</UniversalRegExThesaurus></UniversalRegExThesauri>",
         "Failed to open file " + missing},
        {Item("UniversalRegExThesauri", "UniversalRegExThesaurus", "rx_bad.tsv", " Ontology=\"agent\" Id=\"x\""), ""},
    };
    for (const Case& c : cases) {
        // Each case gets a store scope of its own, because a delete list left from the case before
        // would take the place of _udel[0] checked below.
        SettingsStoreScope store;
        // The universal delete list is added as a probe. It is loaded after the domain thesauri,
        // the concepts of interest and the regular expression thesauri, so its size tells whether
        // loading got past the failing file: 1 if it did, 0 if it stopped.
        Read(InSettings(c.settings + Item("UniversalDeleteLists", "UniversalDeleteList", "universal_delete.txt")));
        LogCapture log;
        const std::string message = MessageOf([] { TS_Settings::Initialize(); });
        if (c.message.empty()) {
            // The exception from the bad thesaurus is caught inside Initialize, so the caller sees
            // no error and the log is the one place that shows it.
            EXPECT_EQ(message, "") << c.settings;
            EXPECT_NE(log.Text().find("Exception caught:"), std::string::npos) << log.Text();
            EXPECT_EQ(TS_Settings::_udel[0]->Size(), 1u);
        } else {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            // No later list is loaded.
            EXPECT_EQ(TS_Settings::_udel[0]->Size(), 0u);
            EXPECT_EQ(log.Text().find("Parse DeleteList"), std::string::npos);
        }
    }
    // The failed domain thesaurus is counted.
    Read(InSettings(cases[0].settings));
    EXPECT_NE(MessageOf([] { TS_Settings::Initialize(); }), "");
    // The thesaurus is in the list even though its file could not be opened. FreeMem works through
    // that list, so the object is still reached on release.
    EXPECT_EQ(TS_Settings::_dthes.size(), 1u);
}

TEST_F(SettingsStore, RegularExpressionWrappersPerEngine) {
    std::vector<TS_RXThreadThesaurus*> wrappers;
    // The wrappers are added to the caller's vector. Without regular expression thesauri it stays
    // empty.
    TS_Settings::RXUniversalThesaurus(wrappers);
    EXPECT_TRUE(wrappers.empty());
    Read(InSettings("<UniversalRegExThesauri>"
                    "<UniversalRegExThesaurus Encrypted=\"false\" Ontology=\"agent\" Id=\"a\">" +
                    SupportFixture("rx_thesaurus.tsv") +
                    "</UniversalRegExThesaurus>"
                    "<UniversalRegExThesaurus Encrypted=\"false\" Ontology=\"location\" Id=\"b\">" +
                    SupportFixture("rx_delete.tsv") + "</UniversalRegExThesaurus></UniversalRegExThesauri>"));
    TS_Settings::Initialize();
    TS_Settings::RXUniversalThesaurus(wrappers);
    ASSERT_EQ(wrappers.size(), 2u);
    // Addresses are compared, not contents: a wrapper refers to the thesaurus in the store and
    // does not copy it. The wrappers follow the order of the store.
    EXPECT_EQ(&wrappers[0]->Source(), TS_Settings::_rxuthes[0]);
    EXPECT_EQ(&wrappers[1]->Source(), TS_Settings::_rxuthes[1]);
    EXPECT_EQ(wrappers[1]->Source().Path(), SupportFixture("rx_delete.tsv"));
    // The wrappers belong to the caller, while the thesauri they refer to stay with the store.
    for (TS_RXThreadThesaurus* w : wrappers) delete w;
}

// ------------------------------------------------------------- languages

TEST(TSConcurrency, EnginesMeetingOneNewLanguageLoadItOnce) {
    // This test has its own suite name and so no fixture. It sets up the profiles, store scope and
    // folder itself, in the same order as the fixture does.
    test::RegisterStandardAttributeProfiles();
    SettingsStoreScope store;
    ScratchDirectory dir("ts_store_languages");
    HV_String path = WriteSettings(
        dir, InSettings(Item("UniversalTranslationThesauri", "UniversalTranslationThesaurus", "translation.tsv",
                             " ConceptFromColumns=\"english\" ConceptToColumns=\"conceptto\"") +
                        Item("UniversalTranslationDeleteLists", "UniversalTranslationDeleteList",
                             "translation_delete.tsv", " ConceptFromColumns=\"english\"") +
                        Item("ProNouns", "ProNounsFile", "pronouns.tsv", " Languages=\"english\"")));
    {
        // This capture closes with its block, before the line log is opened, so the English
        // loading is not part of what is counted below.
        LogCapture quiet;
        TS_Settings::Load(path);
        TS_Settings::Initialize();
    }
    test::LineLog log;
    *HV_Logger::_stream << "engines start" << std::endl;
    std::vector<std::thread> engines;
    // The counter is raised from several threads, so it has to be atomic.
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        engines.emplace_back([&] {
            // An exception that leaves a thread's function ends the whole program. Catching it
            // here turns it into a failed check instead.
            try {
                // Four threads ask for French at about the same time. The first to get through
                // loads it, and the others must find it loaded and do nothing.
                TS_Settings::LoadNewLanguages({TS_Language::TL_FRENCH}, {TS_ThesaurusFields::TF_CONCEPT_TO});
            } catch (...) {
                ++failures;
            }
        });
    // All threads are joined before the results are read, so the checks below need no locking.
    for (std::thread& e : engines) e.join();
    EXPECT_EQ(failures.load(), 0);
    // The leading line end matters. The line for the pronouns contains the same words after
    // "ProNouns ", and without it both would be counted here. The "engines start" line makes sure
    // a line end comes before the first line the threads write.
    EXPECT_EQ(log.Count("\nLoading new Language:french ["), 1u);
    EXPECT_EQ(log.Count("\nLoading new delete column:french\n"), 1u);
    EXPECT_EQ(log.Count("\nProNouns Loading new Language:french ["), 1u);
    EXPECT_TRUE(TS_Settings::_transthes[0]->IsLanguageLoaded(TS_Language::TL_FRENCH));
    // English from Initialize and French from the threads make 2.
    EXPECT_EQ(TS_Settings::_pro_nouns[0]->LoadedLanguages().size(), 2u);
}

}  // namespace
