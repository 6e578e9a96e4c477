/*
 * Runs a report from its script entry to finished files: it binds the output streams, calls the
 * hooks for one, two or many networks in each requested format, and closes what it opened. Pages
 * bound by open() gather their text in memory until openPages() attaches them to streams of the
 * manager, which happens after the first network's measures are computed. Streams go through a
 * recorder that notes the formats written and holds finished files until completeFiles(). CSV and
 * JSON measure tables fed one network at a time collect in run tables, written when full or at
 * close(). Subclasses fill in the hooks, and the defaults here mostly pass from the special case
 * to the more general one.
 */
#include "velk/reports/framework/report.h"

#include <tinyxml.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/clustering/louvain.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/netops/treat_as.h"
#include "kelvra/progress.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

namespace {

const std::string kUnknownFormat = "Cannot generate comparison report: unknown report format";

// Both slashes are on the list, so this is meant for a part of a name and not for a path with
// folders: "out/a" would become "out_a".
bool isUnsafeNameCharacter(char c)
{
    // Control characters would make names no file system shows plainly.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    switch (c) {
    case ' ': case ':': case '<': case '>': case '?': case '=': case '/':
    case '\\': case '#': case '"': case '|': case '*':
        return true;
    default:
        return false;
    }
}

// Replaces one character by one, so the length stays. Different texts can end up equal, as "a b"
// and "a:b" both give "a_b"; getStreamId therefore claims the finished stem under an owner made
// from the raw text.
std::string safeNamePart(std::string text)
{
    for (char& c : text)
        if (isUnsafeNameCharacter(c)) c = '_';
    return text;
}

// A key a report asks for alone is computed as a cache request's keys are:
// a long shortest-path pass says how far it is, under the key's measure name
// and the report's timing, to the report's listener. The cache's own
// listener, name and timing come back afterwards.
class ListenedKey {
public:
    // Saves the cache's three settings in the initialiser list, before the body overwrites them.
    // The old name can be moved out because a new one is assigned right away.
    ListenedKey(INetCache& cache_, velk::CProgress* progress, std::string name, const kvr::ProgressTiming& timing)
        : cache(cache_), lines(progress), outerProgress(cache_.longWorkProgress),
          outerName(std::move(cache_.longWorkName)), outerTiming(cache_.longWorkTiming)
    {
        cache.longWorkProgress = lines.listener();
        cache.longWorkName = std::move(name);
        cache.longWorkTiming = timing;
    }
    // Restoring in the destructor covers the case in which the computation throws as well. It runs
    // before the member lines is destroyed, so the cache is not left pointing at that object's
    // listener.
    ~ListenedKey()
    {
        cache.longWorkProgress = outerProgress;
        cache.longWorkName = std::move(outerName);
        cache.longWorkTiming = outerTiming;
    }
    // A copy would put the old settings back a second time, and at the wrong moment.
    ListenedKey(const ListenedKey&) = delete;
    ListenedKey& operator=(const ListenedKey&) = delete;

private:
    INetCache& cache;
    velk::LongWorkLines lines;
    kvr::ProgressListener* outerProgress;
    std::string outerName;
    kvr::ProgressTiming outerTiming;
};

}  // namespace

namespace velk {
namespace reports {

// A report page that exists in memory until the report's content begins,
// then writes through to the stream the manager creates for it. Writes go
// straight to that stream's buffer, and a short write marks that stream
// failed, so that the manager finds it when it closes the file.
class DeferredPage : private std::streambuf {
public:
    // The object is its own stream buffer: the front stream writes into the base class, which is
    // constructed before the members and so exists when its address is passed here.
    explicit DeferredPage(const IStreamManager::StreamId& id_) : id(id_), stream(this) {}
    DeferredPage(const DeferredPage&) = delete;
    DeferredPage& operator=(const DeferredPage&) = delete;
    ~DeferredPage() override = default;

    // What the report writes to; formatted as the manager formats its streams.
    std::ostream& front() { return stream; }

    void attach(std::ostream& managed)
    {
        // The target is set before the stored text is written, because xsputn would otherwise
        // append that text to pending again.
        target = &managed;
        if (!pending.empty()) xsputn(pending.data(), static_cast<std::streamsize>(pending.size()));
        // Swapping with an empty string gives the memory back, which clear() need not do. From
        // here on nothing is stored.
        std::string().swap(pending);
    }

    // Fixed when the page is bound, so that openPages() creates the file under the name claimed
    // then.
    const IStreamManager::StreamId id;

private:
    int_type overflow(int_type c) override
    {
        // An end-of-file argument carries no character to write. Returning not_eof reports
        // success, where eof would mark the front stream as failed.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

    // Both ways of writing end here, since no put area is set up and single characters arrive
    // through overflow. Without a target the text is kept and counted as written.
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        if (target == nullptr) {
            pending.append(text, static_cast<std::size_t>(count));
            return count;
        }
        std::streambuf* buffer = target->rdbuf();
        // Going to the buffer skips the managed stream's own formatting, which the front stream
        // has already applied. A missing buffer counts as nothing written and thus as a failure
        // for any non-empty text.
        const std::streamsize written = buffer == nullptr ? 0 : buffer->sputn(text, count);
        if (written != count) target->setstate(std::ios::badbit);
        return written;
    }

    int sync() override
    {
        // Before the attachment there is nothing to flush, so a flush by the report succeeds.
        // Afterwards -1 carries the target's failure to the front stream, which then turns bad as
        // well.
        if (target == nullptr) return 0;
        target->flush();
        return target->fail() ? -1 : 0;
    }

    std::string pending;
    std::ostream* target = nullptr;
    std::ostream stream;
};

}  // namespace reports
}  // namespace velk

// The creator's stream manager as the report sees it: every call passes
// through, and the formats of the streams created are kept, so that the run
// can tell a requested format the report wrote nothing in. A stream the
// report hands back is finished, not completed: it is held until
// completeFiles (or dropped with the report's other streams). The decimal
// setting the report gave is the manager's again for each stream it
// creates or formats: on the large-scale road every report is opened, and
// sets its own, before any writes.
class CReport::FormatRecorder : public velk::IStreamManager {
public:
    // Set by getStreamManager() on each call, and needed before nearly every method here: they
    // pass on to it without a null test.
    velk::IStreamManager* target = nullptr;
    std::set<kvr::EFileType> formats;
    // In order of creation, with repeats: an id created twice is listed twice.
    std::vector<StreamId> created;
    std::vector<StreamId> held;
    // Empty until the report sets a value. An unset one leaves the manager's own setting alone.
    std::optional<int> precision;
    std::optional<kvr::stream::EDecimalFormat> decimalFormat;

    void applyDecimals()
    {
        if (precision) target->setDecimalPrecision(*precision);
        if (decimalFormat) target->setDecimalFormat(*decimalFormat);
    }

    bool isHeld(const StreamId& id) const { return std::find(held.begin(), held.end(), id) != held.end(); }
    // Whether the stream was held; it is not any more.
    bool unhold(const StreamId& id)
    {
        const auto found = std::find(held.begin(), held.end(), id);
        if (found == held.end()) return false;
        held.erase(found);
        return true;
    }
    // A file written again replaces the one held for it.
    void release(const StreamId& id)
    {
        // The entry is taken off the list in either case. The file is abandoned only if it was
        // held and the manager still has it, so a stream that is open and not held is left alone.
        if (unhold(id) && target->isStream(id)) target->abandonStream(id);
    }
    void hold(const StreamId& id)
    {
        if (!isHeld(id)) held.push_back(id);
    }

    void clear() override { target->clear(); }
    // A held stream looks closed to the report although the manager still keeps it.
    bool isStream(const StreamId& id) const override { return !isHeld(id) && target->isStream(id); }
    std::ostream* createStream(const StreamId& id) override
    {
        // The held file has to go first, as the manager still has a stream under the same id. The
        // decimals come next, since they must be in force when the stream is created.
        release(id);
        applyDecimals();
        std::ostream* stream = target->createStream(id);
        // Recorded after the manager's call has returned, so a creation that throws does not count
        // as a written format.
        formats.insert(id.type);
        created.push_back(id);
        return stream;
    }
    std::ostream* createStreamInPlace(const StreamId& id) override
    {
        // Keeps the same order and the same records as createStream; only the manager's method
        // differs.
        release(id);
        applyDecimals();
        std::ostream* stream = target->createStreamInPlace(id);
        formats.insert(id.type);
        created.push_back(id);
        return stream;
    }
    std::ostream* getStream(const StreamId& id) override
    {
        // The same answer for a held stream as isStream gives, so a report cannot go on writing to
        // a file it has handed back.
        if (isHeld(id)) throw kvr_exception("Stream does not exist: " + id.name);
        return target->getStream(id);
    }
    // Removing is turned into finishing, so a report's ordinary clean-up completes no file. The
    // real removal happens in completeFiles().
    void removeStream(const StreamId& id) override { finishStream(id); }
    void abandonStream(const StreamId& id) override
    {
        // Taken off the held list too, or completeFiles() would still look for it.
        unhold(id);
        target->abandonStream(id);
    }
    void finishStream(const StreamId& id) override
    {
        if (isHeld(id)) throw kvr_exception("Stream does not exist: " + id.name);
        // Held only once finishing has succeeded; if the manager throws, the stream stays unheld
        // and can still be abandoned or finished.
        target->finishStream(id);
        hold(id);
    }
    bool flushStream(const StreamId& id) override { return target->flushStream(id); }
    void getStreamVector(std::vector<StreamEntry>& out) const override { target->getStreamVector(out); }
    void setDecimalPrecision(int value) override
    {
        // Remembered as well as passed on, because another report may change the manager's setting
        // before this one creates its next stream.
        precision = value;
        target->setDecimalPrecision(value);
    }
    int getDecimalPrecision() const override { return precision ? *precision : target->getDecimalPrecision(); }
    void setDecimalFormat(kvr::stream::EDecimalFormat value) override
    {
        decimalFormat = value;
        target->setDecimalFormat(value);
    }
    kvr::stream::EDecimalFormat getDecimalFormat() const override
    {
        // The report's own setting comes first; the manager's may by now be that of another
        // report.
        return decimalFormat ? *decimalFormat : target->getDecimalFormat();
    }
    void formatStream(kvr::EFileType type, std::ostream& stream) override
    {
        applyDecimals();
        target->formatStream(type, stream);
    }
    void recordWriteFailure(const std::string& message) override { target->recordWriteFailure(message); }
    const std::vector<std::string>& getWriteFailures() const override { return target->getWriteFailures(); }
};

// Measure values gathered for one output file, one column for each network. A values.count of zero
// marks the table as not begun.
struct CReport::RunTable {
    explicit RunTable(kvr::EFileType type_) : type(type_) {}
    const kvr::EFileType type;
    velk::dynamic::MeasureValues values;
    std::string name;
};

// One table for each of the two formats, so CSV and JSON fill up independently even when the same
// networks feed both.
struct CReport::RunTables {
    RunTable csv{kvr::CSV};
    RunTable json{kvr::JSON};
};

// The streams start on standard output only because they need some target; open() binds those of
// the requested formats to deferred pages. The helper objects live behind pointers, their types
// being defined in this source.
CReport::CReport(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : measureScript(measureScript_),
      velkScript(velkScript_),
      textStream(std::cout),
      htmlStream(std::cout),
      xmlWriter(std::cout),
      formatRecorder(std::make_unique<FormatRecorder>()),
      fileNames(std::make_unique<velk::reports::UniqueFileNames>()),
      nameParts(std::make_unique<velk::reports::UniqueFileNames>()),
      runTables(std::make_unique<RunTables>())
{
}

// Defined here and not in the class, because deleting the nested types held by unique_ptr needs
// their full definitions.
CReport::~CReport() = default;

// ---------------------------------------------------------------- entries

bool CReport::getReport(CVelkScript::Reports::const_iterator& position) const
{
    // A set id picks the entry; otherwise the report's own name does.
    return velkScript.getReport(reportId.empty() ? getReportName() : reportId, position);
}

const CVelkScript::Report& CReport::getReport() const
{
    // Throws when the script has no such entry, so callers use the result untested. It refers into
    // the script object, which has to outlive its use.
    CVelkScript::Reports::const_iterator position;
    if (!getReport(position)) {
        throw kvr_exception("The current report " + (reportId.empty() ? getReportName() : reportId) +
                            " does not have an VelkScript entry associated with it.");
    }
    return *position;
}

const CMeasureScript::Report& CReport::getMeasureScriptReport() const
{
    // Looked up by name alone. An id set for the report plays no part here, unlike in the lookup
    // of its script entry.
    const std::string name = getReportName();
    CMeasureScript::Reports::const_iterator found;
    if (!measureScript.getReport(name, found))
        throw kvr_exception("The current report " + name + " does not exist within the MeasureScript.");
    return *found;
}

bool CReport::hasComparisonReport() const
{
    CMeasureScript::Reports::const_iterator found;
    // A report unknown to the measure script answers false here, where getMeasureScriptReport()
    // would throw.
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

velk::IStreamManager::StreamId CReport::getStreamId(kvr::EFileType type, const std::string& suffix1,
                                                    const std::string& suffix2) const
{
    // Each suffix that is not empty adds a blank and itself, and the blank then becomes an
    // underscore. File name "out/rep" with suffix "node list" gives " node list", then
    // "_node_list", and so the stem "out/rep_node_list".
    std::string text;
    for (const std::string* suffix : {&suffix1, &suffix2}) {
        if (!suffix->empty()) text += " " + *suffix;
    }
    // Every format of one page shares its stem, so its suffix too.
    const std::string stem = getReport().fileName + safeNamePart(text);
    // The owner is made from the raw text, so suffixes that look alike once cleaned are still told
    // apart. The extension is added after the claim, which keeps it out of the owner and lets text
    // and HTML pages share one stem.
    return velk::IStreamManager::StreamId(
        type, fileNames->claim(velk::reports::idOwner({"stream", text}), stem, stem.size()) +
                  kvr::filename::getDefaultExtension(type));
}

std::string CReport::getStreamStem(const std::string& suffix) const
{
    // Builds the stem as getStreamId does but claims nothing, so a suffix added there to make a
    // name unique does not show here.
    return getReport().fileName + safeNamePart(suffix.empty() ? std::string() : " " + suffix);
}

std::string CReport::uniqueFileName(const std::string& owner, const std::string& name) const
{
    // The suffix goes before the extension, after the last folder.
    const std::size_t slash = name.find_last_of("/\\");
    // A dot counts as the start of an extension only after the last slash. In "out/plot.png" the
    // insertion point is the dot at 8; in "out.d/plot" the dot belongs to the folder, so it is the
    // end of the name.
    const std::size_t dot = name.find_last_of('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return fileNames->claim(owner, name, extension ? dot : name.size());
}

std::string CReport::uniqueNamePart(const std::string& owner, const std::string& part) const
{
    // Kept apart from the file names, so a part does not collide with a whole name that happens to
    // be equal.
    return nameParts->claim(owner, part, part.size());
}

velk::IStreamManager::StreamId CReport::getStreamId(kvr::EFileType type, const std::string& suffix) const
{
    // Empty suffixes are skipped, so the position makes no difference: the name equals that of the
    // same text given as first suffix.
    return getStreamId(type, std::string(), suffix);
}

// ---------------------------------------------------------------- services

velk::IStreamManager& CReport::getStreamManager() const
{
    // The target is renewed on each call, so a manager exchanged between runs is picked up. Code
    // here should ask for the manager this way; using the member directly would bypass the
    // recording and the holding of finished files.
    formatRecorder->target = &kvr::dereference("StreamManager", streamManager);
    return *formatRecorder;
}

bool CReport::hasWrittenFormat(kvr::EFileType format) const { return formatRecorder->formats.count(format) != 0; }

// For files written without a managed stream: the format then counts as written, just as if a
// stream had been created.
void CReport::noteFileWritten(kvr::EFileType format) const { formatRecorder->formats.insert(format); }

std::vector<velk::IStreamManager::StreamId> CReport::getCreatedStreams() const { return formatRecorder->created; }

void CReport::completeFiles()
{
    // The manager itself is used and not the recorder, whose removeStream would only finish the
    // stream and hold it again.
    velk::IStreamManager& manager = kvr::dereference("StreamManager", streamManager);
    std::vector<velk::IStreamManager::StreamId> held;
    // The list is emptied before the first file is completed, so a second call finds nothing to
    // do.
    held.swap(formatRecorder->held);
    for (const velk::IStreamManager::StreamId& id : held) {
        if (!manager.isStream(id)) continue;
        try {
            manager.removeStream(id);
        } catch (const kvr_exception& failure) {
            // One file that cannot be completed is noted with the manager, and the remaining ones
            // still get their turn.
            manager.recordWriteFailure(failure.what());
        }
    }
}

velk::CProgress& CReport::getProgress() const { return kvr::dereference("progress", progressListener); }

velk::LongWork CReport::longWork(velk::LongWorkLines& lines, const std::string& name) const
{
    // The result carries the listener of lines, so the caller keeps lines alive as long as the
    // work runs.
    return velk::LongWork{lines.listener(), name, longWorkTiming};
}

CVelkScriptLoader& CReport::getVelkScriptLoader() const
{
    return kvr::dereference("VelkScriptLoader", scriptLoader);
}

void CReport::progress(const std::string& message, int percent)
{
    // Progress is optional here: without a listener the message is dropped.
    if (progressListener != nullptr) progressListener->advance(message, percent);
}

// Turns a share into a whole percentage, cutting off the fraction: 3 of 8 is 37.5 and is passed on
// as 37.
void CReport::progress(const std::string& message, double done, double total)
{
    // A zero total would make the cast undefined; it counts as nothing done.
    progress(message, total == 0.0 ? 0 : static_cast<int>(done / total * 100.0));
}

// ---------------------------------------------------------------- life cycle

void CReport::init()
{
    const CVelkScript::Report& entry = getReport();
    const bool html = std::find(entry.formats.begin(), entry.formats.end(), kvr::HTML) != entry.formats.end();
    if (html) {
        std::string folder;
        std::string base;
        std::string extension;
        kvr::filename::getFilenameParts(entry.fileName, folder, base, extension);
        // Named without the folder, because the sheet lies beside the page: for "out/rep" the page
        // links "rep-style-sheet.css", and copyAssets() writes that file into "out/".
        htmlStream.styleSheet = base + "-style-sheet.css";
        if (entry.hasChartsScript) chartScriptName = entry.chartsScriptFileName;
    }
    // Runs for every format, after the names above are set, so a subclass reading its parameters
    // can rely on them.
    parseParameters();
}

// Puts the style sheets and scripts beside the page. Only HTML pages use them, so other formats
// leave before anything is copied.
void CReport::copyAssets()
{
    const CVelkScript::Report& entry = getReport();
    if (std::find(entry.formats.begin(), entry.formats.end(), kvr::HTML) == entry.formats.end()) return;
    std::string folder;
    std::string base;
    std::string extension;
    kvr::filename::getFilenameParts(entry.fileName, folder, base, extension);
    // The shipped scripts come first so that the entry's own files replace
    // them.
    if (!reportAssetFolder.empty()) velk::reports::copyTree(reportAssetFolder, folder);
    // A page whose outermost stream was never told a sheet links this one.
    const std::string defaultSheet = "velk_report_styles.css";
    velk::reports::writeCascadingStyleSheet(folder + htmlStream.styleSheet);
    // Skipped when both names are equal, as the same file would just be written twice.
    if (defaultSheet != htmlStream.styleSheet) velk::reports::writeCascadingStyleSheet(folder + defaultSheet);
    if (entry.hasChartsScript) velk::reports::copyFile(entry.chartsScriptFileName, folder);
    velk::reports::copyFile(entry.rankedTablesScriptFileName, folder);
}

void CReport::open()
{
    // Has to come first: it sets the style sheet name that htmlStream.open() below needs, and it
    // reads the parameters.
    init();
    const CVelkScript::Report& entry = getReport();
    velk::IStreamManager& manager = getStreamManager();
    // These calls go to the recorder, which remembers the values for this report and applies them
    // again before each stream it creates.
    manager.setDecimalPrecision(entry.decimalPrecision);
    manager.setDecimalFormat(entry.decimalFormat);

    // The pages are bound now and created when the content begins
    // (openPages), so that what is written in between is kept.
    deferredPages.clear();
    pagesOpened = false;
    // Binds one page in memory and returns the stream to write to. The vector holds pointers, so
    // this reference stays valid when further pages are added and the vector moves its elements.
    const auto defer = [&](kvr::EFileType format) -> std::ostream& {
        deferredPages.push_back(std::make_unique<velk::reports::DeferredPage>(getStreamId(format, std::string())));
        std::ostream& page = deferredPages.back()->front();
        // The front stream turns numbers into text, so it needs the manager's format itself.
        // Formatting only the file's stream would have no effect, since text reaches that one
        // ready-made.
        manager.formatStream(format, page);
        return page;
    };
    for (kvr::EFileType format : entry.formats) {
        switch (format) {
        case kvr::TEXT:
            textStream.setStream(defer(format));
            break;
        case kvr::XML:
            xmlWriter.setStream(defer(format));
            // The root element stays open over all networks, and close() ends it. It is written to
            // memory at this point, so no file exists yet.
            xmlWriter.openElement(getReportName() + "Reports");
            break;
        case kvr::HTML:
            htmlStream.setStream(defer(format));
            htmlStream.open();
            break;
        default:
            break;  // written when the content is written
        }
    }
}

void CReport::openPages()
{
    // Callers need not know whether the pages exist already: each append calls this and only the
    // first call acts. A report with neither text, XML nor HTML has no pages and stays unopened.
    if (pagesOpened || deferredPages.empty()) return;
    // Set before the loop, so that after a failed creation close() does not create the earlier
    // pages a second time.
    pagesOpened = true;
    velk::IStreamManager& manager = getStreamManager();
    for (const auto& page : deferredPages) page->attach(*manager.createStream(page->id));
}

void CReport::append(CNetCache& cache)
{
    // The network's data is recorded first, then its measures are computed, and only then are the
    // pages created. A computation that throws on the first network therefore leaves an earlier
    // run's pages untouched.
    init(cache);
    computeMeasures(cache);
    openPages();
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: appendText(cache, textStream); break;
        case kvr::CSV: appendCsv(cache); break;
        case kvr::DYNETML: appendDynetml(cache); break;
        case kvr::XML: appendXml(cache); break;
        case kvr::HTML: appendHtml(cache, htmlStream); break;
        default: break;
        }
    }
    // The hook for one network, empty by default. The streams stay open for the networks that
    // follow.
    close(cache);
}

void CReport::appendCompare(NetCacheVec& caches, CNetCache& first, CNetCache& second)
{
    // Reports without a comparison form do nothing here, so no page is created for them either.
    if (!hasComparisonReport()) return;
    init(first, second);
    openPages();
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: appendCompareText(caches, first, second, textStream); break;
        case kvr::CSV: appendCompareCsv(caches, first, second); break;
        case kvr::DYNETML: appendCompareDynetml(caches, first, second); break;
        case kvr::XML: appendCompareXml(caches, first, second); break;
        case kvr::HTML: appendCompareHtml(caches, first, second, htmlStream); break;
        case kvr::JSON: break;  // JSON files are written by the format loops
        // A format without a case stops the report, where append() passes over it. Formats listed
        // before it have been written by then.
        default: throw kvr_exception(kUnknownFormat);
        }
    }
}

void CReport::appendMulti(NetCacheVec& caches)
{
    // Returns before the networks are recorded or pages opened, as the comparison does.
    if (!hasMultiReport()) return;
    init(caches);
    openPages();
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: appendMultiText(caches, textStream); break;
        case kvr::CSV: appendMultiCsv(caches); break;
        case kvr::DYNETML: appendMultiDynetml(caches); break;
        case kvr::XML: appendMultiXml(caches); break;
        case kvr::HTML: appendMultiHtml(caches, htmlStream); break;
        case kvr::JSON: break;  // JSON files are written by the format loops
        default: throw kvr_exception(kUnknownFormat);
        }
    }
}

void CReport::generate(NetCacheVec& caches)
{
    // Stored before anything is written, because the run tables take their number of columns from
    // it.
    runNetworks = caches.size();
    open();
    // The most specific form the report offers is chosen. Two networks go to the comparison if
    // there is one, otherwise to the multi form if there is one; all other cases print network by
    // network. Three networks without a multi form thus give three appends into the same pages.
    if (caches.size() == 2 && hasComparisonReport()) {
        appendCompare(caches, caches[0], caches[1]);
    } else if (caches.size() >= 2 && hasMultiReport()) {
        appendMulti(caches);
    } else {
        for (CNetCache& cache : caches) append(cache);
    }
    close();
}

void CReport::close()
{
    // A report closed without a network still writes its pages.
    openPages();
    // Writes tables that did not fill up, such as after a run that ended early. A table written
    // already is empty and is skipped, so this may stand before the test for a repeated close.
    writeRunTable(runTables->csv);
    writeRunTable(runTables->json);
    // Subclasses may reach the base close more than once; the root element
    // and the document end are written once.
    if (closed) return;
    // Set before the elements are closed, so that a failure in between does not lead to a second
    // closing tag on the next call. It also makes saveChartScript() write directly from now on.
    closed = true;
    for (kvr::EFileType format : getReport().formats) {
        if (format == kvr::XML) {
            xmlWriter.closeElement();
        } else if (format == kvr::HTML) {
            htmlStream.close();
        }
    }
    // The files beside the pages: a report that failed before its close
    // leaves an earlier run's as they were, and an empty folder empty.
    if (pagesOpened) copyAssets();
    // Comes last, when the pages' markup is complete, and hands over every script that was held
    // back while they were being written.
    writeHeldChartScripts();
}

void CReport::saveChartScript(const std::string& path, const std::string& text)
{
    // Drawn on pages that are still being written: held with them. A report
    // that is never opened (one another report draws through) or is past
    // its close writes the script at once.
    if (!deferredPages.empty() && !closed) {
        // Keyed by path: a script saved again under the same path replaces the earlier one, and
        // only the last is written.
        heldChartScripts[path] = text;
        return;
    }
    ChartJsFactory::saveChartScript(path, text);
}

void CReport::writeHeldChartScripts()
{
    std::map<std::string, std::string> held;
    // Emptied before writing, so a failure part of the way is not repeated by another call.
    held.swap(heldChartScripts);
    for (const auto& [path, text] : held) ChartJsFactory::saveChartScript(path, text);
}

void CReport::addOutputNetwork(const Network& network) { outputNetworks.push_back(network); }

// Picks the sentence for a network the report returns: the given one when a host receives it,
// otherwise one that starts with the given network description and says it is not written.
std::string CReport::returnedNetworkSentence(const std::string& handedOut, const std::string& network) const
{
    if (outputNetworksReachHost) return handedOut;
    return network +
           " not written: velk saves no network a report returns (the Java bridge hands it to its host).";
}

// The default takes no graph and says so with false.
bool CReport::addOutputGraph(const Network&, const kvr::GraphID&) const { return false; }

// Adds a description taken from the network as it is now. Each call adds one more, so a network
// initialised twice would also be listed twice in the data description.
void CReport::init(CNetCache& cache) { networkData.emplace_back(cache.net()); }

void CReport::init(CNetCache& first, CNetCache& second)
{
    init(first);
    init(second);
}

void CReport::init(NetCacheVec& caches)
{
    for (CNetCache& cache : caches) init(cache);
}

// Hooks for subclasses, empty so that a report overrides only those it needs.
void CReport::computeMeasures(CNetCache&) {}
void CReport::close(CNetCache&) {}
void CReport::parseParameters() {}

// ---------------------------------------------------------------- final printing

void CReport::printSingleReport(velk::utils::OutStream& stream) { printMultiReport(stream); }
// The forms without a cache fall back to the multi-network ones, so a subclass that overrides just
// those serves one and two networks too. The forms that receive caches have no such fallback for
// text and print nothing by default.
void CReport::printSingleReport(CNetCache&, velk::utils::OutStream&) {}
void CReport::printSingleReportCsv(const std::string& name) { printMultiReportCsv(name); }
void CReport::printSingleReportJson(const std::string& name) { printMultiReportJson(name); }
void CReport::printComparisonReport(velk::utils::OutStream& stream) { printMultiReport(stream); }
void CReport::printComparisonReport(CNetCache&, CNetCache&, velk::utils::OutStream&) {}
void CReport::printComparisonReportCsv(const std::string& name) { printMultiReportCsv(name); }
void CReport::printComparisonReportJson(const std::string& name) { printMultiReportJson(name); }
void CReport::printMultiReport(velk::utils::OutStream&) {}
void CReport::printMultiReportCsv(const std::string&) {}
void CReport::printMultiReportJson(const std::string&) {}

// The dynamic-measure files, filtered by the report's acceptMeasure.
template <class Write>
void CReport::writeDynamicMeasures(kvr::EFileType type, Write write)
{
    // The writer exists only for this call, and the report is passed along as its filter. Any type
    // other than CSV gets the JSON writer, so callers pass one of these two.
    if (type == kvr::CSV) {
        velk::DynamicMeasuresWriterCsv writer(&getStreamManager(), this);
        write(writer);
    } else {
        velk::DynamicMeasuresWriterJson writer(&getStreamManager(), this);
        write(writer);
    }
}

// A network at a time, as the per-cache road hands them: each call adds a
// column to the run's table, written once it holds every network.
void CReport::printSingleReportCsv(CNetCache& cache, const std::string& name)
{
    addRunColumn(runTables->csv, cache, name, true);
}
void CReport::printSingleReportJson(CNetCache& cache, const std::string& name)
{
    addRunColumn(runTables->json, cache, name, true);
}

int CReport::runNetworkCount() const
{
    // The number given to generate() comes first, then the script's. Without a loader it is one,
    // and a count of zero is raised to one, so that a table has at least one column to fill.
    if (runNetworks > 0) return static_cast<int>(runNetworks);
    if (scriptLoader == nullptr) return 1;
    return std::max(1, getVelkScriptLoader().getNetworkCount());
}

// Adds one network to a table, starting or finishing the table as needed. For a run of three
// networks the first call makes a table of three periods, the second adds a column, and the third
// brings count to 3 and writes the file.
void CReport::addRunColumn(RunTable& table, CNetCache& cache, const std::string& name, bool writeWhenComplete)
{
    // A table begun under another name, or complete already, is written as
    // it stands.
    if (table.values.count > 0 && (table.name != name || table.values.count == table.values.periods))
        writeRunTable(table);
    // Also true right after the table above was written, since writing empties it: the present
    // network then opens a new table under the new name.
    if (table.values.count == 0) {
        table.values = velk::dynamic::MeasureValues(runNetworkCount());
        table.name = name;
    }
    table.values.add(cache);
    // When asked not to write, the full table waits for writeRunCsv(), for close() or for the next
    // network.
    if (writeWhenComplete && table.values.count == table.values.periods) writeRunTable(table);
}

void CReport::writeRunTable(RunTable& table)
{
    // An empty table produces no file, which makes calling this at every close harmless.
    if (table.values.count == 0) return;
    // Emptied first: written once, however often the report is closed,
    // also when the write fails.
    velk::dynamic::MeasureValues values;
    std::swap(values, table.values);
    writeDynamicMeasures(table.type, [&](velk::DynamicMeasuresWriter& w) { w.writeMeasures(values, table.name); });
}

void CReport::addRunCsvColumn(CNetCache& cache)
{
    // For reports that print their own pages and want the CSV table beside them: without CSV among
    // the formats no column is gathered.
    const auto& formats = getReport().formats;
    if (std::find(formats.begin(), formats.end(), kvr::CSV) == formats.end()) return;
    addRunColumn(runTables->csv, cache, getReport().fileName, false);
}

// Writes the table as it stands, full or not; a later close() then finds it empty.
void CReport::writeRunCsv() { writeRunTable(runTables->csv); }
void CReport::printComparisonReportCsv(CNetCache& first, CNetCache& second, const std::string& name)
{
    // Both networks are at hand, so the file is written at once and the run tables are not
    // touched.
    writeDynamicMeasures(kvr::CSV, [&](velk::DynamicMeasuresWriter& w) { w.write(first, second, name); });
}
void CReport::printComparisonReportJson(CNetCache& first, CNetCache& second, const std::string& name)
{
    writeDynamicMeasures(kvr::JSON, [&](velk::DynamicMeasuresWriter& w) { w.write(first, second, name); });
}
void CReport::appendCsv(CNetCache& cache) { printSingleReportCsv(cache, getReport().fileName); }
void CReport::appendJson(CNetCache& cache) { printSingleReportJson(cache, getReport().fileName); }
void CReport::appendMultiCsv(NetCacheVec& caches)
{
    // All networks are given together, so one call writes the complete file without a run table.
    const std::string& name = getReport().fileName;
    writeDynamicMeasures(kvr::CSV, [&](velk::DynamicMeasuresWriter& w) { w.write(caches, name); });
}
void CReport::appendMultiJson(NetCacheVec& caches)
{
    const std::string& name = getReport().fileName;
    writeDynamicMeasures(kvr::JSON, [&](velk::DynamicMeasuresWriter& w) { w.write(caches, name); });
}

// ---------------------------------------------------------------- one network

void CReport::appendText(CNetCache&, velk::utils::OutStream&) {}
void CReport::appendDynetml(CNetCache&) {}
// An HTML stream is also an OutStream, so a report that only writes text fills its HTML page
// through the same code.
void CReport::appendHtml(CNetCache& cache, velk::utils::OutHtmlStream& stream) { appendText(cache, stream); }
void CReport::appendXml(CNetCache&) {}

// ---------------------------------------------------------------- two networks

void CReport::appendCompareText(NetCacheVec& caches, CNetCache&, CNetCache&, velk::utils::OutStream& stream)
{
    // The comparison falls back to the multi form, and that one to each network in turn. A report
    // with nothing but appendText still produces output for two networks.
    appendMultiText(caches, stream);
}
void CReport::appendCompareCsv(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiCsv(caches); }
void CReport::appendCompareJson(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiJson(caches); }
void CReport::appendCompareDynetml(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiDynetml(caches); }
void CReport::appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                                velk::utils::OutHtmlStream& stream)
{
    // Passes through the comparison's text form and not straight to the multi HTML form, so an
    // override of the comparison text shows up in HTML as well.
    appendCompareText(caches, first, second, stream);
}
void CReport::appendCompareXml(NetCacheVec& caches, CNetCache&, CNetCache&) { appendMultiXml(caches); }

// ---------------------------------------------------------------- many networks

void CReport::appendMultiText(NetCacheVec& caches, velk::utils::OutStream& stream)
{
    for (CNetCache& cache : caches) appendText(cache, stream);
}
void CReport::appendMultiDynetml(NetCacheVec& caches)
{
    for (CNetCache& cache : caches) appendDynetml(cache);
}
void CReport::appendMultiHtml(NetCacheVec& caches, velk::utils::OutHtmlStream& stream)
{
    // Goes to the multi text form, which by default calls appendText for each network; an
    // overridden appendHtml is not used on this way.
    appendMultiText(caches, stream);
}
void CReport::appendMultiXml(NetCacheVec& caches)
{
    for (CNetCache& cache : caches) appendXml(cache);
}

// ---------------------------------------------------------------- format loops

void CReport::printLargeScale()
{
    // Used when no caches are handed over: the report reads its data itself, and the loader's
    // network count selects the form. A count of zero prints nothing.
    if (!isLargeScale()) return;
    const int count = getVelkScriptLoader().getNetworkCount();
    if (count == 1)
        printSingleReport();
    else if (count == 2)
        printComparisonReport();
    else if (count > 2)
        printMultiReport();
}

void CReport::printSingleReport()
{
    const std::string& fileName = getReport().fileName;
    // Formats without a case are passed over silently, here and in the other print loops. XML and
    // DynetML are not served by these loops.
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: printSingleReport(textStream); break;
        case kvr::CSV: printSingleReportCsv(fileName); break;
        case kvr::JSON: printSingleReportJson(fileName); break;
        case kvr::HTML: printSingleReport(htmlStream); break;
        default: break;
        }
    }
}

void CReport::printComparisonReport()
{
    // The reference points into the script entry, which stays in place during the loop, so the
    // name is not copied.
    const std::string& fileName = getReport().fileName;
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        case kvr::TEXT: printComparisonReport(textStream); break;
        case kvr::CSV: printComparisonReportCsv(fileName); break;
        case kvr::JSON: printComparisonReportJson(fileName); break;
        case kvr::HTML: printComparisonReport(htmlStream); break;
        default: break;
        }
    }
}

void CReport::printMultiReport()
{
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

void CReport::printSingleReport(CNetCache& cache)
{
    // The CSV and JSON branches only add this network to the run tables; their files appear once
    // all networks of the run have been through here.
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

void CReport::printComparisonReport(CNetCache& first, CNetCache& second)
{
    const std::string& fileName = getReport().fileName;
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
        // Text and HTML go to the same hook with different streams, while CSV and JSON are files
        // of their own and get only the name.
        case kvr::TEXT: printComparisonReport(first, second, textStream); break;
        case kvr::CSV: printComparisonReportCsv(first, second, fileName); break;
        case kvr::JSON: printComparisonReportJson(first, second, fileName); break;
        case kvr::HTML: printComparisonReport(first, second, htmlStream); break;
        default: break;
        }
    }
}

// ---------------------------------------------------------------- network data

std::string CReport::toString(NetworkData::GraphData::TreatAsValue value)
{
    // The "auto-detect" wording marks values measured from the network, as opposed to those the
    // input asked for.
    switch (value) {
    case NetworkData::GraphData::FALSE_VALUE: return "False";
    case NetworkData::GraphData::TRUE_VALUE: return "True";
    case NetworkData::GraphData::TRUE_AUTO: return "True (auto-detect)";
    case NetworkData::GraphData::FALSE_AUTO: return "False (auto-detect)";
    default: return "Unknown";
    }
}

namespace {

using GraphData = CReport::NetworkData::GraphData;
using Graph = CReport::Network::Graph;
using TreatAs = kvr::transform::TreatAs<Graph>;

// An explicit wish is kept; without one, the graph's own flag decides.
GraphData::TreatAsValue treatment(const Graph& graph, TreatAs::EProperty property, bool autoDetected)
{
    const TreatAs::Value value = TreatAs::getValue(graph, property);
    if (value == TreatAs::NO) return GraphData::FALSE_VALUE;
    if (value == TreatAs::YES) return GraphData::TRUE_VALUE;
    return autoDetected ? GraphData::TRUE_AUTO : GraphData::FALSE_AUTO;
}

// For properties that can only be measured. There is no wish to consult, so the answer carries the
// auto-detect mark in both cases.
std::string toBinaryString(bool value) { return value ? "True (auto-detect)" : "False (auto-detect)"; }

}  // namespace

// Keeps what the data description page needs, so that page can be written without the networks.
// One entry is made for each graph, in the network's order.
CReport::NetworkData::NetworkData(const Network& network) : identifier(network.id), properties(network.properties)
{
    for (const Graph& graph : network.graphs) {
        GraphData data;
        data.identifier = graph.id.toString();
        data.unimodal = graph.unimodal();
        const kvr::graphmeasures::MinMaxValue extremes = kvr::graphmeasures::edgeMinMax(graph, false);
        // A graph without counted values has no minimum to compare, so it counts as non-negative.
        // A minimum of exactly 0 does too.
        data.nonNegative = extremes.count == 0 || extremes.min >= 0;
        data.binary = extremes.binary;
        data.symmetric = treatment(graph, TreatAs::SYMMETRIC, graph.matrixProperties.symmetric);
        data.binaryTreatment = treatment(graph, TreatAs::BINARY, graph.matrixProperties.binary);
        // The flag is negated: without an explicit wish, a graph whose diagonal flag is off is
        // shown as "True (auto-detect)".
        data.ignoreSelfLoops = treatment(graph, TreatAs::NO_SELF_LOOPS, !graph.matrixProperties.diagonal);
        graphs.push_back(data);
    }
}

bool CReport::NetworkData::isBinary() const
{
    // Looks at the measured values and not at how the graph is to be treated. A network without
    // graphs counts as binary.
    for (const GraphData& graph : graphs)
        if (!graph.binary) return false;
    return true;
}

// ---------------------------------------------------------------- measures

void CReport::getMeasures(MeasureSet& measures) const
{
    measures.clear();
    const auto entry = measureScript.getReport(getReportName(), true);
    // The cast hands only the velk::Measure part of the script's entry to the set, leaving out
    // what the entry adds to it.
    for (const auto& measure : entry->measures) measures.insert(static_cast<const velk::Measure&>(measure));
}

// The filter the dynamic-measure writers call for each key. The script must have asked for the
// measure, and a file of a single level takes it only if its definition names that level. A
// node-level measure is kept out of a graph-level file but passes for a file that holds both
// levels.
bool CReport::acceptMeasure(const MeasureKey& key, const velk::Measure::OutputLevel& level) const
{
    if (!isScriptMeasure(key)) return false;
    // A file of one level holds only the measures the catalogue gives that
    // level: a node-level measure's stored graph-level 0 is no network value.
    velk::Measure definition;
    // Without a definition, or with one that names no level, there is nothing to judge by, so the
    // measure is let through.
    if (!getVelkMeasure(key.id, definition)) return true;
    const velk::Measure::OutputLevel& given = definition.outputLevel;
    if (!given.graphLevel && !given.nodeLevel && !given.dyadLevel) return true;
    if (level.graphLevel && !level.nodeLevel && !given.graphLevel) return false;
    if (level.nodeLevel && !level.graphLevel && !given.nodeLevel) return false;
    return true;
}

bool CReport::getVelkMeasure(const std::string& id, velk::Measure& measure) const
{
    // The search key carries nothing but the id. The output argument is written only when the
    // measure is found, so callers must test the result before using it.
    const auto found = measureScript.measures.find(velk::Measure(id));
    if (found == measureScript.measures.end()) return false;
    measure = *found;
    return true;
}

bool CReport::isScriptMeasure(const MeasureKey& key) const { return velk::script::isScriptMeasure(velkScript, key); }

// Explains an empty part to the reader when the script requests none of the measures it would
// show. Returns true after printing that note, which tells the caller to leave the part out.
bool CReport::printWhenAskedForNone(const std::vector<velk::Measure>& measures, velk::utils::OutStream& stream) const
{
    const CVelkScript::Measures& asked = velkScript.getScriptMeasures();
    // An empty list or a script asking for all measures leaves nothing to explain.
    if (measures.empty() || asked.allMeasures) return false;
    std::vector<std::string> ids;
    for (const velk::Measure& measure : measures) {
        // One requested measure is enough for the part to have content; ids are compared without
        // regard to case.
        for (const CVelkScript::Measure& request : asked)
            if (kvr::util::equalsNoCase(request.id, measure.id)) return false;
        // The same measure may come several times with different inputs, and the note names its id
        // once.
        if (std::find(ids.begin(), ids.end(), measure.id) == ids.end()) ids.push_back(measure.id);
    }
    std::string list;
    for (const std::string& id : ids) list += (list.empty() ? "" : ", ") + id;
    velk::reports::paragraph(stream, "The script asks for none of the measures shown here (" + list +
                                         "); list them in its measures element, or set allMeasures=\"true\" "
                                         "there, to fill this part.");
    return true;
}

bool CReport::getMatchingKeys(CNetCache& cache, const MeasureKey& key, std::vector<MeasureKey>& keys)
{
    keys.clear();
    // Turns one key, possibly incomplete, into the full keys that fit it in this network. The
    // output vector is replaced, and an empty one means no match.
    cache.completeKeys(std::vector<MeasureKey>{key}, keys);
    return !keys.empty();
}

bool CReport::getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position)
{
    velk::Measure definition;
    // A measure that is unknown or was not asked for is no failure: the caller just gets false and
    // nothing is recorded.
    if (!getVelkMeasure(key.id, definition)) return false;
    if (!isScriptMeasure(key)) return false;
    // A failed measure leaves the report without it; the failure is kept so
    // that the run can say so instead of ending in plain success.
    try {
        std::vector<MeasureKey> keys;
        if (!getMatchingKeys(cache, key, keys)) return false;
        // Several keys may match, but only the first is looked up or computed. A caller that needs
        // the others has to go through getMatchingKeys itself.
        const MeasureKey& first = keys.front();
        // Values in the cache are returned right away. The listener is put in place only for a
        // computation.
        if (cache.get(first, position)) return true;
        // Lives until the result of set() is ready. If set() throws, the cache's own settings are
        // back before the handlers below run.
        const ListenedKey listened(cache, progressListener, measureScript.getMeasureName(first), longWorkTiming);
        return cache.set(first, position);
    } catch (const std::exception& error) {
        recordMeasureFailure(key.id, error.what());
    } catch (...) {
        recordMeasureFailure(key.id, "unknown error");
    }
    return false;
}

void CReport::recordMeasureFailure(const std::string& id, const std::string& message)
{
    // Collected and not thrown, so the rest of the report is still written.
    measureFailures.push_back(MeasureFailure{id, message});
}

void CReport::recordFailure(const std::string& message) { failures.push_back(message); }

std::string CReport::getMeasureName(const velk::Measure& measure) const
{
    std::ostringstream parameters;
    // Parameters follow the name in brackets, as in "Name [a, b]", so that two uses of one measure
    // with different parameters can be told apart.
    velk::appendParameters(measure, velk::AppendOptions(" [", ", ", "]"), parameters);
    return measureScript.getMeasureName(measure) + parameters.str();
}

std::string CReport::getMeasureName(const std::string& id) const { return getMeasureName(velk::Measure(id)); }

// ---------------------------------------------------------------- parameters and streams

const TiXmlElement* CReport::getParametersElement(bool required) const
{
    const CVelkScript::Report& entry = getReport();
    // The entry may have no element at all, which counts the same as having no parameters.
    const TiXmlElement* parameters = entry.element ? entry.element->FirstChildElement("parameters") : nullptr;
    if (parameters == nullptr && required) throw kvr_exception("<report> has no <parameters> child");
    return parameters;
}

const TiXmlElement* CReport::getParameter(const std::string& name, bool required) const
{
    const TiXmlElement* parameters = getParametersElement(false);
    // With the element present, a missing child is left to the accessor, which is told whether it
    // is required.
    if (parameters != nullptr) return kvr::xml::FirstChildElement(parameters, name, required);
    // Without a "parameters" element a required child is just as missing.
    if (required) throw kvr_exception("<parameters> has no <" + name + "> child");
    return nullptr;
}

// Makes a stream of the kind that fits the id's format and opens it on a newly created file. The
// caller owns the returned object and has to delete it; the file below it belongs to the stream
// manager.
velk::utils::OutStream* CReport::allocateStream(const velk::IStreamManager::StreamId& id)
{
    // Held by a smart pointer until the end, so the object is freed if the creation of the file
    // throws.
    std::unique_ptr<velk::utils::OutStream> stream;
    switch (id.type) {
    case kvr::TEXT: stream = std::make_unique<velk::utils::OutStream>(std::cout); break;
    case kvr::HTML: stream = std::make_unique<velk::reports::ReportPageStream>(std::cout); break;
    case kvr::CSV: stream = std::make_unique<velk::utils::OutCsvStream>(std::cout); break;
    default: throw kvr_exception("CReport::allocateStream() : unrecognized stream format");
    }
    // Goes through the recorder, so the format counts as written. The file is bound before open(),
    // which may already write the head of the document.
    stream->setStream(*getStreamManager().createStream(id));
    stream->open();
    return stream.release();
}

std::vector<std::string> CReport::getNetworkIds() const
{
    // In the order in which the networks were initialised, repeats included.
    std::vector<std::string> ids;
    for (const NetworkData& data : networkData) ids.push_back(data.identifier);
    return ids;
}

// ---------------------------------------------------------------- standard sections

namespace {

using velk::utils::OutStream;
using velk::reports::paragraph;


std::string listed(const std::vector<std::string>& items)
{
    return velk::utils::createCommaSeparatedString(items.begin(), items.end(), 10);
}

}  // namespace

void CReport::appendTitle(const std::string& title, const std::string& inputData, OutStream& stream)
{
    stream.printDocumentTitle(OutStream::DocumentTitle(title));
    stream.endOfLine();
    const std::time_t now = std::time(nullptr);
    // The indent applies to the lines under the title and is taken back at the end, so what
    // follows starts at the margin.
    stream.setIndent(1);
    const CVelkScript::Report& entry = getReport();
    if (!entry.header.empty()) stream.printLine(entry.header);
    stream.printLine("Input data: " + inputData);
    char buffer[64] = {0};
    std::tm local{};
    // localtime_r fills the local struct, where localtime would use a static one that other
    // threads may overwrite.
    localtime_r(&now, &local);
    std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y\n", &local);
    stream.printLine(std::string("Start time: ") + buffer);
    // Adds the link to the data description under the title, writing that page if needed. The
    // networks must have been initialised by then, since the page is made from networkData.
    appendDataDescription(stream);
    stream.setIndent(0);
    stream.clearColumns();
}

void CReport::appendTitle(const std::string& inputData, OutStream& stream)
{
    stream.setIndent(0);
    stream.clearColumns();
    // The default title is the measure script's name for the report in capitals, so a report
    // called "Key Entity" is headed "KEY ENTITY REPORT".
    appendTitle(velk::utils::toUpper(getMeasureScriptReport().name + " Report"), inputData, stream);
}

void CReport::appendTitle(const std::string& title, const NetCacheVec& caches, OutStream& stream)
{
    std::vector<std::string> ids;
    for (const CNetCache& cache : caches) ids.push_back(cache.net().id);
    const std::string inputData = listed(ids);
    // An empty title selects the default one; the overload below that takes no title relies on
    // this.
    if (!title.empty())
        appendTitle(title, inputData, stream);
    else
        appendTitle(inputData, stream);
    stream.setIndent(1);
    reportConform(caches, stream);
    stream.setIndent(0);
    appendDataDescription(stream);
    stream.clearColumns();
}

void CReport::appendTitle(const NetCacheVec& caches, OutStream& stream) { appendTitle(std::string(), caches, stream); }

void CReport::appendFooter(OutStream& stream)
{
    // Indent and columns are reset first, because the section before may have left its own
    // settings.
    stream.setIndent(0);
    stream.clearColumns();
    const CVelkScript::Report& entry = getReport();
    if (!entry.footer.empty()) {
        stream.endOfLine();
        stream.printLine(entry.footer);
    }
    stream.endOfLine();
    stream.printLine("Produced by VELK " + velk::version);
    stream.endOfLine();
}

void CReport::appendDataDescription(OutStream& stream)
{
    // The id includes the stream's format, so text and HTML output each get their own description
    // page.
    const velk::IStreamManager::StreamId id = getStreamId(stream.getFormat(), "network-data-description");
    // Nothing is printed while a stream with this id is open. One that is finished and held does
    // not count, as the recorder answers false for it; creating the page again then replaces the
    // held file.
    if (getStreamManager().isStream(id)) return;
    velk::reports::child_page page(*this, id, stream);
    page.printReferenceInParent("Data Description");
    OutStream& out = page.getStream();
    {
        // The sections below set their indents themselves; the page's own
        // indent ends here so that the page stays balanced.
        velk::reports::start_page start("Data Description", out);
        paragraph(out,
                  "This page contains a description of the transformations and settings for each network prior to "
                  "calculating measures. Auto-detect means that the network was not modified, but only measured to "
                  "determine whether each property is true or false. Note that symmetry and self-loops only apply "
                  "to uni-modal networks. These settings affect measure values.");
    }
    velk::reports::printReferenceToParent(*this, out);
    reportConform(out);
    reportTransformations(out);
    reportGraphData(out);
    // The page is a document of its own and gets the report's footer too. The footer does not call
    // back into this method, so there is no recursion.
    appendFooter(out);
}

void CReport::reportConform(OutStream& stream) const
{
    // Tells from the script's transform operations whether the networks were conformed. It takes
    // at least two networks to do so, hence the test of the count.
    const CTransformParameters& parameters = velkScript.getInputTransform().parameters;
    bool conform = false;
    for (CTransformParameters::EOperation operation : parameters.operations)
        if (operation == CTransformParameters::CONFORM) conform = true;
    if (conform && networkData.size() >= 2)
        reportConform(static_cast<int>(parameters.conformMethod), static_cast<int>(networkData.size()), stream);
}

void CReport::reportConform(const NetCacheVec& caches, OutStream& stream) const
{
    // This variant asks the cache vector itself, which knows whether and how its networks were
    // conformed, whatever the script says.
    if (caches.conformed) reportConform(caches.conformMethod, static_cast<int>(caches.size()), stream);
}

void CReport::reportConform(int method, int count, OutStream& stream) const
{
    // Method 1 is the union (also the maximum with which a union conforms).
    const bool isUnion = method == 1;
    stream.setIndent(1);
    paragraph(stream, "Networks (" + std::to_string(count) + " in total) were conformed using the " +
                          (isUnion ? "union" : "intersect") + " method. ");
    stream.endOfLine();
    paragraph(stream, isUnion ? "This means that a list of all nodes is created by forming the union of all networks. "
                                "Then each network is modified to include all nodes. If an entity was not previously "
                                "in a network, then it is added as an isolate (i.e. the entity is added but no links "
                                "are added)."
                              : "This means that a list of all nodes is created by forming the intersection of all "
                                "networks. Then each network is modified to remove all nodes not found in the "
                                "intersection.");
    stream.endOfLine();
}

void CReport::reportTransformations(OutStream& stream) const
{
    stream.setIndent(1);
    // Prints one network's transform properties. The heading waits for the first of them, so a
    // network without transformations leaves no heading with nothing below it.
    const auto describe = [&](const NetworkData& data, const std::string& heading) {
        bool first = true;
        for (const CAttribute& property : data.properties) {
            if (!velk::isEqualNoCase(property.name, "transform")) continue;
            if (first) {
                paragraph(stream, heading);
                stream.incrementIndent(1);
                first = false;
            }
            paragraph(stream, property.data.text);
            stream.endOfLine();
        }
        // The deeper indent was only set together with the heading, so it is only then taken back.
        if (!first) stream.setIndent(1);
    };
    // With more than two networks only the first one is described, under a general heading. One or
    // two networks are each described under their own name.
    if (networkData.size() > 2) {
        describe(networkData.front(), "Transformations:");
    } else {
        for (const NetworkData& data : networkData) {
            describe(data, "Transformations applied to network " + data.identifier + ":");
            stream.setIndent(1);
        }
    }
    stream.setIndent(0);
}

void CReport::reportGraphData(OutStream& stream) const
{
    stream.setIndent(1);
    velk::reports::start_section section("Network Properties", stream);
    // Six widths for the six titles below, and each row writes exactly six cells.
    stream.columns("30 25 20 20 20 20");
    for (const char* title : {"Meta-network", "Network", "Negative Values", "Symmetric", "Binary", "Ignore Self-loops"})
        stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const NetworkData& data : networkData) {
        for (const NetworkData::GraphData& graph : data.graphs) {
            // The column asks for negative values, so the stored flag is turned round. Symmetry
            // and self-loops have no meaning between two different nodesets, so such networks show
            // "n/a" there, while the binary treatment applies to both kinds.
            stream << data.identifier << graph.identifier << toBinaryString(!graph.nonNegative)
                   << (graph.unimodal ? toString(graph.symmetric) : std::string("n/a"))
                   << toString(graph.binaryTreatment)
                   << (graph.unimodal ? toString(graph.ignoreSelfLoops) : std::string("n/a"));
            stream.endOfLine();
        }
    }
    stream.endOfLine();
}

void CReport::printMeasureInput(const MeasureKey& key, OutStream& stream)
{
    // Sets bring the ids into sorted order and drop repeats, so equal inputs are described in
    // equal words whatever order the key holds them in.
    std::set<std::string> graphs;
    std::set<std::string> nodesets;
    for (const kvr::GraphID& graph : key.input.graphs) graphs.insert(graph.toString());
    for (const kvr::NodeSetID& nodeset : key.input.nodesets) nodesets.insert(nodeset.id);
    std::string text;
    velk::Measure definition;
    // An overall measure is described as such before its networks and nodesets are looked at. A
    // measure missing from the catalogue is described by its key alone.
    if (getVelkMeasure(key.id, definition) && definition.inputType == velk::Measure::overall) {
        text = "Input: entire meta-network considered as a single network";
    } else if (!graphs.empty()) {
        text = "Input network(s): " + velk::utils::createCommaSeparatedString(graphs.begin(), graphs.end(), 10);
    } else if (!nodesets.empty()) {
        text = "Input: all networks based on the nodeset(s) " +
               velk::utils::createCommaSeparatedString(nodesets.begin(), nodesets.end(), 10);
    }
    paragraph(stream, text);
    if (!key.input.parameters.empty()) {
        std::string list;
        for (const auto& parameter : key.input.parameters) {
            if (!list.empty()) list += ", ";
            list += parameter.name + " = " + parameter.value;
        }
        paragraph(stream, "Parameter(s): " + list);
    }
    stream.endOfLine();
}

bool CReport::createHtmlPicture(const Network& network, const std::string& name, OutStream& stream)
{
    if (progressListener != nullptr && progressListener->isCancelled()) return false;
    // The preparation below removes isolates and adds node attributes, so it works on a copy and
    // the report's network keeps its nodes.
    Network copy = network;
    velk::reports::ImageBuilderParameters parameters;
    // False means that no picture is to be drawn, as for a network with too many nodes.
    if (!createHtmlPictureParameters(copy, name, parameters)) return false;
    return velk::ChartFactory::createHtmlPicture(copy, parameters, stream);
}

namespace {

// Louvain groups of the (symmetrised) graph as the node attribute and colour
// "louvain-component", groups numbered from 1.
void colorByLouvainGroups(const Graph& graph, CNodeSet& nodes, velk::reports::ImageBuilderParameters& parameters)
{
    Graph symmetric;
    const Graph* input = &graph;
    // A symmetric graph is used as it is. Otherwise the local copy takes its place, and it has to
    // live until the groups have been computed.
    if (!graph.matrixProperties.symmetric) {
        if (!kvr::graphalgs::symmetrize(graph, symmetric, kvr::graphalgs::SYMMETRIZE_MAXIMUM)) return;
        input = &symmetric;
    }
    CClusterLouvainT<Graph> louvain;
    louvain.minimumModularityIncrease = 0.001;
    if (!louvain.compute(*input) || louvain.levels.empty()) return;
    // The last level holds the coarsest grouping, reached after all merging steps.
    const std::vector<int>& groups = louvain.levels.back().groupOf;
    // Attribute value i belongs to node i, so the sizes must agree. This and the earlier returns
    // leave the colour attribute unset, and the picture is drawn without group colours.
    if (groups.size() != nodes.nodeIds.size()) return;
    parameters.attributeToColorBy = "louvain-component";
    nodes.addAttributeVector<float>("louvain-component", std::vector<float>(groups.begin(), groups.end()));
}

}  // namespace

bool CReport::createHtmlPictureParameters(Network& network, const std::string& name,
                                          velk::reports::ImageBuilderParameters& parameters)
{
    // Only the part from data is made safe; the output folder stays.
    std::string part = kvr::util::trim(network.id + " " + name);
    for (char& c : part) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string(" :<>?=/\\#").find(c) != std::string::npos) c = '_';
    }
    std::string base = getReport().fileName + "_" + part;
    // The owner uses the raw id and name, which keeps two pictures apart whose cleaned names are
    // equal. The name is claimed even if the network then proves too large to draw.
    base = fileNames->claim(velk::reports::idOwner({"picture", network.id, name}), base, base.size());

    // Comes before the count, so the limit applies to linked nodes only: 250 nodes of which 60 are
    // isolates leave 190, and the picture is drawn.
    velk::utils::removeIsolates(network);
    std::size_t nodes = 0;
    for (const CNodeSet& nodeset : network.nodeSets) nodes += nodeset.nodeIds.size();
    if (nodes > 200) return false;

    parameters.width = 700;
    parameters.height = 700;
    // Both files share the claimed base, so the description and the picture made from it stay
    // together by name.
    parameters.inputFilename = base + ".xml";
    parameters.outputFilename = base + ".png";

    // Colour and size come from the first graph and the first nodeset alone. If that graph is not
    // unimodal its values would not fit a single nodeset, and the picture goes without them.
    if (!network.graphs.empty() && network.graphs.front().unimodal() && !network.nodeSets.empty()) {
        const Graph& graph = network.graphs.front();
        colorByLouvainGroups(graph, network.nodeSets.front(), parameters);
        std::vector<float> values;
        float maximum = 0;
        if (kvr::parallel::graphmeasures::betweennessCentrality(graph, -1, values, maximum)) {
            // Two scalings, each skipped when its divisor is zero. Values 2, 5 and 10 with a
            // maximum of 20 become 0.1, 0.25 and 0.5; dividing by the largest then gives 0.2, 0.5
            // and 1, so the biggest node always has size 1.
            if (maximum > 0)
                for (float& value : values) value /= maximum;
            float largest = 0;
            for (float value : values) largest = std::max(largest, value);
            if (largest != 0)
                for (float& value : values) value /= largest;
            CNodeSet& first = network.nodeSets.front();
            // The attribute is added only if there is one value for each node, and the size
            // setting is made only together with it.
            if (values.size() == first.nodeIds.size()) {
                parameters.attributeToSizeBy = "betweenness-centrality";
                first.addAttributeVector<float>("betweenness-centrality", values);
            }
        }
    }
    // From 51 nodes on the labels are switched off; up to 50 the setting stays as it was.
    if (nodes > 50) parameters.showLabels = false;
    return true;
}

bool CReport::getMeasure(NetCachePointerVecT<CNetCache>& caches, const MeasureKey& key,
                         std::vector<NetCacheVec::CacheIterator>& positions)
{
    // Looks one measure up in several networks. On success positions has one entry for each cache,
    // in the same order, so entry i belongs to cache i even where nothing was found. The result is
    // true if at least one network has the measure.
    velk::Measure definition;
    if (!getVelkMeasure(key.id, definition)) return false;
    if (!isScriptMeasure(key)) return false;
    // Cleared only after the two checks, so for an unknown or unrequested measure the caller's
    // vector keeps its old content.
    positions.clear();
    bool any = false;
    for (CNetCache* cache : caches) {
        NetCacheVec::CacheIterator entry;
        // Takes the text getMeasureInputs may write; it is dropped, as nothing is to be printed
        // here.
        std::ostringstream scratch;
        std::vector<velk::Measure::Input> inputs;
        // A null cache or a network without fitting input gets an entry marked as not found. Only
        // the first fitting input is used.
        if (cache != nullptr && velk::reports::getMeasureInputs(definition, key, *cache, scratch, inputs)) {
            MeasureKey first = key;
            first.input = inputs.front();
            entry.found = cache->get(first, entry.position);
            if (!entry.found) {
                // There is no handler around this computation, so unlike in the lookup for one
                // network an exception reaches the caller. The cache's own listener is restored
                // even then.
                const ListenedKey listened(*cache, progressListener, measureScript.getMeasureName(first),
                                           longWorkTiming);
                entry.found = cache->set(first, entry.position);
            }
        }
        any = any || entry.found;
        // Added in every round, found or not; leaving out the misses would shift all later entries
        // against their caches.
        positions.push_back(entry);
    }
    return any;
}
