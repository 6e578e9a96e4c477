#pragma once
// The optimizer script: an optimisation problem over one meta-network --
// which graphs may change (each with an optional density and a
// one-edge-per-row constraint), which search runs (Monte Carlo sampling or
// simulated annealing) with its settings, and the objective (measures, each
// with statistics to maximise or minimise, summed or multiplied). The
// optimizer report reads it from its "parameters" element; a whole-document
// form also names the input and output networks and the report file.

#include <string>
#include <utility>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/net_script.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"

class TiXmlDocument;
class TiXmlElement;

class COptimizerScript {
public:
    // One objective measure: a catalogue measure with the statistics of it
    // that enter the objective.
    class Measure : public velk::Measure {
    public:
        enum EStatistic : int {
            VALUE = 0,   // the network-level value
            AVG = 1,     // the mean of the node-level values
            STDDEV = 2   // their standard deviation
        };
        enum EObjective : int { MINIMIZE = 0, MAXIMIZE = 1 };
        using Term = std::pair<EStatistic, EObjective>;

        Measure() = default;
        // Reads the element (parse).
        explicit Measure(const TiXmlElement* element);

        // The "id" attribute, one term per "value", "avg" and "stddev" child
        // (in that order; minimise when the child's text begins with "min"),
        // and the graphs of the "matrix" children of an optional "input".
        // Throws "NULL elemMeasure input param" and "elemMeasure has no 'id'
        // attribute".
        void parse(const TiXmlElement* element) override;

        // By id (byte-wise), then input graphs, then terms (a prefix first).
        bool operator<(const Measure& other) const;

        std::vector<Term> terms;
    };

    class InputParameters {
    public:
        class VariableGraph {
        public:
            kvr::GraphID graphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
            bool hasDensity = false;  // a "density" attribute was given
            double density = 0.0;
            bool constrained = false;  // every row keeps at least one link
        };

        NetScript network;  // the network to optimise (whole-document form)
        int method = 0;     // 0 Monte Carlo, 1 simulated annealing
        int numExperiments = 10000;
        double initialTemperature = 100.0;
        double temperatureCoefficient = 0.9995;
        std::vector<VariableGraph> variables;
        CMeasureSetT<Measure> objective;
        bool product = false;  // multiply the terms instead of adding them
    };

    class OutputParameters {
    public:
        NetScript network;  // where the optimised network goes
        bool verbose = false;
        std::string reportFileName;
        kvr::EFileType reportFormat = kvr::TEXT;
    };

    COptimizerScript() = default;
    COptimizerScript(const COptimizerScript&) = default;
    COptimizerScript& operator=(const COptimizerScript& other);
    virtual ~COptimizerScript() = default;

    // The "method" (optional), "variables" and "objective" children of the
    // element. Throws "NULL parent input param" for no element and "<P> has
    // no <C> child" for a required child missing; what was read before a
    // failure stays.
    static void parseInput(const TiXmlElement* element, InputParameters& input);
    // Resets the method and its three numbers to the defaults, then reads
    // the "type" attribute and the children of that method.
    static void parseInputMethod(const TiXmlElement* element, InputParameters& input);
    static void parseInputVariables(const TiXmlElement* element, InputParameters& input);
    static void parseInputObjective(const TiXmlElement* element, InputParameters& input);
    // "metaMatrix" and "report" with "filename", "format" and optional "verbose".
    static void parseOutput(const TiXmlElement* element, OutputParameters& output);
    // The whole document: the root's "input" (with its "metaMatrix") and "output".
    void parse(TiXmlDocument& document);

    InputParameters input;
    OutputParameters output;
};
