package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.TreeSet;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;
import ulv.brenn.pellan.metamatrix.OrgNode;

import velkjni.standin.Calls;

/** Modularity groups and merge histories of host meta-matrices. */
public class ClusteringExportsTest {
    @Before
    public void reset() {
        Calls.reset();
    }

    /** Node set "agent" of n nodes and graph "g" holding each pair in both directions with its weight. */
    static MetaMatrix undirected(int n, int[][] pairs, float[] weights) {
        MetaMatrix metaMatrix = new MetaMatrix("m");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int i = 0; i < n; ++i) agent.addNode("n" + i);
        Graph g = metaMatrix.addGraph(new Graph("g", agent, agent));
        for (int e = 0; e < pairs.length; ++e) {
            float w = weights == null ? 1f : weights[e];
            g.putEdge(pairs[e][0], pairs[e][1], w);
            g.putEdge(pairs[e][1], pairs[e][0], w);
        }
        return metaMatrix;
    }

    static final int[][] TWO_TRIANGLES = {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {2, 3}};

    static float[] values(Algorithms.MeasureValue value) {
        assertTrue(value.errorMessage, value.success);
        assertTrue(value.isNodeLevel);
        int total = 0;
        for (Algorithms.NodeSetValue set : value.nodeLevel) total += set.values.length;
        float[] all = new float[total];
        int at = 0;
        for (Algorithms.NodeSetValue set : value.nodeLevel)
            for (float v : set.values) all[at++] = v;
        return all;
    }

    @Test
    public void twoTrianglesByHand() {
        // Each triangle: 3 of 7 links inside, degree sum 7 of 14: Q = 2 (3/7 - 1/4) = 5/14.
        for (Algorithms.MeasureValue value : new Algorithms.MeasureValue[] {
                 Algorithms.computeLouvain(undirected(6, TWO_TRIANGLES, null), null, "union", false),
                 Algorithms.computeNewman(undirected(6, TWO_TRIANGLES, null), "union", false)}) {
            assertArrayEquals(new float[] {1, 1, 1, 2, 2, 2}, values(value), 0f);
            assertTrue(value.isGraphLevel);
            assertEquals(5.0 / 14, value.graphLevel, 1e-6);
            assertEquals(null, value.errorMessage);
        }
    }

    @Test
    public void karateClubAgreesWithNetworkX() throws Exception {
        List<String> edges = Python.run("import networkx as nx\n"
                + "for a, b in nx.karate_club_graph().edges(): print(a, b)\n", "");
        int[][] pairs = new int[edges.size()][];
        for (int i = 0; i < pairs.length; ++i) {
            String[] parts = edges.get(i).split(" ");
            pairs[i] = new int[] {Integer.parseInt(parts[0]), Integer.parseInt(parts[1])};
        }
        MetaMatrix metaMatrix = undirected(34, pairs, null);
        for (Algorithms.MeasureValue value : new Algorithms.MeasureValue[] {
                 Algorithms.computeLouvain(metaMatrix, null, "union", false),
                 Algorithms.computeNewman(metaMatrix, "union", false)}) {
            float[] groups = values(value);
            StringBuilder input = new StringBuilder();
            for (float g : groups) input.append((int) g).append(' ');
            List<String> lines = Python.run("import sys, networkx as nx\n"
                    + "from networkx.algorithms.community import modularity\n"
                    + "g = [int(v) for v in sys.stdin.read().split()]\n"
                    + "groups = {}\n"
                    + "for node, c in enumerate(g): groups.setdefault(c, set()).add(node)\n"
                    + "print('q', repr(modularity(nx.karate_club_graph(), groups.values(), weight=None)))\n",
                    input.toString());
            assertEquals(Python.numbers(lines, "q")[0], value.graphLevel, 1e-6);
        }
    }

    @Test
    public void louvainClustersOnlyTheListedGraphs() {
        MetaMatrix metaMatrix = undirected(6, TWO_TRIANGLES, null);
        Nodeset task = metaMatrix.addNodeset(new Nodeset("task", "task"));
        task.addNode("t0");
        task.addNode("t1");
        Graph tt = metaMatrix.addGraph(new Graph("tt", task, task));
        tt.putEdge(0, 1, 1f);
        tt.putEdge(1, 0, 1f);
        Algorithms.MeasureValue one =
                Algorithms.computeLouvain(metaMatrix, new Graph[] {metaMatrix.findGraph("g")}, "union", false);
        assertEquals(1, one.nodeLevel.length);
        assertEquals("agent", one.nodeLevel[0].name);
        assertArrayEquals(new float[] {1, 1, 1, 2, 2, 2}, values(one), 0f);
        Algorithms.MeasureValue all = Algorithms.computeLouvain(metaMatrix, null, "union", false);
        assertEquals(2, all.nodeLevel.length);
        assertArrayEquals(new float[] {1, 1, 1, 2, 2, 2, 3, 3}, values(all), 0f);
    }

    @Test
    public void symmetrizeMethods() {
        // (0,1)=2, (1,0)=5, (1,2)=4. Intersect keeps only 0-1, leaving 2 alone. Union gives the path
        // 0-1-2 (weights 5, 4), where one group (Q = 0) beats {0,1},{2} (Q = 5/9 - (14/18)^2 - (4/18)^2 < 0).
        String[] methods = {"intersect", "INTERSECT", "Intersect", "union", "", "foo"};
        float[][] expected = {{1, 1, 2}, {1, 1, 2}, {1, 1, 2}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
        for (int i = 0; i < methods.length; ++i) {
            MetaMatrix metaMatrix = new MetaMatrix("m");
            Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
            for (String id : new String[] {"a", "b", "c"}) agent.addNode(id);
            Graph g = metaMatrix.addGraph(new Graph("g", agent, agent));
            g.putEdge(0, 1, 2f);
            g.putEdge(1, 0, 5f);
            g.putEdge(1, 2, 4f);
            assertArrayEquals(methods[i], expected[i],
                    values(Algorithms.computeLouvain(metaMatrix, null, methods[i], false)), 0f);
            assertArrayEquals(methods[i], expected[i], values(Algorithms.computeNewman(metaMatrix, methods[i], false)),
                    0f);
        }
    }

    @Test
    public void combineIsolates() {
        // Isolates at 0 and 4, triangles 1-2-3 and 5-6-7.
        MetaMatrix metaMatrix = undirected(8, new int[][] {{1, 2}, {2, 3}, {1, 3}, {5, 6}, {6, 7}, {5, 7}}, null);
        assertArrayEquals(new float[] {1, 2, 2, 2, 3, 4, 4, 4},
                values(Algorithms.computeNewman(metaMatrix, "union", false)), 0f);
        assertArrayEquals(new float[] {1, 2, 2, 2, 1, 3, 3, 3},
                values(Algorithms.computeNewman(metaMatrix, "union", true)), 0f);
        assertArrayEquals(new float[] {1, 2, 2, 2, 1, 3, 3, 3},
                values(Algorithms.computeLouvain(metaMatrix, null, "union", true)), 0f);
    }

    @Test
    public void nullArgumentsFailInTheAnswer() {
        Algorithms.MeasureValue value = Algorithms.computeLouvain(null, null, "union", false);
        assertFalse(value.success);
        assertEquals("Null MetaMatrix Java object passed to function.", value.errorMessage);
        value = Algorithms.computeNewman(undirected(3, new int[0][], null), null, false);
        assertFalse(value.success);
        assertEquals("Null symmetrizeMethod Java object passed to function.", value.errorMessage);
    }

    static OrgNode[] nodesAt(MetaMatrix metaMatrix, int... indices) {
        List<OrgNode> all = new ArrayList<>();
        for (Nodeset nodeset : metaMatrix.nodesetList()) all.addAll(nodeset.nodeList());
        OrgNode[] nodes = new OrgNode[indices.length];
        for (int i = 0; i < indices.length; ++i) nodes[i] = all.get(indices[i]);
        return nodes;
    }

    static void assertSameNodes(OrgNode[] expected, OrgNode[] actual) {
        assertEquals(expected.length, actual.length);
        for (int i = 0; i < expected.length; ++i) assertSame("join " + i, expected[i], actual[i]);
    }

    @Test
    public void newmanHistoryOfTwoTriangles() {
        MetaMatrix metaMatrix = undirected(6, TWO_TRIANGLES, null);
        Algorithms.HierarchicalClusters history = Algorithms.computeNewmanClusters(metaMatrix);
        assertTrue(history.errorMessage, history.success);
        assertEquals(null, history.errorMessage);
        assertArrayEquals(new int[] {0, 1, 2, 3, 4, 5}, history.initialGroupMembership);
        assertSameNodes(nodesAt(metaMatrix, 0, 1, 4, 3, 2), history.sourceJoinNodes);
        assertSameNodes(nodesAt(metaMatrix, 1, 2, 5, 5, 5), history.targetJoinNodes);
        assertArrayEquals(new int[] {1, 2, 3, 4, 5}, history.joinTime);
    }

    @Test
    public void aHistoryWithoutJoins() {
        Algorithms.HierarchicalClusters history = Algorithms.computeNewmanClusters(undirected(4, new int[0][], null));
        assertTrue(history.errorMessage, history.success);
        assertArrayEquals(new int[] {0, 1, 2, 3}, history.initialGroupMembership);
        assertEquals(0, history.sourceJoinNodes.length);
        assertEquals(0, history.targetJoinNodes.length);
        assertEquals(0, history.joinTime.length);
    }

    @Test
    public void girvanNewmanJoinsTheSplitsBack() {
        Algorithms.HierarchicalClusters history = Algorithms.computeGirvanNewmanClusters(undirected(6, TWO_TRIANGLES, null));
        assertTrue(history.errorMessage, history.success);
        assertEquals(6, history.initialGroupMembership.length);
        int joins = history.joinTime.length;
        assertTrue(joins > 0);
        // The components after the last split, plus one per join reversed, make the one component.
        int groups = new TreeSet<>(toList(history.initialGroupMembership)).size();
        assertEquals(1, groups - joins);
        for (int i = 0; i < joins; ++i) {
            assertNotNull(history.sourceJoinNodes[i]);
            assertNotNull(history.targetJoinNodes[i]);
        }
    }

    static List<Integer> toList(int[] values) {
        List<Integer> list = new ArrayList<>();
        for (int v : values) list.add(v);
        return list;
    }

    @Test
    public void johnsonNamesAndFailures() {
        MetaMatrix metaMatrix = undirected(4, new int[][] {{0, 1}, {1, 2}, {2, 3}}, new float[] {0.9f, 0.4f, 0.2f});
        for (String[] names : new String[][] {{"similarity", "singlelink"}, {"SIMILARITY", "CompleteLink"},
                 {"Dissimilarity", "averageLINK"}}) {
            Algorithms.HierarchicalClusters history = Algorithms.computeJohnsonClusters(metaMatrix, names[0], names[1]);
            assertTrue(history.errorMessage, history.success);
            assertEquals(3, history.joinTime.length);
        }
        // The mode is not read after a bad type: a null mode does not decide the message.
        Algorithms.HierarchicalClusters bad = Algorithms.computeJohnsonClusters(metaMatrix, "Foo", null);
        assertFalse(bad.success);
        assertEquals("Invalid Johnson type = Foo", bad.errorMessage);
        bad = Algorithms.computeJohnsonClusters(metaMatrix, "similarity", "Ward");
        assertEquals("Invalid Johnson mode = Ward", bad.errorMessage);
        bad = Algorithms.computeJohnsonClusters(metaMatrix, null, "singlelink");
        assertFalse(bad.success);
        assertEquals("Null jstring Java object passed to function getString", bad.errorMessage);
        bad = Algorithms.computeJohnsonClusters(null, "similarity", "singlelink");
        assertEquals("Null MetaMatrix Java object passed to function.", bad.errorMessage);
    }

    /** The members merged at each join, from the history's node pairs. */
    static List<TreeSet<Integer>> mergedSets(MetaMatrix metaMatrix, Algorithms.HierarchicalClusters history) {
        List<OrgNode> all = new ArrayList<>();
        for (Nodeset nodeset : metaMatrix.nodesetList()) all.addAll(nodeset.nodeList());
        int[] group = new int[all.size()];
        for (int i = 0; i < group.length; ++i) group[i] = i;
        List<TreeSet<Integer>> merged = new ArrayList<>();
        for (int j = 0; j < history.joinTime.length; ++j) {
            int a = group[all.indexOf(history.sourceJoinNodes[j])];
            int b = group[all.indexOf(history.targetJoinNodes[j])];
            TreeSet<Integer> members = new TreeSet<>();
            for (int i = 0; i < group.length; ++i)
                if (group[i] == a || group[i] == b) {
                    group[i] = b;
                    members.add(i);
                }
            merged.add(members);
        }
        return merged;
    }

    @Test
    public void johnsonSingleLinkAgreesWithSciPy() throws Exception {
        MetaMatrix metaMatrix = undirected(4, new int[][] {{0, 1}, {1, 2}, {2, 3}}, new float[] {0.9f, 0.4f, 0.2f});
        Algorithms.HierarchicalClusters history = Algorithms.computeJohnsonClusters(metaMatrix, "similarity",
                "singlelink");
        assertTrue(history.errorMessage, history.success);
        List<String> lines = Python.run("import numpy as np\n"
                + "from scipy.cluster.hierarchy import linkage\n"
                + "from scipy.spatial.distance import squareform\n"
                + "s = np.zeros((4, 4))\n"
                + "for i, j, v in [(0, 1, 0.9), (1, 2, 0.4), (2, 3, 0.2)]: s[i, j] = s[j, i] = v\n"
                + "d = 1 - s\n"
                + "np.fill_diagonal(d, 0)\n"
                + "z = linkage(squareform(d), 'single')\n"
                + "members = {i: [i] for i in range(4)}\n"
                + "for k, row in enumerate(z):\n"
                + "    m = sorted(members[int(row[0])] + members[int(row[1])])\n"
                + "    members[4 + k] = m\n"
                + "    print('join', *m)\n",
                "");
        List<TreeSet<Integer>> expected = new ArrayList<>();
        for (String line : lines) {
            TreeSet<Integer> set = new TreeSet<>();
            for (String part : line.substring(5).split(" ")) set.add(Integer.parseInt(part));
            expected.add(set);
        }
        assertEquals(expected, mergedSets(metaMatrix, history));
    }

    @Test
    public void concorJoinsAscendByLevel() {
        Random random = new Random(55L);
        List<int[]> pairs = new ArrayList<>();
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < i; ++j)
                if (random.nextInt(3) == 0) pairs.add(new int[] {i, j});
        MetaMatrix metaMatrix = undirected(12, pairs.toArray(new int[0][]), null);
        for (boolean[] flags : new boolean[][] {{true, true}, {true, false}, {false, true}}) {
            Algorithms.HierarchicalClusters history = Algorithms.computeConcorClusters(metaMatrix, flags[0], flags[1]);
            assertTrue(history.errorMessage, history.success);
            assertEquals(12, history.initialGroupMembership.length);
            assertTrue(history.joinTime.length > 0);
            int[] sorted = history.joinTime.clone();
            Arrays.sort(sorted);
            assertArrayEquals(sorted, history.joinTime);
            // The final groups are numbered from 1.
            assertEquals(1, Arrays.stream(history.initialGroupMembership).min().getAsInt());
        }
        Algorithms.HierarchicalClusters empty = Algorithms.computeConcorClusters(new MetaMatrix("empty"), true, true);
        assertFalse(empty.success);
        assertEquals("Could not compute Concor algorithm.", empty.errorMessage);
    }

    @Test
    public void aLargeNewmanHistoryStaysWithinItsFrames() {
        Random random = new Random(2000L);
        int n = 2000;
        TreeSet<Long> seen = new TreeSet<>();
        List<int[]> pairs = new ArrayList<>();
        while (pairs.size() < 5000) {
            int a = random.nextInt(n);
            int b = random.nextInt(n);
            if (a == b || !seen.add((long) Math.min(a, b) * n + Math.max(a, b))) continue;
            pairs.add(new int[] {a, b});
        }
        // 5,000 pairs in both directions: 10,000 links.
        MetaMatrix metaMatrix = undirected(n, pairs.toArray(new int[0][]), null);
        Algorithms.HierarchicalClusters history = Algorithms.computeNewmanClusters(metaMatrix);
        assertTrue(history.errorMessage, history.success);
        assertEquals(n, history.initialGroupMembership.length);
        assertTrue(history.joinTime.length > 1000);
        for (int i = 0; i < history.joinTime.length; ++i) {
            assertNotNull(history.sourceJoinNodes[i]);
            assertEquals(i + 1, history.joinTime[i]);
        }
    }
}
