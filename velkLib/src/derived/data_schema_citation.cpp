/*
 * Builds derived graphs such as co-authorship and author or venue citations from article graphs,
 * and stores them in the same network or cache that holds the inputs. getOrCreateDerivedGraph
 * picks a builder by graph id, gives it a MeasureGraph request bound to the target, then looks the
 * id up to return its position. Builders read their inputs from that target, so a graph made from
 * another derived graph must come after it, an order getDerivedGraphIds keeps. The interface
 * classes wrap these functions to fill a cache, or to list, clear and replace graphs in a working
 * network.
 */
#include "velk/derived/data_schema_citation.h"

#include <iostream>
#include <string>

#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {
namespace citation {

using derived_data::findGraph;
using derived_data::FoldOptions;
using derived_data::Graph;
using derived_data::MeasureGraph;

// The order matters to callers that build the whole list: JOURNAL_CO_AUTHORSHIP is folded from
// AUTHOR_JOURNAL and does not build it, so AUTHOR_JOURNAL has to stand earlier. clearDerivedData
// removes exactly these ids, so a new derived graph must be added here as well as to the dispatch.
std::vector<kvr::GraphID> getDerivedGraphIds()
{
    using namespace DerivedGraphId;
    return {CO_AUTHORSHIP, AUTHOR_TOPIC, AUTHOR_JOURNAL, TOPIC_TOPIC, JOURNAL_CO_AUTHORSHIP, AUTHOR_CITATIONS,
            JOURNAL_CITATIONS};
}

namespace {

// The three flags are plain bools in a fixed order (transpose, binarize, removeDiagonal). Swapping
// two of them at a call still compiles and silently changes the graph.
FoldOptions citationFoldOptions(bool transpose, bool binarize, bool removeDiagonal)
{
    FoldOptions options;
    options.transpose = transpose;
    options.binarize = binarize;
    options.removeDiagonal = removeDiagonal;
    return options;
}

std::string citationShape(const kvr::GraphID& id, int rows, int cols)
{
    return "\"" + std::string(id.id.c_str()) + "\" (" + std::to_string(rows) + " x " + std::to_string(cols) + ")";
}

// Without a stream the message still comes out, on std::cerr with a "Warning: " prefix, so callers
// may pass a null log.
void citationLog(velk::utils::OutStream* log, const std::string& line)
{
    if (log != nullptr)
        log->printLine(line);
    else
        std::cerr << "Warning: " << line << std::endl;
}

// (Xᵀ·AC)·X for X = "Article x Author" or "Article x Publication Venue".
template <class Net>
bool citationViaArticles(Net& target, const kvr::GraphID& articleGraph, MeasureGraph<Net>& request,
                         velk::utils::OutStream* log)
{
    const Graph* x = findGraph(target, articleGraph);
    const Graph* citations = findGraph(target, GraphId::ARTICLE_CITATION);
    // Leaving before request.create() means that data without one of the inputs gains no graph,
    // and this case is not logged.
    if (x == nullptr || citations == nullptr) return false;
    const std::string inputs = citationShape(articleGraph, x->rows(), x->cols()) + " and " +
                               citationShape(GraphId::ARTICLE_CITATION, citations->rows(), citations->cols());
    // For 3 articles and 2 authors, X is 2 columns wide and 3 rows high, citing becomes 2 x 3 and
    // the product 2 x 2. If author a wrote article 0, author b wrote article 1 and article 0 cites
    // article 1, then citing(a, 1) is 1 and so is product(a, b).
    Graph citing;  // rows of X's columns, columns of cited articles
    if (!derived_data::multiplyTranspose1Graphs(*x, *citations, citing)) {
        citationLog(log, "The graph \"" + std::string(request.id.id.c_str()) +
                             "\" is not built: the sizes of " + inputs + " do not fit.");
        return false;
    }
    // The graph has to exist before the second product can be judged, because its rows and columns
    // are what the product is compared with. From here on a failure leaves a graph in the target,
    // unlike the returns above.
    Graph& derived = request.create();
    Graph product;
    // Inputs whose sizes disagree with the node sets leave the graph empty.
    const bool ok = derived_data::multiplyGraphs(citing, *x, product) && product.rows() == derived.rows() &&
                    product.cols() == derived.cols();
    // Only the edges are taken over, so the derived graph keeps the id and properties that
    // create() gave it.
    if (ok)
        derived.edges = std::move(product.edges);
    else
        citationLog(log, "The graph " + citationShape(request.id, derived.rows(), derived.cols()) +
                             " is left empty: the sizes of " + inputs + " do not fit it.");
    // Self-citations (an author citing their own article, a venue citing
    // itself) are the only way onto the diagonal.
    derived_data::allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

// The two overloads hide that Network::getGraph takes a second argument and the cache's getGraph
// does not, so that the dispatch template can be written once for the different targets.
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

// Works on the derived AUTHOR_JOURNAL graph, not on article data, and returns false without
// creating anything when that graph has not been built yet. It is the one fold here that also sets
// binarize.
template <class Net>
bool createJournalCoAuthorship(Net& target, MeasureGraph<Net>& request)
{
    if (findGraph(target, DerivedGraphId::AUTHOR_JOURNAL) == nullptr) return false;
    return derived_data::fold(target, DerivedGraphId::AUTHOR_JOURNAL, citationFoldOptions(true, true, true), request);
}

template <class Net>
bool createAuthorCitations(Net& target, MeasureGraph<Net>& request, velk::utils::OutStream* log)
{
    return citationViaArticles(target, GraphId::ARTICLE_AUTHOR, request, log);
}

template <class Net>
bool createJournalCitations(Net& target, MeasureGraph<Net>& request, velk::utils::OutStream* log)
{
    return citationViaArticles(target, GraphId::ARTICLE_JOURNAL, request, log);
}

// A graph that is already present is returned as it stands and is not recomputed, even if its
// inputs have changed; createOrReplaceDerivedGraph removes it first for that reason. The builders'
// results are dropped, so the final lookup is what tells the caller whether a graph exists. An id
// that matches no branch builds nothing and goes straight to that lookup.
template <class Net>
typename Net::GraphsConstIterator getOrCreateDerivedGraph(Net& target, const kvr::GraphID& id,
                                                          velk::utils::OutStream* log)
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
            createAuthorCitations(target, request, log);
        } else if (text == JOURNAL_CITATIONS.id) {
            createJournalCitations(target, request, log);
        }
    }
    return citationGraphPosition(target, id);
}

// ---------------------------------------------------------------------------
// The interface objects

bool DeriveNetCacheData::createDerivedData(INetCache& cache)
{
    // The citation:: prefix is needed: inside the class the bare name would find the member
    // function of the same name. The result is true even when some graphs could not be built for
    // lack of input.
    for (const kvr::GraphID& id : citation::getDerivedGraphIds())
        citation::getOrCreateDerivedGraph<INetCache>(cache, id, log);
    return true;
}

INetCache::GraphsConstIterator DeriveNetCacheData::getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id)
{
    return citation::getOrCreateDerivedGraph<INetCache>(cache, id, log);
}

bool DeriveNetCacheData::getOrCreateDerivedAttribute(INetCache&, const velk::DerivedAttributeInfo&) { return false; }

std::vector<kvr::GraphID> DeriveNetData::getDerivedGraphIds() const { return citation::getDerivedGraphIds(); }

// This schema has no derived attributes, which is why the list is empty and both attribute methods
// return false.
std::vector<velk::DerivedAttributeInfo> DeriveNetData::getDerivedAttributeInfo() const { return {}; }

void DeriveNetData::clearDerivedData(Network& network)
{
    for (const kvr::GraphID& id : citation::getDerivedGraphIds()) network.removeGraph(id);
}

IDeriveNetData::Network::GraphsIterator DeriveNetData::createOrReplaceDerivedGraph(Network& network,
                                                                                  const kvr::GraphID& id)
{
    // The old graph goes first, since the build step keeps any graph it finds. If the rebuild then
    // fails for lack of input, the old graph is gone all the same. The second lookup is there
    // because the free function returns a const iterator and this method a mutable one.
    network.removeGraph(id);
    citation::getOrCreateDerivedGraph<Network>(network, id, log);
    return network.getGraph(id, false);
}

bool DeriveNetData::createOrReplaceDerivedAttribute(Network&, const velk::DerivedAttributeInfo&) { return false; }

// ---------------------------------------------------------------------------
// Instances: the working network, INetCache and CNetCache.

#define VELK_CITATION_DERIVED_INSTANCES(NET)                                                                   \
    template typename NET::GraphsConstIterator getOrCreateDerivedGraph<NET>(NET&, const kvr::GraphID&,         \
                                                                            velk::utils::OutStream*);          \
    template bool createJournalCoAuthorship<NET>(NET&, MeasureGraph<NET>&);                                    \
    template bool createAuthorCitations<NET>(NET&, MeasureGraph<NET>&, velk::utils::OutStream*);               \
    template bool createJournalCitations<NET>(NET&, MeasureGraph<NET>&, velk::utils::OutStream*);

// The templates are defined in this source file, so other sources can link only against the target
// types instantiated here. A further network type needs its own line.
VELK_CITATION_DERIVED_INSTANCES(derived_data::Network)
VELK_CITATION_DERIVED_INSTANCES(INetCache)
VELK_CITATION_DERIVED_INSTANCES(CNetCache)

#undef VELK_CITATION_DERIVED_INSTANCES

}  // namespace citation
}  // namespace reports
}  // namespace velk
