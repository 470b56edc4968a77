package com.tarnwick.android.framework.game.view;

/**
 * The framework's GL view as the native shell sees it: the native methods, and a driver that
 * calls them in the order a surface's life brings. No surface of its own: the tests stand in for
 * the GL thread.
 */
public final class NativeGLAppView {
    public native void init();
    public native void destroy();
    public native void onStart();
    public native void onStop();
    public native void onPause();
    public native void onResume();
    public native void onSurfaceCreated();
    public native void onSurfaceChanged(int width, int height);
    public native void onDrawFrame();
    public native void onTouchEvent(int pointerCount, int action, float[] x, float[] y, int[] pointerIds);
    public native void onKeyDown(int keyCode);
    public native void onKeyUp(int keyCode);
    public native void getRequiredLogicalSize(float[] out);

    /** The last logical size the native side asked for. */
    public final float[] logicalSize = new float[2];

    private final float[] xs = new float[10];
    private final float[] ys = new float[10];
    private final int[] ids = new int[10];

    /** One touch action for the first pointers, as a MotionEvent would deliver it. */
    public void touch(int action, float[] x, float[] y, int[] pointerIds) {
        int n = pointerIds.length;
        for (int i = 0; i < n; ++i) {
            xs[i] = x[i];
            ys[i] = y[i];
            ids[i] = pointerIds[i];
        }
        onTouchEvent(n, action, xs, ys, ids);
    }

    /**
     * A surface's life: created, sized, the given number of frames with a finger going down,
     * moving and lifting among them, paused, resumed, more frames, destroyed.
     */
    public void runSurfaceLife(int width, int height, int frames) {
        init();
        onStart();
        onSurfaceCreated();
        getRequiredLogicalSize(logicalSize);
        onSurfaceChanged(width, height);
        for (int i = 0; i < frames; ++i) {
            if (i == 1) touch(0, new float[] {10f}, new float[] {20f}, new int[] {0});
            if (i == 2) touch(2, new float[] {15f}, new float[] {20f}, new int[] {0});
            if (i == 3) touch(1, new float[] {15f}, new float[] {25f}, new int[] {0});
            onKeyDown(4);
            onKeyUp(4);
            onDrawFrame();
        }
        onPause();
        onDrawFrame();
        onResume();
        onDrawFrame();
        onStop();
        destroy();
    }
}
