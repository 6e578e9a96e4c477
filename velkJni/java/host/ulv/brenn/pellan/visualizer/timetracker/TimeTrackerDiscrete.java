package ulv.brenn.pellan.visualizer.timetracker;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/** The host's time tracker picture. */
public class TimeTrackerDiscrete {
    public TimeTrackerDiscrete() {
        Calls.enter("TimeTrackerDiscrete.<init>");
    }

    public static boolean createTimeImage(MetaMatrix metaMatrix, String fileName) {
        Drawings.enter("TimeTrackerDiscrete.createTimeImage", metaMatrix, fileName);
        Drawings.write(fileName);
        return Drawings.answer("TimeTrackerDiscrete.createTimeImage");
    }
}
