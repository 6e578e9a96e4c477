// The seven citation derived graphs (co-authorship, author topics and
// venues, co-topic, venue co-authorship, author and venue citations) of a
// generated network of 10^5 articles, 5·10^4 authors, 2,000 topics and 500
// venues with 3·10^5 citations; each article has 1 to 4 authors, 1 to 3
// topics and one venue. bench_citation_derived_scipy.py times the same
// products with scipy.sparse on the same machine.

#include <benchmark/benchmark.h>

#include <random>

#include "velk/derived/data_schema_citation.h"

namespace {

namespace cit = velk::reports::citation;
using CitNetwork = velk::DerivedDataNetwork;

constexpr int kArticles = 100000;
constexpr int kAuthors = 50000;
constexpr int kTopics = 2000;
constexpr int kVenues = 500;
constexpr int kCitations = 300000;

const CitNetwork& citationInput()
{
    static const CitNetwork net = [] {
        CitNetwork out;
        out.addNodeSet(cit::NodesetId::ARTICLE, kArticles);
        out.addNodeSet(cit::NodesetId::AUTHOR, kAuthors);
        out.addNodeSet(cit::NodesetId::TOPIC, kTopics);
        out.addNodeSet(cit::NodesetId::JOURNAL, kVenues);
        auto& authors = *out.addGraph(cit::GraphId::ARTICLE_AUTHOR, kArticles, kAuthors);
        auto& topics = *out.addGraph(cit::GraphId::ARTICLE_TOPIC, kArticles, kTopics);
        auto& venues = *out.addGraph(cit::GraphId::ARTICLE_JOURNAL, kArticles, kVenues);
        auto& citations = *out.addGraph(cit::GraphId::ARTICLE_CITATION, kArticles, kArticles);
        std::mt19937 rng(2026);
        std::uniform_int_distribution<int> author(0, kAuthors - 1), topic(0, kTopics - 1), venue(0, kVenues - 1),
            article(0, kArticles - 1), few(1, 4), fewer(1, 3);
        for (int a = 0; a < kArticles; ++a) {
            for (int k = few(rng); k > 0; --k) authors.setEdge(a, author(rng), 1);
            for (int k = fewer(rng); k > 0; --k) topics.setEdge(a, topic(rng), 1);
            venues.setEdge(a, venue(rng), 1);
        }
        for (int k = 0; k < kCitations; ++k) citations.setEdge(article(rng), article(rng), 1);
        return out;
    }();
    return net;
}

void CitationDerivedGraphs(benchmark::State& state)
{
    const CitNetwork& input = citationInput();
    std::size_t graphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CitNetwork net = input;
        state.ResumeTiming();
        cit::DeriveNetData derive;
        for (const kvr::GraphID& id : derive.getDerivedGraphIds()) derive.createOrReplaceDerivedGraph(net, id);
        graphs = net.graphs.size();
        benchmark::DoNotOptimize(graphs);
    }
    state.counters["graphs"] = static_cast<double>(graphs);
}
BENCHMARK(CitationDerivedGraphs)->Unit(benchmark::kMillisecond);

}  // namespace
