package ulv.brenn.pellan.dll;

import java.util.ArrayList;
import java.util.List;

import ulv.brenn.pellan.metamatrix.Edge;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.MetaMatrixPropertyElement;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;
import velkjni.standin.NodeValue;
import velkjni.standin.Properties;
import velkjni.standin.PropertyIdentity;
import velkjni.standin.Source;

/**
 * The host's reader of a meta-matrix, questioned element by element by the
 * bridge. Every method records its call and answers what a test told it to
 * answer instead (Calls.answerWith "MetaMatrixMarshaller.method"), or else the
 * meta-matrix's own content.
 */
public class MetaMatrixMarshaller {
    /** Property ids, type names and single-valued flags (parallel). */
    public static class PropertyIdentities {
        public String[] ids;
        public String[] types;
        public boolean[] singleValued;
    }

    /** Positions into the meta-matrix's property identities and the values as text (parallel). */
    public static class PropertyValues {
        public int[] indices;
        public String[] values;
    }

    /** Node positions and their values, as text or as numbers. */
    public static class NodePropertyValues {
        public int[] indices;
        public String[] stringValues;
        public float[] numberValues;
    }

    private MetaMatrix metaMatrix;

    public MetaMatrixMarshaller() {
        Calls.enter("MetaMatrixMarshaller.<init>");
    }

    private static <T> T answer(String method, Class<T> type, T normal) {
        return type.cast(Calls.answer("MetaMatrixMarshaller." + method, normal));
    }

    private static String name(MetaMatrixPropertyElement element) {
        return element == null ? "null" : element.getIdQuietly();
    }

    public void setMetaMatrix(MetaMatrixPropertyElement element) {
        Calls.enter("MetaMatrixMarshaller.setMetaMatrix", name(element));
        if (element instanceof MetaMatrix) metaMatrix = (MetaMatrix) element;
        else if (element instanceof Graph) metaMatrix = ((Graph) element).owner;
        else metaMatrix = null;
    }

    public String getMetaMatrixId() {
        Calls.enter("MetaMatrixMarshaller.getMetaMatrixId");
        return answer("getMetaMatrixId", String.class, metaMatrix.getIdQuietly());
    }

    public String getMetaMatrixDate() {
        Calls.enter("MetaMatrixMarshaller.getMetaMatrixDate");
        return answer("getMetaMatrixDate", String.class, metaMatrix.dateText);
    }

    public String getMetaMatrixFileName() {
        Calls.enter("MetaMatrixMarshaller.getMetaMatrixFileName");
        return answer("getMetaMatrixFileName", String.class, metaMatrix.fileName);
    }

    private static PropertyIdentities identities(List<PropertyIdentity> list) {
        PropertyIdentities result = new PropertyIdentities();
        result.ids = new String[list.size()];
        result.types = new String[list.size()];
        result.singleValued = new boolean[list.size()];
        for (int i = 0; i < list.size(); ++i) {
            result.ids[i] = list.get(i).id;
            result.types[i] = list.get(i).type;
            result.singleValued[i] = list.get(i).singleValued;
        }
        return result;
    }

    public PropertyIdentities getMetaMatrixPropertyIdentities() {
        Calls.enter("MetaMatrixMarshaller.getMetaMatrixPropertyIdentities");
        return answer("getMetaMatrixPropertyIdentities", PropertyIdentities.class,
                      identities(metaMatrix.propertyIdentities));
    }

    public String[] getPropertyIds(PropertyIdentities identities) {
        Calls.enter("MetaMatrixMarshaller.getPropertyIds");
        return answer("getPropertyIds", String[].class, identities == null ? null : identities.ids);
    }

    public String[] getPropertyTypes(PropertyIdentities identities) {
        Calls.enter("MetaMatrixMarshaller.getPropertyTypes");
        return answer("getPropertyTypes", String[].class, identities == null ? null : identities.types);
    }

    public boolean[] getPropertySingleValued(PropertyIdentities identities) {
        Calls.enter("MetaMatrixMarshaller.getPropertySingleValued");
        return answer("getPropertySingleValued", boolean[].class,
                      identities == null ? null : identities.singleValued);
    }

    public String[] getMetaMatrixSourceIdentities() {
        Calls.enter("MetaMatrixMarshaller.getMetaMatrixSourceIdentities");
        String[] ids = new String[metaMatrix.sources.size()];
        for (int i = 0; i < ids.length; ++i) ids[i] = metaMatrix.sources.get(i).id;
        return answer("getMetaMatrixSourceIdentities", String[].class, ids);
    }

    /** Each property's position among the meta-matrix's identities (-1 for an unknown id). */
    private PropertyValues values(Properties properties) {
        PropertyValues result = new PropertyValues();
        result.indices = new int[properties.ids.size()];
        result.values = new String[properties.ids.size()];
        for (int i = 0; i < result.indices.length; ++i) {
            result.indices[i] = -1;
            for (int k = 0; k < metaMatrix.propertyIdentities.size(); ++k)
                if (metaMatrix.propertyIdentities.get(k).id.equals(properties.ids.get(i))) result.indices[i] = k;
            result.values[i] = properties.values.get(i);
        }
        return result;
    }

    public PropertyValues getSourcePropertyValues(int index) {
        Calls.enter("MetaMatrixMarshaller.getSourcePropertyValues", index);
        Source source = index >= 0 && index < metaMatrix.sources.size() ? metaMatrix.sources.get(index) : null;
        return answer("getSourcePropertyValues", PropertyValues.class,
                      source == null ? null : values(source.properties));
    }

    public PropertyValues getMetaMatrixPropertyValues() {
        Calls.enter("MetaMatrixMarshaller.getMetaMatrixPropertyValues");
        return answer("getMetaMatrixPropertyValues", PropertyValues.class, values(metaMatrix.properties));
    }

    public int[] getPropertyIndices(PropertyValues values) {
        Calls.enter("MetaMatrixMarshaller.getPropertyIndices");
        return answer("getPropertyIndices", int[].class, values == null ? null : values.indices);
    }

    public String[] getPropertyStringValues(PropertyValues values) {
        Calls.enter("MetaMatrixMarshaller.getPropertyStringValues");
        return answer("getPropertyStringValues", String[].class, values == null ? null : values.values);
    }

    public String[] getNodesetIds() {
        Calls.enter("MetaMatrixMarshaller.getNodesetIds");
        List<String> ids = new ArrayList<>();
        for (Nodeset nodeset : metaMatrix.nodesetList()) ids.add(nodeset.getIdQuietly());
        return answer("getNodesetIds", String[].class, ids.toArray(new String[0]));
    }

    public Nodeset getNodeset(String id) {
        Calls.enter("MetaMatrixMarshaller.getNodeset", id);
        return answer("getNodeset", Nodeset.class, metaMatrix.findNodeset(id));
    }

    public String getNodesetType(Nodeset nodeset) {
        Calls.enter("MetaMatrixMarshaller.getNodesetType", name(nodeset));
        return answer("getNodesetType", String.class, nodeset.getTypeQuietly());
    }

    public String[] getNodeIds(Nodeset nodeset) {
        Calls.enter("MetaMatrixMarshaller.getNodeIds", name(nodeset));
        return answer("getNodeIds", String[].class, nodeset.nodeIds());
    }

    private static int[] ints(List<Integer> list) {
        int[] result = new int[list.size()];
        for (int i = 0; i < result.length; ++i) result[i] = list.get(i);
        return result;
    }

    public int[] getNodesetSources(Nodeset nodeset) {
        Calls.enter("MetaMatrixMarshaller.getNodesetSources", name(nodeset));
        return answer("getNodesetSources", int[].class, ints(nodeset.sources));
    }

    public PropertyValues getNodesetPropertyValues(Nodeset nodeset) {
        Calls.enter("MetaMatrixMarshaller.getNodesetPropertyValues", name(nodeset));
        return answer("getNodesetPropertyValues", PropertyValues.class, values(nodeset.properties));
    }

    public int[][] getNodeSources(Nodeset nodeset) {
        Calls.enter("MetaMatrixMarshaller.getNodeSources", name(nodeset));
        int[][] result = new int[nodeset.nodeList().size()][];
        for (int i = 0; i < result.length; ++i) result[i] = nodeset.nodeSources.get(i);
        return answer("getNodeSources", int[][].class, result);
    }

    public PropertyIdentities getNodePropertyIdentities(Nodeset nodeset) {
        Calls.enter("MetaMatrixMarshaller.getNodePropertyIdentities", name(nodeset));
        return answer("getNodePropertyIdentities", PropertyIdentities.class,
                      identities(nodeset.nodeAttributeIdentities));
    }

    public NodePropertyValues getNodePropertyValues(Nodeset nodeset, String attribute) {
        Calls.enter("MetaMatrixMarshaller.getNodePropertyValues", name(nodeset), attribute);
        List<NodeValue> list = nodeset.nodeValues.get(attribute);
        NodePropertyValues result = null;
        if (list != null) {
            result = new NodePropertyValues();
            result.indices = new int[list.size()];
            result.stringValues = new String[list.size()];
            result.numberValues = new float[list.size()];
            for (int i = 0; i < list.size(); ++i) {
                result.indices[i] = list.get(i).node;
                result.stringValues[i] = list.get(i).text;
                result.numberValues[i] = list.get(i).number;
            }
        }
        return answer("getNodePropertyValues", NodePropertyValues.class, result);
    }

    public int[] getNodePropertyIndices(NodePropertyValues values) {
        Calls.enter("MetaMatrixMarshaller.getNodePropertyIndices");
        return answer("getNodePropertyIndices", int[].class, values == null ? null : values.indices);
    }

    public String[] getNodePropertyStringValues(NodePropertyValues values) {
        Calls.enter("MetaMatrixMarshaller.getNodePropertyStringValues");
        return answer("getNodePropertyStringValues", String[].class, values == null ? null : values.stringValues);
    }

    public float[] getNodePropertyNumberValues(NodePropertyValues values) {
        Calls.enter("MetaMatrixMarshaller.getNodePropertyNumberValues");
        return answer("getNodePropertyNumberValues", float[].class, values == null ? null : values.numberValues);
    }

    public String[] getGraphIds() {
        Calls.enter("MetaMatrixMarshaller.getGraphIds");
        List<String> ids = new ArrayList<>();
        for (Graph graph : metaMatrix.graphList()) ids.add(graph.getIdQuietly());
        return answer("getGraphIds", String[].class, ids.toArray(new String[0]));
    }

    public Graph getGraph(String id) {
        Calls.enter("MetaMatrixMarshaller.getGraph", id);
        return answer("getGraph", Graph.class, metaMatrix.findGraph(id));
    }

    public String getSourceId(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getSourceId", name(graph));
        return answer("getSourceId", String.class, graph.sourceQuietly().getIdQuietly());
    }

    public String getTargetId(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getTargetId", name(graph));
        return answer("getTargetId", String.class, graph.targetQuietly().getIdQuietly());
    }

    public String getGraphId(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getGraphId", name(graph));
        return answer("getGraphId", String.class, graph.getIdQuietly());
    }

    public boolean isSymmetric(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.isSymmetric", name(graph));
        return answer("isSymmetric", Boolean.class, graph.symmetric);
    }

    public boolean isAllowSelfLoops(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.isAllowSelfLoops", name(graph));
        return answer("isAllowSelfLoops", Boolean.class, graph.allowSelfLoops);
    }

    public boolean isBinary(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.isBinary", name(graph));
        return answer("isBinary", Boolean.class, graph.binary);
    }

    public int getTreatAsSymmetric(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getTreatAsSymmetric", name(graph));
        return answer("getTreatAsSymmetric", Integer.class, graph.treatAsSymmetric);
    }

    public int getTreatAsBinary(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getTreatAsBinary", name(graph));
        return answer("getTreatAsBinary", Integer.class, graph.treatAsBinary);
    }

    public int getTreatAsNoSelfLoops(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getTreatAsNoSelfLoops", name(graph));
        return answer("getTreatAsNoSelfLoops", Integer.class, graph.treatAsNoSelfLoops);
    }

    /** The flag a test sets on each graph, so that both edge transfers are used. */
    public boolean isSparse(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.isSparse", name(graph));
        return answer("isSparse", Boolean.class, graph.sparse);
    }

    private static float[] pairs(java.util.Collection<Edge> edges) {
        float[] result = new float[edges.size() * 2];
        int k = 0;
        for (Edge edge : edges) {
            result[k++] = edge.getColumn();
            result[k++] = edge.getValue();
        }
        return result;
    }

    public float[] getEdges(Graph graph, int row) {
        Calls.enter("MetaMatrixMarshaller.getEdges", name(graph), row);
        List<Edge> edges = graph.rowEdges(row);
        return answer("getEdges", float[].class, edges.isEmpty() ? null : pairs(edges));
    }

    public int[] getEdgeCounts(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getEdgeCounts", name(graph));
        int[] counts = new int[graph.sourceQuietly().nodeList().size()];
        for (Edge edge : graph.allEdges())
            if (edge.getRow() >= 0 && edge.getRow() < counts.length) ++counts[edge.getRow()];
        return answer("getEdgeCounts", int[].class, counts);
    }

    public float[] getAllEdges(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getAllEdges", name(graph));
        return answer("getAllEdges", float[].class, pairs(graph.allEdges()));
    }

    public int[] getGraphSources(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getGraphSources", name(graph));
        return answer("getGraphSources", int[].class, ints(graph.sources));
    }

    public PropertyValues getGraphPropertyValues(Graph graph) {
        Calls.enter("MetaMatrixMarshaller.getGraphPropertyValues", name(graph));
        return answer("getGraphPropertyValues", PropertyValues.class, values(graph.properties));
    }
}
