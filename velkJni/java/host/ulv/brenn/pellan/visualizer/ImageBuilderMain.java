package ulv.brenn.pellan.visualizer;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/** The host's network picture maker. */
public class ImageBuilderMain {
    public ImageBuilderMain() {
        Calls.enter("ImageBuilderMain.<init>");
    }

    public static void create(MetaMatrix metaMatrix, String fileName) {
        Drawings.enter("ImageBuilderMain.create", metaMatrix, fileName);
        Drawings.write(fileName);
    }

    public static void create(MetaMatrix metaMatrix, ImageBuilder.ImageParameters parameters) {
        Drawings.enter("ImageBuilderMain.create", metaMatrix, parameters);
        Drawings.write(parameters.outputFilename);
    }
}
