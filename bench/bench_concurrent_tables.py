#!/usr/bin/python3
"""Two velk runs extending one measure table at the same time.

Generates a directed ring of --nodes agents (a Pajek file), a script that
computes total degree centrality over it into o/m.csv, and starts two velk
processes --delay seconds apart, each under its own network id. Prints each
run's status, wall seconds and peak memory, then the columns the table holds
(both must be there), with the machine's load average.

    bench/bench_concurrent_tables.py --velk build/release/cli/velk --nodes 1000000
"""

import argparse
import csv
import os
import resource
import subprocess
import sys
import tempfile
import time


def write_ring(path, n):
    with open(path, "w") as out:
        out.write("*Vertices %d\n*Arcs\n" % n)
        for i in range(1, n + 1):
            out.write("%d %d\n" % (i, i % n + 1))


def script(network_id):
    return (
        '<velkScript><input><metaMatrix id="%s"><matrix sourceType="agent" targetType="agent" id="g">'
        "<filename>ring.net</filename><format>pajek</format></matrix></metaMatrix></input>"
        '<output><measures><measure id="totalDegreeCentrality"><output>'
        '<nodeLevel filename="o/m.csv" format="csv"/></output></measure></measures></output></velkScript>\n'
        % network_id
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velk", required=True)
    parser.add_argument("--nodes", type=int, default=1000000)
    parser.add_argument("--delay", type=float, default=0.05)
    args = parser.parse_args()
    velk = os.path.abspath(args.velk)

    with tempfile.TemporaryDirectory(prefix="velk_concurrent_") as folder:
        os.mkdir(os.path.join(folder, "o"))
        write_ring(os.path.join(folder, "ring.net"), args.nodes)
        for network_id in ("p", "q"):
            with open(os.path.join(folder, network_id + ".xml"), "w") as out:
                out.write(script(network_id))
        load = os.getloadavg()
        runs = []
        for network_id in ("p", "q"):
            command = ["/usr/bin/time", "-f", "%e %M", velk, "-s", network_id + ".xml", "-l", network_id + ".log"]
            runs.append(
                subprocess.Popen(command, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            )
            time.sleep(args.delay)
        for network_id, run in zip(("p", "q"), runs):
            errors = run.communicate()[1].strip().splitlines()
            seconds, kilobytes = errors[-1].split() if errors else ("?", "?")
            print("run %s: status %d, %s s, peak %s MB" % (network_id, run.returncode, seconds,
                                                          int(kilobytes) // 1024 if kilobytes.isdigit() else "?"))
        with open(os.path.join(folder, "o", "m.csv"), newline="") as table:
            header = next(csv.reader(table))
        print("nodes %d: the table holds the columns %s" % (args.nodes, ", ".join(header[1:])))
        print("load average at the start: %.2f %.2f %.2f" % load)
        return 0 if sorted(header[1:]) == ["[p]", "[q]"] else 1


if __name__ == "__main__":
    sys.exit(main())
