// Precompiled once for the graph library: the standard headers that more
// than half of its files include (directly or through its headers), and
// the graph model and exception headers that most of them include. These
// are stable headers; what changes often stays out, so that an edit does
// not rebuild every file.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
