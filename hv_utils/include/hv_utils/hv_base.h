#ifndef HV_UTILS_HV_BASE_H
#define HV_UTILS_HV_BASE_H

namespace halvorn {

// Empty polymorphic root of the utility classes.
class HV_Base {
public:
    virtual ~HV_Base() = default;
};

}  // namespace halvorn

#endif
