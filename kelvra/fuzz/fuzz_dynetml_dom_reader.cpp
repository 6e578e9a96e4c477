// libFuzzer target of the DyNetML reader over TinyXML elements: any document
// (checked for depth, then parsed) must give meta-networks or a
// kvr_exception, never a crash, a hang or another exception.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "kelvra/dynetml/dynetml_dom_reader.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/xml/nesting_depth.h"

using DenseNetwork = CNetworkT<CDenseGraphT<float, float> >;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    try {
        kvr::xml::parseDocument(document, input, "fuzz");
    } catch (const kvr_exception&) {
        return 0;
    }
    const TiXmlElement* first = CDynetmlDomReaderT<DenseNetwork>::getFirstMetaMatrix(document);
    if (first == nullptr) first = document.RootElement();
    CDynetmlDomReaderT<DenseNetwork> reader;
    const TiXmlElement* copy = reader.append(first);
    DenseNetwork network;
    try {
        for (const TiXmlElement* at = reader.getNext(nullptr, network); at != nullptr && copy != nullptr;
             at = reader.getNext(at, network)) {
        }
    } catch (const kvr_exception&) {
    }
    return 0;
}
