/*
 * Reads from XML which nodesets, nodes and graphs make up a subset and answers whether a given id
 * is covered. parse fills the stored sets, and contains then tests an id against them, matching
 * nodesets and graphs through isA and single nodes by the id of their nodeset.
 */
#include "kelvra/netops/subsets.h"

#include <string>
#include <tinyxml.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"

CSubsetNodes::SubsetNode::SubsetNode(const kvr::NodeSetID& nodesetId_, const kvr::string_lowercase& nodeId_,
                                     int radius_)
    : nodesetId(nodesetId_), nodeId(nodeId_), radius(radius_)
{
}

// Leaves out the nodeset type, which parse does not read for nodes. The same node with two radii
// counts as two entries.
bool CSubsetNodes::SubsetNode::operator<(const SubsetNode& other) const
{
    if (nodesetId.id != other.nodesetId.id) return nodesetId.id < other.nodesetId.id;
    if (nodeId != other.nodeId) return nodeId < other.nodeId;
    return radius < other.radius;
}

void CSubsetNodes::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elem input param");
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (kvr::util::equalsNoCase(name, "nodeset")) {
            nodeSets.insert(velk::xml::parseNodeSet(child));
        } else if (kvr::util::equalsNoCase(name, "node")) {
            const std::string nodeset = kvr::xml::Attribute(child, "nodesetId", true);
            const std::string id = kvr::xml::Attribute(child, "id", true);
            const std::string radius = kvr::xml::Attribute(child, "radius", false);
            // The radius attribute is optional and stored as 0 when absent, while nodesetId and id
            // are requested as required.
            const int r = radius.empty() ? 0 : kvr::util::toInt(radius);
            nodes.insert(SubsetNode(kvr::NodeSetID(kvr::NodeSetType(), kvr::string_lowercase(nodeset)),
                                    kvr::string_lowercase(id), r));
        } else {
            throw kvr_exception("Unrecognized child element of <subsetNodes>: " + name);
        }
    }
}

// With nothing listed, each nodeset is accepted. Otherwise a single listed node is enough for its
// nodeset to count as contained.
bool CSubsetNodes::contains(const kvr::NodeSetID& id) const
{
    if (nodes.empty() && nodeSets.empty()) return true;
    for (const auto& nodeset : nodeSets)
        if (id.isA(nodeset)) return true;
    for (const auto& node : nodes)
        if (node.nodesetId.id == id.id) return true;
    return false;
}

void CSubsetGraphs::parse(const TiXmlElement* element)
{
    if (element == nullptr) throw kvr_exception("NULL elem input param");
    velk::xml::parseGraphIds(element->FirstChildElement(), graphs);
}

bool CSubsetGraphs::contains(const kvr::GraphID& id) const
{
    // An empty list means either everything or nothing, as emptyMeansAll decides.
    if (graphs.empty()) return emptyMeansAll;
    for (const auto& graph : graphs)
        if (id.isA(graph)) return true;
    return false;
}

void CSubsetGraphs::addGraphs(const std::set<kvr::GraphID>& ids)
{
    graphs.insert(ids.begin(), ids.end());
}
