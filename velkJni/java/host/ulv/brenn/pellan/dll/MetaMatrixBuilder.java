package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;
import ulv.brenn.pellan.metamatrix.interfaces.IPropertyContainer;
import ulv.brenn.pellan.metamatrix.interfaces.IPropertyIdentityContainer;
import ulv.brenn.pellan.metamatrix.interfaces.ISourceContainer;

import velkjni.standin.Calls;
import velkjni.standin.NodeValue;
import velkjni.standin.Properties;
import velkjni.standin.PropertyIdentity;
import velkjni.standin.Source;

/**
 * The host's builder of meta-matrices, driven by the bridge's writer. Int
 * methods answer 0 on success (createNodes: 1 for a nodeset it filled, 0 for
 * one that already held nodes); a test makes a method answer another code with
 * Calls.answerCode("MetaMatrixBuilder.method", code), and its error message is
 * "<method> failed".
 *
 * A test's VM may choose one failure with -Dhost.fault, read once:
 * "fail-after-clear" fails the second createEdges after the first clear,
 * "fail-after-remove" the first createEdges after the first removeGraph; each
 * fails once in the VM's life.
 */
public class MetaMatrixBuilder {
    private static final String FAULT = System.getProperty("host.fault", "");
    private static int faultCauses;
    private static int edgesAfterCause;

    private int returnCode;
    private String errorMessage;

    public MetaMatrixBuilder() {
        Calls.enter("MetaMatrixBuilder.<init>");
    }

    /** Records the outcome of a call: the code a test asked for, or the normal one. */
    private int finish(String method, int normal, boolean failed) {
        int code = Calls.code("MetaMatrixBuilder." + method, normal);
        boolean error = method.equals("createNodes") ? code >= 2 : code != 0;
        returnCode = code;
        errorMessage = error || failed ? method + " failed" : null;
        if (failed && code == normal) returnCode = normal == 0 ? 1 : normal;
        return returnCode;
    }

    private static String name(Object element) {
        if (element instanceof MetaMatrix) return ((MetaMatrix) element).getIdQuietly();
        if (element instanceof Nodeset) return ((Nodeset) element).getIdQuietly();
        if (element instanceof Graph) return ((Graph) element).getIdQuietly();
        return String.valueOf(element);
    }

    public int getReturnCode() {
        Calls.enter("MetaMatrixBuilder.getReturnCode");
        return returnCode;
    }

    public String getErrorMessage() {
        Calls.enter("MetaMatrixBuilder.getErrorMessage");
        return errorMessage;
    }

    public int clear(MetaMatrix metaMatrix) {
        Calls.enter("MetaMatrixBuilder.clear", name(metaMatrix));
        metaMatrix.clear();
        if (FAULT.equals("fail-after-clear")) ++faultCauses;
        return finish("clear", 0, false);
    }

    // A test's copy of this class lacks clearGraph, which the bridge looks up though it never calls it.
    // drop-begin
    public int clearGraph(MetaMatrix metaMatrix, String id) {
        Calls.enter("MetaMatrixBuilder.clearGraph", name(metaMatrix), id);
        Graph graph = metaMatrix.findGraph(id);
        if (graph != null) graph.clearEdges();
        return finish("clearGraph", 0, graph == null);
    }
    // drop-end

    public int removeGraph(MetaMatrix metaMatrix, String id) {
        Calls.enter("MetaMatrixBuilder.removeGraph", name(metaMatrix), id);
        if (FAULT.equals("fail-after-remove")) ++faultCauses;
        Graph graph = metaMatrix.findGraph(id);
        if (graph != null) metaMatrix.graphList().remove(graph);
        return finish("removeGraph", 0, graph == null);
    }

    public MetaMatrix create(String id, String date, String fileName) {
        Calls.enter("MetaMatrixBuilder.create", id, date, fileName);
        MetaMatrix created = new MetaMatrix(id);
        created.dateText = date;
        created.fileName = fileName;
        finish("create", 0, false);
        return created;
    }

    public Nodeset getNodeset(MetaMatrix metaMatrix, String id) {
        Calls.enter("MetaMatrixBuilder.getNodeset", name(metaMatrix), id);
        Nodeset nodeset = metaMatrix.findNodeset(id);
        finish("getNodeset", 0, nodeset == null);
        return nodeset;
    }

    public Graph getGraph(MetaMatrix metaMatrix, String id) {
        Calls.enter("MetaMatrixBuilder.getGraph", name(metaMatrix), id);
        Graph graph = metaMatrix.findGraph(id);
        finish("getGraph", 0, graph == null);
        return graph;
    }

    public int createPropertyIdentities(IPropertyIdentityContainer container, String[] ids, String[] types,
                                        boolean[] singleValued) {
        Calls.enter("MetaMatrixBuilder.createPropertyIdentities", name(container), String.join("|", ids));
        java.util.List<PropertyIdentity> list = container instanceof MetaMatrix
            ? ((MetaMatrix) container).propertyIdentities
            : ((Nodeset) container).nodeAttributeIdentities;
        for (int i = 0; i < ids.length; ++i) {
            boolean present = false;
            for (PropertyIdentity identity : list) present |= identity.id.equals(ids[i]);
            if (!present) list.add(new PropertyIdentity(ids[i], types[i], singleValued[i]));
        }
        return finish("createPropertyIdentities", 0, false);
    }

    public int createSourceIdentity(MetaMatrix metaMatrix, String id, String[] propertyIds, String[] values) {
        Calls.enter("MetaMatrixBuilder.createSourceIdentity", name(metaMatrix), id, propertyIds.length);
        Source source = new Source(id);
        for (int i = 0; i < propertyIds.length; ++i) source.properties.add(propertyIds[i], values[i]);
        metaMatrix.sources.add(source);
        return finish("createSourceIdentity", 0, false);
    }

    public int createSources(ISourceContainer container, int[] positions) {
        Calls.enter("MetaMatrixBuilder.createSources", name(container), java.util.Arrays.toString(positions));
        java.util.List<Integer> sources = container instanceof Nodeset ? ((Nodeset) container).sources
                                                                       : ((Graph) container).sources;
        for (int position : positions) sources.add(position);
        return finish("createSources", 0, false);
    }

    public int createNodeSources(Nodeset nodeset, int node, int[] positions) {
        Calls.enter("MetaMatrixBuilder.createNodeSources", name(nodeset), node);
        nodeset.nodeSources.put(node, positions.clone());
        return finish("createNodeSources", 0, false);
    }

    public int createProperties(IPropertyContainer container, String[] ids, String[] values) {
        Calls.enter("MetaMatrixBuilder.createProperties", name(container), String.join("|", ids));
        Properties properties;
        if (container instanceof MetaMatrix) properties = ((MetaMatrix) container).properties;
        else if (container instanceof Nodeset) properties = ((Nodeset) container).properties;
        else properties = ((Graph) container).properties;
        for (int i = 0; i < ids.length; ++i) properties.add(ids[i], values[i]);
        return finish("createProperties", 0, false);
    }

    public int setNodePropertyValues(Nodeset nodeset, String attribute, String type, boolean singleValued,
                                     float[] values) {
        Calls.enter("MetaMatrixBuilder.setNodePropertyValues", name(nodeset), attribute, type, singleValued,
                    java.util.Arrays.toString(values));
        if (nodeset.nodeAttributeIdentity(attribute) == null)
            nodeset.nodeAttributeIdentities.add(new PropertyIdentity(attribute, type, singleValued));
        java.util.List<NodeValue> list = nodeset.valuesOf(attribute);
        list.clear();
        for (int i = 0; i < values.length; ++i) list.add(new NodeValue(i, values[i]));
        return finish("setNodePropertyValues", 0, false);
    }

    public int addNodePropertyFloatValues(Nodeset nodeset, String attribute, int[] nodes, float[] values) {
        Calls.enter("MetaMatrixBuilder.addNodePropertyFloatValues", name(nodeset), attribute, nodes.length);
        java.util.List<NodeValue> list = nodeset.valuesOf(attribute);
        for (int i = 0; i < nodes.length; ++i) list.add(new NodeValue(nodes[i], values[i]));
        return finish("addNodePropertyFloatValues", 0, false);
    }

    public int addNodePropertyStringValues(Nodeset nodeset, String attribute, int[] nodes, String[] values) {
        Calls.enter("MetaMatrixBuilder.addNodePropertyStringValues", name(nodeset), attribute, nodes.length);
        java.util.List<NodeValue> list = nodeset.valuesOf(attribute);
        for (int i = 0; i < nodes.length; ++i) list.add(new NodeValue(nodes[i], values[i]));
        return finish("addNodePropertyStringValues", 0, false);
    }

    public Nodeset getOrCreateNodeset(MetaMatrix metaMatrix, String type, String id) {
        Calls.enter("MetaMatrixBuilder.getOrCreateNodeset", name(metaMatrix), type, id);
        Nodeset nodeset = metaMatrix.findNodeset(id);
        if (nodeset == null) nodeset = metaMatrix.addNodeset(new Nodeset(id, type));
        finish("getOrCreateNodeset", 0, false);
        return nodeset;
    }

    public int createNodes(Nodeset nodeset, String[] ids) {
        Calls.enter("MetaMatrixBuilder.createNodes", name(nodeset), ids.length);
        int normal = 0;
        if (nodeset.nodeList().isEmpty()) {
            for (String id : ids) nodeset.addNode(id);
            normal = 1;
        }
        return finish("createNodes", normal, false);
    }

    public Graph getOrCreateGraph(MetaMatrix metaMatrix, String id, String sourceId, String targetId) {
        Calls.enter("MetaMatrixBuilder.getOrCreateGraph", name(metaMatrix), id, sourceId, targetId);
        if (Calls.answersNull("MetaMatrixBuilder.getOrCreateGraph")) {
            finish("getOrCreateGraph", 0, true);
            return null;
        }
        Graph graph = metaMatrix.findGraph(id);
        Nodeset source = metaMatrix.findNodeset(sourceId);
        Nodeset target = metaMatrix.findNodeset(targetId);
        if (graph == null && source != null && target != null)
            graph = metaMatrix.addGraph(new Graph(id, source, target));
        finish("getOrCreateGraph", 0, graph == null);
        return graph;
    }

    public int setGraphCharacteristics(Graph graph, boolean symmetric, boolean allowSelfLoops, boolean binary) {
        Calls.enter("MetaMatrixBuilder.setGraphCharacteristics", name(graph), symmetric, allowSelfLoops, binary);
        graph.symmetric = symmetric;
        graph.allowSelfLoops = allowSelfLoops;
        graph.binary = binary;
        return finish("setGraphCharacteristics", 0, false);
    }

    public int createEdges(Graph graph, int row, int[] columns, float[] values) {
        Calls.enter("MetaMatrixBuilder.createEdges", name(graph), row, columns.length);
        if (faultCauses == 1 && ++edgesAfterCause == (FAULT.equals("fail-after-clear") ? 2 : 1))
            return finish("createEdges", 0, true);
        for (int i = 0; i < columns.length; ++i) graph.putEdge(row, columns[i], values[i]);
        return finish("createEdges", 0, false);
    }
}
