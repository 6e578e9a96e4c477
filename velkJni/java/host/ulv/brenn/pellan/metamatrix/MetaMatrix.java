package ulv.brenn.pellan.metamatrix;

import java.util.ArrayList;
import java.util.Date;
import java.util.List;

import ulv.brenn.pellan.metamatrix.interfaces.IPropertyIdentityContainer;

import velkjni.standin.Calls;
import velkjni.standin.Properties;
import velkjni.standin.PropertyIdentity;
import velkjni.standin.Source;

/**
 * A meta-network: nodesets and graphs in insertion order. Out-of-range positions
 * and unknown ids answer null (the stand-in's choice).
 */
public class MetaMatrix extends MetaMatrixPropertyElement implements IPropertyIdentityContainer {
    private final List<Nodeset> nodesets = new ArrayList<>();
    private final List<Graph> graphs = new ArrayList<>();
    private MetaDate date;
    private boolean dirty;
    /** The date as the host's reader and builder exchange it, as text. */
    public String dateText = "";
    public String fileName = "";
    public final List<PropertyIdentity> propertyIdentities = new ArrayList<>();
    public final Properties properties = new Properties();
    public final List<Source> sources = new ArrayList<>();

    public MetaMatrix(String id) {
        super(id);
    }

    public Nodeset addNodeset(Nodeset nodeset) {
        nodesets.add(nodeset);
        return nodeset;
    }

    public Graph addGraph(Graph graph) {
        graph.owner = this;
        graphs.add(graph);
        return graph;
    }

    public boolean isDirty() {
        return dirty;
    }

    // A test's copy of this class lacks clearDirtyBit, which the bridge looks up when it attaches.
    // drop-begin
    public void clearDirtyBit() {
        Calls.enter("MetaMatrix.clearDirtyBit");
        dirty = false;
    }
    // drop-end

    public void clear() {
        Calls.enter("MetaMatrix.clear");
        nodesets.clear();
        graphs.clear();
        propertyIdentities.clear();
        properties.clear();
        sources.clear();
        dirty = true;
    }

    public MetaDate getDate() {
        Calls.enter("MetaMatrix.getDate");
        return date;
    }

    public void setDate(Date value) {
        Calls.enter("MetaMatrix.setDate", value);
        date = value == null ? null : new MetaDate(value);
        dirty = true;
    }

    public int getNodeCount() {
        Calls.enter("MetaMatrix.getNodeCount");
        int count = 0;
        for (Nodeset nodeset : nodesets) count += nodeset.getSize();
        return count;
    }

    public int getNodesetCount() {
        Calls.enter("MetaMatrix.getNodesetCount");
        return nodesets.size();
    }

    public Nodeset getNodeset(int index) {
        Calls.enter("MetaMatrix.getNodeset", index);
        if (Calls.answersNull("MetaMatrix.getNodeset") || index < 0 || index >= nodesets.size()) return null;
        return nodesets.get(index);
    }

    public Nodeset getNodeset(String id) {
        Calls.enter("MetaMatrix.getNodeset", id);
        for (Nodeset nodeset : nodesets)
            if (nodeset.getIdQuietly().equals(id)) return nodeset;
        return null;
    }

    public int getGraphCount() {
        Calls.enter("MetaMatrix.getGraphCount");
        return graphs.size();
    }

    public Graph getGraph(int index) {
        Calls.enter("MetaMatrix.getGraph", index);
        if (index < 0 || index >= graphs.size()) return null;
        return graphs.get(index);
    }

    public Graph getGraph(String id) {
        Calls.enter("MetaMatrix.getGraph", id);
        for (Graph graph : graphs)
            if (graph.getIdQuietly().equals(id)) return graph;
        return null;
    }

    /** The nodesets and graphs themselves, without recording calls; for the stand-ins' own use. */
    public List<Nodeset> nodesetList() {
        return nodesets;
    }

    public List<Graph> graphList() {
        return graphs;
    }

    public Nodeset findNodeset(String id) {
        for (Nodeset nodeset : nodesets)
            if (nodeset.getIdQuietly().equals(id)) return nodeset;
        return null;
    }

    public Graph findGraph(String id) {
        for (Graph graph : graphs)
            if (graph.getIdQuietly().equals(id)) return graph;
        return null;
    }

    /** Everything the bridge copies, as one text: two meta-matrices with equal content describe equal. */
    public String describe() {
        StringBuilder text = new StringBuilder();
        text.append("metamatrix ").append(getIdQuietly()).append(" date=").append(dateText).append(" file=")
            .append(fileName).append('\n');
        List<String> identities = new ArrayList<>();
        for (PropertyIdentity identity : propertyIdentities) identities.add(identity.toString());
        identities.sort(null);
        text.append(" identities ").append(identities).append('\n');
        text.append(" properties ").append(properties.describe()).append('\n');
        for (Source source : sources)
            text.append(" source ").append(source.id).append(' ').append(source.properties.describe()).append('\n');
        for (Nodeset nodeset : nodesets) text.append(nodeset.describe());
        for (Graph graph : graphs) text.append(graph.describe());
        return text.toString();
    }

    public boolean removeGraph(Graph graph) {
        Calls.enter("MetaMatrix.removeGraph", graph.getIdQuietly());
        dirty = true;
        return graphs.remove(graph);
    }
}
