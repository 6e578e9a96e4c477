#pragma once
// The blog report: for a meta-network built from blog data (bloggers, blog
// sites, posts with their languages and dates) a node-set summary, degree
// statistics of the blog graphs, the distribution of post languages, one
// child page per blog site named in the parameters and ranked tables of key
// bloggers. Also the blog data schema the report reads.

#include <map>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/histogram_data.h"
#include "velk/reports/framework/ranked_entity.h"

namespace report {
namespace blog {

namespace nodeset {
inline const kvr::NodeSetID BLOGGER{kvr::NodeSetType("agent"), "Blogger"};
inline const kvr::NodeSetID BLOGSITE{kvr::NodeSetType("organization"), "BlogSite"};
inline const kvr::NodeSetID POST{kvr::NodeSetType("event"), "Post"};
inline const kvr::NodeSetID WORD{kvr::NodeSetType("knowledge"), "Word"};
}  // namespace nodeset

namespace network {
inline const kvr::GraphID BLOGGER_TO_POST{nodeset::BLOGGER, nodeset::POST, "Blogger x Post"};
inline const kvr::GraphID POST_TO_WORD{nodeset::POST, nodeset::WORD, "Post x Word"};
inline const kvr::GraphID POST_TO_BLOGSITE{nodeset::POST, nodeset::BLOGSITE, "Post x BlogSite"};
inline const kvr::GraphID DERIVED_BLOGGER_TO_BLOGSITE{nodeset::BLOGGER, nodeset::BLOGSITE, "Blogger x BlogSite"};
inline const kvr::GraphID DERIVED_BLOGGER_TO_WORD{nodeset::BLOGGER, nodeset::WORD, "Blogger x Word"};
inline const kvr::GraphID DERIVED_BLOGGER_SHARED_BLOGSITE{nodeset::BLOGGER, nodeset::BLOGGER,
                                                          "Blogger x Blogger - Shared blogSites"};
inline const kvr::GraphID DERIVED_BLOGGER_SHARED_WORDS{nodeset::BLOGGER, nodeset::BLOGGER,
                                                       "Blogger x Blogger - Shared words"};
}  // namespace network

namespace attribute {
inline const kvr::string_lowercase POST_LANGUAGE{"language"};
inline const kvr::string_lowercase POST_DATE{"date"};
}  // namespace attribute

}  // namespace blog
}  // namespace report

class CReportBlog : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;
    using Languages = velk::reports::HistogramData<std::string>;

    CReportBlog(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportBlog() override;

    std::string getReportName() const override { return "blog"; }

    // The language counts of the network's posts and the link counts of
    // "Blogger x BlogSite"; kept per network for the printing that follows.
    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    // The ids of the children of "blogsites" (each must carry "id").
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    void printSummaryGraphStatistics(CNetCache& cache, OutStream& stream);
    // HTML only: one language as a paragraph, otherwise a bar chart of the
    // counts in language order.
    void printLanguageDistributionChart(CNetCache& cache, const Languages& counts, const std::string& name,
                                        OutStream& stream);
    void printBlogsiteDetail(CNetCache& cache, const kvr::string_lowercase& blogsite, OutStream& stream);
    void printRankedTables(CNetCache& cache, OutStream& stream);

    std::vector<std::string> blogsites;
    Languages languages;
    std::vector<float> bloggersPerBlogsite;
    std::vector<float> blogsitesPerBlogger;

protected:
    void close(CNetCache& cache) override;

private:
    struct NetworkCounts {
        Languages languages;
        std::vector<float> bloggersPerBlogsite;
        std::vector<float> blogsitesPerBlogger;
    };
    // What init found for each network not yet closed, so that a network
    // printed after another was initialised is printed with its own counts.
    std::map<const CNetCache*, NetworkCounts> countsByNetwork;
};

namespace local {
// Adds one to the count of the post's "language" text, when it has one.
bool addLanguage(const CNodeSet& posts, int post, velk::reports::HistogramData<std::string>& counts);
// Appends the post's "date" text, when it has one.
bool getPostDate(const CNodeSet& posts, int post, std::vector<std::string>& dates);
// The text of the highest count, the first in text order among equals;
// empty for no counts.
std::string getLargestKey(const velk::reports::HistogramData<std::string>& counts);
}  // namespace local
