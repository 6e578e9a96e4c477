package ulv.brenn.pellan.dll;

import java.util.Arrays;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.OrgNode;

import velkjni.standin.Calls;

/** The host's algorithm results as the bridge creates and fills them, and its algorithm calls. */
public class Algorithms {
    static {
        System.loadLibrary("velk_jni");
    }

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

    /** The meta-matrix every element of the series shares; edge values combined by the union method. */
    public static native ulv.brenn.pellan.metamatrix.MetaMatrix computeIntersect(
            ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries series, String method);

    /** Every ordered pair's difference, first minus second, ordered by minuend then subtrahend. */
    public static native ulv.brenn.pellan.metamatrix.MetaMatrix[] computeSymmetricDifference(
            ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries series, boolean subtractOnlyEdges);

    /** Copies of the meta-matrices whose standard node sets hold the same nodes. */
    public static native ulv.brenn.pellan.metamatrix.MetaMatrix[] conformMatrices(
            ulv.brenn.pellan.metamatrix.MetaMatrix[] metaMatrices, String method);

    /** A new graph from a left-to-right chain of sums, differences or products of the graphs. */
    public static native ulv.brenn.pellan.metamatrix.Graph matrixAlgebra(
            ulv.brenn.pellan.metamatrix.MetaMatrix metaMatrix, ulv.brenn.pellan.metamatrix.Graph[] graphs,
            boolean[] transpose, boolean[] binarize, float[] weights, String operation, String newGraphId);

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

    /**
     * A part of a meta-matrix described by its node sets (by node ids or by positions) and its
     * graphs' edges as row and column index arrays. The stand-in records every call.
     */
    public static class SubMetaMatrix {
        public String description;

        public SubMetaMatrix() {}

        private static String name(MetaMatrix metaMatrix) {
            return metaMatrix == null ? "null" : metaMatrix.getIdQuietly();
        }

        public void setNodeset(MetaMatrix metaMatrix, String nodesetId, String[] nodeIds) {
            Calls.enter("SubMetaMatrix.setNodeset", name(metaMatrix), nodesetId, Arrays.toString(nodeIds));
        }

        public void setNodesetByIndices(MetaMatrix metaMatrix, String nodesetId, int[] indices) {
            Calls.enter("SubMetaMatrix.setNodesetByIndices", name(metaMatrix), nodesetId, Arrays.toString(indices));
        }

        public void setGraph(MetaMatrix metaMatrix, String graphId, int[] rows, int[] columns) {
            Calls.enter("SubMetaMatrix.setGraph", name(metaMatrix), graphId, Arrays.toString(rows),
                    Arrays.toString(columns));
        }
    }

    /** The nodes on the (near-)shortest paths from the source to the target, or null on failure. */
    public static native SubMetaMatrix computePaths(MetaMatrix metaMatrix, OrgNode sourceNode, OrgNode targetNode,
            boolean pathEdgesOnly, boolean directed, boolean weighted, boolean negativeAsAbsolute,
            boolean inverseWeights, String option, OrgNode optionNode, float tolerance);

    /** The sphere of influence of the egos as one sub-network, or null on failure. */
    public static native SubMetaMatrix computeEgoSubNetworks(MetaMatrix metaMatrix, Graph[] graphs,
            OrgNode[] egoNodesArray, int radius, boolean filterLateralEdges, boolean intersection, boolean outgoing,
            boolean incoming);

    /** The egos' spheres of influence as new meta-matrices (one, or one per ego), or null on failure. */
    public static native MetaMatrix[] computeEgoNetworks(MetaMatrix metaMatrix, Graph[] graphs,
            OrgNode[] egoNodesArray, boolean combine, int radius, boolean filterLateralEdges, boolean intersection,
            boolean outgoing, boolean incoming);

    public static native boolean transformMetaMatrix(MetaMatrix metaMatrix, String transformParameters);

    public static native boolean transformGraphs(MetaMatrix metaMatrix, String[] graphIds,
            String transformParameters);

    public static native boolean mergeNodesets(MetaMatrix metaMatrix, String fromNodesetId, String toNodesetId);

    /** A merge history: each node's group before the first join, and per join its two nodes and level. */
    public static class HierarchicalClusters {
        public boolean success = true;
        public String errorMessage;
        public int[] initialGroupMembership;
        public OrgNode[] sourceJoinNodes;
        public OrgNode[] targetJoinNodes;
        public int[] joinTime;
    }

    /** Louvain groups of the listed graphs' node sets (all of them for null) and the modularity. */
    public static native MeasureValue computeLouvain(MetaMatrix metaMatrix, Graph[] graphs,
            String symmetrizeMethod, boolean combineIsolates);

    /** Newman's modularity groups of the whole meta-matrix and the modularity. */
    public static native MeasureValue computeNewman(MetaMatrix metaMatrix, String symmetrizeMethod,
            boolean combineIsolates);

    public static native HierarchicalClusters computeNewmanClusters(MetaMatrix metaMatrix);

    public static native HierarchicalClusters computeGirvanNewmanClusters(MetaMatrix metaMatrix);

    public static native HierarchicalClusters computeConcorClusters(MetaMatrix metaMatrix, boolean useRows,
            boolean useColumns);

    public static native HierarchicalClusters computeJohnsonClusters(MetaMatrix metaMatrix, String type,
            String mode);

    public static native MeasureValue computeConcor(MetaMatrix metaMatrix, int levels);

    public static native MeasureValue computeKMeans(MetaMatrix metaMatrix, String initializeType,
            String clusterMethod, int k, float attributeWeight, String[] attributeIds);

    public static native MeasureValue computeComponents(MetaMatrix metaMatrix, boolean combineIsolates);

    public static native MeasureValue computeDenseSubgraphs(MetaMatrix metaMatrix, int minimumSize,
            double minimumDensity);

    /** The maximal cliques of at least the minimum size, one row each. */
    public static native GraphGeneration.BoolGraph computeCliques(MetaMatrix metaMatrix, int minimumSize);

    /** Writes the fuzzy groups of the graph into the meta-matrix. */
    public static native void computeFogGroups(MetaMatrix metaMatrix, Graph graph, int treesPerNode,
            int treeSize);

    /**
     * Topic groups of the agents that interact and share concepts: written into the meta-matrix (or into a new one
     * named "&lt;id&gt; Topic Groups" when asked), which is answered; null on failure.
     */
    public static native MetaMatrix createTopicGroups(MetaMatrix metaMatrix, String agentNodesetId,
            String[] nodesetIds, String[] agentInteractionGraphIds, String[] agentConceptGraphIds,
            String topicGroupNodesetId, int minimumGroupSize, boolean createNewMetaMatrix,
            boolean addSimilarityGraph);

    /** One meta-matrix per distinct value (ascending), the chosen node sets cut to its nodes; null on failure. */
    public static native MetaMatrix[] partitionByAttribute(MetaMatrix metaMatrix, String[] nodesetIds,
            String attributeName, String[] attributeValues);

    /** Reads every meta-matrix of the series and, when asked, unions them; a timing aid that answers nothing. */
    public static native void computeUnionSpeed(ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries series,
            boolean union);

    /** The x and y coordinates of every node of the meta-matrix laid out by multidimensional scaling; null on failure. */
    public static native float[][] computeMDS(MetaMatrix metaMatrix, String symmetrizeMethod, int mdsIterations);

    /**
     * Learns a decision tree predicting the target attribute from the rows of a node set ("nodeset_type") or
     * of a graph's edges ("graph_type") and writes it into the emptied output meta-matrix. Element 0 of
     * successFlag tells whether a tree was built; the three statistics are written only then.
     */
    public static native void createDecisionTree(boolean[] successFlag, float[] floatResult, int[] firstIntResult,
            int[] secondIntResult, int maxDepth, int minInstancesPerNode, String targetFeature,
            MetaMatrix outputMetaMatrix, MetaMatrix inputMetaMatrix, String dataId, String dataType);

    /**
     * One meta-matrix per fitted socio-cultural map of the "Frequencies" graph, over every pair of a
     * Minkowski power and an attenuation; null on failure.
     */
    public static native MetaMatrix[] computeSocioCulturalMap(MetaMatrix metaMatrix, float[] minkowskiPowerValues,
            float[] attenuationValues, int dimensions, String modelType, boolean ignoreZeroFrequencies,
            boolean invertFrequencies, boolean allowNegativeMultipliers, long randomSeed, int maxIterations);

    /** Each trail's cluster number or -1, over a state space of base^power states; null on failure. */
    public static native int[] clusterTrails(int[][] in_locations, float[][] in_frequencies, int base, int power,
            float similarityRatio);
}
