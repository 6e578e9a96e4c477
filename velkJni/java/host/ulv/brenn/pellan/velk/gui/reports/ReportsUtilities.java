package ulv.brenn.pellan.velk.gui.reports;

import ulv.brenn.pellan.metamatrix.Graph;
import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/** The host's report helpers: node and report images, fuzzy overlapping groups, shape-file lookups. */
public class ReportsUtilities {
    public ReportsUtilities() {
        Calls.enter("ReportsUtilities.<init>");
    }

    public static boolean createNodeImageFile(MetaMatrix metaMatrix, String nodeset, String node, String attribute,
            String fileName) {
        Drawings.enter("ReportsUtilities.createNodeImageFile", metaMatrix, nodeset, node, attribute, fileName);
        Drawings.write(fileName);
        return Drawings.answer("ReportsUtilities.createNodeImageFile");
    }

    public static float[][] computeAlphaFog(Graph graph, DefaultReportStyle.FogParameters parameters) {
        Calls.enter("ReportsUtilities.computeAlphaFog", graph.getIdQuietly(), parameters);
        return (float[][]) Calls.answer("ReportsUtilities.computeAlphaFog", new float[0][]);
    }

    public static float[][] computeKFog(Graph graph, DefaultReportStyle.FogParameters parameters) {
        Calls.enter("ReportsUtilities.computeKFog", graph.getIdQuietly(), parameters);
        return (float[][]) Calls.answer("ReportsUtilities.computeKFog", new float[0][]);
    }

    public static String[] getShapefileAttributes(String shapefile, String attribute, float[] first,
            float[] second) {
        Drawings.enter("ReportsUtilities.getShapefileAttributes", shapefile, attribute, first, second);
        return (String[]) Calls.answer("ReportsUtilities.getShapefileAttributes", new String[first.length]);
    }

    public static boolean createReportImageFile(String imageId, int first, int second, String fileName) {
        Drawings.enter("ReportsUtilities.createReportImageFile", imageId, first, second, fileName);
        Drawings.write(fileName);
        return Drawings.answer("ReportsUtilities.createReportImageFile");
    }
}
