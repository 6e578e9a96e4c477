// Precompiled once for the JNI bridge: the JNI header and the standard
// headers that more than half of its files include, the bridge's common
// helpers, and the graph library's network model that most of them
// marshal.
#pragma once

#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "velkJni/jni_wrappers.h"
#include "velkJni/jnicommon.h"
