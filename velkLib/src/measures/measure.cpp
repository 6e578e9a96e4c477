#include "velk/measures/measure.h"

#include <tinyxml.h>

#include <iomanip>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"

namespace velk {

namespace {

const kvr::GraphID emptyGraphId()
{
    return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase());
}

bool sameIdText(const kvr::string_lowercase& a, const kvr::string_lowercase& b)
{
    return a == b;  // string_lowercase compares ignoring ASCII case
}

// The input-type words in their numeric order.
const char* const INPUT_TYPE_WORDS[] = {"rectangle", "square", "singleCell", "multiCell", "overall", "nodeset"};

}  // namespace

// --- Parameter

void Measure::Input::Parameter::setValue(double number)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(12) << number;
    value = out.str();
}

// --- Input

Measure::Input::Input(const kvr::GraphID& graph)
{
    initialize();
    graphs.insert(graph);
}

Measure::Input::Input(const kvr::NodeSetID& nodesetId)
{
    initialize();
    nodesets.insert(nodesetId);
}

Measure::Input::Input(const kvr::GraphID& graph, const Parameters& parameters_) : parameters(parameters_)
{
    initialize();
    graphs.insert(graph);
}

void Measure::Input::initialize()
{
    metaMatrix = false;
    matrixRequirements = 0;
}

void Measure::Input::clear()
{
    graphs.clear();
    nodesets.clear();
    parameters.clear();
}

Measure::Input::Parameters::const_iterator Measure::Input::getParameter(const std::string& name) const
{
    // Parameters are ordered by name first, so the first of a name is the
    // lower bound of (name, "").
    auto it = parameters.lower_bound(Parameter(name, std::string()));
    if (it != parameters.end() && it->name == name) return it;
    return parameters.end();
}

void Measure::Input::removeParameter(const std::string& name)
{
    auto it = parameters.lower_bound(Parameter(name, std::string()));
    while (it != parameters.end() && it->name == name) it = parameters.erase(it);
}

void Measure::Input::removeEmptyParameters()
{
    for (auto it = parameters.begin(); it != parameters.end();) {
        if (it->value.empty())
            it = parameters.erase(it);
        else
            ++it;
    }
}

void Measure::Input::addParameter(const std::string& name, const std::string& value)
{
    parameters.insert(Parameter(name, value));
}

bool Measure::Input::operator==(const Input& other) const
{
    if (graphs.size() != other.graphs.size() || nodesets.size() != other.nodesets.size() ||
        parameters.size() != other.parameters.size())
        return false;
    auto g = other.graphs.begin();
    for (const auto& graph : graphs)
        if (!sameIdText(graph.id, (g++)->id)) return false;
    auto n = other.nodesets.begin();
    for (const auto& nodesetId : nodesets)
        if (!sameIdText(nodesetId.id, (n++)->id)) return false;
    auto p = other.parameters.begin();
    for (const auto& parameter : parameters)
        if (parameter != *p++) return false;
    return true;
}

// --- Measure

Measure::Measure() = default;

Measure::Measure(const std::string& id_) : id(id_) {}

Measure::Measure(const std::string& id_, const kvr::GraphID& graph) : id(id_), input(graph) {}

Measure::Measure(const std::string& id_, const kvr::NodeSetID& nodesetId) : id(id_), input(nodesetId) {}

Measure::Measure(const std::string& id_, const Input& input_) : id(id_), input(input_) {}

Measure::Measure(const std::string& id_, const kvr::GraphID& graph, const Input::Parameters& parameters)
    : id(id_), input(graph, parameters)
{
}

Measure::Measure(const std::string& id_, const std::string& name_) : id(id_), name(name_) {}

Measure::Measure(const std::string& id_, const std::string& name_, const kvr::GraphID& graph)
    : id(id_), input(graph), name(name_)
{
}

Measure::Measure(const std::string& id_, const std::string& name_, const kvr::NodeSetID& nodesetId)
    : id(id_), input(nodesetId), name(name_)
{
}

Measure::Measure(const TiXmlElement* element)
{
    Measure::parse(element);
}

void Measure::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemMeasure passed as input");

    id = kvr::xml::Attribute(element, "id", false);
    const TiXmlElement* nameElement = kvr::xml::FirstChildElement(element, "name", true);
    firstName = kvr::xml::FirstChildValue(nameElement, "first", true);
    lastName = kvr::xml::FirstChildValue(nameElement, "last", true);

    try {
        const TiXmlElement* inputElement = kvr::xml::FirstChildElement(element, "input", true);
        parseMeasureInput(inputElement, input);
        const char* typeText = inputElement->Attribute("type");
        int type = -1;
        if (typeText != nullptr) {
            for (int i = 0; i < 6; ++i) {
                if (kvr::util::compareNoCase(typeText, INPUT_TYPE_WORDS[i]) == 0) {
                    type = i;
                    break;
                }
            }
        }
        inputType = type < 0 ? computeMeasureInputType(input) : static_cast<EInputType>(type);
    } catch (kvr_exception& e) {
        e += "Failed to parse measure: " + id;
        throw;
    }

    const TiXmlElement* outputElement = kvr::xml::FirstChildElement(element, "output", true);
    outputLevel = OutputLevel();
    if (const TiXmlElement* dyad = kvr::xml::FirstChildElement(outputElement, "dyadLevel", false)) {
        outputLevel.dyadLevel = true;
        outputGraph = velk::xml::parseMatrix(dyad);
    }
    if (const TiXmlElement* node = kvr::xml::FirstChildElement(outputElement, "nodeLevel", false)) {
        outputLevel.nodeLevel = true;
        outputNodeset = kvr::NodeSetID(kvr::NodeSetType(kvr::xml::Attribute(node, "type", false)));
    }
    if (kvr::xml::FirstChildElement(outputElement, "graphLevel", false) != nullptr) outputLevel.graphLevel = true;
    if (!outputLevel.graphLevel && !outputLevel.nodeLevel && !outputLevel.dyadLevel)
        throw kvr_exception("Measure is not graph, node, or dyad level.");

    const TiXmlElement* helpElement = kvr::xml::FirstChildElement(element, "help", true);
    description = kvr::xml::FirstChildValue(helpElement, "description", true);

    geodesic = parallel = negative = false;
    time.clear();
    space.clear();
    if (const TiXmlElement* properties = kvr::xml::FirstChildElement(element, "properties", false)) {
        kvr::xml::BinaryAttribute(properties, "geodesic", geodesic);
        kvr::xml::BinaryAttribute(properties, "parallel", parallel);
        kvr::xml::BinaryAttribute(properties, "negative", negative);
        time = kvr::xml::FirstChildValue(properties, "time", false);
        space = kvr::xml::FirstChildValue(properties, "space", false);
    }
}

bool Measure::Equals(const Measure& a, const Measure& b)
{
    return a.id == b.id && a.input == b.input;
}

bool Measure::LessByName(const Measure& a, const Measure& b)
{
    if (!a.name.empty() && !b.name.empty()) return a.name < b.name;
    if (a.lastName != b.lastName) return a.lastName < b.lastName;
    return a.firstName < b.firstName;
}

// --- Free functions

void parseMeasureInput(const TiXmlElement* element, Measure::Input& input)
{
    if (element == nullptr) throw kvr_exception("NULL elemMeasureInput input parameter");
    input.clear();
    if (kvr::util::compareNoCase(kvr::xml::Attribute(element, "matrixRequirements", false), "oneOrMore") == 0)
        input.matrixRequirements = 1;
    input.metaMatrix = element->FirstChildElement("metaMatrix") != nullptr;

    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "matrix") {
            input.graphs.insert(velk::xml::parseMatrix(child));
        } else if (tag == "nodeset") {
            input.nodesets.insert(velk::xml::parseNodeSet(child));
        } else {
            Measure::Input::Parameter parameter;
            if (parseMeasureInputParameter(child, parameter)) input.parameters.insert(parameter);
        }
    }
}

bool parseMeasureInputParameter(const TiXmlElement* element, Measure::Input::Parameter& parameter)
{
    const std::string name = kvr::xml::Attribute(element, "name", false);
    if (name.empty()) return false;
    parameter.name = name;
    parameter.type = element->ValueStr();
    if (const char* value = element->Attribute("value"))
        parameter.value = value;
    else
        parameter.value = kvr::xml::Text(element);
    return true;
}

Measure::EInputType computeMeasureInputType(const Measure::Input& input)
{
    if (input.metaMatrix) return Measure::overall;
    if (input.graphs.size() != 1) {
        if (input.graphs.empty() && input.nodesets.size() == 1) return Measure::nodeset;
        return Measure::multiCell;
    }
    const kvr::GraphType& type = input.graphs.begin()->type;
    if (type.source.type.empty() && type.target.type.empty()) return Measure::rectangle;
    if (type.isA(kvr::MMSQUARE)) return Measure::square;
    return Measure::singleCell;
}

namespace measure_index {

bool named(const Measure::Input& input)
{
    if (input.graphs.empty() && input.nodesets.empty() && input.parameters.empty()) return false;
    for (const auto& graph : input.graphs)
        if (graph.id.empty()) return false;
    for (const auto& nodesetId : input.nodesets)
        if (nodesetId.id.empty()) return false;
    return true;
}

std::string key(const std::string& id, const Measure::Input& input)
{
    std::string out;
    const auto add = [&out](const std::string& text) {
        out += std::to_string(text.size());
        out += ':';
        out += text;
    };
    // Ids compare ignoring ASCII case.
    const auto addFolded = [&add](std::string text) {
        kvr::util::toAsciiLower(text);
        add(text);
    };
    add(id);
    out += 'p';
    for (const auto& parameter : input.parameters) {
        add(parameter.name);
        add(parameter.value);
    }
    out += 'g';
    for (const auto& graph : input.graphs) addFolded(graph.id);
    out += 'n';
    for (const auto& nodesetId : input.nodesets) addFolded(nodesetId.id);
    return out;
}

}  // namespace measure_index

bool firstMatchesSecond(const Measure::Input& first, const Measure::Input& second)
{
    if (first.parameters.size() != second.parameters.size()) return false;
    auto p = second.parameters.begin();
    for (const auto& parameter : first.parameters)
        if (parameter != *p++) return false;

    if (second.graphs.empty() && second.nodesets.empty() && second.parameters.empty()) return true;

    if (first.graphs.size() != second.graphs.size()) return false;
    auto g = second.graphs.begin();
    for (const auto& graph : first.graphs)
        if (!graph.isA(*g++)) return false;

    if (first.nodesets.size() != second.nodesets.size()) return false;
    auto n = second.nodesets.begin();
    for (const auto& nodesetId : first.nodesets)
        if (!nodesetId.isA(*n++)) return false;
    return true;
}

bool isSymmetricDuplicateMeasure(const Measure& measure)
{
    static const char* const ids[] = {"inClosenessCentrality",     "inInverseClosenessCentrality",
                                      "inDegreeCentrality",        "outDegreeCentrality",
                                      "inClosenessCentralization", "inDegreeCentralization",
                                      "outDegreeCentralization",   "averageNeighborInDegree",
                                      "averageNeighborOutDegree"};
    for (const char* id : ids)
        if (measure.id == id) return true;
    return false;
}

kvr::netmeasures::PositiveNegativeGraphIds getPositiveNegativeGraphIds(const Measure& measure)
{
    auto idOf = [&measure](const char* parameterName) {
        kvr::GraphID graph = emptyGraphId();
        auto it = measure.input.getParameter(parameterName);
        if (it != measure.input.parameters.end()) graph.id = it->value;
        return graph;
    };
    return kvr::netmeasures::PositiveNegativeGraphIds(idOf("positive"), idOf("negative"), idOf("positiveNegative"));
}

void addPositiveNegativeGraphParameters(const kvr::netmeasures::PositiveNegativeGraphIds& ids, Measure& measure)
{
    if (!ids.positiveNegative.id.empty()) {
        measure.input.addParameter("positiveNegative", ids.positiveNegative.id);
        return;
    }
    if (!ids.positive.id.empty()) measure.input.addParameter("positive", ids.positive.id);
    if (!ids.negative.id.empty()) measure.input.addParameter("negative", ids.negative.id);
}

// --- Typed parameters

namespace measure {
namespace parameters {

template <class T>
T ParameterInfo<T>::get(const Measure& measure) const
{
    auto it = measure.input.getParameter(name);
    if (it == measure.input.parameters.end()) return defaultValue;
    return getValue(*it);
}

template <class T>
Measure ParameterInfo<T>::setParameterWithoutDefault(const Measure& measure, T value) const
{
    Measure copy(measure);
    copy.input.removeParameter(name);
    if (value != defaultValue) {
        Measure::Input::Parameter parameter(name, std::string());
        parameter.setValue(value);
        copy.input.parameters.insert(parameter);
    }
    return copy;
}

bool BinaryParameterInfo::getValue(const Measure::Input::Parameter& parameter) const
{
    return kvr::util::toDouble(parameter.value) == 1.0;
}

double NumericParameterInfo::getValue(const Measure::Input::Parameter& parameter) const
{
    return kvr::util::toDouble(parameter.value);
}

template class ParameterInfo<bool>;
template class ParameterInfo<double>;

const BinaryParameterInfo InvertEdgeWeights("inverted", false);
const BinaryParameterInfo IgnoreEdgeWeights("binarize", false);
const NumericParameterInfo Radius("radius", 0.0);

}  // namespace parameters
}  // namespace measure

Measure setGeodesicInvertedParameter(const Measure& measure, bool inverted)
{
    return measure::parameters::InvertEdgeWeights.setParameterWithoutDefault(measure, inverted);
}

bool isGeodesicInverted(const Measure& measure)
{
    return measure::parameters::InvertEdgeWeights.get(measure);
}

Measure setGeodesicRadiusParameter(const Measure& measure, double radius)
{
    return measure::parameters::Radius.setParameterWithoutDefault(measure, radius);
}

double getGeodesicRadius(const Measure& measure)
{
    return measure::parameters::Radius.get(measure);
}

Measure setIgnoreEdgeWeightsParameter(const Measure& measure, bool ignore)
{
    return measure::parameters::IgnoreEdgeWeights.setParameterWithoutDefault(measure, ignore);
}

bool isIgnoreEdgeWeights(const Measure& measure)
{
    return measure::parameters::IgnoreEdgeWeights.get(measure);
}

bool isUseEdgeWeights(const Measure& measure)
{
    return !isIgnoreEdgeWeights(measure);
}

}  // namespace velk

// --- MeasureValue

MeasureValue::MeasureValue() = default;

MeasureValue::MeasureValue(const std::vector<float>& values, const float& value)
    : graphLevel(value), nodeLevel(values), isGraphLevel(true), isNodeLevel(true)
{
}

MeasureValue::MeasureValue(const std::vector<float>& values) : nodeLevel(values), isNodeLevel(true) {}

MeasureValue::MeasureValue(const Graph& graph) : dyadLevel(graph), isDyadLevel(true) {}

MeasureValue::MeasureValue(const kvr::NodeSetID& nodeset_) : isNodeLevel(true), nodeset(nodeset_) {}
