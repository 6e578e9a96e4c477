// Stages of the engine's pipeline on one text, outside the engine thread:
// entries, sentences and origins from tokenising, and the reversal of a
// right-to-left text, after which the text reads like any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/thesauri/ts_sentiment.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_text_entry.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_settings.h"

using namespace halvorn;
using test_support::ScratchDirectory;

namespace {

using Entries = std::vector<TS_TextEntry*>;
using Covered = std::set<const TS_TextEntry*>;

// One text of one string, handed to an engine's stages as the parsers would.
class OneText {
public:
    // A text built with an empty origin gets a null origin pointer, and the tests without an
    // author then see no origins in the engine.
    OneText(const std::string& text, const std::string& origin) : _file(HV_String("in.txt")) {
        TS_Origin* named =
            origin.empty() ? nullptr : new TS_Origin(TS_UString(origin.c_str()), TS_Ontology(TS_Ontology::AGENT));
        std::vector<TS_InputString*> strings = {
            new TS_InputString(new TS_UString(text.c_str()), named, new TS_Document(_file))};
        _text.reset(new TS_InputText(strings, 0, &_file));
    }
    // Entries are deleted before the elements they refer to. Each test declares its engine before
    // its text, so the text is destroyed first and the engine still exists while this runs.
    ~OneText() {
        for (TS_TextEntry* entry : entries) delete entry;
        TS_Element::FreePtrVec(elements);
    }
    // The entries and elements made here are freed by this object, though the engine's origins and
    // documents list the same entry pointers.
    void Parse(TS_Engine& engine) { engine.ParseInputTexts(*_text, elements, entries); }
    TS_InputText& Text() { return *_text; }

    std::vector<TS_Element*> elements;
    Entries entries;

private:
    // Declared before the input text, which is given its address, so that it is destroyed after
    // it.
    TS_InputFile _file;
    std::unique_ptr<TS_InputText> _text;
};

// Collects entry pointers rather than indices, so the result does not depend on the order of the
// list. Both ends are included and the end of the list cuts the span: 2 to 4 in a list of four
// entries gives entries 2 and 3, and a first above last gives an empty set.
Covered Span(const Entries& list, std::uint32_t first, std::uint32_t last) {
    Covered out;
    for (std::uint32_t i = first; i <= last && i < list.size(); ++i) out.insert(list[i]);
    return out;
}

// The entries each sentence object and each of its clauses covers in `list`.
struct Coverage {
    // Sets of sets, so the order of the sentences does not count and two with equal coverage
    // appear once.
    std::set<Covered> sentences;
    std::set<Covered> clauses;
};

// The indices are read against the given list, so each group of sentences needs its own: the
// engine's go with the whole text, an origin's with that origin's entries.
Coverage Cover(const std::vector<TS_Sentence*>& sentences, const Entries& list) {
    Coverage out;
    for (const TS_Sentence* s : sentences) {
        out.sentences.insert(Span(list, s->_first, s->_last));
        for (const TS_Clause* c : s->_clauses) out.clauses.insert(Span(list, c->_first, c->_last));
    }
    return out;
}

// Each sentence's cut, as the sentiment passes make it, ends at its last index.
void ExpectCutsEndAtSentenceEnds(const std::vector<TS_Sentence*>& sentences, const Entries& list) {
    for (const TS_Sentence* s : sentences) {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_LE(s->_first, s->_last);
        EXPECT_EQ(TS_Sentiment::NextEndOfSentence(list, s->_first), s->_last) << s->_first;
    }
}

class EngineStages : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterStandardAttributeProfiles();
        TS_Settings::_detect_languages = true;
    }
    // Members are constructed before SetUp runs, so this scope is already in place when the static
    // settings are changed.
    test::SettingsStoreScope _store;
    test::LogCapture _log;
    ScratchDirectory _dir{"ts_engine_stages"};
};

TEST_F(EngineStages, EntriesSentencesAndOriginIndicesFromTokenising) {
    TS_Engine engine;
    OneText text("Mara met Jonas. Jonas left.\n", "mara");
    text.Parse(engine);
    ASSERT_EQ(text.entries.size(), text.elements.size());
    EXPECT_EQ(engine._stats.NElements, text.entries.size());
    ASSERT_EQ(engine._origins.size(), 1u);
    const TS_Origin& origin = *engine._origins[0];
    EXPECT_EQ(origin._first_index, 0);
    // The last index is inclusive. The size is made signed before the subtraction, so an empty
    // list would give -1 rather than wrap round.
    EXPECT_EQ(origin._last_index, static_cast<std::int32_t>(text.entries.size()) - 1);
    EXPECT_EQ(origin._entries, text.entries);
    ASSERT_EQ(engine._sentences.size(), 2u);
    EXPECT_EQ(engine._stats.NEndSentences, 2u);
    ASSERT_EQ(engine._documents.size(), 1u);
    EXPECT_EQ((*engine._documents.begin())->_entries, text.entries);
    EXPECT_EQ((*engine._documents.begin())->_sentences, engine._sentences);
    // Words: Mara met Jonas Jonas left.
    EXPECT_EQ(engine._stats.NWords, 5u);
    // The first sentence holds "Mara" to its end mark.
    EXPECT_EQ(text.entries[engine._sentences[0]->_first]->Element()->Text(), TS_UString("Mara"));
}

TEST_F(EngineStages, AStringWithoutTokensMakesNoEntriesButHandsItsDocumentOver) {
    TS_Engine engine;
    OneText text("", "");
    text.Parse(engine);
    EXPECT_TRUE(text.entries.empty());
    EXPECT_EQ(engine._documents.size(), 1u);
    EXPECT_TRUE(engine._origins.empty());
    std::vector<TS_Element*> elements;
    Entries entries;
    // Start 1 lies past the end of an empty element list, which has to be reported by an exception
    // rather than read.
    const std::string message = test::MessageOf([&] { engine.CreateEntries(elements, entries, nullptr, nullptr, 1); });
    EXPECT_NE(message.find("Invalid starting point to create entries.  Start=1, N elements=0"), std::string::npos)
        << message;
}

TEST_F(EngineStages, ReversingKeepsWordsOnceReversedAndMarksInPlace) {
    TS_Engine engine;
    OneText text("ab cd, ef.\n", "");
    text.Parse(engine);
    std::vector<std::string> before;
    // The texts are copied out because the reversal rewrites the elements in place.
    for (const TS_TextEntry* e : text.entries) before.push_back(static_cast<std::string>(e->Element()->Text()));
    engine.MakeTextBackwards(text.entries);
    ASSERT_EQ(text.entries.size(), before.size());
    const std::size_t n = before.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TS_Element& element = *text.entries[i]->Element();
        // Entry i now holds what stood at n - 1 - i, so the first entry is expected last.
        std::string expected = before[n - 1 - i];
        // Only words have their letters turned round; an element flagged as a mark keeps its text
        // and just changes place.
        if (!element.HasFlag(TS_Engine::kNonWordMarks)) expected.assign(expected.rbegin(), expected.rend());
        EXPECT_EQ(static_cast<std::string>(element.Text()), expected) << i;
    }
    // "ab" stands last, reversed once: "ba".
    bool found = false;
    // The loop above takes its expectation from the element's own flag, so a word wrongly flagged
    // as a mark would pass there unreversed. This literal comparison does not depend on the flag.
    for (const TS_TextEntry* e : text.entries) found = found || e->Element()->Text() == TS_UString("ba");
    EXPECT_TRUE(found);
}

TEST_F(EngineStages, RightToLeftTextIsReversedAndItsSpansStillCoverTheirEntries) {
    // A common-words list with an Arabic column, the text's words written in
    // Latin letters; the file names no language, so detection alone decides.
    _dir.write("common.tsv",
               "english\tarabic\n"
               "the\tkataba\n"
               "of\tal\n"
               "and\twa\n"
               "is\trisala\n"
               "to\tqaraat\n"
               "in\tkitab\n");
    TS_Settings::_language_common_words.push_back(new TS_LanguageCommonWords(HV_String(_dir.file("common.tsv")), false));
    TS_Settings::_language_common_words.back()->Load();

    TS_Engine engine;
    // Apart from the two names, every word stands in the Arabic column and none in the English
    // one, so detection has a single candidate.
    OneText text("Omar kataba al risala, wa al kitab, wa qaraat al kitab. Layla qaraat al risala, wa kataba al kitab.\n",
                 "omar");
    text.Parse(engine);
    ASSERT_EQ(engine._sentences.size(), 2u);
    ASSERT_EQ(engine._origins.size(), 1u);
    TS_Origin& origin = *engine._origins[0];
    ASSERT_EQ(origin._sentences.size(), 2u);
    std::size_t clauses = 0;
    for (const TS_Sentence* s : engine._sentences) clauses += s->_clauses.size();
    // Without a clause the comparisons of clause coverage below would only compare empty sets.
    ASSERT_GT(clauses, 0u) << "the text needs a clause";

    // Taken before the reversal, since the same sentence and clause objects are read again
    // afterwards with their new indices.
    const Coverage engineBefore = Cover(engine._sentences, text.entries);
    const Coverage originBefore = Cover(origin._sentences, origin._entries);
    ExpectCutsEndAtSentenceEnds(engine._sentences, text.entries);
    ExpectCutsEndAtSentenceEnds(origin._sentences, origin._entries);

    std::vector<TS_Language::TS_Language_e> langs;
    text.Text().AllLanguages(langs);
    // The input itself names no language, so whatever the vector holds after the next call comes
    // from detection.
    ASSERT_TRUE(langs.empty());
    TS_LanguageDetector::DetectLanguages(text.entries, langs);
    ASSERT_EQ(langs, (std::vector<TS_Language::TS_Language_e>{TS_Language::TL_ARABIC}));
    const TS_TextEntry* firstBefore = text.entries.front();
    engine.SetTextDirection(langs, text.entries);
    EXPECT_NE(_log.Text().find("Reversing Text\n"), std::string::npos);
    // The very same entry object has moved from front to back; entries are reordered, not made
    // anew.
    EXPECT_EQ(text.entries.back(), firstBefore);

    // The same sentence and clause objects cover the same entries.
    const Coverage engineAfter = Cover(engine._sentences, text.entries);
    const Coverage originAfter = Cover(origin._sentences, origin._entries);
    // Equal coverage needs the indices to be mirrored with the entries. In a text of ten entries,
    // a sentence at 0 to 3 must afterwards stand at 6 to 9; left at 0 to 3 it would cover other
    // entries.
    EXPECT_EQ(engineAfter.sentences, engineBefore.sentences);
    EXPECT_EQ(engineAfter.clauses, engineBefore.clauses);
    EXPECT_EQ(originAfter.sentences, originBefore.sentences);
    EXPECT_EQ(originAfter.clauses, originBefore.clauses);
    // The sentiment passes cut the reversed lists where the objects end.
    ExpectCutsEndAtSentenceEnds(engine._sentences, text.entries);
    ExpectCutsEndAtSentenceEnds(origin._sentences, origin._entries);
    // The origin's indices bound its entries in the reversed text.
    ASSERT_GE(origin._first_index, 0);
    // Both bounds are asserted first because the iterator arithmetic below would be undefined
    // outside the list.
    ASSERT_LT(origin._last_index, static_cast<std::int32_t>(text.entries.size()));
    const Entries bounded(text.entries.begin() + origin._first_index, text.entries.begin() + origin._last_index + 1);
    // Vectors are compared here, so the order of the origin's entries must match the reversed text
    // too, which the sets above cannot show.
    EXPECT_EQ(bounded, origin._entries);
    // The documents list the reversed entries and the same sentences, in the new order.
    const TS_Document& document = **engine._documents.begin();
    EXPECT_EQ(document._entries, text.entries);
    EXPECT_EQ(document._sentences, engine._sentences);
}

TEST_F(EngineStages, LeftToRightOrTiedLanguagesKeepTheOrder) {
    TS_Engine engine;
    OneText text("Mara met Jonas.\n", "");
    text.Parse(engine);
    const Entries before = text.entries;
    // One right-to-left language against one left-to-right language is a tie, and a tie leaves the
    // entries alone.
    engine.SetTextDirection({TS_Language::TL_ARABIC, TS_Language::TL_ENGLISH}, text.entries);
    EXPECT_EQ(text.entries, before);
    // With no language found there is nothing to call for a reversal, so the order stays as well.
    engine.SetTextDirection({}, text.entries);
    EXPECT_EQ(text.entries, before);
    // Checked once at the end, this covers both calls: a text reversed twice would be back in its
    // first order, but the log would show it.
    EXPECT_EQ(_log.Text().find("Reversing Text"), std::string::npos);
}

}  // namespace
