package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.DataExport;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;

/**
 * Host meta-matrices that a DyNetML file cannot carry: node ids of one node set equal ignoring case (the
 * host tells them apart, the engine's readers do not) and ids holding a control character XML cannot hold.
 */
public class UnwritableIdsTest {
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    private Path dir;

    @Before
    public void setUp() throws Exception {
        Calls.reset();
        dir = Files.createTempDirectory(new File(".").getAbsoluteFile().toPath(), "unwritable");
    }

    private String path(String name) {
        return dir.resolve(name).toString();
    }

    /** One agent node set with the given ids and the graph "aa" linking each node to the next. */
    private static MetaMatrix agents(String graphId, String... ids) {
        MetaMatrix metaMatrix = new MetaMatrix("m");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String id : ids) agent.addNode(id);
        Graph aa = metaMatrix.addGraph(new Graph(graphId, agent, agent));
        for (int i = 0; i + 1 < ids.length; ++i) aa.putEdge(i, i + 1, 1f);
        return metaMatrix;
    }

    private static int occurrences(String text, String part) {
        int count = 0;
        for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) ++count;
        return count;
    }

    private String[] files() {
        String[] names = dir.toFile().list();
        Arrays.sort(names);
        return names;
    }

    @Test
    public void idsEqualIgnoringCaseAreRefusedAndEachPairIsToldOnce() throws Exception {
        NativeOutput.begin();
        assertFalse(DataExport.saveAsDynetml(agents("aa", "bob", "carl", "Bob", "BOB"), path("net.xml")));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Could not write the nodeset agent: its node ids \"bob\" and \"Bob\" are "
                + "equal ignoring case, so the file could not be read back whole."));
        String told = "Node ids equal ignoring case in the nodeset agent: ";
        assertEquals(printed, 1, occurrences(printed, told + "\"bob\" and \"Bob\" are kept as two nodes."));
        assertEquals(printed, 1, occurrences(printed, told + "\"bob\" and \"BOB\" are kept as two nodes."));
        assertEquals(printed, 2, occurrences(printed, told));
        assertArrayEquals(new String[0], files());
    }

    @Test
    public void theReaderKeepsBothNodes() throws Exception {
        // A format without that limit still gets the host's four nodes, each with its link.
        NativeOutput.begin();
        MetaMatrix net = agents("aa", "bob", "carl", "Bob", "dan");
        assertTrue(DataExport.saveGraph(net.getGraph("aa"), path("g.dl"), "dl"));
        String printed = NativeOutput.end();
        assertEquals(printed, 1, occurrences(printed,
                "Node ids equal ignoring case in the nodeset agent: \"bob\" and \"Bob\" are kept as two nodes."));
        String dl = new String(Files.readAllBytes(dir.resolve("g.dl")), StandardCharsets.UTF_8);
        assertTrue(dl, dl.contains("bob") && dl.contains("Bob") && dl.contains("dan"));
    }

    @Test
    public void controlCharactersXmlCannotHoldAreRefusedAndAnEarlierFileStays() throws Exception {
        String file = path("net.xml");
        assertTrue(DataExport.saveAsDynetml(agents("aa", "a", "b"), file));
        byte[] before = Files.readAllBytes(dir.resolve("net.xml"));
        String[][] cases = {
            // a node id, then a graph id; tab, line feed and carriage return would be written
            {"a\u0000b", "aa", "Could not write the attribute \"id\" of <node> in <nodeclass id=\"agent\">",
                "the text \"aU+0000b\" holds the character U+0000, which XML cannot hold."},
            {"a", "a\u001Fa", "Could not write the attribute \"id\" of <network> in <networks>",
                "the text \"aU+001Fa\" holds the character U+001F, which XML cannot hold."},
        };
        for (String[] c : cases) {
            NativeOutput.begin();
            assertFalse(DataExport.saveAsDynetml(agents(c[1], c[0], "c"), file));
            String printed = NativeOutput.end();
            assertTrue(printed, printed.contains(c[2]));
            assertTrue(printed, printed.contains(c[3]));
            assertArrayEquals(before, Files.readAllBytes(dir.resolve("net.xml")));
            assertArrayEquals(new String[] {"net.xml"}, files());
        }
    }
}
