#include "tessarin/inputs/ts_json_parser.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdio>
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
#include "tessarin/language/ts_document_bound.h"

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
        TS_UString value = Cut(str, length);
        // Decoded, a string is read as a text file is: a terminal's escapes
        // and overstrikes (\u001b(0, \b) in it are no words.
        TS_UFileLoader::RemoveTerminalEffects(value);
        SetValue(value, false);
        return true;
    }
    virtual bool StartObject() {
        Root(kObject);
        // An object no other object holds starts a record.
        if (std::find(_nesting.begin(), _nesting.end(), true) == _nesting.end()) {
            _parser->_record_line = _parser->_line_number;
            _parser->_record_text_key = false;
        }
        // The first object of an array that is a member of the root object.
        if (_root == kObject && _nesting.size() == 2 && _nesting[0] && !_nesting[1] && !_member_counted) {
            _member_counted = true;
            _parser->ArrayOfObjects(_member_name);
        }
        if (!_current_key.isEmpty()) _parent_keys.push_back(_current_key);
        _nesting.push_back(true);
        return true;
    }
    virtual bool Key(const char16_t* str, rapidjson::SizeType length, bool) {
        _value.remove();
        _current_key = Cut(str, length);
        // A key that is there counts as matched, whatever its value. Once
        // the file has shown both, only a text field's key matters, to the
        // record that has not shown it yet; its name is looked at first.
        const TS_IFProfile& profile = *_parser->_profile;
        if (_parser->_text_key_seen && (_parser->_origin_key_seen || profile._origin_fields.empty()) &&
            (_parser->_record_text_key || !TextName()))
            return true;
        TS_InputFileField field;
        BuildField(field);
        if (profile._text_fields.count(field) != 0) {
            _parser->_text_key_seen = true;
            _parser->_record_text_key = true;
        }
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
        if (_root == kObject && _nesting.size() == 1) {
            _member_name = _current_key;
            _member_counted = false;
        }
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
        _member_name.remove();
        _member_counted = false;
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
    // Whether the current key is the name of a text field.
    bool TextName() const {
        for (const TS_UString& name : _parser->_text_names)
            if (name == _current_key) return true;
        return false;
    }
    // The first event of a line, outside any object or array, says what its
    // value is.
    void Root(RootKind kind) {
        if (_root == kNone && _nesting.empty()) _root = kind;
    }
    // The text without its U+0000s (an escaped zero, \u0000): dropped as a
    // zero byte of the line is, the text after it kept, and told as one.
    TS_UString Cut(const char16_t* str, rapidjson::SizeType length) {
        TS_UString text(icu::UnicodeString(str, static_cast<int32_t>(length)));
        if (text.indexOf(char16_t(0)) >= 0) {
            text.findAndReplace(icu::UnicodeString(char16_t(0)), icu::UnicodeString());
            _parser->TellZeroByte(_parser->_path, _parser->_line_number);
        }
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
    // The member of the root object whose array is open, and whether an
    // object of it was seen.
    TS_UString _member_name;
    bool _member_counted = false;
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
            if (_bounded && _taken - _record_start > _parser._line_bound) RecordTooLong();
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
    // Whether a record may not pass the line bound: not while what is read
    // is no record (the object around an array of records).
    void Bound(bool bounded) { _bounded = bounded; }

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
    bool _bounded = true;
};

namespace {

// The first pass over a file read as one object: its members, and which of
// them are arrays that hold an object (an array of objects), by their
// place among the members; their values are read past.
class TS_JSONMemberFinder : public rapidjson::BaseReaderHandler<TS_JSONEncoding, TS_JSONMemberFinder> {
public:
    bool Key(const char16_t* str, rapidjson::SizeType length, bool) {
        if (_depth == 1) {
            ++_members;
            _member_is_array = false;
            _counted = false;
            // Kept only while it may be told, and only as much as is told.
            if (_names.size() < TS_JSONParser::kArrayNamesTold)
                _name.setTo(str, static_cast<int32_t>(std::min<rapidjson::SizeType>(length, kNameLength + 1)));
        }
        return true;
    }
    bool StartObject() {
        if (_depth == 1) _member_is_array = false;
        if (_depth == 2 && _member_is_array && !_counted) {
            _counted = true;
            if (_arrays++ == 0) _first = _members - 1;
            if (_names.size() < TS_JSONParser::kArrayNamesTold) _names.push_back(_name);
        }
        ++_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        --_depth;
        return true;
    }
    bool StartArray() {
        if (_depth == 1) _member_is_array = true;
        ++_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        --_depth;
        // The end of the first array of objects: an error after it lies
        // past the records.
        if (_depth == 1 && _counted && _arrays == 1 && _first == _members - 1) _first_closed = true;
        return true;
    }

    // A name longer than this is cut when told.
    static constexpr rapidjson::SizeType kNameLength = 200;
    std::uint64_t _members = 0;
    std::uint64_t _arrays = 0;      // members that are arrays of objects
    std::uint64_t _first = 0;       // the place of the first of them
    bool _first_closed = false;     // the first of them was read to its end
    std::vector<TS_UString> _names;  // of the first kArrayNamesTold of them

private:
    unsigned _depth = 0;
    bool _member_is_array = false;
    bool _counted = false;
    TS_UString _name;
};

}  // namespace

TS_JSONParser::TS_JSONParser(const TS_IFProfile* profile) : TS_InputFileParser(profile) {
    if (profile != nullptr)
        for (const TS_InputFileField& field : profile->_text_fields) _text_names.emplace_back(field._name);
}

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
    _record_text_key = false;
    _records_without_text = 0;
    _lines_without_text.clear();
    _object_arrays.clear();
    _object_array_count = 0;
    _first_line_object = false;
    _object_document = false;
    _records_member = 0;
    _after_array_error.clear();
    _after_array_error_line = 0;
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

// The name of a member as the user's line gives it: a JSON string (its
// quotes, backslashes and control characters escaped, zero characters
// dropped), cut when long.
std::string QuotedName(const TS_UString& name) {
    TS_UString quoted;
    quoted.append(u'"');
    const int32_t length = std::min<int32_t>(name.length(), TS_JSONMemberFinder::kNameLength);
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = name.charAt(i);
        if (c == 0) continue;
        if (c == u'"' || c == u'\\') {
            quoted.append(u'\\').append(c);
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted.append(TS_UString(escape));
        } else {
            quoted.append(c);
        }
    }
    if (name.length() > length) quoted.append(char16_t(0x2026));
    quoted.append(u'"');
    return static_cast<std::string>(quoted);
}

// "a", "b" for the names of arrays of objects, "…" after them when there
// were more.
std::string QuotedNames(const std::vector<TS_UString>& names, std::uint64_t count) {
    std::string joined;
    for (const TS_UString& name : names) joined += (joined.empty() ? "" : ", ") + QuotedName(name);
    if (count > names.size()) joined += ", \u2026";
    return joined;
}

const char* const kGiveRecords = "give its records as JSON Lines, one object a line, or as one JSON array of objects";

// What a file of one object holds that is no array of records: its arrays
// of objects, or none.
std::string ObjectArrays(const std::vector<TS_UString>& names, std::uint64_t count) {
    if (count == 0) return "no member of it is an array of objects";
    if (count == 1) return "its member " + QuotedName(names.front()) + " is an array of objects";
    return TS_DocumentWordBound::Grouped(count) + " of its members are arrays of objects (" +
           QuotedNames(names, count) + ")";
}

}  // namespace

void TS_JSONParser::CheckMatches(const HV_String& path) {
    if (_records_closed == 0) {
        // An empty file, one of blank lines only, or an empty array is no
        // mistake; a file that held only what is skipped gives nothing.
        if (_invalid == 0 && !_non_object_told) return;
        const std::string line = path + ": no JSON object was read, so the file gives no text";
        HV_LogLine() << "<TESSARIN ERROR>: " << line << std::endl;
        throw TS_InputRefusal(__LINE__, __FILE__, line, line);
    }
    if (!_text_key_seen) {
        const HV_String names = FieldNames(_profile->_text_fields);
        // One object on one line, not itself a record of the text field,
        // whose arrays of objects may hold the records.
        if (!_document_mode && _records == 1 && _records_closed == 1 && _first_line_object &&
            _object_array_count > 0) {
            const std::string line = path + " is one JSON object on one line, without the text field " + names +
                                     ", and " + ObjectArrays(_object_arrays, _object_array_count) + ": " +
                                     kGiveRecords;
            HV_LogLine() << "<TESSARIN ERROR>: " << line << std::endl;
            throw TS_InputRefusal(__LINE__, __FILE__, line, line);
        }
        const HV_String message =
            "No record of " + path + " holds the text field " + names + ": the file gives no text";
        HV_LogLine() << "<TESSARIN ERROR>: " << message << std::endl;
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": no record holds the text field " + names + ", so the file gives no text",
                              message);
    }
    TellMissingText();
    if (!_profile->_origin_fields.empty() && !_origin_key_seen)
        TS_InputFileManager::TellUser("Warning: no record of " + path + " holds the index field " +
                                      FieldNames(_profile->_origin_fields) + ": its texts have no origin");
}

void TS_JSONParser::TellMissingText() const {
    if (_records_without_text == 0) return;
    const bool one = _records_without_text == 1;
    std::string lines;
    for (const std::uint64_t line : _lines_without_text) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    if (_records_without_text > _lines_without_text.size()) lines += ", \u2026";
    const std::string fields = _profile->_text_fields.size() == 1
                                   ? "no field " + FieldNames(_profile->_text_fields)
                                   : "none of the fields " + FieldNames(_profile->_text_fields);
    TS_InputFileManager::TellUser(_path + ": " + TS_DocumentWordBound::Grouped(_records_without_text) + " of " +
                                  TS_DocumentWordBound::Grouped(_records_closed) + " records " +
                                  (one ? "has " : "have ") + fields + "; " + (one ? "it gives" : "they give") +
                                  " no text (" + (_lines_without_text.size() == 1 && one ? "line " : "lines ") +
                                  lines + ")");
}

void TS_JSONParser::ArrayOfObjects(const TS_UString& name) {
    // Only the first line's object is looked at: a file of one object a
    // line names no member.
    if (_document_mode || _records != 1) return;
    if (_object_arrays.size() < kArrayNamesTold)
        _object_arrays.push_back(TS_UString(icu::UnicodeString(name, 0, TS_JSONMemberFinder::kNameLength + 1)));
    ++_object_array_count;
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
        } else {
            if (_records == 1) _first_line_object = handler.Kind() == TS_JSONHandler::kObject;
            // Valid JSON, but no record: skipped, and said once per file.
            if (handler.Kind() != TS_JSONHandler::kObject && !handler.ArrayRecords())
                NonObjectSkipped(KindName(handler.Kind()), _line_number, "the line is skipped",
                                 "such lines are skipped");
        }
    }
}

namespace {

// Whether `piece` is one JSON value with nothing after it.
// Whether a JSON value is read from `in` without an error; with
// kParseStopWhenDoneFlag whatever follows it, else only white space.
template <unsigned kFlags, class Stream>
bool ReadsValue(Stream& in) {
    rapidjson::BaseReaderHandler<TS_JSONTarget> ignore;
    rapidjson::GenericReader<TS_JSONEncoding, TS_JSONTarget, rapidjson::CrtAllocator> reader;
    return !reader.Parse<kFlags | rapidjson::kParseIterativeFlag>(in, ignore).IsError();
}

bool ValueAlone(TS_UString& piece) {
    rapidjson::GenericStringStream<TS_JSONEncoding> stream(piece.getTerminatedBuffer());
    return ReadsValue<rapidjson::kParseNoFlags>(stream);
}

void DropZeros(TS_UString& text) {
    if (text.indexOf(char16_t(0)) >= 0) text.findAndReplace(icu::UnicodeString(char16_t(0)), icu::UnicodeString());
}

// Whether `piece` starts with one JSON value, whatever follows it, as a
// line of JSON Lines is read.
bool ValueFirst(TS_UString& piece) {
    rapidjson::GenericStringStream<TS_JSONEncoding> stream(piece.getTerminatedBuffer());
    return ReadsValue<rapidjson::kParseStopWhenDoneFlag>(stream);
}

}  // namespace

TS_JSONParser::TS_JSONLayout TS_JSONParser::ReadsAsDocument(const HV_String& path, const HV_String& charset) {
    HV_File probe(TS_NamedPipe::BytesPath(path), path, HV_File::HV_READ, true);
    if (probe.Size() == 0) return TS_JSONLayout::kLines;
    static const TS_UString kOpen("["), kClose("]"), kCloseComma("],"), kBrace("{");
    TS_UString line;
    bool first = true;
    unsigned content = 0;  // lines that hold more than a bracket
    for (unsigned n = 0; n < kProbeLines && content < 2; ++n) {
        try {
            TS_UFileLoader::LoadLine(probe, line, 0, kProbeLineBytes, charset, TS_ZeroByte::kKept, true);
        } catch (const TS_LineTooLongException&) {
            if (first) return TS_JSONLayout::kLines;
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
            // An array's bracket alone opens an array whatever its first
            // values are; an object that does not close on its line is one
            // object over several lines.
            if (line == kOpen) return TS_JSONLayout::kArray;
            if (line == kBrace || (line.charAt(0) == u'{' && !ValueFirst(line))) return TS_JSONLayout::kObject;
            if (line.charAt(0) != u'[') return TS_JSONLayout::kLines;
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
        if (ValueAlone(piece)) return TS_JSONLayout::kLines;
        // The array's bracket before its first element, which ends with a
        // comma on that line ("[{...},"): the lines of an array.
        if (content == 1 && comma && piece.charAt(0) == u'[') {
            TS_UString element(icu::UnicodeString(piece, 1));
            element.trim();
            if (ValueAlone(element)) return TS_JSONLayout::kArray;
        }
    }
    return content > 0 ? TS_JSONLayout::kArray : TS_JSONLayout::kLines;
}

void TS_JSONParser::OpenArray() {
    _document_mode = true;
    _array.reset(new TS_JSONLineStream(*this));
    _array_place = ArrayPlace::kBefore;
    TS_InputFileManager::TellUser(_path +
                                  " is one JSON array over several lines, not a JSON value a line: it is read as one "
                                  "document, each object of the array a record");
}

void TS_JSONParser::OpenObject() {
    _document_mode = true;
    _object_document = true;
    // The first pass reads the whole object, none of it a record, for its
    // members that are arrays of objects.
    _array.reset(new TS_JSONLineStream(*this));
    _array->Bound(false);
    TS_JSONMemberFinder finder;
    rapidjson::GenericReader<TS_JSONEncoding, TS_JSONTarget, rapidjson::CrtAllocator> reader;
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(*_array, finder);
    std::string error;
    if (result.IsError()) {
        error = rapidjson::GetParseError_En(result.Code());
    } else {
        rapidjson::SkipWhitespace(*_array);
        if (_array->Peek() != 0) error = rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular);
    }
    const std::uint64_t errorLine = _line_number;
    _object_arrays = finder._names;
    _object_array_count = finder._arrays;
    const auto rewind = [this] {
        _file->Stream().clear();
        _file->Stream().seekg(0, std::ios_base::beg);
        _line_number = 0;
    };
    if (finder._arrays == 0 && !error.empty()) {
        rewind();
        if (SecondLineAlone()) {
            // No object over several lines but JSON Lines whose first line
            // is damaged: read line by line, that line lost as any other.
            rewind();
            _document_mode = false;
            _object_document = false;
            _array.reset();
            _object_arrays.clear();
            _object_array_count = 0;
            return;
        }
    }
    if (finder._arrays != 1) {
        HV_LogLine() << "JSON object of " << finder._members << " members, " << finder._arrays
                     << " of them arrays of objects" << (error.empty() ? "" : "; JSON_ERROR:" + error)
                     << " input line:" << errorLine << std::endl;
        const std::string line =
            finder._arrays == 0 && !error.empty()
                ? _path + ", line " + std::to_string(errorLine) + ": not valid JSON (" + error +
                      "); read as one JSON object over several lines, the file holds no array of objects before "
                      "it: " + kGiveRecords
                : _path + " is one JSON object over several lines, and " +
                      ObjectArrays(_object_arrays, _object_array_count) + ": " + kGiveRecords;
        throw TS_InputRefusal(__LINE__, __FILE__, line, line);
    }
    _records_member = finder._first;
    // An error past the array is told once its records are read; one in
    // it, where the second pass meets it.
    if (!error.empty() && finder._first_closed) {
        _after_array_error = error;
        _after_array_error_line = errorLine;
    }
    // The second pass, from the start of the file, reads the array's objects.
    rewind();
    _array.reset(new TS_JSONLineStream(*this));
    _array_place = ArrayPlace::kMember;
    TS_InputFileManager::TellUser(_path + " is one JSON object over several lines: the objects of its array " +
                                  QuotedName(_object_arrays.front()) + " are read as records");
}

bool TS_JSONParser::SecondLineAlone() {
    TS_UString line;
    unsigned content = 0;
    for (unsigned n = 0; n < kProbeLines; ++n) {
        try {
            TS_UFileLoader::LoadLine(*_file, line, 0, kProbeLineBytes, _charset, TS_ZeroByte::kKept, true);
        } catch (const TS_Exception&) {
            return false;  // the end of the file, or a line too long to be looked at
        }
        DropZeros(line);
        line.trim();
        if (line.isEmpty() || ++content < 2) continue;
        if (line.charAt(line.length() - 1) == u',') {
            line.truncate(line.length() - 1);
            line.trim();
        }
        return ValueAlone(line);
    }
    return false;
}

bool TS_JSONParser::SeekMember() {
    TS_JSONLineStream& in = *_array;
    // What lies before the array holds no record, however long.
    in.Bound(false);
    const auto value = [&in] { return ReadsValue<rapidjson::kParseStopWhenDoneFlag>(in); };
    // The first pass read this part of the file: only a file changed in
    // between fails here.
    const auto refused = [&](rapidjson::ParseErrorCode code) {
        ArrayRefused(rapidjson::GetParseError_En(code), _line_number);
        return false;
    };
    rapidjson::SkipWhitespace(in);
    if (in.Take() != u'{') return refused(rapidjson::kParseErrorValueInvalid);
    for (std::uint64_t member = 0;; ++member) {
        rapidjson::SkipWhitespace(in);
        if (in.Peek() != u'"' || !value()) return refused(rapidjson::kParseErrorObjectMissName);
        rapidjson::SkipWhitespace(in);
        if (in.Take() != u':') return refused(rapidjson::kParseErrorObjectMissColon);
        if (member == _records_member) break;
        if (!value()) return refused(rapidjson::kParseErrorValueInvalid);
        rapidjson::SkipWhitespace(in);
        if (in.Take() != u',') return refused(rapidjson::kParseErrorObjectMissCommaOrCurlyBracket);
    }
    in.Bound(true);
    _array_place = ArrayPlace::kBefore;
    return true;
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
    ++_invalid;  // counted, not told again: the file may have given nothing else
    HV_LogLine() << "JSON_ERROR:" << reason << " input line:" << line << std::endl;
    TS_InputFileManager::TellUser(_path + ", line " + HV_String(std::to_string(line)) + ": not valid JSON (" + reason +
                                  "); the rest of the file is not read");
}

bool TS_JSONParser::NextElement(std::vector<TS_InputString*>& strings) {
    TS_JSONLineStream& in = *_array;
    if (_array_place == ArrayPlace::kDone) return false;
    if (_array_place == ArrayPlace::kMember && !SeekMember()) return false;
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
        if (_object_document) {
            // The rest of the object was read by the first pass.
            if (!_after_array_error.empty()) ArrayRefused(_after_array_error.c_str(), _after_array_error_line);
        } else {
            // Only white space may follow the array.
            rapidjson::SkipWhitespace(in);
            if (in.Peek() != 0)
                ArrayRefused(rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular),
                             _line_number);
        }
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
    if (!_record_text_key) {
        ++_records_without_text;
        if (_lines_without_text.size() < kMissingLinesTold) _lines_without_text.push_back(_record_line);
    }
    _record_text_key = false;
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
            switch (ReadsAsDocument(file->Path(), _charset)) {
                case TS_JSONLayout::kArray: OpenArray(); break;
                case TS_JSONLayout::kObject: OpenObject(); break;
                case TS_JSONLayout::kLines: break;
            }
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
