#!/usr/bin/env python3
"""Reruns the context-table program and checks that every value of the
catalogue's "uniform" tables comes out again within a relative 1e-5.

    check_context_tables.py <velk_context_tables> <catalogue>
"""
import subprocess
import sys
import xml.etree.ElementTree as ET


def cells(tables):
    out = {}
    for table in tables.iter("table"):
        measure = table.find("measure").get("id")
        if table.find("topology").get("id") != "uniform":
            continue
        for graph in table.iter("graph"):
            for edge in graph.iter("edge"):
                key = (measure, graph.get("id"), edge.get("source"), edge.get("target"))
                out[key] = float(edge.get("value"))
    return out


def main():
    tool, catalogue = sys.argv[1], sys.argv[2]
    made = subprocess.run([tool, catalogue], check=True, capture_output=True, text=True).stdout
    fresh = cells(ET.fromstring(made))
    shipped_root = ET.parse(catalogue).getroot()
    shipped = cells(shipped_root.find("tables"))
    if not shipped or set(fresh) != set(shipped):
        print("the tables differ in their cells:", sorted(set(fresh) ^ set(shipped)))
        return 1
    bad = [(k, shipped[k], fresh[k]) for k in shipped
           if abs(fresh[k] - shipped[k]) > 1e-5 * max(abs(shipped[k]), 1e-30)]
    for k, want, got in bad:
        print("cell", k, "shipped", want, "made", got)
    print("%d cells checked, %d differ" % (len(shipped), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
