// The team selection before a battle: four seats (the third fighting seat and the substitute may
// still be locked), a paged grid of the owned heroes, the line-up's action and fight power, and the
// go button that saves the line-up and sends the begin request of the battle that follows. The
// rules live in SeatLineUp; this view draws them and turns taps and drags into them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/battle/popups/ResultFlow.h"
#include "Classes/battle/popups/SeatLineUp.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/ui/Widget.h"

class CChapterSection;
class GuideStep;
class UpdateListenerEvent;
namespace eng {
class Armature;
namespace ui {
class PageView;
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace eng

class SelectPlayerView : public PopBox {
  public:
    // Which battle follows (the row of the saved line-ups too).
    enum FightMode {
        ModeCampaign = 0,
        ModeLiveArena = 1,
        ModeTour = 2,
        ModeArenaChallenge = 3,
        ModeFriend = 4,
        ModeArenaDefence = 5,
        ModeSaveOnly = 6,
        ModeWorldBoss = 7,
        ModeGuildChapter = 8,
    };
    static constexpr const char* kLayout = "SelectplayerUI.csb";
    static constexpr const char* kCardLayout = "CardSelected.csb";
    static constexpr const char* kSeatArmatureFile = "ui_selectplayer.csb";
    static constexpr const char* kLockArmatureFile = "ui_xuanren_jiesuo.csb";
    static constexpr const char* kGoGlowFile = "ui_selectplayer_fx1.csb";
    static constexpr const char* kGoGlow = "ui_selectplayer_fx1";
    static constexpr const char* kGoGlowMovement = "ui_image_go_bg";
    static constexpr const char* kSmokeFile = "ui_selectplayer_fx2.csb";
    static constexpr const char* kSmoke = "ui_selectplayer_fx2";
    static constexpr const char* kSmokeMovement = "ui_image_yan";
    static constexpr const char* kAppearMovement = "ui_image_ch";
    static constexpr const char* kDisappearMovement = "ui_image_ch_disappear";
    static constexpr int kCellWidth = 116;
    static constexpr int kCellHeight = 138;
    static constexpr int kEnergyBlocks = 9;
    static constexpr int kSetupStages = 10;
    static constexpr float kReadySeconds = 0.2f;
    static constexpr float kToastSeconds = 1.5f;
    static constexpr const char* kNeedHeroText = "请先选择一个角色！";
    static constexpr const char* kHeroDeadText = "该英雄已阵亡，不能上场";
    static constexpr const char* kShortTeamText = "您的队伍人数不足，是否继续？";

    // The stage (may be null; campaign and guild-chapter battles always give one) is not owned: a
    // row of the chapter tables, which outlive the view.
    static SelectPlayerView* create(const CChapterSection* stage, int mode = ModeCampaign);
    virtual bool init(const CChapterSection* stage, int mode);

    // The staged set-up, one stage a frame: candidates and pages, seats, input and defaults.
    void updateInit(float dt);
    void onGo(bool askWhenShort);
    void onClickSelectSeat(int seat);
    // Seats or unseats a candidate; the seat changed or -1.
    int onClickCharacterItem(int candidate, bool select, bool playSound);
    void reqUnlock(unsigned seat, bool ask);
    void onPageTo(int page);
    // Seats the heroes of a saved row (hero ids, 0 empty) in their seats, skipping locked seats
    // and heroes no longer offered.
    void setDefaultSelectedCharacterIDS(const uint32_t* heroIds, int count);
    void onUpdate(void* target, UpdateListenerEvent& event);

    int getFightMode() const { return m_mode; }
    void setFightMode(int mode) { m_mode = mode; }
    // Null until the first set-up stage ran.
    const SeatLineUp* lineUp() const { return m_lineUp.get(); }
    int getSetupStage() const { return m_setupStage; }
    int getCurrentPage() const { return m_page; }
    int getPageCount() const { return m_pageCount; }
    bool isReady() const { return m_ready; }
    bool isDragging() const { return m_dragging; }
    CharacterItem* candidate(int index) const;
    // The grid cell of a candidate (null past the cells made).
    eng::ui::Widget* cell(int index) const;

    std::string getDescription() const override { return "SelectPlayerView"; }

  protected:
    SelectPlayerView() = default;
    ~SelectPlayerView() override;

  private:
    // Guide steps this view reports, and their flags.
    static constexpr int kGuideStepPick = 5;
    static constexpr int kGuideStepEnergy = 6;
    static constexpr int kGuideStepSeatLock = 7;
    static constexpr int kGuideStepSeatBuy = 8;
    static constexpr int kGuideStepGo = 9;
    static constexpr int kGuideStepClose = 86;
    static constexpr int kGuideFlagDone = 1;
    static constexpr int kGuideFlagNext = 2;
    static constexpr int kGuideFlagForce = 3;
    static constexpr int kGuideSeatPurchase = 6;  // the guide that teaches buying a seat
    // Bus codes: the begin answers, a bought seat, the battle entered.
    static constexpr int32_t kCampaignBegin = ResultFlow::kCampaignBegin;
    static constexpr int32_t kGenericBegin = ResultFlow::kGenericBegin;
    static constexpr int32_t kSeatBought = 169;
    static constexpr int32_t kBattleEntered = 10051;

    void setupCandidates();
    void setupSeats();
    void setupInput();
    eng::ui::Widget* createItem(int candidate);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onSeatTouch(int seat, eng::ui::Widget* widget, eng::ui::Widget::TouchEventType type);
    // The seat area's touches: a press on a seat, a drag of its hero, the drop or the tap.
    void onSelectPlayerTouchBegan(int seat, const eng::Vec2& point);
    void onSelectPlayerTouchMoved(const eng::Vec2& point);
    void onSelectPlayerTouchEnded();
    void onSelectPlayerTouchCancelled();
    int seatAt(const eng::Vec2& worldPoint) const;
    // Draws what the rules hold: seats, marks, the go button, the previews.
    void refreshSeats();
    // A seat's look: the hero appearing (occupied) or the one that was there leaving (empty).
    enum SeatState { SeatOccupied = 1, SeatEmpty = 2 };
    void onUpdateSeat(int seat, SeatState state, int hero);
    // A seated hero dropped on another seat: the two trade places; false when the drop is refused.
    bool onChangeSeat(int from, int to);
    // A hero card's "selected" mark, shown while the hero has a seat.
    void onChangeStateInCharList(int hero, bool marked);
    // The seat armature shows the hero's card pictures (its sheet "cards/<image>.plist"); the
    // previous hero's sheet is let go.
    void updateCharAnimi(eng::Armature* armature, int hero, int previous);
    void updateSeatArmatures();
    void endDrag();
    void onCharacterSelectedOver();
    void blinkSelectedSeat();
    void showToast(const char* text);
    void doGuideStep(int step, int flag);
    bool mayFight(int candidate) const;
    void onSeatBought();
    // The guide's step callback: whether the step is handled here.
    bool onGuideStep(GuideStep* step, bool quiet);
    int lineUpRow() const;

    int m_mode = ModeCampaign;
    const CChapterSection* m_stage = nullptr;
    int64_t m_startMs = 0;
    std::vector<tw::Ref<CharacterItem>> m_candidates;
    std::unique_ptr<SeatLineUp> m_lineUp;
    int m_page = -1;
    int m_pageCount = 0;
    int m_setupStage = 0;
    bool m_ready = false;
    bool m_goShown = false;
    bool m_defenceWasEmpty = true;
    int m_shownSelected = -1;
    // The seat whose purchase was sent, until the answer.
    int m_pendingSeat = -1;

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<eng::ui::Widget> m_cardTemplate;
    eng::ui::PageView* m_pageView = nullptr;
    eng::ui::Widget* m_prevPage = nullptr;
    eng::ui::Widget* m_nextPage = nullptr;
    eng::ui::TextBMFont* m_fightLabel = nullptr;
    eng::ui::TextBMFont* m_energyLabel = nullptr;
    eng::ui::Widget* m_go = nullptr;
    eng::Armature* m_goGlow = nullptr;
    eng::ui::Widget* m_pageFlag = nullptr;
    eng::ui::Widget* m_seats[SeatLineUp::kSeats] = {};
    eng::ui::Widget* m_seatTouch[SeatLineUp::kSeats] = {};
    eng::ui::Widget* m_seatLock[SeatLineUp::kSeats] = {};
    // Per seat: the hero arriving and the hero leaving, the lock (seats 2-4), the hero shown.
    eng::Armature* m_appear[SeatLineUp::kSeats] = {};
    eng::Armature* m_disappear[SeatLineUp::kSeats] = {};
    eng::Armature* m_lockArmature[SeatLineUp::kSeats] = {};
    int m_shownHero[SeatLineUp::kSeats] = {-1, -1, -1, -1};
    // The seated hero following the finger while it is dragged.
    eng::RefPtr<eng::Armature> m_dragCopy;
    std::vector<eng::ui::Widget*> m_cells;
    std::vector<eng::ui::Widget*> m_pageMarkers;
    // The seat drag: where the finger went down and last was, and the seat it started on.
    eng::Vec2 m_touchDown;
    eng::Vec2 m_touchPoint;
    bool m_dragging = false;
    int m_dragSource = -1;
};
