package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.UnionAlgorithms;
import ulv.brenn.pellan.dll.UnionAlgorithms.UnionParameters;
import ulv.brenn.pellan.dll.UnionAlgorithms.UnionResult;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;
import ulv.brenn.pellan.util.WorkQueue;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;
import velkjni.standin.NodeValue;
import velkjni.standin.PropertyIdentity;
import velkjni.standin.Source;

/** Unions of DyNetML directories (on worker threads) and of host series, and the union-speed call. */
public class UnionAlgorithmsTest {
    /** A failed assertion inside a capture must not swallow the runner's report. */
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    private Path dir;

    @Before
    public void setUp() throws Exception {
        Calls.reset();
        dir = Files.createTempDirectory(new File(".").getAbsoluteFile().toPath(), "union");
    }

    // ------------------------------------------------------------ files

    /** One DyNetML file: the agents, and graphs "g" and "h" over them with the given (row, column, value) links. */
    private static String dynetml(String id, String date, List<String> agents, List<int[]> g, List<int[]> h) {
        StringBuilder text = new StringBuilder("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DynamicMetaNetwork id=\"")
            .append(id).append("\">\n<MetaNetwork id=\"").append(id).append('"');
        if (date != null) text.append(" date=\"").append(date).append('"');
        text.append(">\n<nodes>\n<nodeclass type=\"agent\" id=\"agent\">\n");
        for (String agent : agents) text.append("<node id=\"").append(agent).append("\"/>\n");
        text.append("</nodeclass>\n</nodes>\n<networks>\n");
        String[] names = {"g", "h"};
        List<List<int[]>> graphs = List.of(g, h);
        for (int k = 0; k < 2; ++k) {
            text.append("<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"")
                .append(names[k]).append("\" isDirected=\"true\">\n");
            for (int[] link : graphs.get(k))
                text.append("<link source=\"").append(agents.get(link[0])).append("\" target=\"")
                    .append(agents.get(link[1])).append("\" value=\"").append(link[2]).append("\"/>\n");
            text.append("</network>\n");
        }
        return text.append("</networks>\n</MetaNetwork>\n</DynamicMetaNetwork>\n").toString();
    }

    /** Agents drawn from a0..a9 and random links with values 1..5 in both graphs. */
    private static String randomDynetml(String id, String date, Random random) {
        List<String> agents = new ArrayList<>();
        for (int i = 0; i < 10; ++i)
            if (random.nextDouble() < 0.7) agents.add("a" + i);
        if (agents.isEmpty()) agents.add("a0");
        List<int[]> g = new ArrayList<>();
        List<int[]> h = new ArrayList<>();
        for (int r = 0; r < agents.size(); ++r)
            for (int c = 0; c < agents.size(); ++c) {
                if (random.nextDouble() < 0.3) g.add(new int[] {r, c, 1 + random.nextInt(5)});
                if (random.nextDouble() < 0.2) h.add(new int[] {r, c, 1 + random.nextInt(5)});
            }
        return dynetml(id, date, agents, g, h);
    }

    private Path write(String name, String content) throws Exception {
        Path file = dir.resolve(name);
        Files.write(file, content.getBytes(StandardCharsets.UTF_8));
        return file;
    }

    /** The node ids and the summed link values of the files, read with ElementTree. */
    private static Map<String, Double> pythonSums(List<Path> files) throws Exception {
        String script = String.join("\n",
                "import sys, collections, xml.etree.ElementTree as ET",
                "nodes, sums = set(), collections.defaultdict(float)",
                "for path in sys.stdin.read().split():",
                "    root = ET.parse(path).getroot()",
                "    for nodeclass in root.iter('nodeclass'):",
                "        for node in nodeclass.iter('node'): nodes.add((nodeclass.get('id'), node.get('id')))",
                "    for network in root.iter('network'):",
                "        for link in network.iter('link'):",
                "            key = (network.get('id'), link.get('source'), link.get('target'))",
                "            sums[key] += float(link.get('value', '1'))  # a link without a value has the value 1",
                "for s, n in sorted(nodes): print('node', s, n)",
                "for (g, s, t), v in sorted(sums.items()): print('edge', g, s, t, v)",
                "");
        StringBuilder input = new StringBuilder();
        for (Path file : files) input.append(file).append('\n');
        return NetText.parse(Python.run(script, input.toString()));
    }

    private static UnionParameters threads(int count) {
        UnionParameters parameters = new UnionParameters();
        parameters.numberOfThreads = count;
        return parameters;
    }

    private static void assertAllOnThisThread() {
        long self = Thread.currentThread().getId();
        List<Calls.Call> calls = Calls.all();
        assertFalse(calls.isEmpty());
        for (Calls.Call call : calls) assertEquals(call.toString(), self, call.threadId);
    }

    private static boolean recorded(String method) {
        for (Calls.Call call : Calls.all())
            if (call.method.equals(method)) return true;
        return false;
    }

    // ------------------------------------------------------------ directory union

    @Test
    public void directoryUnionSumsTheFilesOnAnyNumberOfThreads() throws Exception {
        Random random = new Random(103);
        List<Path> files = new ArrayList<>();
        for (int i = 0; i < 12; ++i) files.add(write(String.format("net%02d.xml", i), randomDynetml("n" + i, null, random)));
        Map<String, Double> expected = pythonSums(files);

        WorkQueue queue = new WorkQueue();
        UnionResult four = UnionAlgorithms.computeUnionDirectory(dir.toString(), threads(4), queue);
        assertNotNull(four);
        assertNull(four.errorMessage);
        assertEquals(12, four.count);
        assertEquals(expected, NetText.content(four.metaMatrix));
        // Parameters, queue and result: all on the calling thread, the workers made no Java call.
        assertTrue(recorded("UnionParameters.getEdgeValueRule"));
        assertTrue(recorded("UnionResult.<init>"));
        assertAllOnThisThread();
        // The last progress the queue hears is the whole directory.
        Calls.Call last = null;
        for (Calls.Call call : Calls.all())
            if (call.method.equals("WorkQueue.setProgress")) last = call;
        assertNotNull(last);
        assertEquals(List.of("12 files processed...", 100), last.arguments);

        // One worker, no queue at all, and one worker per processor give the same union.
        for (int count : new int[] {1, 0}) {
            UnionResult other = UnionAlgorithms.computeUnionDirectory(dir + "/", threads(count), null);
            assertNull(other.errorMessage);
            assertEquals(12, other.count);
            assertEquals(expected, NetText.content(other.metaMatrix));
        }
    }

    @Test
    public void datesSelectTheNetworks() throws Exception {
        Random random = new Random(5);
        String in = randomDynetml("in", "2001-06-15", random);
        write("a_in.xml", in);
        write("b_late.xml", randomDynetml("late", "2002-01-01", random));
        write("c_undated.xml", randomDynetml("undated", null, random));
        Map<String, Double> inOnly = pythonSums(List.of(dir.resolve("a_in.xml")));
        Map<String, Double> inAndUndated = pythonSums(List.of(dir.resolve("a_in.xml"), dir.resolve("c_undated.xml")));
        Map<String, Double> inAndLate = pythonSums(List.of(dir.resolve("a_in.xml"), dir.resolve("b_late.xml")));

        // One file per worker: the workers whose file is skipped add nothing, not even to the count.
        UnionParameters both = threads(3);
        both.criteriaDateBegin = "2001-01-01";
        both.criteriaDateEnd = "2001-12-31";
        UnionResult result = UnionAlgorithms.computeUnionDirectory(dir.toString(), both, null);
        assertEquals(1, result.count);
        assertEquals(inOnly, NetText.content(result.metaMatrix));

        UnionParameters endOnly = threads(3);
        endOnly.criteriaDateEnd = "2001-12-31";
        result = UnionAlgorithms.computeUnionDirectory(dir.toString(), endOnly, null);
        assertEquals(2, result.count);
        assertEquals(inAndUndated, NetText.content(result.metaMatrix));

        UnionParameters beginOnly = threads(1);
        beginOnly.criteriaDateBegin = "2001-01-01";
        result = UnionAlgorithms.computeUnionDirectory(dir.toString(), beginOnly, null);
        assertEquals(2, result.count);
        assertEquals(inAndLate, NetText.content(result.metaMatrix));
    }

    @Test
    public void aDirectoryWithoutDynetmlFilesGivesAnEmptyUnion() throws Exception {
        write("notes.txt", "not a network");
        write("table.csv", "a,b\n1,2\n");
        Files.createDirectory(dir.resolve("inner.xml"));
        UnionResult result = UnionAlgorithms.computeUnionDirectory(dir.toString(), threads(4), new WorkQueue());
        assertEquals(0, result.count);
        assertNull(result.errorMessage);
        assertNotNull(result.metaMatrix);
        assertEquals(0, result.metaMatrix.getNodesetCount());
        assertEquals(0, result.metaMatrix.getGraphCount());
    }

    @Test
    public void aMissingOrEmptyDirectoryIsAnErrorNamingIt() throws Exception {
        write("only.xml", randomDynetml("only", null, new Random(7)));
        Path saved = dir.resolve("never.xml");
        String missing = dir.resolve("absent").toString();
        for (String name : new String[] {missing, ""}) {
            UnionParameters parameters = threads(2);
            parameters.unionSaveFilename = saved.toString();
            UnionResult result = UnionAlgorithms.computeUnionDirectory(name, parameters, new WorkQueue());
            assertNotNull(result);
            assertEquals(0, result.count);
            assertNull(result.metaMatrix);
            assertEquals("The directory to union does not exist: \"" + name + "\"", result.errorMessage);
            assertFalse(Files.exists(saved));
        }
        // A file is not a directory either.
        UnionResult file = UnionAlgorithms.computeUnionDirectory(dir.resolve("only.xml").toString(), threads(1), null);
        assertTrue(file.errorMessage, file.errorMessage.contains(dir.resolve("only.xml").toString()));
        assertNull(file.metaMatrix);
    }

    @Test
    public void aSaveNameWritesTheUnionInsteadOfReturningIt() throws Exception {
        Random random = new Random(17);
        List<Path> files = new ArrayList<>();
        for (int i = 0; i < 5; ++i) files.add(write("s" + i + ".xml", randomDynetml("s" + i, null, random)));
        Path saveDir = Files.createTempDirectory(new File(".").getAbsoluteFile().toPath(), "saved");
        Path saved = saveDir.resolve("all.xml");
        UnionParameters parameters = threads(2);
        parameters.unionSaveFilename = saved.toString();
        UnionResult result = UnionAlgorithms.computeUnionDirectory(dir.toString(), parameters, null);
        assertNull(result.metaMatrix);
        assertNull(result.errorMessage);
        assertEquals(5, result.count);
        assertTrue(Files.isRegularFile(saved));
        assertEquals(pythonSums(files), pythonSums(List.of(saved)));
        // Nothing but the saved file was left beside it.
        assertEquals(1, saveDir.toFile().list().length);
    }

    @Test
    public void aFailingWorkerContributesNothing() throws Exception {
        Random random = new Random(29);
        List<Path> files = new ArrayList<>();
        for (int i = 0; i < 6; ++i) files.add(write("f" + i + ".xml", randomDynetml("f" + i, null, random)));
        // Three workers of two files each; the second worker's second file is malformed.
        write("f3.xml", "<DynamicMetaNetwork><MetaNetwork id=\"broken\"><nodes><nodeclass");
        UnionResult result = UnionAlgorithms.computeUnionDirectory(dir.toString(), threads(3), new WorkQueue());
        assertNotNull(result);
        assertEquals(4, result.count);
        assertEquals(pythonSums(List.of(files.get(0), files.get(1), files.get(4), files.get(5))),
                NetText.content(result.metaMatrix));
        assertNotNull(result.errorMessage);
        assertTrue(result.errorMessage, result.errorMessage.startsWith("Could not union the file: " + dir + "/f3.xml\n"));
    }

    @Test
    public void failuresBeforeTheRunArePrintedAndAnswerNull() {
        NativeOutput.begin();
        assertNull(UnionAlgorithms.computeUnionDirectory(dir.toString(), null, null));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains(
                "Attaching a null object of class type: ulv/brenn/pellan/dll/UnionAlgorithms$UnionParameters"));

        UnionParameters nullDate = threads(2);
        nullDate.criteriaDateBegin = null;
        NativeOutput.begin();
        assertNull(UnionAlgorithms.computeUnionDirectory(dir.toString(), nullDate, null));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null jstring Java object passed to function getString"));

        NativeOutput.begin();
        assertNull(UnionAlgorithms.computeUnionDirectory(dir.toString(), threads(2).rules("count", "sum", "replace"),
                null));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Unrecognized union string: count"));

        NativeOutput.begin();
        assertNull(UnionAlgorithms.computeUnionDirectory(null, threads(2), null));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null jstring Java object passed to function getString"));
        assertFalse(recorded("UnionResult.<init>"));
    }

    /**
     * Many files of a few thousand links each, every file with agents of its own, so that the union
     * keeps growing: one worker takes seconds over them.
     */
    private int writeManyFiles() throws Exception {
        Random random = new Random(3);
        List<int[]> links = new ArrayList<>();
        java.util.Set<Integer> cells = new java.util.HashSet<>();
        while (links.size() < 3000) {
            int row = random.nextInt(400);
            int column = random.nextInt(400);
            if (cells.add(row * 400 + column)) links.add(new int[] {row, column, 1});
        }
        int count = 200;
        for (int f = 0; f < count; ++f) {
            List<String> agents = new ArrayList<>();
            for (int i = 0; i < 400; ++i) agents.add("f" + f + "agent" + i);
            write(String.format("big%03d.xml", f), dynetml("big" + f, null, agents, links, links));
        }
        return count;
    }

    /** Answers true from its n-th poll on. */
    static final class CancellingQueue extends WorkQueue {
        private final int cancelAt;
        private int polls;

        CancellingQueue(int cancelAt) {
            this.cancelAt = cancelAt;
        }

        @Override
        public boolean isCancelled() {
            boolean cancelled = super.isCancelled();
            return cancelled || ++polls >= cancelAt;
        }
    }

    /**
     * Cancelled at the first and at the second poll. Whether a poll comes before the workers are done depends on the
     * machine's speed (the call after they are joined asks the queue too, and a fast build merges every file before
     * the first poll), so the case holds what does not: no error, a union of the first files of the list (one worker
     * takes them in order) as many as the count says, progress that counts finished files and never goes back, and
     * every call on the calling thread. UnionWorkers.ACancellationAtAPollStopsTheWorkerAtItsFile (velkJni/tests)
     * holds the workers at a poll to see a cancellation stop them.
     */
    @Test
    public void progressAndCancellationStayOnTheCallingThread() throws Exception {
        int files = writeManyFiles();
        Pattern text = Pattern.compile("(\\d+) files processed\\.\\.\\.");
        for (int cancelAt : new int[] {1, 2}) {
            Calls.reset();
            UnionResult result =
                UnionAlgorithms.computeUnionDirectory(dir.toString(), threads(1), new CancellingQueue(cancelAt));
            String where = "cancelled at poll " + cancelAt + ", count " + result.count;
            assertNull(where, result.errorMessage);
            assertNotNull(where, result.metaMatrix);
            assertTrue(where, result.count >= 0 && result.count <= files);
            // Each file has agents of its own: the union's are those of the first files, 400 a file.
            java.util.Set<String> agents = new java.util.HashSet<>();
            for (Nodeset nodeset : result.metaMatrix.nodesetList())
                agents.addAll(List.of(nodeset.nodeIds()));
            assertEquals(where, 400 * result.count, agents.size());
            for (int f = 0; f < result.count; ++f) assertTrue(where + ", file " + f, agents.contains("f" + f + "agent0"));
            int lastSum = -1;
            int lastValue = -1;
            for (Calls.Call call : Calls.all()) {
                if (!call.method.equals("WorkQueue.setProgress")) continue;
                Matcher matcher = text.matcher((String) call.arguments.get(0));
                assertTrue(call.toString(), matcher.matches());
                int sum = Integer.parseInt(matcher.group(1));
                int value = (Integer) call.arguments.get(1);
                assertEquals(call.toString(), (int) ((float) sum / (float) files * 100.0f), value);
                assertTrue(call.toString(), sum >= lastSum && value >= lastValue);
                assertTrue(call.toString(), sum <= result.count);
                lastSum = sum;
                lastValue = value;
            }
            assertTrue(where, recorded("WorkQueue.isCancelled"));
            assertAllOnThisThread();
        }
    }

    // ------------------------------------------------------------ series union

    /** agent (x, y, z) and knowledge (k); "aa" agent x agent and "ak" agent x knowledge. */
    private static MetaMatrix small(String id, float weight) {
        MetaMatrix metaMatrix = new MetaMatrix(id);
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String node : new String[] {"x", "y", "z"}) agent.addNode(node);
        Nodeset knowledge = metaMatrix.addNodeset(new Nodeset("knowledge", "knowledge"));
        knowledge.addNode("k");
        metaMatrix.addGraph(new Graph("aa", agent, agent)).putEdge(0, 1, weight);
        metaMatrix.addGraph(new Graph("ak", agent, knowledge)).putEdge(2, 0, weight);
        return metaMatrix;
    }

    @Test
    public void seriesUnionReportsEveryElement() {
        ListSeries series = new ListSeries().add(small("a", 1)).add(small("b", 2)).add(small("c", 4));
        UnionResult result = UnionAlgorithms.computeUnion(series, new UnionParameters(), new WorkQueue());
        assertNull(result.errorMessage);
        assertEquals(3, result.count);
        assertEquals(7.0, NetText.content(result.metaMatrix).get("edge aa x y"), 0);
        List<String> progress = new ArrayList<>();
        for (Calls.Call call : Calls.all())
            if (call.method.equals("WorkQueue.setProgress")) progress.add(call.arguments.get(0) + " " + call.arguments.get(1));
        assertEquals(List.of("a... 33", "b... 66", "c... 100"), progress);
        assertAllOnThisThread();
    }

    @Test
    public void seriesUnionKeepsTheChosenNodesetsAndGraphs() {
        ListSeries series = new ListSeries().add(small("a", 1)).add(small("b", 2));
        UnionResult agentsOnly = UnionAlgorithms.computeUnion(series,
                new UnionParameters().subsets(new String[] {"agent"}, null), null);
        assertEquals(1, agentsOnly.metaMatrix.getNodesetCount());
        assertNotNull(agentsOnly.metaMatrix.findNodeset("agent"));
        assertEquals(1, agentsOnly.metaMatrix.getGraphCount());
        assertEquals(3.0, NetText.content(agentsOnly.metaMatrix).get("edge aa x y"), 0);

        UnionResult noGraph = UnionAlgorithms.computeUnion(series,
                new UnionParameters().subsets(new String[0], new String[0]), null);
        assertEquals(2, noGraph.metaMatrix.getNodesetCount());
        assertEquals(0, noGraph.metaMatrix.getGraphCount());
        assertEquals(2, noGraph.count);
    }

    @Test
    public void propertiesAndSourcesDecideTheCount() {
        MetaMatrix counted = small("counted", 1);
        counted.propertyIdentities.add(new PropertyIdentity("unionCount", "number", true));
        counted.properties.add("unionCount", "3");
        MetaMatrix sourced = small("sourced", 1);
        sourced.sources.add(new Source("one"));
        sourced.sources.add(new Source("two"));
        ListSeries series = new ListSeries().add(counted).add(sourced).add(small("plain", 1));

        UnionParameters without = new UnionParameters();
        UnionResult plain = UnionAlgorithms.computeUnion(series, without, null);
        assertEquals(3, plain.count);
        assertTrue(plain.metaMatrix.sources.isEmpty());

        UnionParameters with = new UnionParameters();
        with.propertiesAndSources = true;
        UnionResult weighted = UnionAlgorithms.computeUnion(series, with, null);
        assertEquals(3 + 2 + 1, weighted.count);
        assertEquals(2, weighted.metaMatrix.sources.size());
    }

    @Test
    public void seriesUnionEdgeCases() {
        UnionResult empty = UnionAlgorithms.computeUnion(new ListSeries(), new UnionParameters(), null);
        assertEquals(0, empty.count);
        assertNull(empty.errorMessage);
        assertEquals(0, empty.metaMatrix.getNodesetCount());

        // The second element names a node attribute value outside its node set: the reader fails there.
        MetaMatrix broken = small("broken", 2);
        Nodeset agent = broken.findNodeset("agent");
        agent.nodeAttributeIdentities.add(new PropertyIdentity("age", "number", true));
        agent.valuesOf("age").add(new NodeValue(9, 1f));
        UnionParameters with = new UnionParameters();
        with.propertiesAndSources = true;
        UnionResult partial = UnionAlgorithms.computeUnion(
                new ListSeries().add(small("first", 5)).add(broken).add(small("third", 7)), with, null);
        assertEquals(1, partial.count);
        assertEquals(5.0, NetText.content(partial.metaMatrix).get("edge aa x y"), 0);
        assertNotNull(partial.errorMessage);
        assertTrue(partial.errorMessage, partial.errorMessage.startsWith("Meta-network broken"));
        assertTrue(partial.errorMessage, partial.errorMessage.contains("node position 9"));

        // Cancelled after the first element's progress: nothing more is read.
        WorkQueue stopping = new WorkQueue() {
            @Override
            public void setProgress(String message, int value) {
                super.setProgress(message, value);
                cancel();
            }
        };
        UnionResult stopped = UnionAlgorithms.computeUnion(
                new ListSeries().add(small("one", 1)).add(small("two", 1)), new UnionParameters(), stopping);
        assertEquals(1, stopped.count);
        assertNull(stopped.errorMessage);

        // Failures inside the run go into the result; a null series among them.
        UnionResult nullSeries = UnionAlgorithms.computeUnion(null, new UnionParameters(), null);
        assertTrue(nullSeries.errorMessage, nullSeries.errorMessage.startsWith(
                "Attaching a null object of class type: ulv/brenn/pellan/metamatrix/interfaces/IMetaMatrixSeries"));
        UnionResult badRule = UnionAlgorithms.computeUnion(new ListSeries().add(small("one", 1)),
                new UnionParameters().customRules("age", "often"), null);
        assertTrue(badRule.errorMessage, badRule.errorMessage.startsWith("Unrecognized attribute combine method: often"));
        assertEquals(0, badRule.count);

        NativeOutput.begin();
        assertNull(UnionAlgorithms.computeUnion(new ListSeries(), null, null));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains(
                "Attaching a null object of class type: ulv/brenn/pellan/dll/UnionAlgorithms$UnionParameters"));
    }

    @Test
    public void aLongSeriesHoldsNoLocalReferences() {
        ListSeries series = new ListSeries();
        for (int i = 0; i < 500; ++i) series.add(small("m" + i, 1));
        UnionResult result = UnionAlgorithms.computeUnion(series, new UnionParameters(), new WorkQueue());
        assertNull(result.errorMessage);
        assertEquals(500, result.count);
        assertEquals(500.0, NetText.content(result.metaMatrix).get("edge aa x y"), 0);
    }

    /** Concepts with their occurrence counts, the texts, and the semantic and concept-by-text graphs. */
    private static MetaMatrix textNetwork(String id, String text, String[] concepts, float[] frequencies,
            int[][] links) {
        MetaMatrix metaMatrix = new MetaMatrix(id);
        Nodeset concept = metaMatrix.addNodeset(new Nodeset("Concept", "knowledge"));
        concept.nodeAttributeIdentities.add(new PropertyIdentity("frequency", "number", true));
        for (int i = 0; i < concepts.length; ++i) {
            concept.addNode(concepts[i]);
            concept.valuesOf("frequency").add(new NodeValue(i, frequencies[i]));
        }
        Nodeset texts = metaMatrix.addNodeset(new Nodeset("Text", "knowledge"));
        texts.addNode(text);
        Graph semantic = metaMatrix.addGraph(new Graph("Semantic Network", concept, concept));
        for (int[] link : links) semantic.putEdge(link[0], link[1], 1);
        Graph byText = metaMatrix.addGraph(new Graph("Concept x Text", concept, texts));
        for (int i = 0; i < concepts.length; ++i) byText.putEdge(i, 0, frequencies[i]);
        return metaMatrix;
    }

    @Test
    public void semanticUnionAddsTheConceptFrequencies() {
        MetaMatrix first = textNetwork("first", "t1", new String[] {"apple", "bread"}, new float[] {3, 2},
                new int[][] {{0, 1}});
        MetaMatrix second = textNetwork("second", "t2", new String[] {"bread", "cheese"}, new float[] {4, 1},
                new int[][] {{0, 1}});
        UnionParameters parameters = new UnionParameters();
        parameters.semanticNetworks = true;
        parameters.propertiesAndSources = true;
        UnionResult result = UnionAlgorithms.computeUnion(new ListSeries().add(first).add(second), parameters, null);
        assertNull(result.errorMessage);
        assertEquals(2, result.count);
        Nodeset concepts = result.metaMatrix.findNodeset("Concept");
        assertNotNull(concepts);
        // By hand: apple 3, bread 2 + 4, cheese 1.
        Map<String, Float> frequencies = new java.util.TreeMap<>();
        for (NodeValue value : concepts.valuesOf("frequency"))
            frequencies.put(concepts.nodeIds()[value.node], value.number);
        assertEquals(Map.of("apple", 3f, "bread", 6f, "cheese", 1f), frequencies);
    }

    /** The same text network as DyNetML, its semantic graph read without self-loops. */
    private static String textDynetml(String id, String text, String[] concepts, float[] frequencies, int[][] links) {
        StringBuilder xml = new StringBuilder("<?xml version=\"1.0\" standalone=\"yes\"?>\n<DynamicMetaNetwork id=\"")
            .append(id).append("\">\n<MetaNetwork id=\"").append(id).append("\">\n<nodes>\n")
            .append("<nodeclass type=\"knowledge\" id=\"Concept\">\n");
        for (String concept : concepts) xml.append("<node id=\"").append(concept).append("\"/>\n");
        xml.append("</nodeclass>\n<nodeclass type=\"knowledge\" id=\"Text\">\n<node id=\"").append(text)
            .append("\"/>\n</nodeclass>\n</nodes>\n<networks>\n")
            .append("<network sourceType=\"knowledge\" source=\"Concept\" targetType=\"knowledge\" target=\"Concept\"")
            .append(" id=\"Semantic Network\" isDirected=\"true\" allowSelfLoops=\"false\">\n");
        for (int[] link : links)
            xml.append("<link source=\"").append(concepts[link[0]]).append("\" target=\"").append(concepts[link[1]])
                .append("\" value=\"1\"/>\n");
        xml.append("</network>\n<network sourceType=\"knowledge\" source=\"Concept\" targetType=\"knowledge\"")
            .append(" target=\"Text\" id=\"Concept x Text\" isDirected=\"true\">\n");
        for (int i = 0; i < concepts.length; ++i)
            xml.append("<link source=\"").append(concepts[i]).append("\" target=\"").append(text).append("\" value=\"")
                .append(frequencies[i]).append("\"/>\n");
        return xml.append("</network>\n</networks>\n</MetaNetwork>\n</DynamicMetaNetwork>\n").toString();
    }

    /** As pythonSums, for ids holding blanks: each line is the content key, a tab and the value. */
    private static Map<String, Double> pythonSemanticSums(List<Path> files) throws Exception {
        String script = String.join("\n",
                "import sys, collections, xml.etree.ElementTree as ET",
                "nodes, sums = set(), collections.defaultdict(float)",
                "for path in sys.stdin.read().split():",
                "    root = ET.parse(path).getroot()",
                "    for nodeclass in root.iter('nodeclass'):",
                "        for node in nodeclass.iter('node'): nodes.add((nodeclass.get('id'), node.get('id')))",
                "    for network in root.iter('network'):",
                "        for link in network.iter('link'):",
                "            sums[(network.get('id'), link.get('source'), link.get('target'))] += float(link.get('value'))",
                "for s, n in sorted(nodes): print('node %s %s\\t0' % (s, n))",
                "for (g, s, t), v in sorted(sums.items()): print('edge %s %s %s\\t%r' % (g, s, t, v))",
                "");
        StringBuilder input = new StringBuilder();
        for (Path file : files) input.append(file).append('\n');
        Map<String, Double> content = new java.util.TreeMap<>();
        for (String line : Python.run(script, input.toString())) {
            String[] parts = line.split("\t");
            content.put(parts[0], Double.parseDouble(parts[1]));
        }
        return content;
    }

    /**
     * The semantic union keeps the texts with the concept-by-text counts, from host series and from files (one
     * worker merging two files, another one), and its semantic graph allows self-loops only when a text's does.
     * Expected: the node ids and summed links of the files, read with ElementTree (every link has the value 1 in the
     * semantic graphs, so their binary merge is their sum).
     */
    @Test
    public void semanticUnionKeepsTheTextsAndAllowsNoSelfLoops() throws Exception {
        String[][] concepts = {{"apple", "bread"}, {"bread", "cheese"}, {"apple", "cheese"}};
        float[][] frequencies = {{3, 2}, {4, 1}, {2, 5}};
        int[][] links = {{0, 1}};
        List<Path> files = new ArrayList<>();
        ListSeries series = new ListSeries();
        List<MetaMatrix> networks = new ArrayList<>();
        for (int i = 0; i < 3; ++i) {
            files.add(write("text" + i + ".xml", textDynetml("n" + i, "t" + i, concepts[i], frequencies[i], links)));
            MetaMatrix network = textNetwork("n" + i, "t" + i, concepts[i], frequencies[i], links);
            network.findGraph("Semantic Network").allowSelfLoops = false;
            networks.add(network);
            series.add(network);
        }
        Map<String, Double> expected = pythonSemanticSums(files);
        assertEquals(3.0, expected.get("edge Concept x Text apple t0"), 0);
        assertTrue(expected.containsKey("node Text t2"));

        UnionParameters parameters = threads(2);
        parameters.semanticNetworks = true;
        UnionResult fromFiles = UnionAlgorithms.computeUnionDirectory(dir.toString(), parameters, null);
        UnionResult fromHost = UnionAlgorithms.computeUnion(series, parameters, null);
        for (UnionResult result : new UnionResult[] {fromFiles, fromHost}) {
            assertNull(result.errorMessage);
            assertEquals(3, result.count);
            assertEquals(expected, NetText.content(result.metaMatrix));
            assertFalse(result.metaMatrix.findGraph("Semantic Network").allowSelfLoops);
        }

        // One text whose semantic graph allows self-loops: so does the union.
        networks.get(1).findGraph("Semantic Network").allowSelfLoops = true;
        UnionResult mixed = UnionAlgorithms.computeUnion(series, parameters, null);
        assertTrue(mixed.metaMatrix.findGraph("Semantic Network").allowSelfLoops);
    }

    // ------------------------------------------------------------ union speed

    @Test
    public void unionSpeedOnlyReadsOrAlsoUnions() {
        // The same graph id joins other node sets in the second meta-matrix: only a union notices.
        MetaMatrix one = small("one", 1);
        MetaMatrix other = new MetaMatrix("other");
        Nodeset org = other.addNodeset(new Nodeset("organization", "organization"));
        org.addNode("o");
        other.addGraph(new Graph("aa", org, org)).putEdge(0, 0, 1);
        String before = one.describe() + other.describe();

        NativeOutput.begin();
        Algorithms.computeUnionSpeed(new ListSeries().add(one).add(other), false);
        assertEquals("", NativeOutput.end());
        NativeOutput.begin();
        Algorithms.computeUnionSpeed(new ListSeries().add(one).add(other), true);
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("already exists in the union"));

        // Nothing was written into the host.
        assertEquals(before, one.describe() + other.describe());
        assertTrue(recorded("MetaMatrixMarshaller.getGraphIds"));
        for (Calls.Call call : Calls.all()) assertFalse(call.toString(), call.method.startsWith("MetaMatrixBuilder."));

        NativeOutput.begin();
        Algorithms.computeUnionSpeed(null, true);
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains(
                "Attaching a null object of class type: ulv/brenn/pellan/metamatrix/interfaces/IMetaMatrixSeries"));
    }
}
