// Sentiment scoring: the worked numbers of the scoring rules on tokenized
// texts, connector and clause adjustments, sentence, clause, text and
// document statistics, and the engine's per-origin concept averaging.
// Expected values are hand-worked from the rules (the arithmetic is in each
// case) or, for the statistics on random scores, computed by Python's
// statistics module at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/thesauri/ts_sentiment.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_text.h"
#include "ts_test_tokens.h"

using namespace halvorn;
using test::LogCapture;

namespace {

constexpr double k = 0.05975;  // capital and connector step
constexpr double t = 0.04825;  // trailer step

// The window is a static setting shared by all tests. The destructor puts the former value back,
// also when a failed ASSERT leaves the test early.
class WindowGuard {
public:
    explicit WindowGuard(std::int32_t window) : _saved(TS_Settings::_sentiment_window) {
        TS_Settings::_sentiment_window = window;
    }
    ~WindowGuard() { TS_Settings::_sentiment_window = _saved; }

private:
    std::int32_t _saved;
};

// Thesaurus entries made in code, owned by the test.
class Entries {
public:
    // A thesaurus entry of `kind`; `mean` NAN leaves its affect mean unset.
    TS_ThesaurusEntry* Make(TS_ThesaurusType kind, double mean) {
        // Each entry is allocated on its own, so the returned pointer stays valid when the vector
        // grows, until this object is destroyed.
        _owned.push_back(std::make_unique<TS_ThesaurusEntryA>(kind));
        // NAN stands for no mean because 0 is a real value here: a modulator with mean 0 is not
        // the same as an entry without one. It has to be tested with isnan, since NAN does not
        // equal itself.
        if (!std::isnan(mean)) _owned.back()->SetAffectMean(mean);
        return _owned.back().get();
    }
    // Gives `entry` the role `flag` through a thesaurus entry of `kind`
    // (the token's text stays as written); a set mean becomes its score.
    void Give(TS_TextEntry& entry, std::uint32_t flag, TS_ThesaurusType kind, double mean = NAN) {
        // The role is set directly on the token instead of being found by a thesaurus, so a test
        // can make any word a connector, a negation or an emoticon.
        entry.SetThesaurusEntry(Make(kind, mean));
        entry.SetFlag(flag);
    }

private:
    std::vector<std::unique_ptr<TS_ThesaurusEntryA>> _owned;
};

// Index of the n-th token (from 0) with this text.
unsigned At(const test::TestText& text, const std::string& token, unsigned n = 0) {
    // The countdown runs only when the text matches, so it counts occurrences. For 'x y x' and n =
    // 1, index 0 lowers n to 0 and index 2 is returned.
    for (unsigned i = 0; i < text.entries.size(); ++i)
        if (text.At(i) == token && n-- == 0) return i;
    // A missing token is an exception rather than an index, so a mistyped case cannot read a wrong
    // entry. The test over several sentences also uses this to skip words that occur once.
    throw std::runtime_error("no token " + token);
}

// Runs the engine's sentiment stage on the text.
void Score(test::TestEngine& engine, test::TestText& text) {
    engine.engine.CalculateSentimentScores(text.entries);
}

double Intensify(double s) { return s > 0 ? s + (1 - s) * k : s < 0 ? s - (1 + s) * k : s; }
double Attenuate(double s) { return s > 0 ? s - (1 - s) * k : s < 0 ? s + (1 + s) * k : s; }

}  // namespace

// ---- scoring worked numbers ----

TEST(TsSentiment, WorkedNumbersOnTokenizedTexts) {
    const std::uint32_t U = TS_TextEntry::UniversalReplacedFlag;
    struct Case {
        const char* name;
        const char* text;
        std::int32_t window;
        std::function<void(test::TestText&, Entries&)> setup;
        const char* token;
        unsigned nth;
        double expected;
    };
    const auto word = [](const char* token, double mean, unsigned nth = 0) {
        // The captures are copies because this lambda runs later, in the loop, when the parameters
        // of the outer one are gone.
        return [=](test::TestText& x, Entries& e) {
            e.Give(*x.entries[At(x, token, nth)], TS_TextEntry::UniversalReplacedFlag, TS_UNIVERSAL_THESAURUS, mean);
        };
    };
    const auto veryGood = [&](test::TestText& x, Entries& e) {
        e.Give(*x.entries[At(x, "very")], TS_TextEntry::ModulatorReplacedFlag, TS_MODULATOR_THESAURUS, 0.0);
        e.Give(*x.entries[At(x, "good")], U, TS_UNIVERSAL_THESAURUS, 0.6);
    };
    // Some rules replace a score instead of nudging it. A word in capitals ends at -0.0239 or
    // -0.0956 whatever the sign of its mean. One trailing symbol strengthens 0.6 to 0.6193 but
    // turns -0.4 into a positive 0.42895, and three trailing symbols make the score of 'good'
    // negative.
    const Case cases[] = {
        // very takes good's 0.6 (its own score is 0); good then 0.6 + 0.4 * 0.6.
        {"modulator window 3", "very good", 3, veryGood, "very", 0, 0.6},
        {"modulator window 3", "very good", 3, veryGood, "good", 0, 0.84},
        {"window 0 combines nothing", "very good", 0, veryGood, "very", 0, 0.0},
        {"window 0 combines nothing", "very good", 0, veryGood, "good", 0, 0.6},
        // (1 - 0.6) * -0.05975 and (1 + 0.6) * -0.05975.
        {"capitals", "GOOD", 3, word("GOOD", 0.6), "GOOD", 0, -0.0239},
        {"capitals", "BAD", 3, word("BAD", -0.6), "BAD", 0, -0.0956},
        // Digits are all capitals; without an affect mean the earlier 0.4 is discarded.
        {"digits", "123", 3,
         [](test::TestText& x, Entries&) { x.entries[0]->SetSentimentScore(0.4, nullptr); }, "123", 0, 0.0},
        // -(0.6 + 0.4 * 0.04825), 0.6 + 0.4 * 0.04825, 0.4 + 0.6 * 0.04825. The
        // tokenizer makes these symbols punctuation, so nothing else is scored.
        {"three trailing symbols", "good # % &", 3, word("good", 0.6), "good", 0, -0.6193},
        {"one trailing symbol", "good #", 3, word("good", 0.6), "good", 0, 0.6193},
        {"one trailing symbol, negative", "bad #", 3, word("bad", -0.4), "bad", 0, 0.42895},
        // 0.5 + 0.5 * 0.05975.
        {"connector before three negative emoticons", "fine sad sad sad", 3,
         [](test::TestText& x, Entries& e) {
             // The word under test is the connector itself: its own 0.5 is strengthened by the
             // three negative emoticons behind it.
             e.Give(*x.entries[At(x, "fine")], TS_TextEntry::ConnectorReplacedFlag, TS_CONNECTOR_THESAURUS, 0.5);
             for (unsigned n = 0; n < 3; ++n)
                 e.Give(*x.entries[At(x, "sad", n)], TS_TextEntry::EmoticonReplacedFlag, TS_EMOTICON_THESAURUS, -0.5);
         },
         "fine", 0, 0.529875},
        {"question mark", "what?", 3, [](test::TestText&, Entries&) {}, "what", 0, -0.5},
        {"question mark after a space", "what ?", 3, [](test::TestText&, Entries&) {}, "what", 0, -0.5},
        {"double quotes", "say \"what\" now", 3, [](test::TestText&, Entries&) {}, "what", 0, -0.5},
        {"repeated characters", "goooood", 3, [](test::TestText&, Entries&) {}, "goooood", 0, 0.5},
        // The negation is good's nearest scored neighbour (window 0: with a
        // window, good would first combine with the negation's borrowed score).
        {"negation", "not good", 0,
         [](test::TestText& x, Entries& e) {
             // No mean is passed, so the negation brings no score of its own, and what it does to
             // 'good' is to turn 0.7 into -0.7.
             e.Give(*x.entries[At(x, "not")], TS_TextEntry::NegationReplacedFlag, TS_NEGATION_THESAURUS);
             e.Give(*x.entries[At(x, "good")], TS_TextEntry::UniversalReplacedFlag, TS_UNIVERSAL_THESAURUS, 0.7);
         },
         "good", 0, -0.7},
    };
    for (const Case& c : cases) {
        // The guard lives for one round of the loop, so the window of one case does not reach the
        // next. The engine, text and thesaurus entries are new in each round as well.
        WindowGuard window(c.window);
        test::TestEngine engine;
        test::TestText text(c.text);
        Entries thesaurus;
        c.setup(text, thesaurus);
        LogCapture log;
        Score(engine, text);
        EXPECT_NEAR(text.entries[At(text, c.token, c.nth)]->SentimentScore(nullptr), c.expected, 1e-12)
            << c.name << ": " << c.token << " in '" << c.text << "'";
    }
}

TEST(TsSentiment, CapitalsWithAffectMeanOneFromAThesaurusFile) {
    // A mean of exactly 1 is kept by the loader: (1 + 1) * 0.05975.
    test::RegisterStandardAttributeProfiles();
    test::SettingsGuard settings;
    test_support::ScratchDirectory dir("ts_sentiment");
    dir.write("affect.tsv", "conceptfrom\tmetaontology\tnodetype\taffect mean\tconceptto\ngood\tbelief\tgeneric\t1\tgood\n");
    TS_Thesaurus thesaurus(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    thesaurus.Load(HV_String(dir.file("affect.tsv")), false, true);
    // Stops before begin() is dereferenced, which would be undefined on an empty set.
    ASSERT_EQ(thesaurus.Entries().size(), 1u);
    TS_ThesaurusEntry* row = *thesaurus.Entries().begin();
    ASSERT_TRUE(row->AffectMeanSet());
    ASSERT_EQ(row->AffectMean(), 1.0);

    WindowGuard window(3);
    test::TestEngine engine;
    test::TestText text("GOOD");
    // The row belongs to the thesaurus, which is declared before the engine and the text and
    // therefore outlives both.
    text.entries[0]->SetThesaurusEntry(row);
    text.entries[0]->SetFlag(TS_TextEntry::UniversalReplacedFlag);
    Score(engine, text);
    // A mean of 1 has a form of its own. The one used for 0.6 in the table, (1 - s) * -0.05975,
    // would give 0 here, while this gives 2 * 0.05975.
    EXPECT_NEAR(text.entries[0]->SentimentScore(nullptr), 0.1195, 1e-12);
}

TEST(TsSentiment, WindowPositionsBeyondThreeAreReportedAndSkipped) {
    test::TestEngine engine;
    test::TestTokens tokens({"a", "b", "c", "d", "e", "f"});
    TS_TextEntry& a = *tokens.entries[0];
    a.SetSentimentScore(0.3, nullptr);
    tokens.entries[4]->SetSentimentScore(0.9, nullptr);
    LogCapture log;
    // A single step at position 4 is logged and ignored. If it counted, 0.3 would be combined with
    // 0.9 to 0.3 + 0.7 * 0.9 = 0.93.
    TS_Sentiment::Modulate(a, *tokens.entries[4], 4, nullptr);
    EXPECT_EQ(a.SentimentScore(nullptr), 0.3);

    WindowGuard window(5);
    // This overload walks the window itself, starting from the concept at index 0, and a window of
    // 5 takes it past the last valid position.
    TS_Sentiment::Modulate(tokens.entries, {0}, 0, 5, nullptr);
    // a meets b, c, d at positions 1 to 3 (all 0: x + (1 - x) * 0) and e, f beyond.
    EXPECT_EQ(a.SentimentScore(nullptr), 0.3);
    // Position 4 is reported twice, once for the direct call and once for the walk; position 5 is
    // met only in the walk.
    EXPECT_EQ(test::Occurrences(log.Text(), "Modulate window position is invalid! -- 4\n"), 2u);
    EXPECT_EQ(test::Occurrences(log.Text(), "Modulate window position is invalid! -- 5\n"), 1u);
}

TEST(TsSentiment, ConceptAveragingOverOccurrences) {
    // 0.2 and 0.6 -> both 0.4; deviation ((0.2-0.4)^2 + (0.6-0.4)^2) / 2 = 0.04; uncertainty 0.04 / sqrt(2).
    WindowGuard window(0);
    test::TestEngine engine;
    test::TestText text("x y x");
    // The scores are set by hand and 'x' has no thesaurus entry. With a window of 0 no neighbour
    // changes them, so only the averaging is left to see.
    text.entries[At(text, "x", 0)]->SetSentimentScore(0.2, nullptr);
    text.entries[At(text, "x", 1)]->SetSentimentScore(0.6, nullptr);
    LogCapture log;
    Score(engine, text);
    for (unsigned n = 0; n < 2; ++n) {
        const TS_TextEntry& x = *text.entries[At(text, "x", n)];
        EXPECT_NEAR(x.SentimentScore(nullptr), 0.4, 1e-15);
        EXPECT_NEAR(x.Uncertainty(nullptr), 0.04 / std::sqrt(2.0), 1e-15);
    }
    // The key is built from the first entry and passed by address. The set must compare what the
    // pointers lead to, since this object is not the one stored in it.
    const TS_UniqueMetaConcept key(*text.entries[0]);
    const auto it = engine.engine.ConceptStats()->_meta_concepts.find(&key);
    ASSERT_NE(it, engine.engine.ConceptStats()->_meta_concepts.end());
    const TS_SentimentScores& s = (*it)->_sentiment_scores;
    EXPECT_NEAR(s.Mean(), 0.4, 1e-15);
    // For a concept, StdDev() holds the mean of the squared deviations, 0.04. The sentence
    // statistics further down give 0.2 for the same two scores, the root of that.
    EXPECT_NEAR(s.StdDev(), 0.04, 1e-15);
    EXPECT_NEAR(s.Uncertainty(), 0.04 / std::sqrt(2.0), 1e-15);
    // Minimum and maximum keep the scores from before the averaging, although both entries now
    // read 0.4.
    EXPECT_DOUBLE_EQ(s.Min(), 0.2);
    EXPECT_DOUBLE_EQ(s.Max(), 0.6);
    EXPECT_NE(log.Text().find("Frequency Average Scores complete\n      Elapsed Time:"), std::string::npos);
}

TEST(TsSentiment, WhichEntriesAreScored) {
    test::TestTokens tokens({"word", " ", ",", ":)", "the", "the", "x", "origin"});
    Entries thesaurus;
    // TestTokens takes the texts as given, so the flags that matter for the choice are set by
    // hand.
    tokens.entries[1]->Element()->SetFlag(TS_Element::WhiteSpaceFlag);
    tokens.entries[2]->Element()->SetFlag(TS_Element::PunctuationFlag);
    tokens.entries[3]->Element()->SetFlag(TS_Element::PunctuationFlag);
    // The emoticon role outweighs the punctuation flag: ':)' is scored and ',' is not.
    thesaurus.Give(*tokens.entries[3], TS_TextEntry::EmoticonReplacedFlag, TS_EMOTICON_THESAURUS, 0.5);
    // The two stop words differ only in their mean. With 0 the word is left out, with -0.3 it is
    // scored.
    thesaurus.Give(*tokens.entries[4], TS_TextEntry::UniversalReplacedFlag, TS_STOP_WORDS_THESAURUS, 0.0);
    thesaurus.Give(*tokens.entries[5], TS_TextEntry::UniversalReplacedFlag, TS_STOP_WORDS_THESAURUS, -0.3);
    tokens.entries[6]->SetFlag(TS_TextEntry::DomainRemovedFlag);
    tokens.entries[7]->SetFlag(TS_TextEntry::OriginEntryFlag);
    const bool expected[] = {true, false, false, true, false, true, false, false};
    for (unsigned i = 0; i < tokens.entries.size(); ++i)
        EXPECT_EQ(TS_Sentiment::ShouldScore(*tokens.entries[i]), expected[i]) << i << " " << tokens.At(i);
}

// ---- connectors and clauses ----

namespace {

// A sentence over all tokens with `clauses` clauses; connectors and concepts
// as given, every concept scored `score`.
struct ClauseText {
    // Splits the tokens into connectors and concepts by index. The word list must not be empty,
    // because the sentence ends at its size minus 1.
    ClauseText(std::vector<std::string> words, const std::vector<unsigned>& connectors, double mean,
               double score, unsigned clauses)
        : tokens(words), sentence(0, static_cast<std::uint32_t>(words.size() - 1)) {
        // Each clause covers the whole sentence, so only their number changes from case to case;
        // which concept is adjusted how follows from the positions of the connectors.
        for (unsigned c = 0; c < clauses; ++c) sentence.AddClause(0, sentence._last);
        for (unsigned i = 0; i < words.size(); ++i) {
            if (std::find(connectors.begin(), connectors.end(), i) != connectors.end()) {
                thesaurus.Give(*tokens.entries[i], TS_TextEntry::ConnectorReplacedFlag, TS_CONNECTOR_THESAURUS, mean);
                // The parameter has the same name as the member and hides it, hence the this.
                this->connectors.push_back(i);
            } else {
                // Every word that is not a connector counts as a concept and gets the same
                // starting score, so differences afterwards come from the adjustment alone.
                tokens.entries[i]->SetSentimentScore(score, nullptr);
                concepts.push_back(i);
            }
        }
    }
    void Adjust() { TS_Sentiment::SentenceConnectorAdjustment(sentence, connectors, concepts, tokens.entries, nullptr); }
    double At(unsigned i) const { return tokens.entries[i]->SentimentScore(nullptr); }

    test::TestTokens tokens;
    Entries thesaurus;
    TS_Sentence sentence;
    std::vector<unsigned> connectors, concepts;
};

}  // namespace

TEST(TsSentimentConnectors, OneClause) {
    struct Case {
        double mean;
        double score;
        double expected;
    };
    const Case cases[] = {
        {-1.0, 0.6, 0.5761},     // 0.6 - 0.4 * 0.05975
        {-1.0, -0.6, -0.5761},   // -0.6 + 0.4 * 0.05975
        {0.5, 0.5, 0.529875},    // 0.5 + 0.5 * 0.05975
        {0.0, 0.6, 0.6},         // a connector of mean 0 takes no part
    };
    for (const Case& c : cases) {
        // The connector stands behind the only concept, so the concept lies on its preceding side.
        ClauseText text({"concept", "but"}, {1}, c.mean, c.score, 1);
        text.Adjust();
        // The sign of the mean picks the direction. A mean of -1 pulls a score toward 0 and 0.5
        // pushes it away, by the same step of 0.05975; the size of the mean does not enter the
        // expected values.
        EXPECT_NEAR(text.At(0), c.expected, 1e-12) << c.mean << " " << c.score;
    }
    // A positive connector leaves a negative pass score and moves the overall one.
    ClauseText negative({"concept", "and"}, {1}, 0.5, -0.5, 1);
    negative.Adjust();
    // The score moves away from 0, from -0.5 to -0.529875, as a positive one would.
    EXPECT_NEAR(negative.At(0), -0.5 - 0.5 * k, 1e-12);
}

TEST(TsSentimentConnectors, ThreeClausesAdjustTheMiddleTwice) {
    // Connectors at 4 and 9 in a sentence 0..14: concepts 0-3 are the first
    // connector's preceding clause, 5-8 its current and the second's
    // preceding clause, 10-14 the second's current clause.
    struct Case {
        double mean;
        std::function<double(double)> preceding, current;
    };
    const Case cases[] = {
        {2.0, Intensify, Intensify},  // intensifying: both sides strengthened
        {-1.0, Attenuate, Intensify}, // contrasting: before weakened, after strengthened
    };
    for (const Case& c : cases) {
        // Fifteen equal words, indexes 0 to 14, all but the two connectors starting at 0.5.
        ClauseText text(std::vector<std::string>(15, "w"), {4, 9}, c.mean, 0.5, 3);
        text.Adjust();
        for (unsigned i : text.concepts) {
            double expected = 0.5;
            if (i < 4) expected = c.preceding(0.5);
            // The middle clause is changed by both connectors. Each step multiplies the distance
            // to 1 by 1 - k or 1 + k, so their order does not matter: with contrasting connectors
            // 0.5 ends at 1 - 0.5 * (1 - k * k), about 0.501785.
            if (i > 4 && i < 9) expected = c.preceding(c.current(0.5));
            if (i > 9) expected = c.current(0.5);
            EXPECT_NEAR(text.At(i), expected, 1e-12) << c.mean << " at " << i;
        }
    }
}

TEST(TsSentimentConnectors, EachPassageTakesTheFirstSentenceOfTheListThatHoldsIt) {
    // Four sentences, each a clause with a connector; decoys spanning two
    // sentences each have no clause, so a passage that takes one is not
    // adjusted. Whatever the list's order, the first sentence in it that
    // holds the passage's start counts.
    const char* words = "good but bad. nice and fine. bad but good. fine or sad. calm and kind.";
    // Builds the same scored text afresh for each call and varies only the sentence list. The
    // callback gets the engine's own list and the tokenized text, since the spans can be found
    // only once the tokens exist.
    const auto scores = [&](const std::function<void(std::vector<TS_Sentence*>&, const test::TestText&)>& list) {
        WindowGuard window(0);
        test::TestEngine engine;
        test::TestText text(words);
        Entries thesaurus;
        for (const char* connector : {"but", "and", "or"})
            for (unsigned n = 0; n < 2; ++n) {
                // 'or' occurs once, so its second lookup throws and is passed over. The words
                // below are treated the same way.
                try {
                    thesaurus.Give(*text.entries[At(text, connector, n)], TS_TextEntry::ConnectorReplacedFlag,
                                   TS_CONNECTOR_THESAURUS, connector[0] == 'b' ? -1.0 : 0.5);
                } catch (const std::runtime_error&) {
                }
            }
        for (const char* word : {"good", "bad", "nice", "fine", "sad", "calm", "kind"})
            for (unsigned n = 0; n < 2; ++n) {
                try {
                    // 'bad' and 'sad' get -0.6; the others get 0.4 at their first occurrence and
                    // 0.5 at their second. Connectors starting with b are contrasting with -1, the
                    // rest positive with 0.5, so the passages are adjusted in different
                    // directions.
                    thesaurus.Give(*text.entries[At(text, word, n)], TS_TextEntry::UniversalReplacedFlag,
                                   TS_UNIVERSAL_THESAURUS, word[0] == 'b' || word[0] == 's' ? -0.6 : 0.4 + 0.1 * n);
                } catch (const std::runtime_error&) {
                }
            }
        list(engine.engine._sentences, text);
        LogCapture log;
        Score(engine, text);
        std::vector<double> out;
        for (const TS_TextEntry* entry : text.entries) out.push_back(entry->SentimentScore(nullptr));
        return out;
    };
    // The passages' spans, each a sentence of one clause.
    const auto sentences = [](const test::TestText& text) {
        std::vector<TS_Sentence*> found;
        for (unsigned a = 0; a < text.entries.size();) {
            // Each span starts one entry after the end of the last, so the sentences cover the
            // text without gaps or overlap.
            const unsigned b = TS_Sentiment::NextEndOfSentence(text.entries, a);
            found.push_back(new TS_Sentence(a, b));
            found.back()->AddClause(a, b);
            a = b + 1;
        }
        return found;
    };
    const auto decoys = [](const std::vector<TS_Sentence*>& real) {
        // Joins neighbours two by two. Five sentences give two decoys, over the first and second
        // and over the third and fourth; the fifth is left without one.
        std::vector<TS_Sentence*> found;
        for (std::size_t i = 0; i + 1 < real.size(); i += 2)
            found.push_back(new TS_Sentence(real[i]->_first, real[i + 1]->_last));
        return found;
    };
    const std::vector<double> inOrder = scores([&](std::vector<TS_Sentence*>& list, const test::TestText& text) {
        list = sentences(text);
    });
    const std::vector<double> shuffled = scores([&](std::vector<TS_Sentence*>& list, const test::TestText& text) {
        list = sentences(text);
        ASSERT_EQ(list.size(), 5u);
        // The decoys are made before the swaps, because they join sentences by their place in the
        // list. Afterwards the neighbours in the list are no longer neighbours in the text.
        const std::vector<TS_Sentence*> more = decoys(list);
        std::swap(list[0], list[3]);
        std::swap(list[1], list[4]);
        // Behind the real sentences a decoy is not the first to hold any passage's start, so it
        // must have no effect.
        list.insert(list.end(), more.begin(), more.end());
    });
    const std::vector<double> decoysFirst = scores([&](std::vector<TS_Sentence*>& list, const test::TestText& text) {
        const std::vector<TS_Sentence*> real = sentences(text);
        // In front, the decoys are found first for four of the five passages.
        list = decoys(real);
        list.insert(list.end(), real.begin(), real.end());
    });
    ASSERT_EQ(inOrder.size(), shuffled.size());
    // The comparison is exact, since the same arithmetic has to run whatever the order of the
    // list.
    for (std::size_t i = 0; i < inOrder.size(); ++i) EXPECT_EQ(inOrder[i], shuffled[i]) << "entry " << i;
    // Without this check the equality above would also hold if the list were ignored altogether.
    EXPECT_NE(inOrder, decoysFirst);
}

TEST(TsSentimentConnectors, LeadingConnectorReachesThePrecedingSentence) {
    // good bad . | but nice : "but" (-1) leads the second sentence.
    test::TestTokens tokens({"good", "bad", ".", "but", "nice"});
    // The full stop is marked as the end of a sentence by hand; that flag is what separates the
    // two sentences here.
    tokens.entries[2]->Element()->SetFlag(TS_Element::PunctuationFlag | TS_Element::EndOfSentenceFlag);
    Entries thesaurus;
    thesaurus.Give(*tokens.entries[3], TS_TextEntry::ConnectorReplacedFlag, TS_CONNECTOR_THESAURUS, -1.0);
    tokens.entries[0]->SetSentimentScore(0.6, nullptr);
    tokens.entries[1]->SetSentimentScore(-0.6, nullptr);
    tokens.entries[4]->SetSentimentScore(0.5, nullptr);
    TS_Sentence second(3, 4);
    second.AddClause(3, 4);
    // Only index 4 is passed as a concept, yet entries 0 and 1 change as well: a connector at the
    // start of its sentence has its preceding side in the sentence before, which is looked up in
    // the entries.
    TS_Sentiment::SentenceConnectorAdjustment(second, {3}, {4}, tokens.entries, nullptr);
    EXPECT_NEAR(tokens.entries[0]->SentimentScore(nullptr), 0.6 - 0.4 * k, 1e-12);
    EXPECT_NEAR(tokens.entries[1]->SentimentScore(nullptr), -0.6 + 0.4 * k, 1e-12);
    EXPECT_NEAR(tokens.entries[4]->SentimentScore(nullptr), 0.5 + 0.5 * k, 1e-12);

    // The first sentence of a text has nothing before it.
    test::TestTokens first({"but", "nice", "day"});
    thesaurus.Give(*first.entries[0], TS_TextEntry::ConnectorReplacedFlag, TS_CONNECTOR_THESAURUS, -1.0);
    first.entries[1]->SetSentimentScore(0.5, nullptr);
    first.entries[2]->SetSentimentScore(-0.5, nullptr);
    TS_Sentence only(0, 2);
    // With a connector at index 0 there is no sentence to go back to. Only the current side is
    // adjusted, and both signs move away from 0: 0.529875 and -0.529875.
    TS_Sentiment::SentenceConnectorAdjustment(only, {0}, {1, 2}, first.entries, nullptr);
    EXPECT_NEAR(first.entries[1]->SentimentScore(nullptr), 0.5 + 0.5 * k, 1e-12);
    EXPECT_NEAR(first.entries[2]->SentimentScore(nullptr), -0.5 - 0.5 * k, 1e-12);

    // The odd starting value shows whether both results were really written.
    unsigned end = 7, start = 7;
    TS_Sentiment::PreviousSentence(tokens.entries, 3, end, start);
    // The previous sentence runs from 0 to 2 and includes its full stop. The end comes before the
    // start in the argument list.
    EXPECT_EQ(end, 2u);
    EXPECT_EQ(start, 0u);
}

// ---- statistics ----

TEST(TsSentimentStats, SentencesAndClauses) {
    struct Case {
        std::vector<double> scores;
        double mean, deviation, minimum, maximum;
        unsigned count;
    };
    const Case cases[] = {
        {{0.2, 0.6}, 0.4, 0.2, 0.2, 0.6, 2},
        {{-0.3}, -0.3, 0.0, -0.3, 0.0, 1},  // the maximum starts at 0
    };
    for (const Case& c : cases) {
        test::TestEngine engine;
        // The words are all different, and the statistics are called directly rather than through
        // the scoring stage, so the scores stay as set.
        std::vector<std::string> words;
        for (std::size_t i = 0; i < c.scores.size(); ++i) words.push_back("w" + std::to_string(i));
        test::TestTokens tokens(words);
        for (std::size_t i = 0; i < c.scores.size(); ++i) tokens.entries[i]->SetSentimentScore(c.scores[i], nullptr);
        engine.engine._sentences.push_back(new TS_Sentence(0, static_cast<std::uint32_t>(words.size() - 1)));
        TS_Sentiment::CalculateSentenceStats(engine.engine, tokens.entries, nullptr);
        const TS_Sentence& s = *engine.engine._sentences[0];
        EXPECT_NEAR(s._stats.Mean(), c.mean, 1e-15);
        EXPECT_NEAR(s._stats.StdDev(), c.deviation, 1e-15);
        // Minimum and maximum are compared exactly because they are copied scores or starting
        // values; the mean and the deviation are computed and may round.
        EXPECT_EQ(s._stats.Min(), c.minimum);
        EXPECT_EQ(s._stats.Max(), c.maximum);
        EXPECT_EQ(s._scored_count, c.count);
    }

    // A clause 5..9 with two scored entries (0.1 and 0.3) among punctuation.
    test::TestEngine engine;
    test::TestTokens tokens({"a", "b", "c", "d", "e", "x", ",", "y", ",", ",", "f"});
    // Entries 6, 8 and 9 become punctuation, which leaves 'x' and 'y' as the scored entries of the
    // clause.
    for (unsigned i : {6u, 8u, 9u}) tokens.entries[i]->Element()->SetFlag(TS_Element::PunctuationFlag);
    tokens.entries[5]->SetSentimentScore(0.1, nullptr);
    tokens.entries[7]->SetSentimentScore(0.3, nullptr);
    auto* sentence = new TS_Sentence(0, 10);
    TS_Clause* clause = sentence->AddClause(5, 9);
    engine.engine._sentences.push_back(sentence);
    TS_Sentiment::CalculateSentenceStats(engine.engine, tokens.entries, nullptr);
    // The sum 0.4 is divided by the two scored entries, not by the five positions of the clause.
    EXPECT_NEAR(clause->_stats.Mean(), 0.2, 1e-15);
    EXPECT_NEAR(clause->_stats.StdDev(), 0.1, 1e-15);
    EXPECT_EQ(clause->_scored_count, 2u);
}

TEST(TsSentimentStats, TextStatistics) {
    {
        // No scored entry: the minimum keeps the largest double.
        test::TestEngine engine;
        test::TestTokens tokens({",", "."});
        for (TS_TextEntry* e : tokens.entries) e->Element()->SetFlag(TS_Element::PunctuationFlag);
        // FrequencyAverageScores is called directly here, so the concept statistics are created
        // and initialized first.
        engine.engine._concept_stats = new TS_ConceptStats();
        engine.engine._concept_stats->Initialize(engine.engine, tokens.entries, true, true);
        TS_Sentiment::FrequencyAverageScores(engine.engine, tokens.entries, tokens.entries, nullptr);
        const TS_SentimentScores& s = engine.engine.CurInputText()->_sentiment_scores;
        EXPECT_EQ(s.Min(), 1.7976931348623157e308);
        EXPECT_EQ(s.Max(), 0.0);
        EXPECT_EQ(s.Mean(), 0.0);
        EXPECT_EQ(s.StdDev(), 0.0);
        EXPECT_EQ(s.Uncertainty(), 0.0);
        EXPECT_EQ(engine.engine._stats.NConcepts, 0u);
    }
    {
        // 0.2, 0.2, 0.8, 0.8: mean 0.5, population deviation 0.3, error 0.3 / sqrt(4).
        test::TestEngine engine;
        test::TestTokens tokens({"a", "b", "c", "d"});
        const double scores[] = {0.2, 0.2, 0.8, 0.8};
        // Four different words form four concepts of one occurrence each. Averaging per concept
        // changes nothing, and the text statistics see the scores as set.
        for (unsigned i = 0; i < 4; ++i) tokens.entries[i]->SetSentimentScore(scores[i], nullptr);
        const TS_InputFile file(HV_String("in/doc.txt"));
        auto* document = new TS_Document(file);
        // The document holds 'a' and 'c' only, so its statistics must come from its own entries
        // and not from the whole text.
        document->_entries = {tokens.entries[0], tokens.entries[2]};
        engine.engine._documents.insert(document);
        engine.engine._concept_stats = new TS_ConceptStats();
        engine.engine._concept_stats->Initialize(engine.engine, tokens.entries, true, true);
        engine.engine._stats.NConcepts = 5;
        TS_Sentiment::FrequencyAverageScores(engine.engine, tokens.entries, tokens.entries, nullptr);
        const TS_SentimentScores& s = engine.engine.CurInputText()->_sentiment_scores;
        EXPECT_NEAR(s.Mean(), 0.5, 1e-15);
        EXPECT_NEAR(s.StdDev(), 0.3, 1e-15);
        EXPECT_NEAR(s.Uncertainty(), 0.15, 1e-15);
        EXPECT_EQ(s.Min(), 0.2);
        EXPECT_EQ(s.Max(), 0.8);
        // The count is added to, not replaced: 5 from before plus the four scored entries.
        EXPECT_EQ(engine.engine._stats.NConcepts, 9u);
        EXPECT_NEAR(engine.engine._stats.Sentiment, 0.5, 1e-15);
        EXPECT_NEAR(engine.engine._stats.Uncertainty, 0.15, 1e-15);
        // The document's entries 0.2 and 0.8: mean 0.5, deviation 0.3, no error.
        EXPECT_NEAR(document->_sentiment.Mean(), 0.5, 1e-15);
        EXPECT_NEAR(document->_sentiment.StdDev(), 0.3, 1e-15);
        EXPECT_EQ(document->_sentiment.Uncertainty(), 0.0);
    }
}

TEST(TsSentimentStats, SentenceMeanAndDeviationMatchPython) {
    // The fixed seed gives the generator the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> scores(37);
    for (double& s : scores) s = uniform(random);
    test::TestEngine engine;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < scores.size(); ++i) words.push_back("w" + std::to_string(i));
    test::TestTokens tokens(words);
    std::ostringstream list;
    // Seventeen significant digits are enough for a double to be read back unchanged. Fewer would
    // let Python work on slightly different numbers.
    list.precision(17);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        tokens.entries[i]->SetSentimentScore(scores[i], nullptr);
        list << (i ? "," : "") << scores[i];
    }
    engine.engine._sentences.push_back(new TS_Sentence(0, static_cast<std::uint32_t>(scores.size() - 1)));
    TS_Sentiment::CalculateSentenceStats(engine.engine, tokens.entries, nullptr);

    // pstdev divides by the number of values and not by one less, as the deviation of a sentence
    // does. repr prints the results in full precision.
    const std::string out = test_support::runPython(
        "import statistics, sys\n"
        "xs = [float(v) for v in sys.argv[1].split(',')]\n"
        "print(repr(statistics.fmean(xs)), repr(statistics.pstdev(xs)))\n",
        {list.str()});
    std::istringstream in(out);
    double mean = 0, deviation = 0;
    // If the output does not hold two numbers, the test stops and shows it.
    ASSERT_TRUE(in >> mean >> deviation) << out;
    const TS_Sentence& s = *engine.engine._sentences[0];
    EXPECT_NEAR(s._stats.Mean(), mean, 1e-12);
    EXPECT_NEAR(s._stats.StdDev(), deviation, 1e-12);
    EXPECT_EQ(s._scored_count, scores.size());
}

// ---- the engine's per-origin averaging ----

TEST(TsSentimentEngine, ConceptsAveragedOverOriginRecords) {
    WindowGuard window(0);
    // good, good (origin A), good, Good/agent (origin B), okay (no origin).
    std::vector<std::unique_ptr<TS_EntryElement>> elements;
    std::vector<std::unique_ptr<TS_TextEntry>> owned;
    std::vector<TS_TextEntry*> entries;
    // Each text entry is built on its own element. Both are allocated singly, so the pointers
    // survive the growth of the vectors, and the elements are declared first so that they are
    // destroyed last.
    const auto add = [&](const char* text, TS_Ontology::Ontology_e type) {
        elements.push_back(std::make_unique<TS_EntryElement>(TS_UString(text)));
        owned.push_back(std::make_unique<TS_TextEntry>(*elements.back(), TS_Ontology(type)));
        entries.push_back(owned.back().get());
        return entries.back();
    };
    add("good", TS_Ontology::UNKNOWN);
    add("good", TS_Ontology::UNKNOWN);
    add("good", TS_Ontology::UNKNOWN);
    add("good", TS_Ontology::AGENT);
    add("okay", TS_Ontology::UNKNOWN);
    // 'okay' has a score but is given to no origin, which is the case that ends in the log line
    // checked below.
    entries[4]->SetSentimentScore(0.3, nullptr);

    test::TestEngine engine;
    auto* a = new TS_Origin(TS_UString("alice"), TS_Ontology(TS_Ontology::AGENT));
    auto* b = new TS_Origin(TS_UString("bob"), TS_Ontology(TS_Ontology::AGENT));
    engine.engine._origins = {a, b};
    const auto belongs = [](TS_Origin* origin, TS_TextEntry* entry, double score) {
        // The record for the origin is created before its score is stored. The last argument of
        // SetSentimentScore says whose score is meant; nullptr stands for the overall one.
        entry->CreateOriginSentimentEntry(origin);
        entry->SetSentimentScore(score, origin);
        origin->_entries.push_back(entry);
    };
    a->_first_index = 0;
    belongs(a, entries[0], 0.2);
    belongs(a, entries[1], 0.6);
    // The first index is the place of an origin's first entry in the text: origin A holds 0 and 1,
    // origin B starts at 2.
    b->_first_index = 2;
    belongs(b, entries[2], -0.4);
    belongs(b, entries[3], 0.8);

    LogCapture log;
    engine.engine.CalculateSentimentScores(entries);

    // Origin A averages its two goods to 0.4 with uncertainty 0.04 / sqrt(2);
    // B's good stays -0.4 (uncertainty 0). The group good/unknown: scores
    // (0.4 + 0.4 - 0.4) / 3, uncertainties 2 * 0.04 / sqrt(2) / 3.
    const double u = 0.04 / std::sqrt(2.0);
    for (unsigned i = 0; i < 3; ++i) {
        // Each occurrence counts, not each origin: A enters with two entries and B with one. A
        // mean over the two origins would be (0.4 - 0.4) / 2 = 0.
        EXPECT_NEAR(entries[i]->SentimentScore(nullptr), 0.4 / 3, 1e-15) << i;
        EXPECT_NEAR(entries[i]->Uncertainty(nullptr), 2 * u / 3, 1e-15) << i;
    }
    // The scores per origin are still there after the overall ones have been set from them.
    EXPECT_NEAR(entries[0]->SentimentScore(a), 0.4, 1e-15);
    EXPECT_NEAR(entries[2]->SentimentScore(b), -0.4, 1e-15);
    // good/agent is a group of its own.
    EXPECT_NEAR(entries[3]->SentimentScore(nullptr), 0.8, 1e-15);
    EXPECT_EQ(entries[3]->Uncertainty(nullptr), 0.0);
    // okay has no record: it keeps its value, and the line names its address.
    EXPECT_EQ(entries[4]->SentimentScore(nullptr), 0.3);
    std::ostringstream address;
    // The pointer is printed through a stream so that it has the same form as in the log.
    address << static_cast<const void*>(entries[4]);
    EXPECT_NE(log.Text().find("WHY IS ORIGIN SENTIMENT MAP NULL for:" + address.str() + "\n"), std::string::npos);
    EXPECT_NE(log.Text().find("Calculating Sentiment Scores --- \n"), std::string::npos);
    // The statistics count the origins after the entries.
    EXPECT_EQ(engine.engine.ConceptStats()->_semantic_concepts.size(), 4u);  // good, okay, alice, bob
}

// Two texts whose hashes of class and text agree in the 32 bits the
// averaging sorts by (jwhikis and uzgnpgx, 0x499065e0, found by a search in
// Python over FNV-1a): each is a group of its own, drawn in turns. Origin A
// gives the first two 0.2 and 0.5, origin B the last two 0.6 and 0.9:
// jwhikis averages (0.2 + 0.6) / 2, uzgnpgx (0.5 + 0.9) / 2 (apart, each
// would keep its own; together, all would take 0.55).
TEST(TsSentimentEngine, TextsOfOneHashAreAveragedApart) {
    WindowGuard window(0);
    std::vector<std::unique_ptr<TS_EntryElement>> elements;
    std::vector<std::unique_ptr<TS_TextEntry>> owned;
    std::vector<TS_TextEntry*> entries;
    // The two texts alternate, so entries of one text are not neighbours. After a sort by the 32
    // bits alone they could still be mixed.
    for (const char* text : {"jwhikis", "uzgnpgx", "jwhikis", "uzgnpgx"}) {
        elements.push_back(std::make_unique<TS_EntryElement>(TS_UString(text)));
        owned.push_back(std::make_unique<TS_TextEntry>(*elements.back()));
        entries.push_back(owned.back().get());
    }
    const TS_TextEntryOntologyHash hash;
    // The test only means something while the low 32 bits agree and the full hashes differ. If the
    // hash function changes, it stops here instead of passing without checking anything.
    ASSERT_EQ(static_cast<std::uint32_t>(hash(entries[0])), static_cast<std::uint32_t>(hash(entries[1])));
    ASSERT_NE(hash(entries[0]), hash(entries[1]));
    test::TestEngine engine;
    auto* a = new TS_Origin(TS_UString("alice"), TS_Ontology(TS_Ontology::AGENT));
    auto* b = new TS_Origin(TS_UString("bob"), TS_Ontology(TS_Ontology::AGENT));
    engine.engine._origins = {a, b};
    a->_first_index = 0;
    b->_first_index = 2;
    const double given[] = {0.2, 0.5, 0.6, 0.9};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each origin holds each text once. Averaging within an origin therefore changes nothing,
        // and the result shows only the step across origins.
        TS_Origin* origin = i < 2 ? a : b;
        entries[i]->CreateOriginSentimentEntry(origin);
        entries[i]->SetSentimentScore(given[i], origin);
        origin->_entries.push_back(entries[i]);
    }
    LogCapture log;
    engine.engine.CalculateSentimentScores(entries);
    const double expected[] = {0.4, 0.7, 0.4, 0.7};
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_NEAR(entries[i]->SentimentScore(nullptr), expected[i], 1e-15) << i;
}
