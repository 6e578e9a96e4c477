#!/usr/bin/python3
# NumPy's time for the decomposition that bench_scaling's correspondence
# analysis performs: the SVD (thin factors) of the standardised residuals of
# the 2,000 x 1,500 table of weights in [1, 10) that bench_scaling builds.
import time

import numpy as np

r_, c_ = np.meshgrid(np.arange(2000, dtype=np.int64), np.arange(1500, dtype=np.int64), indexing="ij")
h = (31 * r_ * r_ + 17 * c_ * c_ + 13 * r_ * c_ + 7 * r_ + 3 * c_) % 1000
N = (1.0 + h * 0.009).astype(np.float32).astype(np.float64)
P = N / N.sum()
r = P.sum(axis=1)
c = P.sum(axis=0)
S = (P - np.outer(r, c)) / np.sqrt(np.outer(r, c))
start = time.perf_counter()
U, s, Vt = np.linalg.svd(S, full_matrices=False)
wall = time.perf_counter() - start
print("numpy.linalg.svd 2000 x 1500 (thin): %.2f s wall, largest singular value %.6f" % (wall, s[0]))
