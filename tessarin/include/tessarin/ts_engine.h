// The per-thread text engine: the context object that every stage of the
// per-text pipeline receives. Only the members the text model relies on are
// declared here so far; the thread, hand-over and pipeline stages join them.
#ifndef TESSARIN_TS_ENGINE_H
#define TESSARIN_TS_ENGINE_H

namespace halvorn {

class TS_ConceptStats;

class TS_Engine {
public:
    TS_Engine() = default;
    TS_Engine(const TS_Engine&) = delete;
    TS_Engine& operator=(const TS_Engine&) = delete;
    // Deletes the concept statistics it still holds.
    virtual ~TS_Engine();

    // The statistics of the text being processed; null before the first text
    // and after a reset.
    TS_ConceptStats* ConceptStats() { return _concept_stats; }
    const TS_ConceptStats* ConceptStats() const { return _concept_stats; }

    // Owned; made for each text by the sentiment stage, deleted on reset.
    TS_ConceptStats* _concept_stats = nullptr;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_ENGINE_H
