#include "post_processor/tspp_post_processor.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <string>
#include <string_view>
#include <unordered_set>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_constants.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/common/ts_ufile.h"

namespace halvorn {

std::vector<HV_String> TSPP_Settings::_ts_format_files;

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t HashBytes(std::uint64_t hash, std::string_view text) {
    for (const char byte : text) {
        hash ^= static_cast<std::uint64_t>(static_cast<unsigned char>(byte));
        hash *= kFnvPrime;
    }
    return hash;
}

}  // namespace

std::uint64_t TSPP_UniqueConceptHash::operator()(const TSPP_UniqueConcept* concept) const {
    return HashBytes(HashBytes(kFnvOffset, concept->_first), concept->_second);
}

bool TSPP_UniqueConceptCompare::operator()(const TSPP_UniqueConcept* a, const TSPP_UniqueConcept* b) const {
    return a->_first == b->_first && a->_second == b->_second;
}

std::ostream& operator<<(std::ostream& out, const TSPP_UniqueConcept& concept) {
    return out << concept._first << " ontology: " << concept._second;
}

std::int64_t TSPP_Count(const TS_UString& field) { return TSPP_Count(static_cast<std::string>(field)); }

std::int64_t TSPP_Count(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Kept within an int's range, as a count of one line always is.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= kLimit) value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit + (negative ? 1 : 0);
    return negative ? -value : value;
}

// ---- the totals of distinct keys ----

namespace {

// A record: its total, its two texts' lengths, then the texts, at an offset
// of a multiple of eight.
constexpr std::size_t kRecordHead = sizeof(std::int64_t) + 2 * sizeof(std::uint32_t);
constexpr std::size_t kRecordBlock = 1u << 20;

std::size_t RecordSize(std::size_t texts) { return (kRecordHead + texts + 7) & ~std::size_t(7); }

std::string_view RecordFirst(const char* record) {
    std::uint32_t length = 0;
    std::memcpy(&length, record + sizeof(std::int64_t), sizeof length);
    return std::string_view(record + kRecordHead, length);
}

std::string_view RecordSecond(const char* record) {
    std::uint32_t first = 0, second = 0;
    std::memcpy(&first, record + sizeof(std::int64_t), sizeof first);
    std::memcpy(&second, record + sizeof(std::int64_t) + sizeof first, sizeof second);
    return std::string_view(record + kRecordHead + first, second);
}

std::int64_t RecordTotal(const char* record) {
    std::int64_t total = 0;
    std::memcpy(&total, record, sizeof total);
    return total;
}

void AddToRecord(char* record, std::int64_t total) {
    const std::int64_t sum = RecordTotal(record) + total;
    std::memcpy(record, &sum, sizeof sum);
}

}  // namespace

char* TSPP_ConceptTotals::Record(std::uint64_t record) const {
    const std::uint64_t at = record - 1;
    return _blocks[static_cast<std::size_t>(at >> 32)].get() + static_cast<std::size_t>(at & 0xFFFFFFFFu);
}

std::uint64_t TSPP_ConceptTotals::NewRecord(std::string_view first, std::string_view second, std::int64_t total) {
    if (first.size() > UINT32_MAX || second.size() > UINT32_MAX)
        throw TS_Exception(__LINE__, __FILE__, "A concept's key is too long to sum: %zu bytes",
                           first.size() + second.size());
    const std::size_t size = RecordSize(first.size() + second.size());
    if (_blocks.empty() || _block_capacity - _block_used < size) {
        // A key longer than a block has a block of its own.
        const std::size_t capacity = std::max(kRecordBlock, size);
        _blocks.emplace_back(new char[capacity]);
        _block_capacity = capacity;
        _block_used = 0;
    }
    char* record = _blocks.back().get() + _block_used;
    const auto firstLength = static_cast<std::uint32_t>(first.size());
    const auto secondLength = static_cast<std::uint32_t>(second.size());
    std::memcpy(record, &total, sizeof total);
    std::memcpy(record + sizeof total, &firstLength, sizeof firstLength);
    std::memcpy(record + sizeof total + sizeof firstLength, &secondLength, sizeof secondLength);
    if (!first.empty()) std::memcpy(record + kRecordHead, first.data(), first.size());
    if (!second.empty()) std::memcpy(record + kRecordHead + first.size(), second.data(), second.size());
    const std::uint64_t at = (static_cast<std::uint64_t>(_blocks.size() - 1) << 32) | _block_used;
    _block_used += size;
    return at + 1;
}

std::size_t TSPP_ConceptTotals::Probe(std::uint64_t hash, std::string_view first, std::string_view second) const {
    const std::size_t mask = _slots.size() - 1;
    const TSPP_UniqueConcept probe(first, second);
    const TSPP_UniqueConceptCompare same;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = _slots[at];
        if (slot.record == 0) return at;
        if (slot.hash != hash) continue;
        const char* record = Record(slot.record);
        const TSPP_UniqueConcept stored(RecordFirst(record), RecordSecond(record));
        if (same(&probe, &stored)) return at;
    }
}

void TSPP_ConceptTotals::Grow() {
    std::vector<Slot> old;
    old.swap(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
    const std::size_t mask = _slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.record == 0) continue;
        std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
        while (_slots[at].record != 0) at = (at + 1) & mask;
        _slots[at] = slot;
    }
}

void TSPP_ConceptTotals::Add(std::string_view first, std::string_view second, std::int64_t total) {
    if ((_size + 1) * 4 > _slots.size() * 3) Grow();
    const TSPP_UniqueConcept probe(first, second);
    const std::uint64_t hash = TSPP_UniqueConceptHash()(&probe);
    Slot& slot = _slots[Probe(hash, first, second)];
    if (slot.record != 0) {
        AddToRecord(Record(slot.record), total);
        return;
    }
    slot.record = NewRecord(first, second, total);
    slot.hash = hash;
    ++_size;
}

bool TSPP_ConceptTotals::Find(std::string_view first, std::string_view second, std::int64_t& total) const {
    if (_size == 0) return false;
    const TSPP_UniqueConcept probe(first, second);
    const Slot& slot = _slots[Probe(TSPP_UniqueConceptHash()(&probe), first, second)];
    if (slot.record == 0) return false;
    total = RecordTotal(Record(slot.record));
    return true;
}

void TSPP_ConceptTotals::Merge(TSPP_ConceptTotals& other) {
    if (_size == 0) {
        Swap(other);
        other.Clear();
        return;
    }
    for (const Slot& slot : other._slots) {
        if (slot.record == 0) continue;
        const char* record = other.Record(slot.record);
        Add(RecordFirst(record), RecordSecond(record), RecordTotal(record));
    }
    other.Clear();
}

void TSPP_ConceptTotals::Clear() {
    std::vector<Slot>().swap(_slots);
    std::vector<std::unique_ptr<char[]>>().swap(_blocks);
    _block_used = _block_capacity = 0;
    _size = 0;
}

void TSPP_ConceptTotals::Swap(TSPP_ConceptTotals& other) noexcept {
    _slots.swap(other._slots);
    _blocks.swap(other._blocks);
    std::swap(_block_used, other._block_used);
    std::swap(_block_capacity, other._block_capacity);
    std::swap(_size, other._size);
}

// ---- one table ----

void TSPP_TSFormatFile::LoadLine(TS_UString& line, std::vector<TS_UString*>& fields) {
    TS_UString::Tokenize(line, fields, TS_UString("\t"), std::vector<TS_UString>(), true);
    if (!fields.empty()) fields.back()->trim();
}

namespace {

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

bool WideSignature(const char* name) {
    return std::strncmp(name, "UTF-16", 6) == 0 || std::strncmp(name, "UTF-32", 6) == 0;
}

// Reads a table's bytes and hands out its lines decoded from UTF-8, the way
// the whole-file loader decodes them: a leading byte-order mark is skipped
// (a UTF-16 or UTF-32 one is refused) and a zero byte ends the text.
class LineSource {
public:
    LineSource(const HV_String& path, bool logLoading)
        : _file(path, HV_File::HV_READ, false), _size(_file.Size()), _buffer(kChunk), _log(logLoading) {
        UErrorCode status = U_ZERO_ERROR;
        _converter.reset(ucnv_open(g_encoding.c_str(), &status));
        if (U_FAILURE(status) || !_converter)
            throw TS_Exception(__LINE__, __FILE__, "Failed to created unicode converter wit error &d\n");
        HV_LogLine log;
        if (logLoading) {
            if (_size == 0)
                log << path << " is empty" << std::endl;
            else
                log << "Loading Unicode file: " << path << " size: " << _size << std::endl;
        }
        try {
            Fill();
            if (_end > 0) {
                int32_t skip = 0;
                UErrorCode sigStatus = U_ZERO_ERROR;
                const char* mark =
                    ucnv_detectUnicodeSignature(_buffer.data(), static_cast<int32_t>(_end), &skip, &sigStatus);
                if (U_FAILURE(sigStatus) || mark == nullptr || skip < 0) skip = 0;
                if (mark != nullptr && skip > 0 && WideSignature(mark))
                    throw TS_Exception(__LINE__, __FILE__,
                                       "%s starts with a %s byte-order mark; only UTF-8 text can be read\n",
                                       path.c_str(), mark);
                _at = static_cast<std::size_t>(skip);
            }
        } catch (const TS_Exception& e) {
            log << "Exception UFileLoader::Load :" << e;
            throw;
        }
        if (logLoading && _size > 0) {
            log << _size << " read from file" << "  file status good=1 file status eof=0 file status bad=0"
                << " file status fail=0" << std::endl;
        }
    }

    // The next line's bytes without its line feed, valid until the next
    // call; `lineEnd` tells whether it had one.
    bool NextBytes(std::string_view& bytes, bool& lineEnd) {
        _line.clear();
        lineEnd = false;
        while (!_ended) {
            if (_at == _end && !Fill()) {
                _ended = true;
                break;
            }
            const char* from = _buffer.data() + _at;
            const std::size_t count = _end - _at;
            const char* feed = static_cast<const char*>(std::memchr(from, '\n', count));
            const std::size_t span = feed ? static_cast<std::size_t>(feed - from) : count;
            if (const void* zero = std::memchr(from, 0, span)) {
                const std::size_t kept = static_cast<std::size_t>(static_cast<const char*>(zero) - from);
                if (_log)
                    HV_LogLine() << _file.Path() << ": a zero byte at offset " << (_offset + _at + kept)
                                    << " ends the text" << std::endl;
                _line.append(from, kept);
                _ended = true;
                break;
            }
            if (feed && _line.empty()) {
                // The whole line is in the buffer: handed out where it stands.
                bytes = std::string_view(from, span);
                _at += span + 1;
                lineEnd = true;
                return true;
            }
            _line.append(from, span);
            _at += span;
            if (feed) {
                ++_at;
                lineEnd = true;
                break;
            }
        }
        if (!lineEnd && _line.empty()) return false;
        bytes = _line;
        return true;
    }

    // The line decoded, as the whole-file loader decodes it.
    void Decode(std::string_view bytes, TS_UString& text) {
        text.remove();
        if (bytes.empty()) return;
        // UTF-8 never gives more UTF-16 units than it has bytes.
        const int32_t capacity = static_cast<int32_t>(bytes.size());
        char16_t* out = text.getBuffer(capacity);
        if (out == nullptr)
            throw TS_Exception(__LINE__, __FILE__, "toUChars failed with status %s\n", "U_MEMORY_ALLOCATION_ERROR");
        UErrorCode status = U_ZERO_ERROR;
        const int32_t got = ucnv_toUChars(_converter.get(), out, capacity, bytes.data(), capacity, &status);
        if (U_FAILURE(status)) {
            text.releaseBuffer(0);
            throw TS_Exception(__LINE__, __FILE__, "toUChars failed with status %s\n", u_errorName(status));
        }
        text.releaseBuffer(got < capacity ? got : capacity);
    }

    void Close() { _file.Close(); }

private:
    static constexpr std::size_t kChunk = 1u << 20;

    bool Fill() {
        _offset += _end;
        _at = _end = 0;
        if (_consumed >= _size) return false;
        const std::uint64_t want = std::min<std::uint64_t>(kChunk, _size - _consumed);
        _file.Stream().read(_buffer.data(), static_cast<std::streamsize>(want));
        _end = static_cast<std::size_t>(_file.GCount());
        _consumed += _end;
        if (_end == 0) _consumed = _size;  // the file shrank: its text ends here
        return _end > 0;
    }

    HV_File _file;
    std::uint64_t _size;
    std::vector<char> _buffer;
    std::unique_ptr<UConverter, ConverterClose> _converter;
    std::size_t _at = 0;         // next byte in the buffer
    std::size_t _end = 0;        // bytes in the buffer
    std::uint64_t _offset = 0;   // file offset of the buffer's first byte
    std::uint64_t _consumed = 0; // bytes read from the file
    bool _ended = false;
    bool _log;  // the first reading logs; the rewrite reads silently
    std::string _line;
};

}  // namespace

void TSPP_TSFormatFile::SplitLine(Line& line, bool lineEnd) {
    const TS_UString& text = line._text;
    const int32_t length = text.length();
    const char16_t* units = text.getBuffer();
    std::size_t used = 0;
    line._fields.clear();
    auto take = [&](int32_t start, int32_t count) {
        if (used == line._store.size()) line._store.push_back(std::make_unique<TS_UString>());
        TS_UString* field = line._store[used++].get();
        field->setTo(text, start, count);
        line._fields.push_back(field);
    };
    // Each tab ends a field; a tab as the very last unit starts none.
    int32_t start = 0;
    while (start < length) {
        int32_t end = start;
        while (end < length && units[end] != u'\t') ++end;
        take(start, end - start);
        start = end + 1;
    }
    // With its line end the line's last field is that line end, which the
    // trim below empties: a line that is empty or ends with a tab gains an
    // empty last field.
    if (lineEnd && (length == 0 || units[length - 1] == u'\t')) take(0, 0);
    if (!line._fields.empty()) line._fields.back()->trim();
}

namespace {

// Whether `bytes` is well-formed UTF-8, which decodes and encodes back to
// itself: such a line is read as its bytes.
bool WellFormed(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: a table is mostly ASCII.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int k = 2; k <= more; ++k)
            if (p[k] < 0x80 || p[k] > 0xBF) return false;
        p += more + 1;
    }
    return true;
}

// A byte that the trim of a line's last field could take away: a blank or
// a control of ICU's white space, or any byte of a character beyond ASCII.
bool MayTrim(unsigned char c) { return c <= 0x20 || c >= 0x7F; }

}  // namespace

bool TSPP_TSFormatFile::SplitBytes(std::string_view bytes, bool lineEnd, Line& line) {
    // Each tab ends a field; the text after the last tab is one more when
    // there is any, and a line end after a final tab (or an empty line) adds
    // an empty one. Only the key's fields and the last are looked at: the
    // others are counted, not kept, as the rewrite copies the line whole.
    const std::size_t size = bytes.size();
    const std::size_t firstTab = bytes.find('\t');
    const std::size_t secondTab = firstTab == std::string_view::npos ? firstTab : bytes.find('\t', firstTab + 1);
    const std::size_t lastTab = bytes.rfind('\t');
    std::size_t tabs = 0;
    if (secondTab != std::string_view::npos)
        tabs = 2 + static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(secondTab) + 1,
                                                        bytes.end(), '\t'));
    else if (firstTab != std::string_view::npos)
        tabs = 1;
    const bool endsWithTab = size > 0 && bytes[size - 1] == '\t';
    const bool trailingText = size > 0 && !endsWithTab;
    const bool emptyAtEnd = lineEnd && (size == 0 || endsWithTab);
    line._field_count = tabs + (trailingText ? 1 : 0) + (emptyAtEnd ? 1 : 0);
    line._first = bytes.substr(0, firstTab == std::string_view::npos ? size : firstTab);
    line._second = std::string_view();
    if (firstTab != std::string_view::npos) {
        const std::size_t secondEnd = secondTab == std::string_view::npos ? size : secondTab;
        line._second = bytes.substr(firstTab + 1, secondEnd - firstTab - 1);
    }
    // The last field, and the end of the fields: a final tab without a line
    // end ends the last field rather than starting another.
    std::string_view last;
    if (emptyAtEnd || line._field_count == 0) {
        line._fields_bytes = bytes;
    } else if (trailingText) {
        last = bytes.substr(lastTab == std::string_view::npos ? 0 : lastTab + 1);
        line._fields_bytes = bytes;
    } else {
        line._fields_bytes = bytes.substr(0, size - 1);
        const std::size_t before = size >= 2 ? bytes.rfind('\t', size - 2) : std::string_view::npos;
        last = line._fields_bytes.substr(before == std::string_view::npos ? 0 : before + 1);
    }
    // The last field is trimmed: read as its bytes only when the trim cannot
    // change it.
    if (last.empty()) return true;
    return !MayTrim(static_cast<unsigned char>(last.front())) && !MayTrim(static_cast<unsigned char>(last.back()));
}

std::string_view TSPP_TSFormatFile::FieldOf(const Line& line, std::size_t index) {
    if (!line._as_bytes) return line._bytes[index];
    std::size_t from = 0;
    for (std::size_t tab = 0; tab < index; ++tab) from = line._fields_bytes.find('\t', from) + 1;
    const std::size_t to = line._fields_bytes.find('\t', from);
    return line._fields_bytes.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

void TSPP_TSFormatFile::ForEachLine(bool logLoading, const std::function<void(const Line&)>& visit) {
    LineSource source(_path, logLoading);
    Line line;
    std::string_view bytes;
    bool lineEnd = false;
    while (source.NextBytes(bytes, lineEnd)) {
        line._bytes.clear();
        line._fields.clear();
        line._as_bytes = WellFormed(bytes) && SplitBytes(bytes, lineEnd, line);
        if (line._as_bytes) {
            line._text_bytes = bytes;
        } else {
            // Decoded and split as text; its fields then stand as UTF-8.
            source.Decode(bytes, line._text);
            SplitLine(line, lineEnd);
            const std::size_t count = line._fields.size();
            if (line._utf8.size() < count) line._utf8.resize(count);
            line._joined.clear();
            for (std::size_t i = 0; i < count; ++i) {
                line._utf8[i].clear();
                line._fields[i]->toUTF8String(line._utf8[i]);
                line._bytes.push_back(line._utf8[i]);
                if (i > 0) line._joined += '\t';
                line._joined += line._utf8[i];
            }
            line._field_count = count;
            line._first = count > 0 ? line._bytes[0] : std::string_view();
            line._second = count > 1 ? line._bytes[1] : std::string_view();
            line._fields_bytes = line._joined;
            line._text_utf8.clear();
            line._text.toUTF8String(line._text_utf8);
            line._text_bytes = line._text_utf8;
        }
        visit(line);
    }
    source.Close();
}

void TSPP_TSFormatFile::LoadFile(TSPP_ConceptTotals& totals) {
    ForEachLine(true, [&](const Line& line) {
        // Valid UTF-8 stands for one text only, so the key's bytes compare as
        // its decoded texts would.
        if (Summed(line)) totals.Add(line._first, line._second, TSPP_Count(FieldOf(line, kCountField)));
    });
}

void TSPP_TSFormatFile::WriteFile(const TSPP_ConceptTotals& totals) {
    // Known to the registry, so that a run ended by a signal removes it.
    TS_TemporaryFile temporary(TS_OutputFile::TemporaryPath(_path));
    TS_UFile file(TS_OutputFile::TemporaryPath(_path), TS_UFile::TS_WRITE);
    temporary.Created();
    try {
        // The rewritten lines, handed to the file a block at a time.
        std::string out;
        constexpr std::size_t kBlock = 1u << 20;
        ForEachLine(false, [&](const Line& line) {
            if (!Summed(line)) {
                out.append(line._text_bytes);
                out += '\n';
            } else {
                std::int64_t total = 0;
                if (!totals.Find(line._first, line._second, total)) {
                    const TSPP_UniqueConcept probe(line._first, line._second);
                    HV_LogLine() << "ERROR!!  Can't find corpus frequencies for:" << probe << std::endl;
                    out.append(line._text_bytes);
                    out += '\n';
                } else {
                    // The fields with their tabs, then the total.
                    out.append(line._fields_bytes);
                    out += '\t';
                    out += std::to_string(total);
                    out += '\n';
                }
            }
            if (out.size() >= kBlock) {
                file.WriteUTF8(out.data(), out.size());
                out.clear();
            }
        });
        if (!out.empty()) file.WriteUTF8(out.data(), out.size());
        file.Rename(_path);
    } catch (...) {
        file.Delete();
        throw;
    }
}

// ---- the sums of tables as they are written ----

namespace {

// The same file however its path is spelled.
std::string SameFileKey(const HV_String& path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path.c_str(), error);
    return error ? std::string(path.c_str()) : canonical.string();
}

struct Written {
    std::mutex mutex;
    TSPP_ConceptTotals totals;
    std::vector<std::string> tables;  // SameFileKey of each published table
    bool spoiled = false;
    void Forget() {
        totals.Clear();
        tables.clear();
        spoiled = false;
    }
};

// Never destroyed: engines may publish while the process ends.
Written& WrittenRegistry() {
    static Written* written = new Written();
    return *written;
}

}  // namespace

TSPP_TableSums::TSPP_TableSums() = default;

TSPP_TableSums::~TSPP_TableSums() = default;

void TSPP_TableSums::AddRow(std::string_view row, std::int64_t count, bool atStart) {
    if (_spoiled) return;
    if (std::memchr(row.data(), 0, row.size()) != nullptr || std::memchr(row.data(), '\n', row.size()) != nullptr) {
        _spoiled = true;
        return;
    }
    if (atStart && !row.empty()) {
        int32_t skip = 0;
        UErrorCode status = U_ZERO_ERROR;
        const auto probed = static_cast<int32_t>(std::min<std::size_t>(row.size(), 64));
        const char* mark = ucnv_detectUnicodeSignature(row.data(), probed, &skip, &status);
        if (U_SUCCESS(status) && mark != nullptr && skip > 0) {
            _spoiled = true;
            return;
        }
    }
    const std::size_t firstEnd = row.find('\t');
    const std::size_t secondEnd = firstEnd == std::string_view::npos ? firstEnd : row.find('\t', firstEnd + 1);
    if (secondEnd == std::string_view::npos) {
        _spoiled = true;
        return;
    }
    // Kept within an int's range, as the reader reads a count.
    const std::int64_t read = std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max());
    _totals.Add(row.substr(0, firstEnd), row.substr(firstEnd + 1, secondEnd - firstEnd - 1), read);
}

void TSPP_WrittenSums::Publish(const HV_String& path, TSPP_TableSums& sums) {
    const std::string key = SameFileKey(path);
    Written& written = WrittenRegistry();
    std::lock_guard<std::mutex> guard(written.mutex);
    written.tables.push_back(key);
    if (sums._spoiled) written.spoiled = true;
    if (written.spoiled) {
        sums._totals.Clear();
        return;
    }
    // The larger of the two takes the other's keys.
    if (sums._totals.Size() > written.totals.Size()) written.totals.Swap(sums._totals);
    written.totals.Merge(sums._totals);
}

void TSPP_WrittenSums::Spoil() {
    Written& written = WrittenRegistry();
    std::lock_guard<std::mutex> guard(written.mutex);
    written.spoiled = true;
}

bool TSPP_WrittenSums::Take(const std::vector<HV_String>& paths, TSPP_ConceptTotals& totals) {
    Written& written = WrittenRegistry();
    std::lock_guard<std::mutex> guard(written.mutex);
    std::vector<std::string> listed;
    for (const HV_String& path : paths) listed.push_back(SameFileKey(path));
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> tables = written.tables;
    std::sort(tables.begin(), tables.end());
    const bool exact = !written.spoiled && !listed.empty() && listed == tables &&
                       std::adjacent_find(listed.begin(), listed.end()) == listed.end();
    if (exact && totals.Empty()) {
        totals.Swap(written.totals);
        written.tables.clear();
        return true;
    }
    written.Forget();
    return false;
}

void TSPP_TSFormatFile::Open() {
    LineSource source(_path, true);
    source.Close();
}

// ---- the corpus ----

void TSPP_TSFormatCorpus::BuildCorpusSums() {
    // The sums taken as the tables were written, when they stand for
    // exactly the listed tables; each table is still opened (and its loading
    // logged), so that one gone missing fails as before.
    const bool written = TSPP_WrittenSums::Take(TSPP_Settings::_ts_format_files, _totals);
    for (const HV_String& path : TSPP_Settings::_ts_format_files) {
        HV_LogLine() << "Loading TSFormat File:" << path << std::endl;
        if (written)
            TSPP_TSFormatFile(path).Open();
        else
            TSPP_TSFormatFile(path).LoadFile(_totals);
    }
}

void TSPP_TSFormatCorpus::GenerateCorpusSums() {
    HV_LogLine() << "Generating Corpus Sums" << std::endl;
    BuildCorpusSums();
    // A table listed twice counted twice but is rewritten once: its second
    // rewrite would read back the totals the first one appended.
    std::unordered_set<std::string> rewritten;
    // A table that cannot be rewritten keeps the fields its mapping wrote;
    // the others are still rewritten, and the run fails naming each one.
    std::string failed;
    for (const HV_String& path : TSPP_Settings::_ts_format_files) {
        if (!rewritten.insert(SameFileKey(path)).second) continue;
        try {
            TSPP_TSFormatFile(path).WriteFile(_totals);
        } catch (const TS_WriteFailure& e) {
            HV_LogLine() << e;
            if (!failed.empty()) failed += '\n';
            failed += static_cast<const std::string&>(path) + ": the corpus frequencies could not be added (" +
                      e.Reason() + "); the table keeps the 28 fields its mapping wrote";
        }
    }
    if (!failed.empty()) throw TS_InputRefusal(__LINE__, __FILE__, failed);
}

void TSPP_Engine::Run() {
    TSPP_TSFormatCorpus corpus;
    corpus.GenerateCorpusSums();
}

void TS_PostProcessor::Run() {
    HV_LogLine() << " ------------- Running Post Processor -------------- " << std::endl;
    TSPP_Engine engine;
    engine.Run();
}

}  // namespace halvorn
