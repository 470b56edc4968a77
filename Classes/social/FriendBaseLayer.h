// What the three pages of the friends popup share: the tab buttons, the close button, the item
// template and the common item (head, name, guild, level and the two numbers).
#pragma once

#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/social/FriendPageHost.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Widget.h"

class ChangeButton;
class GuideStep;
class FriendPageHost;

class FriendBaseLayer : public eng::Layer {
  public:
    static constexpr int kItemTagBase = 1000;
    // The tab buttons, index = page.
    static const char* const kTabNames[FriendPageHost::kPageCount];

    virtual bool init(FriendPageHost* view);
    // A guide step of the type for this page: the page shows its finger and answers true when the
    // step is its own.
    virtual bool doStep(GuideStep* step, int stepType) {
        (void)step;
        (void)stepType;
        return false;
    }
    virtual void onButtonTouchEventCall(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
        (void)sender;
        (void)type;
    }
    virtual void refresh() {}
    // Loads the page's layout into the root and sets the page index.
    virtual void addUI() {}
    virtual void resumeList() {}
    virtual eng::ui::Widget* createItem(tw::Kro::KroFriendBaseInfo* info);

    // Every touch of a tab switches (a touch begin already does); other widgets go to the page.
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    int getIndex() const { return m_index; }
    eng::ui::Widget* getRoot() const { return m_root; }

    // The record a button of an item carries, and the item it belongs to.
    static tw::Ref<tw::Kro::KroFriendBaseInfo> recordOf(eng::Ref* button);
    static eng::ui::Widget* itemOf(eng::Ref* button);
    // Makes the button carry the record and know its item.
    static void attach(eng::ui::Widget* button, tw::Kro::KroFriendBaseInfo* info, eng::ui::Widget* item);

  protected:
    FriendBaseLayer() = default;
    using eng::Layer::init;
    // Loads the layout as the page's root.
    bool loadLayout(const char* csbName);
    // Reports a guide step, advanced (flag 1) or forced (flag 3).
    static void guideStep(int step, int flag);
    // Puts the step's finger on the node (nothing without a guide or a node).
    static void showStep(GuideStep* step, eng::Node* node);

    FriendPageHost* m_view = nullptr;  // owns this page
    ChangeButton* m_tabs[FriendPageHost::kPageCount] = {};
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_template = nullptr;
    int m_index = -1;
};
