package velkjni.tests;

import static org.junit.Assert.assertTrue;

import org.junit.Test;

/** Passes on its own; the harness must fail it for the JNI warning the native causes. */
public class PendingExceptionCheck {
    @Test
    public void callsWithAnExceptionPending() {
        assertTrue(HarnessNatives.callWithExceptionPending());
    }
}
