/*
 * Turns an XML script into regression variables taken from networks. ExtractorXmlParser fills an
 * ExtractorScript with one dependent and a list of independents, each saying which network it
 * applies to, what to read and how to transform it. ExtractorImpl then runs that script against
 * one network cache at a time, building a Variable from a graph, a measure or a node attribute and
 * handing it to a listener. The remaining functions compare descriptors and print variables and
 * regression models as text.
 */
#include "velk/qap/extractor.h"

#include <tinyxml.h>

#include <cmath>
#include <ostream>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/attributes/attributes.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace qap {

// Names are compared without regard to case, so "Age" and "age" on the same node set are equal if
// their methods agree.
bool AttributeValueExtractor::operator==(const AttributeValueExtractor& other) const
{
    return kvr::util::compareNoCase(nodeSet.id, other.nodeSet.id) == 0 &&
           kvr::util::compareNoCase(attributeName, other.attributeName) == 0 && method == other.method;
}

// Records the id and date of the network the cache holds, not those written in the extractor,
// which may apply to every network and name none.
VariableDescriptor::VariableDescriptor(const CNetCache& cache, const Extractor& extractor_)
    : network{cache.net().id, cache.net().date}, extractor(extractor_)
{
}

// ---------------------------------------------------------------- XML

void ExtractorXmlParser::parse(const TiXmlElement* root, ExtractorScript& script) const
{
    const TiXmlElement* graphType = kvr::xml::FirstChildElement(root, "graphType", true);
    script.graphType.source.id = kvr::xml::Attribute(graphType, "rowNodesetId", false);
    script.graphType.target.id = kvr::xml::Attribute(graphType, "colNodesetId", false);

    const TiXmlElement* dependent = kvr::xml::FirstChildElement(root, "dependent", true);
    parseExtractorFrom(dependent, script.dependent);
    parseExtractorTypes(dependent, script.dependent);

    for (const TiXmlElement* independent = kvr::xml::FirstChildElement(root, "independent", true);
         independent != nullptr; independent = independent->NextSiblingElement("independent")) {
        // The extractor is added first and filled in place through back(), so the list keeps the
        // order of the XML elements.
        script.independents.emplace_back();
        parseExtractorFrom(independent, script.independents.back());
        parseExtractorTypes(independent, script.independents.back());
    }
}

void ExtractorXmlParser::parseExtractorFrom(const TiXmlElement* body, Extractor& extractor) const
{
    const TiXmlElement* from = kvr::xml::FirstChildElement(body, "extractFrom", true);
    // eachMetaMatrix wins when both children are present; the metaMatrix is then not read and
    // extractor.network keeps what it held.
    if (kvr::xml::FirstChildElement(from, "eachMetaMatrix", false) != nullptr) {
        extractor.eachMetaMatrix = true;
        return;
    }
    const TiXmlElement* metaMatrix = kvr::xml::FirstChildElement(from, "metaMatrix", false);
    if (metaMatrix == nullptr) throw kvr_exception("extractFrom is incomplete or missing.");
    extractor.eachMetaMatrix = false;
    extractor.network = parseNetworkIdentifier(metaMatrix);
}

NetworkIdentifier ExtractorXmlParser::parseNetworkIdentifier(const TiXmlElement* metaMatrix) const
{
    return NetworkIdentifier{kvr::xml::Attribute(metaMatrix, "id", false), kvr::xml::Attribute(metaMatrix, "date", false)};
}

void ExtractorXmlParser::parseExtractorTypes(const TiXmlElement* body, Extractor& extractor) const
{
    const TiXmlElement* extract = kvr::xml::FirstChildElement(body, "extract", true);
    extractor.dataType = parseExtractorDataType(extract);
    // dataType decides which group of extractor fields is filled; the fields of the other two
    // kinds are left untouched, so readers must check dataType first.
    switch (extractor.dataType) {
    case NETWORK: parseExtractorNetwork(extract, extractor); break;
    case MEASURE: parseExtractorMeasure(extract, extractor); break;
    case ATTRIBUTE: parseExtractorAttribute(extract, extractor); break;
    }
}

ExtractorDataType ExtractorXmlParser::parseExtractorDataType(const TiXmlElement* extract) const
{
    // The order of these tests decides when several children are present: matrix goes before
    // attribute and attribute before measure, whatever their order in the XML.
    if (kvr::xml::FirstChildElement(extract, "matrix", false) != nullptr) return NETWORK;
    if (kvr::xml::FirstChildElement(extract, "attribute", false) != nullptr) return ATTRIBUTE;
    if (kvr::xml::FirstChildElement(extract, "measure", false) != nullptr) return MEASURE;
    throw kvr_exception("Unrecognized extractor type.");
}

void ExtractorXmlParser::parseExtractorNetwork(const TiXmlElement* extract, Extractor& extractor) const
{
    const TiXmlElement* matrix = kvr::xml::FirstChildElement(extract, "matrix", true);
    extractor.graph = velk::xml::parseMatrix(matrix);
    extractor.transform = parseExtractorTransform(matrix);
}

void ExtractorXmlParser::parseExtractorMeasure(const TiXmlElement* extract, Extractor& extractor) const
{
    const TiXmlElement* measure = kvr::xml::FirstChildElement(extract, "measure", true);
    extractor.measure.id = kvr::xml::Attribute(measure, "id", false);
    extractor.measureMethod = parseExtractorDataMethod(measure);
    const TiXmlElement* input = kvr::xml::FirstChildElement(measure, "input", false);
    // The inputs may sit in an input child or directly under the measure element, which is used
    // when there is no such child.
    velk::parseMeasureInput(input != nullptr ? input : measure, extractor.measure.input);
    extractor.transform = parseExtractorTransform(measure);
}

void ExtractorXmlParser::parseExtractorAttribute(const TiXmlElement* extract, Extractor& extractor) const
{
    const TiXmlElement* attribute = kvr::xml::FirstChildElement(extract, "attribute", true);
    extractor.attribute.attributeName = kvr::xml::Attribute(attribute, "id", false);
    extractor.attribute.method = parseExtractorDataMethod(attribute);
    extractor.attribute.nodeSet = velk::xml::parseNodeSet(kvr::xml::FirstChildElement(attribute, "nodeset", true));
    extractor.transform = parseExtractorTransform(attribute);
}

ExtractorTransform ExtractorXmlParser::parseExtractorTransform(const TiXmlElement* element) const
{
    static const struct {
        const char* word;
        ExtractorTransform value;
    } words[] = {{"NONE", NONE},       {"SQUARED", SQUARED}, {"LOG_NATURAL", LOG_NATURAL},
                 {"LOG_10", LOG_10},   {"SQRT", SQRT},       {"INVERSE", INVERSE}};
    const std::string text = kvr::xml::Attribute(element, "transform", false);
    for (const auto& w : words)
        if (velk::isEqualNoCase(text, w.word)) return w.value;
    // There is no fallback to NONE: a word outside the table throws, while the case of a known
    // word does not matter.
    throw kvr_exception("Unrecognized ExtractorTransform string: " + text);
}

ExtractorDataMethod ExtractorXmlParser::parseExtractorDataMethod(const TiXmlElement* element) const
{
    const std::string text = kvr::xml::Attribute(element, "method", false);
    if (velk::isEqualNoCase(text, "ROW_REPEATED")) return ROW_REPEATED;
    if (velk::isEqualNoCase(text, "COLUMN_REPEATED")) return COLUMN_REPEATED;
    throw kvr_exception("Unrecognized ExtractorDataMethod string: " + text);
}

// ---------------------------------------------------------------- extraction

namespace {
// Gives the extractors a defined starting point, because they set just the fields that concern
// their kind. The listener would otherwise receive leftovers from a previous variable or unset
// values.
template <class V>
V emptyVariable()
{
    V variable;
    variable.type = kvr::graphalgs::qap::GRAPH;
    variable.traits = kvr::graphalgs::qap::Traits(false, true, false, false);
    variable.graph.matrixProperties = matrix::Properties(false, false, false, false);
    return variable;
}
}  // namespace

// Returning false means stop: the dependent could not be extracted or the listener refused a
// variable. The dependent goes to the listener before any independent. A network to which nothing
// in the script applies still returns true.
template <class G>
bool ExtractorImpl<G>::extract(CNetCache& cache, const ExtractorScript& script, IExtractorListenerT<G>& listener) const
{
    // velk names every network by its script id, so a dependent taken from
    // every network is taken from this one whatever its id and date.
    if (script.dependent.eachMetaMatrix || isApplicable(cache, script.dependent.network)) {
        Variable variable = emptyVariable<Variable>();
        // A missing dependent ends the work on this network, since the independents would have
        // nothing to be regressed on.
        if (!extract(cache, script.dependent, variable)) return false;
        if (!listener.setDependentGraph(script.dependent, cache, variable)) return false;
    }
    for (const Extractor& extractor : script.independents) {
        if (!extractor.eachMetaMatrix && !isApplicable(cache, extractor.network)) continue;
        Variable variable = emptyVariable<Variable>();
        // An independent that cannot be extracted is passed over and the loop goes on; a refusal
        // by the listener ends it. The && keeps the listener from seeing a variable whose
        // extraction failed.
        if (extract(cache, extractor, variable) && !listener.addIndependentGraph(extractor, cache, variable))
            return false;
    }
    return true;
}

template <class G>
bool ExtractorImpl<G>::extract(CNetCache& cache, const Extractor& extractor, Variable& variable) const
{
    switch (extractor.dataType) {
    case NETWORK: return extractGraph(cache, extractor, variable);
    case MEASURE: return extractMeasureValue(cache, extractor, variable);
    case ATTRIBUTE: return extractAttributeValue(cache, extractor, variable);
    }
    // Reached only if dataType holds a value outside the three enumerators above.
    return false;
}

template <class G>
bool ExtractorImpl<G>::isApplicable(const CNetCache& cache, const NetworkIdentifier& network) const
{
    // Both id and date must match, ignoring case. A network with the right id but another date
    // does not apply.
    return velk::isEqualNoCase(cache.net().id, network.id) && velk::isEqualNoCase(cache.net().date, network.date);
}

template <class G>
bool ExtractorImpl<G>::extractGraph(CNetCache& cache, const Extractor& extractor, Variable& variable) const
{
    const auto found = cache.getGraph(extractor.graph);
    // The lookup is checked before anything is written, so a missing graph leaves the variable as
    // it came in.
    if (found == cache.endGraphs()) return false;
    const SourceGraph& source = *found;
    transformAndCopyGraph(extractor.transform, source, variable.graph);
    variable.type = kvr::graphalgs::qap::GRAPH;
    variable.rows = source.rows();
    variable.cols = source.cols();
    variable.traits.bimodal = !source.unimodal();
    variable.traits.binary = source.matrixProperties.binary;
    variable.traits.diagonal = source.matrixProperties.diagonal;
    variable.traits.symmetric = source.matrixProperties.symmetric;
    return true;
}

template <class G>
bool ExtractorImpl<G>::extractMeasureValue(CNetCache& cache, const Extractor& extractor, Variable& variable) const
{
    std::vector<INetCache::StorePosition> positions;
    // Anything but Computed counts as failure, and the positions are tested as well because
    // front() on an empty vector is undefined. When several positions come back, the first is
    // used.
    if (cache.getOrComputeMeasure(MeasureKey(extractor.measure), positions) != IMeasureComputer::Computed ||
        positions.empty())
        return false;
    const MeasureValue& value = positions.front()->second;
    // A copy is taken because the scaling below changes the values in place, and the cached
    // measure must keep its own.
    std::vector<float> values = value.nodeLevel;
    // Scaling is undone before the transform, as the order changes the result: a stored 6 with
    // scale 3 becomes 2, and SQUARED then gives 4, where squaring first would give 12. A scale of
    // 0 is skipped to avoid dividing by zero.
    if (value.nodeLevelScale != 0)
        for (float& x : values) x /= value.nodeLevelScale;
    setVariableVector(extractor.transform, values, extractor.measureMethod, variable);
    return true;
}

template <class G>
bool ExtractorImpl<G>::extractAttributeValue(CNetCache& cache, const Extractor& extractor, Variable& variable) const
{
    // The node set is looked up first, so an unknown one fails here before any attribute is read.
    if (cache.getNodeSet(extractor.attribute.nodeSet) == cache.endNodeSets()) return false;
    std::vector<float> values;
    if (!velk::attributes::getNodeValues(cache.net(), extractor.attribute.nodeSet, extractor.attribute.attributeName,
                                         values))
        return false;
    setVariableVector(extractor.transform, values, extractor.attribute.method, variable);
    return true;
}

// Builds a graph of the same size and node types, visiting just the links stored in the source.
// Absent links are not transformed and stay absent.
template <class G>
void ExtractorImpl<G>::transformAndCopyGraph(ExtractorTransform transform, const SourceGraph& source, G& target) const
{
    target.resize(source.rows(), source.cols(), 0);
    target.id.type = source.id.type;
    for (int i = 0; i < source.rows(); ++i) {
        const auto& row = source.edges.row(i);
        auto& out = target.edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const float v = transformValue(transform, row.value(k));
            // Results of zero are not stored, which keeps the target sparse. Under LOG_10 a link
            // of 1 becomes 0 and so disappears, while a link of 100 is stored as 2.
            if (v != 0) out.append(row.index(k), static_cast<double>(v));  // NaN != 0
        }
    }
    // A transformed graph no longer keeps the source's structure flags.
    if (transform == NONE)
        target.matrixProperties = matrix::Properties(source.matrixProperties.symmetric,
                                                     source.matrixProperties.diagonal,
                                                     source.matrixProperties.binary, target.matrixProperties.sparse);
    else
        target.matrixProperties = matrix::Properties(false, false, false, target.matrixProperties.sparse);
}

// Input outside a function's domain gives 0 instead of infinity or NaN: SQRT of -4 and INVERSE of
// 0 both return 0, INVERSE of 4 returns 0.25. NaN fails the x > 0 tests and becomes 0 there, but
// passes through NONE, SQUARED and INVERSE as NaN.
template <class G>
float ExtractorImpl<G>::transformValue(ExtractorTransform transform, float x) const
{
    switch (transform) {
    case NONE: return x;
    case SQUARED: return x * x;
    case LOG_NATURAL: return x > 0 ? std::log(x) : 0.0f;
    case LOG_10: return x > 0 ? std::log10(x) : 0.0f;
    case SQRT: return x > 0 ? std::sqrt(x) : 0.0f;
    case INVERSE: return x != 0 ? 1.0f / x : 0.0f;
    }
    return 0;
}

template <class G>
void ExtractorImpl<G>::setVariableVector(ExtractorTransform transform, const std::vector<float>& values,
                                         ExtractorDataMethod method, Variable& variable) const
{
    const int n = static_cast<int>(values.size());
    // A repeated row holds one value per column, so its length fixes cols; a repeated column fixes
    // rows. Three values with ROW_REPEATED give cols = 3. The other dimension is not set here,
    // because the vector alone does not tell how often it repeats.
    if (method == ROW_REPEATED) {
        variable.type = kvr::graphalgs::qap::ROW_REPEATED;
        variable.cols = n;
    } else {
        variable.type = kvr::graphalgs::qap::COLUMN_REPEATED;
        variable.rows = n;
    }
    variable.values.clear();
    // Zeros are kept here, unlike in transformAndCopyGraph, because a value's position in the
    // vector tells which row or column it belongs to.
    for (float x : values) variable.values.push_back(static_cast<double>(transformValue(transform, x)));
    variable.traits.symmetric = false;
}

// ---------------------------------------------------------------- comparison and printing

bool equalsWithoutApplies(const VariableDescriptor& a, const VariableDescriptor& b)
{
    const Extractor& x = a.extractor;
    const Extractor& y = b.extractor;
    return a.network == b.network && x.dataType == y.dataType &&
           kvr::util::compareNoCase(x.graph.id, y.graph.id) == 0 && x.measure == y.measure &&
           x.measureMethod == y.measureMethod && x.attribute == y.attribute;
}

std::ostream& operator<<(std::ostream& out, ExtractorTransform transform)
{
    switch (transform) {
    // Prints nothing, so a caller that wants a separator must test for NONE first, as the
    // Extractor printer does.
    case NONE: break;
    case SQUARED: out << "Squared link values"; break;
    case LOG_NATURAL: out << "Natural log link values"; break;
    case LOG_10: out << "Base-10 log link values"; break;
    case SQRT: out << "Square root link values"; break;
    case INVERSE: out << "Inverted link values"; break;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, ExtractorDataMethod method)
{
    switch (method) {
    case ROW_REPEATED: out << "Row repeated"; break;
    case COLUMN_REPEATED: out << "Column repeated"; break;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const NetworkIdentifier& network)
{
    out << network.id;
    // The date is added only when it says something more: id "A" with date "2" prints "A (2)",
    // while an empty date or one equal to the id prints "A".
    if (!network.date.empty() && network.date != network.id) out << " (" << network.date << ")";
    return out;
}

std::ostream& operator<<(std::ostream& out, const Extractor& extractor)
{
    switch (extractor.dataType) {
    case ATTRIBUTE:
        out << extractor.attribute.method << " attribute: " << extractor.attribute.attributeName
            << " (nodeset: " << extractor.attribute.nodeSet << ")";
        break;
    case MEASURE:
        out << extractor.measureMethod << " measure: " << extractor.measure.id;
        // An input set can hold several graphs; the label shows the first in the set's order.
        if (!extractor.measure.input.graphs.empty())
            out << " (network: " << *extractor.measure.input.graphs.begin() << ")";
        break;
    case NETWORK: out << "Network: " << extractor.graph; break;
    // Returns at once, so that an unknown kind does not get a transform printed after an empty
    // label.
    default: return out;
    }
    // A measure "degree" without input graphs, repeated by row and squared, reads "Row repeated
    // measure: degree, Squared link values".
    if (extractor.transform != NONE) out << ", " << extractor.transform;
    return out;
}

std::ostream& operator<<(std::ostream& out, const VariableDescriptor& descriptor)
{
    return out << descriptor.network << " " << descriptor.extractor;
}

// Writes the model as a formula. Independents are held from 0 and shown from 1, and k runs on from
// the single terms into the pairs, so independents 0 and 2 with the pair (0, 2) give "b0 + b1*X1 +
// b2*X3 + b3*X1X3".
std::string toString(const kvr::graphalgs::qap::RegressionModel& model)
{
    std::string text = "b0";
    unsigned k = 1;
    for (unsigned a : model.independents) text += " + b" + std::to_string(k++) + "*X" + std::to_string(a + 1);
    for (const auto& pair : model.pairs)
        text += " + b" + std::to_string(k++) + "*X" + std::to_string(pair.first + 1) + "X" +
                std::to_string(pair.second + 1);
    return text;
}

std::string toString(const kvr::graphalgs::qap::RegressionModel& model, unsigned index)
{
    // The index counts the single terms first and then the pairs, leaving out the intercept, so
    // index i names the term that the full formula multiplies by b(i+1). With independents 0 and 2
    // and the pair (0, 2), index 1 gives "X3", index 2 gives "X1X3" and index 3 throws.
    const std::size_t singles = model.independents.size();
    if (index < singles) return "X" + std::to_string(model.independents[index] + 1);
    // This cannot wrap below zero, because the line above has already returned for indexes less
    // than singles.
    const std::size_t p = index - singles;
    if (p >= model.pairs.size()) throw kvr_exception("Regression model term index out of range.");
    return "X" + std::to_string(model.pairs[p].first + 1) + "X" + std::to_string(model.pairs[p].second + 1);
}

// ExtractorImpl's members are defined in this source file, so a further graph type needs its own
// instantiation here.
template class ExtractorImpl<kvr::graphalgs::qap::SparseDoubleGraph>;

}  // namespace qap
}  // namespace velk
