/*
 * Checks what a network handler puts on the wire for the game's outgoing requests, without a
 * server. An observer on the handler catches commands as they leave, serialises them and stores
 * code pair, body, waiting flag and delay in a list that the tests read back. Expected bodies are
 * written as Python struct expressions and evaluated by a helper, so the byte layout is stated
 * independently of the C++ writer. Other tests cover what the handler remembers or drops around a
 * request, the preconditions that stop one, the star cache and store confirmations. A test that
 * makes several calls clears the list between them, because it only grows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/app/model/EnchatItem.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/AppstoreRechargeOrders.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "framework/net/PacketWriter.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/host/HostPlatform.h"
#include "tests/Classes/app/HandlerPlayer.h"
#include "tests/Classes/app/RecordingGameApp.h"
#include "tests/support/PythonStruct.h"
#include "tests/support/TempDir.h"

namespace {

using tw::Kro::KroPlayerItemType;

// Eight different bytes, so a swapped byte order or a value cut to 32 bits shows up in the
// compared body. The expected expressions repeat it as a Q field.
int64_t FixedClock() { return 0x0102030405060708LL; }

// One command as it left the handler: codes, body, waiting flag and delay.
struct Sent {
    uint16_t request;
    uint16_t response;
    kro_test::ByteList body;
    bool waiting;
    float delay;
    // Holds a reference to the command after it has left, so a test can cast it back and read
    // fields that never reach the body, as Bookkeeping does with the bought item.
    tw::Ref<tw::Kro::KroGameServerCommand> command;
};

// Builds a fresh handler over a recording app for each test. Nothing is sent until a test calls
// the handler, and whatever it sends lands in sent_ during that same call.
class RequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KroNetworkHandler::resetDebugUrl();
        // The resource root points at an empty temporary directory before the handler is
        // constructed, so both its constructor and its later calls run with that root in place.
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(root_.Path() + "/");
        handler_.reset(new KroNetworkHandler(&app_));
        handler_->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool waiting, float delay) {
                // The story request carries the time: a fixed one here.
                if (auto* story = dynamic_cast<tw::Kro::KroGameServerPVEBeginStoryCommand*>(c.Get()))
                    story->clock = &FixedClock;
                // The command is serialised here, inside the observer, so the clock has to be
                // replaced before this point. Bodies in these tests are short; one that outgrows
                // the buffer needs a larger one here.
                unsigned char buf[1024];
                tw::PacketWriter w(buf, sizeof buf);
                c->WritePacket(w);
                EXPECT_EQ(tw::PacketWriter::kOk, w.Check());
                // Only the bytes up to the writer's position are copied, so the unused tail of the
                // buffer cannot enter the comparison.
                sent_.push_back({c->GetRequestCode(), c->GetResponseCode(),
                                 kro_test::ByteList(buf, buf + w.GetPosition()), waiting, delay, c});
            });
    }
    void TearDown() override {
        // The handler goes first, while the file utilities, the app it points to and the list its
        // observer writes to still exist. Left to the member destructors, sent_ would be destroyed
        // before handler_, because it is declared after it.
        handler_.reset();
        eng::FileUtils::destroyInstance();
    }

    tw::test::TempDir root_;
    // Declared ahead of the app, the handler and the list, so the pool is destroyed after all
    // three.
    eng::AutoreleasePoolScope pool_;
    apptest::RecordingGameApp app_;
    std::unique_ptr<KroNetworkHandler> handler_;
    std::vector<Sent> sent_;
};

using Chat = ChatMessageData;

// The live battle's confirm (battle id) and its own last action (number and, apart, the cards
// left, which must not be what goes back).
void deliverLiveConfirm(KroNetworkHandler& h, uint64_t battleId) {
    // The event enters through HandleServiceEvent, so the handler stores the battle id by its own
    // path. onReqPvpAction refuses to send until this has happened.
    tw::Kro::KroPvpConfirmEvent e;
    e.info = new tw::Kro::KroPvpConfirmInfo();
    e.info->battleId = battleId;
    h.HandleServiceEvent(e);
}
void deliverLiveAction(KroNetworkHandler& h, uint32_t actionWord, uint32_t remainingCards) {
    tw::Kro::KroPvpActionEvent e;
    e.info = new tw::Kro::KroPvpActionInfo();
    e.info->actionWord = actionWord;
    e.info->remainingCards = remainingCards;
    h.HandleServiceEvent(e);
}

// Runs one handler through a table of calls and compares the commands each call produces. The rows
// share that handler and run in order, so state from one row is still there in the next: the two
// live action rows depend on this.
TEST_F(RequestTest, OperationTable) {
    struct Cmd {
        uint16_t request;
        uint16_t response;
        // In these expressions '>' means big-endian without padding, so the fields lie back to
        // back. Example: '>BIBII' is 1 + 4 + 1 + 4 + 4 = 14 bytes.
        const char* python;  // the body through Python's struct
        bool waiting;
        float delay;
    };
    const struct {
        const char* name;
        std::function<void(KroNetworkHandler&)> call;
        // The commands expected from one call, in sending order. An empty list means the call must
        // send nothing, as for replay information with mode 2.
        std::vector<Cmd> cmds;
    } rows[] = {
        {"forge equip",
         [](KroNetworkHandler& h) { h.onReqForgeEquip(0x01020304); },
         {{0x50, 0x51, "struct.pack('>I', 0x01020304)", true, 1.0f}}},
        {"use item",
         [](KroNetworkHandler& h) { h.onReqUseItem(KroPlayerItemType(1), 77, 3); },
         {{0x46, 0x47, "struct.pack('>BIBII', 0, 9, 1, 77, 3)", true, 1.0f}}},
        {"sell item",
         [](KroNetworkHandler& h) { h.onReqSellItem(KroPlayerItemType(0), 78, 4); },
         {{0x46, 0x47, "struct.pack('>BIBII', 1, 9, 0, 78, 4)", true, 1.0f}}},
        {"sell items",
         [](KroNetworkHandler& h) {
             // The three lists are read in parallel as kind, id and count, and every position
             // becomes its own sell command. Position 1 gives kind 2, id 2, count 20.
             h.onReqSellItems({KroPlayerItemType(0), KroPlayerItemType(2), KroPlayerItemType(3)}, {1, 2, 3},
                              {10, 20, 30});
         },
         {{0x46, 0x47, "struct.pack('>BIBII', 1, 9, 0, 1, 10)", true, 1.0f},
          {0x46, 0x47, "struct.pack('>BIBII', 1, 9, 2, 2, 20)", true, 1.0f},
          {0x46, 0x47, "struct.pack('>BIBII', 1, 9, 3, 3, 30)", true, 1.0f}}},
        // Lists of different lengths: only the common positions.
        {"sell items, short list",
         [](KroNetworkHandler& h) {
             // The lengths are 2, 1 and 2, so only position 0 exists in all three and one command
             // leaves: kind 0, id 5, count 1.
             h.onReqSellItems({KroPlayerItemType(0), KroPlayerItemType(0)}, {5}, {1, 2});
         },
         {{0x46, 0x47, "struct.pack('>BIBII', 1, 9, 0, 5, 1)", true, 1.0f}}},
        {"equip",
         [](KroNetworkHandler& h) { h.onReqEquipChar(12, 3, 4000); },
         {{0x54, 0x55, "struct.pack('>IBI', 12, 3, 4000)", true, 1.0f}}},
        {"skill cut to 16 bits",
         [](KroNetworkHandler& h) { h.onReqUpgradeCharacterSkill(5, 70000, 65537); },
         {{0x2c0, 0x2c1, "struct.pack('>IHH', 5, 70000 % 65536, 1)", true, 1.0f}}},
        {"grade",
         [](KroNetworkHandler& h) { h.onReqUpgradeCharacterGrade(6); },
         {{0xba, 0xbb, "struct.pack('>I', 6)", true, 1.0f}}},
        {"star",
         [](KroNetworkHandler& h) { h.onReqUpgradeCharacterStar(7); },
         {{0xbc, 0xbd, "struct.pack('>I', 7)", true, 1.0f}}},
        {"sign in at once", [](KroNetworkHandler& h) { h.onReqSignIn(); }, {{0x73, 0, "b''", true, 0.0f}}},
        {"sign-in award at once",
         [](KroNetworkHandler& h) { h.onReqSignInAward(4); },
         {{0x74, 0x75, "struct.pack('>B', 4)", true, 0.0f}}},
        {"roulette list quiet",
         [](KroNetworkHandler& h) { h.onReqGetRouletteList(false); },
         {{0x90, 0x91, "b''", false, 1.0f}}},
        {"roulette list shown",
         [](KroNetworkHandler& h) { h.onReqGetRouletteList(true); },
         {{0x90, 0x91, "b''", true, 1.0f}}},
        {"roulette: two commands",
         [](KroNetworkHandler& h) { h.onReqRoulette(2, 10, true); },
         {{0x92, 0x93, "struct.pack('>IHB', 2, 10, 1)", true, 1.0f}, {0x502, 0x503, "b''", false, 1.0f}}},
        {"activity list",
         [](KroNetworkHandler& h) { h.onReqGetActivityList(); },
         {{0x306, 0x307, "b''", false, 1.0f}}},
        {"gold exchange",
         [](KroNetworkHandler& h) { h.onReqGoldExchange(); },
         {{0x300, 0x301, "b''", true, 1.0f}}},
        {"rank list",
         [](KroNetworkHandler& h) { h.onReqPvpRankingGetRankList(); },
         {{0x192, 0x193, "struct.pack('>II', 0, 50)", true, 1.0f}}},
        {"next turn",
         [](KroNetworkHandler& h) { h.onReqPvpNextTurn(3); },
         {{0x11a, 0x11b, "struct.pack('>I', 3)", false, 1.0f}}},
        {"replay list",
         [](KroNetworkHandler& h) { h.onReqPvpReplayList(10, 5); },
         {{0x114, 0x115, "struct.pack('>II', 10, 5)", true, 1.0f}}},
        {"ranked replay info",
         [](KroNetworkHandler& h) { h.onReqPvpGetReplayInfo(0, 0x1122334455667788ull); },
         {{0x1a0, 0x1a1, "struct.pack('>IQ', 0, 0x1122334455667788)", true, 1.0f}}},
        {"live replay info",
         [](KroNetworkHandler& h) { h.onReqPvpGetReplayInfo(1, 9); },
         {{0x118, 0x119, "struct.pack('>Q', 9)", true, 1.0f}}},
        {"replay info, other mode", [](KroNetworkHandler& h) { h.onReqPvpGetReplayInfo(2, 9); }, {}},
        {"replay",
         [](KroNetworkHandler& h) { h.onReqPvpReplay(0xFFFFFFFFFFull); },
         {{0x116, 0x117, "struct.pack('>Q', 0xFFFFFFFFFF)", true, 1.0f}}},
        {"guild info",
         [](KroNetworkHandler& h) { h.onReqGuildInfo(); },
         {{0x218, 0x219, "struct.pack('>I', 555)", true, 1.0f}}},
        {"guide quiet",
         [](KroNetworkHandler& h) { h.onReqSaveNewhandGuide(8); },
         {{0x202, 0x203, "struct.pack('>B', 8)", false, 1.0f}}},
        {"self info quiet",
         [](KroNetworkHandler& h) { h.onReqUpdatePlayerInfo(); },
         {{0x25, 0x26, "b''", false, 1.0f}}},
        {"logout", [](KroNetworkHandler& h) { h.onReqLogout(); }, {{0x22, 0, "b''", false, 1.0f}}},
        {"recharge order",
         [](KroNetworkHandler& h) { h.onReqGetRechargeOrderID(31, 1); },
         {{0x405, 0x406, "struct.pack('>II', 31, 1)", true, 1.0f}}},
        {"forge hero",
         [](KroNetworkHandler& h) { h.onReqForgeChar(11); },
         {{0x52, 0x53, "struct.pack('>I', 11)", true, 1.0f}}},
        // Materials in list order; a count of 0 goes out as it is.
        {"equip upgrade",
         [](KroNetworkHandler& h) {
             EnchatItemList m;
             // Of the four arguments the body takes the second as kind, the first as id and the
             // third as count, here 1, 4001, 3. The fourth, 50, is not sent. A 16-bit number of
             // materials precedes the entries.
             m.pushBack(EnchatItem::create(4001, 1, 3, 50));
             m.pushBack(EnchatItem::create(201, 0, 0, 10));
             h.onReqEquipUpgrade(12, 2, m);
         },
         {{0x4e, 0x4f, "struct.pack('>IBHBIIBII', 12, 2, 2, 1, 4001, 3, 0, 201, 0)", true, 1.0f}}},
        {"equip upgrade, no materials",
         [](KroNetworkHandler& h) { h.onReqEquipUpgrade(12, 5, EnchatItemList()); },
         {{0x4e, 0x4f, "struct.pack('>IBH', 12, 5, 0)", true, 1.0f}}},
        {"add experience at once",
         [](KroNetworkHandler& h) {
             EnchatItemList m;
             // The count travels as a full 32-bit field here, so 70000 arrives whole, unlike the
             // 16-bit count of a purchase. Hero id, number of entries and two entries of 9 bytes
             // make 4 + 2 + 18 = 24 bytes.
             m.pushBack(EnchatItem::create(201, 0, 70000, 10));
             m.pushBack(EnchatItem::create(202, 0, 1, 20));
             h.onReqCharacterAddExp(0x0A0B0C0D, m);
         },
         {{0xb8, 0xb9, "struct.pack('>IHBIIBII', 0x0A0B0C0D, 2, 0, 201, 70000, 0, 202, 1)", true, 0.0f}}},
        // The ware's slot and count (16 bits on the wire).
        {"buy item",
         [](KroNetworkHandler& h) {
             tw::Ref<ItemBase> base(new ItemBase());
             // Kind and id are set on the item but missing from the expected body, which
             // identifies the ware by its slot alone.
             base->m_mainType = 2;
             base->m_id = 301;
             tw::Ref<StoreItemValue> ware(new StoreItemValue());
             ware->init(base.Get());
             ware->m_slotIndex = 4;
             // Larger than 16 bits on purpose: 70000 - 65536 = 4464 is what the body carries.
             ware->m_count = 70000;
             h.onReqBuyItem(3, ware.Get());
         },
         {{0x58, 0x59, "struct.pack('>IIH', 3, 4, 70000 % 65536)", true, 1.0f}}},
        {"live self info",
         [](KroNetworkHandler& h) { h.onReqPvpInfo(); },
         {{0x100, 0x101, "b''", true, 1.0f}}},
        {"live action, no own action yet",
         [](KroNetworkHandler& h) {
             // The confirm supplies the battle id that leads the body. The two arguments swap
             // places on the wire: the second goes first as a byte, then the first as 32 bits. The
             // closing 0 stands for the action number, as no own action has been delivered yet.
             deliverLiveConfirm(h, 0x1122334455667788ull);
             h.onReqPvpAction(3, 1);
         },
         {{0x10c, 0x10d, "struct.pack('>QBII', 0x1122334455667788, 1, 3, 0)", true, 1.0f}}},
        {"live action, last action's number",
         [](KroNetworkHandler& h) {
             // No confirm is delivered here: the battle id is the one left by the row before, so
             // this row must stay after it. 77 is the card count and must not appear in the body,
             // which ends with 0xABCD.
             deliverLiveAction(h, 0xABCD, 77);
             h.onReqPvpAction(0xFE, 2);
         },
         {{0x10c, 0x10d, "struct.pack('>QBII', 0x1122334455667788, 2, 0xFE, 0xABCD)", true, 1.0f}}},
        // The player's text is data: format marks go out byte for byte.
        {"chat",
         [](KroNetworkHandler& h) {
             // The length field counts bytes, not characters: four for the format marks, one space
             // and three for a single UTF-8 character make 8.
             h.onReqChat(Chat::ChannelGuild, 0, "%s%n \xe4\xb8\x96", 0, 0, Chat::ChatSubType(0));
         },
         {{0x40, 0x41, "struct.pack('>BBIBQH', 1, 0, 0, 0, 0, 8) + b'%s%n \\xe4\\xb8\\x96'", false, 1.0f}}},
        {"chat, every field",
         [](KroNetworkHandler& h) {
             // Distinct values in the wide fields expose a swap. The body order differs from the
             // argument order: the sub type moves ahead of the 64-bit id, and the text with its
             // length comes last.
             h.onReqChat(Chat::ChannelPrivate, 5, "%x%p", 0x01020304, 0xAABBCCDDEEFF0011ull,
                         Chat::SubTypeReplay2);
         },
         {{0x40, 0x41, "struct.pack('>BBIBQH', 2, 5, 0x01020304, 2, 0xAABBCCDDEEFF0011, 4) + b'%x%p'", false,
           1.0f}}},
        {"share replay",
         [](KroNetworkHandler& h) {
             // Sharing a replay reuses the chat command: the two fields that the plain chat call
             // can fill are zero, and the sub type and replay id carry the information.
             h.onReqShareReplay(Chat::ChannelWorld, Chat::SubTypeReplay1, "%s%n", 0x99);
         },
         {{0x40, 0x41, "struct.pack('>BBIBQH', 0, 0, 0, 1, 0x99, 4) + b'%s%n'", false, 1.0f}}},
        // The world boss: its first value as the chapter, 0, and line-up row 7.
        {"world boss begin",
         [](KroNetworkHandler& h) {
             tw::Ref<tw::Kro::KroWorldBossInfo> boss(new tw::Kro::KroWorldBossInfo());
             boss->param = 0x0501;
             h.setWorldBossInfo(boss);
             h.setCurrentInstanceKind(253);
             // Seat 0 is empty and is skipped, so the body counts two heroes, 41 and 42. Seat 3 is
             // outside that count and follows as its own 32-bit value, 43.
             const uint32_t seats[4] = {0, 41, 42, 43};
             // The player is not passed to the handler, which finds the line-up by itself, so it
             // has to exist during the call and is destroyed straight after.
             PlayerDatas* player = handlertest::makePlayerWithLineUp(7, seats);
             h.onReqPVEWorldBossBeginStory();
             handlertest::destroyPlayer(player);
         },
         {{0x62, 0x63, "struct.pack('>BQIIBIII', 253, 0x0102030405060708, 0x0501, 0, 2, 41, 42, 43)", true,
           0.0f}}},
    };
    // Expressions of all rows go into one flat list and are evaluated in a single helper call. The
    // results are consumed in the same order.
    std::vector<std::string> exprs;
    for (const auto& r : rows)
        for (const Cmd& c : r.cmds) exprs.push_back(c.python);
    bool ok = false;
    std::vector<kro_test::ByteList> expected = kro_test::PythonBytesList(exprs, &ok);
    ASSERT_TRUE(ok);
    // Runs on across the rows and is never reset, so it matches the flat list of results.
    size_t next = 0;
    tw::Kro::KroPlayerInfo* info = handler_->getKroPlayerInfo();
    for (const auto& r : rows) {
        // Set again before each call so that no row depends on what an earlier one left. The 9 is
        // the second field of the use and sell bodies, and 555 is the whole guild info body.
        info->itemListVersion = 9;
        info->guildId = 555;
        sent_.clear();
        r.call(*handler_);
        // Has to stop the test on a mismatch: the loop below indexes sent_ by the expected number,
        // and a missing command would read past its end.
        ASSERT_EQ(sent_.size(), r.cmds.size()) << r.name;
        for (size_t i = 0; i < r.cmds.size(); ++i, ++next) {
            EXPECT_EQ(sent_[i].request, r.cmds[i].request) << r.name;
            EXPECT_EQ(sent_[i].response, r.cmds[i].response) << r.name;
            EXPECT_EQ(sent_[i].body, expected[next]) << r.name;
            EXPECT_EQ(sent_[i].waiting, r.cmds[i].waiting) << r.name;
            EXPECT_FLOAT_EQ(sent_[i].delay, r.cmds[i].delay) << r.name;
        }
    }
}

// Covers what the handler remembers from a request for use when the reply comes, which the bodies
// alone do not show.
TEST_F(RequestTest, Bookkeeping) {
    KroNetworkHandler& h = *handler_;
    h.onReqEquipChar(44, 5, 900);
    EXPECT_EQ(h.getLastEquipHero(), 44u);
    EXPECT_EQ(h.getLastEquipSlot(), 5u);
    // The amount is taken over when the request is made: 1234 in the player information becomes
    // the handler's exchange amount without any reply.
    h.getKroPlayerInfo()->goldBuyValueA = 1234;
    h.onReqGoldExchange();
    EXPECT_EQ(h.getGoldExchangeAmount(), 1234u);

    // The purchase keeps the ware's kind and id for the reply; they are not in the body.
    tw::Ref<ItemBase> base(new ItemBase());
    base->m_mainType = 3;
    base->m_id = 102;
    tw::Ref<StoreItemValue> ware(new StoreItemValue());
    ware->init(base.Get());
    sent_.clear();
    h.onReqBuyItem(6, ware.Get());
    ASSERT_EQ(sent_.size(), 1u);
    auto* buy = dynamic_cast<tw::Kro::KroGameServerBuyShopItemCommand*>(sent_[0].command.Get());
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->item.kind, 3u);
    EXPECT_EQ(buy->item.id, 102u);

    // Another mode of replay information shows nothing either.
    app_.calls.clear();
    h.onReqPvpGetReplayInfo(7, 1);
    EXPECT_TRUE(app_.calls.empty());
}

// First the requests that must not leave when something they need is absent, then the line-up
// encoding. Most commands write the number of filled seats among 0 to 2, their ids, then a flag
// byte for seat 3, followed by its id only when it is filled. Seats {0, 25, 0, 31} give 1, 25, 1,
// 31: ten bytes.
TEST_F(RequestTest, LineUpRuleAndMissingPreconditions) {
    KroNetworkHandler& h = *handler_;
    tw::platform::host::LogCapture capture(false);
    // No player model, no section, no mail: nothing leaves, each is logged.
    h.onReqSetLineUp();
    h.onReqPvpWait();
    h.onReqPveGenericReq(2, 1, 2);
    h.onReqReadMail();
    // Filled but not yet made current, so the story request just below is still refused. The mode
    // 0 rounds further down use it, with chapter 4 and index 6.
    CChapterSection section;
    section.m_chapterId = 4;
    section.m_index = 6;
    h.onReqPVEBeginStory(0);
    // No world boss info, no live confirm, no ware.
    h.onReqPVEWorldBossBeginStory();
    h.onReqPvpAction(1, 0);
    h.onReqBuyItem(1, nullptr);
    // Checked after all the refused calls together: neither a command nor a call on the app may
    // have come from any of them.
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(app_.calls.empty());
    EXPECT_TRUE(capture.Contains("onReqPVEWorldBossBeginStory no world boss info: nothing sent"));
    EXPECT_TRUE(capture.Contains("onReqPvpAction no live confirm: nothing sent"));
    EXPECT_TRUE(capture.Contains("onReqBuyItem no ware: nothing sent"));
    EXPECT_TRUE(capture.Contains("no current section"));
    EXPECT_TRUE(capture.Contains("no selected mail"));
    EXPECT_TRUE(capture.Contains("no line-up for mode 5"));

    const struct {
        int row;
        uint32_t seats[4];
        const char* lineUp;  // Python: the line-up part of the bodies
    } rows[] = {
        {0, {0, 25, 0, 31}, "struct.pack('>BIBI', 1, 25, 1, 31)"},
        {0, {0, 0, 0, 0}, "struct.pack('>BB', 0, 0)"},
        {0, {7, 8, 9, 0}, "struct.pack('>BIIIB', 3, 7, 8, 9, 0)"},
    };
    for (const auto& r : rows) {
        // The mode is also the row of the line-up that the request reads: 0 for the story, 1 for
        // the wait, 2 for the generic request and 5 for saving the line-up. The player is built
        // with that row alone.
        for (int mode : {0, 1, 2, 5}) {
            uint32_t seats[4] = {r.seats[0], r.seats[1], r.seats[2], r.seats[3]};
            PlayerDatas* player = handlertest::makePlayerWithLineUp(mode, seats);
            sent_.clear();
            if (mode == 5) h.onReqSetLineUp();
            if (mode == 1) h.onReqPvpWait();
            if (mode == 2) h.onReqPveGenericReq(2, 0x11, 0x2233445566778899ull);
            if (mode == 0) {
                h.setCurrentSection(&section);
                h.setCurrentInstanceKind(1);
                h.onReqPVEBeginStory(0);
                // Taken away again so the other modes run without a section, and the handler does
                // not keep a pointer to this local.
                h.setCurrentSection(nullptr);
            }
            // Comes before the fatal assertion, which returns from the test at once and would
            // otherwise leave the player behind.
            handlertest::destroyPlayer(player);
            ASSERT_EQ(sent_.size(), 1u) << mode;
            std::string expr;
            bool waiting = true;
            float delay = 1.0f;
            switch (mode) {
                case 5:
                    expr = r.lineUp;
                    waiting = false;
                    break;
                case 1:
                    expr = r.lineUp;
                    waiting = false;
                    break;
                case 2:
                    // The two arguments precede the line-up as 32 and 64 bits. The leading 2 of
                    // the call does not appear in the body.
                    expr = std::string("struct.pack('>IQ', 0x11, 0x2233445566778899) + ") + r.lineUp;
                    break;
                default: {
                    // The story command: kind, time, chapter, index, heroes, then seat 3 always as a u32.
                    uint32_t n = 0;
                    std::string ids;
                    for (int i = 0; i < 3; ++i)
                        if (r.seats[i]) {
                            // Counts the filled seats and collects their ids in seat order,
                            // leaving gaps out. For {0, 25, 0, 31} this gives n = 1 and ids ",
                            // 25".
                            ++n;
                            ids += ", " + std::to_string(r.seats[i]);
                        }
                    expr = "struct.pack('>BQIIB" + std::string(n, 'I') + "I', 1, 0x0102030405060708, 4, 6, " +
                           std::to_string(n) + ids + ", " + std::to_string(r.seats[3]) + ")";
                    delay = 0.0f;
                }
            }
            bool ok = false;
            kro_test::ByteList expected = kro_test::PythonBytes(expr, &ok);
            ASSERT_TRUE(ok) << expr;
            EXPECT_EQ(sent_[0].body, expected) << mode << " " << expr;
            EXPECT_EQ(sent_[0].waiting, waiting) << mode;
            EXPECT_FLOAT_EQ(sent_[0].delay, delay) << mode;
        }
    }

    // Mail and friends.
    sent_.clear();
    tw::Ref<tw::Kro::KroMailInfo> mail(new tw::Kro::KroMailInfo());
    mail->mailId = 0xCAFE;
    h.setSelectedMail(mail);
    h.onReqReadMail();
    h.setFriendListValue(17);
    h.onReqFriendList();
    // The first and last arguments are cut to a byte: 0x101 becomes 1 and 300 becomes 44. The
    // middle two keep 32 bits.
    h.onReqPveMopUp(0x101, 3, 4, 300);
    bool ok = false;
    std::vector<kro_test::ByteList> expected =
        kro_test::PythonBytesList({"struct.pack('>I', 0xCAFE)", "struct.pack('>IH', 17, 0)",
                                   "struct.pack('>BIIB', 1, 3, 4, 300 % 256)"},
                                  &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(sent_.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sent_[i].body, expected[i]) << i;
    // The friend list is fetched without the waiting display; the mail request before it is not
    // checked for this.
    EXPECT_FALSE(sent_[1].waiting);
}

// The records a request's reply replaces are let go when the request leaves, before any reply.
TEST_F(RequestTest, RepliedRecordsDroppedOnRequest) {
    KroNetworkHandler& h = *handler_;
    const uint32_t seats[4] = {5, 0, 0, 0};
    PlayerDatas* player = nullptr;

    CChapterSection section;
    tw::Ref<tw::Kro::KroWorldBossInfo> boss(new tw::Kro::KroWorldBossInfo());
    h.setWorldBossInfo(boss);
    h.setCurrentInstanceKind(0);
    const struct {
        const char* name;
        int row;  // the line-up row the request needs (-1 none)
        std::function<void(KroNetworkHandler&)> call;
    } entries[] = {
        {"story", 0,
         [&section](KroNetworkHandler& k) {
             k.setCurrentSection(&section);
             k.onReqPVEBeginStory(0);
         }},
        {"world boss", 7, [](KroNetworkHandler& k) { k.onReqPVEWorldBossBeginStory(); }},
        {"generic", 2, [](KroNetworkHandler& k) { k.onReqPveGenericReq(2, 1, 2); }},
        {"story query", -1, [](KroNetworkHandler& k) { k.onReqPVEQueryStory(1, 2, 3); }},
    };
    for (const auto& e : entries) {
        // Both records are put back for each entry, since the request of the entry before has
        // dropped them.
        h.setStorySectionDetail(new tw::Kro::KroStorySectionDetail());
        tw::Kro::KroPveBeginBattleEvent begin;
        begin.info = new tw::Kro::KroPveBeginBattleInfo();
        h.HandleServiceEvent(begin);
        // Proves that the records are present beforehand, so their absence after the call can only
        // be due to the request.
        ASSERT_TRUE(h.getStorySectionDetail()) << e.name;
        ASSERT_TRUE(h.getCampaignBattleBegin()) << e.name;
        if (e.row >= 0) player = handlertest::makePlayerWithLineUp(e.row, seats);
        sent_.clear();
        e.call(h);
        if (player) handlertest::destroyPlayer(player);
        // The last entry needs no line-up and creates no player. Without this reset it would
        // destroy the previous one a second time.
        player = nullptr;
        EXPECT_EQ(sent_.size(), 1u) << e.name;
        EXPECT_FALSE(h.getStorySectionDetail()) << e.name;
        EXPECT_FALSE(h.getCampaignBattleBegin()) << e.name;
    }
    // Ends the use of the local section and also sets up the next step, where the missing section
    // makes the story request fail.
    h.setCurrentSection(nullptr);

    // A request refused for a missing precondition keeps them.
    h.setStorySectionDetail(new tw::Kro::KroStorySectionDetail());
    h.onReqPVEBeginStory(0);
    // The precondition has to be checked before anything is dropped: no reply will come to replace
    // the record when no request has left.
    EXPECT_TRUE(h.getStorySectionDetail());

    tw::Kro::KroGetTrialEvent trial;
    trial.info = new tw::Kro::KroTrialInfo();
    h.HandleServiceEvent(trial);
    ASSERT_TRUE(h.getTrialInfo());
    h.onReqGetTrialInfo(1);
    EXPECT_FALSE(h.getTrialInfo());

    // Two entries, so that removing just one would not pass. The wait request must empty the whole
    // list.
    h.getPendingActions().push_back(new tw::Kro::KroPvpActionInfo());
    h.getPendingActions().push_back(new tw::Kro::KroPvpActionInfo());
    player = handlertest::makePlayerWithLineUp(1, seats);
    sent_.clear();
    h.onReqPvpWait();
    handlertest::destroyPlayer(player);
    EXPECT_EQ(sent_.size(), 1u);
    EXPECT_TRUE(h.getPendingActions().empty());
}

// The stars of the current section in the player cache: raised only, kinds 0-2 only, inside the
// table only.
TEST_F(RequestTest, EndStarsRaiseTheCache) {
    KroNetworkHandler& h = *handler_;
    tw::Kro::KroPlayerInfo* info = h.getKroPlayerInfo();
    tw::platform::host::LogCapture capture(false);
    CChapterSection section;
    // The last cell of the table: chapter 16 and index 19 are both rejected further down, so 15
    // and 18 are the highest values accepted.
    section.m_chapterId = 15;
    section.m_index = 18;
    h.setCurrentSection(&section);
    // The order matters, as the first four rows work on the same cell: 2 is stored, 1 leaves it at
    // 2, 3 raises it and 0 leaves it at 3. Each other kind has its own cell, still 0 at its first
    // row.
    const struct {
        int kind;
        uint8_t battleStars;
        uint8_t expected;
    } rows[] = {
        {1, 2, 2}, {1, 1, 2}, {1, 3, 3}, {1, 0, 3},  // raised only
        {0, 1, 1}, {2, 3, 3},                        // the other kinds of the table
    };
    for (const auto& r : rows) {
        h.setCurrentInstanceKind(r.kind);
        // Element 1 of the battle result is where updatePveEndStar reads the stars.
        h.m_battleResult[1] = r.battleStars;
        h.updatePveEndStar();
        EXPECT_EQ(info->sectionStars[r.kind][15][18], r.expected) << r.kind << " " << int(r.battleStars);
    }
    // Other kinds, and sections outside the table, change nothing.
    const auto before = [&] {
        // Copies the whole three-dimensional table as one run of bytes. sizeof serves as the
        // element count, which holds only while an element is one byte.
        std::vector<uint8_t> all(&info->sectionStars[0][0][0],
                                 &info->sectionStars[0][0][0] + sizeof info->sectionStars);
        return all;
    };
    const std::vector<uint8_t> kept = before();
    // The highest number of stars used here, so a write to a cell that is still lower would change
    // the snapshot.
    h.m_battleResult[1] = 3;
    for (int kind : {-1, 3, 253, 254}) {
        h.setCurrentInstanceKind(kind);
        h.updatePveEndStar();
    }
    // Back to a valid kind, so that only the section can be the cause. Chapter and index are then
    // pushed one past their limits in turn, the other staying in range.
    h.setCurrentInstanceKind(0);
    section.m_chapterId = 16;
    h.updatePveEndStar();
    section.m_chapterId = 0;
    section.m_index = 19;
    h.updatePveEndStar();
    h.setCurrentSection(nullptr);
    h.updatePveEndStar();
    EXPECT_EQ(before(), kept);
    EXPECT_TRUE(capture.Contains("section 19 of chapter 0 outside the star table"));
    EXPECT_TRUE(capture.Contains("section 18 of chapter 16 outside the star table"));
    EXPECT_TRUE(capture.Contains("updatePveEndStar no current section"));
}

// The shell the game installs: the model's requests go to the handler with its waiting rule.
class HandlerShell : public AppShell {
  public:
    // Installs itself on construction and remembers the shell it replaces. The destructor puts
    // that one back, so nested shells must be destroyed in reverse order.
    explicit HandlerShell(KroNetworkHandler* handler) : m_handler(handler) {
        m_previous = AppShell::set(this);
    }
    ~HandlerShell() override { AppShell::set(m_previous); }
    tw::Kro::KroPlayerInfo* getKroPlayerInfo() override { return m_handler->getKroPlayerInfo(); }
    void sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) override {
        // A negative delay means no waiting display. Zero still counts as waiting, just without a
        // delay: 1.0 gives true and 1.0, 0 gives true and 0, -1 gives false with -1 passed on.
        m_handler->SendCommand(command, waitDelay >= 0, waitDelay);
    }

  private:
    // Not owned. The shell must be gone before the handler, which holds here because it is a local
    // of the test and the handler is released only in TearDown.
    KroNetworkHandler* m_handler;
    AppShell* m_previous = nullptr;
};

// A store confirmation goes through the pending orders: kept once, sent every time.
TEST_F(RequestTest, StoreConfirmationThroughThePendingOrders) {
    KroNetworkHandler& h = *handler_;
    // Has to be in place before the confirmations, whose commands reach the handler through the
    // installed shell.
    HandlerShell shell(&h);
    tw::platform::host::LogCapture capture(false);
    EXPECT_TRUE(h.onReqAppstoreRechargeFinish("receipt-1", "order-9"));
    // Same order, another receipt: it is sent with its own receipt, but the entry already pending
    // is not overwritten.
    EXPECT_TRUE(h.onReqAppstoreRechargeFinish("receipt-2", "order-9"));
    // Strings carry a 16-bit length, at most 65535, so a receipt of 70000 characters cannot be
    // written. The call returns false, sends nothing and leaves no pending entry for order-10.
    EXPECT_FALSE(h.onReqAppstoreRechargeFinish(std::string(70000, 'r'), "order-10"));
    bool ok = false;
    std::vector<kro_test::ByteList> expected =
        kro_test::PythonBytesList({"struct.pack('>H', 9) + b'receipt-1' + struct.pack('>H', 7) + b'order-9'",
                                   "struct.pack('>H', 9) + b'receipt-2' + struct.pack('>H', 7) + b'order-9'"},
                                  &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(sent_.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(sent_[i].request, 0x40a);
        EXPECT_EQ(sent_[i].response, 0x40b);
        EXPECT_EQ(sent_[i].body, expected[i]) << i;
        EXPECT_TRUE(sent_[i].waiting);
        EXPECT_FLOAT_EQ(sent_[i].delay, 1.0f);
    }
    const auto& pending = h.getStoreOrders().getPendingOrders();
    // One entry after three calls: the repeated order shares its key, and the refused one was not
    // stored.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.at("order-9"), "receipt-1");
}

}  // namespace
