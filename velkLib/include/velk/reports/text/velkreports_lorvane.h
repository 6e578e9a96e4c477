#pragma once
// CReportLorvane: the base of the reports over meta-networks made from
// texts. Every input network becomes a semantic-network view under the
// extraction script read from the report's parameters; the base keeps the
// first and the latest view, their running union and intersection, each
// network's concept frequencies, the text statistics and text-processing
// settings of the sources, and prints the sections every text report shares.
// It is never created by itself: the factory builds only its subclasses,
// which call this close() first, print, and then close the report base.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/semantic/velksemantic_concept_frequency.h"
#include "velk/semantic/velksemantic_extractor.h"
#include "velk/semantic/velksemantic_networks.h"

class CReportLorvane : public CReportRankedEntity {
public:
    using ConceptFrequencies = velk::semantic::ConceptFrequencies;
    using ConceptFrequenciesMap = velk::semantic::ConceptFrequenciesMap;

    CReportLorvane(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportLorvane() override;

    void close() override;
    // The number of input networks taken in.
    int getNumberOfNetworks() const override { return static_cast<int>(networkFrequencies.size()); }

    // Refills the text statistics and the settings from the union's sources.
    void processSourceAttributes();
    // One list per listed source text of the union (source analysis only).
    void getSourceConceptFrequencies(std::vector<ConceptFrequencies>& out) const;
    // The concept-wise totals of the lists, concepts in order of first
    // appearance; the total's network id and mode stay.
    static void computeTotalFrequencies(const std::vector<ConceptFrequencies>& lists,
                                        ConceptFrequencies& total);
    // The number of texts of the union that are listed sources (0 without
    // source analysis).
    int getSourceAnalysisCount() const;
    // Adds the union's meta-network to the output networks when asked to.
    void returnSemanticNetwork();
    velk::IStreamManager::StreamId getCsvStreamId() const;

    // --- Sections shared by the text reports.
    void printSemanticInputParameters(velk::utils::OutStream& stream);
    void printTextProcessingSettings(velk::utils::OutStream& stream);
    void printTextStatistics(velk::utils::OutStream& stream);

    std::set<kvr::string_lowercase> textStatisticIds;
    bool returnNetwork = false;
    std::string frequencyAttributeId = "frequency";
    velk::semantic::ExtractionScript extractionScript;
    bool sourceAnalysis = false;
    CSources sources;
    std::map<std::string, CRunningStatistics> textStatistics;
    std::map<std::string, std::string> textProcessingSettings;
    velk::semantic::SemanticNetwork<Network> firstNetwork;
    velk::semantic::SemanticNetwork<Network> currentNetwork;
    velk::semantic::SemanticNetworkUnion<Network> unionNetwork;
    velk::semantic::SemanticNetworkIntersect<Network> intersectNetwork;
    ConceptFrequencies totalFrequencies;
    ConceptFrequenciesMap totalFrequenciesMap;
    std::vector<ConceptFrequencies> networkFrequencies;
    std::vector<ConceptFrequenciesMap> networkFrequenciesMaps;
    std::vector<ConceptFrequencies> sourceFrequencies;

protected:
    using CReportRankedEntity::close;
    using CReportRankedEntity::init;
    void init() override;
    void init(CNetCache& cache) override;
    void parseParameters() override;
};
