// Typo and contraction lists: comma-separated pairs of a wrong form and its
// correction (or a contraction and its expansion) after a header line.
#ifndef TESSARIN_TS_TYPOS_H
#define TESSARIN_TS_TYPOS_H

#include <unordered_set>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_typo.h"

namespace halvorn {

class TS_Typos : public TS_Base {
public:
    // Opens the file now: a missing one throws the HV_Exception of HV_File.
    TS_Typos(const HV_String& path, bool encrypted);
    TS_Typos(const TS_Typos&) = delete;
    TS_Typos& operator=(const TS_Typos&) = delete;
    ~TS_Typos() override;

    // Reads and parses the file; an empty file throws.
    void Load();
    // Skips the header; the first pair of a key wins.
    void ParseEntries(const TS_UString& text);
    // The pair whose wrong form equals `word` ignoring case, or null.
    const TS_Typo* Find(const TS_UString& word) const;

    std::size_t Size() const { return _entries.size(); }
    const HV_String& Path() const { return _file.Path(); }

private:
    HV_File _file;
    std::unordered_set<TS_Typo*, TS_TypoHash, TS_TypoCompare> _entries;
    bool _encrypted;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TYPOS_H
