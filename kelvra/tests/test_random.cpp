/*
 * Compares the generator, the draws built on it, the subset pickers and the weighted sample space
 * with sequences computed independently by Python, numpy and std::mt19937. CRandomInit keeps one
 * static generator that the tests share, so a test that depends on exact values or frequencies
 * calls RandomReseed first, and from there the order and number of draws decide the result. Code
 * that reads _rng directly holds a CRandomInit::Lock while doing so. The frequency tests also
 * start from fixed seeds, so their tolerances are met or missed the same way on each run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/python_runner.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/random.h"
#include "kelvra/random_init.h"

namespace {

using kvr::random::MersenneTwister;

// Runs a Python snippet with Debian's interpreter and returns the
// whitespace-separated integers it prints.
std::vector<std::uint32_t> python(const std::string& script)
{
    std::vector<std::uint32_t> out;
    std::istringstream text(test_support::runPython(script));
    // Extraction stops at the first token that is not a number, so a script that fails gives a
    // short or empty vector. Callers therefore check the size before they index.
    for (unsigned long long v; text >> v;) out.push_back(static_cast<std::uint32_t>(v));
    return out;
}

// Python's random.seed(int) runs the reference init_by_array on the 32-bit
// words of the integer, least significant first, and getrandbits(32) returns
// the raw tempered output: the reference MT19937 by array.
std::vector<std::uint32_t> pythonByArray(int count)
{
    // The lowest 32 bits hold 0x123 and the highest 0x456, so the words come out as 0x123, 0x234,
    // 0x345, 0x456, the same key the test passes to seed().
    return python(
        "import random\n"
        "r = random.Random((0x456 << 96) | (0x345 << 64) | (0x234 << 32) | 0x123)\n"
        "print(\" \".join(str(r.getrandbits(32)) for _ in range(" +
        std::to_string(count) + ")))");
}

// numpy's legacy RandomState(int) seeds with the reference single-value
// init_genrand; random_raw gives the raw 32-bit outputs. One interpreter run
// for all seeds, their sequences concatenated.
std::vector<std::uint32_t> pythonSingle(const std::vector<unsigned long>& seeds, int count)
{
    std::string list;
    // Python accepts the trailing comma this leaves in the list. With count outputs per seed, the
    // sequence of seed k starts at index k * count of the result.
    for (unsigned long s : seeds) list += std::to_string(s) + ",";
    return python(
        "import numpy as np\n"
        "for s in [" +
        list +
        "]:\n"
        "    r = np.random.RandomState(s)\n"
        "    print(\" \".join(str(int(v)) for v in r._bit_generator.random_raw(" +
        std::to_string(count) + ")))");
}

// The standard library's mt19937 seeded with one value is the reference
// single-value initialisation too: an independent source of reference words
// for the draws built on top of the generator.
std::vector<std::uint32_t> referenceWords(std::uint32_t seed, int count)
{
    std::mt19937 ref(seed);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(ref()));
    return out;
}

TEST(MersenneTwister, InitByArrayMatchesReference)
{
    const int count = 2000;  // crosses three regenerations of the 624-word state
    const std::vector<std::uint32_t> expected = pythonByArray(count);
    // Fatal on purpose: the iterator arithmetic and the indexing below need all 2000 words to be
    // there.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(count));
    // The first outputs published with the reference code (mt19937ar.out).
    EXPECT_THAT(std::vector<std::uint32_t>(expected.begin(), expected.begin() + 5),
                ::testing::ElementsAre(1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u));

    const unsigned long key[] = {0x123, 0x234, 0x345, 0x456};
    MersenneTwister mt;
    mt.seed(key, 4);
    for (int i = 0; i < count; ++i) ASSERT_EQ(mt.randWord(), expected[i]) << "output " << i;

    // rand() is the same output divided by 2^32 - 1.
    mt.seed(key, 4);
    // Word 0 maps to 0.0 and word 4294967295 to exactly 1.0, so both ends belong to the range. The
    // comparison is exact, and multiplying by a rounded reciprocal instead of dividing could fail
    // it in the last bit.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(mt.rand(), expected[i] / 4294967295.0);
}

TEST(MersenneTwister, KeyWordsUseLow32BitsOnly)
{
    const unsigned long a[] = {0x123, 0x234};
    // Bits 40 and 63 lie above the low 32, so these keys equal those in a once cut to 32 bits. The
    // shifts need a 64-bit unsigned long.
    const unsigned long b[] = {0x123 | (7ul << 40), 0x234 | (1ul << 63)};
    MersenneTwister x, y;
    x.seed(a, 2);
    y.seed(b, 2);
    // 700 outputs go past the 624-word state, so a difference that shows only after a regeneration
    // is caught as well.
    for (int i = 0; i < 700; ++i) ASSERT_EQ(x.randWord(), y.randWord());
}

TEST(MersenneTwister, UnseededInstanceSeedsItselfFromTheDevice)
{
    MersenneTwister a, b;
    std::vector<std::uint32_t> va, vb;
    // Four words are 128 bits, so two independently seeded generators agreeing on all of them by
    // chance is out of the question in practice.
    for (int i = 0; i < 4; ++i) {
        va.push_back(a.randWord());
        vb.push_back(b.randWord());
    }
    EXPECT_NE(va, vb);
}

TEST(MersenneTwister, ClockSeedsInTheSameTickDiffer)
{
    MersenneTwister a, b;
    // The two calls follow each other so closely that the clock can read the same for both; the
    // seed has to depend on something besides the time.
    a.seedFromClock();
    b.seedFromClock();
    EXPECT_NE(std::make_pair(a.randWord(), a.randWord()), std::make_pair(b.randWord(), b.randWord()));
}

TEST(MersenneTwister, TimestampFormat)
{
    testing::internal::CaptureStdout();
    kvr::random::timestamp();
    const std::string text = testing::internal::GetCapturedStdout();
    // regex_match must cover the whole output, so the closing newline is required and nothing may
    // follow it.
    EXPECT_TRUE(std::regex_match(text, std::regex("\\d{2} [A-Za-z]+ \\d{4} \\d{2}:\\d{2}:\\d{2} (AM|PM)\n")))
        << text;
}

TEST(CRandomInit, ReseedMatchesReferenceSingleValueSeed)
{
    // 0 and 4294967295 are the two ends of the 32-bit seed range.
    const std::vector<unsigned long> seeds = {5489ul, 0ul, 4294967295ul};
    const int count = 1300;  // crosses two regenerations
    const std::vector<std::uint32_t> expected = pythonSingle(seeds, count);
    ASSERT_EQ(expected.size(), seeds.size() * count);
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        CRandomInit::RandomReseed(static_cast<long>(seeds[k]));
        // Needed because _rng is read directly below. The lock ends with each pass, before the
        // next RandomReseed.
        CRandomInit::Lock lock;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(CRandomInit::_rng.randWord(), expected[k * count + i])
                << "seed " << seeds[k] << " output " << i;
    }
    // Seeds that agree in their low 32 bits give the same sequence.
    CRandomInit::RandomReseed(5489L + (1L << 32));
    // The low 32 bits of 5489 + 2^32 are 5489, the first seed in the list, so its words are
    // expected[0] onwards.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CRandomInit::Rand(), expected[i] / 4294967295.0);
    EXPECT_TRUE(CRandomInit::_bInitialized);
}

TEST(CRandomInit, ConstructionAfterReseedKeepsTheSequence)
{
    const std::vector<std::uint32_t> expected = referenceWords(77, 4);
    CRandomInit::RandomReseed(77);
    // Neither constructor may seed again once RandomReseed has run, not even the one given 12345;
    // otherwise the draws below would leave the sequence of seed 77.
    CRandomInit a;
    CRandomInit b(12345);
    CSampleSpace<int, double> space;  // holds a CRandomInit as well
    for (std::uint32_t e : expected) EXPECT_EQ(CRandomInit::Rand(), e / 4294967295.0);
}

TEST(CRandomInit, RandomIntUsesMaskedRejection)
{
    const std::vector<std::uint32_t> words = referenceWords(2024, 200);
    ASSERT_EQ(words.size(), 200u);
    // Expected draws worked from the reference words: range 0..9 has mask 15,
    // masked values above 9 are thrown away.
    std::vector<int> expected;
    std::size_t used = 0;
    for (int d = 0; d < 20; ++d) {
        std::uint32_t v;
        // A word whose low four bits are 12 is skipped, and one with 7 gives 107. used counts the
        // rejected words too, which fixes the generator's position after the 20 draws.
        do v = words[used++] & 15u;
        while (v > 9);
        expected.push_back(static_cast<int>(v) + 100);
    }
    CRandomInit::RandomReseed(2024);
    std::vector<int> got;
    for (int d = 0; d < 20; ++d) got.push_back(CRandomInit::RandomInt(100, 109));
    EXPECT_EQ(got, expected);

    // A one-value range returns it and still consumes one output.
    EXPECT_EQ(CRandomInit::RandomInt(7, 7), 7);
    CRandomInit::Lock lock;
    // The 20 draws took words[0] to words[used - 1] and the one-value draw took words[used], so
    // this is the next one.
    EXPECT_EQ(CRandomInit::_rng.randWord(), words[used + 1]);
}

TEST(CRandomInit, RandomIntFullIntRange)
{
    CRandomInit::RandomReseed(3);
    const std::vector<std::uint32_t> words = referenceWords(3, 5);
    // The span is 2^32 - 1, so the mask keeps all bits and nothing is rejected: word 0 gives
    // INT_MIN and word 4294967295 gives INT_MAX. The sum is made in 64 bits because it would
    // overflow an int.
    for (std::uint32_t w : words)
        EXPECT_EQ(CRandomInit::RandomInt(INT_MIN, INT_MAX),
                  static_cast<int>(static_cast<std::int64_t>(INT_MIN) + w));
}

TEST(CRandomInit, NormalPolarMethod)
{
    CRandomInit::RandomReseed(11);
    EXPECT_EQ(CRandomInit::Normal(3.5, 0.0), 3.5);

    // First deviate worked by hand from the reference words of seed 11.
    const std::vector<std::uint32_t> w = referenceWords(11, 40);
    std::size_t i = 0;
    double x, s;
    do {
        // x takes the first word of each pair and y the second; swapping them would give another
        // deviate. Points outside the unit circle are drawn again, as are those almost at its
        // centre, where log(s) / s has no finite value at s = 0.
        x = 2.0 * (w[i] / 4294967295.0) - 1.0;
        const double y = 2.0 * (w[i + 1] / 4294967295.0) - 1.0;
        i += 2;
        s = x * x + y * y;
    } while (s >= 1.0 || s < 1e-30);
    // Restarts the sequence so that Normal begins at w[0], as the loop above did.
    CRandomInit::RandomReseed(11);
    EXPECT_DOUBLE_EQ(CRandomInit::Normal(10.0, 2.0), 10.0 + x * std::sqrt(-2.0 * std::log(s) / s) * 2.0);

    // Sample moments of many deviates.
    const int n = 20000;
    double sum = 0, sumSq = 0;
    for (int k = 0; k < n; ++k) {
        const double v = CRandomInit::Normal(1.0, 2.0);
        sum += v;
        sumSq += v * v;
    }
    const double mean = sum / n;
    const double sd = std::sqrt(sumSq / n - mean * mean);
    EXPECT_NEAR(mean, 1.0, 0.06);  // 4 standard errors
    // The standard error of the deviation is about 2 / sqrt(2 * 20000) = 0.01, so this allows five
    // of them.
    EXPECT_NEAR(sd, 2.0, 0.05);
}

TEST(CRandomInit, ConcurrentDrawsConsumeTheSequenceExactlyOnce)
{
    const int threads = 4, perThread = 1000;
    const std::vector<std::uint32_t> words = referenceWords(99, threads * perThread + 1);
    ASSERT_EQ(words.size(), static_cast<std::size_t>(threads * perThread + 1));
    CRandomInit::RandomReseed(99);
    // Sized before the threads start, so the outer vector never reallocates under them, and each
    // thread appends only to its own element.
    std::vector<std::vector<int>> drawn(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&drawn, t] {
            for (int k = 0; k < perThread; ++k) drawn[t].push_back(CRandomInit::RandomInt(0, INT_MAX));
        });
    for (auto& th : pool) th.join();
    // Range 0..2^31-1 never rejects: each draw is one output's low 31 bits.
    std::multiset<int> got, expected;
    // Which thread gets which word is not fixed, so the draws are compared as multisets: a word
    // used twice or lost shows up, the order does not matter.
    for (const auto& d : drawn) got.insert(d.begin(), d.end());
    for (int k = 0; k < threads * perThread; ++k) expected.insert(static_cast<int>(words[k] & 0x7FFFFFFFu));
    EXPECT_EQ(got, expected);
    // The extra word, words[4000], comes next only if the threads consumed exactly 4000 outputs.
    EXPECT_EQ(CRandomInit::Rand(), words.back() / 4294967295.0);
}

TEST(RandomSubset, EdgeSizesAndShape)
{
    CRandomInit::RandomReseed(5);
    // Starts with the wrong size and values to show that the result replaces the old contents.
    // randomSubset fills n flags of 0 or 1, while randomSubsetIndexed lists the k chosen indices
    // in ascending order.
    std::vector<int> v{9, 9};
    kvr::util::randomSubset(5, 0, v);
    EXPECT_EQ(v, std::vector<int>(5, 0));
    kvr::util::randomSubset(5, 5, v);
    EXPECT_EQ(v, std::vector<int>(5, 1));
    kvr::util::randomSubsetIndexed(5, 5, v);
    EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 4}));
    kvr::util::randomSubsetIndexed(0, 0, v);
    EXPECT_TRUE(v.empty());
    for (int round = 0; round < 50; ++round) {
        kvr::util::randomSubsetIndexed(10, 3, v);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_TRUE(v[0] < v[1] && v[1] < v[2] && v[0] >= 0 && v[2] <= 9);
        kvr::util::randomSubset(10, 4, v);
        EXPECT_EQ(std::count(v.begin(), v.end(), 1), 4);
        EXPECT_EQ(v.size(), 10u);
    }
}

TEST(RandomSubset, RejectsBadSizes)
{
    std::vector<int> v{1, 2, 3};
    // In turn: a negative subset size, a subset larger than the set, and a negative set size. The
    // output vector must survive all of these calls unchanged.
    for (auto nk : {std::make_pair(5, -1), std::make_pair(5, 6), std::make_pair(-1, 0)}) {
        EXPECT_THROW(kvr::util::randomSubset(nk.first, nk.second, v), kvr_exception);
        EXPECT_THROW(kvr::util::randomSubsetIndexed(nk.first, nk.second, v), kvr_exception);
    }
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
}

TEST(RandomSubset, EverySubsetEquallyLikely)
{
    CRandomInit::RandomReseed(8);
    std::map<std::vector<int>, int> counts;
    const int n = 6000;
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
        kvr::util::randomSubsetIndexed(4, 2, v);
        // The indices are ascending, so each subset has a single form as a key: {0, 2} never also
        // appears as {2, 0}.
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);                                   // C(4, 2)
    for (const auto& c : counts) EXPECT_NEAR(c.second, 1000, 130);  // ~5 standard deviations
}

TEST(CSampleSpace, EmptyAndWeightErrors)
{
    CSampleSpace<int, double> space;
    try {
        space.randomSample();
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "randomSample() : sample space is empty");
    }
    space.populateAsZeroBasedIndices(3);
    space.setWeight(1, 2.5);
    try {
        // A refused weight must leave both the element and the running total as they were, which
        // the checks after the handler confirm.
        space.setWeight(0, -0.5);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Sample space weight must be non-negative.");
    }
    EXPECT_EQ(space.totalWeight, 2.5);
    EXPECT_EQ(space.elements[0].weight, 0.0);
    EXPECT_THROW(space.setWeight(3, 1.0), kvr_exception);
    // Setting a weight replaces the old one, so the total drops from 2.5 to 0 instead of staying.
    space.setWeight(1, 0.0);
    EXPECT_EQ(space.totalWeight, 0.0);

    // populate replaces earlier contents, dropping pairs beyond n.
    space.setWeight(2, 4.0);
    space.populateAsZeroBasedIndices(2);
    ASSERT_EQ(space.elements.size(), 2u);
    EXPECT_EQ(space.totalWeight, 0.0);
    EXPECT_EQ(space.elements[1].element, 1);
    EXPECT_EQ(space.elements[1].weight, 0.0);
}

TEST(CSampleSpace, DrawsInProportionToWeight)
{
    CRandomInit::RandomReseed(21);
    CSampleSpace<int, double> space;
    space.populateAsZeroBasedIndices(3);
    std::vector<int> uniform(3, 0);
    // All weights are still zero after populating, and the draw is then uniform: about 1000 for
    // each index, with a standard deviation near 26. at() throws if an index is out of range.
    for (int i = 0; i < 3000; ++i) ++uniform.at(space.randomSample());
    for (int c : uniform) EXPECT_NEAR(c, 1000, 130);

    space.populateAsZeroBasedIndices(4);
    const double weights[] = {0, 2, 0, 1};
    for (int i = 0; i < 4; ++i) space.setWeight(i, weights[i]);
    EXPECT_EQ(space.totalWeight, 3.0);
    std::vector<int> counts(4, 0);
    for (int i = 0; i < 6000; ++i) ++counts.at(space.randomSample());
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    // Weight 2 of 3 expects 4000 of 6000 draws with a standard deviation near 37, so 200 is more
    // than five of them.
    EXPECT_NEAR(counts[1], 4000, 200);
    EXPECT_NEAR(counts[3], 2000, 200);
}

TEST(CSampleSpace, DrawBeyondTheSumStopsOnTheLastWeightedPair)
{
    // The caller's total exceeds the weights (e.g. after its own bookkeeping):
    // draws past the sum land on the last pair of positive weight.
    CRandomInit::RandomReseed(4);
    CSampleSpace<int, double> space;
    space.elements = {{10, 0.0}, {11, 1.0}, {12, 0.0}};
    space.totalWeight = 10.0;
    // The result is the position 1, not the element value 11 stored there. The zero-weight pair
    // after it must not be picked even though it is the last one.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(space.randomSample(), 1);
}

}  // namespace
