/*
 * Loads a measure catalogue from an XML document and answers lookups on it. The top-level parse
 * reads the sections chosen by a mask, building one Table, Value or Report per element and
 * appending it to the matching list. Measures from the measures section and from report
 * definitions are gathered in one collection, which the name and input type queries search by id.
 * Errors surface as kvr_exception, in some places with context added on the way up. Lookups return
 * iterators into the stored lists, so a later parse that grows a list can invalidate them.
 */
#include "velk/measures/measure_script.h"

#include <tinyxml.h>

#include <cctype>
#include <charconv>

#include "kelvra/dynetml/dynetml_dom_reader.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/measures/measure_strings.h"

namespace {

// The standard decimal conversion: the longest leading numeric part, 0 when
// there is none; independent of the process locale.
float decimalAttribute(const char* text)
{
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
    // from_chars accepts a leading minus but not a plus, so "+1.5" would otherwise fail to
    // convert.
    if (*text == '+') ++text;
    // from_chars takes an end pointer rather than stopping at the terminator, so the end is found
    // first.
    const char* last = text;
    while (*last != '\0') ++last;
    double value = 0;
    // Trailing text is ignored, so "12.5abc" gives 12.5. A number outside the range of double,
    // such as "1e999", is reported as an error and also becomes 0.
    if (std::from_chars(text, last, value, std::chars_format::general).ec != std::errc()) return 0.f;
    return static_cast<float>(value);
}

// isSet tells a written 0 from a missing attribute. Text without a number still counts as set,
// with value 0, while a missing attribute leaves data untouched.
void readStatistic(const TiXmlElement* element, const char* name, CMeasureScript::Value::Data& data)
{
    if (const char* text = element->Attribute(name)) {
        data.isSet = true;
        data.value = decimalAttribute(text);
    }
}

// Fills only the less and greater texts; the number and isSet come from readStatistic. Without the
// named child, data keeps what it had.
void readInterpretation(const TiXmlElement* interpretation, const char* name, CMeasureScript::Value::Data& data)
{
    if (const TiXmlElement* child = kvr::xml::FirstChildElement(interpretation, name, false)) {
        data.less = kvr::xml::FirstChildValue(child, "less", false);
        data.greater = kvr::xml::FirstChildValue(child, "greater", false);
    }
}

}  // namespace

// --- Value

void CMeasureScript::Value::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemValue input param");
    measure.id = kvr::xml::Attribute(element, "id", false);
    // Cleared first so that an element without an input child ends with an empty input, even when
    // the object is parsed again.
    measure.input.clear();
    if (const TiXmlElement* input = kvr::xml::FirstChildElement(element, "input", false))
        velk::parseMeasureInput(input, measure.input);

    readStatistic(element, "min", min);
    readStatistic(element, "max", max);
    readStatistic(element, "avg", avg);
    readStatistic(element, "stddev", stddev);

    // Bounds are kept as text, unlike the four statistics above, which are converted to numbers.
    if (const TiXmlElement* bounds = kvr::xml::FirstChildElement(element, "bounds", false)) {
        lowerBound = kvr::xml::Attribute(bounds, "lower", false);
        upperBound = kvr::xml::Attribute(bounds, "upper", false);
    }
    if (const TiXmlElement* interpretation = kvr::xml::FirstChildElement(element, "interpretation", false)) {
        readInterpretation(interpretation, "avg", avg);
        readInterpretation(interpretation, "stddev", stddev);
        readInterpretation(interpretation, "min", min);
        readInterpretation(interpretation, "max", max);
        // Once an interpretation element exists, a missing lowerbound or upperbound child means
        // empty text. With no interpretation element at all, both strings keep their earlier
        // content.
        lowerBoundInterpretation.clear();
        upperBoundInterpretation.clear();
        if (kvr::xml::FirstChildElement(interpretation, "lowerbound", false) != nullptr)
            lowerBoundInterpretation = kvr::xml::FirstChildValue(interpretation, "lowerbound", false);
        if (kvr::xml::FirstChildElement(interpretation, "upperbound", false) != nullptr)
            upperBoundInterpretation = kvr::xml::FirstChildValue(interpretation, "upperbound", false);
    }
}

// --- Table

void CMeasureScript::Table::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemTable input param");

    // The true argument marks a child the table cannot do without. The results are used with no
    // null check, so this relies on the helper not returning null in that mode.
    const TiXmlElement* measureElement = kvr::xml::FirstChildElement(element, "measure", true);
    measure.id = kvr::xml::Attribute(measureElement, "id", true);
    velk::parseMeasureInput(kvr::xml::FirstChildElement(measureElement, "input", true), measure.input);

    const TiXmlElement* topologyElement = kvr::xml::FirstChildElement(element, "topology", true);
    topology.type = mapTopology(kvr::xml::Attribute(topologyElement, "id", true));
    // Each child of the topology element becomes one parameter, keyed by its tag: a child named
    // size with text 25 is stored as parameters["size"] = 25. If a tag repeats, the last one wins.
    topology.parameters.clear();
    for (const TiXmlElement* child = topologyElement->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        topology.parameters[child->ValueStr()] = static_cast<float>(kvr::util::toDouble(kvr::xml::Text(child)));

    const TiXmlElement* metaMatrix = kvr::xml::FirstChildElement(element, "MetaMatrix", true);
    try {
        CDynetmlDomReaderT<Network> reader;
        // The element has to be appended before getNext can read a network from it.
        reader.append(metaMatrix);
        reader.getNext(nullptr, network);
    } catch (kvr_exception& e) {
        // The exception is caught by reference, so the added text is part of what the bare throw
        // passes on.
        e += "Could not parse <metaMatrix> element.";
        throw;
    }
}

// The comparison is case-sensitive, and any other text throws, which aborts parsing of the table.
CMeasureScript::Table::ETopology CMeasureScript::Table::mapTopology(const std::string& text)
{
    if (text == "uniform") return uniform;
    if (text == "corePeriphery") return corePeriphery;
    if (text == "cellular") return cellular;
    throw kvr_exception("Unrecognized topology: " + text);
}

// These strings are the graph names that getGraph looks up in the network, so they must match the
// names in the XML. A value outside the enumeration gives an empty string.
std::string CMeasureScript::Table::mapType(EType type)
{
    switch (type) {
    case avg: return "avg";
    case stddev: return "stddev";
    case min: return "min";
    case max: return "max";
    }
    return std::string();
}

// The graph is identified by its Agent and Knowledge node sets together with the name of the
// statistic. On failure found is set to the end iterator, and on success it stays tied to this
// table's network.
bool CMeasureScript::Table::getGraph(EType type, Network::GraphsConstIterator& found) const
{
    found = network.getGraph(kvr::GraphID(kvr::Agent, kvr::Knowledge, mapType(type)), false);
    return found != network.graphs.end();
}

// The node ids themselves are the axis values: an Agent id of "100" becomes size 100, and a
// Knowledge id of "0.05" becomes density 0.05. With no graphs it returns false and leaves both
// vectors as they were.
bool CMeasureScript::Table::getAxes(std::vector<float>& sizes, std::vector<float>& densities) const
{
    if (network.graphs.empty()) return false;
    auto axis = [this](const kvr::NodeSetType& type, std::vector<float>& out) {
        out.clear();
        auto nodeSet = network.getNodeSet(kvr::NodeSetID(type), false);
        // The output was cleared already, so a missing node set yields an empty axis while getAxes
        // still returns true. Callers should check the vectors for emptiness.
        if (nodeSet == network.nodeSets.end()) return;
        out.reserve(nodeSet->nodeIds.size());
        for (const auto& nodeId : nodeSet->nodeIds) out.push_back(static_cast<float>(kvr::util::toDouble(nodeId)));
    };
    axis(kvr::Agent, sizes);
    axis(kvr::Knowledge, densities);
    return true;
}

// --- Report

void CMeasureScript::Report::Measure::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemMeasure passed as input");
    // Read before the input so that the error text below can name the measure.
    id = kvr::xml::Attribute(element, "id", false);
    name = kvr::xml::Attribute(element, "alias", false);
    description = kvr::xml::Attribute(element, "description", false);
    try {
        const TiXmlElement* inputElement = kvr::xml::FirstChildElement(element, "input", false);
        // The input may sit in its own child or directly on the measure element, which serves as
        // the fallback.
        velk::parseMeasureInput(inputElement != nullptr ? inputElement : element, input);
    } catch (kvr_exception& e) {
        e += "Failed to parse measure: " + id;
        throw;
    }
}

void CMeasureScript::Report::MeasureGroup::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elem passed in.");
    id = kvr::xml::Attribute(element, "id", false);
    title = kvr::xml::Attribute(element, "title", false);
    description = kvr::xml::FirstChildValue(element, "description", false);
    // Parsing a group again replaces its measures instead of adding to them. They keep document
    // order.
    measures.clear();
    for (const TiXmlElement* child = element->FirstChildElement("measure"); child != nullptr;
         child = child->NextSiblingElement("measure"))
        measures.emplace_back(child);
}

void CMeasureScript::Report::parse(const TiXmlElement* elem)
{
    if (elem == nullptr) throw kvr_exception("NULL elemReport input param");
    // Copying a TinyXML element also copies its children, so the report keeps its own XML after
    // the source document is gone.
    element = std::shared_ptr<const TiXmlElement>(new TiXmlElement(*elem));
    id = kvr::xml::Attribute(elem, "id", true);
    name = kvr::xml::Attribute(elem, "name", true);
    description = kvr::xml::FirstChildValue(elem, "description", true);

    // Flags are handled only when the properties element exists; otherwise they keep the values
    // the report already had.
    if (const TiXmlElement* properties = kvr::xml::FirstChildElement(elem, "properties", false)) {
        kvr::xml::BinaryAttribute(properties, "isLargeScale", isLargeScale);
        kvr::xml::BinaryAttribute(properties, "hasComparisonFormat", hasComparisonFormat);
        kvr::xml::BinaryAttribute(properties, "hasMultiFormat", hasMultiFormat);
        kvr::xml::BinaryAttribute(properties, "usesPredefinedMeasures", usesPredefinedMeasures);
    }
    if (const TiXmlElement* definitions = kvr::xml::FirstChildElement(elem, "measureDefinitions", false)) {
        measureDefinitions.clear();
        measureDefinitions.parse(definitions);
    }
    if (const TiXmlElement* measuresElement = kvr::xml::FirstChildElement(elem, "measures", false)) {
        for (const TiXmlElement* child = measuresElement->FirstChildElement("measure"); child != nullptr;
             child = child->NextSiblingElement("measure"))
            measures.insert(Measure(child));
        for (const TiXmlElement* child = measuresElement->FirstChildElement("group"); child != nullptr;
             child = child->NextSiblingElement("group")) {
            MeasureGroup group;
            group.parse(child);
            groups.push_back(group);
            // Group members also go into the report's flat collection, so code that walks measures
            // sees grouped and ungrouped ones alike. The group keeps its own copies.
            for (const auto& measure : group.measures) measures.insert(measure);
        }
    }
}

// Returns groups.end() for an unknown id, and the first match if an id repeats.
CMeasureScript::Report::Groups::const_iterator CMeasureScript::Report::getMeasureGroup(const std::string& groupId) const
{
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->id == groupId) return it;
    return groups.end();
}

// --- CMeasureScript

void CMeasureScript::parse(TiXmlDocument& document, ParseMask mask)
{
    // A document without a root element, such as an empty one, is rejected here.
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr) throw kvr_exception("NULL parent input param");

    if (mask.measures) {
        // This is the one section requested as mandatory; tables, values and reports may be absent
        // even when the mask selects them.
        sectionMeasures.parse(kvr::xml::FirstChildElement(root, "measures", true));
        for (const auto& measure : sectionMeasures) measures.insert(measure);
    }
    if (mask.tables) {
        if (const TiXmlElement* section = kvr::xml::FirstChildElement(root, "tables", false)) {
            for (const TiXmlElement* child = section->FirstChildElement("table"); child != nullptr;
                 child = child->NextSiblingElement("table")) {
                // A fresh object per element keeps state from one table out of the next. It joins
                // the list only after parsing succeeds, so a throw leaves the earlier entries in
                // place and adds no partial one.
                Table table;
                table.parse(child);
                tables.push_back(std::move(table));
            }
        }
    }
    if (mask.values) {
        if (const TiXmlElement* section = kvr::xml::FirstChildElement(root, "values", false)) {
            for (const TiXmlElement* child = section->FirstChildElement("value"); child != nullptr;
                 child = child->NextSiblingElement("value")) {
                Value value;
                value.parse(child);
                values.push_back(std::move(value));
            }
        }
    }
    if (mask.reports) {
        if (const TiXmlElement* section = kvr::xml::FirstChildElement(root, "reports", false)) {
            for (const TiXmlElement* child = section->FirstChildElement("report"); child != nullptr;
                 child = child->NextSiblingElement("report")) {
                Report report;
                report.parse(child);
                reports.push_back(std::move(report));
            }
        }
        // Runs after the measures section was merged, and covers every stored report, including
        // those from an earlier call.
        for (const auto& report : reports)
            for (const auto& measure : report.measureDefinitions) measures.insert(measure);
    }
}

// A name on the measure itself wins. Otherwise the catalogue entry with the same id supplies it,
// and an id not in the catalogue falls back to the measure passed in.
std::string CMeasureScript::getMeasureName(const velk::Measure& measure) const
{
    if (!measure.name.empty()) return measure.name;
    auto it = measures.find(velk::Measure(measure.id));
    return velk::getMeasureName(it != measures.end() ? *it : measure);
}

// An unknown id gives false for every type, so a false answer from one of the four queries below
// does not imply that another is true.
bool CMeasureScript::hasInputType(const std::string& id, velk::Measure::EInputType type) const
{
    auto it = measures.find(velk::Measure(id));
    return it != measures.end() && it->inputType == type;
}

bool CMeasureScript::isSquareMeasure(const std::string& id) const
{
    return hasInputType(id, velk::Measure::square);
}

bool CMeasureScript::isRectangularMeasure(const std::string& id) const
{
    return hasInputType(id, velk::Measure::rectangle);
}

bool CMeasureScript::isMultiCellMeasure(const std::string& id) const
{
    return hasInputType(id, velk::Measure::multiCell);
}

bool CMeasureScript::isSingleCellMeasure(const std::string& id) const
{
    return hasInputType(id, velk::Measure::singleCell);
}

// The id must be equal and the inputs must match, with the requested input as the first argument
// and the stored one as the second. The first match in document order is returned; without one,
// found is left unchanged.
bool CMeasureScript::getValue(const velk::Measure& measure, Values::const_iterator& found) const
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it->measure.id == measure.id && velk::firstMatchesSecond(measure.input, it->measure.input)) {
            found = it;
            return true;
        }
    }
    return false;
}

// Unlike getValue, this assigns found even on failure, setting it to reports.end().
bool CMeasureScript::getReport(const std::string& id, Reports::const_iterator& found) const
{
    found = getReport(id, false);
    return found != reports.end();
}

// The flag decides how an unknown id is handled: an exception when true, the end iterator when
// false.
CMeasureScript::Reports::const_iterator CMeasureScript::getReport(const std::string& id, bool mustExist) const
{
    for (auto it = reports.begin(); it != reports.end(); ++it)
        if (it->id == id) return it;
    if (mustExist) throw kvr_exception("Unrecognized report id = " + id);
    return reports.end();
}

namespace velk {
namespace measure_script {

// Both conditions must hold: the id is in the catalogue and contains lowercase "twitter". An id
// spelled with "Twitter" does not qualify.
bool requiresNodesetProperties(const CMeasureScript& catalogue, const std::string& id)
{
    return catalogue.measures.find(velk::Measure(id)) != catalogue.measures.end() &&
           id.find("twitter") != std::string::npos;
}

}  // namespace measure_script
}  // namespace velk
