package velkjni.tests;

/** Test-only natives that drive the bridge's support functions from Java. */
public final class BridgeNatives {
    static {
        System.loadLibrary("velk_jni_testnatives");
    }

    private BridgeNatives() {}

    /** Java text to the engine and back. */
    public static native String roundTrip(String text);

    /** The engine's bytes of a Java text. */
    public static native byte[] engineBytes(String text);

    /** A Java text made from engine bytes. */
    public static native String fromEngineBytes(byte[] bytes);

    /** A String[] read into the engine and written back. */
    public static native String[] copyStringArray(String[] items);
}
