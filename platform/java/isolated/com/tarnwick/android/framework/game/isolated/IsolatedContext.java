package com.tarnwick.android.framework.game.isolated;

/**
 * Loaded only through its own class loader, as an application's classes are on a device: a
 * thread attached from native code cannot find it by name.
 */
public final class IsolatedContext {
    public static int answer() { return 4242; }
}
