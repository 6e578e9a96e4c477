/*
 * Runs an optimizer on the loaded network and reports its settings and its progress. Parsed
 * parameters go into the script, init copies that script into the optimizer, runs it and registers
 * the optimized network as output, and the text step reads the script and the recorded optimal
 * values. Parsing must therefore come before init, and init before the text.
 */
#include "velk/reports/optimizer/velkreports_optimizer.h"

#include <tinyxml.h>

#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/netcache/net_cache.h"

using velk::utils::OutStream;

namespace {

const char* optimizerStatisticName(COptimizerScript::Measure::EStatistic statistic)
{
    switch (statistic) {
    case COptimizerScript::Measure::AVG: return "avg";
    case COptimizerScript::Measure::STDDEV: return "stddev";
    default: return "value";
    }
}

}  // namespace

void CReportOptimizer::OptimizerEventHandler::progressChange(int percent)
{
    // Forwards optimizer progress to the owning report; without a report the event is dropped.
    if (report != nullptr) report->progress("Optimizing...", percent);
}

CReportOptimizer::CReportOptimizer(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_), optimizer(measureScript_), eventHandler(this)
{
    // The optimizer keeps the address of a member of this report, so the pointer is good only
    // while this object exists at the same place.
    optimizer.eventHandler = &eventHandler;
}

CReportOptimizer::~CReportOptimizer() = default;

void CReportOptimizer::parseParameters()
{
    COptimizerScript::parseInput(getParametersElement(true), script.input);
}

void CReportOptimizer::init(CNetCache& cache)
{
    CReport::init(cache);
    // The script must be handed over before run, or the parsed input would not reach the
    // optimizer.
    optimizer.script = script;
    optimizer.run(cache.net());
    addOutputNetwork(optimizer.optimizedNetwork);
}

void CReportOptimizer::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    const COptimizerScript::InputParameters& input = script.input;
    // Any method value other than 1 is described as Monte Carlo.
    if (input.method == 1) {
        stream.printTitle(OutStream::Title("Simulated Annealing Method", 1));
        stream.printLine("Initial temperature is " + kvr::util::toString(input.initialTemperature));
        stream.printLine("Temperature coefficient is " + kvr::util::toString(input.temperatureCoefficient));
    } else {
        stream.printTitle(OutStream::Title("Monte Carlo Method", 1));
        stream.endOfLine();
        stream.printLine("Number of experiments is " + kvr::util::toString(input.numExperiments));
    }
    stream.endOfLine();
    stream.printLine(input.product ? "Objective function is a product of terms."
                                   : "Objective function is a summation of terms.");
    printOptimizationProgress(stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportOptimizer::printOptimizationProgress(OutStream& stream)
{
    stream.clearColumns();
    if (optimizer.optimalValues.empty()) {
        stream.printParagraph(
            OutStream::Paragraph(80, "The optimization algorithm did not create any output to report."));
        return;
    }
    // One cell of its own line, never cut to a column's width.
    stream.printLine("Optimization progress:");
    stream.columns("9 9 30 9 9 9");
    for (const char* title : {"Iteration", "Objective", "Objective Term Measure", "Statistic", "Operation", "Value"})
        stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const auto& entry : optimizer.optimalValues) {
        stream << entry.first << entry.second.total;
        bool first = true;
        for (const COptimizer::ObjectiveFunctionValue::Term& term : entry.second.terms) {
            // Every further term starts a line of its own under the first.
            if (!first) stream << std::string() << std::string();
            first = false;
            stream << getMeasureName(term.measureId) << optimizerStatisticName(term.statistic);
            stream << (term.objective != 0 ? "maximize" : "minimize") << term.value;
            stream.endOfLine();
        }
        // For an entry without terms this call ends the row that holds only the iteration and
        // total.
        stream.endOfLine();
    }
}
