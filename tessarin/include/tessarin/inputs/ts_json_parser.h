// JSON input: one JSON value per line (JSON Lines), or one JSON array spread
// over the file's lines (json.dumps(records, indent=2)) read element by
// element; the values of a root object, or of each object of a root array,
// whose key paths match the profile's text and origin fields make one string.
#ifndef TESSARIN_TS_JSON_PARSER_H
#define TESSARIN_TS_JSON_PARSER_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_JSONHandler;
class TS_JSONLineStream;

struct TS_InputFileFieldPtrHash {
    std::uint64_t operator()(const TS_InputFileField* field) const { return TS_InputFileFieldHash()(*field); }
};
struct TS_InputFileFieldPtrComp {
    bool operator()(const TS_InputFileField* a, const TS_InputFileField* b) const { return *a == *b; }
};
// The values of one record, by the profile field they matched.
using TS_JSONRecordValues =
    std::unordered_map<const TS_InputFileField*, TS_UString, TS_InputFileFieldPtrHash, TS_InputFileFieldPtrComp>;

class TS_JSONParser : public TS_InputFileParser {
public:
    explicit TS_JSONParser(const TS_IFProfile* profile);
    // Forgets a document that strings carried (the engine owns it).
    ~TS_JSONParser() override;

    void Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    // One line per call, or one element of a file read as one array; true
    // even when it gave no string.
    bool LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    void ResetIndexLoader() override;
    std::uint64_t RecordsRead() const override { return _records_closed; }
    std::uint64_t LinesRead() const override { return _line_number; }
    std::uint64_t BytesRead() const override { return BytesOf(_file, _at_end, _size); }

    // How a file's lines hold its records.
    enum class TS_JSONLayout {
        kLines,   // JSON Lines: one value a line
        kArray,   // one array spread over its lines, read element by element
        kObject,  // one object spread over its lines, whose array of objects holds the records
    };
    // How the file at `path` is laid out. One array: its first non-blank
    // line is a lone bracket; or its first non-blank character opens an
    // array, its first line that holds more than a bracket is no JSON value
    // alone (a trailing comma cut), and either that line is the array's
    // bracket before a first element ending in a comma ("[{...},") or the
    // next such line is no value alone either. One object: its first
    // non-blank line is a lone brace, or its first non-blank character opens
    // an object and that line does not parse. Only the file's first lines
    // are looked at (kProbeLines), each read no further than
    // kProbeLineBytes; a file whose first line is longer is read line by
    // line, and a longer line after it is no value alone. A named pipe is
    // looked at in the copy of its bytes.
    static TS_JSONLayout ReadsAsDocument(const HV_String& path, const HV_String& charset);
    static constexpr std::uint64_t kProbeLineBytes = 1024 * 1024;
    static constexpr unsigned kProbeLines = 1000;
    // Cuts the line starting at `start` (up to its line feed) into `piece`.
    virtual bool ParseNextJSON(const TS_UString& text, unsigned start, unsigned& next, TS_UString& piece);
    // Turns one record's values into a string, when a text field has a value.
    virtual void SetValue(TS_JSONHandler* handler, TS_JSONRecordValues& values);

    // Parses every line of `text`, appending the strings to `strings`. Zero
    // bytes are dropped; a line whose value is not an object nor an array of
    // objects is skipped and the first such line told on standard error; a
    // line that is not valid JSON loses only itself (the strings it made are
    // dropped), the first such line told on standard error.
    void ParseObjects(const TS_UString& text, std::vector<TS_InputString*>& strings);
    void ResetFile();

    std::vector<TS_InputString*>* _output = nullptr;
    HV_File* _file = nullptr;          // owned
    TS_Document* _document = nullptr;  // handed to the engine with the strings
    bool _at_end = false;
    // The longest line read; tests lower it.
    std::uint64_t _line_bound = TS_UFileLoader::kMaxBytes;
    HV_String _charset;  // empty: UTF-8
    // What the lines read so far held: non-blank lines, and whether any
    // record had the key of a text field and of an origin field.
    std::uint64_t _records = 0;
    bool _text_key_seen = false;
    bool _origin_key_seen = false;
    std::uint64_t _line_number = 0;  // lines parsed so far
    HV_String _path;                 // of the file being read, for the user's lines
    bool _non_object_told = false;   // a line that is not an object was told
    std::uint64_t _invalid = 0;      // lines that were not valid JSON
    std::uint64_t _records_closed = 0;  // records the file's objects closed, with a text or not
    std::uint64_t _record_line = 0;     // the line the record being read starts on
    std::uint64_t _size = 0;            // of the file being read, in bytes
    // The file read as one array: its stream of lines, where the array stands.
    bool _document_mode = false;
    std::unique_ptr<TS_JSONLineStream> _array;
    // The records that lack the key of every text field: how many, and the
    // lines of the first kMissingLinesTold.
    std::uint64_t _records_without_text = 0;
    std::vector<std::uint64_t> _lines_without_text;
    static constexpr std::size_t kMissingLinesTold = 10;
    // The names of the members of a file's one object that are arrays of
    // objects, at most kArrayNamesTold of them, and their count: of the
    // object on the first line of JSON Lines, or of the object the file is.
    std::vector<TS_UString> _object_arrays;
    std::uint64_t _object_array_count = 0;
    static constexpr std::size_t kArrayNamesTold = 10;

private:
    // After the last line: a file that gave no record but skipped what it
    // held fails; a file whose records all lack every text field fails,
    // naming the fields and the file (a file of one object that holds
    // arrays of objects names them instead); the records without a text
    // field are counted; an origin field that no record holds is warned of.
    // All also go to standard error.
    void CheckMatches(const HV_String& path);
    // Tells how many records lack every text field, and where the first are.
    void TellMissingText() const;
    // A member of a line's root object whose array holds an object.
    void ArrayOfObjects(const TS_UString& name);
    // Starts reading the file as one object: a first pass finds its members
    // that are arrays of objects; exactly one is read as the array of
    // records, otherwise the file fails saying what it holds. A file that
    // is no valid object before any such array, and whose second line is a
    // value alone, is read as JSON Lines instead.
    void OpenObject();
    // The second pass's way through the object to its array of records.
    bool SeekMember();
    // Whether the second line of the file that holds more than blanks is a
    // JSON value alone (a trailing comma cut): a first line that opens an
    // object and does not close is then a damaged line of JSON Lines.
    bool SecondLineAlone();
    // Tells, once per file, how many lines were not valid JSON.
    void TellInvalid() const;
    // Drops the strings `strings` gained past `from` (a line that failed).
    void DropStrings(std::vector<TS_InputString*>& strings, std::size_t from, bool handedOut);
    void ForgetMatches();
    void ForgetDocument();
    // The next element of the array the file holds, parsed into `strings`;
    // false once the array is read, or cannot be read further.
    bool NextElement(std::vector<TS_InputString*>& strings);
    // Starts reading the file as one array.
    void OpenArray();
    // The array cannot be read past line `line`: told, and nothing more is read.
    void ArrayRefused(const char* reason, std::uint64_t line);
    // A value on line `line` that is no object: logged, and told once a file.
    void NonObjectSkipped(const char* kind, std::uint64_t line, const char* skipped, const char* allSkipped);
    bool _document_handed_out = false;
    enum class ArrayPlace { kMember, kBefore, kOpen, kAfterElement, kDone };
    ArrayPlace _array_place = ArrayPlace::kBefore;
    // Whether the record being read has the key of a text field.
    bool _record_text_key = false;
    // The names of the text fields, a key's first check.
    std::vector<TS_UString> _text_names;
    // The first line's value was an object (JSON Lines).
    bool _first_line_object = false;
    // The object the file is: the member (by its place) whose array is read,
    // and the error its first pass met after that array (empty for none).
    bool _object_document = false;
    std::uint64_t _records_member = 0;
    std::string _after_array_error;
    std::uint64_t _after_array_error_line = 0;
    friend class TS_JSONHandler;
    friend class TS_JSONLineStream;
};

// The social-media variant reads like the plain one.
class TS_JSONTwitterParser : public TS_JSONParser {
public:
    explicit TS_JSONTwitterParser(const TS_IFProfile* profile) : TS_JSONParser(profile) {}
    ~TS_JSONTwitterParser() override = default;
    void SetValue(TS_JSONHandler* handler, TS_JSONRecordValues& values) override {
        TS_JSONParser::SetValue(handler, values);
    }
};

}  // namespace halvorn

#endif  // TESSARIN_TS_JSON_PARSER_H
