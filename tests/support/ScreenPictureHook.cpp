// Linked into every test program on the engine harness: its screen tests draw their pictures
// (saveScreen, and the picture a failed test leaves) with the host layer's picture piece.
#include <string>

#include "platform/engine/test/ScreenPictures.h"
#include "platform/host/picture/ScreenPicture.h"

namespace {
const bool g_installed = [] {
    eng::test::setScreenPainter([](const std::string& path, std::string* why) {
        return tw::platform::host::ScreenPicture::Save(path, why);
    });
    return true;
}();
}  // namespace
