package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries;
import ulv.brenn.pellan.util.WorkQueue;

/** The host's report calls into the native library. */
public final class Reports {
    static {
        System.loadLibrary("velk_jni");
    }

    private Reports() {}

    /** Where the measure catalogue lives, for every later measure call. */
    public static native void setMeasureScriptLocation(String location);

    /** Adds derived graphs (and count attributes) of social-media data to every meta-network of the series. */
    public static native boolean computeReportDerivedData(IMetaMatrixSeries series, String kind,
            String[] graphIds, boolean withAttributes, WorkQueue queue);
}
