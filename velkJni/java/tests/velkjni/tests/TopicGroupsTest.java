package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;

/**
 * Topic groups of a host meta-matrix. The fixture has two cliques of interacting agents, a0..a3 and a4..a6, with
 * nothing between them; the members of each clique share their own concepts. The similarity graph therefore has
 * two components, which Louvain keeps apart: the groups are the two cliques, the larger first.
 */
public class TopicGroupsTest {
    private static final String[] NODESETS = {"concept"};
    private static final String[] TALK = {"talk"};
    private static final String[] USES = {"uses"};

    @Before
    public void reset() {
        Calls.reset();
    }

    /** The fixture; `weight` is the value of every agent-concept link. */
    static MetaMatrix cliques(String id, float weight) {
        MetaMatrix metaMatrix = new MetaMatrix(id);
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int i = 0; i < 7; ++i) agent.addNode("a" + i);
        Nodeset concept = metaMatrix.addNodeset(new Nodeset("concept", "knowledge"));
        for (int i = 0; i < 4; ++i) concept.addNode("k" + i);
        Graph talk = metaMatrix.addGraph(new Graph("talk", agent, agent));
        int[][] groups = {{0, 1, 2, 3}, {4, 5, 6}};
        for (int[] group : groups)
            for (int a : group)
                for (int b : group)
                    if (a != b) talk.putEdge(a, b, 1f);
        Graph uses = metaMatrix.addGraph(new Graph("uses", agent, concept));
        for (int a : groups[0]) {
            uses.putEdge(a, 0, weight);
            uses.putEdge(a, 1, weight);
        }
        for (int a : groups[1]) {
            uses.putEdge(a, 2, weight);
            uses.putEdge(a, 3, weight);
        }
        // An unrelated graph that is not read.
        metaMatrix.addGraph(new Graph("other", agent, agent)).putEdge(0, 6, 1f);
        return metaMatrix;
    }

    private static List<String> graphIds(MetaMatrix metaMatrix) {
        List<String> ids = new ArrayList<>();
        for (Graph graph : metaMatrix.graphList()) ids.add(graph.getIdQuietly());
        return ids;
    }

    /** Each row's column indices, as "row:col col|row:col ...". */
    private static String rows(Graph graph) {
        StringBuilder text = new StringBuilder();
        for (int r = 0; r < graph.getSourceNodeset().getSize(); ++r) {
            text.append(r == 0 ? "" : "|").append(r).append(':');
            for (Edge edge : graph.rowEdges(r)) text.append(' ').append(edge.getColumn());
        }
        return text.toString();
    }

    @Test
    public void aNewMetaMatrixHoldsTheGroupsOfTheNetwork() {
        MetaMatrix host = cliques("net", 1f);
        String before = host.describe();
        NativeOutput.begin();
        MetaMatrix created = Algorithms.createTopicGroups(host, "agent", NODESETS, TALK, USES, "topics", 2, true,
                false);
        assertEquals("", NativeOutput.end());
        assertNotNull(created);
        assertEquals("net Topic Groups", created.getIdQuietly());
        assertEquals(before, host.describe());
        Nodeset topics = created.findNodeset("topics");
        assertNotNull(topics);
        assertEquals(2, topics.getSize());
        assertEquals("0: 0 1 2 3|1: 4 5 6", rows(created.findGraph("topics x agent")));
        assertEquals("0: 0 1|1: 2 3", rows(created.findGraph("topics x concept")));
        // What was read comes along; the graph that was not selected does not.
        assertNotNull(created.findGraph("talk"));
        assertNull(created.findGraph("other"));
    }

    @Test
    public void intoTheHostsMetaMatrixOnlyTheTopicGroupGraphsUnlessAskedForAll() {
        MetaMatrix host = cliques("net", 1f);
        MetaMatrix answered = Algorithms.createTopicGroups(host, "agent", NODESETS, TALK, USES, "topics", 2, false,
                false);
        assertSame(host, answered);
        List<String> ids = graphIds(host);
        assertEquals(ids.toString(), 5, ids.size());
        assertTrue(ids.toString(), ids.contains("topics x agent"));
        assertTrue(ids.toString(), ids.contains("topics x concept"));
        assertNull(host.findGraph("louvain graph"));
        assertNull(host.findGraph("overall interaction"));

        host = cliques("net", 1f);
        assertSame(host, Algorithms.createTopicGroups(host, "agent", NODESETS, TALK, USES, "topics", 2, false, true));
        ids = graphIds(host);
        for (String id : new String[] {"topics x agent", "topics x concept", "louvain graph", "overall interaction",
                 "overall shared concept"})
            assertTrue(id + " in " + ids, ids.contains(id));
        assertEquals(ids.toString(), 8, ids.size());
        // The similarity graph joins only agents of one clique.
        for (Edge edge : host.findGraph("louvain graph").allEdges())
            assertEquals(edge.getRow() < 4, edge.getColumn() < 4);
    }

    @Test
    public void groupsBelowTheMinimumSizeAreNotCreated() {
        MetaMatrix created = Algorithms.createTopicGroups(cliques("net", 1f), "agent", NODESETS, TALK, USES, "topics",
                4, true, false);
        assertNotNull(created);
        assertEquals(1, created.findNodeset("topics").getSize());
        assertEquals("0: 0 1 2 3", rows(created.findGraph("topics x agent")));
    }

    @Test
    public void weightedConceptLinksCountAsBinary() {
        MetaMatrix plain = Algorithms.createTopicGroups(cliques("net", 1f), "agent", NODESETS, TALK, USES, "topics",
                2, true, true);
        MetaMatrix weighted = Algorithms.createTopicGroups(cliques("net", 7.5f), "agent", NODESETS, TALK, USES,
                "topics", 2, true, true);
        assertNotNull(plain);
        assertNotNull(weighted);
        for (String id : new String[] {"topics x agent", "topics x concept", "louvain graph",
                 "overall shared concept"})
            assertEquals(id, plain.findGraph(id).describe(), weighted.findGraph(id).describe());
        assertEquals(plain.findNodeset("topics").describe(), weighted.findNodeset("topics").describe());
        // The concept graph read is binary: each group member counts once per concept.
        for (Edge edge : weighted.findGraph("topics x concept").allEdges())
            assertEquals(edge.getRow() == 0 ? 4f : 3f, edge.getValue(), 0f);
    }

    @Test
    public void failuresAnswerNullAfterPrintingTheirText() {
        Object[][] cases = {
            {null, TALK, USES, "Null MetaMatrix Java object passed to function."},
            {cliques("net", 1f), null, USES, "Null Agent Interaction Graphs Java object passed to function."},
            {cliques("net", 1f), TALK, null, "Null Agent Concept Graphs Java object passed to function."},
            {cliques("net", 1f), TALK, new String[] {"missing"}, "missing"},
        };
        for (Object[] c : cases) {
            NativeOutput.begin();
            MetaMatrix answer = Algorithms.createTopicGroups((MetaMatrix) c[0], "agent", NODESETS, (String[]) c[1],
                    (String[]) c[2], "topics", 2, true, false);
            String printed = NativeOutput.end();
            assertNull(answer);
            assertTrue(printed, printed.contains((String) c[3]));
        }
        NativeOutput.begin();
        assertNull(Algorithms.createTopicGroups(cliques("net", 1f), "agent", null, TALK, USES, "topics", 2, true,
                false));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Null jobjectArray Java object passed to function getStringArray"));

        // No interaction graph found: the analysis answers false, null without a message.
        NativeOutput.begin();
        assertNull(Algorithms.createTopicGroups(cliques("net", 1f), "agent", NODESETS, new String[] {"nothing"},
                USES, "topics", 2, false, false));
        assertEquals("", NativeOutput.end());
    }

    @Test
    public void aBuilderFailingWhileTheResultsAreWrittenAnswersNull() {
        MetaMatrix host = cliques("net", 1f);
        // The node set of topic groups is written, then its first graph's edges fail.
        Calls.answerCode("MetaMatrixBuilder.createEdges", 1);
        NativeOutput.begin();
        MetaMatrix answer = Algorithms.createTopicGroups(host, "agent", NODESETS, TALK, USES, "topics", 2, false,
                false);
        String printed = NativeOutput.end();
        assertNull(answer);
        assertTrue(printed, !printed.isEmpty());
        NativeOutput.begin();
        assertNull(Algorithms.createTopicGroups(cliques("net", 1f), "agent", NODESETS, TALK, USES, "topics", 2, true,
                false));
        assertTrue(!NativeOutput.end().isEmpty());
    }
}
