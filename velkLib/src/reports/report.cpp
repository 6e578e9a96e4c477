/*
 * Drives a report from its script entries to its output streams. generate() opens the streams,
 * picks the comparison, multi-network or one-by-one path from the number of networks and the
 * script's flags, and then closes the streams. Each path records the networks it handles and loops
 * over the entry's formats, calling one append method per format. The default append methods fall
 * back on simpler ones, ending in a call per network, so a report can supply few bodies and still
 * serve many formats. A second family of print methods runs the same format loop for final
 * results. All of them share the text, HTML and XML streams, which open() must set first.
 */
#include "velk/reports/report.h"

#include <fstream>
#include <iostream>

#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"

namespace {

// Thrown by the comparison and multi-network loops when a listed format has no case there.
const std::string kUnknownFormat = "Cannot generate comparison report: unknown report format";

// Copies `source` byte for byte into `folder` (which ends with its
// separator) under the source's file name; an empty source copies nothing.
void copyIntoFolder(const std::string& source, const std::string& folder)
{
    // Lets callers pass an optional script name without testing it first.
    if (source.empty()) return;
    kvr::stream::pointer<std::ifstream> in(source, std::ios_base::in | std::ios_base::binary);
    const std::string target = folder + kvr::filename::getFilenamePlusExtension(source);
    kvr::stream::pointer<std::ofstream> out(target, std::ios_base::out | std::ios_base::binary |
                                                        std::ios_base::trunc);
    *out << in->rdbuf();
    // Pushes the buffered bytes out before the state is tested; otherwise a failed write, such as
    // on a full disk, could show up only when the file closes, after the check.
    out->flush();
    if (!*out) throw kvr_exception("Could not write the file: " + target);
}

// Covers path separators, wildcards, the space and other characters that cause trouble in file
// names or links.
bool isUnsafeNameCharacter(char c)
{
    switch (c) {
    case ' ': case ':': case '<': case '>': case '?': case '=': case '/':
    case '\\': case '#': case '"': case '|': case '*':
        return true;
    default:
        return false;
    }
}

}  // namespace

// All three writers start on the console. Anything printed before open() redirects them goes to
// std::cout.
CReport::CReport(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : measureScript(measureScript_),
      velkScript(velkScript_),
      textStream(std::cout),
      htmlStream(std::cout),
      xmlWriter(std::cout)
{
}

CReport::~CReport() = default;

// ---------------------------------------------------------------- entries

bool CReport::getReport(CVelkScript::Reports::const_iterator& position) const
{
    // An explicit reportId wins over the report's name, which lets a script entry be found under
    // an id of its own.
    return velkScript.getReport(reportId.empty() ? getReportName() : reportId, position);
}

// Throws instead of returning an empty entry, so callers can use the result unchecked. The
// reference points into velkScript, not at the local iterator, and stays good while that script's
// report list is unchanged.
const CVelkScript::Report& CReport::getReport() const
{
    CVelkScript::Reports::const_iterator position;
    if (!getReport(position)) {
        throw kvr_exception("The current report " + (reportId.empty() ? getReportName() : reportId) +
                            " does not have an VelkScript entry associated with it.");
    }
    return *position;
}

// Looks up by report name alone; reportId plays no part in the measure script.
const CMeasureScript::Report& CReport::getMeasureScriptReport() const
{
    const std::string name = getReportName();
    CMeasureScript::Reports::const_iterator found;
    if (!measureScript.getReport(name, found))
        throw kvr_exception("The current report " + name + " does not exist within the MeasureScript.");
    return *found;
}

// A report absent from the measure script counts as having no comparison form. The && matters:
// found is dereferenced only after the lookup has succeeded.
bool CReport::hasComparisonReport() const
{
    CMeasureScript::Reports::const_iterator found;
    return measureScript.getReport(getReportName(), found) && found->hasComparisonFormat;
}

bool CReport::hasMultiReport() const
{
    CMeasureScript::Reports::const_iterator found;
    return measureScript.getReport(getReportName(), found) && found->hasMultiFormat;
}

bool CReport::isLargeScale() const
{
    CMeasureScript::Reports::const_iterator found;
    return measureScript.getReport(getReportName(), found) && found->isLargeScale;
}

// Each non-empty suffix is added behind a space, and then unsafe characters, that space included,
// become underscores. Suffixes "a:b" and "c" turn into "_a_b_c", placed between the file name and
// the extension.
velk::IStreamManager::StreamId CReport::getStreamId(kvr::EFileType type, const std::string& suffix1,
                                                    const std::string& suffix2) const
{
    std::string text;
    for (const std::string* suffix : {&suffix1, &suffix2}) {
        if (!suffix->empty()) text += " " + *suffix;
    }
    for (char& c : text) {
        if (isUnsafeNameCharacter(c)) c = '_';
    }
    // Only the suffix text was cleaned. The entry's file name may carry a folder, as init() shows
    // by splitting one off, so its separators must survive.
    return velk::IStreamManager::StreamId(
        type, getReport().fileName + text + kvr::filename::getDefaultExtension(type));
}

velk::IStreamManager::StreamId CReport::getStreamId(kvr::EFileType type, const std::string& suffix) const
{
    // An empty first suffix adds nothing, so the single suffix yields the same name in either
    // position.
    return getStreamId(type, std::string(), suffix);
}

// ---------------------------------------------------------------- services

velk::IStreamManager& CReport::getStreamManager() const
{
    return kvr::dereference("StreamManager", streamManager);
}

velk::CProgress& CReport::getProgress() const { return kvr::dereference("progress", progressListener); }

CVelkScriptLoader& CReport::getVelkScriptLoader() const
{
    return kvr::dereference("VelkScriptLoader", scriptLoader);
}

void CReport::progress(const std::string& message, int percent)
{
    // Reporting progress is optional: with no listener the message is dropped. getProgress() is
    // the route for code that needs the listener itself.
    if (progressListener != nullptr) progressListener->advance(message, percent);
}

// Turns a share into a whole percentage by cutting off the fraction: 3 of 8 is 37.5 and is
// reported as 37.
void CReport::progress(const std::string& message, double done, double total)
{
    // A zero total would make the cast undefined; it counts as nothing done.
    progress(message, total == 0.0 ? 0 : static_cast<int>(done / total * 100.0));
}

// ---------------------------------------------------------------- life cycle

void CReport::init()
{
    const CVelkScript::Report& entry = getReport();
    std::string folder;
    std::string base;
    std::string extension;
    // The folder part is where the scripts are copied, next to the report, and the base part names
    // the style sheet.
    kvr::filename::getFilenameParts(entry.fileName, folder, base, extension);

    for (kvr::EFileType format : entry.formats) {
        // Only an HTML report needs the style sheet name and the script files; other formats pass
        // through without touching the disk.
        if (format != kvr::HTML) continue;
        // Set here because open() calls init() before htmlStream.open(), so the name is in place
        // when the page starts.
        htmlStream.styleSheet = base + "-style-sheet.css";
        if (entry.hasChartsScript) {
            chartScriptName = entry.chartsScriptFileName;
            copyIntoFolder(entry.chartsScriptFileName, folder);
        }
        copyIntoFolder(entry.rankedTablesScriptFileName, folder);
        // One HTML entry is enough; going on would copy the same files again if the format were
        // listed twice.
        break;
    }
    // Runs for every report, whatever its formats.
    parseParameters();
}

// Must come before any append call. Text, XML and HTML each get one stream for the whole report,
// shared by all its networks.
void CReport::open()
{
    init();
    const CVelkScript::Report& entry = getReport();
    velk::IStreamManager& manager = getStreamManager();
    // Number formatting is set on the manager before it creates any stream for this report.
    manager.setDecimalPrecision(entry.decimalPrecision);
    manager.setDecimalFormat(entry.decimalFormat);

    for (kvr::EFileType format : entry.formats) {
        switch (format) {
        case kvr::TEXT:
            textStream.setStream(*manager.createStream(getStreamId(format, std::string())));
            break;
        case kvr::XML:
            xmlWriter.setStream(*manager.createStream(getStreamId(format, std::string())));
            // Opens the root element that close() ends, so every network's XML lands inside it.
            xmlWriter.openElement(getReportName() + "Reports");
            break;
        case kvr::HTML:
            htmlStream.setStream(*manager.createStream(getStreamId(format, std::string())));
            htmlStream.open();
            break;
        default:
            break;  // written when the content is written
        }
    }
}

// Handles one network from start to finish: record it, compute its measures, write each format,
// then run the per-network close. The measures come before the loop so that every format can draw
// on the same results.
void CReport::append(CNetCache& cache)
{
    init(cache);
    computeMeasures(cache);
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: appendText(cache, textStream); break;
        case kvr::CSV: appendCsv(cache); break;
        case kvr::DYNETML: appendDynetml(cache); break;
        case kvr::XML: appendXml(cache); break;
        case kvr::HTML: appendHtml(cache, htmlStream); break;
        // A format without a case, such as JSON, is passed over here, whereas the comparison and
        // multi-network loops throw.
        default: break;
        }
    }
    // This is the overload for a single network; the shared streams stay open for the next one.
    close(cache);
}

// Does nothing unless the script declares a comparison form. Both networks are recorded before any
// format is written, and computeMeasures() is not called on this path.
void CReport::appendCompare(NetCacheVec& caches, CNetCache& first, CNetCache& second)
{
    if (!hasComparisonReport()) return;
    init(first, second);
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: appendCompareText(caches, first, second, textStream); break;
        case kvr::CSV: appendCompareCsv(caches, first, second); break;
        case kvr::DYNETML: appendCompareDynetml(caches, first, second); break;
        case kvr::XML: appendCompareXml(caches, first, second); break;
        case kvr::HTML: appendCompareHtml(caches, first, second, htmlStream); break;
        // The throw comes in the middle of the loop, so formats listed earlier have already been
        // written.
        default: throw kvr_exception(kUnknownFormat);
        }
    }
}

// Follows the comparison path for any number of networks, recording all of them first.
void CReport::appendMulti(NetCacheVec& caches)
{
    if (!hasMultiReport()) return;
    init(caches);
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: appendMultiText(caches, textStream); break;
        case kvr::CSV: appendMultiCsv(caches); break;
        case kvr::DYNETML: appendMultiDynetml(caches); break;
        case kvr::XML: appendMultiXml(caches); break;
        case kvr::HTML: appendMultiHtml(caches, htmlStream); break;
        default: throw kvr_exception(kUnknownFormat);
        }
    }
}

// Two networks prefer the comparison form and then the multi form. Without a matching form each
// network is appended alone, so three networks and no multi form give three sections in a row. An
// empty list still opens and closes the report.
void CReport::generate(NetCacheVec& caches)
{
    open();
    if (caches.size() == 2 && hasComparisonReport()) {
        appendCompare(caches, caches[0], caches[1]);
    } else if (caches.size() >= 2 && hasMultiReport()) {
        appendMulti(caches);
    } else {
        for (CNetCache& cache : caches) append(cache);
    }
    close();
}

// Ends what open() began: the XML root element and the HTML page. Plain text needs no closing
// mark.
void CReport::close()
{
    for (kvr::EFileType format : getReport().formats) {
        if (format == kvr::XML) {
            xmlWriter.closeElement();
        } else if (format == kvr::HTML) {
            htmlStream.close();
        }
    }
}

void CReport::addOutputNetwork(const Network& network) { outputNetworks.push_back(network); }

bool CReport::addOutputGraph(const Network&, const kvr::GraphID&) const { return false; }

// Adds one record per call, in processing order, even when the same network id is already there.
// The two overloads below go through this one.
void CReport::init(CNetCache& cache) { networkData.push_back(NetworkData{cache.net().id}); }

void CReport::init(CNetCache& first, CNetCache& second)
{
    init(first);
    init(second);
}

void CReport::init(NetCacheVec& caches)
{
    for (CNetCache& cache : caches) init(cache);
}

void CReport::computeMeasures(CNetCache&) {}
void CReport::close(CNetCache&) {}
void CReport::parseParameters() {}

// ---------------------------------------------------------------- final printing

void CReport::printSingleReport(velk::utils::OutStream& stream) { printMultiReport(stream); }
void CReport::printSingleReport(CNetCache&, velk::utils::OutStream&) {}
// Without a network argument, the single and comparison forms are handed to the multi form, so one
// body can serve all three.
void CReport::printSingleReportCsv(const std::string& name) { printMultiReportCsv(name); }
void CReport::printSingleReportJson(const std::string& name) { printMultiReportJson(name); }
void CReport::printComparisonReport(velk::utils::OutStream& stream) { printMultiReport(stream); }
void CReport::printComparisonReport(CNetCache&, CNetCache&, velk::utils::OutStream&) {}
void CReport::printComparisonReportCsv(const std::string& name) { printMultiReportCsv(name); }
void CReport::printComparisonReportJson(const std::string& name) { printMultiReportJson(name); }
void CReport::printMultiReport(velk::utils::OutStream&) {}
void CReport::printMultiReportCsv(const std::string&) {}
void CReport::printMultiReportJson(const std::string&) {}

// The dynamic-measure CSV and JSON writers are not part of the library yet;
// until they are, the default CSV and JSON forms below write nothing.
void CReport::printSingleReportCsv(CNetCache&, const std::string&) {}
void CReport::printSingleReportJson(CNetCache&, const std::string&) {}
void CReport::printComparisonReportCsv(CNetCache&, CNetCache&, const std::string&) {}
void CReport::printComparisonReportJson(CNetCache&, CNetCache&, const std::string&) {}
void CReport::appendCsv(CNetCache&) {}
void CReport::appendJson(CNetCache&) {}
void CReport::appendMultiCsv(NetCacheVec&) {}
void CReport::appendMultiJson(NetCacheVec&) {}

// ---------------------------------------------------------------- one network

void CReport::appendText(CNetCache&, velk::utils::OutStream&) {}
void CReport::appendDynetml(CNetCache&) {}
// HTML reuses the text content, written through the HTML stream, until a report needs a body of
// its own.
void CReport::appendHtml(CNetCache& cache, velk::utils::OutHtmlStream& stream) { appendText(cache, stream); }
void CReport::appendXml(CNetCache&) {}

// ---------------------------------------------------------------- two networks

void CReport::appendCompareText(NetCacheVec& caches, CNetCache&, CNetCache&, velk::utils::OutStream& stream)
{
    // The pair is not needed here, because the fallback treats a comparison as a list of networks
    // and walks caches.
    appendMultiText(caches, stream);
}
void CReport::appendCompareCsv(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiCsv(caches); }
void CReport::appendCompareJson(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiJson(caches); }
void CReport::appendCompareDynetml(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiDynetml(caches); }
void CReport::appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                                velk::utils::OutHtmlStream& stream)
{
    // Goes through the text comparison rather than straight to the multi form, so a report that
    // changes the comparison text changes its HTML too.
    appendCompareText(caches, first, second, stream);
}
void CReport::appendCompareXml(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiXml(caches); }

// ---------------------------------------------------------------- many networks

void CReport::appendMultiText(NetCacheVec& caches, velk::utils::OutStream& stream)
{
    // The end of the fallback chain: each network is written in list order to the same stream,
    // with nothing in between.
    for (CNetCache& cache : caches) appendText(cache, stream);
}
void CReport::appendMultiDynetml(NetCacheVec& caches)
{
    for (CNetCache& cache : caches) appendDynetml(cache);
}
void CReport::appendMultiHtml(NetCacheVec& caches, velk::utils::OutHtmlStream& stream)
{
    // Leads to appendMultiText() and so to appendText(), not to appendHtml().
    appendMultiText(caches, stream);
}
void CReport::appendMultiXml(NetCacheVec& caches)
{
    for (CNetCache& cache : caches) appendXml(cache);
}

// ---------------------------------------------------------------- format loops

void CReport::printSingleReport()
{
    // CSV and JSON writers receive the entry's bare file name, without suffix or extension, while
    // text and HTML use the streams set by open().
    const std::string& fileName = getReport().fileName;
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: printSingleReport(textStream); break;
        case kvr::CSV: printSingleReportCsv(fileName); break;
        case kvr::JSON: printSingleReportJson(fileName); break;
        // Calls the same overload as text does; the stream passed in makes the difference.
        case kvr::HTML: printSingleReport(htmlStream); break;
        default: break;
        }
    }
}

void CReport::printComparisonReport()
{
    const std::string& fileName = getReport().fileName;
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: printComparisonReport(textStream); break;
        case kvr::CSV: printComparisonReportCsv(fileName); break;
        case kvr::JSON: printComparisonReportJson(fileName); break;
        case kvr::HTML: printComparisonReport(htmlStream); break;
        // XML and DyNetML have no final print form, so they are skipped without an error.
        default: break;
        }
    }
}

void CReport::printMultiReport()
{
    // The reference points into the script entry, so it stays good through the loop without a
    // copy.
    const std::string& fileName = getReport().fileName;
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: printMultiReport(textStream); break;
        case kvr::CSV: printMultiReportCsv(fileName); break;
        case kvr::JSON: printMultiReportJson(fileName); break;
        case kvr::HTML: printMultiReport(htmlStream); break;
        default: break;
        }
    }
}

// The same loop for one network's results, passing the network on to each writer.
void CReport::printSingleReport(CNetCache& cache)
{
    const std::string& fileName = getReport().fileName;
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: printSingleReport(cache, textStream); break;
        case kvr::CSV: printSingleReportCsv(cache, fileName); break;
        case kvr::JSON: printSingleReportJson(cache, fileName); break;
        case kvr::HTML: printSingleReport(cache, htmlStream); break;
        default: break;
        }
    }
}

// Keeps the order of the two networks in every format, so first and second mean the same
// throughout.
void CReport::printComparisonReport(CNetCache& first, CNetCache& second)
{
    const std::string& fileName = getReport().fileName;
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: printComparisonReport(first, second, textStream); break;
        case kvr::CSV: printComparisonReportCsv(first, second, fileName); break;
        case kvr::JSON: printComparisonReportJson(first, second, fileName); break;
        case kvr::HTML: printComparisonReport(first, second, htmlStream); break;
        default: break;
        }
    }
}
