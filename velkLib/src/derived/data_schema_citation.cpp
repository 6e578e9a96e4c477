#include "velk/derived/data_schema_citation.h"

#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {
namespace citation {

using derived_data::findGraph;
using derived_data::FoldOptions;
using derived_data::Graph;
using derived_data::MeasureGraph;

std::vector<kvr::GraphID> getDerivedGraphIds()
{
    using namespace DerivedGraphId;
    return {CO_AUTHORSHIP, AUTHOR_TOPIC, AUTHOR_JOURNAL, TOPIC_TOPIC, JOURNAL_CO_AUTHORSHIP, AUTHOR_CITATIONS,
            JOURNAL_CITATIONS};
}

namespace {

FoldOptions citationFoldOptions(bool transpose, bool binarize, bool removeDiagonal)
{
    FoldOptions options;
    options.transpose = transpose;
    options.binarize = binarize;
    options.removeDiagonal = removeDiagonal;
    return options;
}

// (Xᵀ·AC)·X for X = "Article x Author" or "Article x Publication Venue".
template <class Net>
bool citationViaArticles(Net& target, const kvr::GraphID& articleGraph, MeasureGraph<Net>& request)
{
    const Graph* x = findGraph(target, articleGraph);
    const Graph* citations = findGraph(target, GraphId::ARTICLE_CITATION);
    if (x == nullptr || citations == nullptr) return false;
    Graph citing;  // rows of X's columns, columns of cited articles
    if (!derived_data::multiplyTranspose1Graphs(*x, *citations, citing)) return false;
    Graph& derived = request.create();
    Graph product;
    // Inputs whose sizes disagree with the node sets leave the graph empty.
    const bool ok = derived_data::multiplyGraphs(citing, *x, product) && product.rows() == derived.rows() &&
                    product.cols() == derived.cols();
    if (ok) derived.edges = std::move(product.edges);
    // Self-citations (an author citing their own article, a venue citing
    // itself) are the only way onto the diagonal.
    derived_data::allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

derived_data::Network::GraphsConstIterator citationGraphPosition(const derived_data::Network& net,
                                                                 const kvr::GraphID& id)
{
    return net.getGraph(id, false);
}

INetCache::GraphsConstIterator citationGraphPosition(const INetCache& net, const kvr::GraphID& id)
{
    return net.getGraph(id);
}

}  // namespace

template <class Net>
bool createJournalCoAuthorship(Net& target, MeasureGraph<Net>& request)
{
    if (findGraph(target, DerivedGraphId::AUTHOR_JOURNAL) == nullptr) return false;
    return derived_data::fold(target, DerivedGraphId::AUTHOR_JOURNAL, citationFoldOptions(true, true, true), request);
}

template <class Net>
bool createAuthorCitations(Net& target, MeasureGraph<Net>& request)
{
    return citationViaArticles(target, GraphId::ARTICLE_AUTHOR, request);
}

template <class Net>
bool createJournalCitations(Net& target, MeasureGraph<Net>& request)
{
    return citationViaArticles(target, GraphId::ARTICLE_JOURNAL, request);
}

template <class Net>
typename Net::GraphsConstIterator getOrCreateDerivedGraph(Net& target, const kvr::GraphID& id)
{
    using namespace DerivedGraphId;
    if (findGraph(target, id) == nullptr) {
        MeasureGraph<Net> request(target, id);
        const kvr::string_lowercase& text = id.id;
        if (text == CO_AUTHORSHIP.id) {
            derived_data::fold(target, GraphId::ARTICLE_AUTHOR, citationFoldOptions(true, false, true), request);
        } else if (text == AUTHOR_TOPIC.id) {
            derived_data::multiply_transpose1(target, GraphId::ARTICLE_AUTHOR, GraphId::ARTICLE_TOPIC, request);
        } else if (text == AUTHOR_JOURNAL.id) {
            derived_data::multiply_transpose1(target, GraphId::ARTICLE_AUTHOR, GraphId::ARTICLE_JOURNAL, request);
        } else if (text == TOPIC_TOPIC.id) {
            derived_data::fold(target, GraphId::ARTICLE_TOPIC, citationFoldOptions(true, false, true), request);
        } else if (text == JOURNAL_CO_AUTHORSHIP.id) {
            createJournalCoAuthorship(target, request);
        } else if (text == AUTHOR_CITATIONS.id) {
            createAuthorCitations(target, request);
        } else if (text == JOURNAL_CITATIONS.id) {
            createJournalCitations(target, request);
        }
    }
    return citationGraphPosition(target, id);
}

// ---------------------------------------------------------------------------
// The interface objects

bool DeriveNetCacheData::createDerivedData(INetCache& cache)
{
    for (const kvr::GraphID& id : citation::getDerivedGraphIds()) citation::getOrCreateDerivedGraph<INetCache>(cache, id);
    return true;
}

INetCache::GraphsConstIterator DeriveNetCacheData::getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id)
{
    return citation::getOrCreateDerivedGraph<INetCache>(cache, id);
}

bool DeriveNetCacheData::getOrCreateDerivedAttribute(INetCache&, const velk::DerivedAttributeInfo&) { return false; }

std::vector<kvr::GraphID> DeriveNetData::getDerivedGraphIds() const { return citation::getDerivedGraphIds(); }

std::vector<velk::DerivedAttributeInfo> DeriveNetData::getDerivedAttributeInfo() const { return {}; }

void DeriveNetData::clearDerivedData(Network& network)
{
    for (const kvr::GraphID& id : citation::getDerivedGraphIds()) network.removeGraph(id);
}

IDeriveNetData::Network::GraphsIterator DeriveNetData::createOrReplaceDerivedGraph(Network& network,
                                                                                  const kvr::GraphID& id)
{
    network.removeGraph(id);
    citation::getOrCreateDerivedGraph<Network>(network, id);
    return network.getGraph(id, false);
}

bool DeriveNetData::createOrReplaceDerivedAttribute(Network&, const velk::DerivedAttributeInfo&) { return false; }

// ---------------------------------------------------------------------------
// Instances: the working network, INetCache and CNetCache.

#define VELK_CITATION_DERIVED_INSTANCES(NET)                                                                   \
    template typename NET::GraphsConstIterator getOrCreateDerivedGraph<NET>(NET&, const kvr::GraphID&);        \
    template bool createJournalCoAuthorship<NET>(NET&, MeasureGraph<NET>&);                                    \
    template bool createAuthorCitations<NET>(NET&, MeasureGraph<NET>&);                                        \
    template bool createJournalCitations<NET>(NET&, MeasureGraph<NET>&);

VELK_CITATION_DERIVED_INSTANCES(derived_data::Network)
VELK_CITATION_DERIVED_INSTANCES(INetCache)
VELK_CITATION_DERIVED_INSTANCES(CNetCache)

#undef VELK_CITATION_DERIVED_INSTANCES

}  // namespace citation
}  // namespace reports
}  // namespace velk
