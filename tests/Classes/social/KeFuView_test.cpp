/*
 * Drives the feedback page of the chat window by touching its widgets and feeding it server
 * answers made up here. The set-up opens the chat popup and taps through to the page, so a test
 * starts with the page already showing. An observer on the handler records what the page sends,
 * while listArrives() and answered() play the server's side of the two exchanges. The tests then
 * read the rows of the page's list, the text field and the toast to see how requests, answers and
 * the manual clock work together.
 */
#include "Classes/social/KeFuView.h"

#include <string>
#include <vector>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/social/ChatView.h"
#include "Classes/social/CheckBoxArray.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/social/SocialScreenTest.h"

namespace {

namespace K = tw::Kro;

class KeFuViewTest : public socialtest::SocialScreenTest {
  protected:
    void SetUp() override {
        SocialScreenTest::SetUp();
        // The observer has to stand before the window opens, because reaching the page already
        // sends the list request that the first test counts. The cast to the feedback command
        // holds only behind the check of the request code.
        handler->setCommandObserver([this](const tw::Ref<K::KroGameServerCommand>& c, bool, float) {
            requests.push_back(c->GetRequestCode());
            if (c->GetRequestCode() == K::ADD_FEEDBACK_REQ)
                categories.push_back(
                    static_cast<int>(static_cast<K::KroGameServerFeedbackCommand*>(c.Get())->category));
        });
        // Set before the window opens, since the rows show the player's name beside the question.
        player->m_name = "林风";
        m_chat = dynamic_cast<ChatView*>(open(GameApp::PopupChat));
        ASSERT_NE(m_chat.get(), nullptr);
        ASSERT_TRUE(tap("Button_lianxi"));
    }
    void TearDown() override {
        // The fixture's own reference goes first, so that it does not keep the window alive
        // through the base class's tear-down.
        m_chat = nullptr;
        SocialScreenTest::TearDown();
    }
    KeFuView* page() { return m_chat->getKeFuView(); }
    eng::ui::ListView* list() { return page()->getList(); }
    static K::FeedbackMessage feedback(uint8_t category, const char* text, std::vector<const char*> replies) {
        K::FeedbackMessage m;
        m.feedbackType = category;
        m.text = text;
        m.time = 1700000000000ull;
        for (const char* r : replies) m.replies.push_back({0, r, 1700100000000ull});
        // The count follows the replies actually added, so the two cannot disagree.
        m.replyCount = static_cast<uint16_t>(m.replies.size());
        return m;
    }
    void listArrives(std::vector<K::FeedbackMessage> messages) {
        K::KroGetFeedbackList answer;
        // Both counts are read before the vector is moved from; afterwards its size would no
        // longer tell how many messages there are.
        answer.pageStart = static_cast<uint16_t>(messages.size());
        answer.messageCount = static_cast<uint16_t>(messages.size());
        answer.messages = std::move(messages);
        deliver(answer);
    }
    void submit(const std::string& text) {
        ASSERT_TRUE(typeInto("TextField_32", text));
        ASSERT_TRUE(tap("Button_tijiao"));
    }
    // In these tests 0 is an accepted submission and 0xFF a refused one.
    void answered(uint8_t byte) {
        K::KroFeedbackEvent answer(byte);
        deliver(answer);
    }

    eng::RefPtr<ChatView> m_chat;
    std::vector<int> categories;
    tw::ManualClock clock;
};

TEST_F(KeFuViewTest, TheListIsAskedForOncePerWindowAndShowsTheFirstAnswer) {
    EXPECT_EQ(sent(K::GET_FEEDBACKLIST_REQ), 1);
    // Leaving for another tab and coming back must not send the list request a second time.
    ASSERT_TRUE(tap("Button_shijie"));
    ASSERT_TRUE(tap("Button_lianxi"));
    EXPECT_EQ(sent(K::GET_FEEDBACKLIST_REQ), 1);

    // The three messages cover three cases: no reply shows the thanks text, two replies show the
    // first, and category 9 has no name, which leaves the brackets empty.
    listArrives({feedback(1, "how do I level up", {}), feedback(2, "a bug", {"fixed now", "second answer"}),
                 feedback(9, "strange category", {})});
    ASSERT_EQ(list()->getItems().size(), 3u);
    eng::Node* first = list()->getItem(0);
    EXPECT_EQ(textOf("Label_zixun2", first), "[咨询]");
    EXPECT_EQ(textOf("Label_wangwang", first), "林风");
    EXPECT_EQ(textOf("Label_33", first), KeFuView::kThanksText);
    // rfind with position 0 tests for a prefix; what follows the bracket is left unchecked.
    EXPECT_EQ(textOf("Label_when", first).rfind("how do I level up [", 0), 0u);
    eng::Node* second = list()->getItem(1);
    EXPECT_EQ(textOf("Label_zixun2", second), "[BUG]");
    EXPECT_EQ(textOf("Label_33", second).rfind("fixed now [", 0), 0u) << "only the first answer";
    EXPECT_EQ(textOf("Label_zixun2", list()->getItem(2)), "[]");
    // An empty answer changes nothing.
    listArrives({});
    EXPECT_EQ(list()->getItems().size(), 3u);
}

TEST_F(KeFuViewTest, ASubmissionKeepsTheCategoryItWasSentWith) {
    ASSERT_TRUE(tap("Label_tousu"));
    // The check box index counts from 0 and the category sent counts from 1, so index 2 here goes
    // out as category 3 below.
    EXPECT_EQ(page()->getCategories()->getCurrent(), 2);
    EXPECT_TRUE(find<eng::ui::CheckBox*>("CheckBox_16_2")->isSelected());
    EXPECT_FALSE(find<eng::ui::CheckBox*>("CheckBox_16_0")->isSelected());
    submit("the shop is closed");
    EXPECT_EQ(categories, std::vector<int>{3});
    // The field is emptied on sending, before the answer comes, so the row added later cannot take
    // its text from the field.
    EXPECT_EQ(textOf("TextField_32"), "");
    // The player picks another category before the answer comes.
    ASSERT_TRUE(tap("Label_jianyi"));
    answered(0);
    ASSERT_EQ(list()->getItems().size(), 1u);
    EXPECT_EQ(textOf("Label_zixun2", list()->getItem(0)), "[投诉]");
    EXPECT_EQ(textOf("Label_when", list()->getItem(0)).rfind("the shop is closed [", 0), 0u);
    EXPECT_EQ(toast().text, KeFuView::kThanksText);

    // Within 10 seconds the page's own sender refuses, whatever the chat tabs did.
    clock.Advance(9000);
    submit("again");
    // Still one entry from the first submission: the second was stopped before it became a
    // request.
    EXPECT_EQ(categories.size(), 1u);
    EXPECT_EQ(toast().text, ChatSender::kTooFastText);
    // A refused answer adds nothing.
    answered(0xFF);
    EXPECT_EQ(list()->getItems().size(), 1u);
}

TEST_F(KeFuViewTest, TheListNeverHoldsMoreThanFiftyAfterASubmission) {
    std::vector<K::FeedbackMessage> fifty;
    for (int i = 0; i < 50; ++i) fifty.push_back(feedback(1, ("old " + std::to_string(i)).c_str(), {}));
    listArrives(fifty);
    ASSERT_EQ(list()->getItems().size(), 50u);
    submit("newest");
    answered(0);
    ASSERT_EQ(list()->getItems().size(), 50u);
    EXPECT_EQ(textOf("Label_when", list()->getItem(0)).rfind("newest [", 0), 0u);
    // The new row takes index 0 and "old i" moves to index i + 1, so index 49 now holds "old 48"
    // and "old 49" has dropped out.
    EXPECT_EQ(textOf("Label_when", list()->getItem(49)).rfind("old 48 [", 0), 0u) << "the bottom one went";
}

// Both feedback requests put up the waiting layer: their answers take it down again, else it
// swallows every later touch and the chat window can no longer even be closed.
TEST_F(KeFuViewTest, TheAnswersTakeDownTheWaitingLayerTheirRequestsPutUp) {
    // The shared set-up leaves the handler without an application, so this test gives it back.
    handler->setApp(app);  // the waiting layer is the application's
    // The layer object may exist while it is off the screen, so having a parent is part of the
    // test.
    auto standing = [this] { return app->getWaitLayer() && app->getWaitLayer()->getParent(); };
    // (Here the protocol client refuses the requests at once, which hides the layer: show it as
    // a sent request does and let the answers arrive.)
    app->showWaiting(true, 1.0f);
    listArrives({feedback(1, "first", {})});
    EXPECT_FALSE(standing()) << "the list's answer";
    submit("充值没有到账");
    // Raised after the submission, or the check below would pass with no layer to take down.
    app->showWaiting(true, 1.0f);
    answered(0);
    EXPECT_FALSE(standing()) << "the submission's answer";
}

}  // namespace
