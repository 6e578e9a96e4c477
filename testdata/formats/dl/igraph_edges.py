# Prints the edges that igraph's DL reader finds in each file named on the
# command line, one per line: the file's position among the arguments
# (from 0), source, target (vertex names, or 1-based numbers when the file
# has none) and weight (1 when the file carries none), tab-separated.
import sys

import igraph

for position, path in enumerate(sys.argv[1:]):
    graph = igraph.Graph.Read_DL(path, directed=True)
    named = "name" in graph.vs.attributes()
    weighted = "weight" in graph.es.attributes()

    def node(index):
        return graph.vs[index]["name"] if named else str(index + 1)

    for edge in graph.es:
        weight = edge["weight"] if weighted else 1.0
        print("%d\t%s\t%s\t%r" % (position, node(edge.source), node(edge.target), float(weight)))
