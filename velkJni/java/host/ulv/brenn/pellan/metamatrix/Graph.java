package ulv.brenn.pellan.metamatrix;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

import ulv.brenn.pellan.metamatrix.interfaces.DynamicOperation;
import ulv.brenn.pellan.metamatrix.interfaces.ISourceContainer;

import velkjni.standin.Calls;
import velkjni.standin.Properties;

/** A graph between a source and a target nodeset; cells hold edges with a value. */
public class Graph extends MetaMatrixPropertyElement implements ISourceContainer {
    /** The stand-in's record of one setEdge. */
    public static final class SetEdge implements DynamicOperation {
        public final int row;
        public final int column;
        public final float value;

        SetEdge(int row, int column, float value) {
            this.row = row;
            this.column = column;
            this.value = value;
        }
    }

    private final Nodeset source;
    private final Nodeset target;
    /** Cells in row order, then column order. */
    private final TreeMap<Long, Edge> edges = new TreeMap<>();
    /** The meta-matrix the graph was added to. */
    public MetaMatrix owner;
    public boolean symmetric;
    public boolean allowSelfLoops = true;
    public boolean binary;
    public int treatAsSymmetric;
    public int treatAsBinary;
    public int treatAsNoSelfLoops;
    /** Whether the host's reader hands the edges over in bulk rather than row by row. */
    public boolean sparse;
    public final List<Integer> sources = new ArrayList<>();
    public final Properties properties = new Properties();

    public Graph(String id, Nodeset source, Nodeset target) {
        super(id);
        this.source = source;
        this.target = target;
    }

    private static long cell(int row, int column) {
        return ((long) row << 32) | (column & 0xffffffffL);
    }

    public Nodeset sourceQuietly() {
        return source;
    }

    public Nodeset targetQuietly() {
        return target;
    }

    /** The edges of one row in column order. */
    public List<Edge> rowEdges(int row) {
        return new ArrayList<>(edges.subMap(cell(row, 0), true, cell(row, Integer.MAX_VALUE), true).values());
    }

    /** Every edge, row after row. */
    public java.util.Collection<Edge> allEdges() {
        return edges.values();
    }

    /** Stores the value without recording a call; for building large stand-in graphs. */
    public void putEdge(int row, int column, float value) {
        edges.put(cell(row, column), new Edge(row, column, value));
    }

    public void clearEdges() {
        edges.clear();
    }

    public String describe() {
        StringBuilder text = new StringBuilder();
        text.append("graph ").append(getIdQuietly()).append(' ').append(source.getIdQuietly()).append(" x ")
            .append(target.getIdQuietly()).append(" symmetric=").append(symmetric).append(" selfLoops=")
            .append(allowSelfLoops).append(" binary=").append(binary).append('\n');
        text.append("  properties ").append(properties.describe()).append(" sources ").append(sources).append('\n');
        for (Map.Entry<Long, Edge> entry : edges.entrySet()) {
            Edge edge = entry.getValue();
            text.append("  ").append(edge.getRow()).append(',').append(edge.getColumn()).append('=')
                .append(edge.getValue()).append('\n');
        }
        return text.toString();
    }

    public Nodeset getSourceNodeset() {
        Calls.enter("Graph.getSourceNodeset");
        if (Calls.answersNull("Graph.getSourceNodeset")) return null;
        return source;
    }

    public Nodeset getTargetNodeset() {
        Calls.enter("Graph.getTargetNodeset");
        if (Calls.answersNull("Graph.getTargetNodeset")) return null;
        return target;
    }

    public int getRowCount() {
        Calls.enter("Graph.getRowCount");
        return source == null ? 0 : source.getSize();
    }

    public int getColumnCount() {
        Calls.enter("Graph.getColumnCount");
        return target == null ? 0 : target.getSize();
    }

    public long getEdgeCount() {
        Calls.enter("Graph.getEdgeCount");
        return edges.size();
    }

    /** Stores the value in the cell (a zero value is stored too: the stand-in's choice). */
    public DynamicOperation setEdge(int row, int column, float value) {
        Calls.enter("Graph.setEdge", row, column, value);
        edges.put(cell(row, column), new Edge(row, column, value));
        return new SetEdge(row, column, value);
    }

    public Edge getEdgeByCoordinate(int row, int column) {
        Calls.enter("Graph.getEdgeByCoordinate", row, column);
        return edges.get(cell(row, column));
    }
}
