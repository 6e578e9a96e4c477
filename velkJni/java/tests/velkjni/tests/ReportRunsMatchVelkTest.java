package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.DataImport;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/**
 * The same script over the same DyNetML files, run by velk over the files and through computeReport over
 * the series the host loaded from them: the same pages and files with the same content (times masked), but
 * for the pictures the host drew where velk leaves the place empty.
 */
public class ReportRunsMatchVelkTest {
    @Before
    public void reset() {
        Calls.reset();
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
    }

    private static String source(String relative) {
        return Paths.get(System.getProperty("velk.source.dir"), relative).toString() + "/";
    }

    private static String maskTimes(String text) {
        return text.replaceAll("(?m)^.*\\d{1,2}:\\d{2}:\\d{2}.*$", "<time>");
    }

    /** Every file under the folder, as paths relative to it, sorted. */
    private static List<String> filesUnder(Path folder) throws Exception {
        List<String> names = new ArrayList<>();
        try (java.util.stream.Stream<Path> walk = Files.walk(folder)) {
            walk.filter(Files::isRegularFile).forEach(p -> names.add(folder.relativize(p).toString()));
        }
        Collections.sort(names);
        return names;
    }

    /**
     * Runs `transform` (the input's transform element, or "") and `output` over the files, named by their
     * ids: velk in the folder "velk", the bridge here, both writing under "out/".
     */
    private static void assertSameRun(String name, String transform, String[][] networks, String output)
            throws Exception {
        Path here = Paths.get(".").toAbsolutePath().normalize().resolve(name);
        Path velkDir = here.resolve("velk");
        Path bridgeDir = here.resolve("bridge");
        Files.createDirectories(velkDir.resolve("out"));
        Files.createDirectories(bridgeDir.resolve("out"));

        StringBuilder input = new StringBuilder(transform);
        ListSeries series = new ListSeries();
        for (String[] network : networks) {
            Path copy = velkDir.resolve(network[0] + ".xml");
            Files.copy(Paths.get(network[1]), copy);
            input.append("<metaMatrix id=\"").append(network[0]).append("\" filename=\"").append(network[0])
                    .append(".xml\"/>");
            MetaMatrix loaded = DataImport.loadDynetml(network[1]);
            assertNotNull(network[1], loaded);
            series.add(loaded);
        }
        ScriptFixtures.write(velkDir.resolve("script.xml").toString(),
                ScriptFixtures.script(input.toString(), output));
        Process velk = new ProcessBuilder(System.getProperty("velk.program"), "-m", MeasureCallsTest.catalogue(),
                "-s", "script.xml", "-l", "velk_log.txt").directory(velkDir.toFile()).redirectErrorStream(true)
                .redirectOutput(velkDir.resolve("velk_console.txt").toFile()).start();
        assertEquals(ScriptFixtures.read(velkDir.resolve("velk_console.txt").toString()), 0, velk.waitFor());

        // The bridge writes where the JVM runs: the script's file names point into its folder.
        String bridgeOutput = output.replace("filename=\"out/", "filename=\"" + bridgeDir.resolve("out") + "/");
        Calls.reset();
        Reports.Results results = Reports.computeReport(series, ScriptFixtures.script(transform, bridgeOutput), null);
        assertTrue(results.log, results.isSuccess);

        // The pictures the host drew: velk draws none of them and leaves their places empty.
        Path velkOut = velkDir.resolve("out");
        Path bridgeOut = bridgeDir.resolve("out");
        List<String> drawn = new ArrayList<>();
        for (Calls.Call call : Calls.all())
            if (call.method.equals("Drawings.wrote"))
                drawn.add(bridgeOut.relativize(Paths.get((String) call.arguments.get(0))).toString());
        List<String> bridgeFiles = filesUnder(bridgeOut);
        assertTrue(drawn.toString(), bridgeFiles.containsAll(drawn));
        bridgeFiles.removeAll(drawn);

        List<String> written = filesUnder(velkOut);
        assertFalse(name, written.isEmpty());
        assertEquals(name, written, bridgeFiles);
        for (String file : written) {
            if (!(file.endsWith(".txt") || file.endsWith(".csv") || file.endsWith(".html"))) continue;
            String byVelk = maskTimes(ScriptFixtures.read(velkOut.resolve(file).toString()));
            String byBridge = maskTimes(ScriptFixtures.read(bridgeOut.resolve(file).toString()))
                    .replace(bridgeDir.resolve("out") + "/", "out/");
            for (String picture : drawn)
                byBridge = byBridge.replace("<p><img src='" + picture + "' alt='Not Available'/></p>\n", "");
            assertEquals(name + " " + file, byVelk, byBridge);
        }
    }

    @Test
    public void semanticNetworkReport() throws Exception {
        String dir = source("velkJni/tests/report_runs/semanticNetwork/");
        String report = ScriptFixtures.read(dir + "output.xml").replace("filename=\"sn\"", "filename=\"out/sn\"");
        assertSameRun("semantic", "", new String[][] {{"t1", dir + "t1.xml"}, {"t2", dir + "t2.xml"},
            {"t3", dir + "t3.xml"}, {"t4", dir + "t4.xml"}}, report);
    }

    @Test
    public void subGroupReport() throws Exception {
        String dir = source("velkJni/tests/report_runs/coreNetwork/");
        String report = "<reports><report id=\"subGroup\" filename=\"out/sg\"><formats><format>html</format>"
                + "<format>text</format><format>csv</format></formats><parameters><input><matrix id=\"g\"/>"
                + "</input><newman/><johnson numberOfGroups=\"2\"/><groupMembership/></parameters></report>"
                + "</reports>";
        assertSameRun("subgroup", "", new String[][] {{"net1", dir + "net1.xml"}}, report);
    }

    @Test
    public void keyEntityWithAUnionConform() throws Exception {
        String dir = source("examples/organisation/");
        // A measure the script asks for, which the CSV format writes (without one it writes none, and velk
        // only says so).
        String report = "<measures><measure id=\"totalDegreeCentrality\"/></measures>"
                + "<reports><report id=\"keyentity\" filename=\"out/ke\"><formats><format>html</format>"
                + "<format>csv</format><format>text</format></formats></report></reports>";
        assertSameRun("keyentity", "<transform><conform method=\"union\"/></transform>",
                new String[][] {{"harbor_2025", dir + "harbor_2025.xml"}, {"harbor_2026", dir + "harbor_2026.xml"}},
                report);
    }
}
