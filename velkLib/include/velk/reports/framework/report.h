#pragma once
// CReport: the base of every report. The creator (batch driver, report
// bridge) makes it over the catalogue and the analysis script, sets its
// stream manager, progress listener and script loader, and drives it either
// small-scale (`generate` with every cache) or large-scale (`open`, one
// `append` per network, `close`). The base binds the text, HTML and XML
// outputs to streams of the stream manager and dispatches each step to one
// virtual operation per output format; concrete reports override the
// operations that produce their content.
//
// Overloads: several operations exist both as a non-virtual format loop and
// as virtual per-stream forms of the same name; a subclass that overrides
// one form should add `using CReport::<name>;` to keep the others visible.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "kelvra/xml/xml_writer.h"
#include "velk/measures/measure_script.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/long_work.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/chart_factory.h"
#include "velk/reports/framework/report_page_stream.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/script/velk_script.h"

class CVelkScriptLoader;

namespace velk {
class CProgress;
namespace reports {
class DeferredPage;
}
}  // namespace velk

class TiXmlElement;

class CReport : public ChartJsFactory, public velk::netcache::IAcceptMeasure {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
    using Networks = std::vector<Network>;
    using MeasureSet = CMeasureMultiSetT<velk::Measure>;

    // What the report records of each network it was initialised with.
    struct NetworkData {
        struct GraphData {
            // How a graph property was treated.
            enum TreatAsValue : int { FALSE_VALUE = 0, TRUE_VALUE = 1, TRUE_AUTO = 2, FALSE_AUTO = 3 };

            std::string identifier;
            bool unimodal = false;
            bool nonNegative = true;
            bool binary = true;
            TreatAsValue symmetric = FALSE_AUTO;
            TreatAsValue binaryTreatment = FALSE_AUTO;
            TreatAsValue ignoreSelfLoops = FALSE_AUTO;
        };

        NetworkData() = default;
        explicit NetworkData(const Network& network);
        // Every graph binary (true without graphs).
        bool isBinary() const;

        std::string identifier;
        CAttributeCollectionT<CAttribute> properties;
        std::vector<GraphData> graphs;
    };

    // A measure whose computation failed inside the report.
    struct MeasureFailure {
        std::string measureId;
        std::string message;
    };

    static std::string toString(NetworkData::GraphData::TreatAsValue value);

    CReport(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    virtual ~CReport();

    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;

    // The name that keys the report's catalogue entry; one per class.
    virtual std::string getReportName() const = 0;

    // --- Life cycle. `open` binds the text, XML and HTML outputs to pages
    // that are created, with the HTML assets beside them, only when the
    // report's content begins (its first network, or its close): a report
    // that fails or is left before that leaves no file behind, and an
    // earlier run's pages stay as they were.
    virtual void open();
    virtual void append(CNetCache& cache);
    virtual void close();
    // Small-scale road: open, the comparison, multi-network or per-cache
    // form, close.
    virtual void generate(NetCacheVec& caches);

    virtual void addOutputNetwork(const Network& network);
    virtual bool addOutputGraph(const Network& network, const kvr::GraphID& graph) const;

    // --- Measures (the report's catalogue entry, the catalogue, the script).
    // The catalogue entry's measures; throws "Unrecognized report id = <name>".
    virtual void getMeasures(MeasureSet& measures) const;
    // The script's answer for the key; the level is not consulted.
    bool acceptMeasure(const MeasureKey& key, const velk::Measure::OutputLevel& level) const override;
    virtual bool getVelkMeasure(const std::string& id, velk::Measure& measure) const;
    virtual bool isScriptMeasure(const MeasureKey& key) const;
    // For a page or section that shows only the measures the script asks
    // for: when it asks for none of these, one sentence naming them and
    // allMeasures; answers whether it was printed.
    bool printWhenAskedForNone(const std::vector<velk::Measure>& measures, velk::utils::OutStream& stream) const;
    bool getMatchingKeys(CNetCache& cache, const MeasureKey& key, std::vector<MeasureKey>& keys);
    // The cached value of the key's first matching input, computed and
    // cached when missing. False for a measure the catalogue does not define
    // or the script does not request, and when the computation fails; a
    // failure is recorded (getMeasureFailures).
    virtual bool getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position);
    // One entry per cache, in order: the value of the first input the
    // catalogue definition and the key give for that cache, computed and
    // cached when missing (not found when the cache has no such input).
    // False, with `positions` untouched, for a measure the catalogue does not
    // define or the script does not request; else whether some cache has it.
    // Computation failures pass to the caller.
    virtual bool getMeasure(NetCachePointerVecT<CNetCache>& caches, const MeasureKey& key,
                            std::vector<NetCacheVec::CacheIterator>& positions);
    // Empties the list and copies in the measures of the catalogue entry's
    // group of that name; answers whether the list is not empty.
    // Instance: CReportRankedEntity::MeasureVec.
    template <class L>
    bool getMeasureGroup(const std::string& group, L& measures) const;
    // The catalogue's display name and the non-empty parameters " [a=1, b=2]".
    std::string getMeasureName(const velk::Measure& measure) const;
    std::string getMeasureName(const std::string& id) const;
    const std::vector<MeasureFailure>& getMeasureFailures() const { return measureFailures; }
    // The failures the report caught itself (recordFailure), in order.
    const std::vector<std::string>& getFailures() const { return failures; }

    // The identifier the report was created under (set by the factory); the
    // script entry is looked up under it. Empty means the report name.
    void setReportId(const std::string& id) { reportId = id; }
    const std::string& getReportId() const { return reportId; }

    // The catalogue and the analysis script the report was built on (a
    // report embedded in another is built on its host's).
    const CMeasureScript& getMeasureScript() const { return measureScript; }
    const CVelkScript& getVelkScript() const { return velkScript; }

    // --- Entries.
    // The script entry: under the creation identifier when one was set,
    // else under the report name. Throws "The current report <name> does
    // not have an VelkScript entry associated with it.".
    const CVelkScript::Report& getReport() const;
    bool getReport(CVelkScript::Reports::const_iterator& position) const;
    // The catalogue entry under the report name; throws "The current report
    // <name> does not exist within the MeasureScript.".
    const CMeasureScript::Report& getMeasureScriptReport() const;
    // Catalogue flags; false when the catalogue has no entry.
    bool hasComparisonReport() const;
    bool hasMultiReport() const;
    bool isLargeScale() const;
    // The output file name, "_" and the suffixes (unsafe characters replaced
    // by "_"), and the type's default extension. Suffixes that give the stem
    // of other suffixes' stream (different ids made safe alike) get "-2",
    // "-3", ... after it, in the order they are first asked.
    velk::IStreamManager::StreamId getStreamId(kvr::EFileType type, const std::string& suffix1,
                                              const std::string& suffix2) const;
    velk::IStreamManager::StreamId getStreamId(kvr::EFileType type, const std::string& suffix) const;
    // The stem getStreamId makes of one suffix before it is made unique.
    std::string getStreamStem(const std::string& suffix) const;
    // The report's file names made from data ids (getStreamId's stems too).
    velk::reports::UniqueFileNames& getFileNames() const { return *fileNames; }
    // A file name made from data ids, unique in the report: `name` for the
    // first owner (idOwner of the file's role and its ids as they are), with
    // "-2", "-3", ... before its extension for each later one.
    std::string uniqueFileName(const std::string& owner, const std::string& name) const;
    // The same for a part of several file names (a network's or an ego's
    // part): "-2", "-3", ... after the part.
    std::string uniqueNamePart(const std::string& owner, const std::string& part) const;
    // The one path through which reports read their script parameters, so
    // that no report meets a null it did not allow for. The script entry's
    // "parameters" element: null when there is none, or, when required, the
    // error "<report> has no <parameters> child".
    const TiXmlElement* getParametersElement(bool required) const;
    bool hasParameters() const { return getParametersElement(false) != nullptr; }
    // Its first child element with that name. A missing child is null or,
    // when required, the error "<parameters> has no <name> child", also when
    // the entry has no "parameters" element at all.
    const TiXmlElement* getParameter(const std::string& name, bool required) const;
    // A new text, HTML (a page stream) or CSV stream on the stream the
    // manager creates for the id, opened; the caller owns it. Throws "CReport::allocateStream()
    // : unrecognized stream format" for other types.
    velk::utils::OutStream* allocateStream(const velk::IStreamManager::StreamId& id);
    // The identifiers of the recorded networks, in order.
    std::vector<std::string> getNetworkIds() const;

    // --- Services set by the creator (not owned). The accessors throw
    // "Attempt to dereference a null pointer of type <type>" when unset.
    // The stream manager the report sees passes every call to
    // streamManager and keeps the formats of the streams it creates.
    velk::IStreamManager& getStreamManager() const;
    // Whether the report made a file of the format: a stream of its stream
    // manager, or a file it saved itself and told of.
    bool hasWrittenFormat(kvr::EFileType format) const;
    void noteFileWritten(kvr::EFileType format) const;
    // Every stream the report had its stream manager create, in order (a
    // creator that does not close the report abandons those still open).
    std::vector<velk::IStreamManager::StreamId> getCreatedStreams() const;
    // The files the report finished (its CSV and JSON tables, handed back to
    // the stream manager) stay pending, written out but not in place, until
    // the report is complete: a run that stops drops them with the pages,
    // and an earlier run's files stay as they were. A file written again
    // replaces its pending one. completeFiles puts them in place; one that
    // could not be written is recorded with the stream manager ("Could not
    // write the file: <name> (<reason>)") and the others still go.
    void completeFiles();
    velk::CProgress& getProgress() const;
    // A long pass of the report tells `lines` (made over progressListener,
    // alive while the pass runs) how far it is, under `name` and
    // longWorkTiming.
    velk::LongWork longWork(velk::LongWorkLines& lines, const std::string& name) const;
    CVelkScriptLoader& getVelkScriptLoader() const;

    velk::IStreamManager* streamManager = nullptr;
    // The folder whose files (chart and table scripts, their libraries and
    // style sheets) every HTML report folder receives; empty copies nothing.
    std::string reportAssetFolder;
    velk::CProgress* progressListener = nullptr;
    // When a long pass of the report (a shortest-path pass over every node)
    // speaks; the default waits 2 s, then at most a line a second.
    kvr::ProgressTiming longWorkTiming;
    CVelkScriptLoader* scriptLoader = nullptr;

    Networks outputNetworks;
    // Whether outputNetworks reach a host that keeps them (the Java bridge
    // sets it); velk itself saves no network a report returns.
    bool outputNetworksReachHost = false;
    // A page's sentence about a network the report returns: `handedOut`
    // where a host receives it, else that `network` (a noun phrase with its
    // verb, "The mean ego network is") is not written.
    std::string returnedNetworkSentence(const std::string& handedOut, const std::string& network) const;

    virtual int getNumberOfNetworks() const { return static_cast<int>(networkData.size()); }

    // --- Standard sections.
    virtual void appendTitle(const std::string& title, const std::string& inputData, velk::utils::OutStream& stream);
    virtual void appendTitle(const std::string& inputData, velk::utils::OutStream& stream);
    virtual void appendTitle(const std::string& title, const NetCacheVec& caches, velk::utils::OutStream& stream);
    virtual void appendTitle(const NetCacheVec& caches, velk::utils::OutStream& stream);
    virtual void appendFooter(velk::utils::OutStream& stream);
    // The "Data Description" child page, once per stream format.
    virtual void appendDataDescription(velk::utils::OutStream& stream);
    virtual void reportConform(const NetCacheVec& caches, velk::utils::OutStream& stream) const;
    virtual void reportConform(velk::utils::OutStream& stream) const;
    void reportConform(int method, int count, velk::utils::OutStream& stream) const;
    virtual void reportTransformations(velk::utils::OutStream& stream) const;
    virtual void reportGraphData(velk::utils::OutStream& stream) const;
    virtual void printMeasureInput(const MeasureKey& key, velk::utils::OutStream& stream);
    using ChartJsFactory::createHtmlPicture;
    // A picture of the network (at most 200 nodes after isolates).
    virtual bool createHtmlPicture(const Network& network, const std::string& name, velk::utils::OutStream& stream);
    virtual bool createHtmlPictureParameters(Network& network, const std::string& name,
                                             velk::reports::ImageBuilderParameters& parameters);

protected:
    // Fetches the script entry, names the style sheet an HTML page links,
    // then runs parseParameters.
    virtual void init();
    virtual void init(CNetCache& cache);
    virtual void init(CNetCache& first, CNetCache& second);
    virtual void init(NetCacheVec& caches);
    virtual void computeMeasures(CNetCache& cache);
    virtual void close(CNetCache& cache);
    virtual void parseParameters();

    virtual void appendCompare(NetCacheVec& caches, CNetCache& first, CNetCache& second);
    virtual void appendMulti(NetCacheVec& caches);

    // --- Final printing, per stream or output name.
    virtual void printSingleReport(velk::utils::OutStream& stream);
    virtual void printSingleReport(CNetCache& cache, velk::utils::OutStream& stream);
    virtual void printSingleReportCsv(const std::string& name);
    virtual void printSingleReportCsv(CNetCache& cache, const std::string& name);
    virtual void printSingleReportJson(CNetCache& cache, const std::string& name);
    virtual void printSingleReportJson(const std::string& name);
    virtual void printComparisonReport(velk::utils::OutStream& stream);
    virtual void printComparisonReport(CNetCache& first, CNetCache& second, velk::utils::OutStream& stream);
    virtual void printComparisonReportCsv(const std::string& name);
    virtual void printComparisonReportCsv(CNetCache& first, CNetCache& second, const std::string& name);
    virtual void printComparisonReportJson(CNetCache& first, CNetCache& second, const std::string& name);
    virtual void printComparisonReportJson(const std::string& name);
    virtual void printMultiReport(velk::utils::OutStream& stream);
    virtual void printMultiReportCsv(const std::string& name);
    virtual void printMultiReportJson(const std::string& name);

    // --- One network, per format.
    virtual void appendText(CNetCache& cache, velk::utils::OutStream& stream);
    virtual void appendCsv(CNetCache& cache);
    virtual void appendJson(CNetCache& cache);
    virtual void appendDynetml(CNetCache& cache);
    virtual void appendHtml(CNetCache& cache, velk::utils::OutHtmlStream& stream);
    virtual void appendXml(CNetCache& cache);

    // --- Two networks, per format.
    virtual void appendCompareText(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                                   velk::utils::OutStream& stream);
    virtual void appendCompareCsv(NetCacheVec& caches, CNetCache& first, CNetCache& second);
    virtual void appendCompareJson(NetCacheVec& caches, CNetCache& first, CNetCache& second);
    virtual void appendCompareDynetml(NetCacheVec& caches, CNetCache& first, CNetCache& second);
    virtual void appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                                   velk::utils::OutHtmlStream& stream);
    virtual void appendCompareXml(NetCacheVec& caches, CNetCache& first, CNetCache& second);

    // --- Many networks, per format.
    virtual void appendMultiText(NetCacheVec& caches, velk::utils::OutStream& stream);
    virtual void appendMultiCsv(NetCacheVec& caches);
    virtual void appendMultiJson(NetCacheVec& caches);
    virtual void appendMultiDynetml(NetCacheVec& caches);
    virtual void appendMultiHtml(NetCacheVec& caches, velk::utils::OutHtmlStream& stream);
    virtual void appendMultiXml(NetCacheVec& caches);

    // --- The run's dynamic-measure table, a column per network in run
    // order. The base one-network CSV and JSON forms add the network's
    // column and write the table once it holds every network of the run
    // (the loader's count, or the caches `generate` was given), so that a
    // run over several networks does not leave only the last one's; `close`
    // writes a table that lacks networks (a cancelled run). Without a script
    // loader every network is a run of its own. addRunCsvColumn adds a
    // column when CSV is asked and leaves the writing to writeRunCsv (or to
    // `close`).
    void addRunCsvColumn(CNetCache& cache);
    void writeRunCsv();

    // --- Format loops over the script entry's formats.
    // The single, comparison or multi-network loop by the loader's network
    // count (1, 2, more); only for a large-scale report.
    void printLargeScale();
    void printSingleReport();
    void printComparisonReport();
    void printMultiReport();
    void printSingleReport(CNetCache& cache);
    void printComparisonReport(CNetCache& first, CNetCache& second);

    // Progress to the listener, if any; the second form as a percentage
    // done / total truncated (0 when total is 0).
    void progress(const std::string& message, int percent);
    void progress(const std::string& message, double done, double total);

    const CMeasureScript& measureScript;
    const CVelkScript& velkScript;
    std::vector<NetworkData> networkData;
    // A failure the report caught and went on without (a part it could not
    // produce): the creator lists it and the run does not end in success.
    void recordFailure(const std::string& message);

    velk::utils::OutStream textStream;
    velk::reports::ReportPageStream htmlStream;
    Networks reportNetworks;
    CXmlWriter xmlWriter;

private:
    class FormatRecorder;
    std::unique_ptr<FormatRecorder> formatRecorder;
    std::unique_ptr<velk::reports::UniqueFileNames> fileNames;
    std::unique_ptr<velk::reports::UniqueFileNames> nameParts;

    struct RunTable;
    struct RunTables;
    std::unique_ptr<RunTables> runTables;
    std::size_t runNetworks = 0;  // the caches of `generate`; 0 on the large-scale road
    int runNetworkCount() const;
    void addRunColumn(RunTable& table, CNetCache& cache, const std::string& name, bool writeWhenComplete);
    void writeRunTable(RunTable& table);

    void recordMeasureFailure(const std::string& id, const std::string& message);
    // The dynamic-measure CSV or JSON of one, two or all caches.
    template <class Write>
    void writeDynamicMeasures(kvr::EFileType type, Write write);

    // Creates the pages `open` bound, writes what they hold so far and lets
    // them write through from now on. Once per open.
    void openPages();
    // With HTML output: copies the asset folder's tree beside the output,
    // writes the style sheet the page links (and the default sheet name's
    // copy for pages never told one) and copies the entry's script files
    // beside the output. Done at the close, with the chart scripts held
    // until then, so that a report that fails before it leaves none of the
    // files beside its pages, new or replaced.
    void copyAssets();
    void saveChartScript(const std::string& path, const std::string& text) override;
    void writeHeldChartScripts();

    std::string reportId;
    std::vector<MeasureFailure> measureFailures;
    std::vector<std::string> failures;
    bool closed = false;
    std::vector<std::unique_ptr<velk::reports::DeferredPage> > deferredPages;
    bool pagesOpened = false;
    // The chart scripts drawn on the pages before the close, by file name.
    std::map<std::string, std::string> heldChartScripts;
};
