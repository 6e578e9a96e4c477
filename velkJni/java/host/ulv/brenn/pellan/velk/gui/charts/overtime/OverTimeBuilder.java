package ulv.brenn.pellan.velk.gui.charts.overtime;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/** The host's line charts over time, with or without category labels and an annotation. */
public class OverTimeBuilder {
    public OverTimeBuilder() {
        Calls.enter("OverTimeBuilder.<init>");
    }

    public static void createOverTimeFile(String title, String xAxis, String yAxis, String[] names, float[][] rows,
            String fileName, int width, int height) {
        Drawings.enter("OverTimeBuilder.createOverTimeFile", title, xAxis, yAxis, names, rows, fileName, width,
                height);
        Drawings.write(fileName);
    }

    public static void createOverTimeFile(String title, String xAxis, String yAxis, String[] labels, String[] names,
            float[][] rows, String fileName, int width, int height) {
        Drawings.enter("OverTimeBuilder.createOverTimeFile", title, xAxis, yAxis, labels, names, rows, fileName,
                width, height);
        Drawings.write(fileName);
    }

    public static void createOverTimeAnnotatedFile(String title, String xAxis, String yAxis, String[] names,
            float[][] rows, float annotation, String fileName, int width, int height) {
        Drawings.enter("OverTimeBuilder.createOverTimeAnnotatedFile", title, xAxis, yAxis, names, rows, annotation,
                fileName, width, height);
        Drawings.write(fileName);
    }

    public static void createOverTimeAnnotatedFile(String title, String xAxis, String yAxis, String[] labels,
            String[] names, float[][] rows, float annotation, String fileName, int width, int height) {
        Drawings.enter("OverTimeBuilder.createOverTimeAnnotatedFile", title, xAxis, yAxis, labels, names, rows,
                annotation, fileName, width, height);
        Drawings.write(fileName);
    }
}
