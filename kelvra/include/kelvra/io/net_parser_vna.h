#pragma once
// The VNA writer: a whole meta-network as one text file of three sections,
// "*node data" (every node's VNA id, its node-set id and the node
// attributes every node set has), "*node properties" (VNA id, the colour
// of the node set's class, the node's title or id as short label) and
// "*tie data" (one line per edge of every graph: source and target VNA id,
// the value under "all" and under the graph's own column, 0 under the
// others). A node's VNA id is its node-set id followed by its 1-based
// position. Fields are separated by one blank; short labels and graph ids
// that hold a blank are written in double quotes. The file replaces an
// earlier one only once it is complete.
//
// Instantiated for the networks over the sparse and dense float graphs and
// the two boolean sparse graphs.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"

template <class NET>
class CNetParserVna {
public:
    // The class colours: agent 255, knowledge 65280, resource 16711680,
    // task 65535, organization 16756736, location 14385267, event, action
    // and role 0. A class without an entry is written with colour 0.
    CNetParserVna();

    void write(const NET& network, const std::string& file) const;
    void writeNodes(const NET& network, std::ostream& out) const;
    void writeEdges(const NET& network, std::ostream& out) const;
    // The node attributes of the first node set, in its order, that every
    // node set has.
    void getNodeProperties(const NET& network, std::vector<kvr::string_lowercase>& names) const;
    // The text with a double quote at each end when it holds a blank and
    // does not start with a double quote; otherwise unchanged. A text with a
    // line break, or one to be quoted that holds a double quote, cannot be
    // written: kvr_exception.
    std::string addQuotes(const std::string& text) const;

    std::map<kvr::NodeSetType, int> colors;
};
