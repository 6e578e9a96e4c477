package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.util.ArrayList;
import java.util.List;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.DataExport;
import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.dll.Measures.ComputeMeasuresResult;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.util.WorkQueue;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/** A script's measures over a series through Measures.computeMeasures. */
public class ComputeMeasuresTest {
    private static final float NOT_COMPUTED = -999f;
    private static final String MEASURES = "<measures><measure id=\"totalDegreeCentrality\"/>"
            + "<measure id=\"density\"/></measures>";

    @Before
    public void reset() {
        Calls.reset();
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
    }

    private static List<String> calls(String prefix) {
        List<String> found = new ArrayList<>();
        for (String call : Calls.describeAll())
            if (call.startsWith(prefix)) found.add(call);
        return found;
    }

    private static ComputeMeasuresResult.Value graphValue(ComputeMeasuresResult result, String measure,
            String graph) {
        for (ComputeMeasuresResult.Value value : result.values)
            if (value.level.equals("graph") && value.key.measureId.equals(measure)
                    && value.key.graphIds.length == 1 && value.key.graphIds[0].equals(graph)) return value;
        return null;
    }

    @Test
    public void valuesOfTwoPeriodsSideBySide() throws Exception {
        ListSeries series = ScriptFixtures.twoPeriods("n");
        ComputeMeasuresResult result = Measures.computeMeasures(series, ScriptFixtures.script("", MEASURES), null);
        assertNotNull(result);
        assertEquals(List.of("ComputeMeasuresResult.setTimePeriodData([first, second], [2021-01-01, 2021-02-01])"),
                calls("ComputeMeasuresResult.setTimePeriodData"));
        assertEquals(1, calls("ComputeMeasuresResult.addNodeClass(agent, agent, [a, b, c, n], ").size());

        // Keys reach the host level by level: meta-network, graph, node.
        String order = "";
        for (String call : Calls.describeAll()) {
            if (call.startsWith("ComputeMeasuresResult.addMetaNetworkMeasureValue")) order += "M";
            if (call.startsWith("ComputeMeasuresResult.addGraphMeasureValue")) order += "G";
            if (call.startsWith("ComputeMeasuresResult.addNodeMeasureValue")) order += "N";
        }
        assertTrue(order, order.matches("M*G+N+"));
        assertEquals(order.length(), calls("ComputeMeasuresResult.createMeasureKey").size());

        // Hand-worked density of g: 2 of 3 * 2 links, then 4 of 4 * 3.
        ComputeMeasuresResult.Value density = graphValue(result, "density", "g");
        assertNotNull(density);
        assertEquals(1, density.values.length);
        assertArrayEquals(new float[] {1f / 3, 1f / 3}, density.values[0], 1e-6f);

        // n exists only in the second period.
        ComputeMeasuresResult.Value degree = null;
        for (ComputeMeasuresResult.Value value : result.values)
            if (value.level.equals("node") && value.key.measureId.equals("totalDegreeCentrality")
                    && value.nodeClass.id.equals("agent") && value.key.graphIds.length == 1
                    && value.key.graphIds[0].equals("g")) degree = value;
        assertNotNull(degree);
        assertEquals(4, degree.values.length);
        assertEquals(NOT_COMPUTED, degree.values[3][0], 0f);
        assertTrue(degree.values[3][1] > 0);
        assertEquals(2, degree.scales.length);

        // The same values as velk's measure files for networks written as DyNetML (measure files append
        // network after network, so both hold the same nodes).
        ListSeries same = ScriptFixtures.chainSeries(2);
        ComputeMeasuresResult values = Measures.computeMeasures(same, ScriptFixtures.script("", MEASURES), null);
        assertNotNull(values);
        ComputeMeasuresResult.Value chainDegree = null;
        for (ComputeMeasuresResult.Value value : values.values)
            if (value.level.equals("node") && value.key.measureId.equals("totalDegreeCentrality")
                    && value.nodeClass.id.equals("agent") && value.key.graphIds.length == 1
                    && value.key.graphIds[0].equals("g")) chainDegree = value;
        assertNotNull(chainDegree);
        String[] ids = {"n1", "n2"};
        StringBuilder input = new StringBuilder();
        int k = 0;
        for (MetaMatrix metaMatrix : (Iterable<MetaMatrix>) same::iterator) {
            assertTrue(DataExport.saveAsDynetml(metaMatrix, ids[k] + ".xml"));
            input.append("<metaMatrix id=\"").append(ids[k]).append("\" filename=\"").append(ids[k])
                    .append(".xml\"/>");
            ++k;
        }
        ScriptFixtures.write("script.xml", ScriptFixtures.script(input.toString(),
                "<measures><measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input><output>"
                + "<nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure></measures>"));
        Process velk = new ProcessBuilder(System.getProperty("velk.program"), "-m", MeasureCallsTest.catalogue(),
                "-s", "script.xml", "-l", "velk_log.txt").redirectErrorStream(true)
                .redirectOutput(new File("velk_console.txt")).start();
        assertEquals(ScriptFixtures.read("velk_console.txt"), 0, velk.waitFor());
        String csv = ScriptFixtures.read("degree.csv");
        int compared = 0;
        for (String line : csv.split("\r?\n")) {
            String[] fields = line.split(",");
            for (int row = 0; row < chainDegree.nodeClass.nodeIds.length; ++row) {
                if (!fields[0].equals("[" + chainDegree.nodeClass.nodeIds[row] + "]")) continue;
                for (int period = 0; period < 2 && period + 1 < fields.length; ++period) {
                    float scaled = chainDegree.values[row][period] / chainDegree.scales[period];
                    assertEquals(line, Double.parseDouble(fields[period + 1]), scaled, 5e-5);
                    ++compared;
                }
            }
        }
        assertEquals(csv, 8, compared);
    }

    @Test
    public void failuresAnswerNull() {
        String script = ScriptFixtures.script("", MEASURES);
        NativeOutput.begin();
        ComputeMeasuresResult noSeries = Measures.computeMeasures(null, script, null);
        String printed = NativeOutput.end();
        assertNull(noSeries);
        assertTrue(printed, printed.contains(
                "Attaching a null object of class type: ulv/brenn/pellan/metamatrix/interfaces/IMetaMatrixSeries"));

        NativeOutput.begin();
        ComputeMeasuresResult notXml = Measures.computeMeasures(ScriptFixtures.chainSeries(1), "<velkScript", null);
        printed = NativeOutput.end();
        assertNull(notXml);
        assertTrue(printed, printed.contains("Could not parse the analysis script: "));

        NativeOutput.begin();
        ComputeMeasuresResult failed = Measures.computeMeasures(
                ScriptFixtures.throwingAt(ScriptFixtures.chainSeries(3), 1), script, null);
        printed = NativeOutput.end();
        assertNull(failed);
        assertTrue(printed, printed.contains("the reader broke on element 1"));
    }

    /** Cancels once the progress of the network after the first arrives. */
    static class CancellingQueue extends WorkQueue {
        @Override
        public void setProgress(String message, int value, int maximum, int organisation, int organisationCount) {
            super.setProgress(message, value, maximum, organisation, organisationCount);
            if (message.equals("Computing measures for second")) cancel();
        }
    }

    @Test
    public void cancellationKeepsThePeriodsRead() {
        ComputeMeasuresResult result = Measures.computeMeasures(ScriptFixtures.twoPeriods("n"),
                ScriptFixtures.script("", MEASURES), new CancellingQueue());
        assertNotNull(result);
        assertArrayEquals(new String[] {"first"}, result.periodIds);
        ComputeMeasuresResult.Value density = graphValue(result, "density", "g");
        assertNotNull(density);
        assertEquals(1f / 3, density.values[0][0], 1e-6f);
        assertEquals(NOT_COMPUTED, density.values[0][1], 0f);
    }
}
