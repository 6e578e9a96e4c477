#pragma once
// Simulated annealing over states that can score and perturb themselves:
// from the state put into `candidate`, each step perturbs a copy of the
// current state and accepts it when it scores higher, or else by the
// Metropolis rule at the current temperature; only steps that do not improve
// cool the temperature, and the run ends when it falls to finalTemperature.
//
// A State offers `T objective()` (scores itself, may throw) and
// `void perturb(int percent)`. Compiled for COptimizer::State with T = float.

#include <string>

template <class State, class T>
class CSimulatedAnnealerT {
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void progressChange(int percent) = 0;
        virtual void optimalValueChange() = 0;
    };

    CSimulatedAnnealerT() = default;
    virtual ~CSimulatedAnnealerT() = default;

    // Throws kvr_exception "temperatureCoefficient must be greater than 0
    // and less than 1" and "initialTemperature must be a finite number":
    // with either the run would never end.
    void checkParameters() const;
    // Checks, then anneals from `candidate`; `optimal` holds the best state
    // found and `optimalValue` its score.
    void run();

    int step = 0;
    T temperature = 0;
    T optimalValue = 0;
    State candidate;
    State current;
    State optimal;
    T initialTemperature = T(100);
    T temperatureCoefficient = T(0.9995);
    T finalTemperature = T(0.000001);
    T perturbation = T(1);  // percentage of link positions toggled per step
    EventHandler* eventHandler = nullptr;

private:
    void reportProgress(int percent);
};
