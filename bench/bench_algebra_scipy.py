#!/usr/bin/python3
# SciPy's time for the product that bench_algebra measures: A A-transposed
# over the stored pattern of a 10^4 x 10^4 CSR matrix with 10^5 entries at
# random places, every result entry set to 1.
import time
import timeit

import numpy as np
import scipy.sparse as sp

SIZE = 10000
ENTRIES = 100000

rng = np.random.default_rng(2024)
cells = rng.choice(SIZE * SIZE, size=ENTRIES, replace=False)
a = sp.csr_matrix((np.ones(ENTRIES, dtype=np.float32), (cells // SIZE, cells % SIZE)), shape=(SIZE, SIZE))


def product():
    c = a @ a.T.tocsr()
    c.data[:] = 1.0
    return c


c = product()
runs = 20
wall = min(timeit.repeat(product, number=1, repeat=runs))
cpu = min(timeit.repeat(product, number=1, repeat=runs, timer=time.process_time))
print("scipy.sparse A @ A.T (pattern): %.2f ms wall, %.2f ms CPU (best of %d), %d result entries"
      % (wall * 1000.0, cpu * 1000.0, runs, c.nnz))
