/*
 * Keeps one process-wide watcher callback and passes guide notes to it, dropping them while none
 * is set.
 */
#include "Classes/guide/GuideWatch.h"

#include <utility>

namespace {
GuideWatch::Watcher& watcher() {
    static GuideWatch::Watcher w;
    return w;
}
}  // namespace

void GuideWatch::set(Watcher w) { watcher() = std::move(w); }

void GuideWatch::tell(const GuideNote& note) {
    if (watcher()) watcher()(note);
}

bool GuideWatch::watching() { return static_cast<bool>(watcher()); }
