// The friend list page: fight a friend once, collect a friend's bonus box, delete friends in the
// edit mode; the fights left. Asked for once per popup and again after an accepted invitation.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/social/FriendBaseLayer.h"
#include "framework/core/Ref.h"

namespace eng {
namespace ui {
class ListView;
class TextBMFont;
}  // namespace ui
}  // namespace eng
class UpdateListenerEvent;

class FriendListLayer : public FriendBaseLayer {
  public:
    enum FriendListMode { ModeNormal = 0, ModeEdit = 1 };
    static constexpr const char* kLayout = "friendlist.csb";
    static constexpr const char* kDeleteQuery = "您确定要删除该好友吗？";
    static constexpr const char* kRewardTitle = "奖励";

    static FriendListLayer* create(FriendPageHost* view);
    bool init(FriendPageHost* view) override;
    void addUI() override;
    void refresh() override;
    void resumeList() override;
    bool doStep(GuideStep* step, int stepType) override;
    eng::ui::Widget* createItem(tw::Kro::KroFriendBaseInfo* info) override;
    void onButtonTouchEventCall(eng::Ref* sender, eng::ui::Widget::TouchEventType type) override;
    void update(float dt) override;

    void setMode(FriendListMode mode);
    FriendListMode getMode() const { return m_mode; }
    void resetItem(eng::ui::Widget* item, tw::Kro::KroFriendInfo* info);
    void onUpdate(void* target, UpdateListenerEvent& event);
    // The list is asked for again the next time the page is shown.
    void setFirstLoad() { m_firstLoad = true; }

    const std::vector<tw::Ref<tw::Kro::KroFriendInfo>>& getFriends() const { return m_friends; }
    uint8_t getFightCount() const { return m_fightCount; }
    eng::ui::ListView* getList() const { return m_list; }

  protected:
    FriendListLayer() = default;
    ~FriendListLayer() override;

  private:
    void showFightCount();
    // The friend a button of an item stands for, and that item, become the chosen ones.
    tw::Kro::KroFriendInfo* choose(eng::Ref* button);

    std::vector<tw::Ref<tw::Kro::KroFriendInfo>> m_friends;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::TextBMFont* m_fightLabel = nullptr;
    uint8_t m_fightCount = 0;
    FriendListMode m_mode = ModeNormal;
    size_t m_next = 0;
    bool m_firstLoad = true;
    // Held: a later answer may rebuild the list under them.
    tw::Ref<tw::Kro::KroFriendInfo> m_chosen;
    eng::RefPtr<eng::ui::Widget> m_chosenItem;
    bool m_fightPending = false;
};
