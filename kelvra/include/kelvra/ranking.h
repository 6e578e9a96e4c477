#pragma once
// Bounded rankings: the best k items of a stream.

#include <cstddef>
#include <set>

namespace kvr {
namespace rank {

// At most maxSize items ordered by Cmp, the best first (for a greater-than
// Cmp, the largest first).
template <class T, class Cmp>
class SortedContainerT {
public:
    using container_type = std::multiset<T, Cmp>;
    using const_iterator = typename container_type::const_iterator;
    using value_type = T;

    // maxSize must be at least 1.
    explicit SortedContainerT(unsigned int maxSize) : maxSize(maxSize) {}

    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    std::size_t size() const { return items.size(); }

    unsigned int maxSize;
    container_type items;
};

}  // namespace rank
}  // namespace kvr
