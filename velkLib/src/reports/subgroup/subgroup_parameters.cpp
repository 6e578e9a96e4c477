// The sub-group report's script parameters: one parse per element of its
// "parameters" element.

#include <tinyxml.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/attribute_types.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "kelvra/xml/yes_no_words.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

namespace {

// The lower-cased attribute converted to int when it has text.
void subgroupReadInt(const TiXmlElement* element, const std::string& name, int& out)
{
    const std::string text = kvr::xml::AttributeLC(element, name, false);
    // A missing or empty attribute leaves the caller's value alone, so the default held by the
    // parameter object survives.
    if (!text.empty()) out = kvr::util::toInt(text);
}

// A child element's text, or else the attribute, for "concor"'s settings.
void subgroupConcorFlag(const TiXmlElement* element, const std::string& name, bool& out)
{
    // The child element wins: when it exists, the attribute of the same name is not read at all.
    const TiXmlElement* child = element->FirstChildElement(name.c_str());
    if (child == nullptr) {
        kvr::xml::BinaryAttribute(element, name, out);
        return;
    }
    const std::string text = kvr::xml::Text(child);
    // The child form can only clear the flag. "No" or "FALSE" sets it to false, and other text
    // leaves the value it had before the call.
    if (kvr::util::equalsNoCase(text, "no") || kvr::util::equalsNoCase(text, "false")) out = false;
}

}  // namespace

// A null element means the script has no such setting, and the defaults stay as they are. The
// parse methods below that begin with the same test follow this rule, which lets parseParameters
// pass on the result of getParameter unchecked.
void CReportSubGroup::ConcorParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    const TiXmlElement* levelsChild = element->FirstChildElement("levels");
    // As with the flags, a "levels" child takes precedence over the attribute, even when the
    // child's text is empty; in that case the default number of levels remains.
    const std::string text =
        levelsChild != nullptr ? kvr::xml::Text(levelsChild) : kvr::xml::Attribute(element, "levels", false);
    if (!text.empty()) levels = kvr::util::toInt(text);
    subgroupConcorFlag(element, "useRows", useRows);
    subgroupConcorFlag(element, "useCols", useCols);
}

void CReportSubGroup::NewmanParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    subgroupReadInt(element, "numberOfGroups", numberOfGroups);
}

void CReportSubGroup::LouvainParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    kvr::xml::BinaryAttribute(element, "examineNodesInRandomOrder", examineNodesInRandomOrder);
}

// Translates words into the integer codes that the fields hold: 0 or 1 for the relationship and 0,
// 1 or 2 for the link method. An absent word keeps the default, but an unknown one throws, so a
// misspelt setting stops the parse instead of passing unnoticed.
void CReportSubGroup::JohnsonParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    std::string text = kvr::xml::AttributeLC(element, "relationshipType", false);
    if (!text.empty()) {
        // The text has been lower-cased, so the words compared here must be lower case too.
        // "Similarity" in the script arrives as "similarity" and gives 0.
        if (text == "similarity")
            relationshipType = 0;
        else if (text == "dissimilarity")
            relationshipType = 1;
        else
            throw kvr_exception("Invalid Johnson type = " + text);
    }
    // The same string is reused. It is overwritten even when the attribute is absent, so the
    // relationship word can't be mistaken for a link method.
    text = kvr::xml::AttributeLC(element, "linkMethod", false);
    if (!text.empty()) {
        if (text == "singlelink")
            linkMethod = 0;
        else if (text == "completelink")
            linkMethod = 1;
        else if (text == "averagelink")
            linkMethod = 2;
        else
            throw kvr_exception("Invalid Johnson mode = " + text);
    }
    subgroupReadInt(element, "numberOfGroups", numberOfGroups);
}

void CReportSubGroup::SpectralAnalysisParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    // The k-means settings are read from this same element. The null test above has to come first,
    // because parseParameters calls the k-means parser only with an element that exists.
    KMeansParameters::parse(element);
    numberOfEigenvectors = kvr::util::toInt(kvr::xml::Attribute(element, "numberOfEigenvectors", true));
    kvr::xml::BinaryAttribute(element, "useAffinityMatrix", useAffinityMatrix);
}

void CReportSubGroup::AttributeParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    // Unlike the numeric settings, this is assigned without an empty test, so an element without
    // an id replaces any earlier id.
    id = kvr::xml::Attribute(element, "id", false);
}

void CReportSubGroup::ComponentsParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    kvr::xml::BinaryAttribute(element, "combineIsolates", combineIsolates);
}

// Reads the settings that both fog variants share. It has no null test of its own, so a caller
// must check the element first, as both callers below do.
void CReportSubGroup::FogParameters::parseCommon(const TiXmlElement* element)
{
    kvr::xml::BinaryAttribute(element, "clusterSourceNodes", clusterSourceNodes);
    subgroupReadInt(element, "treeSize", treeSize);
    subgroupReadInt(element, "treesPerNode", treesPerNode);
}

void CReportSubGroup::KFogParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    parseCommon(element);
    subgroupReadInt(element, "numberOfGroups", numberOfGroups);
}

void CReportSubGroup::AlphaFogParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    parseCommon(element);
    subgroupReadInt(element, "iterations", iterations);
    const std::string text = kvr::xml::AttributeLC(element, "alpha", false);
    // The value is parsed as a double and narrowed to float, so alpha keeps only single precision.
    if (!text.empty()) alpha = static_cast<float>(kvr::util::toDouble(text));
}

void CReportSubGroup::DenseSubgraphParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    kvr::xml::BinaryAttribute(element, "useWeightedDensity", useWeightedDensity);
    // The two minimums are requested with true as the last argument and converted without an empty
    // test. The thread count further down is optional, and its default survives when the attribute
    // has no text.
    minimumSize = kvr::util::toInt(kvr::xml::Attribute(element, "minimumSize", true));
    minimumDensity = kvr::util::toDouble(kvr::xml::Attribute(element, "minimumDensity", true));
    kvr::xml::BinaryAttribute(element, "printSubgraphDistribution", printSubgraphDistribution);
    kvr::xml::BinaryAttribute(element, "printJoins", printJoins);
    kvr::xml::BinaryAttribute(element, "computeOnlyJoins", computeOnlyJoins);
    joinFile = kvr::xml::Attribute(element, "joinFile", false);
    const std::string threads = kvr::xml::Attribute(element, "joinThreadCount", false);
    if (!threads.empty()) joinThreadCount = kvr::util::toInt(threads);
}

// Reads two independent parts: an optional similarity graph and an optional attribute list. The
// graph is read first because a missing list ends the method early.
void CReportSubGroup::NearestNeighborParameters::parse(const TiXmlElement* element)
{
    if (element == nullptr) return;
    if (const TiXmlElement* graph = element->FirstChildElement("similarityGraph"))
        similarityGraph.id = kvr::xml::Attribute(graph, "id", false);
    const TiXmlElement* list = element->FirstChildElement("attributes");
    if (list == nullptr) return;
    attributes.nodesetId.id = kvr::xml::Attribute(list, "nodesetId", false);
    for (const TiXmlElement* child = list->FirstChildElement("attribute"); child != nullptr;
         child = child->NextSiblingElement("attribute")) {
        const std::string type = kvr::xml::Attribute(child, "type", false);
        const std::string id = kvr::xml::Attribute(child, "id", false);
        const bool includeMissing =
            kvr::xml::getBinaryValue(kvr::xml::Attribute(child, "includeMissing", false));
        const double weight = kvr::util::toDouble(kvr::xml::Attribute(child, "weight", false));
        // The attribute type decides how values are compared. Text categories, dates and URIs are
        // matched as categorical strings, numeric categories as categorical numbers, and plain
        // numbers as continuous values. Another type throws, which ends the parse at that
        // attribute.
        switch (kvr::xml::parseAttributeType(type)) {
            case AttributeType::CATEGORY_TEXT:
            case AttributeType::DATE:
            case AttributeType::URI:
                attributes.addCategoricalString(id, includeMissing, weight);
                break;
            case AttributeType::CATEGORY_NUMBER:
                attributes.addCategoricalNumberValue(id, 0.0f, includeMissing, weight);
                break;
            case AttributeType::NUMBER:
                attributes.addContinuousNumber(id, includeMissing, weight);
                break;
            default:
                throw kvr_exception("Nearest Neighbor Parameter: unrecognized input attribute type: " + type);
        }
    }
}

void CReportSubGroup::FileParameters::parse(const TiXmlElement* element)
{
    // Cleared before the null test, so a missing element switches the file off even if an earlier
    // parse had switched it on. The file name and format are not reset.
    present = false;
    if (element == nullptr) return;
    std::string formatText;
    velk::xml::parseFileElement(element, file, formatText);
    // The format changes only when the element names one; otherwise the default format stays and
    // also decides the extension in getFilename.
    if (!formatText.empty()) format = velk::xml::parseMatrixFormat(formatText);
    present = true;
}

// Swaps the extension for the format's own, so name and content agree: for "groups.txt" the base
// "groups" is kept and the format's extension is added. The default name is used only when the
// script gave no file. No separator is inserted between directory and base, so the directory part
// has to bring its own.
std::string CReportSubGroup::FileParameters::getFilename(const std::string& defaultName) const
{
    std::string directory;
    std::string base;
    std::string extension;
    kvr::filename::getFilenameParts(file.empty() ? defaultName : file, directory, base, extension);
    return directory + base + kvr::filename::getDefaultExtension(format);
}

void CReportSubGroup::BlockModelParameters::parse(const TiXmlElement* element)
{
    // Runs before the null test because the base parse is what clears the present flag when the
    // element is missing.
    FileParameters::parse(element);
    if (element == nullptr) return;
    const std::string text = kvr::xml::Attribute(element, "method", false);
    // The comparison ignores case. A missing or unknown method falls back to 0 without an
    // exception, unlike the Johnson settings. The code is later cast to the edge value type of the
    // block-model graph.
    if (kvr::util::equalsNoCase(text, "density"))
        method = 1;
    else if (kvr::util::equalsNoCase(text, "binarizedDensity"))
        method = 2;
    else
        method = 0;
}

// Passes each child of the "parameters" element to its own parser. The false argument allows the
// element to be absent, and the parser then receives null. The transform and k-means parsers are
// called only when their element exists.
void CReportSubGroup::parseParameters()
{
    if (const TiXmlElement* element = getParameter("transform", false)) transformParameters.parse(element);
    concorParameters.parse(getParameter("concor", false));
    girvanNewmanParameters.parse(getParameter("girvanNewman", false));
    newmanParameters.parse(getParameter("newman", false));
    louvainParameters.parse(getParameter("louvain", false));
    johnsonParameters.parse(getParameter("johnson", false));
    if (const TiXmlElement* element = getParameter("kmeans", false)) kmeansParameters.parse(element);
    spectralParameters.parse(getParameter("spectralAnalysis", false));
    attributeParameters.parse(getParameter("attribute", false));
    componentsParameters.parse(getParameter("components", false));
    kFogParameters.parse(getParameter("kFog", false));
    alphaFogParameters.parse(getParameter("alphaFog", false));
    lsaParameters.parse(getParameter("lsa", false));
    ldaParameters.parse(getParameter("lda", false));
    patternParameters.parse(getParameter("patterns", false));
    denseSubgraphParameters.parse(getParameter("denseSubgraphs", false));
    coClusterParameters.parse(getParameter("coCluster", false));
    nearestNeighborParameters.parse(getParameter("nearestNeighbor", false));
    hierarchicalDiagramFile.parse(getParameter("hierarchicalClusteringDiagram", false));
    blockModelParameters.parse(getParameter("blockModel", false));
    // The present flag set here does more than name a file: it also decides whether
    // createOutputNetwork adds membership graphs and group attributes.
    groupMembershipFile.parse(getParameter("groupMembership", false));
    dendrogramFile.parse(getParameter("dendrogram", false));
    measureValueDistribution = getParameter("measureValueDistribution", false) != nullptr;

    // Reset first, so that without the metrics element all three indices are off, whatever the
    // fields held before.
    newmanModularity = false;
    dunnIndex = false;
    daviesBouldinIndex = false;
    if (const TiXmlElement* element = getParameter("groupQualityMetrics", false)) {
        kvr::xml::BinaryAttribute(element, "newmanModularity", newmanModularity);
        kvr::xml::BinaryAttribute(element, "dunnIndex", dunnIndex);
        kvr::xml::BinaryAttribute(element, "daviesBouldinIndex", daviesBouldinIndex);
    }

    const TiXmlElement* distribution = getParameter("attributeValueDistribution", false);
    attributeValueDistribution = distribution != nullptr;
    if (distribution != nullptr) {
        // Takes the id of each child element in script order. The child's tag name isn't checked.
        for (const TiXmlElement* child = distribution->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            distributionAttributeIds.emplace_back(kvr::xml::Attribute(child, "id", false));
    }

    // For these three switches the element's presence is the whole setting. Its text and
    // attributes are not read, so an element containing "no" still turns the switch on.
    returnSubgroupNetwork = getParameter("returnSubgroupNetwork", false) != nullptr;
    addSubgroupAttributeToInputNetwork = getParameter("addSubgroupAttributeToInputNetwork", false) != nullptr;
    addSubgroupsToInputNetwork = getParameter("addSubgroupsToInputNetwork", false) != nullptr;
}
