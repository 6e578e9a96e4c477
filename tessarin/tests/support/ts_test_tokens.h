// Text entries over exactly the tokens given, for stages whose tests need a
// token split the tokenizer would not make.
#ifndef TESSARIN_TESTS_TS_TEST_TOKENS_H
#define TESSARIN_TESTS_TS_TEST_TOKENS_H

#include <string>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/language/ts_text_entry.h"

namespace halvorn {
namespace test {

class TestTokens {
public:
    explicit TestTokens(const std::vector<std::string>& tokens) {
        for (const std::string& t : tokens) {
            _elements.push_back(TS_ElementFactory::CreateElement(TS_UString(t)));
            entries.push_back(new TS_TextEntry(*_elements.back()));
        }
    }
    TestTokens(const TestTokens&) = delete;
    TestTokens& operator=(const TestTokens&) = delete;
    ~TestTokens() {
        for (TS_TextEntry* e : entries) delete e;
        TS_Element::FreePtrVec(_elements);
    }
    std::string At(unsigned i) const { return static_cast<std::string>(entries.at(i)->Element()->Text()); }

    std::vector<TS_TextEntry*> entries;

private:
    std::vector<TS_Element*> _elements;
};

}  // namespace test
}  // namespace halvorn

#endif
