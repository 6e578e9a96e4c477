#pragma once
// An edge value that carries edge attributes: the cell type of the
// attributed-edge sparse store (T = int) and dense matrix (T = float).
// A cell is an edge when `value` is not zero; the attributes play no part.

#include <iosfwd>
#include <vector>

#include "kelvra/model/attribute.h"

template <class T>
class CAttributeEdge {
public:
    T value = T(0);
    std::vector<CAttribute> attributes;

    CAttributeEdge() = default;
    explicit CAttributeEdge(T value_) : value(value_) {}
    CAttributeEdge(T value_, const std::vector<CAttribute>& attributes_) : value(value_), attributes(attributes_) {}

    // Copies the value and the whole attribute list.
    CAttributeEdge(const CAttributeEdge& other);
    CAttributeEdge& operator=(const CAttributeEdge& other);
    // Copies the value and moves the attribute list, leaving the source with
    // an empty list; assigning an edge to itself changes nothing.
    CAttributeEdge(CAttributeEdge&& other) noexcept;
    CAttributeEdge& operator=(CAttributeEdge&& other) noexcept;
    ~CAttributeEdge() = default;
};

// Writes the value with the stream's formatting (the text of a cell).
template <class T>
std::ostream& operator<<(std::ostream& out, const CAttributeEdge<T>& edge);

extern template class CAttributeEdge<int>;
extern template class CAttributeEdge<float>;
