#include "velk/reports/topic_analysis/velkreports_topic_analysis.h"

#include <algorithm>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/measures/measure.h"

namespace velk {
namespace reports {
namespace topic_analysis {

void AlgorithmParameters::parse(const TiXmlElement* element)
{
    enabled = element != nullptr;
    if (element == nullptr) return;
    numberOfTopics = kvr::util::toInt(kvr::xml::Attribute(element, "numberOfTopics", false));
    iterations = kvr::util::toInt(kvr::xml::Attribute(element, "iterations", false));
    stepSize = kvr::util::toInt(kvr::xml::Attribute(element, "stepSize", false));
    alpha = static_cast<float>(kvr::util::toDouble(kvr::xml::Attribute(element, "alpha", false)));
    beta = static_cast<float>(kvr::util::toDouble(kvr::xml::Attribute(element, "beta", false)));
}

namespace {

void topicTableHeader(const std::string& title, const std::string& valueTitle, velk::utils::OutStream& stream)
{
    stream.columns("5 65 10");
    stream.printTitle(velk::utils::OutStream::Title("Topic"));
    stream.printTitle(velk::utils::OutStream::Title(title));
    stream.printTitle(velk::utils::OutStream::Title(valueTitle));
    stream.endOfLine();
}

}  // namespace

template <class M>
void printMaximumConceptPerTopic(const M& matrix, const std::string& title,
                                 const std::vector<std::string>& names, velk::utils::OutStream& stream)
{
    topicTableHeader(title, "Value", stream);
    for (int topic = 0; topic < matrix.rows(); ++topic) {
        stream << topic + 1;
        const std::vector<int> top = kvr::rank_edge::getTopRankedAlters(matrix, topic, 1);
        if (!top.empty()) {
            std::vector<std::string> chosen;
            for (int column : top) chosen.push_back(names.at(static_cast<std::size_t>(column)));
            std::sort(chosen.begin(), chosen.end());
            stream << velk::utils::createCommaSeparatedString(chosen.cbegin(), chosen.cend(), 10);
            stream << static_cast<double>(matrix(topic, top.front()));
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}

template <class M>
void printPrimaryConceptsPerTopic(const M& matrix, const std::string& title,
                                  const std::vector<std::string>& names, int count,
                                  velk::utils::OutStream& stream)
{
    if (count <= 0) return;
    topicTableHeader(title, "Avg Value", stream);
    for (int topic = 0; topic < matrix.rows(); ++topic) {
        stream << topic + 1;
        const std::vector<int> top = kvr::rank_edge::getTopRankedAlters(matrix, topic, count);
        if (!top.empty()) {
            std::vector<std::string> chosen;
            float sum = 0;
            for (int column : top) {
                chosen.push_back(names.at(static_cast<std::size_t>(column)));
                sum = static_cast<float>(sum + static_cast<double>(matrix(topic, column)));
            }
            stream << velk::utils::createCommaSeparatedString(chosen.cbegin(), chosen.cend(), 10);
            stream << sum / static_cast<float>(top.size());
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}

void addNodeset(TopicNetwork& network, const kvr::NodeSetID& id, const std::vector<std::string>& names)
{
    network.removeNodeSet(network.getNodeSet(id, false));
    CNodeSet nodes(id, static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) nodes.setNodeId(static_cast<int>(i), names[i]);
    network.addNodeSet(nodes);
}

int copyNodeset(TopicNetwork& network, const kvr::NodeSetID& id, const CNodeSet& source)
{
    const std::vector<std::string> names(source.nodeIds.begin(), source.nodeIds.end());
    addNodeset(network, id, names);
    return static_cast<int>(names.size());
}

void getRowValues(const DenseMatrixT<double>& matrix, int row, MeasureValue& value)
{
    value.nodeLevel.resize(static_cast<std::size_t>(matrix.cols()));
    for (int i = 0; i < matrix.cols(); ++i) value.nodeLevel[static_cast<std::size_t>(i)] = static_cast<float>(matrix(row, i));
}

void getColumnValues(const DenseMatrixT<double>& matrix, int column, MeasureValue& value)
{
    value.nodeLevel.resize(static_cast<std::size_t>(matrix.rows()));
    for (int i = 0; i < matrix.rows(); ++i)
        value.nodeLevel[static_cast<std::size_t>(i)] = static_cast<float>(matrix(i, column));
}

template void printMaximumConceptPerTopic(const DenseMatrixT<double>&, const std::string&,
                                          const std::vector<std::string>&, velk::utils::OutStream&);
template void printPrimaryConceptsPerTopic(const DenseMatrixT<double>&, const std::string&,
                                           const std::vector<std::string>&, int, velk::utils::OutStream&);

}  // namespace topic_analysis
}  // namespace reports
}  // namespace velk
