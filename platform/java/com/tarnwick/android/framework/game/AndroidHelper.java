package com.tarnwick.android.framework.game;

/** Hands the native framework its context, asset manager and the card, data and docs folders. */
public final class AndroidHelper {
    private AndroidHelper() {}

    public static native void init(Object context, Object assetManager, String card, String data, String docs);
}
