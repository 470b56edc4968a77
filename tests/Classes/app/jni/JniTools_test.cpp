/*
 * Drives the JNI bridge in both directions inside a test JVM. A test steers a Java activity
 * through its static fields and calls JniTools or the channel service. The activity records the
 * call and may answer through native callbacks, which end in the service and its recording host.
 * TakeJavaCalls and TakeHost then read and empty the two records, so each comparison covers what
 * happened since the last take. The service, its host and SDK pointers and the activity's fields
 * outlive a single call, so the fixture sets them up before each test and detaches them
 * afterwards.
 */
#include "Classes/app/jni/JniTools.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "Classes/app/jni/JniChannelSdk.h"
#include "Classes/app/services/KroChannelService.h"
#include "framework/platform/android/AndroidHelper.h"
#include "tests/Classes/app/ChannelRecorders.h"
#include "tests/support/TestJvm.h"

extern "C" {
// Declared here so that the fixture can take their addresses. The parameters must agree with the
// signature strings used in SetUp: two Java strings for the login, none for the other two.
JNIEXPORT void JNICALL Java_org_mirelle_cpp_AppActivity_loginCallBack(JNIEnv*, jobject, jstring, jstring);
JNIEXPORT void JNICALL Java_org_mirelle_cpp_AppActivity_loginOutCallBack(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_org_mirelle_cpp_AppActivity_payCallBack(JNIEnv*, jobject);
}

namespace {

using tw::platform::android::AndroidHelper;
using tw::test::TestJvm;
using Calls = std::vector<std::string>;

const char kActivity[] = "org/mirelle/cpp/AppActivity";

// glibc's conversion of UTF-8 text to GB2312 (the reference for the JVM's).
std::string Gb2312(const std::string& utf8) {
    // GB2312 takes at most two bytes for a character, so twice the UTF-8 length is room enough.
    // For "黑猫" the input has 6 bytes and the buffer 16; the conversion writes 4 and leaves room at
    // 12, so the result is cut to 4.
    iconv_t cd = iconv_open("GB2312", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
    char* src = &in[0];
    char* dst = &out[0];
    size_t left = in.size(), room = out.size();
    // iconv moves both pointers and lowers both counts as it goes. It returns -1 for a character
    // that GB2312 lacks, so this helper is for texts that fit the set.
    EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

class JniToolsTest : public tw::test::JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        // A function-local static: the natives are registered once per process, by the first test
        // to get here, and later tests reuse the result. The chain stops at the first registration
        // that fails.
        static bool registered =
            TestJvm::RegisterNative(
                kActivity, "loginCallBack", "(Ljava/lang/String;Ljava/lang/String;)V",
                reinterpret_cast<void*>(&Java_org_mirelle_cpp_AppActivity_loginCallBack)) &&
            TestJvm::RegisterNative(
                kActivity, "loginOutCallBack", "()V",
                reinterpret_cast<void*>(&Java_org_mirelle_cpp_AppActivity_loginOutCallBack)) &&
            TestJvm::RegisterNative(kActivity, "payCallBack", "()V",
                                    reinterpret_cast<void*>(&Java_org_mirelle_cpp_AppActivity_payCallBack));
        ASSERT_TRUE(registered);
        activityClass_ = env_->FindClass(kActivity);
        ASSERT_NE(activityClass_, nullptr);
        jmethodID ctor = env_->GetMethodID(activityClass_, "<init>", "()V");
        jobject activity = env_->NewObject(activityClass_, ctor);
        AndroidHelper::Init(env_, activity, nullptr);
        env_->DeleteLocalRef(activity);
        // Static Java fields outlive a test, so the reset comes before a test sets its own flags.
        CallStatic("reset");
        JniTools::setActivityClass(nullptr);
        // The service is given pointers to members of this fixture. TearDown must take them back
        // before the fixture is destroyed.
        KroChannelService::setHost(&host_);
        KroChannelService::setSdk(&sdk_);
        // These values come back in the expected Java calls, such as "submitRoleInfo 3 1001 12".
        host_.role.playerId = 1001;
        host_.role.level = 12;
        host_.role.name = "黑猫";
    }
    void TearDown() override {
        // The service goes while its host and SDK are still set; the pointers are cleared after
        // that.
        KroChannelService::destroyInstance();
        KroChannelService::setHost(nullptr);
        KroChannelService::setSdk(nullptr);
        JniTools::setActivityClass(nullptr);
        AndroidHelper::Finalize();
        // TearDown also runs when an assertion in SetUp has failed, so the class may still be
        // null. The base class comes last because env_ is needed up to here.
        if (activityClass_) env_->DeleteLocalRef(activityClass_);
        JniTest::TearDown();
    }

    // A failed ASSERT leaves this helper but not the test that called it; the test is still marked
    // as failed.
    void CallStatic(const char* name) {
        jmethodID m = env_->GetStaticMethodID(activityClass_, name, "()V");
        ASSERT_NE(m, nullptr) << name;
        env_->CallStaticVoidMethod(activityClass_, m);
        ASSERT_FALSE(env_->ExceptionCheck()) << name;
    }
    void SetFlag(const char* field, bool on) {
        jfieldID f = env_->GetStaticFieldID(activityClass_, field, "Z");
        ASSERT_NE(f, nullptr) << field;
        env_->SetStaticBooleanField(activityClass_, f, on ? JNI_TRUE : JNI_FALSE);
    }
    // A null text stores a Java null, which is a different case from an empty string. The field
    // keeps its own reference, so the local one can go.
    void SetText(const char* field, const char* utf8) {
        jfieldID f = env_->GetStaticFieldID(activityClass_, field, "Ljava/lang/String;");
        ASSERT_NE(f, nullptr) << field;
        jstring s = utf8 ? AndroidHelper::JavaStringFromString(env_, utf8) : nullptr;
        env_->SetStaticObjectField(activityClass_, f, s);
        if (s) env_->DeleteLocalRef(s);
    }
    // What the activity recorded since the last call, one line per call (standard UTF-8).
    Calls TakeJavaCalls() {
        jmethodID m = env_->GetStaticMethodID(activityClass_, "takeCalls", "()Ljava/lang/String;");
        jstring s = static_cast<jstring>(env_->CallStaticObjectMethod(activityClass_, m));
        EXPECT_FALSE(env_->ExceptionCheck());
        tw::String got = AndroidHelper::StringFromJavaString(env_, s);
        std::string text(got.c_str(), got.Length());
        if (s) env_->DeleteLocalRef(s);
        Calls lines;
        size_t start = 0;
        // Each call ends with a newline, and text after the last newline is dropped.
        // "isLogin\nlogin\n" is cut at 7 and 13 into two lines; an empty text gives none.
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(text.substr(start, nl - start));
        return lines;
    }
    Calls TakeHost() {
        Calls c;
        // The swap hands over the record and leaves the host with an empty one.
        c.swap(host_.calls);
        return c;
    }

    jclass activityClass_ = nullptr;
    RecordingChannelHost host_;
    JniChannelSdk sdk_;
};

TEST_F(JniToolsTest, JavaStringsArriveAsGb2312Bytes) {
    // A null reference is accepted and reads as an empty text.
    EXPECT_EQ(JniTools::jstring2str(env_, nullptr), "");
    const char* texts[] = {"", "abcdef", "u-1001", "黑猫警长", "账号：张三"};
    for (const char* t : texts) {
        jstring s = AndroidHelper::JavaStringFromString(env_, t);
        EXPECT_EQ(JniTools::jstring2str(env_, s), Gb2312(t)) << t;
        env_->DeleteLocalRef(s);
    }
    // Outside GB2312: Java's replacement byte.
    jstring emoji = AndroidHelper::JavaStringFromString(env_, "a\xF0\x9F\x98\x80");
    // Java holds this character as two UTF-16 units, yet a single question mark comes out for the
    // pair.
    EXPECT_EQ(JniTools::jstring2str(env_, emoji), "a?");
    env_->DeleteLocalRef(emoji);
}

TEST_F(JniToolsTest, ChannelLoginThroughTheActivity) {
    KroChannelService* channel = KroChannelService::getInstance();
    EXPECT_FALSE(JniTools::isLogin());
    SetFlag("loggedIn", true);
    EXPECT_TRUE(JniTools::isLogin());
    SetFlag("loggedIn", false);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(TakeJavaCalls(), (Calls{"isLogin", "isLogin"}));

    // Not logged in: the SDK's login, which answers through loginCallBack.
    SetFlag("loginCallsBack", true);
    SetText("loginUid", "u1");
    SetText("loginName", "黑猫警长");
    channel->openSDKLoginView();
    EXPECT_EQ(TakeJavaCalls(), (Calls{"isLogin", "login"}));
    AccountData* account = channel->getAccountData();
    EXPECT_EQ(account->m_account, Gb2312("黑猫警长"));
    EXPECT_EQ(account->m_channelUserId, "u1");
    // The expected token comes from setAccount itself instead of a literal. The account name
    // differs on purpose, "x" here, so the match also shows that the name does not enter the
    // token.
    AccountData* expected = AccountData::create();
    expected->setAccount("x", "570382", "");
    EXPECT_EQ(RecordingChannelHost::Hex(account->m_token, 16),
              RecordingChannelHost::Hex(expected->m_token, 16));

    // Logged in: the game login with that account.
    SetFlag("loggedIn", true);
    channel->m_serverId = 5;
    channel->openSDKLoginView();
    EXPECT_EQ(TakeJavaCalls(), (Calls{"isLogin"}));
    Calls host = TakeHost();
    // Nothing has taken the host's record since the test began, so it covers both openSDKLoginView
    // calls. The second entry carries the server id 5 set above.
    ASSERT_EQ(host.size(), 2u);
    EXPECT_EQ(host[1], "OnClickKroLoginGame 5");

    // A callback with null texts gives an empty account.
    SetText("loginUid", nullptr);
    SetText("loginName", nullptr);
    // The callback is still switched on. It updates the same account object, so the pointer
    // fetched earlier shows the new values.
    JniTools::login();
    EXPECT_EQ(account->m_account, "");
    EXPECT_EQ(account->m_channelUserId, "");
}

TEST_F(JniToolsTest, PaymentAndRoleTextsReachJavaAsValidStrings) {
    KroChannelService* channel = KroChannelService::getInstance();
    channel->m_serverId = 3;
    // A broken byte and a 4-byte character: NewStringUTF would be handed invalid modified UTF-8.
    host_.role.name = "猫\xFF\xF0\x9F\x98\x80";
    SetFlag("payCallsBack", true);
    // The byte C0 is never valid in UTF-8 and must reach Java as U+FFFD, the bytes EF BF BD. The
    // arguments 6 and 7 arrive in the order 7, 6.
    channel->reqRecharge(6, 7, "六元\xC0", "key.six");
    // The payment carries A9, so it can go out only after this event has brought the order id. The
    // last text joins server, player, 7, 1 and that id with semicolons.
    channel->onRechargeOrderIDEvent("A9");
    channel->submitRoleInfo(true, false);
    EXPECT_EQ(TakeJavaCalls(), (Calls{"pay 3 1001 7 6 六元\xEF\xBF\xBD A9 3;1001;7;1;A9",
                                      "submitRoleInfo 3 1001 12 猫\xEF\xBF\xBD\xF0\x9F\x98\x80 true false"}));
    // The payment callback hides the waiting layer; the player stays in the game.
    EXPECT_EQ(TakeHost(), (Calls{"onReqGetRechargeOrderID 7 1", "hideWaitting", "hideWaitting"}));

    channel->reqSDKLogout();
    channel->exit();
    EXPECT_EQ(TakeJavaCalls(), (Calls{"loginOut", "exitSdk"}));
    EXPECT_EQ(TakeHost(), (Calls{"returnLoginView"}));
}

TEST_F(JniToolsTest, ThrowingOrMissingMethodsLeaveNothingPending) {
    SetFlag("loggedIn", true);
    SetFlag("throwing", true);
    // False although the flag says logged in: a call that throws has no usable result, so the
    // bridge answers no.
    EXPECT_FALSE(JniTools::isLogin());
    JniTools::login();
    JniTools::loginOut();
    JniTools::exitSdk();
    JniTools::pay(1, 2, 3, 4, "a", "b", "c");
    JniTools::submitRoleInfo(1, 2, 3, "n", true, true);
    // With an exception pending, most JNI calls are not allowed, so one left behind by any of
    // these six would upset the next.
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(TakeJavaCalls(), (Calls{"isLogin", "login", "loginOut", "exitSdk", "pay 1 2 3 4 a b c",
                                      "submitRoleInfo 1 2 3 n true true"}));
    SetFlag("throwing", false);

    // A failed class or method lookup also raises a Java error besides returning null. It must be
    // cleared just like an exception thrown by the method itself.
    for (const char* cls : {"org/mirelle/cpp/testing/BareActivity", "org/mirelle/cpp/NoSuchActivity"}) {
        JniTools::setActivityClass(cls);
        EXPECT_FALSE(JniTools::isLogin()) << cls;
        JniTools::login();
        JniTools::loginOut();
        JniTools::exitSdk();
        JniTools::pay(1, 2, 3, 4, "a", "b", "c");
        JniTools::submitRoleInfo(1, 2, 3, "n", true, true);
        EXPECT_FALSE(env_->ExceptionCheck()) << cls;
    }
    JniTools::setActivityClass(nullptr);
    // The usual activity recorded nothing, so the calls did not fall back on it. The host's record
    // covers the whole test, the throwing part included.
    EXPECT_TRUE(TakeJavaCalls().empty());
    EXPECT_TRUE(TakeHost().empty());
}

TEST_F(JniToolsTest, ManyCallsGrowNoLocalReferences) {
    KroChannelService* channel = KroChannelService::getInstance();
    SetFlag("loginCallsBack", true);
    SetFlag("payCallsBack", true);
    SetText("loginUid", "u1");
    SetText("loginName", "黑猫警长");
    channel->m_serverId = 3;
    channel->setOrderID("A9");
    // This loop never returns to Java, which is when a native method's local references would be
    // freed. One lost per call would pile up to 10000.
    for (int i = 0; i < 10000; ++i) {
        JniTools::isLogin();
        JniTools::login();
        JniTools::loginOut();
        JniTools::exitSdk();
        JniTools::pay(3, 1001, 7, 6, "六元", "A9", "3;1001;7;1;A9");
        JniTools::submitRoleInfo(3, 1001, 12, "黑猫", false, true);
        jstring s = AndroidHelper::JavaStringFromString(env_, "黑猫警长");
        JniTools::jstring2str(env_, s);
        env_->DeleteLocalRef(s);
        // Empties both records at 0, 1000 and so on up to 9000, so they stay small during the run.
        if (i % 1000 == 0) {
            TakeJavaCalls();
            host_.calls.clear();
        }
    }
    // The login callback still delivers the whole name after the last round.
    EXPECT_EQ(channel->getAccountData()->m_account, Gb2312("黑猫警长"));
    EXPECT_FALSE(TestJvm::HasJniWarning(TestJvm::TakeOutput()));
}

}  // namespace
