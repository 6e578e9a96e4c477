/*
 * Implements the seeding and block regeneration of a Mersenne Twister, a console time stamp, and
 * random subsets drawn from the shared generator. Each way of seeding fills the state array,
 * regenerates it once and marks the generator seeded, so that a refill on an unseeded generator
 * seeds it first and later refills only regenerate. The subset functions hold the shared
 * generator's lock while they draw.
 */
#include "kelvra/random.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <utility>

#include "kelvra/kvr_exception.h"
#include "kelvra/random_init.h"

namespace kvr {
namespace random {

namespace {

constexpr int M = 397;
constexpr std::uint32_t MATRIX_A = 0x9908B0DFu;
constexpr std::uint32_t UPPER_MASK = 0x80000000u;
constexpr std::uint32_t LOWER_MASK = 0x7FFFFFFFu;

// Distinguishes clock seeds taken within one second and one clock tick.
std::atomic<unsigned> clockSeedCounter{0};

// A base-257 polynomial over the bytes that wraps modulo 2^64; every byte position gets a
// different multiplier, so equal bytes in different places hash differently.
template <class T>
std::uint64_t hashBytes(const T& value)
{
    // The value's 8 bytes from the least significant; wider or narrower clock
    // types are widened to 64 bits first.
    std::uint64_t bits = static_cast<std::uint64_t>(value);
    std::uint64_t h = 0;
    for (int i = 0; i < 8; ++i) h = h * 257 + ((bits >> (8 * i)) & 0xFFu);
    return h;
}

inline std::uint32_t twist(std::uint32_t u, std::uint32_t v)
{
    std::uint32_t y = (u & UPPER_MASK) | (v & LOWER_MASK);
    return (y >> 1) ^ ((v & 1u) ? MATRIX_A : 0u);
}

}  // namespace

void MersenneTwister::initSingle(std::uint32_t s)
{
    state_[0] = s;
    for (int i = 1; i < N; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
}

// Rewrites the state in place, so the order of the loops matters. The first loop reads words M
// ahead that are still old; the second reads words N - M back that this pass has already replaced.
// The last word pairs with the new state_[0].
void MersenneTwister::regenerate()
{
    int k = 0;
    for (; k < N - M; ++k) state_[k] = state_[k + M] ^ twist(state_[k], state_[k + 1]);
    for (; k < N - 1; ++k) state_[k] = state_[k + (M - N)] ^ twist(state_[k], state_[k + 1]);
    state_[N - 1] = state_[M - 1] ^ twist(state_[N - 1], state_[0]);
    next_ = 0;
    left_ = N;
}

void MersenneTwister::refill()
{
    if (!seeded_)
        seed();
    else
        regenerate();
}

void MersenneTwister::seed(std::uint32_t s)
{
    initSingle(s);
    regenerate();
    seeded_ = true;
}

void MersenneTwister::seed(const unsigned long* words, unsigned long length)
{
    initSingle(19650218u);
    int i = 1;
    unsigned long j = 0;
    // Runs max(N, length) rounds, so each key word is mixed in and each state word after the first
    // is touched. With length 0 the key is 0 and words is not read.
    for (unsigned long k = (N > length ? N : length); k; --k) {
        std::uint32_t key = length ? static_cast<std::uint32_t>(words[j] & 0xFFFFFFFFul) : 0u;
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525u)) + key +
                    static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            // The next round reads state_[i - 1] with i back at 1, so the last word has to be
            // carried to the front.
            state_[0] = state_[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = N - 1; k; --k) {
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941u)) -
                    static_cast<std::uint32_t>(i);
        ++i;
        if (i >= N) {
            state_[0] = state_[N - 1];
            i = 1;
        }
    }
    // Sets the top bit, so the state cannot be all zero, from which the recurrence would never
    // leave.
    state_[0] = 0x80000000u;
    regenerate();
    seeded_ = true;
}

void MersenneTwister::seedFromClock()
{
    std::uint64_t h1 = hashBytes(std::time(nullptr));
    std::uint64_t h2 = hashBytes(std::clock());
    std::uint64_t s = (h1 + clockSeedCounter.fetch_add(1)) ^ h2;
    seed(static_cast<std::uint32_t>(s & 0xFFFFFFFFu));
}

void MersenneTwister::seed()
{
    unsigned long words[N];
    bool ok = false;
    if (std::FILE* f = std::fopen("/dev/urandom", "rb")) {
        ok = std::fread(words, sizeof(words[0]), N, f) == static_cast<std::size_t>(N);
        std::fclose(f);
    }
    // A short read leaves part of words unset, so the array is used only when all N items arrived.
    if (ok)
        seed(words, N);
    else
        seedFromClock();
}

std::ostream& timestamp()
{
    char buffer[40];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    std::size_t n = 0;
    if (localtime_r(&now, &local) != nullptr)
        n = std::strftime(buffer, sizeof buffer, "%d %B %Y %I:%M:%S %p", &local);
    // n stays 0 when the conversion fails or the text does not fit; then just the line end is
    // written and the buffer is not read.
    std::cout.write(buffer, static_cast<std::streamsize>(n));
    std::cout << std::endl;
    return std::cout;
}

}  // namespace random

namespace util {

// A shuffle cut off after k swaps: each of the k leading ones moves to a random place at or after
// its own. For n = 4, k = 2, draws of 2 and 2 turn 1100 into 0110 and then 0011. Sizes outside 0
// .. n throw before flags changes.
void randomSubset(int n, int k, std::vector<int>& flags)
{
    if (n < 0 || k < 0 || k > n)
        throw kvr_exception("randomSubset: subset size " + std::to_string(k) + " is outside 0 .. " +
                            std::to_string(n));
    flags.assign(static_cast<std::size_t>(n), 0);
    std::fill(flags.begin(), flags.begin() + k, 1);
    CRandomInit::Lock lock;
    for (int i = 0; i < k; ++i) {
        int j = static_cast<int>(CRandomInit::_rng.randInt(static_cast<std::uint32_t>(n - 1 - i)));
        std::swap(flags[i], flags[i + j]);
    }
}

// Compacts the flags into ascending positions in place. out never passes i, so a write cannot
// destroy a flag that is still to be read: 0,1,0,1 becomes 1,3.
void randomSubsetIndexed(int n, int k, std::vector<int>& indices)
{
    randomSubset(n, k, indices);
    int out = 0;
    for (int i = 0; i < n; ++i)
        if (indices[i] != 0) indices[out++] = i;
    indices.resize(static_cast<std::size_t>(k));
}

}  // namespace util
}  // namespace kvr
