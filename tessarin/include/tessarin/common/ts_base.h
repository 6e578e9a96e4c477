#ifndef TESSARIN_TS_BASE_H
#define TESSARIN_TS_BASE_H

#include "hv_utils/hv_base.h"

namespace halvorn {

// Empty polymorphic root of the text program's model classes.
class TS_Base : public HV_Base {
public:
    ~TS_Base() override = default;
};

}  // namespace halvorn

#endif
