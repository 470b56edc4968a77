package com.tarnwick.android.framework.game;

import android.graphics.Bitmap;

/**
 * The glyph rasteriser of the native texture font, for the test JVM: it draws each glyph as a
 * solid box of its advance, one cell high, whose colour names the character (red its low byte,
 * green its high byte, blue its place in the batch, alpha opaque), so that the tests can tell
 * from the cache texture which glyph went where. Capital letters are wider than three cells.
 */
public final class NativeFontHelper {
    /** A font name that no font has: the constructor throws, as a failing font load would. */
    public static final String MISSING_FONT = "no-such-font";

    private final float size;
    private final int cellSize;
    private final Bitmap bitmap;

    public NativeFontHelper(String fontName, float size, int cellSize, int batch) {
        if (MISSING_FONT.equals(fontName)) throw new IllegalArgumentException("font not found: " + fontName);
        this.size = size;
        this.cellSize = cellSize;
        this.bitmap = Bitmap.createBitmap(cellSize * batch, cellSize, Bitmap.Config.ARGB_8888);
    }

    /** The advance of a character in this font. */
    public static float advanceOf(char c, float size, int cellSize) {
        if (c >= 'A' && c <= 'Z') return 3 * cellSize + 1.25f;
        return size / 2 + (c % 4) + 0.25f;
    }

    public float getAscent() {
        return size * 0.75f;
    }

    public float getDescent() {
        return size * 0.25f;
    }

    public Bitmap getBitmap() {
        return bitmap;
    }

    public float[] fillCache(char[] chars, int count) {
        count = Math.max(0, Math.min(count, chars.length));
        java.util.Arrays.fill(bitmap.pixels, (byte) 0);
        float[] advances = new float[count];
        float pen = 0;
        for (int k = 0; k < count; k++) {
            char c = chars[k];
            float advance = advanceOf(c, size, cellSize);
            int start = (int) Math.ceil(pen);
            int end = Math.min(bitmap.width, start + (int) Math.ceil(advance));
            for (int y = 0; y < bitmap.height; y++) {
                for (int x = start; x < end; x++) {
                    int at = y * bitmap.rowBytes + x * 4;
                    bitmap.pixels[at] = (byte) c;
                    bitmap.pixels[at + 1] = (byte) (c >> 8);
                    bitmap.pixels[at + 2] = (byte) k;
                    bitmap.pixels[at + 3] = (byte) 255;
                }
            }
            advances[k] = advance;
            pen += advance;
        }
        return advances;
    }
}
