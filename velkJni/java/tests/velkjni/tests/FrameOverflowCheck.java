package velkjni.tests;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

/** Passes on its own; the harness must fail it for the JNI warning the native causes. */
public class FrameOverflowCheck {
    @Test
    public void overfillsAFrame() {
        assertEquals(200, HarnessNatives.overfillLocalFrame());
    }
}
