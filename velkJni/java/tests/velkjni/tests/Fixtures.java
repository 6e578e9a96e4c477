package velkjni.tests;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.NodeValue;
import velkjni.standin.PropertyIdentity;
import velkjni.standin.Source;

/** Stand-in meta-matrices the bridge's component tests read and write. */
public final class Fixtures {
    private Fixtures() {}

    private static Nodeset nodeset(MetaMatrix metaMatrix, String id, String type, String... nodes) {
        Nodeset nodeset = metaMatrix.addNodeset(new Nodeset(id, type));
        for (String node : nodes) nodeset.addNode(node);
        return nodeset;
    }

    private static Graph graph(MetaMatrix metaMatrix, String id, Nodeset source, Nodeset target, boolean sparse) {
        Graph graph = metaMatrix.addGraph(new Graph(id, source, target));
        graph.sparse = sparse;
        return graph;
    }

    /**
     * Two nodesets (agent, knowledge), three graphs (one sparse, two row by row, one of them with
     * self-loops), properties of text and number types on the meta-matrix, a nodeset and a graph, two
     * sources with properties, node sources (one node without any) and single- and multi-valued text
     * and number node attributes (one node without a value).
     */
    public static MetaMatrix roundTrip() {
        MetaMatrix metaMatrix = new MetaMatrix("round trip");
        metaMatrix.dateText = "2024-05-01";
        metaMatrix.fileName = "round_trip.xml";
        metaMatrix.propertyIdentities.add(new PropertyIdentity("title", "text", true));
        metaMatrix.propertyIdentities.add(new PropertyIdentity("weight", "number", true));
        metaMatrix.propertyIdentities.add(new PropertyIdentity("region", "text", true));
        metaMatrix.propertyIdentities.add(new PropertyIdentity("rank", "number", true));
        metaMatrix.properties.add("title", "Round trip").add("weight", "2.5");
        Source survey = new Source("survey");
        survey.properties.add("title", "Survey one");
        Source news = new Source("news");
        news.properties.add("weight", "7");
        metaMatrix.sources.add(survey);
        metaMatrix.sources.add(news);

        Nodeset agent = nodeset(metaMatrix, "agent", "agent", "ann", "bob", "cy");
        Nodeset knowledge = nodeset(metaMatrix, "knowledge", "knowledge", "java", "go");
        agent.properties.add("region", "north");
        agent.sources.add(0);
        knowledge.sources.add(1);
        agent.nodeSources.put(0, new int[] {0});
        agent.nodeSources.put(1, new int[] {0, 1});
        agent.nodeAttributeIdentities.add(new PropertyIdentity("age", "number", true));
        agent.nodeAttributeIdentities.add(new PropertyIdentity("name", "text", true));
        agent.nodeAttributeIdentities.add(new PropertyIdentity("skills", "text", false));
        agent.nodeAttributeIdentities.add(new PropertyIdentity("scores", "number", false));
        agent.valuesOf("age").add(new NodeValue(0, 30f));
        agent.valuesOf("age").add(new NodeValue(1, 41f));
        agent.valuesOf("name").add(new NodeValue(0, "Ann"));
        agent.valuesOf("name").add(new NodeValue(1, "Bob"));
        agent.valuesOf("name").add(new NodeValue(2, "Cy"));
        agent.valuesOf("skills").add(new NodeValue(0, "java"));
        agent.valuesOf("skills").add(new NodeValue(0, "c++"));
        agent.valuesOf("skills").add(new NodeValue(2, "go"));
        agent.valuesOf("scores").add(new NodeValue(1, 1.5f));
        agent.valuesOf("scores").add(new NodeValue(1, 2.5f));

        Graph friends = graph(metaMatrix, "friends", agent, agent, true);
        friends.allowSelfLoops = false;
        friends.putEdge(0, 1, 1f);
        friends.putEdge(1, 0, 1f);
        friends.putEdge(1, 2, 3.5f);
        friends.properties.add("rank", "1");
        friends.sources.add(1);
        Graph knows = graph(metaMatrix, "knows", agent, knowledge, false);
        knows.binary = true;
        knows.putEdge(0, 0, 1f);
        knows.putEdge(2, 1, 1f);
        knows.properties.add("title", "who knows what");
        Graph self = graph(metaMatrix, "self", agent, agent, false);
        self.symmetric = true;
        self.putEdge(0, 0, 4f);
        self.putEdge(1, 1, 5f);
        self.putEdge(2, 2, 0f);
        return metaMatrix;
    }

    /** A meta-matrix with one property, a nodeset "agent" of three nodes with one number attribute, and a graph "g". */
    public static MetaMatrix small(boolean sparse) {
        MetaMatrix metaMatrix = new MetaMatrix("hostile");
        metaMatrix.propertyIdentities.add(new PropertyIdentity("title", "text", true));
        metaMatrix.properties.add("title", "small");
        metaMatrix.sources.add(new Source("only"));
        Nodeset agent = nodeset(metaMatrix, "agent", "agent", "a", "b", "c");
        agent.nodeAttributeIdentities.add(new PropertyIdentity("age", "number", true));
        agent.valuesOf("age").add(new NodeValue(0, 1f));
        agent.valuesOf("age").add(new NodeValue(1, 2f));
        agent.nodeSources.put(0, new int[] {0});
        Graph g = graph(metaMatrix, "g", agent, agent, sparse);
        g.putEdge(0, 1, 1f);
        g.putEdge(1, 2, 2f);
        return metaMatrix;
    }

    /**
     * Over agent (three nodes): "square" with (0,1)=2, (1,2)=3, (2,2)=4, whose host flags say directed,
     * binary, no self-loops; "mutual" with (0,1)=1, (1,0)=1, whose flags say directed, weighted, self-loops;
     * and "rect" from agent to knowledge (two nodes) with (0,1)=2, (2,0)=1, flags as "square". Every graph
     * carries the same three treat-as values.
     */
    public static MetaMatrix treatAs(boolean sparse, int symmetric, int binary, int noSelfLoops) {
        MetaMatrix metaMatrix = new MetaMatrix("treat as");
        Nodeset agent = nodeset(metaMatrix, "agent", "agent", "a", "b", "c");
        Nodeset knowledge = nodeset(metaMatrix, "knowledge", "knowledge", "k1", "k2");
        Graph square = graph(metaMatrix, "square", agent, agent, sparse);
        square.putEdge(0, 1, 2f);
        square.putEdge(1, 2, 3f);
        square.putEdge(2, 2, 4f);
        Graph mutual = graph(metaMatrix, "mutual", agent, agent, sparse);
        mutual.putEdge(0, 1, 1f);
        mutual.putEdge(1, 0, 1f);
        Graph rect = graph(metaMatrix, "rect", agent, knowledge, sparse);
        rect.putEdge(0, 1, 2f);
        rect.putEdge(2, 0, 1f);
        for (Graph g : new Graph[] {square, mutual, rect}) {
            boolean asSquare = g != mutual;
            g.symmetric = false;
            g.binary = asSquare;
            g.allowSelfLoops = !asSquare;
            g.treatAsSymmetric = symmetric;
            g.treatAsBinary = binary;
            g.treatAsNoSelfLoops = noSelfLoops;
        }
        return metaMatrix;
    }

    /** Nodesets "n0".."n(count-1)" of `size` nodes each (every node with a source) and a graph of `edgesPerRow` edges per row over each. */
    public static MetaMatrix sized(int nodesets, int size, int graphs, int edgesPerRow, boolean sparse) {
        MetaMatrix metaMatrix = new MetaMatrix("sized");
        metaMatrix.sources.add(new Source("s"));
        Nodeset[] sets = new Nodeset[nodesets];
        for (int i = 0; i < nodesets; ++i) {
            sets[i] = new Nodeset("n" + i, "agent");
            for (int k = 0; k < size; ++k) {
                sets[i].addNode("v" + k);
                sets[i].nodeSources.put(k, new int[] {0});
            }
            metaMatrix.addNodeset(sets[i]);
        }
        for (int i = 0; i < graphs; ++i) {
            Nodeset set = sets[i % nodesets];
            Graph g = graph(metaMatrix, "g" + i, set, set, sparse);
            for (int row = 0; row < size; ++row)
                for (int k = 1; k <= edgesPerRow; ++k) g.putEdge(row, (row + k * 7) % size, k);
        }
        return metaMatrix;
    }

    /** Two nodesets (agent of two nodes, knowledge of three) and no graph. */
    public static MetaMatrix nodesetsOnly() {
        MetaMatrix metaMatrix = new MetaMatrix("nodesets only");
        nodeset(metaMatrix, "agent", "agent", "a", "b");
        nodeset(metaMatrix, "knowledge", "knowledge", "k1", "k2", "k3");
        return metaMatrix;
    }

    /**
     * agent (a, b, c) with graph "g1": (0,0)=1, (1,2)=1 and graph "g2": (1,2)=2, (2,1)=1; and knowledge (k1, k2)
     * with graph "ak": (0,1)=5 from agent to knowledge.
     */
    public static MetaMatrix algorithm() {
        MetaMatrix metaMatrix = new MetaMatrix("algorithm");
        Nodeset agent = nodeset(metaMatrix, "agent", "agent", "a", "b", "c");
        Nodeset knowledge = nodeset(metaMatrix, "knowledge", "knowledge", "k1", "k2");
        Graph g1 = graph(metaMatrix, "g1", agent, agent, false);
        g1.putEdge(0, 0, 1f);
        g1.putEdge(1, 2, 1f);
        Graph g2 = graph(metaMatrix, "g2", agent, agent, true);
        g2.putEdge(1, 2, 2f);
        g2.putEdge(2, 1, 1f);
        Graph ak = graph(metaMatrix, "ak", agent, knowledge, false);
        ak.putEdge(0, 1, 5f);
        return metaMatrix;
    }
}
