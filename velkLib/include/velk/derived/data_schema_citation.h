#pragma once
// The citation data schema (articles with their authors, topics and
// publication venues, and the citations between articles) and its seven
// derived graphs: co-authorship, co-topic, authors' topics and venues, venue
// co-authorship, author and venue citations. The schema has no derived
// attributes.
//
// Nothing is rebuilt by "get or create": a graph present in the target stays
// as it is. "Publication Venue x Publication Venue - Co-Authorship" folds
// "Author x Publication Venue", so "create all" follows the build order of
// getDerivedGraphIds.
//
// Net: the working network (velk::DerivedDataNetwork), INetCache or
// CNetCache.
//
// A citation graph whose inputs' sizes do not fit is told in the log given
// (on standard error, as a warning, without one), never left out silently.

#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "velk/derived/derive_net_data.h"
#include "velk/derived/derived_data.h"

namespace velk {
namespace utils {
class OutStream;
}
}  // namespace velk

namespace velk {
namespace reports {
namespace citation {

namespace NodesetId {
inline const kvr::NodeSetID ARTICLE{kvr::NodeSetType("task"), "Article"};
inline const kvr::NodeSetID AUTHOR{kvr::NodeSetType("agent"), "Author"};
inline const kvr::NodeSetID TOPIC{kvr::NodeSetType("knowledge"), "Topic"};
inline const kvr::NodeSetID JOURNAL{kvr::NodeSetType("location"), "Publication Venue"};
}  // namespace NodesetId

namespace GraphId {
inline const kvr::GraphID ARTICLE_AUTHOR{NodesetId::ARTICLE, NodesetId::AUTHOR, "Article x Author"};
inline const kvr::GraphID ARTICLE_TOPIC{NodesetId::ARTICLE, NodesetId::TOPIC, "Article x Topic"};
inline const kvr::GraphID ARTICLE_JOURNAL{NodesetId::ARTICLE, NodesetId::JOURNAL, "Article x Publication Venue"};
inline const kvr::GraphID ARTICLE_CITATION{NodesetId::ARTICLE, NodesetId::ARTICLE, "Article x Article"};
}  // namespace GraphId

namespace DerivedGraphId {
inline const kvr::GraphID CO_AUTHORSHIP{NodesetId::AUTHOR, NodesetId::AUTHOR, "Co-Authorship"};
inline const kvr::GraphID AUTHOR_TOPIC{NodesetId::AUTHOR, NodesetId::TOPIC, "Author x Topic"};
inline const kvr::GraphID AUTHOR_JOURNAL{NodesetId::AUTHOR, NodesetId::JOURNAL, "Author x Publication Venue"};
inline const kvr::GraphID TOPIC_TOPIC{NodesetId::TOPIC, NodesetId::TOPIC, "Co-Topic"};
inline const kvr::GraphID JOURNAL_CO_AUTHORSHIP{NodesetId::JOURNAL, NodesetId::JOURNAL,
                                                "Publication Venue x Publication Venue - Co-Authorship"};
inline const kvr::GraphID AUTHOR_CITATIONS{NodesetId::AUTHOR, NodesetId::AUTHOR, "Author x Author - Citations"};
inline const kvr::GraphID JOURNAL_CITATIONS{NodesetId::JOURNAL, NodesetId::JOURNAL,
                                            "Publication Venue x Publication Venue - Citations"};
}  // namespace DerivedGraphId

// Node attributes the citation report reads (the name is spelled so).
namespace AttibuteId {
inline const AttributeInfo ARTICLE_TITLE{"ArticleTitle", AttributeType::TEXT, true};
inline const AttributeInfo ARTICLE_DATE{"Date", AttributeType::CATEGORY_TEXT, true};
inline const AttributeInfo JOURNAL_TYPE{"Type", AttributeType::CATEGORY_TEXT, true};
}  // namespace AttibuteId

// The seven derived graph ids in build order.
std::vector<kvr::GraphID> getDerivedGraphIds();

// The graph with that id when present; otherwise builds it when the id is
// one of the schema's and its inputs are present. Its position, or the end
// of the graph list.
template <class Net>
typename Net::GraphsConstIterator getOrCreateDerivedGraph(Net& target, const kvr::GraphID& id,
                                                          velk::utils::OutStream* log = nullptr);

// Venue co-authorship: the binarised "Author x Publication Venue" folded
// over its columns without the diagonal; false (nothing built) when that
// graph is not present.
template <class Net>
bool createJournalCoAuthorship(Net& target, derived_data::MeasureGraph<Net>& request);
// (AAᵀ·AC)·AA; false without adding anything when an input is missing or the
// first product refuses.
template <class Net>
bool createAuthorCitations(Net& target, derived_data::MeasureGraph<Net>& request,
                           velk::utils::OutStream* log = nullptr);
// (AJᵀ·AC)·AJ, the same way.
template <class Net>
bool createJournalCitations(Net& target, derived_data::MeasureGraph<Net>& request,
                            velk::utils::OutStream* log = nullptr);

class DeriveNetCacheData : public IDeriveNetCacheData {
public:
    // The log (not owned) takes the lines of citation graphs whose inputs do
    // not fit; null: standard error.
    explicit DeriveNetCacheData(velk::utils::OutStream* log_ = nullptr) : log(log_) {}

    // Every derived graph in build order; exceptions pass to the caller.
    bool createDerivedData(INetCache& cache) override;
    INetCache::GraphsConstIterator getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id) override;
    // The schema has no derived attributes: false.
    bool getOrCreateDerivedAttribute(INetCache& cache, const velk::DerivedAttributeInfo& info) override;

protected:
    velk::utils::OutStream* log = nullptr;
};

class DeriveNetData : public DeriveNetCacheData, public IDeriveNetData {
public:
    DeriveNetData() = default;
    explicit DeriveNetData(velk::utils::OutStream* log_) : DeriveNetCacheData(log_) {}

    std::vector<kvr::GraphID> getDerivedGraphIds() const override;
    std::vector<velk::DerivedAttributeInfo> getDerivedAttributeInfo() const override;
    void clearDerivedData(Network& network) override;
    Network::GraphsIterator createOrReplaceDerivedGraph(Network& network, const kvr::GraphID& id) override;
    bool createOrReplaceDerivedAttribute(Network& network, const velk::DerivedAttributeInfo& info) override;
};

}  // namespace citation
}  // namespace reports
}  // namespace velk
