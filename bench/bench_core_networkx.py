#!/usr/bin/python3
# NetworkX's time for the core that bench_core_influence builds: k_core(G, 2)
# of the undirected graph of 10^5 nodes read from the edge list the benchmark
# writes (VELK_BENCH_CORE_EDGES or the first argument, default
# /tmp/velk_bench_core_edges.txt). Node count 10^5 (nodes without links are
# added too, as the network has them). Graph loading is not timed.
import os
import sys
import time

import networkx as nx

NODES = 100000
path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELK_BENCH_CORE_EDGES",
                                                             "/tmp/velk_bench_core_edges.txt")
G = nx.Graph()
G.add_nodes_from(range(NODES))
with open(path) as edges:
    G.add_edges_from((int(a), int(b)) for a, b in (line.split() for line in edges if line.strip()))

times = []
core = None
for _ in range(3):
    start = time.perf_counter()
    core = nx.k_core(G, 2)
    times.append(time.perf_counter() - start)
print("networkx k_core(G, 2), %d nodes, %d links: %.1f ms (best of 3), core nodes %d, core links %d"
      % (G.number_of_nodes(), G.number_of_edges(), min(times) * 1000.0, core.number_of_nodes(),
         core.number_of_edges()))
