/*
 * Takes input files from a path or a list to the texts the engine reads. TS_InputFileManager
 * collects the files of a run in a shared list, each with its profile, output name and languages.
 * On every NextIndex a TS_InputFile makes sure its one-time check has run and a parser exists,
 * then replaces its previous texts with the next one. Failures there are told to the user once per
 * file and leave as TS_Exception. The output paths chosen for a file are kept by output type and
 * concept type.
 */
#include "tessarin/inputs/ts_input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <mutex>
#include <ostream>
#include <system_error>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/common/ts_ufile_loader.h"

namespace halvorn {

std::vector<TS_InputFile> TS_InputFileManager::_paths;

const char* const TS_InputFile::kUnreadable = ": the file could not be read; the log says why";
const char* const TS_InputFile::kUnmapped = ": the file could not be mapped; the log says why";

TS_InputFile::TS_InputFile(const HV_String& path) : _path(path) {
    try {
        _output_name = HV_FileUtils::ParseFileName(path);
    } catch (const HV_Exception&) {
        // A path with no file-name part names no outputs.
    }
}

TS_InputFile::TS_InputFile(const TS_IFProfile& profile, const HV_String& path, const HV_String& outputName,
                           const std::vector<TS_Language::TS_Language_e>& languages)
    : _profile(profile), _path(path), _output_name(outputName) {
    AddLanguages(languages);
}

// Copies only what describes the file. The parser and the texts are left out because the
// destructor deletes them, and two objects sharing them would delete them twice.
TS_InputFile::TS_InputFile(const TS_InputFile& other)
    : TS_Base(), _profile(other._profile), _path(other._path), _output_name(other._output_name),
      _languages(other._languages) {}

TS_InputFile::~TS_InputFile() {
    DeleteTexts();
    delete _parser;
    _parser = nullptr;
    _output_files.clear();
}

void TS_InputFile::CheckReadable() {
    if (_checked) return;
    // Set before the work, so the check runs once whatever its outcome.
    _checked = true;
    // A named pipe is tried without opening it: an open would let a writer
    // waiting for its reader start, and closing it again would end that
    // writer with a broken pipe before the pipe is read.
    if (TS_NamedPipe::Is(_path)) {
        if (::access(_path.c_str(), R_OK) == 0) {
            // NextIndex relies on this flag to read the pipe before the first load.
            _pipe = true;
            return;
        }
        // errno is turned into text at once, before logging or other calls can change it.
        const std::string reason = std::error_code(errno, std::generic_category()).message();
        HV_LogLine() << "<TESSARIN ERROR>: " << _path << " cannot be opened: " << reason << std::endl;
        TellFailure(_path + ": cannot be opened: " + reason);
        return;
    }
    // Non-blocking, so that a device or socket does not hold the engine here.
    const int fd = ::open(_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The parser fails on it in its own way; the user has the reason.
        const std::string reason = std::error_code(errno, std::generic_category()).message();
        HV_LogLine() << "<TESSARIN ERROR>: " << _path << " cannot be opened: " << reason << std::endl;
        // The reason is told now, so the general line that NextIndex would give when the parser
        // fails is held back by TellFailure.
        TellFailure(_path + ": cannot be opened: " + reason);
        return;
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the answer is about the very file that was
    // opened. If fstat fails, the checks below are skipped.
    const bool known = ::fstat(fd, &status) == 0;
    ::close(fd);
    if (known && S_ISDIR(status.st_mode)) {
        // Read as a file, a folder gives no byte and no error.
        const std::string reason = std::error_code(EISDIR, std::generic_category()).message();
        HV_LogLine() << "<TESSARIN ERROR>: " << _path << " cannot be opened: " << reason << std::endl;
        throw TS_InputRefusal(__LINE__, __FILE__, _path + ": cannot be opened: " + reason,
                              _path + " cannot be opened: " + reason);
    }
    // Only for regular files, as devices can report size 0 and still deliver data. It goes through
    // TellUser because an empty file is no failure, and a real one later must still be told.
    if (known && S_ISREG(status.st_mode) && status.st_size == 0) TS_InputFileManager::TellUser(_path + " is empty");
}

// The first failure wins: a precise reason from CheckReadable is not followed by the vague
// kUnreadable line.
void TS_InputFile::TellFailure(const HV_String& line) {
    if (_failure_told) return;
    _failure_told = true;
    TS_InputFileManager::TellUser(line);
}

void TS_InputFile::CreateParser() {
    if (_parser != nullptr) return;
    if (_profile._type == TS_FileType::AUTO || _profile._type == TS_FileType::DEFAULT) DetermineType();
    // Still needed after DetermineType, which returns without a parser when the extension is not
    // three characters long. A type set in the profile also gets its parser here.
    if (_parser == nullptr) _parser = _profile.GenerateParser();
}

void TS_InputFile::DetermineType() {
    // The last dot of the whole path counts, even one in a folder's name. For "a/report.PDF" the
    // dot is at 8 of 12 characters, 12 - 8 - 1 = 3, and the lowered "pdf" selects PDF. Files
    // ending in .csv or .json become TEXT here, so record types have to be set in the profile.
    const std::size_t dot = _path.rfind('.');
    if (dot == std::string::npos) {
        // No extension: the type stays, and the default text parser reads it.
    } else if (_path.size() - dot - 1 == 3) {
        HV_String extension = _path.substr(dot + 1);
        extension.MakeLowerCase();
        HV_LogLine log;
        if (extension == "pdf") {
            _profile._type = TS_FileType::PDF;
            log << "Setting type to PDF" << std::endl;
        } else if (extension == "eml") {
            _profile._type = TS_FileType::EMAIL;
            log << "Setting type to Email" << std::endl;
        } else {
            _profile._type = TS_FileType::TEXT;
            log << "Setting type to TEXT" << std::endl;
        }
    } else {
        _profile._type = TS_FileType::TEXT;
        return;
    }
    delete _parser;
    _parser = nullptr;
    _parser = _profile.GenerateParser();
}

// Ends the life of every text that NextIndex has returned so far.
void TS_InputFile::DeleteTexts() {
    for (std::vector<TS_InputText*>* group : _text_groups) {
        for (TS_InputText* text : *group) delete text;
        delete group;
    }
    _text_groups.clear();
}

unsigned TS_InputFile::AddInputText(const std::vector<TS_InputString*>& strings) {
    auto* group = new std::vector<TS_InputText*>();
    try {
        // The size before the push is the index the new group will have, and so matches the value
        // returned below: 0 for the first group.
        group->push_back(new TS_InputText(strings, static_cast<unsigned>(_text_groups.size()), this));
        _text_groups.push_back(group);
    } catch (...) {
        // Until the push succeeds the group belongs to nobody else, so it is freed here.
        for (TS_InputText* text : *group) delete text;
        delete group;
        throw;
    }
    return static_cast<unsigned>(_text_groups.size() - 1);
}

// Returns the next text, or null when the parser has no more. The text stays owned by this object
// and is valid only until the next call. The check comes before the parser so that the user hears
// the precise reason first. Each handler below ends in a TS_Exception, so callers need to expect
// only that type.
TS_InputText* TS_InputFile::NextIndex() {
    try {
        CheckReadable();
        CreateParser();
        // Read on the first call only, since bytes taken from a pipe cannot be read again.
        if (_pipe && !_pipe_read) {
            TS_NamedPipe::ReadOnce(_path);
            _pipe_read = true;
        }
        // Done before loading, so the previous text is gone even when this call returns null or
        // throws.
        DeleteTexts();
        std::vector<TS_InputString*> strings;
        bool delivered = false;
        try {
            delivered = _parser->LoadNextIndex(this, strings);
        } catch (...) {
            // The parser may have added strings before it threw; no text holds them yet.
            for (TS_InputString* s : strings) delete s;
            throw;
        }
        if (!delivered) {
            for (TS_InputString* s : strings) delete s;
            return nullptr;
        }
        // The strings go into the text here, and this method no longer deletes them.
        const unsigned group = AddInputText(strings);
        return _text_groups[group]->front();
    } catch (const TS_InputRefusal& e) {
        // The reason is the user's to act on: standard error gets it too.
        TellFailure(e.UserLine());
        HV_LogLine() << e;
        throw TS_Exception(__LINE__, __FILE__, "TS_InputFile::NextIndex");
    } catch (const TS_Exception& e) {
        TellFailure(_path + kUnreadable);
        HV_LogLine() << e;
        throw TS_Exception(__LINE__, __FILE__, "TS_InputFile::NextIndex");
    } catch (const HV_Exception& e) {
        // A file the parser could not open: keep the reason in the log.
        TellFailure(_path + kUnreadable);
        HV_LogLine() << e;
        throw TS_Exception(__LINE__, __FILE__, "TS_InputFile::NextIndex");
    } catch (const std::exception& e) {
        TellFailure(_path + kUnreadable);
        // Unlike the handlers above, this one does not log the exception, so its message is
        // carried along in the new one.
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (...) {
        TellFailure(_path + kUnreadable);
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

void TS_InputFile::AddLanguages(const std::vector<TS_Language::TS_Language_e>& languages) {
    _languages.insert(languages.begin(), languages.end());
}

void TS_InputFile::AllLanguages(std::vector<TS_Language::TS_Language_e>& out) const {
    out.assign(_languages.begin(), _languages.end());
}

void TS_InputFile::AddOutputFile(TS_Engine& engine, const TS_OutputFile::TS_OutputType_e& type) {
    // These tests depend on the order of the output type enumerators. Types past INDEXED_SENTIMENT
    // get no path, and record files get none for types up to META.
    if (type > TS_OutputFile::INDEXED_SENTIMENT) return;
    if (type <= TS_OutputFile::META) {
        switch (_profile._type) {
            case TS_FileType::CSV:
            case TS_FileType::CSV_TWITTER:
            case TS_FileType::JSON:
            case TS_FileType::JSON_TWITTER: return;
            default: break;
        }
    }
    // Gathered before naming, because GenerateOutputFileName is told whether the type has more
    // than one concept type. With no matching request no path is added.
    std::vector<TS_OutputConceptTypes::TS_ConceptType_e> conceptTypes;
    for (const TS_OutputNetwork& request : TS_NetParser::OutputNetworks())
        if (request._type == type) conceptTypes.push_back(request._concept_type);
    for (const TS_OutputConceptTypes::TS_ConceptType_e conceptType : conceptTypes) {
        HV_String path;
        TS_OutputFileManager::GenerateOutputFileName(engine, type, conceptType, conceptTypes.size() > 1, path);
        AddOutputPath(type, conceptType, path);
    }
}

void TS_InputFile::AddOutputPath(const TS_OutputFile::TS_OutputType_e& type,
                                 const TS_OutputConceptTypes::TS_ConceptType_e& conceptType, const HV_String& path) {
    _output_files[type][conceptType] = path;
}

// Gives the first path whose file exists on disk, trying All, then UT, then DT. A path that was
// added but not yet written counts as none, and the result is then empty.
HV_String TS_InputFile::OutputPath(const TS_OutputFile::TS_OutputType_e& type) const {
    const auto found = _output_files.find(type);
    if (found == _output_files.end()) return HV_String();
    for (const TS_OutputConceptTypes::TS_ConceptType_e conceptType :
         {TS_OutputConceptTypes::All, TS_OutputConceptTypes::UT, TS_OutputConceptTypes::DT}) {
        const auto path = found->second.find(conceptType);
        if (path != found->second.end() && HV_FileUtils::FileExists(path->second)) return path->second;
    }
    return HV_String();
}

void TS_InputFileManager::AddFileList(const HV_String& path) {
    TS_UString content;
    TS_UFileLoader::Load(path, content, false);
    const int32_t length = content.length();
    int32_t start = 0;
    while (start < length) {
        // `end` is the index of the line feed, which stays part of the line. In "ab\ncd" the first
        // line is 0 to 2 and the next starts at 3; there indexOf gives -1, `end` becomes 4, and
        // `start` = 5 ends the loop.
        int32_t end = content.indexOf(char16_t(u'\n'), start);
        const bool last = end < 0;
        if (last) end = length - 1;  // a last line without a line feed is read too
        const TS_UString unicodeLine(icu::UnicodeString(content, start, end - start + 1));
        start = end + 1;
        const HV_String line(static_cast<std::string>(unicodeLine));
        // Stripped on a copy, so that the parser still gets the line as it was read.
        HV_String blank(line);
        blank.StripWhiteSpace();
        if (blank.empty()) continue;
        HV_String filePath;
        std::vector<HV_String> languageNames;
        try {
            ParseInputFileLine(line, filePath, languageNames);
        } catch (const TS_Exception&) {
            HV_LogLine() << "Faild to parse input file list at line:" << end << std::endl;
            // One bad line ends the whole list, but files of earlier lines stay added.
            throw;
        }
        filePath.StripWhiteSpace();
        HV_LogLine() << "Adding file from list: " << filePath << std::endl;
        // A fresh profile has type DEFAULT, so listed files get their type by extension, and the
        // empty name makes the output name come from the path.
        AddFilePath(TS_IFProfile(), filePath, HV_String(), languageNames);
    }
}

void TS_InputFileManager::ParseInputFileLine(const HV_String& line, HV_String& path,
                                             std::vector<HV_String>& languageNames) {
    languageNames.clear();
    std::vector<HV_String> fields;
    // A line "docs/a.txt|english|french" gives that path and two language names; a path alone
    // gives no names.
    line.TokenizeAndStripWhiteSpace(fields, '|', '\\');
    // Must come before the access to fields[0] and begin() + 1, which need at least one field.
    if (fields.empty())
        throw TS_Exception(__LINE__, __FILE__, "There are no | separated fields found on line: %s", line.c_str());
    path = fields[0];
    languageNames.insert(languageNames.end(), fields.begin() + 1, fields.end());
}

void TS_InputFileManager::AddFilePath(const TS_IFProfile& profile, const HV_String& path,
                                      const HV_String& outputName, const std::vector<HV_String>& languageNames) {
    HV_LogLine() << "adding file path" << path << std::endl;
    std::vector<TS_Language::TS_Language_e> languages;
    CreateInputFileLanguages(languageNames, languages);
    // Unlike in the constructor that takes only a path, a throw from ParseFileName is not caught,
    // so such a path is not added.
    const HV_String name = outputName.empty() ? HV_FileUtils::ParseFileName(path) : outputName;
    // Record files register the indexed-sentiment table now, before any engine
    // starts, so every file of the run gets it whichever engine opens them.
    if (profile._type >= TS_FileType::CSV && profile._type <= TS_FileType::JSON_TWITTER)
        profile.SetOutputType(TS_OutputFile::INDEXED_SENTIMENT);
    _paths.push_back(TS_InputFile(profile, path, name, languages));
}

void TS_InputFileManager::CreateInputFileLanguages(const std::vector<HV_String>& languageNames,
                                                   std::vector<TS_Language::TS_Language_e>& languages) {
    for (const HV_String& name : languageNames) {
        // Lowered first, so "English" and "ENGLISH" are looked up as the same name.
        TS_UString lower(name.c_str());
        lower.toLower();
        languages.push_back(TS_Language::StringToLang(lower));
    }
    // English is assumed only when detection is off; otherwise the list stays empty.
    if (languageNames.empty() && !TS_Settings::_detect_languages) languages.push_back(TS_Language::TL_ENGLISH);
}

void TS_InputFileManager::TellUser(const HV_String& line) {
    // This temporary ends with its statement, before the mutex is taken below, so the two do not
    // overlap.
    HV_LogLine() << line << std::endl;
    // Held over both the null test and the write, so threads that take the same mutex cannot
    // change the stream or write to it in between.
    std::lock_guard<HV_Mutex> guard(HV_Logger::_mtx);
    if (HV_Logger::_error_stream == nullptr) return;
    *HV_Logger::_error_stream << line << std::endl;
}

void TS_InputFileManager::PrintInputFilePaths(std::ostream& out) {
    for (const TS_InputFile& file : _paths) out << file.Path() << std::endl;
}

}  // namespace halvorn
