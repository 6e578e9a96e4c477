package velkjni.standin;

import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;

import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.interfaces.IMetaMatrixSeries;

/** A series of meta-matrices kept in a list. */
public class ListSeries implements IMetaMatrixSeries {
    private final List<MetaMatrix> items = new ArrayList<>();

    public ListSeries add(MetaMatrix item) {
        items.add(item);
        return this;
    }

    @Override
    public Iterator<MetaMatrix> iterator() {
        Calls.enter("ListSeries.iterator");
        if (Calls.answersNull("ListSeries.iterator")) return null;
        return items.iterator();
    }

    @Override
    public boolean isEmpty() {
        Calls.enter("ListSeries.isEmpty");
        return items.isEmpty();
    }

    @Override
    public int size() {
        Calls.enter("ListSeries.size");
        return items.size();
    }
}
