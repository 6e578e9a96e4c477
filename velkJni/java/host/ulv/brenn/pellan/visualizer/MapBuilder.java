package ulv.brenn.pellan.visualizer;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/** The host's map pictures. */
public class MapBuilder {
    public MapBuilder() {
        Calls.enter("MapBuilder.<init>");
    }

    public static boolean createGeoSpatialMap(MetaMatrix metaMatrix, int first, int second, float a, float b,
            float c, boolean d, boolean e, String fileName) {
        Drawings.enter("MapBuilder.createGeoSpatialMap", metaMatrix, first, second, a, b, c, d, e, fileName);
        Drawings.write(fileName);
        return Drawings.answer("MapBuilder.createGeoSpatialMap");
    }

    public static boolean createGeoSpatialOverlappingPolyMap(MetaMatrix metaMatrix, int first, int second,
            String fileName) {
        Drawings.enter("MapBuilder.createGeoSpatialOverlappingPolyMap", metaMatrix, first, second, fileName);
        Drawings.write(fileName);
        return Drawings.answer("MapBuilder.createGeoSpatialOverlappingPolyMap");
    }
}
