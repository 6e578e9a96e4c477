#pragma once
// Parses XML text for tests and gives the message chain of a kvr_exception.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "kelvra/kvr_exception.h"

namespace velk_test {

inline std::unique_ptr<TiXmlDocument> parseXml(const std::string& text)
{
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(text.c_str());
    EXPECT_FALSE(document->Error()) << document->ErrorDesc() << "\n" << text;
    return document;
}

// The outermost message followed by every context line, joined by " | ".
inline std::string messages(const kvr_exception& e)
{
    std::string text = e.what();
    for (const auto& line : e.context()) text += " | " + line;
    return text;
}

}  // namespace velk_test
