// The sell popup opened from the bag: the count's steps and ends, the total, the query, the sale
// request and the close on the answer; a held step button through the frames.
#include "Classes/bag/ItemSellPopbox.h"

#include <gtest/gtest.h>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/bag/BagScreenTest.h"

namespace bagtest {
namespace {

using eng::ui::Helper;
using eng::ui::Widget;
using Kind = tw::Kro::KroPlayerItemType;
using Use = tw::Kro::KroGameServerUseItemCommand;

class ItemSellPopboxTest : public BagScreenTest {
  protected:
    // The sale of item 205 (50 gold a piece) held `count` times, from the bag's centre button.
    ItemSellPopbox* openSale(uint32_t count) {
        // Item 205 is the only entry, so it is already selected when the scene opens, and as a
        // sell-only item it offers the center button. Each failed step returns null, which the
        // tests assert on.
        put(205, Kind::KroPlayerItemTypeItem, count);
        if (!openBag()) return nullptr;
        if (!tap("Image_4/Button_center")) return nullptr;
        return standing<ItemSellPopbox>();
    }
    // Joins the count and total labels into one string, such as "2/3 100" for two of three pieces
    // at 50 each, so one comparison covers both.
    std::string shown(ItemSellPopbox* box) {
        return text(box, "BitmapLabel_17") + " " + text(box, "BitmapLabel_18");
    }
    // Calls the popup's touch handler directly, so a test can leave a button held after BEGAN and
    // choose when and how the touch ends.
    void touch(ItemSellPopbox* box, const char* name, Widget::TouchEventType type) {
        box->onButtonTouchEvent(Helper::seekNodeByName(box, name), type);
    }
};

TEST_F(ItemSellPopboxTest, TheCountStepsBetweenOneAndTheStack) {
    ItemSellPopbox* box = openSale(3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box, "BitmapLabel_16"), "50");
    EXPECT_EQ(text(box, "Label_14"), "3");
    EXPECT_EQ(text(box, "Label_6"), "强化石");
    // The rows are one sequence on the same popup, each starting from the count the row before it
    // left. The null button checks the state at opening.
    struct Step {
        const char* button;
        const char* after;
    } steps[] = {
        {nullptr, "1/3 50"},      {"Button_25", "1/3 50"},  // minus at 1 keeps 1
        {"Button_26", "2/3 100"}, {"Button_27", "3/3 150"},
        {"Button_26", "3/3 150"},  // plus at the top keeps it
        {"Button_25", "2/3 100"},
    };
    for (const Step& s : steps) {
        if (s.button) {
            ASSERT_TRUE(tapNode(Helper::seekNodeByName(box, s.button))) << s.button;
        }
        EXPECT_EQ(shown(box), s.after) << (s.button ? s.button : "open");
    }
}

TEST_F(ItemSellPopboxTest, AStackOfOneSellsOne) {
    ItemSellPopbox* box = openSale(1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shown(box), "1/1 50");
    // With one piece the lowest and the highest count are the same, so the button has nowhere to
    // go.
    ASSERT_TRUE(tapNode(Helper::seekNodeByName(box, "Button_27")));
    EXPECT_EQ(shown(box), "1/1 50");
}

TEST_F(ItemSellPopboxTest, TheQueryConfirmsTheSaleAndTheAnswerClosesThePopup) {
    ItemSellPopbox* box = openSale(4);
    ASSERT_NE(box, nullptr);
    // Raises the count to 2 of 4, so the request checked below can be told apart from one that
    // sends the starting count or the whole stack.
    ASSERT_TRUE(tapNode(Helper::seekNodeByName(box, "Button_26")));
    ASSERT_TRUE(tapNode(Helper::seekNodeByName(box, "Button_equip")));
    ASSERT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60));
    EXPECT_EQ(messageText(), ItemSellPopbox::kConfirmText);
    ASSERT_TRUE(press("Button_cancel"));
    // The first query has to be gone before the second is opened, or the next wait would be met by
    // the old box.
    runUntil([&] { return messageBox() == nullptr; }, 120);
    EXPECT_TRUE(sent<Use>().empty()) << "a cancelled query sends nothing";
    EXPECT_EQ(popup<ItemSellPopbox>(), box) << "and leaves the popup open";

    ASSERT_TRUE(tapNode(Helper::seekNodeByName(box, "Button_equip")));
    ASSERT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60));
    ASSERT_TRUE(press("Button_ok"));
    const std::vector<Use*> sales = sent<Use>();
    // One command in total also confirms that the cancelled query left nothing behind to be sent
    // later.
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]->usage, Use::UsageSell);
    EXPECT_EQ(sales[0]->kind, Kind::KroPlayerItemTypeItem);
    EXPECT_EQ(sales[0]->itemId, 205u);
    EXPECT_EQ(sales[0]->count, 2u);
    EXPECT_EQ(popup<ItemSellPopbox>(), box) << "waiting for the answer";

    // Plays the server's answer by hand. The relayed value is given the address of this local
    // event, which therefore has to stay alive through the dispatch.
    tw::Kro::KroNetworkServiceEvent answer(tw::Kro::KroNetworkServiceEvent::EventTypeUseItem);
    UpdateTypeNetworkEventHandValue relayed(answer.type, &answer);
    SystemUpdateDispatcher::getInstance()->dispatchListener(relayed);
    EXPECT_TRUE(runUntil([&] { return popup<ItemSellPopbox>() == nullptr; }, 120));
}

TEST_F(ItemSellPopboxTest, AHeldStepButtonRepeatsUntilReleasedOrSlidOff) {
    // A stack of 20 is large enough that a second of repeats does not reach the top, where the
    // count would stop by itself.
    ItemSellPopbox* box = openSale(20);
    ASSERT_NE(box, nullptr);
    touch(box, "Button_26", Widget::TouchEventType::BEGAN);
    engine->advance(0.5f);
    EXPECT_EQ(box->getCount().selected(), 1u) << "no repeat in the first half second";
    engine->advance(0.5f);
    const uint32_t held = box->getCount().selected();
    // A range and not one number, because how many repeats fit into the second half second depends
    // on the frame length.
    EXPECT_GE(held, 3u);
    EXPECT_LE(held, 6u);
    // The labels must follow each repeat while the button is still held, not just after the
    // release.
    EXPECT_EQ(shown(box), std::to_string(held) + "/20 " + std::to_string(held * 50));
    touch(box, "Button_26", Widget::TouchEventType::ENDED);
    EXPECT_EQ(box->getCount().selected(), held + 1) << "the release steps once";
    engine->advance(1.0f);
    EXPECT_EQ(box->getCount().selected(), held + 1);

    // The count is at least 4 here, so a stray minus step would show and not be hidden by the
    // lower end of 1. Neither the press nor the cancel may step.
    touch(box, "Button_25", Widget::TouchEventType::BEGAN);
    touch(box, "Button_25", Widget::TouchEventType::CANCELED);
    engine->advance(1.0f);
    EXPECT_EQ(box->getCount().selected(), held + 1) << "sliding off stops the repeat";
}

}  // namespace
}  // namespace bagtest
