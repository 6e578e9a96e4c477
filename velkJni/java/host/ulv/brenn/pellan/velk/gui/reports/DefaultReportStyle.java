package ulv.brenn.pellan.velk.gui.reports;

import velkjni.standin.Calls;

/** The host's report style; its FogParameters go with the fuzzy overlapping group computations. */
public class DefaultReportStyle {
    public static class FogParameters {
        public FogParameters() {
            Calls.enter("FogParameters.<init>");
        }
    }

    public DefaultReportStyle() {
        Calls.enter("DefaultReportStyle.<init>");
    }
}
