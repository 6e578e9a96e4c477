#ifndef HV_UTILS_HV_GUID_H
#define HV_UTILS_HV_GUID_H

#include "hv_utils/hv_base.h"
#include "hv_utils/hv_string.h"

namespace halvorn {

// A random (version 4) UUID made at construction, kept in its 36-character
// text form with lower-case hexadecimal digits.
class HV_GUID : public HV_Base {
public:
    HV_GUID();

    const HV_String& Text() const { return _guid; }

private:
    HV_String _guid;
};

}  // namespace halvorn

#endif
