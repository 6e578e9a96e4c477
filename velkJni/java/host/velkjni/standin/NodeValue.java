package velkjni.standin;

/** One node attribute value: the node's position and a text or a number. */
public final class NodeValue {
    public final int node;
    public final String text;
    public final float number;

    public NodeValue(int node, String text) {
        this.node = node;
        this.text = text;
        this.number = 0f;
    }

    public NodeValue(int node, float number) {
        this.node = node;
        this.text = null;
        this.number = number;
    }

    @Override
    public String toString() {
        return node + "=" + (text != null ? "'" + text + "'" : Float.toString(number));
    }
}
