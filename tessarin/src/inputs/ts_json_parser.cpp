#include "tessarin/inputs/ts_json_parser.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/inputs/ts_origin.h"

namespace halvorn {

using TS_JSONEncoding = rapidjson::UTF16<char16_t>;

namespace {

// The reader's target: UTF-16 as read, but a \u escape of a surrogate with
// no partner (a low one alone; rapidjson refuses a high one alone) stands
// for no character and becomes U+FFFD, where rapidjson's own UTF-16 would
// assert or store the lone code unit.
struct TS_JSONTarget : TS_JSONEncoding {
    template <typename OutputStream>
    static void Encode(OutputStream& os, unsigned codepoint) {
        TS_JSONEncoding::Encode(os, Replaced(codepoint));
    }
    template <typename OutputStream>
    static void EncodeUnsafe(OutputStream& os, unsigned codepoint) {
        TS_JSONEncoding::EncodeUnsafe(os, Replaced(codepoint));
    }

private:
    static unsigned Replaced(unsigned codepoint) {
        return codepoint >= 0xD800 && codepoint <= 0xDFFF ? 0xFFFDu : codepoint;
    }
};

}  // namespace

}  // namespace halvorn

RAPIDJSON_NAMESPACE_BEGIN
// Unescaped text is copied a code unit at a time, as between equal
// encodings, so that only escapes go through the target's Encode.
template <>
struct Transcoder<halvorn::TS_JSONEncoding, halvorn::TS_JSONTarget>
    : Transcoder<halvorn::TS_JSONEncoding, halvorn::TS_JSONEncoding> {};
RAPIDJSON_NAMESPACE_END

namespace halvorn {

// Collects the values of one line whose key paths match the profile's fields.
class TS_JSONHandler : public rapidjson::BaseReaderHandler<TS_JSONEncoding, TS_JSONHandler> {
public:
    explicit TS_JSONHandler(TS_JSONParser* parser) : _parser(parser) { _record_values.max_load_factor(1.0f); }
    virtual ~TS_JSONHandler() = default;

    virtual bool Null() {
        Root(kScalar);
        return true;
    }
    virtual bool Bool(bool b) { return Number(b); }
    virtual bool Int(int i) { return Number(i); }
    virtual bool Uint(unsigned u) { return Number(u); }
    virtual bool Int64(std::int64_t i) { return Number(i); }
    virtual bool Uint64(std::uint64_t u) { return Number(u); }
    virtual bool Double(double d) { return Number(d); }
    virtual bool RawNumber(const char16_t* str, rapidjson::SizeType length, bool copy) {
        return String(str, length, copy);
    }
    virtual bool String(const char16_t* str, rapidjson::SizeType length, bool) {
        Root(kString);
        SetValue(Cut(str, length), false);
        return true;
    }
    virtual bool StartObject() {
        Root(kObject);
        // An object no other object holds starts a record.
        if (std::find(_nesting.begin(), _nesting.end(), true) == _nesting.end())
            _parser->_record_line = _parser->_line_number;
        if (!_current_key.isEmpty()) _parent_keys.push_back(_current_key);
        _nesting.push_back(true);
        return true;
    }
    virtual bool Key(const char16_t* str, rapidjson::SizeType length, bool) {
        _value.remove();
        _current_key = Cut(str, length);
        // A key that is there counts as matched, whatever its value.
        const TS_IFProfile& profile = *_parser->_profile;
        if (_parser->_text_key_seen && (_parser->_origin_key_seen || profile._origin_fields.empty())) return true;
        TS_InputFileField field;
        BuildField(field);
        if (profile._text_fields.count(field) != 0) _parser->_text_key_seen = true;
        if (profile._origin_fields.count(field) != 0) _parser->_origin_key_seen = true;
        return true;
    }
    virtual bool EndObject(rapidjson::SizeType) {
        if (!_parent_keys.empty()) _parent_keys.pop_back();
        if (!_nesting.empty()) _nesting.pop_back();
        // The end of the root object closes the record, and so does the end
        // of an object that no other object holds (each post of an array).
        if (std::find(_nesting.begin(), _nesting.end(), true) == _nesting.end()) {
            if (!_nesting.empty()) {
                // The next post of the array starts without a key above it.
                _array_records = true;
                _current_key.remove();
            }
            _parser->SetValue(this, _record_values);
            _record_values.clear();
        }
        return true;
    }
    virtual bool StartArray() {
        Root(kArray);
        _in_array = true;
        _array_keys.push_back(_current_key);
        _nesting.push_back(false);
        return true;
    }
    virtual bool EndArray(rapidjson::SizeType) {
        // The gathered text belongs to the key that opened the array.
        if (!_array_keys.empty()) {
            _current_key = _array_keys.back();
            _array_keys.pop_back();
        }
        if (!_nesting.empty()) _nesting.pop_back();
        SetValue(TS_UString(), true);
        _in_array = false;
        return true;
    }

    // What the line's value is: only an object is a record.
    enum RootKind { kNone, kObject, kArray, kString, kScalar };
    RootKind Kind() const { return _root; }
    // Whether an array's objects closed records.
    bool ArrayRecords() const { return _array_records; }

    void Reset() {
        _root = kNone;
        _array_records = false;
        _current_key.remove();
        _value.remove();
        _in_array = false;
        _parent_keys.clear();
        _array_keys.clear();
        _nesting.clear();
        _record_values.clear();
    }

    void SetValue(const TS_UString& v, bool endOfArray) {
        if (!endOfArray) {
            if (v.isEmpty()) return;
            // The values of a post in a root array are its own, not the array's.
            const bool arrayPost = !_nesting.empty() && !_nesting.front() && _nesting.back();
            if (_in_array && !arrayPost) {
                _value.append(u' ').append(v);
                return;
            }
            _value = v;
        }
        TS_InputFileField field;
        BuildField(field);
        const TS_IFProfile& profile = *_parser->_profile;
        for (const TS_InputFileFieldSet* set : {&profile._text_fields, &profile._origin_fields}) {
            const auto it = set->find(field);
            if (it != set->end()) _record_values.emplace(&*it, _value);
        }
        _value.remove();
    }

    void BuildField(TS_InputFileField& field) const {
        for (const TS_UString& key : _parent_keys) field.AddParent(HV_String(static_cast<std::string>(key)));
        field._name = static_cast<std::string>(_current_key);
    }

    template <typename T>
    static TS_UString NumberToString(T value) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << value;
        return TS_UString(out.str());
    }

private:
    template <typename T>
    bool Number(T value) {
        Root(kScalar);
        SetValue(NumberToString(value), false);
        return true;
    }
    // The first event of a line, outside any object or array, says what its
    // value is.
    void Root(RootKind kind) {
        if (_root == kNone && _nesting.empty()) _root = kind;
    }
    // The text without its U+0000s (an escaped zero, \u0000): dropped as a
    // zero byte of the line is, the text after it kept.
    static TS_UString Cut(const char16_t* str, rapidjson::SizeType length) {
        TS_UString text(icu::UnicodeString(str, static_cast<int32_t>(length)));
        if (text.indexOf(char16_t(0)) >= 0) text.findAndReplace(icu::UnicodeString(char16_t(0)), icu::UnicodeString());
        return text;
    }

    TS_JSONParser* _parser;
    RootKind _root = kNone;
    bool _array_records = false;
    TS_UString _current_key;
    TS_UString _value;
    bool _in_array = false;
    std::vector<TS_UString> _parent_keys;
    std::vector<TS_UString> _array_keys;
    std::vector<bool> _nesting;  // true for an object, false for an array
    TS_JSONRecordValues _record_values;
};

// RapidJSON's input stream over a file read as one array: the file's lines,
// decoded one at a time as JSON Lines are (each within the line bound, its
// zero bytes dropped, a line feed after it), so that the array is read
// without the file held whole. A record (an element of the array) longer
// than the line bound fails the file, as a longer line does.
class TS_JSONLineStream {
public:
    using Ch = char16_t;

    explicit TS_JSONLineStream(TS_JSONParser& parser) : _parser(parser) {}

    Ch Peek() {
        while (_at >= _line.length())
            if (!Fill()) return 0;
        return _line.charAt(_at);
    }
    Ch Take() {
        const Ch c = Peek();
        if (_at < _line.length()) {
            ++_at;
            ++_taken;
            if (_taken - _record_start > _parser._line_bound) RecordTooLong();
        }
        return c;
    }
    std::size_t Tell() const { return static_cast<std::size_t>(_taken); }
    // The reader only reads.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    // A record starts at the next character.
    void StartRecord() {
        _record_start = _taken;
        _record_first_line = _parser._line_number;
    }

private:
    bool Fill() {
        if (_ended) return false;
        try {
            TS_UFileLoader::LoadLine(*_parser._file, _line, 0, _parser._line_bound, _parser._charset,
                                     TS_ZeroByte::kKept, true);
        } catch (const TS_LineTooLongException&) {
            throw;
        } catch (const TS_Exception&) {
            _ended = true;  // the end of the file
            _line.remove();
            _at = 0;
            return false;
        }
        ++_parser._line_number;
        _parser.DropZeroBytes(_line, _parser._path, _parser._line_number);
        // A UTF-8 byte-order mark opens the text, not the array.
        if (_parser._line_number == 1 && _line.length() > 0 && _line.charAt(0) == 0xFEFF) _line.remove(0, 1);
        _line.append(u'\n');
        _at = 0;
        return true;
    }
    [[noreturn]] void RecordTooLong() const {
        const std::string line = _parser._path + ", line " + std::to_string(_record_first_line) +
                                 ": the record is longer than " + std::to_string(_parser._line_bound) + " characters";
        throw TS_InputRefusal(__LINE__, __FILE__, line, line);
    }

    TS_JSONParser& _parser;
    TS_UString _line;
    int32_t _at = 0;
    std::uint64_t _taken = 0;
    std::uint64_t _record_start = 0;
    std::uint64_t _record_first_line = 0;
    bool _ended = false;
};

TS_JSONParser::TS_JSONParser(const TS_IFProfile* profile) : TS_InputFileParser(profile) {}

TS_JSONParser::~TS_JSONParser() {
    ForgetDocument();
    ResetFile();
}

void TS_JSONParser::ForgetDocument() {
    if (!_document_handed_out) delete _document;
    _document = nullptr;
    _document_handed_out = false;
}

void TS_JSONParser::ResetFile() {
    if (_file != nullptr) {
        _file->Close();
        delete _file;
        _file = nullptr;
    }
}

void TS_JSONParser::ResetIndexLoader() {
    ForgetDocument();
    ResetFile();
    _output = nullptr;
    _at_end = false;
    ForgetMatches();
}

void TS_JSONParser::ForgetMatches() {
    _line_number = 0;
    _invalid = 0;
    _records = 0;
    _records_closed = 0;
    _record_line = 0;
    _text_key_seen = false;
    _origin_key_seen = false;
    _document_mode = false;
    _array.reset();
    _array_place = ArrayPlace::kBefore;
}

namespace {

// "user.screen_name" for the key screen_name under user; several joined.
HV_String FieldNames(const TS_InputFileFieldSet& fields) {
    std::vector<std::string> names;
    for (const TS_InputFileField& field : fields) {
        std::string name;
        for (const HV_String& parent : field._parents) name += parent + ".";
        names.push_back(name + field._name);
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

}  // namespace

void TS_JSONParser::CheckMatches(const HV_String& path) const {
    // An empty file, or one of blank lines only, is no mistake of the fields.
    if (_records == 0) return;
    if (!_text_key_seen) {
        const HV_String names = FieldNames(_profile->_text_fields);
        const HV_String message =
            "No record of " + path + " holds the text field " + names + ": the file gives no text";
        HV_LogLine() << "<TESSARIN ERROR>: " << message << std::endl;
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": no record holds the text field " + names + ", so the file gives no text",
                              message);
    }
    if (!_profile->_origin_fields.empty() && !_origin_key_seen)
        TS_InputFileManager::TellUser("Warning: no record of " + path + " holds the index field " +
                                      FieldNames(_profile->_origin_fields) + ": its texts have no origin");
}

void TS_JSONParser::TellInvalid() const {
    if (_invalid > 1)
        TS_InputFileManager::TellUser(_path + ": " + HV_String(std::to_string(_invalid)) +
                                      " lines were not valid JSON and were skipped");
}

void TS_JSONParser::DropStrings(std::vector<TS_InputString*>& strings, std::size_t from, bool handedOut) {
    while (strings.size() > from) {
        delete strings.back()->_origin;
        delete strings.back();
        strings.pop_back();
    }
    _document_handed_out = handedOut;
}

bool TS_JSONParser::ParseNextJSON(const TS_UString& text, unsigned start, unsigned& next, TS_UString& piece) {
    piece.remove();
    const unsigned length = static_cast<unsigned>(text.length());
    if (length == 0 || start >= length - 1) return false;
    // A line ends at a line feed, or at a carriage return alone.
    int32_t end = static_cast<int32_t>(start);
    const int32_t size = static_cast<int32_t>(length);
    while (end < size && text.charAt(end) != u'\n' &&
           !(text.charAt(end) == u'\r' && end + 1 < size && text.charAt(end + 1) != u'\n'))
        ++end;
    if (end >= size) {
        HV_LogLine() << "Didn't find eol in JSON parser:" << start << " - " << next << " " << text << std::endl;
        return false;
    }
    piece.setTo(text, static_cast<int32_t>(start), end - static_cast<int32_t>(start));
    next = static_cast<unsigned>(end) + 1;
    return true;
}

namespace {

const char* KindName(TS_JSONHandler::RootKind kind) {
    switch (kind) {
        case TS_JSONHandler::kArray: return "an array";
        case TS_JSONHandler::kString: return "a string";
        default: return "a number, true, false or null";
    }
}

}  // namespace

void TS_JSONParser::ParseObjects(const TS_UString& text, std::vector<TS_InputString*>& strings) {
    _output = &strings;
    TS_JSONHandler handler(this);
    rapidjson::GenericReader<TS_JSONEncoding, TS_JSONTarget, rapidjson::CrtAllocator> reader;
    unsigned start = 0;
    unsigned next = 0;
    TS_UString piece;
    while (ParseNextJSON(text, start, next, piece)) {
        start = next;
        ++_line_number;
        handler.Reset();
        DropZeroBytes(piece, _path, _line_number);
        piece.trim();
        if (piece.isEmpty()) continue;
        // The brackets of an array written one object a line hold no record.
        static const TS_UString kOpen("["), kClose("]"), kCloseComma("],");
        if (piece == kOpen || piece == kClose || piece == kCloseComma) continue;
        ++_records;
        _record_line = _line_number;
        const std::size_t before = strings.size();
        const bool handedOut = _document_handed_out;
        rapidjson::GenericStringStream<TS_JSONEncoding> stream(piece.getTerminatedBuffer());
        // Iterative, so that deep nesting cannot exhaust the thread's stack.
        const rapidjson::ParseResult result =
            reader.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(stream, handler);
        if (result.IsError()) {
            HV_LogLine() << "JSON_ERROR:" << rapidjson::GetParseError_En(result.Code()) << " " << result.Offset()
                         << " input line:" << _line_number << std::endl
                         << "Object:" << piece << std::endl;
            // The line is lost whole, the records it closed before the error too.
            DropStrings(strings, before, handedOut);
            if (_invalid++ == 0)
                TS_InputFileManager::TellUser(_path + ", line " + HV_String(std::to_string(_line_number)) +
                                              ": not valid JSON (" + rapidjson::GetParseError_En(result.Code()) +
                                              "); the line is skipped");
        } else if (handler.Kind() != TS_JSONHandler::kObject && !handler.ArrayRecords()) {
            // Valid JSON, but no record: skipped, and said once per file.
            NonObjectSkipped(KindName(handler.Kind()), _line_number, "the line is skipped", "such lines are skipped");
        }
    }
}

namespace {

// Whether `piece` is one JSON value with nothing after it.
bool ValueAlone(TS_UString& piece) {
    rapidjson::GenericStringStream<TS_JSONEncoding> stream(piece.getTerminatedBuffer());
    rapidjson::BaseReaderHandler<TS_JSONTarget> ignore;
    rapidjson::GenericReader<TS_JSONEncoding, TS_JSONTarget, rapidjson::CrtAllocator> reader;
    return !reader.Parse<rapidjson::kParseIterativeFlag>(stream, ignore).IsError();
}

void DropZeros(TS_UString& text) {
    if (text.indexOf(char16_t(0)) >= 0) text.findAndReplace(icu::UnicodeString(char16_t(0)), icu::UnicodeString());
}

}  // namespace

bool TS_JSONParser::ReadsAsDocument(const HV_String& path, const HV_String& charset) {
    HV_File probe(TS_NamedPipe::BytesPath(path), path, HV_File::HV_READ, true);
    if (probe.Size() == 0) return false;
    static const TS_UString kOpen("["), kClose("]"), kCloseComma("],");
    TS_UString line;
    bool first = true;
    unsigned content = 0;  // lines that hold more than a bracket
    for (unsigned n = 0; n < kProbeLines && content < 2; ++n) {
        try {
            TS_UFileLoader::LoadLine(probe, line, 0, kProbeLineBytes, charset, TS_ZeroByte::kKept, true);
        } catch (const TS_LineTooLongException&) {
            if (first) return false;
            ++content;  // too long to be looked at: taken for no value alone
            break;
        } catch (const TS_Exception&) {
            break;  // the end of the file
        }
        DropZeros(line);
        if (n == 0 && line.length() > 0 && line.charAt(0) == 0xFEFF) line.remove(0, 1);
        line.trim();
        if (line.isEmpty()) continue;
        if (first) {
            first = false;
            if (line.charAt(0) != u'[') return false;
        }
        if (line == kOpen || line == kClose || line == kCloseComma) continue;
        ++content;
        const bool comma = line.charAt(line.length() - 1) == u',';
        TS_UString piece(line);
        if (comma) {
            piece.truncate(piece.length() - 1);
            piece.trim();
        }
        // A line that is a value alone: the file is read line by line.
        if (ValueAlone(piece)) return false;
        // The array's bracket before its first element, which ends with a
        // comma on that line ("[{...},"): the lines of an array.
        if (content == 1 && comma && piece.charAt(0) == u'[') {
            TS_UString element(icu::UnicodeString(piece, 1));
            element.trim();
            if (ValueAlone(element)) return true;
        }
    }
    return content > 0;
}

void TS_JSONParser::OpenArray() {
    _document_mode = true;
    _array.reset(new TS_JSONLineStream(*this));
    _array_place = ArrayPlace::kBefore;
    TS_InputFileManager::TellUser(_path +
                                  " is one JSON array over several lines, not a JSON value a line: it is read as one "
                                  "document, each object of the array a record");
}

void TS_JSONParser::NonObjectSkipped(const char* kind, std::uint64_t line, const char* skipped,
                                     const char* allSkipped) {
    HV_LogLine() << _path << ", line " << line << ": " << kind << " is not a JSON object; " << skipped << std::endl;
    if (_non_object_told) return;
    _non_object_told = true;
    TS_InputFileManager::TellUser(_path + ", line " + HV_String(std::to_string(line)) + ": " + kind +
                                  " is not a JSON object; " + allSkipped);
}

void TS_JSONParser::ArrayRefused(const char* reason, std::uint64_t line) {
    _array_place = ArrayPlace::kDone;
    HV_LogLine() << "JSON_ERROR:" << reason << " input line:" << line << std::endl;
    TS_InputFileManager::TellUser(_path + ", line " + HV_String(std::to_string(line)) + ": not valid JSON (" + reason +
                                  "); the rest of the file is not read");
}

bool TS_JSONParser::NextElement(std::vector<TS_InputString*>& strings) {
    TS_JSONLineStream& in = *_array;
    if (_array_place == ArrayPlace::kDone) return false;
    rapidjson::SkipWhitespace(in);
    if (_array_place == ArrayPlace::kBefore) {
        if (in.Peek() != u'[') {
            ArrayRefused(rapidjson::GetParseError_En(rapidjson::kParseErrorValueInvalid), _line_number);
            return false;
        }
        in.Take();
        _array_place = ArrayPlace::kOpen;
        rapidjson::SkipWhitespace(in);
    }
    const char16_t next = in.Peek();
    if (next == u']') {
        in.Take();
        // Only white space may follow the array.
        rapidjson::SkipWhitespace(in);
        if (in.Peek() != 0)
            ArrayRefused(rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular), _line_number);
        _array_place = ArrayPlace::kDone;
        return false;
    }
    if (_array_place == ArrayPlace::kAfterElement) {
        if (next != u',') {
            ArrayRefused(rapidjson::GetParseError_En(rapidjson::kParseErrorArrayMissCommaOrSquareBracket),
                         _line_number);
            return false;
        }
        in.Take();
        rapidjson::SkipWhitespace(in);
    }
    _array_place = ArrayPlace::kAfterElement;
    ++_records;
    _record_line = _line_number;
    in.StartRecord();
    _output = &strings;
    TS_JSONHandler handler(this);
    rapidjson::GenericReader<TS_JSONEncoding, TS_JSONTarget, rapidjson::CrtAllocator> reader;
    const std::size_t before = strings.size();
    const bool handedOut = _document_handed_out;
    rapidjson::ParseResult result;
    try {
        // One element, and no further; iterative, as a line is parsed.
        result = reader.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(in, handler);
    } catch (...) {
        DropStrings(strings, before, handedOut);
        throw;
    }
    if (result.IsError()) {
        // The element is lost whole, and the array cannot be followed past it.
        DropStrings(strings, before, handedOut);
        ArrayRefused(rapidjson::GetParseError_En(result.Code()), _line_number);
        return false;
    }
    if (handler.Kind() != TS_JSONHandler::kObject && !handler.ArrayRecords()) {
        NonObjectSkipped(KindName(handler.Kind()), _record_line, "the value is skipped",
                         "such values of the array are skipped");
    }
    return true;
}

void TS_JSONParser::SetValue(TS_JSONHandler*, TS_JSONRecordValues& values) {
    ++_records_closed;
    const TS_IFProfile& profile = *_profile;
    std::unique_ptr<TS_Origin> origin;
    for (const TS_InputFileField& field : profile._origin_fields) {
        const auto it = values.find(&field);
        if (it == values.end()) continue;
        origin.reset(new TS_Origin(it->second, TS_Ontology(profile._origin_ontology, profile._origin_name),
                                   profile._origin_type));
        break;
    }
    std::unique_ptr<TS_UString> text(new TS_UString());
    bool found = false;
    for (const TS_InputFileField& field : profile._text_fields) {
        const auto it = values.find(&field);
        if (it == values.end() || it->second.isEmpty()) continue;
        if (found) text->append(u' ');
        text->append(it->second);
        found = true;
    }
    if (!found || _output == nullptr) return;
    _output->push_back(new TS_InputString(text.get(), origin.get(), _document));
    text.release();
    origin.release();
    _output->back()->_line = _record_line;
    _document_handed_out = true;
}

bool TS_JSONParser::LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine log;
    _output = &strings;
    if (_at_end) return false;
    try {
        if (_file != nullptr && _file->Path() != file->Path())
            throw TS_Exception(__LINE__, __FILE__, "this should only ever be called for one file.  %s doens't = %s",
                               _file->Path().c_str(), file->Path().c_str());
        if (_file == nullptr) {
            log << "JSON Parser create UFile: " << file->Path() << std::endl;
            _path = file->Path();
            _file = new HV_File(TS_NamedPipe::BytesPath(file->Path()), file->Path(), HV_File::HV_READ, true);
            _charset = TS_UFileLoader::InputCharset(file->Path());
            ForgetMatches();
            _size = _file->Size();
            if (_document == nullptr) {
                _document = new TS_Document(*file);
                _document_handed_out = false;
            }
            if (ReadsAsDocument(file->Path(), _charset)) OpenArray();
        }
    } catch (const TS_Exception& e) {
        log << "Exception JSONParser::LoadNextIndex :" << e;
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw;
    } catch (const HV_Exception& e) {
        log << "Exception JSONParser::LoadNextIndex :" << e;
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw TS_Exception(__LINE__, __FILE__, "%s", e.Description().c_str());
    } catch (...) {
        log << "Unknown exception caught JSONParser::Load" << std::endl;
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
    if (_document_mode) {
        bool more = false;
        try {
            more = NextElement(strings);
        } catch (const TS_InputRefusal& e) {
            // A line or a record past the bound: the file fails, naming it.
            log << "Exception JSONParser::LoadNextIndex :" << e;
            ForgetDocument();
            ResetFile();
            _output = nullptr;
            throw;
        }
        _output = nullptr;
        if (more) return true;
        _at_end = true;
        CheckMatches(file->Path());
        return false;
    }
    TS_UString line;
    try {
        TS_UFileLoader::LoadLine(*_file, line, 0, _line_bound, _charset, TS_ZeroByte::kKept, true);
    } catch (const TS_LineTooLongException& e) {
        // Not the end of the file: the file fails, naming it.
        log << "Exception JSONParser::LoadNextIndex :" << e;
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw;
    } catch (const TS_Exception&) {
        // The end of the file.
        _at_end = true;
        _output = nullptr;
        TellInvalid();
        CheckMatches(file->Path());
        return false;
    }
    if (line.isEmpty()) {
        ++_line_number;  // counted, though there is nothing to parse
        _output = nullptr;
        return true;
    }
    line.append(u'\n');
    try {
        ParseObjects(line, strings);
        _output = nullptr;
    } catch (const TS_Exception&) {
        _at_end = true;
        _output = nullptr;
        return false;
    } catch (...) {
        log << "Unknown exception caught JSONParser::Load" << std::endl;
        ForgetDocument();
        ResetFile();
        _output = nullptr;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
    return true;
}

void TS_JSONParser::Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine log;
    try {
        log << "JSonParser loading file:" << file->Path() << std::endl;
        ForgetDocument();
        _document = new TS_Document(*file);
        _path = file->Path();
        TS_UString text;
        TS_UFileLoader::LoadInput(file->Path(), text, true);
        ForgetMatches();
        ParseObjects(text, strings);
        _output = nullptr;
        TellInvalid();
        CheckMatches(file->Path());
    } catch (const TS_Exception& e) {
        _output = nullptr;
        log << "Exception JSONParser::Load :" << e;
        throw;
    } catch (const HV_Exception& e) {
        log << "Exception JSONParser::Load :" << e;
        throw TS_Exception(__LINE__, __FILE__, "%s", e.Description().c_str());
    } catch (...) {
        log << "Unknown exception caught JSONParser::Load" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

}  // namespace halvorn
