// Text elements: kinds, lower-case forms, replacement, comparison and lists.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"

using namespace halvorn;

namespace {

std::unique_ptr<TS_Element> Make(const TS_UString& text) {
    return std::unique_ptr<TS_Element>(TS_ElementFactory::CreateElement(text));
}

}  // namespace

TEST(TsElement, FactoryChoosesTheKind) {
    struct Case {
        TS_UString text;
        bool space;
    };
    const Case cases[] = {{" ", true}, {TS_UString(0x00A0), true}, {TS_UString(0x3000), true},
                          {"\t", false}, {"", false}, {"ab", false}};
    for (const Case& c : cases) {
        auto e = Make(c.text);
        EXPECT_EQ(dynamic_cast<TS_SpaceElement*>(e.get()) != nullptr, c.space) << static_cast<std::string>(c.text);
        EXPECT_EQ(e->Space(), c.space);
        if (c.space) {
            EXPECT_EQ(e->Text(), TS_UString(" "));  // whichever space was read
        }
        EXPECT_EQ(e->Flags(), 0u);
    }
}

TEST(TsElement, LowerCaseFormIsSharedOrOwned) {
    TS_EntryElement lower("abc");
    EXPECT_EQ(&lower.LCText(), &lower.Text());
    EXPECT_EQ(lower.Flags(), 0u);

    TS_EntryElement mixed("Abc");
    EXPECT_NE(&mixed.LCText(), &mixed.Text());
    EXPECT_EQ(mixed.LCText(), TS_UString("abc"));
    EXPECT_EQ(mixed.Flags(), TS_Element::OwnsLowerFlag);
    EXPECT_EQ(mixed.Flags(), 0x20u);
}

// Made from units read out of a larger text, an element is the one made
// from a string of those units: same text, lower-case form (shared or
// owned) and flags, for short and long words, capitals and non-ASCII text.
TEST(TsElement, ElementFromUnitsMatchesElementFromString) {
    const TS_UString texts[] = {"abc", "Abc", "U.S", "x", "Z", "don't", "3.14", "@name",
                                "Stra\u00DFe", "\u00C4rger", "\u00E9t\u00E9", "\u03A3\u03C3",
                                "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop",
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop", ""};
    for (const TS_UString& raw : texts) {
        const TS_UString text = raw.unescape();
        SCOPED_TRACE(static_cast<std::string>(text));
        // The units stand inside a longer text, as the tokenizer reads them.
        const TS_UString around = TS_UString("(") + text + TS_UString(")");
        const TS_EntryElement fromUnits(around.getBuffer() + 1, text.length());
        const TS_EntryElement fromString(text);
        EXPECT_EQ(fromUnits.Text(), text);
        EXPECT_EQ(fromUnits.OriginalText(), text);
        EXPECT_EQ(fromUnits.LCText(), fromString.LCText());
        EXPECT_EQ(&fromUnits.LCText() == &fromUnits.Text(),
                  &fromString.LCText() == &fromString.Text());
        EXPECT_EQ(fromUnits.Flags(), fromString.Flags());
    }
}

TEST(TsElement, Comparisons) {
    TS_EntryElement a("abc"), b("abc");
    b.SetFlag(TS_Element::PunctuationFlag);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.AllCaseCompare(b));  // through the title-case forms

    TS_EntryElement upper("ABC");
    EXPECT_FALSE(upper == a);
    EXPECT_TRUE(upper.AllCaseCompare(a));
    EXPECT_TRUE(upper.LCCompare(a));
    EXPECT_TRUE(upper.UCCompare(a));

    TS_UString tc;
    TS_EntryElement("new york").TCText(tc);
    EXPECT_EQ(tc, TS_UString("New York"));

    EXPECT_TRUE(upper < a);  // 'A' before 'a' in code-unit order
    EXPECT_TRUE(a > upper);
    EXPECT_FALSE(a < b);

    TS_SpaceElement s1, s2;
    EXPECT_TRUE(s1 == s2);
    EXPECT_TRUE(s1.UCCompare(s2));
    EXPECT_FALSE(s1 == a);
}

TEST(TsElement, ReplaceKeepsTheTextAsRead) {
    const TS_UString replacement("New_York");
    TS_EntryElement e("NYC");
    e.UniversalThesaurusReplace(replacement);
    EXPECT_EQ(&e.Text(), &replacement);
    EXPECT_EQ(e.OriginalText(), TS_UString("NYC"));
    EXPECT_EQ(e.LCText(), TS_UString("new_york"));

    const TS_UString lowerReplacement("nyc");
    e.TypoReplace(lowerReplacement);
    EXPECT_EQ(&e.LCText(), &lowerReplacement);
    EXPECT_FALSE(e.HasFlag(TS_Element::OwnsLowerFlag));

    // Reverse works on the stored text and returns to the unreplaced state.
    TS_EntryElement r("abc");
    r.DomainThesaurusReplace(replacement);
    r.SetFlag(TS_Element::EndOfSentenceFlag);
    r.Reverse();
    EXPECT_EQ(r.Text(), TS_UString("cba"));
    EXPECT_EQ(r.OriginalText(), TS_UString("cba"));
    EXPECT_EQ(r.Flags(), 0u);
    TS_EntryElement r2("Ab");
    r2.Reverse();
    EXPECT_EQ(r2.Text(), TS_UString("bA"));
    EXPECT_EQ(r2.Flags(), 0x20u);

    // SetText from the element's own lower-case copy.
    TS_EntryElement s("Word");
    s.SetFlag(TS_Element::ClauseEndFlag);
    s.SetText(s.LCText());
    EXPECT_EQ(s.Text(), TS_UString("word"));
    EXPECT_EQ(s.Flags(), 0u);
    EXPECT_EQ(&s.LCText(), &s.Text());
}

TEST(TsElement, SpaceElementsRefuseChanges) {
    TS_SpaceElement s;
    const TS_UString r("x");
    const char* expected = "<TESSARIN ERROR>:Cannot replace space";
    void (TS_Element::*replaces[])(const TS_UString&) = {
        &TS_Element::UniversalThesaurusReplace, &TS_Element::DomainThesaurusReplace,
        &TS_Element::ModulatorThesaurusReplace, &TS_Element::ConnectorThesaurusReplace,
        &TS_Element::NegationThesaurusReplace,  &TS_Element::EmoticonThesaurusReplace,
        &TS_Element::EmojiThesaurusReplace,     &TS_Element::TypoReplace,
        &TS_Element::ContractionReplace};
    for (auto op : replaces) {
        try {
            (s.*op)(r);
            ADD_FAILURE() << "no exception";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(e.FormattedDescription(), expected);
        }
    }
    try {
        s.TextEdit();
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:Spaces cannot be edited");
    }
    try {
        s.SetText(r);
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:Setting text on space");
    }
    s.Reverse();
    EXPECT_EQ(s.Text(), TS_UString(" "));
}

TEST(TsElement, CopiesOwnTheirText) {
    auto source = std::make_unique<TS_EntryElement>("Word");
    source->SetFlag(TS_Element::PunctuationFlag);
    std::unique_ptr<TS_Element> copy(TS_ElementFactory::CreateElement(*source));
    EXPECT_EQ(copy->Flags(), TS_Element::OwnsLowerFlag);  // the source's flags are not copied
    EXPECT_NE(&copy->Text(), &source->Text());
    source.reset();  // the copy outlives its source
    EXPECT_EQ(copy->Text(), TS_UString("Word"));
    EXPECT_EQ(copy->LCText(), TS_UString("word"));

    // A replacement owned elsewhere is shared, not copied.
    const TS_UString replacement("concept");
    TS_EntryElement replaced("w");
    replaced.ConnectorThesaurusReplace(replacement);
    TS_EntryElement shared(static_cast<const TS_Element&>(replaced));
    EXPECT_EQ(&shared.Text(), &replacement);
    EXPECT_EQ(shared.OriginalText(), TS_UString("w"));
}

TEST(TsElement, Lists) {
    std::vector<TS_Element*> source = {TS_ElementFactory::CreateElement(TS_UString("a")),
                                       TS_ElementFactory::CreateElement(TS_UString(" ")),
                                       TS_ElementFactory::CreateElement(TS_UString("B"))};
    std::vector<TS_Element*> target = {TS_ElementFactory::CreateElement(TS_UString("old"))};
    TS_Element::CopyElementVector(target, source);
    ASSERT_EQ(target.size(), 3u);
    EXPECT_TRUE(target == source);
    EXPECT_NE(dynamic_cast<TS_SpaceElement*>(target[1]), nullptr);
    target[0]->SetFlag(TS_Element::StartOfSentenceFlag);
    EXPECT_FALSE(target == source);

    std::ostringstream out;
    out << source << *source[2];
    EXPECT_EQ(out.str(), " [ a ]  [   ]  [ B ] B");

    std::vector<TS_Element*> shorter(source.begin(), source.begin() + 1);
    EXPECT_TRUE(TS_ElementPtrVecLengthSort(&source, &shorter));
    EXPECT_FALSE(TS_ElementPtrVecLengthSort(&shorter, &source));
    EXPECT_FALSE(TS_ElementPtrVecLengthSort(&source, &target));

    // Copying a list onto itself keeps its texts.
    TS_Element::CopyElementVector(target, target);
    EXPECT_EQ(target[2]->Text(), TS_UString("B"));

    TS_Element::CopyElementVector(target, {});
    EXPECT_TRUE(target.empty());
    TS_Element::FreePtrVec(source);
    EXPECT_TRUE(source.empty());
    TS_Element::FreePtrVec(source);
    EXPECT_TRUE(source.empty());
}
