package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.TreeMap;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;

/** Similarity and distance graphs between the nodes of a host graph. */
public class DyadMeasureTest {
    @Before
    public void reset() {
        Calls.reset();
    }

    static Graph bimodal(int rows, int columns, boolean selfLoops) {
        MetaMatrix metaMatrix = new MetaMatrix("in");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int i = 0; i < rows; ++i) agent.addNode("a" + i);
        Nodeset knowledge = metaMatrix.addNodeset(new Nodeset("knowledge", "knowledge"));
        for (int i = 0; i < columns; ++i) knowledge.addNode("k" + i);
        Graph graph = metaMatrix.addGraph(new Graph("agent x knowledge", agent, knowledge));
        graph.allowSelfLoops = selfLoops;
        return graph;
    }

    static Graph unimodal(int n, boolean directed) {
        MetaMatrix metaMatrix = new MetaMatrix("in");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int i = 0; i < n; ++i) agent.addNode("a" + i);
        Graph graph = metaMatrix.addGraph(new Graph("agent x agent", agent, agent));
        graph.symmetric = !directed;
        graph.allowSelfLoops = false;
        return graph;
    }

    /** Rows {0, 1}, {1, 2}, {2}. */
    static Graph threeByThree() {
        Graph graph = bimodal(3, 3, true);
        graph.binary = true;
        int[][] rows = {{0, 1}, {1, 2}, {2}};
        for (int r = 0; r < rows.length; ++r)
            for (int c : rows[r]) graph.putEdge(r, c, 1f);
        return graph;
    }

    static String[] parameters(String measure, boolean rows, boolean weights, String... more) {
        List<String> items = new ArrayList<>(Arrays.asList("measureName", measure, "isCompareRows",
                String.valueOf(rows), "useEdgeWeights", String.valueOf(weights)));
        items.addAll(Arrays.asList(more));
        return items.toArray(new String[0]);
    }

    /** "row,column" to value. */
    static Map<String, Float> edges(Graph graph) {
        Map<String, Float> edges = new TreeMap<>();
        for (Edge edge : graph.allEdges()) edges.put(edge.getRow() + "," + edge.getColumn(), edge.getValue());
        return edges;
    }

    static Graph dyad(Graph input, String[] parameters) {
        MetaMatrix output = new MetaMatrix("out");
        Graph graph = Measures.computeDyadMeasure(input, parameters, "dyads", output);
        assertNotNull("the call failed", graph);
        assertEquals(graph, output.findGraph("dyads"));
        return graph;
    }

    @Test
    public void jaccardCosineAndCorrelationSimilarityByHand() {
        // Rows {0,1}, {1,2}, {2}: a(0,1) = 1, a(1,2) = 1, a(0,2) = 0; d = 2, 2, 1.
        Graph jaccard = dyad(threeByThree(), parameters("jaccardSimilarity", true, false, "isFullyDense", "true"));
        Map<String, Float> e = edges(jaccard);
        assertEquals(4, e.size());
        assertEquals(1.0 / 3, e.get("0,1"), 1e-6);
        assertEquals(1.0 / 3, e.get("1,0"), 1e-6);
        assertEquals(0.5, e.get("1,2"), 1e-6);
        assertEquals(0.5, e.get("2,1"), 1e-6);
        assertTrue(jaccard.symmetric);
        assertEquals("agent", jaccard.getSourceNodeset().getIdQuietly());
        assertEquals("agent", jaccard.getTargetNodeset().getIdQuietly());

        Map<String, Float> cosine = edges(dyad(threeByThree(),
                parameters("correlationCosineSimilarity", true, false, "isFullyDense", "true")));
        assertEquals(0.5, cosine.get("0,1"), 1e-6);
        assertEquals(Math.sqrt(0.5), cosine.get("1,2"), 1e-6);
        assertNull(cosine.get("0,2"));

        assertEquals(e, edges(dyad(threeByThree(),
                parameters("correlationSimilarity", true, false, "isFullyDense", "true"))));
    }

    @Test
    public void allPairsAgreeWithNumPyAndSciPy() throws Exception {
        Random random = new Random(20261217L);
        int n = 8;
        int m = 12;
        StringBuilder matrix = new StringBuilder();
        Graph graph = bimodal(n, m, true);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < m; ++c) {
                int value = random.nextInt(3) == 0 ? 1 + random.nextInt(5) : 0;
                if (value != 0) graph.putEdge(r, c, value);
                matrix.append(value).append(c + 1 < m ? " " : "\n");
            }
        }
        List<String> lines = Python.run(
                "import sys, numpy as np\n"
                + "from scipy.spatial import distance\n"
                + "X = np.loadtxt(sys.stdin, ndmin=2)\n"
                + "B = X != 0\n"
                + "n = X.shape[0]\n"
                + "P = np.corrcoef(X)\n"
                + "def emit(name, f):\n"
                + "    print(name, ' '.join(repr(float(f(j, k))) for j in range(n) for k in range(n)))\n"
                + "emit('euclideanDistance', lambda j, k: distance.euclidean(X[j], X[k]))\n"
                + "emit('dotProduct', lambda j, k: np.dot(X[j], X[k]))\n"
                + "emit('correlationPearson', lambda j, k: P[j, k])\n"
                + "emit('jaccardSimilarity', lambda j, k: 1 - distance.jaccard(B[j], B[k]))\n"
                + "emit('correlationCosineSimilarity', lambda j, k: 1 - distance.cosine(B[j], B[k]))\n",
                matrix.toString());
        for (String measure : new String[] {"euclideanDistance", "dotProduct", "correlationPearson",
                "jaccardSimilarity", "correlationCosineSimilarity"}) {
            double[] expected = Python.numbers(lines, measure);
            Map<String, Float> e = edges(dyad(graph, parameters(measure, true, true, "isFullyDense", "true")));
            int kept = 0;
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    Float value = e.get(j + "," + k);
                    double reference = expected[j * n + k];
                    if (j == k || Math.abs(reference) < 1e-12) {
                        assertNull(measure + " " + j + "," + k, value);
                        continue;
                    }
                    assertNotNull(measure + " " + j + "," + k, value);
                    assertEquals(measure + " " + j + "," + k, reference, value, 1e-6 * Math.max(1, Math.abs(reference)));
                    ++kept;
                }
            assertTrue(measure, kept > 0);
        }
    }

    @Test
    public void geodesicDistanceEqualsNetworkX() throws Exception {
        int[][] arcs = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 3}};
        Graph graph = unimodal(5, true);
        StringBuilder text = new StringBuilder();
        for (int[] arc : arcs) {
            graph.putEdge(arc[0], arc[1], 1f);
            text.append(arc[0]).append(' ').append(arc[1]).append('\n');
        }
        List<String> lines = Python.run(
                "import sys, networkx as nx\n"
                + "G = nx.DiGraph(); G.add_nodes_from(range(5))\n"
                + "G.add_edges_from(tuple(map(int, l.split())) for l in sys.stdin if l.strip())\n"
                + "d = dict(nx.all_pairs_shortest_path_length(G))\n"
                + "print('geodesic', ' '.join(repr(float(d[j].get(k, 0))) for j in range(5) for k in range(5)))\n",
                text.toString());
        double[] expected = Python.numbers(lines, "geodesic");
        Graph out = dyad(graph, parameters("geodesicDistance", true, false, "isFullyDense", "true"));
        assertFalse(out.symmetric);
        Map<String, Float> e = edges(out);
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 5; ++k) {
                Float value = e.get(j + "," + k);
                if (j == k || expected[j * 5 + k] == 0) assertNull(j + "," + k, value);
                else assertEquals(j + "," + k, expected[j * 5 + k], value, 0);
            }
    }

    @Test
    public void pairSelectionModes() {
        // Rows as points on a line: 0, 1, 3, 7 (one column each of values 1, 2, 4, 8 relative to row 0).
        Graph line = bimodal(4, 1, true);
        float[] x = {1, 2, 4, 8};
        for (int r = 0; r < 4; ++r) line.putEdge(r, 0, x[r]);
        // k-best keeps the two largest distances per node: the two farthest nodes.
        Map<String, Float> farthest = edges(dyad(line, parameters("euclideanDistance", true, true,
                "kNearestNeighbors", "2")));
        assertEquals(new java.util.TreeSet<>(Arrays.asList("0,2", "0,3", "1,2", "1,3", "2,0", "2,3", "3,0", "3,1")),
                farthest.keySet());
        assertEquals(7f, farthest.get("0,3"), 0);

        // A radius keeps values of at most the radius, similarities included: (0,1) = 1/3 and (1,2) = 1/2.
        Map<String, Float> radius = edges(dyad(threeByThree(), parameters("jaccardSimilarity", true, false,
                "radiusNearestNeighbors", "0.4")));
        assertEquals(new java.util.TreeSet<>(Arrays.asList("0,1", "1,0")), radius.keySet());

        // Both all pairs and k: every pair.
        assertEquals(12, edges(dyad(line, parameters("euclideanDistance", true, true, "isFullyDense", "true",
                "kNearestNeighbors", "1"))).size());

        // Top-valued: dot products 2, 4, 8, 8, 16, 32 -> the two largest are (3,2) = 32 and (3,1) = 16.
        Map<String, Float> top = edges(dyad(line, parameters("dotProduct", true, true, "topValuedEdges", "2")));
        assertEquals(new java.util.TreeSet<>(Arrays.asList("1,3", "2,3", "3,1", "3,2")), top.keySet());
        assertEquals(32f, top.get("2,3"), 0);
        // Ignored for other measures: no mode applies, no edges.
        assertTrue(edges(dyad(line, parameters("euclideanDistance", true, true, "topValuedEdges", "2"))).isEmpty());
        // A negative k keeps every offered value.
        assertEquals(12, edges(dyad(line, parameters("euclideanDistance", true, true,
                "kNearestNeighbors", "-1"))).size());
    }

    @Test
    public void expertiseIsDirectedAndAFullRowGivesNoEdges() {
        Graph graph = bimodal(3, 3, true);
        for (int c = 0; c < 3; ++c) graph.putEdge(0, c, 1f);
        graph.putEdge(1, 0, 1f);
        graph.putEdge(2, 1, 1f);
        graph.putEdge(2, 2, 1f);
        Graph out = dyad(graph, parameters("correlationExpertise", true, false, "isFullyDense", "true"));
        assertFalse(out.symmetric);
        Map<String, Float> e = edges(out);
        for (String key : e.keySet()) assertFalse(key, key.startsWith("0,"));
        // (1,0): (d0 - a) / (m - d1) = (3 - 1) / (3 - 1) = 1; (1,2): (2 - 0) / 2 = 1; (2,0): (3 - 2) / (3 - 2) = 1;
        // (2,1): (1 - 0) / 1 = 1.
        assertEquals(new java.util.TreeSet<>(Arrays.asList("1,0", "1,2", "2,0", "2,1")), e.keySet());
    }

    @Test
    public void comparingColumnsGivesAGraphOverTheTargetNodeSet() {
        Graph graph = bimodal(3, 5, true);
        graph.putEdge(0, 0, 1f);
        graph.putEdge(0, 1, 1f);
        graph.putEdge(1, 1, 1f);
        Graph out = dyad(graph, parameters("jaccardSimilarity", false, false, "isFullyDense", "true"));
        assertEquals("knowledge", out.getSourceNodeset().getIdQuietly());
        assertEquals("knowledge", out.getTargetNodeset().getIdQuietly());
        assertEquals(5, out.getRowCount());
        assertEquals(5, out.getColumnCount());
        // Columns 0 = {0}, 1 = {0, 1}: Jaccard 1/2.
        assertEquals(0.5f, edges(out).get("0,1"), 1e-6);
    }

    @Test
    public void refusalsAnswerNullAndLeaveTheOutputAlone() {
        Graph input = threeByThree();
        String[] good = parameters("jaccardSimilarity", true, false, "isFullyDense", "true");
        for (String id : new String[] {"AGENT X KNOWLEDGE", ""}) {
            MetaMatrix output = new MetaMatrix("out");
            assertNull(id, Measures.computeDyadMeasure(input, good, id, output));
            assertTrue(output.graphList().isEmpty());
            assertTrue(output.nodesetList().isEmpty());
        }
        for (String missing : new String[] {"measureName", "isCompareRows", "useEdgeWeights"}) {
            List<String> items = new ArrayList<>(Arrays.asList(good));
            int at = items.indexOf(missing);
            items.remove(at);
            items.remove(at);
            MetaMatrix output = new MetaMatrix("out");
            assertNull(missing, Measures.computeDyadMeasure(input, items.toArray(new String[0]), "dyads", output));
            assertTrue(output.graphList().isEmpty());
        }
        assertNull(Measures.computeDyadMeasure(input, null, "dyads", new MetaMatrix("out")));
        assertNull(Measures.computeDyadMeasure(null, good, "dyads", new MetaMatrix("out")));
        assertNull(Measures.computeDyadMeasure(input, good, null, new MetaMatrix("out")));
        assertNull(Measures.computeDyadMeasure(input, good, "dyads", null));
        // An unknown measure is no error: the graph comes without edges.
        Graph empty = dyad(input, parameters("noSuchMeasure", true, false, "isFullyDense", "true"));
        assertTrue(empty.allEdges().isEmpty());
    }
}
