#pragma once
// Key completion of the signed-graph measures ("politicalIndependenceIndex"
// and every id containing "pnCentrality"): one key per signed-graph triple of
// the measure cache that names graphs of the network and fits the triple the
// request names through its parameters "positive", "negative" and
// "positiveNegative".

#include <vector>

#include "velk/completion/measure_key_completer.h"

namespace positive_negative {

// Clears `out` and writes the complete keys into it. The keys hold the
// request's id, the first graph matching each of the triple's names
// (combined, positive, negative) and the triple's names as parameters;
// nothing else of the request is carried over.
template <class M>
void getPositiveNegativeInputs(
    M& matcher, const measure_key_completer::PositiveNegativeGraphIdsVec& positiveNegativeGraphIds,
    const MeasureKey& key, std::vector<MeasureKey>& out);

}  // namespace positive_negative
