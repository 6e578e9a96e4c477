// Precompiled once for the text program's library: ICU's UnicodeString,
// which nine in ten of its files include (directly or through its headers),
// the standard headers that more than half include, and the string, base
// and exception headers that most of them include.
#pragma once

#include <unicode/unistr.h>

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_ustring.h"
