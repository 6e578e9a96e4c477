// libFuzzer target of the streaming DyNetML reader, for both network types it
// is built for: any input must end in a network or a kvr_exception, never in
// a crash, a hang or another exception, and whatever was read must be a
// consistent network (every graph sized by its node sets, every property
// list in order).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"

namespace {

// Lookups in a property list search it as sorted by name.
void checkOrder(const CAttributeCollectionT<CAttribute>& list)
{
    if (!std::is_sorted(list.begin(), list.end(),
                        [](const CAttribute& a, const CAttribute& b) { return a.name < b.name; }))
        __builtin_trap();
}

template <class NET>
void readAndCheck(const std::string& input)
{
    NET net;
    {
        CDynetmlSaxReaderT<NET> reader;
        reader.initialize(net.loadOptions, net);
        std::istringstream in(input);
        try {
            reader.parse(in);
        } catch (const kvr_exception&) {
        }
    }
    for (const auto& graph : net.graphs) {
        const auto source = net.getNodeSet(graph.id.type.source, false);
        const auto target = net.getNodeSet(graph.id.type.target, false);
        if (source == net.nodeSets.end() || target == net.nodeSets.end()) __builtin_trap();
        if (static_cast<std::size_t>(graph.rows()) != source->nodeIds.size() ||
            static_cast<std::size_t>(graph.cols()) != target->nodeIds.size())
            __builtin_trap();
        checkOrder(graph.properties);
    }
    checkOrder(net.properties);
    for (const CNodeSet& nodeSet : net.nodeSets) checkOrder(nodeSet.properties);
    for (const CSource& source : net.sources.sources) checkOrder(source.properties);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    readAndCheck<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >(input);
    readAndCheck<CNetworkT<CDenseGraphT<float, float> > >(input);
    return 0;
}
