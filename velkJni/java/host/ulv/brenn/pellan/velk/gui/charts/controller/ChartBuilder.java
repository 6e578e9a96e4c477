package ulv.brenn.pellan.velk.gui.charts.controller;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/** The host's chart pictures. */
public class ChartBuilder {
    /** Collects series, then draws them. */
    public static class XYLineChartGenerator {
        public XYLineChartGenerator() {
            Calls.enter("XYLineChartGenerator.<init>");
        }

        public void addSeries(String name, float[] x, float[] y) {
            Drawings.enter("XYLineChartGenerator.addSeries", name, x, y);
        }

        public void createImageFile(String title, String xAxis, String yAxis, String fileName, int width,
                int height) {
            Drawings.enter("XYLineChartGenerator.createImageFile", title, xAxis, yAxis, fileName, width, height);
            Drawings.write(fileName);
        }
    }

    public ChartBuilder() {
        Calls.enter("ChartBuilder.<init>");
    }

    public static void createHistogramImageFile(double[] values, String title, String xAxis, String yAxis, int bins,
            String fileName, int width, int height) {
        Drawings.enter("ChartBuilder.createHistogramImageFile", values, title, xAxis, yAxis, bins, fileName, width,
                height);
        Drawings.write(fileName);
    }

    public static void createPieChartImageFile(double[] values, String[] labels, String title, String fileName,
            int width, int height, boolean flag) {
        Drawings.enter("ChartBuilder.createPieChartImageFile", values, labels, title, fileName, width, height, flag);
        Drawings.write(fileName);
    }

    public static void createBarChartImageFile(double[] values, String[] names, String title, String xAxis,
            String yAxis, String fileName, int width, int height) {
        Drawings.enter("ChartBuilder.createBarChartImageFile", values, names, title, xAxis, yAxis, fileName, width,
                height);
        Drawings.write(fileName);
    }

    public static void createSpiderWebFile(String title, String[] names, float[][] rows, String[] labels,
            String fileName, float maximum, String extra, int width, int height) {
        Drawings.enter("ChartBuilder.createSpiderWebFile", title, names, rows, labels, fileName, maximum, extra,
                width, height);
        Drawings.write(fileName);
    }
}
