// The batch driver: command line, log, catalogue and script, exit statuses.

#include "velk/driver/velk_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/out_of_memory.h"
#include "kelvra/notices.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/yes_no_words.h"
#include "kelvra/xml/nesting_depth.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/script/velk_script_loader.h"

namespace {

// The lines that follow "The option ... needs a file name." (kept as they
// were: users' scripts read them).
const char* const kHelpLines[] = {
    "-[m] measures <filename of input measure script>",
    "-[s] script <filename of input velk script>",
    "-[l] log <filename of output log file>",
    "-[v] version",
};

// The usage text of -h and --help: every option with its meaning, the exit
// statuses and where the longer description is.
const char* const kUsageLines[] = {
    "Usage: velk -s <script.xml> [-m <catalogue.xml>] [-l <log.txt>]",
    "       velk <script.xml>",
    "Runs one analysis script: loads its networks, computes its measures, writes its reports and saves its outputs.",
    "Options (in any letter case when more than one argument is given):",
    "  -s, -script <file>    the analysis script to run (-f and -file mean the same)",
    "  -m, -measures <file>  the measure catalogue (default: velk_xml_measures.xml beside the program)",
    "  -l, -log <file>       the log file (default: ./velk_log.txt)",
    "  -h, --help            print this text (also -help, -? and ?)",
    "  -v, --version         print the version (also -version)",
    "Without arguments velk asks for the script's file name on standard input.",
    "Exit statuses: 0 the script ran to its end, or this text or the version was printed;",
    "  3 the log cannot be opened; 4 the catalogue cannot be loaded; 5 it cannot be parsed;",
    "  6 no script is named or it cannot be loaded; 7 the script cannot be parsed; 8 the run failed;",
    "  1 the memory ran out (the line names the step; see docs/velk.md).",
    "docs/velk.md describes scripts, statuses and outputs; docs/network-formats.md network files;",
    "docs/reports.md the reports.",
};

// "-s is given twice: b.xml is run, a.xml is not" for an option whose later
// values replaced earlier ones, naming each value dropped; empty when every
// value was the same file. The words are the option as typed each time.
std::string replacedValuesLine(const std::string& verb, const std::vector<std::string>& words,
                               const std::vector<std::string>& values)
{
    if (values.size() < 2) return std::string();
    const std::string& kept = values.back();
    std::vector<std::string> dropped;
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (values[i] != kept && std::find(dropped.begin(), dropped.end(), values[i]) == dropped.end())
            dropped.push_back(values[i]);
    if (dropped.empty()) return std::string();
    std::string options;
    std::vector<std::string> distinct;
    for (const std::string& word : words)
        if (std::find(distinct.begin(), distinct.end(), word) == distinct.end()) distinct.push_back(word);
    if (distinct.size() == 1) {
        options = distinct.front() + " is given " +
                  (words.size() == 2 ? std::string("twice") : std::to_string(words.size()) + " times");
    } else {
        for (std::size_t i = 0; i < distinct.size(); ++i)
            options += (i == 0 ? "" : i + 1 == distinct.size() ? " and " : ", ") + distinct[i];
        options += " are all given";
        if (distinct.size() == 2) options = distinct[0] + " and " + distinct[1] + " are both given";
    }
    std::string names;
    for (std::size_t i = 0; i < dropped.size(); ++i)
        names += (i == 0 ? "" : i + 1 == dropped.size() ? " and " : ", ") + dropped[i];
    return options + ": " + kept + " is " + verb + ", " + names + (dropped.size() == 1 ? " is not" : " are not");
}

// The report parameters that ask for a network the report returns to its
// host: an element of the name, or an attribute of the name that says yes
// (the topic analysis' returnMetaNetwork names which members).
const char* const kReturnedNetworkParameters[] = {
    "publishBestNetwork",     "publishSummaryNetwork",     "returnCriticalSetNetwork", "returnLocationNetwork",
    "returnDistanceNetwork",  "returnImpactNetwork",       "returnSubgroupNetwork",    "returnSemanticNetwork",
    "returnMetaNetwork",      "returnPartsOfSpeechNetwork", "returnPartitionNetworks",  "returnPatternNetworks",
    "returnEgoNetworks",
};

bool asksForNetwork(const std::string& name, const std::string& value)
{
    if (name == "returnMetaNetwork")
        return kvr::util::equalsNoCase(value, "topMembers") || kvr::util::equalsNoCase(value, "allMembers");
    return kvr::xml::getBinaryValue(value);
}

// Each parameter of the list asked for under `element`, once, in the order
// the script gives them.
void collectReturnedNetworkParameters(const TiXmlElement* element, std::vector<std::string>& asked)
{
    const auto add = [&asked](const std::string& name) {
        if (std::find(asked.begin(), asked.end(), name) == asked.end()) asked.push_back(name);
    };
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        for (const char* name : kReturnedNetworkParameters)
            if (std::string(child->Value()) == name) add(name);
        for (const TiXmlAttribute* attribute = child->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
            for (const char* name : kReturnedNetworkParameters)
                if (std::string(attribute->Name()) == name && asksForNetwork(name, attribute->Value())) add(name);
        collectReturnedNetworkParameters(child, asked);
    }
}

bool isHelpWord(const std::string& word)
{
    return word == "-help" || word == "-h" || word == "-?" || word == "?" || word == "--help";
}

bool isVersionWord(const std::string& word)
{
    return word == "-version" || word == "-v" || word == "--version";
}

// A refusal of the command line: standard error, and standard output, where
// the rest of the program's lines go.
void refuse(const std::string& line)
{
    std::cout << line << std::endl;
    std::cerr << line << std::endl;
}

std::string toLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whole seconds since the epoch; the run prints and subtracts seconds only.
std::time_t nowSeconds()
{
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// The local time in ctime form, with its own line break.
std::string timeText(std::time_t time)
{
    char buffer[64] = {0};
    if (ctime_r(&time, buffer) == nullptr) return "\n";
    return buffer;
}

// Any exception in the engine's form, so that it is printed alike.
kvr_exception asEngineException(const std::exception& error)
{
    return kvr_exception(error.what());
}

// TinyXML's description of why a document did not load, after the file,
// line and column where it found the fault (a file it could not open has no
// position, and keeps the bare description).
std::string xmlErrorText(const TiXmlDocument& document, const std::string& fileName)
{
    if (document.ErrorRow() <= 0) return document.ErrorDesc();
    return fileName + ", line " + std::to_string(document.ErrorRow()) + ", column " +
           std::to_string(document.ErrorCol()) + ": " + document.ErrorDesc();
}

// Why a named catalogue or script cannot be read at all, or empty: a folder,
// or a file this process may not read, which would otherwise end the run as
// a stream error that names neither the file nor the option. A file that
// does not exist is left to the XML reader, which says so.
std::string unreadableInput(const std::string& what, const std::string& fileName)
{
    struct stat info;
    if (::stat(fileName.c_str(), &info) != 0) return std::string();
    if (S_ISDIR(info.st_mode)) return "the " + what + " " + fileName + " is a folder";
    // A named pipe is not opened to try it: that open would let a writer
    // waiting for its reader start, and closing it would end that writer with
    // a broken pipe, leaving the real read to wait for a writer for ever.
    if (S_ISFIFO(info.st_mode)) {
        if (::access(fileName.c_str(), R_OK) == 0) return std::string();
        return "the " + what + " " + fileName + " cannot be read: " + std::strerror(errno);
    }
    // Not blocking: a device or socket is tried without waiting on it.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "the " + what + " " + fileName + " cannot be read: " + std::strerror(errno);
    ::close(fd);
    return std::string();
}

// Points the driver at the loader of a run and unsets it however the run ends.
class LoaderBinding {
public:
    LoaderBinding(CVelkScriptLoader*& member, CVelkScriptLoader& loader) : member(member) { member = &loader; }
    ~LoaderBinding() { member = nullptr; }
    LoaderBinding(const LoaderBinding&) = delete;
    LoaderBinding& operator=(const LoaderBinding&) = delete;

private:
    CVelkScriptLoader*& member;
};

}  // namespace

CVelkDriver::Log::Log(std::ostream& stream) : velk::utils::OutStream(stream)
{
    useColumns = false;
    separator.clear();
    indentWidth = 3;
}

CVelkDriver::CVelkDriver() : log(std::cout), velkScript(log) {}

CVelkDriver::~CVelkDriver()
{
    if (logDescriptor < 0) return;
    kvr::setOutOfMemoryLog(-1);
    ::close(logDescriptor);
}

// ---------------------------------------------------------------------------
// Output

void CVelkDriver::println(const std::string& line)
{
    std::cout << line << std::endl;
    if (logOpen) log << line << velk::utils::endl;
}

void CVelkDriver::printError(const std::string& line)
{
    println(line);
    std::cerr << line << std::endl;
}

void CVelkDriver::printException(const kvr_exception& exception)
{
    printError(exception.what());
    const int depth = log.getIndent();
    for (const std::string& line : exception.context()) {
        log.incrementIndent(1);
        printError(line);
    }
    println("");
    log.setIndent(depth);
}

void CVelkDriver::recordNotWritten(const std::string& line)
{
    getStreamManager().recordWriteFailure(line);
}

bool CVelkDriver::hasWrittenMeasureFile(const std::string& fileName) const
{
    return measureFilesWritten.count(fileName) != 0;
}

void CVelkDriver::measureFileWritten(const std::string& fileName)
{
    measureFilesWritten.insert(fileName);
}

// ---------------------------------------------------------------------------
// Services

velk::CProgress& CVelkDriver::getProgressMonitor()
{
    return kvr::dereference("ProgressMonitor", progressMonitor);
}

CVelkScriptLoader& CVelkDriver::getVelkScriptLoader()
{
    return kvr::dereference("VelkScriptLoader", scriptLoader);
}

const CVelkScriptLoader& CVelkDriver::getVelkScriptLoader() const
{
    return kvr::dereference("VelkScriptLoader", static_cast<const CVelkScriptLoader*>(scriptLoader));
}

velk::IStreamManager& CVelkDriver::getStreamManager()
{
    return kvr::dereference("StreamManager", streamManager);
}

velk::IReportFactory& CVelkDriver::getReportFactory()
{
    return kvr::dereference("ReportFactory", reportFactory);
}

void CVelkDriver::saveOutputNetwork(const CNetCache&) {}

void CVelkDriver::saveReportNetworkOutput(const std::string&, const std::vector<Network>&) {}

// ---------------------------------------------------------------------------
// Command line

int CVelkDriver::run(int argc, char** argv)
{
    CommandLineArguments arguments;
    arguments.measureScriptFile = parseExecutablePath(argc, argv) + "velk_xml_measures.xml";
    arguments.logFile = "./velk_log.txt";
    println("VELK " + velk::version);
    if (!parseCommandLineArgs(argc, argv, arguments)) return commandLineStatus;
    return run(arguments);
}

std::string CVelkDriver::parseExecutablePath(int argc, char** argv)
{
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) return std::string();
    const std::string path = argv[0];
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return std::string();
    return path.substr(0, separator + 1);
}

bool CVelkDriver::parseCommandLineArgs(int argc, char** argv, CommandLineArguments& arguments)
{
    commandLineStatus = 0;
    if (argc <= 1) return true;

    struct Option {
        const char* name;
        const char* shortName;
        std::string CommandLineArguments::*value;
        int missingStatus;  // the status of the file the option names
    };
    static const Option options[] = {
        {"-measures", "-m", &CommandLineArguments::measureScriptFile, 4},
        {"-file", "-f", &CommandLineArguments::scriptFile, 6},
        {"-script", "-s", &CommandLineArguments::scriptFile, 6},
        {"-log", "-l", &CommandLineArguments::logFile, 3},
    };
    const auto findOption = [](const std::string& word) -> const Option* {
        for (const Option& option : options)
            if (word == option.name || word == option.shortName) return &option;
        return nullptr;
    };
    // Running with a default in place of the forgotten file would read or
    // overwrite a file the user did not name.
    const auto missingValue = [&](const std::string& word, const Option& option) {
        refuse("The option " + word + " needs a file name.");
        std::cout << "Usage:" << '\n';
        for (const char* line : kHelpLines) std::cout << line << '\n';
        std::cout.flush();
        commandLineStatus = option.missingStatus;
        return false;
    };

    if (argc == 2) {
        const std::string argument = argv[1];
        if (isHelpWord(argument)) {
            for (const char* line : kUsageLines) std::cout << line << '\n';
            std::cout.flush();
            return false;
        }
        if (isVersionWord(argument)) {
            std::cout << "version " << velk::version << std::endl;
            return false;
        }
        if (const Option* option = findOption(toLowerAscii(argument))) return missingValue(argument, *option);
        // A word that looks like an option is a mistyped one, not a script.
        if (!argument.empty() && argument[0] == '-') {
            refuse("Unknown option: " + argument + " (see velk -h)");
            commandLineStatus = 6;
            return false;
        }
        arguments.scriptFile = argument;
        return true;
    }

    // Every value each file option was given, with the words that gave
    // them: a later one replaces an earlier one, and the user is told which
    // was dropped.
    struct Given {
        std::string CommandLineArguments::*field;
        std::vector<std::string> words;
        std::vector<std::string> values;
    };
    std::vector<Given> given;
    const auto givenFor = [&given](std::string CommandLineArguments::*field) -> Given& {
        for (Given& entry : given)
            if (entry.field == field) return entry;
        given.push_back({field, {}, {}});
        return given.back();
    };
    for (int i = 1; i < argc; ++i) {
        const Option* option = findOption(toLowerAscii(argv[i]));
        if (option == nullptr) {
            std::cerr << "Skipped the argument: " << argv[i] << " (no option; see velk -h)" << std::endl;
            continue;
        }
        if (i + 1 >= argc) return missingValue(argv[i], *option);
        Given& values = givenFor(option->value);
        values.words.push_back(argv[i]);
        arguments.*option->value = argv[++i];
        values.values.push_back(arguments.*option->value);
    }
    for (const Given& entry : given) {
        const char* verb = entry.field == &CommandLineArguments::measureScriptFile ? "read"
                           : entry.field == &CommandLineArguments::logFile         ? "written"
                                                                                   : "run";
        const std::string line = replacedValuesLine(verb, entry.words, entry.values);
        if (!line.empty()) std::cerr << line << std::endl;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Run

int CVelkDriver::run(const CommandLineArguments& arguments)
{
    int status = 8;
    try {
        status = runSteps(arguments);
    } catch (const kvr_exception& error) {
        printException(error);
    } catch (const std::exception& error) {
        printException(asEngineException(error));
    } catch (...) {
        printException(kvr_exception("Unknown exception."));
    }
    // A line the log lost, wherever it fell, is output the run did not
    // write; a status that already names a failure keeps its number.
    if (logLost() && status == 0) status = 8;
    return status;
}

int CVelkDriver::runSteps(const CommandLineArguments& arguments)
{
    const int logStatus = openLog(velk::IStreamManager::StreamId(kvr::TEXT, arguments.logFile));
    if (logStatus != 0) return logStatus;

    const std::time_t start = nowSeconds();
    println("Start time: " + timeText(start));
    log.incrementIndent(1);

    const int measureStatus = parseMeasureScript(arguments.measureScriptFile);
    if (measureStatus != 0) return measureStatus;
    const int scriptStatus = parseVelkScript(arguments.scriptFile);
    if (scriptStatus != 0) return scriptStatus;

    const int result = runVelk();

    // The log takes its last lines before standard output: a log that
    // cannot hold them lost output, and the run does not say it succeeded.
    const std::time_t stop = nowSeconds();
    const std::string stopLine = "Stop time: " + timeText(stop);
    const std::string totalLine =
        "Total Time: " + std::to_string(static_cast<long long>(stop) - static_cast<long long>(start)) + " second(s)";
    if (logOpen && result == 0) log << "Successfully terminated." << velk::utils::endl;
    log.decrementIndent(1);
    if (logOpen) log << stopLine << velk::utils::endl << totalLine << velk::utils::endl;
    const bool lost = logLost();
    if (result == 0 && !lost) std::cout << "Successfully terminated." << std::endl;
    std::cout << stopLine << std::endl << totalLine << std::endl;
    return result == 0 && lost ? 8 : result;
}

bool CVelkDriver::logLost()
{
    if (!logOpen || streamManager == nullptr) return false;
    velk::IStreamManager& streams = *streamManager;
    const std::size_t told = streams.getWriteFailures().size();
    bool written = true;
    try {
        written = streams.flushStream(logStreamId);
    } catch (const kvr_exception& error) {
        streams.recordWriteFailure(error.what());
        written = false;
    }
    if (written) return false;
    // The console alone: the log cannot take the lines.
    const std::vector<std::string>& failures = streams.getWriteFailures();
    if (failures.size() <= told) return false;
    for (std::ostream* console : {&std::cout, &std::cerr}) {
        *console << "The run could not write all of its output:\n";
        for (std::size_t i = told; i < failures.size(); ++i) *console << failures[i] << '\n';
        console->flush();
    }
    return true;
}

int CVelkDriver::openLog(const velk::IStreamManager::StreamId& id)
{
    try {
        std::ostream* stream = getStreamManager().createStreamInPlace(id);
        log.setStream(*stream);
        logOpen = true;
        logStreamId = id;
        // The out-of-memory handler writes its line to the log through a
        // descriptor of its own; the log's lines are flushed one by one.
        if (outputsAreFiles && logDescriptor < 0) {
            logDescriptor = ::open(id.name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            kvr::setOutOfMemoryLog(logDescriptor);
        }
        return 0;
    } catch (const kvr_exception& error) {
        log << error;
        error.dumpStack(std::cerr);
    } catch (const std::exception& error) {
        log << asEngineException(error);
        asEngineException(error).dumpStack(std::cerr);
    }
    println("Exiting.");
    return 3;
}

int CVelkDriver::parseMeasureScript(const std::string& fileName)
{
    const std::string unreadable = unreadableInput("catalogue", fileName);
    if (!unreadable.empty()) {
        printError("Could not load the measures file: " + fileName);
        printError(unreadable);
        println("Exiting.");
        return 4;
    }
    TiXmlDocument document(fileName);
    bool loaded = false;
    try {
        loaded = kvr::xml::loadDocument(document, fileName);
    } catch (const kvr::graphparse::UnreadableFile& error) {
        // Past the read bound, or out of memory: not read, so not loaded.
        printError("Could not load the measures file: " + fileName);
        printException(error);
        println("Exiting.");
        return 4;
    } catch (const kvr_exception& error) {
        // Nested too deep to build a tree of: a catalogue that cannot be parsed.
        printError("Could not parse the measures file.");
        printException(error);
        return 5;
    }
    if (!loaded) {
        printError("Could not load the measures file: " + fileName);
        printError(xmlErrorText(document, fileName));
        println("Exiting.");
        return 4;
    }
    println("Loaded measures file: " + fileName);
    try {
        measureScript.parse(document, CMeasureScript::ParseMask());
    } catch (const kvr_exception& error) {
        printError("Could not parse the measures file.");
        printException(error);
        return 5;
    } catch (const std::exception& error) {
        // A malformed number or the like in the catalogue: still a catalogue
        // that cannot be parsed.
        printError("Could not parse the measures file.");
        printException(asEngineException(error));
        return 5;
    }
    println("Parsed measures file.");
    return 0;
}

int CVelkDriver::parseVelkScript(const std::string& fileName)
{
    velkScript.setMeasures(measureScript.measures);
    std::string name = fileName;
    if (name.empty()) {
        std::cout << "Script filename: " << std::flush;
        std::cin >> name;
        if (name.empty()) {
            // Standard input ended before a word: nothing to load.
            std::cout << std::endl;
            printError("no script named (see velk -h)");
            return 6;
        }
    }
    const std::string unreadable = unreadableInput("script", name);
    if (!unreadable.empty()) {
        printError("Could not load the script file: " + name);
        printError(unreadable);
        println("Exiting.");
        return 6;
    }
    bool loaded = false;
    try {
        loaded = kvr::xml::loadDocument(scriptDocument, name);
    } catch (const kvr::graphparse::UnreadableFile& error) {
        printError("Could not load the script file: " + name);
        printException(error);
        println("Exiting.");
        return 6;
    } catch (const kvr_exception& error) {
        // Nested too deep to build a tree of: a script that cannot be parsed.
        printError("Could not parse the script file.");
        printException(error);
        return 7;
    }
    if (!loaded) {
        printError("Could not load the script file: " + name);
        printError(xmlErrorText(scriptDocument, name));
        println("Exiting.");
        return 6;
    }
    println("Loaded script file: " + name);
    return 0;
}

int CVelkDriver::runVelk()
{
    try {
        velkScript.parse(scriptDocument);
    } catch (const kvr_exception& error) {
        printError("Could not parse the script file.");
        printException(error);
        return 7;
    } catch (const std::exception& error) {
        printError("Could not parse the script file.");
        printException(asEngineException(error));
        return 7;
    }
    // Two outputs on one file would put one measure's values under another's
    // label: refused before any network is read.
    const std::vector<std::string> shared = velk::driver::sharedMeasureFiles(velkScript.getScriptMeasures());
    if (!shared.empty()) {
        printError("Could not parse the script file.");
        for (const std::string& line : shared) printError(line);
        println("");
        return 7;
    }
    println("Parsed script file.");

    CVelkScriptLoader loader(measureScript, velkScript);
    LoaderBinding binding(scriptLoader, loader);
    getReportFactory().setMeasureScript(measureScript);
    getReportFactory().setVelkScript(velkScript);

    return runParsedScript() ? 0 : 8;
}

bool CVelkDriver::runParsedScript()
{
    measureOutcomes.clear();
    reportFormatLines.clear();
    everyNetworkMeasured = false;
    measureFilesWritten.clear();
    measureTables.clear();
    // The readers' notes on the files they read (a value taken otherwise than
    // written) reach the console and the log, each once: the reports' walks
    // read the same files again.
    std::set<std::string> noticed;
    const kvr::NoticeRoute notices([&](const std::string& line) {
        if (noticed.insert(line).second) println(line);
    });
    const bool succeeded = runChosenRoad();
    // The roads write their tables as soon as their networks are done; what
    // a road that stopped early left is written here.
    writeMeasureTables();

    // What the script asked for and the parse dropped, and the measure
    // files that no network gave anything to, were not done either.
    for (const std::string& dropped : velkScript.getDroppedRequests()) recordNotWritten(dropped);
    if (everyNetworkMeasured) recordUnwrittenMeasureFiles();

    if (outputsAreFiles) printReturnedNetworkLines();
    printReportFormatLines();

    // The pages are put in place and the log written out now, not when the
    // stream manager goes, so that a page or log that could not be written
    // (a full disk, a file-size limit, -l /dev/full) fails the run.
    velk::IStreamManager& streams = getStreamManager();
    if (outputsAreFiles) completeOutputFiles();
    if (logOpen) streams.flushStream(logStreamId);

    // Files written behind the run's back (a stream closed in a destructor)
    // and requested outputs the run went on without are listed here; a run
    // that lost output did not succeed.
    if (streams.hasWriteFailures()) {
        printError("The run could not write all of its output:");
        log.incrementIndent(1);
        for (const std::string& failure : streams.getWriteFailures()) printError(failure);
        log.decrementIndent(1);
        return false;
    }
    return succeeded;
}

void CVelkDriver::completeOutputFiles()
{
    velk::IStreamManager& streams = getStreamManager();
    std::vector<velk::IStreamManager::StreamEntry> open;
    streams.getStreamVector(open);
    for (const velk::IStreamManager::StreamEntry& entry : open) {
        if (logOpen && entry.first == logStreamId) continue;
        try {
            streams.removeStream(entry.first);
        } catch (const kvr_exception& failure) {
            streams.recordWriteFailure(failure.what());
        }
    }
}

void CVelkDriver::printReturnedNetworkLines()
{
    for (const CVelkScript::Report& report : velkScript.getReports()) {
        const TiXmlElement* parameters = report.element ? report.element->FirstChildElement("parameters") : nullptr;
        if (parameters == nullptr) continue;
        std::vector<std::string> asked;
        collectReturnedNetworkParameters(parameters, asked);
        for (const std::string& parameter : asked)
            println(report.id + " (" + report.fileName + "): " + parameter +
                    ": velk saves no network a report returns (the Java bridge hands it to its host)");
    }
}

bool CVelkDriver::isSmallScale()
{
    for (const CVelkScript::Report& report : velkScript.getReports()) {
        const auto entry = measureScript.getReport(reportEntryName(report.id), true);
        if (!entry->isLargeScale) return true;
    }
    return false;
}

std::string CVelkDriver::reportEntryName(const std::string& id)
{
    return velk::ReportFactory::canonicalReportName(id);
}
