#!/usr/bin/python3
"""Every speed comparison with the peers in one run, as one table of ratios.

Generates the networks with a fixed seed and times ours and the peer on the
same input. Each side times the call alone, inside its own process: one
untimed warm-up call, then --reps timed calls, of which the minimum counts
(the run least disturbed by other work on the machine). Whole-process rows
time the processes the same way from outside. Before a ratio is printed the
values of both sides are compared (the "check" column); a row whose values
disagree shows no ratio. Beside each row stands the one-minute load average
sampled around its runs, so that a row measured on a busy machine shows.

  DyNetML load      peers_runner load       xmllint --stream --noout on the same file;
                                            python3-igraph reading GraphML and an edge list
  betweenness       unweighted (hops) and weighted (lengths), on one thread and on all
  closeness,        python3-igraph's C core, timed inside Python around the call only
  eigenvector,      (as ours is timed around the call only); values compared entry by entry
  PageRank
  whole process     velk on an analysis script against the igraph script of
                    bench/velk_vs_igraph.py (wall and CPU time)
  tokenizer         bench_tokenizer against ICU's word BreakIterator
  tessarin          bench_tessarin.py --fortunes: the long text's building (goal 10 s) and writing
                    (velk's DyNetML writer on the same networks), 35 short texts, and many texts
                    on 4 engines against 1 (also builds tessarin, ts_encrypt, tessarin_language_data
                    and bench_dynetml_rewrite)
  newman, louvain   peers_runner newman / louvain against python3-igraph's community_fastgreedy /
                    community_multilevel(weights="weight") on the same undirected graph; Louvain's
                    graph is a random digraph made undirected with summed weights. Both
                    partitions are scored by one formula, NetworkX's modularity.
  cliques,          the maximal cliques of at least 3 nodes against NetworkX's find_cliques on a
  cliquepath        random graph and on a path (same count and total size)
  measure file      velk writing total degree centrality to a node-level CSV against the same
                    run writing only density (graph level): the cost of the node-level file path
  youtube           peers_runner youtube: the eleven video-service derived graphs (DeriveNetData, in
                    build order; "Commenter x Word" is Comment x Commenter transposed times Comment x
                    Word) against the same scipy.sparse products on the same imported graphs; per
                    graph the links, the sum of the values and a cell-position-weighted sum must be
                    equal (whole numbers)
  closure           peers_runner closure: the missing-links report's balance closure
                    (heidarianBalancePrediction) against (A @ A) less the diagonal and A's cells in
                    SciPy; the closure's links and cells must be equal
  geodist           peers_runner geodist: the geospatial report's distance matrix
                    (computeDistanceNetwork) against NumPy's vectorised haversine in statute miles;
                    every cell within 1e-5 of the largest distance
  friedkin          peers_runner friedkin: the basic Friedkin model, 100 iterations (tolerance 0),
                    against SciPy's sparse iteration x = (1 - alpha) x0 + alpha W^T x on the same
                    distinct weighted links (no repeated pair, so neither side sums or overwrites);
                    the final beliefs within 1e-4 of the largest
  spatial           peers_runner spatial: the whole spatial patterns report on three attributes
                    (distances, Moran's I, Geary's C, local values, variogram and the text page)
                    against NumPy computing the same statistics; the last attribute's values
                    within 1e-3 of the largest of each kind
  distfit           peers_runner distfit: DoDistFit (all six distributions) on sorted gamma draws
                    in (0, 1), against its goal of 2 s for 10^5 values (no peer); the fitted
                    parameters and statistics bit for bit against bench/distfit_reference.txt
  subgroup          the whole velk process with the sub-group report of bench/velk_subgroup_run.py
                    (Louvain, components, k-cores, k-means, dense sub-graphs, group membership),
                    wall time and peak resident memory, against the goals 10 s and 300 MiB at
                    10^4 agents / 5*10^4 links (no peer)
  georeport         peers_runner georeport: the whole geospatial assessment report in-process
                    (bench_geospatial's BM_GeoWholeReport), seconds and peak resident memory,
                    against the goals 60 s and 4 GB at 10^4 agents (no peer)

Rows whose calls take minutes at the full size run fewer times (REPS_CAP;
the check column says so). Every row's sizes are in SIZES.

python3-igraph's C core is built with OpenMP (PRPACK, the PageRank solver,
runs its loops in parallel): left alone it starts one thread per processor
it may use and, on a machine busy with other work, waits at every barrier of
every iteration for threads that are not running. The peer runs with
OMP_NUM_THREADS=1 (--peer-threads), as our single-thread rows do.

Needs the Release benchmark tree (cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release
-DVELK_BUILD_BENCH=ON, then build peers_runner, velk and bench_tokenizer; --build names another).

  bench/peers.py                       # quick sizes: a few minutes
  bench/peers.py --sizes quick,full    # both sizes in one table (about 30 minutes)
  bench/peers.py --only load,eigenvector --reps 5
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velk_vs_igraph as whole  # noqa: E402  (the whole-process comparison)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"  # Debian's, with python3-igraph and python3-networkx

# (nodes, links) per comparison, or the sizes its comment names. Timings of
# the last run (2 of 15 cores, load 10-15) estimate a --sizes quick,full
# --reps 3 run at about 6 minutes for quick and 28 for full; the largest
# full rows are weighted betweenness (igraph more than 4.5 minutes a call on
# a busy machine) and Louvain (igraph more than 3 minutes a call there): one
# call each; then closeness and unweighted betweenness.
SIZES = {
    "quick": {
        "load": (20000, 200000),
        "betweenness": (5000, 25000),
        "wbetweenness": (3000, 30000),
        "closeness": (10000, 50000),
        "eigenvector": (100000, 1000000),
        "pagerank": (100000, 1000000),
        "process": (5000, 25000),
        "newman": (5000, 25000),
        "louvain": (20000, 200000),
        "cliques": (10000, 50000),
        "cliquepath": (20000, 19999),
        "measurefile": (100000, 1000000),
        "youtube": (20000,),  # comments (the other node sets in bench_youtube_derived's proportions)
        "closure": (2000, 20000),
        "geodist": (2000,),  # places
        "friedkin": (20000, 200000),
        "spatial": (2000, 200),  # agents, places
        "distfit": (10000,),  # values
        "subgroup": (2000, 10000),
        "georeport": (2000, 2000),  # agents, places
    },
    "full": {
        "load": (100000, 1000000),
        "betweenness": (7000, 35000),
        "wbetweenness": (10000, 100000),
        "closeness": (12000, 60000),
        "eigenvector": (100000, 1000000),
        "pagerank": (100000, 1000000),
        "process": (10000, 50000),
        "newman": (50000, 250000),
        "louvain": (100000, 1000000),
        "cliques": (50000, 250000),
        "cliquepath": (200000, 199999),
        "measurefile": (100000, 1000000),
        "youtube": (100000,),
        "closure": (10000, 100000),
        "geodist": (4000,),
        "friedkin": (100000, 1000000),
        "spatial": (3000, 300),
        "distfit": (100000,),
        "subgroup": (10000, 50000),
        "georeport": (10000, 2000),
    },
}
# Rows whose calls take minutes: at most this many timed runs after the
# warm-up (0: one call without a warm-up), said in the check column.
REPS_CAP = {
    "full": {"wbetweenness": 0, "louvain": 0, "distfit": 0, "subgroup": 0, "georeport": 0},
}
# The goals of the rows without a peer: seconds, or MiB where the name says
# so. They hold at the full size; a quick row shows the same goal for scale.
GOALS = {"distfit": 2.0, "subgroup": 10.0, "subgroup_mib": 300.0, "georeport": 60.0, "georeport_mib": 4096.0}
COMPARISONS = ["load", "betweenness", "wbetweenness", "closeness", "eigenvector", "pagerank", "process", "tokenizer",
               "newman", "louvain", "cliques", "cliquepath", "measurefile", "youtube", "closure", "geodist",
               "friedkin", "spatial", "distfit", "subgroup", "georeport"]
# The program each comparison needs from the benchmark tree (peers_runner otherwise).
NEEDS = {"process": "velk", "tokenizer": "tokenizer", "measurefile": "velk", "subgroup": "velk"}
# tessarin on the fortune corpora (bench_tessarin.py --fortunes): no installed
# peer turns text into meta-networks, so its rows set the writing against
# velk's DyNetML writer on the same networks, the building against its 10 s
# goal and four engines against one.
TEXT_COMPARISONS = ["tessarin"]
TESSARIN_MANY = {"quick": 100, "full": 300}

# Largest relative difference per entry (against the larger of the two, or
# a millionth of the largest value for entries near 0) that still counts as
# the same vector: ours are floats from iterations stopped at their own
# tolerances, igraph's doubles.
TOLERANCE = {"betweenness": 1e-4, "wbetweenness": 1e-4, "closeness": 1e-5, "eigenvector": 1e-3, "pagerank": 1e-3,
             # Against the largest value of the vector or matrix (ours in floats):
             "geodist": 1e-5, "friedkin": 1e-4, "spatial": 1e-3}
# Ours may trail the peer's modularity by this fraction and still count as
# the same quality.
MODULARITY_TOLERANCE = 0.01

# Shared by every peer script: one untimed call, then the least of `runs`
# timed ones (as peers_runner does); with `runs` 0 one timed call alone.
PEER_TIMING = r'''
import time
def time_best(call, runs):
    if runs < 1:
        start = time.perf_counter()
        result = call()
        return time.perf_counter() - start, result
    result = call()
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        result = call()
        best = min(best, time.perf_counter() - start)
    return best, result
'''

IGRAPH_LOAD = PEER_TIMING + r'''
import sys
import igraph as ig
kind, path, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
read = (lambda: ig.Graph.Read_GraphML(path)) if kind == "graphml" else (lambda: ig.Graph.Read_Edgelist(path, directed=True))
seconds, g = time_best(read, runs)
print("%r %d %d" % (seconds, g.vcount(), g.ecount()))
'''

IGRAPH_MEASURE = PEER_TIMING + r'''
import sys
import igraph as ig
name, path, n, output, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
edges, weights = [], []
with open(path) as f:
    for line in f:
        parts = line.split()
        edges.append((int(parts[0]), int(parts[1])))
        if len(parts) > 2:
            weights.append(float(parts[2]))
g = ig.Graph(n=n, edges=edges, directed=(name == "pagerank"))
calls = {
    "betweenness": lambda: g.betweenness(directed=False),
    "wbetweenness": lambda: g.betweenness(directed=False, weights=weights),
    "closeness": lambda: g.closeness(normalized=False),
    "eigenvector": lambda: g.eigenvector_centrality(directed=False, scale=True),
    "pagerank": lambda: g.pagerank(directed=True, damping=0.85),
}
seconds, values = time_best(calls[name], runs)
with open(output, "w") as out:
    out.write("%r\n" % seconds)
    out.write("\n".join(repr(v) for v in values))
'''

IGRAPH_CLUSTER = PEER_TIMING + r'''
import random, sys
import igraph as ig
name, path, n, output, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
random.seed(1)  # igraph draws from Python's generator: the same visiting orders every run of the script
edges, weights = [], []
with open(path) as f:
    for line in f:
        parts = line.split()
        edges.append((int(parts[0]), int(parts[1])))
        weights.append(float(parts[2]) if len(parts) > 2 else 1.0)
g = ig.Graph(n=n, edges=edges, directed=False)
g.es["weight"] = weights
if name == "newman":
    call = lambda: g.community_fastgreedy(weights="weight").as_clustering()
else:
    call = lambda: g.community_multilevel(weights="weight")
seconds, clusters = time_best(call, runs)
with open(output, "w") as out:
    out.write("%r\n%r\n%d\n" % (seconds, g.modularity(clusters.membership, weights="weight"), len(clusters)))
    out.write("".join("%d\n" % c for c in clusters.membership))
'''

# One formula for every partition: NetworkX's modularity on the same
# weighted graph. Prints one value per membership file (seconds, modularity
# and group count first, then one group a node).
NX_MODULARITY = r'''
import sys
import networkx as nx
path, n, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
g = nx.Graph()
g.add_nodes_from(range(n))
with open(path) as f:
    for line in f:
        parts = line.split()
        g.add_edge(int(parts[0]), int(parts[1]), weight=float(parts[2]) if len(parts) > 2 else 1.0)
for name in files:
    with open(name) as f:
        labels = f.read().split("\n")[3:3 + n]
    groups = {}
    for node, label in enumerate(labels):
        groups.setdefault(label, set()).add(node)
    print("%r" % nx.community.modularity(g, groups.values(), weight="weight"))
'''

NX_CLIQUES = PEER_TIMING + r'''
import sys
import networkx as nx
path, n, output, runs = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
g = nx.Graph()
g.add_nodes_from(range(n))
with open(path) as f:
    g.add_edges_from((int(a), int(b)) for a, b in (line.split()[:2] for line in f if line.strip()))
seconds, kept = time_best(lambda: [c for c in nx.find_cliques(g) if len(c) >= 3], runs)
with open(output, "w") as out:
    out.write("%r\n%d\n%d\n" % (seconds, len(kept), sum(len(c) for c in kept)))
'''

# The eleven video-service derived graphs with scipy.sparse, in our build
# order ("Commenter x Word" is Comment x Commenter transposed times Comment x
# Word: the words of each commenter's own comments). Writes the seconds, then
# per graph "rows cols links sum hash" as peers_runner does.
SCIPY_YOUTUBE = PEER_TIMING + r"""
import sys
import numpy as np
import scipy.sparse as sp
directory, output, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
videos, channels, categories, comments, commenters, words, sites = (
    int(x) for x in open(directory + "/sizes.txt").read().split())
def graph(name, rows, cols):
    pairs = np.loadtxt("%s/%s.txt" % (directory, name), dtype=np.int64, ndmin=2).reshape(-1, 2)
    m = sp.csr_matrix((np.ones(len(pairs), dtype=np.float32), (pairs[:, 0], pairs[:, 1])), shape=(rows, cols))
    m.data[:] = 1.0  # a repeated link counts once, as in ours
    return m
VC, VG = graph("vc", videos, channels), graph("vg", videos, categories)
CV, CC = graph("cv", comments, videos), graph("cc", comments, commenters)
CW, CS = graph("cw", comments, words), graph("cs", channels, sites)
def derive():
    cvt = CV.T.tocsr()
    cct = CC.T.tocsr()
    cmv = cct @ CV
    cmch = cmv @ VC
    cms = cmch @ CS
    b = (cmv != 0).astype(np.float32)
    shared = b @ b.T.tocsr()
    shared = shared - sp.diags(shared.diagonal())
    shared.eliminate_zeros()
    return [VC @ CS, cvt @ CW, cmv, cct @ CW, cmch, cms, shared, cmv @ VG, CV @ VG, CV @ VC, CC @ cms]
seconds, graphs = time_best(derive, runs)
with open(output, "w") as out:
    out.write("%r\n" % seconds)
    for m in graphs:
        m = m.tocoo()
        keep = m.data != 0
        data, rows, cols = m.data[keep].astype(np.int64), m.row[keep].astype(np.int64), m.col[keep].astype(np.int64)
        out.write("%d %d %d %d %d\n" % (m.shape[0], m.shape[1], data.size, data.sum(),
                                       (data * ((rows * 7919 + cols) % 1000003)).sum()))
"""

# Balance closure as a SciPy sparse product: the cells (i, o), i != o, with
# (A A)(i, o) > 0 and A(i, o) = 0. Writes the seconds, the closure's links
# and the sum of row * nodes + column over them.
SCIPY_CLOSURE = PEER_TIMING + r"""
import sys
import numpy as np
import scipy.sparse as sp
path, n, output, runs = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
pairs = np.loadtxt(path, dtype=np.int64, ndmin=2).reshape(-1, 2)
A = sp.csr_matrix((np.ones(len(pairs)), (pairs[:, 0], pairs[:, 1])), shape=(n, n))
def closure():
    P = (A @ A).tocsr()
    P = P - sp.diags(P.diagonal())
    P.eliminate_zeros()
    C = P - P.multiply(A)
    C.eliminate_zeros()
    return C
seconds, C = time_best(closure, runs)
C = C.tocoo()
with open(output, "w") as out:
    out.write("%r\n%d\n%d\n" % (seconds, C.nnz, (C.row.astype(np.int64) * n + C.col).sum()))
"""

# NumPy's vectorised haversine (statute miles) between all places; writes
# the seconds and the largest difference from our matrix, divided by the
# largest distance.
NUMPY_GEODIST = PEER_TIMING + r"""
import sys
import numpy as np
path, ours, output, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
places = np.loadtxt(path, ndmin=2).reshape(-1, 2)
def haversine():
    lat = np.radians(places[:, 0])
    lon = np.radians(places[:, 1])
    dlat = np.sin((lat[:, None] - lat[None, :]) / 2)
    dlon = np.sin((lon[:, None] - lon[None, :]) / 2)
    h = np.minimum(1.0, dlat ** 2 + np.cos(lat)[:, None] * np.cos(lat)[None, :] * dlon ** 2)
    return (2 * np.arcsin(np.sqrt(h)) * 60 * 180 / np.pi * 1.150779448).astype(np.float32)
seconds, distances = time_best(haversine, runs)
mine = np.fromfile(ours, dtype=np.float32)
if mine.size != distances.size:
    diff = float("inf")
else:
    diff = float(np.abs(mine.reshape(distances.shape).astype(np.float64) - distances).max() / distances.max())
with open(output, "w") as out:
    out.write("%r\n%r\n" % (seconds, diff))
"""

# The basic Friedkin model with SciPy: W normalised by its absolute row sums,
# transposed once, then 100 times x = (1 - alpha) x0 + alpha (W^T x) in
# float32. Writes the seconds, then the final beliefs.
SCIPY_FRIEDKIN = PEER_TIMING + r"""
import sys
import numpy as np
import scipy.sparse as sp
path, n, beliefs, output, runs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
links = np.loadtxt(path, ndmin=2).reshape(-1, 3)
W = sp.csr_matrix((links[:, 2].astype(np.float32), (links[:, 0].astype(np.int64), links[:, 1].astype(np.int64))),
                  shape=(n, n), dtype=np.float32)
held = np.loadtxt(beliefs, ndmin=2).reshape(-1, 2)
x0 = np.zeros(n, dtype=np.float32)
x0[held[:, 0].astype(np.int64)] = held[:, 1].astype(np.float32)
alpha = np.float32(0.7)
def friedkin():
    sums = np.asarray(abs(W).sum(axis=1)).ravel().astype(np.float32)
    sums[sums == 0] = 1
    Wt = (sp.diags(1 / sums) @ W).T.tocsr()
    x = x0.copy()
    for _ in range(100):
        x = ((1 - alpha) * x0 + alpha * (Wt @ x)).astype(np.float32)
    return x
seconds, x = time_best(friedkin, runs)
with open(output, "w") as out:
    out.write("%r\n" % seconds)
    out.write("".join("%r\n" % float(v) for v in x))
"""

# The spatial statistics with NumPy on the same data, as
# bench_spatial_patterns_numpy.py computes them (its folder is the fourth
# argument). Writes the seconds, then for the last attribute the values in
# peers_runner's order.
NUMPY_SPATIAL = PEER_TIMING + r"""
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[4])
from bench_spatial_patterns_numpy import load, statistics
path, output, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
places, placesOf, values = load(path)
seconds, result = time_best(lambda: statistics(places, placesOf, values), runs)
moran, geary, local, variogram = result[-1]
with open(output, "w") as out:
    out.write("%r\n%r\n%r\n" % (seconds, float(moran), float(geary)))
    out.write("".join("%r\n" % float(v) for v in variogram))
    out.write("".join("%r\n" % float(v) for v in local))
"""

# One-minute load averages sampled before and after every run since the
# last row was added.
LOADS = []


def usable_cores():
    """The processors this process may run on (a taskset narrows them)."""
    return len(os.sched_getaffinity(0))


def sample_load():
    LOADS.append(os.getloadavg()[0])


def random_pairs(nodes, links, seed, directed, connected=False):
    """`links` distinct pairs without self-loops (unordered when undirected), sorted;
    with `connected`, the path 0-1-...-(n-1) is among them."""
    rnd = random.Random(seed)
    chosen = set((i, i + 1) for i in range(nodes - 1)) if connected else set()
    while len(chosen) < links:
        u, v = rnd.randrange(nodes), rnd.randrange(nodes)
        if u == v:
            continue
        if not directed and u > v:
            u, v = v, u
        chosen.add((u, v))
    return sorted(chosen)


def summed_undirected(pairs):
    """The undirected graph of directed pairs, a pair's weight the number of its directions."""
    weights = {}
    for u, v in pairs:
        key = (u, v) if u < v else (v, u)
        weights[key] = weights.get(key, 0) + 1
    return sorted(weights.items())


def write_graphml(path, nodes, pairs):
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<graphml xmlns="http://graphml.graphdrawing.org/xmlns">\n<graph id="g" edgedefault="directed">\n')
        out.write("".join('<node id="n%d"/>\n' % i for i in range(nodes)))
        out.write("".join('<edge source="n%d" target="n%d"/>\n' % p for p in pairs))
        out.write("</graph>\n</graphml>\n")


def peer_env(args):
    env = dict(os.environ)
    if args.peer_threads > 0:
        env["OMP_NUM_THREADS"] = str(args.peer_threads)
    return env


def run(command, **kwargs):
    sample_load()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)
    sample_load()
    if result.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(command), result.returncode, result.stderr.strip()[-500:]))
    return result.stdout


def wall(command, **kwargs):
    start = time.monotonic()
    run(command, **kwargs)
    return time.monotonic() - start


def best_of_processes(reps, ours, peer):
    """Whole-process timing: one untimed run of each, then `reps` alternating
    runs; the minimum of each side."""
    ours()
    peer()
    mine, theirs = [], []
    for _ in range(reps):
        mine.append(ours())
        theirs.append(peer())
    return min(mine), min(theirs)


def script(args, name, text):
    path = os.path.join(args.workdir, name)
    with open(path, "w") as out:
        out.write(text)
    return path


def read_values(path):
    with open(path) as f:
        seconds = float(f.readline())
        return seconds, [float(line) for line in f if line.strip()]


def max_rel_diff(ours, theirs, scale_to_max=False):
    if len(ours) != len(theirs) or not ours:
        return float("inf")
    if scale_to_max:
        # The largest value taken once: inside the comprehension it made the
        # check quadratic (hours on 10^5 nodes).
        top, peer_top = max(ours), max(theirs)
        ours = [v / top for v in ours] if top > 0 else ours
        theirs = [v / peer_top for v in theirs] if peer_top > 0 else theirs
    floor = 1e-6 * max(max(abs(v) for v in ours), max(abs(v) for v in theirs))
    worst = 0.0
    for a, b in zip(ours, theirs):
        scale = max(abs(a), abs(b), floor)
        if scale > 0:
            worst = max(worst, abs(a - b) / scale)
    return worst


class Table:
    """Rows of (size, comparison, nodes/links, ours, peer name, peer, ratio or None, load, check)."""

    def __init__(self):
        self.rows = []
        self.note = ""  # appended to every check (a row's own number of runs)
        self.last_load = "-"

    def add(self, mode, comparison, size, ours, peer_name, peer, check, agree=True):
        """`check` says what was compared and how it came out; `agree` False
        withholds the ratio."""
        ratio = ours / peer if peer > 0 else float("inf")
        # A second row of the same runs (e.g. their peak memory) shows their load too.
        load = "%.1f-%.1f" % (min(LOADS), max(LOADS)) if LOADS else self.last_load
        self.last_load = load
        del LOADS[:]
        row = (mode, comparison, size, ours, peer_name, peer, ratio if agree else None, load, check + self.note)
        self.rows.append(row)
        print("  " + self.format(row), flush=True)

    @staticmethod
    def format(row):
        mode, comparison, size, ours, peer_name, peer, ratio, load, check = row
        return "| %-5s | %-34s | %-22s | %9.3f | %-28s | %9.3f | %9s | %-9s | %s |" % (
            mode, comparison, size, ours, peer_name, peer, "%.2f" % ratio if ratio is not None else "n/a", load,
            check)

    def show(self, modes, reps):
        print()
        print("velk against its peers: %s sizes, warm-up + minimum of %d runs, %d of %d cores usable, "
              "load average now %s" % (" and ".join(modes), reps, usable_cores(), os.cpu_count(),
                                       " ".join("%.1f" % x for x in os.getloadavg())))
        print("| %-5s | %-34s | %-22s | %9s | %-28s | %9s | %9s | %-9s | %s |" % (
            "size", "comparison", "nodes/links", "ours (s)", "peer", "peer (s)", "ours/peer", "load 1m", "check"))
        print("|%s|%s|%s|%s|%s|%s|%s|%s|%s|" % ("-" * 7, "-" * 36, "-" * 24, "-" * 11, "-" * 30, "-" * 11, "-" * 11,
                                                "-" * 11, "-" * 40))
        for row in self.rows:
            print(self.format(row))


def size_text(size):
    return "/".join("%g" % x for x in size)


def compare_load(args, table, mode, nodes, links):
    directory = args.workdir
    whole.generate(nodes, links, args.seed, directory)
    pairs = [tuple(map(int, line.split())) for line in open(os.path.join(directory, "edges.txt"))]
    graphml = os.path.join(directory, "network.graphml")
    write_graphml(graphml, nodes, pairs)
    xml = os.path.join(directory, "network.xml")
    loader = script(args, "igraph_load.py", IGRAPH_LOAD)
    peaks = []

    def ours(runs):
        seconds, n, m, peak = run([args.runner, "--runs", str(runs), "load", xml]).split()
        if (int(n), int(m)) != (nodes, links):
            sys.exit("our load read %s nodes and %s links, not %d and %d" % (n, m, nodes, links))
        peaks.append(int(peak) / 1024)
        return float(seconds)

    def igraph(kind, path):
        seconds, n, m = run([PYTHON, loader, kind, path, str(args.reps)], env=peer_env(args)).split()
        if int(m) != links:
            sys.exit("igraph read %s links from %s, not %d" % (m, path, links))
        return float(seconds)

    size = size_text((nodes, links))
    # xmllint is timed as a whole process, so ours is too.
    mine, peer = best_of_processes(args.reps, lambda: wall([args.runner, "--runs", "0", "load", xml]),
                                   lambda: wall(["xmllint", "--stream", "--noout", xml]))
    table.add(mode, "DyNetML load (whole process)", size, mine, "xmllint --stream --noout", peer,
              "same file; ours read all %d links" % links)
    mine = ours(args.reps)
    table.add(mode, "DyNetML load", size, mine, "igraph Read_GraphML", igraph("graphml", graphml),
              "%d links each; our peak %.0f MiB" % (links, max(peaks)))
    table.add(mode, "DyNetML load", size, mine, "igraph Read_Edgelist",
              igraph("edgelist", os.path.join(directory, "edges.txt")), "%d links each" % links)


def compare_measure(args, table, mode, name, nodes, links):
    directory = args.workdir
    directed = name == "pagerank"
    weighted = name == "wbetweenness"
    rnd = random.Random(args.seed + 1)
    edges = os.path.join(directory, "%s_edges.txt" % name)
    with open(edges, "w") as out:
        # Closeness is compared on a connected graph: igraph leaves unreachable
        # nodes out of the sum, where ours counts them at a fixed distance.
        for u, v in random_pairs(nodes, links, args.seed, directed, connected=(name == "closeness")):
            # Lengths in quarters from 1 to 9.75: exact in ours (floats) and in
            # igraph (doubles), and so are their sums along any path, so both
            # find the same shortest paths (with many digits, paths whose
            # lengths differ in the last bits of a float tie in ours alone).
            out.write("%d %d %g\n" % (u, v, rnd.randint(4, 39) / 4.0) if weighted else "%d %d\n" % (u, v))
    measurer = script(args, "igraph_measure.py", IGRAPH_MEASURE)
    ours_out = os.path.join(directory, "%s_ours.out" % name)
    peer_out = os.path.join(directory, "%s_igraph.out" % name)

    size = size_text((nodes, links))
    label = {"betweenness": "betweenness (hops)", "wbetweenness": "betweenness (lengths)"}.get(name, name)
    thread_counts = [1, -1] if name in ("betweenness", "wbetweenness", "closeness") else [1]
    run([PYTHON, measurer, name, edges, str(nodes), peer_out, str(args.reps)], env=peer_env(args))
    peer, theirs = read_values(peer_out)
    one = None
    for threads in thread_counts:
        run([args.runner, "--runs", str(args.reps), name, edges, str(nodes), str(threads), ours_out])
        mine, values = read_values(ours_out)
        diff = max_rel_diff(values, theirs, scale_to_max=(name == "eigenvector"))
        agree = diff <= TOLERANCE[name]
        suffix = "" if len(thread_counts) == 1 else (", 1 thread" if threads == 1 else ", all threads")
        table.add(mode, label + suffix, size, mine, "python3-igraph (C core)", peer,
                  "max rel diff %.1e %s %.0e%s" % (diff, "<=" if agree else ">", TOLERANCE[name],
                                                   "" if agree else " DIFFER"), agree)
        if threads == 1:
            one = mine
        else:
            table.add(mode, label + " scaling", size, mine, "ours, 1 thread", one,
                      "speed-up %.2fx on %d cores" % (one / mine, usable_cores()), agree)


def compare_process(args, table, mode, nodes, links):
    directory = os.path.join(args.workdir, "process")
    os.makedirs(os.path.join(directory, "velk_out"), exist_ok=True)
    os.makedirs(os.path.join(directory, "igraph_out"), exist_ok=True)
    whole.generate(nodes, links, args.seed, directory)
    whole.write_script(directory)
    with open(os.path.join(directory, "igraph_bench.py"), "w") as out:
        out.write(whole.IGRAPH_SCRIPT)
    velk = [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue), "-s", "bench_script.xml",
            "-l", "velk_out/velk_log.txt"]
    igraph = [PYTHON, "igraph_bench.py", "edges.txt", "igraph_out", str(nodes)]

    def measure(key, command, env=None):
        sample_load()
        result = whole.measure(command, directory, os.path.join(directory, "%s_console.txt" % key), env=env)
        sample_load()
        return result

    measure("velk", velk)
    measure("igraph", igraph, peer_env(args))  # warm-up runs: not counted
    runs = {"velk": [], "igraph": []}
    for _ in range(args.reps):
        runs["velk"].append(measure("velk", velk))
        runs["igraph"].append(measure("igraph", igraph, peer_env(args)))
    best = {k: [min(r[i] for r in v) for i in range(3)] for k, v in runs.items()}
    checks = whole.compare_outputs(directory)
    agree = all(ok for _, _, ok in checks)
    check = ", ".join("%s %.0e%s" % (measure_name, diff, "" if ok else " DIFFER") for measure_name, diff, ok in checks)
    check += " (closeness defined differently, not compared)"
    size = size_text((nodes, links))
    table.add(mode, "whole process (wall)", size, best["velk"][0], "igraph script", best["igraph"][0],
              "RSS %.0f / %.0f MiB; max rel diff %s" % (best["velk"][2], best["igraph"][2], check), agree)
    table.add(mode, "whole process (cpu)", size, best["velk"][1], "igraph script", best["igraph"][1],
              "as above", agree)


def compare_tokenizer(args, table, mode):
    output = run([args.tokenizer, "--benchmark_filter=BM_TokenizerNoDetection|BM_IcuWordBreakIterator",
                  "--benchmark_repetitions=%d" % args.reps, "--benchmark_enable_random_interleaving=true",
                  "--benchmark_format=json"])
    times = {}
    for bench in json.loads(output)["benchmarks"]:
        if bench.get("run_type") == "iteration":
            times.setdefault(bench["run_name"].split("/")[0], []).append(bench["real_time"] / 1e3)  # ms -> s
    mine = min(times["BM_TokenizerNoDetection"])
    peer = min(times["BM_IcuWordBreakIterator"])
    table.add(mode, "tokenizer (10 MB prose)", "-", mine, "ICU word BreakIterator", peer,
              "no common output (tokens against boundaries)")


def compare_tessarin(args, table, mode):
    command = [PYTHON, os.path.join(ROOT, "bench", "bench_tessarin.py"), args.build, "--fortunes",
               "--many", str(TESSARIN_MANY[mode])]
    output = run(command)
    runs, velk = {}, None
    for line in output.splitlines():
        parts = line.split()
        if len(parts) == 10 and parts[0] in ("long", "short", "many") and parts[1].isdigit():
            runs[(parts[0], int(parts[1]))] = {"wall": float(parts[2]), "cpu": float(parts[3]),
                                                "build": float(parts[4]), "write": float(parts[5]),
                                                "links": int(parts[6]), "mb": float(parts[7]),
                                                "peak": float(parts[8]), "rate": float(parts[9])}
        elif line.startswith("long: velk's DyNetML writer"):
            velk = float(line.split(" networks ")[1].split()[0])
    if ("long", 1) not in runs or ("many", 4) not in runs:
        sys.exit("bench_tessarin.py gave no table:\n" + output[-2000:])
    long_run = runs[("long", 1)]
    detail = "a goal; %.1fM links %.0f MB, peak %.0f MiB, %.2f Mlinks/s" % (
        long_run["links"] / 1e6, long_run["mb"], long_run["peak"], long_run["rate"])
    table.add(mode, "tessarin long text: build", "98 KB, 1 text", long_run["build"], "goal", 10.0, detail)
    if velk is not None:
        table.add(mode, "tessarin long text: write", "98 KB, 1 text", long_run["write"], "velk DyNetML writer", velk,
                  "same networks; whole seconds (tessarin's log)")
    short = runs.get(("short", 1))
    if short is not None:
        table.add(mode, "tessarin 35 short texts", "98 KB, 35 texts", short["wall"], "goal (1M links/s)",
                  short["links"] / 1e6, "a goal; %.1fM links, %.2f Mlinks/s" % (short["links"] / 1e6, short["rate"]))
    one, four = runs[("many", 1)], runs[("many", 4)]
    same = four["links"] == one["links"]
    table.add(mode, "tessarin %d texts: 4 engines" % TESSARIN_MANY[mode], "%d texts" % TESSARIN_MANY[mode],
              four["wall"], "its own 1 engine", one["wall"],
              "%s links; %.2fx faster, goal >= 3x; %.2f Mlinks/s/thread on 1"
              % ("same" if same else "DIFFERENT", one["wall"] / four["wall"], one["rate"]), same)


def read_clustering(path):
    """(seconds, modularity, group count) from the first lines of a clustering output."""
    with open(path) as f:
        return float(f.readline()), float(f.readline()), int(f.readline())


def compare_clustering(args, table, mode, name, nodes, links):
    """Newman's greedy joining or Louvain against igraph's fastgreedy or
    multilevel on the same undirected graph, both partitions scored by
    NetworkX's modularity."""
    directory = args.workdir
    edges = os.path.join(directory, "%s_edges.txt" % name)
    with open(edges, "w") as out:
        if name == "louvain":
            # A random digraph made undirected, a pair's weight the number of its directions.
            out.write("".join("%d %d %d\n" % (u, v, w)
                              for (u, v), w in summed_undirected(random_pairs(nodes, links, args.seed, True))))
        else:
            out.write("".join("%d %d\n" % p for p in random_pairs(nodes, links, args.seed, False)))
    clusterer = script(args, "igraph_cluster.py", IGRAPH_CLUSTER)
    scorer = script(args, "nx_modularity.py", NX_MODULARITY)
    ours_out = os.path.join(directory, "%s_ours.out" % name)
    peer_out = os.path.join(directory, "%s_igraph.out" % name)
    run([args.runner, "--runs", str(args.reps), name, edges, str(nodes), ours_out])
    mine, q_ours, groups_ours = read_clustering(ours_out)
    run([PYTHON, clusterer, name, edges, str(nodes), peer_out, str(args.reps)], env=peer_env(args))
    peer, q_igraph, groups_igraph = read_clustering(peer_out)
    outputs = [ours_out, peer_out]
    extra = ""
    if name == "louvain" and args.louvain_increase > 0:
        # Our Louvain again with a smaller minimum increase of a pass: how
        # much of a modularity gap that stopping rule accounts for.
        loose_out = os.path.join(directory, "%s_ours_loose.out" % name)
        run([args.runner, "--runs", "0", "--min-increase", repr(args.louvain_increase), name, edges, str(nodes),
             loose_out])
        loose_seconds, _, loose_groups = read_clustering(loose_out)
        outputs.append(loose_out)
    scores = [float(v) for v in run([PYTHON, scorer, edges, str(nodes)] + outputs).split()]
    nx_ours, nx_igraph = scores[0], scores[1]
    if len(scores) > 2:
        extra = "; ours with minimum increase %g: Q %.4f (%d groups) in %.2f s" % (
            args.louvain_increase, scores[2], loose_groups, loose_seconds)
    # Each side's own figure should be the modularity of its partition.
    for side, own, scored in (("ours", q_ours, nx_ours), ("igraph", q_igraph, nx_igraph)):
        if abs(own - scored) > 1e-5:  # ours may sum in floats
            extra += "; %s reports Q %.6f for its partition" % (side, own)
    agree = nx_ours >= (1 - MODULARITY_TOLERANCE) * nx_igraph
    label = {"newman": "Newman greedy modularity", "louvain": "Louvain (weighted)"}[name]
    peer_name = {"newman": "igraph community_fastgreedy", "louvain": "igraph community_multilevel"}[name]
    table.add(mode, label, size_text((nodes, links)), mine, peer_name, peer,
              "NetworkX Q ours %.4f (%d groups), igraph %.4f (%d groups): %+.1f%%%s%s"
              % (nx_ours, groups_ours, nx_igraph, groups_igraph, 100 * (nx_ours - nx_igraph) / nx_igraph,
                 "" if agree else " LOWER", extra), agree)


def compare_cliques(args, table, mode, name, nodes, links):
    """Maximal cliques of at least 3 nodes against NetworkX's find_cliques."""
    directory = args.workdir
    edges = os.path.join(directory, "%s_edges.txt" % name)
    with open(edges, "w") as out:
        if name == "cliquepath":
            out.write("".join("%d %d\n" % (i, i + 1) for i in range(nodes - 1)))
        else:
            out.write("".join("%d %d\n" % p for p in random_pairs(nodes, links, args.seed, False)))
    finder = script(args, "nx_cliques.py", NX_CLIQUES)
    ours_out = os.path.join(directory, "%s_ours.out" % name)
    peer_out = os.path.join(directory, "%s_nx.out" % name)
    run([args.runner, "--runs", str(args.reps), "cliques", edges, str(nodes), ours_out])
    run([PYTHON, finder, edges, str(nodes), peer_out, str(args.reps)])
    with open(ours_out) as f:
        mine, count, total = float(f.readline()), int(f.readline()), int(f.readline())
    with open(peer_out) as f:
        peer, peer_count, peer_total = float(f.readline()), int(f.readline()), int(f.readline())
    agree = (count, total) == (peer_count, peer_total)
    table.add(mode, "cliques (%s)" % ("path" if name == "cliquepath" else "random graph"),
              size_text((nodes, links)), mine, "NetworkX find_cliques", peer,
              "cliques %d / %d, nodes in them %d / %d%s" % (count, peer_count, total, peer_total,
                                                            "" if agree else " DIFFER"), agree)


def compare_measure_file(args, table, mode, nodes, links):
    """A whole velk run writing a node-level measure file against one writing a graph-level value."""
    directory = os.path.join(args.workdir, "measurefile")
    os.makedirs(os.path.join(directory, "out"), exist_ok=True)
    whole.generate(nodes, links, args.seed, directory)
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript>\n  <input>\n'
            '    <metaMatrix id="bench" filename="network.xml"/>\n  </input>\n  <output>\n    <measures>\n')
    tail = "    </measures>\n  </output>\n</velkScript>\n"
    scripts = {
        "nodes": '      <measure id="totalDegreeCentrality"><output><nodeLevel filename="out/degree.csv" '
                 'format="csv"/></output></measure>\n',
        "graph": '      <measure id="density"><output><graphLevel filename="out/density.csv" '
                 'format="csv"/></output></measure>\n',
    }
    for kind, body in scripts.items():
        with open(os.path.join(directory, "%s.xml" % kind), "w") as out:
            out.write(head + body + tail)
    files = []

    def velk(kind):
        def call():
            for name in os.listdir(os.path.join(directory, "out")):
                os.remove(os.path.join(directory, "out", name))
            seconds = wall([os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue),
                            "-s", "%s.xml" % kind, "-l", "out/velk_log.txt"], cwd=directory)
            if kind == "nodes":
                with open(os.path.join(directory, "out", "degree.csv"), "rb") as f:
                    files.append(f.read())
            return seconds
        return call

    mine, peer = best_of_processes(args.reps, velk("nodes"), velk("graph"))
    same = all(f == files[0] for f in files)
    table.add(mode, "measure file (node-level CSV)", size_text((nodes, links)), mine, "velk, density only", peer,
              "difference %.3f s; %d bytes, %s" % (mine - peer, len(files[0]),
                                                   "the same in every run" if same else "FILES DIFFER"), same)


def youtube_sizes(comments):
    """(videos, channels, categories, comments, commenters, words, sites): the
    proportions of bench_youtube_derived (10^5 comments)."""
    return (comments // 20, comments // 200, 20, comments, comments // 5, 3 * comments // 10, 10)


def compare_youtube(args, table, mode, comments):
    """The eleven video-service derived graphs against scipy.sparse products
    on the same imported graphs: per graph the links, the sum of the values
    and a position-weighted sum must be equal."""
    directory = os.path.join(args.workdir, "youtube")
    os.makedirs(directory, exist_ok=True)
    videos, channels, categories, comments, commenters, words, sites = sizes = youtube_sizes(comments)
    rnd = random.Random(args.seed)
    rows = {name: [] for name in ("vc", "vg", "cv", "cc", "cw", "cs")}
    for v in range(videos):
        rows["vc"].append((v, rnd.randrange(channels)))
        rows["vg"].append((v, rnd.randrange(categories)))
    for c in range(comments):
        rows["cv"].append((c, rnd.randrange(videos)))
        rows["cc"].append((c, rnd.randrange(commenters)))
        # 1 to 8 distinct words a comment, 0 to 2 distinct sites a channel.
        rows["cw"].extend((c, w) for w in sorted(rnd.sample(range(words), rnd.randint(1, 8))))
    for ch in range(channels):
        rows["cs"].extend((ch, t) for t in sorted(rnd.sample(range(sites), rnd.randint(0, 2))))
    with open(os.path.join(directory, "sizes.txt"), "w") as out:
        out.write(" ".join(str(x) for x in sizes) + "\n")
    for name, pairs in rows.items():
        with open(os.path.join(directory, name + ".txt"), "w") as out:
            out.write("".join("%d %d\n" % p for p in pairs))
    ours_out = os.path.join(directory, "ours.out")
    peer_out = os.path.join(directory, "scipy.out")
    run([args.runner, "--runs", str(args.reps), "youtube", directory, ours_out])
    run([PYTHON, script(args, "scipy_youtube.py", SCIPY_YOUTUBE), directory, peer_out, str(args.reps)],
        env=peer_env(args))
    mine, mine_graphs = read_lines(ours_out)
    peer, peer_graphs = read_lines(peer_out)
    differ = [i + 1 for i, (a, b) in enumerate(zip(mine_graphs, peer_graphs)) if a != b]
    agree = len(mine_graphs) == 11 and len(peer_graphs) == 11 and not differ
    links = sum(int(line.split()[2]) for line in mine_graphs)
    table.add(mode, "video-service derived graphs (11)", "%g comments" % comments, mine, "scipy.sparse products",
              peer, "11 graphs, %d links: links, sums and cell-weighted sums %s" % (
                  links, "equal" if agree else "DIFFER in graphs %s" % differ), agree)


def read_lines(path):
    """(seconds, the other lines) of an output file."""
    with open(path) as f:
        lines = [line.strip() for line in f if line.strip()]
    return float(lines[0]), lines[1:]


def compare_closure(args, table, mode, nodes, links):
    """The missing-links balance closure against a SciPy sparse product of the same directed graph."""
    directory = args.workdir
    edges = os.path.join(directory, "closure_edges.txt")
    with open(edges, "w") as out:
        out.write("".join("%d %d\n" % p for p in random_pairs(nodes, links, args.seed, True)))
    ours_out = os.path.join(directory, "closure_ours.out")
    peer_out = os.path.join(directory, "closure_scipy.out")
    run([args.runner, "--runs", str(args.reps), "closure", edges, str(nodes), ours_out])
    run([PYTHON, script(args, "scipy_closure.py", SCIPY_CLOSURE), edges, str(nodes), peer_out, str(args.reps)],
        env=peer_env(args))
    mine, ours = read_lines(ours_out)
    peer, theirs = read_lines(peer_out)
    agree = ours == theirs
    table.add(mode, "balance closure (missing links)", size_text((nodes, links)), mine, "SciPy sparse A @ A", peer,
              "closure links %s / %s, cells %s" % (ours[0], theirs[0], "the same" if agree else "DIFFER"), agree)


def compare_geodist(args, table, mode, places):
    """The geospatial report's distance matrix against NumPy's vectorised haversine."""
    directory = args.workdir
    path = os.path.join(directory, "geodist_places.txt")
    rnd = random.Random(args.seed)
    with open(path, "w") as out:
        out.write("".join("%r %r\n" % (rnd.uniform(-60.0, 70.0), rnd.uniform(-180.0, 180.0)) for _ in range(places)))
    ours_out = os.path.join(directory, "geodist_ours.out")
    matrix = os.path.join(directory, "geodist_ours.f32")
    peer_out = os.path.join(directory, "geodist_numpy.out")
    run([args.runner, "--runs", str(args.reps), "geodist", path, ours_out, matrix])
    run([PYTHON, script(args, "numpy_geodist.py", NUMPY_GEODIST), path, matrix, peer_out, str(args.reps)],
        env=peer_env(args))
    mine, _ = read_lines(ours_out)
    os.remove(matrix)  # up to a few hundred MB
    peer, (diff,) = read_lines(peer_out)
    diff = float(diff)
    agree = diff <= TOLERANCE["geodist"]
    table.add(mode, "geospatial distance matrix", "%g places" % places, mine, "NumPy vectorised haversine", peer,
              "max diff / max distance %.1e %s %.0e%s" % (diff, "<=" if agree else ">", TOLERANCE["geodist"],
                                                          "" if agree else " DIFFER"), agree)


def max_diff_scaled(ours, theirs):
    """The largest |a - b| divided by the largest |b|: for values near 0 among larger ones."""
    if len(ours) != len(theirs) or not ours:
        return float("inf")
    top = max(abs(v) for v in theirs) or 1.0
    return max(abs(a - b) for a, b in zip(ours, theirs)) / top


def compare_friedkin(args, table, mode, agents, links):
    """The basic Friedkin model (100 iterations) against SciPy's sparse iteration, on
    distinct weighted links (so that neither side sums or overwrites repeats)."""
    directory = args.workdir
    rnd = random.Random(args.seed + 2)
    edges = os.path.join(directory, "friedkin_edges.txt")
    with open(edges, "w") as out:
        out.write("".join("%d %d %r\n" % (u, v, rnd.uniform(-1.0, 1.0))
                          for u, v in random_pairs(agents, links, args.seed, True)))
    beliefs = os.path.join(directory, "friedkin_beliefs.txt")
    with open(beliefs, "w") as out:
        # A quarter of the agents hold an initial belief in [-1, 1].
        out.write("".join("%d %r\n" % (a, rnd.uniform(-1.0, 1.0)) for a in range(agents) if rnd.random() < 0.25))
    ours_out = os.path.join(directory, "friedkin_ours.out")
    peer_out = os.path.join(directory, "friedkin_scipy.out")
    run([args.runner, "--runs", str(args.reps), "friedkin", edges, str(agents), beliefs, ours_out])
    run([PYTHON, script(args, "scipy_friedkin.py", SCIPY_FRIEDKIN), edges, str(agents), beliefs, peer_out,
         str(args.reps)], env=peer_env(args))
    mine, ours = read_values(ours_out)
    peer, theirs = read_values(peer_out)
    diff = max_diff_scaled(ours, theirs)
    agree = diff <= TOLERANCE["friedkin"]
    table.add(mode, "Friedkin basic model (100 iter.)", size_text((agents, links)), mine, "SciPy sparse iteration",
              peer, "max diff / max belief %.1e %s %.0e%s" % (diff, "<=" if agree else ">", TOLERANCE["friedkin"],
                                                              "" if agree else " DIFFER"), agree)


def compare_spatial(args, table, mode, agents, places):
    """The spatial patterns report (three attributes) against the same statistics in NumPy."""
    directory = args.workdir
    rnd = random.Random(args.seed + 3)
    data = os.path.join(directory, "spatial.txt")
    with open(data, "w") as out:
        out.write("places\n")
        out.write("".join("%r %r\n" % (rnd.uniform(-60.0, 70.0), rnd.uniform(-180.0, 180.0)) for _ in range(places)))
        out.write("agents\n")
        for _ in range(agents):
            mine = sorted(rnd.sample(range(places), rnd.randint(1, 3)))
            out.write("%d %s %s\n" % (len(mine), " ".join(map(str, mine)),
                                      " ".join(repr(rnd.uniform(0.0, 100.0)) for _ in range(3))))
    ours_out = os.path.join(directory, "spatial_ours.out")
    peer_out = os.path.join(directory, "spatial_numpy.out")
    run([args.runner, "--runs", str(args.reps), "spatial", data, ours_out])
    run([PYTHON, script(args, "numpy_spatial.py", NUMPY_SPATIAL), data, peer_out, str(args.reps),
         os.path.dirname(os.path.abspath(__file__))], env=peer_env(args))
    mine, ours = read_values(ours_out)
    peer, theirs = read_values(peer_out)
    parts = [("Moran", 0, 1), ("Geary", 1, 2), ("variogram", 2, 12), ("local", 12, None)]
    diffs = [(name, max_diff_scaled(ours[a:b], theirs[a:b]) if len(ours) == len(theirs) else float("inf"))
             for name, a, b in parts]
    agree = all(d <= TOLERANCE["spatial"] for _, d in diffs)
    table.add(mode, "spatial patterns (report, 3 attr.)", "%g agents/%g places" % (agents, places), mine,
              "NumPy statistics", peer, "x2: max diff / max %s %s %.0e; NumPy times the statistics only, ours the "
              "whole report%s" % (", ".join("%s %.1e" % d for d in diffs), "<=" if agree else ">",
                                  TOLERANCE["spatial"], "" if agree else " DIFFER"), agree)


def distfit_reference(count):
    """The reference results of bench/distfit_reference.txt for `count` values (lines), or None."""
    lines = [line.strip() for line in open(os.path.join(ROOT, "bench", "distfit_reference.txt"))
             if line.strip() and not line.startswith("#")]
    for i, line in enumerate(lines):
        if line == str(count):
            return lines[i + 1:i + 9]
    return None


def compare_distfit(args, table, mode, count):
    """Distribution fitting (all six distributions) against its goal; results bit for bit against the reference."""
    out = os.path.join(args.workdir, "distfit_ours.out")
    run([args.runner, "--runs", str(args.reps), "distfit", str(count), out])
    mine, lines = read_lines(out)
    fitted = [float(v) for line in lines[:4] for v in line.split()]
    finite = all(v == v and abs(v) != float("inf") for v in fitted)
    reference = distfit_reference(count)
    if reference is None:
        same, note = True, ""
    else:
        ours = [float(v).hex() for line in lines for v in line.split()]
        theirs = [float(v).hex() for line in reference for v in line.split()]
        same = ours == theirs
        note = "; parameters and statistics %s the reference" % ("bit for bit" if same else "DIFFER from")
    table.add(mode, "distribution fitting (DoDistFit)", "%g values" % count, mine, "goal at 10^5 values",
              GOALS["distfit"],
              "a goal; %d parameters fitted%s%s" % (len(fitted), "" if finite else ", NOT ALL FINITE", note),
              finite and same)


def compare_subgroup(args, table, mode, agents, links):
    """The whole velk process with the sub-group report against its goals (seconds and peak MiB)."""
    import velk_subgroup_run as subgroup
    directory = os.path.join(args.workdir, "subgroup")
    os.makedirs(os.path.join(directory, "velk_out"), exist_ok=True)
    subgroup.generate(agents, links, args.seed, directory)
    subgroup.write_script(directory)
    command = [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue), "-s", "bench_script.xml",
               "-l", "velk_out/velk_log.txt"]

    def once():
        sample_load()
        result = whole.measure(command, directory, os.path.join(directory, "velk_console.txt"))
        sample_load()
        return result

    if args.reps > 0:
        once()  # warm-up
    runs = [once() for _ in range(max(args.reps, 1))]
    wall_s, cpu_s, rss = min(r[0] for r in runs), min(r[1] for r in runs), min(r[2] for r in runs)
    files = sum(1 for _, _, names in os.walk(os.path.join(directory, "velk_out")) for f in names if f.endswith(".csv"))
    size = size_text((agents, links))
    table.add(mode, "velk sub-group report (wall)", size, wall_s, "goal at 10^4/5*10^4", GOALS["subgroup"],
              "a goal; whole process, cpu %.2f s, %d CSV files" % (cpu_s, files), files > 0)
    table.add(mode, "velk sub-group report: peak MiB", size, rss, "goal (MiB) at 10^4/5*10^4",
              GOALS["subgroup_mib"],
              "a goal; peak resident memory of the process (MiB, not s)", files > 0)


def compare_georeport(args, table, mode, agents, places):
    """The whole geospatial assessment report in-process against its goals (seconds and peak memory)."""
    out = os.path.join(args.workdir, "georeport_ours.out")
    run([args.runner, "--runs", str(args.reps), "georeport", str(agents), str(places), out])
    mine, (links, peak) = read_lines(out)
    size = "%g agents/%g places" % (agents, places)
    table.add(mode, "geospatial report (whole)", size, mine, "goal at 10^4 agents", GOALS["georeport"],
              "a goal; %.3g agent distance links" % float(links), float(links) > 0)
    table.add(mode, "geospatial report: peak MiB", size, int(peak) / 1024.0, "goal (MiB) at 10^4 agents",
              GOALS["georeport_mib"],
              "a goal; peak resident memory of the process (MiB, not s)", float(links) > 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="quick", help="comma-separated: quick, full (all in one table)")
    parser.add_argument("--full", action="store_true", help="the same as --sizes full")
    parser.add_argument("--reps", type=int, default=3, help="timed runs of each side after its warm-up (minimum)")
    parser.add_argument("--only", help="comma-separated comparisons among: " + ", ".join(COMPARISONS + TEXT_COMPARISONS))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--peer-threads", type=int, default=1,
                        help="OMP_NUM_THREADS of the igraph processes (0: igraph's own choice)")
    parser.add_argument("--louvain-increase", type=float, default=1e-9,
                        help="also run our Louvain with this minimum increase of a pass (0: not)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="the Release benchmark tree")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files here (default: a temporary directory)")
    for name in SIZES["quick"]:
        parser.add_argument("--" + name, metavar="N[,M]", help="size of the %s comparison, as in SIZES (every size)" % name)
    args = parser.parse_args()

    modes = ["full"] if args.full else args.sizes.split(",")
    if any(mode not in SIZES for mode in modes) or args.reps < 1:
        sys.exit("sizes are quick and full; --reps at least 1")
    chosen = args.only.split(",") if args.only else COMPARISONS + TEXT_COMPARISONS
    unknown = [c for c in chosen if c not in COMPARISONS + TEXT_COMPARISONS]
    if unknown:
        sys.exit("unknown comparison: " + ", ".join(unknown))
    args.runner = os.path.join(args.build, "bench", "peers_runner")
    args.tokenizer = os.path.join(args.build, "bench", "bench_tokenizer")
    args.velk = os.path.join(args.build, "cli", "velk")
    needed = sorted(set(getattr(args, NEEDS.get(name, "runner")) for name in chosen if name not in TEXT_COMPARISONS))
    for program in needed:
        if not os.access(program, os.X_OK):
            sys.exit("missing %s: build the Release benchmark tree first" % program)
    top = args.workdir or tempfile.mkdtemp(prefix="velk_peers_")
    print("work files in %s" % top, flush=True)

    # One entry per comparison: called with (args, table, mode) and, for a
    # sized comparison, its nodes and links.
    compare = {
        "load": compare_load,
        "process": compare_process,
        "tokenizer": compare_tokenizer,
        "newman": lambda *a: compare_clustering(a[0], a[1], a[2], "newman", *a[3:]),
        "louvain": lambda *a: compare_clustering(a[0], a[1], a[2], "louvain", *a[3:]),
        "cliques": lambda *a: compare_cliques(a[0], a[1], a[2], "cliques", *a[3:]),
        "cliquepath": lambda *a: compare_cliques(a[0], a[1], a[2], "cliquepath", *a[3:]),
        "measurefile": compare_measure_file,
        "tessarin": compare_tessarin,
        "youtube": compare_youtube,
        "closure": compare_closure,
        "geodist": compare_geodist,
        "friedkin": compare_friedkin,
        "spatial": compare_spatial,
        "distfit": compare_distfit,
        "subgroup": compare_subgroup,
        "georeport": compare_georeport,
    }
    table = Table()
    for mode in modes:
        sizes = dict(SIZES[mode])
        for name in SIZES["quick"]:
            if getattr(args, name, None):
                sizes[name] = tuple(int(x) for x in getattr(args, name).split(","))
        args.workdir = os.path.join(top, mode)
        os.makedirs(args.workdir, exist_ok=True)
        for name in chosen:
            del LOADS[:]
            call = compare.get(name, lambda *a, name=name: compare_measure(a[0], a[1], a[2], name, *a[3:]))
            reps = args.reps
            cap = REPS_CAP.get(mode, {}).get(name)
            if cap is not None and cap < reps:
                args.reps = cap
                table.note = "; warm-up + minimum of %d" % cap if cap > 0 else "; one run, no warm-up"
            try:
                call(args, table, mode, *sizes.get(name, ()))
            finally:
                args.reps = reps
                table.note = ""
    table.show(modes, args.reps)


if __name__ == "__main__":
    main()
