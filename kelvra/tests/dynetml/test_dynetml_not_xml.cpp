// A file without any XML element is refused by the DyNetML load instead of
// reading as an empty network; an empty root element still loads.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

TEST(DynetmlLoad, TextWithoutElementsIsRefused)
{
    for (const std::string& text : {std::string("not xml at all\n"), std::string()}) {
        const std::string path = writeFile("velk_not_xml.txt", text);
        Net net;
        try {
            net.load(path, kvr::DYNETML);
            FAIL() << "loaded: " << text;
        } catch (const kvr_exception& e) {
            EXPECT_EQ(std::string(e.what()), "The file is not a DyNetML file: " + path);
        }
    }
    Net empty;
    empty.load(writeFile("velk_empty_root.xml", "<?xml version=\"1.0\"?>\n<DynamicNetwork/>\n"), kvr::DYNETML);
    EXPECT_TRUE(empty.nodeSets.empty());
}
