/*
 * Hashes and compares thesaurus entries by one key, the text of their first concept-from element,
 * for use in hashed containers; hashing and equality both go through Key, so equal entries hash
 * alike.
 */
#include "tessarin/thesauri/ts_thesaurus_entry_hash.h"

#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"

namespace halvorn {

std::uint64_t TS_ThesaurusEntrySingleHash::Hash(const TS_UString& key) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const int32_t n = key.length();
    for (int32_t i = 0; i < n; ++i) {
        // Multiply comes before xor for each character, and an empty key returns the starting
        // value.
        hash *= 0x100000001B3ull;
        hash ^= static_cast<std::uint64_t>(key.charAt(i));
    }
    return hash;
}

const TS_UString& TS_ThesaurusEntrySingleHash::Key(const TS_ThesaurusEntry& entry) {
    const TS_Element& first = *entry.ConceptFrom().Elements().at(0);
    // Switching this setting while a container holds entries would change their keys and leave
    // them in the wrong buckets.
    return TS_Settings::_enable_case_sensitive_thesaurus ? first.Text() : first.LCText();
}

std::size_t TS_ThesaurusEntrySingleHash::operator()(const TS_ThesaurusEntry* entry) const {
    return static_cast<std::size_t>(Hash(Key(*entry)));
}

bool TS_ThesaurusEntrySingleCompare::operator()(const TS_ThesaurusEntry* a, const TS_ThesaurusEntry* b) const {
    return TS_ThesaurusEntrySingleHash::Key(*a) == TS_ThesaurusEntrySingleHash::Key(*b);
}

}  // namespace halvorn
