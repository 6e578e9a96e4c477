#pragma once
// Shared set-up of the semantic-network comparison report tests: text
// networks built from concept and link lists, saved as DyNetML files that a
// real script loader walks (the report walks its inputs again when it
// closes), the report driven on the large-scale road, and readers of the
// CSV rows it writes.

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/streams/stream_manager.h"
#include "test_support/python_runner.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/semantic_network/velkreports_semantic_network.h"
#include "velk/script/velk_script_loader.h"

namespace semantic_network_test {

using report_test::Network;

inline const kvr::NodeSetID& snConceptId()
{
    static const kvr::NodeSetID id(kvr::NodeSetType("knowledge"), "Concept");
    return id;
}

inline const kvr::GraphID& snSemanticId()
{
    static const kvr::GraphID id(snConceptId(), snConceptId(), "Semantic Network");
    return id;
}

// The parameters naming the concept node set and the semantic graph.
inline std::string snSemanticParameters()
{
    return "<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
           "<semanticSharedDocumentGraph id='Semantic Network'/></semanticAnalysis>";
}

using SnLinks = std::vector<std::pair<std::string, std::string> >;

// A text network: its concepts (each occurring once, in one text) and
// directed links of value 1 without self-loops.
inline Network snNetwork(const std::string& id, const std::vector<std::string>& concepts,
                         const SnLinks& links)
{
    Network network = report_test::makeNetwork(id, {{snConceptId(), concepts}});
    auto nodes = network.getNodeSet(snConceptId(), true);
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        nodes->addNodeAttribute(static_cast<int>(i),
                                CAttribute("frequency", AttributeType::NUMBER, true, CData(1.0)));
        nodes->addNodeAttribute(static_cast<int>(i),
                                CAttribute("frequency_distinct", AttributeType::NUMBER, true, CData(1.0)));
    }
    auto graph = network.addGraph(snSemanticId());
    graph->matrixProperties.diagonal = false;
    for (const auto& link : links) {
        const auto position = [&](const std::string& name) {
            return static_cast<int>(std::find(concepts.begin(), concepts.end(), name) - concepts.begin());
        };
        graph->setEdge(position(link.first), position(link.second), 1.0f);
    }
    return network;
}

// Records the percentages of one progress message.
class SnProgress : public velk::CProgress {
public:
    explicit SnProgress(const std::string& watched) : velk::CProgress(&sink), message(watched) {}
    void advance(const std::string& text, int value) override
    {
        if (text == message) values.push_back(value);
    }
    std::ostringstream sink;
    std::string message;
    std::vector<int> values;
};

// Remembers the order in which streams are created.
class SnRecordingManager : public velk::StreamManager {
public:
    std::ostream* createStream(const StreamId& id) override
    {
        created.push_back(id.name);
        return velk::StreamManager::createStream(id);
    }
    std::vector<std::string> created;
};

class SemanticNetworkReport : public report_test::ReportFixture {
protected:
    // Saves the networks as DyNetML files and parses a script that loads
    // them, with one "semanticNetwork" entry writing to out/sn; the
    // parameters name the concept node set and the semantic graph unless
    // they bring their own "semanticAnalysis".
    void prepare(const std::vector<Network>& networks, const std::string& parameters,
                 const std::vector<std::string>& formats = {"html", "text", "csv"},
                 const std::string& extra = "")
    {
        std::string input;
        for (const Network& network : networks) {
            const std::string file = out(network.id + ".xml");
            network.save(file, kvr::DYNETML);
            input += "<metaMatrix id='" + network.id + "' filename='" + file + "'/>";
        }
        std::string xml = "<report id='semanticNetwork' filename='" + out("sn") + "'>" + extra + "<formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        const bool roles = parameters.find("<semanticAnalysis") != std::string::npos;
        parseScript(xml + "</formats><parameters>" + (roles ? "" : snSemanticParameters()) + parameters +
                        "</parameters></report>",
                    input);
        loader = std::make_unique<CVelkScriptLoader>(catalogue, *script);
    }

    std::unique_ptr<CReportSemanticNetwork> makeReport(velk::IStreamManager& streams)
    {
        auto report = std::make_unique<CReportSemanticNetwork>(catalogue, *script);
        report->streamManager = &streams;
        report->scriptLoader = loader.get();
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        return report;
    }

    // The large-scale road: open, one append per network of the loader,
    // close; the streams are finished afterwards.
    std::unique_ptr<CReportSemanticNetwork> run(velk::StreamManager& streams,
                                                velk::CProgress* progress = nullptr)
    {
        auto report = makeReport(streams);
        report->progressListener = progress;
        report->open();
        for (CNetCache* cache = loader->getFirst(); cache != nullptr; cache = loader->getNext())
            report->append(*cache);
        report->close();
        streams.clear();
        return report;
    }
    std::unique_ptr<CReportSemanticNetwork> run() { return run(manager); }

    std::string text(const std::string& name) const
    {
        return report_test::flatText(report_test::readFile(out(name)));
    }
    bool exists(const std::string& name) const { return report_test::fs::exists(out(name)); }

    // The rows of a CSV file as Python's csv module reads them, the empty
    // field after each row's last separator dropped.
    std::vector<std::vector<std::string> > csvRows(const std::string& name) const
    {
        const std::string dump = test_support::runPython(
            "import csv, sys\nfor row in csv.reader(open(sys.argv[1], newline='')):\n"
            "    if row and row[-1] == '':\n        row = row[:-1]\n    print('\\t'.join(row))\n",
            {out(name)});
        std::vector<std::vector<std::string> > rows;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::size_t from = 0;
            for (;;) {
                const std::size_t tab = line.find('\t', from);
                cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
                if (tab == std::string::npos) break;
                from = tab + 1;
            }
            rows.push_back(cells);
        }
        return rows;
    }

    std::unique_ptr<CVelkScriptLoader> loader;
};

// The cells of the CSV text a printer wrote to a string, by row; leading
// indentation fields and the empty field after the last separator dropped.
inline std::vector<std::vector<std::string> > snCsvCells(const std::string& text)
{
    std::vector<std::vector<std::string> > rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(','));
        if (line.empty()) continue;
        if (line.back() == ',') line.pop_back();
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = line.find(',', from);
            cells.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// The first row whose first cell is the label (empty when none).
inline std::vector<std::string> snRow(const std::vector<std::vector<std::string> >& rows,
                                      const std::string& label)
{
    for (const auto& row : rows)
        if (!row.empty() && row[0] == label) return row;
    return {};
}

}  // namespace semantic_network_test
