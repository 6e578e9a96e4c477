#pragma once
// Small keyed and ordered containers used throughout the engine, and the
// helper that builds a record's ordering from its fields. None of them locks:
// concurrent use of one instance needs an outside lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"

namespace kvr {

namespace detail {
[[noreturn]] void throwMapMissingValue();
[[noreturn]] void throwPointerVecRange(int index);
}  // namespace detail

// Numbers keys in the order they are first added: each key maps to the number
// of entries the map held when it arrived, so the values are 0 .. size - 1.
template <class K>
class IndexMap : public std::map<K, int> {
public:
    using Base = std::map<K, int>;
    using InsertResult = std::pair<typename Base::iterator, bool>;

    // An existing key keeps its index.
    InsertResult add(const K& key) { return this->emplace(key, static_cast<int>(this->size())); }

    // Sets `index` to the key's index (new or old); true when the key was new.
    bool add(const K& key, int& index)
    {
        const InsertResult result = add(key);
        index = result.first->second;
        return result.second;
    }

    int get(const K& key) const
    {
        const auto it = this->find(key);
        if (it == this->end()) detail::throwMapMissingValue();
        return it->second;
    }

    // `out[i]` becomes the key whose index is i.
    template <class S>
    void getKeysInsertionOrder(std::vector<S>& out) const
    {
        out.resize(this->size());
        for (const auto& entry : *this) out.at(static_cast<std::size_t>(entry.second)) = S(entry.first);
    }
};

// Counts occurrences per key.
template <class K>
class CountMap : public std::map<K, std::uint32_t> {
public:
    using Base = std::map<K, std::uint32_t>;
    using InsertResult = std::pair<typename Base::iterator, bool>;

    CountMap() = default;
    template <class It>
    CountMap(It first, It last)
    {
        create(first, last);
    }

    InsertResult add(const K& key)
    {
        InsertResult result = this->emplace(key, 0u);
        ++result.first->second;
        return result;
    }

    // Replaces the contents by the counts of the range; returns the number of
    // distinct keys.
    template <class It>
    int create(It first, It last)
    {
        this->clear();
        for (; first != last; ++first) add(*first);
        return static_cast<int>(this->size());
    }

    int sum() const
    {
        std::uint64_t total = 0;
        for (const auto& entry : *this) total += entry.second;
        return static_cast<int>(total);
    }

    // The counts in key order.
    std::vector<std::uint32_t> getValues() const
    {
        std::vector<std::uint32_t> values;
        values.reserve(this->size());
        for (const auto& entry : *this) values.push_back(entry.second);
        return values;
    }

    template <class S>
    void getKeys(std::vector<S>& out) const
    {
        out.clear();
        out.reserve(this->size());
        for (const auto& entry : *this) out.push_back(S(entry.first));
    }
};

// A set that also remembers the order in which its elements were first added:
// walk `items` for that order, ask `set` for membership.
template <class T, class Less = std::less<T>>
class VectorSet {
public:
    // True when x was new.
    bool add(const T& x)
    {
        if (!set.insert(x).second) return false;
        items.push_back(x);
        return true;
    }

    void clear()
    {
        set.clear();
        items.clear();
    }

    // Removes x from both views; a missing element changes nothing.
    void erase(const T& x)
    {
        if (set.erase(x) == 0) return;
        // Matched with the set's own equivalence, so both views always drop
        // the same element.
        const Less less = set.key_comp();
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (!less(*it, x) && !less(x, *it)) {
                items.erase(it);
                return;
            }
        }
    }

    std::set<T, Less> set;
    std::vector<T> items;
};

// A vector of non-owning pointers (possibly null) with checked access.
template <class T>
class PointerVec : public std::vector<T*> {
public:
    // Passes for 0 <= index < size, or index == size when allowEnd is set.
    void checkRange(int index, bool allowEnd) const
    {
        const auto size = static_cast<long long>(this->size());
        if (index < 0 || index > size || (index == size && !allowEnd)) detail::throwPointerVecRange(index);
    }

    T& get(int index)
    {
        checkRange(index, false);
        return dereference("PointerVec", (*this)[static_cast<std::size_t>(index)]);
    }

    const T& get(int index) const
    {
        checkRange(index, false);
        return dereference("PointerVec", static_cast<const T*>((*this)[static_cast<std::size_t>(index)]));
    }
};

// A vector of non-owning pointers to const elements. Built from a vector, it
// points into that vector's storage and is valid only while that vector lives
// and is not resized.
template <class T>
class ConstPointerVec : public std::vector<const T*> {
public:
    ConstPointerVec() = default;
    explicit ConstPointerVec(const std::vector<T>& elements)
    {
        this->reserve(elements.size());
        for (const T& element : elements) this->push_back(&element);
    }
    // Pointers into a temporary would dangle at once.
    explicit ConstPointerVec(std::vector<T>&&) = delete;

    void checkRange(int index, bool allowEnd) const
    {
        const auto size = static_cast<long long>(this->size());
        if (index < 0 || index > size || (index == size && !allowEnd)) detail::throwPointerVecRange(index);
    }

    const T& get(int index) const
    {
        checkRange(index, false);
        return dereference("PointerVec", (*this)[static_cast<std::size_t>(index)]);
    }

    void remove(int index)
    {
        checkRange(index, false);
        this->erase(this->begin() + index);
    }
};

// Appends one default element and returns its position, so that callers can
// fill a new record in place.
template <class C>
typename C::iterator end_insert(C& container)
{
    return container.insert(container.end(), typename C::value_type());
}

// The keys of an ordered map.
template <class M>
std::set<typename M::key_type, typename M::key_compare> getKeys(const M& map)
{
    std::set<typename M::key_type, typename M::key_compare> keys(map.key_comp());
    for (const auto& entry : map) keys.insert(keys.end(), entry.first);
    return keys;
}

// Orders records field by field: the first pair decides unless its two values
// are equivalent, then the next pair, and so on.
template <class A, class B>
bool strictly_weak_less(const A& a1, const A& a2, const B& b1, const B& b2)
{
    if (a1 < a2) return true;
    if (a2 < a1) return false;
    return b1 < b2;
}

template <class A, class B, class C>
bool strictly_weak_less(const A& a1, const A& a2, const B& b1, const B& b2, const C& c1, const C& c2)
{
    if (a1 < a2) return true;
    if (a2 < a1) return false;
    return strictly_weak_less(b1, b2, c1, c2);
}

}  // namespace kvr
