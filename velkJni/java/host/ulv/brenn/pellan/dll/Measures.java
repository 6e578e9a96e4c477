package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

/** The host's measure calls into the native library. */
public final class Measures {
    static {
        System.loadLibrary("velk_jni");
    }

    private Measures() {}

    /** One catalogued measure on the whole meta-matrix. */
    public static native Algorithms.MeasureValue computeMeasure(MetaMatrix metaMatrix, String measureName,
            String[] parameters);

    /** One catalogued measure on one graph. */
    public static native Algorithms.MeasureValue computeGraphMeasure(Graph graph, String measureName,
            String[] parameters);

    /** A similarity or distance graph between the nodes of one node set of the input graph. */
    public static native Graph computeDyadMeasure(Graph input, String[] parameters, String outputGraphId,
            MetaMatrix output);

    /** Moran's I and Geary's C of node values over a weight graph. */
    public static native Algorithms.Result[] gearyMoranAnalysis(MetaMatrix metaMatrix, String weightGraphId,
            String attributeName, String[] graphIds, String fileName);

    /** The distance between two graphs: "hamming", "euclidean" or "pearson". */
    public static native float computeGraphDistance(Graph first, Graph second, String method);
}
