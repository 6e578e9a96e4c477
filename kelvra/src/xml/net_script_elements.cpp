/*
 * Turns the elements of a network script, read with TinyXML, into the ids, types, sources and
 * options the rest of the program works with. parseMetaMatrix fills a NetScript and builds on the
 * smaller parsers: parseMatrix names a graph through parseMatrixType, and the format, properties
 * and parameters of its source come from helpers of their own. The functions keep no state between
 * calls; results are returned or written to the caller's object. Input that cannot be understood
 * ends in a kvr_exception, while several optional parts fall back to a default or an empty result.
 */
#include "kelvra/xml/net_script_elements.h"

#include <tinyxml.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"

namespace velk {
namespace xml {

using kvr::xml::Attribute;
using kvr::xml::AttributeLC;

namespace {

bool sameWord(const std::string& a, const char* b) { return kvr::util::compareNoCase(a, b) == 0; }

}  // namespace

// The id is looked for in three places, the first non-empty one winning: the "id" attribute, the
// element's text, then the "name" attribute. If all are empty the graph id has an empty name,
// which is not an error here.
kvr::GraphID parseMatrix(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemMatrix as input parameter");
    std::string id = Attribute(element, "id", false);
    if (id.empty()) id = kvr::xml::Text(element);
    if (id.empty()) id = Attribute(element, "name", false);
    return kvr::GraphID(parseMatrixType(element), kvr::string_lowercase(id));
}

kvr::GraphType parseMatrixType(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemMatrix as input parameter");
    const std::string sourceType = AttributeLC(element, "sourceType", false);
    const std::string source = AttributeLC(element, "source", false);
    const std::string targetType = AttributeLC(element, "targetType", false);
    const std::string target = AttributeLC(element, "target", false);
    const std::string type = Attribute(element, "type", false);
    // The pair of node set types counts only when both are given. With sourceType alone, it and
    // the source and target ids are dropped, and the "type" code decides; without a code both ends
    // get default node sets.
    if (!sourceType.empty() && !targetType.empty())
        return kvr::GraphType(kvr::NodeSetID(kvr::NodeSetType(sourceType), kvr::string_lowercase(source)),
                              kvr::NodeSetID(kvr::NodeSetType(targetType), kvr::string_lowercase(target)));
    if (!type.empty()) return parseMatrixType(type);
    return kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType());
}

// The comparison is exact and case-sensitive: "AK" is found, "ak" throws. That is why the caller
// reads "type" with its case kept, unlike the other attributes.
kvr::GraphType parseMatrixType(const std::string& code)
{
    static const struct {
        const char* code;
        // Addresses are stored, so a graph type is read when a code matches and not when the table
        // is set up.
        const kvr::GraphType* type;
    } codes[] = {
        {"square", &kvr::MMSQUARE}, {"AA", &kvr::MMP}, {"AK", &kvr::MMPK}, {"AR", &kvr::MMPR},
        {"AT", &kvr::MMPT},         {"KK", &kvr::MMK}, {"KR", &kvr::MMKR}, {"KT", &kvr::MMKT},
        {"RR", &kvr::MMR},          {"RT", &kvr::MMRT}, {"TT", &kvr::MMT}, {"OO", &kvr::MMO},
    };
    for (const auto& entry : codes)
        if (code == entry.code) return *entry.type;
    throw kvr_exception("Matrix type not recognized: " + code);
}

// Takes the first element itself, not its parent, and walks on over later siblings of the same
// name. Ids that compare equal merge in the set. A null start gives an empty set; an exception
// midway leaves the ids read so far.
void parseGraphIds(const TiXmlElement* first, std::set<kvr::GraphID>& ids)
{
    ids.clear();
    if (first == nullptr) return;
    const std::string name = first->ValueStr();
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement(name))
        ids.insert(parseMatrix(element));
}

// An empty id stays empty here; it is not replaced by the type as parseEgo does.
kvr::NodeSetID parseNodeSet(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemNodeset as input parameter");
    const std::string type = AttributeLC(element, "type", false);
    const std::string id = Attribute(element, "id", false);
    return kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id));
}

void parseNodesetIds(const TiXmlElement* first, std::set<kvr::NodeSetID>& ids)
{
    ids.clear();
    if (first == nullptr) return;
    const std::string name = first->ValueStr();
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement(name))
        ids.insert(parseNodeSet(element));
}

kvr::netalgs::Ego parseEgo(const TiXmlElement* element)
{
    static const char* const kMissing = "No nodeset or name specified for the ego node";
    const std::string type = Attribute(element, "nodesetType", false);
    std::string id = Attribute(element, "nodesetId", false);
    // A node set without an id goes by its type: nodesetType "agent" alone gives the id "agent".
    // An id without a type is accepted too.
    if (id.empty()) id = type;
    if (id.empty()) throw kvr_exception(kMissing);

    kvr::netalgs::Ego ego(kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id)),
                          kvr::string_lowercase(), 1);
    const std::string index = Attribute(element, "index", false);
    if (!index.empty()) ego.index = kvr::util::toInt(index);
    // An index of -1 means that the node is not given by number, so a node id is then required,
    // "id" before "nodeId". With another index, neither attribute is looked at.
    if (ego.index == -1) {
        std::string node = Attribute(element, "id", false);
        if (node.empty()) node = Attribute(element, "nodeId", false);
        if (node.empty()) throw kvr_exception(kMissing);
        ego.node = node;
    }
    const std::string radius = Attribute(element, "radius", false);
    if (!radius.empty()) ego.radius = kvr::util::toInt(radius);
    return ego;
}

void parseMatrixProperties(const TiXmlElement* element, matrix::Properties& properties)
{
    // These values are the whole result when there is no "properties" child, and replace whatever
    // the caller's object held.
    properties = matrix::Properties(false, true, false, true);
    const TiXmlElement* child = kvr::xml::FirstChildElement(element, "properties", false);
    if (child == nullptr) return;
    kvr::xml::BinaryAttribute(child, "symmetric", properties.symmetric);
    kvr::xml::BinaryAttribute(child, "diagonal", properties.diagonal);
    kvr::xml::BinaryAttribute(child, "binary", properties.binary);
    kvr::xml::BinaryAttribute(child, "sparse", properties.sparse);
}

void parseMatrixParameters(const TiXmlElement* element, std::map<std::string, std::string>& parameters)
{
    parameters.clear();
    const TiXmlElement* list = kvr::xml::FirstChildElement(element, "parameters", false);
    if (list == nullptr) return;
    for (const TiXmlElement* parameter = list->FirstChildElement("parameter"); parameter != nullptr;
         parameter = parameter->NextSiblingElement("parameter")) {
        std::string key = Attribute(parameter, "key", true);
        // A repeated key keeps its last value.
        parameters[key] = Attribute(parameter, "value", true);
    }
}

// Adds to the script without resetting it first: sources already there stay unless overwritten.
void parseMetaMatrix(const TiXmlElement* element, NetScript& script)
{
    if (element == nullptr) throw kvr_exception("NULL elemMetaMatrix input param");
    script.id = Attribute(element, "id", true);

    const std::string fileName = Attribute(element, "filename", false);
    // A "filename" attribute names one DyNetML file for everything, so the function returns before
    // any child element is read.
    if (!fileName.empty()) {
        NetScript::Source source;
        source.fileName = fileName;
        source.fileType = kvr::DYNETML;
        source.properties = matrix::Properties(false, true, false, false);
        script.metaSource = source;
        script.hasMetaSource = true;
        return;
    }

    const TiXmlElement* formatChild = kvr::xml::FirstChildElement(element, "format", false);
    const TiXmlElement* fileChild = kvr::xml::FirstChildElement(element, "filename", false);
    // Both children are needed; one alone is passed over silently. Unlike the attribute form, this
    // one goes on to the matrix elements below.
    if (formatChild != nullptr && fileChild != nullptr) {
        NetScript::Source source;
        source.fileName = kvr::xml::Text(fileChild);
        source.fileType = parseMatrixFormat(formatChild);
        parseMatrixProperties(element, source.properties);
        script.metaSource = source;
        script.hasMetaSource = true;
    }

    for (const TiXmlElement* matrix = element->FirstChildElement("matrix"); matrix != nullptr;
         matrix = matrix->NextSiblingElement("matrix")) {
        kvr::GraphID id = parseMatrix(matrix);
        // An end without an id takes its type as id. This must come before the insertion, since
        // the id is the key in graphSources. parseGraphIds does not do it, so its id for the same
        // element can differ from the key.
        if (id.type.source.id.empty()) id.type.source.id = id.type.source.type;
        if (id.type.target.id.empty()) id.type.target.id = id.type.target.type;

        NetScript::Source source;
        source.fileName = kvr::xml::FirstChildValue(matrix, "filename", true);
        source.fileType = parseMatrixFormat(kvr::xml::FirstChildElement(matrix, "format", true));
        parseMatrixProperties(matrix, source.properties);
        parseMatrixParameters(matrix, source.parameters);
        // A later matrix with an equal id replaces the source of the earlier one.
        script.graphSources.insert_or_assign(id, source);
    }
}

kvr::EFileType parseMatrixFormat(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elemFormat input param");
    return kvr::filename::parseFormat(kvr::xml::Text(element));
}

kvr::EFileType parseMatrixFormat(const std::string& name) { return kvr::filename::parseFormat(name); }

// Words match whole but in any case, so "LESSTHAN" is accepted; an empty or unknown word throws.
kvr::graphalgs::EOperator parseDichotomize(const std::string& word)
{
    using namespace kvr::graphalgs;
    if (sameWord(word, "lessThan")) return LESS_THAN;
    if (sameWord(word, "lessThanEquals")) return LESS_THAN_EQUALS;
    if (sameWord(word, "equals")) return EQUALS;
    if (sameWord(word, "notEquals")) return NOT_EQUALS;
    if (sameWord(word, "greaterThanEquals")) return GREATER_THAN_EQUALS;
    if (sameWord(word, "greaterThan")) return GREATER_THAN;
    throw kvr_exception("Dichotomize method " + word + " not recognized.");
}

kvr::graphalgs::ESymmetrize parseSymmetrizeMethod(const std::string& word)
{
    using namespace kvr::graphalgs;
    // On 0/1 links the set words and the numeric ones agree: for a pair 1 and 0, union and maximum
    // give 1, intersect and minimum give 0.
    if (sameWord(word, "union") || sameWord(word, "maximum")) return SYMMETRIZE_MAXIMUM;
    if (sameWord(word, "intersect") || sameWord(word, "minimum")) return SYMMETRIZE_MINIMUM;
    if (sameWord(word, "average")) return SYMMETRIZE_AVERAGE;
    if (sameWord(word, "sum")) return SYMMETRIZE_SUM;
    throw kvr_exception("Symmetrize method " + word + " not recognized.");
}

// File name and format are looked up independently, an attribute winning over a child element, so
// one may come from each. Format stays as written, and whatever is not found stays empty.
void parseFileElement(const TiXmlElement* element, std::string& fileName, std::string& format)
{
    fileName.clear();
    format.clear();
    if (element == nullptr) return;
    fileName = Attribute(element, "filename", false);
    if (fileName.empty()) fileName = kvr::xml::FirstChildValue(element, "filename", false);
    format = Attribute(element, "format", false);
    if (format.empty()) format = kvr::xml::FirstChildValue(element, "format", false);
}

}  // namespace xml
}  // namespace velk
