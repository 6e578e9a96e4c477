package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;

import org.junit.After;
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

/** Correspondence analysis, multidimensional scaling and decision trees through the bridge. */
public class LearningExportsTest {
    private static final String[] DIMENSIONS = {
        "Correspondence Analysis Dim 1", "Correspondence Analysis Dim 2", "Correspondence Analysis Dim 3"};

    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    private MetaMatrix net;

    @Before
    public void reset() {
        Calls.reset();
        net = new MetaMatrix("learning");
    }

    private Nodeset set(String id, String type, int size) {
        Nodeset nodeset = net.addNodeset(new Nodeset(id, type));
        for (int i = 0; i < size; ++i) nodeset.addNode(id + (i + 1));
        return nodeset;
    }

    private Graph graph(String id, Nodeset source, Nodeset target, float[][] cells) {
        Graph graph = net.addGraph(new Graph(id, source, target));
        for (int r = 0; r < cells.length; ++r)
            for (int c = 0; c < cells[r].length; ++c)
                if (cells[r][c] != 0) graph.putEdge(r, c, cells[r][c]);
        return graph;
    }

    private static float[] values(Nodeset nodeset, String attribute) {
        List<NodeValue> list = nodeset.valuesOf(attribute);
        float[] result = new float[list.size()];
        for (NodeValue value : list) result[value.node] = value.number;
        return result;
    }

    private static int callCount(String method) {
        int count = 0;
        for (Calls.Call call : Calls.all())
            if (call.method.equals(method)) ++count;
        return count;
    }

    private static int occurrences(String text, String part) {
        int count = 0;
        for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) ++count;
        return count;
    }

    // ---- correspondence analysis --------------------------------------------------------

    /** Principal coordinates from NumPy's SVD of the standardised residuals: lines "F<i> ..." and "G<j> ...". */
    private static final String PRINCIPAL_COORDINATES = String.join("\n",
            "import sys, numpy as np",
            "N = np.array([[float(v) for v in line.split()] for line in sys.stdin if line.strip()])",
            "P = N / N.sum(); r = P.sum(axis=1); c = P.sum(axis=0)",
            "S = np.diag(r ** -0.5) @ (P - np.outer(r, c)) @ np.diag(c ** -0.5)",
            "U, s, Vt = np.linalg.svd(S, full_matrices=False)",
            "F = np.diag(r ** -0.5) @ U * s",
            "G = np.diag(c ** -0.5) @ Vt.T[:, :len(s)] * s",
            "for i, row in enumerate(F): print('F%d' % i, ' '.join('%.9f' % v for v in row))",
            "for j, row in enumerate(G): print('G%d' % j, ' '.join('%.9f' % v for v in row))",
            "");

    private static String matrixText(float[][] cells) {
        StringBuilder text = new StringBuilder();
        for (float[] row : cells) {
            for (float v : row) text.append(v).append(' ');
            text.append('\n');
        }
        return text.toString();
    }

    @Test
    public void correspondenceAnalysisMatchesTheSvdOfTheStandardisedResiduals() throws Exception {
        float[][] cells = {
            {4, 2, 0, 1, 3, 0},
            {1, 5, 2, 0, 0, 2},
            {0, 1, 6, 3, 1, 1},
            {2, 0, 1, 4, 2, 5}};
        Nodeset agent = set("agent", "agent", 4);
        Nodeset knowledge = set("knowledge", "knowledge", 6);
        Graph knows = graph("knows", agent, knowledge, cells);
        assertTrue(GraphGeneration.correspondenceAnalysis(knows));

        List<String> reference = Python.run(PRINCIPAL_COORDINATES, matrixText(cells));
        for (int k = 0; k < 3; ++k) {
            float[] rows = values(agent, DIMENSIONS[k]);
            float[] columns = values(knowledge, DIMENSIONS[k]);
            assertEquals(4, agent.valuesOf(DIMENSIONS[k]).size());
            assertEquals(6, knowledge.valuesOf(DIMENSIONS[k]).size());
            PropertyIdentity identity = agent.nodeAttributeIdentity(DIMENSIONS[k]);
            assertNotNull(DIMENSIONS[k], identity);
            assertEquals("number", identity.type);
            assertTrue(identity.singleValued);
            assertEquals("number", knowledge.nodeAttributeIdentity(DIMENSIONS[k]).type);
            // One sign per dimension: flipping a left singular vector flips its right one too.
            double first = Python.numbers(reference, "F0")[k];
            double sign = Math.signum(first) == Math.signum(rows[0]) ? 1 : -1;
            for (int i = 0; i < 4; ++i)
                assertEquals("F" + i + " dim " + (k + 1), sign * Python.numbers(reference, "F" + i)[k], rows[i], 1e-5);
            for (int j = 0; j < 6; ++j)
                assertEquals("G" + j + " dim " + (k + 1), sign * Python.numbers(reference, "G" + j)[k], columns[j], 1e-5);
        }
    }

    @Test
    public void aOneModeGraphGetsRowCoordinatesOnlyAndAnEmptyRowGetsZero() {
        float[][] cells = {
            {0, 3, 1, 0, 2},
            {1, 0, 4, 1, 0},
            {2, 1, 0, 3, 1},
            {0, 0, 0, 0, 0},
            {1, 2, 0, 2, 0}};
        Nodeset agent = set("agent", "agent", 5);
        Nodeset other = set("other", "knowledge", 5);
        Graph knows = graph("knows", agent, agent, cells);
        assertTrue(GraphGeneration.correspondenceAnalysis(knows));
        assertEquals(3, callCount("MetaMatrixBuilder.setNodePropertyValues"));
        for (String dimension : DIMENSIONS) {
            assertEquals(5, agent.valuesOf(dimension).size());
            assertEquals(dimension, 0f, values(agent, dimension)[3], 0f);
            assertTrue(other.valuesOf(dimension).isEmpty());
        }
        assertNotEquals(0f, values(agent, DIMENSIONS[0])[0], 0f);
    }

    @Test
    public void aGraphWithTooFewRowsWritesNothing() {
        Nodeset agent = set("agent", "agent", 2);
        Nodeset knowledge = set("knowledge", "knowledge", 5);
        Graph knows = graph("knows", agent, knowledge, new float[][] {{1, 2, 0, 1, 1}, {0, 1, 3, 1, 2}});
        NativeOutput.begin();
        assertFalse(GraphGeneration.correspondenceAnalysis(knows));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("The input network has too few rows or columns."));
        assertEquals(0, callCount("MetaMatrixBuilder.setNodePropertyValues"));
        assertTrue(agent.nodeAttributeIdentities.isEmpty());
        assertTrue(knowledge.nodeAttributeIdentities.isEmpty());

        NativeOutput.begin();
        assertFalse(GraphGeneration.correspondenceAnalysis(null));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null Graph Java object passed to function."));
    }

    // ---- multidimensional scaling -------------------------------------------------------

    /** agent a1..a4 and knowledge k1, k2: a1-a2-a3 (one component), a4-k1 (another), k2 isolated. */
    private MetaMatrix scalingFixture() {
        Nodeset agent = set("agent", "agent", 4);
        Nodeset knowledge = set("knowledge", "knowledge", 2);
        graph("aa", agent, agent, new float[][] {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
        graph("ak", agent, knowledge, new float[][] {{0, 0}, {0, 0}, {0, 0}, {1, 0}});
        return net;
    }

    private static float minimum(float[] values) {
        float result = Float.POSITIVE_INFINITY;
        for (float v : values) result = Math.min(result, v);
        return result;
    }

    @Test
    public void scalingLaysEveryNodeOutInsideTheSquareWithTheIsolateOnTheEdgeLine() {
        MetaMatrix metaMatrix = scalingFixture();
        NativeOutput.begin();
        float[][] layout = Algorithms.computeMDS(metaMatrix, "maximum", 500);
        String printed = NativeOutput.end();
        assertNotNull(printed, layout);
        assertEquals(2, layout.length);
        for (float[] axis : layout) {
            assertEquals(6, axis.length);
            for (float v : axis) {
                assertTrue(String.valueOf(v), Float.isFinite(v));
                assertTrue(String.valueOf(v), v >= -200f && v <= 200f);
            }
        }
        // The isolate k2 (position 5) stands on the left edge line, which is the layout's left side (the
        // square's, unless the random start left every point on one vertical line).
        assertOnTheLeftEdge(layout, 5);
        // The layout fills the square on every axis along which it has an extent.
        for (float[] axis : layout)
            if (maximum(axis) > minimum(axis)) {
                assertEquals(-200f, minimum(axis), 1e-3f);
                assertEquals(200f, maximum(axis), 1e-3f);
            }
        for (String line : new String[] {"------------------------\n", "iter         = 1\n", "stress       = ",
                                         "|X[n]-X[n+1]|= ", "|gradient|   = "})
            assertTrue(line + " in " + printed, printed.contains(line));
        assertEquals(printed, 1, occurrences(printed, "-> terminating"));
    }

    @Test
    public void intersectKeepsOnlyReciprocatedPairs() {
        Nodeset agent = set("agent", "agent", 4);
        graph("aa", agent, agent, new float[][] {{0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}});
        NativeOutput.begin();
        float[][] layout = Algorithms.computeMDS(net, "INTERSECT", 200);
        NativeOutput.end();
        assertNotNull(layout);
        // a1 -> a2 is not returned: both are isolates, placed in turn downwards from the top on the left edge.
        assertOnTheLeftEdge(layout, 0);
        assertOnTheLeftEdge(layout, 1);
        assertTrue(layout[1][0] <= layout[1][1]);
    }

    private static float maximum(float[] values) {
        float result = Float.NEGATIVE_INFINITY;
        for (float v : values) result = Math.max(result, v);
        return result;
    }

    private static void assertOnTheLeftEdge(float[][] layout, int node) {
        assertEquals(minimum(layout[0]), layout[0][node], 0f);
        if (maximum(layout[0]) > minimum(layout[0])) assertEquals(-200f, layout[0][node], 1e-3f);
    }

    @Test
    public void oneIterationStopsAtTheLimit() {
        MetaMatrix metaMatrix = scalingFixture();
        NativeOutput.begin();
        float[][] layout = Algorithms.computeMDS(metaMatrix, "maximum", 1);
        String printed = NativeOutput.end();
        assertNotNull(layout);
        assertTrue(printed, printed.contains("number of iterations (1) has reached the maximum -> terminating"));
        assertFalse(printed, printed.contains("iter         = "));
    }

    @Test
    public void scalingRefusesNullArguments() {
        NativeOutput.begin();
        assertNull(Algorithms.computeMDS(null, "maximum", 10));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null MetaMatrix Java object passed to function."));
        NativeOutput.begin();
        assertNull(Algorithms.computeMDS(scalingFixture(), null, 10));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null symmetrizeMethod Java object passed to function."));
    }

    // ---- decision trees -----------------------------------------------------------------

    private static MetaMatrix people(boolean withTeam) {
        return LearningFixtures.people(withTeam);
    }

    private static MetaMatrix previousOutput() {
        return LearningFixtures.previousOutput();
    }

    /** The outcome of one call: flag and statistics, each array pre-filled with a marker. */
    private static final class TreeCall {
        final boolean[] success = {true};
        final float[] statistic = {-7f};
        final int[] first = {-7};
        final int[] second = {-7};
        String target = "people_role";
        String printed;

        /** Columns of a node set's table are named by the node set and the attribute: "people_role". */
        TreeCall run(MetaMatrix output, MetaMatrix input, String id, String type) {
            NativeOutput.begin();
            Algorithms.createDecisionTree(success, statistic, first, second, 4, 1, target, output, input, id, type);
            printed = NativeOutput.end();
            return this;
        }

        void assertUntouchedStatistics() {
            assertEquals(-7f, statistic[0], 0f);
            assertEquals(-7, first[0]);
            assertEquals(-7, second[0]);
        }
    }

    @Test
    public void aTreeReplacesTheOutputMetaMatrix() {
        MetaMatrix output = previousOutput();
        TreeCall call = new TreeCall().run(output, people(true), "people", "nodeset_type");
        assertTrue(call.printed, call.success[0]);
        // The learner writes no statistic: the values start at 0.
        assertEquals(0f, call.statistic[0], 0f);
        assertEquals(0, call.first[0]);
        assertEquals(0, call.second[0]);
        assertEquals(1, output.getNodesetCount());
        Nodeset agents = output.nodesetList().get(0);
        assertEquals("agents", agents.getIdQuietly());
        assertEquals("Agent", agents.getTypeQuietly());
        assertEquals(1, output.getGraphCount());
        Graph tree = output.graphList().get(0);
        assertEquals("DecisionTreeGraph", tree.getIdQuietly());
        // A tree: one link less than tree nodes, and the split is on team.
        assertTrue(agents.nodeList().size() >= 3);
        assertEquals(agents.nodeList().size() - 1, tree.allEdges().size());
        List<String> features = new ArrayList<>();
        for (NodeValue value : agents.valuesOf("splitting_feature")) features.add(value.text);
        assertTrue(features.toString(), features.contains("people_team"));
    }

    @Test
    public void noTreeLeavesTheOutputAndTheStatisticsAlone() {
        String[][] cases = {
            {"people", "edges", "make_tree() feature_set.size == 0"},
            {"nobody", "nodeset_type", "failed correctly......"},
            {"people", "nodeset_type",
             "createDecisionTree(): feature_set.size == 1, must have at least 2 features, one to predict and one to train on"}};
        for (String[] c : cases) {
            reset();
            MetaMatrix output = previousOutput();
            String before = output.describe();
            TreeCall call = new TreeCall().run(output, people(!c[2].contains("size == 1")), c[0], c[1]);
            assertFalse(c[1], call.success[0]);
            assertTrue(call.printed, call.printed.contains(c[2] + "\n"));
            assertTrue(call.printed, call.printed.contains("velk_ml::createDecisionTree() error!\n"));
            assertTrue(call.printed, call.printed.indexOf(c[2]) < call.printed.indexOf("velk_ml::createDecisionTree() error!"));
            call.assertUntouchedStatistics();
            assertEquals(before, output.describe());
            assertEquals(0, callCount("MetaMatrixBuilder.clear"));
        }
    }

    @Test
    public void anUnknownTargetColumnIsAnErrorNamingTheColumns() {
        MetaMatrix output = previousOutput();
        String before = output.describe();
        TreeCall call = new TreeCall();
        call.target = "people_age";
        call.run(output, people(true), "people", "nodeset_type");
        assertFalse(call.success[0]);
        // The columns are the node set's attributes, "people_" and the attribute name.
        assertTrue(call.printed, call.printed.contains(
                "The target column \"people_age\" is not in the data; its columns are: people_role, people_team"));
        assertFalse(call.printed, call.printed.contains("FATAL ERROR"));
        call.assertUntouchedStatistics();
        assertEquals(before, output.describe());
    }

    @Test
    public void refusedArgumentsReachNeitherTheReaderNorTheLearner() {
        MetaMatrix output = previousOutput();
        String before = output.describe();
        TreeCall call = new TreeCall().run(output, null, "people", "nodeset_type");
        assertFalse(call.success[0]);
        assertTrue(call.printed, call.printed.contains("Null inputMetaMatrix Java object passed to function."));
        call.assertUntouchedStatistics();

        reset();
        boolean[] success = {true};
        int[] first = {-7};
        NativeOutput.begin();
        Algorithms.createDecisionTree(success, new float[0], first, new int[1], 4, 1, "role", output, people(true),
                "people", "nodeset_type");
        String printed = NativeOutput.end();
        assertFalse(success[0]);
        assertTrue(printed, printed.contains("The array floatResult has no element."));
        assertEquals(-7, first[0]);
        assertEquals(before, output.describe());
        for (Calls.Call c : Calls.all()) assertFalse(c.toString(), c.method.startsWith("MetaMatrixMarshaller."));

        // Without a success element there is nothing to write at all.
        NativeOutput.begin();
        Algorithms.createDecisionTree(new boolean[0], new float[1], new int[1], new int[1], 4, 1, "role", output,
                people(true), "people", "nodeset_type");
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("The array successFlag has no element."));
        NativeOutput.begin();
        Algorithms.createDecisionTree(null, new float[1], new int[1], new int[1], 4, 1, "role", output, people(true),
                "people", "nodeset_type");
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null successFlag Java object passed to function."));
        assertEquals(before, output.describe());
    }

    @Test
    public void failingStandInsThrowNothingIntoJava() {
        // The reader refuses: nothing of the host's but the flag changes.
        MetaMatrix output = previousOutput();
        String before = output.describe();
        Calls.throwOn("MetaMatrixMarshaller.getNodeIds", "reader refused");
        TreeCall call = new TreeCall().run(output, people(true), "people", "nodeset_type");
        assertFalse(call.success[0]);
        assertTrue(call.printed, call.printed.contains("reader refused"));
        call.assertUntouchedStatistics();
        assertEquals(before, output.describe());

        // The builder refuses after the output was cleared: its content is written back.
        reset();
        output = previousOutput();
        Calls.throwOn("MetaMatrixBuilder.createEdges", "builder refused");
        call = new TreeCall().run(output, people(true), "people", "nodeset_type");
        assertFalse(call.success[0]);
        assertTrue(call.printed, call.printed.contains("builder refused"));
        call.assertUntouchedStatistics();
        assertEquals(before, output.describe());

        // The other exports answer their failure value.
        reset();
        Nodeset agent = set("agent", "agent", 3);
        Graph square = graph("g", agent, agent, new float[][] {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}});
        Calls.throwOn("MetaMatrixBuilder.setNodePropertyValues", "builder refused");
        NativeOutput.begin();
        assertFalse(GraphGeneration.correspondenceAnalysis(square));
        NativeOutput.end();
        Calls.reset();
        Calls.throwOn("MetaMatrixMarshaller.getGraphIds", "reader refused");
        NativeOutput.begin();
        assertNull(Algorithms.computeMDS(net, "maximum", 10));
        printed(NativeOutput.end(), "reader refused");
    }

    private static void printed(String text, String part) {
        assertTrue(text, text.contains(part));
    }
}
