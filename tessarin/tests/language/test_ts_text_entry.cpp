/*
 * Tests how a text entry ties together an element, a flag word, a thesaurus entry, a node class
 * and sentiment scores. The tests put an entry over an element, drive it through the replace
 * operations or setters, and then read both back, because a replacement writes through the entry
 * into the element it refers to. A fake thesaurus entry supplies the concept, class and affect
 * mean, and a table of member pointers lets one test body run over the seven replace operations.
 * Per-origin scores need an order of calls: an origin is registered first, and reading or writing
 * its score before that throws.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_node_type.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/language/ts_token_store.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_thesaurus_entry.h"
#include "ts_test_log_capture.h"

using namespace halvorn;

namespace {

using halvorn::test::LogCapture;

// A thesaurus entry whose facts the test sets directly.
class FakeThesaurusEntry : public test::TestThesaurusEntryBase {
public:
    // The default class is TS_Ontology(), which entries report as UNKNOWN without an ID, so a
    // concept built from its text alone also tests that a replacement can reset a class.
    explicit FakeThesaurusEntry(const char* concept, TS_Ontology ontology = TS_Ontology())
        : _concept_to(TS_UString(concept)), _ontology(ontology)
    {
    }

    const TS_ConceptTo& ConceptTo() const override { return _concept_to; }
    const TS_Ontology& Ontology() const override { return _ontology; }
    TS_UString NodeTypeString() const override { return TS_NodeType::ToString(_node_type); }
    const TS_ThesaurusAttributes& Attributes() const override { return _attributes; }
    // No test changes the type from its default, so the seven operations all run against the same
    // type, and the different flags they set come from the method called and not from this value.
    TS_ThesaurusType Type() const override { return _type; }
    double AffectMean() const override { return _affect_mean; }
    bool AffectMeanSet() const override { return _affect_mean_set; }
    bool ReplaceDelete() const override { return _replace_delete; }
    // Derived from the attribute container, not set by hand: it turns true as soon as a test
    // stores one attribute.
    bool HasValidAttributes() const override { return !_attributes.Empty(); }

    // Sets the value and the marker together, since a mean of 0.0 must stay distinguishable from
    // no mean at all. Writing _affect_mean alone would leave AffectMeanSet() false.
    void SetAffectMean(double value)
    {
        _affect_mean = value;
        _affect_mean_set = true;
    }

    // These fields are public so that a test can change a fact after the entry has been handed
    // over; ConceptTo, Ontology and Attributes return references into this object.
    TS_ConceptTo _concept_to;
    TS_Ontology _ontology;
    TS_NodeType _node_type;
    TS_ThesaurusAttributes _attributes;
    TS_ThesaurusType _type = TS_UNIVERSAL_THESAURUS;
    double _affect_mean = 0.0;
    bool _affect_mean_set = false;
    bool _replace_delete = false;
};

using ReplaceOp = void (TS_TextEntry::*)(TS_ThesaurusEntry*);

// Pairs an operation with a printable name, because a member pointer has no readable form in a
// failure message.
struct NamedOp {
    const char* name;
    ReplaceOp op;
};

const NamedOp kUniversal{"Universal", &TS_TextEntry::UniversalThesaurusReplace};
const NamedOp kDomain{"Domain", &TS_TextEntry::DomainThesaurusReplace};
const NamedOp kModulator{"Modulator", &TS_TextEntry::ModulatorThesaurusReplace};
const NamedOp kConnector{"Connector", &TS_TextEntry::ConnectorThesaurusReplace};
const NamedOp kNegation{"Negation", &TS_TextEntry::NegationThesaurusReplace};
const NamedOp kEmoticon{"Emoticon", &TS_TextEntry::EmoticonThesaurusReplace};
const NamedOp kEmoji{"Emoji", &TS_TextEntry::EmojiThesaurusReplace};
// The loops over all operations read this array, so a new replace operation is covered by them
// only once it is listed here.
const NamedOp kAllOps[] = {kUniversal, kDomain, kModulator, kConnector, kNegation, kEmoticon, kEmoji};

}  // namespace

// Bit values and unions as the flag table defines them, written out by hand.
TEST(TSTextEntry, FlagBitsAndUnions)
{
    // Union of the seven bits the replace operations set: 0x4 + 0x10 + 0x200 + 0x800 + 0x2000 +
    // 0x8000 + 0x20000 = 0x2AA14.
    EXPECT_EQ(TS_TextEntry::ReplacedFlags, 0x2AA14u);
    // Each removed bit sits one above its replaced bit, so the union is 0x2AA14 shifted left by
    // one, 0x55428.
    EXPECT_EQ(TS_TextEntry::RemovedFlags, 0x55428u);
    EXPECT_EQ(TS_TextEntry::DeletedFlags, 0x00043u);
    // 0x55428 and 0x43 share no bit, so the union equals their sum, 0x5546B.
    EXPECT_EQ(TS_TextEntry::RemovedOrDeletedFlags, 0x5546Bu);
    EXPECT_EQ(TS_TextEntry::OriginOrDocumentFlags, 0x180000u);
    // Bit 8 lies outside the unions above, so testing or clearing one of those masks leaves it
    // alone.
    EXPECT_EQ(TS_TextEntry::OwnsMetaTextFlag, 0x100u);
}

// An entry keeps its flags beside its element and its state in two words:
// every bit of the 32 set and cleared by itself, over each kind of state (none,
// one origin registered, scores, a whole state) and over the store's shared
// space before and after the entry takes its own copy, reads back as set,
// and the element, the scores and the records stay as they were.
TEST(TSTextEntry, FlagsStayApartFromTheElementAndTheState)
{
    // Declared before the entries, so it outlives the one that registers it.
    TS_Origin alice(TS_UString("Alice"), TS_Ontology(TS_Ontology::AGENT));
    // The four entries built here refer to this one element, so a flag written into the element by
    // mistake would show through the others as well.
    TS_EntryElement word(TS_UString("good"));
    TS_TokenStore store;
    TS_TextEntry bare(word);
    TS_TextEntry registered(word);
    registered.CreateOriginSentimentEntry(&alice);
    TS_TextEntry scored(word);
    scored.SetSentimentScore(0.25, nullptr);
    TS_TextEntry whole(word, TS_Ontology(TS_Ontology::AGENT));
    whole.SetSentimentScore(-0.5, nullptr);
    // This entry belongs to the store and not to the test; the pointer is good only until
    // store.Clear() at the end.
    TS_TextEntry* space = store.Entry(*store.SharedSpace());
    TS_TextEntry* entries[] = {&bare, &registered, &scored, &whole, space};
    // Picks the expected values by the entry's address. The registered entry still expects an
    // overall score of 0.0, since registering an origin does not touch the score for the whole
    // text.
    const auto check = [&](TS_TextEntry& entry, std::uint32_t flags) {
        EXPECT_EQ(entry.Flags(), flags);
        EXPECT_EQ(entry.Element()->Text(), &entry == space ? TS_UString(" ") : TS_UString("good"));
        EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), &entry == &scored ? 0.25 : &entry == &whole ? -0.5 : 0.0);
        EXPECT_EQ(entry.OriginSentimentCount(), &entry == &registered ? 1u : 0u);
        EXPECT_EQ(entry.Ontology().Type(), &entry == &whole ? TS_Ontology::AGENT : TS_Ontology::UNKNOWN);
    };
    // Two passes are needed because the space's entry changes elements at the end of the first:
    // pass 0 runs it over the shared space, pass 1 over its own copy.
    for (int pass = 0; pass < 2; ++pass) {
        for (TS_TextEntry* entry : entries) {
            for (unsigned bit = 0; bit < 32; ++bit) {
                // The one is unsigned and 32 bits wide, so that shifting it to bit 31 is well
                // defined.
                const std::uint32_t flag = std::uint32_t{1} << bit;
                entry->SetFlag(flag);
                EXPECT_TRUE(entry->HasFlag(flag)) << bit;
                // Compares the whole flag word, so a neighbouring bit set by accident fails too.
                // This relies on the word being zero before each SetFlag.
                check(*entry, flag);
                entry->ClearFlag(flag);
                check(*entry, 0);
            }
            entry->SetFlags(0xFFFFFFFFu);
            check(*entry, 0xFFFFFFFFu);
            // Back to zero, or the exact comparisons of the next pass would start from a full
            // word.
            entry->SetFlags(0);
        }
        // The space's entry takes its own element, marks and all.
        space->WritableElement().SetFlag(TS_Element::EndOfSentenceFlag);
        // Asking for a writable element is what separates the entry from the shared space. Had the
        // mark gone into the shared one, every other blank using it would carry the mark too.
        EXPECT_NE(space->Element(), store.SharedSpace());
        EXPECT_TRUE(space->Element()->HasFlag(TS_Element::EndOfSentenceFlag));
        EXPECT_FALSE(store.SharedSpace()->HasFlag(TS_Element::EndOfSentenceFlag));
    }
    store.Clear();
}

// The replace family: flags before, operation, flags after (hand-worked
// from the cleared/set table; removal, deletion, origin and document bits
// survive every replacement).
TEST(TSTextEntry, ReplaceFamilyFlagTable)
{
    // One row: the flag word put in, the operation applied, and the whole word expected
    // afterwards. For example 0x2AA14 under Domain loses 0x4, 0x2000 and 0x8000 and already holds
    // 0x10, which leaves 0x20A10.
    struct Case {
        std::uint32_t before;
        NamedOp op;
        std::uint32_t after;
    };
    const std::vector<Case> cases = {
        {0x0, kUniversal, 0x4},
        {0x0, kDomain, 0x10},
        {0x0, kModulator, 0x200},
        {0x0, kConnector, 0x800},
        {0x0, kNegation, 0x20000},
        {0x0, kEmoticon, 0x2000},
        {0x0, kEmoji, 0x8000},
        // Universal and domain: only the later one shows.
        {0x10, kUniversal, 0x4},
        {0x4, kDomain, 0x10},
        {0x4, kUniversal, 0x4},
        // Domain also hides emoticon and emoji; modulator, connector and
        // negation stay under anything.
        {0x2AA14, kDomain, 0x20A10},
        {0x2AA14, kUniversal, 0x2AA04},
        {0xA000, kDomain, 0x10},
        {0x20A00, kUniversal, 0x20A04},
        {0x20A00, kDomain, 0x20A10},
        {0x10, kEmoticon, 0x2010},
        {0x10, kEmoji, 0x8010},
        {0x14, kModulator, 0x214},
        {0x2000, kEmoji, 0xA000},
        // Removal, deletion, origin and document bits are never touched.
        {0x1D546B, kUniversal, 0x1D546F},
        {0x1D546B, kDomain, 0x1D547B},
        {0x1D546B, kNegation, 0x1F546B},
        {0x1D546F, kDomain, 0x1D547B},
    };
    FakeThesaurusEntry concept("concept");
    for (const Case& c : cases) {
        // Built anew for each row, because a replacement rewrites the element's text and would
        // spoil the OriginalText check of the next row.
        TS_EntryElement element(TS_UString("word"));
        TS_TextEntry entry(element);
        // Writes the starting word directly, so a row can begin from combinations without running
        // the operations that lead to them.
        entry.SetFlags(c.before);
        (entry.*c.op.op)(&concept);
        EXPECT_EQ(entry.Flags(), c.after)
            << c.op.name << " on 0x" << std::hex << c.before << " gave 0x" << entry.Flags();
        EXPECT_EQ(element.Text(), TS_UString("concept"));
        // The text as read survives the replacement; only the shown text becomes the concept.
        EXPECT_EQ(element.OriginalText(), TS_UString("word"));
    }
}

TEST(TSTextEntry, ReplacementTakesConceptClassAndAffectMean)
{
    for (const NamedOp& op : kAllOps) {
        TS_EntryElement element(TS_UString("Pittsburgh"));
        TS_TextEntry entry(element);
        // Compares addresses: without a meta text of its own the entry hands out the element's
        // text itself, not a copy.
        EXPECT_EQ(entry.MetaText(), &element.Text());
        // A score that neither concept supplies, so that keeping it and overwriting it can be told
        // apart.
        entry.SetSentimentScore(0.3, nullptr);

        FakeThesaurusEntry city("pittsburgh_pa", TS_Ontology(TS_Ontology::LOCATION, TS_UString("city")));
        (entry.*op.op)(&city);
        EXPECT_EQ(entry.ThesaurusEntry(), &city) << op.name;
        EXPECT_EQ(element.Text(), TS_UString("pittsburgh_pa"));
        EXPECT_EQ(entry.Ontology().Type(), TS_Ontology::LOCATION);
        EXPECT_EQ(entry.Ontology().ID(), TS_UString("city"));
        // Still the element's own text after the replacement, so the meta text follows the concept
        // without a separate update.
        EXPECT_EQ(entry.MetaText(), &element.Text());
        EXPECT_EQ(*entry.MetaText(), TS_UString("pittsburgh_pa"));
        // No affect mean: the score stays.
        EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), 0.3);

        // A second replacement on the same entry. This concept has a mean but no class, the
        // reverse of the first.
        FakeThesaurusEntry sad("sad");
        sad.SetAffectMean(-0.5);
        (entry.*op.op)(&sad);
        EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), -0.5);
        // The class is taken even when the concept has none: LOCATION and its ID "city" are
        // dropped and not kept from the earlier replacement. The score differs, as it moves only
        // when a mean is set.
        EXPECT_EQ(entry.Ontology().Type(), TS_Ontology::UNKNOWN);
        EXPECT_FALSE(entry.Ontology().HasID());
        EXPECT_EQ(*entry.MetaText(), TS_UString("sad"));
    }
}

TEST(TSTextEntry, FailedReplacementChangesNothing)
{
    // Carries a class and a mean of 0.9, so that a refused replacement which had already copied
    // either would show in the checks below.
    FakeThesaurusEntry concept("concept", TS_Ontology(TS_Ontology::AGENT));
    concept.SetAffectMean(0.9);
    for (const NamedOp& op : kAllOps) {
        // Null thesaurus entry.
        TS_EntryElement element(TS_UString("word"));
        TS_TextEntry entry(element);
        // A non-zero start shows both kinds of leak: Universal would clear this bit and give 0x4,
        // while Modulator would add to it and give 0x210.
        entry.SetFlags(0x10);
        entry.SetSentimentScore(0.1, nullptr);
        try {
            (entry.*op.op)(nullptr);
            // FAIL returns from the whole test function, so the remaining operations are not tried
            // once one accepts null.
            FAIL() << op.name;
        } catch (const TS_Exception& e) {
            EXPECT_EQ(std::string(e.FormattedDescription()), "<TESSARIN ERROR>:Thesaurus entry is null\n");
        }
        EXPECT_EQ(entry.Flags(), 0x10u);
        EXPECT_EQ(element.Text(), TS_UString("word"));
        EXPECT_EQ(entry.Ontology().Type(), TS_Ontology::UNKNOWN);
        EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), 0.1);
        EXPECT_EQ(entry.ThesaurusEntry(), nullptr);

        // A space element refuses every replacement.
        TS_SpaceElement space;
        TS_TextEntry spaceEntry(space);
        EXPECT_THROW((spaceEntry.*op.op)(&concept), TS_Exception) << op.name;
        // The entry must not record the concept, class, score or flag when its element refuses the
        // text, or it would claim a replacement that never took place.
        EXPECT_EQ(spaceEntry.Flags(), 0u);
        EXPECT_EQ(spaceEntry.ThesaurusEntry(), nullptr);
        EXPECT_EQ(spaceEntry.Ontology().Type(), TS_Ontology::UNKNOWN);
        EXPECT_DOUBLE_EQ(spaceEntry.SentimentScore(nullptr), 0.0);
        // An ASSERT, since the next line dereferences the pointer.
        ASSERT_NE(spaceEntry.MetaText(), nullptr);
        EXPECT_EQ(*spaceEntry.MetaText(), TS_UString(" "));
    }
}

TEST(TSTextEntry, SetThesaurusEntryOnlyRecordsAndScores)
{
    TS_EntryElement element(TS_UString("word"));
    // TASK with ID "job" differs from the concept's BELIEF, so a class copied by the setter would
    // be noticed.
    TS_TextEntry entry(element, TS_Ontology(TS_Ontology::TASK, TS_UString("job")));
    FakeThesaurusEntry happy("happy", TS_Ontology(TS_Ontology::BELIEF));
    happy.SetAffectMean(0.8);
    entry.SetThesaurusEntry(&happy);
    EXPECT_EQ(entry.ThesaurusEntry(), &happy);
    EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), 0.8);
    EXPECT_EQ(entry.Ontology().Type(), TS_Ontology::TASK);
    EXPECT_EQ(entry.Ontology().ID(), TS_UString("job"));
    EXPECT_EQ(element.Text(), TS_UString("word"));
    EXPECT_EQ(entry.Flags(), 0u);
    // Null is accepted here, unlike in the replace operations. It drops the pointer but keeps the
    // score of 0.8 taken earlier, so clearing the entry does not undo its effect.
    entry.SetThesaurusEntry(nullptr);
    EXPECT_EQ(entry.ThesaurusEntry(), nullptr);
    EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), 0.8);
}

TEST(TSTextEntry, ThesaurusFactsWithAndWithoutEntry)
{
    test::RegisterStandardAttributeProfiles();
    TS_EntryElement element(TS_UString("Paris"));
    TS_TextEntry entry(element);
    // With no thesaurus entry the questions answer with defaults instead of failing; only
    // Attributes() returns null, so its callers must check.
    EXPECT_EQ(entry.NodeTypeString(), TS_UString("generic"));
    EXPECT_DOUBLE_EQ(entry.AffectMean(), 0.0);
    EXPECT_FALSE(entry.HasAffectMean());
    EXPECT_FALSE(entry.HasValidAttributes());
    EXPECT_EQ(entry.Attributes(), nullptr);
    EXPECT_FALSE(entry.UniversalTranslationReplaceDelete());

    FakeThesaurusEntry paris("paris", TS_Ontology(TS_Ontology::LOCATION));
    paris._node_type = TS_NodeType(TS_NodeType::SPECIFIC);
    entry.UniversalThesaurusReplace(&paris);
    // Attributes only once the entry has some.
    EXPECT_EQ(entry.Attributes(), nullptr);
    EXPECT_FALSE(entry.HasAffectMean());
    // Changed after the replacement on purpose: the entry keeps a pointer and asks the concept
    // again at each call, so the new facts show without another replacement.
    paris._attributes.SetAttribute(TS_ThesaurusFields::TF_COUNTRY, TS_UString("France"));
    paris.SetAffectMean(0.25);
    paris._replace_delete = true;
    EXPECT_EQ(entry.NodeTypeString(), TS_UString("specific"));
    EXPECT_TRUE(entry.HasValidAttributes());
    // The address matches the concept's own map, so the caller gets a view of it and not a copy.
    // ASSERT stops the test before the lookup below if the pointer is null.
    ASSERT_EQ(entry.Attributes(), &paris._attributes.Attributes());
    EXPECT_EQ(entry.Attributes()->at(TS_ThesaurusFields::TF_COUNTRY)->Value(), TS_UString("France"));
    EXPECT_TRUE(entry.HasAffectMean());
    EXPECT_DOUBLE_EQ(entry.AffectMean(), 0.25);
    EXPECT_TRUE(entry.UniversalTranslationReplaceDelete());
}

TEST(TSTextEntry, OriginSentimentRecords)
{
    TS_Origin alice(TS_UString("Alice"), TS_Ontology(TS_Ontology::AGENT));
    TS_Origin bob(TS_UString("Bob"), TS_Ontology(TS_Ontology::AGENT));
    TS_EntryElement element(TS_UString("good"));
    TS_TextEntry entry(element);

    entry.CreateOriginSentimentEntry(&alice);
    // Registration alone gives a readable record of zeros.
    EXPECT_DOUBLE_EQ(entry.SentimentScore(&alice), 0.0);
    EXPECT_DOUBLE_EQ(entry.Uncertainty(&alice), 0.0);
    entry.SetSentimentScore(0.4, &alice);
    entry.SetUncertainty(0.05, &alice);
    // A second registration keeps the record as it is.
    entry.CreateOriginSentimentEntry(&alice);
    EXPECT_DOUBLE_EQ(entry.SentimentScore(&alice), 0.4);
    EXPECT_DOUBLE_EQ(entry.Uncertainty(&alice), 0.05);

    entry.SetSentimentScore(0.7, nullptr);
    entry.SetUncertainty(0.2, nullptr);
    EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), 0.7);
    EXPECT_DOUBLE_EQ(entry.Uncertainty(nullptr), 0.2);
    // The whole text and the origin keep separate records: writing 0.7 and 0.2 under null leaves
    // Alice's 0.4 and 0.05 as they were.
    EXPECT_DOUBLE_EQ(entry.SentimentScore(&alice), 0.4);
    EXPECT_DOUBLE_EQ(entry.TextEntrySentiment(&alice).Uncertainty(), 0.05);

    // Bob was never registered: the writer throws quietly, the reader logs
    // the entry and the origin first.
    {
        LogCapture log;
        try {
            entry.SetSentimentScore(0.1, &bob);
            FAIL() << "no exception";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(std::string(e.FormattedDescription()),
                      "<TESSARIN ERROR>:There was no sentiment score for the text entry and origin");
        }
        // The writer leaves the log empty, so for an unregistered origin the exception is the only
        // sign of the failure.
        EXPECT_EQ(log.Text(), "");
    }
    {
        LogCapture log;
        try {
            entry.SentimentScore(&bob);
            FAIL() << "no exception";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(std::string(e.FormattedDescription()),
                      "<TESSARIN ERROR>:There was no sentiment score for the text entry and origin");
        }
        EXPECT_EQ(log.Text(),
                  "<TESSARIN ERROR>: There was no sentiment score for the text entry good unknown "
                  "[id:unknown] and origin ID:Bob Ontology:agent [id:agent] Type:\n\n");
    }
}

TEST(TSTextEntry, OriginSentimentWithoutAnyRecord)
{
    TS_Origin alice(TS_UString("Alice"), TS_Ontology(TS_Ontology::AGENT));
    TS_EntryElement element(TS_UString("good"));
    TS_TextEntry entry(element);
    const std::string message = "Sentiment map not initialized yet an origin sentiment was requested";
    // Runs one call and checks both the exception and the log. With no record at all the setters
    // log as well, unlike a setter whose entry has records for other origins.
    auto expectFailure = [&](auto call) {
        LogCapture log;
        try {
            call();
            // ADD_FAILURE does not return, so the log is still compared when the call fails to
            // throw.
            ADD_FAILURE() << "no exception";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(std::string(e.FormattedDescription()), "<TESSARIN ERROR>:" + message);
        }
        // The logged form has a space after the colon and a line feed at the end; the exception's
        // text has neither.
        EXPECT_EQ(log.Text(), "<TESSARIN ERROR>: " + message + "\n");
    };
    expectFailure([&] { entry.SentimentScore(&alice); });
    expectFailure([&] { entry.Uncertainty(&alice); });
    expectFailure([&] { entry.SetSentimentScore(0.5, &alice); });
    expectFailure([&] { entry.SetUncertainty(0.5, &alice); });
    // The whole text never fails.
    EXPECT_DOUBLE_EQ(entry.SentimentScore(nullptr), 0.0);
}

TEST(TSTextEntry, Printers)
{
    TS_EntryElement hi(TS_UString("Hi"));
    TS_EntryElement there(TS_UString("there"));
    TS_TextEntry first(hi, TS_Ontology(TS_Ontology::AGENT, TS_UString("person")));
    TS_TextEntry second(there);
    std::ostringstream one;
    one << first;
    EXPECT_EQ(one.str(), "Hi agent [id:person]");

    std::ostringstream list;
    list << std::vector<TS_TextEntry*>{&first, &second};
    // A list prints the texts with nothing between them and without their classes, so "Hi" and
    // "there" run together.
    EXPECT_EQ(list.str(), " [ Hithere ] ");
    std::ostringstream empty;
    empty << std::vector<TS_TextEntry*>{};
    // Two blanks remain between the brackets, one from the opening " [ " and one from the closing
    // " ] ".
    EXPECT_EQ(empty.str(), " [  ] ");
}

TEST(TSTextEntry, DeletingAnEntryLeavesWhatItPointsAt)
{
    TS_Origin alice(TS_UString("Alice"), TS_Ontology(TS_Ontology::AGENT));
    TS_EntryElement element(TS_UString("word"));
    FakeThesaurusEntry concept("concept");
    // On the heap, so that the entry can be destroyed before the objects it refers to and these
    // can be read afterwards.
    auto* entry = new TS_TextEntry(element);
    entry->UniversalThesaurusReplace(&concept);
    entry->CreateOriginSentimentEntry(&alice);
    delete entry;
    // Still alive (a use after free would fail under the address sanitizer).
    EXPECT_EQ(element.Text(), TS_UString("concept"));
    EXPECT_EQ(concept.ConceptTo().Text(), TS_UString("concept"));
    EXPECT_EQ(alice.Name(), TS_UString("Alice"));
}
