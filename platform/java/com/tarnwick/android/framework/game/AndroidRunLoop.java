package com.tarnwick.android.framework.game;

import android.os.Handler;

/**
 * The run loops of the native framework over Handlers: each native loop is one Handler, and
 * each scheduled item travels as a message carrying its native address.
 */
public final class AndroidRunLoop {
    private static Handler mainHandler;

    private AndroidRunLoop() {}

    /** A Handler on a new thread of its own. */
    public static Handler createNewHander() {
        return new Handler("AndroidRunLoop");
    }

    public static synchronized Handler getMainHandler() {
        if (mainHandler == null) mainHandler = new Handler("AndroidRunLoop-main");
        return mainHandler;
    }

    /** The Handler of the calling thread, or null. */
    public static Handler getCurrentHandler() {
        return Handler.myHandler();
    }

    public static void exitLoop(Handler handler) {
        if (handler != null) handler.quit();
    }

    /** After delay ms, calls onSchedule(item) on the Handler's thread. */
    public static void postMessage(Handler handler, int delay, final long item) {
        if (handler != null) handler.postDelayed(() -> onSchedule(item), delay);
    }

    public static native void onSchedule(long item);
}
