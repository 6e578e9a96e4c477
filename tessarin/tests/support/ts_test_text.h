// Text entries made with the tokenizer, an engine whose current text has
// chosen languages, and a guard that restores the thesaurus settings.
#ifndef TESSARIN_TESTS_TS_TEST_TEXT_H
#define TESSARIN_TESTS_TS_TEST_TEXT_H

#include <string>
#include <vector>

#include "tessarin/run/ts_engine.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/language/ts_tokenizer.h"

namespace halvorn {
namespace test {

// The elements and text entries of one text, as the engine makes them.
class TestText {
public:
    explicit TestText(const std::string& text) {
        TS_TextParser::SymbolSeparator(TS_UString(text), _elements, true, true, true, true);
        for (TS_Element* e : _elements) entries.push_back(new TS_TextEntry(*e));
    }
    TestText(const TestText&) = delete;
    TestText& operator=(const TestText&) = delete;
    ~TestText() {
        for (TS_TextEntry* e : entries) delete e;
        TS_Element::FreePtrVec(_elements);
    }
    // The current texts of the entries that are not absorbed, joined.
    std::string Current() const {
        std::string out;
        for (const TS_TextEntry* e : entries)
            if (!e->HasFlag(TS_TextEntry::RemovedFlags)) out += static_cast<std::string>(e->Element()->Text());
        return out;
    }
    std::string At(unsigned i) const { return static_cast<std::string>(entries.at(i)->Element()->Text()); }

    std::vector<TS_TextEntry*> entries;

private:
    std::vector<TS_Element*> _elements;
};

// An engine whose current text has the given languages.
class TestEngine {
public:
    explicit TestEngine(std::vector<TS_Language::TS_Language_e> languages = {TS_Language::TL_ENGLISH})
        : _text({}, 0, nullptr) {
        _text.AddLanguages(languages);
        engine._input_texts.push_back(&_text);
        engine.SetCurInputText(&_text);
    }
    TS_Engine engine;

private:
    TS_InputText _text;
};

// Restores the thesaurus settings a test changes.
class SettingsGuard {
public:
    SettingsGuard()
        : _case(TS_Settings::_enable_case_sensitive_thesaurus),
          _perm(TS_Settings::_enable_proper_name_permutations),
          _handles(TS_Settings::_add_twitter_handles_as_agents) {}
    ~SettingsGuard() {
        TS_Settings::_enable_case_sensitive_thesaurus = _case;
        TS_Settings::_enable_proper_name_permutations = _perm;
        TS_Settings::_add_twitter_handles_as_agents = _handles;
    }

private:
    bool _case, _perm, _handles;
};

// Gives the test a universal thesaurus of its own, released at the end, so
// entries that refer to the test's files never outlive the test.
class UniversalThesaurusScope {
public:
    UniversalThesaurusScope() { _saved.swap(TS_Settings::_uthes); }
    ~UniversalThesaurusScope() {
        for (TS_Thesaurus* t : TS_Settings::_uthes) delete t;
        TS_Settings::_uthes.swap(_saved);
    }

private:
    std::vector<TS_Thesaurus*> _saved;
};

}  // namespace test
}  // namespace halvorn

#endif
