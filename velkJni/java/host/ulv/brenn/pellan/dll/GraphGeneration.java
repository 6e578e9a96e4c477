package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

/**
 * The host's graph-generation results as the bridge creates and fills them, and its graph
 * generation calls into the native library: random graphs of six topologies, randomised meta-matrices, sparsified graphs,
 * inferred links and correspondence analysis.
 */
public class GraphGeneration {
    static {
        System.loadLibrary("velk_jni");
    }

    /** A boolean graph: its size and, per row, the columns holding a link in ascending order. */
    public static class BoolGraph {
        public boolean success = true;
        public String errorMessage;
        public int rows;
        public int cols;
        public int[][] edges;
    }

    /** A uniform random graph; failures come back in the result's message with success false. */
    public static native BoolGraph createErdosGraph(int rows, int columns, boolean diagonal, boolean symmetric,
            double density);

    /** A core-periphery graph of the given core share and core density. */
    public static native BoolGraph createCorePeripheryGraph(int nodes, double proportionCoreNodes,
            double densityCoreNodes);

    /** A scale-free graph grown from a random seed graph. */
    public static native BoolGraph createScaleFreeGraph(int nodes, int initialNodes, double density,
            double initialDensity);

    /** A graph of dense cells sparsely linked to each other. */
    public static native BoolGraph createCellularGraph(int nodes, int cells, double innerDensity,
            double outerDensity);

    /** A ring lattice linking each node to its nearest neighbours. */
    public static native BoolGraph createLatticeGraph(int nodes, int neighbors);

    /** A ring lattice with close links removed and far links added at random. */
    public static native BoolGraph createSmallWorldGraph(int nodes, int neighbors, double probRemoveCloseNeighbor,
            double probAddFarNeighbor, double powerLawExponent);

    /** A copy of the meta-matrix whose every graph is a uniform random graph of its shape and density. */
    public static native MetaMatrix createRandomizedNetwork(MetaMatrix metaMatrix);

    /** Replaces the graph by its backbone or k-truss; parameters alternate names and values. */
    public static native boolean sparsifyGraph(MetaMatrix metaMatrix, Graph graph, String method,
            String[] parameters);

    /**
     * Writes the first three correspondence-analysis coordinates of the graph's row nodes (and, for a
     * two-mode graph, of its column nodes) as number attributes into its node sets; false on failure.
     */
    public static native boolean correspondenceAnalysis(Graph graph);

    /** Adds the pattern of first x second (each optionally transposed) to the result graph. */
    public static native boolean addInferredLinks(Graph first, boolean transposeFirst, Graph second,
            boolean transposeSecond, boolean binary, boolean normalize, Graph result);

    /** Adds the pattern of the sum of two row-normalised products to the result graph. */
    public static native boolean addInferredLocationBeliefs(Graph first, boolean transposeFirst, Graph second,
            boolean transposeSecond, Graph third, boolean transposeThird, Graph fourth, boolean transposeFourth,
            Graph result);
}
