#pragma once
// A measure filter that keeps the keys an analysis script asks for.

#include "velk/netcache/net_cache.h"

class CVelkScript;

namespace velk {
namespace netcache {

class AcceptVelkScriptKeys : public IAcceptMeasure {
public:
    explicit AcceptVelkScriptKeys(const CVelkScript& script) : script(script) {}

    // velk::script::isScriptMeasure; the level does not matter.
    bool acceptMeasure(const MeasureKey& key, const velk::Measure::OutputLevel& level) const override;

private:
    const CVelkScript& script;
};

}  // namespace netcache
}  // namespace velk
