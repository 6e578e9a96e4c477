// The two runs of the batch driver: small scale (every network in memory,
// reports over all of them) and large scale (one network at a time, reports
// opened first and closed at the end), with conforming and report creation.

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/out_of_memory.h"
#include "kelvra/progress.h"
#include "velk/derived/report_derived_data.h"
#include "velk/driver/network_operation.h"
#include "velk/driver/velk_driver.h"
#include "velk/measures/measure_strings.h"
#include "velk/netcache/accept_velk_script_keys.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/netops/network_conform_loader.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/script/velk_script_loader.h"

namespace {

using velk::utils::IndentGuard;

// Names the report being made in an out-of-memory end for its life.
class OutOfMemoryReport {
public:
    explicit OutOfMemoryReport(const std::string& id) { kvr::setOutOfMemoryReport(id); }
    ~OutOfMemoryReport() { kvr::setOutOfMemoryReport(std::string()); }
    OutOfMemoryReport(const OutOfMemoryReport&) = delete;
    OutOfMemoryReport& operator=(const OutOfMemoryReport&) = delete;
};

// Runs `action`; any exception comes back as an engine exception with the
// context line added (none when it is empty). True when nothing was thrown.
bool runWithContext(const std::function<void()>& action, const std::string& context, kvr_exception& failure)
{
    try {
        action();
        return true;
    } catch (const kvr_exception& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = kvr_exception(error.what());
    }
    if (!context.empty()) failure += context;
    return false;
}

// Deletes a report that is not written and drops the files it had begun:
// with a manager that writes through temporary files, an earlier run's files
// of those names stay as they were.
void dropReport(std::unique_ptr<CReport>& report, velk::IStreamManager& streams)
{
    if (!report) return;
    const std::vector<velk::IStreamManager::StreamId> created = report->getCreatedStreams();
    report.reset();
    for (const velk::IStreamManager::StreamId& id : created)
        if (streams.isStream(id)) streams.abandonStream(id);
}

// The caches whose networks may be changed: the loader's are all mutable.
std::vector<CMutableNetCache*> mutableCaches(NetCacheVec& caches)
{
    std::vector<CMutableNetCache*> out;
    for (CNetCache& cache : caches)
        if (auto* mutableCache = dynamic_cast<CMutableNetCache*>(&cache)) out.push_back(mutableCache);
    return out;
}

std::vector<MeasureKey> keysOf(const CVelkScript::Measures& measures)
{
    std::vector<MeasureKey> keys;
    keys.reserve(measures.size());
    for (const CVelkScript::Measure& measure : measures) keys.emplace_back(static_cast<const velk::Measure&>(measure));
    return keys;
}

// The graphs and node sets a script measure asks for, as the script names
// them: a graph by its id, or by the node-set types of its pattern.
std::string requestedInputText(const velk::Measure::Input& input)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    for (const kvr::GraphID& graph : input.graphs) {
        if (!graph.id.empty()) {
            add("graph " + std::string(graph.id));
            continue;
        }
        const std::string source = graph.type.source.toString();
        const std::string target = graph.type.target.toString();
        add("graph " + (source.empty() ? std::string("any") : source) + " x " +
            (target.empty() ? std::string("any") : target));
    }
    for (const kvr::NodeSetID& nodeSet : input.nodesets) add("node set " + nodeSet.toString());
    return text;
}

// The start of every line on an output meta-network not written: its id and
// the files it goes to, each with its format word.
std::string metaNetworkNotWritten(const NetScript& script)
{
    std::string text;
    const auto add = [&text](const NetScript::Source& source) {
        text += (text.empty() ? "" : ", ") + source.fileName + " (" + velk::driver::formatWord(source.fileType) + ")";
    };
    if (script.hasMetaSource) add(script.metaSource);
    for (const auto& entry : script.graphSources) add(entry.second);
    return "Could not write the output meta-network: " + script.id + " to " +
           (text.empty() ? std::string("no file") : text);
}

// The innermost message of a failure: what went wrong, under the lines that
// say where.
std::string rootCause(const kvr_exception& failure)
{
    return failure.context().empty() ? std::string(failure.what()) : failure.context().back();
}

// ": <reason>" for a write the system refused (a full disk, a file-size
// limit), whose reason the line on the output then gives; else nothing.
std::string refusedWriteReason(const kvr_exception& failure)
{
    const std::string reason = kvr::io::writeFailureReason(rootCause(failure));
    return reason.empty() ? std::string() : ": " + reason;
}

// The file name a script report writes to, empty for an id the script lacks.
std::string reportFileName(const CVelkScript& script, const std::string& id)
{
    CVelkScript::Reports::const_iterator scriptReport;
    return script.getReport(id, scriptReport) ? scriptReport->fileName : std::string();
}

// "the network b", "the networks b and c", "the networks a, b and c".
std::string networksText(const std::vector<std::string>& ids)
{
    if (ids.size() == 1) return "the network " + ids.front();
    std::string text = "the networks ";
    for (std::size_t i = 0; i < ids.size(); ++i)
        text += (i == 0 ? "" : i + 1 == ids.size() ? " and " : ", ") + ids[i];
    return text;
}

// The ids of the script's input networks from the one at `from` on.
std::vector<std::string> networkIdsFrom(const CVelkScript& script, std::size_t from)
{
    std::vector<std::string> ids;
    const CVelkScript::MetaMatrices& metaMatrices = script.getMetaMatrices();
    for (std::size_t i = from; i < metaMatrices.size(); ++i) ids.push_back(metaMatrices[i].netScript.id);
    return ids;
}

// Why an output that would have held the networks a stopped run never
// reached was not written: before any network was done, the old words.
std::string stoppedReason(std::size_t done, const std::vector<std::string>& missing)
{
    if (done == 0) return "the run failed before its first network";
    return "the run stopped before " + networksText(missing);
}

bool hasConformOperation(const CTransformParameters& parameters)
{
    const auto& operations = parameters.operations;
    return std::find(operations.begin(), operations.end(), CTransformParameters::CONFORM) != operations.end();
}

}  // namespace

// ---------------------------------------------------------------------------
// Conforming

bool CVelkDriver::mustConformNodes() const
{
    return hasConformOperation(velkScript.getInputTransform().parameters) &&
           getVelkScriptLoader().getNetworkCount() > 1;
}

void CVelkDriver::setConformMethod()
{
    const CTransformParameters& parameters = velkScript.getInputTransform().parameters;
    // "union" and "maximum" read as the maximum method.
    networkConform.unionMode =
        !hasConformOperation(parameters) || parameters.conformMethod == kvr::graphalgs::SYMMETRIZE_MAXIMUM;
}

void CVelkDriver::setConformNodesets()
{
    const std::set<kvr::NodeSetID>& named = velkScript.getInputTransform().parameters.conformNodes.nodeSets;
    networkConform.setNodeSets(named);
    if (named.empty()) networkConform.setDefaultNodeSets();
}

void CVelkDriver::writeConformLine()
{
    log << (std::string("Networks conformed using the method: ") + (networkConform.unionMode ? "union" : "intersect"))
        << velk::utils::endl;
}

bool CVelkDriver::areConformed(const NetCacheVec& caches)
{
    if (caches.size() < 2) return true;
    const Network& first = caches[0].net();
    for (std::size_t i = 1; i < caches.size(); ++i) {
        const Network& other = caches[i].net();
        if (other.nodeSets.size() != first.nodeSets.size()) return false;
        for (const CNodeSet& nodeSet : first.nodeSets) {
            const CNodeSet* match = nullptr;
            for (const CNodeSet& candidate : other.nodeSets)
                if (candidate.id.id == nodeSet.id.id) {
                    match = &candidate;
                    break;
                }
            // Node ids compare ignoring case.
            if (match == nullptr || match->nodeIds != nodeSet.nodeIds) return false;
        }
    }
    return true;
}

void CVelkDriver::conformNetworks(MutableNetCacheVec& caches)
{
    caches.conformed = false;
    if (!mustConformNodes()) return;
    // Networks that already have the same nodes are conformed by the
    // script's method all the same: the pages name it.
    setConformMethod();
    caches.conformMethod = networkConform.unionMode ? 1 : 2;
    if (areConformed(caches)) {
        caches.conformed = true;
        return;
    }
    setConformNodesets();
    velk::computeConformNodes(networkConform, caches);
    for (CMutableNetCache& cache : caches) networkConform.compute(cache.net());
    caches.conformed = true;
    writeConformLine();
}

bool CVelkDriver::computeConformedNodes()
{
    if (!mustConformNodes()) return false;
    setConformMethod();
    setConformNodesets();
    velk::computeConformNodes(networkConform, getVelkScriptLoader());
    writeConformLine();
    return true;
}

// ---------------------------------------------------------------------------
// Measures

void CVelkDriver::computeMeasures(CNetCache& cache, bool showProgress, velk::CProgress& progress)
{
    const CVelkScript::Measures& measures = velkScript.getScriptMeasures();
    cache.setCacheDyadLevelOutput(velk::script::hasDyadLevelMeasureOutput(velkScript));
    cache.getMeasureCache().percentageScale = measures.percentageScale;
    cache.positiveNegativeGraphIds = velkScript.getPositiveNegativeGraphIds();
    if (!velk::script::mustComputeScriptMeasures(measureScript, velkScript, &CVelkDriver::reportEntryName)) return;

    const std::string& id = cache.net().id;
    progress.orgName(id);
    log << ("Computing measures for network: " + id) << velk::utils::endl;
    kvr::setOutOfMemoryStep("Computing measures for network: " + id);
    bool completed = true;
    {
        IndentGuard indent(log);
        // Nothing asked, nothing to wait for: a computation with progress
        // polls its workers at intervals even when it has no work.
        const std::vector<MeasureKey> keys = keysOf(measures);
        if (!keys.empty()) completed = cache.getOrComputeMeasuresInParallel(keys, showProgress, progress);
    }
    // A cancelled computation lacks values by request, not by failure.
    if (completed) reportMissingMeasures(cache);
}

int CVelkDriver::reportMissingMeasures(CNetCache& cache)
{
    const std::string& network = cache.net().id;
    int missing = 0;
    std::vector<MeasureKey> completed;
    for (const CVelkScript::Measure& measure : velkScript.getScriptMeasures()) {
        cache.completeKeys({MeasureKey(static_cast<const velk::Measure&>(measure))}, completed);
        MeasureOutcome& outcome = measureOutcomes[&measure];
        if (completed.empty()) {
            // No graph or node set of the network fits the measure.
            println("No value for the measure: " + velk::createMeasureIdentifierString(measure, true) +
                    " in network: " + network + " (no input of the network fits it)");
            ++missing;
            for (const auto& graph : cache.net().graphs) {
                std::string text = std::string(graph.id.id) + " (" + graph.id.type.toString() + ")";
                if (outcome.graphsListed.insert(text).second) outcome.graphsWithout.push_back(std::move(text));
            }
            continue;
        }
        ++outcome.fitting;
        bool hasValue = false;
        for (const MeasureKey& key : completed) {
            MeasureStore::const_iterator position;
            if (cache.get(key, position)) {
                hasValue = true;
                const MeasureValue& value = position->second;
                if (value.isNodeLevel) outcome.levels.insert(velk::Measure::NODE_LEVEL);
                if (value.isGraphLevel) outcome.levels.insert(velk::Measure::GRAPH_LEVEL);
                if (value.isDyadLevel) outcome.levels.insert(velk::Measure::DYAD_LEVEL);
                continue;
            }
            // The computation's reason, when it gave one.
            const std::string reason = cache.refusalOf(key);
            println("No value for the measure: " + velk::createMeasureIdentifierString(key, true) +
                    " in network: " + network + (reason.empty() ? "" : ": " + reason));
            ++missing;
        }
        if (hasValue) ++outcome.withValue;
    }
    return missing;
}

void CVelkDriver::recordUnwrittenMeasureFiles()
{
    for (const CVelkScript::Measure& measure : velkScript.getScriptMeasures()) {
        const auto found = measureOutcomes.find(&measure);
        const MeasureOutcome outcome = found == measureOutcomes.end() ? MeasureOutcome() : found->second;
        const std::string input = requestedInputText(measure.input);
        const std::string named = "The measure " + measure.id + (input.empty() ? "" : " (" + input + ")");
        // A file written for some networks holds what there was: the
        // networks without a value were each reported. A level that no value
        // had (node values of a graph-level measure) leaves its file unwritten
        // with nothing else said of it; other files not written were recorded
        // when they failed.
        if (outcome.withValue > 0) {
            for (const CVelkScript::Measure::Output& output : measure.outputs) {
                if (hasWrittenMeasureFile(output.fileName) || outcome.levels.count(output.level) != 0)
                    continue;
                recordNotWritten(named + " has no " + velk::driver::levelWord(output.level) +
                                 " value in any network of the run: its file " + output.fileName +
                                 " was not written");
            }
            continue;
        }
        const std::string reason =
            outcome.fitting == 0 ? " fits no network of the run" : " has no value in any network of the run";
        // A graph id that fits nothing is most often misspelt, or named
        // otherwise by the file it was read from.
        std::string graphs;
        if (outcome.fitting == 0) {
            for (const std::string& graph : outcome.graphsWithout) graphs += (graphs.empty() ? "" : ", ") + graph;
            graphs = graphs.empty() ? "; the run has no graphs" : "; the run's graphs are " + graphs;
        }
        for (const CVelkScript::Measure::Output& output : measure.outputs) {
            if (hasWrittenMeasureFile(output.fileName)) continue;
            recordNotWritten(named + reason + ": its file " + output.fileName + " was not written" + graphs);
        }
    }
}

// ---------------------------------------------------------------------------
// Reports

CReport* CVelkDriver::allocateReport(const std::string& id)
{
    CReport* report = getReportFactory().create(id);
    report->streamManager = streamManager;
    report->progressListener = progressMonitor;
    report->scriptLoader = scriptLoader;
    return report;
}

void CVelkDriver::computeReportMeasures(const CReport& report, NetCacheVec& caches)
{
    // The measures the report asks for; the script form of the request
    // computes those the script requests and leaves the others to the
    // report, which computes them when needed.
    CReport::MeasureSet measures;
    report.getMeasures(measures);
    std::vector<MeasureKey> keys;
    for (const velk::Measure& measure : measures) keys.emplace_back(measure);
    const velk::netcache::AcceptVelkScriptKeys requested(velkScript);
    const velk::Measure::OutputLevel anyLevel;
    const std::size_t requestedCount = static_cast<std::size_t>(std::count_if(
        keys.begin(), keys.end(), [&](const MeasureKey& key) { return requested.acceptMeasure(key, anyLevel); }));

    log << ("Computing measures for report: " + report.getReportName()) << velk::utils::endl;
    kvr::setOutOfMemoryStep("Computing measures for report: " + report.getReportName());
    IndentGuard indent(log);
    velk::CProgress& progress = getProgressMonitor();
    progress.totalOrgs(static_cast<int>(caches.size()));
    progress.total(static_cast<int>(caches.size() * requestedCount));
    for (CNetCache& cache : caches) {
        if (progress.isCancelled()) break;
        if (requestedCount > 0) cache.getOrComputeMeasuresInParallel(velkScript, keys, true, progress);
        progress.nextOrg();
    }
}

void CVelkDriver::createReports(const std::map<std::string, CReport*>& reports, CNetCache& cache)
{
    // The driver is inside its walk: a report's walk must not restart it.
    const CVelkScriptLoader::ReportShare share(scriptLoader);
    getProgressMonitor().total(static_cast<int>(reports.size()));
    for (const auto& entry : reports) {
        // A report that failed on an earlier network is not written; the
        // others go on.
        if (failedReports.count(entry.second) != 0) continue;
        const OutOfMemoryReport running(entry.first);
        const auto catalogueEntry = measureScript.getReport(reportEntryName(entry.first), true);
        // What the report derives for its own measures leaves the network
        // with it, at the end of this pass (the loader's caches are mutable ones).
        auto* mutableCache = dynamic_cast<CMutableNetCache*>(&cache);
        velk::derived_data::ReportDerivedData derived(mutableCache ? std::vector<CMutableNetCache*>{mutableCache}
                                                                   : std::vector<CMutableNetCache*>{});
        kvr_exception failure("");
        if (runWithContext([&] { entry.second->append(cache); }, "Could not compute report: " + catalogueEntry->name,
                           failure)) {
            reportsAppended.insert(entry.second);
            continue;
        }
        failedReports.insert(entry.second);
        if (reportsAppended.count(entry.second) == 0) {
            reportNotWritten(entry.first, failure, entry.second);
            continue;
        }
        // Its tables and pages would hold some of the run's networks and
        // not others: it is dropped at the end with every file it holds, and
        // an earlier run's files stay as they were.
        printException(failure);
        printReportFailures(entry.first, *entry.second);
        recordNotWritten("Could not complete the report: " + entry.first + " (" +
                         reportFileName(velkScript, entry.first) + ") at the network " + cache.net().id + ": " +
                         rootCause(failure) + "; none of its files is written");
        recordFailedReportFormats(entry.first);
        reportsFailed = true;
    }
}

void CVelkDriver::reportNotWritten(const std::string& id, const kvr_exception& failure, const CReport* report)
{
    printException(failure);
    if (report != nullptr) printReportFailures(id, *report);
    recordNotWritten("Could not write the report: " + id + " (" + reportFileName(velkScript, id) +
                     "): " + rootCause(failure));
    recordFailedReportFormats(id);
    reportsFailed = true;
}

bool CVelkDriver::runChosenRoad()
{
    // Each id the catalogue lacks is named, as the road's choice would name
    // the first of them.
    std::set<std::string> unknown;
    for (const CVelkScript::Report& report : velkScript.getReports()) {
        kvr_exception failure("");
        if (runWithContext([&] { measureScript.getReport(reportEntryName(report.id), true); }, "", failure))
            continue;
        printException(failure);
        recordNotWritten("Could not write the report: " + report.id + " (" + report.fileName +
                         "): " + rootCause(failure));
        unknown.insert(report.id);
    }
    if (!unknown.empty()) {
        recordSmallScaleStop(unknown);
        return false;
    }
    return isSmallScale() ? runVelkSmallScale() : runVelkLargeScale();
}

// ---------------------------------------------------------------------------
// Small scale

bool CVelkDriver::runVelkSmallScale()
{
    measuresFailed = false;
    reportsFailed = false;
    MutableNetCacheVec& caches = getVelkScriptLoader().netCaches;
    struct Step {
        std::function<void()> action;
        const char* context;
    };
    const Step steps[] = {
        {[&] { createSmallScaleNetworks(); }, "Could not compute networks."},
        {[&] { computeSmallScaleMeasures(caches); }, "Could not compute measures."},
        {[&] { createSmallScaleReports(caches); }, "Could not create reports."},
        {[&] { saveSmallScaleMeasures(caches); }, "Could not save measures."},
        {[&] { saveSmallScaleNetworks(caches); }, "Could not save networks."},
    };
    for (const Step& step : steps) {
        kvr_exception failure("");
        if (!runWithContext(step.action, step.context, failure)) {
            printException(failure);
            // Without its networks the run writes none of its outputs; each
            // is named, so that none seems written.
            if (&step == &steps[0]) recordSmallScaleStop();
            return false;
        }
    }
    if (measuresFailed) {
        printError("The measures of some networks could not be computed.");
        return false;
    }
    return !reportsFailed;
}

void CVelkDriver::createSmallScaleNetworks()
{
    CVelkScriptLoader& loader = getVelkScriptLoader();
    loadingNetwork = true;
    loader.load();
    loadingNetwork = false;
    conformNetworks(loader.netCaches);
}

void CVelkDriver::printRunStop(std::size_t stoppedAt, bool loadFailed)
{
    const std::vector<std::string> ids = networkIdsFrom(velkScript, stoppedAt);
    if (ids.empty()) return;
    const std::vector<std::string> notLoaded = loadFailed ? ids : networkIdsFrom(velkScript, stoppedAt + 1);
    printError("The run stopped at the network " + ids.front() +
               (notLoaded.empty() ? std::string() : ": it did not load " + networksText(notLoaded)));
}

void CVelkDriver::recordUntouchedMeasureFiles(const std::string& reason)
{
    std::set<std::string> files;
    for (const CVelkScript::Measure& measure : velkScript.getScriptMeasures())
        for (const CVelkScript::Measure::Output& output : measure.outputs)
            if (!hasWrittenMeasureFile(output.fileName) && files.insert(output.fileName).second)
                recordNotWritten("Could not write the measure file: " + output.fileName + " (measure " +
                                 measure.id + "): " + reason);
}

void CVelkDriver::recordSmallScaleStop(const std::set<std::string>& recorded)
{
    if (loadingNetwork) printRunStop(getVelkScriptLoader().currentMetaMatrix, true);
    loadingNetwork = false;
    const std::string reason = stoppedReason(0, {});
    for (const CVelkScript::Report& report : velkScript.getReports())
        if (recorded.count(report.id) == 0)
            recordNotWritten("Could not write the report: " + report.id + " (" + report.fileName + "): " + reason);
    recordUntouchedMeasureFiles(reason);
    for (const CVelkScript::OutputMetaMatrix& output : velkScript.getOutputMetaMatrices())
        recordNotWritten(metaNetworkNotWritten(output.netScript) + ": " + reason);
}

void CVelkDriver::computeSmallScaleMeasures(NetCacheVec& caches)
{
    velk::CProgress& progress = getProgressMonitor();
    progress.reset();
    progress.totalOrgs(static_cast<int>(caches.size()));
    for (CNetCache& cache : caches) {
        if (progress.isCancelled()) break;
        kvr_exception failure("");
        const std::string& id = cache.net().id;
        const bool computed = runWithContext(
            [&] {
                computeMeasures(cache, true, progress);
                println("Computed measures for network: " + id);
            },
            "Could not compute measures for network: " + id, failure);
        if (!computed) {
            printException(failure);
            measuresFailed = true;
        }
        progress.nextOrg();
    }
    everyNetworkMeasured = !measuresFailed && !progress.isCancelled();
}

void CVelkDriver::createSmallScaleReports(NetCacheVec& caches)
{
    velk::CProgress& progress = getProgressMonitor();
    progress.reset();
    progress.total(static_cast<int>(velkScript.reportCount()));
    log << "Creating reports:" << velk::utils::endl;
    {
        // The driver keeps the loaded networks for the steps after this one.
        const CVelkScriptLoader::ReportShare share(scriptLoader);
        IndentGuard indent(log);
        for (const CVelkScript::Report& scriptReport : velkScript.getReports()) {
            if (progress.isCancelled()) break;
            const auto entry = measureScript.getReport(reportEntryName(scriptReport.id), true);
            const std::string text = "Creating " + entry->name + " report...";
            const OutOfMemoryReport running(scriptReport.id);
            progress.setIndeterminate(text, true);
            std::unique_ptr<CReport> report;
            kvr_exception failure("");
            // A report that fails is named and the others still run; the
            // measures and networks are saved after all of them.
            const bool generated = runWithContext(
                [&] {
                    // What the report derives for its own measures leaves
                    // the networks with it, whether it ends or throws.
                    velk::derived_data::ReportDerivedData derived(mutableCaches(caches));
                    report.reset(allocateReport(scriptReport.id));
                    computeReportMeasures(*report, caches);
                    if (progress.isCancelled()) return;
                    progress.setIndeterminate(text, true);
                    report->generate(caches);
                    report->completeFiles();
                    printReportFailures(scriptReport.id, *report);
                    recordReportFormats(scriptReport.id, *report);
                    log << ("Saved " + scriptReport.id + " report to: " + scriptReport.fileName) << velk::utils::endl;
                    saveReportNetworkOutput(scriptReport.id, report->outputNetworks);
                },
                "Could not create report: " + scriptReport.id, failure);
            if (!generated) {
                reportNotWritten(scriptReport.id, failure, report.get());
                dropReport(report, getStreamManager());
            }
        }
    }
    log << "Generated reports." << velk::utils::endl;
}

void CVelkDriver::saveSmallScaleMeasures(NetCacheVec& caches)
{
    for (const CNetCache& cache : caches)
        velk::driver::saveMeasures(*this, velkScript.getScriptMeasures(), cache, measureTables);
    // Before the networks are saved, as when each network wrote its files.
    writeMeasureTables();
}

void CVelkDriver::writeMeasureTables()
{
    if (!measureTables.empty()) measureTables.writeAll(*this);
}

void CVelkDriver::saveSmallScaleNetworks(NetCacheVec& caches)
{
    for (const CNetCache& cache : caches) saveOutputNetwork(cache);
    // A requested output meta-network is built whichever mode the reports chose.
    saveOutputMetaNetworks(caches);
    log << "Saved Networks." << velk::utils::endl;
}

void CVelkDriver::saveOutputMetaNetworks(NetCacheVec& caches)
{
    // One output that cannot be written does not keep the others unwritten.
    for (const CVelkScript::OutputMetaMatrix& output : velkScript.getOutputMetaMatrices()) {
        kvr::setOutOfMemoryStep("Saving the output meta-network: " + output.netScript.id);
        kvr_exception failure("");
        const bool saved = runWithContext(
            [&] {
                CNetworkOperation operation(*this, output);
                operation.open();
                for (const CNetCache& cache : caches) operation.append(cache);
                operation.close();
            },
            "Could not save an output meta-network.", failure);
        if (!saved) {
            printException(failure);
            recordNotWritten(metaNetworkNotWritten(output.netScript) + refusedWriteReason(failure));
        }
    }
}

// ---------------------------------------------------------------------------
// Large scale

bool CVelkDriver::runVelkLargeScale()
{
    reportsFailed = false;
    failedReports.clear();
    reportsAppended.clear();
    loadingNetwork = false;
    std::map<std::string, CReport*> reports;
    std::vector<CNetworkOperation*> operations;
    velk::CProgress& progress = getProgressMonitor();
    // The networks handed to every report, measure file and output, and
    // whether one is being handed out.
    std::size_t done = 0;
    bool handingOut = false;

    // Closes and deletes what is open, each in its own handler, so that one
    // failure does not keep the others' files incomplete. After a run that
    // stopped early, `missing` holds the networks it never finished: an
    // output that would have held one of them is not written (an earlier
    // run's file stays as it was) and is named.
    const auto closeAll = [&](bool reportProgress, const std::vector<std::string>& missing) {
        if (reportProgress) {
            progress.reset();
            progress.totalOrgs(static_cast<int>(velkScript.reportCount()));
        }
        const CVelkScriptLoader::ReportShare share(scriptLoader);
        for (auto& entry : reports) {
            std::unique_ptr<CReport> report(entry.second);
            entry.second = nullptr;
            // A report that failed, on its first network or a later one,
            // writes none of its files; its failure was printed and recorded
            // when it failed.
            if (failedReports.count(report.get()) != 0) {
                dropReport(report, getStreamManager());
                continue;
            }
            // Any other report of a run that stopped would leave networks
            // out unsaid.
            if (!missing.empty()) {
                recordNotWritten("Could not write the report: " + entry.first + " (" +
                                 reportFileName(velkScript, entry.first) + "): " + stoppedReason(done, missing));
                printReportFailures(entry.first, *report);
                dropReport(report, getStreamManager());
                continue;
            }
            kvr_exception failure("");
            const OutOfMemoryReport running(entry.first);
            kvr::setOutOfMemoryStep("Closing the report");
            const bool closed = runWithContext(
                [&] {
                    if (reportProgress) progress.nextOrg();
                    report->close();
                    saveReportNetworkOutput(entry.first, report->outputNetworks);
                },
                "Could not close report: " + entry.first, failure);
            // A report that fails at its close is not written, as on the
            // small-scale road: its pages and files are dropped, and an
            // earlier run's stay as they were.
            if (!closed) {
                reportNotWritten(entry.first, failure, report.get());
                dropReport(report, getStreamManager());
                continue;
            }
            report->completeFiles();
            recordReportFormats(entry.first, *report);
            printReportFailures(entry.first, *report);
        }
        reports.clear();
        for (CNetworkOperation*& owned : operations) {
            std::unique_ptr<CNetworkOperation> operation(owned);
            owned = nullptr;
            // A union, intersection or difference that lacks a network it
            // takes, or a plain save of a network the run never reached.
            std::vector<std::string> lacking;
            for (const std::string& id : missing)
                if (operation->getOutput().isInput(id)) lacking.push_back(id);
            if (!lacking.empty()) {
                recordNotWritten(metaNetworkNotWritten(operation->getOutput().netScript) + ": " +
                                 stoppedReason(done, lacking));
                continue;
            }
            kvr_exception failure("");
            if (!runWithContext([&] { operation->close(); }, "Could not save an output meta-network.", failure)) {
                printException(failure);
                recordNotWritten(metaNetworkNotWritten(operation->getOutput().netScript) +
                                 refusedWriteReason(failure));
            }
        }
        operations.clear();
    };

    kvr_exception failure("");
    const bool completed = runWithContext(
        [&] {
            for (const CVelkScript::Report& scriptReport : velkScript.getReports()) {
                // A report that cannot open (its parameters, for one) is named
                // and left out; the run goes on without it.
                std::unique_ptr<CReport> report;
                kvr_exception openFailure("");
                const OutOfMemoryReport running(scriptReport.id);
                kvr::setOutOfMemoryStep("Opening the report");
                const bool opened = runWithContext(
                    [&] {
                        report.reset(allocateReport(scriptReport.id));
                        const CVelkScriptLoader::ReportShare share(scriptLoader);
                        report->open();
                    },
                    "Could not create report: " + scriptReport.id, openFailure);
                if (opened) {
                    reports[scriptReport.id] = report.release();
                } else {
                    reportNotWritten(scriptReport.id, openFailure, report.get());
                    dropReport(report, getStreamManager());
                }
            }
            for (const CVelkScript::OutputMetaMatrix& output : velkScript.getOutputMetaMatrices()) {
                std::unique_ptr<CNetworkOperation> operation(new CNetworkOperation(*this, output));
                operation->open();
                operations.push_back(operation.release());
            }
            loadingNetwork = true;
            const bool conform = computeConformedNodes();
            loadingNetwork = false;

            CVelkScriptLoader& loader = getVelkScriptLoader();
            const int count = loader.getNetworkCount();
            // Each network is one organisation of the progress, as on the
            // small-scale road.
            progress.reset();
            progress.totalOrgs(count);
            int index = 0;
            loadingNetwork = true;
            CNetCache* cache = loader.getFirst();
            loadingNetwork = false;
            for (; cache != nullptr; ++index, progress.nextOrg()) {
                if (progress.isCancelled()) break;
                handingOut = true;
                const float share = static_cast<float>(index) / static_cast<float>(count) * 100.0f;
                progress.advance("Computing measures for " + cache->net().id, static_cast<int>(share));
                // The loader's caches are mutable ones.
                if (conform) networkConform.compute(static_cast<CMutableNetCache&>(*cache).net());
                computeMeasures(*cache, count == 1, progress);
                if (progress.isCancelled()) break;
                createReports(reports, *cache);
                velk::driver::saveMeasures(*this, velkScript.getScriptMeasures(), *cache, measureTables);
                for (CNetworkOperation* operation : operations) {
                    kvr::setOutOfMemoryStep("Saving the output meta-network: " +
                                            operation->getOutput().netScript.id);
                    kvr_exception appendFailure("");
                    if (!runWithContext([&] { operation->append(*cache); },
                                        "Could not save an output meta-network.", appendFailure)) {
                        printException(appendFailure);
                        recordNotWritten(metaNetworkNotWritten(operation->getOutput().netScript) + " (network " +
                                         cache->net().id + ")" + refusedWriteReason(appendFailure));
                    }
                }
                saveOutputNetwork(*cache);
                done = static_cast<std::size_t>(index) + 1;
                handingOut = false;
                loadingNetwork = true;
                cache = loader.getNext();
                loadingNetwork = false;
            }
            everyNetworkMeasured = !progress.isCancelled();
        },
        "", failure);

    if (!completed) {
        printException(failure);
        // The network the run stopped at: the one being loaded, or the one
        // whose steps failed; the conforming walk loads them all first.
        const bool loadFailed = loadingNetwork;
        loadingNetwork = false;
        if (loadFailed)
            printRunStop(getVelkScriptLoader().currentMetaMatrix, true);
        else if (handingOut)
            printRunStop(done, false);
        const std::vector<std::string> missing = networkIdsFrom(velkScript, done);
        // The measure files would have held a column for each of them.
        if (!missing.empty()) {
            measureTables.discardAll(*this, stoppedReason(done, missing));
            recordUntouchedMeasureFiles(stoppedReason(done, missing));
        }
        writeMeasureTables();
        closeAll(false, missing);
        return false;
    }
    // The measure files hold every network measured, also when a cancel
    // stopped the run; the reports and output networks close after them.
    writeMeasureTables();
    closeAll(true, {});
    return !reportsFailed;
}

void CVelkDriver::recordReportFormats(const std::string& id, const CReport& report)
{
    CVelkScript::Reports::const_iterator entry;
    if (!outputsAreFiles || !velkScript.getReport(id, entry)) return;
    const velk::ReportFactory::Formats* table = velk::ReportFactory::findFormats(id);
    bool wroteAny = false;
    for (const kvr::EFileType format : entry->formats) wroteAny = wroteAny || report.hasWrittenFormat(format);
    std::set<kvr::EFileType> named;
    for (const kvr::EFileType format : entry->formats) {
        if (report.hasWrittenFormat(format) || !named.insert(format).second) continue;
        const std::string word = velk::driver::formatWord(format);
        // A format the report does not write, or writes only for other
        // parameters, is said; one it writes on every run, or a report that
        // wrote no file at all, fails the run.
        const std::string said = table != nullptr ? table->unwrittenText(format) : std::string();
        if (!said.empty())
            reportFormatLines[id].push_back(id + " (" + entry->fileName + "): " + word + ": " + said);
        if (said.empty() || !wroteAny)
            recordNotWritten("Could not write the report: " + id + " (" + entry->fileName + ") as " + word +
                             ": the report wrote no " + word + " file");
    }
}

void CVelkDriver::recordFailedReportFormats(const std::string& id)
{
    CVelkScript::Reports::const_iterator entry;
    if (!outputsAreFiles || !velkScript.getReport(id, entry)) return;
    const velk::ReportFactory::Formats* table = velk::ReportFactory::findFormats(id);
    if (table == nullptr) return;
    std::vector<std::string>& lines = reportFormatLines[id];
    for (const kvr::EFileType format : entry->formats) {
        // A format written only where a condition holds might have been
        // written had the report not failed: only what it never writes is
        // said. Every report writes its XML document.
        if (format == kvr::XML || table->writes(format)) continue;
        const std::string line = id + " (" + entry->fileName + "): " + velk::driver::formatWord(format) + ": " +
                                 table->unwrittenText(format);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
}

void CVelkDriver::printReportFormatLines()
{
    for (const CVelkScript::Report& report : velkScript.getReports()) {
        const auto lines = reportFormatLines.find(report.id);
        if (lines == reportFormatLines.end()) continue;
        for (const std::string& line : lines->second) println(line);
    }
}

void CVelkDriver::printReportFailures(const std::string& id, const CReport& report)
{
    for (const CReport::MeasureFailure& failure : report.getMeasureFailures()) {
        printError("Report " + id + " could not compute the measure " + failure.measureId + ": " + failure.message);
        reportsFailed = true;
    }
    for (const std::string& failure : report.getFailures()) {
        printError("Report " + id + " failed: " + failure);
        reportsFailed = true;
    }
}
