package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.List;

import org.junit.After;
import org.junit.Before;
import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

import velkjni.standin.Calls;

/** Socio-cultural maps fitted on all processors and answered as one meta-matrix per fit. */
public class SocioCulturalMapTest {
    @After
    public void restoreOutput() {
        NativeOutput.end();
    }

    @Before
    public void reset() {
        Calls.reset();
    }

    /** Six agents by six locations; the frequency graph is called "Frequencies" unless told otherwise. */
    private static MetaMatrix frequencies(String graphId) {
        MetaMatrix net = new MetaMatrix("scm");
        Nodeset agent = net.addNodeset(new Nodeset("agent", "agent"));
        Nodeset location = net.addNodeset(new Nodeset("location", "location"));
        for (int i = 1; i <= 6; ++i) {
            agent.addNode("a" + i);
            location.addNode("l" + i);
        }
        float[][] cells = {{5, 1, 0, 2, 0, 1}, {1, 6, 2, 0, 1, 0}, {0, 2, 7, 1, 0, 2},
                           {3, 0, 1, 5, 2, 0}, {0, 1, 0, 2, 6, 3}, {1, 0, 2, 0, 3, 4}};
        Graph g = net.addGraph(new Graph(graphId, agent, location));
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                if (cells[r][c] != 0) g.putEdge(r, c, cells[r][c]);
        return net;
    }

    private static final float[] POWERS = {1f, 2f};
    private static final float[] ATTENUATIONS = {0.5f, 1f, 1.5f};

    private static MetaMatrix[] fit(MetaMatrix net, float[] powers, float[] attenuations, int dimensions,
                                    String model, int maxIterations) {
        return Algorithms.computeSocioCulturalMap(net, powers, attenuations, dimensions, model, false, false, true,
                                                  11L, maxIterations);
    }

    private static boolean hasAttribute(MetaMatrix map, String attribute) {
        for (Nodeset nodeset : map.nodesetList())
            if (nodeset.nodeAttributeIdentity(attribute) != null) return true;
        return false;
    }

    @Test
    public void everyPairOfAPowerAndAnAttenuationGivesAMetaMatrix() {
        MetaMatrix[] maps = fit(frequencies("Frequencies"), POWERS, ATTENUATIONS, 2, "Levine", 20);
        assertNotNull(maps);
        assertEquals(6, maps.length);
        // Named as the socio-cultural map report names its fits, in parameter order: power by power.
        List<String> ids = new ArrayList<>();
        for (MetaMatrix map : maps) ids.add(map.getIdQuietly());
        assertEquals(List.of("SCM-Output M=1 A=0.5", "SCM-Output M=1 A=1", "SCM-Output M=1 A=1.5",
                "SCM-Output M=2 A=0.5", "SCM-Output M=2 A=1", "SCM-Output M=2 A=1.5"), ids);
        for (MetaMatrix map : maps) {
            for (String graph : new String[] {"Frequencies", "Frequencies-Fitted", "Attenuated Distance",
                                              "ChiSquare Error"})
                assertNotNull(graph, map.findGraph(graph));
            for (String side : new String[] {"agent", "location"}) {
                Nodeset nodeset = map.findNodeset(side);
                assertNotNull(side, nodeset);
                for (String axis : new String[] {"SCM-X", "SCM-Y"}) {
                    assertNotNull(side + " " + axis, nodeset.nodeAttributeIdentity(axis));
                    assertEquals(6, nodeset.valuesOf(axis).size());
                }
                assertNull(nodeset.nodeAttributeIdentity("SCM-Z"));
            }
        }
        // Every Java call came from this thread: the workers never touch Java.
        long self = Thread.currentThread().getId();
        assertTrue(Calls.threads().length > 0);
        for (long thread : Calls.threads()) assertEquals(self, thread);
    }

    @Test
    public void modelNamesArePrefixesOfLevineOrMorgan() {
        // The Levine model fits multipliers, the Morgan model none.
        String[][] cases = {{"morgan", "no"}, {"MORG", "no"}, {"M", "no"}, {"lev", "yes"}, {"", "yes"}};
        for (String[] c : cases) {
            MetaMatrix[] maps = fit(frequencies("Frequencies"), new float[] {2f}, new float[] {1f}, 2, c[0], 20);
            assertNotNull(c[0], maps);
            assertEquals(c[0], 1, maps.length);
            assertEquals(c[0], c[1].equals("yes"), hasAttribute(maps[0], "SCM-Multiplier"));
        }
        NativeOutput.begin();
        assertNull(fit(frequencies("Frequencies"), POWERS, ATTENUATIONS, 2, "gravity", 20));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("Unrecognized SCM model type gravity"));
    }

    @Test
    public void noTaskOrNoIterationGivesAnEmptyAnswer() {
        assertEquals(0, fit(frequencies("Frequencies"), POWERS, ATTENUATIONS, 2, "Levine", 0).length);
        assertEquals(0, fit(frequencies("Frequencies"), new float[0], ATTENUATIONS, 2, "Levine", 20).length);
        assertEquals(0, fit(frequencies("Frequencies"), POWERS, new float[0], 2, "Levine", 20).length);
    }

    @Test
    public void failuresAnswerNull() {
        // Four dimensions fail every worker's output. Negative counts, which the model would read as
        // billions of dimensions or iterations, are refused before any fit.
        NativeOutput.begin();
        assertNull(fit(frequencies("Frequencies"), POWERS, ATTENUATIONS, 4, "Levine", 20));
        NativeOutput.end();

        // No "Frequencies" graph: null, nothing printed.
        NativeOutput.begin();
        assertNull(fit(frequencies("Counts"), POWERS, ATTENUATIONS, 2, "Levine", 20));
        assertEquals("", NativeOutput.end());

        String[][] refusals = {
            {"meta", "Null computeSocioCulturalMap has null input meta-network. Java object passed to function."},
            {"powers", "Null objArray Java object passed to function getFloatArray"},
            {"model", "Null jstring Java object passed to function getString"},
            {"iterations", "Parameter maxIterations has value -1 and is less than the lower bound 0"},
            {"dimensions", "Parameter dimensions has value -1 and is less than the lower bound 0"}};
        for (String[] r : refusals) {
            NativeOutput.begin();
            MetaMatrix[] answer = Algorithms.computeSocioCulturalMap(
                    r[0].equals("meta") ? null : frequencies("Frequencies"), r[0].equals("powers") ? null : POWERS,
                    ATTENUATIONS, r[0].equals("dimensions") ? -1 : 2, r[0].equals("model") ? null : "Levine", false,
                    false, true, 3L,
                    r[0].equals("iterations") ? -1 : 20);
            String printed = NativeOutput.end();
            assertNull(r[0], answer);
            assertTrue(printed, printed.contains(r[1]));
        }
    }

    @Test
    public void failingStandInsThrowNothingIntoJava() {
        Calls.throwOn("MetaMatrixMarshaller.getGraphIds", "reader refused");
        NativeOutput.begin();
        assertNull(fit(frequencies("Frequencies"), POWERS, ATTENUATIONS, 2, "Levine", 20));
        String printed = NativeOutput.end();
        assertTrue(printed, printed.contains("reader refused"));

        Calls.reset();
        Calls.throwOn("MetaMatrixBuilder.createEdges", "builder refused");
        NativeOutput.begin();
        assertNull(fit(frequencies("Frequencies"), POWERS, ATTENUATIONS, 2, "Levine", 20));
        printed = NativeOutput.end();
        assertTrue(printed, printed.contains("builder refused"));
        assertFalse(printed.isEmpty());
    }
}
