/*
 * Accepts a measure key when the held script counts it as its own, whatever the output level.
 */
#include "velk/netcache/accept_velk_script_keys.h"

#include "velk/script/velk_script.h"

namespace velk {
namespace netcache {

bool AcceptVelkScriptKeys::acceptMeasure(const MeasureKey& key, const velk::Measure::OutputLevel&) const
{
    return velk::script::isScriptMeasure(script, key);
}

}  // namespace netcache
}  // namespace velk
