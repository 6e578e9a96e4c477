package ulv.brenn.pellan.metamatrix;

import java.util.ArrayList;
import java.util.List;

import ulv.brenn.pellan.metamatrix.interfaces.IPropertyIdentityContainer;
import ulv.brenn.pellan.metamatrix.interfaces.ISourceContainer;

import velkjni.standin.Calls;

/** A set of nodes of one type. Out-of-range positions answer null (the stand-in's choice). */
public class Nodeset extends MetaMatrixPropertyElement implements IPropertyIdentityContainer, ISourceContainer {
    private final String type;
    private final List<OrgNode> nodes = new ArrayList<>();

    public Nodeset(String id, String type) {
        super(id);
        this.type = type;
    }

    /** Adds a node with the id as its title; answers the node. */
    public OrgNode addNode(String id) {
        OrgNode node = new OrgNode(id, id, this);
        nodes.add(node);
        return node;
    }

    public String getType() {
        Calls.enter("Nodeset.getType");
        if (Calls.answersNull("Nodeset.getType")) return null;
        return type;
    }

    public int getSize() {
        Calls.enter("Nodeset.getSize");
        return nodes.size();
    }

    public OrgNode getNode(int index) {
        Calls.enter("Nodeset.getNode", index);
        if (Calls.answersNull("Nodeset.getNode") || index < 0 || index >= nodes.size()) return null;
        return nodes.get(index);
    }

    public OrgNode getNode(String id) {
        Calls.enter("Nodeset.getNode", id);
        for (OrgNode node : nodes)
            if (node.getIdQuietly().equals(id)) return node;
        return null;
    }
}
