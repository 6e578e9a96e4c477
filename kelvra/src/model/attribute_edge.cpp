/*
 * Copies, moves and prints an edge made of a value and a list of attributes. After a move the
 * source keeps its value but has an empty list.
 */
#include "kelvra/model/attribute_edge.h"

#include <ostream>
#include <utility>

template <class T>
CAttributeEdge<T>::CAttributeEdge(const CAttributeEdge& other) : value(other.value), attributes(other.attributes)
{
}

template <class T>
CAttributeEdge<T>& CAttributeEdge<T>::operator=(const CAttributeEdge& other)
{
    if (this != &other) {
        value = other.value;
        attributes = other.attributes;
    }
    return *this;
}

template <class T>
CAttributeEdge<T>::CAttributeEdge(CAttributeEdge&& other) noexcept
    : value(other.value), attributes(std::move(other.attributes))
{
    // A moved-from standard container is merely valid, not surely empty, so clearing makes the
    // state definite.
    other.attributes.clear();
}

template <class T>
CAttributeEdge<T>& CAttributeEdge<T>::operator=(CAttributeEdge&& other) noexcept
{
    // A self-move would otherwise empty the list.
    if (this != &other) {
        value = other.value;
        attributes = std::move(other.attributes);
        other.attributes.clear();
    }
    return *this;
}

// Prints the value alone; the attributes do not appear in the output.
template <class T>
std::ostream& operator<<(std::ostream& out, const CAttributeEdge<T>& edge)
{
    return out << edge.value;
}

// Edges of int and float are instantiated here; another value type needs its own lines.
template class CAttributeEdge<int>;
template class CAttributeEdge<float>;
template std::ostream& operator<<(std::ostream&, const CAttributeEdge<int>&);
template std::ostream& operator<<(std::ostream&, const CAttributeEdge<float>&);
