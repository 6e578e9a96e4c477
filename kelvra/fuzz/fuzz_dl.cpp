// libFuzzer target of the DL reader: any input must end in graphs or a
// kvr_exception, never in a crash, a hang or another exception, for sparse
// and dense graph classes alike. A second check: what was read, written
// back as an edge list with its labels, reads back with the same labels and
// the same edge positions.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/io/graph_parser_dl.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;

const kvr::GraphID graphId(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), "");

template <class G>
bool readInto(const std::string& input, CGraphParserDL<G>& parser)
{
    std::istringstream in(input);
    try {
        parser.read(in, graphId);
        return true;
    } catch (const kvr_exception&) {
        return false;
    }
}

template <class G>
void readOnly(const std::string& input)
{
    CGraphParserDL<G> parser;
    readInto(input, parser);
}

// The cell positions of every graph, row by row.
std::vector<std::vector<int> > positions(const std::vector<SparseFloat>& graphs)
{
    std::vector<std::vector<int> > out;
    for (const SparseFloat& g : graphs) {
        for (int r = 0; r < g.rows(); ++r) {
            out.emplace_back();
            for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) out.back().push_back(it.alter());
        }
    }
    return out;
}

void roundTrip(const std::string& input)
{
    CGraphParserDL<SparseFloat> parser;
    if (!readInto(input, parser) || parser.graphs.empty()) return;
    typename CGraphParserDL<SparseFloat>::Header h = parser.header;
    // Only label lists that describe the matrices can be written back.
    if (!h.rowLabels.empty() && h.rowLabels.size() != static_cast<std::size_t>(h.rowCount)) return;
    if (!h.colLabels.empty() && h.colLabels.size() != static_cast<std::size_t>(h.colCount)) return;
    if (h.rowLabels.empty() != h.colLabels.empty()) return;
    h.format = CGraphParserDL<SparseFloat>::EDGELIST2;
    h.diagonalAbsent = false;
    h.matrixCount = static_cast<int>(parser.graphs.size());
    if (h.matrixLabels.size() != parser.graphs.size()) h.matrixLabels.clear();

    std::ostringstream out;
    try {
        parser.writeHeader(h, out);
    } catch (const kvr_exception&) {
        return;  // a label DL cannot carry is refused, never written
    }
    for (std::size_t i = 0; i < parser.graphs.size(); ++i) {
        if (i == 0)
            parser.write(parser.graphs[i], h.format, out);
        else
            parser.writeMore(parser.graphs[i], h.format, out);
    }

    CGraphParserDL<SparseFloat> again;
    if (!readInto(out.str(), again)) __builtin_trap();
    if (again.header.rowLabels != h.rowLabels || again.header.colLabels != h.colLabels) __builtin_trap();
    if (again.graphs.size() != parser.graphs.size()) __builtin_trap();
    if (positions(again.graphs) != positions(parser.graphs)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared sizes beyond a quarter megabyte are refused, which keeps every
    // input's work small.
    kvr::graphparse::setReadAllocationLimit(256u << 10);
    const std::string input(reinterpret_cast<const char*>(data), size);

    readOnly<CDenseGraphT<float, float> >(input);
    readOnly<CDenseGraphT<bool, float> >(input);
    readOnly<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >(input);
    readOnly<CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >(input);
    readOnly<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >(input);
    roundTrip(input);
    return 0;
}
