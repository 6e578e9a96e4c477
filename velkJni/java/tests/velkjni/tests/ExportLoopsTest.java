package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import org.junit.BeforeClass;
import org.junit.Test;

import ulv.brenn.pellan.dll.GraphGeneration;
import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/**
 * Long loops of export calls under -Xcheck:jni (the runner fails on any line it prints): local references
 * stay bounded, and the process's resident memory does not grow with the number of calls.
 */
public class ExportLoopsTest {
    // Growth allowed between the warm-up and the end of the full loop. The sanitizer build's quarantine
    // (16 MB) and the VM's own heap fluctuation fit well within it; a leak of a few hundred bytes per call
    // over the 42,000 calls after the warm-up does not.
    private static final long BUDGET = 96L * 1024 * 1024;

    @BeforeClass
    public static void setUp() {
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
        Calls.reset();
        Calls.setRecording(false);
    }

    private static void calls(int dyads, int distances, int measures, Graph measured, Graph first, Graph second) {
        String[] parameters = DyadMeasureTest.parameters("jaccardSimilarity", true, false, "isFullyDense", "true");
        for (int i = 0; i < dyads; ++i) {
            MetaMatrix output = new MetaMatrix("out");
            assertNotNull(Measures.computeDyadMeasure(DyadMeasureTest.threeByThree(), parameters, "dyads", output));
        }
        for (int i = 0; i < distances; ++i)
            assertEquals(1.0 / 12, Measures.computeGraphDistance(first, second, "hamming"), 1e-7);
        for (int i = 0; i < measures; ++i)
            assertTrue(Measures.computeGraphMeasure(measured, "density", null).success);
    }

    private static long settledResidentBytes() throws Exception {
        for (int i = 0; i < 3; ++i) {
            System.gc();
            Thread.sleep(50);
        }
        return ResidentMemory.residentBytes();
    }

    @Test
    public void manyCallsStayWithinAFixedMemoryBudget() throws Exception {
        Graph measured = MeasureCallsTest.threeAndFour().findGraph("agent x agent");
        Graph first = SpatialAndDistanceTest.graphOver(new String[] {"a", "b", "c"},
                new String[][] {{"b", "c"}, {"a", "b"}});
        Graph second = SpatialAndDistanceTest.graphOver(new String[] {"b", "c", "d"}, new String[][] {{"b", "c"}});
        calls(2000, 2000, 200, measured, first, second);
        long warm = settledResidentBytes();
        calls(20000, 20000, 2000, measured, first, second);
        long after = settledResidentBytes();
        assertTrue("resident memory grew by " + (after - warm) + " bytes", after - warm < BUDGET);
    }

    private static void generatedGraphs(int count) {
        for (int i = 0; i < count; ++i) {
            GraphGeneration.BoolGraph graph = GraphGeneration.createErdosGraph(50, 50, false, true, 0.1);
            assertTrue(graph.success);
            assertEquals(50, graph.edges.length);
        }
    }

    @Test
    public void manyGeneratedGraphsStayWithinAFixedMemoryBudget() throws Exception {
        generatedGraphs(500);
        long warm = settledResidentBytes();
        generatedGraphs(5000);
        long after = settledResidentBytes();
        assertTrue("resident memory grew by " + (after - warm) + " bytes", after - warm < BUDGET);
    }

    @Test
    public void aLongDerivedDataSeries() {
        ListSeries series = new ListSeries();
        MetaMatrix[] items = new MetaMatrix[2000];
        for (int i = 0; i < items.length; ++i) series.add(items[i] = DerivedDataTest.tweets("m" + i));
        assertTrue(Reports.computeReportDerivedData(series, "twitter", new String[] {"Agent x Hashtag"}, true, null));
        for (MetaMatrix item : items) assertNotNull(item.findGraph("Agent x Hashtag"));
    }
}
