// The player search page: a text, its results in batches, and a friend request per result.
#pragma once

#include "Classes/social/FriendBaseLayer.h"
#include "Classes/social/FriendRules.h"

namespace eng {
namespace ui {
class EditBox;
class ListView;
}  // namespace ui
}  // namespace eng
class UpdateListenerEvent;

class FriendSearchListLayer : public FriendBaseLayer {
  public:
    static constexpr const char* kLayout = "searchfriends.csb";
    static constexpr const char* kNothingFoundText = "没有搜索到相关玩家！";
    static constexpr const char* kLastPageText = "已经是最后一页了！";

    static FriendSearchListLayer* create(FriendPageHost* view);
    bool init(FriendPageHost* view) override;
    void addUI() override;
    // The search: the same text again asks for the next batch.
    void refresh() override;
    void resumeList() override;
    bool doStep(GuideStep* step, int stepType) override;
    eng::ui::Widget* createItem(tw::Kro::KroFriendBaseInfo* info) override;
    void onButtonTouchEventCall(eng::Ref* sender, eng::ui::Widget::TouchEventType type) override;
    void resetItem(eng::ui::Widget* item, tw::Kro::KroSearchFriendInfo* info);
    void onUpdate(void* target, UpdateListenerEvent& event);

    const FriendSearchPaging& getPaging() const { return m_paging; }
    eng::ui::ListView* getList() const { return m_list; }

  protected:
    FriendSearchListLayer() = default;
    ~FriendSearchListLayer() override;

  private:
    FriendSearchPaging m_paging;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::EditBox* m_input = nullptr;
    tw::Ref<tw::Kro::KroSearchFriendInfo> m_chosen;
    eng::RefPtr<eng::ui::Widget> m_chosenItem;
};
