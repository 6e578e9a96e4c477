package velkjni.tests;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.NodeValue;
import velkjni.standin.PropertyIdentity;

/** Stand-in meta-matrices of the randomising, sparsifying and partitioning tests. */
public final class GenerationFixtures {
    private GenerationFixtures() {}

    private static Nodeset nodeset(MetaMatrix metaMatrix, String id, String type, String... nodes) {
        Nodeset nodeset = metaMatrix.addNodeset(new Nodeset(id, type));
        for (String node : nodes) nodeset.addNode(node);
        return nodeset;
    }

    private static void team(Nodeset agent, String... teams) {
        agent.nodeAttributeIdentities.add(new PropertyIdentity("team", "text", true));
        for (int i = 0; i < teams.length; ++i) agent.valuesOf("team").add(new NodeValue(i, teams[i]));
    }

    /**
     * agent a0..a4 (attribute team) and task t0..t2. "aa" undirected, stored both ways: a0-a1, a1-a2, a2-a3,
     * a3-a4, a0-a4, a0-a2 (density 0.6); "at" directed agent x task: a0-t0, a1-t1, a2-t2, a3-t0, a4-t1,
     * a4-t2 (density 0.4).
     */
    public static MetaMatrix randomize() {
        MetaMatrix metaMatrix = new MetaMatrix("randomize");
        Nodeset agent = nodeset(metaMatrix, "agent", "agent", "a0", "a1", "a2", "a3", "a4");
        team(agent, "red", "blue", "red", "blue", "red");
        Nodeset task = nodeset(metaMatrix, "task", "task", "t0", "t1", "t2");
        Graph aa = metaMatrix.addGraph(new Graph("aa", agent, agent));
        aa.symmetric = true;
        aa.allowSelfLoops = false;
        int[][] pairs = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}, {0, 2}};
        for (int[] pair : pairs) {
            aa.putEdge(pair[0], pair[1], 2f);
            aa.putEdge(pair[1], pair[0], 2f);
        }
        Graph at = metaMatrix.addGraph(new Graph("at", agent, task));
        int[][] cells = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 1}, {4, 2}};
        for (int[] cell : cells) at.putEdge(cell[0], cell[1], 3f);
        return metaMatrix;
    }

    /** agent n0..n(size-1) with the undirected graph "g" of these pairs, stored both ways with value 1. */
    public static MetaMatrix undirected(int size, int[] pairs) {
        MetaMatrix metaMatrix = new MetaMatrix("sparsify");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int i = 0; i < size; ++i) agent.addNode("n" + i);
        Graph g = metaMatrix.addGraph(new Graph("g", agent, agent));
        g.allowSelfLoops = false;
        for (int e = 0; e + 1 < pairs.length; e += 2) {
            g.putEdge(pairs[e], pairs[e + 1], 1f);
            g.putEdge(pairs[e + 1], pairs[e], 1f);
        }
        return metaMatrix;
    }

    /**
     * agent r0, b0, r1, b1 (team red, blue, red, blue), task t0, t1. "aa": r0-b0, r0-r1, b0-b1, r1-b1 (directed);
     * "at": r0-t0, b0-t1, r1-t1; "tt": t0-t1.
     */
    public static MetaMatrix teams() {
        MetaMatrix metaMatrix = new MetaMatrix("net");
        Nodeset agent = nodeset(metaMatrix, "agent", "agent", "r0", "b0", "r1", "b1");
        team(agent, "red", "blue", "red", "blue");
        Nodeset task = nodeset(metaMatrix, "task", "task", "t0", "t1");
        Graph aa = metaMatrix.addGraph(new Graph("aa", agent, agent));
        aa.putEdge(0, 1, 1f);
        aa.putEdge(0, 2, 2f);
        aa.putEdge(1, 3, 3f);
        aa.putEdge(2, 3, 4f);
        Graph at = metaMatrix.addGraph(new Graph("at", agent, task));
        at.putEdge(0, 0, 5f);
        at.putEdge(1, 1, 6f);
        at.putEdge(2, 1, 7f);
        Graph tt = metaMatrix.addGraph(new Graph("tt", task, task));
        tt.putEdge(0, 1, 8f);
        return metaMatrix;
    }
}
