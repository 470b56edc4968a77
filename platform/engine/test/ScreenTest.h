#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/test/EngineTest.h"
#include "platform/engine/ui/Helper.h"

namespace eng {
namespace test {

// What a tap found: whether the node exists and who claimed the touch.
struct TapResult {
    bool found = false;
    Vec2 point;
    // Every listener's node that claimed the beginning touch, first asked first (for identity
    // only: a callback may have freed them since), and what they were when they claimed it.
    std::vector<Node*> claimers;
    std::vector<std::string> claimerNames;
    std::string report;  // "Button \"btn_ok\" < Layout \"root\" < Scene", or why nothing was tapped
};

// Screen tests: a fresh engine per test (EngineTest: leaks and unexpected layout diagnostics fail
// the test at teardown) with look-ups by layout name over the running scene.
// Popups are the running scene's direct children with a local z order in [POPUP_Z, TIP_Z) (where
// the game shows them); toasts those at TOAST_Z; both can be changed by setPopupMatcher and
// setToastZ. The last toast's text is sampled after every frame (and when asked).
class ScreenTest : public EngineTest {
  public:
    static const int POPUP_Z = 800000;
    static const int TIP_Z = 900000;
    static const int TOAST_Z = 1000000;

  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the layout by its ".csb" name into the running scene (a new one when none runs) and
    // steps a frame; null (and a test failure) when the description does not load.
    Node* loadScreen(const std::string& csbName);
    // Runs the scene, or adds the node to the running scene, and steps a frame.
    Node* showScreen(Node* screen);

    // Depth-first look-up by name in the running scene (or under the given root); null on a miss.
    Node* find(const std::string& name, Node* root = nullptr) const;
    template <class T>
    T find(const std::string& name, Node* root = nullptr) const {
        return dynamic_cast<T>(find(name, root));
    }

    // Taps the centre of the named node through the real dispatcher.
    TapResult tapResult(const std::string& name);
    // Succeeds when the named widget itself took the tap; the failure says who took it instead.
    ::testing::AssertionResult tap(const std::string& name);
    ::testing::AssertionResult tapAt(const Vec2& point);
    // Down on the named node's centre, moves by delta in steps, up.
    ::testing::AssertionResult drag(const std::string& name, const Vec2& delta, int steps = 5);
    // Opens the named edit box or text field, types the text and closes it (began, changed, ended,
    // return for an edit box; attach, insert, detach for a text field).
    ::testing::AssertionResult typeInto(const std::string& name, const std::string& text);

    // The text of a Text, Button title, TextField, EditBox, TextBMFont, TextAtlas or RichText;
    // "" with a test failure when there is no such node.
    std::string textOf(const std::string& name, Node* root = nullptr) const;
    // The node exists and it and all its parents are visible.
    bool isShown(const std::string& name, Node* root = nullptr) const;
    // Open popups, top first: their names, or their class names when they have none.
    std::vector<std::string> openPopups() const;
    std::vector<Node*> popupNodes() const;
    // The last toast text seen ("" when none).
    std::string lastToast();
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        return engine->runUntil(condition, maxFrames);
    }
    bool runUntilShown(const std::string& name, int maxFrames = 600);
    void expectDiagnostic(const std::string& messagePart);

    void setPopupMatcher(const std::function<bool(Node*)>& matcher) { _popupMatcher = matcher; }
    void setToastZ(int z) { _toastZ = z; }

    static std::string describe(const Node* node);

  private:
    void sampleToast();

    std::function<bool(Node*)> _popupMatcher;
    int _toastZ = TOAST_Z;
    std::string _lastToast;
    std::vector<Node*> _claimers;
    std::vector<std::string> _claimerNames;
    int _hook = -1;
};

}  // namespace test
}  // namespace eng
