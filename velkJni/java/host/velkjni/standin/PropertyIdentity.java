package velkjni.standin;

/** The identity of a property or node attribute: id, type name and single-valued flag. */
public final class PropertyIdentity {
    public final String id;
    public final String type;
    public final boolean singleValued;

    public PropertyIdentity(String id, String type, boolean singleValued) {
        this.id = id;
        this.type = type;
        this.singleValued = singleValued;
    }

    @Override
    public String toString() {
        return id + ":" + type + ":" + (singleValued ? "single" : "multi");
    }
}
