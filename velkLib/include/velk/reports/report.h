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
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/script/velk_script.h"

class CVelkScriptLoader;

namespace velk {
class CProgress;
}

class CReport {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
    using Networks = std::vector<Network>;

    // What the report records of each network it was initialised with.
    struct NetworkData {
        std::string identifier;
    };

    CReport(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    virtual ~CReport();

    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;

    // The name that keys the report's catalogue entry; one per class.
    virtual std::string getReportName() const = 0;

    // --- Life cycle.
    virtual void open();
    virtual void append(CNetCache& cache);
    virtual void close();
    // Small-scale road: open, the comparison, multi-network or per-cache
    // form, close.
    virtual void generate(NetCacheVec& caches);

    virtual void addOutputNetwork(const Network& network);
    virtual bool addOutputGraph(const Network& network, const kvr::GraphID& graph) const;

    // The identifier the report was created under (set by the factory); the
    // script entry is looked up under it. Empty means the report name.
    void setReportId(const std::string& id) { reportId = id; }
    const std::string& getReportId() const { return reportId; }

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
    // by "_"), and the type's default extension.
    velk::IStreamManager::StreamId getStreamId(kvr::EFileType type, const std::string& suffix1,
                                              const std::string& suffix2) const;
    velk::IStreamManager::StreamId getStreamId(kvr::EFileType type, const std::string& suffix) const;

    // --- Services set by the creator (not owned). The accessors throw
    // "Attempt to dereference a null pointer of type <type>" when unset.
    velk::IStreamManager& getStreamManager() const;
    velk::CProgress& getProgress() const;
    CVelkScriptLoader& getVelkScriptLoader() const;

    velk::IStreamManager* streamManager = nullptr;
    velk::CProgress* progressListener = nullptr;
    CVelkScriptLoader* scriptLoader = nullptr;

    Networks outputNetworks;

    virtual int getNumberOfNetworks() const { return static_cast<int>(networkData.size()); }

protected:
    // Fetches the script entry; with HTML output names the style sheet the
    // page links and copies the entry's script files beside the output;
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

    // --- Format loops over the script entry's formats.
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
    velk::utils::OutStream textStream;
    velk::utils::OutHtmlStream htmlStream;
    Networks reportNetworks;
    CXmlWriter xmlWriter;
    // The script file that HTML charts refer to (the entry's "charts" file).
    std::string chartScriptName;

private:
    std::string reportId;
};
