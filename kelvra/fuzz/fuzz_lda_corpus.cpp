// libFuzzer target of the LDA corpus reader: any input must end in a corpus
// or a std::runtime_error, never in a crash, a hang or an allocation beyond
// the readers' memory bound.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kelvra/io/read_limits.h"
#include "kelvra/lda/dataset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A few bytes may declare millions of empty documents, each one object:
    // within a 256 MB bound that takes seconds under the sanitizers, past
    // the per-input time limit on a loaded machine. The smaller bound keeps
    // every input fast; the reader's checks are the same.
    kvr::graphparse::setReadAllocationLimit(std::uint64_t(16) << 20);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    kvr::lda::dataset corpus;
    try {
        corpus.read_bag_of_words(in);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
