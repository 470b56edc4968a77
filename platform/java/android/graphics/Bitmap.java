package android.graphics;

/**
 * Stand-in for the platform's Bitmap in the test JVM: the pixel bytes as the native bitmap calls
 * would lock them (rows of rowBytes bytes, colour premultiplied), its size and its native format.
 * The tests' own native bitmap calls read these fields.
 */
public final class Bitmap {
    /** The pixel layouts, by the native format code they answer. */
    public enum Config {
        ARGB_8888(1, 4),
        RGB_565(4, 2),
        ARGB_4444(7, 2),
        ALPHA_8(8, 1),
        /** A layout the native side does not read (half floats). */
        RGBA_F16(9, 8);

        final int nativeFormat;
        final int bytesPerPixel;

        Config(int nativeFormat, int bytesPerPixel) {
            this.nativeFormat = nativeFormat;
            this.bytesPerPixel = bytesPerPixel;
        }
    }

    public final int width;
    public final int height;
    public final int rowBytes;
    public final int nativeFormat;
    public final byte[] pixels;

    /** From premultiplied RGBA bytes, packed; rows get `padding` spare bytes at their end. */
    static Bitmap fromPremultiplied(int width, int height, byte[] rgba, Config config, int padding) {
        int rowBytes = width * config.bytesPerPixel + padding;
        byte[] out = new byte[rowBytes * height];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int s = (y * width + x) * 4;
                int r = rgba[s] & 0xFF, g = rgba[s + 1] & 0xFF, b = rgba[s + 2] & 0xFF, a = rgba[s + 3] & 0xFF;
                int d = y * rowBytes + x * config.bytesPerPixel;
                switch (config) {
                    case ARGB_8888:
                        System.arraycopy(rgba, s, out, d, 4);
                        break;
                    case RGB_565:
                        put16(out, d, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                        break;
                    case ARGB_4444:
                        put16(out, d, ((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
                        break;
                    case ALPHA_8:
                        out[d] = (byte) a;
                        break;
                    default:
                        break;
                }
            }
        }
        return new Bitmap(width, height, rowBytes, config.nativeFormat, out);
    }

    /** A cleared bitmap, as the platform's factory of the same name makes it. */
    public static Bitmap createBitmap(int width, int height, Config config) {
        if (width <= 0 || height <= 0) throw new IllegalArgumentException("width and height must be > 0");
        int rowBytes = width * config.bytesPerPixel;
        return new Bitmap(width, height, rowBytes, config.nativeFormat, new byte[rowBytes * height]);
    }

    private static void put16(byte[] out, int at, int value) {
        out[at] = (byte) value;
        out[at + 1] = (byte) (value >> 8);
    }

    private Bitmap(int width, int height, int rowBytes, int nativeFormat, byte[] pixels) {
        this.width = width;
        this.height = height;
        this.rowBytes = rowBytes;
        this.nativeFormat = nativeFormat;
        this.pixels = pixels;
    }
}
