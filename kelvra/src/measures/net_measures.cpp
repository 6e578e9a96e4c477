// The facade core: selection, resolution and the geodesic measures, defined
// in net_measures_impl.h.

#include "kelvra/measures/net_measures_impl.h"

// The members defined here; the other groups instantiate theirs in their own
// files.
template class CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
