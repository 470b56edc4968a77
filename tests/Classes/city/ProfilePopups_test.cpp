// The profile card's popups on the engine harness: the nickname's checks and its paid rename, the
// head picker, the gift code, and the settings page with its file.
#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/SettingData.h"
#include "Classes/city/ChangeHeadPopBox.h"
#include "Classes/city/ExchangeCodePopBox.h"
#include "Classes/city/ModifyNickNamePopBox.h"
#include "Classes/city/NicknameRules.h"
#include "Classes/city/SettingView.h"
#include "Classes/city/TeamDetailPopBox.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/list/FTableView.h"
#include "tests/Classes/city/CityScreenTest.h"

namespace {

using citytest::CityScreenTest;

// Runs the popups on a live scene and keeps what they send. Tests compare `updates` and `codes`
// with the exact commands expected, so a surplus request fails as surely as a missing one.
class ProfileTest : public CityScreenTest {
  protected:
    void SetUp() override {
        CityScreenTest::SetUp();
        // Reuses the running scene if there is one and starts one otherwise. The popups are later
        // looked up as direct children of this scene.
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
        // Sees each command the handler reports. The request code is kept for all of them, while
        // the two casts give null for other command types, so `updates` and `codes` hold only
        // their own kind.
        handler->setCommandObserver([this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
            requests.push_back(c->GetRequestCode());
            if (auto* update = dynamic_cast<tw::Kro::KroGameServerUpdatePlayerDataCommand*>(c.Get()))
                updates.push_back(
                    {update->fieldKind, std::string(update->text.c_str(), update->text.Length())});
            if (auto* code = dynamic_cast<tw::Kro::KroGameServerCodeExchangeCommand*>(c.Get()))
                codes.push_back(std::string(code->code.c_str(), code->code.Length()));
        });
    }
    // Opens the card, then the popup its button opens, and lets it stand.
    eng::Node* openFromCard(const char* button, const char* popupName) {
        // The card stays in the scene beneath the popup it opens, which is why the rename test can
        // read its labels afterwards.
        app->showPopBox(TeamDetailPopBox::create(), false);
        engine->step(2);
        EXPECT_TRUE(tap(std::string("TeamDetailPopBox/") + button));
        // Twenty frames let the opening animation run, so the popup's controls can take presses.
        engine->step(20);
        eng::Node* popup = scene->getChildByName(popupName);
        // A missing popup is only recorded here and null is returned, so each caller asserts on
        // the result to stop its test.
        EXPECT_NE(popup, nullptr) << popupName;
        return popup;
    }
    // Typing inserts at the end: the field is emptied first, as a player would.
    void rename(const std::string& name) {
        // The scene knows this popup as "ModifyNickNamePopbox", with a small b, unlike its class
        // name. A lookup by the class spelling would find nothing.
        auto* popup = dynamic_cast<ModifyNickNamePopBox*>(scene->getChildByName("ModifyNickNamePopbox"));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getEditBox(), nullptr);
        popup->getEditBox()->setText("");
        // An empty name skips the typing and leaves the cleared field, which is how the empty-name
        // refusal is reached.
        if (!name.empty()) {
            ASSERT_TRUE(typeInto("ModifyNickNamePopbox/TextField_1", name));
        }
        ASSERT_TRUE(tap("ModifyNickNamePopbox/Button_queding"));
        engine->step(2);
    }
    // One player data command as sent: `head` is copied from its fieldKind and `name` from its
    // text. A rename and a head change both use it, each carrying the other value along.
    struct Update {
        uint32_t head;
        std::string name;
        // Needed so that whole vectors of updates can be compared in one expectation.
        bool operator==(const Update& o) const { return head == o.head && name == o.name; }
    };
    std::vector<Update> updates;
    std::vector<std::string> codes;
    eng::Scene* scene = nullptr;
};

TEST_F(ProfileTest, ARefusedNameToastsAndSendsNothingAndAGoodOneSendsWithTheHead) {
    ASSERT_NE(openFromCard("nicheng", "ModifyNickNamePopbox"), nullptr);
    EXPECT_EQ(textOf("ModifyNickNamePopbox/TextField_1"), "林风战队");
    // The last name has eight characters where seven are allowed. The limit counts characters, not
    // bytes: the seven-character name accepted below already takes 21 bytes in UTF-8.
    const struct {
        const char* name;
        const char* toast;
    } kRefused[] = {{"", "亲,昵称不能为空！"},
                    {"林 风", "亲,昵称不能包含空格！"},
                    {"一二三四五六七八", "昵称不能超过7个字"}};
    for (const auto& c : kRefused) {
        rename(c.name);
        EXPECT_EQ(lastToast(), c.toast) << c.name;
        // The old toast must be gone before the next row, or lastToast() could still find it.
        engine->advance(2.0f);  // the toast's 1.5 s
    }
    EXPECT_TRUE(updates.empty());
    rename("一二三四五六七");
    // Exactly seven characters pass, and the command carries the current head, 1, beside the new
    // name.
    EXPECT_EQ(updates, (std::vector<Update>{{1, "一二三四五六七"}}));
    dismissTips();
    // The unchanged name closes the popup without a request.
    rename("林风战队");
    engine->step(20);
    EXPECT_EQ(scene->getChildByName("ModifyNickNamePopbox"), nullptr);
    // The one update is the seven-character rename from above. No server answer was dispatched for
    // it, so the old name still counts as the current one.
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(ProfileTest, APaidRenameAsksFirstAndTooFewDiamondsLeadToThePurchase) {
    record().freeRename = false;
    // One diamond short of the price of 100, with the free rename used up, so both the query and
    // the purchase path are reached.
    record().diamond = 99;
    recordChanged();
    ASSERT_NE(openFromCard("nicheng", "ModifyNickNamePopbox"), nullptr);
    rename("新名字");
    EXPECT_EQ(messageText(), "更换昵称需要100钻石,是否更换昵称？");
    EXPECT_TRUE(updates.empty());
    ASSERT_TRUE(press("Button_ok"));
    // The diamond purchase opens (a player who never paid: the first-charge tips) and the query stays.
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(messageText(), "更换昵称需要100钻石,是否更换昵称？");
    ASSERT_FALSE(shownProbes().empty());
    EXPECT_EQ(shownProbes().back()->m_kind, GameApp::PopupFirstChargeTips);
    shownProbes().back()->close(true);
    engine->step(2);
    // The query is still open, so the second press must look at the balance again. A balance of
    // exactly 100 is enough.
    player->m_diamond = 100;
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_EQ(updates, (std::vector<Update>{{1, "新名字"}}));
}

TEST_F(ProfileTest, TheDiceFillsARandomNameFromTheTables) {
    ASSERT_NE(openFromCard("nicheng", "ModifyNickNamePopbox"), nullptr);
    ASSERT_TRUE(tap("ModifyNickNamePopbox/Button_shaizi"));
    const std::string name = textOf("ModifyNickNamePopbox/TextField_1");
    EXPECT_NE(name, "林风战队");
    EXPECT_FALSE(name.empty());
    // Repeated draws make an empty result from a rarely drawn pair of parts more likely to show.
    for (int i = 0; i < 200; ++i) {
        const std::string n = ModifyNickNamePopBox::randomName();
        ASSERT_FALSE(n.empty());
    }
    // Every name the dice can give passes the name check (some second parts end in a space).
    for (int i = 0; i < kro::kNameFirstPartsCount; ++i)
        for (int j = 0; j < kro::kNameSecondPartsCount; ++j) {
            // Thins out the pairs while still meeting every first and every second part. First
            // parts 0, 97, 194 and so on are joined with all second parts; the others, such as 98,
            // only with second part 0.
            if (i % 97 != 0 && j != 0) continue;
            // nameOf() gives GBK bytes, while the check works on UTF-8, so the name is converted
            // first.
            const std::string n = Tools::GBKToUTF(ModifyNickNamePopBox::nameOf(i, j));
            ASSERT_EQ(NicknameRules::check(n, "").verdict, NicknameRules::Accepted)
                << i << " " << j << " " << n;
        }
}

TEST_F(ProfileTest, ASuccessfulRenameRefreshesTheCardItCameFrom) {
    eng::Node* popup = openFromCard("nicheng", "ModifyNickNamePopbox");
    ASSERT_NE(popup, nullptr);
    rename("新名字");
    // The server's answer (76) comes with the new record.
    record().name = "新名字";
    // The record is updated before the event goes out, so whatever the listeners read again
    // already holds the new name.
    recordChanged();
    tw::Kro::KroNetworkServiceEvent answer(tw::Kro::KroNetworkServiceEvent::EventTypePlayerUpdateData);
    // The event holds a pointer to `answer`, which therefore has to live until the dispatch is
    // over.
    UpdateTypeNetworkEventHandValue event(answer.type, &answer);
    SystemUpdateDispatcher::getInstance()->dispatchListener(event);
    engine->step(30);
    EXPECT_EQ(scene->getChildByName("ModifyNickNamePopbox"), nullptr);
    EXPECT_EQ(textOf("TeamDetailPopBox/Label_10"), "新名字");
}

TEST_F(ProfileTest, AHeadPressSendsItWithTheCurrentNameEvenWhenItIsTheCurrentHead) {
    ASSERT_NE(openFromCard("touxiangqu", "ChangeHeadPopBox"), nullptr);
    auto* picker = dynamic_cast<ChangeHeadPopBox*>(scene->getChildByName("ChangeHeadPopBox"));
    ASSERT_NE(picker, nullptr);
    // The list joins the popup once it has scaled in.
    ASSERT_NE(picker->getList(), nullptr);
    EXPECT_NE(picker->getList()->getParent(), nullptr);
    EXPECT_EQ(picker->headOfTag(ChangeHeadPopBox::kDefaultTag), 59u);
    // Offsets 0 to 14 from kDefaultTag are heads, fifteen in all. Offset 15 is the first beyond
    // the end and gives 0, which stands for no head.
    EXPECT_EQ(picker->headOfTag(ChangeHeadPopBox::kDefaultTag + 14), 85u);
    EXPECT_EQ(picker->headOfTag(ChangeHeadPopBox::kDefaultTag + 15), 0u);
    EXPECT_EQ(picker->headOfTag(ChangeHeadPopBox::kHeroTag + 99), 0u);
    picker->onHeadPressed(ChangeHeadPopBox::kDefaultTag + 2);
    picker->onHeadPressed(ChangeHeadPopBox::kHeroTag + 5);  // no such hero: nothing
    // Only the default head was sent, together with the unchanged name. The single entry also
    // shows that the unknown hero tag was dropped without a command.
    EXPECT_EQ(updates, (std::vector<Update>{{65, "林风战队"}}));
}

TEST_F(ProfileTest, AnEmptyGiftCodeSendsNothing) {
    ASSERT_NE(openFromCard("touxiang", "ExchangeCodePopBox"), nullptr);
    ASSERT_TRUE(tap("ExchangeCodePopBox/Button_queding"));
    // The refused press leaves the popup open, so the code can be typed and sent from the same
    // popup.
    EXPECT_TRUE(codes.empty());
    ASSERT_TRUE(typeInto("ExchangeCodePopBox/TextField_1", "KRO2026"));
    ASSERT_TRUE(tap("ExchangeCodePopBox/Button_queding"));
    EXPECT_EQ(codes, std::vector<std::string>{"KRO2026"});
}

TEST_F(ProfileTest, TheGiftCodeEntryIsHiddenForChannelsOneAndTwo) {
    for (unsigned channel : {0u, 1u, 2u, 1004u}) {
        // Set before the card is created, because the button's visibility is read straight after
        // create() with no frame in between.
        KroChannelService::getInstance()->m_channelId = channel;
        TeamDetailPopBox* card = TeamDetailPopBox::create();
        ASSERT_NE(card, nullptr);
        // This card never joins a scene, so the reference held here keeps it alive while it is
        // inspected.
        eng::RefPtr<TeamDetailPopBox> keep(card);
        EXPECT_EQ(
            card->getChildByName("team")->getChildByName("Image_2")->getChildByName("touxiang")->isVisible(),
            channel != 1 && channel != 2)
            << channel;
    }
}

TEST_F(ProfileTest, SettingsChangeWholeGroupsAndAreSavedWhenThePageCloses) {
    SettingData* s = saves->m_settingData;
    ASSERT_NE(openFromCard("xitong", "SettingView"), nullptr);
    EXPECT_TRUE(isShown("SettingView/Label_effect_open"));
    ASSERT_TRUE(tap("SettingView/CheckBox_kaiguan"));
    // One check box drives three switches. Joining them with || inside EXPECT_FALSE requires every
    // one of them to be off.
    EXPECT_FALSE(s->m_bAward12 || s->m_bAward18 || s->m_bAward21);
    ASSERT_TRUE(tap("SettingView/CheckBox_kaiguan_2"));
    EXPECT_FALSE(s->m_bStore9 || s->m_bStore18 || s->m_bStore21);
    ASSERT_TRUE(tap("SettingView/CheckBox_kaiguan_0"));
    EXPECT_FALSE(s->m_bSound);
    EXPECT_TRUE(isShown("SettingView/Label_effect_close"));
    EXPECT_FALSE(isShown("SettingView/Label_effect_open"));
    ASSERT_TRUE(tap("SettingView/CheckBox_kaiguan"));
    // The same box pressed again must turn all three back on, hence && here. The award group is
    // thus saved as on and the shop group as off.
    EXPECT_TRUE(s->m_bAward12 && s->m_bAward18 && s->m_bAward21);
    ASSERT_TRUE(tap("SettingView/Button_guanbi"));
    engine->step(30);
    EXPECT_EQ(scene->getChildByName("SettingView"), nullptr);
    // What the file holds comes back on a read; the 18:00 and 21:00 shop switches follow 9:00.
    s->m_bStore18 = s->m_bStore21 = s->m_bSound = s->m_bAward12 = true;
    // The values in memory were set to true just before, so a switch that reads false afterwards
    // must have come from the file and not from the earlier presses.
    saves->readSettingData();
    EXPECT_FALSE(s->m_bSound);
    EXPECT_TRUE(s->m_bAward12);
    EXPECT_FALSE(s->m_bStore9 || s->m_bStore18 || s->m_bStore21);
}

}  // namespace
