// Input parsers: each reads one input file and hands its content out as
// strings (text, origin, document), one unit at a time. The plain-text parser
// hands out the whole file; the delimited-file parser one record per call.
#ifndef TESSARIN_TS_INPUT_FILE_PARSER_H
#define TESSARIN_TS_INPUT_FILE_PARSER_H

#include <cstdint>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/ts_base.h"
#include "tessarin/ts_ufile_loader.h"
#include "tessarin/ts_ustring.h"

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

    const TS_IFProfile* _profile;  // the owning input file's profile; not owned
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
    void MapHeader(std::vector<TS_UString>& header);
    // Position of the first header cell equal to `name`, or -1.
    int FindIndex(const std::vector<TS_UString>& header, const TS_UString& name) const;

    void Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    bool LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    void ResetIndexLoader() override;
    // Turns one split record into one string.
    virtual void ParseLine(const std::vector<TS_UString>& tokens, std::vector<TS_InputString*>& strings,
                           TS_Document* document);
    void ResetFile();

    // Splits one record (its line end already removed) at `delimiter`. A field
    // opening with `container` runs to the container that the delimiter or
    // the end of the line follows, a doubled container standing for one; a
    // field never closed keeps everything after its opening container.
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
    HV_String _charset;  // empty: UTF-8

private:
    void ReadRecordLine(TS_UString& line);
    void SplitInto(const TS_UString& line, std::vector<TS_UString>& fields) const;
    // A column by number must lie inside the file's first line.
    void CheckColumn(int index, std::size_t width) const;
    // Deletes the document unless a string carried it to the engine.
    void ForgetDocument();

    bool _document_handed_out = false;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_INPUT_FILE_PARSER_H
