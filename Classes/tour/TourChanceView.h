// The chance-card draw of a tour stage: up to three face-down cards; the one dragged onto the light
// area flips, shows its kind and is used at once or through the hero picker. Closing tells the map.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/Types.h"

class GuideStep;
class UpdateListenerEvent;
namespace eng {
class Armature;
namespace ui {
class ImageView;
}
}  // namespace eng

class TourChanceView : public PopBox {
  public:
    static constexpr const char* kLayout = "goldlottery.csb";
    static constexpr const char* kCardArmatureFile = "ui_jihuipai_2.csb";
    static constexpr const char* kCardArmature = "ui_jihuipai_2";
    static constexpr const char* kCardBone = "ui_jihuipai_1_3";
    static constexpr int kCards = 3;
    static constexpr int kCardTagBase = 10000;
    static constexpr int kCardZ = 10;
    static constexpr int kDraggedZ = 11;
    static constexpr int kEffectZ = 9999;
    // The guide that points at a card (it runs beside the others) and its one step.
    static constexpr int kGuideType = 28;
    static constexpr int kGuideStep = 82;

    enum State {
        StateOpened = 0,
        StateWaiting = 1,
        StateDragging = 2,
        StateRevealing = 3,
        StateGoingHome = 4
    };

    static TourChanceView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;
    void close(bool immediately) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void reLoad();
    void useOk();
    void goBackSelect();
    void onMovementEvent(eng::Armature* armature, int type, const std::string& movement);

    State getState() const { return m_state; }
    eng::ui::ImageView* card(int slot) const;
    // The kind of the card offered in a slot (0 when none or unknown).
    unsigned kindOf(int slot) const;
    std::string getDescription() const override { return "TourChanceView"; }

  protected:
    TourChanceView() = default;
    ~TourChanceView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    bool onGuideStep(GuideStep* step, bool flag);
    void useCard();
    bool insideLight(eng::Touch* touch) const;
    eng::Vec2 pointOf(eng::Touch* touch) const;
    uint8_t cardId(int slot) const;

    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_light = nullptr;
    eng::Vec2 m_home[kCards];
    int m_dragged = -1;
    eng::Vec2 m_offset;
    eng::Vec2 m_last;
    State m_state = StateOpened;
    bool m_closeSent = false;
};
