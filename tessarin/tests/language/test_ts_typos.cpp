/*
 * Loads typo and contraction lists from small CSV files and checks the repairs the tokenizer makes
 * with them. The fixture writes a list to a scratch directory, loads it and keeps ownership, while
 * the static vectors in TS_Settings just borrow the pointers and so must be emptied when a test
 * ends. Words under test are put last in a tokenized element vector, which the repair then changes
 * in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/language/ts_typos.h"
#include "test_support/process_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

std::string S(const TS_UString& t) { return static_cast<std::string>(t); }

std::vector<std::string> Texts(const std::vector<TS_Element*>& elements) {
    std::vector<std::string> out;
    for (const TS_Element* e : elements) out.push_back(S(e->Text()));
    return out;
}

class Typos : public ::testing::Test {
protected:
    // The pointer stays valid until the fixture goes: when _lists grows it moves the unique_ptrs,
    // not the lists, so two calls in one initializer list are fine.
    TS_Typos* Loaded(const std::string& name, const std::string& text) {
        _dir.write(name, text);
        _lists.emplace_back(new TS_Typos(HV_String(_dir.file(name)), false));
        _lists.back()->Load();
        return _lists.back().get();
    }
    void TearDown() override {
        TS_Settings::_typos.clear();
        TS_Settings::_contraction_expansions.clear();
        TS_Element::FreePtrVec(_elements);
    }
    // A list of elements ending in `word`.
    std::vector<TS_Element*>& Ending(const std::string& word) {
        // Later calls reuse the one vector, so the elements seen through an earlier reference are
        // freed here; teh, infront and other in one test all name _elements.
        TS_Element::FreePtrVec(_elements);
        TS_TextParser::SymbolSeparator(TS_UString("so " + word), _elements, false, false, true, false);
        return _elements;
    }

    ScratchDirectory _dir{"ts_typos"};
    LogCapture _log;
    std::vector<std::unique_ptr<TS_Typos>> _lists;
    std::vector<TS_Element*> _elements;
};

TEST_F(Typos, ParsingPairs) {
    TS_Typos& list = *Loaded("t.csv", "wrong,right\nteh,the\nTeh,The\ncant,can not\n\"a,b\",ab\nfiance,fianc\\u00e9\n\n");
    EXPECT_EQ(list.Size(), 4u);
    ASSERT_NE(list.Find(TS_UString("TEH")), nullptr);
    EXPECT_EQ(S(list.Find(TS_UString("teh"))->Text()), "teh");  // the first pair of a key wins
    EXPECT_EQ(Texts(list.Find(TS_UString("teh"))->Elements()), (std::vector<std::string>{"the"}));
    EXPECT_EQ(Texts(list.Find(TS_UString("cant"))->Elements()), (std::vector<std::string>{"can", " ", "not"}));
    ASSERT_NE(list.Find(TS_UString("a,b")), nullptr);
    EXPECT_EQ(Texts(list.Find(TS_UString("a,b"))->Elements()), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(Texts(list.Find(TS_UString("fiance"))->Elements()), (std::vector<std::string>{"fianc\u00e9"}));
    EXPECT_TRUE(std::regex_search(_log.Text(), std::regex("Parse Typos: [0-9]+ seconds\\n"))) << _log.Text();
}

TEST_F(Typos, HeaderOnlyEmptyAndMissingFiles) {
    EXPECT_EQ(Loaded("h.csv", "wrong,right\n")->Size(), 0u);
    _dir.write("e.csv", "");
    TS_Typos empty(HV_String(_dir.file("e.csv")), false);
    EXPECT_EQ(MessageOf([&] { empty.Load(); }).rfind("<TESSARIN ERROR>:Out of range", 0), 0u);
    // A missing file already fails in the constructor, whereas e.csv gets through it and fails in
    // Load.
    EXPECT_NE(MessageOf([&] { TS_Typos(HV_String(_dir.file("none.csv")), false); }).find("Failed to open file"),
              std::string::npos);
}

TEST_F(Typos, FixTyposReplacesAndAppends) {
    // The null list must be logged and passed over without stopping the search in the lists behind
    // it.
    TS_Settings::_typos = {nullptr, Loaded("a.csv", "w,r\nteh,the\ninfront,in front\n"),
                           Loaded("b.csv", "w,r\ninfront,in the front\nrecieve,receive\n")};
    std::vector<TS_Element*>& teh = Ending("teh");
    TS_TextParser::FixTypos(teh);
    ASSERT_EQ(teh.size(), 3u);
    EXPECT_EQ(S(teh[2]->Text()), "the");
    EXPECT_EQ(S(teh[2]->OriginalText()), "teh");
    EXPECT_TRUE(teh[2]->HasFlag(TS_Element::TypoFixedFlag));
    EXPECT_NE(_log.Text().find("typos null\n"), std::string::npos);

    // In both lists: the first repairs it, once.
    std::vector<TS_Element*>& infront = Ending("infront");
    TS_TextParser::FixTypos(infront);
    EXPECT_EQ(Texts(infront), (std::vector<std::string>{"so", " ", "in", " ", "front"}));
    // The word in takes over the element of the typo at index 2; the space and front are new
    // elements, hence the inserted flag on 3 and 4.
    EXPECT_TRUE(infront[3]->HasFlag(TS_Element::TypoInsertedFlag));
    EXPECT_TRUE(infront[3]->HasFlag(TS_Element::WhiteSpaceFlag));  // never a concept
    EXPECT_TRUE(infront[4]->HasFlag(TS_Element::TypoInsertedFlag));
    EXPECT_FALSE(infront[4]->HasFlag(TS_Element::WhiteSpaceFlag));

    std::vector<TS_Element*>& other = Ending("fine");
    TS_TextParser::FixTypos(other);
    EXPECT_EQ(Texts(other), (std::vector<std::string>{"so", " ", "fine"}));
    EXPECT_EQ(other[2]->Flags() & TS_Element::TypoFixedFlag, 0u);
    std::vector<TS_Element*> none;
    EXPECT_NE(MessageOf([&] { TS_TextParser::FixTypos(none); }), "");
}

TEST_F(Typos, ExpandContractionsLowerCasesTheKey) {
    TS_Settings::_contraction_expansions = {Loaded("c.csv", "c,e\ncan't,can not\n")};
    // The list holds can't, so the capital C finds it through the lower-cased key; the expansion
    // comes out as the list spells it, and the typed form survives in OriginalText.
    std::vector<TS_Element*>& cant = Ending("Can't");
    TS_TextParser::ExpandContractions(cant);
    EXPECT_EQ(Texts(cant), (std::vector<std::string>{"so", " ", "can", " ", "not"}));
    EXPECT_TRUE(cant[2]->HasFlag(TS_Element::ContractionExpandedFlag));
    EXPECT_TRUE(cant[3]->HasFlag(TS_Element::ContractionInsertedFlag));
    EXPECT_TRUE(cant[3]->HasFlag(TS_Element::WhiteSpaceFlag));
    EXPECT_TRUE(cant[4]->HasFlag(TS_Element::ContractionInsertedFlag));
    EXPECT_FALSE(cant[4]->HasFlag(TS_Element::WhiteSpaceFlag));
    for (unsigned k = 2; k < 5; ++k) EXPECT_EQ(S(cant[k]->OriginalText()), "Can't");
}

}  // namespace
