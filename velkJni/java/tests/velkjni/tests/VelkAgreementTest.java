package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.List;

import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.Measures;
import ulv.brenn.pellan.dll.Reports;
import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;
import ulv.brenn.pellan.metamatrix.Nodeset;

/**
 * The bridge and the velk program share the engine: a measure computed through the bridge equals the
 * measure file velk writes for the same network (the karate club graph, written as DyNetML here).
 */
public class VelkAgreementTest {
    @Test
    public void bridgeValuesEqualVelksMeasureFiles() throws Exception {
        Reports.setMeasureScriptLocation(MeasureCallsTest.catalogue());
        List<String> lines = Python.run("import networkx as nx\n"
                + "G = nx.karate_club_graph()\n"
                + "print('edges', ' '.join('%d %d' % e for e in G.edges()))\n"
                + "print('nodes', G.number_of_nodes())\n", "");
        double[] edges = Python.numbers(lines, "edges");
        int n = (int) Python.numbers(lines, "nodes")[0];

        MetaMatrix metaMatrix = new MetaMatrix("reference");
        Nodeset agent = metaMatrix.addNodeset(new Nodeset("agent", "agent"));
        for (int v = 0; v < n; ++v) agent.addNode("n" + v);
        Graph graph = metaMatrix.addGraph(new Graph("g", agent, agent));
        graph.symmetric = true;
        graph.binary = true;
        graph.allowSelfLoops = false;
        StringBuilder xml = new StringBuilder("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork>\n"
                + "<MetaNetwork id=\"reference\">\n<nodes>\n<nodeclass type=\"agent\" id=\"agent\">\n");
        for (int v = 0; v < n; ++v) xml.append("<node id=\"n").append(v).append("\"/>\n");
        xml.append("</nodeclass>\n</nodes>\n<networks>\n<network sourceType=\"agent\" source=\"agent\" "
                + "targetType=\"agent\" target=\"agent\" id=\"g\" isDirected=\"false\" isBinary=\"true\" "
                + "allowSelfLoops=\"false\">\n");
        for (int i = 0; i < edges.length; i += 2) {
            int u = (int) edges[i];
            int v = (int) edges[i + 1];
            graph.putEdge(u, v, 1f);
            graph.putEdge(v, u, 1f);
            xml.append("<link source=\"n").append(u).append("\" target=\"n").append(v).append("\" value=\"1\"/>\n");
        }
        xml.append("</network>\n</networks>\n</MetaNetwork>\n</DynamicNetwork>\n");
        Files.write(new File("network.xml").toPath(), xml.toString().getBytes(StandardCharsets.UTF_8));
        Files.write(new File("script.xml").toPath(), ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript>\n"
                + "<input><metaMatrix id=\"reference\" filename=\"network.xml\"/></input>\n<output><measures>\n"
                + "<measure id=\"betweennessCentrality\"><output><nodeLevel filename=\"betweenness.csv\" "
                + "format=\"csv\"/></output></measure>\n"
                + "<measure id=\"density\"><output><graphLevel filename=\"density.csv\" format=\"csv\"/></output>"
                + "</measure>\n</measures></output>\n</velkScript>\n").getBytes(StandardCharsets.UTF_8));
        Process velk = new ProcessBuilder(System.getProperty("velk.program"), "-m", MeasureCallsTest.catalogue(),
                "-s", "script.xml", "-l", "velk_log.txt").redirectErrorStream(true)
                .redirectOutput(new File("velk_console.txt")).start();
        assertEquals(new String(Files.readAllBytes(new File("velk_console.txt").toPath()), StandardCharsets.UTF_8),
                0, velk.waitFor());

        List<String> betweenness = Files.readAllLines(new File("betweenness.csv").toPath(), StandardCharsets.UTF_8);
        assertEquals(n + 1, betweenness.size());
        Algorithms.MeasureValue value = Measures.computeGraphMeasure(graph, "betweennessCentrality", null);
        assertTrue(value.errorMessage, value.success);
        for (int v = 0; v < n; ++v) {
            String[] fields = betweenness.get(v + 1).split(",");
            assertEquals("[n" + v + "]", fields[0]);
            assertEquals(fields[0], Double.parseDouble(fields[1]),
                    value.nodeLevel[0].values[v] / value.nodeLevelScale, 5e-7);
        }
        List<String> density = Files.readAllLines(new File("density.csv").toPath(), StandardCharsets.UTF_8);
        value = Measures.computeGraphMeasure(graph, "density", null);
        assertTrue(value.errorMessage, value.success);
        assertEquals(Double.parseDouble(density.get(1).split(",")[1]), value.graphLevel, 5e-7);
    }
}
