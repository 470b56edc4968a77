/*
 * Tests the chat window from the outside: lines are put into the ChatMessages store and announced
 * on the update bus, or typed and sent through the window's own widgets, and the results are read
 * from its lists, toasts, message boxes and the number of requests sent. The fixture's openChat
 * keeps the window in m_view, which the list helper reads, so a test opens the window before it
 * asks for a list. The store is a singleton shared with the window, and tests set its free-line
 * count and unread marks directly. Time between sends is moved by a manual clock, frames by
 * engine->step.
 */
#include "Classes/social/ChatView.h"

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/social/ChatMessageView.h"
#include "Classes/social/RecordHolder.h"
#include "Classes/ui/text/ShownText.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/RichText.h"
#include "tests/Classes/social/SocialScreenTest.h"

namespace {

class ChatViewTest : public socialtest::SocialScreenTest {
  protected:
    // The window reference goes before the base tears down, so the test does not keep the window
    // alive past the services the base owns.
    void TearDown() override {
        m_view = nullptr;
        SocialScreenTest::TearDown();
    }
    static tw::Ref<ChatMessageData> message(uint32_t channel, const std::string& text, uint32_t subType = 0) {
        tw::Ref<ChatMessageData> m(new ChatMessageData());
        m->m_channel = channel;
        m->m_senderName = "Other";
        // Built from pointer and length, not from a C string, so a NUL inside the text and the
        // bytes after it reach the window too.
        m->m_text = tw::String(text.data(), static_cast<int>(text.size()));
        m->m_time = 1700000000000ull;
        m->m_level = 9;
        m->m_subType = subType;
        return m;
    }
    // A message as the network handler announces it: stored, then on the bus.
    static void arrive(const tw::Ref<ChatMessageData>& m) {
        ChatMessages::getInstance()->addMessage(m.Get());
        UpdateTypeRecvChatMessageValue event(m.Get());
        SystemUpdateDispatcher::getInstance()->dispatchListener(event);
    }
    // Returns null when what opened is not a ChatView, and then leaves m_view as it was; tests
    // check the result before they use list().
    ChatView* openChat() {
        auto* view = dynamic_cast<ChatView*>(open(GameApp::PopupChat));
        if (view) m_view = view;
        return view;
    }
    // Reads the record attached to the row, not its label, so it gives the received text even
    // where the row shows it cut. It goes through c_str(), so a text with a NUL inside would
    // compare only up to that NUL.
    static std::string lineText(eng::Node* item) {
        ChatMessageData* m = RecordHolder<ChatMessageData>::of(item);
        return m ? m->m_text.c_str() : "";
    }
    eng::ui::ListView* list(int channel) { return m_view->getMessageView()->getList(channel); }
    // The ASSERTs end only this helper when they fail, not the calling test, which goes on to its
    // own checks. The step gives the window a frame to react to the tap.
    void sendLine(const std::string& text) {
        ASSERT_TRUE(typeInto("TextField_input_msg", text));
        ASSERT_TRUE(tap("Button_send"));
        engine->step(1);
    }
    int chatsSent() const { return sent(tw::Kro::CHAT_REQ); }

    // A counted reference: while it is set the window stays in memory even after close(), so tests
    // about a closed window set it to null first.
    eng::RefPtr<ChatView> m_view;
    tw::ManualClock clock;
};

TEST_F(ChatViewTest, OpeningEmptiesTheWorldAndGuildLinesAsksForTheKeptOnesAndShowsTheWorldTab) {
    // All four lines are stored before the window exists, so what is left of them afterwards is
    // the work of opening it: channels 0 and 1 are emptied, channel 2 is kept.
    ChatMessages* store = ChatMessages::getInstance();
    store->addMessage(message(0, "old world").Get());
    store->addMessage(message(1, "old guild").Get());
    store->addMessage(message(2, "first private").Get());
    store->addMessage(message(2, "second private").Get());
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(store->isInChatView());
    EXPECT_TRUE(store->m_world.empty());
    EXPECT_TRUE(store->m_guild.empty());
    EXPECT_EQ(sent(tw::Kro::GET_CACHE_PLAYER_CHAT_REQ), 1);
    EXPECT_EQ(view->getCurrentChannel(), 0);
    EXPECT_TRUE(list(0)->isVisible());
    EXPECT_FALSE(list(2)->isVisible());
    // The private lines survive, newest on top.
    ASSERT_EQ(list(2)->getItems().size(), 2u);
    // The lines were stored oldest first, so the second one on top shows that the list turns the
    // stored order round.
    EXPECT_EQ(lineText(list(2)->getItem(0)), "second private");

    // A line arriving now goes on top of its own channel's list only.
    arrive(message(0, "hello world"));
    arrive(message(3, "contact lines have no list"));
    // One row, not two: "old world" was dropped at opening, and the channel 3 line must not land
    // in another channel's list.
    EXPECT_EQ(list(0)->getItems().size(), 1u);
    EXPECT_EQ(list(1)->getItems().size(), 0u);

    ASSERT_TRUE(tap("Button_siliao"));
    EXPECT_EQ(view->getCurrentChannel(), 2);
    EXPECT_TRUE(list(2)->isVisible());
    EXPECT_FALSE(list(0)->isVisible());
    view->close(true);
    engine->step(2);
    // The window is let go and one more frame run before the flag is read; with m_view still set
    // the window would outlive its close.
    m_view = nullptr;
    engine->step(1);
    EXPECT_FALSE(store->isInChatView());
}

TEST_F(ChatViewTest, SendingPassesTheRulesAndTheFreeLineRule) {
    ChatMessages* store = ChatMessages::getInstance();
    ASSERT_NE(openChat(), nullptr);
    // With free lines left, the first send goes out without a query or a look at the diamonds.
    store->m_freeCount = 2;
    sendLine("first line");
    EXPECT_EQ(chatsSent(), 1);
    EXPECT_EQ(textOf("TextField_input_msg"), "") << "the input line is emptied";

    // Too soon: refused, and the text is gone all the same.
    clock.Advance(5000);
    sendLine("too soon");
    EXPECT_EQ(chatsSent(), 1);
    EXPECT_EQ(toast().text, ChatSender::kTooFastText);
    EXPECT_EQ(textOf("TextField_input_msg"), "");

    // Free lines used up: four diamonds are not enough, five ask first.
    clock.Advance(11000);
    // 16000 have now passed since the line that was sent, so timing no longer refuses anything and
    // the price rule alone decides.
    store->m_freeCount = 0;
    // One below the price of five: a toast appears instead of the query, and nothing is sent.
    player->m_diamond = 4;
    sendLine("paid line");
    EXPECT_EQ(chatsSent(), 1);
    EXPECT_EQ(toast().text, ChatMessageView::kNoDiamondsText);
    player->m_diamond = 5;
    // The clock stands still from the refusal to the confirmed send. Neither the refusal nor the
    // cancelled query may start the wait, or the last try here would be refused as too soon.
    sendLine("paid line");
    EXPECT_EQ(messageText(), ChatMessageView::kPayQuery);
    ASSERT_TRUE(press("Button_cancel"));
    EXPECT_EQ(chatsSent(), 1);
    sendLine("paid line");
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_EQ(chatsSent(), 2);
    // The agreement is static, not part of the window, and the next test expects it to be unset
    // again when it starts.
    EXPECT_TRUE(ChatSender::isPaidSendingConfirmed());

    // Agreed once: no query and no diamond check for the rest of the process.
    clock.Advance(11000);
    // With no diamonds at all, a line that goes out proves that the check is skipped, not merely
    // passed.
    player->m_diamond = 0;
    sendLine("next paid line");
    EXPECT_EQ(chatsSent(), 3);
    EXPECT_EQ(messageBox(), nullptr);
    // An empty line is refused even then.
    clock.Advance(11000);
    sendLine("");
    // The clock was moved on first, so the refusal comes from the empty text and not from the wait
    // between lines.
    EXPECT_EQ(chatsSent(), 3);
    EXPECT_EQ(toast().text, ChatSender::kEmptyText);
}

TEST_F(ChatViewTest, APaidLineQueryAnsweredAfterTheWindowClosedSendsNothing) {
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    // No free lines and more than enough diamonds: the one state in which sending stops at the
    // query.
    ChatMessages::getInstance()->m_freeCount = 0;
    player->m_diamond = 50;
    sendLine("paid line");
    ASSERT_EQ(messageText(), ChatMessageView::kPayQuery);
    view->close(true);
    // Without this the test's own reference would keep the window alive, and the answer below
    // would not meet a window that is really gone.
    m_view = nullptr;
    engine->step(2);
    // The message box outlives the window that opened it, so its OK handler runs without that
    // window. It must neither send nor record the agreement.
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_EQ(chatsSent(), 0);
    EXPECT_FALSE(ChatSender::isPaidSendingConfirmed());
}

TEST_F(ChatViewTest, TheGuildTabWithoutAGuildOffersTheGuildList) {
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tap("Button_gonghui"));
    // The tab does not change while the query is open: the world channel stays chosen.
    EXPECT_EQ(view->getCurrentChannel(), 0);
    EXPECT_EQ(messageText(), ChatView::kNoGuildQuery);
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_TRUE(closed(view));
    // back() on an empty vector is undefined, so the test stops here if nothing was opened.
    ASSERT_FALSE(shownProbes().empty());
    EXPECT_EQ(shownProbes().back()->m_kind, GameApp::PopupGuildSearch);
}

TEST_F(ChatViewTest, TheTabOnShowClearsItsRedSpotAndThePrivateTabHasNone) {
    ChatMessages* store = ChatMessages::getInstance();
    // Marks on three channels before opening: the window opens on the world tab, so only mark 0 is
    // cleared and the other two stay lit.
    store->setNewMsg(true, 0);
    store->setNewMsg(true, 1);
    store->setNewMsg(true, 3);
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(store->getNewMsg(0));
    EXPECT_FALSE(isShown("Button_shijie/Image_redspot"));
    EXPECT_TRUE(isShown("Button_gonghui/Image_redspot"));
    EXPECT_TRUE(isShown("Button_lianxi/Image_redspot"));
    // Null means that the private tab has no such node at all, which is not the same as a hidden
    // spot.
    EXPECT_EQ(find("Button_siliao/Image_redspot"), nullptr);
    ASSERT_TRUE(tap("Button_lianxi"));
    EXPECT_FALSE(store->getNewMsg(3));
    EXPECT_FALSE(isShown("Button_lianxi/Image_redspot"));
    // A new world line while another tab is shown lights the world spot again.
    store->setNewMsg(true, 0);
    // The mark is only stored by setNewMsg; this event is what tells the window to look at the
    // marks again.
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateRedDot);
    EXPECT_TRUE(isShown("Button_shijie/Image_redspot"));
    // Choosing the tab on show again does nothing.
    view->selectType(3);
    EXPECT_TRUE(isShown("Panel_contact_us"));
}

// Other players' lines go through the colour markup: whatever they hold, every row is built, each
// piece of text it shows is a piece of what was sent (nothing read past it), and the line is as
// wide as the label gives it.
TEST_F(ChatViewTest, HostileLinesAreShownSafely) {
    std::string longLine(65535, 'a');
    // A closed span whose content alone is 60,000 bytes, so the cut has to fall inside coloured
    // text and not only in plain text.
    std::string longSpan = "[\\c00FF00" + std::string(60000, 'b') + "\\]";
    std::string manyBreaks(3000, '\n');
    std::string manyOpens;
    // Three bytes per turn, 12,000 in all, with no end mark anywhere: each one opens a span inside
    // text that is still open.
    for (int i = 0; i < 4000; ++i) manyOpens += "[\\c";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"an open mark without its end", "[\\cFF0000 red for ever"},
        {"an end mark alone", "plain \\] text"},
        {"nested spans", "[\\cFF0000 a [\\c00FF00 b \\] c \\]"},
        {"a colour far too long", "[\\cFFFFFFFFFFFFFFFFFFFFFFFF big\\]"},
        {"a colour that is not hex", "[\\cZZZZZZ zed\\]"},
        {"the end mark inside the colour", "[\\c12\\]34"},
        {"a mark cut at the end", "text [\\"},
        {"only the open mark", "[\\c"},
        {"invalid UTF-8", "\xff\xfe\xc3\x28 \xa0\xa1 \xe2\x82"},
        {"a multibyte character cut at the end", "\xe4\xb8"},
        {"a NUL inside", std::string("before\0after", 12)},
        {"a 64 KiB line", longLine},
        {"a 60 KB span", longSpan},
        {"thousands of line breaks", manyBreaks},
        {"thousands of open marks", manyOpens},
    };
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    ChatMessageView* area = view->getMessageView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tw::Ref<ChatMessageData> m = message(0, c.text);
        // The row is built directly and belongs to no list, so this reference is what keeps it
        // alive while its label is examined.
        eng::RefPtr<eng::ui::Widget> item(area->createItem(m.Get()));
        ASSERT_NE(item.get(), nullptr);
        auto* label = find<eng::ui::Text*>("Label_message_content", item.get());
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->getChildrenCount(), 1u);
        auto* rich = dynamic_cast<eng::ui::RichText*>(label->getChildren().at(0));
        ASSERT_NE(rich, nullptr);
        EXPECT_LE(rich->getContentSize().width, label->getContentSize().width);
        // Takes the length from the message, so the text after an inner NUL is part of what pieces
        // are searched in.
        const std::string sentText(m->m_text.c_str(), static_cast<size_t>(m->m_text.Length()));
        for (eng::ui::RichElement* e : rich->getElements()) {
            // Elements of other types carry no text of the message, and the cast below is valid
            // only for TEXT.
            if (e->getType() != eng::ui::RichElement::Type::TEXT) continue;
            std::string piece = static_cast<eng::ui::RichElementText*>(e)->getText();
            // A line too long for its row ends in the ellipsis of its cut.
            const std::string ellipsis = ShownText::kEllipsis;
            // The size is tested first: with a piece shorter than the ellipsis the unsigned
            // difference would wrap round and compare would throw out_of_range.
            if (piece.size() >= ellipsis.size() &&
                piece.compare(piece.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
                piece.resize(piece.size() - ellipsis.size());
            // An empty piece is found in any text, so a piece that was nothing but the ellipsis
            // passes.
            EXPECT_NE(sentText.find(piece), std::string::npos) << "a piece that was not sent";
        }
        EXPECT_GT(item->getContentSize().height, 0.0f);
    }
    // Through the bus as well: a row per line, none lost.
    for (const auto& c : cases) arrive(message(0, c.text));
    // The channel was emptied at opening and the rows built above were never put in the list, so
    // the count is exactly the number of cases, well below the list's bound.
    EXPECT_EQ(list(0)->getItems().size(), sizeof cases / sizeof cases[0]);
    engine->step(3);
}

// Counts the node itself as well: a leaf gives 1, a parent with two leaves gives 3.
size_t nodesBelow(const eng::Node* node) {
    size_t n = 1;
    for (const eng::Node* child : node->getChildren()) n += nodesBelow(child);
    return n;
}

// A flood of pushed lines while the window is open: the list keeps the newest lines up to its
// bound, one refresh waits at a time, and the window's tree (what each frame visits) stops growing.
TEST_F(ChatViewTest, AFloodOfLinesKeepsTheListAndEachFrameBounded) {
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    const int lines = 20000;
    size_t nodesEarly = 0;
    for (int i = 1; i <= lines; ++i) {
        arrive(message(0, "line " + std::to_string(i)));
        // One frame per 250 lines, so more lines arrive between two frames than the 200 rows the
        // list may hold.
        if (i % 250 == 0) engine->step(1);
        if (i % 1000 == 0) {
            ASSERT_LE(list(0)->getItems().size(), ChatMessageView::kMaxShownLines) << "after " << i;
            ASSERT_LE(list(0)->getNumberOfRunningActions(), 1) << "after " << i;
            // Taken at 1000 lines, when the list has long been full; a count from a list still
            // filling would be lower than the final one.
            if (i == 1000) nodesEarly = nodesBelow(view);
        }
    }
    engine->step(2);
    EXPECT_EQ(nodesBelow(view), nodesEarly);
    ASSERT_EQ(list(0)->getItems().size(), ChatMessageView::kMaxShownLines);
    EXPECT_EQ(lineText(list(0)->getItem(0)), "line 20000");
    EXPECT_EQ(lineText(list(0)->getItems().back()), "line " + std::to_string(lines - 199));
    EXPECT_LE(ChatMessages::getInstance()->m_world.size(), ChatMessages::kMaxMessages);
    // The free-line display still answers.
    ChatMessages::getInstance()->m_freeCount = 3;
    UpdateListenerEvent changed(kUpdateChatView10007);
    SystemUpdateDispatcher::getInstance()->dispatchListener(changed);
    EXPECT_TRUE(find<eng::Node*>("Image_mianfei")->isVisible());
}

// A line of 60,000 bytes and a sender name of 5,000 characters: the row stays about as tall as a
// few lines of text, the name within the row, and what was received is kept whole.
TEST_F(ChatViewTest, AHugeLineAndNameAreCutToTheRow) {
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    std::string name;
    // The character takes three bytes in UTF-8, so the name is 15,000 bytes long and a cut by
    // bytes could split a character.
    for (int i = 0; i < 5000; ++i) name += "名";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {{"a long line", std::string(60000, 'w')},
                 {"a long wide line", name},
                 {"a line of breaks", std::string(3000, '\n')},
                 {"a long colour span", "[\\c00FF00" + std::string(60000, 'g') + "\\]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tw::Ref<ChatMessageData> m = message(0, c.text);
        m->m_senderName = tw::String(name.data(), static_cast<int>(name.size()));
        arrive(m);
        eng::ui::Widget* item = list(0)->getItems().at(0);
        // A little under four plain rows (4 * 102 = 408), so the 3000 breaks must not each add to
        // the height.
        EXPECT_LT(item->getContentSize().height, 400.0f) << "one line is 102 px tall";
        auto* label = find<eng::ui::Text*>("Label_char_name", item);
        ASSERT_NE(label, nullptr);
        EXPECT_LT(label->getContentSize().width, 320.0f) << "the row is 580 px wide";
        EXPECT_LE(ShownText::columnsOf(label->getString()), ShownText::kName);
        // The name consists of wide characters, so the cut may stop one column short of the limit,
        // but no earlier.
        EXPECT_GE(ShownText::columnsOf(label->getString()), ShownText::kName - 1) << "cut, not dropped";
        EXPECT_EQ(lineText(item), c.text) << "the received line is kept whole";
        ChatMessageData* kept = RecordHolder<ChatMessageData>::of(item);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(std::string(kept->m_senderName.c_str()), name);
    }
}

TEST_F(ChatViewTest, ARedBonusLineHasItsPictureAndFixedHeight) {
    ChatView* view = openChat();
    ASSERT_NE(view, nullptr);
    // The sub type picks the picture row's caption. The second case has 3000 characters of text to
    // show that the height does not follow the text.
    const struct {
        uint32_t subType;
        std::string text;
        const char* kind;
    } cases[] = {{5, "x", ChatMessageView::kRandomBonusText},
                 {6, std::string(3000, 'y'), ChatMessageView::kFixedBonusText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subType);
        eng::RefPtr<eng::ui::Widget> item(
            view->getMessageView()->createItem(message(0, c.text, c.subType).Get()));
        ASSERT_NE(item.get(), nullptr);
        EXPECT_FLOAT_EQ(item->getContentSize().height, 205.0f);
        EXPECT_EQ(textOf("Label_suiji", item.get()), c.kind);
    }
    // A plain line grows with its text: 75 beside one line of text.
    eng::RefPtr<eng::ui::Widget> plain(view->getMessageView()->createItem(message(0, "short").Get()));
    // The sum is 102, the one-line height that the test of huge lines measures against.
    EXPECT_FLOAT_EQ(plain->getContentSize().height, 22.0f + 75.0f + 5.0f);
}

}  // namespace
