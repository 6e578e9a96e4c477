package ulv.brenn.pellan.metamatrix.interfaces;

import java.util.Iterator;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

/** An ordered series of meta-matrices, walked with an iterator. */
public interface IMetaMatrixSeries {
    Iterator<MetaMatrix> iterator();

    boolean isEmpty();

    int size();
}
