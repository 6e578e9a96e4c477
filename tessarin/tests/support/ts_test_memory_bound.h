// Runs the text program under a memory bound, so that a test can show an
// input stays within it: in a sanitizer build through AddressSanitizer's
// resident-memory limit (its shadow memory would fail an address-space
// limit; the run then ends with 99), otherwise with an address-space limit.
#ifndef TESSARIN_TS_TEST_MEMORY_BOUND_H
#define TESSARIN_TS_TEST_MEMORY_BOUND_H

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support/process_runner.h"

namespace halvorn::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// `program` with `arguments` in `folder`, its resident memory bound to
// `residentMiB` under the sanitizer, its address space to `addressMiB`
// otherwise.
inline test_support::ProcessSpec MemoryBounded(const std::string& program, const std::vector<std::string>& arguments,
                                               const std::string& folder, int residentMiB, int addressMiB) {
    std::vector<std::string> words;
    if (kAddressSanitizer) {
        const char* inherited = std::getenv("ASAN_OPTIONS");
        std::string options = inherited != nullptr ? std::string(inherited) + ":" : "";
        options += "hard_rss_limit_mb=" + std::to_string(residentMiB) + ":exitcode=99";
        words = {"ASAN_OPTIONS=" + options, program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return {"/usr/bin/env", words, folder};
    }
    words = {"-c", "ulimit -v " + std::to_string(addressMiB * 1024) + " && exec \"$0\" \"$@\"", program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return {"/bin/sh", words, folder};
}

}  // namespace halvorn::test

#endif  // TESSARIN_TS_TEST_MEMORY_BOUND_H
