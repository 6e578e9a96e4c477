package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import org.junit.BeforeClass;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.GraphGeneration;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

/** The trail, sparsify, partition and randomising natives called from Java, as the host calls them. */
public class GenerationCallsTest {
    @BeforeClass
    public static void loadBridge() throws ClassNotFoundException {
        // The class that loads the bridge library when it is initialised.
        Class.forName("ulv.brenn.pellan.dll.Measures");
    }

    @Test
    public void clusterTrails() {
        int[] clusters = Algorithms.clusterTrails(new int[][] {{0, 1}, {0, 1}, {2, 3}},
                new float[][] {{0f, 0f}, {1f, 1f}, {.5f, .5f}}, 10, 1, 1f);
        assertArrayEquals(new int[] {0, 0, -1}, clusters);
        assertNull(Algorithms.clusterTrails(null, new float[0][], 10, 1, 1f));
        assertNull(Algorithms.clusterTrails(new int[][] {{12}}, new float[][] {{1f}}, 10, 1, 0.5f));
    }

    @Test
    public void trussKeepsTheTriangle() {
        // A triangle 0-1-2 with the pendant edge 2-3.
        MetaMatrix metaMatrix = GenerationFixtures.undirected(4, new int[] {0, 1, 1, 2, 0, 2, 2, 3});
        assertTrue(GraphGeneration.sparsifyGraph(metaMatrix, metaMatrix.findGraph("g"), "truss",
                new String[] {"k", "3"}));
        assertEquals("0,1=3.0 0,2=3.0 1,0=3.0 1,2=3.0 2,0=3.0 2,1=3.0", SubNetworkFixtures.edges(metaMatrix, "g"));
        assertEquals(false, GraphGeneration.sparsifyGraph(metaMatrix, null, "truss", new String[] {"k", "3"}));
    }

    @Test
    public void partitionAndRandomize() {
        MetaMatrix[] parts = Algorithms.partitionByAttribute(GenerationFixtures.teams(), new String[] {"agent"},
                "team", new String[] {"red", "blue"});
        assertNotNull(parts);
        assertEquals(2, parts.length);
        assertTrue(parts[0].describe().startsWith("metamatrix net team=blue "));
        assertNull(Algorithms.partitionByAttribute(null, new String[0], "team", new String[0]));

        MetaMatrix randomized = GraphGeneration.createRandomizedNetwork(GenerationFixtures.randomize());
        assertNotNull(randomized);
        assertEquals(2, randomized.getGraphCount());
        assertNull(GraphGeneration.createRandomizedNetwork(null));
    }
}
