package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;
import ulv.brenn.pellan.util.WorkQueue;

import velkjni.standin.Calls;
import velkjni.standin.ListSeries;
import velkjni.standin.NodeValue;

/** Derived graphs and count attributes of social-media data added to every meta-network of a series. */
public class DerivedDataTest {
    @Before
    public void reset() {
        Calls.reset();
    }

    /**
     * Agents a0..a2 send tweets t0..t3 (a0: t0, t1; a1: t2; a2: t3); hashtags h0 (t0, t1, t2) and h1 (t2);
     * links u0 (t0) and u1 (t3, t1); t3 retweets t0 (Tweet x Tweet - Retweeted-By: t0 -> t3).
     */
    static MetaMatrix tweets(String id) {
        MetaMatrix metaMatrix = new MetaMatrix(id);
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("Agent", "agent"));
        for (int i = 0; i < 3; ++i) agent.addNode("a" + i);
        Nodeset tweet = metaMatrix.addNodeset(new Nodeset("Tweet", "event"));
        for (int i = 0; i < 4; ++i) tweet.addNode("t" + i);
        Nodeset hashtag = metaMatrix.addNodeset(new Nodeset("Hashtag", "knowledge"));
        for (int i = 0; i < 2; ++i) hashtag.addNode("h" + i);
        Nodeset url = metaMatrix.addNodeset(new Nodeset("Url", "resource"));
        for (int i = 0; i < 2; ++i) url.addNode("u" + i);
        Graph sender = metaMatrix.addGraph(new Graph("Agent x Tweet - Sender", agent, tweet));
        sender.putEdge(0, 0, 1f);
        sender.putEdge(0, 1, 1f);
        sender.putEdge(1, 2, 1f);
        sender.putEdge(2, 3, 1f);
        Graph tags = metaMatrix.addGraph(new Graph("Tweet x Hashtag", tweet, hashtag));
        tags.putEdge(0, 0, 1f);
        tags.putEdge(1, 0, 1f);
        tags.putEdge(2, 0, 1f);
        tags.putEdge(2, 1, 1f);
        Graph links = metaMatrix.addGraph(new Graph("Tweet x Url", tweet, url));
        links.putEdge(0, 0, 1f);
        links.putEdge(1, 1, 1f);
        links.putEdge(3, 1, 1f);
        Graph retweets = metaMatrix.addGraph(new Graph("Tweet x Tweet - Retweeted-By", tweet, tweet));
        retweets.allowSelfLoops = false;
        retweets.putEdge(0, 3, 1f);
        return metaMatrix;
    }

    static Map<String, Float> edges(Graph graph) {
        Map<String, Float> edges = new TreeMap<>();
        for (Edge edge : graph.allEdges()) edges.put(edge.getRow() + "," + edge.getColumn(), edge.getValue());
        return edges;
    }

    static float[] numbers(Nodeset nodeset, String attribute) {
        float[] values = new float[nodeset.nodeList().size()];
        for (NodeValue value : nodeset.valuesOf(attribute)) values[value.node] = value.number;
        return values;
    }

    private static List<Calls.Call> callsOf(String method) {
        List<Calls.Call> found = new ArrayList<>();
        for (Calls.Call call : Calls.all())
            if (call.method.equals(method)) found.add(call);
        return found;
    }

    @Test
    public void theKindSelectsTheDerivationIgnoringCase() {
        for (String kind : new String[] {"twitter", "Twitter", "TWITTER"}) {
            MetaMatrix metaMatrix = tweets("m");
            assertTrue(kind, Reports.computeReportDerivedData(new ListSeries().add(metaMatrix), kind,
                    new String[] {"Agent x Hashtag"}, false, null));
            assertNotNull(kind, metaMatrix.findGraph("Agent x Hashtag"));
        }
        // The other two kinds read the social-media network and find none of their data in it.
        for (String kind : new String[] {"citation", "YouTube"}) {
            MetaMatrix metaMatrix = tweets("m");
            String before = metaMatrix.describe();
            assertTrue(kind, Reports.computeReportDerivedData(new ListSeries().add(metaMatrix), kind,
                    new String[] {"Co-Authorship", "Video x Word"}, true, null));
            assertEquals(before, metaMatrix.describe());
        }
        for (String kind : new String[] {"foo", "", "citations"}) {
            Calls.reset();
            MetaMatrix metaMatrix = tweets("m");
            String before = metaMatrix.describe();
            assertFalse(kind, Reports.computeReportDerivedData(new ListSeries().add(metaMatrix), kind,
                    new String[] {"Agent x Hashtag"}, true, null));
            assertEquals(before, metaMatrix.describe());
            assertTrue(kind, callsOf("ListSeries.iterator").isEmpty());
            assertTrue(kind, callsOf("MetaMatrixMarshaller.getNodesetIds").isEmpty());
        }
    }

    @Test
    public void derivedGraphsAreWrittenUnderTheSchemasIds() {
        MetaMatrix metaMatrix = tweets("m");
        assertTrue(Reports.computeReportDerivedData(new ListSeries().add(metaMatrix), "twitter",
                new String[] {"agent x HASHTAG", "Agent x Agent - Retweeted-By", "no such graph"}, false, null));
        Graph agentHashtag = metaMatrix.findGraph("Agent x Hashtag");
        assertNotNull(agentHashtag);
        assertEquals("Agent", agentHashtag.getSourceNodeset().getIdQuietly());
        assertEquals("Hashtag", agentHashtag.getTargetNodeset().getIdQuietly());
        // Sender x Tweet-Hashtag by hand: a0 used h0 twice; a1 used h0 and h1 once; a2 none.
        Map<String, Float> expected = new TreeMap<>();
        expected.put("0,0", 2f);
        expected.put("1,0", 1f);
        expected.put("1,1", 1f);
        assertEquals(expected, edges(agentHashtag));
        // t3 (a2) retweeted t0 (a0): a0 -> a2.
        Graph retweeted = metaMatrix.findGraph("Agent x Agent - Retweeted-By");
        assertNotNull(retweeted);
        assertEquals(Map.of("0,2", 1f), edges(retweeted));
        assertNull(metaMatrix.findGraph("no such graph"));
    }

    @Test
    public void anEmptyRequestReadsEveryNetworkAndWritesNothing() {
        MetaMatrix first = tweets("first");
        MetaMatrix second = tweets("second");
        String[] before = {first.describe(), second.describe()};
        assertTrue(Reports.computeReportDerivedData(new ListSeries().add(first).add(second), "twitter",
                new String[0], false, null));
        assertEquals(before[0], first.describe());
        assertEquals(before[1], second.describe());
        assertEquals(2, callsOf("MetaMatrixMarshaller.getNodesetIds").size());
        assertTrue(callsOf("MetaMatrixBuilder.<init>").isEmpty());
    }

    @Test
    public void theAttributeFlagWritesTheThreeCounts() {
        MetaMatrix metaMatrix = tweets("m");
        assertTrue(Reports.computeReportDerivedData(new ListSeries().add(metaMatrix), "twitter", new String[0], true,
                null));
        Nodeset agent = metaMatrix.findNodeset("Agent");
        Nodeset hashtag = metaMatrix.findNodeset("Hashtag");
        Nodeset url = metaMatrix.findNodeset("Url");
        String tweetCount = agent.nodeAttributeIdentities.get(0).id;
        assertTrue(tweetCount, tweetCount.equalsIgnoreCase("TWEET_COUNT"));
        assertTrue(Arrays.equals(new float[] {2, 1, 1}, numbers(agent, tweetCount)));
        String usage = hashtag.nodeAttributeIdentities.get(0).id;
        assertTrue(usage, usage.equalsIgnoreCase("USAGE_COUNT"));
        assertTrue(Arrays.toString(numbers(hashtag, usage)), Arrays.equals(new float[] {3, 1}, numbers(hashtag, usage)));
        assertTrue(Arrays.toString(numbers(url, usage)),
                Arrays.equals(new float[] {1, 2}, numbers(url, url.nodeAttributeIdentities.get(0).id)));
    }

    @Test
    public void progressAndCancellation() {
        WorkQueue queue = new WorkQueue();
        assertTrue(Reports.computeReportDerivedData(new ListSeries().add(tweets("one")), "twitter", new String[0],
                false, queue));
        List<Calls.Call> indeterminate = callsOf("WorkQueue.setIndeterminate");
        assertEquals(1, indeterminate.size());
        assertEquals(Arrays.asList("Creating derived data...", true), indeterminate.get(0).arguments);

        Calls.reset();
        ListSeries four = new ListSeries();
        for (int i = 0; i < 4; ++i) four.add(tweets("m" + i));
        assertTrue(Reports.computeReportDerivedData(four, "twitter", new String[0], false, queue));
        List<Integer> percentages = new ArrayList<>();
        for (Calls.Call call : callsOf("WorkQueue.setProgress")) {
            assertEquals("Creating derived data...", call.arguments.get(0));
            percentages.add((Integer) call.arguments.get(1));
        }
        assertEquals(Arrays.asList(0, 25, 50, 75), percentages);

        Calls.reset();
        WorkQueue cancelled = new WorkQueue();
        cancelled.cancel();
        MetaMatrix metaMatrix = tweets("m");
        String before = metaMatrix.describe();
        assertTrue(Reports.computeReportDerivedData(new ListSeries().add(metaMatrix), "twitter",
                new String[] {"Agent x Hashtag"}, true, cancelled));
        assertEquals(before, metaMatrix.describe());
        assertTrue(callsOf("MetaMatrixMarshaller.getNodesetIds").isEmpty());
    }

    @Test
    public void failuresAnswerFalse() {
        assertFalse(Reports.computeReportDerivedData(null, "twitter", new String[0], false, null));
        assertFalse(Reports.computeReportDerivedData(new ListSeries().add(tweets("m")), "twitter", null, false, null));
        assertFalse(Reports.computeReportDerivedData(new ListSeries().add(tweets("m")), null, new String[0], false,
                null));
    }
}
