// A set of pairs of 32-bit numbers (open addressing, linear probing), for
// the sets of links that hold millions of members: a member costs eight
// bytes, where a node-based hash set of edges costs several times that.
#ifndef TESSARIN_TS_NUMBER_PAIR_SET_H
#define TESSARIN_TS_NUMBER_PAIR_SET_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvorn {

class TS_NumberPairSet {
public:
    std::size_t size() const { return _size; }
    bool contains(std::uint32_t first, std::uint32_t second) const {
        if (_slots.empty()) return false;
        const std::uint64_t key = Key(first, second);
        return _slots[Slot(key)] == key;
    }
    // Whether the pair was added (false when it was there).
    bool insert(std::uint32_t first, std::uint32_t second) {
        // At most seven tenths full.
        if ((_size + 1) * 10 > _slots.size() * 7) Grow();
        const std::uint64_t key = Key(first, second);
        const std::size_t slot = Slot(key);
        if (_slots[slot] == key) return false;
        _slots[slot] = key;
        ++_size;
        return true;
    }
    void clear() {
        _slots.clear();
        _slots.shrink_to_fit();
        _size = 0;
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    // Never kEmpty: the numbers are counts of nodes, far below 2^32 - 1.
    static std::uint64_t Key(std::uint32_t first, std::uint32_t second) {
        return (static_cast<std::uint64_t>(first) << 32) | second;
    }
    std::size_t Slot(std::uint64_t key) const {
        const std::size_t mask = _slots.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 24) & mask;
        while (_slots[at] != kEmpty && _slots[at] != key) at = (at + 1) & mask;
        return at;
    }
    void Grow() {
        std::vector<std::uint64_t> old(_slots.empty() ? 64 : _slots.size() * 2, kEmpty);
        old.swap(_slots);
        for (const std::uint64_t key : old)
            if (key != kEmpty) _slots[Slot(key)] = key;
    }

    std::vector<std::uint64_t> _slots;
    std::size_t _size = 0;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_NUMBER_PAIR_SET_H
