#pragma once
// The engine's random number generator (32-bit Mersenne Twister MT19937) and
// the random-subset helpers that draw from the process-wide instance.

#include <cstdint>
#include <ostream>
#include <vector>

namespace kvr {
namespace random {

// MT19937 with the reference code's initialisations (single value and by
// array). Not locked: one instance is used by one thread at a time; the
// process-wide instance (CRandomInit::_rng) is guarded by CRandomInit's lock.
//
// A new instance is seeded from the system's random device (see seed()) on
// its first draw unless it was seeded explicitly before. The constructor
// itself does no work, so the process-wide instance is usable from any other
// static initialiser regardless of initialisation order.
class MersenneTwister {
public:
    static constexpr int N = 624;

    constexpr MersenneTwister() noexcept : state_{}, next_(0), left_(0), seeded_(false) {}

    // Seeds from 624 words of "/dev/urandom"; when that device cannot be read
    // completely, seeds from the clock (seedFromClock).
    void seed();
    // Seed mixed from time(nullptr), clock() and a process-wide counter, so two
    // clock seeds taken in the same second and tick still differ.
    void seedFromClock();
    // Initialisation by array with the low 32 bits of each word as key.
    void seed(const unsigned long* words, unsigned long length);
    // Single-value initialisation with s, then the state is regenerated.
    void seed(std::uint32_t s);

    // Next tempered 32-bit output.
    std::uint32_t randWord()
    {
        if (left_ == 0) refill();
        --left_;
        std::uint32_t y = state_[next_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // Next output scaled to [0, 1], both ends included.
    double rand() { return randWord() * (1.0 / 4294967295.0); }

    // Uniform integer in [0, m] by masked rejection: one output per attempt.
    std::uint32_t randInt(std::uint32_t m)
    {
        std::uint32_t mask = m;
        mask |= mask >> 1;
        mask |= mask >> 2;
        mask |= mask >> 4;
        mask |= mask >> 8;
        mask |= mask >> 16;
        std::uint32_t v;
        do {
            v = randWord() & mask;
        } while (v > m);
        return v;
    }

private:
    void initSingle(std::uint32_t s);
    void regenerate();
    void refill();

    std::uint32_t state_[N];
    int next_;  // index of the next word to temper (an index, so copies stay valid)
    int left_;  // words left before the state must be regenerated
    bool seeded_;
};

// Writes the current local time ("%d %B %Y %I:%M:%S %p") and a newline to
// standard output and returns standard output.
std::ostream& timestamp();

}  // namespace random

namespace util {

// Sets `flags` to n entries of which exactly k, chosen uniformly among all
// k-subsets, are 1 and the rest 0. Draws from the process-wide generator
// under its lock. Throws kvr_exception unless 0 <= k <= n.
void randomSubset(int n, int k, std::vector<int>& flags);

// The k positions of a uniform random k-subset of 0 .. n-1, ascending.
// Throws kvr_exception unless 0 <= k <= n.
void randomSubsetIndexed(int n, int k, std::vector<int>& indices);

}  // namespace util
}  // namespace kvr
