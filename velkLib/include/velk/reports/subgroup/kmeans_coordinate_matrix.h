#pragma once
// The node-by-feature matrix that the sub-group report's k-means and
// spectral runs cluster: rows are nodes; columns are node attributes, then
// node measures (each min-max scaled), then, on request, the meta-matrix's
// own columns. Besides the dense values it remembers what each column
// stands for.
//
// K-means, the Euclidean distance functor and appendColumnNormalized are
// compiled over this class here.

#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"

namespace velk {
namespace reports {
namespace subgroup {

class KMeansCoordinateMatrix : public CDenseGraphT<float, float> {
public:
    // An empty dense graph, empty column lists, no column nodes.
    KMeansCoordinateMatrix();
    KMeansCoordinateMatrix(const KMeansCoordinateMatrix&) = default;
    KMeansCoordinateMatrix& operator=(const KMeansCoordinateMatrix&) = default;
    KMeansCoordinateMatrix(KMeansCoordinateMatrix&&) = default;
    KMeansCoordinateMatrix& operator=(KMeansCoordinateMatrix&&) = default;
    ~KMeansCoordinateMatrix() override;

    // The values min-max scaled as a new column (a matrix without rows gets
    // one row per value first), then `id` as its attribute.
    void appendAttributeColumn(const kvr::string_lowercase& id, const std::vector<float>& values);
    // The same for a measure column, recording a copy of the key.
    void appendMeasureColumn(const MeasureKey& key, const std::vector<float>& values);
    // The matrix's columns, unscaled, after the present ones; columnNodes
    // becomes its column nodes. Throws when the row counts differ.
    void appendNetworkColumns(
        const kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >& matrix);

    // CSV rows: the column titles ("Attribute::<id>", "Measure::<id
    // string>", then the column nodes' names or "Network-Column::<k>"),
    // then every row's values.
    void print(velk::utils::OutStream& stream) const;

    std::vector<kvr::string_lowercase> attributeColumns;  // attribute id of each attribute column
    std::vector<MeasureKey> measureColumns;               // concrete key of each measure column
    CNodeSet columnNodes;                                 // the nodes the network columns stand for
};

}  // namespace subgroup
}  // namespace reports
}  // namespace velk
