#include "tessarin/ts_engine.h"

#include "tessarin/ts_concept_stats.h"

namespace halvorn {

TS_Engine::~TS_Engine() {
    delete _concept_stats;
    _concept_stats = nullptr;
}

}  // namespace halvorn
