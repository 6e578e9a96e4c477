#pragma once
// Reading and writing a test's files whole, shared by the test helpers that
// read outputs and write fixtures, scratch files and Python scripts.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace test_support {

// The bytes of the file; "" when it cannot be read.
inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes `text` to `path`, or throws "cannot write <path>: <reason>". A write
// that fails (a full disk) must not pass unnoticed: a short fixture reads as
// a wrong result, and an empty Python script runs with status 0 and prints
// nothing, so a comparison against its output has nothing to compare.
inline void writeWholeFile(const std::string& path, const std::string& text)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        const int error = errno;
        throw std::runtime_error("cannot write " + path + (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
    }
}

}  // namespace test_support
