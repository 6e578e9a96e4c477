#include "tessarin/run/ts_args.h"

#include <dirent.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/output/ts_output_file.h"

namespace halvorn {

namespace {

// An input is a file, or a named pipe that is read once as one.
bool InputExists(const HV_String& path) { return HV_FileUtils::FileExists(path) || TS_NamedPipe::Is(path); }

bool Is(const HV_String& text, const HV_String& name) {
    return static_cast<const std::string&>(text) == static_cast<const std::string&>(name);
}

// Ends the reading of the command line: `line` goes to the log, and is the
// line the run's failure shows on standard error.
[[noreturn]] void Refuse(unsigned at, const std::string& line, const char* description) {
    HV_LogLine() << line << std::endl;
    throw TS_InputRefusal(at, __FILE__, line, description);
}

}  // namespace

TS_Args::TS_Args() : _output_dir("./") {}

void TS_Args::AddInputFile(const HV_String& path) {
    const TS_FileType::TS_FileType_e type = FileType();
    const TS_UString delimiter = ValidateDelimiter(type);
    ValidateFields(type);
    TS_IFProfile profile;
    profile._type = type;
    if (type == TS_FileType::CSV || type == TS_FileType::JSON) {
        TS_InputFileField text;
        text._name = _text_field;
        profile.AddTextField(text);
        if (!_origin_field.empty()) {
            profile._origin_ontology = TS_Ontology::EVENT;
            profile._origin_name = TS_UString(_origin_field.c_str());
            profile._origin_type = TS_UString(_origin_field.c_str());
            TS_InputFileField origin;
            origin._name = _origin_field;
            profile.AddOriginField(origin);
        }
    }
    if (type == TS_FileType::CSV) {
        profile._field_delimiter = delimiter;
        profile._field_container_char = TS_UString("\"");
    }
    if (HV_FileUtils::FolderExists(path)) {
        AddFiles(profile, path);
    } else if (InputExists(path)) {
        AddFile(profile, path);
    } else {
        Refuse(__LINE__, "<TESSARIN ERROR>: " + path + " cannot be found", "Specified file doesn't exist");
    }
    _origin_field.clear();
    _text_field.clear();
    _input_file_type.clear();
    _field_delimiter.clear();
}

TS_FileType::TS_FileType_e TS_Args::FileType() const {
    HV_LogLine log;
    HV_String type = _input_file_type;
    type.MakeLowerCase();
    log << "File type:" << type << " Setting to:";
    if (type.empty()) {
        log << "Default" << std::endl;
        return TS_FileType::DEFAULT;
    }
    if (Is(type, g_arg_input_file_type_text)) {
        log << "Text" << std::endl;
        return TS_FileType::TEXT;
    }
    if (Is(type, g_arg_input_file_type_csv)) {
        log << "CSV" << std::endl;
        return TS_FileType::CSV;
    }
    if (Is(type, g_arg_input_file_type_json)) {
        log << "JSON" << std::endl;
        return TS_FileType::JSON;
    }
    log << _input_file_type << " is not a valid file type.  Defaulting to raw text.  Valid values are:"
        << g_arg_input_file_type_text << std::endl
        << g_arg_input_file_type_csv << std::endl
        << g_arg_input_file_type_json << std::endl
        << std::endl;
    return TS_FileType::TEXT;
}

TS_UString TS_Args::ValidateDelimiter(const TS_FileType::TS_FileType_e& type) const {
    if (type != TS_FileType::CSV) return TS_UString();
    CheckDelimiter();
    if (_field_delimiter.std::string::empty()) {
        HV_LogLine() << "No delimiter defined. <comma> will be used by default" << std::endl;
        return TS_UString(",");
    }
    return TS_UString(static_cast<const std::string&>(_field_delimiter));
}

void TS_Args::CheckDelimiter() const {
    if (_field_delimiter.std::string::size() <= 1) return;
    HV_LogLine() << "<TESSARIN ERROR>: The delimiter:'" << _field_delimiter << "' is more than one character long"
                 << std::endl;
    // No escape is read: "\t" is two characters.
    throw TS_InputRefusal(__LINE__, __FILE__,
                          "<TESSARIN ERROR>: " + g_arg_field_delimiter + " takes one byte (an ASCII character), not '" +
                              _field_delimiter + "': pass a tab as a real tab character",
                          "The delimiter must be a single character");
}

void TS_Args::ValidateFields(const TS_FileType::TS_FileType_e& type) const {
    if ((type != TS_FileType::CSV && type != TS_FileType::JSON) || !_text_field.empty()) return;
    Refuse(__LINE__, "<TESSARIN ERROR>: A text field must be specified for csv and json inputs",
           "A text field must be specified for csv and json inputs");
}

void TS_Args::AddFiles(TS_IFProfile& profile, const HV_String& path) const {
    // A folder that cannot be listed lists as empty: say why instead.
    if (DIR* folder = ::opendir(path.c_str())) {
        ::closedir(folder);
    } else {
        const std::string reason = std::error_code(errno, std::generic_category()).message();
        Refuse(__LINE__, "<TESSARIN ERROR>: The input folder " + path + " cannot be read: " + reason,
               "Input directory cannot be read");
    }
    unsigned added = 0;
    unsigned folders = 0;
    for (const HV_String& name : HV_FileUtils::AllFilesInDirectory(path)) {
        if (Is(name, ".") || Is(name, "..")) continue;
        const HV_String full = path + HV_FileUtils::_path_sep + name;
        if (HV_FileUtils::FolderExists(full)) {
            ++folders;
            continue;
        }
        AddFile(profile, full);
        ++added;
    }
    if (added == 0) {
        const std::string line = "<TESSARIN ERROR>: No files found to process in " + path;
        if (folders == 0) Refuse(__LINE__, line, "Input directory was empty");
        // Subfolders are not entered: say so, and what to do instead.
        HV_LogLine() << line << std::endl;
        Refuse(__LINE__, path + " holds no files, only folders: name each with " + g_arg_input_file,
               "Input directory was empty");
    }
}

void TS_Args::AddFile(TS_IFProfile& profile, const HV_String& path) const {
    if (!InputExists(path)) {
        Refuse(__LINE__, "<TESSARIN ERROR>: The input file " + path + " doesn't exist", "Input file doesn't exist");
    }
    // No language is given: with detection on, a text's languages are the ones
    // found in it (as for the files of a settings file), so the English lists
    // act on English texts only; with detection off the file is English.
    TS_InputFileManager::AddFilePath(profile, path, HV_FileUtils::ParseFileName(path), {});
}

void TS_Args::SetIndexedSentiment(bool on) {
    _indexed_sentiment = on;
    if (on) TS_NetParser::AddNetworkType(TS_OutputFile::INDEXED_SENTIMENT);
}

void PrintHelp() {
    HV_LogLine log;
    log << "Options" << std::endl;
    log << "----one of the following two options must be present----" << std::endl;
    log << g_arg_input_file << " <input file path>: a file, or a folder whose files are read (its subfolders are "
        << "not entered: name each with " << g_arg_input_file << ")" << std::endl;
    log << g_arg_input_file_list << " <path to a file that contains paths to multiple input files>" << std::endl;
    log << std::endl;
    log << "----- one the following options must be present-----" << std::endl;
    log << g_arg_dynetml << " include this switch to output results in dynetml meta network" << std::endl;
    log << g_arg_semantic << " include this switch to output results in dynetml semantic network" << std::endl;
    log << g_arg_csv << " include this switch to output results in csv" << std::endl;
    log << g_arg_truth << " include this switch to output the truth table" << std::endl;
    log << g_arg_indexed_sentiment << " include this switch to output indexed sentiment results" << std::endl;
    log << std::endl;
    log << g_arg_input_file_type
        << " defines the type of file the NEXT input file is.  If the next input file is a directory "
        << "then all files in that directory are assumed to be of that type."
        << "If no file type is defined then raw text is assumed.  Valid values are:" << std::endl;
    log << std::endl;
    log << "  '" << g_arg_input_file_type_text << "' indicates a raw text file" << std::endl;
    log << "  '" << g_arg_input_file_type_csv << "' indicates a csv file note: a text field must be defined"
        << std::endl;
    log << "  '" << g_arg_input_file_type_json << "' indicates a json file note: a text field must be defined"
        << std::endl;
    log << std::endl;
    log << g_arg_field_delimiter << " Defines the character used to separate fields a character separated "
        << "file (csv)."
        << "If a delimiter is not provided then ',' is assumed." << std::endl;
    log << std::endl;
    log << g_arg_text_field << " The name of a text field must provided prior to defining a file that is "
        << "either json or csv." << std::endl;
    log << std::endl;
    log << g_arg_origin_field << " Defines the field that contains the unique id for a given csv or json "
        << " input.  It is not required, but must be provided before defining the given file." << std::endl;
    log << std::endl;
    log << g_arg_concepts_of_interest << " Is followed by the path to a file that lists the concepts "
        << "of interest: they reduce only the indexed-sentiment and usage tables, not the networks" << std::endl;
    log << std::endl;
    log << g_arg_outdir << " <path to output directory> (optional)" << std::endl;
    log << g_arg_dd << " <path to a domain delete list> (optional)" << std::endl;
    log << g_arg_dt << " <path to a domain thesaurus> (optional)" << std::endl;
    log << std::endl;
    log << g_arg_version << ", " << g_arg_version_long << " print the version" << std::endl;
    log << g_arg_help << ", " << g_arg_help_long << " print this text" << std::endl;
    log << "tessarin <settings file> runs the settings file instead of options" << std::endl;
    log << std::endl;
    log << "Exit status: 1 after a complete run, the version or this text; -1 (255) without arguments, "
        << "after wrong options, or when the settings or an input file failed" << std::endl;
    log << "docs/tessarin.md describes the options, settings and outputs; docs/tessarin-inputs.md the inputs." << std::endl;
    log << std::endl;
    log << " ---- EXAMPLE ----" << std::endl;
    log << std::endl;
    log << "./tessarin -if input_file.txt -il input_file_list.txt  -dynetml -csv -od output_dir -dd "
           "./domain/domain_delete.csv -dt ./domain/domain_thesaurus.csv"
        << std::endl;
}

HV_String GetArgVal(int argc, int i, char** argv) {
    if (i < argc - 1) return HV_String(argv[i + 1]);
    Refuse(__LINE__, "Please provide a valid value follwing the " + std::string(argv[i]) + " argument",
           "No valid value after argument");
}

void ParseArgs(int argc, char** argv, TS_Args& args) {
    HV_LogLine log;
    if (argc == 2) {
        const HV_String only(argv[1]);
        if (Is(only, g_arg_version) || Is(only, g_arg_version_long)) {
            log << g_version << std::endl;
            throw 1;
        }
        if (Is(only, g_arg_help) || Is(only, g_arg_help_long)) {
            PrintHelp();
            throw 1;
        }
        // A lone word that begins with '-' is an option (a mistyped one
        // among them), read as options are below, never a settings file.
        if (only.std::string::empty() || only.std::string::front() != '-') {
            args._settings_path = argv[1];
            return;
        }
    }
    // An option with a value: where the value goes and the label of its log line.
    struct ValueOption {
        const HV_String* name;
        HV_String TS_Args::*field;
        const char* label;
    };
    static const ValueOption valueOptions[] = {
        {&g_arg_input_file_type, &TS_Args::_input_file_type, "Setting input file type:"},
        {&g_arg_field_delimiter, &TS_Args::_field_delimiter, "Setting input file delimiter:"},
        {&g_arg_text_field, &TS_Args::_text_field, "Setting input file text field:"},
        {&g_arg_origin_field, &TS_Args::_origin_field, "Setting input file origin field:"},
    };
    struct FlagOption {
        const HV_String* name;
        bool TS_Args::*field;
        const char* label;
    };
    static const FlagOption flagOptions[] = {
        {&g_arg_dynetml, &TS_Args::_dynetml, "Setting output DynetML:"},
        {&g_arg_semantic, &TS_Args::_semantic, "Setting output Semantic:"},
        {&g_arg_csv, &TS_Args::_csv, "Setting output CSV:"},
        {&g_arg_truth, &TS_Args::_truth, "Setting output Truth:"},
    };
    static const ValueOption pathOptions[] = {
        {&g_arg_outdir, &TS_Args::_output_dir, "Setting output dir:"},
        {&g_arg_dd, &TS_Args::_domain_delete_list, "Setting domain delete list:"},
        {&g_arg_dt, &TS_Args::_domain_thesaurus, "Setting domain thesaurus:"},
        {&g_arg_concepts_of_interest, &TS_Args::_concepts_of_interest, "Setting Concepts of Interest:"},
    };
    bool hasInput = false;
    bool hasOutput = false;
    // The per-input options given since the last input, which apply to the
    // next one: those left at the end apply to none.
    std::vector<std::string> pending;
    for (int i = 1; i < argc; ++i) {
        const HV_String arg(argv[i]);
        log << "Processing arg" << i << " :" << std::endl;
        log << arg << std::endl;
        bool matched = false;
        if (Is(arg, g_arg_input_file)) {
            const HV_String value = GetArgVal(argc, i, argv);
            args.AddInputFile(value);
            log << "Adding input file:" << value << std::endl;
            hasInput = matched = true;
            pending.clear();
            ++i;
        } else if (Is(arg, g_arg_input_file_list)) {
            // The list is read now, as "-if" registers its files now.
            args._input_file_list = GetArgVal(argc, i, argv);
            log << "Setting input file list:" << args._input_file_list << std::endl;
            TS_InputFileManager::AddFileList(args._input_file_list);
            hasInput = matched = true;
            pending.clear();
            ++i;
        }
        for (const ValueOption& option : valueOptions) {
            if (matched || !Is(arg, *option.name)) continue;
            args.*option.field = GetArgVal(argc, i, argv);
            // A delimiter no input can use is refused where it is given,
            // whichever input follows (or none).
            if (option.field == &TS_Args::_field_delimiter) args.CheckDelimiter();
            log << option.label << args.*option.field << std::endl;
            pending.push_back(arg + " " + args.*option.field);
            matched = true;
            ++i;
        }
        for (const FlagOption& option : flagOptions) {
            if (matched || !Is(arg, *option.name)) continue;
            args.*option.field = true;
            log << option.label << args.*option.field << std::endl;
            hasOutput = matched = true;
        }
        if (!matched && Is(arg, g_arg_indexed_sentiment)) {
            args.SetIndexedSentiment(true);
            log << "Setting indexed sentiment output to:" << args._indexed_sentiment << std::endl;
            hasOutput = matched = true;
        }
        for (const ValueOption& option : pathOptions) {
            if (matched || !Is(arg, *option.name)) continue;
            args.*option.field = GetArgVal(argc, i, argv);
            log << option.label << args.*option.field << std::endl;
            matched = true;
            ++i;
        }
        if (!matched) {
            log << arg << " : is an unknown option" << std::endl;
            PrintHelp();
            throw TS_InputRefusal(__LINE__, __FILE__,
                                  arg + " : is an unknown option; tessarin " + g_arg_help + " lists the options",
                                  "Invalid command line option");
        }
    }
    log << "has_output=" << hasOutput << " has_input=" << hasInput << std::endl;
    // Said, in the log and on standard error; the run goes on without them.
    if (hasInput)
        for (const std::string& option : pending)
            TS_InputFileManager::TellUser(option + " follows the last input and applies to none; put it before " +
                                          g_arg_input_file);
    if (hasInput && hasOutput) return;
    PrintHelp();
    throw TS_InputRefusal(__LINE__, __FILE__,
                          std::string("A run needs an input (") + g_arg_input_file + " or " + g_arg_input_file_list +
                              ") and an output (" + g_arg_dynetml + ", " + g_arg_semantic + ", " + g_arg_csv +
                              ", " + g_arg_truth + " or " + g_arg_indexed_sentiment + "); tessarin " + g_arg_help +
                              " lists the options",
                          "Invalid command line options");
}

}  // namespace halvorn
