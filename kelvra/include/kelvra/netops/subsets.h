#pragma once
// Node and graph subsets named by analysis-script transforms: node sets and
// single nodes (with a radius around each), and graphs.

#include <set>

#include "kelvra/identifiers.h"

class TiXmlElement;

class CSubsetNodes {
public:
    class SubsetNode {
    public:
        SubsetNode(const kvr::NodeSetID& nodesetId, const kvr::string_lowercase& nodeId, int radius);

        // By node-set id, then node id (both ignoring case), then radius.
        bool operator<(const SubsetNode& other) const;

        kvr::NodeSetID nodesetId;  // the node set's id; the type is empty
        kvr::string_lowercase nodeId;
        int radius;
    };

    std::set<SubsetNode> nodes;
    std::set<kvr::NodeSetID> nodeSets;

    // Reads "nodeset" and "node" children (names ignoring case); any other
    // child throws "Unrecognized child element of <subsetNodes>: <name>".
    void parse(const TiXmlElement* element);
    // True when both sets are empty, when id isA a listed node set, or when
    // a listed node belongs to a node set with id's id text.
    bool contains(const kvr::NodeSetID& id) const;
};

class CSubsetGraphs {
public:
    // When true an empty subset holds every graph.
    bool emptyMeansAll = true;
    std::set<kvr::GraphID> graphs;

    // Replaces the graphs by the ids of the element's first child element and
    // its following siblings of the same name.
    void parse(const TiXmlElement* element);
    // Empty: emptyMeansAll; otherwise whether id isA a listed graph.
    bool contains(const kvr::GraphID& id) const;
    void addGraphs(const std::set<kvr::GraphID>& ids);
};
