package velkjni.standin;

import java.util.ArrayList;
import java.util.List;

/** Property values of one element as (id, text) pairs in the order added; an id may repeat. */
public final class Properties {
    public final List<String> ids = new ArrayList<>();
    public final List<String> values = new ArrayList<>();

    public Properties add(String id, String value) {
        ids.add(id);
        values.add(value);
        return this;
    }

    public void clear() {
        ids.clear();
        values.clear();
    }

    /** The pairs as "id=value", sorted, so that two collections compare whatever their order. */
    public String describe() {
        List<String> pairs = new ArrayList<>();
        for (int i = 0; i < ids.size(); ++i) pairs.add(ids.get(i) + "=" + values.get(i));
        pairs.sort(null);
        return String.join(",", pairs);
    }
}
