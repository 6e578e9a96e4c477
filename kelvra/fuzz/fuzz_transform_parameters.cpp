// libFuzzer target of the transform parameters read from an XML text: any
// input must end in parameters or a kvr_exception, never in a crash, a hang
// or another exception; a deep document is refused before it is parsed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/transform_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        CTransformParameters parameters(input);
    } catch (const kvr_exception&) {
    }
    return 0;
}
