package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/**
 * The host's trail builder. Every call is recorded. A test sets the error message reported after a method
 * with Calls.answerWith("TrailBuilder.errorAfter.method", text), the answer of populateTrail with
 * Calls.answerCode("TrailBuilder.populateTrail", 0), and the finished trail meta-network (null by default)
 * with Calls.answerWith("TrailBuilder.createTrailMetaNetwork", metaMatrix).
 */
public class TrailBuilder {
    private String lastMethod = "";

    public TrailBuilder() {
        Calls.enter("TrailBuilder.<init>");
    }

    private void enter(String method, Object... arguments) {
        lastMethod = method;
        Drawings.enter("TrailBuilder." + method, arguments);
    }

    public void create(String nodesetId, String nodesetType, String dateMode) {
        enter("create", nodesetId, nodesetType, dateMode);
    }

    public void setEgoNodeIds(String[] ids) {
        enter("setEgoNodeIds", (Object) ids);
    }

    public void setTargetNodeIds(String nodesetId, String[] ids) {
        enter("setTargetNodeIds", nodesetId, ids);
    }

    public boolean populateTrail(MetaMatrix metaMatrix, String stateGraphId, String trailId) {
        enter("populateTrail", metaMatrix, stateGraphId, trailId);
        return Calls.code("TrailBuilder.populateTrail", 1) != 0;
    }

    public MetaMatrix createTrailMetaNetwork(int dimension, boolean translate, boolean compress,
            String durationUnit, int restartInterval) {
        enter("createTrailMetaNetwork", dimension, translate, compress, durationUnit, restartInterval);
        return (MetaMatrix) Calls.answer("TrailBuilder.createTrailMetaNetwork", null);
    }

    public String getErrorMessage() {
        Calls.enter("TrailBuilder.getErrorMessage");
        return (String) Calls.answer("TrailBuilder.errorAfter." + lastMethod, "");
    }
}
