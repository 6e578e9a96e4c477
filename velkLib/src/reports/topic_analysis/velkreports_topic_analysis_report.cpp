#include "velk/reports/topic_analysis/velkreports_topic_analysis_report.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/text_analysis/text_analysis_output_network.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/measure.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

namespace {

using TopicOutStream = velk::utils::OutStream;

void topicParagraph(TopicOutStream& stream, const std::string& text)
{
    stream.printParagraph(TopicOutStream::Paragraph(80, text));
}

// A negative count would reach the algorithms and the member selection.
void topicRefuseNegative(int value, const std::string& attribute, const std::string& element)
{
    if (value < 0)
        throw kvr_exception("The attribute " + attribute + " of <" + element +
                            "> must not be negative: " + kvr::util::toString(value));
}

void topicCheckAlgorithm(const velk::reports::topic_analysis::AlgorithmParameters& parameters,
                         const std::string& element)
{
    if (!parameters.enabled) return;
    topicRefuseNegative(parameters.numberOfTopics, "numberOfTopics", element);
    topicRefuseNegative(parameters.iterations, "iterations", element);
}

std::vector<std::string> topicIndexNames(const kvr::IndexMap<kvr::string_lowercase>& index)
{
    std::vector<std::string> names;
    index.getKeysInsertionOrder(names);
    return names;
}

}  // namespace


CReportTopicAnalysis::CReportTopicAnalysis(const CMeasureScript& measureScript, const CVelkScript& velkScript)
    : CReportRankedEntity(measureScript, velkScript),
      conceptTextGraph(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()),
      lsaParameters(false, 0, 0, 0, 50.0f, 1.0f),
      ldaParameters(false, 0, 0, 0, 50.0f, 1.0f),
      foundGraph(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase())
{
    data.matrix.matrixProperties.diagonal = true;
}

CReportTopicAnalysis::~CReportTopicAnalysis() = default;

void CReportTopicAnalysis::parseParameters()
{
    CReportRankedEntity::parseParameters();

    if (const TiXmlElement* graph = getParameter("conceptTextGraph", false)) {
        conceptTextGraph = velk::xml::parseMatrix(graph);
        kvr::xml::BinaryAttribute(graph, "transpose", transpose);
    }
    frequencyAttribute = "frequency";
    lsaParameters.parse(getParameter("lsa", false));
    ldaParameters.parse(getParameter("lda", false));
    topicCheckAlgorithm(lsaParameters, "lsa");
    topicCheckAlgorithm(ldaParameters, "lda");

    topicMemberCount = 0;
    returnMetaNetwork = 0;
    if (const TiXmlElement* output = getParameter("output", false)) {
        topicMemberCount = kvr::util::toInt(kvr::xml::Attribute(output, "topicMemberCount", false));
        topicRefuseNegative(topicMemberCount, "topicMemberCount", "output");
        const std::string networks = kvr::xml::Attribute(output, "returnMetaNetwork", false);
        if (kvr::util::equalsNoCase(networks, "topMembers"))
            returnMetaNetwork = 1;
        else if (kvr::util::equalsNoCase(networks, "allMembers"))
            returnMetaNetwork = 2;
    }
}

void CReportTopicAnalysis::init()
{
    CReport::init();
    lsa.progress = progressListener;
    lda.progress = progressListener;
}

void CReportTopicAnalysis::init(CNetCache& cache)
{
    CReport::init(cache);
    const Network& network = cache.net();
    if (!graphMode()) {
        for (const CNodeSet& nodeset : network.nodeSets) data.add(network.id, nodeset, frequencyAttribute);
        return;
    }
    const auto graph = network.getGraph(conceptTextGraph, false);
    if (graph == network.graphs.end())
        throw kvr_exception("Meta-network does not have the Concept x Document network: " +
                            std::string(conceptTextGraph.id));
    foundGraph = graph->id;
    data.set(network, conceptTextGraph, transpose);
    outputNetwork.clear();
    const auto concepts = network.getNodeSet(getExtractConceptNodesetId(), true);
    velk::reports::topic_analysis::copyNodeset(outputNetwork, velk::semantic::CONCEPT_NODESET_ID, *concepts);
    const auto documents = network.getNodeSet(getExtractDocumentNodesetId(), true);
    velk::reports::topic_analysis::copyNodeset(outputNetwork, velk::semantic::TEXT_NODESET_ID, *documents);
}

kvr::NodeSetID CReportTopicAnalysis::getExtractConceptNodesetId() const
{
    if (!graphMode()) return velk::semantic::CONCEPT_NODESET_ID;
    const kvr::GraphType& type = foundGraph.id.empty() ? conceptTextGraph.type : foundGraph.type;
    return transpose ? type.target : type.source;
}

kvr::NodeSetID CReportTopicAnalysis::getExtractDocumentNodesetId() const
{
    if (!graphMode()) return velk::semantic::TEXT_NODESET_ID;
    const kvr::GraphType& type = foundGraph.id.empty() ? conceptTextGraph.type : foundGraph.type;
    return transpose ? type.source : type.target;
}

void CReportTopicAnalysis::computeAlgorithms()
{
    if (lsaParameters.enabled) lsa.run(data, lsaParameters.numberOfTopics);
    if (ldaParameters.enabled)
        lda.run(data, ldaParameters.numberOfTopics, ldaParameters.iterations,
                static_cast<double>(ldaParameters.alpha), static_cast<double>(ldaParameters.beta));
}

void CReportTopicAnalysis::close()
{
    if (!graphMode()) {
        velk::reports::topic_analysis::addNodeset(outputNetwork, velk::semantic::CONCEPT_NODESET_ID, topicIndexNames(data.concepts));
        velk::reports::topic_analysis::addNodeset(outputNetwork, velk::semantic::TEXT_NODESET_ID, topicIndexNames(data.documents));
    }
    computeAlgorithms();
    maxRank = topicMemberCount != 0
                  ? topicMemberCount
                  : static_cast<int>(std::max(data.concepts.size(), data.documents.size()));
    for (kvr::EFileType format : getReport().formats) {
        if (format == kvr::HTML)
            printReport(htmlStream);
        else if (format == kvr::TEXT)
            printReport(textStream);
    }
    returnNetworks();
    CReport::close();
}

void CReportTopicAnalysis::printReport(OutStream& stream)
{
    const std::vector<std::string> ids = getNetworkIds();
    appendTitle(velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10), stream);
    stream.setIndent(1);

    if (lsaParameters.enabled) {
        velk::reports::start_section section("Latent Semantic Analysis", stream);
        topicParagraph(stream,
                       "Latent Semantic Analysis (LSA) uses the concept by document matrix of a set of documents to "
                       "analyze and generate topics based on their relationships. The topics are derived from a "
                       "Singular Value Decomposition on the matrix to learn the correlations between concepts in the "
                       "document corpus.");
        topicParagraph(stream, "Number of topics to find: " + kvr::util::toString(lsaParameters.numberOfTopics));
    } else if (ldaParameters.enabled) {
        velk::reports::start_section section("Latent Dirichlet Allocation", stream);
        topicParagraph(stream,
                       "Latent Dirichlet Allocation (LDA) is a topic modeling algorithm that, given a corpus of "
                       "documents, groups the concepts in these documents into topics. Each document is treated as "
                       "a mixture of topics. All the concepts in the corpus are assigned a probabilistic likelihood "
                       "that they belong to a topic.");
        stream.columns("20 20");
        stream << std::string("Number of topics to find") << ldaParameters.numberOfTopics;
        stream.endOfLine();
        stream << std::string("Iterations") << ldaParameters.iterations;
        stream.endOfLine();
        if (ldaParameters.stepSize != 0) {
            stream << std::string("Step-size") << ldaParameters.stepSize;
            stream.endOfLine();
        }
        stream << std::string("Alpha") << ldaParameters.alpha;
        stream.endOfLine();
        stream << std::string("Beta") << ldaParameters.beta;
        stream.endOfLine();
        stream.clearColumns();
        stream.endOfLine();
        topicParagraph(stream, "The computed likelihood is: " + kvr::util::toString(lda.likelihood));
    } else {
        topicParagraph(stream, "No algorithm was selected to compute; there is no output to report.");
        return;
    }

    {
        velk::reports::start_section section("Concept x Document Frequency Data", stream);
        if (graphMode()) {
            topicParagraph(stream, "The data from the network '" + std::string(conceptTextGraph.id) +
                                       "' will be used to provide concepts, documents, and frequencies.");
            topicParagraph(stream, std::string(getExtractConceptNodesetId().id) + " are concepts.");
            topicParagraph(stream, std::string(getExtractDocumentNodesetId().id) + " are documents.");
        } else {
            topicParagraph(stream,
                           "The input meta-networks are interpreted as a collection of documents (one document per "
                           "meta-network). Each node is interpeted as a concept in the document. The frequency of "
                           "each concept is the value of its frequency attribute. In the case a node has no "
                           "frequency attribute, then its frequency is one.");
        }
        stream.endOfLine();
    }
    {
        velk::reports::start_section section("Topic Membership Reporting", stream);
        if (topicMemberCount != 0)
            topicParagraph(stream, "Only the top " + kvr::util::toString(topicMemberCount) +
                                       " ranked document and topic members of each topic are reported.");
        else
            topicParagraph(stream, "All concept and document members of each topic are reported.");
        topicParagraph(stream,
                       "The values of the membership (e.g. the probabilities in the case of LDA) can be obtained "
                       "using the meta-network output.");
        stream.endOfLine();
    }

    if (lsaParameters.enabled)
        printRankedTopicTables(lsa.topicByConcept, lsa.documentByTopic, stream);
    else
        printRankedTopicTables(lda.topicByConcept, lda.documentByTopic, stream);
}

void CReportTopicAnalysis::printRankedTopicTables(const DenseMatrixT<double>& topicByConcept,
                                                  const DenseMatrixT<double>& documentByTopic, OutStream& stream)
{
    const int topics = documentByTopic.cols();
    if (topics == 0) return;
    velk::Measure request;
    request.id = "topicMembership";
    const MeasureKey key(request);
    CNetCache cache(measureScript, outputNetwork);
    for (int topic = 0; topic < topics; ++topic) {
        const std::string title = "Topic " + kvr::util::toString(topic + 1);

        MeasureValue concepts(velk::semantic::CONCEPT_NODESET_ID);
        velk::reports::topic_analysis::getRowValues(topicByConcept, topic, concepts);
        printRankedMeasure(title + " - Most Strongly Associated Concepts",
                           "This shows the concepts ranked by their association to the topic.", true, true, cache,
                           concepts, key, stream);
        stream.decrementIndent(1);

        MeasureValue documents(velk::semantic::TEXT_NODESET_ID);
        velk::reports::topic_analysis::getColumnValues(documentByTopic, topic, documents);
        printRankedMeasure(title + " - Most Strongly Associated Documents",
                           "This shows the documents ranked by their association to the topic.", true, true, cache,
                           documents, key, stream);
        stream.decrementIndent(1);
    }
}

void CReportTopicAnalysis::returnNetworks()
{
    if (returnMetaNetwork == 0) return;
    if (lsaParameters.enabled) {
        Network network;
        createReturnMetaNetwork(lsa, "LSA Result", network);
        addOutputNetwork(network);
    }
    if (ldaParameters.enabled) {
        Network network;
        createReturnMetaNetwork(lda, "LDA Result", network);
        addOutputNetwork(network);
    }
}

template <class A>
void CReportTopicAnalysis::createReturnMetaNetwork(const A& algorithm, const std::string& name, Network& network)
{
    network.id = name;
    kvr::text_analysis::OutputNetworkGenerator<Graph, A> generator(network);
    generator.initialize(data, algorithm);
    if (!graphMode()) generator.conceptDocumentGraph->setEdges(static_cast<const SparseMatrixT<float>&>(data.matrix));
    if (returnMetaNetwork == 1) {
        generator.createTopicByConcept(algorithm.topicByConcept, topicMemberCount);
        generator.createDocumentByTopic(algorithm.documentByTopic, topicMemberCount);
        generator.trimConcepts();
        generator.trimDocuments();
    } else if (returnMetaNetwork == 2) {
        generator.createTopicByConcept(algorithm.topicByConcept, 0);
        generator.createDocumentByTopic(algorithm.documentByTopic, 0);
    }
    if (graphMode()) generator.trimConceptByDocument();
}

template void CReportTopicAnalysis::createReturnMetaNetwork(const CReportTopicAnalysis::Lsa&, const std::string&,
                                                            Network&);
template void CReportTopicAnalysis::createReturnMetaNetwork(const CReportTopicAnalysis::Lda&, const std::string&,
                                                            Network&);
