// One round of a sweep as the results popup shows it: the items won, experience and gold.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Vector.h"

class PopBox;
namespace tw {
namespace Kro {
class KroPveMopUpItem;
}
}  // namespace tw

class SaoDangData : public eng::Ref {
  public:
    // The round's rewards that give an item (the others are left out).
    static SaoDangData* create(const tw::Kro::KroPveMopUpItem& round);

    std::vector<tw::Ref<ItemValue>> m_rewards;
    uint32_t m_exp = 0;
    uint32_t m_gold = 0;

    // The sweep-results popup, installed by the battle's popups (null: none is shown).
    using ResultsPopup = std::function<PopBox*(const eng::Vector<SaoDangData*>& results)>;
    static ResultsPopup& resultsPopup();

  private:
    SaoDangData() = default;
};
