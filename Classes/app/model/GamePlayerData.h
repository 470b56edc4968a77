// Per-player save: the name-changed flag and the features whose unlock was already shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/base/Ref.h"

class GamePlayerData : public eng::Ref {
  public:
    static GamePlayerData* create();

    // Features that open from the start or are not tracked: an open level below 2, an id above 49.
    static bool isTracked(unsigned viewId);

    bool isViewOpen(unsigned viewId) const;
    // False for an untracked feature; otherwise records it (writing the file when it is new) and
    // answers true.
    bool openView(unsigned viewId);

    bool m_bNameChanged = false;
    unsigned char m_reserved[4] = {1, 0, 0, 0};
    bool m_bListInit = false;
    std::vector<uint32_t> m_openViews;

  protected:
    GamePlayerData() = default;
};
