#include "tessarin/inputs/pdf/ts_pdf_repair.h"

// qpdf's headers without its old PointerHolder type.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "hv_utils/hv_logger.h"

namespace halvorn {

namespace {

// qpdf's warnings logged for one file; a badly broken file can give one
// per object.
constexpr std::size_t kLoggedWarnings = 20;

void LogWarnings(QPDF& pdf, const std::string& name) {
    const std::size_t count = pdf.numWarnings();
    if (count == 0) return;
    HV_LogLine log;
    std::size_t logged = 0;
    for (const QPDFExc& warning : pdf.getWarnings()) {
        if (logged++ == kLoggedWarnings) break;
        log << "qpdf, repairing " << name << ": " << warning.what() << std::endl;
    }
    if (count > kLoggedWarnings)
        log << "qpdf, repairing " << name << ": " << count - kLoggedWarnings << " more warnings" << std::endl;
}

}  // namespace

bool TS_PDFRebuild(std::string_view file, const std::string& name, std::string& copy, std::string& error) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        try {
            // An empty user password, as the PDF library opens the file.
            pdf.processMemoryFile(name.c_str(), file.data(), file.size(), "");
            QPDFWriter writer(pdf);
            writer.setOutputMemory();
            // Object streams stay as they are, and no stream is decoded or
            // compressed again: qpdf's default would inflate every Flate
            // stream to recompress it.
            writer.setObjectStreamMode(qpdf_o_preserve);
            writer.setCompressStreams(false);
            writer.setDecodeLevel(qpdf_dl_none);
            writer.write();
            const std::unique_ptr<Buffer> buffer(writer.getBuffer());
            copy.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        } catch (...) {
            LogWarnings(pdf, name);
            throw;
        }
        LogWarnings(pdf, name);
        return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "an unknown error";
    }
    copy.clear();
    return false;
}

}  // namespace halvorn
