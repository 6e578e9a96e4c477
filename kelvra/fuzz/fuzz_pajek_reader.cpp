// libFuzzer target of the Pajek reader: any input must end in graphs or a
// kvr_exception, never in a crash, a hang or an allocation beyond the
// readers' memory bound.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kelvra/io/graph_parser_pajek.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"

namespace {

template <class G>
void read(const std::string& input)
{
    CGraphParserPajek<G> parser;
    parser.graphId = kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Agent, "a"), "g");
    std::istringstream in(input);
    kvr::graphparse::TokenStream tokens(in);
    tokens.delimiters = " []\t\n\r";
    try {
        parser.parse(tokens);
    } catch (const kvr_exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared sizes beyond a quarter megabyte are refused: a few bytes may
    // declare a hundred thousand vertices, whose default labels take tens of
    // milliseconds under the sanitizers (27 executions a second at four
    // megabytes) and reach no other code.
    kvr::graphparse::setReadAllocationLimit(std::uint64_t(256) << 10);
    const std::string input(reinterpret_cast<const char*>(data), size);
    read<CSparseGraphT<float, float, SparseMatrixT<float> > >(input);
    read<CDenseGraphT<float, float> >(input);
    return 0;
}
