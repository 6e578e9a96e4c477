/*
 * Supplies what a ranked-entity test needs to build a small network in code, run report methods on
 * it and read the HTML back as plain strings. Node sets go into a network first and graphs second,
 * because graph ids and matrix sizes are looked up from the node sets already there. Output
 * collects in memory, and each read scans everything written so far. The probe replaces picture
 * drawing with a record of the requests.
 */
#pragma once
// Shared pieces of the ranked-entity tests: a probe report that opens up the
// ranked-entity base, an HTML capture with a small table reader, and small
// network builders.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_html_stream.h"
#include "report_test_support.h"
#include "velk/reports/framework/ranked_entity.h"

namespace ranked_test {

using Network = CReport::Network;
using report_test::caught;

class RankedProbe : public CReportRankedEntity {
public:
    using CReportRankedEntity::CReportRankedEntity;
    using CReportRankedEntity::htmlStream;
    using CReportRankedEntity::init;
    using CReportRankedEntity::parseParameters;
    using CReportRankedEntity::textStream;
    // Pictures are "made" and their names kept.
    bool createHtmlPicture(const Network& network, const std::string& name, velk::utils::OutStream& stream) override
    {
        // Both lists grow together, so pictures[i] was requested with pictureNetworks[i].
        pictures.push_back(name);
        pictureNetworks.push_back(network);
        // The marker shows where in the page the picture would stand: name "x" leaves "picture x".
        stream << "picture " + name;
        return true;
    }
    using CReportRankedEntity::createHtmlPicture;
    bool drawsPictures() const override { return true; }
    std::vector<std::string> pictures;
    std::vector<Network> pictureNetworks;
};

inline std::string unescape(std::string text)
{
    // The ampersand entity must come last, so that only one level of escaping is undone. The text
    // "&amp;lt;" becomes "&lt;" and stays so; with the ampersand first it would go on to become
    // "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& entity : entities) {
        for (std::size_t at = text.find(entity.first); at != std::string::npos;
             at = text.find(entity.first, at + 1))
            text.replace(at, std::string(entity.first).size(), entity.second);
    }
    return text;
}

struct Cell {
    std::string text;
    std::string attributes;
};

// An HTML stream into memory with readers of its rows and paragraphs.
struct Html {
    std::ostringstream target;
    // Declared after target because it is built on it, and members are initialised in declaration
    // order.
    velk::utils::OutHtmlStream out{target};

    std::string text()
    {
        // Acts on the stream before copying the text, so even a read through has() or rows()
        // touches the stream's column state.
        out.clearColumns();
        return target.str();
    }
    // Every table row, its cells' texts in order.
    std::vector<std::vector<std::string> > rows() { return texts(rowCells()); }
    std::vector<std::vector<Cell> > rowCells()
    {
        // The regex iterators point into this string, so it needs a name that outlives the loop;
        // inner below is a copy for the same reason.
        const std::string html = text();
        std::vector<std::vector<Cell> > result;
        // The lazy [\s\S]*? crosses line breaks, which a dot would not, and stops at the nearest
        // closing tag. Nested tables therefore do not come out as separate rows.
        const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
        const std::regex cell("<t[dh]([^>]*)>([\\s\\S]*?)</t[dh]>");
        for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) {
            const std::string inner = (*it)[1];
            std::vector<Cell> cells;
            for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c)
                cells.push_back(Cell{unescape((*c)[2]), (*c)[1]});
            result.push_back(cells);
        }
        return result;
    }
    static std::vector<std::vector<std::string> > texts(const std::vector<std::vector<Cell> >& cells)
    {
        std::vector<std::vector<std::string> > result;
        for (const auto& row : cells) {
            std::vector<std::string> line;
            for (const Cell& cell : row) line.push_back(cell.text);
            result.push_back(line);
        }
        return result;
    }
    // Searches the raw page, so the needle must be written in its escaped form, unlike the texts
    // from rows().
    bool has(const std::string& needle) { return text().find(needle) != std::string::npos; }
};

// A network with one node set per (id, type, nodes).
inline Network network(const std::string& id,
                       const std::vector<std::tuple<std::string, std::string, std::vector<std::string> > >& sets)
{
    Network result;
    result.id = id;
    for (const auto& set : sets) {
        const auto& nodes = std::get<2>(set);
        // The tuple gives the id before the type, while NodeSetID takes the type first.
        CNodeSet nodeSet(kvr::NodeSetID(kvr::NodeSetType(std::get<1>(set)), std::get<0>(set)),
                         static_cast<int>(nodes.size()));
        for (std::size_t i = 0; i < nodes.size(); ++i) nodeSet.setNodeId(static_cast<int>(i), nodes[i]);
        result.addNodeSet(nodeSet);
    }
    return result;
}

inline kvr::NodeSetID ns(const Network& net, const std::string& id)
{
    // Looks the set up by id with a default type and returns the id stored in the network, which
    // carries the real type. The set must already have been added.
    return net.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), id), true)->id;
}

inline kvr::GraphID gid(const Network& net, const std::string& source, const std::string& target, const std::string& id)
{
    return kvr::GraphID(ns(net, source), ns(net, target), id);
}

// Adds a graph with the given edges (row, col, value).
inline void addGraph(Network& net, const std::string& source, const std::string& target, const std::string& id,
                     const std::vector<std::tuple<int, int, float> >& edges, bool undirected = false)
{
    const kvr::GraphID graphId = gid(net, source, target, id);
    // Rows count the source nodes and columns the target nodes, so an edge (2, 0, 1.5) runs from
    // source node 2 to target node 0.
    const int rows = static_cast<int>(net.getNodeSet(graphId.type.source, true)->nodeIds.size());
    const int cols = static_cast<int>(net.getNodeSet(graphId.type.target, true)->nodeIds.size());
    auto graph = net.addGraph(graphId, rows, cols);
    // Only the flag is set here; each listed edge is passed on once, without adding its reverse.
    graph->matrixProperties.symmetric = undirected;
    for (const auto& edge : edges) graph->setEdge(std::get<0>(edge), std::get<1>(edge), std::get<2>(edge));
}

// A node-level value over the node set.
inline MeasureValue nodeValue(const kvr::NodeSetID& nodeset, const std::vector<float>& values, float scale = 0)
{
    // Values are taken as given, with no check of their number against the size of the node set.
    MeasureValue value(nodeset);
    value.nodeLevel = values;
    value.nodeLevelScale = scale;
    value.isNodeLevel = true;
    return value;
}

}  // namespace ranked_test
