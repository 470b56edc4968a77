// The magnetic field popup: the board's slots of the current level with their grade frames and
// the heroes standing in them, pages of the owned heroes not in the field, and the drags that
// place, move, swap or take out a hero. Every change is a fill request; the board redraws the
// changed slots from what it sent once the reply says it was done.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/ui/base/PopBox.h"

class CharacterItem;
class GuideStep;
class UpdateListenerEvent;
namespace eng {
class Touch;
namespace ui {
class PageView;
}
}  // namespace eng

class MagneticFieldView : public PopBox {
  public:
    static constexpr const char* kLayout = "field.csb";
    static constexpr const char* kCoreArmature = "ui_cichang_stone";
    static constexpr const char* kAddArmature = "ui_cichang_add";
    static constexpr const char* kLevelUpArmature = "ui_cichang_levelup";
    static constexpr const char* kUnlockArmature = "ui_cichang_jiesuo";
    static constexpr const char* kUnlockRing = "ui_cichang_ring_b";
    static constexpr const char* kHintArmature = "ui_guide";
    // The field's guides and steps.
    static constexpr int kGuideField = 29, kGuideFull = 30;
    static constexpr int kStepDrag = 71, kStepSlotHead = 73, kStepCore = 75, kStepCoreDetail = 76;
    static constexpr const char* kBottomHead = "bottom_head";
    static constexpr int kHeadTag = 7890, kBlockedTag = 7891;
    static constexpr int kHelpKey = 6;

    static MagneticFieldView* create();
    bool init() override;
    std::string getDescription() const override { return "MagneticFieldView"; }

    void reLoad();
    void reLoadChars();
    void onUpdate(UpdateListenerEvent& event);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    // A plain widget holding the hero's picture of its grade's quality, with the grade's badge.
    static eng::ui::Widget* createHeadIconWithGrade(uint32_t heroId, int grade);
    // Gives a slot image the frame and badge of its minimum grade (its low byte).
    static void dressSlot(eng::ui::Widget* image, unsigned needGrade);

    eng::ui::Widget* slotImage(int slot) const;
    eng::ui::PageView* pages() const { return m_pages; }
    int dragState() const { return m_dragState; }
    eng::Node* hint() const { return m_hint; }

  protected:
    MagneticFieldView() = default;
    ~MagneticFieldView() override;

  private:
    void changeIcon(int slot, uint32_t heroId, bool effect);
    void updateArrow();
    void initCanMove(const CharacterItem* hero);
    bool checkMoving(eng::Touch* touch, bool release);
    void movedFaild();
    void resetDotState();
    void sendFill(int mode, int slot, uint32_t hero, int target, uint32_t other, float delay);
    void onFillReply(int result);
    void goSelectPlayer(int slot);
    void startAddUpgradeEffect();
    void addUpgradeEffect(int slot);
    bool doGuideStep(GuideStep* step, bool onlyAsked);
    void startHint(eng::Node* head, eng::Node* target);
    void runHint();
    void removeHint();

    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_board = nullptr;
    eng::ui::PageView* m_pages = nullptr;
    eng::ui::Widget* m_source = nullptr;  // the head a press began on
    eng::ui::Widget* m_floating = nullptr;
    eng::Node* m_hint = nullptr;  // the guide's moving finger from the first head to the first slot
    eng::Vec2 m_hintFrom, m_hintTo;
    eng::Vec2 m_touchStart, m_current;
    int m_dragState = 0;
    int m_selectedSlot = -1;
    int m_swapTarget = -1;
    uint32_t m_sentHero = 0, m_swapHero = 0;
    int m_sentMode = 0;
    bool m_stale = true;
    unsigned m_shownLevel = 0;
    std::vector<bool> m_allowed, m_hover;
};
