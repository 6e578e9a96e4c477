package velkjni.tests;

import java.util.Map;
import java.util.TreeMap;

import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

/** Host meta-matrices as text lines matched by node ids, for comparisons with reference scripts. */
public final class NetText {
    private NetText() {}

    /** "net <name>", then per node set "nodes <set> ids...", per graph "edge <graph> <source id> <target id> <value>". */
    public static String lines(String name, MetaMatrix metaMatrix) {
        StringBuilder text = new StringBuilder("net ").append(name).append('\n');
        for (Nodeset nodeset : metaMatrix.nodesetList()) {
            text.append("nodes ").append(nodeset.getIdQuietly());
            for (String id : nodeset.nodeIds()) text.append(' ').append(id);
            text.append('\n');
        }
        for (Graph graph : metaMatrix.graphList())
            for (Edge edge : graph.allEdges())
                text.append("edge ").append(graph.getIdQuietly()).append(' ')
                    .append(graph.sourceQuietly().nodeIds()[edge.getRow()]).append(' ')
                    .append(graph.targetQuietly().nodeIds()[edge.getColumn()]).append(' ')
                    .append(edge.getValue()).append('\n');
        return text.toString();
    }

    /** Node ids of one node set, sorted, as "nodes <set> ...", and every edge as "<graph> <source> <target>" -> value. */
    public static Map<String, Double> content(MetaMatrix metaMatrix) {
        Map<String, Double> content = new TreeMap<>();
        for (Nodeset nodeset : metaMatrix.nodesetList())
            for (String id : nodeset.nodeIds()) content.put("node " + nodeset.getIdQuietly() + " " + id, 0.0);
        for (Graph graph : metaMatrix.graphList())
            for (Edge edge : graph.allEdges())
                content.put("edge " + graph.getIdQuietly() + " " + graph.sourceQuietly().nodeIds()[edge.getRow()] + " "
                        + graph.targetQuietly().nodeIds()[edge.getColumn()], (double) edge.getValue());
        return content;
    }

    /** The same map from lines "node <set> <id>" and "edge <graph> <source> <target> <value>". */
    public static Map<String, Double> parse(Iterable<String> lines) {
        Map<String, Double> content = new TreeMap<>();
        for (String line : lines) {
            String[] parts = line.trim().split(" ");
            if (parts[0].equals("node"))
                content.put(line.trim(), 0.0);
            else if (parts[0].equals("edge"))
                content.put(parts[0] + " " + parts[1] + " " + parts[2] + " " + parts[3], Double.parseDouble(parts[4]));
        }
        return content;
    }
}
