// Pictures of the screen from the harness: a screen test saves one when asked (saveScreen) and
// when it failed, beside its tree dump. The drawing is the host layer's (platform/host/picture),
// which a test program that links it installs here; the engine depends on nothing of ours.
#pragma once

#include <functional>
#include <string>

namespace eng {
namespace test {

// Writes what the running scene shows as a PNG file at the path; false with the reason.
using ScreenPainter = std::function<bool(const std::string& pngPath, std::string* why)>;

// Installs the painter (an empty one takes it away again).
void setScreenPainter(ScreenPainter painter);
// Paints through the installed painter; without one, false and the reason.
bool paintScreen(const std::string& pngPath, std::string* why);

// Where screen tests put their pictures and tree dumps: $KRO_SCREEN_DIR when set, else "screens"
// in the working folder (the test program's build folder under CTest). Made when missing; "" with
// the reason when it cannot be.
std::string screenFolder(std::string* why = nullptr);
// A name fit for a file: letters, digits, '.', '-' and '_' kept, anything else made '_' (a
// parameterised test's "/" too); never empty, never starting with '.'.
std::string screenFileName(const std::string& name);

}  // namespace test
}  // namespace eng
