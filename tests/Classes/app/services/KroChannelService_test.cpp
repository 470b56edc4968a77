/*
 * Runs the channel service against a recording host and a recording SDK, which keep the calls they
 * get as short texts. The fixture installs both recorders and then takes the concrete channel from
 * getInstance(); two tests also build a bare base channel beside it. Where calls matter, the whole
 * list of texts is compared, so a missing, extra or misplaced call fails the test. Host, SDK and
 * channel password are static settings of the service and would outlive a test if TearDown did not
 * put them back.
 */
#include "Classes/app/services/KroChannelService.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes/app/services/KroChannelTWIOS.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "platform/host/HostPlatform.h"
#include "tests/Classes/app/ChannelRecorders.h"

namespace {

using Calls = std::vector<std::string>;

// The base channel's own behaviour, with the SDK-only operations doing nothing.
class BaseChannel : public KroChannelService {
  public:
    // Creation takes two steps, so init() has to follow new by hand. The caller holds the
    // reference that new gives and ends it with release().
    static BaseChannel* make() {
        BaseChannel* c = new BaseChannel();
        EXPECT_TRUE(c->init());
        return c;
    }
    bool isSDKLogin() override { return false; }
    void openSDKLoginView() override {}
    void openSDKRechargeView() override {}
    void openSDKUserCenterView() override {}
    void changeAccount() override {}
};

// Works out the expected token with OpenSSL directly, apart from the service. Hex() comes from the
// recorder's class, so the result can be compared with the token inside a recorded setLoginData
// text.
std::string Md5Hex(const std::string& text) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    EVP_Digest(text.data(), text.size(), digest, nullptr, EVP_md5(), nullptr);
    return RecordingChannelHost::Hex(digest, MD5_DIGEST_LENGTH);
}

class ChannelTest : public ::testing::Test {
  protected:
    // The recorders go in before the instance is asked for, so calls made during its creation
    // would reach them too. A failed ASSERT here makes gtest skip the test body, which is why the
    // tests use channel_ without a null check.
    void SetUp() override {
        KroChannelService::setHost(&host_);
        KroChannelService::setSdk(&sdk_);
        channel_ = KroChannelService::getInstance();
        ASSERT_NE(channel_, nullptr);
        host_.role.playerId = 1001;
        host_.role.level = 12;
        host_.role.name = "黑猫";
    }
    // The channel goes first, while its host and SDK still exist. Both pointers are then cleared
    // because the recorders are members of the fixture and die with it, and the password is reset
    // so that the next test starts from the default.
    void TearDown() override {
        KroChannelService::destroyInstance();
        KroChannelService::setHost(nullptr);
        KroChannelService::setSdk(nullptr);
        KroChannelService::setChannelPassword(KroChannelService::kDefaultChannelPassword);
    }
    // Swapping empties the recorder, so a later take sees only the calls made since this one.
    Calls TakeHost() {
        Calls c;
        c.swap(host_.calls);
        return c;
    }
    Calls TakeSdk() {
        Calls c;
        c.swap(sdk_.calls);
        return c;
    }

    RecordingChannelHost host_;
    RecordingChannelSdk sdk_;
    KroChannelService* channel_ = nullptr;
};

TEST_F(ChannelTest, TheOneChannelIs1004WithItsKeyAndSwitches) {
    EXPECT_EQ(channel_, KroChannelService::getInstance());
    EXPECT_NE(dynamic_cast<KroChannelTWIOS*>(channel_), nullptr);
    EXPECT_EQ(channel_->m_channelId, 1004u);
    EXPECT_TRUE(channel_->isSDKInitSuccess());
    EXPECT_FALSE(channel_->isUseTWLogin());
    EXPECT_FALSE(channel_->isSupportUMeng());
    EXPECT_FALSE(channel_->isSDKLogin());
    EXPECT_TRUE(channel_->getAccountData()->m_account.empty());

    // One object answers for all these ids, so the key has to be chosen from m_channelId at the
    // time of the call, not fixed by the class.
    const struct {
        uint32_t id;
        const char* key;
    } keys[] = {{0, "IWWJ77"},   {1, "UVN"},   {2, "Jcx_CIO"}, {3, ""},
                {1004, "OHZRS"}, {1005, "XY"}, {1006, ""}};
    for (const auto& k : keys) {
        channel_->m_channelId = k.id;
        EXPECT_STREQ(channel_->getChannelKey(), k.key) << k.id;
    }
}

TEST_F(ChannelTest, TheProtocolReadsTheWaresLayoutByTheChannelsId) {
    EXPECT_EQ(1004u, tw::Kro::KroCurrentChannelId());
    // The id is a plain field, written here without a setter; the protocol side must read it
    // afresh instead of keeping the 1004 it saw before.
    channel_->m_channelId = 1;
    EXPECT_EQ(1u, tw::Kro::KroCurrentChannelId());
}

TEST_F(ChannelTest, AppEnterListensGivesTheKeyAndStartsStatistics) {
    channel_->onAppEnter();
    EXPECT_EQ(TakeHost(), (Calls{"listenChannelEvents", "setChannelID OHZRS", "onStatisticsStart"}));
    // The host gets only the message: the address passed as second argument appears in no recorded
    // call.
    channel_->onUpdateAppEvent("请更新", "http://x");
    EXPECT_EQ(TakeHost(), (Calls{"showMessage 请更新 15"}));
}

TEST_F(ChannelTest, RechargeExtraOfTheConcreteAndTheBaseChannel) {
    BaseChannel* base = BaseChannel::make();
    const std::string longOrder(200, 'Z');
    // The concrete text leaves out the money that the base text has after the ware: 3;1001;7;1;A9
    // against 3;1001;7;6;1;A9. Zeros and an empty order keep their separators, and 4294967295 must
    // print as unsigned, not as -1. A null text marks the row whose expected value is built by
    // cutting.
    const struct {
        uint32_t server, player, wares, money;
        std::string order;
        const char* concrete;
        const char* baseText;
    } rows[] = {
        {3, 1001, 7, 6, "A9", "3;1001;7;1;A9", "3;1001;7;6;1;A9"},
        {0, 0, 0, 0, "", "0;0;0;1;", "0;0;0;0;1;"},
        {4294967295u, 4294967295u, 4294967295u, 4294967295u, "O-1", "4294967295;4294967295;4294967295;1;O-1",
         "4294967295;4294967295;4294967295;4294967295;1;O-1"},
        {3, 1001, 7, 6, longOrder, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        host_.role.playerId = r.player;
        // The player id comes from the shared host role, while the other values live in the
        // channel and are set on both. The cast gives the braced list a single element type.
        for (KroChannelService* c : {channel_, static_cast<KroChannelService*>(base)}) {
            c->m_serverId = r.server;
            c->setWaresID(r.wares);
            c->setRechargeMoney(r.money);
            c->setOrderID(r.order);
        }
        std::string concrete = channel_->getRechargeExtra();
        std::string baseText = base->getRechargeExtra();
        if (r.concrete) {
            EXPECT_EQ(concrete, r.concrete);
            EXPECT_EQ(baseText, r.baseText);
        } else {
            // Cut at 127 characters: the head of the whole text.
            EXPECT_EQ(concrete, ("3;1001;7;1;" + longOrder).substr(0, 127));
            // The money field makes the head 13 characters long instead of 11, so 114 of the 200
            // Z's fit here against 116 above.
            EXPECT_EQ(baseText, ("3;1001;7;6;1;" + longOrder).substr(0, 127));
        }
    }
    base->release();
}

TEST_F(ChannelTest, LoginGuardsInOrder) {
    const std::string token = Md5Hex("570382");
    // The first guard that fails ends the attempt: the second row breaks all three rules, yet only
    // the server list is asked for. Then comes the server, where 0 means none chosen, then the
    // name, where 5 characters fail and 6 pass. When all hold, the login data is set before the
    // login is sent.
    const struct {
        bool hasList;
        uint32_t server;
        const char* name;
        Calls expected;
    } rows[] = {
        {false, 5, "abcdef", {"OnClickKroGetServerList"}},
        {false, 0, "", {"OnClickKroGetServerList"}},
        {true, 0, "abcdef", {"showMessage 亲, 请选择一个服务器登陆！ 15"}},
        {true, 5, "abcde", {"showMessage 帐号或密码长度不能小于6位！ 15"}},
        {true, 5, "", {"showMessage 帐号或密码长度不能小于6位！ 15"}},
        {true, 5, "abcdef", {"setLoginData abcdef " + token + " u1", "OnClickKroLoginGame 5"}},
    };
    for (const auto& r : rows) {
        host_.hasServerList = r.hasList;
        channel_->m_serverId = r.server;
        channel_->onSDKLoginCallBack("u1", r.name);
        channel_->reqLogin();
        EXPECT_EQ(TakeHost(), r.expected) << r.name << " " << r.server;
    }
}

TEST_F(ChannelTest, LoginCallBackTokenIsTheConfiguredPasswordsDigest) {
    tw::platform::host::LogCapture log(false);
    channel_->onSDKLoginCallBack("u1", "abcdef");
    // The pointer is fetched once and read again after the second callback, so the callback must
    // update this same object in place.
    AccountData* account = channel_->getAccountData();
    EXPECT_EQ(account->m_account, "abcdef");
    EXPECT_EQ(account->m_channelUserId, "u1");
    EXPECT_EQ(RecordingChannelHost::Hex(account->m_token, 16), Md5Hex("570382"));

    // Only digits are taken; anything else leaves the setting as it was.
    for (const char* refused : {"", "91827x", " 918273", "１２３４５６", "123456789012345678901234567890123"})
        EXPECT_FALSE(KroChannelService::setChannelPassword(refused)) << refused;
    // The last refused text is all digits but 33 long, so length is limited as well.
    EXPECT_EQ(KroChannelService::getChannelPassword(), KroChannelService::kDefaultChannelPassword);
    EXPECT_TRUE(KroChannelService::setChannelPassword("918273"));
    // The token is made in the callback, so a new password shows only after another one.
    channel_->onSDKLoginCallBack("u2", "ghijkl");
    EXPECT_EQ(RecordingChannelHost::Hex(account->m_token, 16), Md5Hex("918273"));
    EXPECT_EQ(account->m_channelUserId, "u2");

    channel_->m_serverId = 9;
    channel_->reqLogin();
    // The log may name the account and the channel user, but neither the password nor its digest.
    EXPECT_TRUE(log.Contains("KroChannelService::reqLogin() ghijkl --- u2"));
    EXPECT_FALSE(log.Contains("918273"));
    EXPECT_FALSE(log.Contains(Md5Hex("918273").c_str()));
}

// A request keeps its ware, price, name and key in the channel, and the reply brings only an order
// id. The second request therefore overwrites the first, and order A9 is paid as ware 8 for 30.
TEST_F(ChannelTest, SecondRechargeBeforeTheFirstReplyPaysTheSecondWare) {
    channel_->m_serverId = 3;
    channel_->reqRecharge(6, 7, "六元", "key.six");
    channel_->reqRecharge(30, 8, "三十元", "key.thirty");
    EXPECT_EQ(TakeHost(), (Calls{"onReqGetRechargeOrderID 7 1", "onReqGetRechargeOrderID 8 1"}));
    // Payment waits for the order id; until then the SDK is not called at all.
    EXPECT_TRUE(TakeSdk().empty());

    channel_->onRechargeOrderIDEvent("A9");
    EXPECT_EQ(TakeHost(), (Calls{"hideWaitting"}));
    EXPECT_EQ(TakeSdk(), (Calls{"pay 3 1001 8 30 三十元 A9 3;1001;8;1;A9"}));
    EXPECT_EQ(channel_->getWareKey(), "key.thirty");
    EXPECT_EQ(channel_->getOrderId(), "A9");
    EXPECT_EQ(channel_->getRechargeMoney(), 30u);
    EXPECT_EQ(channel_->getWaresID(), 8u);
}

TEST_F(ChannelTest, SdkLoginViewLogoutExitRoleAndPayCallBack) {
    channel_->openSDKLoginView();
    EXPECT_EQ(TakeSdk(), (Calls{"isLogin", "login"}));
    EXPECT_TRUE(TakeHost().empty());

    // With a user already logged in, the view is skipped and login goes straight on; without a
    // server list that means asking for one.
    sdk_.loggedIn = true;
    host_.hasServerList = false;
    channel_->openSDKLoginView();
    EXPECT_EQ(TakeSdk(), (Calls{"isLogin"}));
    EXPECT_EQ(TakeHost(), (Calls{"OnClickKroGetServerList"}));

    // Logging out and changing the account both end in the same SDK call, hence loginOut twice.
    channel_->reqSDKLogout();
    channel_->changeAccount();
    channel_->exit();
    channel_->m_serverId = 4;
    channel_->submitRoleInfo(true, false);
    channel_->submitRoleInfo(false, true);
    EXPECT_EQ(TakeSdk(), (Calls{"loginOut", "loginOut", "exitSdk", "submitRoleInfo 4 1001 12 黑猫 true false",
                                "submitRoleInfo 4 1001 12 黑猫 false true"}));

    channel_->onLoginOutCallBack();
    channel_->onPayCallBack(0, "");
    EXPECT_EQ(TakeHost(), (Calls{"returnLoginView", "hideWaitting"}));
}

TEST_F(ChannelTest, BaseChannelDoesNothingOnTheSdkOperations) {
    BaseChannel* base = BaseChannel::make();
    EXPECT_EQ(base->m_channelId, 0u);
    EXPECT_STREQ(base->getChannelKey(), "IWWJ77");
    EXPECT_TRUE(base->isSupportUMeng());
    EXPECT_FALSE(base->isSDKInitSuccess());
    base->reqSDKLogout();
    base->onLoginOutCallBack();
    base->onPayCallBack(1, "x");
    base->submitRoleInfo(true, true);
    base->exit();
    // Host and SDK are set for the whole class, so the base object could reach these recorders;
    // empty lists show that it made no call.
    EXPECT_TRUE(TakeSdk().empty());
    EXPECT_TRUE(TakeHost().empty());
    base->release();
}

}  // namespace
