// The results of a sweep (a cleared stage replayed without a battle, once or several times): one
// row per sweep with its experience, gold and rewards, revealed one after another, then a closing
// row. The close button is usable shortly after the first row, before the reveal ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/app/model/SaoDangData.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng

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

    static SaoDangPopbox* create(const eng::Vector<SaoDangData*>& results);
    virtual bool init(const eng::Vector<SaoDangData*>& results);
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
    eng::Vector<SaoDangData*> m_results;
};
