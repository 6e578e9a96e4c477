/*
 * Fills an optimizer script from an XML document: which graphs to vary and what to score on one
 * side, the report to write on the other. COptimizerScript::parse drives the rest, handing parts
 * of the root to helpers that write into the parameter structs they are given. Lookups that pass
 * false may come back null, and the code then keeps a default or the value already held. The
 * objective is a Measure, which reads itself from XML and also defines an ordering, so measures
 * can be kept in sorted containers.
 */
#include "velk/optimizer/optimizer_script.h"

#include <tinyxml.h>

#include <algorithm>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"

using kvr::xml::FirstChildElement;

// ---- objective measure -------------------------------------------------------------------

COptimizerScript::Measure::Measure(const TiXmlElement* element)
{
    parse(element);
}

void COptimizerScript::Measure::parse(const TiXmlElement* element)
{
    // A null element or a missing id throws before any field changes, so the measure keeps its old
    // contents in both cases.
    if (element == nullptr) throw kvr_exception("NULL elemMeasure input param");
    const std::string* measureId = element->Attribute(std::string("id"));
    if (measureId == nullptr) throw kvr_exception("elemMeasure has no 'id' attribute");
    id = *measureId;

    terms.clear();
    // Terms follow the order of this table, not that of the XML children, so listing avg before
    // value gives the same terms as the reverse.
    const std::pair<const char*, EStatistic> statistics[] = {{"value", VALUE}, {"avg", AVG}, {"stddev", STDDEV}};
    for (const auto& statistic : statistics) {
        const TiXmlElement* child = FirstChildElement(element, statistic.first, false);
        if (child == nullptr) continue;
        const std::string text = kvr::xml::Text(child);
        // The test is on a lowercase prefix: "minimize" gives MINIMIZE, while "Min", "max" and
        // empty text give MAXIMIZE.
        terms.emplace_back(statistic.second, text.compare(0, 3, "min") == 0 ? MINIMIZE : MAXIMIZE);
    }

    const TiXmlElement* measureInput = FirstChildElement(element, "input", false);
    if (measureInput == nullptr) return;
    for (const TiXmlElement* matrix = measureInput->FirstChildElement("matrix"); matrix != nullptr;
         matrix = matrix->NextSiblingElement("matrix"))
        input.graphs.insert(velk::xml::parseMatrix(matrix));
}

bool COptimizerScript::Measure::operator<(const Measure& other) const
{
    // Order goes by id, then graphs, then terms. The graph sets are compared both ways because a
    // false first result means either greater or equal, and terms may decide only when they are
    // equal.
    if (id != other.id) return id < other.id;
    const auto& a = input.graphs;
    const auto& b = other.input.graphs;
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end())) return false;
    return terms < other.terms;
}

// ---- script ------------------------------------------------------------------------------

COptimizerScript& COptimizerScript::operator=(const COptimizerScript& other)
{
    if (this != &other) {
        input = other.input;
        output = other.output;
    }
    return *this;
}

void COptimizerScript::parseInput(const TiXmlElement* element, InputParameters& input)
{
    if (element == nullptr) throw kvr_exception("NULL parent input param");
    if (const TiXmlElement* method = FirstChildElement(element, "method", false)) parseInputMethod(method, input);
    parseInputVariables(FirstChildElement(element, "variables", true), input);
    parseInputObjective(FirstChildElement(element, "objective", true), input);
}

void COptimizerScript::parseInputMethod(const TiXmlElement* element, InputParameters& input)
{
    // The four settings return to their defaults first, so a value from an earlier parse does not
    // survive when its child element is absent.
    const InputParameters defaults;
    input.method = defaults.method;
    input.numExperiments = defaults.numExperiments;
    input.initialTemperature = defaults.initialTemperature;
    input.temperatureCoefficient = defaults.temperatureCoefficient;

    // The type selects which children are read: the two temperatures for simulated annealing,
    // numExperiments otherwise. A temperature given under another type is ignored.
    if (kvr::util::equalsNoCase(kvr::xml::Attribute(element, "type", false), "simulatedAnnealing")) {
        input.method = 1;
        if (const TiXmlElement* child = FirstChildElement(element, "initialTemperature", false))
            input.initialTemperature = kvr::util::toDouble(kvr::xml::Text(child));
        if (const TiXmlElement* child = FirstChildElement(element, "temperatureCoefficient", false))
            input.temperatureCoefficient = kvr::util::toDouble(kvr::xml::Text(child));
    } else if (const TiXmlElement* child = FirstChildElement(element, "numExperiments", false)) {
        input.numExperiments = kvr::util::toInt(kvr::xml::Text(child));
    }
}

void COptimizerScript::parseInputVariables(const TiXmlElement* element, InputParameters& input)
{
    for (const TiXmlElement* matrix = FirstChildElement(element, "matrix", true); matrix != nullptr;
         matrix = matrix->NextSiblingElement("matrix")) {
        InputParameters::VariableGraph variable;
        variable.graphId = velk::xml::parseMatrix(matrix);
        // hasDensity records that the attribute is present, which keeps an explicit 0 apart from
        // no density at all. CRandomNetwork::setRandomizeGraphs fixes the density in the first
        // case and turns on randomDensity in the second.
        if (const std::string* density = matrix->Attribute(std::string("density"))) {
            variable.hasDensity = true;
            // The leading number only; "true" is no number here.
            variable.density = *density == "true" ? 0.0 : kvr::util::toDouble(*density);
        }
        if (const std::string* constrained = matrix->Attribute(std::string("constrained")))
            variable.constrained =
                kvr::util::equalsNoCase(*constrained, "true") || kvr::util::equalsNoCase(*constrained, "yes");
        input.variables.push_back(variable);
    }
}

void COptimizerScript::parseInputObjective(const TiXmlElement* element, InputParameters& input)
{
    // Presence alone counts: a product element whose text is "false" still sets the flag.
    input.product = FirstChildElement(element, "product", false) != nullptr;
    input.objective.parse(FirstChildElement(element, "measures", true));
}

void COptimizerScript::parseOutput(const TiXmlElement* element, OutputParameters& output)
{
    velk::xml::parseMetaMatrix(FirstChildElement(element, "metaMatrix", true), output.network);
    const TiXmlElement* report = FirstChildElement(element, "report", true);
    output.reportFileName = kvr::xml::Text(FirstChildElement(report, "filename", true));
    output.reportFormat = velk::xml::parseMatrixFormat(FirstChildElement(report, "format", true));
    if (const TiXmlElement* verbose = FirstChildElement(report, "verbose", false)) {
        const std::string text = kvr::xml::Text(verbose);
        // The match is exact, unlike that of constrained, so "True" gives false. Without a verbose
        // element the flag keeps its earlier value.
        output.verbose = text == "true" || text == "yes";
    }
}

void COptimizerScript::parse(TiXmlDocument& document)
{
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* inputElement = FirstChildElement(root, "input", true);
    velk::xml::parseMetaMatrix(FirstChildElement(inputElement, "metaMatrix", true), input.network);
    parseInput(inputElement, input);
    parseOutput(FirstChildElement(root, "output", true), output);
}
