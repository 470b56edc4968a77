// The roulette draw popup: one roulette at a time (the bar's gold and diamond roulettes, switched
// by the arrows, or one map roulette), its free draws, countdown and prices; a draw opens the
// chest and reveals the rewards one by one, a hero's card popup pausing the reveal until it
// closes. The server decides every outcome; only a single diamond draw is checked before sending.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/protocol/KroRouletteData.h"
#include "Classes/recruit/RevealSequencer.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class BagItemIconWidget;
class CharacterItem;
class GuideStep;
class UpdateListenerEvent;
namespace eng {
class Armature;
class Bone;
enum class MovementEventType;
}  // namespace eng

class HerosLotteryView : public PopBox {
  public:
    static constexpr const char* kLayout = "heroslottery.csb";
    static constexpr const char* kChest = "ui_chouqu";
    static constexpr const char* kIconGlow = "ui_chouqu_icon";
    static constexpr const char* kChestMovementOpen = "touch";
    static constexpr float kFly = 0.1f;

    static HerosLotteryView* create(const tw::Kro::KroRouletteData* roulette);
    using PopBox::init;
    virtual bool init(const tw::Kro::KroRouletteData* roulette);
    // The roulettes the arrows switch between (the bar hands over its list).
    void setRoulettes(const std::vector<tw::Kro::KroRouletteData>& list) { m_roulettes = list; }

    void updateRouletteData(const tw::Kro::KroRouletteData& roulette);
    void resumeFreeLabels();
    void resumeCostLabels();
    bool isFreeOk() const;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void openBox(int count);
    void onFrameEvent(const std::string& event);
    void onMovementEvent(eng::MovementEventType type, const std::string& movement);
    void onOpen();
    void onOpenUpdate(float dt);
    void next();
    // The guide's steps on the popup: answers whether the step is the popup's.
    bool doGuideStep(GuideStep* step, bool onlyAsked);

    const tw::Kro::KroRouletteData& getRoulette() const { return m_current; }
    const recruit::RevealSequencer& getReveal() const { return m_reveal; }
    const std::vector<BagItemIconWidget*>& getRewardIcons() const { return m_icons; }
    eng::Armature* getChest() const { return m_chest; }
    std::string getDescription() const override { return "HerosLotteryView"; }

  protected:
    HerosLotteryView() = default;
    ~HerosLotteryView() override;

  private:
    uint64_t countdown() const;
    void clearIcons();
    void skinChest();
    void launch(int index);
    void arrived(BagItemIconWidget* icon);
    void restorePanels(bool afterLast);
    void setDrawButtonsTouch(bool on);
    void setArrows(bool on);
    void goPreView();
    eng::ui::Widget* widget(const char* name) const;

    tw::Kro::KroRouletteData m_current;
    std::vector<tw::Kro::KroRouletteData> m_roulettes;
    std::vector<tw::Kro::KroMailAttachment> m_rewards;
    std::vector<bool> m_newFlags;
    recruit::RevealSequencer m_reveal;
    std::vector<BagItemIconWidget*> m_icons;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_chestImage = nullptr;
    eng::Armature* m_chest = nullptr;
    eng::Armature* m_star = nullptr;
    eng::Armature* m_burst = nullptr;
    eng::Armature* m_glow = nullptr;
    std::vector<tw::Ref<CharacterItem>> m_preview;  // the heroes the preview popup lists
};
