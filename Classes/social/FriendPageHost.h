// What the friends popup's pages ask of the popup holding them: switching pages, the other pages,
// closing. And the pages and guide steps they share.
#pragma once

class FriendBaseLayer;

class FriendPageHost {
  public:
    enum Page { PageList = 0, PageSearch = 1, PageInvite = 2 };
    static constexpr int kPageCount = 3;
    // Guide steps of the pages' tabs and buttons.
    static constexpr int kGuideSearchTab = 46;
    static constexpr int kGuideAddButton = 47;
    static constexpr int kGuideInviteTab = 48;
    static constexpr int kGuideAcceptButton = 49;

    virtual ~FriendPageHost() {}
    // Nothing for the page on show; `refresh` lets the page reload.
    virtual void selectType(int index, bool refresh) = 0;
    virtual FriendBaseLayer* getPage(int index) const = 0;
    // Closes the whole popup with its exit animation.
    virtual void closePopup() = 0;
};
