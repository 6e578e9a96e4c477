package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.Arrays;

import org.junit.Test;

import ulv.brenn.pellan.dll.GraphGeneration;
import ulv.brenn.pellan.dll.GraphGeneration.BoolGraph;

/** The six random-graph natives called from Java, as the host calls them. */
public class GraphGeneratorsTest {
    private static void assertShape(String name, BoolGraph graph, int rows, int cols) {
        assertNotNull(name, graph);
        assertTrue(name, graph.success);
        assertNull(name, graph.errorMessage);
        assertEquals(name, rows, graph.rows);
        assertEquals(name, cols, graph.cols);
        assertEquals(name, rows, graph.edges.length);
        int links = 0;
        for (int[] row : graph.edges) {
            for (int i = 0; i < row.length; ++i) {
                assertTrue(name, row[i] >= 0 && row[i] < cols);
                if (i > 0) assertTrue(name + ": ascending", row[i - 1] < row[i]);
            }
            links += row.length;
        }
        assertTrue(name + ": has links", links > 0);
    }

    @Test
    public void everyTopologyAnswersAGraph() {
        assertShape("core periphery", GraphGeneration.createCorePeripheryGraph(12, 0.25, 0.8), 12, 12);
        assertShape("scale free", GraphGeneration.createScaleFreeGraph(12, 3, 0.2, 0.5), 12, 12);
        assertShape("cellular", GraphGeneration.createCellularGraph(12, 3, 0.6, 0.1), 12, 12);
        assertShape("small world", GraphGeneration.createSmallWorldGraph(12, 2, 0.3, 0.2, 2.0), 12, 12);

        // Each node of the ring lattice linked to the next and the previous one.
        BoolGraph lattice = GraphGeneration.createLatticeGraph(6, 2);
        assertShape("lattice", lattice, 6, 6);
        for (int node = 0; node < 6; ++node) {
            int[] expected = {(node + 5) % 6, (node + 1) % 6};
            Arrays.sort(expected);
            assertEquals(Arrays.toString(expected), Arrays.toString(lattice.edges[node]));
        }

        // 4 undirected links, each listed under both its nodes, none on the diagonal.
        BoolGraph uniform = GraphGeneration.createErdosGraph(5, 5, false, true, 0.4);
        assertShape("uniform", uniform, 5, 5);
        int entries = 0;
        for (int row = 0; row < 5; ++row) {
            for (int column : uniform.edges[row]) {
                assertNotEquals(row, column);
                assertTrue(Arrays.binarySearch(uniform.edges[column], row) >= 0);
                ++entries;
            }
        }
        assertEquals(8, entries);
    }

    @Test
    public void refusedParametersComeBackAsMessages() {
        String[][] cases = {
            {"3", "4", "true", "0.5", "invalid combination of symmetric and non-square"},
            {"5", "5", "false", "1.5", "density must be in the range [0, 1.0]"},
            {"0", "5", "false", "0.5", "number of rows must be greater than zero"},
        };
        for (String[] c : cases) {
            BoolGraph graph = GraphGeneration.createErdosGraph(Integer.parseInt(c[0]), Integer.parseInt(c[1]),
                    false, Boolean.parseBoolean(c[2]), Double.parseDouble(c[3]));
            assertNotNull(graph);
            assertFalse(c[4], graph.success);
            assertEquals(c[4], graph.errorMessage);
        }
        BoolGraph lattice = GraphGeneration.createLatticeGraph(-1, 2);
        assertFalse(lattice.success);
        assertEquals("number of nodes must be greater than zero", lattice.errorMessage);
    }
}
