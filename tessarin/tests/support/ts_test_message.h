// The formatted text of the exception a call throws, or "" when it throws none.
#ifndef TESSARIN_TESTS_TS_TEST_MESSAGE_H
#define TESSARIN_TESTS_TS_TEST_MESSAGE_H

#include <functional>
#include <string>

#include "hv_utils/hv_exception.h"

namespace halvorn {
namespace test {

inline std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const HV_Exception& e) {
        return e.FormattedDescription();
    }
    return "";
}

}  // namespace test
}  // namespace halvorn

#endif
