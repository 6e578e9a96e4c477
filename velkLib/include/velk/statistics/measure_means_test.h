#pragma once
// The measure means test: compares two meta-networks measure by measure.
// For every measure computed on both, it samples the measure on many
// perturbed copies of each network and compares the two samples with the
// t test of CMeansTest.
//
// Two perturbations: randomisation (the default), which replaces every
// graph by a uniform random graph of the same size, density, symmetry and
// diagonal setting (RandomizeNetwork); and the subset step (method
// "bootstrap"), which removes a tenth of the nodes of every node set, at
// least one (SubsetNetwork).
//
// Compiled for N = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.
// Single-threaded; the draws come from the process-wide generator.

#include <map>
#include <string>
#include <vector>

#include "kelvra/statistics/descriptive_statistics.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_script.h"
#include "velk/statistics/means_test.h"
#include "velk/statistics/randomize_network.h"

class CNetCache;

namespace velk {
namespace statistics {

// The randomizer of the measure means test: registers every graph of the
// copy, in graph-list order, each with a uniform generator.
template <class N>
class RandomizeNetwork : public CRandomizeNetworkT<N> {
public:
    using typename CRandomizeNetworkT<N>::Graph;
    using typename CRandomizeNetworkT<N>::Generator;

    explicit RandomizeNetwork(const N& network);
    ~RandomizeNetwork() override = default;

    // A new CUniformGraphT with the graph type's node sets; every other
    // parameter waits for setRandomGeneratorProperties.
    Generator* allocateRandomGenerator(const Graph& graph) const override;
};

// The subset step: removes n / 10 (at least one) nodes at random from every
// node set of n nodes, and with them their rows and columns in every graph.
// A node set without nodes is left alone.
template <class N>
class SubsetNetwork {
public:
    void run(N& network) const;
};

// Orders measure keys by id, then by input, so that one measure computed on
// two graphs (or with two parameter sets) keeps two samples and two results.
struct MeasureKeyInputLess {
    bool operator()(const MeasureKey& a, const MeasureKey& b) const;
};

template <class N>
class MeasureMeansTestAlgorithm {
public:
    // The sample of one measure on one network.
    class MeasureValue : public CRunningStatistics {
    public:
        // Adds the mean of the values (float sum over the count) as one
        // value; an empty list adds 0.
        void add(const std::vector<float>& values);
    };

    // Fills a working network with the next perturbed copy of a network.
    class Perturber {
    public:
        // mode 0 randomises, 1 runs the subset step; the randomizer and its
        // generators are built in both modes.
        Perturber(const N& network, int mode);
        void next(N& out);

    private:
        RandomizeNetwork<N> randomizer_;
        SubsetNetwork<N> subset_;
        const N& network_;
        int mode_;
    };

    using Samples = std::map<MeasureKey, MeasureValue, MeasureKeyInputLess>;
    using Results = std::map<MeasureKey, CMeansTest::Result, MeasureKeyInputLess>;

    explicit MeasureMeansTestAlgorithm(const CMeasureScript& measureScript);
    virtual ~MeasureMeansTestAlgorithm() = default;

    // bootstrap = the text equals "bootstrap" ignoring ASCII case.
    void setMethod(const std::string& method);
    // Tests the measures cached in both caches on perturbed copies of their networks.
    void run(const CNetCache& first, const CNetCache& second);
    // Empties results, samples both networks, then tests the samples.
    void run(const N& first, const N& second);
    // Appends every key of the first cache's store (in store order) that the
    // second cache holds for the same id and input.
    void addMeasures(const CNetCache& first, const CNetCache& second);
    // iterations times: perturb, build a fresh cache on the copy, sample.
    void computeMeasureValues(const N& network, Samples& samples);
    // For every key of measureKeys in order: its sample (created empty when
    // new), then computeMeasure.
    void computeMeasures(CNetCache& cache, Samples& samples);
    // Adds the cache's value of the key to the sample: the mean of the node
    // values divided by their scale, else the graph-level value divided by
    // its scale (raw when the scale is 0); nothing when the computation fails.
    virtual void computeMeasure(CNetCache& cache, const MeasureKey& key, MeasureValue& value);
    // One t test per key found in both sample maps, first minus second.
    void testMeasureValues(const Samples& first, const Samples& second, Results& out) const;

    const CMeasureScript& measureScript;
    bool bootstrap = false;
    int iterations = 100;
    std::vector<MeasureKey> measureKeys;
    Results results;
};

}  // namespace statistics
}  // namespace velk
