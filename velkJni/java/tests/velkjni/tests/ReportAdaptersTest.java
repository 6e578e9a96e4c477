package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.io.File;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.DataExport;
import ulv.brenn.pellan.dll.Reports;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/** Reports the bridge wraps for the host give the same text as the velk program. */
public class ReportAdaptersTest {
    @Before
    public void reset() {
        Calls.reset();
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
    }

    /** The text without the lines that hold a time of day. */
    private static String maskTimes(String text) {
        return text.replaceAll("(?m)^.*\\d{1,2}:\\d{2}:\\d{2}.*$", "<time>");
    }

    @Test
    public void textReportsMatchVelk() throws Exception {
        ListSeries series = ScriptFixtures.onePeriod("c");
        assertTrue(DataExport.saveAsDynetml(series.iterator().next(), "only.xml"));
        String[] ids = {"allMeasures", "keyEntity"};
        StringBuilder reports = new StringBuilder("<reports>");
        for (String id : ids)
            reports.append("<report id=\"").append(id).append("\" filename=\"").append(id)
                    .append("\"><formats><format>text</format></formats></report>");
        reports.append("</reports>");
        ScriptFixtures.write("script.xml", ScriptFixtures.script("<metaMatrix id=\"only\" filename=\"only.xml\"/>",
                reports.toString()));

        Reports.Results results = Reports.computeScript(ScriptFixtures.read("script.xml"), null);
        assertTrue(results.log, results.isSuccess);
        String[] bridge = new String[ids.length];
        for (int i = 0; i < ids.length; ++i) {
            bridge[i] = ScriptFixtures.read(ids[i] + ".txt");
            assertTrue(bridge[i], bridge[i].length() > 0);
            assertTrue(new File(ids[i] + ".txt").delete());
        }

        Process velk = new ProcessBuilder(System.getProperty("velk.program"), "-m", MeasureCallsTest.catalogue(),
                "-s", "script.xml", "-l", "velk_log.txt").redirectErrorStream(true)
                .redirectOutput(new File("velk_console.txt")).start();
        assertEquals(ScriptFixtures.read("velk_console.txt"), 0, velk.waitFor());
        for (int i = 0; i < ids.length; ++i)
            assertEquals(ids[i], maskTimes(ScriptFixtures.read(ids[i] + ".txt")), maskTimes(bridge[i]));
    }
}
