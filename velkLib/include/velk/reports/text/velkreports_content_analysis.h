#pragma once
// CReportContentAnalysis ("contentAnalysis"): how often each concept (and
// each node of the other node sets the semantic views keep) occurs in
// meta-networks made from texts: ranked tables of the most and least
// frequent nodes with their shares, frequency statistics with entropy and
// the Herfindahl-Hirschman index, bar charts of the distribution of
// frequency values, and one CSV table per node set. One network gives one
// analysis; several give the per-text (up to five networks), cumulative and
// distinct analyses. Everything is printed when the report closes.

#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/text/velkreports_lorvane.h"

class CReportContentAnalysis : public CReportLorvane {
public:
    CReportContentAnalysis(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportContentAnalysis() override;

    std::string getReportName() const override { return "contentAnalysis"; }
    void close() override;

    // The single-network form.
    void printReport(velk::utils::OutStream& stream);
    using CReportLorvane::printMultiReport;
    // The form of two or more networks.
    void printMultiReport(velk::utils::OutStream& stream) override;
    void printReportCsv();

    // The per-text, cumulative and distinct analyses of one node set.
    void printConceptFrequencies(const kvr::NodeSetID& id, std::vector<ConceptFrequencies>& lists,
                                 ConceptFrequencies& total, velk::utils::OutStream& stream);
    // One list in one mode: size, statistics, ranked tables, distribution.
    void printConceptFrequencies(const ConceptFrequencies::Mode& mode, ConceptFrequencies& list,
                                 velk::utils::OutStream& stream);
    // Several lists side by side in one mode.
    void printConceptFrequencies(const ConceptFrequencies::Mode& mode, std::vector<ConceptFrequencies>& lists,
                                 velk::utils::OutStream& stream);
    // The most and the least frequent table of one list.
    void printConceptFrequencies(const ConceptFrequencies& list, velk::utils::OutStream& stream);
    // One ranked table of the lists with their totals.
    void printConceptFrequencies(const std::vector<const ConceptFrequencies*>& lists,
                                 const std::vector<int>& totals, const std::string& title, bool leastFirst,
                                 velk::utils::OutStream& stream);
    static void printConceptFrequencyStatistics(const ConceptFrequencies& list,
                                                velk::utils::OutStream& stream);
    void printConceptFrequencyDistribution(const ConceptFrequencies& list, velk::utils::OutStream& stream);
    void printCSV(const kvr::NodeSetID& id, ConceptFrequencies& list);

    // The lists of one node set across the networks, in network order; a
    // network without it gives an empty list under its id.
    static void getConceptFrequencies(const std::vector<ConceptFrequenciesMap>& maps,
                                      const kvr::NodeSetID& id, std::vector<ConceptFrequencies>& out);

private:
    // The chart's file name; a name already used by an earlier chart of this
    // report gets a number, so that no chart replaces another one's script.
    std::string uniqueChartFileName(const std::string& suffix);
    std::set<std::string> chartFileNames;
};
