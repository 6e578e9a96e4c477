#pragma once
// The HTML stream of one report page. The page head (title, style sheets and
// the scripts every page loads) is written with the page's first document
// title only; a later document title in the same page (a second network's
// body, say) is a heading. A second head would load Chart.js again, which
// empties its registry of the charts drawn before it.

#include <ostream>

#include "kelvra/streams/out_html_stream.h"

namespace velk {
namespace reports {

class ReportPageStream : public utils::OutHtmlStream {
public:
    explicit ReportPageStream(std::ostream& stream) : OutHtmlStream(stream) {}

    // Starts a new page: the next document title writes its head.
    void open() override;
    void printDocumentTitle(const DocumentTitle& documentTitle) override;

private:
    bool headWritten = false;
};

}  // namespace reports
}  // namespace velk
