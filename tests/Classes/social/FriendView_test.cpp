#include "Classes/social/FriendView.h"

#include <string>
#include <vector>

#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/social/FriendInviteLayer.h"
#include "Classes/social/FriendListLayer.h"
#include "Classes/social/FriendSearchListLayer.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/social/SocialScreenTest.h"

namespace {

namespace K = tw::Kro;

class FriendViewTest : public socialtest::SocialScreenTest {
  protected:
    // The selected friend lives in the handler, not in the window, so it is cleared here as well;
    // otherwise the record would stay held after the test.
    void TearDown() override {
        m_view = nullptr;
        handler->setSelectedFriend(nullptr);
        SocialScreenTest::TearDown();
    }
    // Unlike a plain cast, this leaves m_view null when another kind of popup opened, and tests
    // check the result before using the page helpers.
    FriendView* openFriends() {
        m_view = dynamic_cast<FriendView*>(open(GameApp::PopupFriend));
        return m_view.get();
    }
    // The cast is unchecked: it relies on PageList being the index of the list page, and on an
    // open window. The two helpers below work the same way.
    FriendListLayer* listPage() {
        return static_cast<FriendListLayer*>(m_view->getPage(FriendView::PageList));
    }
    FriendSearchListLayer* searchPage() {
        return static_cast<FriendSearchListLayer*>(m_view->getPage(FriendView::PageSearch));
    }
    FriendInviteLayer* invitePage() {
        return static_cast<FriendInviteLayer*>(m_view->getPage(FriendView::PageInvite));
    }
    // A span of 0 means online now and a larger one longer offline; box 1 is a bonus to collect.
    // Every friend has level 19, which the rows show as 20.
    static tw::Ref<K::KroFriendInfo> friendOf(uint32_t id, uint64_t span, uint8_t box, bool fought) {
        tw::Ref<K::KroFriendInfo> f(new K::KroFriendInfo());
        f->playerId = id;
        f->name = ("friend " + std::to_string(id)).c_str();
        f->level = 19;
        f->lastOnline = span;
        f->boxFlag = box;
        f->vsFlag = fought;
        return f;
    }
    // The friend list answer; the list is the service's, valid only during the delivery.
    void friendsArrive(uint8_t fights, std::vector<tw::Ref<K::KroFriendInfo>> friends) {
        // The event points at this local list. It is emptied straight after delivery, so a page
        // that kept the pointer instead of its own references would lose its friends.
        K::KroFriendList list = std::move(friends);
        K::KroGetFriendListEvent event;
        event.listFlag = fights;
        event.friends = &list;
        deliver(event);
        list.clear();
        // One frame per friend and two more, so 5 for three friends: a page that adds its rows
        // frame by frame is finished before the test looks.
        engine->step(static_cast<int>(listPage()->getFriends().size()) + 2);
    }
    // Gives null past the last row, so a missing row can be asserted on instead of read out of
    // range.
    eng::ui::Widget* row(eng::ui::ListView* list, size_t i) {
        return i < list->getItems().size() ? list->getItem(static_cast<ssize_t>(i)) : nullptr;
    }
    ::testing::AssertionResult press(eng::Node* root, const char* button) {
        // Searches only below the given root, because rows repeat the same button names.
        eng::Node* b = find(button, root);
        if (!b) return ::testing::AssertionFailure() << "no " << button;
        ::testing::AssertionResult r = tapNode(b);
        engine->step(1);
        return r;
    }
    // Each page has its own tab buttons: the one on the page shown.
    ::testing::AssertionResult tapOnPage(const char* name) {
        return press(m_view->getPage(m_view->getCurrentIndex()), name);
    }
    // Takes the first popup of this type, or null when none is open.
    AwardItemsMessagePopBox* rewardPopup() {
        for (eng::Node* n : popupNodes())
            if (auto* v = dynamic_cast<AwardItemsMessagePopBox*>(n)) return v;
        return nullptr;
    }

    eng::RefPtr<FriendView> m_view;
};

TEST_F(FriendViewTest, TheListIsAskedForOnceSortedAndShowsWhatEachFriendOffers) {
    ASSERT_NE(openFriends(), nullptr);
    EXPECT_EQ(m_view->getCurrentIndex(), FriendView::PageList);
    EXPECT_EQ(sent(K::GET_FRIEND_LIST_REQ), 1);
    // Given out of order on purpose: spans 90000, 0 and 5000 must come out as friends 2, 3, 1. The
    // leading 3 is the number of fights left, which the page shows.
    friendsArrive(3, {friendOf(1, 90000, 0, false), friendOf(2, 0, 1, false), friendOf(3, 5000, 0, true)});
    FriendListLayer* page = listPage();
    ASSERT_EQ(page->getList()->getItems().size(), 3u);
    EXPECT_EQ(textOf("BitmapLabel_11", page), "3");
    const struct {
        const char* name;
        bool fight, fought, boxPressable, collectedMark;
    } rows[] = {
        {"friend 2", true, false, true, false},  // online now, a bonus to collect
        {"friend 3", false, true, false, true},  // fought already
        {"friend 1", true, false, false, true},  // no bonus: the box stays, not pressable
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        eng::ui::Widget* item = row(page->getList(), i);
        EXPECT_EQ(textOf("Label_quarnel", item), rows[i].name);
        // The record holds 19: levels are stored from 0 and shown from 1.
        EXPECT_EQ(textOf("Label_lv", item), "20");
        EXPECT_EQ(isShown("Button_vs", item), rows[i].fight);
        EXPECT_EQ(isShown("Image_vs_done", item), rows[i].fought);
        // The delete button belongs to edit mode and stays hidden in the normal list.
        EXPECT_FALSE(isShown("Button_27", item));
        EXPECT_TRUE(isShown("Button_box", item));
        // Visible and pressable are separate here: the box is shown in each row, and only its
        // touch flag tells whether there is a bonus to collect.
        EXPECT_EQ(find<eng::ui::Widget*>("Button_box", item)->isTouchEnabled(), rows[i].boxPressable);
        EXPECT_EQ(isShown("Image_box_get", item), rows[i].collectedMark);
    }

    // The list tab again asks nothing; after an accepted invitation it asks once more.
    ASSERT_TRUE(tapOnPage("Button_invitation"));
    ASSERT_TRUE(tapOnPage("Button_friendlist"));
    EXPECT_EQ(sent(K::GET_FRIEND_LIST_REQ), 1);
    ASSERT_TRUE(tapOnPage("Button_invitation"));
    // An invitation needs only the base part of a friend record, so a full record is passed as its
    // base type.
    K::KroFriendRequestList requests = {tw::Ref<K::KroFriendBaseInfo>(friendOf(9, 0, 0, false).Get())};
    K::KroGetFriendRequestsEvent asked;
    asked.requests = &requests;
    deliver(asked);
    engine->step(3);
    ASSERT_EQ(invitePage()->getList()->getItems().size(), 1u);
    ASSERT_TRUE(press(row(invitePage()->getList(), 0), "Button_55"));
    EXPECT_EQ(sent(K::ACCEPT_FRIEND_REQ), 1);
    // No answer to the acceptance was delivered, so sending it is already enough to make the held
    // list stale; the next visit to the tab asks again.
    ASSERT_TRUE(tapOnPage("Button_friendlist"));
    EXPECT_EQ(sent(K::GET_FRIEND_LIST_REQ), 2);
}

// A friend whose name and guild name run to 5,000 characters: the row shows them cut, within the
// row, and the friend record keeps them whole.
TEST_F(FriendViewTest, HugeNamesAreCutToTheRow) {
    std::string name;
    for (int i = 0; i < 5000; ++i) name += "长";
    tw::Ref<K::KroFriendInfo> f = friendOf(4, 0, 0, false);
    // Both names are set on the record before it is delivered, so the cut can only happen when the
    // row is built.
    f->name = name.c_str();
    f->guildName = name.c_str();
    ASSERT_NE(openFriends(), nullptr);
    friendsArrive(3, {f});
    eng::ui::Widget* item = row(listPage()->getList(), 0);
    ASSERT_NE(item, nullptr);
    for (const char* label : {"Label_quarnel", "Label_gonghui"}) {
        SCOPED_TRACE(label);
        auto* text = find<eng::ui::Text*>(label, item);
        ASSERT_NE(text, nullptr);
        EXPECT_LT(text->getContentSize().width, item->getContentSize().width);
        // The guild label puts "--" before the name, which adds two columns to the limit for a
        // name.
        EXPECT_LE(ShownText::columnsOf(text->getString()), ShownText::kName + 2);  // "--" before a guild
    }
    EXPECT_EQ(std::string(listPage()->getFriends()[0]->name.c_str()), name);
}

TEST_F(FriendViewTest, EditModeShowsOnlyTheDeleteButtonsAndADeleteAsksFirst) {
    ASSERT_NE(openFriends(), nullptr);
    // The second friend has neither a bonus nor a past fight, so in normal mode its row would show
    // the fight button, the box and the collected mark, all of which edit mode must hide.
    friendsArrive(1, {friendOf(1, 0, 1, false), friendOf(2, 10, 0, false)});
    FriendListLayer* page = listPage();
    ASSERT_TRUE(tapOnPage("Button_33"));
    EXPECT_EQ(page->getMode(), FriendListLayer::ModeEdit);
    // Changing the mode needs frames before the rows can be read again; the row pointer below is
    // taken after them.
    engine->step(4);
    ASSERT_EQ(page->getList()->getItems().size(), 2u);
    eng::ui::Widget* second = row(page->getList(), 1);
    for (const char* hidden : {"Button_vs", "Image_vs_done", "Button_box", "Image_box_get"})
        EXPECT_FALSE(isShown(hidden, second)) << hidden;
    EXPECT_TRUE(isShown("Button_27", second));
    ASSERT_TRUE(press(second, "Button_27"));
    EXPECT_EQ(messageText(), FriendListLayer::kDeleteQuery);
    // The fixture's own two-argument press hides the base version, so the one for message box
    // buttons has to be named with its class.
    ASSERT_TRUE(SocialScreenTest::press("Button_ok"));
    EXPECT_EQ(sent(K::DELETE_FRIEND_REQ), 1);
    // The answer names no friend, so the page must remember which one it asked to delete. The
    // friend leaves the list on this event, not on the press.
    K::KroNetworkServiceEvent deleted(K::KroNetworkServiceEvent::EventTypeDeleteFriend);
    deliver(deleted);
    engine->step(3);
    ASSERT_EQ(page->getFriends().size(), 1u);
    // The friend in the first row is left, which shows that the second was removed and not simply
    // one of the two.
    EXPECT_EQ(page->getFriends()[0]->playerId, 1u);
    EXPECT_EQ(page->getList()->getItems().size(), 1u);
}

TEST_F(FriendViewTest, ACollectedBonusShowsItsRewardsAndTheBoxCannotBePressedAgain) {
    ASSERT_NE(openFriends(), nullptr);
    friendsArrive(1, {friendOf(1, 0, 1, false)});
    // The same row widget is examined after the reward arrives, so the page has to update it in
    // place rather than build a new one.
    eng::ui::Widget* item = row(listPage()->getList(), 0);
    ASSERT_TRUE(press(item, "Button_box"));
    EXPECT_EQ(sent(K::ACCEPT_FRIEND_BONUS_REQ), 1);
    K::KroFriendAcceptBonusEvent bonus;
    // A single reward entry, so the popup must hold exactly one.
    bonus.rewards = {{K::KroPlayerItemTypeGold, 0, 500}};
    deliver(bonus);
    engine->step(2);
    ASSERT_NE(rewardPopup(), nullptr);
    EXPECT_EQ(rewardPopup()->getRewards().size(), 1u);
    // The page's own record changes too, so a row built from it later would not offer the bonus
    // again.
    EXPECT_EQ(listPage()->getFriends()[0]->boxFlag, 0u);
    EXPECT_FALSE(find<eng::ui::Widget*>("Button_box", item)->isTouchEnabled());
    EXPECT_TRUE(isShown("Image_box_get", item));
}

// The chosen friend is held by the page and the handler: a list answer that replaces every record
// before the fight's answer leaves nothing dangling.
TEST_F(FriendViewTest, AFriendFightCountsDownAndMarksOnlyTheMatchingFriend) {
    ASSERT_NE(openFriends(), nullptr);
    int fightPopups = 0;
    // The hook captures a local counter by reference and sits in a global table, so it is reset at
    // the end of the test.
    GameAppHooks::get().views.showFriendFight = [&fightPopups] { ++fightPopups; };
    // Friend 7 has the smaller span and takes the first row, so the press below challenges 7 and
    // not 8.
    friendsArrive(2, {friendOf(7, 0, 0, false), friendOf(8, 1, 0, false)});
    ASSERT_TRUE(press(row(listPage()->getList(), 0), "Button_vs"));
    EXPECT_EQ(sent(K::FIGHT_WITH_FRIEND_REQ), 1);
    // Another list arrives meanwhile: the old records leave the page's list.
    tw::Ref<K::KroFriendInfo> chosen = listPage()->getFriends()[0];
    friendsArrive(2, {friendOf(8, 1, 0, false)});
    K::KroFightWithFriendEvent fight;
    fight.info = new K::KroPvpPlayerInfo();
    // Drops the test's own reference. From here the record of friend 7 lives only through the page
    // and the handler, as its list no longer holds it.
    chosen = nullptr;
    deliver(fight);
    EXPECT_EQ(fightPopups, 1);
    EXPECT_EQ(handler->getOpponent()->level, 19u) << "the handler still knows the chosen friend";

    K::KroPveBeginBattleEvent begun;
    begun.info = new K::KroPveBeginBattleInfo();
    begun.info->opponentWord = 8;  // not the friend fought
    deliver(begun);
    // The fight counts although the battle names friend 8 and the chosen one was 7: the count
    // falls from 2 to 1, but friend 8 is not marked.
    EXPECT_EQ(listPage()->getFightCount(), 1u);
    EXPECT_EQ(textOf("BitmapLabel_11", listPage()), "1");
    EXPECT_FALSE(listPage()->getFriends()[0]->vsFlag);
    // No fight pending: a later battle changes nothing.
    deliver(begun);
    // The first battle used up the pending fight, so the same event a second time does not lower
    // the count.
    EXPECT_EQ(listPage()->getFightCount(), 1u);
    // A fight of the friend the battle is against marks that friend.
    eng::ui::Widget* item = row(listPage()->getList(), 0);
    ASSERT_TRUE(press(item, "Button_vs"));
    // The event is the same as before, but now the pending fight is with friend 8, whose id it
    // carries: the count falls to 0 and the row swaps its button for the mark.
    deliver(begun);
    EXPECT_EQ(listPage()->getFightCount(), 0u);
    EXPECT_TRUE(listPage()->getFriends()[0]->vsFlag);
    EXPECT_TRUE(isShown("Image_vs_done", item));
    EXPECT_FALSE(isShown("Button_vs", item));
    GameAppHooks::get().views.showFriendFight = nullptr;
}

TEST_F(FriendViewTest, TheSearchPagesThroughBatchesAndMarksARequestedPlayer) {
    ASSERT_NE(openFriends(), nullptr);
    ASSERT_TRUE(tapOnPage("Button_search"));
    // Opening the page searches at once, before any text is typed.
    EXPECT_EQ(sent(K::SEARCH_FRIEND_REQ), 1);
    // An empty list of ids stands for an answer without results. The frame after delivery lets the
    // page rebuild its rows.
    auto answer = [this](std::vector<uint32_t> ids) {
        K::KroSearchFriendsEvent found;
        for (uint32_t id : ids) {
            tw::Ref<K::KroSearchFriendInfo> r(new K::KroSearchFriendInfo());
            r->playerId = id;
            r->name = ("player " + std::to_string(id)).c_str();
            found.results.push_back(r);
        }
        deliver(found);
        engine->step(1);
    };
    answer({});
    EXPECT_EQ(toast().text, FriendSearchListLayer::kNothingFoundText);
    ASSERT_TRUE(tapOnPage("Button_change"));
    answer({31, 32});
    FriendSearchListLayer* page = searchPage();
    ASSERT_EQ(page->getList()->getItems().size(), 2u);
    // "换一批": the next batch replaces the one on show.
    ASSERT_TRUE(tapOnPage("Button_change"));
    // The next request starts after the batch held: from 0, plus the 2 players shown.
    EXPECT_EQ(page->getPaging().offset(), 2u);
    answer({41, 42, 43});
    ASSERT_EQ(page->getList()->getItems().size(), 3u);
    EXPECT_EQ(textOf("Label_quarnel", row(page->getList(), 0)), "player 41");
    ASSERT_TRUE(tapOnPage("Button_dosearch"));
    // The text has not changed, so the search button pages on just as the change button does: 2 +
    // 3 = 5.
    EXPECT_EQ(page->getPaging().offset(), 5u);
    answer({51, 52});
    ASSERT_EQ(page->getList()->getItems().size(), 2u);
    EXPECT_EQ(textOf("Label_quarnel", row(page->getList(), 1)), "player 52");
    ASSERT_TRUE(tapOnPage("Button_change"));
    // Empty again, but this time a batch is held, so it means the last page and not that nothing
    // was found.
    answer({});
    EXPECT_EQ(toast().text, FriendSearchListLayer::kLastPageText);
    EXPECT_EQ(page->getList()->getItems().size(), 2u) << "the batch on show stays";

    eng::ui::Widget* second = row(page->getList(), 1);
    EXPECT_FALSE(isShown("Label_invited", second));
    // The press only sends the request; the mark appears with the answer, which names no player,
    // so the page must know whom it asked.
    ASSERT_TRUE(press(second, "Button_58"));
    EXPECT_EQ(sent(K::ADD_FRIEND_REQ), 1);
    K::KroNetworkServiceEvent added(K::KroNetworkServiceEvent::EventTypeAddFriend);
    deliver(added);
    EXPECT_TRUE(isShown("Label_invited", second));
    EXPECT_FALSE(isShown("Button_58", second));
    // The mark is kept in the search result as well as in the row, at index 1, the row that was
    // pressed.
    EXPECT_EQ(page->getPaging().results()[1]->localFlag, 1u);
}

TEST_F(FriendViewTest, InvitationsAreAskedForEveryTimeAndAfterEachAnswer) {
    ASSERT_NE(openFriends(), nullptr);
    ASSERT_TRUE(tapOnPage("Button_invitation"));
    EXPECT_EQ(sent(K::GET_FRIEND_REQUESTS_REQ), 1);
    K::KroFriendRequestList requests = {tw::Ref<K::KroFriendBaseInfo>(friendOf(5, 0, 0, false).Get()),
                                        tw::Ref<K::KroFriendBaseInfo>(friendOf(6, 0, 0, false).Get())};
    K::KroGetFriendRequestsEvent asked;
    asked.requests = &requests;
    deliver(asked);
    // The page must live on its own references from here; the two rows are built after the list is
    // emptied.
    requests.clear();
    engine->step(4);
    ASSERT_EQ(invitePage()->getList()->getItems().size(), 2u);
    ASSERT_TRUE(press(row(invitePage()->getList(), 1), "Button_56"));
    EXPECT_EQ(sent(K::ACCEPT_FRIEND_REQ), 1) << "a decline is the same request";
    K::KroNetworkServiceEvent declined(K::KroNetworkServiceEvent::EventTypeDeclineFriend);
    deliver(declined);
    // A declined invitation leaves the list only by asking the server again, so the answer alone
    // sends the second request.
    EXPECT_EQ(sent(K::GET_FRIEND_REQUESTS_REQ), 2);
    ASSERT_TRUE(tapOnPage("Button_friendlist"));
    ASSERT_TRUE(tapOnPage("Button_invitation"));
    // Unlike the friend list, which is kept until it is stale, invitations are requested on every
    // visit to the tab.
    EXPECT_EQ(sent(K::GET_FRIEND_REQUESTS_REQ), 3);
}

// A guide that hands the popup step types and records where the finger goes.
class FakeGuide : public UiGuide {
  public:
    void pauseOther(eng::Ref*) override {}
    void resumeOther() override {}
    // Only the step callback is kept, and in one slot: a second listener would replace the first.
    void pushListener(eng::Ref*, const GuideCallback&, const StepCallback& step) override { onStep = step; }
    // Clearing the callback makes later offers return false, and the counter lets a test see that
    // the window signed off.
    void removeListener(eng::Ref*) override {
        onStep = nullptr;
        ++removed;
    }
    // Packs both values into one number that is easy to compare: type 46 with flag 1 becomes 461.
    // It stays readable as long as flags are below 10.
    void doStep(int type, int flag) override { reported.push_back(type * 10 + flag); }
    bool isSuspend() const override { return false; }
    void setSuspend(bool) override {}
    bool isGuideWithStep(int, int) const override { return false; }
    // The counterpart of offer(): the pointer really leads to an int holding the type, so only
    // steps made there may be passed in.
    int getStepType(const GuideStep* step) const override { return *reinterpret_cast<const int*>(step); }
    void showStep(GuideStep*, eng::Node* node) override { fingers.push_back(node->getName()); }
    // Offers a step of the type as the guide service would.
    bool offer(int type) {
        // Lives on the stack for the length of the call, so a listener must not keep the step
        // pointer.
        int stored = type;
        return onStep && onStep(reinterpret_cast<GuideStep*>(&stored), false);
    }
    StepCallback onStep;
    std::vector<int> reported;  // type * 10 + flag
    std::vector<std::string> fingers;
    int removed = 0;
};

TEST_F(FriendViewTest, TheGuideStepsPointAtThePageShown) {
    FakeGuide guide;
    // Installed before the window opens, because the window registers its listener while opening.
    // The former guide is kept to be put back at the end.
    UiGuide* previous = UiGuide::set(&guide);
    ASSERT_NE(openFriends(), nullptr);
    ASSERT_TRUE(guide.onStep);
    EXPECT_TRUE(guide.offer(FriendView::kGuideSearchTab));
    EXPECT_TRUE(guide.offer(FriendView::kGuideInviteTab));
    // The add button is on the search page, so the same step is refused here and accepted once
    // that page is shown.
    EXPECT_FALSE(guide.offer(FriendView::kGuideAddButton)) << "not the list page's step";
    EXPECT_EQ(guide.fingers, (std::vector<std::string>{"Button_search", "Button_invitation"}));

    ASSERT_TRUE(tapOnPage("Button_search"));
    K::KroSearchFriendsEvent found;
    for (uint32_t id : {41u, 42u}) {
        found.results.push_back(new K::KroSearchFriendInfo());
        found.results.back()->playerId = id;
    }
    deliver(found);
    engine->step(2);
    // Set on the event's record after delivery: it has an effect only because the page shares the
    // record instead of copying it.
    found.results[0]->localFlag = 1;  // asked already: the finger goes to the next one
    // Forgets the two tab steps, so the next check counts only the finger for the add button.
    guide.fingers.clear();
    EXPECT_TRUE(guide.offer(FriendView::kGuideAddButton));
    ASSERT_EQ(guide.fingers.size(), 1u);
    ASSERT_TRUE(press(row(searchPage()->getList(), 1), "Button_58"));
    // The tab reports at its touch's begin and end alike; the add button once.
    EXPECT_EQ(guide.reported, (std::vector<int>{461, 461, 471}));

    ASSERT_TRUE(tapOnPage("Button_invitation"));
    K::KroFriendRequestList none;
    K::KroGetFriendRequestsEvent asked;
    asked.requests = &none;
    deliver(asked);
    // Type 49 with flag 3. With no invitation there is no button to press, so the page itself
    // moves the guide on.
    EXPECT_EQ(guide.reported.back(), 493) << "no request: the accept step is forced on";
    // The step is still accepted with an empty list, so the guide does not get stuck on this page.
    EXPECT_TRUE(guide.offer(FriendView::kGuideAcceptButton));

    m_view->close(true);
    engine->step(2);
    // The window signs off from the guide once it is closed and let go, so the test's reference is
    // dropped before the removal is counted.
    m_view = nullptr;
    engine->step(1);
    EXPECT_EQ(guide.removed, 1);
    // The guide is a local of this test, so the global pointer is put back before it goes out of
    // scope.
    UiGuide::set(previous);
}

}  // namespace
