// The player's ten on/off settings; all on from construction.
#pragma once

#include "platform/engine/base/Ref.h"

class SettingData : public eng::Ref {
  public:
    static SettingData* create();

    bool m_bSound = true;       // sound effects
    bool m_bMusic = true;       // background music
    bool m_bAward12 = true;     // meal notification at 12:00 ("award12")
    bool m_bAward18 = true;     // ... 18:00 ("award18")
    bool m_bAward21 = true;     // ... 21:00 ("award21")
    bool m_bStore9 = true;      // shop-refresh notification at 9:00 ("store9")
    bool m_bStore18 = true;     // ... 18:00 ("store18"); not in the file, follows store9
    bool m_bStore21 = true;     // ... 21:00 ("store21"); not in the file, follows store9
    bool m_bEnergyFull = true;  // energy-full notification
    bool m_bReserved = true;    // kept in the file, read by nothing

  protected:
    SettingData() = default;
};
