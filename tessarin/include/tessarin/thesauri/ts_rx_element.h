// One compiled line of a regular-expression list: one ICU expression per
// tab-separated field, each matched against one text entry in turn. The
// line is shared by every engine thread; its mutex serialises the matchers,
// which keep the state of their current match.
#ifndef TESSARIN_TS_RX_ELEMENT_H
#define TESSARIN_TS_RX_ELEMENT_H

#include <unicode/regex.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_TextEntry;

class TS_RxElement : public TS_Base {
public:
    // Compiles every expression with `flags` (0: case-sensitive, default
    // syntax); a bad one throws TS_Exception "Failed to compile regex %s\n".
    explicit TS_RxElement(const std::vector<TS_UString*>& expressions, std::uint32_t flags = 0);
    TS_RxElement(const TS_RxElement&) = delete;
    TS_RxElement& operator=(const TS_RxElement&) = delete;
    ~TS_RxElement() override;

    // Number of entries the line covers from `position`, 0 for no match. An
    // entry must follow the run. "(\S+)" takes the rest of the word; when
    // further expressions follow, the white-space entry ending the word is
    // passed over and counted, so the count is the run's length.
    unsigned Match(const std::vector<TS_TextEntry*>& entries, unsigned position);
    // The first expression against the whole current, then original text.
    bool Match(const TS_TextEntry& entry, bool caseFlag);
    // The first expression against the whole text (the flag is not used).
    bool Match(const TS_UString& text, bool caseFlag);
    // First entry at or after `position` whose current text is white space,
    // or the number of entries.
    static unsigned ToWhiteSpace(const std::vector<TS_TextEntry*>& entries, unsigned position);

    std::size_t Size() const { return _matchers.size(); }

private:
    void GenerateMatchers(const std::vector<TS_UString*>& expressions, std::uint32_t flags);
    // Whole-text match of matcher k; an ICU error is logged and is no match.
    bool Matches(std::size_t k, const TS_UString& text);

    std::vector<icu::RegexMatcher*> _matchers;
    std::vector<bool> _rest_of_word;
    std::mutex _lock;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_RX_ELEMENT_H
