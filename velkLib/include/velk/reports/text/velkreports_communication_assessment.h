#pragma once
// The communication-assessment report: for a communications infrastructure
// modelled as a resource x resource network, the resources whose loss would
// be catastrophic and those that matter for reliable injection and relaying
// of communication. The report's catalogue entry drives it: its description
// is printed first and three of its measure groups give the ranked tables.

#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportCommunicationAssessment : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    CReportCommunicationAssessment(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCommunicationAssessment() override;

    std::string getReportName() const override { return "communicationAssessment"; }

    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    // The first resource x resource graph of the network.
    bool getCommunicationGraphId(const CNetCache& cache, kvr::GraphID& id) const;
    // The tables take their inputs from the catalogue measures; the graph
    // id is not read.
    void printCatastrophicFailureSection(CNetCache& cache, const kvr::GraphID& id, OutStream& stream);
    void printReliabilitySection(CNetCache& cache, const kvr::GraphID& id, OutStream& stream);
};
