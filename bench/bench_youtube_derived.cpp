// The eleven video-service derived graphs of a generated network of 10^5
// comments, 2·10^4 commenters, 5,000 videos and 3·10^4 words, with 500
// channels, 20 categories and 10 social-media sites; each comment is on one
// video by one commenter and has 1 to 8 words, each video one channel and
// one category, each channel 0 to 2 sites. bench_youtube_derived_scipy.py
// draws the same network with the same generator and times the same
// products with scipy.sparse; the counters "links" and "sum" (every derived
// graph's stored entries and the sum of their values) are the figures it
// prints to compare.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "velk/derived/data_schema_youtube.h"

namespace {

namespace ytb = velk::reports::youtube;
using YtbNetwork = velk::DerivedDataNetwork;

constexpr int kComments = 100000;
constexpr int kCommenters = 20000;
constexpr int kVideos = 5000;
constexpr int kWords = 30000;
constexpr int kChannels = 500;
constexpr int kCategories = 20;
constexpr int kSites = 10;

// A 64-bit linear congruential generator (Knuth's MMIX constants); a draw
// in [0, n) scales its top 32 bits. Simple enough to repeat in Python.
class Draws {
public:
    int operator()(int n)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>(((state_ >> 32) * static_cast<std::uint64_t>(n)) >> 32);
    }

private:
    std::uint64_t state_ = 2026;
};

const YtbNetwork& youTubeInput()
{
    static const YtbNetwork net = [] {
        YtbNetwork out;
        out.addNodeSet(ytb::NodesetId::VIDEO, kVideos);
        out.addNodeSet(ytb::NodesetId::CHANNEL, kChannels);
        out.addNodeSet(ytb::NodesetId::CATEGORY, kCategories);
        out.addNodeSet(ytb::NodesetId::COMMENT, kComments);
        out.addNodeSet(ytb::NodesetId::COMMENTER, kCommenters);
        out.addNodeSet(ytb::NodesetId::WORD, kWords);
        out.addNodeSet(ytb::NodesetId::SOCIAL_MEDIA, kSites);
        auto& vc = *out.addGraph(ytb::GraphId::VIDEO_CHANNEL, kVideos, kChannels);
        auto& vg = *out.addGraph(ytb::GraphId::VIDEO_CATEGORY, kVideos, kCategories);
        auto& cv = *out.addGraph(ytb::GraphId::COMMENT_VIDEO, kComments, kVideos);
        auto& cc = *out.addGraph(ytb::GraphId::COMMENT_COMMENTER, kComments, kCommenters);
        auto& cw = *out.addGraph(ytb::GraphId::COMMENT_WORD, kComments, kWords);
        auto& cs = *out.addGraph(ytb::GraphId::CHANNEL_SOCIAL_MEDIA, kChannels, kSites);
        Draws draw;
        for (int v = 0; v < kVideos; ++v) {
            vc.setEdge(v, draw(kChannels), 1);
            vg.setEdge(v, draw(kCategories), 1);
        }
        for (int c = 0; c < kComments; ++c) {
            cv.setEdge(c, draw(kVideos), 1);
            cc.setEdge(c, draw(kCommenters), 1);
            for (int k = 1 + draw(8); k > 0; --k) cw.setEdge(c, draw(kWords), 1);
        }
        for (int ch = 0; ch < kChannels; ++ch)
            for (int k = draw(3); k > 0; --k) cs.setEdge(ch, draw(kSites), 1);
        return out;
    }();
    return net;
}

void YouTubeDerivedGraphs(benchmark::State& state)
{
    const YtbNetwork& input = youTubeInput();
    std::size_t graphs = 0;
    double links = 0;
    double sum = 0;
    YtbNetwork net;
    for (auto _ : state) {
        state.PauseTiming();
        net = input;
        state.ResumeTiming();
        ytb::DeriveNetData derive;
        for (const kvr::GraphID& id : derive.getDerivedGraphIds())
            derive.createOrReplaceDerivedGraph(net, id);
        graphs = net.graphs.size();
        benchmark::DoNotOptimize(graphs);
        state.PauseTiming();
        links = 0;
        sum = 0;
        for (const kvr::GraphID& id : derive.getDerivedGraphIds()) {
            const auto g = net.getGraph(id, false);
            if (g == net.graphs.end()) continue;
            for (int r = 0; r < g->rows(); ++r) {
                const auto& row = g->edges.row(r);
                links += static_cast<double>(row.size());
                for (std::size_t p = 0; p < row.size(); ++p) sum += row.value(p);
            }
        }
        state.ResumeTiming();
        // The derived graphs are freed in the timed part, as the peer's
        // results are; the copy of the input is not.
        derive.clearDerivedData(net);
    }
    state.counters["graphs"] = static_cast<double>(graphs);
    state.counters["links"] = links;
    state.counters["sum"] = sum;
}
BENCHMARK(YouTubeDerivedGraphs)->Unit(benchmark::kMillisecond);

}  // namespace
