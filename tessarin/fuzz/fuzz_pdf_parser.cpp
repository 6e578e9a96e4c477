// libFuzzer target: any bytes as a PDF file (cross-reference tables and
// streams, object and stream lengths, filters, fonts, content streams), read
// the way a run reads an input file. Reading may fail with the program's own
// exceptions, never crash, hang, read out of bounds or allocate without
// bound (run with -malloc_limit_mb).
#include <podofo/podofo.h>

#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        PoDoFo::PdfError::EnableLogging(false);
        PoDoFo::PdfError::EnableDebug(false);
        return true;
    }();
    (void)quiet;
    halvorn::fuzz::ReadInputFile(halvorn::fuzz::WriteInput(data, size, ".pdf"));
    return 0;
}
