// Engines load newly met languages into shared lists while other engines
// apply them. Run under ThreadSanitizer by the slow concurrency check.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "test_support/process_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::LineLog;
using halvorn::test::TestEngine;
using halvorn::test::TestText;
using test_support::ScratchDirectory;

namespace {

// Four threads load Spanish, French and German into three lists that start with English only,
// while four more threads apply the same lists. What an applying thread finds depends on how far
// the loading has got, so during the run it is only required not to throw. The exact results are
// checked after the join, when all the languages are in.
TEST(TSConcurrency, LanguagesLoadWhileEnginesApply) {
    test::RegisterStandardAttributeProfiles();
    test::UniversalThesaurusScope universal;
    ScratchDirectory dir("ts_language_load");
    LineLog log;
    dir.write("t.tsv", "english\tspanish\tfrench\tgerman\tconceptto\tmetaontology\tnodetype\n"
                       "hound\tperro\tchien\thund\tdog\tknowledge\tgeneric\n");
    dir.write("d.tsv", "english\tspanish\tfrench\tgerman\nthe\tel\tle\tder\n");
    dir.write("p.tsv", "english\tspanish\tfrench\tgerman\tgender\tperson\nhe\tél\til\ter\tmale\tthird\n");
    TS_TranslationThesaurus thesaurus(TS_TRANSLATION_THESAURUS, HV_String(dir.file("t.tsv")), false,
                                      {HV_String("conceptto")}, {HV_String("english")}, false);
    TS_TranslationDeleteList deletes(HV_String(dir.file("d.tsv")), TS_DeleteList::UNIVERSAL, false,
                                     {HV_String("english")});
    TS_ProNouns pronouns(HV_String(dir.file("p.tsv")), false, {HV_String("english")});
    thesaurus.Load(true);
    deletes.Load(true);
    pronouns.Load(false);

    using L = TS_Language;
    // The orders differ so that loads of one language overlap with loads of another: Spanish is
    // the first request of two threads at once, French and German of one thread each.
    const std::vector<std::vector<L::TS_Language_e>> orders = {
        {L::TL_SPANISH, L::TL_FRENCH, L::TL_GERMAN}, {L::TL_GERMAN, L::TL_SPANISH, L::TL_FRENCH},
        {L::TL_FRENCH, L::TL_GERMAN, L::TL_SPANISH}, {L::TL_SPANISH, L::TL_GERMAN, L::TL_FRENCH}};
    const std::vector<L::TS_Language_e> all = {L::TL_ENGLISH, L::TL_SPANISH, L::TL_FRENCH, L::TL_GERMAN};
    const std::string text = "el perro y le chien der hund";
    // One slot for each thread, sized before the first one starts, so a thread writes its own
    // string without a lock. An exception leaving a thread's function would end the whole process,
    // hence the catch in each.
    std::vector<std::string> failures(8);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            try {
                for (L::TS_Language_e language : orders[t]) {
                    const std::vector<TS_ThesaurusFields::TS_ThesaurusField> to = {TS_ThesaurusFields::TF_CONCEPT_TO};
                    thesaurus.LoadLanguages({language}, to);
                    deletes.LoadLanguages({language});
                    pronouns.LoadLanguages({language});
                }
            } catch (const std::exception& e) {
                failures[t] = e.what();
            }
        });
    for (unsigned t = 4; t < 8; ++t)
        threads.emplace_back([&, t] {
            try {
                TestEngine engine(all);
                for (int k = 0; k < 20; ++k) {
                    // Apply replaces words in the entries it is given, so each pass needs a fresh
                    // text. The engine is the thread's own as well; only the three lists are
                    // shared.
                    TestText words(text);
                    thesaurus.Apply(engine.engine, words.entries);
                    deletes.Apply(engine.engine, words.entries);
                    pronouns.Apply(engine.engine, words.entries);
                }
            } catch (const std::exception& e) {
                failures[t] = e.what();
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<std::string>(8));

    for (const char* name : {"spanish", "french", "german"}) {
        // Four threads asked for each language, so a count of 1 shows that the other three
        // requests did not load it again.
        EXPECT_EQ(log.Count(std::string("\nLoading new Language:") + name + " ["), 1u) << name;
        EXPECT_EQ(log.Count(std::string("Loading new delete column:") + name + "\n"), 1u) << name;
        EXPECT_EQ(log.Count(std::string("ProNouns Loading new Language:") + name + " ["), 1u) << name;
    }
    EXPECT_EQ(thesaurus.Entries().size(), 3u);  // perro, chien, hund: each once
    // The words the, el, le and der; the pronouns below are he, él, il and er.
    EXPECT_EQ(deletes.Size(), 4u);
    EXPECT_EQ(pronouns.Size(), 4u);
    EXPECT_EQ(pronouns.LoadedLanguages().size(), 4u);

    TestEngine engine(all);
    TestText words(text);
    thesaurus.Apply(engine.engine, words.entries);
    deletes.Apply(engine.engine, words.entries);
    // Blanks are entries too, so el, le and der stand at 0, 6 and 10. A deleted word is only
    // flagged and stays in the current text.
    EXPECT_EQ(words.Current(), "el dog y le dog der dog");
    for (unsigned k : {0u, 6u, 10u}) EXPECT_TRUE(words.entries[k]->HasFlag(TS_TextEntry::UniversalDeletedFlag)) << k;
}

}  // namespace
