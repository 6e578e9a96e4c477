// The corpus post-processor: after all input files are mapped it adds to
// every full concept table, line by line, the total of the line's count
// (its 26th field) over all lines of all tables that share the line's key
// (its first two fields: the concept and its thesaurus source text).
#ifndef POST_PROCESSOR_TSPP_POST_PROCESSOR_H
#define POST_PROCESSOR_TSPP_POST_PROCESSOR_H

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_ustring.h"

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

// One distinct key with its corpus total. The key texts are the UTF-8 of
// the line's first two fields, as the table holds them (a well-formed line's
// own bytes, or its decoded fields encoded again), so that a line is looked
// up without converting it; they are not owned.
class TSPP_UniqueConcept : public TSPP_Base {
public:
    TSPP_UniqueConcept(std::string_view first, std::string_view second) : _first(first), _second(second) {}
    ~TSPP_UniqueConcept() override = default;

    std::string_view _first;
    std::string_view _second;
    // Wider than a count of one table needs, so a large corpus cannot overflow it.
    std::int64_t _total = 0;
};

// 64-bit FNV-1a over the bytes of the first text, then the second.
struct TSPP_UniqueConceptHash {
    std::uint64_t operator()(const TSPP_UniqueConcept* concept) const;
};

// Both texts equal, byte for byte.
struct TSPP_UniqueConceptCompare {
    bool operator()(const TSPP_UniqueConcept* a, const TSPP_UniqueConcept* b) const;
};

// The distinct keys of tables with their corpus totals, packed: a key's two
// texts and its total lie in one record of a block of records, and an
// open-addressing table of slots (a key's hash and where its record lies)
// finds them. A key costs its bytes and about 40 more, so that a corpus of
// 10^7 distinct keys (record files whose every record has an origin of its
// own) is summed in some hundreds of megabytes; the records never move.
class TSPP_ConceptTotals {
public:
    TSPP_ConceptTotals() = default;
    TSPP_ConceptTotals(const TSPP_ConceptTotals&) = delete;
    TSPP_ConceptTotals& operator=(const TSPP_ConceptTotals&) = delete;

    // Adds `total` to the key's total; a new key starts at 0.
    void Add(std::string_view first, std::string_view second, std::int64_t total);
    // The key's total; false when the key is not there.
    bool Find(std::string_view first, std::string_view second, std::int64_t& total) const;
    // Adds every key of `other` to these, and empties `other` (whose records
    // are taken over whole when these are empty).
    void Merge(TSPP_ConceptTotals& other);
    std::size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    void Clear();
    void Swap(TSPP_ConceptTotals& other) noexcept;

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t record = 0;  // 0: empty; else the record's block << 32 | its offset, plus 1
    };
    // The record of a slot's value: its total, then its two lengths and texts.
    char* Record(std::uint64_t record) const;
    std::uint64_t NewRecord(std::string_view first, std::string_view second, std::int64_t total);
    // The slot of the key, or of the empty slot where it would go.
    std::size_t Probe(std::uint64_t hash, std::string_view first, std::string_view second) const;
    void Grow();

    std::vector<Slot> _slots;  // a power of two of them, at most three quarters used
    std::vector<std::unique_ptr<char[]>> _blocks;
    std::size_t _block_used = 0;      // bytes used of the last block
    std::size_t _block_capacity = 0;  // its size
    std::size_t _size = 0;
};

// One table. It is never held in memory whole: it is read line by line
// once to sum its counts and once more to rewrite it.
class TSPP_TSFormatFile : public TSPP_Base {
public:
    // A line, without its line end, as UTF-8: its text (`_text_bytes`), its
    // number of fields, its key's two fields and its fields with the tabs
    // between them (`_fields_bytes`). A well-formed line is read as its
    // bytes, the spans pointing into it; any other is decoded first (its bad
    // bytes become U+FFFD), split as text into `_fields` and `_text`, and
    // encoded again into `_utf8` (each field, also listed in `_bytes`),
    // `_text_utf8` and `_joined`. The storage is reused from line to line.
    struct Line {
        std::string_view _text_bytes;
        std::size_t _field_count = 0;
        std::string_view _first;
        std::string_view _second;
        std::string_view _fields_bytes;
        // Read as its bytes: the fields are spans of `_text_bytes`, a tab
        // between each and the next.
        bool _as_bytes = false;
        std::vector<std::string_view> _bytes;
        std::vector<TS_UString*> _fields;
        TS_UString _text;
        std::vector<std::unique_ptr<TS_UString>> _store;
        std::vector<std::string> _utf8;
        std::string _text_utf8;
        std::string _joined;
    };

    explicit TSPP_TSFormatFile(const HV_String& path) : _path(path) {}
    ~TSPP_TSFormatFile() override = default;

    // Reads the table, logging as the file loader does, and adds every
    // summed line's count to its key's total.
    void LoadFile(TSPP_ConceptTotals& totals);
    // Opens the table and logs its loading as LoadFile does, without
    // summing it: its sums were taken as it was written.
    void Open();
    // Splits `line` at its tabs into `fields` and trims the last field.
    void LoadLine(TS_UString& line, std::vector<TS_UString*>& fields);
    // Rewrites the table with each summed line's corpus total appended; a
    // line too short to carry a count is written back unchanged. The table
    // is read again and written to a temporary file beside it, which is
    // renamed into place.
    void WriteFile(const TSPP_ConceptTotals& totals);

    // Lines with at least this many fields carry a key and a count.
    static constexpr std::size_t kCountField = 25;
    static bool Summed(const Line& line) { return line._field_count > kCountField; }
    // The line's field `index` (below its field count).
    static std::string_view FieldOf(const Line& line, std::size_t index);

    HV_String _path;

private:
    // Splits the line's text into its fields the way LoadLine splits the
    // line with its line end, without copying the line first.
    static void SplitLine(Line& line, bool lineEnd);
    // The same split of a well-formed line's bytes, kept as the line's
    // field count and spans; false when the trim of its last field could
    // change the field (a blank or a character beyond ASCII at its edge),
    // which the split as text then does.
    static bool SplitBytes(std::string_view bytes, bool lineEnd, Line& line);
    // Calls `visit` with every line of the table, in file order.
    void ForEachLine(bool logLoading, const std::function<void(const Line&)>& visit);
};

// The sums of one full concept table, taken from its rows as its writer
// makes them, so that the corpus need not read the table back to sum it.
class TSPP_TableSums : public TSPP_Base {
public:
    TSPP_TableSums();
    TSPP_TableSums(const TSPP_TableSums&) = delete;
    TSPP_TableSums& operator=(const TSPP_TableSums&) = delete;
    ~TSPP_TableSums() override;

    // Adds a row as it goes to the table, without its line end, whose field
    // kCountField holds `count` (the writer's layout, which the reader's
    // field rules must find again). The row starts the table's file when
    // `atStart`. A row that the reader would not read back as written spoils
    // the sums: one with a zero byte (which ends the text) or a line feed,
    // one with fewer than three fields, or a file start that reads as a
    // byte-order mark (which the reader passes over).
    void AddRow(std::string_view row, std::int64_t count, bool atStart);
    // The sums no longer stand for the table (a failed write).
    void Spoil() { _spoiled = true; }
    bool Spoiled() const { return _spoiled; }

private:
    friend class TSPP_WrittenSums;
    TSPP_ConceptTotals _totals;
    bool _spoiled = false;
};

// The sums of the full tables written in this process and not yet summed
// by the corpus. The corpus takes them instead of reading the tables when
// they stand for exactly the tables it lists, each listed and written once
// and none spoiled; otherwise it reads every table as before.
class TSPP_WrittenSums : public TSPP_Base {
public:
    // A table at `path` was written whole, replacing what was there: its
    // sums join the others, moved there (`sums` is left empty), so that they
    // are never held twice. A spoiled table's spoils them all.
    static void Publish(const HV_String& path, TSPP_TableSums& sums);
    // A table was written that no sums stand for (rows appended to an
    // earlier file): the corpus reads every table.
    static void Spoil();
    // Moves the sums into `totals` (empty) and returns true when they stand
    // for exactly `paths`; forgets them either way.
    static bool Take(const std::vector<HV_String>& paths, TSPP_ConceptTotals& totals);
};

class TSPP_TSFormatCorpus : public TSPP_Base {
public:
    TSPP_TSFormatCorpus() = default;
    TSPP_TSFormatCorpus(const TSPP_TSFormatCorpus&) = delete;
    TSPP_TSFormatCorpus& operator=(const TSPP_TSFormatCorpus&) = delete;
    ~TSPP_TSFormatCorpus() override = default;

    // Adds the corpus totals to every listed table. A table that cannot be
    // rewritten (a full disk) is left as the mapping wrote it; after the
    // others, TS_InputRefusal names each such table with the system's
    // reason, a line each.
    void GenerateCorpusSums();
    // Reads every listed table once and sums its counts.
    void BuildCorpusSums();

    TSPP_ConceptTotals _totals;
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
std::int64_t TSPP_Count(std::string_view field);

std::ostream& operator<<(std::ostream& out, const TSPP_UniqueConcept& concept);

}  // namespace halvorn

#endif  // POST_PROCESSOR_TSPP_POST_PROCESSOR_H
