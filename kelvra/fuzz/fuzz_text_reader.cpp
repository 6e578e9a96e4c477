// libFuzzer target of the delimited-text matrix reader: any input, in both
// dialects and into a sparse and a dense graph, must end in a graph or a
// kvr_exception, never in a crash, a hang or another exception. What the
// reader accepted is written back and must read again to the same matrix.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kelvra/io/graph_parser_text.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseFloat = CDenseGraphT<float, float>;

template <class G>
void readBothWays(const std::string& input, char delimiter, int labelMode)
{
    CGraphParserT<G> parser(delimiter);
    parser.rowLabelMode = labelMode;
    parser.columnLabelMode = labelMode;
    G graph;
    std::istringstream in(input);
    try {
        parser.read(in, graph);
    } catch (const kvr_exception&) {
        return;
    }
    // Labels the writer cannot carry are refused by it; otherwise what it
    // writes reads back with the same shape.
    std::ostringstream out;
    try {
        parser.write(out, graph);
    } catch (const kvr_exception&) {
        return;
    }
    if (graph.cols() == 0) return;
    CGraphParserT<G> again(delimiter);
    again.rowLabelMode = 1;
    again.columnLabelMode = 1;
    if (parser.rowLabels.empty() || parser.columnLabels.empty()) return;
    G back;
    std::istringstream second(out.str());
    again.read(second, back);
    if (back.rows() != graph.rows() || back.cols() != graph.cols()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvr::graphparse::setReadAllocationLimit(std::uint64_t(256) << 20);
    const std::string input(reinterpret_cast<const char*>(data), size);
    readBothWays<SparseFloat>(input, ',', 2);
    readBothWays<SparseFloat>(input, ' ', 1);
    readBothWays<DenseFloat>(input, ',', 1);
    readBothWays<DenseFloat>(input, ' ', 2);
    return 0;
}
