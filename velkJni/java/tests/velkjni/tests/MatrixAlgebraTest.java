package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.TreeMap;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;

/** Sums, differences and products of host graphs, against scipy.sparse. */
public class MatrixAlgebraTest {
    /** A failed assertion inside a capture must not swallow the runner's report. */
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    private MetaMatrix metaMatrix;
    private final Random random = new Random(3);

    @Before
    public void reset() {
        Calls.reset();
        metaMatrix = new MetaMatrix("algebra");
        for (int size : new int[] {2, 3, 4, 5}) {
            Nodeset set = metaMatrix.addNodeset(new Nodeset("s" + size, "agent"));
            for (int i = 0; i < size; ++i) set.addNode("v" + size + "_" + i);
        }
    }

    private Graph graph(String id, int rows, int cols) {
        Graph g = metaMatrix.addGraph(new Graph(id, metaMatrix.getNodeset("s" + rows), metaMatrix.getNodeset("s" + cols)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (random.nextDouble() < 0.6) g.putEdge(r, c, (float) (random.nextInt(9) - 3) / 2f + 0.25f);
        return g;
    }

    private static Map<String, Float> cells(Graph g) {
        Map<String, Float> cells = new TreeMap<>();
        for (Edge edge : g.allEdges())
            if (edge.getValue() != 0f) cells.put(edge.getRow() + "," + edge.getColumn(), edge.getValue());
        return cells;
    }

    private static String dense(String name, Graph g) {
        StringBuilder text = new StringBuilder("mat ").append(name).append(' ').append(g.getRowCount()).append(' ')
            .append(g.getColumnCount());
        for (Edge edge : g.allEdges())
            text.append(' ').append(edge.getRow()).append(':').append(edge.getColumn()).append(':').append(edge.getValue());
        return text.append('\n').toString();
    }

    /** The non-zero cells of the scipy.sparse expression over the named matrices. */
    private static Map<String, Float> reference(String expression, Object... namesAndGraphs) throws Exception {
        StringBuilder input = new StringBuilder();
        for (int i = 0; i < namesAndGraphs.length; i += 2)
            input.append(dense((String) namesAndGraphs[i], (Graph) namesAndGraphs[i + 1]));
        String script = String.join("\n",
                "import sys, scipy.sparse as sp",
                "m = {}",
                "for line in sys.stdin:",
                "    p = line.split()",
                "    r, c = int(p[2]), int(p[3])",
                "    a = sp.lil_matrix((r, c))",
                "    for cell in p[4:]:",
                "        i, j, v = cell.split(':'); a[int(i), int(j)] = float(v)",
                "    m[p[1]] = sp.csr_matrix(a)",
                "res = sp.coo_matrix(" + expression + ")",
                "for i, j, v in zip(res.row, res.col, res.data):",
                "    if v != 0: print(i, j, repr(float(v)))",
                "");
        Map<String, Float> cells = new TreeMap<>();
        for (String line : Python.run(script, input.toString())) {
            String[] p = line.split(" ");
            cells.put(p[0] + "," + p[1], Float.parseFloat(p[2]));
        }
        return cells;
    }

    private static void assertCells(Map<String, Float> expected, Graph actual) {
        Map<String, Float> got = cells(actual);
        assertEquals(expected.keySet(), got.keySet());
        for (Map.Entry<String, Float> cell : expected.entrySet())
            assertEquals(cell.getKey(), cell.getValue(), got.get(cell.getKey()), 1e-4 * Math.max(1, Math.abs(cell.getValue())));
    }

    private Graph run(Graph[] graphs, boolean[] transpose, boolean[] binarize, float[] weights, String op, String id) {
        return Algorithms.matrixAlgebra(metaMatrix, graphs, transpose, binarize, weights, op, id);
    }

    private Graph run(Graph[] graphs, float[] weights, String op, String id) {
        return run(graphs, new boolean[graphs.length], new boolean[graphs.length], weights, op, id);
    }

    @Test
    public void productsFromLeftToRight() throws Exception {
        Graph a = graph("a", 3, 4);
        Graph b = graph("b", 4, 5);
        Graph c = graph("c", 5, 2);
        Graph ab = run(new Graph[] {a, b}, new float[] {2f, 0.5f}, "multiply", "ab");
        assertNotNull(ab);
        assertEquals("ab", ab.getIdQuietly());
        assertEquals("s3", ab.sourceQuietly().getIdQuietly());
        assertEquals("s5", ab.targetQuietly().getIdQuietly());
        assertTrue(metaMatrix.graphList().contains(ab));
        assertCells(reference("m['a'] @ m['b']", "a", a, "b", b), ab);

        Graph abc = run(new Graph[] {a, b, c}, new float[] {2f, 3f, 0.5f}, "Multiply", "abc");
        assertNotNull(abc);
        assertCells(reference("3 * (m['a'] @ m['b'] @ m['c'])", "a", a, "b", b, "c", c), abc);
    }

    @Test
    public void sumsAndDifferences() throws Exception {
        Graph a = graph("a", 3, 4);
        Graph b = graph("b", 3, 4);
        Graph added = run(new Graph[] {a, b}, new float[] {1f, -1f}, "ADD", "added");
        Graph subtracted = run(new Graph[] {a, b}, new float[] {1f, 1f}, "subtract", "subtracted");
        assertNotNull(added);
        assertNotNull(subtracted);
        Map<String, Float> expected = reference("m['a'] - m['b']", "a", a, "b", b);
        assertCells(expected, added);
        assertCells(expected, subtracted);
        assertEquals("s3", added.sourceQuietly().getIdQuietly());
        assertEquals("s4", added.targetQuietly().getIdQuietly());

        // A first weight of 0 empties the first operand before the sum.
        Graph second = run(new Graph[] {a, b}, new float[] {0f, 2.5f}, "add", "second");
        assertCells(reference("2.5 * m['b']", "b", b), second);
    }

    @Test
    public void shapesTransposesAndBinaries() throws Exception {
        Graph a = graph("a", 3, 4);
        Graph d = graph("d", 4, 3);
        int before = metaMatrix.getGraphCount();
        assertNull(run(new Graph[] {a, d}, new float[] {1f, 1f}, "add", "refused"));
        assertEquals(before, metaMatrix.getGraphCount());
        Graph transposed = run(new Graph[] {a, d}, new boolean[] {false, true}, new boolean[2], new float[] {1f, 1f},
                "add", "transposed");
        assertNotNull(transposed);
        assertCells(reference("m['a'] + m['d'].T", "a", a, "d", d), transposed);

        // An undirected graph is not transposed, a binary one not binarized.
        Graph u = metaMatrix.addGraph(new Graph("u", metaMatrix.getNodeset("s3"), metaMatrix.getNodeset("s3")));
        u.symmetric = true;
        u.putEdge(0, 1, 2f);
        u.putEdge(1, 0, 2f);
        u.putEdge(2, 2, 3f);
        Graph bin = metaMatrix.addGraph(new Graph("bin", metaMatrix.getNodeset("s3"), metaMatrix.getNodeset("s3")));
        bin.binary = true;
        bin.putEdge(0, 2, 1f);
        bin.putEdge(1, 1, 1f);
        Graph plain = run(new Graph[] {u, bin}, new float[] {1f, 1f}, "multiply", "plain");
        Graph flagged = run(new Graph[] {u, bin}, new boolean[] {true, false}, new boolean[] {false, true},
                new float[] {1f, 1f}, "multiply", "flagged");
        assertNotNull(plain);
        assertNotNull(flagged);
        assertEquals(cells(plain), cells(flagged));
        assertCells(reference("m['u'] @ m['bin']", "u", u, "bin", bin), plain);

        // Binarizing a valued graph: every non-zero value becomes 1.
        Graph binarized = run(new Graph[] {a, d}, new boolean[] {false, false}, new boolean[] {true, true},
                new float[] {1f, 1f}, "multiply", "binarized");
        assertCells(reference("(m['a'] != 0).astype(float) @ (m['d'] != 0).astype(float)", "a", a, "d", d), binarized);
    }

    @Test
    public void refusals() {
        Graph a = graph("a", 3, 4);
        Graph b = graph("b", 3, 4);
        String[][] cases = {
            {"one", "Too few input graphs for matrix algebra."},
            {"divide", "Unknown matrix algebra operation: divide"},
            {"short", "The transpose, binarize and weight arrays need one entry per graph."},
            {"existing", "Could not add the graph because a graph with the same id exists: a"},
            {"null", "Null Input weights Java object passed to function."},
        };
        for (String[] c : cases) {
            int before = metaMatrix.getGraphCount();
            NativeOutput.begin();
            Graph answer;
            switch (c[0]) {
                case "one": answer = run(new Graph[] {a}, new float[] {1f}, "add", "x"); break;
                case "divide": answer = run(new Graph[] {a, b}, new float[] {1f, 1f}, "divide", "x"); break;
                case "short": answer = run(new Graph[] {a, b}, new float[] {1f}, "add", "x"); break;
                case "existing": answer = run(new Graph[] {a, b}, new float[] {1f, 1f}, "add", "a"); break;
                default: answer = Algorithms.matrixAlgebra(metaMatrix, new Graph[] {a, b}, new boolean[2],
                        new boolean[2], null, "add", "x");
            }
            String printed = NativeOutput.end();
            assertNull(c[0], answer);
            assertTrue(c[0] + ": " + printed, printed.contains(c[1]));
            assertEquals(c[0], before, metaMatrix.getGraphCount());
        }
    }
}
