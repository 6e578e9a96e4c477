package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.DataExport;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.util.WorkQueue;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/** Whole analysis scripts run through Reports.computeReport and Reports.computeScript. */
public class ReportScriptsTest {
    private static final String CUSTOM_MEASURES = "<measures><measure id=\"totalDegreeCentrality\"/>"
            + "<measure id=\"density\"/></measures>";
    // The driver computes the measures whose outputs ask for them.
    private static final String DENSITY_FILE = "<measures><measure id=\"density\"><input><matrix id=\"g\"/></input><output><graphLevel "
            + "filename=\"density_long.csv\" format=\"csv\"/></output></measure></measures>";

    @Before
    public void reset() {
        Calls.reset();
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
    }

    private static String customReport(String fileName, String... formats) {
        StringBuilder xml = new StringBuilder("<reports><report id=\"custom\" filename=\"" + fileName + "\"><formats>");
        for (String format : formats) xml.append("<format>").append(format).append("</format>");
        return xml.append("</formats></report></reports>").toString();
    }

    /** The script's lines without those that hold a time of day. */
    private static String maskTimes(String text) {
        return text.replaceAll("(?m)^.*\\d{1,2}:\\d{2}:\\d{2}.*$", "<time>");
    }

    @Test
    public void customReportOverASeries() throws Exception {
        ListSeries series = ScriptFixtures.twoPeriods("n");
        Reports.Results results = Reports.computeReport(series, ScriptFixtures.script("",
                CUSTOM_MEASURES + customReport("custom", "text", "html")), null);
        assertTrue(results.log, results.isSuccess);
        assertNotNull(results.txtResults);
        // The main text and the texts of its sub-pages, each also a file.
        String main = ScriptFixtures.read("custom.txt");
        assertTrue(main, main.contains("first, second"));
        assertTrue(Arrays.asList(results.txtResults).contains(main));
        assertTrue(Arrays.asList(results.txtResults).contains(ScriptFixtures.read("custom_agent-level-measures.txt")));
        assertNotNull(results.htmlResults);
        assertTrue(results.htmlResults.length > 0);
        for (String page : results.htmlResults) {
            assertTrue(page, page.endsWith(".html"));
            assertTrue(page, new File(page).isFile());
        }
        assertNull(results.metaMatrices);
        assertTrue(results.log, results.log.contains("Computing measures for network: first"));
        assertFalse(results.log, results.log.toLowerCase(Locale.ROOT).contains("exception"));
    }

    @Test
    public void computeScriptWritesWhatVelkWrites() throws Exception {
        // Measure files append network after network: the same nodes in both.
        ListSeries series = ScriptFixtures.chainSeries(2);
        String[] ids = {"n1", "n2"};
        StringBuilder input = new StringBuilder();
        int k = 0;
        for (MetaMatrix metaMatrix : iterable(series)) {
            assertTrue(DataExport.saveAsDynetml(metaMatrix, ids[k] + ".xml"));
            input.append("<metaMatrix id=\"").append(ids[k]).append("\" filename=\"").append(ids[k]).append(".xml\"/>");
            ++k;
        }
        String output = "<measures><measure id=\"totalDegreeCentrality\"><input><matrix id=\"g\"/></input><output>"
                + "<nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure><measure id=\"density\">"
                + "<input><matrix id=\"g\"/></input><output><graphLevel filename=\"density.csv\" format=\"csv\"/>"
                + "</output></measure></measures>"
                + customReport("custom", "text");
        ScriptFixtures.write("script.xml", ScriptFixtures.script(input.toString(), output));

        Reports.Results results = Reports.computeScript(ScriptFixtures.read("script.xml"), null);
        assertNotNull(results);
        assertTrue(results.log, results.isSuccess);
        String[] names = {"custom.txt", "degree.csv", "density.csv"};
        List<String> bridge = new ArrayList<>();
        for (String name : names) {
            bridge.add(ScriptFixtures.read(name));
            assertTrue(new File(name).delete());
        }
        assertTrue(Arrays.asList(results.txtResults).contains(bridge.get(0)));

        Process velk = new ProcessBuilder(System.getProperty("velk.program"), "-m", MeasureCallsTest.catalogue(),
                "-s", "script.xml", "-l", "velk_log.txt").redirectErrorStream(true)
                .redirectOutput(new File("velk_console.txt")).start();
        assertEquals(ScriptFixtures.read("velk_console.txt"), 0, velk.waitFor());
        for (int i = 0; i < names.length; ++i)
            assertEquals(names[i], maskTimes(ScriptFixtures.read(names[i])), maskTimes(bridge.get(i)));
    }

    /** The names of the files under a folder, sorted. */
    private static List<String> filesIn(String folder) {
        String[] names = new File(folder).list();
        assertNotNull(folder, names);
        List<String> sorted = new ArrayList<>(Arrays.asList(names));
        java.util.Collections.sort(sorted);
        return sorted;
    }

    @Test
    public void allMeasuresOverOneNetworkDrawsWhatVelkDraws() throws Exception {
        ListSeries series = ScriptFixtures.chainSeries(1);
        assertTrue(DataExport.saveAsDynetml(series.iterator().next(), "n1.xml"));
        String report = "<reports><report id=\"allMeasures\" filename=\"%s/am\"><formats><format>html</format>"
                + "</formats></report></reports>";
        assertTrue(new File("bridge").mkdir());
        assertTrue(new File("velk").mkdir());
        Reports.Results results = Reports.computeReport(series,
                ScriptFixtures.script("", CUSTOM_MEASURES + String.format(report, "bridge")), null);
        assertTrue(results.log, results.isSuccess);

        ScriptFixtures.write("am.xml", ScriptFixtures.script("<metaMatrix id=\"n1\" filename=\"n1.xml\"/>",
                CUSTOM_MEASURES + String.format(report, "velk")));
        Process velk = new ProcessBuilder(System.getProperty("velk.program"), "-m", MeasureCallsTest.catalogue(),
                "-s", "am.xml", "-l", "velk_log.txt").redirectErrorStream(true)
                .redirectOutput(new File("velk_console.txt")).start();
        assertEquals(ScriptFixtures.read("velk_console.txt"), 0, velk.waitFor());
        // The same pages and pictures, and each page shows the same pictures.
        List<String> written = filesIn("velk");
        assertEquals(written, filesIn("bridge"));
        Pattern picture = Pattern.compile("<img[^>]*src=\"([^\"]*)\"");
        for (String name : written) {
            if (!name.endsWith(".html")) continue;
            List<String> shownByVelk = new ArrayList<>();
            List<String> shownByBridge = new ArrayList<>();
            Matcher m = picture.matcher(ScriptFixtures.read("velk/" + name));
            while (m.find()) shownByVelk.add(m.group(1));
            m = picture.matcher(ScriptFixtures.read("bridge/" + name));
            while (m.find()) shownByBridge.add(m.group(1));
            assertEquals(name, shownByVelk, shownByBridge);
        }
    }

    private static Iterable<MetaMatrix> iterable(final ListSeries series) {
        return series::iterator;
    }

    @Test
    public void failuresAnswerInTheResult() throws Exception {
        String good = ScriptFixtures.script("", CUSTOM_MEASURES);
        ListSeries series = ScriptFixtures.chainSeries(2);

        Reports.setMeasureScriptLocation("missing_catalogue.xml");
        Reports.Results missing = Reports.computeReport(series, good, null);
        assertFalse(missing.isSuccess);
        assertTrue(missing.log, missing.log.startsWith("Error parsing configuration file: missing_catalogue.xml"));
        NativeOutput.begin();
        Reports.Results none = Reports.computeScript(good, null);
        String printed = NativeOutput.end();
        assertNull(none);
        assertTrue(printed, printed.contains("Error parsing configuration file: missing_catalogue.xml"));
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());

        Reports.Results nullScript = Reports.computeReport(series, null, null);
        assertFalse(nullScript.isSuccess);
        assertEquals("Null jstring Java object passed to function getString", nullScript.log);
        assertNull(nullScript.txtResults);

        Reports.Results notXml = Reports.computeReport(series, "<velkScript><input>", null);
        assertFalse(notXml.isSuccess);
        assertTrue(notXml.log, notXml.log.startsWith("Could not parse the analysis script: "));

        // The second network file is missing: the run fails after the report opened its page,
        // which is not put in place (an earlier run's would stay as it was).
        assertTrue(DataExport.saveAsDynetml(ScriptFixtures.chainSeries(1).iterator().next(), "present.xml"));
        String script = ScriptFixtures.script("<metaMatrix id=\"present\" filename=\"present.xml\"/>"
                + "<metaMatrix id=\"absent\" filename=\"absent.xml\"/>",
                CUSTOM_MEASURES + customReport("broken", "text", "html"));
        NativeOutput.begin();
        Reports.Results failed = Reports.computeScript(script, null);
        NativeOutput.end();
        assertNotNull(failed);
        assertFalse(failed.isSuccess);
        assertTrue(failed.log, failed.log.contains("Could not open the file: absent.xml"));
        assertTrue(failed.log, failed.log.contains("Could not parse the meta-matrix: absent"));
        assertNull(failed.txtResults);
        assertNull(failed.htmlResults);
        assertFalse(new File("broken.txt").exists());
        assertFalse(new File("broken.html").exists());
    }

    @Test
    public void creatableReportIds() {
        String[] table = {"allMeasures", "roleView", "semanticNetwork", "communicativePower", "immediateImpact",
            "coreNetwork", "shortestPath", "subGroup", "influenceNetwork", "networkAnalysis", "communicators",
            "groupTalk", "capabilities", "keyChange", "publicHealth", "keyEntity", "management", "contentAnalysis",
            "partOfSpeech", "statisticalNetworkMonitoring", "localPatterns", "statisticalDistribution",
            "tacticalInsight", "geospatialAssessment", "spatialPatterns", "beliefPropagation",
            "communicationAssessment", "networkDistribution", "medicalHealth", "k-centrality", "topicAnalysis",
            "twitter", "triadCensus", "egonet", "socioCulturalMaps", "blog", "trails", "topicGroup"};
        String[] ids = Reports.getCreatableReportIds();
        assertEquals(54, ids.length);
        assertArrayEquals(table, Arrays.copyOfRange(ids, 0, table.length));
        Set<String> folded = new HashSet<>();
        for (String id : ids) assertTrue(id, folded.add(id.toLowerCase(Locale.ROOT)));
        List<String> all = Arrays.asList(ids);
        for (String id : new String[] {"networkAnalysis", "networkLevel", "intelligence", "custom", "youtube"})
            assertTrue(id, all.contains(id));
        assertFalse(all.contains("keyentity"));
    }

    @Test
    public void progressReachesTheQueueOnTheCallingThread() {
        WorkQueue queue = new WorkQueue();
        Reports.Results results = Reports.computeReport(ScriptFixtures.chainSeries(3),
                ScriptFixtures.script("", CUSTOM_MEASURES + customReport("progress", "text")), queue);
        assertTrue(results.log, results.isSuccess);
        List<String> texts = new ArrayList<>();
        long self = Thread.currentThread().getId();
        for (Calls.Call call : Calls.all()) {
            assertEquals(call.toString(), self, call.threadId);
            if (call.method.startsWith("WorkQueue.set")) texts.add(String.valueOf(call.arguments.get(0)));
        }
        for (String network : new String[] {"n1", "n2", "n3"})
            assertTrue(texts.toString(), texts.contains("Computing measures for " + network));

        // A report that needs every network at once is created after the measures.
        Calls.reset();
        results = Reports.computeReport(ScriptFixtures.chainSeries(3), ScriptFixtures.script("",
                "<reports><report id=\"coreNetwork\" filename=\"core\"><formats><format>text</format></formats>"
                + "</report></reports>"), queue);
        assertTrue(results.log, results.isSuccess);
        texts.clear();
        for (Calls.Call call : Calls.all()) {
            assertEquals(call.toString(), self, call.threadId);
            if (call.method.startsWith("WorkQueue.set")) texts.add(String.valueOf(call.arguments.get(0)));
        }
        assertTrue(texts.toString(), texts.contains("Creating Core Network report..."));
    }

    @Test
    public void aRunCancelledAtItsFirstQueryFails() {
        WorkQueue cancelled = new WorkQueue();
        cancelled.cancel();
        Reports.Results results = Reports.computeReport(ScriptFixtures.chainSeries(3),
                ScriptFixtures.script("", CUSTOM_MEASURES + customReport("stopped", "text", "html")), cancelled);
        assertNotNull(results);
        assertFalse(results.log, results.isSuccess);
        assertTrue(results.log, results.log.endsWith("cancelled\n"));
        assertNull(results.txtResults);
        assertNull(results.htmlResults);
        assertFalse(new File("stopped.txt").exists());
    }

    @Test
    public void progressNamesTheNetworkAmongAllOfThem() {
        // One network at a time (a custom report), then all at once (core network).
        String[] reports = {customReport("orgs", "text"),
            "<reports><report id=\"coreNetwork\" filename=\"orgs_core\"><formats><format>text</format></formats>"
                    + "</report></reports>"};
        for (String report : reports) {
            Calls.reset();
            Reports.Results results = Reports.computeReport(ScriptFixtures.chainSeries(3),
                    ScriptFixtures.script("", CUSTOM_MEASURES + report), new WorkQueue());
            assertTrue(results.log, results.isSuccess);
            List<Integer> organisations = new ArrayList<>();
            int counted = 0;
            for (Calls.Call call : Calls.all()) {
                if (!call.method.equals("WorkQueue.setProgress") || call.arguments.size() != 5) continue;
                // Every progress step knows how many networks the run has.
                assertEquals(call.toString(), 3, call.arguments.get(4));
                ++counted;
                if (String.valueOf(call.arguments.get(0)).startsWith("Computing measures for n"))
                    organisations.add((Integer) call.arguments.get(3));
            }
            assertTrue(report, counted > 0);
            // Per network, the measures' progress says which of the three it is.
            if (report == reports[0]) assertEquals(List.of(0, 1, 2), organisations);
        }
    }

    @Test
    public void aLongSeriesRunsLargeScale() {
        ListSeries series = new ListSeries();
        for (int i = 0; i < 300; ++i)
            series.add(ScriptFixtures.network("m" + i, "", new String[] {"a", "b", "c"}, new int[] {0, 1, 1, 2}));
        Calls.setRecording(false);
        Reports.Results results = Reports.computeReport(series,
                ScriptFixtures.script("", DENSITY_FILE), null);
        Calls.setRecording(true);
        assertTrue(results.log, results.isSuccess);
        assertTrue(results.log, results.log.contains("Computing measures for network: m299"));
    }

    @Test
    public void twoThreadsRunAsTwoSequentialCalls() throws Exception {
        final String[] names = {"one", "two"};
        final ListSeries[] series = {ScriptFixtures.chainSeries(2), ScriptFixtures.twoPeriods("z")};
        String[] sequential = new String[2];
        for (int i = 0; i < 2; ++i) {
            Reports.Results results = Reports.computeReport(series[i],
                    ScriptFixtures.script("", CUSTOM_MEASURES + customReport(names[i], "text")), null);
            assertTrue(results.log, results.isSuccess);
            sequential[i] = results.txtResults[0];
            assertEquals(sequential[i], ScriptFixtures.read(names[i] + ".txt"));
            assertTrue(new File(names[i] + ".txt").delete());
        }
        final Reports.Results[] parallel = new Reports.Results[2];
        Thread[] threads = new Thread[2];
        for (int i = 0; i < 2; ++i) {
            final int index = i;
            threads[i] = new Thread(() -> parallel[index] = Reports.computeReport(series[index],
                    ScriptFixtures.script("", CUSTOM_MEASURES + customReport(names[index], "text")), null));
            threads[i].start();
        }
        for (Thread thread : threads) thread.join();
        for (int i = 0; i < 2; ++i) {
            assertTrue(parallel[i].log, parallel[i].isSuccess);
            assertEquals(maskTimes(sequential[i]), maskTimes(parallel[i].txtResults[0]));
            assertEquals(parallel[i].txtResults[0], ScriptFixtures.read(names[i] + ".txt"));
        }
    }

    @Test
    public void aReaderThatThrowsFailsTheRunInTheResult() {
        Reports.Results results = Reports.computeReport(
                ScriptFixtures.throwingAt(ScriptFixtures.chainSeries(3), 1),
                ScriptFixtures.script("", DENSITY_FILE), null);
        assertNotNull(results);
        assertFalse(results.isSuccess);
        assertTrue(results.log, results.log.contains("the reader broke on element 1"));
    }
}
