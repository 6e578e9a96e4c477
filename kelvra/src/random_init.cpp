/*
 * Owns the process-wide random generator with its lock, and draws integers, uniform and normal
 * values and weighted samples from it. Constructing a CRandomInit seeds the generator at most
 * once, while RandomReseed replaces the sequence at any time. The drawing functions take the same
 * recursive lock, so a caller can hold it around several draws to keep them contiguous.
 */
#include "kelvra/random_init.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "kelvra/kvr_exception.h"

// Constant-initialised (constexpr constructor), so usable from any static
// initialiser; it seeds itself from the random device on its first draw.
kvr::random::MersenneTwister CRandomInit::_rng;
bool CRandomInit::_bInitialized = false;

std::recursive_mutex& CRandomInit::mutex()
{
    // Created on first use, so static initialisers in other translation units can lock it whatever
    // their order. It is recursive because callers that already hold the lock call functions that
    // take it again.
    static std::recursive_mutex m;
    return m;
}

// The first seed wins: after this or RandomReseed has run, further calls change nothing. A draw
// does not set the flag, so the first construction after plain draws still reseeds.
void CRandomInit::seedOnce(long seed)
{
    Lock lock;
    if (_bInitialized) return;
    _rng.seed(static_cast<std::uint32_t>(static_cast<unsigned long>(seed) & 0xFFFFFFFFul));
    _bInitialized = true;
}

CRandomInit::CRandomInit()
{
    seedOnce(static_cast<long>(std::time(nullptr)));
}

CRandomInit::CRandomInit(long seed)
{
    seedOnce(seed);
}

void CRandomInit::RandomReseed(long seed)
{
    Lock lock;
    _rng.seed(static_cast<std::uint32_t>(static_cast<unsigned long>(seed) & 0xFFFFFFFFul));
    _bInitialized = true;
}

int CRandomInit::RandomInt(int lo, int hi)
{
    // The difference is taken in 64 bits because hi - lo can exceed an int: the full int range
    // gives 4294967295, which still fits the unsigned argument. Needs lo <= hi; both ends can be
    // drawn.
    const std::int64_t range = static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo);
    Lock lock;
    const std::uint32_t v = _rng.randInt(static_cast<std::uint32_t>(range));
    return static_cast<int>(static_cast<std::int64_t>(lo) + v);
}

double CRandomInit::Normal(double mean, double sd)
{
    Lock lock;
    double x, y, s;
    // Marsaglia's polar method: points outside the unit circle are rejected, and so are those too
    // near the centre, where log(s) / s would blow up. The lock keeps each x and y pair together
    // in the sequence.
    do {
        x = 2.0 * _rng.rand() - 1.0;
        y = 2.0 * _rng.rand() - 1.0;
        s = x * x + y * y;
    } while (s >= 1.0 || s < 1e-30);
    return mean + x * std::sqrt(-2.0 * std::log(s) / s) * sd;
}

double CRandomInit::Rand()
{
    Lock lock;
    return _rng.rand();
}

template <class E, class W>
void CSampleSpace<E, W>::setWeight(int index, const W& weight)
{
    if (weight < 0) throw kvr_exception("Sample space weight must be non-negative.");
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size())
        throw kvr_exception("Sample space position " + std::to_string(index) + " is out of range (size " +
                            std::to_string(elements.size()) + ")");
    Element& e = elements[static_cast<std::size_t>(index)];
    // Kept up to date by difference: weights 2 and 3 total 5, and setting the second to 1 gives (5
    // - 3) + 1 = 3.
    totalWeight = (totalWeight - e.weight) + weight;
    e.weight = weight;
}

template <class E, class W>
void CSampleSpace<E, W>::populateAsZeroBasedIndices(int n)
{
    if (n < 0) throw kvr_exception("Sample space size must be non-negative: " + std::to_string(n));
    elements.resize(static_cast<std::size_t>(n));
    // Every weight starts at 0, and until one is set randomSample() draws all positions with equal
    // chance.
    for (int i = 0; i < n; ++i) elements[static_cast<std::size_t>(i)] = Element{static_cast<E>(i), W(0)};
    totalWeight = W(0);
}

template <class E, class W>
int CSampleSpace<E, W>::randomSample() const
{
    const std::size_t n = elements.size();
    if (n == 0) throw kvr_exception("randomSample() : sample space is empty");
    if (totalWeight == W(0)) return CRandomInit::RandomInt(0, static_cast<int>(n - 1));

    const double t = CRandomInit::Rand() * static_cast<double>(totalWeight);
    // Linear walk to the first position whose running sum exceeds t. A draw at
    // (or rounded past) the total stops on the last pair of positive weight,
    // so a pair of weight 0 is never returned.
    std::size_t pos = 0;
    std::size_t lastPositive = n - 1;
    bool anyPositive = false;
    double sum = static_cast<double>(elements[0].weight);
    if (elements[0].weight > W(0)) {
        lastPositive = 0;
        anyPositive = true;
    }
    // The comparison includes equality, so a draw of exactly 0 steps over leading pairs of weight
    // 0. With weights 0, 2, 3 and t = 2.5 the sums run 0, 2, 5 and position 2 is returned.
    while (sum <= t) {
        if (++pos == n) return static_cast<int>(anyPositive ? lastPositive : n - 1);
        const W w = elements[pos].weight;
        if (w > W(0)) {
            lastPositive = pos;
            anyPositive = true;
        }
        sum += static_cast<double>(w);
    }
    return static_cast<int>(pos);
}

template class CSampleSpace<int, double>;
