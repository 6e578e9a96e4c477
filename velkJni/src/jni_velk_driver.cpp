/*
 * Runs an analysis script for a Java host and keeps its text output in memory for collection
 * afterwards. The constructor takes over a measure catalogue, parseVelkScript() fills the script
 * from text, and run() opens the log, hands both to the report factory and runs the script. Text
 * streams are string streams, which getReportResults() and getLogfile() read back once the run is
 * over. The log's stream id, set in run(), ties these together: it keeps the log out of the report
 * results and finds it again for getLogfile().
 */
#include <tinyxml.h>

#include <iostream>
#include <new>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/nesting_depth.h"
#include "velk/driver/measure_files.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_script_run.h"

namespace jni {

namespace {

const char* const kDriverOutOfMemory = "There is not enough memory to finish the operation.";

// An allocation failure may arrive as another exception type that kept only the text, so the
// message is compared as well as the type.
bool driverIsAllocationFailure(const std::exception& error)
{
    return dynamic_cast<const std::bad_alloc*>(&error) != nullptr || std::string(error.what()) == "bad allocation";
}

}  // namespace

// ---------------------------------------------------------------------------
// Streams

StreamManagerJni::StreamManagerJni(int decimalPrecision)
{
    setDecimalPrecision(decimalPrecision);
    // A report's files replace an earlier run's only once complete, as
    // velk's do: one that fails leaves them as they were.
    setWriteThroughTemporaryFiles(true);
}

// The string stream type matters to the readers: getReportResults() and getLogfile() cast to it to
// get the text. Other types are left to the base class.
std::ostream* StreamManagerJni::allocateStream(const StreamId& id)
{
    // Text streams are handed back to the host as text, never written here.
    if (id.type == kvr::TEXT) return new std::stringstream(std::ios::in | std::ios::out);
    return velk::StreamManager::allocateStream(id);
}

// ---------------------------------------------------------------------------
// Driver

VelkDriver::VelkDriver(const MeasureScript& catalogue)
{
    const CMeasureScript& given = catalogue;
    // A driver that is given its own measureScript skips the copy, since the parts are already in
    // place.
    if (&measureScript != &given) {
        measureScript.measures = given.measures;
        measureScript.sectionMeasures = given.sectionMeasures;
        measureScript.tables = given.tables;
        measureScript.values = given.values;
        measureScript.reports = given.reports;
    }
    velkScript.setMeasures(given.measures);
}

void VelkDriver::parseVelkScript(const std::string& text)
{
    kvr::xml::parseDocument(scriptDocument, text, "analysis script");
    // The error check comes before the two parse calls, so neither reads a document that is only
    // partly built.
    if (scriptDocument.Error())
        throw kvr_exception(std::string("Could not parse the analysis script: ") + scriptDocument.ErrorDesc());
    velkScript.parseInput(scriptDocument);
    velkScript.parseOutput(scriptDocument);
    // Two measure outputs on one file would mix the measures' values.
    const std::vector<std::string> shared = velk::driver::sharedMeasureFiles(velkScript.getScriptMeasures());
    // Only the first conflict is named, even if several outputs share files.
    if (!shared.empty()) throw kvr_exception("Could not parse the analysis script: " + shared.front());
}

void VelkDriver::initializeReportFactory(const CMeasureScript& catalogue, const CVelkScript& script)
{
    velk::IReportFactory& factory = getReportFactory();
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(script);
}

bool VelkDriver::run(JNIEnv*)
{
    try {
        // Set before the log is opened, because the same id is used later to tell the log from the
        // reports.
        logId = velk::IStreamManager::StreamId(kvr::TEXT, "log");
        if (openLog(logId) != 0) throw kvr_exception("Could not open the log.");
        // Done at the start of the run and not in the constructor, so that the factory sees the
        // script as parsed.
        initializeReportFactory(measureScript, velkScript);
        // Ends as the batch program's runs do: work asked for and not done
        // fails the run.
        return runParsedScript();
    } catch (const std::exception& error) {
        std::cout << "std::exception was thrown: " << error.what() << " - re-throwing kvr_exception" << std::endl;
        // Every standard exception leaves as a kvr_exception, with one fixed text for lack of
        // memory, so callers have a single type to handle.
        if (driverIsAllocationFailure(error)) throw kvr_exception(kDriverOutOfMemory);
        throw kvr_exception(error.what());
    }
}

void VelkDriver::saveReportNetworkOutput(const std::string&, const std::vector<Network>& networks)
{
    // Adds to the networks of earlier reports instead of replacing them; the name is not used.
    reportNetworks.insert(reportNetworks.end(), networks.begin(), networks.end());
}

bool VelkDriver::getReportResults(kvr::EFileType type, std::vector<std::string>& names,
                                  std::vector<std::string>& contents)
{
    names.clear();
    contents.clear();
    std::vector<velk::IStreamManager::StreamEntry> streams;
    getStreamManager().getStreamVector(streams);
    for (const velk::IStreamManager::StreamEntry& entry : streams) {
        if (entry.first.type != type) continue;
        // The log is a text stream like the reports, so asking for text would return it among them
        // without this test.
        if (entry.first == logId) continue;
        names.push_back(entry.first.name);
        if (const auto* text = dynamic_cast<const std::stringstream*>(entry.second)) contents.push_back(text->str());
    }
    return !names.empty();
}

bool VelkDriver::getLogfile(std::string& text)
{
    text.clear();
    try {
        std::ostream* stream = getStreamManager().getStream(logId);
        if (logId.type == kvr::TEXT) {
            // Leaves the text empty when the stream is not held in memory. The return value tells
            // only whether there is text, so an empty log and a missing one look the same.
            if (const auto* held = dynamic_cast<const std::stringstream*>(stream)) text = held->str();
        }
    } catch (const kvr_exception& failure) {
        failure.dumpStack(std::cout);
        std::cout << std::endl;
    }
    return !text.empty();
}

}  // namespace jni
