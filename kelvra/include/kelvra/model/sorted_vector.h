#pragma once
// A vector kept in strictly ascending order of T's operator<, with no two
// equivalent elements. Used for the rows of the boolean and attributed-edge
// sparse stores.
//
// Member functions are defined in the library and instantiated for int and
// for the row entries of SparseMatrixT<bool> and
// SparseMatrixExT<CAttributeEdge<int>>.

#include <cstddef>
#include <vector>

template <class T>
class SortedVector {
public:
    using value_type = T;
    using Vector = std::vector<T>;
    using iterator = typename Vector::iterator;
    using const_iterator = typename Vector::const_iterator;

    SortedVector() = default;

    // Overwrites an equivalent element when `replace` is true, leaves it
    // alone otherwise; inserts `value` at its sorted place when there is
    // none. Returns the position of the element equivalent to `value`.
    iterator insert(const T& value, bool replace);

    // The element equivalent to `key`, or end().
    iterator find(const T& key);
    const_iterator find(const T& key) const;

    // Position of the first element not less than `key`.
    iterator lowerBound(const T& key);
    const_iterator lowerBound(const T& key) const;

    bool operator==(const SortedVector& other) const;
    bool operator!=(const SortedVector& other) const { return !(*this == other); }

    // The element vector is open for iteration, size and erase. Callers that
    // write through it keep the order.
    Vector& elements() { return elements_; }
    const Vector& elements() const { return elements_; }

    iterator begin() { return elements_.begin(); }
    iterator end() { return elements_.end(); }
    const_iterator begin() const { return elements_.begin(); }
    const_iterator end() const { return elements_.end(); }
    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    const T& operator[](std::size_t i) const { return elements_[i]; }
    T& operator[](std::size_t i) { return elements_[i]; }
    iterator erase(const_iterator position) { return elements_.erase(position); }
    void clear() { elements_.clear(); }
    void reserve(std::size_t n) { elements_.reserve(n); }
    std::size_t capacity() const { return elements_.capacity(); }

private:
    Vector elements_;
};
