package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.Graph;

/** The host's graph generation calls into the native library. */
public class GraphGeneration {
    static {
        System.loadLibrary("velk_jni");
    }

    /** Adds the pattern of first x second (each optionally transposed) to the result graph. */
    public static native boolean addInferredLinks(Graph first, boolean transposeFirst, Graph second,
            boolean transposeSecond, boolean binary, boolean normalize, Graph result);

    /** Adds the pattern of the sum of two row-normalised products to the result graph. */
    public static native boolean addInferredLocationBeliefs(Graph first, boolean transposeFirst, Graph second,
            boolean transposeSecond, Graph third, boolean transposeThird, Graph fourth, boolean transposeFourth,
            Graph result);
}
