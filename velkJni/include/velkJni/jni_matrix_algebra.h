#pragma once
// Matrix arithmetic on engine graphs for the host's matrix-algebra call: one
// step of a left-to-right chain (add, subtract, multiply) and the weighting
// of a graph by a scalar.

#include <string>

#include "kelvra/model/sparse_graph.h"

namespace jni {

using AlgebraGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// C := alpha A + beta B ("add"), alpha A - beta B ("subtract") or
// (alpha beta) A B ("multiply"), the name compared ignoring case. C takes
// the identifier `id` with A's node sets (add, subtract) or A's source and
// B's target (multiply); its flags stay. False, with C's edges untouched,
// when the shapes do not fit; an unknown name throws
// "Unknown matrix algebra operation: <name>".
bool matrixOperation(const std::string& operation, const float& alpha, const AlgebraGraph& a, const float& beta,
                     const AlgebraGraph& b, const std::string& id, AlgebraGraph& c);

// Multiplies every stored value by s; a product whose magnitude falls below
// single-precision epsilon is removed from the store.
void scalarMultiply(const float& s, AlgebraGraph& graph);

}  // namespace jni
