package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Random;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;

/** Intersection, pairwise differences and conforming of host meta-matrices. */
public class SetOperationsTest {
    /** A failed assertion inside a capture must not swallow the runner's report. */
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    @Before
    public void reset() {
        Calls.reset();
    }

    /** Agents drawn from n0..n7 in a shuffled order, and a random valued graph "g" over them. */
    static MetaMatrix random(String name, Random random) {
        MetaMatrix metaMatrix = new MetaMatrix(name);
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        List<String> ids = new ArrayList<>();
        for (int i = 0; i < 8; ++i)
            if (random.nextDouble() < 0.85) ids.add("n" + i);
        Collections.shuffle(ids, random);
        for (String id : ids) agent.addNode(id);
        Graph g = metaMatrix.addGraph(new Graph("g", agent, agent));
        for (int r = 0; r < ids.size(); ++r)
            for (int c = 0; c < ids.size(); ++c)
                if (random.nextDouble() < 0.5) g.putEdge(r, c, 1 + random.nextInt(5));
        return metaMatrix;
    }

    // Builds one NetworkX DiGraph per network, matched by node id.
    private static final String READ = String.join("\n",
            "import sys, networkx as nx",
            "nets = []",
            "for line in sys.stdin:",
            "    p = line.split()",
            "    if p[0] == 'net': nets.append(nx.DiGraph(name=p[1]))",
            "    elif p[0] == 'nodes': nets[-1].add_nodes_from(p[2:])",
            "    elif p[0] == 'edge': nets[-1].add_edge(p[2], p[3], weight=float(p[4]))",
            "");

    @Test
    public void intersectionAgreesWithNetworkX() throws Exception {
        Random random = new Random(7);
        MetaMatrix[] nets = {random("a", random), random("b", random), random("c", random)};
        StringBuilder input = new StringBuilder();
        for (MetaMatrix net : nets) input.append(NetText.lines(net.getIdQuietly(), net));
        String script = READ + String.join("\n",
                "import functools",
                "method = sys.argv[1] if len(sys.argv) > 1 else None",
                "common = set(nets[0].nodes)",
                "for n in nets[1:]: common &= set(n.nodes)",
                "for v in sorted(common): print('node agent', v)",
                "for m, f in (('intersect', min), ('union', max), ('sum', lambda a, b: a + b)):",
                "    for u, v in nets[0].edges:",
                "        if u in common and v in common and all(n.has_edge(u, v) for n in nets):",
                "            print(m, 'edge g', u, v, functools.reduce(f, [n[u][v]['weight'] for n in nets]))",
                "");
        List<String> reference = Python.run(script, input.toString());
        for (String method : new String[] {"intersect", "union", "sum"}) {
            ListSeries series = new ListSeries();
            for (MetaMatrix net : nets) series.add(net);
            MetaMatrix result = Algorithms.computeIntersect(series, method.equals("intersect") ? "INTERSECT" : method);
            assertNotNull(method, result);
            assertEquals("a", result.getIdQuietly());
            List<String> expected = new ArrayList<>();
            for (String line : reference)
                if (line.startsWith("node "))
                    expected.add(line);
                else if (line.startsWith(method + " "))
                    expected.add(line.substring(method.length() + 1));
            assertEquals(method, NetText.parse(expected), NetText.content(result));
        }
        // The inputs are only read.
        assertEquals(NetText.content(random("a", new Random(7))), NetText.content(nets[0]));
    }

    @Test
    public void intersectionEdgeCases() {
        MetaMatrix only = Fixtures.algorithm();
        MetaMatrix copy = Algorithms.computeIntersect(new ListSeries().add(only), "sum");
        assertEquals(NetText.content(only), NetText.content(copy));
        MetaMatrix empty = Algorithms.computeIntersect(new ListSeries(), "sum");
        assertNotNull(empty);
        assertEquals(0, empty.getNodesetCount());
        assertEquals(0, empty.getGraphCount());

        NativeOutput.begin();
        MetaMatrix refused = Algorithms.computeIntersect(new ListSeries().add(only), "count");
        String printed = NativeOutput.end();
        assertNull(refused);
        assertTrue(printed, printed.contains("Unrecognized union string: count"));
        NativeOutput.begin();
        assertNull(Algorithms.computeIntersect(null, "sum"));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains(
                "Attaching a null object of class type: ulv/brenn/pellan/metamatrix/interfaces/IMetaMatrixSeries"));
    }

    @Test
    public void differencesAgreeWithNetworkX() throws Exception {
        Random random = new Random(11);
        MetaMatrix[] nets = {random("X", random), random("Y", random), random("Z", random)};
        ListSeries series = new ListSeries();
        StringBuilder input = new StringBuilder();
        for (MetaMatrix net : nets) {
            series.add(net);
            input.append(NetText.lines(net.getIdQuietly(), net));
        }
        String script = READ + String.join("\n",
                "for a in nets:",
                "    for b in nets:",
                "        if a is b: continue",
                "        pair = a.graph['name'] + '-' + b.graph['name']",
                "        for v in a.nodes: print('edges', pair, 'node agent', v)",
                "        for u, v, w in a.edges(data='weight'):",
                "            if not b.has_edge(u, v): print('edges', pair, 'edge g', u, v, w)",
                "        keep = [v for v in a.nodes if v not in b]",
                "        for v in keep: print('nodes', pair, 'node agent', v)",
                "        for u, v, w in a.subgraph(keep).edges(data='weight'): print('nodes', pair, 'edge g', u, v, w)",
                "");
        List<String> reference = Python.run(script, input.toString());
        String[] names = {"X - Y", "X - Z", "Y - X", "Y - Z", "Z - X", "Z - Y"};
        for (boolean onlyEdges : new boolean[] {true, false}) {
            MetaMatrix[] results = Algorithms.computeSymmetricDifference(series, onlyEdges);
            assertNotNull(results);
            String[] ids = new String[results.length];
            for (int i = 0; i < results.length; ++i) ids[i] = results[i].getIdQuietly();
            assertArrayEquals(names, ids);
            for (MetaMatrix result : results) {
                String pair = result.getIdQuietly().replace(" - ", "-");
                String prefix = (onlyEdges ? "edges " : "nodes ") + pair + " ";
                List<String> expected = new ArrayList<>();
                for (String line : reference)
                    if (line.startsWith(prefix)) expected.add(line.substring(prefix.length()));
                Map<String, Double> actual = NetText.content(result);
                assertEquals(prefix, NetText.parse(expected), actual);
            }
        }
        assertEquals(0, Algorithms.computeSymmetricDifference(new ListSeries().add(nets[0]), true).length);
    }

    @Test
    public void aLongSeriesKeepsItsReferencesWithinTheFrame() {
        ListSeries series = new ListSeries();
        for (int i = 0; i < 40; ++i) {
            MetaMatrix net = Fixtures.small(false);
            net.setId("m" + i);
            series.add(net);
        }
        MetaMatrix[] results = Algorithms.computeSymmetricDifference(series, false);
        assertNotNull(results);
        assertEquals(40 * 39, results.length);
        assertEquals("m39 - m38", results[results.length - 1].getIdQuietly());
    }

    private static MetaMatrix agents(String name, String... ids) {
        MetaMatrix metaMatrix = new MetaMatrix(name);
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String id : ids) agent.addNode(id);
        Nodeset other = metaMatrix.addNodeset(new Nodeset("custom", "widget"));
        other.addNode(name + "-only");
        return metaMatrix;
    }

    @Test
    public void conformingStandardNodeSets() {
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
        MetaMatrix first = agents("first", "a", "b");
        MetaMatrix second = agents("second", "b", "c");
        MetaMatrix[] united = Algorithms.conformMatrices(new MetaMatrix[] {first, second}, "union");
        assertNotNull(united);
        assertEquals(2, united.length);
        assertArrayEquals(new String[] {"a", "b", "c"}, united[0].getNodeset("agent").nodeIds());
        assertArrayEquals(new String[] {"b", "c", "a"}, united[1].getNodeset("agent").nodeIds());
        assertArrayEquals(new String[] {"first-only"}, united[0].getNodeset("custom").nodeIds());
        assertArrayEquals(new String[] {"second-only"}, united[1].getNodeset("custom").nodeIds());
        for (String method : new String[] {"intersect", "minimum", "average", "sum"}) {
            MetaMatrix[] cut = Algorithms.conformMatrices(new MetaMatrix[] {first, second}, method);
            assertNotNull(method, cut);
            for (MetaMatrix net : cut) assertArrayEquals(method, new String[] {"b"}, net.getNodeset("agent").nodeIds());
            assertArrayEquals(new String[] {"second-only"}, cut[1].getNodeset("custom").nodeIds());
        }
        // The inputs are untouched.
        assertArrayEquals(new String[] {"a", "b"}, first.getNodeset("agent").nodeIds());

        NativeOutput.begin();
        assertNull(Algorithms.conformMatrices(new MetaMatrix[] {first}, "median"));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Symmetrize method median not recognized."));

        Reports.setMeasureScriptLocation("no_such_catalogue.xml");
        NativeOutput.begin();
        assertNull(Algorithms.conformMatrices(new MetaMatrix[] {first, second}, "union"));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Error parsing configuration file: no_such_catalogue.xml"));
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
    }
}
