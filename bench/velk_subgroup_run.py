#!/usr/bin/python3
"""Whole-process benchmark of the sub-group report: velk with "subGroup"
asking for louvain, components, kcores, kmeans, denseSubgraphs and
groupMembership with CSV output, on a random undirected agent network of
AGENTS agents and LINKS links. Prints wall time, CPU time and peak resident
memory of the velk process and the number of CSV files it wrote.

  bench/velk_subgroup_run.py --velk build/release/cli/velk
  bench/velk_subgroup_run.py --agents 1000 --links 5000
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velk_vs_igraph import ROOT, measure, write_agent_network  # noqa: E402


def generate(agents, links, seed, directory):
    rnd = random.Random(seed)
    chosen = set()
    while len(chosen) < links:
        u, v = rnd.randrange(agents), rnd.randrange(agents)
        if u != v:
            chosen.add((min(u, v), max(u, v)))
    write_agent_network(os.path.join(directory, "network.xml"), "bench", "agent x agent", agents, sorted(chosen),
                        False)


def write_script(directory):
    parameters = ('<input><matrix id="agent x agent"/></input><louvain/><components/><kcores/>'
                  '<kmeans numberOfGroups="5"><network usage="directFeatureSet" fullyDense="yes"/></kmeans>'
                  '<denseSubgraphs minimumSize="4" minimumDensity="0.75"/><groupMembership/>')
    with open(os.path.join(directory, "bench_script.xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input>'
                  '<metaMatrix id="bench" filename="network.xml"/></input><output><reports>'
                  '<report id="subGroup" filename="velk_out/sg"><formats><format>csv</format></formats>'
                  '<parameters>%s</parameters></report></reports></output></velkScript>\n' % parameters)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--agents", type=int, default=10000)
    parser.add_argument("--links", type=int, default=50000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--velk", default=os.path.join(ROOT, "build", "release", "cli", "velk"),
                        help="the velk executable (a Release build)")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files and outputs here (default: a temporary directory)")
    args = parser.parse_args()
    if not os.access(args.velk, os.X_OK):
        sys.exit("no velk executable at %s (build the Release target velk, or pass --velk)" % args.velk)

    directory = args.workdir or tempfile.mkdtemp(prefix="velk_subgroup_")
    shutil.rmtree(os.path.join(directory, "velk_out"), ignore_errors=True)
    os.makedirs(os.path.join(directory, "velk_out"))
    start = time.monotonic()
    generate(args.agents, args.links, args.seed, directory)
    write_script(directory)
    print("network: %d agents, %d links (generated in %.1f s) in %s"
          % (args.agents, args.links, time.monotonic() - start, directory))

    command = [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue), "-s", "bench_script.xml",
               "-l", "velk_out/velk_log.txt"]
    wall, cpu, rss = measure(command, directory, os.path.join(directory, "velk_console.txt"))
    files = sum(1 for _, _, names in os.walk(os.path.join(directory, "velk_out")) for f in names if f.endswith(".csv"))
    print("%-10s %12s %12s %14s %8s" % ("program", "wall (s)", "cpu (s)", "peak RSS (MiB)", "csv"))
    print("%-10s %12.2f %12.2f %14.1f %8d" % ("velk", wall, cpu, rss, files))
    if files == 0:
        sys.exit("velk wrote no CSV files; see %s" % os.path.join(directory, "velk_console.txt"))


if __name__ == "__main__":
    main()
