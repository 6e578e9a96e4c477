#pragma once
// Identifiers of the graphs that socio-cultural map output adds beside the
// observed frequencies.

#include "kelvra/identifiers.h"

namespace kvr {
namespace graphalgs {
namespace scm {

struct GraphName {
    // The model's expected frequencies.
    static inline const kvr::string_lowercase FittedFrequency{"Frequencies-Fitted"};
};

}  // namespace scm
}  // namespace graphalgs
}  // namespace kvr
