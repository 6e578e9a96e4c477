package velkjni.tests;

import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;

import org.junit.After;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.DataExport;
import ulv.brenn.pellan.dll.DataImport;
import ulv.brenn.pellan.dll.GraphGeneration;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/** Host reader and builder methods that throw: every export of data exchange and set operations answers its failure. */
public class ExchangeFailuresTest {
    /** A failed assertion inside a capture must not swallow the runner's report. */
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    private static final String TEXT = "stand-in told to throw";

    @After
    public void quiet() {
        Calls.reset();
    }

    private static void everyExportFails(String method, boolean readerThrows) throws Exception {
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
        Path dir = Files.createTempDirectory(new File(".").getAbsoluteFile().toPath(), "failures");
        MetaMatrix saved = DataExchangeTest.twoPairs();
        String file = dir.resolve("saved.xml").toString();
        assertTrue(DataExport.saveAsDynetml(saved, file));

        MetaMatrix net = DataExchangeTest.twoPairs();
        Graph aa = net.getGraph("aa");
        Graph ak = net.getGraph("ak");
        Calls.reset();
        Calls.throwOn(method, TEXT);
        NativeOutput.begin();
        ListSeries series = new ListSeries().add(net).add(DataExchangeTest.twoPairs());
        assertNull(Algorithms.computeIntersect(series, "sum"));
        assertNull(Algorithms.computeSymmetricDifference(series, true));
        assertNull(Algorithms.conformMatrices(new MetaMatrix[] {net}, "union"));
        assertNull(Algorithms.matrixAlgebra(net, new Graph[] {aa, ak}, new boolean[2], new boolean[2],
                new float[] {1f, 1f}, "multiply", "x"));
        assertFalse(DataImport.penLinkImportPostProcess(net));
        if (!readerThrows) {
            // These two read files, not the host, and write through the builder.
            String answer = DataImport.addGraphFromFileToMetaMatrix(file, "dynetml", false, false, net,
                    net.getNodeset("agent"), net.getNodeset("knowledge"), "read");
            assertTrue(answer, answer != null && answer.startsWith("Could not parse the graph.\n") && answer.contains(TEXT));
            assertNull(DataImport.loadDynetml(file));
        } else {
            assertFalse(DataExport.saveGraph(aa, dir.resolve("g.dl").toString(), "dl"));
            assertFalse(DataExport.saveMetaMatrix(net, dir.resolve("m.xml").toString(), "dynetml"));
            assertFalse(DataExport.saveAsDynetml(net, dir.resolve("n.xml").toString()));
            assertFalse(GraphGeneration.addInferredLinks(aa, false, aa, false, false, false, aa));
            assertFalse(GraphGeneration.addInferredLocationBeliefs(aa, false, ak, false, aa, false, ak, false, ak));
        }
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains(TEXT));
    }

    @Test
    public void theReaderThrows() throws Exception {
        everyExportFails("MetaMatrixMarshaller.getNodeIds", true);
    }

    @Test
    public void theBuilderThrows() throws Exception {
        everyExportFails("MetaMatrixBuilder.createNodes", false);
    }
}
