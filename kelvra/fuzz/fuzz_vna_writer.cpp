// libFuzzer target of the VNA writer: a meta-network whose node-set ids,
// node ids, titles and graph ids come from the input is written; the writer
// must refuse with a kvr_exception or write a file whose lines are exactly
// its header lines, one line per node in each node section and one per edge.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/io/net_parser_vna.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using SparseNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// The input as fields separated by NUL bytes.
std::vector<std::string> fieldsOf(const std::string& input)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\0') {
            out.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::size_t countLines(const std::string& text)
{
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> fields = fieldsOf(std::string(reinterpret_cast<const char*>(data), size));
    if (fields.size() < 3) return 0;
    SparseNetwork network;
    std::size_t nodes = 0;
    std::size_t edges = 0;
    try {
        // field 0: the node-set id, then node ids and titles in turns, the
        // last field the graph id; every node links to the next.
        const kvr::NodeSetID setId(kvr::NodeSetType("agent"), fields[0]);
        const int n = static_cast<int>((fields.size() - 2) / 2 + 1);
        auto nodeSet = network.addNodeSet(setId, n);
        for (int i = 0; i < n; ++i) {
            const std::size_t at = 1 + 2 * static_cast<std::size_t>(i);
            if (at < fields.size() - 1) nodeSet->setNodeId(i, fields[at]);
            if (at + 1 < fields.size() - 1) nodeSet->setNodeTitle(i, fields[at + 1]);
        }
        nodes = static_cast<std::size_t>(n);
        const kvr::GraphID graphId(setId, setId, fields.back());
        auto graph = network.addGraph(graphId, n, n);
        for (int i = 0; i + 1 < n; ++i) graph->setEdge(i, i + 1, 1.0f);
        edges = static_cast<std::size_t>(n > 0 ? n - 1 : 0);
    } catch (const kvr_exception&) {
        return 0;
    }
    CNetParserVna<SparseNetwork> writer;
    std::ostringstream out;
    try {
        writer.writeNodes(network, out);
        writer.writeEdges(network, out);
    } catch (const kvr_exception&) {
        return 0;
    }
    if (countLines(out.str()) != 6 + 2 * nodes + edges) __builtin_trap();
    return 0;
}
