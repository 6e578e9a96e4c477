#!/usr/bin/python3
"""Whole-process benchmark of the network-distribution report: velk with
"networkDistribution" over NETWORKS generated meta-networks of NODES agents
and LINKS weighted agent x agent links each (every network draws its links
afresh over the same agents, so the series shares part of its links), with
and without "computeAllPairsDistances", in large-scale mode (the shipped
catalogue) and in small-scale mode (a copy of the catalogue in which the
report is not large-scale, so that all networks are loaded first). Prints
wall time, CPU time and peak resident memory of each velk run.

  bench/velk_network_distribution_run.py --velk build/release/cli/velk
  bench/velk_network_distribution_run.py --networks 5 --nodes 1000 --links 5000
"""

import argparse
import os
import random
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velk_vs_igraph import ROOT, measure, write_agent_network  # noqa: E402


def generate(index, nodes, links, rnd, directory):
    chosen = set()
    while len(chosen) < links:
        u, v = rnd.randrange(nodes), rnd.randrange(nodes)
        if u != v:
            chosen.add((u, v))
    write_agent_network(os.path.join(directory, "n%d.xml" % index), "n%d" % index, "talk", nodes,
                        [(u, v, 1 + (u + v) % 5) for u, v in sorted(chosen)], True)


def write_script(directory, networks, all_pairs):
    matrices = "".join('<metaMatrix id="n%d" filename="n%d.xml"/>' % (i, i) for i in range(networks))
    parameters = "<dynamicAnalysis/>" + ("<computeAllPairsDistances/>" if all_pairs else "")
    name = "bench_script_%s.xml" % ("pairs" if all_pairs else "plain")
    with open(os.path.join(directory, name), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input>%s</input><output><reports>'
                  '<report id="networkDistribution" filename="velk_out/nd"><formats><format>html</format>'
                  '</formats><parameters>%s</parameters></report></reports></output></velkScript>\n'
                  % (matrices, parameters))
    return name


def small_scale_catalogue(catalogue, directory):
    with open(catalogue) as text:
        xml = text.read()
    entry = re.search(r'<report id="networkDistribution".*?</report>', xml, re.S)
    if entry is None:
        sys.exit("the catalogue has no networkDistribution entry")
    changed = entry.group(0).replace('isLargeScale="true"', 'isLargeScale="false"')
    path = os.path.join(directory, "catalogue_small_scale.xml")
    with open(path, "w") as out:
        out.write(xml[:entry.start()] + changed + xml[entry.end():])
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--networks", type=int, default=20)
    parser.add_argument("--nodes", type=int, default=5000)
    parser.add_argument("--links", type=int, default=25000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--velk", default=os.path.join(ROOT, "build", "release", "cli", "velk"),
                        help="the velk executable (a Release build)")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files and outputs here (default: a temporary directory)")
    args = parser.parse_args()
    if not os.access(args.velk, os.X_OK):
        sys.exit("no velk executable at %s (build the Release target velk, or pass --velk)" % args.velk)

    directory = args.workdir or tempfile.mkdtemp(prefix="velk_network_distribution_")
    start = time.monotonic()
    rnd = random.Random(args.seed)
    for index in range(args.networks):
        generate(index, args.nodes, args.links, rnd, directory)
    scripts = {False: write_script(directory, args.networks, False), True: write_script(directory, args.networks, True)}
    catalogues = {"large-scale": os.path.abspath(args.catalogue),
                  "small-scale": small_scale_catalogue(args.catalogue, directory)}
    print("%d networks of %d nodes and %d links (generated in %.1f s) in %s"
          % (args.networks, args.nodes, args.links, time.monotonic() - start, directory))

    print("%-12s %-10s %12s %12s %14s" % ("mode", "all pairs", "wall (s)", "cpu (s)", "peak RSS (MiB)"))
    failed = False
    for mode, catalogue in catalogues.items():
        for all_pairs in (False, True):
            shutil.rmtree(os.path.join(directory, "velk_out"), ignore_errors=True)
            os.makedirs(os.path.join(directory, "velk_out"))
            command = [os.path.abspath(args.velk), "-m", catalogue, "-s", scripts[all_pairs],
                       "-l", "velk_out/velk_log.txt"]
            console = os.path.join(directory, "velk_console_%s_%s.txt" % (mode, all_pairs))
            wall, cpu, rss = measure(command, directory, console)
            written = os.path.exists(os.path.join(directory, "velk_out", "nd.html"))
            print("%-12s %-10s %12.2f %12.2f %14.1f%s" % (mode, "yes" if all_pairs else "no", wall, cpu, rss,
                                                          "" if written else "  (no page written; see %s)" % console))
            failed = failed or not written
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
