#pragma once
// Node rankings of a node set: node indices ordered by value, equal values
// by node name, so that a ranked table does not depend on node order.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "kelvra/ranking.h"

class CNodeSet;

namespace kvr {
namespace rank_node {

namespace detail {
// True when the name of node a sorts before that of node b, byte-wise (a
// proper prefix first).
bool nodeNameLess(const CNodeSet& nodes, int a, int b);
}  // namespace detail

// Index a precedes index b when Cmp(values[a], values[b]), or when the values
// are equal and a's node name is smaller.
template <class T, class Cmp>
class NodeIndexComparator {
public:
    NodeIndexComparator(const CNodeSet& nodes_, const std::vector<T>& values_) : nodes(&nodes_), values(&values_) {}

    bool operator()(int a, int b) const
    {
        const T& va = (*values)[static_cast<std::size_t>(a)];
        const T& vb = (*values)[static_cast<std::size_t>(b)];
        if (Cmp()(va, vb)) return true;
        if (va == vb) return detail::nodeNameLess(*nodes, a, b);
        return false;
    }

    const CNodeSet* nodes;
    const std::vector<T>* values;
};

namespace index_impl {

// A bounded container of size k (SortedContainerT<int, NodeIndexComparator>)
// into which every node index 0 .. n-1 is added in ascending order.
template <class T, class Container>
class IndexWrapper {
public:
    using const_iterator = typename Container::const_iterator;

    IndexWrapper(const CNodeSet& nodes, const std::vector<T>& values, int k)
        : container(static_cast<unsigned int>(std::max(k, 1)), typename Container::compare_type(nodes, values))
    {
        if (k < 1) return;
        const int n = static_cast<int>(values.size());
        for (int i = 0; i < n; ++i) container.add(i);
    }

    const_iterator begin() const { return container.begin(); }
    const_iterator end() const { return container.end(); }

    Container container;
};

// The k node indices with the best values in Container's order (largest
// first with greater, smallest first with less), ties by node name. The
// values hold one entry per node.
template <class T, class Container>
std::vector<int> getRankedIndices(const CNodeSet& nodes, const std::vector<T>& values, unsigned int k)
{
    const int bound = static_cast<int>(std::min<unsigned int>(k, static_cast<unsigned int>(values.size()) + 1u));
    return kvr::rank::toVector(IndexWrapper<T, Container>(nodes, values, bound).container);
}

}  // namespace index_impl

}  // namespace rank_node
}  // namespace kvr
