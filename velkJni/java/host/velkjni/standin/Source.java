package velkjni.standin;

/** One data source of a meta-matrix with its properties. */
public final class Source {
    public final String id;
    public final Properties properties = new Properties();

    public Source(String id) {
        this.id = id;
    }
}
