#!/usr/bin/python3
# SciPy's time for the balance closure that bench_impact_missing_links
# computes: the cells (i, o), i != o, with (A A)(i, o) > 0 and A(i, o) = 0,
# by a sparse product of the directed graph of 2,000 nodes read from the edge
# list the benchmark writes (VELK_BENCH_MISSING_EDGES or the first argument,
# default /tmp/velk_bench_missing_edges.txt). Loading is not timed.
import os
import sys
import time

import numpy as np
import scipy.sparse as sp

NODES = 2000
path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELK_BENCH_MISSING_EDGES",
                                                             "/tmp/velk_bench_missing_edges.txt")
pairs = np.loadtxt(path, dtype=np.int64).reshape(-1, 2)
A = sp.csr_matrix((np.ones(len(pairs)), (pairs[:, 0], pairs[:, 1])), shape=(NODES, NODES))

times = []
closure = None
for _ in range(5):
    start = time.perf_counter()
    P = (A @ A).tocsr()
    P = P - sp.diags(P.diagonal())
    P.eliminate_zeros()
    closure = P - P.multiply(A)
    closure.eliminate_zeros()
    times.append(time.perf_counter() - start)
print("scipy balance closure, %d nodes, %d links: %.1f ms (best of 5), closure links %d"
      % (NODES, A.nnz, min(times) * 1000.0, closure.nnz))
