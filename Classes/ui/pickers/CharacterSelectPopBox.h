// The hero picker: the heroes as head icons in a grid, the first few with the recommended badge;
// a tap closes the popup and hands the hero to the callback. The list is filled once the enter
// animation is over, so the popup opens at once even for a long roster. With the guide at its
// hero-choice step the finger points at the first icon.
//
// The heroes are the fighter records the roster entries (`CharacterItem`) extend; the roster
// entries are passed as such once they exist.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "framework/core/Ref.h"
// PopBox holds its listener by RefPtr and needs the listener complete.
#include "platform/engine/input/EventListener.h"
// (keep this order)
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"

class CharacterSelectPopBox : public PopBox {
  public:
    using ChoiceCallback = std::function<void(CCharacterData*)>;
    // The guide step at which the finger points at the first hero.
    static const int kGuideStepChooseHero = 72;

    // Autoreleased; null when the layout does not load.
    static CharacterSelectPopBox* create(const std::vector<CCharacterData*>& heroes,
                                         const ChoiceCallback& callback, int recommendedCount);
    virtual bool init(const std::vector<CCharacterData*>& heroes, const ChoiceCallback& callback,
                      int recommendedCount);

    // Set between creation and showing: they take effect when the list is filled.
    void showLevel(bool show) { m_showLevel = show; }
    void showTipsInfo(bool show) { m_showTips = show; }

    void onPopboxEnterTransitionDidFinish() override;
    void onFTableViewTouchListener(eng::Ref* sender, FTableViewEventType type);

    FTableView* getList() const { return m_list; }
    std::string getDescription() const override { return "CharacterSelectPopBox"; }

  protected:
    CharacterSelectPopBox() = default;
    ~CharacterSelectPopBox() override;

  private:
    using PopBox::init;

    bool m_showLevel = true;
    bool m_showTips = false;
    eng::ui::Widget* m_root = nullptr;
    FTableView* m_list = nullptr;
    std::vector<tw::Ref<CCharacterData>> m_heroes;
    int m_recommendedCount = 0;
    ChoiceCallback m_callback;
    int64_t m_startMillis = 0;
    bool m_guideListener = false;
};
