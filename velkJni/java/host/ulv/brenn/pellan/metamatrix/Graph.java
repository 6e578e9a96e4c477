package ulv.brenn.pellan.metamatrix;

import java.util.HashMap;
import java.util.Map;

import ulv.brenn.pellan.metamatrix.interfaces.DynamicOperation;
import ulv.brenn.pellan.metamatrix.interfaces.ISourceContainer;

import velkjni.standin.Calls;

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
    private final Map<Long, Edge> edges = new HashMap<>();

    public Graph(String id, Nodeset source, Nodeset target) {
        super(id);
        this.source = source;
        this.target = target;
    }

    private static long cell(int row, int column) {
        return ((long) row << 32) | (column & 0xffffffffL);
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
