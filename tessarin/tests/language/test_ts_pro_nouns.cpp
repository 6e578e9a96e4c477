/*
 * Loads small tab-separated pronoun files and checks how the resulting list changes a text: a
 * pronoun is marked, and one that is not first person takes the thesaurus entry of the nearest
 * earlier specific agent whose gender agrees. The tests first mark some entries of a tokenized
 * text as replaced names, then run Apply and read the entries, their flags and the engine's
 * counters. A large generated test compares Apply with a plain backward search written here. The
 * remaining tests cover files that fail to load and languages added after the first load, also
 * from several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/language/ts_gender.h"
#include "tessarin/language/ts_person.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "test_support/process_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::Occurrences;
using halvorn::test::MessageOf;
using halvorn::test::TestEngine;
using halvorn::test::TestText;
using test_support::ScratchDirectory;

namespace {

// Holds edge cases besides the plain lines: a gender in mixed case, a second he that differs in
// case, gender and person, and an empty last line.
const char* kPronouns =
    "english\tgender\tperson\nhe\tMale\tthird\nshe\tfemale\tthird\ni\tany\tfirst\nthey\tany\tthird\n"
    "He\tfemale\tfirst\n\n";

class ProNouns : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }
    HV_String Write(const std::string& name, const std::string& text) {
        _dir.write(name, text);
        return HV_String(_dir.file(name));
    }
    // Load's exceptions pass through to the caller, which lets the failure tests wrap this call.
    // Only the given languages are loaded, even when the file has columns for more.
    std::unique_ptr<TS_ProNouns> Loaded(const std::string& text, std::vector<HV_String> languages = {HV_String("english")}) {
        std::unique_ptr<TS_ProNouns> p(new TS_ProNouns(Write("p.tsv", text), false, languages));
        p->Load(false);
        return p;
    }
    // A thesaurus entry for a person, organisation or the like; `gender`
    // empty: no gender attribute; `country` adds another attribute.
    TS_ThesaurusEntryA& Entry(const std::string& concept, const char* ontology, const char* nodeType,
                              const std::string& gender, bool country = false,
                              TS_ThesaurusType type = TS_UNIVERSAL_THESAURUS) {
        // Text entries and cases point at these objects, so the fixture owns them until the test
        // ends. Each is held by its own pointer, so the returned reference stays valid when the
        // vector grows.
        _kept.emplace_back(new TS_ThesaurusEntryA(TS_ConceptFrom(TS_UString(concept)), TS_ConceptTo(TS_UString(concept)),
                                                  TS_UString(ontology), TS_UString(nodeType), type, false));
        // With an empty gender and no country the entry has no attributes at all, which the gender
        // check treats differently from having attributes without a gender.
        if (!gender.empty()) _kept.back()->AddAttribute(TS_ThesaurusFields::TF_GENDER, TS_UString(gender));
        if (country) _kept.back()->AddAttribute(TS_ThesaurusFields::TF_COUNTRY, TS_UString("us"));
        return *_kept.back();
    }
    ScratchDirectory _dir{"ts_pronouns"};
    LogCapture _log;
    TestEngine _engine;
    std::vector<std::unique_ptr<TS_ThesaurusEntryA>> _kept;
};

TEST_F(ProNouns, HeTakesTheNamedAgentAndIIsOnlyMarked) {
    auto pronouns = Loaded(kPronouns);
    EXPECT_EQ(pronouns->Size(), 4u);  // 'He' of the last line is the listed 'he': the first line wins
    EXPECT_EQ(pronouns->Find(TS_UString("he"))->Gender(), TS_Gender::MALE);
    TestText text("John Smith arrived. He spoke. I agree.");
    // Counting blanks and punctuation, John is entry 0, the full stop 5, He 7 and I 12. The full
    // stop does not keep He from reaching John: only an entry with the boundary flag ends a
    // search.
    text.entries[0]->UniversalThesaurusReplace(&Entry("john_smith", "agent", "specific", "male"));
    pronouns->Apply(_engine.engine, text.entries);
    const TS_TextEntry& he = *text.entries[7];
    EXPECT_EQ(text.At(7), "john_smith");
    EXPECT_TRUE(he.Element()->HasFlag(TS_Element::PronounFlag));
    EXPECT_TRUE(he.HasFlag(TS_TextEntry::UniversalReplacedFlag));
    // Only Apply's replacement of He is counted; the direct call on entry 0 above does not go
    // through the engine.
    EXPECT_EQ(_engine.engine.Stats().NUTReplacements, 1u);
    const TS_TextEntry& i = *text.entries[12];
    EXPECT_EQ(text.At(12), "I");
    // A first-person pronoun is flagged like the others but never takes an antecedent, although
    // john_smith is in reach and the gender any would agree.
    EXPECT_TRUE(i.Element()->HasFlag(TS_Element::PronounFlag));
    EXPECT_EQ(i.ThesaurusEntry(), nullptr);
    EXPECT_TRUE(std::regex_search(_log.Text(), std::regex("Parse pro nouns: [0-9]+ seconds\\n"))) << _log.Text();
}

TEST_F(ProNouns, GenderAndKindOfTheAntecedent) {
    auto pronouns = Loaded(kPronouns);
    struct Case {
        TS_ThesaurusEntryA* earlier;
        TS_ThesaurusEntryA* nearer;
        const char* pronoun;
        const char* expected;  // the concept the pronoun takes, or its own text
    };
    // A candidate that does not fit is passed over and the search goes on: he skips ann and takes
    // bob, while they, of any gender, takes the nearer ann. Kim without attributes fits she, but
    // with a country and no gender fits only they, so she keeps its own text because bob is male.
    // An unknown gender does not fit he, and a generic agent or an organization is no antecedent
    // at all.
    const std::vector<Case> cases = {
        {&Entry("bob", "agent", "specific", "male"), &Entry("ann", "agent", "specific", "female"), "he", "bob"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("ann", "agent", "specific", "female"), "they", "ann"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("ann", "agent", "specific", "female"), "she", "ann"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", ""), "she", "kim"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", "", true), "she", "she"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", "", true), "they", "kim"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", "unknown"), "he", "bob"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("cop", "agent", "generic", "male"), "he", "bob"},
        {&Entry("ann", "agent", "specific", "female"), &Entry("acme", "organization", "specific", ""), "they", "ann"},
    };
    for (const Case& c : cases) {
        TestText text(std::string("x y ") + c.pronoun);
        // In "x y he" the names go on entries 0 and 2 and the pronoun is entry 4, the blanks being
        // entries 1 and 3.
        text.entries[0]->UniversalThesaurusReplace(c.earlier);
        text.entries[2]->UniversalThesaurusReplace(c.nearer);
        pronouns->Apply(_engine.engine, text.entries);
        EXPECT_EQ(text.At(4), c.expected) << c.pronoun << " after " << static_cast<std::string>(c.nearer->ConceptTo().Text());
    }
    // A domain thesaurus entry replaces as the domain thesaurus does.
    TestText text("x he");
    text.entries[0]->DomainThesaurusReplace(&Entry("dom", "agent", "specific", "male", false, TS_DOMAIN_THESAURUS));
    pronouns->Apply(_engine.engine, text.entries);
    EXPECT_TRUE(text.entries[2]->HasFlag(TS_TextEntry::DomainReplacedFlag));
    // The engine is shared with the cases above, whose entries were all universal, so this is the
    // first domain replacement it counts.
    EXPECT_EQ(_engine.engine.Stats().NDTReplacements, 1u);
}

// The position of the antecedent found by walking back from `start`, entry
// by entry, up to the nearest boundary mark, or -1: the plain search that
// Apply's forward walk must match. `stopped` tells that a boundary mark
// ended the walk.
long BackwardSearch(const std::vector<TS_TextEntry*>& entries, const TS_ProNoun& pronoun, long start,
                    bool& stopped) {
    stopped = false;
    // A pronoun at entry 0 gives a start of -1 and has nothing before it. A first-person pronoun
    // returns here with stopped false, so it never counts as ended by a boundary.
    if (pronoun.Person() == TS_Person::FIRST || start < 0) return -1;
    for (long k = start; k >= 0; --k) {
        const TS_TextEntry& candidate = *entries[static_cast<std::size_t>(k)];
        TS_ThesaurusEntry* entry = candidate.ThesaurusEntry();
        // Having a thesaurus entry is not enough: one of the replaced flags must be set too, so an
        // entry that was only recorded is passed over.
        if (entry != nullptr && candidate.HasFlag(TS_TextEntry::ReplacedFlags) &&
            entry->Ontology().Type() == TS_Ontology::AGENT && entry->NodeType().Value() == TS_NodeType::SPECIFIC &&
            TS_ProNouns::CheckGender(*entry, pronoun))
            return k;
        // Tested after the candidate, so an entry that is both a fitting agent and a boundary mark
        // is still taken. Swapping the two checks would lose that antecedent.
        if (candidate.Element()->HasFlag(TS_Element::BoundaryFlag)) {
            stopped = true;
            return -1;
        }
    }
    return -1;
}

// What the generated texts exercised.
struct SearchCounts {
    unsigned pronouns = 0, replaced = 0, fromPronoun = 0, stoppedAtBoundary = 0, firstPerson = 0;
    long longest = 0;  // the largest distance from a pronoun to its antecedent
};

// Apply as the plain backward search from every pronoun gives it.
void ReferenceApply(TS_ProNouns& pronouns, TS_Engine& engine, std::vector<TS_TextEntry*>& entries,
                    SearchCounts& counts) {
    // Goes from front to back and replaces in place, so a pronoun already replaced can be the
    // antecedent of a later one. With bob, he and they in a row, he takes bob's entry and they
    // then finds it on he.
    for (unsigned i = 0; i < entries.size(); ++i) {
        TS_Element& element = *entries[i]->Element();
        const TS_ProNoun* pronoun = pronouns.Find(element.LCText());
        if (pronoun == nullptr) continue;
        // Set before the search, so that a pronoun without an antecedent is marked as well.
        element.SetFlag(TS_Element::PronounFlag);
        ++counts.pronouns;
        if (pronoun->Person() == TS_Person::FIRST) ++counts.firstPerson;
        bool stopped = false;
        const long k = BackwardSearch(entries, *pronoun, static_cast<long>(i) - 1, stopped);
        if (stopped) ++counts.stoppedAtBoundary;
        if (k < 0) continue;
        const TS_TextEntry& antecedent = *entries[static_cast<std::size_t>(k)];
        if (antecedent.Element()->HasFlag(TS_Element::PronounFlag)) ++counts.fromPronoun;
        counts.longest = std::max(counts.longest, static_cast<long>(i) - k);
        // Uses the list's own Replace, so the two sides differ in how they find the antecedent and
        // not in how they write it.
        pronouns.Replace(engine, entries, i, *antecedent.ThesaurusEntry());
        ++counts.replaced;
    }
}

TEST_F(ProNouns, ForwardWalkTakesTheAntecedentsOfTheBackwardSearch) {
    auto pronouns = Loaded(
        "english\tgender\tperson\nhe\tmale\tthird\nshe\tfemale\tthird\nthey\tany\tthird\nit\tany\tany\n"
        "him\tmale\tany\ni\tany\tfirst\nwe\tfemale\tfirst\n");
    // Agents of each gender, of an unknown or an untrimmed gender, without
    // attributes, with attributes but no gender; a generic agent and another
    // node class; an agent whose concept is itself a pronoun.
    const std::vector<TS_ThesaurusEntryA*> kinds = {
        &Entry("bob", "agent", "specific", "male"),
        &Entry("ann", "agent", "specific", "female"),
        &Entry("sam", "agent", "specific", "any"),
        &Entry("kim", "agent", "specific", ""),
        &Entry("lee", "agent", "specific", "", true),
        &Entry("max", "agent", "specific", "unknown"),
        &Entry("cop", "agent", "generic", "male"),
        &Entry("acme", "organization", "specific", ""),
        &Entry("eve", "agent", "specific", "female", false, TS_DOMAIN_THESAURUS),
        &Entry("ted", "agent", "specific", " Male "),
        &Entry("she", "agent", "specific", "male"),
    };
    const std::vector<std::string> words = {"he", "she", "they", "it", "him", "i", "we", "He", "SHE",
                                            "x", "y", "z", "ran", "and", "the", ",", ".", "!"};
    // The fixed seed makes a failing round come up again on the next run with the same library.
    std::mt19937 generator(20261229);
    // The drawn value is at least 0 and below 1, so a probability of 0 never comes true: every
    // fourth round has no boundary marks.
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(generator) < p; };
    SearchCounts counts;
    for (int round = 0; round < 120; ++round) {
        // The first text names one male agent at its start and refers to him
        // at its end only.
        const unsigned length = round == 0 ? 30000 : 50 + generator() % 900;
        // Boundary marks from none to dense; names from rare to frequent.
        const double boundaries = (round % 4) * 0.01;
        // From 0.01 to 0.17 of the words, while the marks run from 0 to 0.03 of the entries.
        // Cycles of 5 and 4 rounds pair every name rate with every mark rate within 20 rounds.
        const double names = 0.01 + (round % 5) * 0.04;
        std::string text;
        std::vector<int> nameKinds;
        for (unsigned w = 0; w < length; ++w) {
            if (round == 0 ? w == 0 : chance(names)) {
                // The two kinds past the list: an agent entry recorded
                // without a replacement, and a name no thesaurus knows.
                nameKinds.push_back(round == 0 ? 0 : static_cast<int>(generator() % (kinds.size() + 2)));
                // The number is the name's index in nameKinds, from which its kind is found again
                // after the text is split. No word of the list above begins with n, so the letter
                // alone tells a name.
                text += "n" + std::to_string(nameKinds.size() - 1);
            } else if (round == 0) {
                text += w + 1 == length ? "he" : "x";
            } else {
                text += words[generator() % words.size()];
            }
            text += ' ';
        }
        TestText fast(text), slow(text);
        ASSERT_EQ(fast.entries.size(), slow.entries.size());
        for (std::size_t k = 0; k < fast.entries.size(); ++k) {
            // Drawn once for each position, outside the loop over the two texts, so that both get
            // the same marks.
            const bool boundary = chance(boundaries);
            // Read before either text is changed: the first replacement turns n0 into bob in fast,
            // and the index would be gone when slow has its turn.
            const std::string current = fast.At(static_cast<unsigned>(k));
            for (TestText* t : {&fast, &slow}) {
                TS_TextEntry& entry = *t->entries[k];
                if (boundary) entry.Element()->SetFlag(TS_Element::BoundaryFlag);
                if (current.size() < 2 || current[0] != 'n') continue;
                const std::size_t kind = static_cast<std::size_t>(nameKinds.at(std::stoul(current.substr(1))));
                // With 11 kinds, 11 records an agent without any replaced flag and 12 leaves the
                // name untouched; neither may become an antecedent. Of the others, eve goes
                // through the domain thesaurus, sam and max through the modulator and the rest
                // through the universal one.
                if (kind == kinds.size())
                    entry.SetThesaurusEntry(kinds[0]);
                else if (kind > kinds.size())
                    continue;
                else if (kinds[kind]->Type() == TS_DOMAIN_THESAURUS)
                    entry.DomainThesaurusReplace(kinds[kind]);
                else if (kind % 3 == 2)
                    entry.ModulatorThesaurusReplace(kinds[kind]);
                else
                    entry.UniversalThesaurusReplace(kinds[kind]);
            }
        }
        // New in every round, so its counters start at zero; the fixture's engine lives on and has
        // its two counters reset at the end of the round.
        TestEngine reference;
        pronouns->Apply(_engine.engine, fast.entries);
        ReferenceApply(*pronouns, reference.engine, slow.entries, counts);
        for (std::size_t k = 0; k < fast.entries.size(); ++k) {
            const TS_TextEntry& a = *fast.entries[k];
            const TS_TextEntry& b = *slow.entries[k];
            ASSERT_EQ(a.ThesaurusEntry(), b.ThesaurusEntry()) << "text " << round << ", entry " << k;
            ASSERT_EQ(a.Flags(), b.Flags()) << "text " << round << ", entry " << k;
            ASSERT_EQ(a.Element()->Flags(), b.Element()->Flags()) << "text " << round << ", entry " << k;
            ASSERT_EQ(fast.At(static_cast<unsigned>(k)), slow.At(static_cast<unsigned>(k)))
                << "text " << round << ", entry " << k;
        }
        ASSERT_EQ(_engine.engine.Stats().NUTReplacements, reference.engine.Stats().NUTReplacements);
        ASSERT_EQ(_engine.engine.Stats().NDTReplacements, reference.engine.Stats().NDTReplacements);
        _engine.engine.Stats().NUTReplacements = _engine.engine.Stats().NDTReplacements = 0;
    }
    // The texts held every case: pronouns with and without an antecedent,
    // antecedents that were pronouns, searches a boundary mark ended,
    // first-person pronouns, and an antecedent across the whole long text.
    EXPECT_GT(counts.pronouns, 20000u);
    EXPECT_GT(counts.replaced, 8000u);
    // First-person pronouns never search, so they are taken out to leave those that searched and
    // found nothing.
    EXPECT_GT(counts.pronouns - counts.replaced - counts.firstPerson, 6000u);
    EXPECT_GT(counts.fromPronoun, 6000u);
    EXPECT_GT(counts.stoppedAtBoundary, 5000u);
    EXPECT_GT(counts.firstPerson, 4000u);
    // The distance is in entries, blanks included: the first text has its name at entry 0 and its
    // he at entry 59998.
    EXPECT_GT(counts.longest, 50000);
}

TEST_F(ProNouns, LoadFailures) {
    EXPECT_EQ(MessageOf([&] { Loaded("english\tgender\tperson\nhe\tm\tthird\nshe\tfemale\tthird\n"); }),
              "<TESSARIN ERROR>:Errors in ProNouns\n");
    EXPECT_NE(_log.Text().find("[ m ] is not a valid pro noun gender_txt\n"), std::string::npos);
    EXPECT_NE(_log.Text().find("Invalid pro noun entry on line:1\n"), std::string::npos);
    // A missing person column is reported in the exception itself, which names the file and the
    // column.
    const std::string noPerson = MessageOf([&] { Loaded("english\tgender\nhe\tmale\n"); });
    EXPECT_NE(noPerson.find(_dir.file("p.tsv")), std::string::npos);
    EXPECT_NE(noPerson.find("person"), std::string::npos);
    // A language asked for at the first load must have a column, otherwise the load fails.
    // LoadLanguages only logs the same lack.
    EXPECT_EQ(MessageOf([&] { Loaded("english\tgender\tperson\nhe\tmale\tthird\n", {HV_String("spanish")}); }),
              "<TESSARIN ERROR>:Errors in ProNouns\n");
    EXPECT_NE(_log.Text().find("spanish has no field in pro noun file:"), std::string::npos);
    // The gender is not trimmed, so a leading blank makes it invalid; upper and lower case are
    // both accepted, as Male in the list above shows.
    EXPECT_EQ(MessageOf([&] { TS_Gender::ToGender(TS_UString(" male")); }),
              "<TESSARIN ERROR>: male is not a valid gender");
    EXPECT_EQ(TS_Person::ToPerson(TS_UString("THIRD")), TS_Person::THIRD);
}

TEST_F(ProNouns, LanguageColumnLastWorksAlike) {
    // The pronoun is the last cell here, right before the line end, and follows the gender and
    // person that belong to it.
    auto pronouns = Loaded("gender\tperson\tenglish\nmale\tthird\the\n");
    EXPECT_NE(pronouns->Find(TS_UString("he")), nullptr);
}

TEST_F(ProNouns, NewLanguagesOnceMissingColumnsLoggedOnce) {
    const char* file = "english\tspanish\tgender\tperson\nhe\tél\tmale\tthird\n";
    auto pronouns = Loaded(file);
    EXPECT_EQ(pronouns->Find(TS_UString("él")), nullptr);
    std::vector<std::thread> threads;
    // All four threads ask for the same language; the log must show one load, and él must be found
    // afterwards.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&] { pronouns->LoadLanguages({TS_Language::TL_SPANISH}); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Occurrences(_log.Text(), "ProNouns Loading new Language:spanish [89]\n"), 1u);
    EXPECT_NE(pronouns->Find(TS_UString("él")), nullptr);
    // The file has no French column: neither call throws, and the second does not log the lack
    // again.
    pronouns->LoadLanguages({TS_Language::TL_FRENCH});
    pronouns->LoadLanguages({TS_Language::TL_FRENCH});
    EXPECT_EQ(Occurrences(_log.Text(), " has no column for french\n"), 1u);
    EXPECT_EQ(MessageOf([&] { pronouns->LoadLanguages({}); }), "<TESSARIN ERROR>:There no languages to load ");
}

}  // namespace
