// The compact token store: a text tokenized into the store's entries gives
// the elements the tokenizer gives in a list of its own (texts, texts as
// read, lower-case forms, marks, spaces), at the edges where a compact form
// could go wrong: tokens at the ends of the text and of a second text,
// blanks of every kind, characters beyond the BMP, a word of 10^5
// characters, an empty text. Also the store's elements under replacement,
// editing and reversal (against an element that owns its text), the shared
// space, the entries' sentiment records, the word bound and its message,
// and the compact lists of concept positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_document_bound.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/language/ts_token_store.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/output/ts_concept_stats.h"

using namespace halvorn;

namespace {

// What a test reads of an element.
struct Seen {
    std::string text, original, lower;
    std::uint32_t flags;
    bool space;
    bool operator==(const Seen& o) const {
        return text == o.text && original == o.original && lower == o.lower && flags == o.flags && space == o.space;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.text << "|" << s.original << "|" << s.lower << "|" << std::hex << s.flags << std::dec << "|"
               << s.space << "}";
}

Seen See(const TS_Element& e) {
    Seen s;
    e.Text().toUTF8String(s.text);
    e.OriginalText().toUTF8String(s.original);
    e.LCText().toUTF8String(s.lower);
    s.flags = e.Flags();
    s.space = e.Space();
    return s;
}

// The elements of `texts` (appended one after the other, sentences
// detected) as a list the caller owns, the reference.
std::vector<Seen> ByList(const std::vector<TS_UString>& texts) {
    std::vector<TS_Element*> elements;
    for (const TS_UString& text : texts) TS_TextParser::SymbolSeparator(text, elements, true, true, true, true);
    std::vector<Seen> seen;
    for (const TS_Element* e : elements) seen.push_back(See(*e));
    TS_Element::FreePtrVec(elements);
    return seen;
}

std::vector<Seen> ByStore(TS_TokenStore& store, const std::vector<TS_UString>& texts) {
    std::vector<TS_TextEntry*> entries;
    for (const TS_UString& text : texts) TS_TextParser::SymbolSeparator(text, store, entries, true, true, true, true);
    std::vector<Seen> seen;
    for (const TS_TextEntry* e : entries) seen.push_back(See(*e->Element()));
    EXPECT_EQ(store.Entries(), entries.size());
    return seen;
}

TS_UString Utf8(const std::string& text) { return TS_UString(text); }

TEST(TSTokenStore, TokensAreTheElementsOfTheTokenizersOwnList) {
    const std::string longWord(100000, 'q');
    // Several blocks of records, in a store whose earlier text used one.
    std::string manyWords;
    for (int i = 0; i < 3000; ++i) manyWords += (i % 2 == 0 ? "Word" : "w") + std::to_string(i) + " ";
    struct Case {
        const char* name;
        std::vector<TS_UString> texts;
    };
    const Case cases[] = {
        {"empty", {TS_UString()}},
        {"only blanks", {Utf8(" \t \n\r\n\xC2\xA0\xE3\x80\x80 ")}},
        {"sentences and marks", {Utf8("Hi there. You are.\n(see) Wait... no; I came: I left!\n")}},
        {"tokens at both ends", {Utf8("start"), Utf8(" end."), Utf8("next\n")}},
        {"a second text after the first", {Utf8("Mr. Smith left.\n"), Utf8("He came back. Then\tleft.\n")}},
        {"capitals share and own lower-case forms", {Utf8("ABC abc Abc ABC abc Abc\n")}},
        {"beyond the BMP",
         {Utf8("\xF0\x9D\x94\x98\xF0\x9D\x94\xAB code \xF0\x9F\x98\x80! \xF0\x9F\x98\x80\xF0\x9F\x98\x80.\n")}},
        {"one very long word", {TS_UString(longWord.c_str()), Utf8(" and ") , TS_UString(longWord.c_str())}},
        {"repeated letters", {Utf8("sooo soo aabb book bookkeeper\n")}},
        {"non-ASCII lower-case",
         {Utf8("\xC3\x89T\xC3\x89 \xC3\xA9t\xC3\xA9 \xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91\n")}},
        {"apostrophes and periods in words", {Utf8("don't 3.14 e.g U.S .com #tag @handle well-known\n")}},
        {"more distinct tokens than a block of records holds", {Utf8(manyWords)}},
        {"a short text after them", {Utf8("Mr. Smith left.\n")}},
        {"many distinct tokens again", {Utf8(manyWords), Utf8(manyWords)}},
    };
    TS_TokenStore store;
    for (const Case& c : cases) {
        EXPECT_EQ(ByStore(store, c.texts), ByList(c.texts)) << c.name;
        store.Clear();
        EXPECT_EQ(store.Entries(), 0u);
        EXPECT_EQ(store.Texts(), 0u);
    }
}

// Random texts over an alphabet of the tokenizer's classes: both lists agree.
TEST(TSTokenStore, RandomTextsGiveTheSameElements) {
    const std::vector<std::string> pieces = {"a", "B", "word", "Word", " ", "  ", "\t", "\n", "\r\n", ".", "..",
                                             ",", ";", ":", "!", "?", "(", ")", "'", "\"", "-", "\xC2\xA0",
                                             "\xE3\x80\x80", "\xF0\x9F\x98\x80", "\xC3\xA9", "Mr", "3"};
    std::mt19937 random(20261230);
    TS_TokenStore store;
    for (int round = 0; round < 200; ++round) {
        std::vector<TS_UString> texts;
        const int count = 1 + static_cast<int>(random() % 3);
        for (int t = 0; t < count; ++t) {
            std::string text;
            const int length = static_cast<int>(random() % 40);
            for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
            texts.push_back(Utf8(text));
        }
        ASSERT_EQ(ByStore(store, texts), ByList(texts)) << round;
        store.Clear();
    }
}

// The single spaces of a text share one element; an entry that changes its
// marks gets one of its own, and the others keep theirs.
TEST(TSTokenStore, SpacesShareAnElementUntilOneChanges) {
    TS_TokenStore store;
    std::vector<TS_TextEntry*> entries;
    TS_TextParser::SymbolSeparator(Utf8("a b\xC2\xA0" "c"), store, entries, true, true, true, true);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1]->Element(), entries[3]->Element());
    EXPECT_EQ(static_cast<std::string>(entries[3]->Element()->Text()), " ");
    TS_Element& own = entries[1]->WritableElement();
    own.SetFlag(TS_Element::BoundaryFlag);
    EXPECT_NE(entries[1]->Element(), entries[3]->Element());
    EXPECT_EQ(entries[1]->Element()->Flags(), TS_Element::WhiteSpaceFlag | TS_Element::BoundaryFlag);
    EXPECT_EQ(entries[3]->Element()->Flags(), TS_Element::WhiteSpaceFlag);
    EXPECT_TRUE(entries[1]->Element()->Space());
    // A word's element is its own already.
    EXPECT_EQ(&entries[0]->WritableElement(), entries[0]->Element());
    // Spaces refuse replacement either way.
    EXPECT_THROW(entries[3]->Element()->SetText(Utf8("x")), TS_Exception);
}

// A store's element changes as an element owning its text changes.
TEST(TSTokenStore, ReplacedEditedAndReversedElementsAsOwningOnes) {
    const TS_UString happy("Happy");
    const TS_UString sad("sad");
    struct Step {
        const char* name;
        void (*apply)(TS_Element&, const TS_UString& a, const TS_UString& b);
    };
    const Step steps[] = {
        {"replace", [](TS_Element& e, const TS_UString& a, const TS_UString&) { e.UniversalThesaurusReplace(a); }},
        {"replace twice",
         [](TS_Element& e, const TS_UString& a, const TS_UString& b) {
             e.DomainThesaurusReplace(a);
             e.TypoReplace(b);
         }},
        {"reverse", [](TS_Element& e, const TS_UString&, const TS_UString&) { e.Reverse(); }},
        {"replace then reverse",
         [](TS_Element& e, const TS_UString& a, const TS_UString&) {
             e.EmojiThesaurusReplace(a);
             e.Reverse();
         }},
        {"set text", [](TS_Element& e, const TS_UString& a, const TS_UString&) { e.SetText(a); }},
        {"set its own lower-case text",
         [](TS_Element& e, const TS_UString&, const TS_UString&) { e.SetText(e.LCText()); }},
        {"edit in place",
         [](TS_Element& e, const TS_UString&, const TS_UString&) {
             e.TextEdit().append(TS_UString("ZZ"));
             e.CreateLower();
         }},
        {"edit twice, shown through a replacement",
         [](TS_Element& e, const TS_UString& a, const TS_UString&) {
             e.ConnectorThesaurusReplace(a);
             e.TextEdit().append(TS_UString("Q"));
             e.TextEdit().append(TS_UString("R"));
             e.CreateLower();
         }},
    };
    for (const char* word : {"Harbor", "crane", "\xC3\x89T\xC3\x89", "\xF0\x9F\x98\x80x"}) {
        for (const Step& step : steps) {
            TS_TokenStore store;
            const TS_UString text(word);
            TS_Element* stored = store.Element(text.getBuffer(), text.length());
            // Another token of the same text stays as it was.
            TS_Element* other = store.Element(text.getBuffer(), text.length());
            TS_EntryElement owning(text);
            EXPECT_EQ(See(*stored), See(owning)) << word;
            step.apply(*stored, happy, sad);
            step.apply(owning, happy, sad);
            EXPECT_EQ(See(*stored), See(owning)) << word << ": " << step.name;
            EXPECT_EQ(See(*other), See(TS_EntryElement(text))) << word << ": " << step.name;
        }
    }
}

// A store keeps the texts it read from one text to the next: a text met
// again after Clear has the number it had, in the same dictionary, and shows
// the same strings; a replaced or edited token, another store's token and an
// element of no store have none; a dictionary past its bound starts afresh,
// under a new number, and its texts read as before.
TEST(TSTokenStore, TextsKeepTheirNumbersFromOneTextToTheNext) {
    const auto numbered = [](const TS_Element& e, std::uint64_t& dictionary, std::uint32_t& word) {
        return TS_TokenStore::WordOf(e, dictionary, word);
    };
    const TS_UString city("City"), dog("dog"), cat("cat");
    TS_TokenStore store;
    std::uint64_t first = 0, again = 0;
    std::uint32_t cityWord = 0, dogWord = 0, word = 0;
    ASSERT_TRUE(numbered(*store.Element(city.getBuffer(), city.length()), first, cityWord));
    ASSERT_TRUE(numbered(*store.Element(dog.getBuffer(), dog.length()), again, dogWord));
    EXPECT_EQ(again, first);
    EXPECT_NE(dogWord, cityWord);
    EXPECT_EQ(store.Texts(), 2u);
    store.Clear();
    EXPECT_EQ(store.Texts(), 0u);
    TS_Element* later = store.Element(dog.getBuffer(), dog.length());
    ASSERT_TRUE(numbered(*later, again, word));
    EXPECT_EQ(again, first);
    EXPECT_EQ(word, dogWord);
    EXPECT_EQ(See(*later), See(TS_EntryElement(dog)));
    EXPECT_EQ(store.Texts(), 1u);

    TS_Element* replaced = store.Element(city.getBuffer(), city.length());
    replaced->UniversalThesaurusReplace(cat);
    EXPECT_FALSE(numbered(*replaced, again, word));
    TS_Element* edited = store.Element(cat.getBuffer(), cat.length());
    edited->TextEdit().append(TS_UString("s"));
    EXPECT_FALSE(numbered(*edited, again, word));
    EXPECT_FALSE(numbered(*store.SharedSpace(), again, word));
    EXPECT_FALSE(numbered(TS_EntryElement(dog), again, word));
    TS_TokenStore other;
    ASSERT_TRUE(numbered(*other.Element(dog.getBuffer(), dog.length()), again, word));
    EXPECT_NE(again, first);

    const std::size_t bound = TS_TokenStore::_dictionary_words;
    TS_TokenStore::_dictionary_words = 2;
    store.Clear();  // three texts are known: past the bound
    TS_TokenStore::_dictionary_words = bound;
    TS_Element* fresh = store.Element(city.getBuffer(), city.length());
    ASSERT_TRUE(numbered(*fresh, again, word));
    EXPECT_NE(again, first);
    EXPECT_EQ(See(*fresh), See(TS_EntryElement(city)));
    store.Clear();
}

// An entry keeps a bare registration without any state, and behaves as one
// with a map of records: the errors, zero records, a second origin, and
// -0.0 kept as written.
TEST(TSTokenStore, EntryRecordsBehaveAsAMapOfOrigins) {
    TS_Origin a(TS_UString("amy"), TS_Ontology(TS_Ontology::AGENT));
    TS_Origin b(TS_UString("bob"), TS_Ontology(TS_Ontology::AGENT));
    TS_EntryElement element(TS_UString("word"));
    TS_TextEntry entry(element);
    EXPECT_EQ(entry.OriginSentimentCount(), 0u);
    EXPECT_THROW(entry.SentimentScore(&a), TS_Exception);
    entry.CreateOriginSentimentEntry(&a);
    entry.CreateOriginSentimentEntry(&a);
    EXPECT_EQ(entry.OriginSentimentCount(), 1u);
    EXPECT_EQ(entry.SentimentScore(&a), 0.0);
    EXPECT_EQ(entry.Uncertainty(&a), 0.0);
    EXPECT_THROW(entry.SentimentScore(&b), TS_Exception);
    entry.SetSentimentScore(0.0, &a);  // nothing to keep
    EXPECT_EQ(entry.SentimentScore(&a), 0.0);
    entry.SetSentimentScore(-0.5, &a);
    EXPECT_EQ(entry.SentimentScore(&a), -0.5);
    entry.CreateOriginSentimentEntry(&b);
    entry.SetUncertainty(0.25, &b);
    std::vector<std::pair<const TS_Origin*, double>> records;
    entry.ForEachOriginSentiment([&](const TS_Origin* origin, const TS_TextEntrySentiment& record) {
        records.emplace_back(origin, record.Score() + record.Uncertainty());
    });
    EXPECT_EQ(records, (std::vector<std::pair<const TS_Origin*, double>>{{&a, -0.5}, {&b, 0.25}}));
    // The overall record: -0.0 is not +0.0.
    EXPECT_FALSE(std::signbit(entry.SentimentScore(nullptr)));
    entry.SetSentimentScore(-0.0, nullptr);
    EXPECT_TRUE(std::signbit(entry.SentimentScore(nullptr)));
    // A node class given at construction, and one shown from a replacement.
    TS_TextEntry classed(element, TS_Ontology(TS_Ontology::LOCATION, TS_UString("port")));
    EXPECT_EQ(classed.Ontology().Type(), TS_Ontology::LOCATION);
    EXPECT_EQ(static_cast<std::string>(classed.Ontology().ID()), "port");
    EXPECT_EQ(TS_TextEntry(element, TS_Ontology()).Ontology().Type(), TS_Ontology::UNKNOWN);
    EXPECT_EQ(entry.MetaText(), &element.Text());
}

// The word bound: words are what the tokenizer makes of runs of letters;
// blanks and marks do not count. The text ends before the first word past
// the bound.
TEST(TSTokenStore, TheWordBoundEndsTheTextBeforeTheFirstWordPastIt) {
    struct Case {
        const char* text;
        std::uint64_t limit;
        std::vector<std::string> kept;  // the texts of the entries made
        bool passed;
    };
    const Case cases[] = {
        {"one two, three four five", 3, {"one", " ", "two", ",", " ", "three", " "}, true},
        {"one two three", 3, {"one", " ", "two", " ", "three"}, false},
        {"(one) ... two!! three", 2, {"(", "one", ")", " ", ".", ".", ".", " ", "two", "!", "!", " "}, true},
        // A run of hyphens is a word, as the tokenizer makes it.
        {"one -- two", 2, {"one", " ", "--", " "}, true},
        {"  ", 1, {" ", " "}, false},
        {"word", 0, {}, true},
    };
    for (const Case& c : cases) {
        TS_TokenStore store;
        std::vector<TS_TextEntry*> entries;
        TS_DocumentWordBound bound(c.limit);
        TS_TextParser::SymbolSeparator(Utf8(c.text), store, entries, true, true, true, true, &bound);
        std::vector<std::string> kept;
        for (const TS_TextEntry* e : entries) kept.push_back(static_cast<std::string>(e->Element()->Text()));
        EXPECT_EQ(kept, c.kept) << c.text;
        EXPECT_EQ(bound.Passed(), c.passed) << c.text;
        // The count agrees with what was made.
        const TS_TextParser::Counts counts = TS_TextParser::Count(Utf8(c.text), c.limit);
        EXPECT_EQ(counts.elements, entries.size()) << c.text;
        EXPECT_EQ(counts.cut, c.passed) << c.text;
        // A reader counting the same text in one piece comes to the same answer.
        TS_DocumentWordBound reader(c.limit);
        EXPECT_EQ(reader.Add(Utf8(c.text)), !c.passed) << c.text;
        EXPECT_EQ(reader.Passed(), c.passed) << c.text;
    }
    // A bound counts over the texts it is given, as a document's strings.
    TS_TokenStore store;
    std::vector<TS_TextEntry*> entries;
    TS_DocumentWordBound bound(3);
    TS_TextParser::SymbolSeparator(Utf8("one two\n"), store, entries, true, true, true, true, &bound);
    TS_TextParser::SymbolSeparator(Utf8("three four\n"), store, entries, true, true, true, true, &bound);
    EXPECT_EQ(bound.Words(), 3u);
    EXPECT_TRUE(bound.Passed());
    EXPECT_EQ(entries.size(), 6u);  // one, blank, two, line feed, three, blank
}

TEST(TSTokenStore, TheBoundsMessageGroupsTheDigitsByThree) {
    EXPECT_EQ(TS_DocumentWordBound::Message("big.txt", 8388608),
              "big.txt: its text passes 8,388,608 words; the rest is not read");
    EXPECT_EQ(TS_DocumentWordBound::Message("a", 1), "a: its text passes 1 words; the rest is not read");
    EXPECT_EQ(TS_DocumentWordBound::Message("a", 999), "a: its text passes 999 words; the rest is not read");
    EXPECT_EQ(TS_DocumentWordBound::Message("a", 1000), "a: its text passes 1,000 words; the rest is not read");
    EXPECT_EQ(TS_DocumentWordBound::Message("a", 2147483647),
              "a: its text passes 2,147,483,647 words; the rest is not read");
    EXPECT_EQ(TS_DocumentWordBound::kDefaultLimit, 8388608u);
}

// A store past its entry limit refuses the next token as an allocation
// failure, and is whole again after Clear.
TEST(TSTokenStore, AStorePastItsLimitRefusesTheNextToken) {
    const std::size_t before = TS_TokenStore::_max_entries;
    TS_TokenStore::_max_entries = 4;
    TS_TokenStore store;
    std::vector<TS_TextEntry*> entries;
    EXPECT_THROW(TS_TextParser::SymbolSeparator(Utf8("a b c d e"), store, entries, true, true, true, true),
                 std::bad_alloc);
    EXPECT_EQ(entries.size(), 4u);
    store.Clear();
    entries.clear();
    TS_TextParser::SymbolSeparator(Utf8("a b"), store, entries, true, true, true, true);
    EXPECT_EQ(entries.size(), 3u);
    TS_TokenStore::_max_entries = before;
}

// Positions kept as the distances between them read back as written, in any order.
TEST(TSTokenStore, PositionListsReadBackAsWritten) {
    const unsigned top = std::numeric_limits<unsigned>::max();
    const std::vector<std::vector<unsigned>> lists = {
        {}, {0}, {top}, {0, 1, 2, 3}, {5, 3, 1000000, 999999, 0, top, 1, top - 1}};
    for (const std::vector<unsigned>& list : lists) {
        TS_PositionList positions;
        for (unsigned p : list) positions.push_back(p);
        EXPECT_EQ(positions.size(), list.size());
        EXPECT_EQ(std::vector<unsigned>(positions), list);
        EXPECT_TRUE(positions == list);
        // Copies hold their own bytes, whether those fit in the list or not.
        const TS_PositionList copy(positions);
        TS_PositionList assigned;
        for (int i = 0; i < 20; ++i) assigned.push_back(7);
        assigned = positions;
        positions.push_back(42);
        EXPECT_EQ(std::vector<unsigned>(copy), list);
        EXPECT_EQ(std::vector<unsigned>(assigned), list);
        EXPECT_EQ(assigned.size(), list.size());
    }
    std::mt19937 random(7);
    TS_PositionList positions;
    std::vector<unsigned> list;
    for (int i = 0; i < 100000; ++i) {
        const unsigned p = (random() % 4 == 0) ? static_cast<unsigned>(random()) : (list.empty() ? 0 : list.back()) + 2;
        list.push_back(p);
        positions.push_back(p);
    }
    EXPECT_EQ(std::vector<unsigned>(positions), list);
    TS_PositionList copy;
    copy.push_back(3);
    copy = positions;
    EXPECT_EQ(std::vector<unsigned>(copy), list);
}

}  // namespace
