/*
 * Searches for the state with the highest objective by simulated annealing. The caller sets
 * candidate and the parameters before run, which perturbs a copy of the current state, scores it
 * and decides whether to move there. The best state seen is kept apart in optimal, because the
 * walk may move on to worse ones.
 */
#include "velk/optimizer/simulated_annealer.h"

#include <cmath>
#include <limits>

#include "kelvra/kvr_exception.h"
#include "kelvra/random_init.h"
#include "velk/optimizer/optimizer.h"

namespace {

// Progress percentages far past 100 carry no meaning; the cap only keeps
// the counter inside the int range.
constexpr int kPercentCap = std::numeric_limits<int>::max() / 2;

}  // namespace

template <class State, class T>
void CSimulatedAnnealerT<State, T>::checkParameters() const
{
    // The negated form also rejects NaN. A factor inside this open range makes the temperature
    // fall and keeps its logarithm negative, which the step estimate in run divides by.
    if (!(temperatureCoefficient > T(0) && temperatureCoefficient < T(1)))
        throw kvr_exception("temperatureCoefficient must be greater than 0 and less than 1");
    // Multiplying infinity or NaN by the coefficient changes nothing, so the loop in run would not
    // reach its final temperature.
    if (!std::isfinite(initialTemperature)) throw kvr_exception("initialTemperature must be a finite number");
}

template <class State, class T>
void CSimulatedAnnealerT<State, T>::reportProgress(int percent)
{
    if (eventHandler != nullptr) eventHandler->progressChange(percent);
}

template <class State, class T>
void CSimulatedAnnealerT<State, T>::run()
{
    checkParameters();
    temperature = initialTemperature;
    T scored = candidate.objective();
    optimal = candidate;
    current = optimal;
    optimalValue = scored;
    step = 1;
    // With no cooling to do, the starting state is the result, already scored.
    if (temperature <= finalTemperature) return;

    // Twice the number of cooling steps; only progress reporting reads it.
    const T estimate =
        std::trunc(T(2) * std::log(finalTemperature / initialTemperature) / std::log(temperatureCoefficient));
    int steps = 1;
    // Written so that NaN and infinity also take this branch, since converting them to int is
    // undefined. Cooling from 100 to 1 by 0.5 gives 13.29, cut to 13 steps; every is then 0 and
    // share about 7.69, so the reports run 0, 7, 14.
    if (!(estimate < T(std::numeric_limits<int>::max())))
        steps = std::numeric_limits<int>::max();
    else if (estimate >= T(1))
        steps = static_cast<int>(estimate);
    const int every = steps / 100;
    const T share = T(100) / T(steps);
    int percent = 0;
    T accepted = scored;  // D: the score of `current`

    for (;;) {
        if (every == 0) {
            ++step;
            reportProgress(percent);
            const T next = T(percent) + share;
            percent = next < T(kPercentCap) ? static_cast<int>(next) : kPercentCap;
        } else if (step % every == 0) {
            // This extra step moves the counter off the multiple. When every is above 1, a pass
            // that improves, and so does not step below, is not followed by a repeated report.
            ++step;
            reportProgress(percent);
            if (percent < kPercentCap) ++percent;
        }

        // Starting again from current discards a perturbation that the previous pass rejected.
        candidate = current;
        candidate.perturb(static_cast<int>(perturbation));
        const T score = candidate.objective();
        // A score that is not a number is never accepted; a start without
        // one gives way to the first that is.
        const bool finite = std::isfinite(score);
        if (finite && (score > accepted || std::isnan(accepted))) {
            current = candidate;
            if (score > optimalValue || std::isnan(optimalValue)) {
                optimalValue = score;
                optimal = current;
                if (eventHandler != nullptr) eventHandler->optimalValueChange();
            }
            accepted = score;
        } else {
            if (finite) {
                const double r = CRandomInit::Rand();
                // A worse score is taken with a chance that shrinks with the loss and with
                // cooling: going from 10 to 8 at temperature 4 gives exp(-0.5), about 0.61. An
                // equal score gives 1.
                const T chance = std::exp(-(accepted - score) / temperature);
                if (static_cast<double>(chance) > r) {
                    current = candidate;
                    accepted = score;
                }
            }
            ++step;
            // Passes that improve on the accepted score skip this, so cooling counts the passes
            // that did not improve.
            temperature *= temperatureCoefficient;
        }
        if (temperature <= finalTemperature) break;
    }
}

// The member templates are defined in this source file, so another combination of types needs its
// own instantiation here to link.
template class CSimulatedAnnealerT<COptimizer::State, float>;
