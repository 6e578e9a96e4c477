#!/usr/bin/python3
"""Whole-process benchmark of velk on fewer cores than the machine has: the
geodesic, spectral and local measures and two reports (key entities,
network level) on a generated directed agent network of AGENTS agents and
LINKS links (a fixed seed), run under taskset with 1 and with 2 cores
allowed. For each velk given (--velk, repeatable: an old build beside a new
one) and each core count it prints the most threads the process had at once
(the entries of /proc/<pid>/task, the calling thread included), the wall
time (fastest and slowest of --reps runs) and the CPU time of the fastest
run, with the load average before the row.

  bench/bench_affinity.py --velk /work/base/build/bench/cli/velk --velk build/bench/cli/velk
  bench/bench_affinity.py --agents 1000 --links 10000 --cores 1
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velk_vs_igraph import ROOT, write_agent_network  # noqa: E402

MEASURES = [
    ("betweennessCentrality", "nodeLevel", "betweenness.csv"),
    ("closenessCentrality", "nodeLevel", "closeness.csv"),
    ("averageDistance", "graphLevel", "averageDistance.csv"),
    ("eigenvectorCentrality", "nodeLevel", "eigenvector.csv"),
    ("pageRankCentrality", "nodeLevel", "pageRank.csv"),
    ("hubCentrality", "nodeLevel", "hub.csv"),
    ("authorityCentrality", "nodeLevel", "authority.csv"),
    ("clusteringCoefficient", "nodeLevel", "clustering.csv"),
    ("egoBetweennessCentrality", "nodeLevel", "egoBetweenness.csv"),
    ("totalDegreeCentrality", "nodeLevel", "totalDegree.csv"),
    ("density", "graphLevel", "density.csv"),
]


def generate(agents, links, seed, path):
    rnd = random.Random(seed)
    chosen = set()
    while len(chosen) < links:
        u, v = rnd.randrange(agents), rnd.randrange(agents)
        if u != v:
            chosen.add((u, v))
    write_agent_network(path, "held_out", "communication", agents,
                        [(u, v, 1 + (u + v) % 3) for u, v in sorted(chosen)], True)


def write_script(path):
    measures = "".join('<measure id="%s"><input><matrix id="communication"/></input><output><%s filename="out/%s" '
                       'format="csv"/></output></measure>' % (m, level, name) for m, level, name in MEASURES)
    reports = ('<report id="keyentity" filename="out/keyentity"><formats><format>html</format><format>csv</format>'
               '</formats></report>'
               '<report id="allMeasures" filename="out/allMeasures"><formats><format>html</format></formats></report>')
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input>'
                  '<metaMatrix id="held_out" filename="network.xml"/></input><output><measures>%s</measures>'
                  '<reports>%s</reports></output></velkScript>\n' % (measures, reports))


def run_once(velk, catalogue, cores, directory):
    """One velk run under taskset; (status, peak threads, wall s, cpu s)."""
    out = os.path.join(directory, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    command = ["taskset", "-c", ",".join(str(c) for c in cores), velk, "-m", catalogue, "-s", "script.xml",
               "-l", "out/velk_log.txt"]
    with open(os.path.join(directory, "console.txt"), "w") as console:
        start = time.monotonic()
        child = subprocess.Popen(command, cwd=directory, stdout=console, stderr=subprocess.STDOUT)
        # taskset replaces itself with velk: the same process.
        tasks = "/proc/%d/task" % child.pid
        peak = 0
        while True:
            try:
                peak = max(peak, len(os.listdir(tasks)))
            except OSError:
                pass
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid == child.pid:
                break
            time.sleep(0.0005)
        wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, peak, wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--velk", action="append", help="a velk executable (a Release build); repeatable")
    parser.add_argument("--agents", type=int, default=3000)
    parser.add_argument("--links", type=int, default=30000)
    parser.add_argument("--seed", type=int, default=129)
    parser.add_argument("--cores", default="1,2", help="the core counts to allow, comma-separated (default 1,2)")
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files and outputs here (default: a temporary directory)")
    args = parser.parse_args()
    velks = [os.path.abspath(v) for v in (args.velk or [os.path.join(ROOT, "build", "bench", "cli", "velk")])]
    for velk in velks:
        if not os.access(velk, os.X_OK):
            sys.exit("no velk executable at %s (build the Release target velk, or pass --velk)" % velk)
    if shutil.which("taskset") is None:
        sys.exit("taskset (util-linux) is needed")
    allowed = sorted(os.sched_getaffinity(0))
    counts = [int(c) for c in args.cores.split(",")]
    if max(counts) > len(allowed):
        sys.exit("only %d cores are allowed here" % len(allowed))

    directory = args.workdir or tempfile.mkdtemp(prefix="velk_affinity_")
    os.makedirs(directory, exist_ok=True)
    generate(args.agents, args.links, args.seed, os.path.join(directory, "network.xml"))
    write_script(os.path.join(directory, "script.xml"))
    print("network: %d agents, %d links (seed %d) in %s; %d cores allowed here, %d online"
          % (args.agents, args.links, args.seed, directory, len(allowed), os.cpu_count()))
    print("%-44s %6s %8s %16s %9s %16s" % ("velk", "cores", "threads", "wall (s)", "cpu (s)", "load average"))
    failed = False
    for velk in velks:
        for count in counts:
            load = "%.2f %.2f %.2f" % os.getloadavg()
            results = [run_once(velk, os.path.abspath(args.catalogue), allowed[:count], directory)
                       for _ in range(args.reps)]
            if any(status != 0 for status, _, _, _ in results):
                failed = True
                print("%-44s %6d  velk failed: see %s" % (velk[-44:], count, os.path.join(directory, "console.txt")))
                continue
            walls = sorted(wall for _, _, wall, _ in results)
            fastest = min(results, key=lambda r: r[2])
            print("%-44s %6d %8d %16s %9.2f %16s" % (velk[-44:], count, max(r[1] for r in results),
                                                     "%.2f-%.2f" % (walls[0], walls[-1]), fastest[3], load))
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
