/*
 * Checks what the network handler sets up when it is built and how it chooses its login server,
 * sends commands and passes callbacks on to the application. The constructor reads debugUrl.json
 * from the resource root, so a test writes that file first, builds the handler next, and then
 * looks at the client's state, the static getters or the calls recorded by the application. The
 * override state and the channel password are static and outlive a handler, which is why they are
 * reset between tests and between the rows of a table.
 */
#include "Classes/app/net/KroNetworkHandler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Classes/app/services/KroChannelService.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/host/HostPlatform.h"
#include "tests/Classes/app/RecordingGameApp.h"
#include "tests/support/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

// A handler over a resource root of its own (where an override file may be put).
class HandlerTest : public ::testing::Test {
  protected:
    // The static override state is reset first, so that values read by an earlier handler do not
    // reach this one.
    void SetUp() override {
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(root_.Path() + "/");
    }
    // The handler is destroyed before the statics and the file utilities are reset, so it does not
    // outlive what it was built from.
    void TearDown() override {
        handler_.reset();
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::destroyInstance();
    }
    // The new handler is built before reset destroys the one held, so two would exist for a moment
    // while getInstance names only one. Loops therefore empty handler_ before calling this again.
    KroNetworkHandler& Make() {
        handler_.reset(new KroNetworkHandler(&app_));
        return *handler_;
    }
    // Returns a copy, which stays valid when the server is switched; handler_ must not be empty.
    std::string LoginServer() const { return handler_->getKroNetworkService()->GetLoginServer().c_str(); }

    tw::test::TempDir root_;
    apptest::RecordingGameApp app_;
    std::unique_ptr<KroNetworkHandler> handler_;
};

TEST_F(HandlerTest, InitSetsTheClientIdentityAndTheFirstLoginServer) {
    KroNetworkHandler& h = Make();
    EXPECT_EQ(KroNetworkHandler::getInstance(), &h);
    // Bound to the client's own record, so the channel set further down shows here without asking
    // again.
    const tw::Kro::KroClientInfo& info = h.getKroNetworkService()->GetClientInfo();
    EXPECT_STREQ(info.clientLabel.c_str(), "IWWJ77");
    EXPECT_STREQ(info.channelId.c_str(), "IWWJ77");
    EXPECT_STREQ(info.deviceId.c_str(), Tools::getUDID());
    EXPECT_EQ(info.gameId, 100010028u);
    EXPECT_EQ(info.dataVersion, 18u);
    EXPECT_STREQ(info.clientTag.c_str(), "xy-tw");
    EXPECT_EQ(LoginServer(), KroNetworkHandler::kLoginServers[0]);
    EXPECT_FALSE(KroNetworkHandler::isDebugUrl());
    EXPECT_EQ(getDebugChannel(), nullptr);

    h.setChannelID("TWIOS");
    EXPECT_STREQ(info.channelId.c_str(), "TWIOS");
    // The label and the channel start out with the same text; changing the channel must not take
    // the label along.
    EXPECT_STREQ(info.clientLabel.c_str(), "IWWJ77");

    handler_.reset();
    EXPECT_EQ(KroNetworkHandler::getInstance(), nullptr);
}

TEST_F(HandlerTest, TheDataVersionIsTheLoadersAndIsRaisedTo18ForTheClient) {
    KroNetworkHandler& h = Make();
    // The client is sent the larger of the stored version and 18: 17 becomes 18, 25 stays 25. The
    // last row would be -1 as a signed number and be raised to 18, so the comparison has to be
    // unsigned.
    const struct {
        uint32_t stored, sent;
    } rows[] = {{17, 18}, {0, 18}, {18, 18}, {25, 25}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& r : rows) {
        // The handler answers with the loader's version.
        GameSourceDatas::setDataVersion(r.stored);
        EXPECT_EQ(h.getDataVersion(), r.stored);
        // The handler was built before the loop, so the client has to be given each new version
        // explicitly; storing it in the loader is checked on its own just before.
        h.initVersion();
        EXPECT_EQ(h.getKroNetworkService()->GetClientInfo().dataVersion, r.sent) << r.stored;
    }
    handler_.reset();
    // Without a handler the loader's version still answers.
    GameSourceDatas::setDataVersion(21);
    EXPECT_EQ(GameSourceDatas::getDataVersion(), 21u);
    // The version is static, so 21 would otherwise be carried into the next test.
    GameSourceDatas::resetState();
}

TEST_F(HandlerTest, OverrideFileChoosesTheLoginServer) {
    const std::string entry0 = KroNetworkHandler::kLoginServers[0];
    // The file being there is enough to turn debugging on, even when it is empty or not JSON. Its
    // address is taken only as a string of at least five characters: "a:76" has four and falls
    // back to the first entry, "a:761" has five and is used. The channel is read independently, so
    // "CH" counts even beside an unusable url.
    const struct {
        const char* name;
        const char* content;  // null: no file
        bool debug;
        std::string server;
        const char* channel;  // null: none
    } rows[] = {
        {"absent", nullptr, false, entry0, nullptr},
        {"four bytes", R"({"url":"a:76"})", true, entry0, nullptr},
        {"five bytes", R"({"url":"a:761","channel":"CH"})", true, "a:761", "CH"},
        {"good url", R"({"url":"127.0.0.1:7611"})", true, "127.0.0.1:7611", nullptr},
        {"empty", "", true, entry0, nullptr},
        {"not JSON", "url=127.0.0.1:7611", true, entry0, nullptr},
        {"an array", R"(["127.0.0.1:7611"])", true, entry0, nullptr},
        {"url not a string", R"({"url":7611,"channel":"CH"})", true, entry0, "CH"},
    };
    for (const auto& r : rows) {
        KroNetworkHandler::resetDebugUrl();
        // The folder is shared by all rows, so the file of the row before has to go; otherwise
        // "absent" would depend on its place in the table. Failing because there is no file is
        // fine.
        std::remove((root_ / "debugUrl.json").c_str());
        if (r.content) tw::test::TempDir::WriteFile(root_ / "debugUrl.json", r.content);
        Make();
        EXPECT_EQ(KroNetworkHandler::isDebugUrl(), r.debug) << r.name;
        EXPECT_EQ(LoginServer(), r.server) << r.name;
        if (r.channel) {
            ASSERT_NE(getDebugChannel(), nullptr) << r.name;
            EXPECT_STREQ(getDebugChannel(), r.channel) << r.name;
        } else {
            EXPECT_EQ(getDebugChannel(), nullptr) << r.name;
        }
        handler_.reset();
    }
}

TEST_F(HandlerTest, SwitchingCyclesFiveEntriesAndLeavesTheOverride) {
    tw::test::TempDir::WriteFile(root_ / "debugUrl.json", R"({"url":"127.0.0.1:7611"})");
    KroNetworkHandler& h = Make();
    ASSERT_EQ(LoginServer(), "127.0.0.1:7611");
    tw::Kro::KroServerInfo s;
    s.id = 3;
    // Filled beforehand so that the empty list after reInit means something.
    h.setServerList({s});
    // Starting over goes to the first built-in entry and not back to the override, although the
    // file is still there.
    h.reInit();
    EXPECT_EQ(LoginServer(), KroNetworkHandler::kLoginServers[0]);
    EXPECT_FALSE(h.isHasServerList());

    Calls toasts;
    std::vector<int> indexes;
    // Six steps over five entries: 1, 2, 3, 4, then round to 0 and on to 1.
    for (int i = 0; i < 6; ++i) {
        h.switchUrlIndex();
        indexes.push_back(h.getLoginServerIndex());
        // The client is given the new address within the switch itself, with no further call
        // needed.
        EXPECT_EQ(LoginServer(), KroNetworkHandler::kLoginServers[h.getLoginServerIndex()]);
        toasts.push_back(std::string("toast:") + KroNetworkHandler::kLoginServers[h.getLoginServerIndex()] +
                         ":15");
    }
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(app_.calls, toasts);
}

TEST_F(HandlerTest, SendCommandWaitingRule) {
    KroNetworkHandler& h = Make();
    // Not logged in: the client answers at once with "not logged in": hidden, and the log-in tip.
    tw::Ref<tw::Kro::KroGameServerCommand> shown(new tw::Kro::KroGameServerForgeCharCommand(7));
    // Raised on purpose: the refusal has to lower it again, as checked after the send.
    h.setLoginServerRequest(true);
    h.SendCommand(shown, true, 2.5f);
    EXPECT_TRUE(shown->GetShowWaiting());
    EXPECT_FALSE(h.isLoginServerRequest());
    // The layer is shown for the 2.5 seconds passed in and taken down by the refusal before the
    // tip appears, all within the one call.
    EXPECT_EQ(app_.calls, (Calls{"wait:2.5", "hide:1.0", "noLogin"}));

    app_.calls.clear();
    tw::Ref<tw::Kro::KroGameServerCommand> quiet(new tw::Kro::KroGameServerForgeCharCommand(8));
    // Starts with the opposite value, which shows that SendCommand writes the flag from its
    // argument in both directions and does not only raise it.
    quiet->SetShowWaiting(true);
    h.SendCommand(quiet, false, 1.0f);
    EXPECT_FALSE(quiet->GetShowWaiting());
    // The refusal hides the layer even though this command never showed it.
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0", "noLogin"}));

    // A retry with nothing re-queued shows the layer only for an outstanding login-server request.
    app_.calls.clear();
    // The login-server request was lowered by the first send, so there is nothing to wait for and
    // no layer is shown.
    h.retry();
    EXPECT_TRUE(app_.calls.empty());
    h.setLoginServerRequest(true);
    h.retry();
    EXPECT_EQ(app_.calls, (Calls{"wait:1.0"}));

    app_.calls.clear();
    h.onReqForgeChar(42);
    // The hero is remembered although the command was refused, so a kept id does not mean that the
    // server accepted it.
    EXPECT_EQ(h.getForgeHeroId(), 42u);
    EXPECT_EQ(app_.calls, (Calls{"wait:1.0", "hide:1.0", "noLogin"}));
}

TEST_F(HandlerTest, AccountCallbacksAndConnectionError) {
    KroNetworkHandler& h = Make();
    unsigned char token[16];
    // The values 0xA0 to 0xAF are all different and above 0x7F, so a changed order or a sign
    // problem in the copy would show.
    for (int i = 0; i < 16; ++i) token[i] = static_cast<unsigned char>(0xA0 + i);
    h.setLoginData("old", nullptr, "channel-user");
    // No length is passed with the token, so the callback relies on the caller giving at least 16
    // bytes. Binding replaces the old login data completely, including the channel user set just
    // before.
    h.OnAccoundBound(tw::StringT<char>("bound-name"), token);
    EXPECT_STREQ(h.getAccount().c_str(), "bound-name");
    EXPECT_EQ(h.getPasswordToken(), std::vector<uint8_t>(token, token + 16));
    EXPECT_EQ(h.getChannelUserId(), "");
    h.OnAccountPasswordChanged(tw::StringT<char>("bound-name"), token);
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0", "loginNet:1", "hide:1.0", "loginNet:2"}));

    tw::platform::host::LogCapture capture(false);
    h.OnConnectionError();
    // With no login request running, the error is ignored and nothing is logged.
    EXPECT_EQ(capture.GetLineCount(), 0);
    // With a request running, the same call puts the state back to 0 and writes a single line.
    h.setLoginRequestState(1);
    h.OnConnectionError();
    EXPECT_EQ(h.getLoginRequestState(), 0);
    EXPECT_TRUE(capture.Contains("connection error"));
    EXPECT_EQ(capture.GetLineCount(), 1);
}

TEST_F(HandlerTest, FrameTableFromTheOverrideFileOrTheSetting) {
    const std::string other = "00112233445566778899aabbccddeeff";
    const std::string builtIn(reinterpret_cast<const char*>(tw::ByteArrayUtils::kXorVB1Table), 16);
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    const std::string otherBytes("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
    // Differs from the table in the file, so the row with both sources shows which of them wins.
    const std::string second = "ffeeddccbbaa99887766554433221100";
    // Case does not matter and separators are skipped, but exactly 32 hex digits must remain. A
    // malformed value costs one log line and gives the built-in table; a bad one in the file does
    // so even when the setting is good. Empty text and values that are not strings give the
    // built-in table without a log line.
    const struct {
        const char* name;
        const char* content;  // null: no file
        std::string setting;
        std::string table;  // the 16 bytes the client scrambles with
        int logLines;       // lines about the table
    } rows[] = {
        {"absent", nullptr, "", builtIn, 0},
        {"no key", R"({"url":"127.0.0.1:7611"})", "", builtIn, 0},
        {"good", R"({"frameTable":"00112233445566778899aabbccddeeff"})", "", otherBytes, 0},
        {"upper case", R"({"frameTable":"00112233445566778899AABBCCDDEEFF"})", "", otherBytes, 0},
        {"31 digits", R"({"frameTable":"00112233445566778899aabbccddeef"})", "", builtIn, 1},
        {"33 digits", R"({"frameTable":"00112233445566778899aabbccddeeff0"})", "", builtIn, 1},
        {"not hex", R"({"frameTable":"00112233445566778899aabbccddeegg"})", "", builtIn, 1},
        {"spaced", R"({"frameTable":"00 11 22 33:44,55 66 77 88 99 aa bb cc dd ee ff"})", "", otherBytes, 0},
        {"empty text", R"({"frameTable":""})", "", builtIn, 0},
        {"not a string", R"({"frameTable":1234})", "", builtIn, 0},
        {"an array", R"(["00112233445566778899aabbccddeeff"])", "", builtIn, 0},
        {"setting only", nullptr, other, otherBytes, 0},
        {"file over setting", R"({"frameTable":"00112233445566778899aabbccddeeff"})", second, otherBytes, 0},
        {"bad setting", nullptr, "0011", builtIn, 1},
        {"bad file over a good setting", R"({"frameTable":"xyz"})", other, builtIn, 1},
    };
    for (const auto& r : rows) {
        KroNetworkHandler::resetDebugUrl();
        std::remove((root_ / "debugUrl.json").c_str());
        if (r.content) tw::test::TempDir::WriteFile(root_ / "debugUrl.json", r.content);
        // Set on every row, the empty ones included, so that a setting from the row before is not
        // left over; it has to come before the handler is built.
        KroNetworkHandler::setFrameTableSetting(r.setting);
        // Starts before the handler is built, because the table is read and complained about
        // during construction.
        tw::platform::host::LogCapture capture(false);
        Make();
        // Points into the handler's client, so it is used only until the handler is dropped at the
        // end of the row.
        const uint8_t* t = handler_->getKroNetworkService()->GetSerialization().GetTable();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t), 16), r.table) << r.name;
        const tw::String text = capture.GetText();
        const std::string log(text.c_str(), text.Length());
        int lines = 0;
        for (size_t at = log.find("frame table"); at != std::string::npos;
             at = log.find("frame table", at + 1))
            ++lines;
        EXPECT_EQ(lines, r.logLines) << r.name << ": " << log;
        // The table is the servers': it is never written to the log.
        EXPECT_EQ(log.find(other), std::string::npos) << r.name;
        handler_.reset();
    }
}

// The channel accounts' password is a setting read with the server address; one that is not
// digits leaves the built-in one, and neither reaches the log.
TEST_F(HandlerTest, ChannelPasswordFromTheOverrideFile) {
    // A value that is not a string, has a letter in it or is too long (the one here has 33 digits)
    // leaves the built-in password in place.
    const struct {
        const char* name;
        const char* content;
        const char* password;
    } rows[] = {
        {"absent", R"({"url":"127.0.0.1:7611"})", KroChannelService::kDefaultChannelPassword},
        {"digits", R"({"channelPassword":"918273"})", "918273"},
        {"letters", R"({"channelPassword":"91827x"})", KroChannelService::kDefaultChannelPassword},
        {"too long", R"({"channelPassword":"123456789012345678901234567890123"})",
         KroChannelService::kDefaultChannelPassword},
        {"not a string", R"({"channelPassword":918273})", KroChannelService::kDefaultChannelPassword},
    };
    for (const auto& r : rows) {
        KroNetworkHandler::resetDebugUrl();
        // Overwrites the file of the row before; every row has content, so none needs to be
        // removed first.
        tw::test::TempDir::WriteFile(root_ / "debugUrl.json", r.content);
        tw::platform::host::LogCapture capture(false);
        Make();
        EXPECT_EQ(KroChannelService::getChannelPassword(), r.password) << r.name;
        const tw::String text = capture.GetText();
        const std::string log(text.c_str(), text.Length());
        // These five digits begin both the accepted password and the refused "91827x", so one
        // search covers either of them being logged.
        EXPECT_EQ(log.find("91827"), std::string::npos) << r.name;
        handler_.reset();
    }
    KroNetworkHandler::resetDebugUrl();
    // Asked with no handler left: the password belongs to the channel service's static state,
    // which the reset puts back.
    EXPECT_EQ(KroChannelService::getChannelPassword(), KroChannelService::kDefaultChannelPassword);
}

TEST_F(HandlerTest, GameServerTokenGoesToTheLoginControllerUnchanged) {
    KroNetworkHandler& h = Make();
    // 24 bytes ending in a zero. Copied as a C string the token would lose that last byte, so both
    // the length in the recorded call and the bytes themselves are compared.
    const unsigned char token[24] = {0xde, 0xad, 0xbe, 0xef, 1,  2,  3,  4,  5,  6,  7,  8,
                                     9,    10,   11,   12,   13, 14, 15, 16, 17, 18, 19, 0};
    h.OnGameServerToken(tw::StringT<char>("127.0.0.1:7612"), token, sizeof token);
    EXPECT_EQ(app_.calls, (Calls{"gameServerToken:127.0.0.1:7612:24"}));
    EXPECT_EQ(app_.gameServerToken, std::vector<unsigned char>(token, token + sizeof token));
    // Without an application nothing is reached.
    h.setApp(nullptr);
    h.OnGameServerToken(tw::StringT<char>("127.0.0.1:7612"), token, sizeof token);
    // Still the one call from before: with no application set, the callback returns without
    // reaching anything.
    EXPECT_EQ(app_.calls.size(), 1u);
}

}  // namespace
