#pragma once
// Definitions of SortedVector<T>; included only by the library sources that
// instantiate it.

#include "kelvra/model/sorted_vector.h"

namespace sorted_vector_detail {

// Halving lower-bound search: the first position whose element is not less
// than `value`.
template <class It, class T>
It lowerBound(It first, It last, const T& value)
{
    auto count = last - first;
    while (count > 0) {
        const auto step = count / 2;
        It middle = first + step;
        if (*middle < value) {
            first = middle + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    return first;
}

}  // namespace sorted_vector_detail

template <class T>
typename SortedVector<T>::iterator SortedVector<T>::insert(const T& value, bool replace)
{
    // Appending in ascending order is the common case of the loaders.
    if (elements_.empty() || elements_.back() < value) {
        elements_.push_back(value);
        return elements_.end() - 1;
    }
    iterator it = sorted_vector_detail::lowerBound(elements_.begin(), elements_.end(), value);
    if (!(value < *it)) {  // *it is not less than value, so they are equivalent
        if (replace)
            *it = value;
        return it;
    }
    return elements_.insert(it, value);
}

template <class T>
typename SortedVector<T>::iterator SortedVector<T>::lowerBound(const T& key)
{
    return sorted_vector_detail::lowerBound(elements_.begin(), elements_.end(), key);
}

template <class T>
typename SortedVector<T>::const_iterator SortedVector<T>::lowerBound(const T& key) const
{
    return sorted_vector_detail::lowerBound(elements_.begin(), elements_.end(), key);
}

template <class T>
typename SortedVector<T>::iterator SortedVector<T>::find(const T& key)
{
    iterator it = lowerBound(key);
    if (it != elements_.end() && !(key < *it))
        return it;
    return elements_.end();
}

template <class T>
typename SortedVector<T>::const_iterator SortedVector<T>::find(const T& key) const
{
    const_iterator it = lowerBound(key);
    if (it != elements_.end() && !(key < *it))
        return it;
    return elements_.end();
}

template <class T>
bool SortedVector<T>::operator==(const SortedVector& other) const
{
    return elements_ == other.elements_;
}
