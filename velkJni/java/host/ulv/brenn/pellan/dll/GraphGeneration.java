package ulv.brenn.pellan.dll;

/** The host's graph-generation results as the bridge creates and fills them. */
public class GraphGeneration {
    /** A boolean graph: its size and, per row, the columns holding a link in ascending order. */
    public static class BoolGraph {
        public boolean success = true;
        public String errorMessage;
        public int rows;
        public int cols;
        public int[][] edges;
    }
}
