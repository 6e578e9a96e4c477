package ulv.brenn.pellan.metamatrix;

import velkjni.standin.Calls;

/** A node of a nodeset. */
public class OrgNode extends MetaMatrixPropertyElement {
    private final String title;
    private final Nodeset container;

    public OrgNode(String id, String title, Nodeset container) {
        super(id);
        this.title = title;
        this.container = container;
    }

    public String getTitle() {
        Calls.enter("OrgNode.getTitle");
        return title;
    }

    public Nodeset getContainer() {
        Calls.enter("OrgNode.getContainer");
        if (Calls.answersNull("OrgNode.getContainer")) return null;
        return container;
    }
}
