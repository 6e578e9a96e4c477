#pragma once
// The network optimizer: searches for a variant of a meta-network that
// scores best on the script's objective, changing only the variable graphs.
// Monte Carlo draws a fresh random version of every variable graph per
// experiment and keeps the best; simulated annealing toggles 1 % of the link
// positions of the variable graphs per step. The objective is always
// maximised; terms to minimise enter negated (sum) or inverted (product).
//
// Single-threaded on the caller's thread (the measure computations inside
// may use workers); every draw comes from the shared generator, so seeding
// it first repeats a run.

#include <map>
#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "velk/optimizer/optimizer_script.h"
#include "velk/optimizer/simulated_annealer.h"

class CMeasureScript;

namespace velk {
namespace utils {
class OutStream;
}
}  // namespace velk

class COptimizer {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
    using EStatistic = COptimizerScript::Measure::EStatistic;
    using EObjective = COptimizerScript::Measure::EObjective;

    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void progressChange(int percent) = 0;
        virtual void optimalValueChange() {}
    };

    class ObjectiveFunctionValue {
    public:
        class Term {
        public:
            std::string measureId;
            EStatistic statistic = COptimizerScript::Measure::VALUE;
            EObjective objective = COptimizerScript::Measure::MAXIMIZE;
            float value = 0;
        };

        void clear();
        void add(const std::string& measureId, EStatistic statistic, EObjective objective, float value);
        // The title immediately followed by the total as one line, then one
        // indent deeper a table of the terms.
        void print(const std::string& title, velk::utils::OutStream& out) const;

        std::vector<Term> terms;
        float total = 0;
    };

    // The annealing state: a network scored and perturbed by its optimizer.
    class State {
    public:
        float objective() { return optimizer->computeObjectiveFunction(network, value); }
        void perturb(int percent) { optimizer->perturbNetwork(network, percent); }

        COptimizer* optimizer = nullptr;
        Network network;
        ObjectiveFunctionValue value;
    };

    // Relays the annealer's events to the optimizer.
    class SimulatedAnnealerEventHandler : public CSimulatedAnnealerT<State, float>::EventHandler {
    public:
        SimulatedAnnealerEventHandler(COptimizer& optimizer, const CSimulatedAnnealerT<State, float>& annealer)
            : optimizer_(optimizer), annealer_(annealer)
        {
        }
        void progressChange(int percent) override;
        void optimalValueChange() override;

    private:
        COptimizer& optimizer_;
        const CSimulatedAnnealerT<State, float>& annealer_;
    };

    // A default script, no handler, no optimal values, an empty result.
    explicit COptimizer(const CMeasureScript& measureScript);
    virtual ~COptimizer();

    // Clears optimalValues, runs the script's method (1 annealing, else
    // Monte Carlo) into optimizedNetwork and names it "<input id> optimized".
    void run(const Network& network);
    // The whole-document form: builds the input network from the script,
    // runs, and saves the result by the script's output description.
    void run();

    // Step 0 is the input's value; the result is the best random network
    // (the input when no experiment scores a finite value above -99999).
    void runMonteCarlo(const Network& in, Network& out);
    // Throws the annealer's parameter messages before any evaluation.
    void runSimulatedAnnealing(const Network& in, Network& out);

    // Measures the network in a fresh cache and combines the objective's terms.
    float computeObjectiveFunction(const Network& network, ObjectiveFunctionValue& value) const;
    // Toggles `percent` % of the link positions of every variable graph the
    // network holds.
    void perturbNetwork(Network& network, int percent) const;

    void raiseProgressEvent(int percent);
    // Stores the value under the step, then tells the handler.
    void raiseOptimalValueEvent(int step, const ObjectiveFunctionValue& value);

    COptimizerScript script;
    const CMeasureScript& measureScript;
    EventHandler* eventHandler = nullptr;
    std::map<int, ObjectiveFunctionValue> optimalValues;
    Network optimizedNetwork;
};

// The term's cells: measure id, statistic ("value", "avg", "stddev"),
// operation ("maximize", "minimize") and value.
velk::utils::OutStream& operator<<(velk::utils::OutStream& out, const COptimizer::ObjectiveFunctionValue::Term& term);
