// The input files of a run: each file with its profile, output name and
// languages hands out its texts one at a time through its parser; the
// manager keeps the run's list, filled from options, lists and settings.
#ifndef TESSARIN_TS_INPUT_FILE_H
#define TESSARIN_TS_INPUT_FILE_H

#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/output/ts_output_concept_types.h"
#include "tessarin/output/ts_output_file.h"

namespace halvorn {

class TS_Engine;
class TS_InputFileParser;

class TS_InputFile : public TS_Base {
public:
    // A file with a default profile, named by its path.
    explicit TS_InputFile(const HV_String& path);
    TS_InputFile(const TS_IFProfile& profile, const HV_String& path, const HV_String& outputName,
                 const std::vector<TS_Language::TS_Language_e>& languages);
    // Copies are made only while the list is built, before any parser, text
    // or output file exists; a copy carries none of them.
    TS_InputFile(const TS_InputFile& other);
    TS_InputFile& operator=(const TS_InputFile&) = delete;
    // Deletes the texts, the parser and the output files, in that order.
    ~TS_InputFile() override;

    virtual TS_InputFileParser* Parser() { return _parser; }

    // The next text, or null when the file has no more. The text stays the
    // file's and lives until the next call or the file's end.
    TS_InputText* NextIndex();
    // Tells the user, once, of an input that cannot be opened (a folder
    // fails the file here, TS_InputRefusal; the parser fails on the others)
    // or is empty. A named pipe is tried with stat and access, not opened:
    // NextIndex reads it once (TS_NamedPipe) before its parser reads it.
    void CheckReadable();
    // The one line on standard error of a file that fails: `line`, unless
    // the file has told its failure already.
    void TellFailure(const HV_String& line);
    // The ends of the lines of a failure without a reason in words, after
    // the file's path: one met while reading the file, one met later.
    static const char* const kUnreadable;
    static const char* const kUnmapped;
    // Makes the parser once (deciding the type from the path first for the
    // types auto and default).
    void CreateParser();
    // Sets the type from the path's extension and remakes the parser.
    void DetermineType();
    void DeleteTexts();
    // Wraps `strings` in a new text alone in a new group; the group's position.
    unsigned AddInputText(const std::vector<TS_InputString*>& strings);
    void AddLanguages(const std::vector<TS_Language::TS_Language_e>& languages);
    void AllLanguages(std::vector<TS_Language::TS_Language_e>& out) const;
    // Records the path of every file `engine` writes for this file under
    // `type`: one per request of the type (tagged names when there are
    // several). Network types are not recorded for record files (CSV, JSON),
    // which get no networks; the usage measures record nothing.
    void AddOutputFile(TS_Engine& engine, const TS_OutputFile::TS_OutputType_e& type);
    void AddOutputPath(const TS_OutputFile::TS_OutputType_e& type,
                       const TS_OutputConceptTypes::TS_ConceptType_e& conceptType, const HV_String& path);
    // A recorded output of `type` that exists: the All request's file, else
    // the UT request's, else the DT request's; empty when there is none.
    HV_String OutputPath(const TS_OutputFile::TS_OutputType_e& type) const;
    // Whether an output at `path` was already begun by an earlier text of
    // this file (later texts append to it), and marking it so.
    bool OutputStarted(const HV_String& path) const { return _started_outputs.count(path) != 0; }
    void MarkOutputStarted(const HV_String& path) { _started_outputs.insert(path); }

    const HV_String& Path() const { return _path; }
    const HV_String& OutputName() const { return _output_name; }
    // Whether the file holds records (CSV, JSON): a text a record, no networks.
    bool Records() const {
        const TS_FileType::TS_FileType_e type = _profile._type;
        return type == TS_FileType::CSV || type == TS_FileType::CSV_TWITTER || type == TS_FileType::JSON ||
               type == TS_FileType::JSON_TWITTER;
    }
    std::size_t TextGroupCount() const { return _text_groups.size(); }

    TS_IFProfile _profile;
    HV_String _path;
    HV_String _output_name;
    TS_LanguageSet _languages;
    std::vector<std::vector<TS_InputText*>*> _text_groups;  // owned, with their texts
    TS_InputFileParser* _parser = nullptr;                  // owned
    // The paths of the file's outputs by type and concept type.
    std::map<TS_OutputFile::TS_OutputType_e, std::map<TS_OutputConceptTypes::TS_ConceptType_e, HV_String>>
        _output_files;
    // The outputs that a text of this file has begun.
    std::set<HV_String> _started_outputs;
    bool _checked = false;  // CheckReadable has run
    bool _pipe = false;     // a named pipe, read once before its parser reads it
    bool _pipe_read = false;
    bool _failure_told = false;  // its failure has its line on standard error
    // Whether the run has said that this record file gets no networks.
    bool _told_tables_only = false;
};

class TS_InputFileManager {
public:
    TS_InputFileManager() = delete;

    // Reads an input-file list: one "path|language|..." entry per line.
    static void AddFileList(const HV_String& path);
    static void ParseInputFileLine(const HV_String& line, HV_String& path, std::vector<HV_String>& languageNames);
    // Adds one file; an empty output name takes the file-name part of the path.
    static void AddFilePath(const TS_IFProfile& profile, const HV_String& path, const HV_String& outputName,
                            const std::vector<HV_String>& languageNames);
    // Unknown names throw; no name gives english when detection is off.
    static void CreateInputFileLanguages(const std::vector<HV_String>& languageNames,
                                         std::vector<TS_Language::TS_Language_e>& languages);
    static void PrintInputFilePaths(std::ostream& out);
    // Writes one line about bad input to the log and to standard error, so
    // that it does not pass unseen among the progress lines.
    static void TellUser(const HV_String& line);

    static std::vector<TS_InputFile> _paths;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_INPUT_FILE_H
