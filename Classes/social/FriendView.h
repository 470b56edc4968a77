// The friends popup (view 12): the friend list, the player search and the invitations, three pages
// that switch by visibility.
#pragma once

#include <string>

#include "Classes/social/FriendPageHost.h"
#include "Classes/ui/base/PopBox.h"

class GuideStep;

class FriendView : public PopBox, public FriendPageHost {
  public:
    static FriendView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;

    // Nothing for the page on show; `refresh` lets the page reload.
    void selectType(int index, bool refresh) override;
    int getCurrentIndex() const { return m_current; }
    FriendBaseLayer* getPage(int index) const override;
    void closePopup() override { close(false); }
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
