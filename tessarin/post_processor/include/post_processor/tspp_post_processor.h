// The corpus post-processor: after all input files are mapped it adds to
// every full concept table, line by line, the total of the line's count
// (its 26th field) over all lines of all tables that share the line's key
// (its first two fields: the concept and its thesaurus source text).
#ifndef POST_PROCESSOR_TSPP_POST_PROCESSOR_H
#define POST_PROCESSOR_TSPP_POST_PROCESSOR_H

#include <cstdint>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/ts_base.h"
#include "tessarin/ts_ustring.h"

namespace halvorn {

class TSPP_Base : public TS_Base {
public:
    ~TSPP_Base() override = default;
};

class TSPP_Settings : public TSPP_Base {
public:
    // The full concept tables of the run, in the order the mapping driver
    // appended them.
    static std::vector<HV_String> _ts_format_files;
    // Appends one full concept table (the mapping driver, under its file-map lock).
    static void AddTSFormatFile(const HV_String& path) { _ts_format_files.push_back(path); }
};

// One distinct key with its corpus total. The key texts are borrowed from
// the first line that held the key.
class TSPP_UniqueConcept : public TSPP_Base {
public:
    TSPP_UniqueConcept(const TS_UString* first, const TS_UString* second) : _first(first), _second(second) {}
    ~TSPP_UniqueConcept() override = default;

    const TS_UString* _first;
    const TS_UString* _second;
    // Wider than a count of one table needs, so a large corpus cannot overflow it.
    std::int64_t _total = 0;
};

// 64-bit FNV-1a over the code units of the first text, then the second.
struct TSPP_UniqueConceptHash {
    std::uint64_t operator()(const TSPP_UniqueConcept* concept) const;
};

// Both texts equal, code unit for code unit.
struct TSPP_UniqueConceptCompare {
    bool operator()(const TSPP_UniqueConcept* a, const TSPP_UniqueConcept* b) const;
};

using TSPP_UniqueConceptSet =
    std::unordered_set<const TSPP_UniqueConcept*, TSPP_UniqueConceptHash, TSPP_UniqueConceptCompare>;

// One loaded table: its lines split into fields.
class TSPP_TSFormatFile : public TSPP_Base {
public:
    // A line: its fields (owned) and the text as read, without its line end.
    struct Line {
        std::vector<TS_UString*> _fields;
        TS_UString _text;
    };

    TSPP_TSFormatFile() = default;
    TSPP_TSFormatFile(const TSPP_TSFormatFile&) = delete;
    TSPP_TSFormatFile& operator=(const TSPP_TSFormatFile&) = delete;
    ~TSPP_TSFormatFile() override;

    void LoadFile(const HV_String& path);
    // Splits `line` at its tabs into `fields` and trims the last field.
    void LoadLine(TS_UString& line, std::vector<TS_UString*>& fields);
    // Rewrites the table with each summed line's corpus total appended; a
    // line too short to carry a count is written back unchanged. The table
    // is written to a temporary file beside it and renamed into place.
    void WriteFile(TSPP_UniqueConceptSet& concepts);

    // Lines with at least this many fields carry a key and a count.
    static constexpr std::size_t kCountField = 25;
    static bool Summed(const Line& line) { return line._fields.size() > kCountField; }

    std::vector<Line*> _lines;  // owned, in file order
    HV_String _path;
};

class TSPP_TSFormatCorpus : public TSPP_Base {
public:
    TSPP_TSFormatCorpus();
    TSPP_TSFormatCorpus(const TSPP_TSFormatCorpus&) = delete;
    TSPP_TSFormatCorpus& operator=(const TSPP_TSFormatCorpus&) = delete;
    // Deletes the tables, then the keys.
    ~TSPP_TSFormatCorpus() override;

    void GenerateCorpusSums();
    void LoadFiles();
    void BuildCorpusSums();

    std::vector<TSPP_TSFormatFile*> _files;  // owned
    TSPP_UniqueConceptSet _concepts;          // owned
};

class TSPP_Engine : public TSPP_Base {
public:
    void Run();
};

class TS_PostProcessor : public TSPP_Base {
public:
    static void Run();
};

// The count of a field as C's atoi reads its UTF-8 form (0 without digits).
std::int64_t TSPP_Count(const TS_UString& field);

std::ostream& operator<<(std::ostream& out, const TSPP_UniqueConcept& concept);

}  // namespace halvorn

#endif  // POST_PROCESSOR_TSPP_POST_PROCESSOR_H
