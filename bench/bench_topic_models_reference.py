#!/usr/bin/python3
# Reference points for bench_topic_models, on the files it leaves in /tmp
# (run it first): scikit-learn's LatentDirichletAllocation, one batch
# iteration with 100 topics on the same corpus, and numpy.linalg.svd of the
# same tf-idf matrix (5,000 concepts x 2,000 documents).
import time

import numpy as np
import scipy.sparse as sp
from sklearn.decomposition import LatentDirichletAllocation

with open("/tmp/bench_topic_models_corpus.txt") as f:
    m, v, e = map(int, f.readline().split())
    triples = np.loadtxt(f, dtype=np.int64, ndmin=2)
counts = sp.csr_matrix((triples[:, 2], (triples[:, 0] - 1, triples[:, 1] - 1)), shape=(m, v))
lda = LatentDirichletAllocation(n_components=100, learning_method="batch", max_iter=1,
                                doc_topic_prior=0.5, topic_word_prior=0.1, random_state=0)
start = time.perf_counter()
lda.fit(counts)
print("sklearn LatentDirichletAllocation, 1 batch iteration: %.0f ms" % ((time.perf_counter() - start) * 1000))

with open("/tmp/bench_topic_models_freq.txt") as f:
    rows, cols = map(int, f.readline().split())
    entries = np.loadtxt(f, dtype=np.int64, ndmin=2)
F = np.zeros((rows, cols))
F[entries[:, 0], entries[:, 1]] = entries[:, 2]
df = (F != 0).sum(axis=1)
with np.errstate(divide="ignore"):
    idf = np.where(df > 0, np.log2(cols / np.maximum(df, 1)), 0.0)
    T = np.where(F > 0, (np.log2(np.where(F > 0, F, 1)) + 1) * idf[:, None], 0.0)
start = time.perf_counter()
np.linalg.svd(T, full_matrices=False)
print("numpy.linalg.svd of the %d x %d tf-idf matrix: %.0f ms" % (rows, cols, (time.perf_counter() - start) * 1000))
