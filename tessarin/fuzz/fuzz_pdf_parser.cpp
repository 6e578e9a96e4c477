// libFuzzer target: any bytes as a PDF file (cross-reference tables and
// streams, object and stream lengths, filters, fonts, content streams), read
// the way a run reads an input file. Reading may fail with the program's own
// exceptions, never crash, hang, read out of bounds or allocate without
// bound (run with -malloc_limit_mb). Streams decode to at most 1 MiB here,
// so an input that inflates past the bound stays fast to run.
#include <podofo/podofo.h>

#include <cstdint>

#include "fuzz_support.h"
#include "tessarin/inputs/pdf/ts_pdf_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        PoDoFo::PdfError::EnableLogging(false);
        PoDoFo::PdfError::EnableDebug(false);
        halvorn::TS_PDFParser::_max_decoded = std::size_t(1) << 20;
        return true;
    }();
    (void)quiet;
    halvorn::fuzz::ReadInputFile(halvorn::fuzz::WriteInput(data, size, ".pdf"));
    return 0;
}
