// Image files: pictures come from the app's resources and downloaded resource packs.
//   input: kind (u8: bit 0 nine-patch scan, bit 1 mask split, bits 2-4 the texture format), the file
// Decoding must end with a clear answer; a decoded picture holds exactly its size in pixels, and
// the processors and the format conversion keep within it.
#include <cstddef>
#include <cstdint>

#include "framework/gkro/render/ITexturePostLoadingProcessor.h"
#include "framework/gkro/render/ImageDecoder.h"
#include "framework/gkro/render/PictureDecoding.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kro_fuzz::FuzzInput in(data, size);
    const uint8_t kind = in.U8();
    const uint8_t* file = in.Here();
    const size_t length = in.Remaining();

    tw::DecodedImage image;
    if (tw::DecodeImage(file, length, &image)) {
        KRO_FUZZ_CHECK(image.width > 0 && image.height > 0);
        KRO_FUZZ_CHECK(image.pixels.size() == size_t(image.width) * image.height * 4);
        for (size_t i = 0; i < image.pixels.size(); i += 4)  // premultiplied: no colour above its alpha
            KRO_FUZZ_CHECK(image.pixels[i] <= image.pixels[i + 3] &&
                           image.pixels[i + 1] <= image.pixels[i + 3] &&
                           image.pixels[i + 2] <= image.pixels[i + 3]);
    }

    G2D9PatchProcessor scan;
    MaskedG2D9PatchProcessor maskedScan;
    tw::MaskedTexturePostLoadingProcessor mask;
    tw::ITexturePostLoadingProcessor* processors[] = {nullptr, &scan, &mask, &maskedScan};
    const int format = (kind >> 2) & 7;
    tw::DecodedPicture picture;
    if (tw::DecodePicture(file, length, format, processors[kind & 3], &picture)) {
        const int bytes = tw::GetPixelFormatInfo(format).bytesPerPixel;
        KRO_FUZZ_CHECK(picture.width > 0 && picture.height > 0);
        KRO_FUZZ_CHECK(picture.pixels.size() == size_t(picture.width) * picture.height * bytes);
        KRO_FUZZ_CHECK(picture.width <= image.width && picture.height <= image.height);
        if (processors[kind & 3] == &scan) {
            KRO_FUZZ_CHECK(scan.Scanned());
            KRO_FUZZ_CHECK(scan.left >= 0 && scan.right >= 0 && scan.left + scan.right <= picture.width);
            KRO_FUZZ_CHECK(scan.top >= 0 && scan.bottom >= 0 && scan.top + scan.bottom <= picture.height);
        }
    }
    return 0;
}
