#include "tessarin/inputs/ts_input_file_parser.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <ostream>
#include <string>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_document_bound.h"
#include "tessarin/common/ts_unicode_converter.h"

namespace halvorn {

namespace {

void PrintHeader(std::ostream& out, const std::vector<TS_UString>& header) {
    for (const TS_UString& cell : header) out << "[ " << cell << " ]";
}

// Removes one line end (a line feed and a carriage return before it).
void StripLineEnd(TS_UString& line) {
    int32_t n = line.length();
    if (n > 0 && line.charAt(n - 1) == u'\n') --n;
    if (n > 0 && line.charAt(n - 1) == u'\r') --n;
    line.truncate(n);
}

}  // namespace

void TS_InputFileParser::DropZeroBytes(TS_UString& text, const HV_String& path, std::uint64_t line) {
    if (text.indexOf(char16_t(0)) < 0) return;
    // The text after a zero byte is kept: a record's field is not cut there.
    text.findAndReplace(icu::UnicodeString(char16_t(0)), icu::UnicodeString());
    TellZeroByte(path, line);
}

std::uint64_t TS_InputFileParser::BytesOf(HV_File* file, bool atEnd, std::uint64_t size) {
    if (atEnd) return size;
    if (file == nullptr) return 0;
    // Asked of the buffer itself: tellg's sentry would fail a stream at its end.
    const std::streamoff at = file->Stream().rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (at < 0) return 0;
    return std::min<std::uint64_t>(size, static_cast<std::uint64_t>(at));
}

void TS_InputFileParser::TellZeroByte(const HV_String& path, std::uint64_t line) {
    if (_zero_told) return;
    _zero_told = true;
    TS_InputFileManager::TellUser(path + ", line " + HV_String(std::to_string(line)) + ": a zero byte was dropped");
}

// ---------------------------------------------------------------- plain text

namespace {

// Whether the line from `start` to `end` is a header field of a message,
// "Name: value", its name printable ASCII without blanks or colons.
bool HeaderField(const TS_UString& text, int32_t start, int32_t end) {
    const int32_t colon = text.indexOf(char16_t(u':'), start, end - start);
    if (colon <= start) return false;
    for (int32_t i = start; i < colon; ++i) {
        const char16_t c = text.charAt(i);
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

// The messages of a text that looks like a mailbox: its first line starts
// with "From " and the next is a header field. Each such pair at the start
// of the text or after an empty line starts a message; 0 for other texts.
std::uint64_t MailboxMessages(const TS_UString& text) {
    static const TS_UString kFrom("From ");
    const int32_t length = text.length();
    std::uint64_t messages = 0;
    std::uint64_t index = 0;
    bool afterBlank = true;  // the line before was empty, or there was none
    bool fromLine = false;   // the line before may start a message
    for (int32_t start = 0; start < length; ++index) {
        int32_t end = text.indexOf(char16_t(u'\n'), start);
        if (end < 0) end = length;
        int32_t stop = end;
        if (stop > start && text.charAt(stop - 1) == u'\r') --stop;
        if (fromLine && HeaderField(text, start, stop)) ++messages;
        if (index == 1 && messages == 0) return 0;
        fromLine = afterBlank && text.compare(start, kFrom.length(), kFrom) == 0;
        if (index == 0 && !fromLine) return 0;
        afterBlank = stop == start;
        start = end + 1;
    }
    return messages;
}

}  // namespace

void TS_TXTParser::Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine log;
    try {
        std::unique_ptr<TS_UString> text(new TS_UString());
        // Read no further than the document's bound lets the engine map:
        // the word past it is read, so that the cut is told.
        TS_DocumentWordBound bound;
        TS_UFileLoader::LoadText(file->Path(), *text, [&bound](const TS_UString& piece) { return bound.Add(piece); });
        if (const std::uint64_t messages = MailboxMessages(*text))
            TS_InputFileManager::TellUser(file->Path() + " looks like a mailbox of " +
                                          HV_String(std::to_string(messages)) +
                                          " messages; tessarin reads it as one plain text; save each message as a "
                                          ".eml file to read them as e-mail");
        std::unique_ptr<TS_Document> document(new TS_Document(*file));
        std::unique_ptr<TS_Origin> origin(TS_Origin::NewPlaceholder());
        strings.push_back(new TS_InputString(text.get(), origin.get(), document.get()));
        text.release();
        origin.release();
        document.release();
    } catch (const TS_Exception& e) {
        log << "Exception TXTParser::Load :" << e;
        throw;
    } catch (const HV_Exception& e) {
        // The file could not be opened: the error names it.
        log << "Exception TXTParser::Load :" << e;
        throw;
    } catch (...) {
        log << "Unknown exception caught TXTParser::Load" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

bool TS_TXTParser::LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    if (_loaded) return false;
    _loaded = true;
    Load(file, strings);
    return true;
}

// ------------------------------------------------------------ delimited text

TS_CSVParser::TS_CSVParser(const TS_IFProfile* profile) : TS_InputFileParser(profile) {
    if (!profile->_field_container_char.isEmpty()) _containers.push_back(profile->_field_container_char);
}

TS_CSVParser::~TS_CSVParser() {
    ForgetDocument();
    ResetFile();
}

void TS_CSVParser::ForgetDocument() {
    // A document that a string carried belongs to the engine now.
    if (!_document_handed_out) delete _document;
    _document = nullptr;
    _document_handed_out = false;
}

void TS_CSVParser::ResetFile() {
    if (_file != nullptr) {
        _file->Close();
        delete _file;
        _file = nullptr;
    }
}

void TS_CSVParser::ResetIndexLoader() {
    ForgetDocument();
    ResetFile();
    _output = nullptr;
    _at_end = false;
    _text_columns.clear();
    _tokens.clear();
}

void TS_CSVParser::ValidateProfile() {
    // Asked for every record: a log line is made only when there is one to write.
    if (_profile->_text_fields.empty()) {
        HV_LogLine() << "<TESSARIN ERROR>: " << "There are note text columns defined in the profile" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "There are note text columns defined in the profile");
    }
    bool byNumber = false;
    bool byName = false;
    if (_profile->_origin_fields.size() > 1)
        HV_LogLine() << "Multiple origin fields defined, only the first will be used" << std::endl;
    if (!_profile->_origin_fields.empty()) {
        const TS_InputFileField& origin = *_profile->_origin_fields.begin();
        if (origin._index != -1) {
            byNumber = true;
            HV_StepLine() << "Using origin index " << origin._index << std::endl;
        } else if (origin._name.empty()) {
            throw TS_Exception(__LINE__, __FILE__, "Origin field has neither and index or a name");
        } else {
            byName = true;
            HV_StepLine() << "Using origin column name:" << origin._name << std::endl;
        }
    }
    for (const TS_InputFileField& field : _profile->_text_fields) {
        if (field._index != -1) {
            byNumber = true;
            HV_StepLine() << "Using text column index " << field._index << std::endl;
        } else if (field._name.empty()) {
            throw TS_Exception(__LINE__, __FILE__, "Text field has neither and index or a name");
        } else {
            byName = true;
            HV_StepLine() << "Using text column name:" << field._name << std::endl;
        }
    }
    if (!byNumber && !byName) throw TS_Exception(__LINE__, __FILE__, "No fields had names or indexs");
    if (byNumber && byName)
        throw TS_Exception(__LINE__, __FILE__, "Cannot parse on both indexs and names, must be one or the other");
    _by_index = byNumber;
}

int TS_CSVParser::FindIndex(const std::vector<TS_UString>& header, const TS_UString& name) const {
    HV_LogLine log;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) {
            log << "Found CSV Column " << name << " at index" << i << std::endl;
            return static_cast<int>(i);
        }
    }
    log << "There was no field named:" << name << " in csv header:";
    PrintHeader(log, header);
    log << std::endl;
    return -1;
}

void TS_CSVParser::MapHeader(std::vector<TS_UString>& header) {
    HV_LogLine log;
    for (TS_UString& cell : header) cell.trim();
    for (const TS_InputFileField& field : _profile->_text_fields) {
        if (_by_index) {
            CheckColumn(field._index, header.size());
            _text_columns.push_back(static_cast<unsigned>(field._index));
            log << "Add text field index:" << field._index << std::endl;
            continue;
        }
        const int at = FindIndex(header, TS_UString(field._name.c_str()));
        if (at >= 0) {
            _text_columns.push_back(static_cast<unsigned>(at));
        } else {
            log << "There was no index for text column:" << field._name << " with header:";
            PrintHeader(log, header);
            log << std::endl;
        }
    }
    if (!_profile->_origin_fields.empty()) {
        const TS_InputFileField& origin = *_profile->_origin_fields.begin();
        if (_by_index && origin._index != -1) {
            CheckColumn(origin._index, header.size());
            _origin_column = origin._index;
            log << "Origin field index:" << origin._index << std::endl;
        } else if (!origin._name.empty()) {
            const int at = FindIndex(header, TS_UString(origin._name.c_str()));
            if (at >= 0)
                _origin_column = at;
            else
                log << "There was no index for origin column:" << origin._name << std::endl;
        }
    }
    if (_text_columns.empty()) {
        log << "<TESSARIN ERROR>: " << "There were no text columns found in csv file" << std::endl;
        std::string names;
        for (const TS_InputFileField& field : _profile->_text_fields)
            names += (names.empty() ? "" : " or ") + static_cast<const std::string&>(field._name);
        throw TS_InputRefusal(__LINE__, __FILE__, _path + ": no column of its header is named " + names,
                              "There were no text columns found in csv file");
    }
}

void TS_CSVParser::CheckColumn(int index, std::size_t width) const {
    if (index >= 0 && static_cast<std::size_t>(index) < width) return;
    const std::string reason = "Column index " + std::to_string(index) + " is beyond the " + std::to_string(width) +
                               " columns of the file's first line";
    throw TS_InputRefusal(__LINE__, __FILE__,
                          _path + ": column " + std::to_string(index) + " is beyond the " + std::to_string(width) +
                              " columns of its first line",
                          reason);
}

namespace {

// Where a record scan stands after a character.
enum class QuoteState { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

}  // namespace

void TS_CSVParser::SplitRecord(const TS_UString& line, const TS_UString& delimiter, const TS_UString& container,
                               std::vector<TS_UString>& fields) {
    fields.clear();
    const int32_t len = line.length();
    const int32_t dlen = delimiter.length();
    const int32_t clen = container.length();
    const auto at = [&](int32_t p, const TS_UString& what, int32_t n) {
        return n > 0 && p + n <= len && line.compare(p, n, what) == 0;
    };
    QuoteState state = QuoteState::kFieldStart;
    TS_UString field;
    int32_t p = 0;
    while (p < len) {
        if (state != QuoteState::kQuoted && at(p, delimiter, dlen)) {
            fields.push_back(field);
            field.remove();
            state = QuoteState::kFieldStart;
            p += dlen;
            continue;
        }
        if (at(p, container, clen)) {
            if (state == QuoteState::kFieldStart) {
                state = QuoteState::kQuoted;
            } else if (state == QuoteState::kQuoted) {
                state = QuoteState::kQuoteInQuoted;
            } else if (state == QuoteState::kQuoteInQuoted) {
                field.append(container);  // a doubled container stands for one
                state = QuoteState::kQuoted;
            } else {
                field.append(container);  // inside an unquoted field it is text
            }
            p += clen;
            continue;
        }
        // After the closing container the field goes on unquoted.
        if (state != QuoteState::kQuoted) state = QuoteState::kUnquoted;
        field.append(line.charAt(p));
        ++p;
    }
    fields.push_back(std::move(field));
}

bool TS_CSVParser::QuoteOpenAfter(const TS_UString& text, int32_t from, bool open) const {
    const TS_UString& delimiter = _profile->_field_delimiter;
    if (_containers.empty()) return false;
    const TS_UString& container = _containers.front();
    const int32_t len = text.length();
    const int32_t dlen = delimiter.length();
    const int32_t clen = container.length();
    const auto at = [&](int32_t p, const TS_UString& what, int32_t n) {
        return n > 0 && p + n <= len && text.compare(p, n, what) == 0;
    };
    QuoteState state = open ? QuoteState::kQuoted : QuoteState::kFieldStart;
    for (int32_t p = from; p < len;) {
        if (state != QuoteState::kQuoted && at(p, delimiter, dlen)) {
            state = QuoteState::kFieldStart;
            p += dlen;
        } else if (at(p, container, clen)) {
            if (state == QuoteState::kFieldStart || state == QuoteState::kQuoteInQuoted)
                state = QuoteState::kQuoted;
            else if (state == QuoteState::kQuoted)
                state = QuoteState::kQuoteInQuoted;
            p += clen;
        } else {
            if (state != QuoteState::kQuoted) state = QuoteState::kUnquoted;
            ++p;
        }
    }
    return state == QuoteState::kQuoted;
}

void TS_CSVParser::SplitInto(const TS_UString& line, std::vector<TS_UString>& fields) const {
    SplitRecord(line, _profile->_field_delimiter, _containers.empty() ? TS_UString() : _containers.front(), fields);
}

bool TS_CSVParser::Streamed() const {
    const TS_UString& delimiter = _profile->_field_delimiter;
    if (!_stream_records || !_byte_safe || delimiter.length() != 1) return false;
    const char16_t d = delimiter.charAt(0);
    if (d == 0 || d >= 0x80 || d == u'\r' || d == u'\n') return false;
    if (_containers.empty()) return true;
    const TS_UString& container = _containers.front();
    if (container.length() != 1) return false;
    const char16_t c = container.charAt(0);
    return c != 0 && c < 0x80 && c != u'\r' && c != u'\n' && c != d;
}

std::size_t TS_CSVParser::ReadRecordTokens(HV_File& in, TS_UString& line) {
    line.remove();
    if (Streamed()) return StreamRecord(in);
    ReadRecordLine(in, line);
    std::vector<TS_UString> fields;
    SplitInto(line, fields);
    // Fields the record lacks are empty, never the previous record's.
    for (std::size_t i = 0; i < _tokens.size(); ++i) _tokens[i] = i < fields.size() ? fields[i] : TS_UString();
    return fields.size();
}

namespace {

// The text of one kept field of a streamed record, decoded a piece at a
// time: each piece is the field's bytes on one physical line, decoded as
// the whole line would decode them, its zero bytes dropped afterwards as a
// record line's are. The reader has passed over a byte-order mark at the
// start of the line already: a piece is decoded behind a letter, which
// stands where the line's start would, so that no mark is looked for again.
class StreamedField {
public:
    StreamedField(const HV_String& path, const HV_String& charset) : _path(path), _charset(charset) {}
    void Start() {
        _bytes.assign(1, 'x');
        _prefixed = true;
        _zero = false;
    }
    void Add(char byte) {
        _bytes.push_back(byte);
        if (byte == 0) _zero = true;
    }
    void Finish(TS_UString& value) {
        const std::size_t from = _prefixed ? 1 : 0;
        if (_bytes.size() == from) return;
        TS_UString piece;
        TS_UnicodeConverter::ConvertToUnicode(piece, _bytes.data(), static_cast<unsigned>(_bytes.size()), _path,
                                              _charset, TS_ZeroByte::kKept);
        if (_prefixed) piece.remove(0, 1);
        if (_zero) piece.findAndReplace(icu::UnicodeString(char16_t(0)), icu::UnicodeString());
        if (value.isEmpty())
            value = std::move(piece);
        else
            value.append(piece);
        _bytes.clear();
        _prefixed = false;
    }

private:
    const HV_String& _path;
    const HV_String& _charset;
    std::string _bytes;
    bool _prefixed = false;
    bool _zero = false;
};

}  // namespace

std::size_t TS_CSVParser::StreamRecord(HV_File& in) {
    std::fstream& stream = in.Stream();
    if (!stream.good()) {
        HV_LogLine() << "Failed to read a line from " << in.Path() << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "0 bytes Read. Load Line Failure \n");
    }
    std::streambuf* source = stream.rdbuf();
    const char delimiter = static_cast<char>(_profile->_field_delimiter.charAt(0));
    const bool quoting = !_containers.empty();
    const char container = quoting ? static_cast<char>(_containers.front().charAt(0)) : '\0';
    // The columns a record's string is made of; the others are only counted.
    std::vector<bool> keep(_tokens.size(), false);
    for (const unsigned column : _text_columns)
        if (column < keep.size()) keep[column] = true;
    if (_origin_column >= 0 && static_cast<std::size_t>(_origin_column) < keep.size()) keep[_origin_column] = true;
    if (!_tokens_cleared) {
        for (TS_UString& token : _tokens) token.remove();
        _tokens_cleared = true;
    }
    for (std::size_t i = 0; i < _tokens.size(); ++i)
        if (keep[i]) _tokens[i].remove();

    QuoteState state = QuoteState::kFieldStart;
    std::size_t field = 0;
    StreamedField text(in.Path(), _charset);
    bool kept = !keep.empty() && keep[0];
    if (kept) text.Start();
    // The record's last two characters (zero bytes aside) and whether the
    // field took them, for the line end a record loses at its end.
    char tail[2] = {0, 0};
    bool tailTaken[2] = {false, false};
    auto took = [&](char c, bool taken) {
        tail[0] = tail[1];
        tailTaken[0] = tailTaken[1];
        tail[1] = c;
        tailTaken[1] = taken;
    };
    auto endField = [&]() {
        if (kept) {
            text.Finish(_tokens[field]);
        }
        ++field;
        kept = field < keep.size() && keep[field];
        if (kept) text.Start();
        tail[0] = tail[1] = 0;
    };
    // One byte of the record's text, as SplitRecord reads it.
    auto feed = [&](char c) {
        if (c == 0) {  // zero bytes are dropped before the record is split
            if (kept) text.Add(c);
            return;
        }
        if (state != QuoteState::kQuoted && c == delimiter) {
            endField();
            state = QuoteState::kFieldStart;
            return;
        }
        if (quoting && c == container) {
            bool taken = false;
            if (state == QuoteState::kFieldStart) {
                state = QuoteState::kQuoted;
            } else if (state == QuoteState::kQuoted) {
                state = QuoteState::kQuoteInQuoted;
            } else if (state == QuoteState::kQuoteInQuoted) {
                taken = true;  // a doubled container stands for one
                state = QuoteState::kQuoted;
            } else {
                taken = true;  // inside an unquoted field it is text
            }
            if (taken && kept) text.Add(c);
            took(c, taken);
            return;
        }
        if (state != QuoteState::kQuoted) state = QuoteState::kUnquoted;
        if (kept) text.Add(c);
        took(c, true);
    };

    // The physical lines of the record: the first up to the line bound,
    // the ones a quoted field runs on to within the quoted bound.
    const std::uint64_t first = _line_number + 1;
    std::uint64_t used = 0;
    bool firstLine = true;
    bool byCr = false;  // the line before ended at a carriage return alone, which the field holds
    for (;;) {
        const std::uint64_t bound = firstLine ? _line_bound : _quoted_bound - used;
        std::uint64_t size = 0;
        bool taken = false;
        bool cut = false;
        bool zero = false;
        // A UTF-8 line is decoded whole from its start, where a byte-order
        // mark is passed over (and a UTF-16 or UTF-32 one refused, when the
        // line has been read): its first bytes are looked at first.
        constexpr int kEof = std::char_traits<char>::eof();
        int look[6];
        int lookCount = 0;
        int lookAt = 0;
        int skip = 0;
        const char* wideMark = nullptr;
        if (_charset.empty()) {
            char start[5];
            int n = 0;
            while (n < 5) {
                const int c = source->sbumpc();
                look[lookCount++] = c;
                // Not past the line's end: a carriage return may be one.
                if (c == kEof || c == '\n' || c == '\r') break;
                start[n++] = static_cast<char>(c);
            }
            // A line cut at the quoted bound is decoded as far as it is kept.
            if (static_cast<std::uint64_t>(n) > bound) n = static_cast<int>(bound);
            if (n > 0) {
                UErrorCode status = U_ZERO_ERROR;
                int32_t length = 0;
                const char* mark = ucnv_detectUnicodeSignature(start, n, &length, &status);
                if (U_SUCCESS(status) && mark != nullptr && length > 0) {
                    if (std::strncmp(mark, "UTF-16", 6) == 0 || std::strncmp(mark, "UTF-32", 6) == 0)
                        wideMark = mark;
                    else
                        skip = length;
                }
            }
        }
        auto next = [&]() { return lookAt < lookCount ? look[lookAt++] : source->sbumpc(); };
        auto peek = [&]() { return lookAt < lookCount ? look[lookAt] : source->sgetc(); };
        const bool lineFeedBefore = !byCr;
        byCr = false;
        for (;;) {
            const int c = next();
            if (c == kEof) {
                stream.setstate(std::ios_base::eofbit);
                break;
            }
            if (!taken && !firstLine && lineFeedBefore) {
                // A line the quoted field runs on to: the line end before it is part of the field.
                if (kept) {
                    text.Finish(_tokens[field]);
                    _tokens[field].append(u'\n');
                    text.Start();
                }
                took('\n', true);
            }
            taken = true;
            if (c == '\n') break;
            // A carriage return alone ends the line as a line feed does.
            const bool loneCr = c == '\r' && peek() != kEof && peek() != '\n';
            if (cut) {  // the rest of a cut line is skipped
                if (loneCr) {
                    byCr = true;
                    break;
                }
                continue;
            }
            if (size + 1 > bound) {
                if (firstLine) {
                    // Where the line starts: the bytes of it read so far, back from here.
                    const std::streamoff at = stream.tellg();
                    std::uint64_t consumed = size + 1;
                    for (int k = lookAt; k < lookCount; ++k)
                        if (look[k] != kEof) ++consumed;  // read ahead, not yet taken
                    const std::uint64_t position = at < 0 ? 0 : static_cast<std::uint64_t>(at);
                    const std::uint64_t offset = position < consumed ? 0 : position - consumed;
                    stream.setstate(std::ios_base::failbit);
                    throw TS_LineTooLongException(__LINE__, __FILE__, in.Path(), bound, offset);
                }
                cut = true;
                if (loneCr) {
                    byCr = true;
                    break;
                }
                continue;
            }
            ++size;
            if (skip > 0) {
                --skip;
                continue;
            }
            if (c == 0) zero = true;
            feed(static_cast<char>(c));
            if (loneCr) {
                byCr = true;
                break;
            }
        }
        if (wideMark != nullptr)
            throw TS_Exception(__LINE__, __FILE__, "%s starts with a %s byte-order mark; only UTF-8 text can be read\n",
                               in.Path().c_str(), wideMark);
        if (!taken) {
            if (firstLine) {
                HV_LogLine() << "Failed to read a line from " << in.Path() << std::endl;
                throw TS_Exception(__LINE__, __FILE__, "0 bytes Read. Load Line Failure \n");
            }
            break;
        }
        ++_line_number;
        if (zero) TellZeroByte(in.Path(), _line_number);  // dropped as the fields were read
        used += size + (byCr ? 0 : 1);
        if (cut) {
            LogQuotedBound(in.Path(), first);
            break;
        }
        if (state != QuoteState::kQuoted) break;
        // The budget is looked at before the end of the file, as for a line read whole.
        if (used >= _quoted_bound) {
            LogQuotedBound(in.Path(), first);
            break;
        }
        if (!stream.good()) break;
        firstLine = false;
    }
    if (kept) text.Finish(_tokens[field]);
    // The record loses one line end at its end, as a line read whole does.
    if (field < _tokens.size() && kept) {
        TS_UString& last = _tokens[field];
        if (tail[1] == '\n' && tailTaken[1] && last.length() > 0 && last.charAt(last.length() - 1) == u'\n') {
            last.truncate(last.length() - 1);
            tail[1] = tail[0];
            tailTaken[1] = tailTaken[0];
            tail[0] = 0;
        }
        if (tail[1] == '\r' && tailTaken[1] && last.length() > 0 && last.charAt(last.length() - 1) == u'\r')
            last.truncate(last.length() - 1);
    }
    return field + 1;
}

void TS_CSVParser::LogQuotedBound(const HV_String& path, std::uint64_t first) const {
    HV_LogLine() << "<TESSARIN ERROR>: " << path << ": the quoted field that opens on line " << first
                 << " is still open after " << _quoted_bound << " bytes; its record ends on line " << _line_number
                 << " and reading goes on at line " << _line_number + 1 << std::endl;
}

void TS_CSVParser::TellNoRecord() const {
    TS_InputFileManager::TellUser(_path + (_by_index ? " holds no record" : " holds no record after its header line"));
}

void TS_CSVParser::ReadRecordLine(HV_File& in, TS_UString& record) {
    // The end of the file throws here, as the parser expects. A carriage
    // return alone ends a record as a line feed does.
    std::string bytes;
    std::uint64_t size = 0;
    bool byCr = false;
    if (!TS_UFileLoader::ReadLineBytes(in, bytes, _line_bound, false, nullptr, _charset, &size, &byCr)) {
        HV_LogLine() << "Failed to read a line from " << in.Path() << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "0 bytes Read. Load Line Failure \n");
    }
    TS_UnicodeConverter::ConvertToUnicode(record, bytes.data(), static_cast<unsigned>(bytes.size()), in.Path(),
                                          _charset, TS_ZeroByte::kKept);
    std::uint64_t used = size + (byCr ? 0 : 1);
    const std::uint64_t first = ++_line_number;
    DropZeroBytes(record, in.Path(), _line_number);
    // A quoted field may hold line ends: the record goes on over the
    // following lines until it closes, but never past the quoted bound, so
    // that a stray quote cannot take the rest of the file.
    bool open = QuoteOpenAfter(record, 0, false);
    TS_UString next;
    while (open) {
        bool cut = used >= _quoted_bound;
        if (!cut) {
            // The line end before the next line is the field's: a line feed,
            // or the carriage return the line kept.
            const bool lineFeed = !byCr;
            if (!TS_UFileLoader::ReadLineBytes(in, bytes, _quoted_bound - used, true, &cut, _charset, &size, &byCr))
                break;
            ++_line_number;
            used += size + (byCr ? 0 : 1);
            TS_UnicodeConverter::ConvertToUnicode(next, bytes.data(), static_cast<unsigned>(bytes.size()), in.Path(),
                                                  _charset, TS_ZeroByte::kKept);
            DropZeroBytes(next, in.Path(), _line_number);
            const int32_t from = record.length();
            if (lineFeed) record.append(u'\n');
            record.append(next);
            open = QuoteOpenAfter(record, from, true);
        }
        if (cut) {
            LogQuotedBound(in.Path(), first);
            break;
        }
    }
    StripLineEnd(record);
}

void TS_CSVParser::ReadHeader(HV_File& in) {
    TS_UString first;
    ReadRecordLine(in, first);
    SplitInto(first, _tokens);
    _text_columns.clear();
    MapHeader(_tokens);
    _tokens_cleared = false;
    if (_by_index) {
        // The first line is a record too: read it again.
        in.Stream().clear();
        in.Stream().seekg(0);
        _line_number = 0;
    }
}

bool TS_CSVParser::LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    if (_at_end) return false;
    HV_LogLine log;
    try {
        ValidateProfile();
        _output = &strings;
        if (_file != nullptr) {
            if (_file->Path() != file->Path())
                throw TS_Exception(__LINE__, __FILE__, "this should only ever be called for one file.  %s doens't = %s",
                                   _file->Path().c_str(), file->Path().c_str());
        } else {
            log << "CSV Parser create UFile: " << file->Path() << std::endl;
            _path = file->Path();
            _file = new HV_File(TS_NamedPipe::BytesPath(file->Path()), file->Path(), HV_File::HV_READ, true);
            _charset = TS_UFileLoader::InputCharset(file->Path());
            _byte_safe = TS_UnicodeConverter::ByteSafe(_charset);
            _line_number = 0;
            _records_read = 0;
            _size = _file->Size();
            if (_document == nullptr) {
                _document = new TS_Document(*file);
                _document_handed_out = false;
            }
            ReadHeader(*_file);
        }
        TS_UString line;
        std::size_t count = 0;
        const std::uint64_t first = _line_number + 1;  // the record's first line
        try {
            count = ReadRecordTokens(*_file, line);
        } catch (const TS_LineTooLongException&) {
            throw;
        } catch (const TS_Exception&) {
            // The end of the file.
            _at_end = true;
            _output = nullptr;
            if (_records_read == 0) TellNoRecord();
            return false;
        }
        ++_records_read;
        if (count > _tokens.size()) {
            log << "<TESSARIN ERROR>: Failed to parse:";
            if (line.isEmpty())
                log << "the record on line " << _line_number;
            else
                log << line;
            log << " max tokens set to:" << _tokens.size() << " current field index exceeds that(" << count << ")"
                << std::endl;
        }
        const std::size_t before = strings.size();
        ParseLine(_tokens, strings, _document);
        if (strings.size() > before) _document_handed_out = true;
        for (std::size_t i = before; i < strings.size(); ++i) strings[i]->_line = first;
        _output = nullptr;
        return true;
    } catch (const TS_Exception& e) {
        log << e;
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw;
    } catch (const HV_Exception& e) {
        log << e;
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw TS_Exception(__LINE__, __FILE__, "%s", e.Description().c_str());
    } catch (...) {
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

void TS_CSVParser::ParseLine(const std::vector<TS_UString>& tokens, std::vector<TS_InputString*>& strings,
                             TS_Document* document) {
    std::unique_ptr<TS_UString> text(new TS_UString());
    for (unsigned column : _text_columns) {
        if (column >= tokens.size()) continue;
        if (!text->isEmpty()) text->append(u' ');
        // A field is read as a text file is once it is unquoted: a
        // terminal's escapes and overstrikes in it are no words.
        TS_UString field(tokens[column]);
        TS_UFileLoader::RemoveTerminalEffects(field);
        text->append(field);
    }
    text->append(u'\n');
    std::unique_ptr<TS_Origin> origin;
    if (_origin_column >= 0 && static_cast<std::size_t>(_origin_column) < tokens.size()) {
        TS_UString name(tokens[static_cast<std::size_t>(_origin_column)]);
        TS_UFileLoader::RemoveTerminalEffects(name);
        origin.reset(new TS_Origin(name, TS_Ontology(_profile->_origin_ontology, _profile->_origin_name),
                                   _profile->_origin_type));
    }
    strings.push_back(new TS_InputString(text.get(), origin.get(), document));
    text.release();
    origin.release();
}

void TS_CSVParser::Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine log;
    ValidateProfile();
    HV_File in(TS_NamedPipe::BytesPath(file->Path()), file->Path(), HV_File::HV_READ, true);
    if (in.Size() == 0) {
        log << file->Path() << " is empty" << std::endl;
        return;
    }
    _path = file->Path();
    _charset = TS_UFileLoader::InputCharset(file->Path());
    _byte_safe = TS_UnicodeConverter::ByteSafe(_charset);
    _line_number = 0;
    std::unique_ptr<TS_Document> document(new TS_Document(*file));
    bool carried = false;
    bool header = true;
    unsigned count = 0;
    for (;;) {
        TS_UString line;
        try {
            if (header) {
                ReadHeader(in);
                header = false;
                continue;
            }
            ReadRecordTokens(in, line);
        } catch (const TS_LineTooLongException&) {
            throw;
        } catch (const TS_Exception&) {
            if (count == 0) TellNoRecord();
            break;  // the end of the file
        }
        ++count;
        try {
            const std::size_t before = strings.size();
            ParseLine(_tokens, strings, document.get());
            if (strings.size() > before) carried = true;
        } catch (const TS_Exception& e) {
            log << "<TESSARIN ERROR>: " << "Exception processing line:" << count << e << "file:" << file->Path()
                << std::endl;
        } catch (...) {
            log << "<TESSARIN ERROR>: " << "Failed to process line:" << count << " in " << file->Path() << std::endl;
        }
    }
    if (carried) document.release();
}

}  // namespace halvorn
