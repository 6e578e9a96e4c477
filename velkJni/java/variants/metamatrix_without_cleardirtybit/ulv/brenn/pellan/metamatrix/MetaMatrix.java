package ulv.brenn.pellan.metamatrix;

import java.util.ArrayList;
import java.util.Date;
import java.util.List;

import ulv.brenn.pellan.metamatrix.interfaces.IPropertyIdentityContainer;

import velkjni.standin.Calls;

/** A meta-matrix that lacks clearDirtyBit, for the look-up failure of the bridge. */
public class MetaMatrix extends MetaMatrixPropertyElement implements IPropertyIdentityContainer {
    private final List<Nodeset> nodesets = new ArrayList<>();
    private final List<Graph> graphs = new ArrayList<>();
    private MetaDate date;
    private boolean dirty;

    public MetaMatrix(String id) {
        super(id);
    }

    public Nodeset addNodeset(Nodeset nodeset) {
        nodesets.add(nodeset);
        return nodeset;
    }

    public Graph addGraph(Graph graph) {
        graphs.add(graph);
        return graph;
    }

    public boolean isDirty() {
        return dirty;
    }

    public void clear() {
        Calls.enter("MetaMatrix.clear");
        nodesets.clear();
        graphs.clear();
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

    public boolean removeGraph(Graph graph) {
        Calls.enter("MetaMatrix.removeGraph", graph.getIdQuietly());
        dirty = true;
        return graphs.remove(graph);
    }
}
