// Proper-name endings ('s, s, -led, ...): the last word of a proper-name
// entry also matches a text word made of that word and a listed ending. One
// process-wide table, filled while the settings are read and read-only
// afterwards.
#ifndef TESSARIN_TS_PROPER_NAME_CONCATENATION_H
#define TESSARIN_TS_PROPER_NAME_CONCATENATION_H

#include <cstdint>
#include <unordered_set>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_ProperNameConcatenation;

// 64-bit FNV-1a over the UTF-16 code units of the ending.
struct TS_ProperNameConcatenationHash {
    std::size_t operator()(const TS_ProperNameConcatenation* p) const;
};
struct TS_ProperNameConcatenationCompare {
    bool operator()(const TS_ProperNameConcatenation* a, const TS_ProperNameConcatenation* b) const;
};

class TS_ProperNameConcatenation : public TS_Base {
public:
    // Owns its endings and deletes them when destroyed at program exit.
    class Table : public std::unordered_set<TS_ProperNameConcatenation*, TS_ProperNameConcatenationHash,
                                            TS_ProperNameConcatenationCompare> {
    public:
        Table() { max_load_factor(1.0f); }
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;
        ~Table();
    };

    explicit TS_ProperNameConcatenation(const TS_UString& text) : _text(text) {}
    ~TS_ProperNameConcatenation() override = default;

    const TS_UString& Text() const { return _text; }

    // Adds the endings of one file (one per line, trimmed; an empty line
    // lists the empty ending); a text already listed is kept once.
    static void Load(const HV_String& path, bool encrypted);
    static bool Initialized();
    // Exactly this text is listed (case-sensitive).
    static bool Find(const TS_UString& text);

    static Table _pncs;

private:
    TS_UString _text;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PROPER_NAME_CONCATENATION_H
