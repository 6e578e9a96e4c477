#include "kelvra/ranking.h"

namespace kvr {
namespace rank {

template <class T>
std::vector<int> getRankedIndices(const std::vector<T>& values, Tail tail)
{
    if (tail == TOP) return AllSortedIndexContainerT<T, std::greater<T> >(values).items;
    if (tail == BOTTOM) return AllSortedIndexContainerT<T, std::less<T> >(values).items;
    return {};
}

std::vector<int> createNodeToRank(const std::vector<float>& values, Ties ties)
{
    std::vector<int> rankOf(values.size(), 0);
    const AllSortedIndexContainerT<float, std::greater<float> > ranked(values);
    // The walk compares indices, which never repeat, so every index gets its
    // own position under either tie rule.
    impl::foreachRanked(ranked.items, impl::DefaultValueFunctor<int>(), ties, static_cast<int>(values.size()),
                        [&rankOf](int index, int r) {
                            rankOf[static_cast<std::size_t>(index)] = r;
                            return true;
                        });
    return rankOf;
}

template std::vector<int> getRankedIndices<int>(const std::vector<int>& values, Tail tail);
template std::vector<int> getRankedIndices<float>(const std::vector<float>& values, Tail tail);

}  // namespace rank
}  // namespace kvr
