// The batch driver: command line, log, catalogue and script, exit statuses.

#include "velk/driver/velk_driver.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <set>
#include <string>

#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"
#include "kelvra/progress.h"
#include "kelvra/xml/nesting_depth.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/script/velk_script_loader.h"

namespace {

const char* const kHelpLines[] = {
    "-[m] measures <filename of input measure script>",
    "-[s] script <filename of input velk script>",
    "-[l] log <filename of output log file>",
    "-[v] version",
};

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

CVelkDriver::~CVelkDriver() = default;

// ---------------------------------------------------------------------------
// Output

void CVelkDriver::println(const std::string& line)
{
    std::cout << line << std::endl;
    if (logOpen) log << line << velk::utils::endl;
}

void CVelkDriver::printException(const kvr_exception& exception)
{
    println(exception.what());
    const int depth = log.getIndent();
    for (const std::string& line : exception.context()) {
        log.incrementIndent(1);
        println(line);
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

    if (argc == 2) {
        const std::string argument = argv[1];
        if (argument == "-help" || argument == "-h" || argument == "-?" || argument == "?") {
            for (const char* line : kHelpLines) std::cout << line << '\n';
            std::cout.flush();
            return false;
        }
        if (argument == "-version" || argument == "-v") {
            std::cout << "version " << velk::version << std::endl;
            return false;
        }
        arguments.scriptFile = argument;
        return true;
    }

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

    for (int i = 1; i < argc; ++i) {
        const std::string word = toLowerAscii(argv[i]);
        for (const Option& option : options) {
            if (word != option.name && word != option.shortName) continue;
            if (i + 1 >= argc) {
                // Running with a default in place of the forgotten file would
                // read or overwrite a file the user did not name.
                std::cout << "The option " << argv[i] << " needs a file name." << '\n';
                std::cout << "Usage:" << '\n';
                for (const char* line : kHelpLines) std::cout << line << '\n';
                std::cout.flush();
                commandLineStatus = option.missingStatus;
                return false;
            }
            arguments.*option.value = argv[++i];
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Run

int CVelkDriver::run(const CommandLineArguments& arguments)
{
    try {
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
        if (result == 0) println("Successfully terminated.");

        const std::time_t stop = nowSeconds();
        log.decrementIndent(1);
        println("Stop time: " + timeText(stop));
        println("Total Time: " + std::to_string(static_cast<long long>(stop) - static_cast<long long>(start)) +
                " second(s)");
        return result;
    } catch (const kvr_exception& error) {
        printException(error);
    } catch (const std::exception& error) {
        printException(asEngineException(error));
    } catch (...) {
        printException(kvr_exception("Unknown exception."));
    }
    return 8;
}

int CVelkDriver::openLog(const velk::IStreamManager::StreamId& id)
{
    try {
        std::ostream* stream = getStreamManager().createStream(id);
        log.setStream(*stream);
        logOpen = true;
        return 0;
    } catch (const kvr_exception& error) {
        log << error;
    } catch (const std::exception& error) {
        log << asEngineException(error);
    }
    println("Exiting.");
    return 3;
}

int CVelkDriver::parseMeasureScript(const std::string& fileName)
{
    TiXmlDocument document(fileName);
    bool loaded = false;
    try {
        loaded = kvr::xml::loadDocument(document, fileName);
    } catch (const kvr_exception& error) {
        // Nested too deep to build a tree of: a catalogue that cannot be parsed.
        println("Could not parse the measures file.");
        printException(error);
        return 5;
    }
    if (!loaded) {
        println("Could not load the measures file: " + fileName);
        println(xmlErrorText(document, fileName));
        println("Exiting.");
        return 4;
    }
    println("Loaded measures file: " + fileName);
    try {
        measureScript.parse(document, CMeasureScript::ParseMask());
    } catch (const kvr_exception& error) {
        println("Could not parse the measures file.");
        printException(error);
        return 5;
    } catch (const std::exception& error) {
        // A malformed number or the like in the catalogue: still a catalogue
        // that cannot be parsed.
        println("Could not parse the measures file.");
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
    }
    bool loaded = false;
    try {
        loaded = kvr::xml::loadDocument(scriptDocument, name);
    } catch (const kvr_exception& error) {
        // Nested too deep to build a tree of: a script that cannot be parsed.
        println("Could not parse the script file.");
        printException(error);
        return 7;
    }
    if (!loaded) {
        println("Could not load the script file: " + name);
        println(xmlErrorText(scriptDocument, name));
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
        println("Could not parse the script file.");
        printException(error);
        return 7;
    } catch (const std::exception& error) {
        println("Could not parse the script file.");
        printException(asEngineException(error));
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
    everyNetworkMeasured = false;
    measureFilesWritten.clear();
    // The readers' notes on the files they read (a value taken otherwise than
    // written) reach the console and the log, each once: the reports' walks
    // read the same files again.
    std::set<std::string> noticed;
    const kvr::NoticeRoute notices([&](const std::string& line) {
        if (noticed.insert(line).second) println(line);
    });
    const bool succeeded = isSmallScale() ? runVelkSmallScale() : runVelkLargeScale();

    // What the script asked for and the parse dropped, and the measure
    // files that no network gave anything to, were not done either.
    for (const std::string& dropped : velkScript.getDroppedRequests()) recordNotWritten(dropped);
    if (everyNetworkMeasured) recordUnwrittenMeasureFiles();

    // Files written behind the run's back (a stream closed in a destructor)
    // and requested outputs the run went on without are listed here; a run
    // that lost output did not succeed.
    velk::IStreamManager& streams = getStreamManager();
    if (streams.hasWriteFailures()) {
        println("The run could not write all of its output:");
        log.incrementIndent(1);
        for (const std::string& failure : streams.getWriteFailures()) println(failure);
        log.decrementIndent(1);
        return false;
    }
    return succeeded;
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
