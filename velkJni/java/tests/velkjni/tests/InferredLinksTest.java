package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.Map;
import java.util.Random;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.DataImport;
import ulv.brenn.pellan.dll.GraphGeneration;
import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;

/** Links inferred from chains of host graphs, and the call networks derived from imported call records. */
public class InferredLinksTest {
    /** A failed assertion inside a capture must not swallow the runner's report. */
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    private MetaMatrix net;

    @Before
    public void reset() {
        Calls.reset();
        net = new MetaMatrix("inferred");
    }

    private Nodeset set(String id, String type, int size) {
        Nodeset nodeset = net.addNodeset(new Nodeset(id, type));
        for (int i = 0; i < size; ++i) nodeset.addNode(id.charAt(0) + String.valueOf(i + 1));
        return nodeset;
    }

    private Graph graph(String id, Nodeset source, Nodeset target) {
        return net.addGraph(new Graph(id, source, target));
    }

    private static Map<String, Float> cells(Graph g) {
        Map<String, Float> cells = new TreeMap<>();
        for (Edge edge : g.allEdges()) cells.put(edge.getRow() + "," + edge.getColumn(), edge.getValue());
        return cells;
    }

    @Test
    public void aChainOfTwoLinks() {
        Nodeset agent = set("agent", "agent", 3);
        Nodeset location = set("location", "location", 2);
        Graph knows = graph("knows", agent, agent);
        knows.putEdge(0, 1, 1f);
        Graph at = graph("at", agent, location);
        at.putEdge(1, 0, 1f);
        Graph result = graph("result", agent, location);
        assertTrue(GraphGeneration.addInferredLinks(knows, false, at, false, false, false, result));
        assertEquals(Map.of("0,0", 1f), cells(result));

        // An existing edge keeps its value; an empty row adds nothing, normalised or not.
        result.clearEdges();
        result.putEdge(0, 0, 5f);
        assertTrue(GraphGeneration.addInferredLinks(knows, false, at, false, true, true, result));
        assertEquals(Map.of("0,0", 5f), cells(result));

        // Transposed first: location x agent read as agent x location, then times agent x agent.
        Graph where = graph("where", location, agent);
        where.putEdge(1, 2, 1f);
        Graph back = graph("back", location, agent);
        back.putEdge(1, 0, 1f);
        assertTrue(GraphGeneration.addInferredLinks(where, true, back, false, false, false, graph("t", agent, agent)));
        assertEquals(Map.of("2,0", 1f), cells(net.getGraph("t")));
    }

    @Test
    public void shapeFailuresWriteNothing() {
        Nodeset three = set("three", "agent", 3);
        Nodeset four = set("four", "agent", 4);
        Graph a = graph("a", three, three);
        a.putEdge(0, 1, 1f);
        Graph result = graph("r", four, three);
        Calls.reset();
        NativeOutput.begin();
        assertFalse(GraphGeneration.addInferredLinks(a, false, a, false, false, false, result));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Product and result graphs have different number of rows."));
        assertEquals(0, result.allEdges().size());

        Graph b = graph("b", four, four);
        NativeOutput.begin();
        assertFalse(GraphGeneration.addInferredLinks(a, false, b, false, true, false, graph("x", three, four)));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Could not multiply to create the product graph."));
        NativeOutput.begin();
        assertFalse(GraphGeneration.addInferredLinks(a, false, null, false, false, false, result));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null Graph Java object passed to function."));
    }

    private static String matrix(String name, Graph g) {
        StringBuilder text = new StringBuilder(name).append(' ').append(g.getRowCount()).append(' ').append(g.getColumnCount());
        for (Edge e : g.allEdges()) text.append(' ').append(e.getRow()).append(':').append(e.getColumn()).append(':').append(e.getValue());
        return text.append('\n').toString();
    }

    private static final String SCIPY = String.join("\n",
            "import sys, numpy as np, scipy.sparse as sp",
            "m = {}",
            "for line in sys.stdin:",
            "    p = line.split(); a = sp.lil_matrix((int(p[1]), int(p[2])))",
            "    for c in p[3:]:",
            "        i, j, v = c.split(':'); a[int(i), int(j)] = float(v)",
            "    m[p[0]] = sp.csr_matrix(a)",
            "def norm(x, first):",
            "    s = np.asarray(first.sum(axis=1)).ravel(); s[s == 0] = 1",
            "    return sp.diags(1 / s) @ x",
            "");

    private static Set<String> pattern(String expression, String input) throws Exception {
        Set<String> cells = new TreeSet<>();
        for (String line : Python.run(SCIPY + "r = sp.coo_matrix(" + expression + ")\n"
                + "for i, j, v in zip(r.row, r.col, r.data):\n    if v != 0: print(i, j)\n", input)) {
            String[] p = line.split(" ");
            cells.add(p[0] + "," + p[1]);
        }
        return cells;
    }

    private void random(Graph g, Random random, double density) {
        for (int r = 0; r < g.getRowCount(); ++r)
            for (int c = 0; c < g.getColumnCount(); ++c)
                if (random.nextDouble() < density) g.putEdge(r, c, 1 + random.nextInt(4));
    }

    @Test
    public void theAddedCellsAreTheProductsPattern() throws Exception {
        Random random = new Random(5);
        Nodeset agent = set("agent", "agent", 7);
        Nodeset location = set("location", "location", 5);
        Nodeset event = set("event", "event", 6);
        Graph ae = graph("ae", agent, event);
        Graph el = graph("el", event, location);
        Graph aa = graph("aa", agent, agent);
        Graph la = graph("la", location, agent);
        random(ae, random, 0.25);
        random(el, random, 0.25);
        random(aa, random, 0.2);
        random(la, random, 0.3);
        String input = matrix("ae", ae) + matrix("el", el) + matrix("aa", aa) + matrix("la", la);

        Graph links = graph("links", agent, location);
        assertTrue(GraphGeneration.addInferredLinks(ae, false, el, false, false, true, links));
        assertEquals(pattern("m['ae'] @ m['el']", input), cells(links).keySet());
        for (float value : cells(links).values()) assertEquals(1f, value, 0f);

        Graph beliefs = graph("beliefs", agent, location);
        assertTrue(GraphGeneration.addInferredLocationBeliefs(ae, false, el, false, aa, false, la, true, beliefs));
        assertEquals(pattern("norm(m['ae'] @ m['el'], m['ae']) + norm(m['aa'] @ m['la'].T, m['aa'])", input),
                cells(beliefs).keySet());
    }

    /** Phones p1, p2; agents a1, a2; cities c1, c2; states s1, s2; p1 calls p2 three times. */
    private MetaMatrix callRecords(boolean withCity) {
        Nodeset phone = set("phone", "resource", 2);
        Nodeset agent = set("agent", "agent", 2);
        Nodeset city = set("city", "location", 2);
        Nodeset state = set("state", "location", 2);
        Graph owner = graph("owner", phone, agent);
        owner.putEdge(0, 0, 1f);
        owner.putEdge(1, 1, 1f);
        graph("calls", phone, phone).putEdge(0, 1, 3f);
        if (withCity) {
            Graph c = graph("phone number x dialed city", phone, city);
            c.putEdge(0, 0, 1f);
            c.putEdge(1, 1, 1f);
        }
        Graph s = graph("phone number x dialed state", phone, state);
        s.putEdge(0, 0, 1f);
        s.putEdge(1, 1, 1f);
        return net;
    }

    @Test
    public void callRecordsGainThreeNetworks() {
        MetaMatrix records = callRecords(true);
        int before = records.getGraphCount();
        assertTrue(DataImport.penLinkImportPostProcess(records));
        assertEquals(before + 3, records.getGraphCount());
        String[][] expected = {{"who to whom", "agent"}, {"city to city calls", "city"}, {"state to state calls", "state"}};
        for (String[] e : expected) {
            Graph g = records.getGraph(e[0]);
            assertEquals(e[1], g.sourceQuietly().getIdQuietly());
            assertEquals(e[1], g.targetQuietly().getIdQuietly());
            assertEquals(e[0], Map.of("0,1", 3f), cells(g));
        }
        String described = records.describe();
        NativeOutput.begin();
        assertFalse(DataImport.penLinkImportPostProcess(records));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Could not add the graph because a graph with the same id exists: who to whom"));
        assertEquals(described, records.describe());

        // A phone of two agents adds its calls to both.
        reset();
        MetaMatrix shared = callRecords(true);
        shared.getGraph("owner").putEdge(1, 0, 1f);
        assertTrue(DataImport.penLinkImportPostProcess(shared));
        assertEquals(Map.of("0,0", 3f, "0,1", 3f), cells(shared.getGraph("who to whom")));
    }

    @Test
    public void callRecordsThatLackAGraph() {
        MetaMatrix noCity = callRecords(false);
        int before = noCity.getGraphCount();
        NativeOutput.begin();
        assertFalse(DataImport.penLinkImportPostProcess(noCity));
        NativeOutput.end();
        assertEquals(before, noCity.getGraphCount());

        reset();
        MetaMatrix noOwner = callRecords(true);
        noOwner.removeGraph(noOwner.getGraph("owner"));
        NativeOutput.begin();
        assertFalse(DataImport.penLinkImportPostProcess(noOwner));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Network inferred does not contain the graph: "));
        NativeOutput.begin();
        assertFalse(DataImport.penLinkImportPostProcess(null));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null metaMatrix Java object passed to function."));
    }
}
