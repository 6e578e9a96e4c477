// A CMap program as PDF files embed one: the code space ranges that split a
// shown string into codes, and the Unicode text of each code (the bfchar and
// bfrange entries of a /ToUnicode map). The bytes come from the file, so
// every count, length and range is bounded; what cannot be read is skipped
// and told in Problem().
#ifndef TESSARIN_TS_PDF_CMAP_H
#define TESSARIN_TS_PDF_CMAP_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvorn {

class TS_PDFCMap {
public:
    // A full map of two-byte codes has 65,536 entries; twice that leaves room
    // for maps that mix code lengths, and keeps a hostile map to a few MB.
    static constexpr std::size_t kMaxMappings = std::size_t(1) << 17;
    // The longest text of one code, in UTF-16 units (a ligature or an
    // abbreviation is a handful).
    static constexpr std::size_t kMaxTextUnits = 32;
    static constexpr std::size_t kMaxCodespaceRanges = 256;

    // Reads the program; at most `maxMappings` (and kMaxMappings) codes are
    // mapped.
    void Read(std::string_view program, std::size_t maxMappings = kMaxMappings);

    // The length in bytes (1 to 4) of the code at the start of `bytes` by the
    // code space ranges; 0 when the map declares none.
    unsigned CodeLength(const unsigned char* bytes, std::size_t size) const;
    bool HasCodespace() const { return !_ranges.empty(); }

    // The text of a code of `length` bytes; false when the map has none. A
    // one-byte code without an entry of its own is also looked up under its
    // two-byte form when the map's code space is two bytes: groff writes the
    // maps of its simple fonts so (<0000> <FFFF>, <00ad> <002d>), and
    // pdftotext reads them by the code's value.
    bool Text(std::uint32_t code, unsigned length, std::u16string_view& text) const;
    std::size_t Mappings() const { return _entries.size(); }

    // What was skipped while reading, for a log line; empty when nothing was.
    const std::string& Problem() const { return _problem; }

private:
    struct Range {
        unsigned length;
        unsigned char low[4];
        unsigned char high[4];
    };
    struct Entry {
        std::uint64_t key;  // length << 32 | code
        std::uint32_t offset;
        std::uint32_t units;
    };

    void AddRange(const std::string& low, const std::string& high);
    bool Find(std::uint64_t key, std::u16string_view& text) const;
    bool Add(std::uint32_t code, unsigned length, const std::u16string& text);
    void Note(const char* problem);

    std::vector<Range> _ranges;
    // The code space ranges are all two bytes long.
    bool _two_byte_space = false;
    std::vector<Entry> _entries;
    std::u16string _texts;
    std::size_t _max = kMaxMappings;
    bool _full = false;
    std::vector<const char*> _noted;
    std::string _problem;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_CMAP_H
