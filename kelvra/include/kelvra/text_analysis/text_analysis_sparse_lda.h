#pragma once
// LDA topics of concept-by-document data through the sparse Gibbs sampler
// of kelvra/lda: the frequencies become a bag-of-words corpus (word c is
// concept c), the sweeps report progress and can be cancelled, and the
// trained distributions are copied into the same shapes as the LSA results.

#include "kelvra/lda/dataset.h"
#include "kelvra/lda/model.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/progress.h"
#include "kelvra/text_analysis/text_analysis.h"

namespace kvr {
namespace text_analysis {

template <class G>
class SparseLDA : public kvr::Progressable {
public:
    SparseLDA() = default;
    ~SparseLDA() override = default;

    // Trains `iterations` sweeps with the given options (passed through to
    // the sampler unchanged) and fills the results. A cancelled run keeps
    // the state after the last completed sweep. A negative topic count
    // throws a kvr_exception before anything is computed.
    void run(const ConceptByDocumentDataT<G>& data, int topics, int iterations, double alpha, double beta);
    // n documents over m words: each stored entry (c, d) appends c to
    // document d as often as its frequency truncated toward zero, concepts
    // in increasing order; entries below 1 add nothing.
    void createDataset(const ConceptByDocumentDataT<G>& data, kvr::lda::dataset& corpus);

    DenseMatrixT<double> documentByTopic;  // n x topics: theta
    DenseMatrixT<double> topicByConcept;   // topics x m: phi
    double likelihood = 0.0;               // per-word log-likelihood
    int percent = 0;                       // the last sweep's progress percentage

protected:
    // Called with the new sampler before its initial topics are drawn;
    // nothing by default. Tests set the sampler's generator state here.
    virtual void prepareModel(kvr::lda::model&) {}
};

}  // namespace text_analysis
}  // namespace kvr
