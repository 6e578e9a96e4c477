package ulv.brenn.pellan.dll;

/** The host's algorithm results as the bridge creates and fills them. */
public class Algorithms {
    /** One measure's result: a graph-level value and/or one value per node of each nodeset. */
    public static class MeasureValue {
        public String errorMessage;
        public boolean success = true;
        public boolean isGraphLevel;
        public float graphLevel;
        public float graphLevelScale;
        public boolean isNodeLevel;
        public NodeSetValue[] nodeLevel;
        public float nodeLevelScale;
    }

    static {
        System.loadLibrary("velk_jni");
    }

    /** The meta-matrix every element of the series shares; edge values combined by the union method. */
    public static native ulv.brenn.pellan.metamatrix.MetaMatrix computeIntersect(
            ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries series, String method);

    /** Every ordered pair's difference, first minus second, ordered by minuend then subtrahend. */
    public static native ulv.brenn.pellan.metamatrix.MetaMatrix[] computeSymmetricDifference(
            ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries series, boolean subtractOnlyEdges);

    /** Copies of the meta-matrices whose standard node sets hold the same nodes. */
    public static native ulv.brenn.pellan.metamatrix.MetaMatrix[] conformMatrices(
            ulv.brenn.pellan.metamatrix.MetaMatrix[] metaMatrices, String method);

    /** A new graph from a left-to-right chain of sums, differences or products of the graphs. */
    public static native ulv.brenn.pellan.metamatrix.Graph matrixAlgebra(
            ulv.brenn.pellan.metamatrix.MetaMatrix metaMatrix, ulv.brenn.pellan.metamatrix.Graph[] graphs,
            boolean[] transpose, boolean[] binarize, float[] weights, String operation, String newGraphId);

    /** The node ids of one nodeset and one value per node. */
    public static class NodeSetValue {
        public String type;
        public String name;
        public String[] ids;
        public float[] values;
    }

    /** A success flag, a failure text and one number. */
    public static class Result {
        public boolean success = true;
        public String errorMessage;
        public float returnValue;
    }
}
