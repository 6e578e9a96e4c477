/*
 * Gives a page one document head: the first document title after open() is written as the head,
 * and later ones become level 1 titles in the body.
 */
#include "velk/reports/framework/report_page_stream.h"

namespace velk {
namespace reports {

void ReportPageStream::open()
{
    // Reset on each open, so that a reopened stream writes a head again.
    headWritten = false;
    OutHtmlStream::open();
}

void ReportPageStream::printDocumentTitle(const DocumentTitle& documentTitle)
{
    if (headWritten) {
        printTitle(Title(documentTitle.text, 1));
        return;
    }
    headWritten = true;
    OutHtmlStream::printDocumentTitle(documentTitle);
}

}  // namespace reports
}  // namespace velk
