package android.graphics;

import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.IndexColorModel;
import java.awt.image.Raster;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * Stand-in for the platform's BitmapFactory in the test JVM: decodes with the JDK's own image
 * readers and premultiplies as the platform does. Tests choose the layout of the bitmaps it makes,
 * and may have it throw.
 */
public final class BitmapFactory {
    public static volatile Bitmap.Config config = Bitmap.Config.ARGB_8888;
    public static volatile int rowPadding = 0;
    public static volatile boolean throwOnDecode = false;

    private BitmapFactory() {}

    public static Bitmap decodeByteArray(byte[] data, int offset, int length) {
        if (throwOnDecode) throw new IllegalStateException("decoding refused by the test");
        BufferedImage image;
        try {
            image = ImageIO.read(new ByteArrayInputStream(data, offset, length));
        } catch (IOException e) {
            return null;
        }
        if (image == null) return null;
        int w = image.getWidth(), h = image.getHeight();
        byte[] rgba = new byte[w * h * 4];
        Raster raster = image.getRaster();
        ColorModel model = image.getColorModel();
        int[] sample = new int[raster.getNumBands()];
        // Wider samples are narrowed to 8 bits, rounding, as the platform does.
        int bits = raster.getSampleModel().getSampleSize(0);
        int max = (1 << bits) - 1;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                raster.getPixel(x, y, sample);
                if (bits != 8 && !(model instanceof IndexColorModel)) {
                    for (int i = 0; i < sample.length; i++) sample[i] = (sample[i] * 255 + max / 2) / max;
                }
                int r, g, b, a;
                if (model instanceof IndexColorModel) {
                    IndexColorModel palette = (IndexColorModel) model;
                    r = palette.getRed(sample[0]);
                    g = palette.getGreen(sample[0]);
                    b = palette.getBlue(sample[0]);
                    a = palette.getAlpha(sample[0]);
                } else if (sample.length <= 2) {  // the samples as stored: no grey gamma applied
                    r = g = b = sample[0];
                    a = sample.length == 2 ? sample[1] : 255;
                } else {
                    r = sample[0];
                    g = sample[1];
                    b = sample[2];
                    a = sample.length > 3 ? sample[3] : 255;
                }
                int d = (y * w + x) * 4;
                rgba[d] = (byte) premultiply(r, a);
                rgba[d + 1] = (byte) premultiply(g, a);
                rgba[d + 2] = (byte) premultiply(b, a);
                rgba[d + 3] = (byte) a;
            }
        }
        return Bitmap.fromPremultiplied(w, h, rgba, config, rowPadding);
    }

    private static int premultiply(int value, int alpha) {
        return (value * alpha + 127) / 255;
    }
}
