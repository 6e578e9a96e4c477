#!/usr/bin/python3
# NetworkX's time for the three link classes bench_simmelian_ties computes:
# the mutual graph of the digraph read from the arc list the benchmark writes
# (VELK_BENCH_SIMMELIAN_EDGES or the first argument, default
# /tmp/velk_bench_simmelian_edges.txt), each mutual pair Simmelian when it
# has a common neighbour there, Sole Symmetric otherwise, and the remaining
# arcs asymmetric. 10^4 nodes. Graph loading is not timed.
import os
import sys
import time

import networkx as nx

NODES = 10000
path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELK_BENCH_SIMMELIAN_EDGES",
                                                             "/tmp/velk_bench_simmelian_edges.txt")
D = nx.DiGraph()
D.add_nodes_from(range(NODES))
with open(path) as arcs:
    D.add_edges_from((int(a), int(b)) for a, b in (line.split() for line in arcs if line.strip()))


def partition(D):
    M = nx.Graph()
    M.add_nodes_from(D)
    M.add_edges_from((a, b) for a, b in D.edges if D.has_edge(b, a))
    simmelian, sole = [], []
    for a, b in M.edges:
        (simmelian if next(nx.common_neighbors(M, a, b), None) is not None else sole).append((a, b))
    asymmetric = [(a, b) for a, b in D.edges if not D.has_edge(b, a)]
    return asymmetric, sole, simmelian


times = []
result = None
for _ in range(3):
    start = time.perf_counter()
    result = partition(D)
    times.append(time.perf_counter() - start)
asymmetric, sole, simmelian = result
print("networkx Simmelian partition, %d nodes, %d arcs: %.1f ms (best of 3), asymmetric %d, sole symmetric %d, "
      "simmelian %d (links, each direction counted)"
      % (D.number_of_nodes(), D.number_of_edges(), min(times) * 1000.0, len(asymmetric), 2 * len(sole),
         2 * len(simmelian)))
