#!/usr/bin/python3
# SciPy's time for the basic Friedkin iteration that bench_belief_propagation
# measures: W (10^5 x 10^5, 10^6 random weighted links) normalised by its
# absolute row sums, transposed once, then 100 times
# x = (1 - alpha) x0 + alpha (W^T x) in float32.
import time

import numpy as np
import scipy.sparse as sp

AGENTS = 100000
LINKS = 1000000
rng = np.random.default_rng(2024)
rows = rng.integers(0, AGENTS, LINKS)
cols = rng.integers(0, AGENTS, LINKS)
vals = rng.uniform(-1, 1, LINKS).astype(np.float32)
W = sp.csr_matrix((vals, (rows, cols)), shape=(AGENTS, AGENTS), dtype=np.float32)
x0 = np.where(rng.random(AGENTS) < 0.25, rng.uniform(-1, 1, AGENTS), 0).astype(np.float32)
alpha = np.float32(0.7)


def run():
    sums = np.asarray(abs(W).sum(axis=1)).ravel().astype(np.float32)
    sums[sums == 0] = 1
    Wn = sp.diags(1 / sums) @ W
    Wt = Wn.T.tocsr()
    x = x0.copy()
    for _ in range(100):
        x = ((1 - alpha) * x0 + alpha * (Wt @ x)).astype(np.float32)
    return x


times = []
for _ in range(3):
    start = time.perf_counter()
    run()
    times.append(time.perf_counter() - start)
print("scipy.sparse Friedkin basic model, 10^5 agents, 10^6 links, 100 iterations: %.1f ms (best of 3)"
      % (min(times) * 1000.0))
