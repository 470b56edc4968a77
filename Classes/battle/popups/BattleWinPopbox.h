// The result popup after a won local battle: the stars drop into their holes one by one, the
// player's experience and gold count up, each hero's experience bar moves (one level up at most),
// the rewards appear one by one, the stage's conditions show, and last the buttons: back, battle
// data, share, again or next. It reads the result record the network handler keeps for the last
// finished battle; without one it shows no stars, no gains and no rewards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/battle/popups/VictoryTiming.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/ui/Widget.h"

class CCharacterData;
class FightController;
class UpdateListenerEvent;

class BattleWinPopbox : public PopBox {
  public:
    static constexpr const char* kLayout = "resultwin.csb";
    static constexpr const char* kShortLayout = "resultwin_1.csb";
    // The layout the popup loaded.
    const char* layoutFile() const { return m_full ? kLayout : kShortLayout; }
    static constexpr const char* kStarArmatureFile = "effect/ui_js_start.csb";
    static constexpr const char* kBurstArmatureFile = "effect/ui_js_sanxing.csb";
    static constexpr const char* kLevelUpArmatureFile = "ui_js_shengji.csb";
    static constexpr const char* kNextButtonImage = "result/0-result-next.png";
    static constexpr int kBurstTag = 100;
    static constexpr int kAgainLevel = 4;  // players below it only get the back button
    static constexpr float kCountSeconds = 1.0f;

    // The battle (may be null: a battle that reports nothing) is not owned and must outlive the popup.
    static BattleWinPopbox* create(bool fullLayout = true, FightController* battle = nullptr);
    virtual bool init(bool fullLayout, FightController* battle);
    void showNextBtn(bool show) { m_showNext = show; }
    void onPopboxEnterTransitionDidFinish() override;

    // The sequence, each step started by the one before.
    void updateStar(float dt);
    void starEnd();
    void scoreEnd();
    void charEnd();
    void actionEnd();
    void showBackBtn(bool againAllowed);

    // Where the sequence is, for the battle and the tests.
    int starsShown() const { return m_stars ? m_stars->shown() : 0; }
    int heroesShown() const { return m_heroCounter; }
    int rewardsShown() const { return m_rewardCounter; }
    bool isOver() const { return m_over; }
    // The again button is the next button.
    bool isNext() const { return m_showNext; }
    std::string getDescription() const override { return "BattleWinPopbox"; }

  protected:
    BattleWinPopbox() = default;
    ~BattleWinPopbox() override;

  private:
    void showHero(int index);
    void showReward(int index);
    void showConditions();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onAgain();
    void onShare();
    void onUpdate(UpdateListenerEvent& event);

    FightController* m_battle = nullptr;
    bool m_full = true;
    bool m_showNext = false;
    bool m_over = false;
    std::unique_ptr<VictoryStars> m_stars;
    int m_heroCounter = 0;
    int m_rewardCounter = 0;
    // What the result record says (zeros without one).
    int m_playerExp = 0;
    int m_gold = 0;
    int m_heroExp = 0;
    int m_starCount = 0;
    std::vector<tw::Ref<CCharacterData>> m_heroes;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_starPanel = nullptr;
    eng::ui::Widget* m_holes[3] = {};
    eng::ui::Widget* m_heroTemplate = nullptr;
    eng::ui::Widget* m_rewardTemplate = nullptr;
    eng::ui::Widget* m_backButton = nullptr;
};
