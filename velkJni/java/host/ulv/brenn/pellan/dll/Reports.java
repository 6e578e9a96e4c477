package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries;
import ulv.brenn.pellan.util.WorkQueue;

/** The host's report calls into the native library. */
public final class Reports {
    static {
        System.loadLibrary("velk_jni");
    }

    private Reports() {}

    /** What a script run hands back. */
    public static class Results {
        public boolean isSuccess;
        /** The text of every text report. */
        public String[] txtResults;
        /** The file names of the HTML reports. */
        public String[] htmlResults;
        /** The networks the reports produced. */
        public MetaMatrix[] metaMatrices;
        public String log;

        public Results() {}
    }

    /** Runs an analysis script on the series (on the files the script names when null). */
    public static native Results computeReport(IMetaMatrixSeries series, String script, WorkQueue queue);

    /** Runs an analysis script on the files it names; null on failure. */
    public static native Results computeScript(String script, WorkQueue queue);

    /** Every report id computeReport and computeScript accept. */
    public static native String[] getCreatableReportIds();

    /** Where the measure catalogue lives, for every later measure call. */
    public static native void setMeasureScriptLocation(String location);

    /** Adds derived graphs (and count attributes) of social-media data to every meta-network of the series. */
    public static native boolean computeReportDerivedData(IMetaMatrixSeries series, String kind,
            String[] graphIds, boolean withAttributes, WorkQueue queue);
}
