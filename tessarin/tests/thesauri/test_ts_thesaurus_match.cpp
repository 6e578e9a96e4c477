/*
 * Checks how thesaurus entries are hashed, ordered, matched against tokens and applied to whole
 * texts, from single entries up to the person-name thesaurus and the shared engine and settings
 * pieces. Most tests follow one path: rows are written to a scratch file and loaded, a sentence is
 * split into token entries, Apply changes those entries in place, and the test reads back text,
 * flags and counters. Separator tokens such as spaces and commas count as entries, so the fixed
 * indexes in the tests include them. Settings and the table of proper-name endings are static and
 * shared by the tests, so scope objects set them aside around a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/thesauri/ts_agent_generalization_thesaurus.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/language/ts_token_store.h"
#include "tessarin/thesauri/ts_proper_name_concatenation.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/thesauri/ts_thesaurus_entry_hash.h"
#include "test_support/process_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::SettingsGuard;
using halvorn::test::TestEngine;
using halvorn::test::TestText;
using test_support::ScratchDirectory;

namespace {

std::string S(const TS_UString& t) { return static_cast<std::string>(t); }

const std::string kHeader = "conceptfrom\tconceptto\tmetaontology\tnodetype\n";

// A thesaurus of `type` loaded from rows under the standard header.
std::unique_ptr<TS_Thesaurus> Loaded(TS_ThesaurusType type, const std::string& rows) {
    // The directory object is local and goes at return, so the file is there only for the load;
    // the returned thesaurus must not need it again.
    ScratchDirectory dir("ts_match");
    dir.write("t.tsv", kHeader + rows);
    std::unique_ptr<TS_Thesaurus> thesaurus(new TS_Thesaurus(type));
    LogCapture log;
    thesaurus->Load(HV_String(dir.file("t.tsv")), false, true);
    return thesaurus;
}

// An entry whose tokens are those of `phrase`, as the loader makes them.
template <class Entry = TS_ThesaurusEntryA>
std::unique_ptr<Entry> MakeEntry(const std::string& phrase, TS_Ontology::Ontology_e ontology = TS_Ontology::UNKNOWN) {
    // The template accepts entry types that have this two-argument constructor. The phrase is
    // split straight into the entry's own element list, spaces included, so "new york" becomes
    // three tokens. The target text is the phrase itself, which makes an entry easy to recognise
    // in an assertion.
    std::unique_ptr<Entry> entry(new Entry(TS_UNIVERSAL_THESAURUS, false));
    TS_TextParser::SymbolSeparator(TS_UString(phrase), entry->ConceptFrom().Elements(), false, false, true, false);
    entry->ConceptTo().Text() = TS_UString(phrase);
    entry->Ontology() = TS_Ontology(ontology);
    return entry;
}

// Empties the proper-name ending table for one test and puts it back afterwards.
class EndingsScope {
public:
    // The saved table starts empty, so the swap both keeps the real endings and leaves the static
    // table empty for the test. The second swap, in the destructor, restores them and lets the
    // test's endings die with this object, even when an assertion ends the test early.
    EndingsScope() { _saved.swap(TS_ProperNameConcatenation::_pncs); }
    ~EndingsScope() { _saved.swap(TS_ProperNameConcatenation::_pncs); }
    // Each line of the argument is one ending, and a blank line stands for the empty ending. The
    // lines go into the static table, so entries see them at once without being rebuilt.
    void Load(const std::string& lines) {
        _dir.write("endings.txt", lines);
        LogCapture log;
        TS_ProperNameConcatenation::Load(HV_String(_dir.file("endings.txt")), false);
    }

private:
    TS_ProperNameConcatenation::Table _saved;
    ScratchDirectory _dir{"ts_endings"};
};

class ThesaurusMatch : public ::testing::Test {
protected:
    // Runs before each test body, ahead of any load. A derived fixture that overrides SetUp has to
    // call this one first.
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }
    // Held as a member so that it spans the whole test; the bodies assign static settings freely
    // and do not put them back themselves.
    SettingsGuard _settings;
};

TEST_F(ThesaurusMatch, KeyHashIsFnv1OverCodeUnits) {
    // Published FNV-1 64-bit values (offset basis for the empty string).
    EXPECT_EQ(TS_ThesaurusEntrySingleHash::Hash(TS_UString("abc")), 0xd8dcca186bafadcbull);
    EXPECT_EQ(TS_ThesaurusEntrySingleHash::Hash(TS_UString("")), 0xcbf29ce484222325ull);
    // The default key ignores case; the case-sensitive key does not.
    auto upper = MakeEntry("Paris"), lower = MakeEntry("paris");
    // Hash and comparison have to agree: two entries that compare equal must hash alike, or a
    // hashed lookup would miss one of them. Both read the case setting at each call, so the same
    // two objects change their answers once it is switched. A container keyed by them therefore
    // has to be filled under the setting it is later searched with.
    TS_ThesaurusEntrySingleHash hash;
    TS_ThesaurusEntrySingleCompare same;
    EXPECT_EQ(hash(upper.get()), hash(lower.get()));
    EXPECT_TRUE(same(upper.get(), lower.get()));
    TS_Settings::_enable_case_sensitive_thesaurus = true;
    EXPECT_NE(hash(upper.get()), hash(lower.get()));
    EXPECT_FALSE(same(upper.get(), lower.get()));
}

TEST_F(ThesaurusMatch, EntryMatching) {
    // CanMatch near the end: three tokens two entries before the end.
    TestText text("we like New York");  // we,sp,like,sp,New,sp,York
    // The text has seven entries, 0 to 6. From 4 the three tokens just fit (4 + 3 = 7), from 5
    // they do not (5 + 3 = 8). CanMatch looks only at the room left, which is why it says yes at 4
    // although the words there are "New York". Match at 5 has to give false rather than read
    // beyond the last entry.
    auto three = MakeEntry("like New");
    EXPECT_TRUE(three->CanMatch(text.entries, 4));
    EXPECT_FALSE(three->CanMatch(text.entries, 5));
    EXPECT_FALSE(three->Match(text.entries, 5));

    auto newYork = MakeEntry("new york");
    EXPECT_TRUE(newYork->Match(text.entries, 4));
    TS_Settings::_enable_case_sensitive_thesaurus = true;
    EXPECT_FALSE(newYork->Match(text.entries, 4));
    TS_Settings::_enable_case_sensitive_thesaurus = false;

    // Acronyms match with case, whatever the setting.
    auto who = MakeEntry("WHO", TS_Ontology::ORGANIZATION);
    TestText upper("WHO"), lower("who");
    // The text is identical, but MatchAcronym refuses an entry that has not been marked as an
    // acronym.
    EXPECT_FALSE(who->MatchAcronym(upper.entries, 0));
    who->SetAcronym(true);
    for (bool setting : {false, true}) {
        TS_Settings::_enable_case_sensitive_thesaurus = setting;
        EXPECT_TRUE(who->MatchAcronym(upper.entries, 0));
        EXPECT_FALSE(who->MatchAcronym(lower.entries, 0));
    }
}

TEST_F(ThesaurusMatch, DerivedEntryForwardsToItsParent) {
    auto parent = MakeEntry("New York", TS_Ontology::LOCATION);
    // The alias has its own language but reads file name, ontology and target through the parent.
    // Writes go the same way: setting the acronym mark on the alias below shows up on the parent.
    // The parent therefore has to outlive the alias, which the declaration order ensures here.
    TS_ThesaurusEntryCF alias(*parent, TS_Language::TL_FRENCH);
    EXPECT_EQ(parent->FileName(), "N/A");
    EXPECT_EQ(alias.FileName(), "N/A");
    EXPECT_EQ(alias.Ontology().Type(), TS_Ontology::LOCATION);
    EXPECT_EQ(S(alias.ConceptTo().Text()), "New York");
    EXPECT_EQ(alias.Language(), TS_Language::TL_FRENCH);
    EXPECT_TRUE(alias.Derived());
    EXPECT_FALSE(parent->Derived());
    alias.SetAcronym(true);
    EXPECT_TRUE(parent->Acronym());
}

TEST_F(ThesaurusMatch, CandidateOrder) {
    auto city = MakeEntry("new york city", TS_Ontology::LOCATION);
    auto org = MakeEntry("new york", TS_Ontology::ORGANIZATION);
    auto agent = MakeEntry("new york", TS_Ontology::AGENT);
    // The agent starts behind the organization, so the stable sort alone could not bring it
    // forward. The longer phrase comes first, and between the two equal phrases the ontology
    // decides, agent before organization.
    std::vector<TS_ThesaurusEntry*> list = {org.get(), city.get(), agent.get()};
    std::stable_sort(list.begin(), list.end(), TS_ThesaurusEntryPtrCFLengthSort);
    EXPECT_EQ(list, (std::vector<TS_ThesaurusEntry*>{city.get(), agent.get(), org.get()}));
}

TEST_F(ThesaurusMatch, TextSearchPrefersLongerAndAcronymEntriesAndFiltersLanguages) {
    auto t = Loaded(TS_UNIVERSAL_THESAURUS, "new\tnew_thing\tbelief\tgeneric\nnew york\tnyc\tlocation\tgeneric\n");
    TestEngine english;
    TestText text("new york");
    std::vector<TS_ThesaurusEntry*> candidates;
    // The lookup goes by the first word alone, so "New" brings both the one-word entry and the
    // phrase. The phrase must lead the list, so that "new york" becomes "nyc" and not "new_thing"
    // followed by a leftover "york". FindMatch reports its choice as an index into this list.
    TS_TextSearch::BuildMatchList(english.engine, candidates, TS_UString("New"), t->Entries());
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(S(candidates[0]->ConceptTo().Text()), "nyc");
    unsigned found = 0;
    TS_TextSearch::FindMatch(text.entries, 0, candidates, found);
    EXPECT_EQ(found, 0u);

    // The rows carry no language column. The default engine can use them, while an engine whose
    // text is French gets no candidates for the same word.
    TestEngine french({TS_Language::TL_FRENCH});
    candidates.clear();
    TS_TextSearch::BuildMatchList(french.engine, candidates, TS_UString("new"), t->Entries());
    EXPECT_TRUE(candidates.empty());

    // The capture starts only here, so the exact comparison below sees just what the white-space
    // lookup logs.
    LogCapture log;
    TS_TextSearch::BuildMatchList(english.engine, candidates, TS_UString(" "), t->Entries());
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(log.Text(), "Skipping White Space\n");
}

TEST_F(ThesaurusMatch, DomainPhraseReplacesAndAbsorbs) {
    auto t = Loaded(TS_DOMAIN_THESAURUS, "big red apple\tfruit\tresource\tgeneric\n");
    TestEngine e;
    TestText text("We saw big red apple today");
    ASSERT_EQ(text.At(4), "big");
    // The phrase covers entries 4 to 8: big, space, red, space, apple. Entry 4 takes the new text
    // and the other four are only flagged as removed; they stay in the vector, so later indexes do
    // not shift, and Current leaves them out. The space at 9 belongs to the sentence and keeps no
    // flag. Five tokens count as one replacement, booked under the domain counter.
    t->Apply(e.engine, text.entries);
    EXPECT_EQ(text.At(4), "fruit");
    EXPECT_TRUE(text.entries[4]->HasFlag(TS_TextEntry::DomainReplacedFlag));
    for (unsigned i = 5; i <= 8; ++i) EXPECT_EQ(text.entries[i]->Flags(), TS_TextEntry::DomainRemovedFlag) << i;
    EXPECT_EQ(text.entries[9]->Flags(), 0u);
    EXPECT_EQ(e.engine.Stats().NDTReplacements, 1u);
    EXPECT_EQ(e.engine.Stats().NUTReplacements, 0u);
    EXPECT_EQ(text.Current(), "We saw fruit today");
}

TEST_F(ThesaurusMatch, PluralAndPossessiveFallbacks) {
    auto generic = Loaded(TS_UNIVERSAL_THESAURUS, "city\tcity_concept\tlocation\tgeneric\ndog\tcanine\tresource\tgeneric\n"
                                                  "glass\tglass_item\tresource\tgeneric\n");
    auto specific = Loaded(TS_UNIVERSAL_THESAURUS, "city\tCity_Band\torganization\tspecific\n");
    TestEngine e;
    {
        // None of the three words is in the rows as written: "cities" is reduced to "city",
        // "dog's" to "dog" and "glasss" to "glass", which gives the three replacements counted
        // below. The possessive ending disappears with the word it belonged to.
        TestText text("two cities and a dog's bone and glasss");
        generic->Apply(e.engine, text.entries);
        EXPECT_EQ(text.Current(), "two city_concept and a canine bone and glass_item");
        EXPECT_EQ(e.engine.Stats().NUTReplacements, 3u);
    }
    {
        // A specific entry is not reached through a reduced form, since the plural of a name is
        // seldom the name: "cities" must not turn into the band. The exact word "city" still finds
        // it.
        TestText text("two cities");
        specific->Apply(e.engine, text.entries);
        EXPECT_EQ(text.Current(), "two cities");
        TestText exact("the city");
        specific->Apply(e.engine, exact.entries);
        EXPECT_EQ(exact.Current(), "the City_Band");
    }
}

// A text's tokens of one text share their strings in the engine's token
// store, and a thesaurus passes over the later tokens of a text it has no
// entry for in any form; a word that has one, as the start of a phrase or in
// a form that its neighbours decide, still matches wherever it is followed
// as the phrase needs. The store's tokens come out as tokens that own their
// texts do.
TEST_F(ThesaurusMatch, TokensOfOneTextMatchWhereTheirNeighboursLetThem) {
    struct Case {
        TS_ThesaurusType type;
        std::string rows;
    };
    // Each set of rows makes a word fail in one place and succeed in another. In the second, "New"
    // before "cities" finds only the phrase "new york" and is refused, yet the later "new york"
    // must match. In the third, "cities" is refused because the entry is specific, "city hall"
    // takes the phrase, and the last "city" takes the single word. Remembering a refusal that only
    // the neighbours caused would lose those later matches.
    const Case cases[] = {
        {TS_DOMAIN_THESAURUS, "big red apple\tfruit\tresource\tgeneric\n"},
        {TS_UNIVERSAL_THESAURUS, "city\tcity_concept\tlocation\tgeneric\nnew york\tNew_York\tlocation\tspecific\n"},
        {TS_UNIVERSAL_THESAURUS, "city\tCity_Band\torganization\tspecific\ncity hall\tTown_Hall\tlocation\tspecific\n"},
        {TS_UNIVERSAL_THESAURUS, "Paris\tparis_fr\tlocation\tgeneric\ndog\tcanine\tresource\tgeneric\n"},
        // "texas" meets the phrase, which its neighbour refuses, then its
        // singular's entry, whose removal as specific leaves no candidate.
        {TS_UNIVERSAL_THESAURUS, "texas ranger\tTexas_Ranger\tagent\tspecific\ntexa\tTexa\tlocation\tspecific\n"},
    };
    const std::string text = "big dog and big red apple, red red apple big red apple. New cities in new york; "
                             "cities and city hall, the city. PARIS dog's Paris paris dogs big red apple. "
                             "texas dog, a texas ranger\n";
    for (const Case& c : cases) {
        // One thesaurus serves both runs, so the second run also meets whatever the first one
        // taught it. The engines are separate to keep the counters comparable.
        auto thesaurus = Loaded(c.type, c.rows);
        TestEngine own;
        TestText owning(text);
        thesaurus->Apply(own.engine, owning.entries);
        TestEngine shared;
        // Declared before the entry list because the entries come from the store and must not be
        // used once it is gone.
        TS_TokenStore store;
        std::vector<TS_TextEntry*> entries;
        TS_TextParser::SymbolSeparator(TS_UString(text), store, entries, true, true, true, true);
        thesaurus->Apply(shared.engine, entries);
        // Fatal on purpose: the loop indexes both lists by the same number.
        ASSERT_EQ(entries.size(), owning.entries.size()) << c.rows;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(S(entries[i]->Element()->Text()), owning.At(static_cast<unsigned>(i))) << c.rows << i;
            EXPECT_EQ(entries[i]->Flags(), owning.entries[i]->Flags()) << c.rows << i;
        }
        EXPECT_EQ(shared.engine.Stats().NUTReplacements, own.engine.Stats().NUTReplacements) << c.rows;
        EXPECT_EQ(shared.engine.Stats().NDTReplacements, own.engine.Stats().NDTReplacements) << c.rows;
        // Two runs that replaced nothing would also agree with each other, so each set of rows has
        // to produce at least one replacement.
        EXPECT_GE(own.engine.Stats().NUTReplacements + own.engine.Stats().NDTReplacements, 1u) << c.rows;
    }
}

// What a thesaurus learnt of a word in a file's earlier texts (here that
// "city" and "City" find only the phrase, which the next word refuses)
// gives way to entries added since: the word then matches its own entry
// (worked by hand: both forms key to "city", replaced by its concept).
TEST_F(ThesaurusMatch, EntriesAddedBetweenTextsAreFoundForWordsSearchedBefore) {
    auto thesaurus = Loaded(TS_UNIVERSAL_THESAURUS, "city hall\tTown_Hall\tlocation\tspecific\n");
    TestEngine e;
    const std::string words = "the city, the City";
    {
        TestText text(words);
        thesaurus->Apply(e.engine, text.entries);
        EXPECT_EQ(text.Current(), words);
    }
    ScratchDirectory dir("ts_match_more");
    dir.write("more.tsv", kHeader + "city\tcity_concept\tlocation\tgeneric\n");
    {
        LogCapture log;
        thesaurus->Load(HV_String(dir.file("more.tsv")), false, true);
    }
    TestText text(words);
    thesaurus->Apply(e.engine, text.entries);
    EXPECT_EQ(text.Current(), "the city_concept, the city_concept");
}

// The same for the tokens of an engine's store, which a thesaurus knows by
// their numbers in the store's dictionary from one text to the next.
TEST_F(ThesaurusMatch, EntriesAddedBetweenStoreTextsAreFoundForWordsSearchedBefore) {
    auto thesaurus = Loaded(TS_UNIVERSAL_THESAURUS, "city hall\tTown_Hall\tlocation\tspecific\n");
    TestEngine e;
    const TS_UString words("the city, the City and dogs");
    TS_TokenStore store;
    // Runs one text through the store and the thesaurus. The result is copied into a string before
    // Clear, because the entries belong to the store. Texts are joined without looking at removed
    // flags, which works because these words are replaced one token at a time; a matched phrase
    // would show its absorbed tokens too.
    const auto mapped = [&]() {
        std::vector<TS_TextEntry*> entries;
        TS_TextParser::SymbolSeparator(words, store, entries, true, true, true, true);
        thesaurus->Apply(e.engine, entries);
        std::string text;
        for (const TS_TextEntry* entry : entries) text += S(entry->Element()->Text());
        store.Clear();
        return text;
    };
    EXPECT_EQ(mapped(), "the city, the City and dogs");
    // The second pass meets words already learnt as having no match, in a store that was cleared
    // and filled again. It must give the same text as the first.
    EXPECT_EQ(mapped(), "the city, the City and dogs");
    ScratchDirectory dir("ts_match_more_store");
    dir.write("more.tsv", kHeader + "city\tcity_concept\tlocation\tgeneric\ndog\tcanine\tresource\tgeneric\n");
    {
        LogCapture log;
        thesaurus->Load(HV_String(dir.file("more.tsv")), false, true);
    }
    // "dogs" had no entry in any form during the first two passes. It now has to be tried again,
    // down to its singular "dog", just as "city" and "City" have to be.
    EXPECT_EQ(mapped(), "the city_concept, the city_concept and canine");
}

TEST_F(ThesaurusMatch, CaseFallbackIsOffInCaseSensitiveMode) {
    TestEngine e;
    {
        auto t = Loaded(TS_UNIVERSAL_THESAURUS, "Paris\tparis_fr\tlocation\tgeneric\n");
        TestText text("PARIS and Paris");
        t->Apply(e.engine, text.entries);
        EXPECT_EQ(text.Current(), "paris_fr and paris_fr");
    }
    TS_Settings::_enable_case_sensitive_thesaurus = true;
    // Loaded afresh after the switch, since the keys of the entries depend on the case setting.
    auto t = Loaded(TS_UNIVERSAL_THESAURUS, "Paris\tparis_fr\tlocation\tgeneric\n");
    TestText text("PARIS and Paris");
    t->Apply(e.engine, text.entries);
    EXPECT_EQ(text.Current(), "PARIS and paris_fr");
}

TEST_F(ThesaurusMatch, HandlesBecomeAgents) {
    auto t = Loaded(TS_UNIVERSAL_THESAURUS, "hello\tgreeting\tbelief\tgeneric\n");
    // Taken before any text is applied, because applying a text can itself add entries to the
    // thesaurus.
    const std::size_t before = t->Entries().size();
    TestEngine english;
    {
        TestText text("hello @amy and @ too");
        t->Apply(english.engine, text.entries);
        // The handle is replaced by itself, so the text alone cannot show that it matched; the
        // flag, the entry and the counter do. The two replacements are "hello" and "@amy".
        EXPECT_EQ(text.Current(), "greeting @amy and @ too");
        EXPECT_TRUE(text.entries[2]->HasFlag(TS_TextEntry::UniversalReplacedFlag));
        ASSERT_NE(text.entries[2]->ThesaurusEntry(), nullptr);
        EXPECT_EQ(text.entries[2]->Ontology().Type(), TS_Ontology::AGENT);
        EXPECT_EQ(text.entries[2]->ThesaurusEntry()->NodeType().Value(), TS_NodeType::SPECIFIC);
        EXPECT_EQ(english.engine.Stats().NUTReplacements, 2u);
        EXPECT_EQ(t->Entries().size(), before + 1);  // '@' alone made nothing
    }
    TS_ThesaurusEntry* handle = nullptr;
    {
        TestText text("again @amy");
        t->Apply(english.engine, text.entries);
        EXPECT_TRUE(text.entries[2]->HasFlag(TS_TextEntry::UniversalReplacedFlag));
        handle = text.entries[2]->ThesaurusEntry();
        // The second text finds the entry made by the first one, so the thesaurus grows once per
        // handle and not once per mention.
        EXPECT_EQ(t->Entries().size(), before + 1);
    }
    EXPECT_NE(handle, nullptr);
    {
        // The entry was made under the default engine and does not serve a French text. Nor does
        // the French text add an entry of its own, so the size stays the same.
        TestEngine french({TS_Language::TL_FRENCH});
        TestText text("encore @amy");
        t->Apply(french.engine, text.entries);
        EXPECT_FALSE(text.entries[2]->HasFlag(TS_TextEntry::UniversalReplacedFlag));
        EXPECT_EQ(t->Entries().size(), before + 1);
    }
    {
        TS_Settings::_add_twitter_handles_as_agents = false;
        TestText text("hello @bob");
        t->Apply(english.engine, text.entries);
        EXPECT_EQ(t->Entries().size(), before + 1);
    }
    // Only the universal kind makes handle entries.
    auto domain = Loaded(TS_DOMAIN_THESAURUS, "hello\tgreeting\tbelief\tgeneric\n");
    // Switched on again so that the domain thesaurus is what prevents the entry, not the setting.
    // The single entry left is the "hello" row.
    TS_Settings::_add_twitter_handles_as_agents = true;
    TestText text("hello @carl");
    domain->Apply(english.engine, text.entries);
    EXPECT_EQ(domain->Entries().size(), 1u);
}

TEST_F(ThesaurusMatch, ProperNameEndings) {
    EndingsScope scope;
    auto smith = MakeEntry<TS_ProperNameThesaurusEntry>("john smith", TS_Ontology::AGENT);
    TestText smiths("John Smiths"), smi("John Smi"), smithson("John Smithson");
    // Not initialised: plain lower-case equality.
    EXPECT_FALSE(smith->Match(smiths.entries, 0));
    // Five lines give four endings, because the second "s" adds nothing to the table.
    scope.Load("'s\ns\n\n'S\ns\n");
    EXPECT_EQ(TS_ProperNameConcatenation::_pncs.size(), 4u);  // 's, s, the empty ending, 'S
    EXPECT_TRUE(smith->Match(smiths.entries, 0));
    // "Smi" is shorter than the entry's last word, so no ending can make up the difference.
    // "Smithson" leaves "on" after "smith", and that is not in the table.
    EXPECT_FALSE(smith->Match(smi.entries, 0));
    EXPECT_FALSE(smith->Match(smithson.entries, 0));

    auto kessler = MakeEntry<TS_ProperNameThesaurusEntry>("kessler", TS_Ontology::AGENT);
    for (const char* word : {"Kessler's", "Kesslers", "Kessler", "KESSLER'S"}) {
        TestText text(word);
        EXPECT_TRUE(kessler->Match(text.entries, 0)) << word;
    }
    TestText wrong("Kesslerr");
    EXPECT_FALSE(kessler->Match(wrong.entries, 0));
}

TEST_F(ThesaurusMatch, CapitalEndingNeverMatches) {
    EndingsScope scope;
    // The word is put in lower case before its ending is looked up: "Kessler'S" leaves "'s", while
    // the table holds only "'S". An ending written with a capital therefore never takes effect,
    // and "KESSLER'S" in the test before matched through the lower-case line.
    scope.Load("'S\n");
    auto kessler = MakeEntry<TS_ProperNameThesaurusEntry>("kessler", TS_Ontology::AGENT);
    TestText text("Kessler'S");
    EXPECT_FALSE(kessler->Match(text.entries, 0));
}

TEST_F(ThesaurusMatch, EndingFileErrors) {
    // Needed for the last check: endings loaded by another test would otherwise still be in the
    // static table, and Initialized would be true whatever these two failed loads did.
    EndingsScope scope;
    ScratchDirectory dir("ts_endings");
    dir.write("empty.txt", "");
    LogCapture log;
    EXPECT_THROW(TS_ProperNameConcatenation::Load(HV_String(dir.file("empty.txt")), false), TS_Exception);
    EXPECT_THROW(TS_ProperNameConcatenation::Load(HV_String(dir.file("missing.txt")), false), HV_Exception);
    EXPECT_FALSE(TS_ProperNameConcatenation::Initialized());
}

// ------------------------------------------------------------- agent generalization

class AgentGeneralization : public ThesaurusMatch {
protected:
    void SetUp() override {
        ThesaurusMatch::SetUp();
        // "Al", "The" and "FOR" are offered on purpose and refused, so the eight names given in
        // this method leave five entries.
        for (const char* first : {"John", "Ann", "Mary", "Al", "The", "FOR"}) {
            TS_UString name(first);
            _ag.CreateFirstNameThesaurusEntry(name);
        }
        for (const char* last : {"Smith", "McKay"}) {
            TS_UString name(last);
            _ag.CreateLastNameThesaurusEntry(name);
        }
    }
    // Changes the text's entries in place; the returned string is only a view of them, so tests
    // can go on to inspect the flags.
    std::string Apply(TestText& text) {
        _ag.Apply(_e.engine, text.entries);
        return text.Current();
    }

    // A new fixture object is made for each test, so joined names and their count start from
    // nothing each time.
    TS_AgentGeneralizationThesaurus _ag;
    TestEngine _e;
};

TEST_F(AgentGeneralization, ValidNames) {
    EXPECT_EQ(_ag.Entries().size(), 5u);  // John, Ann, Mary, Smith, McKay
    for (const char* name : {"Al", "The", "FOR", "tHe"}) {
        TS_UString n(name);
        EXPECT_FALSE(_ag.IsValidName(n)) << name;
    }
    TS_UString ann("Ann");
    EXPECT_TRUE(_ag.IsValidName(ann));
    // A name seen again keeps its first kind.
    TS_UString again("John");
    // The caller gets the entry already held for "John", not a new one, so the kind asked for is
    // no guarantee of the kind returned.
    auto* held = _ag.CreateThesaurusEntry(TS_AgentGeneralizationThesaurusEntry::LAST_NAME, again);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GeneralizedAgentType(), TS_AgentGeneralizationThesaurusEntry::FIRST_NAME);
    EXPECT_EQ(_ag.Entries().size(), 5u);
}

TEST_F(AgentGeneralization, CapitalisedNamesInsideSentences) {
    TestText text("John met Ann and JOHN and McKay.");
    // A single name is replaced by itself and the text stays the same, so only the flags tell the
    // cases apart. "John" at 0 is capitalised because of its position, which says nothing about it
    // being a name. "JOHN" and "McKay" fail on their capitals, although both have entries to find.
    EXPECT_EQ(Apply(text), "John met Ann and JOHN and McKay.");
    EXPECT_FALSE(text.entries[0]->HasFlag(TS_TextEntry::UniversalReplacedFlag));  // sentence start
    EXPECT_TRUE(text.entries[4]->HasFlag(TS_TextEntry::UniversalReplacedFlag));   // Ann
    EXPECT_EQ(text.entries[4]->Ontology().Type(), TS_Ontology::AGENT);
    EXPECT_FALSE(text.entries[8]->HasFlag(TS_TextEntry::UniversalReplacedFlag));   // JOHN
    EXPECT_FALSE(text.entries[12]->HasFlag(TS_TextEntry::UniversalReplacedFlag));  // McKay

    // A sentence start further in is not replaced either.
    TestText later("I met John today");
    // Set by hand, and before Apply, because "John" at entry 4 is not the first word of the text.
    later.entries[4]->Element()->SetFlag(TS_Element::StartOfSentenceFlag);
    Apply(later);
    EXPECT_FALSE(later.entries[4]->HasFlag(TS_TextEntry::UniversalReplacedFlag));
}

TEST_F(AgentGeneralization, JoinedNames) {
    TestText forward("I met John Smith today");
    EXPECT_EQ(Apply(forward), "I met John_Smith today");
    TestText reversed("Then Smith, John said");
    // The first name goes in front whatever the order in the text. The joined entry sits on the
    // first token of the pair, "Smith" at 2, and the comma, the space and "John" are absorbed.
    EXPECT_EQ(Apply(reversed), "Then John_Smith said");
    EXPECT_EQ(reversed.entries[2]->Ontology().Type(), TS_Ontology::AGENT);
    // The same pair gives the same entry object, in any order and any text.
    EXPECT_EQ(forward.entries[4]->ThesaurusEntry(), reversed.entries[2]->ThesaurusEntry());
    EXPECT_EQ(_ag.JoinedCount(), 1u);
    EXPECT_EQ(forward.entries[4]->ThesaurusEntry()->FileName(), "Auto Generated From First and Last Names");
}

TEST_F(AgentGeneralization, ListsAndDoubleCommasAreNotJoined) {
    TestText list("Then Smith, John, and Mary left");
    // The comma after "John" shows a list, where "Smith" and "John" are different people. Joining
    // is refused, but "John" at entry 5 still counts as a name on its own.
    EXPECT_EQ(Apply(list), "Then Smith, John, and Mary left");
    EXPECT_TRUE(list.entries[5]->HasFlag(TS_TextEntry::UniversalReplacedFlag));  // John alone
    // A known name after the second comma also makes a list: Smith and John
    // stay apart (Mary then joins John by the same rule 'Smith, John' follows).
    TestText knownNext("Then Smith, John, Mary left");
    Apply(knownNext);
    EXPECT_EQ(knownNext.At(2), "Smith");
    EXPECT_FALSE(knownNext.entries[5]->HasFlag(TS_TextEntry::RemovedFlags));
    TestText commas("Then Smith, , John said");
    EXPECT_EQ(Apply(commas), "Then Smith, , John said");
    TestText unreplaced("the big John left");
    EXPECT_EQ(Apply(unreplaced), "the big John left");
    EXPECT_TRUE(unreplaced.entries[4]->HasFlag(TS_TextEntry::UniversalReplacedFlag));
}

// ------------------------------------------------------------- shared pieces

TEST(TSEngineText, CurrentTextAndLanguages) {
    TS_Engine engine;
    EXPECT_THROW(engine.CurInputText(), TS_Exception);
    EXPECT_THROW(engine.SetCurInputText(nullptr), TS_Exception);
    EXPECT_FALSE(engine.ValidLanguage(TS_Language::TL_ENGLISH));
    TS_InputText text({new TS_InputString(new TS_UString("x"), nullptr, nullptr)}, 0, nullptr);
    // Arabic is given twice and kept once. The engine accepts exactly the languages of its current
    // text, so before a text is set even English is refused.
    text.AddLanguages({TS_Language::TL_ARABIC, TS_Language::TL_ENGLISH, TS_Language::TL_ARABIC});
    std::vector<TS_Language::TS_Language_e> all;
    text.AllLanguages(all);
    EXPECT_EQ(all.size(), 2u);
    engine._input_texts.push_back(&text);
    engine.SetCurInputText(&text);
    EXPECT_EQ(engine.CurInputText(), &text);
    EXPECT_TRUE(engine.ValidLanguage(TS_Language::TL_ARABIC));
    EXPECT_FALSE(engine.ValidLanguage(TS_Language::TL_FRENCH));
}

TEST(TSLanguage, Vocabulary) {
    EXPECT_EQ(TS_Language::StringToLang(TS_UString("english")), TS_Language::TL_ENGLISH);
    EXPECT_EQ(static_cast<unsigned>(TS_Language::StringToLang(TS_UString("arabic"))), 2u);
    LogCapture log;
    EXPECT_THROW(TS_Language::StringToLang(TS_UString("English")), TS_Exception);
    try {
        // "conceptfrom" is a known column name but not a language, so it fails at a later step
        // than an unknown word would. The languages are numbered 0 to 113, which makes field 114
        // the first one past them.
        TS_Language::StringToLang(TS_UString("conceptfrom"));
        ADD_FAILURE();
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:Thesaurus field 114 not found in language to field map!");
    }
    EXPECT_EQ(S(TS_Language::LangString(static_cast<TS_Language::TS_Language_e>(34))), "gujarti");
    EXPECT_EQ(S(TS_Language::LangString(TS_Language::TL_ENGLISH)), "english");
    ASSERT_EQ(TS_Language::_lang_to_field.size(), 114u);
    ASSERT_EQ(TS_Language::_lang_to_direction.size(), 114u);
    std::vector<unsigned> rtl;
    for (const auto& [language, direction] : TS_Language::_lang_to_direction)
        if (direction == TS_Direction::RIGHT_TO_LEFT) rtl.push_back(language);
    // The list is compared unsorted, so the check also relies on the table being walked in
    // ascending language number.
    EXPECT_EQ(rtl, (std::vector<unsigned>{2, 27, 73, 74, 84, 102}));
    for (unsigned i = 0; i < 114; ++i) {
        const auto lang = static_cast<TS_Language::TS_Language_e>(i);
        EXPECT_EQ(TS_Language::StringToLang(TS_Language::LangString(lang)), lang);
        // The mask drops bits 2, 3 and 6, so some languages share a hash: 0 and 4 both give 0x121,
        // while 2 gives 0x123. A container using this hash has to tell them apart by comparing the
        // languages.
        EXPECT_EQ(TS_Language_eHash()(lang), static_cast<std::size_t>((i & 0x1B3u) ^ 0x121u));
    }
}

TEST(TSSettings, UniversalThesaurusIsMadeOnce) {
    std::vector<TS_Thesaurus*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot of a vector that is never resized, so the writes need
    // no lock; the joins below come before the first read. All eight calls must return the same
    // object, even when they race to create it.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = TS_Settings::UniversalThesaurus(); });
    for (std::thread& t : threads) t.join();
    for (TS_Thesaurus* t : seen) EXPECT_EQ(t, seen.front());
    EXPECT_EQ(TS_Settings::_uthes.size(), 1u);
    EXPECT_EQ(seen.front()->Type(), TS_UNIVERSAL_THESAURUS);
    // There is no settings guard here, so these are the values as the process holds them. A test
    // that changed one without restoring it would show up at this point.
    EXPECT_EQ(TS_Settings::_n_threads, -1);
    EXPECT_EQ(TS_Settings::_sentiment_window, 3);
    EXPECT_TRUE(TS_Settings::_detect_languages);
    EXPECT_FALSE(TS_Settings::_enable_case_sensitive_thesaurus);
}

}  // namespace

namespace {

// Throws when it is tried against the singular a fallback put in place.
class ThrowingEntry : public TS_ThesaurusEntryA {
public:
    using TS_ThesaurusEntryA::TS_ThesaurusEntryA;
    using TS_ThesaurusEntry::Match;
    // "cities" itself gives a plain false. The throw comes only once the fallback has put the
    // singular "city" in the token's place, the moment at which an exception could leave the wrong
    // entry in the text.
    bool Match(const std::vector<TS_TextEntry*>& entries, unsigned position, bool) const override {
        if (entries.at(position)->Element()->Text() == TS_UString("city"))
            throw TS_Exception(__LINE__, __FILE__, "broken entry");
        return false;
    }
};

TEST_F(ThesaurusMatch, FallbackPutsTheRealEntryBackWhenTheMatchThrows) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    auto entry = MakeEntry<ThrowingEntry>("city");
    // After release the local pointer is null, so the entry can only be reached through the
    // thesaurus from here on.
    t.AddThesaurusEntry(entry.release());
    TestEngine e;
    TestText text("two cities");
    // Remembered before Apply so that the slot can be compared by address: an entry with the right
    // text but a different object would not do.
    TS_TextEntry* real = text.entries[2];
    LogCapture log;
    try {
        t.Apply(e.engine, text.entries);
        ADD_FAILURE() << "the broken entry did not throw";
    } catch (const TS_Exception& ex) {
        // The caller sees only the outer message from Apply. The cause, "broken entry", is found
        // in the log, which is why the capture is open before the call.
        EXPECT_EQ(ex.FormattedDescription(), "<TESSARIN ERROR>:Thesaurus Apply");
    }
    EXPECT_EQ(text.entries[2], real);
    EXPECT_NE(log.Text().find("broken entry"), std::string::npos);
}

// The table keeps the endings until the program ends, without a leak report.
TEST_F(ThesaurusMatch, EndingsLiveUntilExit) {
    // No EndingsScope is used here, so the ending stays in the static table after the test. A
    // later test that needs an empty table has to open its own scope.
    ScratchDirectory dir("ts_endings");
    dir.write("endings.txt", "'s\n");
    LogCapture log;
    TS_ProperNameConcatenation::Load(HV_String(dir.file("endings.txt")), false);
    EXPECT_TRUE(TS_ProperNameConcatenation::Initialized());
    EXPECT_TRUE(TS_ProperNameConcatenation::Find(TS_UString("'s")));
    EXPECT_NE(log.Text().find("Parse Proper Name Concatenations: "), std::string::npos);
}

}  // namespace
