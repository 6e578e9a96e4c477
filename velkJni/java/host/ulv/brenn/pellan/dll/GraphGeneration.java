package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

/**
 * The host's graph-generation results as the bridge creates and fills them, and the random graphs,
 * randomised meta-matrices and sparsified graphs made by the engine.
 */
public class GraphGeneration {
    /** A boolean graph: its size and, per row, the columns holding a link in ascending order. */
    public static class BoolGraph {
        public boolean success = true;
        public String errorMessage;
        public int rows;
        public int cols;
        public int[][] edges;
    }

    /** A copy of the meta-matrix whose every graph is a uniform random graph of its shape and density. */
    public static native MetaMatrix createRandomizedNetwork(MetaMatrix metaMatrix);

    /** Replaces the graph by its backbone or k-truss; parameters alternate names and values. */
    public static native boolean sparsifyGraph(MetaMatrix metaMatrix, Graph graph, String method,
            String[] parameters);
}
