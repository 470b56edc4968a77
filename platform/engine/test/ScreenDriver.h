// Playing the screens as a person would, without GoogleTest: look-ups by name or path, rows of
// lists, taps that say who took the touch, typing, drags, the back key, popups, toasts and a
// description of what the screen holds. ScreenTest wraps it for tests; the headless player uses
// it as it is.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/test/Harness.h"

namespace eng {

class Node;

namespace test {

// Where a path led: the node, or why not, with the deepest node reached on the way.
struct Found {
    Node* node = nullptr;
    Node* reached = nullptr;
    std::string error;
    explicit operator bool() const { return node != nullptr; }
};

// Popups are the running scene's direct children with a local z order in [POPUP_Z, TIP_Z) (where
// the game shows them); toasts those at TOAST_Z; both can be changed by setPopupMatcher and
// setToastZ. The last toast's text is sampled after every frame (and when asked).
class ScreenDriver {
  public:
    static const int POPUP_Z = 800000;
    static const int TIP_Z = 900000;
    static const int TOAST_Z = 1000000;

    explicit ScreenDriver(Engine& engine);
    ~ScreenDriver();
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    Engine& engine() const { return _engine; }

    // A path is names and row numbers between "/" ("popup_shop/list/2/btn_buy"): a name is looked
    // up depth first below what the path reached so far (the running scene, or `root`, at the
    // start), the first match that shows there (it and its parents up to that node visible)
    // before any hidden one, a number picks that row (0 first) of the list or table view reached
    // so far (or, past a node that is no list, of the first list below it: lists made in code
    // often have no name). A name with "#n" picks the n-th (0 first) of the nodes of that name there, in
    // the same order ("grid/cell#2": the third cell). A plain name is a path of one step. `scrollRows`
    // scrolls each row it passes into view, as a person would before touching it.
    Found resolve(const std::string& path, Node* root = nullptr, bool scrollRows = false) const;
    Node* find(const std::string& path, Node* root = nullptr) const { return resolve(path, root).node; }
    // The typed look-up: null with the reason in `why` when there is no such node or it is of
    // another type ("\"btn_ok\" is a Text, not a Button").
    template <class T>
    T find(const std::string& path, Node* root, std::string* why) const {
        Found f = resolve(path, root);
        if (!f) {
            if (why) *why = f.error;
            return nullptr;
        }
        T typed = dynamic_cast<T>(f.node);
        if (!typed && why) *why = wrongType(path, f.node, typeid(std::remove_pointer_t<T>).name());
        return typed;
    }

    // The rows of a list view (its items) or of another scroll view (its container's children in
    // reading order: top to bottom, then left to right); empty for any other node.
    static std::vector<Node*> rows(Node* list);
    // The row (scrolled into view unless `scroll` is false); null with the reason in `why` when out
    // of range or not a list.
    static Node* row(Node* list, int index, std::string* why = nullptr, bool scroll = true);
    // Moves each scroll view above the node (without animation, within its bounds) so that the
    // node's box lies inside it where it fits.
    static void scrollIntoView(Node* node);

    // Taps the centre of the node the path leads to (rows scrolled into view first).
    TapResult tap(const std::string& path);
    TapResult tapNode(Node* node) { return _engine.tapNode(node); }
    // Down on the node's centre, moves by delta in steps, up; false with the reason in `why`.
    bool drag(const std::string& path, const Vec2& delta, int steps = 5, std::string* why = nullptr);
    // Opens the edit box or text field, types the text and closes it (began, changed, ended,
    // return for an edit box; attach, insert, detach for a text field).
    bool typeInto(const std::string& path, const std::string& text, std::string* why = nullptr);
    void pressBack() { _engine.pressBack(); }

    // The text of a Text, Button title, TextField, EditBox, TextBMFont, TextAtlas or RichText;
    // false with the reason in `why` when the node has none.
    static bool textOf(const Node* node, std::string* text, std::string* why = nullptr);
    // A password field (a text field in password mode, an edit box with the password flag): what
    // it holds is never printed.
    static bool isSecret(const Node* node);
    // The node exists and it and all its parents are visible.
    bool isShown(const std::string& path, Node* root = nullptr) const;
    static bool isShown(const Node* node);

    // Open popups, top first: the nodes, and their names (class names when they have none).
    std::vector<Node*> popupNodes() const;
    std::vector<std::string> openPopups() const;
    // The last toast text seen ("" when none).
    std::string lastToast();
    // The running scene's name, or its class name when it has none ("" without a scene).
    std::string sceneName() const;

    // What the screen holds, for a failure report: the scene, the open popups, the last toast and
    // the visible tree around the path's target (below the parent of the deepest node reached,
    // widgets' own parts left out).
    std::string describeScreen(const std::string& path = std::string());

    void setPopupMatcher(const std::function<bool(Node*)>& matcher) { _popupMatcher = matcher; }
    void setToastZ(int z) { _toastZ = z; }

    static std::string wrongType(const std::string& path, const Node* node, const char* wantedType);

  private:
    void sampleToast();

    Engine& _engine;
    std::function<bool(Node*)> _popupMatcher;
    int _toastZ = TOAST_Z;
    std::string _lastToast;
    int _hook = -1;
};

}  // namespace test
}  // namespace eng
