#pragma once
// Shared pieces of the report tests: a probe report that logs its calls and
// lets tests reach the protected parts of the report base, a scratch folder
// with the real stream manager, a catalogue with the probe's entry and a
// small analysis script parsed from text.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../../shipped_catalogue.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/stream_manager.h"
#include "test_support/browser_expect.h"
#include "test_support/process_runner.h"
#include "velk/reports/framework/report.h"
#include "velk/script/velk_script_loader.h"

namespace report_test {

namespace fs = std::filesystem;
using Network = CReport::Network;

inline std::string readFile(const std::string& path) { return test_support::readWholeFile(path); }

// The message of what the action throws, or "(no exception)".
// The text with every run of blanks and line breaks as one blank, so that
// paragraphs wrapped at 80 columns read as written.
inline std::string flatText(const std::string& text)
{
    std::string flat;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank) {
            flat += c;
        } else if (!flat.empty() && flat.back() != ' ') {
            flat += ' ';
        }
    }
    return flat;
}

inline std::string caught(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no exception)";
}

inline kvr::NodeSetID nodeset(const std::string& id, const std::string& type = "agent")
{
    return kvr::NodeSetID(kvr::NodeSetType(type), id);
}

// A network with one node set per (id, nodes) pair.
inline Network makeNetwork(const std::string& id,
                           const std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > >& sets)
{
    Network network;
    network.id = id;
    for (const auto& set : sets) {
        CNodeSet nodes(set.first, static_cast<int>(set.second.size()));
        for (std::size_t i = 0; i < set.second.size(); ++i) nodes.setNodeId(static_cast<int>(i), set.second[i]);
        network.addNodeSet(nodes);
    }
    return network;
}

// Logs what it is asked to do; everything the tests reach is public here.
class ProbeReport : public CReport {
public:
    using CReport::CReport;
    using CReport::appendCompare;
    using CReport::appendMulti;
    using CReport::close;
    using CReport::htmlStream;
    using CReport::init;
    using CReport::networkData;
    using CReport::printComparisonReport;
    using CReport::printLargeScale;
    using CReport::printMultiReport;
    using CReport::printSingleReport;
    using CReport::textStream;
    using CReport::xmlWriter;

    std::string getReportName() const override { return "probe"; }

    // Recorded as a failure the report caught, at close.
    void close() override
    {
        if (!caughtFailure.empty()) recordFailure(caughtFailure);
        if (throwAtClose) throw kvr_exception("probe could not close");
        CReport::close();
    }

    std::vector<std::string> calls;
    // Switches: a failure the probe catches and records at close; close()
    // throws; each network's measures step walks the script loader (logged
    // as "walk" and the network ids met).
    std::string caughtFailure;
    bool throwAtClose = false;
    bool walkLoader = false;

protected:
    void computeMeasures(CNetCache& cache) override
    {
        calls.push_back("compute " + cache.net().id);
        if (!walkLoader) return;
        std::string walked = "walk";
        CVelkScriptLoader& loader = getVelkScriptLoader();
        for (CNetCache* other = loader.getFirst(); other != nullptr; other = loader.getNext())
            walked += " " + other->net().id;
        calls.push_back(walked);
    }
    void close(CNetCache& cache) override { calls.push_back("close " + cache.net().id); }
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override
    {
        calls.push_back(std::string(stream.isHtml() ? "html " : "text ") + cache.net().id);
    }
    void printMultiReport(velk::utils::OutStream& stream) override
    {
        calls.push_back(std::string("multi ") + (stream.isHtml() ? "html" : "text"));
        stream.printLine("multi content");
    }
    void printMultiReportCsv(const std::string&) override { calls.push_back("multi csv"); }
    void printMultiReportJson(const std::string&) override { calls.push_back("multi json"); }
    void printSingleReport(CNetCache& cache, velk::utils::OutStream& stream) override
    {
        calls.push_back(std::string("single ") + (stream.isHtml() ? "html " : "text ") + cache.net().id);
    }
};

// A scratch folder with the stream manager, the shipped catalogue plus the
// probe's entry, and a script parsed from the given parts.
// A script loader that reports how many networks the script loads.
class CountingLoader : public CVelkScriptLoader {
public:
    CountingLoader(const CMeasureScript& catalogue, int count) : CVelkScriptLoader(catalogue), count(count) {}
    int getNetworkCount() const override { return count; }
    int count;
};

// A script loader over networks built in code: each walk hands out one
// fresh cache per network in order (as a large-scale walk reloads them), and
// a clone walks the same networks from the start. The count it reports may
// differ from the networks it holds.
class NetworksLoader : public CVelkScriptLoader {
public:
    NetworksLoader(const CMeasureScript& catalogue, std::vector<Network> networks, int count = -1)
        : CVelkScriptLoader(catalogue),
          measureCatalogue(catalogue),
          networks(std::move(networks)),
          count(count < 0 ? static_cast<int>(this->networks.size()) : count)
    {
    }
    int getNetworkCount() const override { return count; }
    CNetCache* getFirst() override
    {
        position = 0;
        return getNext();
    }
    CNetCache* getNext() override
    {
        if (position >= networks.size()) {
            current.reset();
            return nullptr;
        }
        current = std::make_unique<CNetCache>(measureCatalogue, networks[position++]);
        return current.get();
    }
    CVelkScriptLoader* clone() override
    {
        ++clones;
        return new NetworksLoader(measureCatalogue, networks, count);
    }

    const CMeasureScript& measureCatalogue;
    std::vector<Network> networks;
    int count;
    int clones = 0;

private:
    std::size_t position = 0;
    std::unique_ptr<CNetCache> current;
};

// Keeps the file name, data and parameters of every line chart the report
// draws.
template <class Report>
class RecordingLineCharts : public Report {
public:
    using Report::Report;
    bool createHtmlLineChart(const velk::reports::CategoryDataset& dataset,
                             const velk::reports::LineChartParameters& parameters,
                             velk::utils::OutStream& stream) override
    {
        const bool drawn = Report::createHtmlLineChart(dataset, parameters, stream);
        if (drawn) {
            charts.emplace_back(parameters.fileName, dataset);
            chartParameters.push_back(parameters);
        }
        return drawn;
    }
    std::vector<std::pair<std::string, velk::reports::CategoryDataset> > charts;
    // The parameters of each chart in `charts`, in the same order.
    std::vector<velk::reports::LineChartParameters> chartParameters;
};

// Keeps the file name, parameters and data of every bar chart the report
// draws.
template <class Report>
class RecordingBarCharts : public Report {
public:
    using Report::Report;
    struct Chart {
        velk::reports::BarChartParameters parameters;
        velk::reports::CategoryDataset dataset;
    };
    bool createHtmlBarChart(const velk::reports::CategoryDataset& dataset,
                            const velk::reports::BarChartParameters& parameters,
                            velk::utils::OutStream& stream) override
    {
        const bool drawn = Report::createHtmlBarChart(dataset, parameters, stream);
        if (drawn) charts.push_back({parameters, dataset});
        return drawn;
    }
    std::vector<Chart> charts;
};

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogue = velk_test::shippedCatalogue();
        CMeasureScript::Report entry;
        entry.id = "probe";
        entry.name = "Probe";
        catalogue.reports.push_back(entry);
    }

    CMeasureScript::Report& probeEntry() { return catalogue.reports.back(); }
    // The folder named by the environment variable (the browser check reads
    // the pages from there), else the fixture's own; emptied first.
    std::string pagesFolder(const char* variable) const
    {
        const char* target = std::getenv(variable);
        const std::string path = target != nullptr && *target != '\0' ? std::string(target) : dir.path.string();
        std::error_code error;
        fs::remove_all(path, error);
        fs::create_directories(path);
        return path;
    }
    std::string out(const std::string& name) const { return dir.file(name); }

    // `reportXml` is the whole report element; `input` and `measures` go
    // into the script's input and output sections.
    void parseScript(const std::string& reportXml, const std::string& input = "",
                     const std::string& measures = "")
    {
        const std::string xml = "<script><input>" + input + "</input><output>" + measures + "<reports>" +
                                reportXml + "</reports></output></script>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        script = std::make_unique<CVelkScript>(log);
        script->setMeasures(catalogue.measures);
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        script->parse(document);
        std::cout.rdbuf(old);
    }

    // A report element for the probe writing to out/<base>.
    std::string probeXml(const std::vector<std::string>& formats, const std::string& extra = "",
                         const std::string& base = "probe", const std::string& id = "probe") const
    {
        std::string xml = "<report id='" + id + "' filename='" + out(base) + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        return xml + "</formats>" + extra + "</report>";
    }

    std::unique_ptr<ProbeReport> makeReport()
    {
        auto report = std::make_unique<ProbeReport>(catalogue, *script);
        report->streamManager = &manager;
        return report;
    }

    test_support::ScratchDirectory dir{"velk_report"};
    CMeasureScript catalogue;
    std::ostringstream logText;
    std::ostringstream console;
    velk::utils::OutStream log{logText};
    std::unique_ptr<CVelkScript> script;
    velk::StreamManager manager;
};

// The expectation-file helpers live with the other test support.
using test_support::json;
using test_support::jsonList;
using test_support::rankedTables;

// The columns the first ranked table of a page declares, and the cells of
// each of its rows with their spans (header rows included): the table script
// sorts the table only when every row fills those columns one to one.
struct RankedTableShape {
    int columns = 0;
    std::vector<int> rowCells;
};

inline RankedTableShape rankedTableShape(const std::string& html)
{
    RankedTableShape shape;
    const std::regex table("<table[^>]*measures-ranked[^>]*>([\\s\\S]*?)</table>");
    std::smatch match;
    if (!std::regex_search(html, match, table)) return shape;
    const std::string inner = match[1].str();
    const std::regex column("<col[\\s/>]");
    shape.columns = static_cast<int>(
        std::distance(std::sregex_iterator(inner.begin(), inner.end(), column), std::sregex_iterator()));
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<t[dh](\\s[^>]*)?>");
    const std::regex span("colspan\\s*=\\s*['\"]?([0-9]+)");
    for (std::sregex_iterator r(inner.begin(), inner.end(), row), end; r != end; ++r) {
        const std::string cells = (*r)[1].str();
        int count = 0;
        for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c) {
            const std::string attributes = (*c)[1].str();
            std::smatch spanned;
            count += std::regex_search(attributes, spanned, span) ? std::stoi(spanned[1].str()) : 1;
        }
        shape.rowCells.push_back(count);
    }
    return shape;
}

}  // namespace report_test
