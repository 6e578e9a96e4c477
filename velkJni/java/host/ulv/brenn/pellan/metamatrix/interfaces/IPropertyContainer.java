package ulv.brenn.pellan.metamatrix.interfaces;

/** An object that carries properties (a meta-matrix, nodeset or graph). */
public interface IPropertyContainer {
}
