// The hero roster scene: every hero of a tab (all, or one job) in a wrapping grid, one row built
// per frame so that opening a long roster stalls no frame. Owned heroes open the detail popup,
// summonable ones ask to summon, the others show where their fragments come from. Rows are
// refreshed in place when the detail popup closes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/app/model/Characters.h"
#include "Classes/hero/HeroListPause.h"
#include "Classes/ui/base/KroScene.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class ChangeButton;
class GuideStep;
class FTableView;
enum class FTableViewEventType;
class UpdateListenerEvent;

class CharacterListView : public KroScene, public HeroListPause {
  public:
    static constexpr int kTabCount = 5;
    static constexpr int kTabTagBase = 1000;
    static constexpr int kIconTag = 100000;
    static constexpr int kSlotMarkTag = 10020;
    static constexpr int kSeparatorTag = -1;

    static eng::Scene* createScene();
    static CharacterListView* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Guide steps the scene shows and reports.
    static constexpr int kGuideType = 23;
    static constexpr int kStepBack = 86;
    static constexpr int kStepOwnedHero = 5;
    static constexpr int kStepHero13 = 22;
    static constexpr int kStepSummon = 39;
    static constexpr uint32_t kGuideHeroId = 13;

    void showType(int tab);
    void refreshListView();
    void updateLoad(float dt);
    bool addListItem(int index);
    eng::ui::Widget* createListItem(CharacterItem* hero);
    void setDataForItem(int index);
    void updateCharacterData();
    void setPauseRefreshList(bool paused) override { m_paused = paused; }
    eng::Ref* asRef() override { return this; }

    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onFTableListener(eng::Ref* sender, FTableViewEventType event);
    void onUpdate(UpdateListenerEvent& event);

    // Read by the tests and the detail popup.
    FTableView* getTable() const { return m_table.get(); }
    int getCurrentTab() const { return m_tab; }
    int getBuildIndex() const { return m_buildIndex; }
    int getSeparatorIndex() const { return m_separatorIndex; }
    bool isPaused() const { return m_paused; }
    const Characters::List& getHeroes() const { return m_heroes; }
    // How often the rows were rebuilt from the first.
    int getRebuildCount() const { return m_rebuilds; }
    int getInPlaceRefreshCount() const { return m_inPlaceRefreshes; }
    // The hero a row was built for (rows carry their hero's index as their tag), or null.
    CharacterItem* rowHero(eng::ui::Widget* row) const;

    std::string getDescription() const override { return "CharacterListView"; }

  protected:
    CharacterListView() = default;
    ~CharacterListView() override;

  private:
    // The row's fields that an in-place refresh rewrites as well (the slot marks rebuilt).
    void fillRow(eng::ui::Widget* row, CharacterItem* hero);
    void fillSlotMarks(eng::ui::Widget* row, CharacterItem* hero);
    void showBanner();
    void openSourceOf(CharacterItem* hero);
    void askSummon(CharacterItem* hero);
    bool doGuideStep(GuideStep* step, bool flag);
    // The first built row whose hero passes the test, or null.
    eng::ui::Widget* firstBuiltRow(const std::function<bool(CharacterItem*)>& test) const;

    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_panel = nullptr;
    eng::ui::Widget* m_separator = nullptr;
    eng::RefPtr<FTableView> m_table;
    eng::RefPtr<eng::ui::Widget> m_ownedTemplate;
    eng::RefPtr<eng::ui::Widget> m_lockedTemplate;
    eng::RefPtr<eng::ui::Widget> m_summonTemplate;
    std::vector<ChangeButton*> m_tabs;  // held by their widgets
    Characters::List m_heroes;
    Characters::List m_rowHeroes;  // by hero index: what each built row shows
    eng::Size m_panelSize;
    int m_tab = -1;
    int m_buildIndex = -1;
    int m_separatorIndex = -1;
    bool m_paused = false;
    bool m_entered = false;
    bool m_rowJustRefreshed = false;
    int m_rebuilds = 0;
    int m_inPlaceRefreshes = 0;
};
