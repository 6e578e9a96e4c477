package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.List;
import java.util.Random;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;
import velkjni.standin.NodeValue;
import velkjni.standin.PropertyIdentity;

/** Moran's I and Geary's C of host networks, and the distance between two host graphs. */
public class SpatialAndDistanceTest {
    @Before
    public void reset() {
        Calls.reset();
    }

    /** n agents with the number attribute "x"; the square graph "w" and a rectangular graph "r". */
    static MetaMatrix withValues(float[] x) {
        MetaMatrix metaMatrix = new MetaMatrix("spatial");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        agent.nodeAttributeIdentities.add(new PropertyIdentity("x", "number", true));
        for (int i = 0; i < x.length; ++i) {
            agent.addNode("n" + i);
            agent.valuesOf("x").add(new NodeValue(i, x[i]));
        }
        Nodeset place = metaMatrix.addNodeset(new Nodeset("place", "location"));
        place.addNode("p0");
        Graph w = metaMatrix.addGraph(new Graph("w", agent, agent));
        w.allowSelfLoops = false;
        w.symmetric = true;
        Graph r = metaMatrix.addGraph(new Graph("r", agent, place));
        r.putEdge(0, 0, 1f);
        return metaMatrix;
    }

    static void assertSuccess(Algorithms.Result[] results, double moranI, double gearyC, double tolerance) {
        assertEquals(2, results.length);
        assertTrue(results[0].errorMessage, results[0].success);
        assertTrue(results[1].errorMessage, results[1].success);
        assertEquals(moranI, results[0].returnValue, tolerance);
        assertEquals(gearyC, results[1].returnValue, tolerance);
    }

    static void assertFailure(Algorithms.Result[] results, String message) {
        assertEquals(2, results.length);
        for (Algorithms.Result result : results) {
            assertFalse(result.success);
            assertEquals(message, result.errorMessage);
        }
    }

    @Test
    public void thePathOfFourByHand() {
        MetaMatrix metaMatrix = withValues(new float[] {1, 2, 3, 4});
        Graph w = metaMatrix.findGraph("w");
        for (int i = 0; i < 3; ++i) {
            w.putEdge(i, i + 1, 1f);
            w.putEdge(i + 1, i, 1f);
        }
        // z = -1.5, -0.5, 0.5, 1.5; z'z = 5; S0 = 6; z'Wz = 2.5; sum w (xi - xj)^2 = 6.
        // I = 4/6 * 2.5/5 = 1/3; C = 3/12 * 6/5 = 0.3.
        assertSuccess(Measures.gearyMoranAnalysis(metaMatrix, "w", "x", null, null), 1.0 / 3, 0.3, 1e-6);
        // The attribute wins: the graph-id array naming no graph is not read.
        assertSuccess(Measures.gearyMoranAnalysis(metaMatrix, "w", "x", new String[] {"no such graph"}, null),
                1.0 / 3, 0.3, 1e-6);
    }

    @Test
    public void aRandomWeightedGraphEqualsTheTextbookForms() throws Exception {
        Random random = new Random(54L);
        int n = 9;
        float[] x = new float[n];
        for (int i = 0; i < n; ++i) x[i] = random.nextInt(20) - 5;
        MetaMatrix metaMatrix = withValues(x);
        Graph w = metaMatrix.findGraph("w");
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < n; ++i) text.append(x[i]).append(i + 1 < n ? " " : "\n");
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j) {
                if (random.nextInt(2) == 0) continue;
                int value = 1 + random.nextInt(4);
                w.putEdge(i, j, value);
                w.putEdge(j, i, value);
                text.append(i).append(' ').append(j).append(' ').append(value).append('\n');
            }
        List<String> lines = Python.run(
                "import sys, numpy as np\n"
                + "rows = [l.split() for l in sys.stdin if l.strip()]\n"
                + "x = np.array([float(v) for v in rows[0]]); n = len(x)\n"
                + "W = np.zeros((n, n))\n"
                + "for i, j, v in rows[1:]:\n"
                + "    W[int(i), int(j)] = W[int(j), int(i)] = float(v)\n"
                + "z = x - x.mean(); S0 = W.sum()\n"
                + "I = n / S0 * (z @ W @ z) / (z @ z)\n"
                + "C = (n - 1) / (2 * S0) * (W * (x[:, None] - x[None, :]) ** 2).sum() / (z @ z)\n"
                + "print('values', repr(I), repr(C))\n",
                text.toString());
        double[] expected = Python.numbers(lines, "values");
        assertSuccess(Measures.gearyMoranAnalysis(metaMatrix, "w", "x", null, null), expected[0], expected[1], 1e-5);

        // The file source: one value per node, read from the path given.
        File file = File.createTempFile("values", ".txt");
        try {
            StringBuilder values = new StringBuilder();
            for (float v : x) values.append((int) v).append('\n');
            Files.write(file.toPath(), values.toString().getBytes(StandardCharsets.UTF_8));
            assertSuccess(Measures.gearyMoranAnalysis(metaMatrix, "w", null, null, file.getPath()), expected[0],
                    expected[1], 1e-5);
        } finally {
            file.delete();
        }
    }

    @Test
    public void theDegreeSource() {
        // X from the out-degrees of "d" over n: 1/4, 2/4, 3/4, 4/4 is X = 1, 2, 3, 4 scaled: I and C are
        // scale-free, so they equal the path's.
        MetaMatrix metaMatrix = withValues(new float[] {0, 0, 0, 0});
        Graph w = metaMatrix.findGraph("w");
        for (int i = 0; i < 3; ++i) {
            w.putEdge(i, i + 1, 1f);
            w.putEdge(i + 1, i, 1f);
        }
        Nodeset agent = metaMatrix.findNodeset("agent");
        Nodeset place = metaMatrix.addNodeset(new Nodeset("places", "location"));
        for (int c = 0; c < 4; ++c) place.addNode("q" + c);
        Graph d = metaMatrix.addGraph(new Graph("d", agent, place));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c <= r; ++c) d.putEdge(r, c, 1f);
        assertSuccess(Measures.gearyMoranAnalysis(metaMatrix, "w", null, new String[] {"d"}, null), 1.0 / 3, 0.3,
                1e-6);
    }

    @Test
    public void failuresReachBothElements() {
        MetaMatrix metaMatrix = withValues(new float[] {1, 2, 3});
        assertFailure(Measures.gearyMoranAnalysis(metaMatrix, "w", null, null, null), "Could not define X.");
        assertFailure(Measures.gearyMoranAnalysis(metaMatrix, "r", "x", null, null), "W must be a square network.");
        assertFailure(Measures.gearyMoranAnalysis(null, "w", "x", null, null),
                "Null MetaMatrix Java object passed to function.");
        assertFailure(Measures.gearyMoranAnalysis(metaMatrix, null, "x", null, null),
                "Null in_WgraphId Java object passed to function.");
    }

    /** Node set "agent" with the nodes given; a directed graph without self-loops holding the arcs. */
    static Graph graphOver(String[] nodes, String[][] arcs) {
        MetaMatrix metaMatrix = new MetaMatrix("m");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String node : nodes) agent.addNode(node);
        Graph graph = metaMatrix.addGraph(new Graph("g", agent, agent));
        graph.allowSelfLoops = false;
        List<String> ids = java.util.Arrays.asList(nodes);
        for (String[] arc : arcs) graph.putEdge(ids.indexOf(arc[0]), ids.indexOf(arc[1]), 1f);
        return graph;
    }

    @Test
    public void graphDistances() {
        Graph first = graphOver(new String[] {"a", "b", "c"}, new String[][] {{"b", "c"}, {"a", "b"}});
        Graph second = graphOver(new String[] {"b", "c", "d"}, new String[][] {{"b", "c"}});
        // Over the union {a, b, c, d}: 12 possible arcs, one differs.
        assertEquals(1.0 / 12, Measures.computeGraphDistance(first, second, "hamming"), 1e-7);
        // One differing arc of value 1: the square root of 1 over the same 12 arcs.
        assertEquals(1.0 / 12, Measures.computeGraphDistance(first, second, "euclidean"), 1e-7);
        float pearson = Measures.computeGraphDistance(first, second, "pearson");
        assertTrue(String.valueOf(pearson), pearson != -1f && !Float.isNaN(pearson));

        assertEquals(-1f, Measures.computeGraphDistance(first, second, "Hamming"), 0);
        assertEquals(-1f, Measures.computeGraphDistance(null, second, "hamming"), 0);
        assertEquals(-1f, Measures.computeGraphDistance(first, null, "hamming"), 0);
        Graph other = DyadMeasureTest.bimodal(3, 3, true);
        other.putEdge(0, 0, 1f);
        assertEquals(-1f, Measures.computeGraphDistance(first, other, "hamming"), 0);
    }
}
