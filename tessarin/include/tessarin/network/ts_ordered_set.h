// A hash set that iterates in insertion order: the members live in a list
// in the order they were added, beside a hash index over them. The network
// nodes, edges and distinct concepts of a text are kept in such sets, so
// that everything written from them (nodes, links, table rows, the order of
// float sums) follows the text rather than the hash layout, and outputs are
// the same on every platform and with any number of threads.
#ifndef TESSARIN_TS_ORDERED_SET_H
#define TESSARIN_TS_ORDERED_SET_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace halvorn {

// The index is open addressing over the members' places in the list, with
// each member's hash kept beside it: a text's sets of distinct concepts are
// made and emptied by the thousand, and a node-based index took a heap block
// per member and hashed every member again when it grew. The list is a plain
// array grown with the index, so a set costs no heap block until its first
// member. An insert may move the members: iterators and references into the
// set do not outlive the next insert.
template <typename T, typename Hash, typename Equal>
class TS_OrderedSet {
    using List = std::vector<T>;

public:
    using value_type = T;
    using size_type = std::size_t;
    // Members cannot be changed in place: that could change their hash.
    using iterator = typename List::const_iterator;
    using const_iterator = typename List::const_iterator;

    TS_OrderedSet() = default;
    TS_OrderedSet(const TS_OrderedSet&) = delete;
    TS_OrderedSet& operator=(const TS_OrderedSet&) = delete;

    const_iterator begin() const { return _list.cbegin(); }
    const_iterator end() const { return _list.cend(); }
    size_type size() const { return _list.size(); }
    bool empty() const { return _list.empty(); }

    // The member equal to `key`, or end().
    const_iterator find(const T& key) const {
        if (_list.empty()) return end();
        const std::uint64_t hash = HashOf(key);
        const std::size_t at = Probe(key, hash).second;
        return at == kEmpty ? end() : begin() + static_cast<std::ptrdiff_t>(at);
    }
    size_type count(const T& key) const { return find(key) == end() ? 0 : 1; }

    // Appends `value` unless an equal member is there; returns that member
    // (old or new) and whether `value` was added.
    std::pair<const_iterator, bool> insert(const T& value) {
        const std::uint64_t hash = HashOf(value);
        // Grown first, so that the free slot found is the one to fill.
        if ((_list.size() + 1) * 4 > _slots.size() * 3) Rehash(_slots.empty() ? 16 : 2 * _slots.size());
        const auto [slot, at] = Probe(value, hash);
        if (at != kEmpty) return {begin() + static_cast<std::ptrdiff_t>(at), false};
        _list.push_back(value);
        try {
            _hashes.push_back(hash);
        } catch (...) {
            _list.pop_back();
            throw;
        }
        _slots[slot] = _list.size() - 1;
        return {begin() + static_cast<std::ptrdiff_t>(_list.size() - 1), true};
    }

    // Makes room for `count` members in all, so that the index need not grow
    // again on the way there.
    void reserve(size_type count) {
        std::size_t size = _slots.empty() ? 16 : _slots.size();
        while (count * 4 > size * 3) size *= 2;
        if (size != _slots.size()) Rehash(size);
    }

    // Removes every member (without deleting what pointer members point to).
    void clear() {
        _list.clear();
        _hashes.clear();
        std::fill(_slots.begin(), _slots.end(), kEmpty);
    }

private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    std::uint64_t HashOf(const T& value) const { return static_cast<std::uint64_t>(_hash(value)); }

    // The first slot to look at: the hash's high bits after a multiplication
    // by 2^64 / phi, so that hashes alike in their low bits spread out.
    std::size_t Home(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> _shift);
    }

    // The slot holding the member equal to `key` and its place in the list,
    // or the empty slot where the search ended and kEmpty. The index always
    // has an empty slot, so the search ends.
    std::pair<std::size_t, std::size_t> Probe(const T& key, std::uint64_t hash) const {
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t slot = Home(hash);; slot = (slot + 1) & mask) {
            const std::size_t at = _slots[slot];
            if (at == kEmpty) return {slot, kEmpty};
            if (_hashes[at] == hash && _equal(_list[at], key)) return {slot, at};
        }
    }

    // Makes the index `size` slots long (a power of two, larger than it is)
    // and places every member again from its kept hash.
    void Rehash(std::size_t size) {
        std::vector<std::size_t> slots(size, kEmpty);
        unsigned shift = 64;
        for (std::size_t n = size; n > 1; n >>= 1) --shift;
        const std::size_t mask = size - 1;
        for (std::size_t at = 0; at < _hashes.size(); ++at) {
            std::size_t slot = static_cast<std::size_t>((_hashes[at] * 0x9E3779B97F4A7C15ull) >> shift);
            while (slots[slot] != kEmpty) slot = (slot + 1) & mask;
            slots[slot] = at;
        }
        // Room for the members and hashes of as many members as the index now takes.
        _list.reserve(size / 4 * 3);
        _hashes.reserve(size / 4 * 3);
        _slots.swap(slots);
        _shift = shift;
    }

    List _list;
    std::vector<std::uint64_t> _hashes;  // of each member, in list order
    std::vector<std::size_t> _slots;     // places in the list, or kEmpty; a power of two long
    unsigned _shift = 64;
    Hash _hash;
    Equal _equal;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_ORDERED_SET_H
