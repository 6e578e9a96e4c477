#ifndef TESSARIN_TS_EXCEPTION_H
#define TESSARIN_TS_EXCEPTION_H

#include "hv_utils/hv_exception.h"

namespace halvorn {

// The error of the program's own classes: an HV_Exception whose description
// and formatted description start with "<TESSARIN ERROR>:".
//   throw TS_Exception(__LINE__, __FILE__, "%s could not be read\n", path.c_str());
class TS_Exception : public HV_Exception {
public:
    TS_Exception(unsigned line, const char* file, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    TS_Exception(const TS_Exception& other) = default;
    ~TS_Exception() override = default;
};

}  // namespace halvorn

#endif
