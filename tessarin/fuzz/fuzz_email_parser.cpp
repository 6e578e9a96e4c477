// libFuzzer target: any bytes as an e-mail message (headers, transfer
// encodings, charsets, nested multipart bodies), read the way a run reads an
// input file. Reading may fail with the program's own exceptions, never
// crash, hang or read out of bounds.
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    halvorn::fuzz::ReadInputFile(halvorn::fuzz::WriteInput(data, size, ".eml"));
    return 0;
}
