/*
 * Looks for a variant of a network that scores best on an objective built from weighted-in
 * measures. Monte Carlo scores a series of independent random networks, while annealing lets a
 * state carry the network and perturb it step by step. Both rely on computeObjectiveFunction for
 * the score and report improvements through raiseOptimalValueEvent, which files them by step. The
 * result is kept in optimizedNetwork, and the script-driven run loads the input before and saves
 * that result afterwards.
 */
#include "velk/optimizer/optimizer.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/driver/network_operation.h"
#include "velk/netcache/net_cache.h"
#include "velk/optimizer/graph_perturbation.h"
#include "velk/optimizer/random_network.h"

namespace {

using Measure = COptimizerScript::Measure;

const char* statisticWord(Measure::EStatistic statistic)
{
    switch (statistic) {
    case Measure::VALUE:
        return "value";
    case Measure::AVG:
        return "avg";
    case Measure::STDDEV:
        return "stddev";
    }
    return "";
}

const char* objectiveWord(Measure::EObjective objective)
{
    return objective == Measure::MINIMIZE ? "minimize" : "maximize";
}

// The script's double as the annealer's float; beyond the float range it
// becomes an infinity (which the annealer refuses) instead of an undefined
// conversion.
float toFloat(double value)
{
    // NaN fails this comparison and goes through the cast as NaN.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The decimal text the stream would print for the value.
std::string decimalText(const velk::utils::OutStream& out, float value)
{
    std::ostringstream target;
    // The target takes over the stream's number format, and columns are switched off so that no
    // padding gets into the text.
    out.formatStringStream(target);
    {
        velk::utils::OutStream local(target);
        local.useColumns = false;
        local.printDecimal(value);
    }
    std::string text = target.str();
    // Drops the separator left after a printed value, so the text can end a title line.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// ---- objective value ---------------------------------------------------------------------

void COptimizer::ObjectiveFunctionValue::clear()
{
    terms.clear();
    total = 0;
}

void COptimizer::ObjectiveFunctionValue::add(const std::string& measureId, EStatistic statistic,
                                             EObjective objective, float value)
{
    Term term;
    term.measureId = measureId;
    term.statistic = statistic;
    term.objective = objective;
    term.value = value;
    terms.push_back(term);
}

void COptimizer::ObjectiveFunctionValue::print(const std::string& title, velk::utils::OutStream& out) const
{
    out.clearColumns();
    out.printLine(title + decimalText(out, total));
    velk::utils::IndentGuard indent(out);
    // Four widths for the four headings, and for the four fields that a term writes through its
    // operator.
    out.columns("30 9 9 9");
    out << "Objective Term Measure" << "Statistic" << "Operation" << "Value" << velk::utils::endl;
    out.printUnderlines('-');
    for (const Term& term : terms) out << term << velk::utils::endl;
    out.clearColumns();
}

velk::utils::OutStream& operator<<(velk::utils::OutStream& out, const COptimizer::ObjectiveFunctionValue::Term& term)
{
    out << term.measureId << statisticWord(term.statistic) << objectiveWord(term.objective);
    return out.printDecimal(term.value);
}

// ---- annealer events ---------------------------------------------------------------------

void COptimizer::SimulatedAnnealerEventHandler::progressChange(int percent)
{
    if (optimizer_.eventHandler != nullptr) optimizer_.eventHandler->progressChange(percent);
}

void COptimizer::SimulatedAnnealerEventHandler::optimalValueChange()
{
    optimizer_.raiseOptimalValueEvent(annealer_.step, annealer_.optimal.value);
}

// ---- optimizer ---------------------------------------------------------------------------

COptimizer::COptimizer(const CMeasureScript& measureScript_) : measureScript(measureScript_) {}

COptimizer::~COptimizer() = default;

void COptimizer::run(const Network& network)
{
    // Copied before the run, since a caller may pass optimizedNetwork itself, which the run
    // overwrites.
    const std::string id = network.id;
    optimalValues.clear();
    // Method 1 selects annealing, and every other number runs Monte Carlo.
    if (script.input.method == 1)
        runSimulatedAnnealing(network, optimizedNetwork);
    else
        runMonteCarlo(network, optimizedNetwork);
    optimizedNetwork.id = id + " optimized";
}

void COptimizer::run()
{
    Network network;
    try {
        network.create(script.input.network);
    } catch (kvr_exception& e) {
        // The text is added to the caught exception and the same object is thrown on, so the
        // original cause stays in the message.
        e += "Could not load the network to optimizer.";
        throw;
    }
    run(network);
    try {
        const NetScript& output = script.output.network;
        // A file the save passes over (a graph the network lacks) is as
        // unsaved as one it could not write.
        const std::vector<std::string> unwritten =
            velk::driver::unwrittenFileLines(optimizedNetwork, output, optimizedNetwork.save(output));
        if (!unwritten.empty()) {
            // The first line becomes the exception and the others are appended. It is thrown
            // inside the try block on purpose of the handler below, which adds its closing text to
            // this failure as well.
            kvr_exception failure(unwritten.front());
            for (std::size_t i = 1; i < unwritten.size(); ++i) failure += unwritten[i];
            throw failure;
        }
    } catch (kvr_exception& e) {
        e += "Could not save the optimized network.";
        throw;
    }
}

void COptimizer::runMonteCarlo(const Network& in, Network& out)
{
    ObjectiveFunctionValue value;
    computeObjectiveFunction(in, value);
    // Step 0 holds the input's own value for comparison; it is filed directly, without an event.
    optimalValues[0] = value;

    CRandomNetwork randomizer(in);
    randomizer.setRandomizeGraphs(script.input.variables);
    // A run that keeps no random network hands back the input.
    if (&out != &in) out = in;

    const int experiments = script.input.numExperiments;
    float best = -99999.0f;
    if (experiments < 1) return;
    // With 1000 experiments this is 10, so a percent is raised at each tenth one. Below 100
    // experiments it is 0, and every experiment reports instead: 50 of them advance by a share of
    // 2.
    const int every = static_cast<int>(static_cast<float>(experiments) / 100.0f);
    const float share = 100.0f / static_cast<float>(experiments);
    int percent = 0;
    for (int i = 1; i <= experiments; ++i) {
        if (every == 0) {
            raiseProgressEvent(percent);
            percent = static_cast<int>(static_cast<float>(percent) + share);
        } else if (i % every == 0) {
            raiseProgressEvent(percent);
            ++percent;
        }
        randomizer.next();
        const float score = computeObjectiveFunction(randomizer.network, value);
        // A NaN or infinite score is never kept, and the strict comparison lets the earlier of two
        // equal networks stand. best starts at a fixed floor, so the input's score takes no part.
        if (std::isfinite(score) && score > best) {
            raiseOptimalValueEvent(i, value);
            out = randomizer.network;
            best = score;
        }
    }
}

void COptimizer::runSimulatedAnnealing(const Network& in, Network& out)
{
    CSimulatedAnnealerT<State, float> annealer;
    annealer.initialTemperature = toFloat(script.input.initialTemperature);
    annealer.temperatureCoefficient = toFloat(script.input.temperatureCoefficient);
    // Checked before the first scoring, so bad settings fail without any measure being computed.
    annealer.checkParameters();

    ObjectiveFunctionValue value;
    computeObjectiveFunction(in, value);
    raiseOptimalValueEvent(0, value);

    SimulatedAnnealerEventHandler handler(*this, annealer);
    annealer.eventHandler = &handler;
    // The candidate needs both the optimizer and the starting network before run is called.
    annealer.candidate.optimizer = this;
    annealer.candidate.network = in;
    annealer.run();
    out = annealer.optimal.network;
}

// Folds the terms of all measures into one score that is better when higher, and records each term
// in value. A product starts from 1 and a sum from 0, so the first term counts unchanged.
float COptimizer::computeObjectiveFunction(const Network& network, ObjectiveFunctionValue& value) const
{
    CNetCache cache(measureScript, network);
    value.clear();
    const bool product = script.input.product;
    float total = product ? 1.0f : 0.0f;
    for (const Measure& measure : script.input.objective) {
        const MeasureKey key(static_cast<const velk::Measure&>(measure));
        INetCache::StorePosition position;
        // A measure that can be neither found in the cache nor put there is skipped, and the total
        // stays as it was.
        if (!cache.get(key, position) && !cache.set(key, position)) continue;
        const ::MeasureValue& computed = position->second;

        const CStatisticsT<float> statistics(
            kvr::graphmeasures::utils::normalize(computed.nodeLevel, computed.nodeLevelScale));
        // A measure without a network-level value contributes 0 for it.
        float network = 0.0f;
        // network now names the measure's value and hides the parameter. A scale of 0 means no
        // scaling: a level of 6 gives 2 with a scale of 3, and stays 6 with a scale of 0.
        if (computed.hasGraphLevel())
            network = computed.graphLevelScale == 0 ? computed.graphLevel
                                                    : computed.graphLevel / computed.graphLevelScale;

        for (const Measure::Term& term : measure.terms) {
            float v = network;
            if (term.first == Measure::STDDEV)
                v = static_cast<float>(statistics.stdDev);
            else if (term.first == Measure::AVG)
                v = static_cast<float>(statistics.mean);
            const bool maximize = term.second == Measure::MAXIMIZE;
            // Minimized terms have to lower the score as they grow. From a total of 3 and v = 0.4,
            // a sum gives 3.4 maximized and 2.6 minimized; a product gives 1.2 and 3 / (0.4 + 0.1)
            // = 6. The added 0.1 keeps a value of 0 from dividing by zero.
            if (product)
                total = maximize ? total * v
                                 : static_cast<float>(static_cast<double>(total) *
                                                      (1.0 / (static_cast<double>(v) + 0.1)));
            else
                total = maximize ? total + v : total - v;
            // Records v as measured, not its signed or inverted share in the total.
            value.add(measure.id, term.first, term.second, v);
        }
    }
    value.total = total;
    return total;
}

// Toggles the given percentage of possible links in each graph the script lists as variable; the
// other graphs stay as they are.
void COptimizer::perturbNetwork(Network& network, int percent) const
{
    CGraphPerturbationT<Network::Graph> perturbation;
    perturbation.percentError = percent;
    perturbation.type = CGraphPerturbationT<Network::Graph>::TOGGLE;
    for (const auto& variable : script.input.variables) {
        auto graph = network.getGraph(variable.graphId, false);
        // A listed graph that this network lacks is passed over.
        if (graph == network.graphs.end()) continue;
        perturbation.getPerturbation(*graph);
    }
}

void COptimizer::raiseProgressEvent(int percent)
{
    if (eventHandler != nullptr) eventHandler->progressChange(percent);
}

void COptimizer::raiseOptimalValueEvent(int step, const ObjectiveFunctionValue& value)
{
    // Stored before the handler is told, so a handler that reads optimalValues finds the new
    // entry; a second value for the same step replaces the first.
    optimalValues[step] = value;
    if (eventHandler != nullptr) eventHandler->optimalValueChange();
}
