#pragma once
// Rankings: bounded top-k containers, the k smallest and largest together,
// full rankings of a value vector, and the ranked walk that numbers ranks
// with or without shared ranks for equal values. The edge rankings of a
// graph are in "kelvra/algorithms/rank_edge.h", the node rankings that break
// ties by node name in "kelvra/algorithms/rank_node.h".

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace kvr {
namespace rank {

// Which end a full ranking starts from.
enum Tail : int {
    TOP = 0,     // from the largest value down
    BOTTOM = 1,  // from the smallest value up
};

// How a ranked walk numbers equal values.
enum Ties : int {
    MINIMUM = 0,     // a run of equal values shares one rank (1, 1, 2)
    SEQUENTIAL = 1,  // every item its own rank
};

// At most maxSize items ordered by Cmp, the best first (for a greater-than
// Cmp, the largest first). Among equivalent items the one added first comes
// first, and a newcomer equivalent to the worst kept item never displaces it.
template <class T, class Cmp>
class SortedContainerT {
public:
    using container_type = std::multiset<T, Cmp>;
    using const_iterator = typename container_type::const_iterator;
    using value_type = T;
    using compare_type = Cmp;

    // A maxSize of 0 takes nothing: every add is refused.
    explicit SortedContainerT(unsigned int maxSize_, const Cmp& cmp = Cmp()) : maxSize(maxSize_), items(cmp) {}

    // True when the item was taken.
    bool add(const T& item)
    {
        if (items.size() < maxSize) {
            items.insert(item);  // after every equivalent item
            return true;
        }
        if (items.empty()) return false;
        const auto worst = std::prev(items.end());
        if (!items.key_comp()(item, *worst)) return false;
        items.erase(worst);
        items.insert(item);
        return true;
    }

    // Adds the other's items in its order, stopping at the first refused one
    // (every later one is no better).
    void merge(const SortedContainerT& other)
    {
        for (const T& item : other.items)
            if (!add(item)) break;
    }

    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void clear() { items.clear(); }

    unsigned int maxSize;
    container_type items;
};

// The k smallest items (`bottom`, ascending) and the k largest (`top`,
// descending) of everything added.
template <class T>
class TailsContainer {
public:
    explicit TailsContainer(unsigned int k = 1) : bottom(k), top(k) {}

    void add(const T& item)
    {
        bottom.add(item);
        top.add(item);
    }

    // Empties both tails and bounds both to n.
    void max_size(unsigned int n)
    {
        clear();
        bottom.maxSize = n;
        top.maxSize = n;
    }
    // Empties both tails, keeping their bound.
    void clear()
    {
        bottom.clear();
        top.clear();
    }

    SortedContainerT<T, std::less<T> > bottom;
    SortedContainerT<T, std::greater<T> > top;
};

// Orders int indices by the values they index, with Cmp and nothing else.
template <class T, class Cmp>
class IndexComparator {
public:
    explicit IndexComparator(const std::vector<T>& values_) : values(&values_) {}
    bool operator()(int a, int b) const
    {
        return Cmp()((*values)[static_cast<std::size_t>(a)], (*values)[static_cast<std::size_t>(b)]);
    }
    const std::vector<T>* values;
};

// Every index 0 .. n-1 of a value vector sorted by value with Cmp; equal
// values stay in index order.
template <class T, class Cmp>
class AllSortedIndexContainerT {
public:
    explicit AllSortedIndexContainerT(const std::vector<T>& values_) : values(values_), items(values_.size())
    {
        for (std::size_t i = 0; i < items.size(); ++i) items[i] = static_cast<int>(i);
        std::stable_sort(items.begin(), items.end(), IndexComparator<T, Cmp>(values));
    }

    using const_iterator = std::vector<int>::const_iterator;
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    std::size_t size() const { return items.size(); }

    const std::vector<T>& values;
    std::vector<int> items;
};

// The items of a container in its order.
template <class C>
std::vector<typename C::value_type> toVector(const C& container)
{
    return std::vector<typename C::value_type>(container.begin(), container.end());
}
// For a full index ranking: its indices.
template <class T, class Cmp>
std::vector<int> toVector(const AllSortedIndexContainerT<T, Cmp>& container)
{
    return container.items;
}

// Every index sorted by value, from the largest (TOP) or the smallest
// (BOTTOM); equal values in index order. Any other tail gives an empty list.
// Instantiated for int and float.
template <class T>
std::vector<int> getRankedIndices(const std::vector<T>& values, Tail tail);

// Entry i is the 0-based position of value i in the descending ranking.
// Every position is distinct whatever the tie rule.
std::vector<int> createNodeToRank(const std::vector<float>& values, Ties ties);

namespace impl {

// The value a ranked walk compares: the item itself.
template <class T>
struct DefaultValueFunctor {
    const T& operator()(const T& item) const { return item; }
};

// Walks the container in its order with a rank r from 0, calling
// callback(item, r): with SEQUENTIAL ties r grows after every item; otherwise
// a run of items with equal functor values shares r, which grows after the
// run. Ends when the callback answers false, the items run out or r exceeds
// maxRank.
template <class C, class V, class F>
void foreachRanked(const C& container, V valueOf, int ties, int maxRank, F&& callback)
{
    int r = 0;
    auto it = std::begin(container);
    const auto end = std::end(container);
    if (ties == SEQUENTIAL) {
        for (; it != end && r <= maxRank; ++it, ++r)
            if (!callback(*it, r)) return;
        return;
    }
    while (it != end && r <= maxRank) {
        const auto runValue = valueOf(*it);
        do {
            if (!callback(*it, r)) return;
            ++it;
        } while (it != end && valueOf(*it) == runValue);
        ++r;
    }
}

}  // namespace impl

namespace index_impl {

// The value of an index.
template <class T>
struct IndexValueFunctor {
    explicit IndexValueFunctor(const std::vector<T>& values_) : values(&values_) {}
    const T& operator()(int index) const { return (*values)[static_cast<std::size_t>(index)]; }
    const std::vector<T>* values;
};

// A bounded index container (SortedContainerT<int, IndexComparator<...>>)
// of size k into which every index 0 .. n-1 is added in ascending order.
template <class T, class Container>
class IndexWrapper {
public:
    using const_iterator = typename Container::const_iterator;

    IndexWrapper(const std::vector<T>& values, unsigned int k)
        : container(std::max(k, 1u), typename Container::compare_type(values))
    {
        if (k == 0) return;
        const int n = static_cast<int>(values.size());
        for (int i = 0; i < n; ++i) container.add(i);
    }

    const_iterator begin() const { return container.begin(); }
    const_iterator end() const { return container.end(); }

    Container container;
};

// The indices of the k best values in Container's order (largest first for
// IndexComparator<float, std::greater<float>>); at the cut the earlier index
// stays.
template <class T, class Container>
std::vector<int> getRankedIndices(const std::vector<T>& values, unsigned int k)
{
    return toVector(IndexWrapper<T, Container>(values, k).container);
}

// The k largest values' indices, largest first (equal values in index
// order), walked with foreachRanked: callback(index, rank).
template <class T, class F>
void foreachRankedIndex(const std::vector<T>& values, int ties, int k, F&& callback)
{
    using Container = SortedContainerT<int, IndexComparator<T, std::greater<T> > >;
    if (k <= 0) return;
    const IndexWrapper<T, Container> ranked(values, static_cast<unsigned int>(k));
    impl::foreachRanked(ranked, IndexValueFunctor<T>(values), ties, k, std::forward<F>(callback));
}

}  // namespace index_impl

}  // namespace rank
}  // namespace kvr
