// Feeds one kind of hero experience item to owned heroes: each tap uses a piece on a local copy
// of the hero (its bar, level and counter move at once), a held press keeps using pieces, and
// closing sends one request per hero fed with the pieces used on it.
#pragma once

#include <vector>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/bag/ExpFeed.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

class GuideStep;

class CharacterListForUseExpPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "peoplelv-windows.csb";
    static constexpr const char* kCellLayout = "people_Lv.csb";
    static constexpr const char* kArmatureFile = "ui_js_shengji.csb";
    static constexpr const char* kArmature = "ui_js_shengji";
    static constexpr const char* kFullText = "经验已满";
    static constexpr const char* kNoneLeftText = "道具已使用完";
    // A press counts while its timer is in (kHeld, kGone); a held press repeats from kRepeatFrom
    // and uses a piece each time the timer passes kRepeatAt.
    static constexpr float kPressed = 1.2f;
    static constexpr float kHeld = 1.0f;
    static constexpr float kGone = 100.0f;
    static constexpr float kRepeatFrom = 1.5f;
    static constexpr float kRepeatAt = 2.5f;
    static constexpr float kDragCancel = 20.0f;

    static CharacterListForUseExpPopBox* create(ItemValue* entry);
    using PopBox::init;
    bool init(ItemValue* entry);
    bool onUsed(int hero);
    void addItemView(int hero);
    void update(float dt) override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void reqUpgradeChar();

    const std::vector<tw::Ref<CharacterItem>>& getHeroes() const { return m_heroes; }
    const ExpFeed& getFeed() const { return m_feed; }
    FTableView* getGrid() const { return m_grid.get(); }
    int getBuiltCells() const { return m_built; }
    std::string getDescription() const override { return "CharacterListForUseExpPopBox"; }

  protected:
    CharacterListForUseExpPopBox() : m_feed(0) {}
    ~CharacterListForUseExpPopBox() override;

  private:
    bool doGuideStep(GuideStep* step, bool flag);
    eng::ui::Widget* cellOf(int hero) const;
    void showProgress(eng::Node* cell, int previousLevel, int level, int experience, int needed);

    tw::Ref<ItemValue> m_entry;
    ExpFeed m_feed;
    std::vector<tw::Ref<CharacterItem>> m_heroes;
    eng::RefPtr<FTableView> m_grid;
    eng::RefPtr<eng::ui::Widget> m_template;
    eng::ui::Widget* m_root = nullptr;
    int m_built = 0;
    int m_pressed = -1;
    float m_hold = 0;
};
