package ulv.brenn.pellan.metamatrix;

/** One cell of a graph that holds an edge. */
public class Edge {
    private final int row;
    private final int column;
    private final float value;

    public Edge(int row, int column, float value) {
        this.row = row;
        this.column = column;
        this.value = value;
    }

    public int getRow() {
        return row;
    }

    public int getColumn() {
        return column;
    }

    public float getValue() {
        return value;
    }
}
