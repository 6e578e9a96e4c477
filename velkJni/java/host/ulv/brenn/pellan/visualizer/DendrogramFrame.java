package ulv.brenn.pellan.visualizer;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/** The host's dendrogram picture. */
public class DendrogramFrame {
    public DendrogramFrame() {
        Calls.enter("DendrogramFrame.<init>");
    }

    public static void createDendrogramImage(MetaMatrix metaMatrix, String fileName) {
        Drawings.enter("DendrogramFrame.createDendrogramImage", metaMatrix, fileName);
        Drawings.write(fileName);
    }
}
