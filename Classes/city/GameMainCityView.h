// The main city: the root scene of the game world. A round town of four ring layers that turn under
// the finger, fourteen buildings that each open a feature, the menu bar over it, the world-boss
// portal with its countdown, the two hidden shops, the unlock effects of new features, an idle hint
// on the campaign building and the newbie guide's hooks.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/city/CityRingMotion.h"
#include "Classes/city/CityUnlockEffect.h"
#include "Classes/ui/base/KroScene.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
class Armature;
class Event;
class Layer;
class Touch;
}  // namespace eng
class GuideStep;
class MainMenuLayer;
class UpdateListenerEvent;

class GameMainCityView : public KroScene {
  public:
    static constexpr const char* kLayout = "zhujiemian.csb";
    static constexpr int kTouchLayerZ = 10000;
    static constexpr int kFadeZ = 9999;
    static constexpr int kPopupZ = 800000;
    static constexpr int kPortalTag = 35847;
    static constexpr int kPortalBackTag = 35848;
    static constexpr float kIdleHintSeconds = 10.0f;
    static constexpr float kPlayerRefreshSeconds = 300.0f;
    // A level word above this shows the idle hint.
    static constexpr unsigned kIdleHintLevel = 4;
    static constexpr int kNamingGuide = 33;
    static constexpr const char* kGuideBox = "BOX_YINDAO";

    // Set by the opening story when it hands over: the next set-up fades the city in from white.
    static bool m_bCGEnter;

    static eng::Scene* createScene();
    static GameMainCityView* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void backToRoot();

    void onButtonTouchEvent(const std::string& button);
    void onUpdate(UpdateListenerEvent& event);
    void updateShopWidgets();
    void reloadWorldBossTime();
    void resetTip();
    bool showGuideStep(GuideStep* step, bool skip);
    void showNewhand(unsigned viewId, GuideStep* step);

    // The rings and the unlock effects.
    void updateRotation(float delta);
    void rotateToNode(eng::Node* node);
    void initViewOpen(unsigned viewId);
    bool isViewOpen(unsigned viewId) const;
    void openView(unsigned viewId);
    void playViewOpenAnimi(unsigned viewId, bool play);
    void shakeBtn(eng::ui::Widget* button);
    void computeBounds();

    MainMenuLayer* getMenu() const { return m_menu; }
    eng::ui::Widget* getRoot() const { return m_root; }
    eng::ui::Widget* getBuilding(unsigned viewId) const;
    eng::Node* getRing(int index) const {
        return index >= 0 && index < CityRingMotion::kRings ? m_rings[index] : nullptr;
    }
    const CityRingMotion& getMotion() const { return m_motion; }
    bool isArmaturesLoaded() const { return m_armaturesLoaded; }
    float getIdleHintCountdown() const { return m_idleCountdown; }
    eng::Armature* getIdleHint() const { return m_idleHint; }
    float getPlayerRefreshCountdown() const { return m_refreshCountdown; }

    std::string getDescription() const override { return "GameMainCityView"; }

  protected:
    GameMainCityView() = default;
    ~GameMainCityView() override;

  private:
    void loadAnimis();
    void loadAsynAnimi();
    void loadAnimiCallback(float progress);
    void addAnimis();
    void unloadAnimis();
    bool isGuideBoxUp() const;
    void pressHiddenShop(const std::string& button);

    MainMenuLayer* m_menu = nullptr;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_smuggler = nullptr;
    eng::ui::Widget* m_darkShop = nullptr;
    eng::Node* m_rings[CityRingMotion::kRings] = {};
    eng::ui::Widget* m_background = nullptr;
    eng::ui::Widget* m_swing = nullptr;
    eng::ui::Widget* m_mailSpot = nullptr;
    eng::ui::Widget* m_barSpot = nullptr;
    eng::ui::Widget* m_bossTime = nullptr;
    CityRingMotion m_motion;
    CityUnlockEffect m_unlockEffect;
    bool m_setUpDone = false;
    bool m_touchTracked = false;
    unsigned m_loadIndex = 0;
    float m_idleCountdown = kIdleHintSeconds;
    eng::Armature* m_idleHint = nullptr;
    bool m_armaturesLoaded = false;
    float m_refreshCountdown = kPlayerRefreshSeconds;
};
