#!/usr/bin/python3
# scipy.sparse's time for the seven products bench_citation_derived
# measures, on a network of the same sizes (10^5 articles, 5*10^4 authors,
# 2,000 topics, 500 venues, 3*10^5 citations; 1-4 authors, 1-3 topics and
# one venue per article).
import time
import timeit

import numpy as np
import scipy.sparse as sp

ARTICLES, AUTHORS, TOPICS, VENUES, CITATIONS = 100000, 50000, 2000, 500, 300000
rng = np.random.default_rng(2026)


def links(per_row, cols):
    rows = np.repeat(np.arange(ARTICLES), per_row)
    m = sp.csr_matrix((np.ones(rows.size, dtype=np.float32), (rows, rng.integers(0, cols, rows.size))),
                      shape=(ARTICLES, cols))
    m.data[:] = 1.0  # duplicates summed, then set as the C++ side does
    return m


AA = links(rng.integers(1, 5, ARTICLES), AUTHORS)
AT = links(rng.integers(1, 4, ARTICLES), TOPICS)
AJ = links(np.ones(ARTICLES, dtype=int), VENUES)
AC = sp.csr_matrix((np.ones(CITATIONS, dtype=np.float32),
                    (rng.integers(0, ARTICLES, CITATIONS), rng.integers(0, ARTICLES, CITATIONS))),
                   shape=(ARTICLES, ARTICLES))
AC.data[:] = 1.0


def nodiag(x):
    x = x.tolil()
    x.setdiag(0)
    return x.tocsr()


def derive():
    aat = AA.T.tocsr()
    ajt = AJ.T.tocsr()
    auj = aat @ AJ
    b = (auj != 0).astype(np.float32)
    return [nodiag(aat @ AA), aat @ AT, auj, nodiag(AT.T.tocsr() @ AT), nodiag(b.T.tocsr() @ b),
            (aat @ AC) @ AA, (ajt @ AC) @ AJ]


runs = 3
wall = min(timeit.repeat(derive, number=1, repeat=runs))
cpu = min(timeit.repeat(derive, number=1, repeat=runs, timer=time.process_time))
print("scipy.sparse seven citation products: %.1f ms wall, %.1f ms CPU (best of %d)" % (wall * 1000.0, cpu * 1000.0, runs))
