// The results of a sweep (a cleared stage replayed without a battle, once or several times): one
// row per sweep with its experience, gold and rewards, revealed one after another, then a closing
// row. The close button is usable shortly after the first row, before the reveal ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng
namespace tw {
namespace Kro {
class KroPveMopUpItem;
}
}  // namespace tw

// One sweep's result.
class SaoDangData : public tw::BaseRefObject {
  public:
    std::vector<tw::Ref<ItemValue>> m_items;
    uint32_t m_exp = 0;
    uint32_t m_gold = 0;
    // From the sweep answer's round; rewards without an item definition are left out.
    static tw::Ref<SaoDangData> fromRound(const tw::Kro::KroPveMopUpItem& round);

  protected:
    ~SaoDangData() override {}
};

// When each part of the reveal comes.
struct SweepReveal {
    static constexpr int kMaxIcons = 10;
    static constexpr int kIconsPerRow = 5;
    static constexpr float kIconSeconds = 0.15f;
    static constexpr float kNoRewardSeconds = 1.3f;
    static constexpr float kAfterIconsSeconds = 0.95f;
    static int shownIcons(size_t rewards) {
        return rewards > static_cast<size_t>(kMaxIcons) ? kMaxIcons : static_cast<int>(rewards);
    }
    // From a row's appearance to the next row's.
    static float nextRowSeconds(size_t rewards) {
        return rewards == 0 ? kNoRewardSeconds : shownIcons(rewards) * kIconSeconds + kAfterIconsSeconds;
    }
};

class SaoDangPopbox : public PopBox {
  public:
    static constexpr const char* kLayout = "saodang.csb";
    static constexpr int kGuideStepClose = 28;

    static SaoDangPopbox* create(const std::vector<tw::Ref<SaoDangData>>& results);
    virtual bool init(const std::vector<tw::Ref<SaoDangData>>& results);
    // Row `row` of the list (the closing row after the last result), then the next one later.
    void addItem(int row);

    int rowsShown() const { return m_rowCounter; }
    std::string getDescription() const override { return "SaoDangPopbox"; }

  protected:
    SaoDangPopbox() = default;
    ~SaoDangPopbox() override;

  private:
    void appendRow(eng::ui::Widget* row);
    eng::RefPtr<eng::ui::Widget> m_title;
    eng::RefPtr<eng::ui::Widget> m_expGold;
    eng::RefPtr<eng::ui::Widget> m_itemsRow;
    eng::RefPtr<eng::ui::Widget> m_finish;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::Widget* m_close = nullptr;
    int m_rowCounter = 0;
    std::vector<tw::Ref<SaoDangData>> m_results;
};
