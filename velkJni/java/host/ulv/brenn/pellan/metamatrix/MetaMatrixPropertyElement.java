package ulv.brenn.pellan.metamatrix;

import ulv.brenn.pellan.metamatrix.interfaces.IPropertyContainer;

import velkjni.standin.Calls;

/** The common base of meta-matrices, nodesets, nodes and graphs: an element with an id. */
public abstract class MetaMatrixPropertyElement implements IPropertyContainer {
    private String id;

    protected MetaMatrixPropertyElement(String id) {
        this.id = id;
    }

    protected String name(String method) {
        return getClass().getSimpleName() + "." + method;
    }

    public String getId() {
        Calls.enter(name("getId"));
        if (Calls.answersNull(name("getId"))) return null;
        return id;
    }

    /** The id without recording a call; for the stand-ins' own look-ups. */
    public String getIdQuietly() {
        return id;
    }

    public void setId(String id) {
        this.id = id;
    }
}
