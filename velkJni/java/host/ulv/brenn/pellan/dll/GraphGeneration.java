package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

/** Random graphs, randomised meta-matrices and sparsified graphs made by the engine. */
public class GraphGeneration {
    /** A copy of the meta-matrix whose every graph is a uniform random graph of its shape and density. */
    public static native MetaMatrix createRandomizedNetwork(MetaMatrix metaMatrix);

    /** Replaces the graph by its backbone or k-truss; parameters alternate names and values. */
    public static native boolean sparsifyGraph(MetaMatrix metaMatrix, Graph graph, String method,
            String[] parameters);
}
