package ulv.brenn.pellan.visualizer;

import velkjni.standin.Calls;

/** The host's network picture settings; the bridge fills an ImageParameters object field by field. */
public class ImageBuilder {
    /** Every field with the value the host's constructor gives it. */
    public static class ImageParameters {
        public String inputFilename = "";
        public String outputFilename = "";
        public int width = 640;
        public int height = 480;
        public boolean showArrows = true;
        public boolean hideIsolates = true;
        public boolean hidePendants = true;
        public boolean hideRecursive = true;
        public boolean showSelfLoops = true;
        public boolean showLabels = false;
        public String imageAttribute = "host-image";
        public boolean showEdgeWeights = true;
        public String entitySize = "host-size";
        public String backgroundColor = "host-background";
        public int timeDelay = 7;
        public String attributeToColorBy = "host-color";
        public String attributeToSizeBy = "host-size-by";
        public boolean scaleLinkColorToWeight = true;

        public ImageParameters() {
            Calls.enter("ImageParameters.<init>");
        }

        /** The fields in declaration order, "name=value" each. */
        @Override
        public String toString() {
            return "inputFilename=" + inputFilename + " outputFilename=" + outputFilename + " width=" + width
                    + " height=" + height + " showArrows=" + showArrows + " hideIsolates=" + hideIsolates
                    + " hidePendants=" + hidePendants + " hideRecursive=" + hideRecursive + " showSelfLoops="
                    + showSelfLoops + " showLabels=" + showLabels + " imageAttribute=" + imageAttribute
                    + " showEdgeWeights=" + showEdgeWeights + " entitySize=" + entitySize + " backgroundColor="
                    + backgroundColor + " timeDelay=" + timeDelay + " attributeToColorBy=" + attributeToColorBy
                    + " attributeToSizeBy=" + attributeToSizeBy + " scaleLinkColorToWeight="
                    + scaleLinkColorToWeight;
        }
    }

    public ImageBuilder() {
        Calls.enter("ImageBuilder.<init>");
    }
}
