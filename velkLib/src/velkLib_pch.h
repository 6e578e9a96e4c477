// Precompiled once for the analysis library: TinyXML and the standard
// headers that more than half of its files include (directly or through
// the engine's headers), and the graph library's network model,
// meta-network helpers and measure declarations that over three quarters
// of them include. Headers that change often stay out, so that an edit
// does not rebuild every file.
#pragma once

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/measure_computer.h"
