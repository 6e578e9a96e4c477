package velkjni.tests;

/** Test-only natives that misuse JNI on purpose, to show that the harness fails such a run. */
public final class HarnessNatives {
    static {
        System.loadLibrary("velk_jni_testnatives");
    }

    private HarnessNatives() {}

    /** Creates 200 local references in a frame of 16; answers the count. */
    public static native int overfillLocalFrame();

    /** Calls into Java with an exception pending, then clears it; answers true. */
    public static native boolean callWithExceptionPending();

    /** Used by callWithExceptionPending. */
    public static int answer() {
        return 42;
    }
}
