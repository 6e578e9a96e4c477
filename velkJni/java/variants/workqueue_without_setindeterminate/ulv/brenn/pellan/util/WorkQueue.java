package ulv.brenn.pellan.util;

import velkjni.standin.Calls;

/** A work queue that lacks setIndeterminate, for the look-up failure of the bridge. */
public class WorkQueue {
    public void setProgress(String message, int value, int maximum, int organisation, int organisationCount) {
        Calls.enter("WorkQueue.setProgress", message, value, maximum, organisation, organisationCount);
    }

    public void setProgress(String message, int value) {
        Calls.enter("WorkQueue.setProgress", message, value);
    }

    public boolean isCancelled() {
        Calls.enter("WorkQueue.isCancelled");
        return false;
    }
}
