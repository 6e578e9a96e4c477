// Input parsers: each reads one input file and hands its content out as
// strings (text, origin, document), one unit at a time. The plain-text parser
// hands out the whole file; the delimited-file parser one record per call.
#ifndef TESSARIN_TS_INPUT_FILE_PARSER_H
#define TESSARIN_TS_INPUT_FILE_PARSER_H

#include <cstdint>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class HV_File;
class TS_Document;
class TS_IFProfile;
class TS_InputFile;
class TS_InputString;

class TS_InputFileParser : public TS_Base {
public:
    explicit TS_InputFileParser(const TS_IFProfile* profile) : _profile(profile) {}
    TS_InputFileParser(const TS_InputFileParser&) = delete;
    TS_InputFileParser& operator=(const TS_InputFileParser&) = delete;
    ~TS_InputFileParser() override = default;

    // Appends the strings of the whole file.
    virtual void Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) = 0;
    // Appends the strings of the next unit and answers true; false (for good,
    // until ResetIndexLoader) when there is none.
    virtual bool LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) = 0;
    // The next LoadNextIndex starts again at the beginning of the file.
    virtual void ResetIndexLoader() = 0;

    // How far a record file has been read, for what the user is told: its
    // records, its lines and its bytes so far (all of them once it is read to
    // its end); 0 from a reader of documents, which reads a file whole.
    virtual std::uint64_t RecordsRead() const { return 0; }
    virtual std::uint64_t LinesRead() const { return 0; }
    virtual std::uint64_t BytesRead() const { return 0; }

    const TS_IFProfile* _profile;  // the owning input file's profile; not owned

protected:
    // The bytes of `file` read so far: `size` at its end, else where its
    // stream stands.
    static std::uint64_t BytesOf(HV_File* file, bool atEnd, std::uint64_t size);
    // Removes the U+0000 characters (zero bytes) of a record file's line
    // `line` of the file at `path`; the first line that had one is told on
    // standard error, once per file.
    void DropZeroBytes(TS_UString& text, const HV_String& path, std::uint64_t line);
    // Tells the zero byte of line `line` as DropZeroBytes does, for a reader
    // that has dropped it itself.
    void TellZeroByte(const HV_String& path, std::uint64_t line);

private:
    bool _zero_told = false;
};

class TS_TXTParser : public TS_InputFileParser {
public:
    explicit TS_TXTParser(const TS_IFProfile* profile) : TS_InputFileParser(profile) {}
    ~TS_TXTParser() override = default;

    void Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    bool LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    void ResetIndexLoader() override { _loaded = false; }

    bool _loaded = false;
};

class TS_CSVParser : public TS_InputFileParser {
public:
    explicit TS_CSVParser(const TS_IFProfile* profile);
    // Forgets the document (the engine owns it) and closes the file.
    ~TS_CSVParser() override;

    // Checks the profile's text and origin fields and decides between
    // columns by number and columns by header name.
    void ValidateProfile();
    // Fills the text columns and the origin column from the (trimmed) header.
    // A header without any text column, or a column number beyond it, is
    // refused (TS_InputRefusal naming the file).
    void MapHeader(std::vector<TS_UString>& header);
    // Position of the first header cell equal to `name`, or -1.
    int FindIndex(const std::vector<TS_UString>& header, const TS_UString& name) const;

    void Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    bool LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    void ResetIndexLoader() override;
    std::uint64_t RecordsRead() const override { return _records_read; }
    std::uint64_t LinesRead() const override { return _line_number; }
    std::uint64_t BytesRead() const override { return BytesOf(_file, _at_end, _size); }
    // Turns one split record into one string.
    virtual void ParseLine(const std::vector<TS_UString>& tokens, std::vector<TS_InputString*>& strings,
                           TS_Document* document);
    void ResetFile();

    // Splits one record (its line end already removed) at `delimiter`, as
    // RFC 4180 reads it: a field opening with `container` is quoted, a
    // doubled container in it stands for one, and it holds delimiters and
    // line ends up to its closing container; text after that closing
    // container joins the field unquoted. A field never closed keeps
    // everything after its opening container. Inside an unquoted field the
    // container is text.
    static void SplitRecord(const TS_UString& line, const TS_UString& delimiter, const TS_UString& container,
                            std::vector<TS_UString>& fields);

    bool _by_index = false;
    std::vector<unsigned> _text_columns;
    int _origin_column = -1;
    std::vector<TS_InputString*>* _output = nullptr;
    HV_File* _file = nullptr;           // owned
    TS_Document* _document = nullptr;   // handed to the engine with the strings
    bool _at_end = false;
    std::vector<TS_UString> _tokens;    // one per field of the first line
    std::vector<TS_UString> _containers;
    // The longest line read; tests lower it.
    std::uint64_t _line_bound = TS_UFileLoader::kMaxBytes;
    // A record whose quoted field is still open after this many bytes ends
    // there; tests lower it.
    std::uint64_t _quoted_bound = kQuotedFieldBytes;
    // Records are read as a stream where the file allows (ReadRecordTokens);
    // tests turn it off to read them whole and compare.
    bool _stream_records = true;
    HV_String _charset;              // empty: UTF-8
    bool _byte_safe = true;          // TS_UnicodeConverter::ByteSafe(_charset)
    std::uint64_t _line_number = 0;  // physical lines read so far
    std::uint64_t _records_read = 0; // records after the header, by LoadNextIndex
    std::uint64_t _size = 0;         // of the file being read, in bytes
    HV_String _path;                 // of the file being read, for the user's lines

    static constexpr std::uint64_t kQuotedFieldBytes = 1024 * 1024;

    // Reads the next record into _tokens as ReadRecordLine and SplitRecord
    // read it (a field the record lacks is empty) and answers its number of
    // fields. A file read a byte at a time (UTF-8 or a single-byte charset)
    // with a one-byte delimiter and container is read as a stream: only the
    // text and origin columns are kept, so that a field of another column
    // is read past, never held whole; the end of the file and a line past
    // the bound throw as ReadRecordLine does. `line` receives the record
    // read whole, and stays empty for a record read as a stream.
    std::size_t ReadRecordTokens(HV_File& in, TS_UString& line);

private:
    // One record from `in`: a physical line and, while a quoted field is
    // open, the lines after it; its line end removed.
    void ReadRecordLine(HV_File& in, TS_UString& record);
    // The first record, whose fields name the columns; read again as a
    // record when columns are given by index.
    void ReadHeader(HV_File& in);
    // Whether records of this file are read as a stream.
    bool Streamed() const;
    std::size_t StreamRecord(HV_File& in);
    void LogQuotedBound(const HV_String& path, std::uint64_t first) const;
    // Tells standard error that a file gave no record.
    void TellNoRecord() const;
    // Whether a quoted field is open at the end of `text`, scanning from
    // `from` with a quoted field open there or at the start of a record.
    bool QuoteOpenAfter(const TS_UString& text, int32_t from, bool open) const;
    void SplitInto(const TS_UString& line, std::vector<TS_UString>& fields) const;
    // A column by number must lie inside the file's first line.
    void CheckColumn(int index, std::size_t width) const;
    // Deletes the document unless a string carried it to the engine.
    void ForgetDocument();

    bool _document_handed_out = false;
    bool _tokens_cleared = false;  // the header's names are gone from _tokens
};

}  // namespace halvorn

#endif  // TESSARIN_TS_INPUT_FILE_PARSER_H
