#pragma once

#include <string>
#include <vector>

namespace eng {
namespace ui {

// Problems with layouts found while a program runs: a description that does not load, a look-up
// of a name a loaded layout lacks or of the wrong type. Tests fail on any they did not expect
// (the engine test fixtures check at teardown); expect() marks a message part as expected.
class LayoutDiagnostics {
  public:
    // A running game meets the same problem each time a screen comes back: a message is kept once,
    // and no more than this many are kept (the log still gets every one).
    static constexpr size_t kMaxMessages = 256;

    static void record(const std::string& message);
    static void expect(const std::string& messagePart);
    static const std::vector<std::string>& all();
    // The recorded messages no expected part matches.
    static std::vector<std::string> unexpected();
    static void clear();
};

}  // namespace ui
}  // namespace eng
