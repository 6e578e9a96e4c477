package velkjni.standin;

import java.util.Random;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

/** Large generated meta-matrices held by the stand-in host, for timing the bridge. */
public final class Generated {
    private Generated() {}

    /** One nodeset "agent" of `nodes` nodes and one graph "links" of `links` distinct random edges. */
    public static MetaMatrix random(int nodes, int links, long seed) {
        MetaMatrix metaMatrix = new MetaMatrix("bench");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int i = 0; i < nodes; ++i) agent.addNode("node" + i);
        Graph graph = metaMatrix.addGraph(new Graph("links", agent, agent));
        Random random = new Random(seed);
        java.util.HashSet<Long> seen = new java.util.HashSet<>();
        while (seen.size() < links) {
            int row = random.nextInt(nodes);
            int column = random.nextInt(nodes);
            if (!seen.add(((long) row << 32) | column)) continue;
            int weight = 1 + random.nextInt(16);
            graph.putEdge(row, column, weight <= 8 ? 1f : weight * 0.25f);
        }
        return metaMatrix;
    }

    /** Chooses the bulk or the row-by-row edge transfer for every graph. */
    public static void setSparse(MetaMatrix metaMatrix, boolean sparse) {
        for (Graph graph : metaMatrix.graphList()) graph.sparse = sparse;
    }
}
