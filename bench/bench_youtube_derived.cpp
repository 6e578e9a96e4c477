// The eleven video-service derived graphs of a generated network of 10^5
// comments, 2·10^4 commenters, 5,000 videos and 3·10^4 words, with 500
// channels, 20 categories and 10 social-media sites; each comment is on one
// video by one commenter and has 1 to 8 words, each video one channel and
// one category, each channel 0 to 2 sites. bench_youtube_derived_scipy.py
// times the same products with scipy.sparse on the same machine.

#include <benchmark/benchmark.h>

#include <random>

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
        std::mt19937 rng(2026);
        std::uniform_int_distribution<int> video(0, kVideos - 1), commenter(0, kCommenters - 1),
            word(0, kWords - 1), channel(0, kChannels - 1), category(0, kCategories - 1), site(0, kSites - 1),
            words(1, 8), sites(0, 2);
        for (int v = 0; v < kVideos; ++v) {
            vc.setEdge(v, channel(rng), 1);
            vg.setEdge(v, category(rng), 1);
        }
        for (int c = 0; c < kComments; ++c) {
            cv.setEdge(c, video(rng), 1);
            cc.setEdge(c, commenter(rng), 1);
            for (int k = words(rng); k > 0; --k) cw.setEdge(c, word(rng), 1);
        }
        for (int ch = 0; ch < kChannels; ++ch)
            for (int k = sites(rng); k > 0; --k) cs.setEdge(ch, site(rng), 1);
        return out;
    }();
    return net;
}

void YouTubeDerivedGraphs(benchmark::State& state)
{
    const YtbNetwork& input = youTubeInput();
    std::size_t graphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        YtbNetwork net = input;
        state.ResumeTiming();
        ytb::DeriveNetData derive;
        for (const kvr::GraphID& id : derive.getDerivedGraphIds())
            derive.createOrReplaceDerivedGraph(net, id);
        graphs = net.graphs.size();
        benchmark::DoNotOptimize(graphs);
    }
    state.counters["graphs"] = static_cast<double>(graphs);
}
BENCHMARK(YouTubeDerivedGraphs)->Unit(benchmark::kMillisecond);

}  // namespace
