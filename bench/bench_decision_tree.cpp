// Decision tree and random forest on a node set of 10^4 nodes with 20
// categorical attributes (the class among them). The table is also written
// to /tmp/bench_decision_tree.csv for bench_decision_tree_sklearn.py, which
// times scikit-learn's trees on its one-hot encoding (other algorithms, so
// only the order of magnitude compares).

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "kelvra/ml/random_forest.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kAttributes = 20;

std::string attributeName(int a)
{
    return std::string("a") + (a < 10 ? "0" : "") + std::to_string(a);
}

// a00 is the class: a noisy function of a01..a03; the others are random
// with 2..6 values each.
const kvr::ml::DecisionTreeNetwork& network()
{
    static const kvr::ml::DecisionTreeNetwork net = [] {
        kvr::ml::DecisionTreeNetwork n;
        auto people = n.addNodeSet(kvr::NodeSetID(kvr::Agent, "people"), kNodes);
        std::mt19937 rng(42);
        std::ofstream csv("/tmp/bench_decision_tree.csv");
        for (int a = 0; a < kAttributes; ++a) csv << (a ? "," : "") << attributeName(a);
        csv << "\n";
        for (int i = 0; i < kNodes; ++i) {
            std::vector<int> values(kAttributes);
            for (int a = 1; a < kAttributes; ++a) values[a] = static_cast<int>(rng() % (2 + a % 5));
            values[0] = rng() % 10 < 2 ? static_cast<int>(rng() % 3) : (values[1] + values[2] * values[3]) % 3;
            for (int a = 0; a < kAttributes; ++a) {
                const std::string text = "v" + std::to_string(values[a]);
                people->addNodeAttribute(
                    i, CAttribute(attributeName(a), AttributeType::CATEGORY_TEXT, true, CData(text)));
                csv << (a ? "," : "") << text;
            }
            csv << "\n";
        }
        return n;
    }();
    return net;
}

// The learners print one line per pruned branch; keep them off the report.
struct QuietStdout {
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    ~QuietStdout() { std::cout.rdbuf(saved); }
};

void DecisionTreeDepth8(benchmark::State& state)
{
    const auto& net = network();
    for (auto _ : state) {
        QuietStdout quiet;
        float accuracy = 0;
        int a = 0, b = 0;
        auto tree = kvr::ml::createDecisionTree(accuracy, a, b, 8, 0, "people_a00", net, "people", "nodeset_type");
        benchmark::DoNotOptimize(tree.get());
    }
}

void RandomForest50Trees(benchmark::State& state)
{
    const auto& net = network();
    for (auto _ : state) {
        QuietStdout quiet;
        float accuracy = 0;
        int rows = 0, count = 0;
        // Five drawn columns per split; each tree sees 10^4 / 50 rows.
        auto forest = kvr::ml::createRandomForest(accuracy, rows, count, 8, 0, 50, 4, "people_a00", net, "people",
                                                  "nodeset_type");
        benchmark::DoNotOptimize(forest.get());
    }
}

}  // namespace

BENCHMARK(DecisionTreeDepth8)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomForest50Trees)->Unit(benchmark::kMillisecond);
