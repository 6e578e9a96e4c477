// The report stream's output of the QAP records: the record's own text
// output, written as one cell.

#include <sstream>

#include "kelvra/streams/out_stream.h"
#include "velk/qap/extractor.h"

namespace velk {
namespace utils {

OutStream& OutStream::operator<<(const velk::qap::Extractor& extractor)
{
    std::ostringstream text;
    text << extractor;
    return print(text.str());
}

OutStream& OutStream::operator<<(const velk::qap::NetworkIdentifier& network)
{
    std::ostringstream text;
    text << network;
    return print(text.str());
}

}  // namespace utils
}  // namespace velk
