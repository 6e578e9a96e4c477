/*
 * Reads a <transform> element into an ordered list of operations together with the settings those
 * operations need. The children are taken in document order: each name is looked up in a table,
 * its code is appended to operations, and the switch then fills the members that belong to that
 * code. There is one set of members per kind of operation, so a kind that occurs twice is listed
 * twice while a plain setting such as its cutoff holds the value read last. An unknown child name
 * ends the parse with kvr_exception.
 */
#include "kelvra/netops/transform_parameters.h"

#include <tinyxml.h>


#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/nesting_depth.h"
#include "kelvra/xml/net_script_elements.h"

namespace velk {

// The comparison ignores letter case, so "SCALETOUNIT" and "scaleToUnit" give the same code. Text
// that matches none of the four names throws, the empty string included; there is no default
// method.
ETransformNegativeEdgesMethod parseNegativeEdgesMethod(const std::string& text)
{
    if (kvr::util::compareNoCase(text, "remove") == 0) return NEGATIVE_EDGES_REMOVE;
    if (kvr::util::compareNoCase(text, "scaleToUnit") == 0) return NEGATIVE_EDGES_SCALE_TO_UNIT;
    if (kvr::util::compareNoCase(text, "partition") == 0) return NEGATIVE_EDGES_PARTITION;
    if (kvr::util::compareNoCase(text, "absoluteValue") == 0) return NEGATIVE_EDGES_ABSOLUTE_VALUE;
    throw kvr_exception("Unrecognized transform negative edges method: " + text);
}

}  // namespace velk

namespace {

using Op = CTransformParameters::EOperation;

struct OperationName {
    const char* name;
    Op code;
};

// Ties element names to operation codes. A new operation needs an entry here, or its element is
// refused as unrecognized, and a case in the switch of parse, or it is listed without its settings
// being read.
const OperationName kOperations[] = {
    {"conform", CTransformParameters::CONFORM},
    {"symmetrize", CTransformParameters::SYMMETRIZE},
    {"dichotomize", CTransformParameters::DICHOTOMIZE},
    {"binarize", CTransformParameters::BINARIZE},
    {"filterEdges", CTransformParameters::FILTER_EDGES},
    {"transpose", CTransformParameters::TRANSPOSE},
    {"egoNodes", CTransformParameters::EGO_NODES},
    {"removeNodes", CTransformParameters::REMOVE_NODES},
    {"subsetNodes", CTransformParameters::SUBSET_NODES},
    {"removeGraphs", CTransformParameters::REMOVE_GRAPHS},
    {"subsetGraphs", CTransformParameters::SUBSET_GRAPHS},
    {"removeIsolates", CTransformParameters::REMOVE_ISOLATES},
    {"removePendants", CTransformParameters::REMOVE_PENDANTS},
    {"removeSelfLoops", CTransformParameters::REMOVE_SELF_LOOPS},
    {"createUnionGraphs", CTransformParameters::CREATE_UNION_GRAPHS},
    {"createAttributePartitionGraphs", CTransformParameters::CREATE_ATTRIBUTE_PARTITION_GRAPHS},
    {"createMetaMatrix", CTransformParameters::CREATE_META_MATRIX},
    {"coreComponent", CTransformParameters::CORE_COMPONENT},
    {"createImplicitLocationGraphs", CTransformParameters::CREATE_IMPLICIT_LOCATION_GRAPHS},
    {"transposeByNodesetOrder", CTransformParameters::TRANSPOSE_BY_NODESET_ORDER},
    {"combineUnimodalGraphsByType", CTransformParameters::COMBINE_UNIMODAL_GRAPHS_BY_TYPE},
    {"combineBimodalGraphsByType", CTransformParameters::COMBINE_BIMODAL_GRAPHS_BY_TYPE},
    {"transformNegativeEdges", CTransformParameters::TRANSFORM_NEGATIVE_EDGES},
};

// Element names are matched exactly, as scripts have always been read.
bool findOperation(const std::string& name, Op& code)
{
    // On a miss code keeps the value it came in with, so a caller has to look at the returned bool
    // before using it.
    for (const OperationName& entry : kOperations) {
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

// Shared by dichotomize and filterEdges. The converted number is narrowed to float, so a cutoff
// written as 0.1 is held as the float nearest to it.
float readCutoff(const TiXmlElement* element)
{
    return static_cast<float>(kvr::util::toDouble(kvr::xml::AttributeLC(element, "cutoff", true)));
}

}  // namespace

CTransformParameters::CTransformParameters() = default;

CTransformParameters::CTransformParameters(const TiXmlElement* transform)
{
    parse(transform);
}

CTransformParameters::CTransformParameters(const std::string& xml)
{
    parse(xml);
}

void CTransformParameters::parse(const std::string& xml)
{
    // The document owns the elements that the other overload walks, so it has to stay alive until
    // that call returns.
    TiXmlDocument document;
    kvr::xml::parseDocument(document, xml, "(transform parameters)");
    // Without a root element FirstChildElement gives null, which the overload below turns into an
    // exception.
    parse(document.FirstChildElement());
}

void CTransformParameters::parse(const TiXmlElement* transform)
{
    using kvr::xml::Attribute;
    using kvr::xml::AttributeLC;

    if (transform == nullptr) throw kvr_exception("NULL elemTransform input parameter.");
    // Parsing again replaces the list instead of extending it. The null test comes first, so a
    // null element leaves the earlier list as it was.
    operations.clear();

    // Only elements are visited; comments and text between them are passed over.
    for (const TiXmlElement* child = transform->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        // CONFORM is just a starting value: findOperation overwrites it, or the next line throws
        // before it is used.
        Op code = CONFORM;
        if (!findOperation(name, code)) throw kvr_exception("Unrecognized child element of <transform>: " + name);
        // The code is listed before its settings are read. If one of the reads below throws, the
        // list already ends with this operation.
        operations.push_back(code);

        switch (code) {
        case CONFORM:
            // Uses the same parser as symmetrize but keeps the result in a member of its own, so
            // both operations can appear with different methods.
            conformMethod = velk::xml::parseSymmetrizeMethod(AttributeLC(child, "method", false));
            conformNodes.parse(child);
            break;
        case SYMMETRIZE:
            symmetrizeMethod = velk::xml::parseSymmetrizeMethod(AttributeLC(child, "method", false));
            break;
        case DICHOTOMIZE:
            dichotomizeCriteria = velk::xml::parseDichotomize(AttributeLC(child, "criteria", true));
            dichotomizeCutoff = readCutoff(child);
            break;
        case FILTER_EDGES:
            filterCriteria = velk::xml::parseDichotomize(AttributeLC(child, "criteria", true));
            filterCutoff = readCutoff(child);
            break;
        case EGO_NODES:
            egoNodes.parse(child);
            break;
        case REMOVE_NODES:
            removeNodes.parse(child);
            break;
        case SUBSET_NODES:
            subsetNodes.parse(child);
            break;
        case REMOVE_GRAPHS:
            velk::xml::parseGraphIds(child->FirstChildElement(), removeGraphs);
            break;
        case SUBSET_GRAPHS:
            // Set before parse so that it is in force while the element is read.
            subsetGraphs.emptyMeansAll = false;
            subsetGraphs.parse(child);
            break;
        case REMOVE_ISOLATES:
            isolatesGraphId = Attribute(child, "graphId", false);
            break;
        case REMOVE_PENDANTS:
            pendantsGraphId = Attribute(child, "graphId", false);
            break;
        case CREATE_ATTRIBUTE_PARTITION_GRAPHS:
            partitionAttributeId = Attribute(child, "attributeId", true);
            break;
        case CREATE_META_MATRIX:
            metaMatrixNodesetType = Attribute(child, "nodesetType", true);
            metaMatrixNodesetId = Attribute(child, "nodesetId", true);
            break;
        case TRANSPOSE_BY_NODESET_ORDER: {
            // A second transposeByNodesetOrder replaces the order of the first. The loop follows
            // only siblings named "nodeset", and their document order becomes the order in the
            // list.
            nodesetOrder.clear();
            const TiXmlElement* nodeset = kvr::xml::FirstChildElement(child, "nodeset", true);
            for (; nodeset != nullptr; nodeset = nodeset->NextSiblingElement("nodeset"))
                nodesetOrder.push_back(velk::xml::parseNodeSet(nodeset));
            break;
        }
        case COMBINE_UNIMODAL_GRAPHS_BY_TYPE:
            unimodalUnionMethod = kvr::graphalgs::parseUnionMethod(AttributeLC(child, "method", false));
            break;
        case COMBINE_BIMODAL_GRAPHS_BY_TYPE:
            bimodalUnionMethod = kvr::graphalgs::parseUnionMethod(AttributeLC(child, "method", false));
            break;
        case TRANSFORM_NEGATIVE_EDGES:
            // Letter case needs no treatment here because parseNegativeEdgesMethod ignores it.
            negativeEdgesMethod = velk::parseNegativeEdgesMethod(Attribute(child, "method", false));
            break;
        // These operations have no settings. They are spelled out instead of being covered by a
        // default, so a compiler that checks enum switches can point at a new code without a case.
        case BINARIZE:
        case TRANSPOSE:
        case REMOVE_SELF_LOOPS:
        case CREATE_UNION_GRAPHS:
        case CORE_COMPONENT:
        case CREATE_IMPLICIT_LOCATION_GRAPHS:
            break;
        }
    }
}
