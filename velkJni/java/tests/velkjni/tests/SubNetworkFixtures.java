package velkjni.tests;

import java.util.ArrayList;
import java.util.List;

import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;
import ulv.brenn.pellan.metamatrix.OrgNode;

import velkjni.standin.NodeValue;
import velkjni.standin.PropertyIdentity;

/** Stand-in meta-matrices of the paths, sphere-of-influence and in-place transform tests. */
public final class SubNetworkFixtures {
    private SubNetworkFixtures() {}

    private static Nodeset nodeset(MetaMatrix metaMatrix, String id, String... nodes) {
        Nodeset nodeset = metaMatrix.addNodeset(new Nodeset(id, id));
        for (String node : nodes) nodeset.addNode(node);
        return nodeset;
    }

    private static Graph graph(MetaMatrix metaMatrix, String id, Nodeset source, Nodeset target) {
        return metaMatrix.addGraph(new Graph(id, source, target));
    }

    /**
     * agent a0..a6 and resource r0, r1. "aa" (agent x agent, all 1): a0-a1, a1-a2, a0-a3, a3-a2, the chord
     * a1-a3 and a2-a4, each stored once; "ar" (agent x resource, weighted): a4-r0 = 2.5, a5-r1 = 0.5;
     * "neg" (agent x agent): a4-a5 = -2. a6 is isolated.
     */
    public static MetaMatrix paths() {
        MetaMatrix metaMatrix = new MetaMatrix("paths");
        Nodeset agent = nodeset(metaMatrix, "agent", "a0", "a1", "a2", "a3", "a4", "a5", "a6");
        Nodeset resource = nodeset(metaMatrix, "resource", "r0", "r1");
        Graph aa = graph(metaMatrix, "aa", agent, agent);
        aa.putEdge(0, 1, 1f);
        aa.putEdge(1, 2, 1f);
        aa.putEdge(0, 3, 1f);
        aa.putEdge(3, 2, 1f);
        aa.putEdge(1, 3, 1f);
        aa.putEdge(2, 4, 1f);
        Graph ar = graph(metaMatrix, "ar", agent, resource);
        ar.putEdge(4, 0, 2.5f);
        ar.putEdge(5, 1, 0.5f);
        Graph neg = graph(metaMatrix, "neg", agent, agent);
        neg.putEdge(4, 5, -2f);
        return metaMatrix;
    }

    /** agent x, y, z with the directed edges x->y, y->z and the back edge y->x. */
    public static MetaMatrix directedPath() {
        MetaMatrix metaMatrix = new MetaMatrix("directed");
        Nodeset agent = nodeset(metaMatrix, "agent", "x", "y", "z");
        Graph g = graph(metaMatrix, "g", agent, agent);
        g.putEdge(0, 1, 1f);
        g.putEdge(1, 2, 1f);
        g.putEdge(1, 0, 1f);
        return metaMatrix;
    }

    /** agent f, o, s, t, z with the directed edges o->f, s->f, f->t; z is isolated. */
    public static MetaMatrix avoid() {
        MetaMatrix metaMatrix = new MetaMatrix("avoid");
        Nodeset agent = nodeset(metaMatrix, "agent", "f", "o", "s", "t", "z");
        Graph g = graph(metaMatrix, "g", agent, agent);
        g.putEdge(1, 0, 1f);
        g.putEdge(2, 0, 1f);
        g.putEdge(0, 3, 1f);
        return metaMatrix;
    }

    /**
     * agent n0..n7 (titles "Node 0".. on n0 only) with the number attribute "rank" (node i has i), one
     * graph "ag" stored in both directions: n0-n1 = 3, n0-n2, n1-n2, n1-n3, n3-n4, n4-n5, n6-n7 (1 where not
     * said); knowledge k0 with "ak": n2-k0 = 1.
     */
    public static MetaMatrix ego() {
        MetaMatrix metaMatrix = new MetaMatrix("ego");
        Nodeset agent = nodeset(metaMatrix, "agent", "n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7");
        agent.nodeAttributeIdentities.add(new PropertyIdentity("rank", "number", true));
        for (int i = 0; i < 8; ++i) agent.valuesOf("rank").add(new NodeValue(i, (float) i));
        Nodeset knowledge = nodeset(metaMatrix, "knowledge", "k0");
        Graph ag = graph(metaMatrix, "ag", agent, agent);
        int[][] edges = {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {3, 4}, {4, 5}, {6, 7}};
        for (int[] edge : edges) {
            float value = edge[0] == 0 && edge[1] == 1 ? 3f : 1f;
            ag.putEdge(edge[0], edge[1], value);
            ag.putEdge(edge[1], edge[0], value);
        }
        Graph ak = graph(metaMatrix, "ak", agent, knowledge);
        ak.putEdge(2, 0, 1f);
        return metaMatrix;
    }

    /** agent of three nodes; "g": 0->1 = 2, 1->2 = 0.5, 2->0 = 1; "h": 0->2 = 4. */
    public static MetaMatrix transform() {
        MetaMatrix metaMatrix = new MetaMatrix("transform");
        Nodeset agent = nodeset(metaMatrix, "agent", "a", "b", "c");
        Nodeset task = nodeset(metaMatrix, "task", "t1", "t2");
        Graph g = graph(metaMatrix, "g", agent, agent);
        g.putEdge(0, 1, 2f);
        g.putEdge(1, 2, 0.5f);
        g.putEdge(2, 0, 1f);
        Graph h = graph(metaMatrix, "h", agent, agent);
        h.putEdge(0, 2, 4f);
        Graph at = graph(metaMatrix, "at", agent, task);
        at.putEdge(0, 1, 1f);
        Nodeset people = nodeset(metaMatrix, "people", "c", "d");
        Graph pt = graph(metaMatrix, "pt", people, task);
        pt.putEdge(1, 0, 7f);
        return metaMatrix;
    }

    /** A meta-matrix of one agent node set of `size` nodes, each node linked to the next `degree`. */
    public static MetaMatrix large(int size, int degree) {
        MetaMatrix metaMatrix = new MetaMatrix("large");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int i = 0; i < size; ++i) agent.addNode("n" + i);
        Graph g = graph(metaMatrix, "g", agent, agent);
        for (int i = 0; i < size; ++i)
            for (int d = 1; d <= degree; ++d) g.putEdge(i, (i + d) % size, 1f);
        return metaMatrix;
    }

    public static OrgNode node(MetaMatrix metaMatrix, String nodeset, String id) {
        return metaMatrix.findNodeset(nodeset).getNode(id);
    }

    /** The nodes of that node set with these ids; a missing id gives a node of a detached node set. */
    public static OrgNode[] nodes(MetaMatrix metaMatrix, String nodeset, String[] ids) {
        OrgNode[] result = new OrgNode[ids.length];
        Nodeset found = metaMatrix.findNodeset(nodeset);
        for (int i = 0; i < ids.length; ++i) {
            OrgNode node = found == null ? null : found.getNode(ids[i]);
            if (node == null) node = new Nodeset(nodeset, nodeset).addNode(ids[i]);
            result[i] = node;
        }
        return result;
    }

    /** The edges of a graph as "row,column=value" lines; "(none)" when the graph is missing. */
    public static String edges(MetaMatrix metaMatrix, String graphId) {
        Graph graph = metaMatrix.findGraph(graphId);
        if (graph == null) return "(none)";
        List<String> lines = new ArrayList<>();
        for (Edge edge : graph.allEdges()) lines.add(edge.getRow() + "," + edge.getColumn() + "=" + edge.getValue());
        return String.join(" ", lines);
    }
}
