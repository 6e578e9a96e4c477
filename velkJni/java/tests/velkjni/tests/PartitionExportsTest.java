package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Random;
import java.util.Set;
import java.util.TreeSet;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.GraphGeneration;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;
import velkjni.standin.NodeValue;
import velkjni.standin.PropertyIdentity;

/** Partitions, cliques and fuzzy groups of host meta-matrices. */
public class PartitionExportsTest {
    @Before
    public void reset() {
        Calls.reset();
    }

    static MetaMatrix undirected(int n, int[][] pairs) {
        return ClusteringExportsTest.undirected(n, pairs, null);
    }

    static float[] values(Algorithms.MeasureValue value) {
        return ClusteringExportsTest.values(value);
    }

    static void assertFails(Algorithms.MeasureValue value, String message) {
        assertFalse(value.success);
        assertEquals(message, value.errorMessage);
    }

    @Test
    public void concorLevels() {
        MetaMatrix metaMatrix = undirected(6, ClusteringExportsTest.TWO_TRIANGLES);
        Algorithms.MeasureValue none = Algorithms.computeConcor(metaMatrix, 0);
        assertArrayEquals(new float[] {1, 1, 1, 1, 1, 1}, values(none), 0f);
        assertFalse(none.isGraphLevel);
        assertEquals(6, values(Algorithms.computeConcor(metaMatrix, 2)).length);
        assertFails(Algorithms.computeConcor(metaMatrix, -1),
                "Parameter levels has value -1 and is less than the lower bound 0");
        assertFails(Algorithms.computeConcor(null, 1), "Null MetaMatrix Java object passed to function.");
    }

    @Test
    public void kmeansNames() {
        MetaMatrix metaMatrix = undirected(6, ClusteringExportsTest.TWO_TRIANGLES);
        String[] types = {"randomCluster", "RANDOMDATA", "Determinate", "plusplus"};
        String[] methods = {"euclidean", "kldivergence", "ANGLENORM"};
        for (String type : types)
            for (String method : methods) {
                float[] groups = values(Algorithms.computeKMeans(metaMatrix, type, method, 2, 0f, new String[0]));
                assertEquals(6, groups.length);
                for (float g : groups) assertTrue(type + " " + method, g == 1 || g == 2);
                assertEquals(1f, groups[0], 0f);
            }
        assertFails(Algorithms.computeKMeans(metaMatrix, "randomData", "euclidean ", 2, 0f, new String[0]),
                "Invalid KMeans cluster method = euclidean ");
        assertFails(Algorithms.computeKMeans(metaMatrix, "Random", "euclidean", 2, 0f, new String[0]),
                "Invalid KMeans initialize type = Random");
        assertFails(Algorithms.computeKMeans(metaMatrix, "randomData", "euclidean", 6, 0f, new String[0]),
                "K-Means clustering error: # of centers greater than available nodes.");
        assertFails(Algorithms.computeKMeans(metaMatrix, "randomData", "euclidean", 2, 0f, null),
                "Null attributeIds Java object passed to function.");
        assertFails(Algorithms.computeKMeans(metaMatrix, "randomData", "euclidean", 2, 0f, new String[] {null}),
                "Null jstring Java object passed to function getString");
    }

    @Test
    public void kmeansReadsTheNamedAttributes() {
        // The links join 0 with 3, 1 with 4, 2 with 5; the attribute x splits 0-2 from 3-5. With the
        // attribute weight 1 only x counts.
        MetaMatrix metaMatrix = undirected(6, new int[][] {{0, 3}, {1, 4}, {2, 5}});
        Nodeset agent = metaMatrix.findNodeset("agent");
        agent.nodeAttributeIdentities.add(new PropertyIdentity("x", "number", true));
        float[] x = {0, 0, 0, 10, 10, 10};
        for (int i = 0; i < x.length; ++i) agent.valuesOf("x").add(new NodeValue(i, x[i]));
        for (int run = 0; run < 5; ++run)
            assertArrayEquals(new float[] {1, 1, 1, 2, 2, 2},
                    values(Algorithms.computeKMeans(metaMatrix, "determinate", "euclidean", 2, 1f, new String[] {"X"})),
                    0f);
    }

    @Test
    public void components() {
        // Pairs 0-1, 2-3, 5-6 and the isolates 4 and 7.
        MetaMatrix metaMatrix = undirected(8, new int[][] {{0, 1}, {2, 3}, {5, 6}});
        Algorithms.MeasureValue plain = Algorithms.computeComponents(metaMatrix, false);
        assertArrayEquals(new float[] {0, 0, 1, 1, 2, 3, 3, 4}, values(plain), 0f);
        assertEquals(5f, plain.graphLevel, 0f);
        Algorithms.MeasureValue combined = Algorithms.computeComponents(metaMatrix, true);
        float[] groups = values(combined);
        assertEquals(5f, combined.graphLevel, 0f);
        assertEquals(groups[4], groups[7], 0f);
        Set<Float> carried = new HashSet<>();
        for (float g : groups) carried.add(g);
        int unused = 0;
        for (int c = 0; c < 5; ++c)
            if (!carried.contains((float) c)) ++unused;
        assertEquals(1, unused);
        assertFails(Algorithms.computeComponents(null, true), "Null MetaMatrix Java object passed to function.");
    }

    @Test
    public void denseSubgraphs() {
        // Two 4-cliques and two loose nodes (8, 9) hanging off one link each.
        List<int[]> pairs = new ArrayList<>();
        for (int base : new int[] {0, 4})
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < i; ++j) pairs.add(new int[] {base + i, base + j});
        pairs.add(new int[] {3, 8});
        pairs.add(new int[] {7, 9});
        int[][] links = pairs.toArray(new int[0][]);
        float[] unit = new float[links.length];
        float[] doubled = new float[links.length];
        for (int i = 0; i < links.length; ++i) {
            unit[i] = 1f;
            doubled[i] = 2f * (1 + i % 3);
        }
        float[] groups = values(Algorithms.computeDenseSubgraphs(ClusteringExportsTest.undirected(10, links, unit), 4, 0.9));
        assertEquals(-1f, groups[8], 0f);
        assertEquals(-1f, groups[9], 0f);
        for (int i = 1; i < 4; ++i) assertEquals(groups[0], groups[i], 0f);
        for (int i = 5; i < 8; ++i) assertEquals(groups[4], groups[i], 0f);
        assertNotEquals(groups[0], groups[4], 0f);
        assertTrue(groups[0] >= 1 && groups[4] >= 1);
        assertArrayEquals(groups,
                values(Algorithms.computeDenseSubgraphs(ClusteringExportsTest.undirected(10, links, doubled), 4, 0.9)),
                0f);
    }

    /** a, b, c in a triangle, d hanging off c; each link stored in one direction only. */
    static MetaMatrix triangleAndPendant() {
        MetaMatrix metaMatrix = new MetaMatrix("m");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String id : new String[] {"a", "b", "c", "d"}) agent.addNode(id);
        Graph g = metaMatrix.addGraph(new Graph("g", agent, agent));
        g.putEdge(0, 1, 1f);
        g.putEdge(1, 2, 1f);
        g.putEdge(2, 0, 1f);
        g.putEdge(3, 2, 1f);
        return metaMatrix;
    }

    static Set<List<Integer>> rows(GraphGeneration.BoolGraph graph) {
        assertTrue(graph.errorMessage, graph.success);
        assertEquals(graph.rows, graph.edges.length);
        Set<List<Integer>> rows = new HashSet<>();
        for (int[] row : graph.edges) {
            assertNotNull(row);
            List<Integer> members = new ArrayList<>();
            for (int v : row) members.add(v);
            rows.add(members);
        }
        return rows;
    }

    @Test
    public void cliquesOfATriangleWithAPendant() {
        MetaMatrix metaMatrix = triangleAndPendant();
        GraphGeneration.BoolGraph three = Algorithms.computeCliques(metaMatrix, 3);
        assertEquals(1, three.rows);
        assertEquals(4, three.cols);
        assertArrayEquals(new int[] {0, 1, 2}, three.edges[0]);
        assertEquals(null, three.errorMessage);
        Set<List<Integer>> both = Set.of(List.of(0, 1, 2), List.of(2, 3));
        for (int minimum : new int[] {2, 1, 0}) {
            GraphGeneration.BoolGraph graph = Algorithms.computeCliques(metaMatrix, minimum);
            assertEquals(2, graph.rows);
            assertEquals(both, rows(graph));
        }
        GraphGeneration.BoolGraph negative = Algorithms.computeCliques(metaMatrix, -1);
        assertTrue(negative.success);
        assertEquals(0, negative.rows);
        assertEquals(0, negative.edges.length);
    }

    @Test
    public void cliqueFailures() {
        MetaMatrix one = new MetaMatrix("one");
        one.addNodeset(new Nodeset("agent", "agent")).addNode("a");
        for (MetaMatrix metaMatrix : new MetaMatrix[] {one, new MetaMatrix("none")}) {
            GraphGeneration.BoolGraph graph = Algorithms.computeCliques(metaMatrix, 2);
            assertFalse(graph.success);
            assertEquals("Could not compute Clique algorithm.", graph.errorMessage);
        }
        GraphGeneration.BoolGraph graph = Algorithms.computeCliques(null, 2);
        assertFalse(graph.success);
        assertEquals("Null MetaMatrix Java object passed to function.", graph.errorMessage);
    }

    @Test
    public void cliquesAgreeWithNetworkX() throws Exception {
        Random random = new Random(30L);
        List<int[]> pairs = new ArrayList<>();
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < i; ++j)
                if (random.nextInt(4) == 0) {
                    pairs.add(new int[] {i, j});
                    text.append(i).append(' ').append(j).append('\n');
                }
        List<String> lines = Python.run("import sys, networkx as nx\n"
                + "g = nx.Graph()\n"
                + "g.add_nodes_from(range(30))\n"
                + "g.add_edges_from(tuple(map(int, l.split())) for l in sys.stdin if l.strip())\n"
                + "for c in nx.find_cliques(g):\n"
                + "    if len(c) >= 2: print('clique', *sorted(c))\n",
                text.toString());
        Set<List<Integer>> expected = new HashSet<>();
        for (String line : lines) {
            List<Integer> members = new ArrayList<>();
            for (String part : line.substring(7).split(" ")) members.add(Integer.parseInt(part));
            expected.add(members);
        }
        GraphGeneration.BoolGraph graph = Algorithms.computeCliques(undirected(30, pairs.toArray(new int[0][])), 2);
        assertEquals(expected.size(), graph.rows);
        assertEquals(expected, rows(graph));
    }

    @Test
    public void manyCliqueRowsAreWrittenInChunks() {
        int[][] pairs = new int[250][];
        for (int i = 0; i < 250; ++i) pairs[i] = new int[] {2 * i, 2 * i + 1};
        GraphGeneration.BoolGraph graph = Algorithms.computeCliques(undirected(500, pairs), 2);
        assertEquals(250, graph.rows);
        assertEquals(500, graph.cols);
        Set<List<Integer>> rows = rows(graph);
        for (int i = 0; i < 250; ++i) assertTrue(rows.contains(List.of(2 * i, 2 * i + 1)));
    }

    /** Node set id "Agent" of type "agent", a graph "friends" over it. */
    static MetaMatrix agents() {
        MetaMatrix metaMatrix = new MetaMatrix("fog");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("Agent", "agent"));
        for (int i = 0; i < 8; ++i) agent.addNode("a" + i);
        Graph g = metaMatrix.addGraph(new Graph("friends", agent, agent));
        int[][] pairs = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {5, 7}};
        for (int[] p : pairs) {
            g.putEdge(p[0], p[1], 1f);
            g.putEdge(p[1], p[0], 1f);
        }
        return metaMatrix;
    }

    static Set<String> graphIds(MetaMatrix metaMatrix) {
        Set<String> ids = new TreeSet<>();
        for (Graph g : metaMatrix.graphList()) ids.add(g.getIdQuietly());
        return ids;
    }

    @Test
    public void fogGroupsAreWrittenIntoTheMetaMatrix() {
        MetaMatrix metaMatrix = agents();
        for (int run = 0; run < 2; ++run) {
            Algorithms.computeFogGroups(metaMatrix, metaMatrix.findGraph("friends"), 3, 3);
            assertEquals(Set.of("friends", "FOG Groups x FOG Groups", "FOG Groups x agent"), graphIds(metaMatrix));
            Nodeset groups = metaMatrix.findNodeset("FOG Groups");
            assertNotNull(groups);
            assertEquals("FOG Groups", groups.getTypeQuietly());
            assertTrue(groups.nodeList().size() > 0);
            for (String attribute : new String[] {"support", "gain"}) {
                assertEquals("number", groups.nodeAttributeIdentity(attribute).type);
                Set<Integer> carried = new HashSet<>();
                for (NodeValue value : groups.valuesOf(attribute)) carried.add(value.node);
                assertEquals(attribute, groups.nodeList().size(), carried.size());
            }
            Graph membership = metaMatrix.findGraph("FOG Groups x agent");
            assertEquals("Agent", membership.targetQuietly().getIdQuietly());
        }
    }

    @Test
    public void aNullFogGraphLeavesTheMetaMatrixAlone() {
        MetaMatrix metaMatrix = agents();
        String before = metaMatrix.describe();
        Algorithms.computeFogGroups(metaMatrix, null, 3, 3);
        assertEquals(before, metaMatrix.describe());
        assertEquals(Set.of("friends"), graphIds(metaMatrix));
    }

    @Test
    public void aThrowingReaderReachesEveryFailureChannel() {
        MetaMatrix metaMatrix = undirected(6, ClusteringExportsTest.TWO_TRIANGLES);
        String text = "stand-in told to throw";
        Calls.throwOn("MetaMatrixMarshaller.getNodeIds", text);
        List<Object> answers = new ArrayList<>();
        answers.add(Algorithms.computeLouvain(metaMatrix, null, "union", false));
        answers.add(Algorithms.computeNewman(metaMatrix, "union", false));
        answers.add(Algorithms.computeConcor(metaMatrix, 1));
        answers.add(Algorithms.computeKMeans(metaMatrix, "randomData", "euclidean", 2, 0f, new String[0]));
        answers.add(Algorithms.computeKMeans(metaMatrix, "randomData", "euclidean", 2, 0.5f, new String[] {"x"}));
        answers.add(Algorithms.computeComponents(metaMatrix, false));
        answers.add(Algorithms.computeDenseSubgraphs(metaMatrix, 3, 0.5));
        for (Object answer : answers) {
            Algorithms.MeasureValue value = (Algorithms.MeasureValue) answer;
            assertFalse(value.success);
            assertTrue(value.errorMessage, value.errorMessage.contains(text));
        }
        for (Algorithms.HierarchicalClusters history : new Algorithms.HierarchicalClusters[] {
                 Algorithms.computeNewmanClusters(metaMatrix), Algorithms.computeGirvanNewmanClusters(metaMatrix),
                 Algorithms.computeConcorClusters(metaMatrix, true, true),
                 Algorithms.computeJohnsonClusters(metaMatrix, "similarity", "singlelink")}) {
            assertFalse(history.success);
            assertTrue(history.errorMessage, history.errorMessage.contains(text));
        }
        GraphGeneration.BoolGraph cliques = Algorithms.computeCliques(metaMatrix, 2);
        assertFalse(cliques.success);
        assertTrue(cliques.errorMessage, cliques.errorMessage.contains(text));
        MetaMatrix fog = agents();
        String before = fog.describe();
        Algorithms.computeFogGroups(fog, fog.findGraph("friends"), 3, 3);
        assertEquals(before, fog.describe());

        // The join nodes are fetched as the joins are written.
        Calls.reset();
        Calls.throwOn("Nodeset.getNode", text);
        Algorithms.HierarchicalClusters history = Algorithms.computeNewmanClusters(metaMatrix);
        assertFalse(history.success);
        assertTrue(history.errorMessage, history.errorMessage.contains(text));
        assertArrayEquals(new int[] {0, 1, 2, 3, 4, 5}, history.initialGroupMembership);
    }
}
