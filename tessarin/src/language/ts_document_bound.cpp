#include "tessarin/language/ts_document_bound.h"

#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/settings/ts_settings.h"

namespace halvorn {

TS_DocumentWordBound::TS_DocumentWordBound() : _limit(TS_Settings::_document_word_limit) {}

bool TS_DocumentWordBound::Add(const TS_UString& piece) {
    if (_passed) return false;
    const TS_TextParser::Counts counts = TS_TextParser::Count(piece, Left());
    _words += counts.words;
    if (counts.cut) _passed = true;
    return !_passed;
}

void TS_DocumentWordBound::Reset(std::uint64_t limit) {
    _limit = limit;
    _words = 0;
    _passed = false;
}

std::string TS_DocumentWordBound::Message(const std::string& path, std::uint64_t limit) {
    // Digits in groups of three, the way the README and the setting's users write it.
    std::string digits = std::to_string(limit);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return path + ": its text passes " + grouped + " words; the rest is not read";
}

}  // namespace halvorn
