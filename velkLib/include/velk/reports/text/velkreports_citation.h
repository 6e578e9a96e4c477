#pragma once
// CReportCitation ("citation"): for a bibliographic meta-network (articles
// with their authors, topics and publication venues, and the citations
// between articles; velk/derived/data_schema_citation.h) the node-set sizes,
// per-year counts of articles, authors, new authors and venues with charts
// and statistics, the co-authorship and venue networks with their
// network-level measures, components and key nodes, publication frequencies,
// the degree of co-authorship and the author-by-topic rankings; in the CSV
// format one per-year table per network.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/derived/data_schema_citation.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportCitation : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    // Per publication date (the "Date" text of the articles): row i of every
    // series belongs to years[i]. A series is empty when its graph is missing.
    struct DynamicResults {
        std::vector<std::string> years;
        std::vector<float> articleCounts;
        std::vector<float> authorCounts;
        std::vector<float> newAuthorCounts;
        std::vector<float> journalCounts;
    };

    CReportCitation(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCitation() override;

    std::string getReportName() const override { return "citation"; }

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    // Derived graphs, the catalogue entry's measures, then the per-year counts.
    using CReportRankedEntity::computeMeasures;
    void computeMeasures(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportRankedEntity::appendCsv;
    void appendCsv(CNetCache& cache) override;

    // Throws kvr_exception "Cannot iterative over attribute values as strings
    // since values are numbers." when "Date" holds numbers.
    void computeDynamics(CNetCache& cache, DynamicResults& results);
    void printDynamicsCsv(const std::string& fileName, const DynamicResults& results);

    void printBasicStatistics(CNetCache& cache, OutStream& stream);
    void printDynamics(CNetCache& cache, const DynamicResults& results, OutStream& stream);
    void printCoAuthorshipGraphStats(CNetCache& cache, OutStream& stream);
    void printJournalToJournalGraphStats(CNetCache& cache, OutStream& stream);
    void printJournalPublicationFrequency(CNetCache& cache, OutStream& stream);
    void printAuthorPublicationFrequency(CNetCache& cache, OutStream& stream);
    void printDegreeOfCoAuthorship(CNetCache& cache, OutStream& stream);
    void printAuthorTopicAnalysis(CNetCache& cache, OutStream& stream);
    void printNetworkLevelAnalysis(CNetCache& cache, const kvr::GraphID& graphId, OutStream& stream);

    // A picture or CSV file name: the report's output name, "-", then the
    // network id with `suffix`, trimmed, with " :<>?=/\#" as "_" and made
    // safe for a file name.
    std::string citationFileName(const std::string& networkId, const std::string& suffix) const;

    DynamicResults results;
};

namespace velk {
namespace reports {
// The component-size rows of the graph's "weakComponentMembers": number of
// components, isolates, dyads, triads and the largest size; nothing when
// the measure cannot be had.
void printComponents(CReport& report, CNetCache& cache, const kvr::GraphID& graphId, utils::OutStream& stream);
}  // namespace reports
}  // namespace velk
