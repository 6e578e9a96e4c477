#include "hv_utils/hv_guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <random>

namespace halvorn {

namespace {

// Fills the bytes from the operating system's random source; falls back to
// std::random_device should the system call be unavailable, so that making
// an identifier never fails.
void RandomBytes(unsigned char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::getrandom(out + done, count - done, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (done < count) {
        std::random_device device;
        for (; done < count; ++done) out[done] = static_cast<unsigned char>(device() & 0xFF);
    }
}

}  // namespace

HV_GUID::HV_GUID() {
    unsigned char bytes[16];
    RandomBytes(bytes, sizeof bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    _guid = HV_String(text);
}

}  // namespace halvorn
