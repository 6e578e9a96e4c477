package velkjni.tests;

import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.NodeValue;
import velkjni.standin.PropertyIdentity;

/** Stand-in meta-matrices of the decision-tree export, shared by the Java and the component tests. */
public final class LearningFixtures {
    private LearningFixtures() {}

    /**
     * A node set "people" of six agents with the text attributes role (lead, dev) and, when asked, team (red,
     * blue); the leads are exactly the red ones. The table's columns are "people_role" and "people_team".
     */
    public static MetaMatrix people(boolean withTeam) {
        MetaMatrix net = new MetaMatrix("learning");
        Nodeset agents = net.addNodeset(new Nodeset("people", "agent"));
        String[] roles = {"lead", "dev", "dev", "lead", "dev", "dev"};
        String[] teams = {"red", "blue", "blue", "red", "blue", "blue"};
        agents.nodeAttributeIdentities.add(new PropertyIdentity("role", "text", true));
        if (withTeam) agents.nodeAttributeIdentities.add(new PropertyIdentity("team", "text", true));
        for (int i = 0; i < 6; ++i) {
            agents.addNode("p" + (i + 1));
            agents.valuesOf("role").add(new NodeValue(i, roles[i]));
            if (withTeam) agents.valuesOf("team").add(new NodeValue(i, teams[i]));
        }
        return net;
    }

    public static MetaMatrix people() {
        return people(true);
    }

    /** An output meta-matrix that already holds a node set "old" of one resource. */
    public static MetaMatrix previousOutput() {
        MetaMatrix output = new MetaMatrix("tree");
        output.addNodeset(new Nodeset("old", "resource")).addNode("r1");
        return output;
    }
}
