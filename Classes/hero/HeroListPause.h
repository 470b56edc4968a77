// What the hero detail popup asks of the list that opened it: to stop building rows while it
// stands (the list resumes on the closing notice), and the object that keeps the list alive.
#pragma once

#include "platform/engine/base/Ref.h"

class HeroListPause {
  public:
    virtual ~HeroListPause() {}
    virtual void setPauseRefreshList(bool paused) = 0;
    virtual eng::Ref* asRef() = 0;
};
