/*
 * Instantiates the k-means template for a sparse float and a dense double graph.
 */
#include "kelvra/clustering/kmeans_impl.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

template class CClusterKMeansT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CClusterKMeansT<CDenseGraphT<double, double> >;
