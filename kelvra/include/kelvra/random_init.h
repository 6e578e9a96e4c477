#pragma once
// The process-wide random generator shared by the engine, and weighted
// sampling on top of it.

#include <mutex>
#include <vector>

#include "kelvra/random.h"

// Holds the one generator the whole process shares. An instance carries no
// data: constructing the first one seeds the generator from the clock (or a
// given seed); later constructions do nothing.
//
// Every use of `_rng` happens under the lock returned by mutex(): the static
// functions below take it themselves; code that draws from `_rng` directly
// holds a CRandomInit::Lock for the duration of its draws. The lock is
// recursive, so the static functions may be called while a Lock is held.
class CRandomInit {
public:
    CRandomInit();
    explicit CRandomInit(long seed);

    // Seeds with `seed` whether or not the generator was seeded before.
    static void RandomReseed(long seed);
    // Uniform integer in [lo, hi]; requires lo <= hi. Consumes at least one output.
    static int RandomInt(int lo, int hi);
    // Normal deviate (polar Box-Muller); consumes at least two unit draws.
    static double Normal(double mean, double sd);
    // Uniform draw in [0, 1], both ends included: `_rng.rand()` under the lock.
    static double Rand();

    static std::recursive_mutex& mutex();

    // Scoped hold of the generator's lock.
    class Lock {
    public:
        Lock() : guard_(mutex()) {}
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::lock_guard<std::recursive_mutex> guard_;
    };

    static kvr::random::MersenneTwister _rng;
    static bool _bInitialized;

private:
    static void seedOnce(long seed);
};

// A list of (element, weight) pairs with their total weight; a draw answers the
// position of a pair chosen with probability proportional to its weight, or
// uniformly when the total is 0. Callers that build or shrink the list
// themselves keep `totalWeight` equal to the sum of the weights.
template <class E, class W>
class CSampleSpace {
public:
    struct Element {
        E element;
        W weight;
    };

    CSampleSpace() : totalWeight(0) {}

    // Replaces the weight at `index`; a negative weight throws and changes nothing.
    void setWeight(int index, const W& weight);
    // The pairs (0, 0), (1, 0), ... (n-1, 0), total 0.
    void populateAsZeroBasedIndices(int n);
    // Position of a drawn pair; throws when the space is empty.
    int randomSample() const;

    std::vector<Element> elements;
    W totalWeight;

private:
    CRandomInit randomInit_;  // seeds the shared generator once per process
};

extern template class CSampleSpace<int, double>;
