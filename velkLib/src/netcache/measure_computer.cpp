#include "velk/netcache/measure_computer.h"

namespace {

template <class Iterator>
Iterator findKey(Iterator first, Iterator last, const MeasureKey& key)
{
    for (; first != last; ++first)
        if (first->key.id == key.id && first->key.input == key.input) return first;
    return last;
}

}  // namespace

IMeasureComputer::Result::const_iterator IMeasureComputer::Result::get(const MeasureKey& key) const
{
    return findKey(begin(), end(), key);
}

IMeasureComputer::Result::iterator IMeasureComputer::Result::get(const MeasureKey& key)
{
    return findKey(begin(), end(), key);
}

void INetCache::getGraphsWithId(const kvr::string_lowercase& id, std::vector<const Network::Graph*>& out) const
{
    out.clear();
    for (const Network::Graph& graph : net().graphs)
        if (graph.id.id == id) out.push_back(&graph);
}
