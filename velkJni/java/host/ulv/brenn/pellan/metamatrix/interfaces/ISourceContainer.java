package ulv.brenn.pellan.metamatrix.interfaces;

/** An object that records its sources (a nodeset or graph). */
public interface ISourceContainer {
}
