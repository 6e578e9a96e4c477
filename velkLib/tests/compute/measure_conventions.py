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


def symmetrised(g):
    """The undirected graph velk derives by maximum: a pair linked either
    way, with the larger of its two values."""
    s = nx.Graph()
    s.add_nodes_from(g)
    for u, v, w in g.edges(data="weight"):
        if u == v:
            continue
        if s.has_edge(u, v):
            w = max(w, s[u][v]["weight"])
        s.add_edge(u, v, weight=w)
    return s


def inverted(g):
    """The same graph with 1/value as each link's length."""
    h = g.copy()
    for _, _, d in h.edges(data=True):
        d["weight"] = 1.0 / d["weight"]
    return h


def without_loops(g):
    h = g.copy()
    h.remove_edges_from(list(nx.selfloop_edges(h)))
    return h


def eigenvector_by_component(g, weight="weight"):
    """velk's eigenvector centrality from NetworkX's: each component of two
    or more nodes solved alone (unit length), multiplied by its share of the
    nodes, all divided by max(largest value, 1/sqrt(2))."""
    s = symmetrised(g) if g.is_directed() else without_loops(g)
    n = s.number_of_nodes()
    values = {v: 0.0 for v in s}
    for nodes in nx.connected_components(s):
        if len(nodes) < 2:
            continue
        if len(nodes) == 2:  # a single link: both ends 1/sqrt(2) (ARPACK needs three)
            part = {v: 1 / math.sqrt(2) for v in nodes}
        else:
            part = nx.eigenvector_centrality_numpy(s.subgraph(nodes), weight=weight)
        for v, x in part.items():
            values[v] = abs(x) * len(nodes) / n
    scale = max(max(values.values()), 1 / math.sqrt(2))
    return {v: x / scale for v, x in values.items()}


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
               symmetrised=symmetrised, inverted=inverted, without_loops=without_loops,
               eigenvector_by_component=eigenvector_by_component, reached=reached,
               unit_scaled=unit_scaled, product_eigenvector=product_eigenvector, shares=shares,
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
