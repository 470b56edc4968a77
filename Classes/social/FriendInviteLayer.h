// The invitations page: the friend requests received, each accepted or declined; asked for every
// time the page is shown and after each answer.
#pragma once

#include <vector>

#include "Classes/social/FriendBaseLayer.h"
#include "framework/core/Ref.h"

namespace eng {
namespace ui {
class ListView;
}
}  // namespace eng
class UpdateListenerEvent;

class FriendInviteLayer : public FriendBaseLayer {
  public:
    static constexpr const char* kLayout = "invitation.csb";

    static FriendInviteLayer* create(FriendPageHost* view);
    bool init(FriendPageHost* view) override;
    void addUI() override;
    void refresh() override;
    void resumeList() override;
    bool doStep(GuideStep* step, int stepType) override;
    eng::ui::Widget* createItem(tw::Kro::KroFriendBaseInfo* info) override;
    void onButtonTouchEventCall(eng::Ref* sender, eng::ui::Widget::TouchEventType type) override;
    void update(float dt) override;
    void onUpdate(void* target, UpdateListenerEvent& event);

    const std::vector<tw::Ref<tw::Kro::KroFriendBaseInfo>>& getRequests() const { return m_requests; }
    eng::ui::ListView* getList() const { return m_list; }

  protected:
    FriendInviteLayer() = default;
    ~FriendInviteLayer() override;

  private:
    std::vector<tw::Ref<tw::Kro::KroFriendBaseInfo>> m_requests;
    eng::ui::ListView* m_list = nullptr;
    size_t m_next = 0;
    int m_answered = -1;
};
