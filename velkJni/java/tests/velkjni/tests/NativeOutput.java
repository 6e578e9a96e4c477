package velkjni.tests;

/** Captures what native code prints on standard output, so tests can read the bridge's failure texts. */
public final class NativeOutput {
    static {
        System.loadLibrary("velk_jni_testnatives");
    }

    private NativeOutput() {}

    /** Sends standard output to a temporary file until end(). */
    public static native void begin();

    /** Restores standard output and answers everything printed since begin(). */
    public static native String end();
}
