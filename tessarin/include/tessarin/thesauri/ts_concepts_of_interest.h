// Concepts-of-interest lists (network reductions): one regular expression
// per line; a concept qualifies when the first expression of a line matches
// its whole text. The first configured list restricts the per-concept
// tables; the networks are not filtered.
#ifndef TESSARIN_TS_CONCEPTS_OF_INTEREST_H
#define TESSARIN_TS_CONCEPTS_OF_INTEREST_H

#include <cstdint>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/thesauri/ts_rx_element.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_TextEntry;

class TS_ConceptsOfInterestEntry : public TS_RxElement {
public:
    using TS_RxElement::TS_RxElement;
};

class TS_ConceptsOfInterest : public TS_Base {
public:
    enum TS_ConceptsOfInterestSearchType_e : std::uint32_t {
        ORIGINAL_CONCEPT = 0,
        THESAURUS_REPLACEMENT = 1,
        ALL = 2
    };

    TS_ConceptsOfInterest(TS_ConceptsOfInterestSearchType_e searchType, const HV_String& path, bool encrypted);
    TS_ConceptsOfInterest(const TS_ConceptsOfInterest&) = delete;
    TS_ConceptsOfInterest& operator=(const TS_ConceptsOfInterest&) = delete;
    ~TS_ConceptsOfInterest() override;

    // A file that cannot be opened throws the HV_Exception of HV_File; any
    // failure while reading or parsing is logged and the lines read stay.
    void Load();
    // Skips the header; a line whose expression does not compile is logged
    // and skipped. Without the case-sensitive setting, expressions ignore case.
    void ParseEntries(const TS_UString& text);
    // The entry's current, original or (without the case-sensitive setting)
    // lower-case text matches the first expression of a line, wholly.
    bool Find(const TS_TextEntry& entry) const;

    TS_ConceptsOfInterestSearchType_e SearchType() const { return _search_type; }
    std::size_t Size() const { return _entries.size(); }

private:
    std::vector<TS_ConceptsOfInterestEntry*> _entries;
    TS_ConceptsOfInterestSearchType_e _search_type;
    TS_UString _path;
    bool _encrypted;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_CONCEPTS_OF_INTEREST_H
