/*
 * Checks the emoticon thesaurus in three steps: four threads ask for the shared instance, a
 * hand-made entry is added and matched against tokens, and an empty thesaurus is applied. Applying
 * leaves the texts alone and works by flags: the first token of a matched run has its punctuation
 * flag flipped, and the later ones are flagged as removed. Matching goes by the original texts, so
 * changes made to a token earlier do not hide an emoticon.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/thesauri/ts_emoticon_thesaurus.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"
#include "ts_test_tokens.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::TestEngine;
using halvorn::test::TestTokens;

namespace {

constexpr std::uint32_t kSymbol = TS_Element::OptionalSymbolFlag | TS_Element::PunctuationFlag;

// An emoticon entry whose optional-symbol tokens show other current texts.
TS_EmoticonThesaurusEntry* Smiley(const TS_UString& changed) {
    // TypoReplace gives the three elements a new current text while ':', '-' and ')' remain their
    // originals. An entry compared by current text would therefore miss the smiley.
    auto* entry = new TS_EmoticonThesaurusEntry();
    for (const char* t : {":", "-", ")"}) {
        TS_Element* e = TS_ElementFactory::CreateElement(TS_UString(t));
        e->TypoReplace(changed);
        e->SetFlags(kSymbol);
        entry->ConceptFrom().Elements().push_back(e);
    }
    entry->ConceptTo().Text() = TS_UString("smile");
    return entry;
}

TEST(EmoticonThesaurus, OneSharedInstanceMadeOnce) {
    // The instance list is static, and another test may have filled it. It is emptied first so
    // that the threads race to make the instance rather than find one ready.
    for (TS_EmoticonThesaurus* t : TS_Settings::_emot_thes) delete t;
    TS_Settings::_emot_thes.clear();
    std::vector<TS_EmoticonThesaurus*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of the presized vector, so the results need no lock.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { seen[t] = TS_Settings::EmoticonThesaurus(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::set<TS_EmoticonThesaurus*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(TS_Settings::_emot_thes.size(), 1u);
    EXPECT_EQ(TS_Settings::EmoticonThesaurus(), seen[0]);
    EXPECT_EQ(seen[0]->Type(), TS_EMOTICON_THESAURUS);
    EXPECT_TRUE(seen[0]->Entries().empty());
}

TEST(EmoticonThesaurus, MatchesByOriginalTextsAndMarksTheRun) {
    const TS_UString changed("x");
    TS_EmoticonThesaurus thesaurus;
    thesaurus.AddThesaurusEntry(Smiley(changed));
    ASSERT_EQ(thesaurus.Entries().size(), 1u);
    const TS_ThesaurusEntry& entry = **thesaurus.Entries().begin();
    EXPECT_EQ(entry.Type(), TS_EMOTICON_THESAURUS);
    std::string texts;
    for (const TS_Element* e : entry.ConceptFrom().Elements()) {
        texts += static_cast<std::string>(e->Text());
        EXPECT_TRUE(e->HasFlag(TS_Element::OptionalSymbolFlag));
    }
    // Adding the entry brings the original texts back: Text() gives ':-)' again and not 'xxx', and
    // the optional-symbol flags are kept.
    EXPECT_EQ(texts, ":-)");

    TestEngine engine;
    {
        // An earlier stage changed the ':' token; the first token stops being punctuation.
        TestTokens tokens({"ok", ":", "-", ")"});
        // The loop starts at 1, so 'ok' stays an ordinary word in front of the run.
        for (unsigned k = 1; k < 4; ++k) tokens.entries[k]->Element()->SetFlags(kSymbol);
        const TS_UString other("colon");
        tokens.entries[1]->Element()->TypoReplace(other);
        thesaurus.Apply(engine.engine, tokens.entries);
        // The first token had the punctuation flag and loses it. It is not flagged as removed, so
        // it stays to stand for the whole emoticon.
        EXPECT_FALSE(tokens.entries[1]->Element()->HasFlag(TS_Element::PunctuationFlag));
        EXPECT_EQ(tokens.At(1), "colon");  // no text changes
        EXPECT_TRUE(tokens.entries[2]->HasFlag(TS_TextEntry::EmoticonRemovedFlag));
        EXPECT_TRUE(tokens.entries[3]->HasFlag(TS_TextEntry::EmoticonRemovedFlag));
        EXPECT_FALSE(tokens.entries[1]->HasFlag(TS_TextEntry::EmoticonRemovedFlag));
    }
    {
        // A first token that was no punctuation becomes punctuation.
        TestTokens tokens({":", "-", ")", "ok"});
        tokens.entries[0]->Element()->SetFlags(TS_Element::OptionalSymbolFlag);
        thesaurus.Apply(engine.engine, tokens.entries);
        EXPECT_TRUE(tokens.entries[0]->Element()->HasFlag(TS_Element::PunctuationFlag));
    }
    EXPECT_EQ(MessageOf([&] { thesaurus.AddThesaurusEntry(nullptr); }),
              "<TESSARIN ERROR>:Cannot add null entries to thesaurus\n");
}

TEST(EmoticonThesaurus, EmptyChangesNothing) {
    TS_EmoticonThesaurus thesaurus;
    TestEngine engine;
    TestTokens tokens({":", "-", ")"});
    thesaurus.Apply(engine.engine, tokens.entries);
    // These are the flags of the text entries, which start at 0, so any mark left by Apply would
    // show.
    for (const TS_TextEntry* e : tokens.entries) EXPECT_EQ(e->Flags(), 0u);
}

}  // namespace
