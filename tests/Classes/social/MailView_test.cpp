/*
 * Follows a mail from the mailbox list to its detail popup and on to the collected rewards. Tests
 * put mails straight into the player's list, open the mailbox and deliver the list event, after
 * which the rows are built over several frames. Choosing a row selects the mail and asks for its
 * detail unless that is cached, and the answer opens the popup. The handler holds the mail list,
 * the selected mail and the current detail, so the order of these steps matters. The last test
 * ties the opening of the mailbox to the end of the mail guide.
 */
#include "Classes/social/MailView.h"

#include <string>
#include <vector>

#include "Classes/guide/GuideWatch.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/protocol/KroMailReplies.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/social/MailInfoView.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/social/SocialScreenTest.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

class MailViewTest : public socialtest::SocialScreenTest {
  protected:
    // The mails, the selection and the detail belong to the handler and its player, not to the
    // window, so letting the mailbox go would not clear them.
    void TearDown() override {
        m_mailbox = nullptr;
        mails().clear();
        handler->setSelectedMail(nullptr);
        handler->setMailDetail(nullptr);
        SocialScreenTest::TearDown();
    }
    // A reference to the live list, so what a test adds or clears here is what the mailbox will
    // read.
    std::vector<tw::Ref<tw::Kro::KroMailInfo>>& mails() { return handler->getKroPlayerInfo()->mails; }
    // The returned mail is the same object the list holds, so a test can still change it before
    // the mailbox builds its rows.
    tw::Ref<tw::Kro::KroMailInfo> addMail(uint32_t id, uint16_t state, uint16_t kind) {
        tw::Ref<tw::Kro::KroMailInfo> m(new tw::Kro::KroMailInfo());
        m->mailId = id;
        m->title = ("mail " + std::to_string(id)).c_str();
        m->sender = "GM";
        m->state = state;
        m->mailType = kind;
        m->time = 1700000000000ull;
        mails().push_back(m);
        return m;
    }
    MailView* openMailbox() {
        auto* view = dynamic_cast<MailView*>(open(GameApp::PopupMail));
        // Kept for choose(), which finds the rows through this member and so needs the mailbox
        // opened first.
        m_mailbox = view;
        return view;
    }
    // The event carries no mails: they must be in mails() beforehand. Rows come one a frame, so
    // the wait is one frame for each mail and two to spare.
    void listArrives() {
        KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeGetMailList);
        deliver(event);
        engine->step(static_cast<int>(mails().size()) + 2);
    }
    // Call this after a row was chosen: the answer takes its id from the selected mail, and there
    // is none before that.
    void detailArrives(uint32_t gold, uint32_t diamonds, uint32_t energy,
                       std::vector<tw::Kro::KroMailAttachment> items = {}, uint16_t state = 0) {
        tw::Kro::KroReadMailEvent event;
        event.mail = new tw::Kro::KroMailDetail();
        event.mail->mailId = handler->getSelectedMail()->mailId;
        event.mail->title = "A present";
        event.mail->content = "Thank you for playing.";
        event.mail->state = state;
        event.mail->amount1 = gold;
        event.mail->amount2 = diamonds;
        event.mail->amount3 = energy;
        event.mail->attachments = std::move(items);
        deliver(event);
        engine->step(2);
    }
    // A null result is a valid answer here; one test uses it to show that no detail has opened
    // yet.
    MailInfoView* detailPopup() {
        for (eng::Node* n : popupNodes())
            if (auto* v = dynamic_cast<MailInfoView*>(n)) return v;
        return nullptr;
    }
    AwardItemsMessagePopBox* rewardPopup() {
        for (eng::Node* n : popupNodes())
            if (auto* v = dynamic_cast<AwardItemsMessagePopBox*>(n)) return v;
        return nullptr;
    }
    // Chooses a row of the mailbox and lets the detail stand.
    ::testing::AssertionResult choose(int row) {
        eng::ui::ListView* list = m_mailbox->getList();
        eng::ui::Widget* item = list->getItem(row);
        if (!item) return ::testing::AssertionFailure() << "no row " << row;
        ::testing::AssertionResult r = tapNode(item);
        engine->step(2);
        // With a cached detail the popup is there after the two frames, and its enter animation
        // has to end before its buttons are used. Without one there is nothing to wait for, and
        // the result of the tap is returned at once.
        if (MailInfoView* d = detailPopup())
            runUntil([d] { return d->isPopboxEnterTransitionDidFinish(); }, 60);
        return r;
    }

    eng::RefPtr<MailView> m_mailbox;
};

TEST_F(MailViewTest, AnEmptyMailboxShowsOneEmptyItemOnceTheListArrives) {
    addMail(1, 0, 0);  // held before the answer: not shown
    MailView* view = openMailbox();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sent(tw::Kro::GET_MAIL_LIST_REQ), 1);
    engine->step(3);
    EXPECT_TRUE(view->getList()->getItems().empty()) << "nothing before the answer";
    // Emptied before the answer, so that the list which arrives is an empty one.
    mails().clear();
    listArrives();
    ASSERT_EQ(view->getList()->getItems().size(), 1u);
    EXPECT_EQ(textOf("Label_empty", view->getList()->getItem(0)), MailView::kEmptyText);
}

TEST_F(MailViewTest, RowsComeOneAFrameWithTheirReadLook) {
    // The four mails give both looks: state 0 is unread, state 1 is read with kind 1 but not with
    // kind 5, and state 3 is read even with kind 5.
    addMail(1, 0, 0);
    addMail(2, 1, 1);
    addMail(3, 1, 5);
    addMail(4, 3, 5);
    MailView* view = openMailbox();
    ASSERT_NE(view, nullptr);
    // Delivered by hand because listArrives() would run enough frames to finish all the rows and
    // hide the pace.
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeGetMailList);
    deliver(event);
    engine->step(1);
    // After a single frame at most one of the four rows may stand; five more frames are enough for
    // the rest.
    EXPECT_LE(view->getList()->getItems().size(), 1u);
    engine->step(5);
    ASSERT_EQ(view->getList()->getItems().size(), 4u);
    const bool read[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        eng::Node* row = view->getList()->getItem(i);
        EXPECT_EQ(textOf("Label_mail_title", row), "mail " + std::to_string(i + 1));
        EXPECT_EQ(isShown("Image_read", row), read[i]);
        EXPECT_EQ(isShown("Image_unread", row), !read[i]);
    }
}

TEST_F(MailViewTest, AMailIsAskedForOnceAndAMailWithoutRewardsJustCloses) {
    addMail(7, 0, 0);
    ASSERT_NE(openMailbox(), nullptr);
    listArrives();
    ASSERT_TRUE(choose(0));
    EXPECT_EQ(sent(tw::Kro::READ_MAIL_REQ), 1);
    EXPECT_EQ(detailPopup(), nullptr) << "the detail waits for its answer";
    detailArrives(0, 0, 0);
    MailInfoView* detail = detailPopup();
    ASSERT_NE(detail, nullptr);
    // choose() returned before this popup existed, so its enter animation is waited for here.
    runUntil([detail] { return detail->isPopboxEnterTransitionDidFinish(); }, 60);
    EXPECT_EQ(textOf("Label_title", detail), "A present");
    EXPECT_EQ(textOf("Label_sign", detail), "GM") << "the list's sender signs the detail";
    EXPECT_FALSE(isShown("jianglikuang", detail));
    // The same button closes or collects depending on the mail, and the caption tells which. With
    // nothing to collect, no action request may go out.
    EXPECT_EQ(textOf("Label_button_title", detail), MailInfoView::kCloseCaption);
    ASSERT_TRUE(tap("Button_lingqu"));
    EXPECT_TRUE(closed(detail));
    EXPECT_EQ(sent(tw::Kro::MAIL_ACTION_REQ), 0);

    // The second choice shows the cached detail at once.
    ASSERT_TRUE(choose(0));
    // Still 1 after the second choice: the detail came from the cache and not from a new request.
    EXPECT_EQ(sent(tw::Kro::READ_MAIL_REQ), 1);
    EXPECT_NE(detailPopup(), nullptr);
}

// A mail with a 60,000-byte title, sender and text: the row and the page show them cut to what
// their labels hold, and the mail itself keeps them whole.
TEST_F(MailViewTest, HugeTitlesSendersAndTextsAreCutToTheirLabels) {
    const std::string huge(60000, 'm');
    std::string lines;
    // The first body is one unbroken run of 60,000 letters, which tests the width; this one is
    // 2,000 short lines, which tests the height.
    for (int i = 0; i < 2000; ++i) lines += "line\n";
    tw::Ref<tw::Kro::KroMailInfo> mail = addMail(9, 0, 0);
    // Changed before the mailbox opens, so the row is built from the long texts.
    mail->title = huge.c_str();
    mail->sender = huge.c_str();
    MailView* view = openMailbox();
    ASSERT_NE(view, nullptr);
    listArrives();
    eng::Node* row = view->getList()->getItem(0);
    ASSERT_NE(row, nullptr);
    const float rowWidth = row->getContentSize().width;
    for (const char* label : {"Label_mail_title", "Label_mail_name"}) {
        SCOPED_TRACE(label);
        auto* text = find<eng::ui::Text*>(label, row);
        ASSERT_NE(text, nullptr);
        EXPECT_LT(text->getContentSize().width, rowWidth);
    }
    EXPECT_EQ(std::string(mail->title.c_str()), huge) << "the mail keeps its title";
    for (const std::string& body : {huge, lines}) {
        handler->setMailDetail(nullptr);
        ASSERT_TRUE(choose(0));
        // Built by hand because detailArrives() fills in a short title and text of its own.
        tw::Kro::KroReadMailEvent event;
        event.mail = new tw::Kro::KroMailDetail();
        // The id of the mail added above, which is the one just chosen.
        event.mail->mailId = 9;
        event.mail->title = huge.c_str();
        event.mail->content = body.c_str();
        deliver(event);
        engine->step(2);
        MailInfoView* detail = detailPopup();
        ASSERT_NE(detail, nullptr);
        auto* title = find<eng::ui::Text*>("Label_title", detail);
        auto* content = find<eng::ui::Text*>("Label_content", detail);
        auto* sign = find<eng::ui::Text*>("Label_sign", detail);
        ASSERT_TRUE(title && content && sign);
        EXPECT_LT(title->getContentSize().width, 640.0f);
        EXPECT_LT(sign->getContentSize().width, 640.0f);
        EXPECT_LE(content->getContentSize().width, 500.0f);
        EXPECT_LT(content->getContentSize().height, 3000.0f) << "a page of text, not a tower";
        // The labels show a cut text, but the detail held by the handler must still equal the body
        // that was sent.
        EXPECT_EQ(std::string(handler->getMailDetail()->content.c_str()), body) << "kept whole";
        detail->close(false);
        // Gives the closed popup time to leave, so that detailPopup() finds the new one in the
        // next pass.
        engine->step(30);
    }
}

TEST_F(MailViewTest, TheRewardFrameShowsOnlyWhatTheMailHolds) {
    // The column amounts counts the rows expected for gold, diamonds and energy that are not 0,
    // and itemSlots those for attachments. "Everything" therefore expects 3 and 1. In the last
    // case state 2 hides the button, though the 100 gold is still listed.
    const struct {
        const char* what;
        uint32_t gold, diamonds, energy;
        std::vector<tw::Kro::KroMailAttachment> items;
        uint16_t state;
        size_t amounts, itemSlots;
        bool button;
    } cases[] = {
        {"energy only", 0, 0, 30, {}, 0, 1, 0, true},
        {"everything", 100, 20, 30, {{0, 201, 3}}, 0, 3, 1, true},
        {"collected already", 100, 0, 0, {}, 2, 1, 0, false},
    };
    addMail(7, 0, 0);
    ASSERT_NE(openMailbox(), nullptr);
    listArrives();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the detail cached by the previous case; otherwise choosing the same mail would
        // show the old rewards again.
        mails()[0]->detail = nullptr;
        ASSERT_TRUE(choose(0));
        detailArrives(c.gold, c.diamonds, c.energy, c.items, c.state);
        MailInfoView* detail = detailPopup();
        ASSERT_NE(detail, nullptr);
        auto* amounts = find<eng::ui::ListView*>("ListView_63", detail);
        auto* items = find<eng::ui::ListView*>("ListView_50", detail);
        ASSERT_NE(amounts, nullptr);
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(amounts->getItems().size(), c.amounts);
        EXPECT_EQ(items->getItems().size(), c.itemSlots);
        // An item list with no slots is hidden as a whole, not left standing empty.
        EXPECT_EQ(items->isVisible(), c.itemSlots != 0);
        // This holds for the collected mail too: its button is hidden, but the caption stays that
        // of a mail with rewards.
        EXPECT_EQ(textOf("Label_button_title", detail), MailInfoView::kCollectCaption);
        EXPECT_EQ(isShown("Button_lingqu", detail), c.button);
        // Picks the energy-only case. The single row left must be the energy's own, which shows
        // that the rows for gold and diamonds were taken out rather than the last ones cut off.
        if (c.amounts == 1 && c.energy != 0) {
            EXPECT_EQ(amounts->getItem(0)->getName(), "Image_67");
        }
        detail->close(true);
        engine->step(2);
    }
}

TEST_F(MailViewTest, CollectingShowsTheRewardsInTheirOrderAndAsksForTheListAgain) {
    addMail(7, 0, 0);
    ASSERT_NE(openMailbox(), nullptr);
    listArrives();
    ASSERT_TRUE(choose(0));
    detailArrives(100, 20, 30, {{0, 201, 3}});
    MailInfoView* detail = detailPopup();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tap("Button_lingqu"));
    EXPECT_EQ(sent(tw::Kro::MAIL_ACTION_REQ), 1);
    // The event is made from its type alone, so the rewards shown must come from the detail
    // delivered earlier.
    KroNetworkServiceEvent collected(KroNetworkServiceEvent::EventTypeMailAction1);
    deliver(collected);
    engine->step(2);
    AwardItemsMessagePopBox* rewards = rewardPopup();
    ASSERT_NE(rewards, nullptr);
    std::vector<uint32_t> kinds;
    for (const tw::Kro::KroMailAttachment& a : rewards->getRewards()) kinds.push_back(a.kind);
    // The item comes first, then gold, energy and diamonds, the order that
    // MailRules::collectedRewards gives.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{0, 5, 7, 6}));
    EXPECT_TRUE(closed(detail));
    EXPECT_EQ(handler->getMailDetail().Get(), nullptr);
    // One request came from opening the mailbox and the second from the collect.
    EXPECT_EQ(sent(tw::Kro::GET_MAIL_LIST_REQ), 2);
    // The mail's cached detail keeps only what the server sent.
    ASSERT_TRUE(mails()[0]->detail);
    // Had the three amounts been added to the cached detail for the reward popup, this would be 4.
    EXPECT_EQ(mails()[0]->detail->attachments.size(), 1u);
}

// The mail guide points at the mail building; the mailbox it opens ends it: marked over there and
// saved on the server once (not before the building was pressed, not again when the box closes).
TEST_F(MailViewTest, TheMailGuideEndsInTheMailbox) {
    NewhandGuideService* service = NewhandGuideService::getInstance();
    std::vector<int> reported;
    // The callback writes to a local vector by reference, so it is taken off again before the test
    // ends.
    GuideWatch::set([&reported](const GuideNote& n) {
        if (n.kind == GuideNote::Reported) reported.push_back(n.guide);
    });
    player->m_level = 4;
    player->m_bNewMail = true;
    // Every other guide is behind the player; the bag guide's gate reports nothing once finished.
    std::vector<uint8_t> finished;
    // The first load makes the guides available to walk through. The second, below, runs with all
    // but the mail guide marked finished, and the record is then cleared so that counting starts
    // from nothing.
    service->load();
    for (const NewhandGuide* g : service->getMainGuides())
        if (g->m_type != MailView::kGuideMail) finished.push_back(static_cast<uint8_t>(g->m_type));
    player->m_finishedGuides = finished;
    service->load();
    reported.clear();
    // A city of one mail building that takes the guide and shows its step there.
    eng::ui::Button* building = eng::ui::Button::create();
    building->setName("Button_mail");
    building->setContentSize(eng::Size(100, 100));
    scene->addChild(building);
    // The first function accepts the mail guide alone; the second shows step 68 on the button and
    // answers true for other steps as well. The scene is the key by which the listener is removed
    // later.
    service->pushListener(
        scene, [](NewhandGuide* g) { return g->m_type == MailView::kGuideMail; },
        [building](GuideStep* step, bool) {
            if (step->m_type == 68) step->show(building, true, eng::Vec2(), eng::Vec2());
            return true;
        });
    engine->step(3);
    // The guide must be standing at step 68 here, or the checks that follow would say nothing
    // about the mailbox.
    ASSERT_TRUE(service->isGuideWithStep(MailView::kGuideMail, 68));
    EXPECT_TRUE(reported.empty());
    // Stands for pressing the building. The step advances, yet nothing is reported until the
    // mailbox opens.
    service->doStep(68, GuideFlagAdvance);
    EXPECT_TRUE(reported.empty());
    MailView* box = openMailbox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(service->getGuide(MailView::kGuideMail)->m_over);
    EXPECT_EQ(reported, std::vector<int>{MailView::kGuideMail});
    box->close(true);
    // Without this the fixture's reference would keep the closed mailbox alive, and the frames
    // below could not show that its going reports nothing more.
    m_mailbox = nullptr;
    engine->step(5);
    EXPECT_EQ(reported, std::vector<int>{MailView::kGuideMail});
    EXPECT_EQ(service->getCurrentGuide(), nullptr);
    service->removeListener(scene);
    GuideWatch::set(nullptr);
    // The service is a single shared instance, so it is destroyed to keep this test's guides and
    // progress out of the next one.
    NewhandGuideService::destroy();
}

}  // namespace
