package ulv.brenn.pellan.metamatrix.interfaces;

/** The record of one change made to a meta-matrix, such as setting an edge. */
public interface DynamicOperation {
}
