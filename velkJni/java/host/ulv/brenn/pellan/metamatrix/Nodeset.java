package ulv.brenn.pellan.metamatrix;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import ulv.brenn.pellan.metamatrix.interfaces.IPropertyIdentityContainer;
import ulv.brenn.pellan.metamatrix.interfaces.ISourceContainer;

import velkjni.standin.Calls;
import velkjni.standin.NodeValue;
import velkjni.standin.Properties;
import velkjni.standin.PropertyIdentity;

/** A set of nodes of one type. Out-of-range positions answer null (the stand-in's choice). */
public class Nodeset extends MetaMatrixPropertyElement implements IPropertyIdentityContainer, ISourceContainer {
    private final String type;
    private final List<OrgNode> nodes = new ArrayList<>();
    public final Properties properties = new Properties();
    /** Positions of the meta-matrix's sources. */
    public final List<Integer> sources = new ArrayList<>();
    /** Per node position, its source positions; a missing entry means none. */
    public final Map<Integer, int[]> nodeSources = new LinkedHashMap<>();
    public final List<PropertyIdentity> nodeAttributeIdentities = new ArrayList<>();
    /** Per node attribute, its values in the order added (several per node for multi-valued ones). */
    public final Map<String, List<NodeValue>> nodeValues = new LinkedHashMap<>();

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

    public String getTypeQuietly() {
        return type;
    }

    public List<OrgNode> nodeList() {
        return nodes;
    }

    public String[] nodeIds() {
        String[] ids = new String[nodes.size()];
        for (int i = 0; i < ids.length; ++i) ids[i] = nodes.get(i).getIdQuietly();
        return ids;
    }

    public List<NodeValue> valuesOf(String attribute) {
        return nodeValues.computeIfAbsent(attribute, name -> new ArrayList<>());
    }

    public PropertyIdentity nodeAttributeIdentity(String id) {
        for (PropertyIdentity identity : nodeAttributeIdentities)
            if (identity.id.equals(id)) return identity;
        return null;
    }

    /** The nodeset's content as text; values sorted by node, a node's values kept in order. */
    public String describe() {
        StringBuilder text = new StringBuilder();
        text.append("nodeset ").append(getIdQuietly()).append(" type=").append(type).append(" nodes=")
            .append(String.join("|", nodeIds())).append('\n');
        text.append("  properties ").append(properties.describe()).append(" sources ").append(sources).append('\n');
        for (int i = 0; i < nodes.size(); ++i) {
            int[] positions = nodeSources.get(i);
            if (positions != null && positions.length > 0)
                text.append("  node sources ").append(i).append(' ').append(java.util.Arrays.toString(positions))
                    .append('\n');
        }
        List<String> identities = new ArrayList<>();
        for (PropertyIdentity identity : nodeAttributeIdentities) identities.add(identity.toString());
        identities.sort(null);
        text.append("  node attributes ").append(identities).append('\n');
        List<String> names = new ArrayList<>(nodeValues.keySet());
        names.sort(null);
        for (String name : names) {
            List<NodeValue> values = new ArrayList<>(nodeValues.get(name));
            if (values.isEmpty()) continue;
            values.sort((a, b) -> Integer.compare(a.node, b.node));
            text.append("  values ").append(name).append(' ').append(values).append('\n');
        }
        return text.toString();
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
