#pragma once
// Links inferred from chains of two host graphs: the pattern of a matrix
// product written as edges of value 1 into a host graph.

#include <jni.h>

#include "kelvra/model/sparse_graph.h"

namespace local {

using InferredGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Reads both host graphs (first, then second) with their node sets and
// copies each, transposed when its flag is set, into the outputs.
void getFirstAndSecondGraphs(JNIEnv* env, jobject firstGraph, bool transposeFirst, jobject secondGraph,
                             bool transposeSecond, InferredGraph& first, InferredGraph& second);

// product := the binary or the ordinary product first x second, each row
// divided by the edge sum of that row of first when `normalize` is set.
// Throws "Could not multiply to create the product graph." when refused.
void createProduct(bool binary, bool normalize, const InferredGraph& first, const InferredGraph& second,
                   InferredGraph& product);

// Sets every stored cell of the product that the host graph lacks to 1,
// after checking that both have the same shape.
void addInferredLinks(JNIEnv* env, InferredGraph& product, jobject resultGraph);

}  // namespace local
