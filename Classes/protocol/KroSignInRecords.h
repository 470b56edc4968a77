// The monthly sign-in calendar as the server sends it.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {

// One calendar day.
class KroGetSignInInfoOneDay : public tw::BaseRefObject {
  public:
    ~KroGetSignInInfoOneDay() override {}

    uint8_t vipLevel = 0;   // the VIP level that unlocks the day's second claim (0 = none)
    uint32_t dayState = 0;  // 0 not signed, 1 signed, 2 signed with the VIP double
    uint8_t dayFlag = 0;    // kept
    std::vector<KroMailAttachment> rewards;
};

// 46: the calendar.
class KroGetSignInInfoList : public KroEventT<KroNetworkServiceEvent::EventTypeGetSignInInfo> {
  public:
    uint16_t year = 0;
    uint8_t month = 0;                                  // shown by the sign-in view
    uint8_t signedCount = 0;                            // the current day of the sign-in month
    std::vector<tw::Ref<KroGetSignInInfoOneDay>> days;  // day 1 first
};

}  // namespace Kro
}  // namespace tw
