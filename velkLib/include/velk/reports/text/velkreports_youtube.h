#pragma once
// CReportYouTube ("youtube", report name "youTube"): for a meta-network
// imported from a video-sharing service (velk/derived/data_schema_youtube.h)
// the derived graphs of the schema in each measure cache, the node-set
// sizes, and six analysis pages (videos, commenters, categories, channels,
// social-media sites, co-commenters), each with an overview of its measures
// (minimum, maximum, mean, standard deviation, median) and the ranked tables
// of its measure group. The report serves one measure itself,
// "commenterLengthOfComments": the words a commenter wrote per comment.
//
// The ranking options are fixed (100 rows, sequential ranks, no value
// summaries); the report reads no parameters.

#include <string>

#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportYouTube : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    CReportYouTube(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportYouTube() override;

    std::string getReportName() const override { return "youTube"; }

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    // The schema's derived graphs, then the catalogue entry's measures.
    using CReportRankedEntity::computeMeasures;
    void computeMeasures(CNetCache& cache) override;
    // The ranked-entity parameters do not apply to this report.
    void parseParameters() override;
    // CReport's lookup; "commenterLengthOfComments" is made here when that
    // finds nothing: the row degree of "Commenter x Word" divided by the
    // unweighted column degree of "Comment x Commenter" (0 for a commenter
    // without comments), stored in the cache under the key.
    using CReportRankedEntity::getMeasure;
    bool getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position) override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportRankedEntity::appendCsv;
    void appendCsv(CNetCache& cache) override;

    // The report has no parameters to show.
    void printParameters(OutStream& stream);
    void printBasicStatistics(CNetCache& cache, OutStream& stream);
    // One child page each, linked from the stream; nothing when the node set
    // is missing or empty or the measure group is missing or empty.
    void printVideoAnalysis(CNetCache& cache, OutStream& stream);
    void printCommenterAnalysis(CNetCache& cache, OutStream& stream);
    void printCategoryAnalysis(CNetCache& cache, OutStream& stream);
    void printChannelAnalysis(CNetCache& cache, OutStream& stream);
    void printSocialMediaAnalysis(CNetCache& cache, OutStream& stream);
    void printCoCommenterAnalysis(CNetCache& cache, OutStream& stream);
};
