#pragma once
// The potential errors report: for the people and organizations of every
// network, the pairs whose communication does not fit what they know: high
// knowledge similarity (homophily) or expertise (complementarity) without a
// link, and a link despite low similarity or expertise.

#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/report.h"

class CReportPotentialErrors : public CReport {
public:
    using OutStream = velk::utils::OutStream;
    using Graph = Network::Graph;

    // The difference that flags a pair.
    static constexpr double Threshold = 0.75;

    CReportPotentialErrors(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportPotentialErrors() override;

    std::string getReportName() const override { return "potentialErrors"; }

    using CReport::getMeasures;
    // The knowledge similarity and expertise of agent x knowledge graphs.
    void getMeasures(MeasureSet& set) const override;
    using CReport::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    // Every agent and organization node set of the network.
    void printCommunicationAnalysis(CNetCache& cache, OutStream& stream);
    void printCommunicationAnalysis(CNetCache& cache, const kvr::NodeSetID& nodeset, OutStream& stream);
    // The flagged pairs, rows with the most flags first.
    static void edgeReport(const Graph& flagged, const Network& network, OutStream& stream);
};

namespace velk {
namespace reports {
// result := the cells where a - b is at least the threshold (a cell missing
// from one side counts as 0), sized as a. False, result untouched, when a
// and b differ in size. Instantiated for three working graphs.
template <class A, class B, class R>
bool edgeCompare(const A& a, const B& b, double threshold, R& result);
}  // namespace reports
}  // namespace velk
