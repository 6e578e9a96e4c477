#pragma once
// CVelkDriver: runs one analysis script in batch. It reads the command line
// into three file names (catalogue, script, log), opens the log, reads the
// measure catalogue and the analysis script, builds the script's loader,
// runs the script small-scale (every network in memory) or large-scale (one
// network at a time) and turns every outcome into an exit status:
//
//   0 the script ran to its end (also after the help or version text)
//   3 the log file cannot be opened
//   4 the measure catalogue cannot be loaded as an XML document
//   5 the measure catalogue cannot be parsed
//   6 the analysis script cannot be loaded as an XML document, or none is named
//   7 the analysis script cannot be parsed
//   8 the run failed, or an exception reached the handler of the run
//
// Progress lines go to standard output and, once the log is open, to the log
// file, indented there by three spaces per nesting level. The front end sets
// the progress listener, the stream manager and the report factory before
// calling run; the driver never deletes them.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/driver/measure_files.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/netops/network_conform.h"
#include "velk/script/velk_script.h"

class CReport;
class CVelkScriptLoader;
class kvr_exception;

namespace velk {
class CProgress;
class IReportFactory;
}  // namespace velk

class CVelkDriver : public velk::driver::IDriverOutput {
public:
    using Network = INetCache::Network;
    using NetworkConform = velk::NetworkConform;

    struct CommandLineArguments {
        std::string measureScriptFile;
        std::string scriptFile;
        std::string logFile;
    };

    // The log: items go straight to the stream (no columns, no separator),
    // each line indented by three spaces per nesting level.
    class Log : public velk::utils::OutStream {
    public:
        explicit Log(std::ostream& stream);
        int getIndent() const { return indentLevel; }
    };

    CVelkDriver();
    ~CVelkDriver() override;

    CVelkDriver(const CVelkDriver&) = delete;
    CVelkDriver& operator=(const CVelkDriver&) = delete;

    // The whole batch run from a command line; returns the exit status.
    int run(int argc, char** argv);
    // The run after the command line was read; returns the exit status. A
    // write to the log that failed at any point, its last lines included,
    // is named on standard output and standard error and turns a status 0
    // into 8.
    int run(const CommandLineArguments& arguments);

    // The directory part (with its last separator) of the program path;
    // empty without arguments or without a separator.
    std::string parseExecutablePath(int argc, char** argv);
    // Fills `arguments`; false when nothing is to run: the help or version
    // text was printed (commandLineStatus 0), a value-taking option came
    // last without its value (commandLineStatus 3, 4 or 6 after a usage
    // message) or a lone argument was a word beginning with '-' that is no
    // option (commandLineStatus 6).
    bool parseCommandLineArgs(int argc, char** argv, CommandLineArguments& arguments);
    // The exit status of a command line that parseCommandLineArgs refused.
    int getCommandLineStatus() const { return commandLineStatus; }

    // 0, or 3 when the log cannot be opened.
    int openLog(const velk::IStreamManager::StreamId& id);
    // 0, 4 (not an XML document) or 5 (not a catalogue).
    int parseMeasureScript(const std::string& fileName);
    // 0 or 6; an empty name is asked for on standard input (6 when the
    // input ends before a word).
    int parseVelkScript(const std::string& fileName);
    // 0, 7 (script cannot be parsed) or 8 (run failed).
    int runVelk();

    // True as soon as one requested report lacks the catalogue's large-scale
    // property; false without reports.
    bool isSmallScale();
    bool runVelkSmallScale();
    bool runVelkLargeScale();
    // The run on the road isSmallScale chooses. A report id the catalogue
    // does not have leaves no road to choose: its "Unrecognized report id =
    // <id>" is printed and the run stops before its first network, every
    // output it asked for recorded as not written.
    bool runChosenRoad();
    // The parsed script's run on the road isSmallScale chooses, then the
    // end every front end shares: the requests the parse dropped, the
    // measure files no network gave anything to and the output that could
    // not be written are listed, and any of them fails the run. True for a
    // run that did all it was asked.
    bool runParsedScript();

    // --- Output (velk::driver::IDriverOutput).
    velk::utils::OutStream& getLog() override { return log; }
    // One line on standard output and, once the log file is open, in it.
    void println(const std::string& line) override;
    // An error's line: println, and standard error.
    void printError(const std::string& line);
    // The message, then each context line one level deeper, then an empty
    // line; the lines go to standard error too.
    void printException(const kvr_exception& exception) override;
    // Kept with the stream write failures, which end the run with status 8.
    void recordNotWritten(const std::string& line) override;
    bool hasWrittenMeasureFile(const std::string& fileName) const override;
    void measureFileWritten(const std::string& fileName) override;

    // --- Services; each throws "Attempt to dereference a null pointer of
    // type ..." when unset.
    velk::CProgress& getProgressMonitor();
    CVelkScriptLoader& getVelkScriptLoader();
    const CVelkScriptLoader& getVelkScriptLoader() const;
    velk::IStreamManager& getStreamManager();
    velk::IReportFactory& getReportFactory();

    // --- Hooks for front ends that keep what a run produced.
    // Once per network, after its measures, reports and measure files.
    virtual void saveOutputNetwork(const CNetCache& cache);
    // After a report was generated or closed, with its output networks.
    virtual void saveReportNetworkOutput(const std::string& id, const std::vector<Network>& networks);

    // --- A run that stopped early.
    // "The run stopped at the network b: it did not load the networks b and
    // c": the script's network at `stoppedAt` and those after it (from it on
    // when its load failed, after it when its later steps did).
    void printRunStop(std::size_t stoppedAt, bool loadFailed);
    // A small-scale run whose networks could not all be loaded writes
    // nothing: every report, measure file and output meta-network is
    // recorded as not written, but the reports whose ids are `recorded`,
    // whose own lines are kept already.
    void recordSmallScaleStop(const std::set<std::string>& recorded = {});
    // Records each measure file of the script that the run has not written
    // nor kept a table of, with the reason.
    void recordUntouchedMeasureFiles(const std::string& reason);
    // With outputsAreFiles, each format the script asks of the report and
    // the report wrote no file in: one the report does not write, or writes
    // only where a condition holds (the report factory's formats table), is
    // kept for printReportFormatLines; one it writes on every run, and
    // every format of a report that wrote no file at all, is recorded as
    // not written and the run fails.
    void recordReportFormats(const std::string& id, const CReport& report);
    // A report that failed writes none of its files: of the formats it was
    // asked, those the report never writes keep their line ("this report
    // writes no <format> file; ..."); nothing is recorded, its failure is.
    void recordFailedReportFormats(const std::string& id);
    // After the run: the lines recordReportFormats kept, report by report:
    // "topicAnalysis (topics): dynetml: this report writes no dynetml file;
    // it writes html and text".
    void printReportFormatLines();
    // After the run (with outputsAreFiles): one line for each report
    // parameter that asks for a network the report returns, which velk does
    // not save.
    void printReturnedNetworkLines();
    // At the end of the run (with outputsAreFiles): every file the stream
    // manager still holds but the log (the reports' pages) is put in place,
    // so that a page that could not be written fails the run that wrote it;
    // each failure is recorded.
    void completeOutputFiles();

    // --- Small-scale steps.
    void createSmallScaleNetworks();
    void computeSmallScaleMeasures(NetCacheVec& caches);
    void createSmallScaleReports(NetCacheVec& caches);
    void saveSmallScaleMeasures(NetCacheVec& caches);
    void saveSmallScaleNetworks(NetCacheVec& caches);
    // Writes the run's measure tables; a file that cannot be written is
    // printed and listed at the end of the run, which then fails.
    void writeMeasureTables();

    // Prepares the cache (dyad-level output, percentage scale, signed-graph
    // triples) and computes the script's measures on it; afterwards every
    // requested measure without a value is reported.
    void computeMeasures(CNetCache& cache, bool showProgress, velk::CProgress& progress);
    // Prints each script measure that has no value in the cache for a key
    // it asked for; answers how many were reported. What it finds is kept
    // for the end of the run (recordUnwrittenMeasureFiles).
    int reportMissingMeasures(CNetCache& cache);
    // After every network was measured: records as not written each measure
    // file that the run never wrote because no network fits its measure or
    // gave it a value, or because no value had the file's level (a node-level
    // file of a graph-level measure).
    void recordUnwrittenMeasureFiles();

    // A new report for the script report id, owned by the caller.
    CReport* allocateReport(const std::string& id);
    // Computes in advance the script-requested measures the report needs.
    void computeReportMeasures(const CReport& report, NetCacheVec& caches);
    // Prints each measure failure and each caught failure the report
    // recorded; the run then fails.
    void printReportFailures(const std::string& id, const CReport& report);
    // Hands one network to every open report that has not failed; a report
    // that fails gets no later network, writes none of its files and is
    // named at the end of the run: as not written (reportNotWritten) when it
    // failed on its first network, as not completed at the network it
    // failed on otherwise.
    void createReports(const std::map<std::string, CReport*>& reports, CNetCache& cache);
    // A report that failed: its failure and what it recorded are printed,
    // and "Could not write the report: <id> (<file>): <reason>" is kept for
    // the end of the run, which then fails (with its format lines,
    // recordFailedReportFormats).
    void reportNotWritten(const std::string& id, const kvr_exception& failure, const CReport* report);

    // --- Conforming.
    bool mustConformNodes() const;
    bool computeConformedNodes();
    void conformNetworks(MutableNetCacheVec& caches);
    // Fewer than two caches, or every network has the first network's node
    // sets with the same node ids in the same order (ignoring case).
    static bool areConformed(const NetCacheVec& caches);
    void setConformMethod();
    void setConformNodesets();

    // Set by the velk program, whose outputs are its files alone: a network
    // a report returns is not saved (a line at the end says so), a report
    // format the report writes no file in fails the run, and the
    // out-of-memory handler also writes its line into the log file. A bridge
    // that hands the networks and pages to its host leaves it unset.
    bool outputsAreFiles = false;
    velk::CProgress* progressMonitor = nullptr;
    CVelkScriptLoader* scriptLoader = nullptr;
    velk::IStreamManager* streamManager = nullptr;
    velk::IReportFactory* reportFactory = nullptr;

protected:
    // run's steps, from opening the log to the last lines; exceptions pass.
    int runSteps(const CommandLineArguments& arguments);
    // Whether a write to the log failed that the run has not told yet: it
    // is recorded, and told under "The run could not write all of its
    // output:" on standard output and standard error.
    bool logLost();
    // The catalogue entry name of a script report id (identifiers of one
    // report class share one entry).
    static std::string reportEntryName(const std::string& id);
    void writeConformLine();
    void saveOutputMetaNetworks(NetCacheVec& caches);

    Log log;
    bool logOpen = false;
    // The log's stream once open: written out and checked before the run ends.
    velk::IStreamManager::StreamId logStreamId{kvr::TEXT, ""};
    // The log file for the out-of-memory handler, or -1.
    int logDescriptor = -1;
    CMeasureScript measureScript;
    TiXmlDocument scriptDocument;
    CVelkScript velkScript;
    NetworkConform networkConform;
    int commandLineStatus = 0;
    // Set when a network's measures failed in a small-scale run.
    bool measuresFailed = false;
    // Set when a report could not compute some of its measures, recorded a
    // failure it caught, or could not be closed.
    bool reportsFailed = false;

    // What the networks of the run gave each script measure.
    struct MeasureOutcome {
        int fitting = 0;       // networks with an input that fits the measure
        int withValue = 0;     // networks with a value for one of its keys
        std::set<int> levels;  // the output levels those values had
        // The graphs of the networks it fitted nothing in, each once, as
        // "<id> (<source> x <target>)", so that a misnamed graph is found;
        // the set finds those already listed.
        std::vector<std::string> graphsWithout;
        std::set<std::string> graphsListed;
    };
    std::map<const CVelkScript::Measure*, MeasureOutcome> measureOutcomes;
    // By report id, the lines of the formats its report did not write.
    std::map<std::string, std::vector<std::string> > reportFormatLines;
    // Set when every network of the run was measured (none failed, none
    // was left out by a cancel).
    bool everyNetworkMeasured = false;
    // The measure files the run has written.
    std::set<std::string> measureFilesWritten;
    // The graph- and node-level tables of the run, written once its
    // networks are done (writeMeasureTables).
    velk::driver::MeasureTables measureTables;
    // Set while the run loads a network, so that a failure names it.
    bool loadingNetwork = false;
    // The open reports of a large-scale run whose append failed, and those
    // that took a network without failing.
    std::set<const CReport*> failedReports;
    std::set<const CReport*> reportsAppended;
};
