// The friends popup (view 12): the friend list, the player search and the invitations, three pages
// that switch by visibility.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class FriendBaseLayer;
class GuideStep;

class FriendView : public PopBox {
  public:
    enum Page { PageList = 0, PageSearch = 1, PageInvite = 2 };
    // Guide steps of the pages' tabs and buttons.
    static constexpr int kGuideSearchTab = 46;
    static constexpr int kGuideAddButton = 47;
    static constexpr int kGuideInviteTab = 48;
    static constexpr int kGuideAcceptButton = 49;

    static FriendView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;

    // Nothing for the page on show; `refresh` lets the page reload.
    void selectType(int index, bool refresh);
    int getCurrentIndex() const { return m_current; }
    FriendBaseLayer* getPage(int index) const;
    // A guide step offered to the page on show.
    bool doStep(GuideStep* step);

    std::string getDescription() const override { return "FriendView"; }

  protected:
    FriendView() = default;
    ~FriendView() override;
    using PopBox::init;

  private:
    // Children of the popup.
    FriendBaseLayer* m_pages[3] = {};
    int m_current = -1;
};
