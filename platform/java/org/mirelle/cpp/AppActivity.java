package org.mirelle.cpp;

// Plays the application's activity in the JNI tests: the static methods the native side calls,
// with scripted answers, and the native callbacks of the channel SDK.
public class AppActivity {
    // Scripted answers.
    public static boolean loggedIn = false;
    // When set, login() answers through loginCallBack with these (either may be null).
    public static boolean loginCallsBack = false;
    public static String loginUid = null;
    public static String loginName = null;
    // When set, pay() answers through payCallBack.
    public static boolean payCallsBack = false;
    // When set, every method throws after recording its call.
    public static boolean throwing = false;

    // What was called, one line per call: name and arguments.
    public static StringBuilder calls = new StringBuilder();

    public static void reset() {
        loggedIn = false;
        loginCallsBack = false;
        loginUid = null;
        loginName = null;
        payCallsBack = false;
        throwing = false;
        calls = new StringBuilder();
    }

    public static String takeCalls() {
        String text = calls.toString();
        calls = new StringBuilder();
        return text;
    }

    private static void record(String line) {
        calls.append(line).append('\n');
        if (throwing) throw new IllegalStateException("scripted failure in " + line);
    }

    public static boolean isLogin() {
        record("isLogin");
        return loggedIn;
    }

    public static void login() {
        record("login");
        if (loginCallsBack) loginCallBack(loginUid, loginName);
    }

    public static void loginOut() {
        record("loginOut");
        loginOutCallBack();
    }

    public static void exitSdk() {
        record("exitSdk");
    }

    public static void pay(int serverId, int playerId, int waresId, int money, String wareName, String orderId,
                           String extra) {
        record("pay " + serverId + " " + playerId + " " + waresId + " " + money + " " + wareName + " " + orderId
               + " " + extra);
        if (payCallsBack) payCallBack();
    }

    public static void submitRoleInfo(int serverId, int playerId, int level, String name, boolean created,
                                      boolean levelUp) {
        record("submitRoleInfo " + serverId + " " + playerId + " " + level + " " + name + " " + created + " "
               + levelUp);
    }

    public static native void loginCallBack(String uid, String name);
    public static native void loginOutCallBack();
    public static native void payCallBack();
}
