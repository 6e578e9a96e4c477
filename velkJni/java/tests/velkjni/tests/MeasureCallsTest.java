package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.List;

import org.junit.Before;
import org.junit.BeforeClass;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;

/** The catalogue location and the single-measure calls, through the real JVM. */
public class MeasureCallsTest {
    static String catalogue() {
        return System.getProperty("velk.source.dir") + "/velkLib/data/velk_xml_measures.xml";
    }

    @BeforeClass
    public static void useTheShippedCatalogue() {
        Reports.setMeasureScriptLocation(catalogue());
    }

    @Before
    public void reset() {
        Calls.reset();
        Reports.setMeasureScriptLocation(catalogue());
    }

    /**
     * agent (3 nodes) and resource (4 nodes); agent x agent 0->1, 1->2 and agent x resource (0,0), (1,1),
     * (2,3); directed, binary, no self-loops.
     */
    static MetaMatrix threeAndFour() {
        MetaMatrix metaMatrix = new MetaMatrix("m");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String id : new String[] {"a0", "a1", "a2"}) agent.addNode(id);
        Nodeset resource = metaMatrix.addNodeset(new Nodeset("resource", "resource"));
        for (String id : new String[] {"r0", "r1", "r2", "r3"}) resource.addNode(id);
        Graph aa = metaMatrix.addGraph(new Graph("agent x agent", agent, agent));
        aa.allowSelfLoops = false;
        aa.binary = true;
        aa.putEdge(0, 1, 1f);
        aa.putEdge(1, 2, 1f);
        Graph ar = metaMatrix.addGraph(new Graph("agent x resource", agent, resource));
        ar.allowSelfLoops = false;
        ar.binary = true;
        ar.putEdge(0, 0, 1f);
        ar.putEdge(1, 1, 1f);
        ar.putEdge(2, 3, 1f);
        return metaMatrix;
    }

    private static void assertFailure(String message, Algorithms.MeasureValue value) {
        assertNotNull(value);
        assertFalse(value.success);
        assertEquals(message, value.errorMessage);
    }

    @Test
    public void nullArgumentsAndUnknownIdsEndInTheResult() {
        MetaMatrix metaMatrix = threeAndFour();
        Graph graph = metaMatrix.findGraph("agent x agent");
        assertFailure("Null Graph Java object passed to function.",
                Measures.computeGraphMeasure(null, "density", null));
        assertFailure("Null MetaMatrix Java object passed to function.",
                Measures.computeMeasure(null, "density", null));
        assertFailure("Null measureName Java object passed to function.",
                Measures.computeGraphMeasure(graph, null, null));
        assertFailure("Null measureName Java object passed to function.",
                Measures.computeMeasure(metaMatrix, null, null));
        assertFailure("computeMeasure(Graph): measure must take as input a single graph",
                Measures.computeGraphMeasure(graph, "noSuchMeasure", new String[] {"a", "1"}));
    }

    @Test
    public void aSquareMeasureOnTheMetaMatrixIsSplitOverTheNodeSets() {
        Algorithms.MeasureValue value = Measures.computeMeasure(threeAndFour(), "totalDegreeCentrality", null);
        assertTrue(value.errorMessage, value.success);
        assertTrue(value.isNodeLevel);
        assertEquals(2, value.nodeLevel.length);
        assertEquals("agent", value.nodeLevel[0].name);
        assertArrayEquals(new String[] {"a0", "a1", "a2"}, value.nodeLevel[0].ids);
        assertEquals(3, value.nodeLevel[0].values.length);
        assertEquals("resource", value.nodeLevel[1].name);
        assertEquals(4, value.nodeLevel[1].values.length);
    }

    @Test
    public void densityOfTheMetaMatrixIsThatOfTheSquareGraphOverAllNodes() {
        Algorithms.MeasureValue value = Measures.computeMeasure(threeAndFour(), "density", new String[] {"x"});
        assertTrue(value.errorMessage, value.success);
        assertTrue(value.isGraphLevel);
        // Hand-worked: 5 directed edges among 7 nodes without self-loops: 5 / (7 * 6).
        assertEquals(5.0 / 42.0, value.graphLevel, 1e-7);
    }

    @Test
    public void betweennessOfTheKarateClubEqualsNetworkX() throws Exception {
        List<String> lines = Python.run(
                "import networkx as nx\n"
                + "G = nx.karate_club_graph()\n"
                + "H = nx.Graph(); H.add_nodes_from(G.nodes()); H.add_edges_from(G.edges())\n"
                + "print('edges', ' '.join('%d %d' % e for e in H.edges()))\n"
                + "b = nx.betweenness_centrality(H)\n"
                + "print('betweenness', ' '.join(repr(b[v]) for v in sorted(H.nodes())))\n",
                "");
        double[] edges = Python.numbers(lines, "edges");
        double[] expected = Python.numbers(lines, "betweenness");
        MetaMatrix metaMatrix = new MetaMatrix("karate");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int v = 0; v < expected.length; ++v) agent.addNode("n" + v);
        Graph graph = metaMatrix.addGraph(new Graph("g", agent, agent));
        graph.symmetric = true;
        graph.binary = true;
        graph.allowSelfLoops = false;
        for (int i = 0; i < edges.length; i += 2) {
            graph.putEdge((int) edges[i], (int) edges[i + 1], 1f);
            graph.putEdge((int) edges[i + 1], (int) edges[i], 1f);
        }
        Algorithms.MeasureValue value = Measures.computeGraphMeasure(graph, "betweennessCentrality", null);
        assertTrue(value.errorMessage, value.success);
        assertEquals(1, value.nodeLevel.length);
        assertEquals(expected.length, value.nodeLevel[0].values.length);
        // The values come raw with their scale, the largest possible value; NetworkX's are normalised.
        assertTrue(value.nodeLevelScale > 0);
        for (int v = 0; v < expected.length; ++v)
            assertEquals("node " + v, expected[v], value.nodeLevel[0].values[v] / value.nodeLevelScale, 5e-7);
    }

    @Test
    public void theNextCallUsesTheLocationSetLast() throws IOException {
        File missing = new File("no_such_catalogue.xml");
        Reports.setMeasureScriptLocation(missing.getPath());
        Algorithms.MeasureValue value = Measures.computeMeasure(threeAndFour(), "density", null);
        assertFalse(value.success);
        assertTrue(value.errorMessage,
                value.errorMessage.startsWith("Error parsing configuration file: " + missing.getPath()));

        File notACatalogue = File.createTempFile("not_a_catalogue", ".xml");
        try {
            Files.write(notACatalogue.toPath(), "<?xml version=\"1.0\"?>\n<measures><measure/></measures>\n"
                    .getBytes(StandardCharsets.UTF_8));
            Reports.setMeasureScriptLocation(notACatalogue.getPath());
            value = Measures.computeGraphMeasure(threeAndFour().findGraph("agent x agent"), "density", null);
            assertFalse(value.success);
            assertEquals("Could not parse file: " + notACatalogue.getPath(), value.errorMessage);
        } finally {
            notACatalogue.delete();
        }

        Reports.setMeasureScriptLocation(catalogue());
        assertTrue(Measures.computeMeasure(threeAndFour(), "density", null).success);
    }

    @Test
    public void aCatalogueNestedTooDeepFailsWithTheBoundsMessage() throws IOException {
        // 100,000 levels would exhaust the stack of a recursive parse.
        final int depth = 100000;
        StringBuilder text = new StringBuilder("<?xml version=\"1.0\"?>\n");
        for (int i = 0; i < depth; ++i) text.append("<measures>");
        for (int i = 0; i < depth; ++i) text.append("</measures>");
        File deep = File.createTempFile("deep_catalogue", ".xml");
        try {
            Files.write(deep.toPath(), text.toString().getBytes(StandardCharsets.UTF_8));
            Reports.setMeasureScriptLocation(deep.getPath());
            Algorithms.MeasureValue value = Measures.computeMeasure(threeAndFour(), "density", null);
            assertFalse(value.success);
            assertEquals("The XML document " + deep.getPath() + " is nested deeper than 256 elements.",
                    value.errorMessage);
        } finally {
            deep.delete();
        }
        Reports.setMeasureScriptLocation(catalogue());
        assertTrue(Measures.computeMeasure(threeAndFour(), "density", null).success);
    }

    @Test
    public void aNullLocationChangesNothing() {
        Reports.setMeasureScriptLocation(null);
        Algorithms.MeasureValue value = Measures.computeMeasure(threeAndFour(), "density", null);
        assertTrue(value.errorMessage, value.success);
        assertNull(value.errorMessage);
    }
}
