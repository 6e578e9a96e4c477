/*
 * Has a Java classifier sort the documents of a topic group report into language and actor
 * categories, and writes node attributes back to the host's meta-network. The report owns the
 * classifier, which is ready once constructed, and asks it one question per category over either
 * the concept graphs or the agent graphs. Most answers replace a category's vector after a length
 * check, while the two number categories are added into one.
 */
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "velk/reports/topic_group/topic_group_data.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_report_subclasses.h"
#include "velkJni/jnicommon.h"

namespace jni {

// The class and its methods are looked up before the object is made, so the classifier can be
// called as soon as construction ends.
DocumentClassifier::DocumentClassifier(JNIEnv* env) : ClassFactory(env)
{
    initialize();
    attach(createObject());
}

void DocumentClassifier::initializeMethods()
{
    // The descriptor reads: a MetaMatrix, an array of strings and a string go in, an array of
    // floats comes out. The arguments of the call below must keep that order, as JNI does not
    // check them against it.
    createMethod("getClassification", "getClassification",
                 "(Lulv/brenn/pellan/metamatrix/MetaMatrix;[Ljava/lang/String;Ljava/lang/String;)[F");
}

bool DocumentClassifier::getClassification(jobject metaMatrix, const std::vector<std::string>& graphIds,
                                           const std::string& category, std::vector<float>& values)
{
    LocalFrame frame(env, 16);
    auto answer = static_cast<jfloatArray>(callObject(
        "getClassification", metaMatrix, createStringObjectArray(env, graphIds), newJString(env, category)));
    // A null answer means no classification: values is left as it was and the caller gets false.
    // The answer is copied out while the frame still holds the Java array.
    if (answer == nullptr) return false;
    getFloatArray(env, answer, values, false);
    return true;
}

namespace {

// A category answer that replaces its vector must name every document once:
// values of another length would be stored against the wrong documents.
void topicGroupClassify(DocumentClassifier& classifier, jobject metaMatrix,
                        const std::vector<std::string>& graphIds, const std::string& category,
                        std::size_t documents, std::vector<float>& target)
{
    // Collected apart from target, so that a missing answer or one of the wrong length leaves the
    // category's present values alone.
    std::vector<float> answer;
    if (!classifier.getClassification(metaMatrix, graphIds, category, answer)) return;
    if (answer.size() != documents)
        throw kvr_exception("The document classifier answered " + std::to_string(answer.size()) +
                            " values for " + std::to_string(documents) + " documents: " + category);
    target.swap(answer);
}

void topicGroupAddNumbers(DocumentClassifier& classifier, jobject metaMatrix,
                          const std::vector<std::string>& graphIds, const std::string& category,
                          std::vector<float>& numbers)
{
    // The answer is added to what numbers already holds, which lets NUMBERS and ORDINAL_NUMBERS
    // build up in the same vector.
    std::vector<float> answer;
    if (classifier.getClassification(metaMatrix, graphIds, category, answer))
        kvr::graphmeasures::utils::add(numbers, answer);
}

}  // namespace

ReportTopicGroup::ReportTopicGroup(const CMeasureScript& measureScript, const CVelkScript& velkScript,
                                   JNIEnv* env)
    : JniReport<CReportTopicGroup>(measureScript, velkScript, env), classifier(env)
{
}

ReportTopicGroup::~ReportTopicGroup() = default;

// Fills the categories one by one from the meta-network of the current period. If an answer has
// the wrong length, the exception leaves the categories handled before it already replaced.
void ReportTopicGroup::classifyDocuments(DocumentConceptCategories& categories)
{
    const std::vector<std::string> concepts = velk::topic_group::toGraphIds(dataScript.documentConceptGraphs);
    const std::vector<std::string> agents = velk::topic_group::toGraphIds(dataScript.documentAgentGraphs);
    jobject metaMatrix = currentMetaMatrix(*this);
    if (metaMatrix == nullptr)
        throw kvr_exception("The " + getReportName() +
                            " report needs the host's meta-network of each period.");
    // The categories arrive sized to the documents.
    const std::size_t documents = categories.abusive.size();

    // The length taken from abusive is the measure for every replaced category. It is read before
    // the first swap, and a swap keeps it, since only an answer of that length is accepted. With 4
    // documents, an answer of 3 values throws.
    topicGroupClassify(classifier, metaMatrix, concepts, "ABUSIVE", documents, categories.abusive);
    topicGroupClassify(classifier, metaMatrix, concepts, "ABSOLUTIST", documents, categories.absolutist);
    topicGroupClassify(classifier, metaMatrix, concepts, "EXCLUSIVE", documents, categories.exclusive);
    topicGroupClassify(classifier, metaMatrix, concepts, "NEGATION", documents, categories.negation);
    topicGroupClassify(classifier, metaMatrix, concepts, "PRONOUNS", documents, categories.pronouns);
    topicGroupAddNumbers(classifier, metaMatrix, concepts, "NUMBERS", categories.numbers);
    topicGroupAddNumbers(classifier, metaMatrix, concepts, "ORDINAL_NUMBERS", categories.numbers);
    // The two actor categories are looked up in the document-agent graphs, unlike the concept
    // categories above.
    topicGroupClassify(classifier, metaMatrix, agents, "NEWS_MEDIA", documents, categories.newsMedia);
    topicGroupClassify(classifier, metaMatrix, agents, "GOVERNMENT_ACTORS", documents,
                       categories.governmentActors);
}

void ReportTopicGroup::createOutputAttribute(const kvr::NodeSetID& nodeset, const std::string& name,
                                             const std::vector<float>& values)
{
    // With no values there is nothing to store, so the host is not touched.
    if (values.empty()) return;
    LocalFrame frame(env, 16);
    MetaMatrixWrapper metaNetwork(env);
    metaNetwork.attach(currentMetaMatrix(*this));
    NetworkMarshaller<EngineNetwork> writer(env);
    writer.createNodeAttribute(metaNetwork.object, nodeset,
                               AttributeInfo(name, AttributeType::CATEGORY_NUMBER, true), values);
}

}  // namespace jni
