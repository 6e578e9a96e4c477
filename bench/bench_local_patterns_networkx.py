#!/usr/bin/python3
# NetworkX's time for the clique step of bench_local_patterns: the maximal
# cliques of at least 3 nodes (networkx.find_cliques) of the undirected
# graph of 10^4 nodes whose links bench_local_patterns writes
# (VELK_BENCH_LOCAL_PATTERNS_EDGES or the first argument, default
# /tmp/velk_bench_local_patterns_edges.txt). Graph loading is not timed.
import os
import sys
import time

import networkx as nx

NODES = 10000
path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELK_BENCH_LOCAL_PATTERNS_EDGES",
                                                             "/tmp/velk_bench_local_patterns_edges.txt")
G = nx.Graph()
G.add_nodes_from(range(NODES))
with open(path) as edges:
    G.add_edges_from((int(a), int(b)) for a, b in (line.split() for line in edges if line.strip()))

times = []
kept = []
for _ in range(3):
    start = time.perf_counter()
    kept = [c for c in nx.find_cliques(G) if len(c) >= 3]
    times.append(time.perf_counter() - start)
print("networkx find_cliques, %d nodes, %d links: %.1f ms (best of 3), %d cliques of 3 or more nodes"
      % (G.number_of_nodes(), G.number_of_edges(), min(times) * 1000.0, len(kept)))
