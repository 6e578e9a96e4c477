package velkjni.tests;

import static org.junit.Assert.assertFalse;

import org.junit.Test;

/** Passes on its own; the harness must fail it for the JVM's signal-check warning it prints. */
public class SignalWarningCheck {
    @Test
    public void printsTheSignalCheckWarning() {
        System.out.println("Warning: SIGSEGV handler modified!");
        assertFalse("the line did not reach standard output", System.out.checkError());
    }
}
