/*
 * Builds and throws the kvr_exception for a failed container access, so neither helper returns to
 * its caller.
 */
#include "kelvra/containers.h"

#include <string>

namespace kvr {
namespace detail {

void throwMapMissingValue()
{
    throw kvr_exception("Map does not contain the value.");
}

void throwPointerVecRange(int index)
{
    throw kvr_exception("PointerVec index out of range: " + std::to_string(index));
}

}  // namespace detail
}  // namespace kvr
