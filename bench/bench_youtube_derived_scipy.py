#!/usr/bin/python3
# scipy.sparse's time for the eleven products bench_youtube_derived
# measures, on a network of the same sizes (10^5 comments, 2*10^4
# commenters, 5,000 videos, 3*10^4 words, 500 channels, 20 categories, 10
# social-media sites; one video and one commenter per comment, 1-8 words per
# comment, one channel and one category per video, 0-2 sites per channel).
import time
import timeit

import numpy as np
import scipy.sparse as sp

COMMENTS, COMMENTERS, VIDEOS, WORDS, CHANNELS, CATEGORIES, SITES = 100000, 20000, 5000, 30000, 500, 20, 10
rng = np.random.default_rng(2026)


def links(per_row, rows_count, cols):
    rows = np.repeat(np.arange(rows_count), per_row)
    m = sp.csr_matrix((np.ones(rows.size, dtype=np.float32), (rows, rng.integers(0, cols, rows.size))),
                      shape=(rows_count, cols))
    m.data[:] = 1.0  # duplicates summed, then set as the C++ side does
    return m


ones = lambda n: np.ones(n, dtype=int)
VC = links(ones(VIDEOS), VIDEOS, CHANNELS)
VG = links(ones(VIDEOS), VIDEOS, CATEGORIES)
CV = links(ones(COMMENTS), COMMENTS, VIDEOS)
CC = links(ones(COMMENTS), COMMENTS, COMMENTERS)
CW = links(rng.integers(1, 9, COMMENTS), COMMENTS, WORDS)
CS = links(rng.integers(0, 3, CHANNELS), CHANNELS, SITES)


def nodiag(x):
    x = x.tolil()
    x.setdiag(0)
    return x.tocsr()


def derive():
    cvt = CV.T.tocsr()
    cct = CC.T.tocsr()
    vw = cvt @ CW
    cmv = cct @ CV
    cmch = cmv @ VC
    cms = cmch @ CS
    b = (cmv != 0).astype(np.float32)
    # "Commenter x Word": the words of each commenter's own comments.
    return [VC @ CS, vw, cmv, cct @ CW, cmch, cms, nodiag(b @ b.T.tocsr()), cmv @ VG, CV @ VG, CV @ VC, CC @ cms]


runs = 3
wall = min(timeit.repeat(derive, number=1, repeat=runs))
cpu = min(timeit.repeat(derive, number=1, repeat=runs, timer=time.process_time))
print("scipy.sparse eleven video-service products: %.1f ms wall, %.1f ms CPU (best of %d)" % (wall * 1000.0, cpu * 1000.0, runs))
