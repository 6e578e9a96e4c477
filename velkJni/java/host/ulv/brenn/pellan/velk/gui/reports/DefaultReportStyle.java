package ulv.brenn.pellan.velk.gui.reports;

import velkjni.standin.Calls;

/** The host's report style; its FogParameters go with the fuzzy overlapping group computations. */
public class DefaultReportStyle {
    public static class FogParameters {
        public boolean clusterSourceNodes;
        public int treesPerNode;
        public int treeSize;
        public int iterations;
        public int groupCount;
        public float alpha;

        public FogParameters() {
            Calls.enter("FogParameters.<init>");
        }

        @Override
        public String toString() {
            return "clusterSourceNodes=" + clusterSourceNodes + " treesPerNode=" + treesPerNode + " treeSize="
                    + treeSize + " iterations=" + iterations + " groupCount=" + groupCount + " alpha=" + alpha;
        }
    }

    public DefaultReportStyle() {
        Calls.enter("DefaultReportStyle.<init>");
    }
}
