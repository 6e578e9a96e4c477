#!/usr/bin/python3
# scipy.sparse's time for the co-graphs bench_trails forms: 100 periods of
# 2,000 egos over 200 states (each ego at 1 to 3 states, values 1 to 3,
# present in 80 % of the periods); co-occurrence C C^T, co-entry E E^T,
# co-exit X X^T and co-movement E X^T summed over the periods.
import resource
import time

import numpy as np
import scipy.sparse as sp

PERIODS, EGOS, STATES = 100, 2000, 200
rng = np.random.default_rng(95)


def period():
    rows, cols, vals = [], [], []
    for e in range(EGOS):
        if rng.random() >= 0.8:
            continue
        for _ in range(rng.integers(1, 4)):
            rows.append(e)
            cols.append(rng.integers(0, STATES))
            vals.append(float(rng.integers(1, 4)))
    m = sp.csr_matrix((vals, (rows, cols)), shape=(EGOS, STATES), dtype=np.float32)
    m.sum_duplicates()
    return m


periods = [period() for _ in range(PERIODS)]
start = time.perf_counter()
occ = sp.csr_matrix((EGOS, EGOS), dtype=np.float32)
ent, ext, mov = occ.copy(), occ.copy(), occ.copy()
prev = sp.csr_matrix((EGOS, STATES), dtype=np.float32)
for c in periods:
    now = (c != 0).astype(np.float32)
    before = (prev != 0).astype(np.float32)
    entered = now - now.multiply(before)
    exited = before - before.multiply(now)
    occ = occ + c @ c.T
    ent = ent + entered @ entered.T
    ext = ext + exited @ exited.T
    mov = mov + entered @ exited.T
    prev = c
for g in (occ, ent, ext, mov):
    g.setdiag(0)
elapsed = time.perf_counter() - start
print("scipy co-graphs: %.0f ms, co-occurrence cells %d, peak %.0f MB" %
      (elapsed * 1000, occ.count_nonzero(), resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
