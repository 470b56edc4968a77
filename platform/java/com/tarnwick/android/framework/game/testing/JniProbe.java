package com.tarnwick.android.framework.game.testing;

/** Methods for the native call helpers to reach: some answer, some throw; others are absent. */
public final class JniProbe {
    public static int voidCalls;
    public static Thread lastCaller;

    public int value = 7;
    private int touches;

    public static int answerInt() { return 42; }
    public static boolean answerBool() { return true; }
    public static float answerFloat() { return 1.5f; }
    public static String answerObject() { return "answer"; }
    public static void answerVoid() { ++voidCalls; }
    public static int sum(int a, int b) { return a + b; }
    public static float scale(float f, double d) { return (float) (f * d); }
    public static boolean isEmpty(String s) { return s.isEmpty(); }
    public static String echo(String s) { return s; }
    public static int voidCallCount() { return voidCalls; }

    public static int throwInt() { throw new IllegalStateException("int"); }
    public static boolean throwBool() { throw new IllegalStateException("bool"); }
    public static float throwFloat() { throw new IllegalStateException("float"); }
    public static String throwObject() { throw new IllegalStateException("object"); }
    public static void throwVoid() { throw new IllegalStateException("void"); }

    /** Remembers the calling thread, so a test can see whether it is still attached. */
    public static int rememberCaller() {
        lastCaller = Thread.currentThread();
        return 1;
    }
    public static boolean lastCallerAlive() { return lastCaller != null && lastCaller.isAlive(); }

    public static Object newInstance() { return new JniProbe(); }

    public int count() { return value * 2; }
    public void touch() { ++touches; }
    public int touches() { return touches; }
    public String name() { return "probe"; }
    public int failInt() { throw new UnsupportedOperationException("instance int"); }
    public void failVoid() { throw new UnsupportedOperationException("instance void"); }
    public String failObject() { throw new UnsupportedOperationException("instance object"); }
}
