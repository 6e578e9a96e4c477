// A hash set that iterates in insertion order: the members live in a list
// in the order they were added, beside a hash index over them. The network
// nodes, edges and distinct concepts of a text are kept in such sets, so
// that everything written from them (nodes, links, table rows, the order of
// float sums) follows the text rather than the hash layout, and outputs are
// the same on every platform and with any number of threads.
#ifndef TESSARIN_TS_ORDERED_SET_H
#define TESSARIN_TS_ORDERED_SET_H

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>

namespace halvorn {

template <typename T, typename Hash, typename Equal>
class TS_OrderedSet {
    // The index keys point into the list, whose members never move (a deque
    // keeps references valid on push_back).
    struct KeyHash {
        Hash hash;
        std::size_t operator()(const T* key) const { return static_cast<std::size_t>(hash(*key)); }
    };
    struct KeyEqual {
        Equal equal;
        bool operator()(const T* a, const T* b) const { return equal(*a, *b); }
    };
    using List = std::deque<T>;
    using Index = std::unordered_map<const T*, std::size_t, KeyHash, KeyEqual>;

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
        const auto it = _index.find(&key);
        if (it == _index.end()) return end();
        return begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    size_type count(const T& key) const { return _index.count(&key); }

    // Appends `value` unless an equal member is there; returns that member
    // (old or new) and whether `value` was added.
    std::pair<const_iterator, bool> insert(const T& value) {
        // Put in place first, so that one search both finds and indexes.
        _list.push_back(value);
        std::pair<typename Index::iterator, bool> placed;
        try {
            placed = _index.try_emplace(&_list.back(), _list.size() - 1);
        } catch (...) {
            _list.pop_back();
            throw;
        }
        if (!placed.second) _list.pop_back();
        return {begin() + static_cast<std::ptrdiff_t>(placed.first->second), placed.second};
    }

    // Removes every member (without deleting what pointer members point to).
    void clear() {
        _index.clear();
        _list.clear();
    }

    void max_load_factor(float factor) { _index.max_load_factor(factor); }
    float max_load_factor() const { return _index.max_load_factor(); }

private:
    List _list;
    Index _index;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_ORDERED_SET_H
