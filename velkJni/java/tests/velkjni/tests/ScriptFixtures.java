package velkjni.tests;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Iterator;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;
import ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries;

import velkjni.standin.ListSeries;

/** Series of small meta-matrices and analysis scripts for the script runs. */
public final class ScriptFixtures {
    private ScriptFixtures() {}

    /**
     * A meta-matrix "id" dated "date": agent nodes with the given ids, the directed binary graph "g" over
     * agent with the links given as index pairs, and resource ("r0", "r1") with the graph "ar" (agent i to
     * resource i % 2).
     */
    public static MetaMatrix network(String id, String date, String[] agents, int[] links) {
        MetaMatrix metaMatrix = new MetaMatrix(id);
        metaMatrix.dateText = date;
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (String node : agents) agent.addNode(node);
        Nodeset resource = metaMatrix.addNodeset(new Nodeset("resource", "resource"));
        resource.addNode("r0");
        resource.addNode("r1");
        Graph g = metaMatrix.addGraph(new Graph("g", agent, agent));
        g.binary = true;
        g.allowSelfLoops = false;
        for (int i = 0; i + 1 < links.length; i += 2) g.putEdge(links[i], links[i + 1], 1f);
        Graph ar = metaMatrix.addGraph(new Graph("ar", agent, resource));
        ar.binary = true;
        for (int i = 0; i < agents.length; ++i) ar.putEdge(i, i % 2, 1f);
        return metaMatrix;
    }

    /** "n1" .. "n<count>": a chain of count + 2 agents "a0".. with one more link each time. */
    public static ListSeries chainSeries(int count) {
        ListSeries series = new ListSeries();
        for (int k = 1; k <= count; ++k) {
            String[] agents = new String[count + 2];
            for (int i = 0; i < agents.length; ++i) agents[i] = "a" + i;
            int[] links = new int[2 * (k + 1)];
            for (int i = 0; i <= k; ++i) {
                links[2 * i] = i;
                links[2 * i + 1] = i + 1;
            }
            series.add(network("n" + k, "2020-01-0" + Math.min(k, 9), agents, links));
        }
        return series;
    }

    /**
     * Two periods: "first" with agents a, b, c (a->b, b->c) and "second" with a, b, c and n (a->b, b->c,
     * c->n, n->a).
     */
    public static ListSeries twoPeriods(String newcomer) {
        return new ListSeries()
                .add(network("first", "2021-01-01", new String[] {"a", "b", "c"}, new int[] {0, 1, 1, 2}))
                .add(network("second", "2021-02-01", new String[] {"a", "b", "c", newcomer},
                        new int[] {0, 1, 1, 2, 2, 3, 3, 0}));
    }

    /** One period: agents a, b and the given one, a->b, b->it, it->a. */
    public static ListSeries onePeriod(String node) {
        return new ListSeries().add(network("only", "2021-01-01", new String[] {"a", "b", node},
                new int[] {0, 1, 1, 2, 2, 0}));
    }

    public static ListSeries empty() {
        return new ListSeries();
    }

    /** A series whose walk throws a Java exception when the element at `failAt` is taken. */
    public static IMetaMatrixSeries throwingAt(final ListSeries inner, final int failAt) {
        return new IMetaMatrixSeries() {
            @Override
            public Iterator<MetaMatrix> iterator() {
                final Iterator<MetaMatrix> walk = inner.iterator();
                return new Iterator<MetaMatrix>() {
                    private int taken;

                    @Override
                    public boolean hasNext() {
                        return walk.hasNext();
                    }

                    @Override
                    public MetaMatrix next() {
                        if (taken++ == failAt) throw new IllegalStateException("the reader broke on element " + failAt);
                        return walk.next();
                    }
                };
            }

            @Override
            public boolean isEmpty() {
                return inner.isEmpty();
            }

            @Override
            public int size() {
                return inner.size();
            }
        };
    }

    /** An analysis script around the output section. */
    public static String script(String input, String output) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript>\n<input>" + input + "</input>\n<output>"
                + output + "</output>\n</velkScript>\n";
    }

    public static String read(String file) throws Exception {
        return new String(Files.readAllBytes(new File(file).toPath()), StandardCharsets.UTF_8);
    }

    public static void write(String file, String text) throws Exception {
        Files.write(new File(file).toPath(), text.getBytes(StandardCharsets.UTF_8));
    }
}
