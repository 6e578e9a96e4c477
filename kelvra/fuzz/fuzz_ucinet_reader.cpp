// libFuzzer target of the UCINET reader: the input is split into a header
// file and a data file (its first byte tells the header's length); any
// input must end in graphs or a kvr_exception, never in a crash, a hang or
// an allocation beyond the readers' memory bound.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kelvra/io/graph_parser_ucinet.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"

namespace {

constexpr int kMatrixCap = 8;

template <class G>
void read(const std::string& header, const std::string& data)
{
    CGraphParserUcinet<G> parser;
    std::istringstream headerIn(header);
    std::istringstream dataIn(data);
    try {
        parser.readHeader(headerIn, parser.header);
        // Every matrix goes through the same cell loop: a header declaring
        // thousands of empty matrices only repeats it (a few bytes of input
        // gave 34 executions a second), so the target reads the first few.
        if (parser.header.matrixCount > kMatrixCap) parser.header.matrixCount = kMatrixCap;
        parser.readData(dataIn, parser.header, parser.graphs);
    } catch (const kvr_exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvr::graphparse::setReadAllocationLimit(std::uint64_t(64) << 20);
    if (size == 0) return 0;
    const std::size_t split = data[0] < size ? data[0] : size - 1;
    const std::string header(reinterpret_cast<const char*>(data) + 1, split);
    const std::string cells(reinterpret_cast<const char*>(data) + 1 + split, size - 1 - split);
    read<CSparseGraphT<float, float, SparseMatrixT<float> > >(header, cells);
    read<CDenseGraphT<float, float> >(header, cells);
    read<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >(header, cells);
    read<CDenseGraphT<bool, float> >(header, cells);
    read<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >(header, cells);
    return 0;
}
