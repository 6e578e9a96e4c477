package ulv.brenn.pellan.dll;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries;
import ulv.brenn.pellan.util.WorkQueue;

import velkjni.standin.Calls;

/** The host's measure calls into the native library. */
public final class Measures {
    static {
        System.loadLibrary("velk_jni");
    }

    private Measures() {}

    /**
     * The measures of a script over a series, one time period per meta-matrix. Every call is recorded
     * ("ComputeMeasuresResult.method"); addNodeClass and createMeasureKey answer null when told to.
     */
    public static class ComputeMeasuresResult {
        /** A node set of the series: every node seen in any period. */
        public static class NodeClass {
            public final String id;
            public final String type;
            public final String[] nodeIds;
            public final String[] titles;

            NodeClass(String id, String type, String[] nodeIds, String[] titles) {
                this.id = id;
                this.type = type;
                this.nodeIds = nodeIds;
                this.titles = titles;
            }

            @Override
            public String toString() {
                return id;
            }
        }

        /** A measure with its inputs and parameters. */
        public static class MeasureKey {
            public final String measureId;
            public final String[] graphIds;
            public final String[] nodesetIds;
            public final String[] parameterNames;
            public final String[] parameterValues;

            MeasureKey(String measureId, String[] graphIds, String[] nodesetIds, String[] parameterNames,
                    String[] parameterValues) {
                this.measureId = measureId;
                this.graphIds = graphIds;
                this.nodesetIds = nodesetIds;
                this.parameterNames = parameterNames;
                this.parameterValues = parameterValues;
            }

            @Override
            public String toString() {
                return measureId + Arrays.toString(graphIds) + Arrays.toString(nodesetIds)
                        + Arrays.toString(parameterNames) + Arrays.toString(parameterValues);
            }
        }

        /** One value table: "metaNetwork", "graph" or "node" level, rows by periods. */
        public static class Value {
            public final String level;
            public final MeasureKey key;
            public final NodeClass nodeClass;
            public final float[][] values;
            public final float[] scales;

            Value(String level, MeasureKey key, NodeClass nodeClass, float[][] values, float[] scales) {
                this.level = level;
                this.key = key;
                this.nodeClass = nodeClass;
                this.values = values;
                this.scales = scales;
            }
        }

        public String[] periodIds;
        public String[] periodDates;
        public final List<NodeClass> nodeClasses = new ArrayList<>();
        public final List<Value> values = new ArrayList<>();

        public ComputeMeasuresResult() {}

        public void setTimePeriodData(String[] ids, String[] dates) {
            Calls.enter("ComputeMeasuresResult.setTimePeriodData", Arrays.toString(ids), Arrays.toString(dates));
            periodIds = ids;
            periodDates = dates;
        }

        public NodeClass addNodeClass(String id, String type, String[] nodeIds, String[] titles) {
            Calls.enter("ComputeMeasuresResult.addNodeClass", id, type, Arrays.toString(nodeIds),
                    Arrays.toString(titles));
            if (Calls.answersNull("ComputeMeasuresResult.addNodeClass")) return null;
            NodeClass nodeClass = new NodeClass(id, type, nodeIds, titles);
            nodeClasses.add(nodeClass);
            return nodeClass;
        }

        public MeasureKey createMeasureKey(String measureId, String[] graphIds, String[] nodesetIds,
                String[] parameterNames, String[] parameterValues) {
            Calls.enter("ComputeMeasuresResult.createMeasureKey", measureId, Arrays.toString(graphIds),
                    Arrays.toString(nodesetIds), Arrays.toString(parameterNames), Arrays.toString(parameterValues));
            if (Calls.answersNull("ComputeMeasuresResult.createMeasureKey")) return null;
            return new MeasureKey(measureId, graphIds, nodesetIds, parameterNames, parameterValues);
        }

        public void addMetaNetworkMeasureValue(MeasureKey key, float[][] values, float[] scales) {
            Calls.enter("ComputeMeasuresResult.addMetaNetworkMeasureValue", key, Arrays.deepToString(values),
                    Arrays.toString(scales));
            this.values.add(new Value("metaNetwork", key, null, values, scales));
        }

        public void addGraphMeasureValue(MeasureKey key, float[][] values, float[] scales) {
            Calls.enter("ComputeMeasuresResult.addGraphMeasureValue", key, Arrays.deepToString(values),
                    Arrays.toString(scales));
            this.values.add(new Value("graph", key, null, values, scales));
        }

        public void addNodeMeasureValue(MeasureKey key, NodeClass nodeClass, float[][] values, float[] scales) {
            Calls.enter("ComputeMeasuresResult.addNodeMeasureValue", key, nodeClass, Arrays.deepToString(values),
                    Arrays.toString(scales));
            this.values.add(new Value("node", key, nodeClass, values, scales));
        }

        /** The first value table of that level and measure id, or null. */
        public Value find(String level, String measureId) {
            for (Value value : values)
                if (value.level.equals(level) && value.key.measureId.equals(measureId)) return value;
            return null;
        }
    }

    /** The script's measures over every meta-matrix of the series; null on failure. */
    public static native ComputeMeasuresResult computeMeasures(IMetaMatrixSeries series, String script,
            WorkQueue queue);

    /** One catalogued measure on the whole meta-matrix. */
    public static native Algorithms.MeasureValue computeMeasure(MetaMatrix metaMatrix, String measureName,
            String[] parameters);

    /** One catalogued measure on one graph. */
    public static native Algorithms.MeasureValue computeGraphMeasure(Graph graph, String measureName,
            String[] parameters);

    /** A similarity or distance graph between the nodes of one node set of the input graph. */
    public static native Graph computeDyadMeasure(Graph input, String[] parameters, String outputGraphId,
            MetaMatrix output);

    /** Moran's I and Geary's C of node values over a weight graph. */
    public static native Algorithms.Result[] gearyMoranAnalysis(MetaMatrix metaMatrix, String weightGraphId,
            String attributeName, String[] graphIds, String fileName);

    /** The distance between two graphs: "hamming", "euclidean" or "pearson". */
    public static native float computeGraphDistance(Graph first, Graph second, String method);
}
