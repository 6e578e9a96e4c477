#!/usr/bin/python3
"""Every speed comparison with the peers in one run, as one table of ratios.

Generates the networks with a fixed seed, runs ours and the peer alternately
(several repetitions, medians) and prints, per comparison, the sizes, both
median times, the ratio ours / peer and the largest relative difference of
the values, so that a fast wrong answer shows.

  DyNetML load      peers_runner load       xmllint --stream --noout on the same file;
                                            python3-igraph reading GraphML and an edge list
  betweenness       unweighted (hops) and weighted (lengths), on one thread and on all
  closeness,        python3-igraph's C core, timed inside Python around the call only
  eigenvector,      (as ours is timed around the call only)
  PageRank
  whole process     velk on an analysis script against the igraph script of
                    bench/velk_vs_igraph.py (wall and CPU time)
  tokenizer         bench_tokenizer against ICU's word BreakIterator
  tessarin          bench_tessarin.py --fortunes: the long text's building (goal 10 s) and writing
                    (velk's DyNetML writer on the same networks), 35 short texts, and many texts
                    on 4 engines against 1 (also builds tessarin, ts_encrypt, tessarin_language_data
                    and bench_dynetml_rewrite)
  newman, louvain   peers_runner newman / louvain against python3-igraph's community_fastgreedy /
                    community_multilevel on the same undirected graph (modularity of both)
  measure file      velk writing total degree centrality to a node-level CSV against the same
                    run writing only density (graph level): the cost of the node-level file path

Needs the Release benchmark tree (cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release
-DVELK_BUILD_BENCH=ON, then build peers_runner, velk and bench_tokenizer).

  bench/peers.py                 # quick sizes: a few minutes
  bench/peers.py --full          # the full sizes (10^5 nodes / 10^6 links; igraph's betweenness takes hours)
  bench/peers.py --only load,eigenvector --reps 5
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velk_vs_igraph as whole  # noqa: E402  (the whole-process comparison)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"  # Debian's, with python3-igraph

# (nodes, links) per comparison.
SIZES = {
    "quick": {
        "load": (20000, 200000),
        "betweenness": (10000, 50000),
        "wbetweenness": (3000, 30000),
        "closeness": (10000, 50000),
        "eigenvector": (100000, 1000000),
        "pagerank": (100000, 1000000),
        "process": (5000, 25000),
        "newman": (5000, 25000),
        "louvain": (100000, 1000000),
        "measurefile": (100000, 1000000),
    },
    "full": {
        "load": (100000, 1000000),
        "betweenness": (100000, 1000000),
        "wbetweenness": (10000, 100000),
        "closeness": (100000, 1000000),
        "eigenvector": (100000, 1000000),
        "pagerank": (100000, 1000000),
        "process": (20000, 100000),
        "newman": (50000, 250000),
        "louvain": (100000, 1000000),
        "measurefile": (100000, 1000000),
    },
}
COMPARISONS = ["load", "betweenness", "wbetweenness", "closeness", "eigenvector", "pagerank", "process", "tokenizer",
               "newman", "louvain", "measurefile"]
# The program each comparison needs from the benchmark tree (peers_runner otherwise).
NEEDS = {"process": "velk", "tokenizer": "tokenizer", "measurefile": "velk"}
# tessarin on the fortune corpora (bench_tessarin.py --fortunes): no installed
# peer turns text into meta-networks, so its rows set the writing against
# velk's DyNetML writer on the same networks, the building against its 10 s
# goal and four engines against one.
TEXT_COMPARISONS = ["tessarin"]
TESSARIN_MANY = {"quick": 100, "full": 300}

IGRAPH_LOAD = r'''
import sys, time
import igraph as ig
start = time.perf_counter()
g = ig.Graph.Read_GraphML(sys.argv[2]) if sys.argv[1] == "graphml" else ig.Graph.Read_Edgelist(sys.argv[2], directed=True)
print("%r %d %d" % (time.perf_counter() - start, g.vcount(), g.ecount()))
'''

IGRAPH_MEASURE = r'''
import sys, time
import igraph as ig
name, path, n, output = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
edges, weights = [], []
with open(path) as f:
    for line in f:
        parts = line.split()
        edges.append((int(parts[0]), int(parts[1])))
        if len(parts) > 2:
            weights.append(float(parts[2]))
g = ig.Graph(n=n, edges=edges, directed=(name == "pagerank"))
start = time.perf_counter()
if name == "betweenness":
    values = g.betweenness(directed=False)
elif name == "wbetweenness":
    values = g.betweenness(directed=False, weights=weights)
elif name == "closeness":
    values = g.closeness(normalized=False)
elif name == "eigenvector":
    values = g.eigenvector_centrality(directed=False, scale=True)
else:
    values = g.pagerank(directed=True, damping=0.85)
elapsed = time.perf_counter() - start
with open(output, "w") as out:
    out.write("%r\n" % elapsed)
    out.write("\n".join(repr(v) for v in values))
'''

IGRAPH_CLUSTER = r'''
import sys, time
import igraph as ig
name, path, n, output = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
edges = []
with open(path) as f:
    for line in f:
        parts = line.split()
        edges.append((int(parts[0]), int(parts[1])))
g = ig.Graph(n=n, edges=edges, directed=False)
start = time.perf_counter()
if name == "newman":
    clusters = g.community_fastgreedy().as_clustering()
else:
    clusters = g.community_multilevel()
elapsed = time.perf_counter() - start
with open(output, "w") as out:
    out.write("%r\n%r\n%d\n" % (elapsed, g.modularity(clusters.membership), len(clusters)))
'''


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


def write_graphml(path, nodes, pairs):
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<graphml xmlns="http://graphml.graphdrawing.org/xmlns">\n<graph id="g" edgedefault="directed">\n')
        out.write("".join('<node id="n%d"/>\n' % i for i in range(nodes)))
        out.write("".join('<edge source="n%d" target="n%d"/>\n' % p for p in pairs))
        out.write("</graph>\n</graphml>\n")


def run(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)
    if result.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(command), result.returncode, result.stderr.strip()[-500:]))
    return result.stdout


def wall(command):
    start = time.monotonic()
    run(command)
    return time.monotonic() - start


def read_values(path):
    with open(path) as f:
        seconds = float(f.readline())
        return seconds, [float(line) for line in f if line.strip()]


def max_rel_diff(ours, theirs, scale_to_max=False):
    if len(ours) != len(theirs):
        return float("inf")
    if scale_to_max:
        ours = [v / max(ours) for v in ours] if max(ours) > 0 else ours
        theirs = [v / max(theirs) for v in theirs] if max(theirs) > 0 else theirs
    worst = 0.0
    for a, b in zip(ours, theirs):
        if a > 0 or b > 0:
            worst = max(worst, abs(a - b) / max(abs(a), abs(b)))
    return worst


def alternate(reps, ours, peer):
    """Runs ours and the peer alternately; the medians of both."""
    mine, theirs = [], []
    for _ in range(reps):
        mine.append(ours())
        theirs.append(peer())
    return statistics.median(mine), statistics.median(theirs)


class Table:
    def __init__(self):
        self.rows = []

    def add(self, comparison, size, ours, peer_name, peer, agreement=""):
        self.rows.append((comparison, size, ours, peer_name, peer, ours / peer if peer > 0 else float("inf"),
                          agreement))
        print("  %-34s %-14s ours %9.3f s  %-26s %9.3f s  ratio %6.2f  %s" % self.rows[-1], flush=True)

    def show(self, mode, reps):
        print()
        print("velk against its peers: %s sizes, %d repetitions (medians), %d cores, load average %s"
              % (mode, reps, os.cpu_count(), " ".join("%.1f" % x for x in os.getloadavg())))
        header = ("comparison", "nodes/links", "ours (s)", "peer", "peer (s)", "ours/peer", "values")
        print("| %-34s | %-14s | %9s | %-26s | %9s | %9s | %s |" % header)
        print("|%s|%s|%s|%s|%s|%s|%s|" % ("-" * 36, "-" * 16, "-" * 11, "-" * 28, "-" * 11, "-" * 11, "-" * 24))
        for row in self.rows:
            print("| %-34s | %-14s | %9.3f | %-26s | %9.3f | %9.2f | %s |" % row)


def size_text(size):
    return "%g/%g" % size


def compare_load(args, table, nodes, links):
    directory = args.workdir
    whole.generate(nodes, links, args.seed, directory)
    pairs = [tuple(map(int, line.split())) for line in open(os.path.join(directory, "edges.txt"))]
    graphml = os.path.join(directory, "network.graphml")
    write_graphml(graphml, nodes, pairs)
    xml = os.path.join(directory, "network.xml")
    script = os.path.join(directory, "igraph_load.py")
    with open(script, "w") as out:
        out.write(IGRAPH_LOAD)
    peaks = []

    def ours():
        seconds, n, m, peak = run([args.runner, "load", xml]).split()
        if (int(n), int(m)) != (nodes, links):
            sys.exit("our load read %s nodes and %s links, not %d and %d" % (n, m, nodes, links))
        peaks.append(int(peak) / 1024)
        return float(seconds)

    def igraph(kind, path):
        def call():
            seconds, n, m = run([PYTHON, script, kind, path]).split()
            if int(m) != links:
                sys.exit("igraph read %s links from %s, not %d" % (m, path, links))
            return float(seconds)
        return call

    size = size_text((nodes, links))
    mine, peer = alternate(args.reps, ours, lambda: wall(["xmllint", "--stream", "--noout", xml]))
    note = "peak %.0f MiB" % max(peaks)
    table.add("DyNetML load", size, mine, "xmllint --stream --noout", peer, note)
    mine, peer = alternate(args.reps, ours, igraph("graphml", graphml))
    table.add("DyNetML load", size, mine, "igraph Read_GraphML", peer, note)
    mine, peer = alternate(args.reps, ours, igraph("edgelist", os.path.join(directory, "edges.txt")))
    table.add("DyNetML load", size, mine, "igraph Read_Edgelist", peer, note)


def compare_measure(args, table, name, nodes, links):
    directory = args.workdir
    directed = name == "pagerank"
    weighted = name == "wbetweenness"
    rnd = random.Random(args.seed + 1)
    edges = os.path.join(directory, "%s_edges.txt" % name)
    with open(edges, "w") as out:
        # Closeness is compared on a connected graph: igraph leaves unreachable
        # nodes out of the sum, where ours counts them at a fixed distance.
        for u, v in random_pairs(nodes, links, args.seed, directed, connected=(name == "closeness")):
            # Lengths in [1, 10) with every digit, so that both read the same values.
            out.write("%d %d %.17g\n" % (u, v, rnd.uniform(1.0, 10.0)) if weighted else "%d %d\n" % (u, v))
    script = os.path.join(directory, "igraph_measure.py")
    with open(script, "w") as out:
        out.write(IGRAPH_MEASURE)
    ours_out = os.path.join(directory, "%s_ours.out" % name)
    peer_out = os.path.join(directory, "%s_igraph.out" % name)
    values = {}

    def ours(threads):
        def call():
            run([args.runner, name, edges, str(nodes), str(threads), ours_out])
            seconds, values[threads] = read_values(ours_out)
            return seconds
        return call

    def igraph():
        run([PYTHON, script, name, edges, str(nodes), peer_out])
        seconds, values["igraph"] = read_values(peer_out)
        return seconds

    size = size_text((nodes, links))
    label = {"betweenness": "betweenness (hops)", "wbetweenness": "betweenness (lengths)"}.get(name, name)
    thread_counts = [1, -1] if name in ("betweenness", "wbetweenness", "closeness") else [1]
    one = None
    for threads in thread_counts:
        mine, peer = alternate(args.reps, ours(threads), igraph)
        diff = max_rel_diff(values[threads], values["igraph"], scale_to_max=(name == "eigenvector"))
        suffix = "" if len(thread_counts) == 1 else (", 1 thread" if threads == 1 else ", all threads")
        table.add(label + suffix, size, mine, "python3-igraph (C core)", peer, "max rel diff %.1e" % diff)
        if threads == 1:
            one = mine
        else:
            table.add(label + " scaling", size, mine, "ours, 1 thread", one,
                      "speed-up %.2fx on %d cores" % (one / mine, os.cpu_count()))


def compare_process(args, table, nodes, links):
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
    runs = {"velk": [], "igraph": []}
    for _ in range(args.reps):
        runs["velk"].append(whole.measure(velk, directory, os.path.join(directory, "velk_console.txt")))
        runs["igraph"].append(whole.measure(igraph, directory, os.path.join(directory, "igraph_console.txt")))
    med = {k: [statistics.median(r[i] for r in v) for i in range(3)] for k, v in runs.items()}
    size = size_text((nodes, links))
    table.add("whole process (wall)", size, med["velk"][0], "igraph script", med["igraph"][0],
              "RSS %.0f / %.0f MiB" % (med["velk"][2], med["igraph"][2]))
    table.add("whole process (cpu)", size, med["velk"][1], "igraph script", med["igraph"][1], "")


def compare_tokenizer(args, table):
    output = run([args.tokenizer, "--benchmark_filter=BM_TokenizerNoDetection|BM_IcuWordBreakIterator",
                  "--benchmark_repetitions=%d" % args.reps, "--benchmark_enable_random_interleaving=true",
                  "--benchmark_format=json"])
    times = {}
    for bench in json.loads(output)["benchmarks"]:
        if bench.get("run_type") == "iteration":
            times.setdefault(bench["run_name"].split("/")[0], []).append(bench["real_time"] / 1e3)  # ms -> s
    mine = statistics.median(times["BM_TokenizerNoDetection"])
    peer = statistics.median(times["BM_IcuWordBreakIterator"])
    table.add("tokenizer (10 MB prose)", "-", mine, "ICU word BreakIterator", peer, "")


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
    detail = "%.1fM links %.0f MB, peak %.0f MiB, %.2f Mlinks/s" % (
        long_run["links"] / 1e6, long_run["mb"], long_run["peak"], long_run["rate"])
    table.add("tessarin long text: build", "98 KB, 1 text", long_run["build"], "goal", 10.0, detail)
    if velk is not None:
        table.add("tessarin long text: write", "98 KB, 1 text", long_run["write"], "velk DyNetML writer", velk,
                  "whole seconds (tessarin's log)")
    short = runs.get(("short", 1))
    if short is not None:
        table.add("tessarin 35 short texts", "98 KB, 35 texts", short["wall"], "goal (1M links/s)",
                  short["links"] / 1e6, "%.1fM links, %.2f Mlinks/s" % (short["links"] / 1e6, short["rate"]))
    one, four = runs[("many", 1)], runs[("many", 4)]
    table.add("tessarin %d texts: 4 engines" % TESSARIN_MANY[mode], "%d texts" % TESSARIN_MANY[mode],
              four["wall"], "its own 1 engine", one["wall"],
              "%.2fx faster, goal >= 3x; %.2f Mlinks/s/thread on 1" % (one["wall"] / four["wall"], one["rate"]))


def read_clustering(path):
    """(seconds, modularity, group count) from the first lines of a clustering output."""
    with open(path) as f:
        return float(f.readline()), float(f.readline()), int(f.readline())


def compare_clustering(args, table, name, nodes, links):
    """Newman's greedy joining or Louvain against igraph's fastgreedy or multilevel."""
    directory = args.workdir
    edges = os.path.join(directory, "%s_edges.txt" % name)
    with open(edges, "w") as out:
        out.write("".join("%d %d\n" % p for p in random_pairs(nodes, links, args.seed, False)))
    script = os.path.join(directory, "igraph_cluster.py")
    with open(script, "w") as out:
        out.write(IGRAPH_CLUSTER)
    ours_out = os.path.join(directory, "%s_ours.out" % name)
    peer_out = os.path.join(directory, "%s_igraph.out" % name)
    results = {}

    def ours():
        run([args.runner, name, edges, str(nodes), ours_out])
        seconds, results["ours"], groups = read_clustering(ours_out)
        return seconds

    def igraph():
        run([PYTHON, script, name, edges, str(nodes), peer_out])
        seconds, results["igraph"], groups = read_clustering(peer_out)
        return seconds

    mine, peer = alternate(args.reps, ours, igraph)
    label = {"newman": "Newman greedy modularity", "louvain": "Louvain"}[name]
    peer_name = {"newman": "igraph community_fastgreedy", "louvain": "igraph community_multilevel"}[name]
    q, r = results["ours"], results["igraph"]
    table.add(label, size_text((nodes, links)), mine, peer_name, peer,
              "Q ours %.4f igraph %.4f (%+.1f%%)" % (q, r, 100 * (r - q) / q if q else float("inf")))


def compare_measure_file(args, table, nodes, links):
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
            seconds = wall_in(directory, [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue),
                                          "-s", "%s.xml" % kind, "-l", "out/velk_log.txt"])
            if kind == "nodes":
                with open(os.path.join(directory, "out", "degree.csv"), "rb") as f:
                    files.append(f.read())
            return seconds
        return call

    mine, peer = alternate(args.reps, velk("nodes"), velk("graph"))
    same = all(f == files[0] for f in files)
    table.add("measure file (node-level CSV)", size_text((nodes, links)), mine, "velk, density only", peer,
              "difference %.3f s; %d bytes%s" % (mine - peer, len(files[0]), "" if same else ", FILES DIFFER"))
    if not same:
        sys.exit("the node-level file differs between runs")


def wall_in(directory, command):
    start = time.monotonic()
    run(command, cwd=directory)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--full", action="store_true", help="the full sizes instead of the quick ones")
    parser.add_argument("--reps", type=int, default=3, help="repetitions of each side (medians)")
    parser.add_argument("--only", help="comma-separated comparisons among: " + ", ".join(COMPARISONS + TEXT_COMPARISONS))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"), help="the Release benchmark tree")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files here (default: a temporary directory)")
    for name in SIZES["quick"]:
        parser.add_argument("--" + name, metavar="NODES,LINKS", help="size of the %s comparison" % name)
    args = parser.parse_args()

    mode = "full" if args.full else "quick"
    sizes = dict(SIZES[mode])
    for name in SIZES["quick"]:
        if getattr(args, name):
            sizes[name] = tuple(int(x) for x in getattr(args, name).split(","))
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
    args.workdir = args.workdir or tempfile.mkdtemp(prefix="velk_peers_")
    os.makedirs(args.workdir, exist_ok=True)
    print("work files in %s" % args.workdir, flush=True)

    # One entry per comparison: called with (args, table) and, for a sized
    # comparison, its nodes and links.
    compare = {
        "load": compare_load,
        "process": compare_process,
        "tokenizer": compare_tokenizer,
        "newman": lambda *a: compare_clustering(a[0], a[1], "newman", *a[2:]),
        "louvain": lambda *a: compare_clustering(a[0], a[1], "louvain", *a[2:]),
        "measurefile": compare_measure_file,
        "tessarin": lambda a, t: compare_tessarin(a, t, mode),
    }
    table = Table()
    for name in chosen:
        call = compare.get(name, lambda *a, name=name: compare_measure(a[0], a[1], name, *a[2:]))
        call(args, table, *sizes.get(name, ()))
    table.show(mode, args.reps)


if __name__ == "__main__":
    main()
