package ulv.brenn.pellan.dll;

/** The host's algorithm results as the bridge creates and fills them. */
public class Algorithms {
    /** One measure's result: a graph-level value and/or one value per node of each nodeset. */
    public static class MeasureValue {
        public String errorMessage;
        public boolean success = true;
        public boolean isGraphLevel;
        public float graphLevel;
        public float graphLevelScale;
        public boolean isNodeLevel;
        public NodeSetValue[] nodeLevel;
        public float nodeLevelScale;
    }

    /** The node ids of one nodeset and one value per node. */
    public static class NodeSetValue {
        public String type;
        public String name;
        public String[] ids;
        public float[] values;
    }

    /** A success flag, a failure text and one number. */
    public static class Result {
        public boolean success = true;
        public String errorMessage;
        public float returnValue;
    }
}
