package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries;
import ulv.brenn.pellan.util.WorkQueue;

import velkjni.standin.Calls;

/** The host's union calls: a series it holds, or a directory of DyNetML files, unioned into one meta-matrix. */
public class UnionAlgorithms {
    static {
        System.loadLibrary("velk_jni");
    }

    /**
     * The settings of a union. The bridge reads the six public fields directly and calls the six rule
     * methods; each method records its call, and a test sets what it answers.
     */
    public static class UnionParameters {
        public String criteriaDateBegin = "";
        public String criteriaDateEnd = "";
        public boolean propertiesAndSources;
        public boolean semanticNetworks;
        public String unionSaveFilename = "";
        public int numberOfThreads;

        private String edgeValueRule = "sum";
        private String numberRule = "sum";
        private String stringRule = "replace";
        private String[] customRules = new String[0];
        private String[] nodesetIds;
        private String[] graphIds;

        /** The edge rule and the two default attribute rules. */
        public UnionParameters rules(String edge, String number, String string) {
            edgeValueRule = edge;
            numberRule = number;
            stringRule = string;
            return this;
        }

        /** Per-attribute rules: name, method, name, method, ... */
        public UnionParameters customRules(String... rules) {
            customRules = rules;
            return this;
        }

        /** The node sets and graphs a series union reads; null for all. */
        public UnionParameters subsets(String[] nodesets, String[] graphs) {
            nodesetIds = nodesets;
            graphIds = graphs;
            return this;
        }

        public String getEdgeValueRule() {
            Calls.enter("UnionParameters.getEdgeValueRule");
            return edgeValueRule;
        }

        public String getDefaultAttributeValueNumberRule() {
            Calls.enter("UnionParameters.getDefaultAttributeValueNumberRule");
            return numberRule;
        }

        public String getDefaultAttributeValueStringRule() {
            Calls.enter("UnionParameters.getDefaultAttributeValueStringRule");
            return stringRule;
        }

        public String[] getCustomAttributeValueRules() {
            Calls.enter("UnionParameters.getCustomAttributeValueRules");
            return customRules;
        }

        public String[] getNodesetIds() {
            Calls.enter("UnionParameters.getNodesetIds");
            return nodesetIds;
        }

        public String[] getGraphIds() {
            Calls.enter("UnionParameters.getGraphIds");
            return graphIds;
        }
    }

    /** What a union answers; fields the bridge leaves alone keep these defaults. */
    public static class UnionResult {
        public MetaMatrix metaMatrix;
        public int count;
        public String errorMessage;

        public UnionResult() {
            Calls.enter("UnionResult.<init>");
        }
    }

    /** The union of the series' meta-matrices; null when the call could not start. */
    public static native UnionResult computeUnion(IMetaMatrixSeries series, UnionParameters parameters,
            WorkQueue queue);

    /** The union of the directory's "*.xml" DyNetML files on worker threads; null when the call could not start. */
    public static native UnionResult computeUnionDirectory(String directory, UnionParameters parameters,
            WorkQueue queue);
}
