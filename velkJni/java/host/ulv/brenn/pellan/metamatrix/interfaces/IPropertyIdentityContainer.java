package ulv.brenn.pellan.metamatrix.interfaces;

/** An object that declares property identities (a meta-matrix or nodeset). */
public interface IPropertyIdentityContainer {
}
