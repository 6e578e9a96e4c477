#pragma once
// What reports share around topic models: the settings of one topic
// algorithm as a script element gives them, and two printers that summarise
// a topic-by-concept matrix (rows topics, columns indices into a name list);
// and the moves of matrix rows and columns into measure values and of node
// sets into networks.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"

class TiXmlElement;
class MeasureValue;
template <class E>
class DenseMatrixT;

namespace velk {
namespace utils {
class OutStream;
}

namespace reports {
namespace topic_analysis {

// The owner gives the initial values; a present element sets every field,
// a missing attribute reading as 0.
class AlgorithmParameters {
public:
    AlgorithmParameters() = default;
    AlgorithmParameters(bool enabled_, int numberOfTopics_, int iterations_, int stepSize_, float alpha_,
                        float beta_)
        : enabled(enabled_),
          numberOfTopics(numberOfTopics_),
          iterations(iterations_),
          stepSize(stepSize_),
          alpha(alpha_),
          beta(beta_)
    {
    }

    // enabled = whether the element exists; with an element, the five
    // numbers from its attributes (absent ones 0).
    void parse(const TiXmlElement* element);

    bool enabled = false;
    int numberOfTopics = 0;
    int iterations = 0;
    int stepSize = 0;
    float alpha = 0;
    float beta = 0;
};

// Per topic its top-ranked concept (at most one; of equal values the lower
// column) and that value; a topic without non-zero entries shows only its
// number. Instance: DenseMatrixT<double>.
template <class M>
void printMaximumConceptPerTopic(const M& matrix, const std::string& title,
                                 const std::vector<std::string>& names, velk::utils::OutStream& stream);

// Per topic its `count` largest non-zero concepts, greatest first, and their
// mean value (accumulated in single precision). Nothing for count 0.
// Instance: DenseMatrixT<double>.
template <class M>
void printPrimaryConceptsPerTopic(const M& matrix, const std::string& title,
                                  const std::vector<std::string>& names, int count,
                                  velk::utils::OutStream& stream);

using TopicNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// Replaces the network's node set of that id (if any) by one with a node per
// name, node i named names[i].
void addNodeset(TopicNetwork& network, const kvr::NodeSetID& id, const std::vector<std::string>& names);
// The same with the node ids of `source` in node order (no attributes);
// returns the node count.
int copyNodeset(TopicNetwork& network, const kvr::NodeSetID& id, const CNodeSet& source);

// The value's node vector becomes the matrix row (resp. column), each
// element rounded to float.
void getRowValues(const DenseMatrixT<double>& matrix, int row, MeasureValue& value);
void getColumnValues(const DenseMatrixT<double>& matrix, int column, MeasureValue& value);

}  // namespace topic_analysis
}  // namespace reports
}  // namespace velk
