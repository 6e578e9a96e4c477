#!/usr/bin/python3
"""Whole-process benchmark of the role-view report: velk with "roleView" for
ten egos on a generated meta-network of AGENTS agents, KNOWLEDGE knowledge
nodes and LINKS links (four fifths agent x agent, one fifth agent x
knowledge), the HTML pages written. Prints wall time, CPU time and peak
resident memory of the velk process and the number of pages it wrote.

  bench/velk_role_view_run.py --velk build/release/cli/velk
  bench/velk_role_view_run.py --agents 1000 --knowledge 100 --links 10000
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velk_vs_igraph import ROOT, measure  # noqa: E402


def distinct_pairs(rnd, count, rows, cols, square):
    chosen = set()
    while len(chosen) < count:
        u, v = rnd.randrange(rows), rnd.randrange(cols)
        if not square or u != v:
            chosen.add((u, v))
    return sorted(chosen)


def generate(agents, knowledge, links, seed, directory):
    rnd = random.Random(seed)
    social = distinct_pairs(rnd, links * 4 // 5, agents, agents, True)
    known = distinct_pairs(rnd, links - len(social), agents, knowledge, False)
    with open(os.path.join(directory, "network.xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<DynamicNetwork>\n'
                  '<MetaNetwork id="bench">\n<nodes>\n<nodeclass type="agent" id="agent">\n')
        out.write("".join('<node id="a%d"/>\n' % i for i in range(agents)))
        out.write('</nodeclass>\n<nodeclass type="knowledge" id="knowledge">\n')
        out.write("".join('<node id="k%d"/>\n' % i for i in range(knowledge)))
        out.write('</nodeclass>\n</nodes>\n<networks>\n'
                  '<network sourceType="agent" source="agent" targetType="agent" target="agent" '
                  'id="agent x agent" isDirected="true" isBinary="true" allowSelfLoops="false">\n')
        out.write("".join('<link source="a%d" target="a%d"/>\n' % p for p in social))
        out.write('</network>\n<network sourceType="agent" source="agent" targetType="knowledge" '
                  'target="knowledge" id="agent x knowledge" isDirected="true" isBinary="true">\n')
        out.write("".join('<link source="a%d" target="k%d"/>\n' % p for p in known))
        out.write('</network>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n')


def write_script(directory, egos):
    parameters = "".join('<ego nodesetType="agent" nodesetId="agent" id="a%d" radius="1"/>' % e for e in egos)
    with open(os.path.join(directory, "bench_script.xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input>'
                  '<metaMatrix id="bench" filename="network.xml"/></input><output><reports>'
                  '<report id="roleView" filename="velk_out/rv"><formats><format>html</format></formats>'
                  '<parameters>%s</parameters></report></reports></output></velkScript>\n' % parameters)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--agents", type=int, default=10000)
    parser.add_argument("--knowledge", type=int, default=1000)
    parser.add_argument("--links", type=int, default=100000)
    parser.add_argument("--egos", type=int, default=10)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--velk", default=os.path.join(ROOT, "build", "release", "cli", "velk"),
                        help="the velk executable (a Release build)")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files and outputs here (default: a temporary directory)")
    args = parser.parse_args()
    if not os.access(args.velk, os.X_OK):
        sys.exit("no velk executable at %s (build the Release target velk, or pass --velk)" % args.velk)

    directory = args.workdir or tempfile.mkdtemp(prefix="velk_role_view_")
    shutil.rmtree(os.path.join(directory, "velk_out"), ignore_errors=True)
    os.makedirs(os.path.join(directory, "velk_out"))
    start = time.monotonic()
    generate(args.agents, args.knowledge, args.links, args.seed, directory)
    write_script(directory, random.Random(args.seed + 1).sample(range(args.agents), args.egos))
    print("network: %d agents, %d knowledge nodes, %d links, %d egos (generated in %.1f s) in %s"
          % (args.agents, args.knowledge, args.links, args.egos, time.monotonic() - start, directory))

    command = [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue), "-s", "bench_script.xml",
               "-l", "velk_out/velk_log.txt"]
    wall, cpu, rss = measure(command, directory, os.path.join(directory, "velk_console.txt"))
    pages = sum(1 for _, _, files in os.walk(os.path.join(directory, "velk_out")) for f in files if f.endswith(".html"))
    print("%-10s %12s %12s %14s %8s" % ("program", "wall (s)", "cpu (s)", "peak RSS (MiB)", "pages"))
    print("%-10s %12.2f %12.2f %14.1f %8d" % ("velk", wall, cpu, rss, pages))
    if pages == 0:
        sys.exit("velk wrote no pages; see %s" % os.path.join(directory, "velk_console.txt"))


if __name__ == "__main__":
    main()
