// The guild emblem picker: every emblem picture in a grid; a tap hands the emblem's id to the
// callback, then the popup closes. A tap outside the frame closes it without a choice.
#pragma once

#include <functional>
#include <vector>

// PopBox holds its listener by RefPtr and needs the listener complete.
#include "platform/engine/input/EventListener.h"
// (keep this order)
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"

class GuildIconSelectPopBox : public PopBox {
  public:
    using ChoiceCallback = std::function<void(int iconId)>;
    // The emblem ids, in the order shown: 1 to 43, then 1001 to 1093.
    static std::vector<int> emblemIds();
    // "icon/skill/s<id>.png".
    static std::string emblemImage(int id);

    // Autoreleased; null when the layout does not load.
    static GuildIconSelectPopBox* create(const ChoiceCallback& callback);
    virtual bool init(const ChoiceCallback& callback);
    void onFTableViewTouchListener(eng::Ref* sender, FTableViewEventType type);

    FTableView* getList() const { return m_list; }

    std::string getDescription() const override { return "GuildIconSelectPopBox"; }

  protected:
    GuildIconSelectPopBox() = default;

  private:
    using PopBox::init;

    eng::ui::Widget* m_root = nullptr;
    FTableView* m_list = nullptr;
    std::vector<int> m_ids;
    ChoiceCallback m_callback;
};
