# Reads measure_conventions.json and prints, for the C++ tests, every graph
# and every case of one level ("node", "graph" or "dyad") with the value velk
# must give: NetworkX's value converted by the documented convention (the
# case's "networkx" expression), or the hand-worked "expected" value.
#
#   python3 measure_conventions.py measure_conventions.json node
#
# Output lines, fields separated by tabs:
#   graph <name> <rows> <columns or 0> <directed 0/1> <selfLoops 0/1>
#   property <name> <property id> <value>
#   edge <name> <i> <j> <value>
#   case <index> <measure> <graph> <tolerance> <name=value;...> <v1> <v2> ...
# A dyad case's values are its n x n matrix, row by row.

import json
import math
import sys
from fractions import Fraction

import networkx as nx
import numpy as np

path, level = sys.argv[1], sys.argv[2]
with open(path, encoding="utf-8") as f:
    data = json.load(f)


def build(spec):
    """The case's graph for NetworkX: a DiGraph or a Graph over 0..n-1, or
    for a two-mode graph a Graph over ("r", i) and ("c", j)."""
    columns = spec.get("columns", 0)
    if columns:
        g = nx.Graph()
        g.add_nodes_from(("r", i) for i in range(spec["nodes"]))
        g.add_nodes_from(("c", j) for j in range(columns))
        for e in spec["edges"]:
            g.add_edge(("r", e[0]), ("c", e[1]), weight=e[2] if len(e) > 2 else 1.0)
        return g
    g = nx.DiGraph() if spec["directed"] else nx.Graph()
    g.add_nodes_from(range(spec["nodes"]))
    for e in spec["edges"]:
        g.add_edge(e[0], e[1], weight=e[2] if len(e) > 2 else 1.0)
    return g


def symmetrised(g, loops=False):
    """The undirected graph velk derives by maximum: a pair linked either
    way, with the larger of its two values; self-loops kept when asked."""
    s = nx.Graph()
    s.add_nodes_from(g)
    for u, v, w in g.edges(data="weight"):
        if u == v and not loops:
            continue
        if s.has_edge(u, v):
            w = max(w, s[u][v]["weight"])
        s.add_edge(u, v, weight=w)
    return s


def summed(g):
    """The undirected graph whose tie is the sum of the values of a pair's
    two directions, self-loops left out (structural holes' tie strengths);
    an undirected graph keeps its values."""
    s = nx.Graph()
    s.add_nodes_from(g)
    for u, v, w in g.edges(data="weight"):
        if u == v:
            continue
        s.add_edge(u, v, weight=w + (s[u][v]["weight"] if s.has_edge(u, v) else 0))
    return s


def weighted_efficiency(S):
    """velk's global efficiency of an undirected graph, as docs/measures.md
    writes it: the mean over the ordered pairs of 1/d(i, j) (lengths are the
    values), times the shortest link (a self-loop's value included)."""
    n, values = len(S), [w for _, _, w in S.edges(data="weight")]
    if n < 2 or not values:
        return 0.0
    d = dict(nx.all_pairs_dijkstra_path_length(S))  # lengths are the values
    return sum(1 / x for u in S for v, x in d[u].items() if v != u) / (n * (n - 1)) * min(values)


def inverted(g):
    """The same graph with 1/value as each link's length, as exact
    fractions: floating-point reciprocals round, so that two paths of one
    length may differ in their last bit (1/2 + 1/3 + 1/6 comes to
    0.9999999999999999, 1/2 + 1/2 to 1) and NetworkX then counts the
    shorter-looking one only."""
    h = g.copy()
    for _, _, d in h.edges(data=True):
        d["weight"] = Fraction(1) / Fraction(d["weight"])
    return h


def without_loops(g):
    h = g.copy()
    h.remove_edges_from(list(nx.selfloop_edges(h)))
    return h


def eigenvector_by_component(g, weight="weight"):
    """velk's eigenvector centrality from NetworkX's: each component of two
    or more nodes solved alone (unit length), multiplied by its share of the
    nodes, all divided by max(largest value, 1/sqrt(2)); a self-loop is the
    diagonal entry of its node, as in NetworkX's adjacency matrix."""
    s = symmetrised(g, loops=True) if g.is_directed() else g
    n = s.number_of_nodes()
    values = {v: 0.0 for v in s}
    for nodes in nx.connected_components(s):
        if len(nodes) < 2:
            continue
        if len(nodes) == 2:  # ARPACK needs three nodes: the 2 x 2 matrix solved whole
            order = sorted(nodes)
            w, vectors = np.linalg.eigh(nx.to_numpy_array(s.subgraph(order), nodelist=order, weight=weight))
            part = dict(zip(order, vectors[:, np.argmax(w)]))
        else:
            part = nx.eigenvector_centrality_numpy(s.subgraph(nodes), weight=weight)
        for v, x in part.items():
            values[v] = abs(x) * len(nodes) / n
    scale = max(max(values.values()), 1 / math.sqrt(2))
    return {v: x / scale for v, x in values.items()}


def contribution(g):
    """velk's contribution centrality: the eigenvector centrality above of
    the graph whose link (i, j) is (1 - the weighted Jaccard similarity of
    the rows of i and j) x its value, on the graph symmetrised by maximum
    (the rows keep their self-loops; a loop itself gives no link)."""
    s = symmetrised(g, loops=True) if g.is_directed() else g
    w = nx.Graph()
    w.add_nodes_from(s)
    for i, j, value in s.edges(data="weight"):
        if i == j:
            continue
        ri = {k: d["weight"] for k, d in s[i].items()}
        rj = {k: d["weight"] for k, d in s[j].items()}
        keys = set(ri) | set(rj)
        top = sum(min(ri.get(k, 0), rj.get(k, 0)) for k in keys if k in ri and k in rj)
        bottom = sum(max(ri.get(k, 0), rj.get(k, 0)) for k in keys)
        c = (1 - (top / bottom if bottom > 0 else 0)) * value
        if c > 0:
            w.add_edge(i, j, weight=c)
    return eigenvector_by_component(w)


def radius_reached(g, radius):
    """Per source, the lengths velk finds with a hop limit on a valued graph:
    Dijkstra's search (nearest first, ties by the smaller node), where a node
    keeps the hop count of the path that first reached it; a node first
    reached beyond the limit is not searched from, unless a shorter path to
    it turns up later. The nodes searched from (the source left out) count
    as reached."""
    out = {}
    for source in g:
        dist, hops, queued, done = {source: 0.0}, {source: 0}, {source}, []
        while queued:
            u = min(queued, key=lambda v: (dist[v], v))
            queued.discard(u)
            done.append(u)
            for v in sorted(g.successors(u) if g.is_directed() else g.neighbors(u)):
                if v in done:
                    continue
                candidate = dist[u] + g[u][v]["weight"]
                if v not in dist:
                    dist[v], hops[v] = candidate, hops[u] + 1
                    if hops[v] <= radius:
                        queued.add(v)
                elif candidate < dist[v] and dist[v] - candidate > 1e-8 * candidate:
                    dist[v] = candidate
                    queued.add(v)
        out[source] = {v: dist[v] for v in done if v != source}
    return out


def reached(g, weight=None):
    """Per source, its shortest-path lengths to the nodes it reaches (itself
    excluded)."""
    out = {}
    for u in g:
        d = (nx.single_source_dijkstra_path_length(g, u, weight=weight) if weight
             else nx.single_source_shortest_path_length(g, u))
        d.pop(u)
        out[u] = d
    return out


def unit_scaled(values):
    """NetworkX's vector at unit length, divided as velk divides an
    eigenvector: by max(largest entry, 1/sqrt(2))."""
    norm = math.sqrt(sum(x * x for x in values.values()))
    unit = {v: x / norm for v, x in values.items()}
    scale = max(max(unit.values()), 1 / math.sqrt(2))
    return {v: x / scale for v, x in unit.items()}


def product_eigenvector(g, which):
    """velk's hub (A A^T) or authority (A^T A) centrality from the matrix
    NetworkX gives: the eigenvector centrality of the product, each of its
    components of two or more nodes alone, times its share of the nodes."""
    a = nx.to_numpy_array(g, nodelist=sorted(g), weight="weight")
    p = a @ a.T if which == "hubs" else a.T @ a
    n = len(p)
    links = nx.from_numpy_array(p - np.diag(np.diag(p)))
    values = np.zeros(n)
    for nodes in nx.connected_components(links):
        nodes = sorted(nodes)
        if len(nodes) < 2:
            continue
        w, v = np.linalg.eigh(p[np.ix_(nodes, nodes)])
        values[nodes] = np.abs(v[:, np.argmax(w)]) * len(nodes) / n
    scale = max(values.max(), 1 / math.sqrt(2))
    return list(values / scale)


def information_shares(g):
    """velk's information centrality (Stephenson and Zelen's) from the
    graph's matrix A: over the nodes with a positive row sum s, B = the
    diagonal of s + 1 and 1 - a(i, j) off it, so that a self-loop's value,
    which s holds, adds to its node's diagonal entry (NetworkX's Laplacian
    leaves loops out); C = B^-1, a node's information 1/(C(i, i) + (trace C
    - 2 R)/n) with R the sum of C's first row; then as shares of their sum."""
    a = nx.to_numpy_array(g, nodelist=sorted(g), weight="weight")
    n = len(a)
    s = a.sum(axis=1)
    listed = [i for i in range(n) if s[i] > 0]
    b = 1 - a[np.ix_(listed, listed)]
    b[np.diag_indices(len(listed))] = s[listed] + 1
    c = np.linalg.inv(b)
    k = (np.trace(c) - 2 * c[0].sum()) / n
    values = np.zeros(n)
    values[listed] = 1 / (np.diag(c) + k)
    return list(values / values.sum())


def shares(values):
    total = sum(values.values())
    return {v: x / total for v, x in values.items()}


def nan0(values):
    """NetworkX gives NaN for a node without ties, velk 0."""
    return {v: 0.0 if math.isnan(x) else x for v, x in values.items()}


def centralization(values, denominator):
    top = max(values)
    return sum(top - x for x in values) / denominator


def ordered(value, side):
    """A measure's values in velk's node order; a two-mode graph's nodes of
    one side ("r" rows, "c" columns)."""
    if isinstance(value, dict):
        keys = sorted(k for k in value if not isinstance(k, tuple) or k[0] == (side or "r"))
        return [value[k] for k in keys]
    if isinstance(value, (list, tuple)):
        return list(value)
    return [value]


graphs = data["graphs"]
for name, spec in graphs.items():
    print("graph", name, spec["nodes"], spec.get("columns", 0), int(spec.get("directed", False)),
          int(spec.get("selfLoops", False)), sep="\t")
    for key, value in spec.get("properties", {}).items():
        print("property", name, key, value, sep="\t")
    for e in spec["edges"]:
        print("edge", name, e[0], e[1], repr(float(e[2] if len(e) > 2 else 1.0)), sep="\t")

for index, case in enumerate(data["cases"]):
    if case["level"] != level:
        continue
    spec = graphs[case["graph"]]
    G = build(spec)
    n = spec["nodes"]
    m = spec.get("columns", 0)
    lengths = [w for _, _, w in G.edges(data="weight")] or [1.0]
    env = dict(G=G, n=n, m=m, nx=nx, np=np, math=math, shortest=min(lengths), longest=max(lengths),
               symmetrised=symmetrised, summed=summed, weighted_efficiency=weighted_efficiency,
               inverted=inverted, without_loops=without_loops,
               eigenvector_by_component=eigenvector_by_component, reached=reached, radius_reached=radius_reached,
               unit_scaled=unit_scaled, product_eigenvector=product_eigenvector, shares=shares,
               information_shares=information_shares, contribution=contribution,
                nan0=nan0, centralization=centralization)
    if "networkx" in case:
        value = eval(case["networkx"], env)
    else:
        value = case["expected"]
    if level == "dyad":
        values = [float(x) for row in value for x in row]
    else:
        values = [float(x) for x in ordered(value, case.get("side"))]
    parameters = ";".join(f"{k}={v}" for k, v in case.get("parameters", {}).items()) or "-"
    print("case", index, case["measure"], case["graph"], repr(case.get("tolerance", 1e-5)), parameters,
          *[repr(x) for x in values], sep="\t")
