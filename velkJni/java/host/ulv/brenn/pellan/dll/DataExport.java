package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

/** The host's file exports of meta-matrices and graphs. */
public final class DataExport {
    static {
        System.loadLibrary("velk_jni");
    }

    private DataExport() {}

    public static native boolean saveGraph(Graph graph, String filename, String format);

    public static native boolean saveMetaMatrix(MetaMatrix metaMatrix, String filename, String format);

    public static native boolean saveAsDynetml(MetaMatrix metaMatrix, String filename);
}
