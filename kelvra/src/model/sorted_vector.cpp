/*
 * Instantiates the SortedVector members for int, so other sources can link them.
 */
#include "sorted_vector_impl.h"

template class SortedVector<int>;
