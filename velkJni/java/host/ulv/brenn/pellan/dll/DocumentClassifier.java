package ulv.brenn.pellan.dll;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

import velkjni.standin.Calls;
import velkjni.standin.Drawings;

/**
 * The host's document classifier. Every call is recorded; a test sets the answer of one category with
 * Calls.answerWith("DocumentClassifier.getClassification.CATEGORY", values). A category without an answer
 * gets null.
 */
public class DocumentClassifier {
    public DocumentClassifier() {
        Calls.enter("DocumentClassifier.<init>");
    }

    public float[] getClassification(MetaMatrix metaMatrix, String[] graphIds, String category) {
        Drawings.enter("DocumentClassifier.getClassification", metaMatrix, graphIds, category);
        return (float[]) Calls.answer("DocumentClassifier.getClassification." + category, null);
    }
}
