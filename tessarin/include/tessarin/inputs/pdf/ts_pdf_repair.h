// Damaged PDF files rebuilt in memory by qpdf, which recovers files whose
// cross-reference table, trailer or object offsets are broken, and streams
// whose /Length lies, the way common viewers do. The copy is written with
// the file's object streams kept, no stream decoded or compressed (so a
// compressed bomb stays as small as it came), and the file's encryption as
// it was; qpdf's warnings go to the log.
#ifndef TESSARIN_TS_PDF_REPAIR_H
#define TESSARIN_TS_PDF_REPAIR_H

#include <string>
#include <string_view>

namespace halvorn {

// Rebuilds `file` into `copy`; false, with qpdf's reason in `error`, when
// qpdf cannot recover it. `name` names the file in log lines.
bool TS_PDFRebuild(std::string_view file, const std::string& name, std::string& copy, std::string& error);

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_REPAIR_H
