package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.util.WorkQueue;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/**
 * Host classes that throw while an export calls them: every export answers its own failure channel, no
 * Java exception reaches the caller, and the JVM's JNI checks (the runner fails on any line they print)
 * stay silent. Also concurrent measure calls while the catalogue location is set.
 */
public class ExportFailuresTest {
    private static final String TEXT = "stand-in told to throw";

    @Before
    public void reset() {
        Calls.reset();
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
    }

    @After
    public void quiet() {
        Calls.reset();
    }

    private static void assertFailsWithTheJavaText(Algorithms.MeasureValue value) {
        assertFalse(value.success);
        assertTrue(value.errorMessage, value.errorMessage.contains(TEXT));
    }

    @Test
    public void theReaderThrows() {
        MetaMatrix metaMatrix = MeasureCallsTest.threeAndFour();
        Graph graph = metaMatrix.findGraph("agent x agent");
        Calls.throwOn("MetaMatrixMarshaller.getGraphIds", TEXT);
        assertFailsWithTheJavaText(Measures.computeMeasure(metaMatrix, "density", null));
        for (Algorithms.Result result : Measures.gearyMoranAnalysis(metaMatrix, "agent x agent", "x", null, null)) {
            assertFalse(result.success);
            assertTrue(result.errorMessage, result.errorMessage.contains(TEXT));
        }
        assertFalse(Reports.computeReportDerivedData(new ListSeries().add(DerivedDataTest.tweets("m")), "twitter",
                new String[0], false, null));

        Calls.reset();
        Calls.throwOn("MetaMatrixMarshaller.getNodeIds", TEXT);
        assertFailsWithTheJavaText(Measures.computeGraphMeasure(graph, "density", null));
        assertNull(Measures.computeDyadMeasure(DyadMeasureTest.threeByThree(),
                DyadMeasureTest.parameters("jaccardSimilarity", true, false), "dyads", new MetaMatrix("out")));
        assertEquals(-1f, Measures.computeGraphDistance(graph, graph, "hamming"), 0);
    }

    @Test
    public void theBuilderThrows() {
        Calls.throwOn("MetaMatrixBuilder.createEdges", TEXT);
        assertNull(Measures.computeDyadMeasure(DyadMeasureTest.threeByThree(),
                DyadMeasureTest.parameters("jaccardSimilarity", true, false, "isFullyDense", "true"), "dyads",
                new MetaMatrix("out")));
        assertFalse(Reports.computeReportDerivedData(new ListSeries().add(DerivedDataTest.tweets("m")), "twitter",
                new String[] {"Agent x Hashtag"}, false, null));
    }

    @Test
    public void theQueueThrows() {
        Calls.throwOn("WorkQueue.setProgress", TEXT);
        MetaMatrix first = DerivedDataTest.tweets("first");
        assertFalse(Reports.computeReportDerivedData(new ListSeries().add(first).add(DerivedDataTest.tweets("b")),
                "twitter", new String[] {"Agent x Hashtag"}, false, new WorkQueue()));
        assertNull(first.findGraph("Agent x Hashtag"));
    }

    @Test
    public void concurrentMeasureCallsSeeTheSameValues() throws Exception {
        Calls.setRecording(false);
        Graph[] graphs = {MeasureCallsTest.threeAndFour().findGraph("agent x agent"),
                DyadMeasureTest.threeByThree()};
        String[] measures = {"totalDegreeCentrality", "density"};
        final float[][] sequential = new float[2][];
        for (int t = 0; t < 2; ++t) {
            sequential[t] = valuesOf(Measures.computeGraphMeasure(graphs[t], measures[t], null));
            assertFalse(Float.isNaN(sequential[t][0]));
        }
        final List<String> problems = new ArrayList<>();
        Thread[] workers = new Thread[3];
        for (int t = 0; t < 2; ++t) {
            final int which = t;
            workers[t] = new Thread(() -> {
                for (int i = 0; i < 200; ++i) {
                    float[] values = valuesOf(Measures.computeGraphMeasure(graphs[which], measures[which], null));
                    if (!java.util.Arrays.equals(sequential[which], values)) {
                        synchronized (problems) {
                            problems.add("thread " + which + " call " + i);
                        }
                        return;
                    }
                }
            });
        }
        workers[2] = new Thread(() -> {
            for (int i = 0; i < 400; ++i) Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
        });
        for (Thread worker : workers) worker.start();
        for (Thread worker : workers) worker.join();
        assertTrue(problems.toString(), problems.isEmpty());
    }

    static float[] valuesOf(Algorithms.MeasureValue value) {
        assertNotNull(value);
        if (!value.success) return new float[] {Float.NaN};
        List<Float> all = new ArrayList<>();
        if (value.isGraphLevel) all.add(value.graphLevel);
        if (value.isNodeLevel)
            for (Algorithms.NodeSetValue nodeset : value.nodeLevel)
                for (float v : nodeset.values) all.add(v);
        float[] result = new float[all.size()];
        for (int i = 0; i < result.length; ++i) result[i] = all.get(i);
        return result;
    }
}
