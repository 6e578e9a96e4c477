#!/usr/bin/python3
"""Whole-process benchmark: velk against a Python igraph script doing the same.

Generates a random directed network of N nodes and M distinct edges (no
self-loops) as DyNetML and as an edge list, then times two processes from
start to exit, each loading the network, computing total degree,
betweenness, closeness, eigenvector and PageRank centrality and writing the
values to CSV files:

  velk     the Release build of velk on a generated analysis script
  igraph   a Python script using Debian's python3-igraph

Prints wall time, CPU time (user + system) and peak resident memory of
each, then how far the values of the two agree. velk spreads the geodesic
measures over all processors; igraph runs on one (its OpenMP loops, PageRank's
among them, are held to one thread: on a machine busy with other work a
thread per processor waits at every barrier for threads that do not run),
so the CPU column is the fairer comparison of work done.

  bench/velk_vs_igraph.py                           # 10^5 nodes, 10^6 edges (hours for igraph)
  bench/velk_vs_igraph.py --nodes 10000 --edges 50000

Scale shapes (--scale SHAPE): velk alone on inputs generated at run time,
at three sizes, with the growth exponent of the time from one size to the
next against the growth of the input, and the SHA-256 of what velk wrote;
--before names a velk of an earlier build, run alternately with --velk on
the same inputs (--repeat times each, medians shown), so that the two can be
compared and their files shown to be byte-identical:

  union      a directory of N text networks (100 concepts, 500 weighted
             links each, concepts drawn from a shared vocabulary of 20,000
             with a Zipf-like skew, some spelled in capitals) unioned into
             one output meta-network (default N = 100, 1000, 10000;
             --concepts, --links and --vocabulary change the networks)
  graphs     one meta-network of N one-link networks with the density of
             every network into one graph-level file (1000, 3000, 10000)
  nodesets   one meta-network of N node classes of one node, loaded and
             saved (10000, 30000, 100000)
  networks   a directory of N small networks with the density of each into
             one graph-level file (100, 300, 1000)
  measures   one meta-network of N one-link networks and a density measure
             per network (N script measures), all into one graph-level file
             (1000, 3000, 10000)
  measures-each  the same, each measure into a graph-level file of its own
  keyentity  the key-entity report on one weighted directed concept network
             of N concepts and about 15.8 N links (the joined network of a
             study: 23,177 concepts, 363,759 links), its betweenness also
             written to out/ (2300, 7000, 23000); the pass costs nodes x
             links, so its exponent against nodes + links is near 2

  bench/velk_vs_igraph.py --scale union --before /work/base/build/release/cli/velk
  bench/velk_vs_igraph.py --scale union --sizes 352 --concepts 300 --links 1090 --vocabulary 40000
"""

import argparse
import hashlib
import itertools
import math
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

IGRAPH_SCRIPT = r'''
import sys
import igraph
edge_list, out_dir, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
g = igraph.Graph.Read_Edgelist(edge_list, directed=True)
g.add_vertices(n - g.vcount())  # trailing isolated nodes are not in the list
results = {
    "degree": [d / (2 * n - 2) for d in g.degree(mode="all")],
    "betweenness": g.betweenness(directed=True),
    "closeness": g.closeness(mode="out"),
    # velk reads a directed graph's links as one undirected link a pair here
    "eigenvector": g.as_undirected(mode="collapse").eigenvector_centrality(),
    "pagerank": g.pagerank(damping=0.85, directed=True),
}
for name, values in results.items():
    with open("%s/%s.csv" % (out_dir, name), "w") as out:
        out.write(",[bench]\n")
        for i, value in enumerate(values):
            out.write("[n%d],%s\n" % (i, value))
'''

MEASURES = [
    ("totalDegreeCentrality", "degree"),
    ("betweennessCentrality", "betweenness"),
    ("closenessCentrality", "closeness"),
    ("eigenvectorCentrality", "eigenvector"),
    ("pageRankCentrality", "pagerank"),
]


def write_agent_network(path, meta_id, network_id, nodes, links, directed, prefix="a"):
    """Writes a DyNetML file of one agent class of `nodes` nodes (ids prefix0,
    prefix1, ...) and one network of `links`: (source, target) pairs of a binary
    network, or (source, target, value) triples of a weighted one."""
    weighted = bool(links) and len(links[0]) == 3
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<DynamicNetwork>\n'
                  '<MetaNetwork id="%s">\n<nodes>\n<nodeclass type="agent" id="agent">\n' % meta_id)
        out.write("".join('<node id="%s%d"/>\n' % (prefix, i) for i in range(nodes)))
        out.write('</nodeclass>\n</nodes>\n<networks>\n'
                  '<network sourceType="agent" source="agent" targetType="agent" target="agent" id="%s" '
                  'isDirected="%s" isBinary="%s" allowSelfLoops="false">\n'
                  % (network_id, "true" if directed else "false", "false" if weighted else "true"))
        if weighted:
            out.write("".join('<link source="%s%d" target="%s%d" value="%d"/>\n' % (prefix, u, prefix, v, w)
                              for u, v, w in links))
        else:
            out.write("".join('<link source="%s%d" target="%s%d"/>\n' % (prefix, u, prefix, v) for u, v in links))
        out.write('</network>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n')


def generate(nodes, edges, seed, directory):
    """Writes network.xml (DyNetML) and edges.txt (one "source target" per line)."""
    if edges > nodes * (nodes - 1):
        sys.exit("too many edges for %d nodes" % nodes)
    rnd = random.Random(seed)
    chosen = set()
    while len(chosen) < edges:
        u = rnd.randrange(nodes)
        v = rnd.randrange(nodes)
        if u != v:
            chosen.add((u, v))
    pairs = sorted(chosen)
    with open(os.path.join(directory, "edges.txt"), "w") as out:
        out.write("".join("%d %d\n" % p for p in pairs))
    write_agent_network(os.path.join(directory, "network.xml"), "bench", "g", nodes, pairs, True, prefix="n")


def write_script(directory):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<velkScript>", "  <input>",
             '    <metaMatrix id="bench" filename="network.xml"/>', "  </input>", "  <output>", "    <measures>"]
    for measure, name in MEASURES:
        lines.append('      <measure id="%s"><output><nodeLevel filename="velk_out/%s.csv" format="csv"/></output></measure>'
                     % (measure, name))
    lines += ["    </measures>", "  </output>", "</velkScript>"]
    with open(os.path.join(directory, "bench_script.xml"), "w") as out:
        out.write("\n".join(lines) + "\n")


def timed_call(command, cwd, log, env=None, preexec_fn=None):
    """Runs the command under /usr/bin/time -v, its output into `log`;
    returns (status, wall seconds, cpu seconds, peak RSS in MiB)."""
    report = os.path.join(cwd, "time_report.txt")
    with open(log, "w") as out:
        status = subprocess.call(["/usr/bin/time", "-v", "-o", report] + command, cwd=cwd, stdout=out,
                                 stderr=subprocess.STDOUT, env=env, preexec_fn=preexec_fn)
    wall, cpu, rss = read_time_report(report)
    return status, wall, cpu, rss


def read_time_report(report):
    """(wall seconds, cpu seconds, peak RSS in MiB) of a /usr/bin/time -v report."""
    fields = {}
    with open(report) as text:
        for line in text:
            key, _, value = line.strip().rpartition(": ")
            fields[key] = value
    wall = 0.0
    for part in fields["Elapsed (wall clock) time (h:mm:ss or m:ss)"].split(":"):
        wall = wall * 60 + float(part)
    cpu = float(fields["User time (seconds)"]) + float(fields["System time (seconds)"])
    rss = float(fields["Maximum resident set size (kbytes)"]) / 1024
    return wall, cpu, rss


def measure(command, cwd, log, env=None):
    """Runs the command (in `env`, or this process's environment); returns
    (wall seconds, cpu seconds, peak RSS in MiB)."""
    if os.access("/usr/bin/time", os.X_OK):
        status, wall, cpu, rss = timed_call(command, cwd, log, env)
    else:
        # One helper process per command, so that RUSAGE_CHILDREN covers
        # that command alone.
        helper = ("import resource, subprocess, sys, time\n"
                  "start = time.monotonic()\n"
                  "status = subprocess.call(sys.argv[1:])\n"
                  "wall = time.monotonic() - start\n"
                  "usage = resource.getrusage(resource.RUSAGE_CHILDREN)\n"
                  "sys.stderr.write('%d %f %f %d\\n' % (status, wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss))\n")
        with open(log, "w") as out:
            run = subprocess.run([sys.executable, "-c", helper] + command, cwd=cwd, stdout=out,
                                 stderr=subprocess.PIPE, text=True, env=env)
        status, wall, cpu, rss = run.stderr.strip().splitlines()[-1].split()
        status, wall, cpu, rss = int(status), float(wall), float(cpu), float(rss) / 1024
    if status != 0:
        sys.exit("%s failed with status %d; see %s" % (command[0], status, log))
    return wall, cpu, rss


def read_csv(path):
    """{node: value} of a node-level CSV (a header line, then "node,value" lines)."""
    values = {}
    with open(path) as f:
        next(f, None)
        for line in f:
            parts = line.strip().split(",")
            if len(parts) >= 2:
                try:
                    values[parts[0]] = float(parts[-1])
                except ValueError:
                    values[parts[0]] = float("nan")
    return values


# Measures the two programs define differently on this graph: velk's
# closeness counts an unreachable node at a fixed distance, igraph's leaves
# it out (and gives NaN to a node that reaches none).
DIFFERENT_DEFINITIONS = {"closeness"}


def compare_outputs(directory, tolerance=1e-3):
    """Per measure defined alike (name, largest relative difference, within
    `tolerance`) between velk_out/ and igraph_out/, both vectors divided by
    their largest value first (the programs scale betweenness differently)."""
    checks = []
    for _, name in MEASURES:
        if name in DIFFERENT_DEFINITIONS:
            continue
        ours = read_csv(os.path.join(directory, "velk_out", "%s.csv" % name))
        theirs = read_csv(os.path.join(directory, "igraph_out", "%s.csv" % name))
        if not ours or set(ours) != set(theirs):
            checks.append((name, float("inf"), False))
            continue
        keys = sorted(ours)
        a = [ours[k] for k in keys]
        b = [theirs[k] for k in keys]
        top_a = max((abs(v) for v in a if v == v), default=0) or 1.0
        top_b = max((abs(v) for v in b if v == v), default=0) or 1.0
        worst = 0.0
        for x, y in zip(a, b):
            x, y = x / top_a, y / top_b
            if x != x or y != y:
                worst = float("inf") if (x == x) != (y == y) else worst
                continue
            scale = max(abs(x), abs(y), 1e-6)
            worst = max(worst, abs(x - y) / scale)
        checks.append((name, worst, worst <= tolerance))
    return checks


# --- Scale shapes ----------------------------------------------------------

SCALE_SIZES = {"union": "100,1000,10000", "graphs": "1000,3000,10000", "nodesets": "10000,30000,100000",
               "networks": "100,300,1000", "measures": "1000,3000,10000", "measures-each": "1000,3000,10000"}


def write_text_networks(directory, count, seed=1, concepts=100, links=500, vocabulary=20000):
    """`count` DyNetML files of one concept class and one weighted concept x
    concept network; returns the total number of nodes and links."""
    os.makedirs(directory, exist_ok=True)
    rnd = random.Random(seed)
    ranks = list(itertools.accumulate(1.0 / (r + 1) for r in range(vocabulary)))
    total = 0
    for f in range(count):
        words = set()
        while len(words) < concepts:
            words.update(rnd.choices(range(vocabulary), cum_weights=ranks, k=concepts - len(words)))
        words = sorted(words)
        pairs = set()
        while len(pairs) < links:
            u, v = rnd.randrange(concepts), rnd.randrange(concepts)
            if u != v:
                pairs.add((u, v))
        # Every other file spells some concepts in capitals: ids match ignoring case.
        name = lambda w: ("W%d" if w % 7 == 0 and f % 2 else "w%d") % w
        out = ['<?xml version="1.0" standalone="yes"?>\n<DynamicMetaNetwork id="d%d">\n<MetaNetwork id="d%d">\n'
               '<nodes>\n<nodeclass type="knowledge" id="concept">\n' % (f, f)]
        out += ['<node id="%s"/>\n' % name(w) for w in words]
        out.append('</nodeclass>\n</nodes>\n<networks>\n<network sourceType="knowledge" source="concept" '
                   'targetType="knowledge" target="concept" id="concept x concept" isDirected="true">\n')
        out += ['<link source="%s" target="%s" value="%d"/>\n' % (name(words[u]), name(words[v]), 1 + (u * v) % 5)
                for u, v in sorted(pairs)]
        out.append('</network>\n</networks>\n</MetaNetwork>\n</DynamicMetaNetwork>\n')
        with open(os.path.join(directory, "d%05d.xml" % f), "w") as o:
            o.write("".join(out))
        total += concepts + links
    return total


def write_small_networks(directory, count):
    """`count` DyNetML files of five agents and five links; returns the total
    number of nodes and links."""
    os.makedirs(directory, exist_ok=True)
    for i in range(count):
        with open(os.path.join(directory, "n%05d.xml" % i), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<DynamicNetwork>\n<MetaNetwork '
                    'id="net%d">\n<nodes>\n<nodeclass type="agent" id="agent">\n' % i)
            f.writelines('<node id="a%d"/>\n' % k for k in range(5))
            f.write('</nodeclass>\n</nodes>\n<networks>\n<network sourceType="agent" source="agent" '
                    'targetType="agent" target="agent" id="g" isDirected="true">\n')
            f.writelines('<link source="a%d" target="a%d"/>\n' % (k, (k + 1 + i % 3) % 5) for k in range(5))
            f.write('</network>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n')
    return 10 * count


def write_one_link_graphs(path, count):
    """Two agents and `count` networks between them, one link each (the
    hostile-inputs benchmark's file)."""
    from bench_hostile_inputs import one_link_graphs
    one_link_graphs(path, count)
    return 2 + 2 * count


def write_node_classes(path, count):
    """`count` node classes of one agent each, no networks."""
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<DynamicNetwork>\n<MetaNetwork id="m">\n'
                '<nodes>\n')
        f.writelines('<nodeclass type="agent" id="class%d">\n<node id="a%d"/>\n</nodeclass>\n' % (i, i)
                     for i in range(count))
        f.write('</nodes>\n<networks>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n')
    return 2 * count


DENSITY = ('<measures><measure id="density"><output><graphLevel filename="out/density.csv" format="csv"/>'
           '</output></measure></measures>')


SCALE_SIZES["keyentity"] = "2300,7000,23000"


def write_key_entity_case(size, directory, seed=1):
    """One knowledge x knowledge network of `size` concepts and 15.8 x size
    links with values 1..20, endpoints drawn with a Zipf-like skew; the
    report's pages go to report/ (they carry the run's start time), the
    betweenness values to out/. Returns the total of nodes and links."""
    rnd = random.Random(seed)
    links = int(round(15.8 * size))
    ranks = list(itertools.accumulate(1.0 / (r + 1) ** 0.8 for r in range(size)))
    pairs = {}
    while len(pairs) < links:
        for u, v in zip(rnd.choices(range(size), cum_weights=ranks, k=links),
                        rnd.choices(range(size), cum_weights=ranks, k=links)):
            if u != v and (u, v) not in pairs and len(pairs) < links:
                pairs[(u, v)] = 1 + rnd.randrange(20)
    out = ['<?xml version="1.0" standalone="yes"?>\n<DynamicMetaNetwork id="u">\n<MetaNetwork id="u">\n'
           '<nodes>\n<nodeclass type="knowledge" id="concept">\n']
    out += ['<node id="w%d"/>\n' % w for w in range(size)]
    out.append('</nodeclass>\n</nodes>\n<networks>\n<network sourceType="knowledge" source="concept" '
               'targetType="knowledge" target="concept" id="concept x concept" isDirected="true">\n')
    out += ['<link source="w%d" target="w%d" value="%d"/>\n' % (u, v, x) for (u, v), x in sorted(pairs.items())]
    out.append('</network>\n</networks>\n</MetaNetwork>\n</DynamicMetaNetwork>\n')
    with open(os.path.join(directory, "network.xml"), "w") as f:
        f.write("".join(out))
    os.makedirs(os.path.join(directory, "report"), exist_ok=True)
    with open(os.path.join(directory, "script.xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input><metaMatrix id="u" filename="network.xml"/>'
                '</input><output><measures><measure id="betweennessCentrality"><output><nodeLevel '
                'filename="out/betweenness.csv" format="csv"/></output></measure></measures><reports><report '
                'id="keyentity" filename="report/ke"><formats><format>html</format></formats></report></reports>'
                '</output></velkScript>\n')
    return size + links


def write_scale_case(shape, size, directory, text_network=(100, 500, 20000)):
    """Writes the inputs and script.xml of one size; returns the input's
    total of nodes and links. `text_network` is the union shape's concepts
    and links per network and its vocabulary."""
    os.makedirs(directory, exist_ok=True)
    if shape == "keyentity":
        return write_key_entity_case(size, directory)
    if shape == "union":
        concepts, links, vocabulary = text_network
        total = write_text_networks(os.path.join(directory, "nets"), size, concepts=concepts, links=links,
                                    vocabulary=vocabulary)
        body = ('<input><metaMatrixDirectory name="nets"/></input><output><metaMatrices><metaMatrix id="u" '
                'filename="out/union.xml"><union/></metaMatrix></metaMatrices></output>')
    elif shape == "networks":
        total = write_small_networks(os.path.join(directory, "nets"), size)
        body = '<input><metaMatrixDirectory name="nets"/></input><output>%s</output>' % DENSITY
    elif shape in ("measures", "measures-each"):
        total = write_one_link_graphs(os.path.join(directory, "network.xml"), size)
        file_of = (lambda i: "out/density.csv") if shape == "measures" else (lambda i: "out/density%05d.csv" % i)
        measures = "".join('<measure id="density"><input><matrix id="day%d"/></input><output><graphLevel '
                           'filename="%s" format="csv"/></output></measure>' % (i, file_of(i)) for i in range(size))
        body = ('<input><metaMatrix id="m" filename="network.xml"/></input><output><measures>%s</measures>'
                '</output>' % measures)
    else:
        write = write_one_link_graphs if shape == "graphs" else write_node_classes
        total = write(os.path.join(directory, "network.xml"), size)
        body = ('<input><metaMatrix id="m" filename="network.xml"/></input><output>%s<metaMatrices><metaMatrix '
                'id="m" filename="out/saved.xml"/></metaMatrices></output>' % (DENSITY if shape == "graphs" else ""))
    with open(os.path.join(directory, "script.xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript>%s</velkScript>\n' % body)
    return total


def outputs_digest(directory):
    """SHA-256 (first 12 digits) of each file velk wrote under out/, but its log;
    of more than four files, their count and the SHA-256 of their names and
    digests in name order."""
    digests = []
    folder = os.path.join(directory, "out")
    for name in sorted(os.listdir(folder)):
        if name == "velk_log.txt":
            continue
        with open(os.path.join(folder, name), "rb") as f:
            digests.append("%s %s" % (name, hashlib.sha256(f.read()).hexdigest()))
    if len(digests) > 4:
        return "%d files, all %s" % (len(digests), hashlib.sha256("\n".join(digests).encode()).hexdigest()[:12])
    return ", ".join(d[:d.rindex(" ") + 13] for d in digests)


def run_scale(args):
    programs = [("after", os.path.abspath(args.velk))]
    if args.before:
        programs.insert(0, ("before", os.path.abspath(args.before)))
    for _, program in programs:
        if not os.access(program, os.X_OK):
            sys.exit("no velk executable at %s" % program)
    sizes = [int(float(n)) for n in (args.sizes or SCALE_SIZES[args.scale]).split(",") if n]
    root = args.workdir or tempfile.mkdtemp(prefix="velk_scale_")
    catalogue = os.path.abspath(args.catalogue)
    print("shape %s, sizes %s, %d run(s) each, alternating %s; %d processors, load %s at start"
          % (args.scale, sizes, args.repeat, " and ".join(name for name, _ in programs), os.cpu_count() or 1,
             " ".join("%.2f" % x for x in os.getloadavg())))
    print("%-8s %8s %11s %9s %9s %9s %9s  %s" % ("program", "size", "nodes+links", "wall s", "cpu s", "MiB",
                                                 "exponent", "files written (sha256)"))
    previous = {}
    for size in sizes:
        directory = os.path.join(root, "%s_%d" % (args.scale, size))
        total = write_scale_case(args.scale, size, directory, (args.concepts, args.links, args.vocabulary))
        times = {name: [] for name, _ in programs}
        digests = {}
        for _ in range(args.repeat):
            for name, program in programs:
                shutil.rmtree(os.path.join(directory, "out"), ignore_errors=True)
                os.makedirs(os.path.join(directory, "out"))
                command = [program, "-m", catalogue, "-s", "script.xml", "-l", "out/velk_log.txt"]
                times[name].append(measure(command, directory, os.path.join(directory, "console.txt")))
                digests[name] = outputs_digest(directory)
        for name, _ in programs:
            runs = sorted(times[name])
            wall, cpu, rss = runs[len(runs) // 2]
            exponent = ""
            if name in previous:
                old_total, old_wall = previous[name]
                if old_wall > 0 and wall > 0:
                    exponent = "%.2f" % (math.log(wall / old_wall) / math.log(float(total) / old_total))
            previous[name] = (total, wall)
            print("%-8s %8d %11d %9.2f %9.2f %9.1f %9s  %s" % (name, size, total, wall, cpu, rss, exponent,
                                                               digests[name]))
        if len(digests) == 2:
            print("%8s %s" % ("", "byte-identical" if digests["before"] == digests["after"] else "FILES DIFFER"))
        if not args.workdir:
            shutil.rmtree(directory, ignore_errors=True)
    if not args.workdir:
        shutil.rmtree(root, ignore_errors=True)
    print("load %s at end" % " ".join("%.2f" % x for x in os.getloadavg()))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--nodes", type=int, default=100000)
    parser.add_argument("--edges", type=int, default=1000000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--velk", default=os.path.join(ROOT, "build", "release", "cli", "velk"),
                        help="the velk executable (a Release build)")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files and outputs here (default: a temporary directory, removed at the end)")
    parser.add_argument("--skip-igraph", action="store_true")
    parser.add_argument("--skip-velk", action="store_true")
    parser.add_argument("--peer-threads", type=int, default=1,
                        help="OMP_NUM_THREADS of the igraph script (0: igraph's own choice, one thread a processor)")
    parser.add_argument("--scale", choices=sorted(SCALE_SIZES), help="time velk on one scale shape (see above)")
    parser.add_argument("--sizes", help="the scale shape's sizes, comma-separated")
    parser.add_argument("--concepts", type=int, default=100, help="union shape: concepts of each network")
    parser.add_argument("--links", type=int, default=500, help="union shape: links of each network")
    parser.add_argument("--vocabulary", type=int, default=20000, help="union shape: the vocabulary they share")
    parser.add_argument("--before", help="a velk of an earlier build, run alternately on the scale shapes")
    parser.add_argument("--repeat", type=int, default=1, help="runs of each program per size (medians shown)")
    args = parser.parse_args()
    if args.scale:
        run_scale(args)
        return

    # The checks that need no files come first, so that no folder is left behind by them.
    if args.edges > args.nodes * (args.nodes - 1):
        sys.exit("too many edges for %d nodes" % args.nodes)
    if not args.skip_velk and not os.access(args.velk, os.X_OK):
        sys.exit("no velk executable at %s (build the Release target velk, or pass --velk)" % args.velk)
    directory = args.workdir or tempfile.mkdtemp(prefix="velk_bench_")
    os.makedirs(directory, exist_ok=True)
    for sub in ("velk_out", "igraph_out"):
        shutil.rmtree(os.path.join(directory, sub), ignore_errors=True)
        os.makedirs(os.path.join(directory, sub))

    start = time.monotonic()
    generate(args.nodes, args.edges, args.seed, directory)
    write_script(directory)
    with open(os.path.join(directory, "igraph_bench.py"), "w") as out:
        out.write(IGRAPH_SCRIPT)
    print("network: %d nodes, %d edges (generated in %.1f s) in %s%s"
          % (args.nodes, args.edges, time.monotonic() - start, directory,
             "" if args.workdir else " (removed at the end unless a program fails)"))

    rows = []
    if not args.skip_velk:
        command = [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue), "-s", "bench_script.xml",
                   "-l", "velk_out/velk_log.txt"]
        rows.append(("velk",) + measure(command, directory, os.path.join(directory, "velk_console.txt")))
    if not args.skip_igraph:
        command = ["/usr/bin/python3", "igraph_bench.py", "edges.txt", "igraph_out", str(args.nodes)]
        env = dict(os.environ)
        if args.peer_threads > 0:
            env["OMP_NUM_THREADS"] = str(args.peer_threads)
        rows.append(("python-igraph",) + measure(command, directory, os.path.join(directory, "igraph_console.txt"),
                                                 env=env))

    print("%-14s %12s %12s %14s" % ("program", "wall (s)", "cpu (s)", "peak RSS (MiB)"))
    for name, wall, cpu, rss in rows:
        print("%-14s %12.2f %12.2f %14.1f" % (name, wall, cpu, rss))
    if len(rows) == 2:
        print("values (each vector divided by its largest value; closeness is defined differently): " + ", ".join(
            "%s max rel diff %.1e%s" % (name, diff, "" if ok else " DIFFER")
            for name, diff, ok in compare_outputs(directory)))
    # A folder of our own making goes once the figures are out; a failed run
    # exits before this and keeps it, since its message points at the log there.
    if not args.workdir:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
