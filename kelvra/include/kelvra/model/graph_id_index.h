#pragma once
// A hashed lookup of a network's graphs by id text.
#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

#include "kelvra/identifiers.h"

namespace kvr {

// Graph id text to the graphs that have it (ignoring case, as isA compares
// ids), hashed, for the lookups of many ids in one network. Ids need not be
// unique: an id keeps every graph with it in the network's order, so its
// first is the graph that getGraph finds. The index holds positions in the
// graphs it was built from and does not see edits: its owner rebuilds it
// whenever graphs are added, removed or renamed (or appends a graph that was
// added at the end).
template <class G>
class GraphIdIndex {
public:
    using Position = typename std::list<G>::const_iterator;

    void build(const std::list<G>& graphs)
    {
        byId.clear();
        byId.reserve(graphs.size());
        count = 0;
        for (auto graph = graphs.cbegin(); graph != graphs.cend(); ++graph) followAppended(graph);
    }
    // Takes in a graph added after the last one the index holds.
    void followAppended(Position graph)
    {
        byId[graph->id.id].push_back(graph);
        ++count;
    }
    // The number of graphs the index holds.
    std::size_t size() const { return count; }
    // The graphs whose id text equals `id` ignoring case, the first match
    // first; an empty list when none has it.
    const std::vector<Position>& find(const kvr::string_lowercase& id) const
    {
        static const std::vector<Position> none;
        const auto found = byId.find(id);
        return found == byId.end() ? none : found->second;
    }

private:
    std::unordered_map<kvr::string_lowercase, std::vector<Position>> byId;
    std::size_t count = 0;
};

}  // namespace kvr
