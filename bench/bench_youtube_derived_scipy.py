#!/usr/bin/python3
# scipy.sparse's time for the eleven products bench_youtube_derived
# measures, on the same network: 10^5 comments, 2*10^4 commenters, 5,000
# videos, 3*10^4 words, 500 channels, 20 categories, 10 social-media sites;
# one video and one commenter per comment, 1-8 words per comment, one channel
# and one category per video, 0-2 sites per channel, drawn with the bench's
# generator in the bench's order. Prints the stored entries and the sum of
# the values of the eleven graphs (the bench's counters "links" and "sum").
import time
import timeit

import numpy as np
import scipy.sparse as sp

COMMENTS, COMMENTERS, VIDEOS, WORDS, CHANNELS, CATEGORIES, SITES = 100000, 20000, 5000, 30000, 500, 20, 10
MASK = (1 << 64) - 1


class Draws:
    """The bench's 64-bit linear congruential generator; a draw in [0, n)
    scales its top 32 bits."""

    def __init__(self):
        self.state = 2026

    def __call__(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return ((self.state >> 32) * n) >> 32


def matrix(pairs, rows, cols):
    r, c = zip(*pairs) if pairs else ((), ())
    m = sp.csr_matrix((np.ones(len(r), dtype=np.float32), (r, c)), shape=(rows, cols))
    m.data[:] = 1.0  # a link drawn twice is one link of weight 1, as setEdge leaves it
    return m


draw = Draws()
vc, vg, cv, cc, cw, cs = [], [], [], [], [], []
for v in range(VIDEOS):
    vc.append((v, draw(CHANNELS)))
    vg.append((v, draw(CATEGORIES)))
for c in range(COMMENTS):
    cv.append((c, draw(VIDEOS)))
    cc.append((c, draw(COMMENTERS)))
    for _ in range(1 + draw(8)):
        cw.append((c, draw(WORDS)))
for ch in range(CHANNELS):
    for _ in range(draw(3)):
        cs.append((ch, draw(SITES)))
VC = matrix(vc, VIDEOS, CHANNELS)
VG = matrix(vg, VIDEOS, CATEGORIES)
CV = matrix(cv, COMMENTS, VIDEOS)
CC = matrix(cc, COMMENTS, COMMENTERS)
CW = matrix(cw, COMMENTS, WORDS)
CS = matrix(cs, CHANNELS, SITES)


def nodiag(x):
    """x without its diagonal entries (built straight as CSR: no COO sort)."""
    x = x.tocsr()
    rows = np.repeat(np.arange(x.shape[0]), np.diff(x.indptr))
    keep = x.indices != rows
    indptr = np.zeros(x.shape[0] + 1, dtype=x.indptr.dtype)
    np.cumsum(np.bincount(rows[keep], minlength=x.shape[0]), out=indptr[1:])
    return sp.csr_matrix((x.data[keep], x.indices[keep], indptr), shape=x.shape)


def derive():
    """The eleven graphs in build order."""
    cvt = CV.T.tocsr()
    cct = CC.T.tocsr()
    vsm = VC @ CS                                   # Video x Social Media
    vw = cvt @ CW                                   # Video x Word
    cmv = cct @ CV                                  # Commenter x Video
    cmw = cct @ CW                                  # Commenter x Word: the commenter's own comments
    cmch = cmv @ VC                                 # Commenter x Channel
    cms = cmch @ CS                                 # Commenter x Social Media
    b = (cmv != 0).astype(np.float32)               # Commenter x Commenter: shared videos,
    cmcm = nodiag(b @ b.T.tocsr())                  # binarised, no self-pairs
    cmg = cmv @ VG                                  # Commenter x Category
    cg = CV @ VG                                    # Comment x Category
    cch = CV @ VC                                   # Comment x Channel
    csm = CC @ cms                                  # Comment x Social Media
    return [vsm, vw, cmv, cmw, cmch, cms, cmcm, cmg, cg, cch, csm]


graphs = derive()
print("eleven graphs: links %d, sum %.17g" % (sum(g.nnz for g in graphs), sum(float(g.sum(dtype=np.float64)) for g in graphs)))
runs = 5
wall = min(timeit.repeat(derive, number=1, repeat=runs))
cpu = min(timeit.repeat(derive, number=1, repeat=runs, timer=time.process_time))
print("scipy.sparse eleven video-service products: %.1f ms wall, %.1f ms CPU (best of %d)" % (wall * 1000.0, cpu * 1000.0, runs))
