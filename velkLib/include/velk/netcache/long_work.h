#pragma once
// Where a long piece of work (a shortest-path pass over every node) tells how
// far it is: kvr::TimedProgress's lines ("Centrality, Betweenness: 5200 of
// 23177 nodes", not before its delay, at most once per interval) reach a
// console listener as status lines, which leave the listener's own counts
// (of keys, of networks, of steps) as they are. Told from the listener's
// thread only.

#include <string>

#include "kelvra/progress.h"

namespace velk {

// A console listener seen as the listener of one long piece of work.
class LongWorkLines : public kvr::ProgressListener {
public:
    // Not owned; null: nobody listens.
    explicit LongWorkLines(CProgress* progress_) : progress(progress_) {}

    bool isCancelled() override { return progress != nullptr && progress->isCancelled(); }
    void update(const std::string& message, int) override
    {
        if (progress != nullptr) progress->status(message);
    }
    // This adapter, or null without a console listener, so that a pass
    // nobody hears is not watched at all.
    kvr::ProgressListener* listener() { return progress == nullptr ? nullptr : this; }

private:
    CProgress* progress;
};

// Who hears a long pass, under which name and timing.
using LongWork = kvr::PassProgress;

}  // namespace velk
