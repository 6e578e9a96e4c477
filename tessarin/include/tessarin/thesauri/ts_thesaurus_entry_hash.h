// Key of the thesaurus entry tables: the first token of an entry, in lower
// case (or as written in case-sensitive mode), hashed with 64-bit FNV-1.
#ifndef TESSARIN_TS_THESAURUS_ENTRY_HASH_H
#define TESSARIN_TS_THESAURUS_ENTRY_HASH_H

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_ThesaurusEntry;

struct TS_ThesaurusEntrySingleHash {
    std::size_t operator()(const TS_ThesaurusEntry* entry) const;
    // FNV-1 (multiply, then exclusive-or) over the UTF-16 code units.
    static std::uint64_t Hash(const TS_UString& key);
    // The key text of an entry under the current case setting.
    static const TS_UString& Key(const TS_ThesaurusEntry& entry);
};

struct TS_ThesaurusEntrySingleCompare {
    bool operator()(const TS_ThesaurusEntry* a, const TS_ThesaurusEntry* b) const;
};

using TS_ThesaurusEntrySet =
    std::unordered_multiset<TS_ThesaurusEntry*, TS_ThesaurusEntrySingleHash, TS_ThesaurusEntrySingleCompare>;

}  // namespace halvorn

#endif  // TESSARIN_TS_THESAURUS_ENTRY_HASH_H
