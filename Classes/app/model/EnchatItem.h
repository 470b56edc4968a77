// One upgrade material chosen by the smithy or the hero screens: what it is, how many pieces
// go in, and the experience one piece gives. A list of them is the body of an equipment
// upgrade or of a hero experience feed.
#pragma once

#include <cstdint>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Vector.h"

class EnchatItem : public eng::Ref {
  public:
    // A new entry in the release pool.
    static EnchatItem* create(uint32_t itemId, uint32_t mainType, uint32_t count, uint32_t exp);
    ~EnchatItem() override {}

    uint32_t m_itemId = 0;
    uint32_t m_mainType = 0;  // the item's main type (tw::Kro::KroPlayerItemType)
    uint32_t m_count = 0;     // pieces chosen; 0 is sent as it is
    uint32_t m_exp = 0;       // experience of one piece; the network side does not read it

  protected:
    EnchatItem() = default;
};

using EnchatItemList = eng::Vector<EnchatItem*>;
