// The heads-up bar over the main city and other screens: currencies with their buy buttons, the
// player's head, name, level, experience and VIP level, five main buttons that fold out from an
// expand button, the side buttons shown only in the city, red spots and two mission previews.
// Each press opens a view through GameApp::jumpView and records the feature as visited.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/city/MainMenuSlots.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Widget.h"

class UpdateListenerEvent;

class MainMenuLayer : public eng::Layer {
  public:
    using MenuBtnType = MainMenuSlots::MenuBtnType;
    enum MainMenuUse { UseCity = 1, UseList = 2, UseOther = 3 };
    static constexpr const char* kLayout = "MainMap.csb";
    static constexpr float kFoldSeconds = 0.3f;
    static constexpr int kNoFold = -1;

    static MainMenuLayer* create(MainMenuUse use);
    using eng::Layer::init;
    bool init(MainMenuUse use, bool animate);
    void initWithUse(MainMenuUse use, bool animate);
    void initViewOpen(unsigned slot);
    void updatePlayerPro(bool bump);
    void reLoadMission();
    void toggle(bool expand, bool animate);

    eng::ui::Widget* getMenuButton(int type) const;
    eng::ui::Widget* getRoleButton() const { return getMenuButton(MainMenuSlots::BtnHeroes); }
    eng::ui::Widget* getBagButton() const { return getMenuButton(MainMenuSlots::BtnBag); }
    eng::ui::Widget* getExtandButton() const { return m_expand; }
    static unsigned getViewFlagByBtnType(int type) { return MainMenuSlots::getViewFlagByBtnType(type); }

    void onButtonTouchEvent(const std::string& widget);
    void onUpdate(UpdateListenerEvent& event);

    bool isExpanded() const { return m_expanded; }
    int getToggleCounter() const { return m_toggleCounter; }
    MainMenuUse getUse() const { return m_use; }
    eng::ui::Widget* getRoot() const { return m_root; }

    std::string getDescription() const override { return "MainMenuLayer"; }

  protected:
    MainMenuLayer() = default;
    ~MainMenuLayer() override;

  private:
    void loadAnimis();
    void addAnimis();
    void unloadAnimis();
    void refreshRedDots();
    void refreshSlots();
    void bump(eng::Node* label);
    void foldStepDone();
    eng::ui::Widget* sideButton(int type) const;

    bool m_expanded = false;
    int m_toggleCounter = kNoFold;
    long long m_shownGold = 0;
    unsigned m_shownDiamond = 0;
    unsigned m_shownEnergy = 0;
    unsigned m_shownEnergyMax = 0;
    unsigned m_shownHead = 0;
    MainMenuUse m_use = UseList;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_upperBar = nullptr;
    eng::ui::Widget* m_lowerBar = nullptr;
    eng::ui::Widget* m_missionSpot = nullptr;
    eng::ui::Widget* m_dailySpot = nullptr;
    eng::ui::Widget* m_heroSpot = nullptr;
    eng::ui::Widget* m_signSpot = nullptr;
    eng::ui::Widget* m_namePlate = nullptr;
    eng::ui::Widget* m_side[MainMenuSlots::kSideCount] = {};
    eng::ui::Widget* m_expand = nullptr;
    eng::ui::Widget* m_main[MainMenuSlots::kMainCount] = {};
    eng::Vec2 m_unfolded[MainMenuSlots::kMainCount];
    eng::ui::Widget* m_tips[2] = {};
};
