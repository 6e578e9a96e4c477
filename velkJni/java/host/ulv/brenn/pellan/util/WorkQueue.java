package ulv.brenn.pellan.util;

import velkjni.standin.Calls;

/** The host's queue of a long operation: progress goes in, cancellation comes out. */
public class WorkQueue {
    private volatile boolean cancelled;

    public void cancel() {
        cancelled = true;
    }

    public void setProgress(String message, int value, int maximum, int organisation, int organisationCount) {
        Calls.enter("WorkQueue.setProgress", message, value, maximum, organisation, organisationCount);
    }

    public void setProgress(String message, int value) {
        Calls.enter("WorkQueue.setProgress", message, value);
    }

    // A test's copy of this class lacks setIndeterminate, which the bridge's monitor looks up.
    // drop-begin
    public void setIndeterminate(String message, boolean flag) {
        Calls.enter("WorkQueue.setIndeterminate", message, flag);
    }
    // drop-end

    public boolean isCancelled() {
        Calls.enter("WorkQueue.isCancelled");
        return cancelled;
    }
}
