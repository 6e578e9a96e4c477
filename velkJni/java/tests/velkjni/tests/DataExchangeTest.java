package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.DataExport;
import ulv.brenn.pellan.dll.DataImport;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;
import velkjni.standin.Properties;

/** Files read into host meta-matrices and host meta-matrices written in the engine's formats. */
public class DataExchangeTest {
    /** A failed assertion inside a capture must not swallow the runner's report. */
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    private Path dir;

    @Before
    public void setUp() throws Exception {
        Calls.reset();
        dir = Files.createTempDirectory(new File(".").getAbsoluteFile().toPath(), "exchange");
    }

    private static String property(Properties properties, String id) {
        int i = properties.ids.indexOf(id);
        return i < 0 ? null : properties.values.get(i);
    }

    private String path(String name) {
        return dir.resolve(name).toString();
    }

    /** agent (a, b, c) with "aa" (0,1)=2, (2,0)=1.5 and knowledge (k1, k2) with "ak" (1,1)=3. */
    static MetaMatrix twoPairs() {
        MetaMatrix metaMatrix = new MetaMatrix("pairs");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String id : new String[] {"a", "b", "c"}) agent.addNode(id);
        Nodeset knowledge = metaMatrix.addNodeset(new Nodeset("knowledge", "knowledge"));
        knowledge.addNode("k1");
        knowledge.addNode("k2");
        Graph aa = metaMatrix.addGraph(new Graph("aa", agent, agent));
        aa.putEdge(0, 1, 2f);
        aa.putEdge(2, 0, 1.5f);
        Graph ak = metaMatrix.addGraph(new Graph("ak", agent, knowledge));
        ak.putEdge(1, 1, 3f);
        return metaMatrix;
    }

    /** An empty host meta-matrix holding the two node sets a graph is read between. */
    static MetaMatrix target(String sourceId, String targetId) {
        MetaMatrix metaMatrix = new MetaMatrix("target");
        metaMatrix.addNodeset(new Nodeset(sourceId, "agent"));
        if (!targetId.equals(sourceId)) metaMatrix.addNodeset(new Nodeset(targetId, "knowledge"));
        return metaMatrix;
    }

    private static String read(MetaMatrix into, String file, String format, String sourceId, String targetId,
            String graphId) {
        return DataImport.addGraphFromFileToMetaMatrix(file, format, true, true, into, into.getNodeset(sourceId),
                into.getNodeset(targetId), graphId);
    }

    private static void assertParsesWithElementTree(String file) throws Exception {
        List<String> out = Python.run("import sys, xml.etree.ElementTree as ET\nprint(ET.parse(sys.stdin.readline().strip()).getroot().tag)\n",
                file + "\n");
        assertEquals(1, out.size());
    }

    @Test
    public void fileNamesAndFormats() throws Exception {
        MetaMatrix net = twoPairs();
        assertTrue(DataExport.saveGraph(net.getGraph("aa"), path("out"), "DL"));
        assertTrue(new File(path("out.dl")).isFile());
        assertTrue(DataExport.saveGraph(net.getGraph("aa"), path("out.txt"), "csv"));
        String csv = new String(Files.readAllBytes(dir.resolve("out.txt")), StandardCharsets.UTF_8);
        assertTrue(csv, csv.contains(","));
        assertFalse(new File(path("out.txt.csv")).exists());

        for (String format : new String[] {"csv", "txt"}) {
            NativeOutput.begin();
            assertFalse(DataExport.saveMetaMatrix(net, path("whole"), format));
            String printed = NativeOutput.end();
            assertTrue(printed, printed.contains("Invalid file format."));
        }
        assertTrue(DataExport.saveMetaMatrix(net, path("whole"), "dynetml"));
        assertTrue(new File(path("whole.xml")).isFile());
        assertParsesWithElementTree(path("whole.xml"));

        assertTrue(DataExport.saveAsDynetml(net, path("net")));
        assertTrue(new File(path("net")).isFile());
        assertFalse(new File(path("net.xml")).exists());
        assertParsesWithElementTree(path("net"));

        assertTrue(DataExport.saveMetaMatrix(net, path("pair"), "dl"));
        String[] written = dir.toFile().list((d, name) -> name.startsWith("pair"));
        Arrays.sort(written);
        assertArrayEquals(new String[] {"pair-agent-agent.dl", "pair-agent-knowledge.dl"}, written);

        // Each file written reads back, through the engine's readers, to the same graph.
        MetaMatrix back = target("agent", "knowledge");
        assertNull(read(back, path("pair-agent-knowledge.dl"), "dl", "agent", "knowledge", "ak back"));
        assertEquals(NetText.content(net).get("edge ak b k2"), NetText.content(back).get("edge ak back b k2"));
        MetaMatrix fromCsv = target("agent", "agent");
        assertNull(read(fromCsv, path("out.txt"), "csv", "agent", "agent", "aa back"));
        Graph aaBack = fromCsv.getGraph("aa back");
        assertNotNull(aaBack);
        assertEquals(NetText.content(net).get("edge aa a b"), NetText.content(fromCsv).get("edge aa back a b"));
        assertEquals(NetText.content(net).get("edge aa c a"), NetText.content(fromCsv).get("edge aa back c a"));
    }

    @Test
    public void readingOneGraphIntoTheHost() throws Exception {
        Files.write(dir.resolve("m.csv"), ",k1,k2\na,1,0\nb,0,2.5\n".getBytes(StandardCharsets.UTF_8));
        MetaMatrix fromCsv = target("agent", "knowledge");
        assertNull(read(fromCsv, path("m.csv"), "csv", "agent", "knowledge", "Knows"));
        Graph knows = fromCsv.getGraph("Knows");
        assertNotNull(knows);
        assertEquals("agent", knows.sourceQuietly().getIdQuietly());
        assertEquals("knowledge", knows.targetQuietly().getIdQuietly());
        assertEquals(2.5, NetText.content(fromCsv).get("edge Knows b k2"), 0);
        assertEquals(path("m.csv"), property(knows.properties, "file"));

        MetaMatrix net = twoPairs();
        assertTrue(DataExport.saveGraph(net.getGraph("ak"), path("ak.dl"), "dl"));
        MetaMatrix fromDl = target("agent", "knowledge");
        assertNull(read(fromDl, path("ak.dl"), "DL", "agent", "knowledge", "from dl"));
        assertEquals(3.0, NetText.content(fromDl).get("edge from dl b k2"), 0);
        assertEquals(1, fromDl.getGraphCount());

        // DyNetML: one matching graph takes the host's id; two keep their own.
        MetaMatrix twice = twoPairs();
        Graph second = twice.addGraph(new Graph("aa2", twice.getNodeset("agent"), twice.getNodeset("agent")));
        second.putEdge(1, 2, 4f);
        assertTrue(DataExport.saveAsDynetml(twice, path("twice.xml")));
        MetaMatrix one = target("agent", "knowledge");
        assertNull(read(one, path("twice.xml"), "dynetml", "agent", "knowledge", "host id"));
        assertEquals(1, one.getGraphCount());
        assertEquals(3.0, NetText.content(one).get("edge host id b k2"), 0);
        assertEquals(path("twice.xml"), property(one.getGraph("host id").properties, "file"));
        MetaMatrix two = target("agent", "agent");
        assertNull(read(two, path("twice.xml"), "dynetml", "agent", "agent", "host id"));
        assertEquals(2, two.getGraphCount());
        assertEquals(2.0, NetText.content(two).get("edge aa a b"), 0);
        assertEquals(4.0, NetText.content(two).get("edge aa2 b c"), 0);
        for (Graph g : two.graphList()) assertEquals(path("twice.xml"), property(g.properties, "file"));
    }

    @Test
    public void failuresAnswerTheirText() throws Exception {
        MetaMatrix into = target("agent", "knowledge");
        String answer = read(into, path("m.gml"), "gml", "agent", "knowledge", "g");
        assertNotNull(answer);
        assertTrue(answer, answer.startsWith("Could not parse the graph.\n"));
        assertTrue(answer, answer.contains("Format not recognized: gml"));
        answer = DataImport.addGraphFromFileToMetaMatrix(path("m.csv"), "csv", false, false, into,
                into.getNodeset("agent"), null, "g");
        assertTrue(answer, answer.contains("Null target NodeSet Java object passed to function."));
        answer = read(into, path("missing.csv"), "csv", "agent", "knowledge", "g");
        assertTrue(answer, answer.startsWith("Could not parse the graph.\n"));
        assertEquals(0, into.getGraphCount());

        Files.write(dir.resolve("plain.txt"), "not xml at all".getBytes(StandardCharsets.UTF_8));
        NativeOutput.begin();
        MetaMatrix loaded = DataImport.loadDynetml(path("plain.txt"));
        String printed = NativeOutput.end();
        assertNull(loaded);
        assertFalse(printed.isEmpty());
        assertNull(DataImport.loadDynetml(null));
        assertFalse(DataExport.saveGraph(null, path("x"), "dl"));
        assertFalse(DataExport.saveAsDynetml(null, path("x")));
        assertFalse(DataExport.saveMetaMatrix(twoPairs(), path("x"), "gml"));
    }

    @Test
    public void aFixtureSurvivesLoadAndSave() throws Exception {
        String fixture = System.getProperty("velk.source.dir") + "/testdata/dynetml/synonyms_metanetwork.xml";
        MetaMatrix first = DataImport.loadDynetml(fixture);
        assertNotNull(first);
        assertTrue(DataExport.saveAsDynetml(first, path("again.xml")));
        assertParsesWithElementTree(path("again.xml"));
        MetaMatrix second = DataImport.loadDynetml(path("again.xml"));
        assertNotNull(second);
        assertEquals(first.describe(), second.describe());
        assertTrue(first.getNodesetCount() > 0 && first.getGraphCount() > 0);
    }

    @Test
    public void identifiersOutsideTheBasicPlane() throws Exception {
        String id = "a\uD83D\uDE00b";
        String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicMetaNetwork id=\"u\"><MetaNetwork id=\"u\"><nodes>"
                + "<nodeclass type=\"agent\" id=\"agent\"><node id=\"" + id + "\"/><node id=\"z\"/></nodeclass></nodes>"
                + "<networks><network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"g\">"
                + "<link source=\"" + id + "\" target=\"z\" value=\"2\"/></network></networks></MetaNetwork></DynamicMetaNetwork>\n";
        Files.write(dir.resolve("u.xml"), xml.getBytes(StandardCharsets.UTF_8));
        MetaMatrix loaded = DataImport.loadDynetml(path("u.xml"));
        assertNotNull(loaded);
        assertEquals(id, loaded.getNodeset("agent").nodeIds()[0]);
        assertTrue(DataExport.saveAsDynetml(loaded, path("u2.xml")));
        byte[] bytes = Files.readAllBytes(dir.resolve("u2.xml"));
        byte[] expected = id.getBytes(StandardCharsets.UTF_8);
        assertArrayEquals(new byte[] {'a', (byte) 0xF0, (byte) 0x9F, (byte) 0x98, (byte) 0x80, 'b'}, expected);
        assertTrue(new String(bytes, StandardCharsets.ISO_8859_1).contains(new String(expected, StandardCharsets.ISO_8859_1)));
    }

    @Test
    public void aFileCannotNameAnotherFile() throws Exception {
        Files.write(dir.resolve("secret.txt"), "SECRET".getBytes(StandardCharsets.UTF_8));
        String xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY e SYSTEM \"" + path("secret.txt") + "\">]>\n"
                + "<DynamicMetaNetwork id=\"x\"><MetaNetwork id=\"x\"><nodes><nodeclass type=\"agent\" id=\"agent\">"
                + "<node id=\"&e;\"/></nodeclass></nodes></MetaNetwork></DynamicMetaNetwork>\n";
        Files.write(dir.resolve("entity.xml"), xml.getBytes(StandardCharsets.UTF_8));
        NativeOutput.begin();
        MetaMatrix loaded = DataImport.loadDynetml(path("entity.xml"));
        NativeOutput.end();
        if (loaded != null) assertFalse(loaded.describe(), loaded.describe().contains("SECRET"));
        MetaMatrix into = target("agent", "agent");
        read(into, path("entity.xml"), "dynetml", "agent", "agent", "g");
        assertFalse(into.describe(), into.describe().contains("SECRET"));
    }
}
