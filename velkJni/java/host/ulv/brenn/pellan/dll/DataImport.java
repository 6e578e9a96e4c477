package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

/** The host's file imports into meta-matrices. */
public final class DataImport {
    static {
        System.loadLibrary("velk_jni");
    }

    private DataImport() {}

    /** Reads one graph between the two node sets from a file; null on success, else the error text. */
    public static native String addGraphFromFileToMetaMatrix(String filename, String format, boolean forceRowLabels,
            boolean forceColumnLabels, MetaMatrix metaMatrix, Nodeset source, Nodeset target, String graphId);

    /** A whole DyNetML file as a new meta-matrix; null on failure. */
    public static native MetaMatrix loadDynetml(String filename);

    /** Adds the derived call networks to imported call records. */
    public static native boolean penLinkImportPostProcess(MetaMatrix metaMatrix);
}
