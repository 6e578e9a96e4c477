/*
 * Holds a row of compiled ICU expressions and matches it against consecutive text entries,
 * reporting how many entries the run covers, or 0. The overloads for a single entry or text try
 * only the first expression. A matcher keeps state between calls, so the overloads that run one
 * take the lock, and Matches counts on its caller holding it.
 */
#include "tessarin/thesauri/ts_rx_element.h"

#include <memory>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/language/ts_text_entry.h"

namespace halvorn {

namespace {
// An expression spelled exactly like this is not run against a single entry; it takes every entry
// up to the next white space.
const TS_UString kRestOfWord("(\\S+)");
}  // namespace

TS_RxElement::TS_RxElement(const std::vector<TS_UString*>& expressions, std::uint32_t flags) {
    GenerateMatchers(expressions, flags);
}

TS_RxElement::~TS_RxElement() {
    for (icu::RegexMatcher* m : _matchers) delete m;
}

void TS_RxElement::GenerateMatchers(const std::vector<TS_UString*>& expressions, std::uint32_t flags) {
    for (const TS_UString* expression : expressions) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(new icu::RegexMatcher(*expression, flags, status));
        if (U_FAILURE(status)) {
            // The destructor does not run when the constructor throws, so the matchers made so far
            // are freed here.
            for (icu::RegexMatcher* m : _matchers) delete m;
            _matchers.clear();
            throw TS_Exception(__LINE__, __FILE__, "Failed to compile regex %s\n", u_errorName(status));
        }
        _matchers.push_back(matcher.release());
        // Kept in step with the matchers: index k means the same expression in both.
        _rest_of_word.push_back(*expression == kRestOfWord);
    }
}

bool TS_RxElement::Matches(std::size_t k, const TS_UString& text) {
    icu::RegexMatcher& matcher = *_matchers[k];
    // ICU refers to the text instead of copying it, so the text must live until the match is done.
    matcher.reset(text);
    UErrorCode status = U_ZERO_ERROR;
    // The whole text has to match: the pattern "a" does not accept "ab".
    const bool matched = matcher.matches(status);
    if (U_FAILURE(status)) {
        HV_LogLine() << "Regex matches(status) failed! error: " << u_errorName(status);
        return false;
    }
    return matched;
}

unsigned TS_RxElement::Match(const std::vector<TS_TextEntry*>& entries, unsigned position) {
    const std::size_t n = _matchers.size();
    const std::size_t size = entries.size();
    // Each expression needs an entry and one more must follow: two expressions at position 3 need
    // at least 6 entries.
    if (n == 0 || size < position + n + 1) return 0;
    std::lock_guard<std::mutex> lock(_lock);
    unsigned count = 0;
    std::size_t i = position;
    for (std::size_t k = 0; k < n; ++k, ++i) {
        if (i >= size) return 0;
        const TS_Element& element = *entries[i]->Element();
        if (_rest_of_word[k]) {
            const unsigned j = ToWhiteSpace(entries, static_cast<unsigned>(i));
            count += static_cast<unsigned>(j - i);
            // Left on the white space, so the loop's increment steps over it. With foo, bar, a
            // blank and x, the count is 3 after this expression and the next one is tried on x.
            i = j;
            // The white-space entry that ends the word belongs to the run when
            // further expressions follow it.
            if (k + 1 < n && i < size) ++count;
            continue;
        }
        if (Matches(k, element.Text()) || Matches(k, element.OriginalText()))
            ++count;
        else
            return 0;
    }
    // At least one entry follows the run.
    if (count == 0 || position + count >= size) return 0;
    return count;
}

bool TS_RxElement::Match(const TS_TextEntry& entry, bool caseFlag) {
    // Takes no lock itself: the text overload locks, and a std::mutex cannot be locked twice by
    // one thread.
    return Match(entry.Element()->Text(), caseFlag) || Match(entry.Element()->OriginalText(), caseFlag);
}

bool TS_RxElement::Match(const TS_UString& text, bool /*caseFlag*/) {
    if (_matchers.empty()) return false;
    std::lock_guard<std::mutex> lock(_lock);
    return Matches(0, text);
}

// Gives the number of entries when no white space follows. Match then returns 0, since its run may
// not reach the end.
unsigned TS_RxElement::ToWhiteSpace(const std::vector<TS_TextEntry*>& entries, unsigned position) {
    for (std::size_t i = position; i < entries.size(); ++i)
        if (entries[i]->Element()->Text().IsWhiteSpace()) return static_cast<unsigned>(i);
    return static_cast<unsigned>(entries.size());
}

}  // namespace halvorn
