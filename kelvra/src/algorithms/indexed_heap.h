#pragma once
// Library-internal: an indexed binary min-heap of node numbers, ordered by
// (key, node) so ties go to the smaller node. Each node is in it at most once
// and a smaller key moves it up in place. The heap array, the position array
// (-1 = not in the heap) and the keys belong to the caller, so a search that
// runs many times reuses them without allocating.

#include <cstddef>
#include <vector>

namespace kvr {
namespace graphalgs {
namespace detail {

template <class Key>
class IndexedMinHeap {
public:
    IndexedMinHeap(std::vector<int>& heap, std::vector<int>& position, const std::vector<Key>& keys)
        : heap_(heap), position_(position), keys_(keys)
    {
        heap_.clear();
    }

    bool empty() const { return heap_.empty(); }

    // Inserts the node, or moves it up after its key dropped.
    void update(int node)
    {
        int at = position_[static_cast<std::size_t>(node)];
        if (at < 0) {
            at = static_cast<int>(heap_.size());
            heap_.push_back(node);
        }
        siftUp(static_cast<std::size_t>(at));
    }

    int pop()
    {
        const int top = heap_.front();
        const int last = heap_.back();
        heap_.pop_back();
        position_[static_cast<std::size_t>(top)] = -1;
        if (!heap_.empty()) {
            place(0, last);
            siftDown(0);
        }
        return top;
    }

private:
    bool before(int a, int b) const
    {
        const Key ka = keys_[static_cast<std::size_t>(a)];
        const Key kb = keys_[static_cast<std::size_t>(b)];
        return ka < kb || (ka == kb && a < b);
    }

    void place(std::size_t at, int node)
    {
        heap_[at] = node;
        position_[static_cast<std::size_t>(node)] = static_cast<int>(at);
    }

    void siftUp(std::size_t at)
    {
        const int node = heap_[at];
        while (at > 0) {
            const std::size_t up = (at - 1) / 2;
            if (!before(node, heap_[up])) break;
            place(at, heap_[up]);
            at = up;
        }
        place(at, node);
    }

    void siftDown(std::size_t at)
    {
        const int node = heap_[at];
        const std::size_t size = heap_.size();
        for (;;) {
            std::size_t child = 2 * at + 1;
            if (child >= size) break;
            if (child + 1 < size && before(heap_[child + 1], heap_[child])) ++child;
            if (!before(heap_[child], node)) break;
            place(at, heap_[child]);
            at = child;
        }
        place(at, node);
    }

    std::vector<int>& heap_;
    std::vector<int>& position_;
    const std::vector<Key>& keys_;
};

}  // namespace detail
}  // namespace graphalgs
}  // namespace kvr
