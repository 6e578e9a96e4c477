/*
 * Keeps one float column per measure, ordered by measure name and input, in step with the nodes of
 * a node set. Node edits run over the existing columns and then adjust `nodeCount`, which sets the
 * length of a column created later, so the two have to change together.
 */
#include "kelvra/model/node_measures.h"

#include "kelvra/containers.h"
#include "kelvra/index_maps.h"

void CMeasureInput::clear()
{
    graphs.clear();
    nodesets.clear();
    parameters.clear();
}

bool CMeasureInput::operator<(const CMeasureInput& other) const
{
    return kvr::strictly_weak_less(graphs, other.graphs, nodesets, other.nodesets, parameters,
                                   other.parameters);
}

CMeasureIdentity::CMeasureIdentity(const kvr::string_lowercase& name) : name(name) {}

CMeasureIdentity::CMeasureIdentity(const kvr::string_lowercase& name, const CMeasureInput& input)
    : name(name), input(input)
{
}

bool CMeasureIdentity::operator<(const CMeasureIdentity& other) const
{
    return kvr::strictly_weak_less(name, other.name, input, other.input);
}

std::vector<float>& CNodeMeasures::getOrCreate(const CMeasureIdentity& identity)
{
    auto found = measures.lower_bound(identity);
    // `lower_bound` yields the first key not less than `identity`; if `identity` is not less than
    // it either, the two are equivalent. Otherwise the same iterator serves as insertion hint and
    // spares a second search.
    if (found != measures.end() && !(identity < found->first)) return found->second;
    return measures.emplace_hint(found, identity, std::vector<float>(nodeCount, 0.0f))->second;
}

void CNodeMeasures::set(const CMeasureIdentity& identity, const std::vector<float>& values)
{
    measures[identity] = values;
}

void CNodeMeasures::appendNodes(unsigned n)
{
    for (auto& entry : measures) entry.second.insert(entry.second.end(), n, 0.0f);
    nodeCount += n;
}

void CNodeMeasures::insertNodes(const std::vector<int>& positions)
{
    for (auto& entry : measures) kvr::util::insertPositions(positions, 0.0f, entry.second);
    nodeCount += static_cast<std::uint32_t>(positions.size());
}

void CNodeMeasures::removeNodes(const std::vector<int>& positions)
{
    for (auto& entry : measures) kvr::util::removePositions(positions, entry.second);
    // The count falls by the length of the list, so a repeated position would lower it twice for
    // one removed node; CNodeSet drops repeats beforehand.
    nodeCount -= static_cast<std::uint32_t>(positions.size());
}

void CNodeMeasures::subsetNodes(const std::vector<int>& positions)
{
    for (auto& entry : measures) kvr::util::subsetPositions(positions, entry.second);
    nodeCount = static_cast<std::uint32_t>(positions.size());
}
