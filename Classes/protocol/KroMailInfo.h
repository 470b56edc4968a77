#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"

namespace tw {
namespace Kro {

class KroMailDetail;

// One mail summary of the mail list.
class KroMailInfo : public tw::BaseRefObject {
  public:
    KroMailInfo() = default;
    ~KroMailInfo() override;

    uint32_t mailId = 0;
    uint64_t time = 0;  // milliseconds
    tw::String title;
    tw::String sender;
    uint16_t mailType = 0;
    uint16_t icon = 0;
    uint16_t state = 0;             // 0 = unread
    tw::Ref<KroMailDetail> detail;  // null as received; attached once the mail is read
};

// A mail's content once read.
class KroMailDetail : public KroMailInfo {
  public:
    KroMailDetail() = default;
    ~KroMailDetail() override {}

    uint64_t refValue = 0;
    tw::String content;
    uint32_t amount1 = 0;
    uint32_t amount2 = 0;
    uint32_t amount3 = 0;
    std::vector<KroMailAttachment> attachments;
};

inline KroMailInfo::~KroMailInfo() {}

}  // namespace Kro
}  // namespace tw
