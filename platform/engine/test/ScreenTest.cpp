/*
 * Plays screens by node name and reports what took each touch. SetUp puts two callbacks into the
 * director: one records the node behind every claimed touch, the other samples the toast text each
 * frame. Taps clear the recorded claims, send the touch down, read the claims and only then send
 * the touch up. Look-ups start at the running scene unless a root is given, and a miss comes back
 * as null, which each caller turns into its own failure or answer.
 */
#include "platform/engine/test/ScreenTest.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/LayoutDiagnostics.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

namespace eng {
namespace test {

namespace {
// Demangles the runtime type and keeps what follows the last "::", so eng::ui::Button reads
// "Button". If demangling fails the raw type name is used; the demangler's buffer is from malloc,
// hence the free, which accepts null.
std::string className(const Node* n) {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : typeid(*n).name();
    std::free(d);
    size_t p = s.rfind("::");
    return p == std::string::npos ? s : s.substr(p + 2);
}

// A single hidden ancestor is enough for false. Null runs off the loop and gives true, so callers
// check for a node first.
bool shownInTree(const Node* n) {
    for (; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

std::string pointText(const Vec2& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
    return buf;
}
}  // namespace

void ScreenTest::SetUp() {
    EngineTest::SetUp();
    // The description is made at the moment of the claim, so the report still reads well if the
    // tap's own handler later removes the node.
    Director::getInstance()->getEventDispatcher()->setTouchClaimObserver([this](EventListener* l, Touch*) {
        _claimers.push_back(l->getAssociatedNode());
        _claimerNames.push_back(describe(l->getAssociatedNode()));
    });
    _hook = Director::getInstance()->addFrameHook([this](float) { sampleToast(); });
    // The range is half open: 800000 and 899999 are popups, 900000 is not.
    _popupMatcher = [](Node* n) { return n->getLocalZOrder() >= POPUP_Z && n->getLocalZOrder() < TIP_Z; };
}

void ScreenTest::TearDown() {
    // Both callbacks capture this fixture, so they go before the base class tears down, while the
    // director that holds them is still there.
    if (Director::hasInstance()) {
        Director::getInstance()->getEventDispatcher()->setTouchClaimObserver(nullptr);
        Director::getInstance()->removeFrameHook(_hook);
    }
    EngineTest::TearDown();
}

Node* ScreenTest::loadScreen(const std::string& csbName) {
    std::string error;
    Node* n = ui::LayoutReader::createNode(csbName, &error);
    if (!n) {
        ADD_FAILURE() << "the layout \"" << csbName << "\" does not load: " << error;
        return nullptr;
    }
    return showScreen(n);
}

Node* ScreenTest::showScreen(Node* screen) {
    if (!screen) return nullptr;
    // A scene becomes the running one instead of a child. The first branch needs no step, since
    // starting a scene already runs a frame.
    if (auto* scene = dynamic_cast<Scene*>(screen)) {
        if (!engine->runningScene()) {
            engine->runScene(scene);
        } else {
            Director::getInstance()->replaceScene(scene);
            engine->step(1);
        }
        return screen;
    }
    // Starting a scene runs a frame, which drains the pool the screen may still be in.
    screen->retain();
    if (!engine->runningScene()) engine->runScene();
    engine->runningScene()->addChild(screen);
    // Released only after addChild, once the parent keeps the node alive.
    screen->release();
    engine->step(1);
    return screen;
}

Node* ScreenTest::find(const std::string& name, Node* root) const {
    return ui::Helper::seekNodeByName(root ? root : engine->runningScene(), name);
}

// Innermost first, up to the root, with names only where set: Button "btn_ok" < Layout < Scene
// "shop".
std::string ScreenTest::describe(const Node* node) {
    if (!node) return "nobody";
    std::string s;
    if (!node) return "a listener of no node";
    for (const Node* n = node; n; n = n->getParent()) {
        if (!s.empty()) s += " < ";
        s += className(n);
        if (!n->getName().empty()) s += " \"" + n->getName() + "\"";
    }
    return s;
}

TapResult ScreenTest::tapResult(const std::string& name) {
    TapResult r;
    Node* n = find(name);
    if (!n) {
        r.report = "no node named \"" + name + "\" in the running scene";
        return r;
    }
    r.found = true;
    const Size& s = n->getContentSize();
    // The centre is taken in the node's own space and then converted, so a 100 by 40 node is
    // touched at its local (50, 20) wherever its parents put it.
    r.point = n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    _claimers.clear();
    _claimerNames.clear();
    engine->touchDown(r.point);
    // Copied between down and up, so the result holds just the claims made by the down.
    r.claimers = _claimers;
    r.claimerNames = _claimerNames;
    engine->touchUp(r.point);
    if (r.claimers.empty()) {
        r.report = "nobody took the touch at " + pointText(r.point);
    } else {
        r.report = r.claimerNames.front();
    }
    return r;
}

::testing::AssertionResult ScreenTest::tap(const std::string& name) {
    // Looked up before the tap, because a handler may remove or rename the node. The check below
    // compares pointers and passes if any claimer is the target, while a failure message names the
    // first claimer.
    Node* target = find(name);
    TapResult r = tapResult(name);
    if (!r.found) return ::testing::AssertionFailure() << r.report;
    for (Node* c : r.claimers) {
        if (c == target) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the tap on \"" << name << "\" at " << pointText(r.point) << " went to " << r.report;
}

::testing::AssertionResult ScreenTest::tapAt(const Vec2& point) {
    _claimers.clear();
    _claimerNames.clear();
    engine->touchDown(point);
    std::vector<std::string> names = _claimerNames;
    engine->touchUp(point);
    if (names.empty())
        return ::testing::AssertionFailure() << "nobody took the touch at " << pointText(point);
    return ::testing::AssertionSuccess() << names.front();
}

::testing::AssertionResult ScreenTest::drag(const std::string& name, const Vec2& delta, int steps) {
    Node* n = find(name);
    if (!n) return ::testing::AssertionFailure() << "no node named \"" << name << "\" in the running scene";
    const Size& s = n->getContentSize();
    Vec2 from = n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    // Fewer than one step would skip the moves or divide by zero, so it becomes one.
    if (steps < 1) steps = 1;
    engine->touchDown(from);
    // With delta (100, 0) and 5 steps the moves land 20, 40, 60, 80 and 100 from the start, the
    // last where the finger lifts. Success says the gesture was sent, not that a node took it.
    for (int i = 1; i <= steps; ++i)
        engine->touchMove(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
    engine->touchUp(from + delta);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenTest::typeInto(const std::string& name, const std::string& text) {
    Node* n = find(name);
    // A cast of null gives null, so a missing node passes both branches and is reported after
    // them.
    if (auto* box = dynamic_cast<ui::EditBox*>(n)) {
        box->openKeyboard();
        box->insertText(text);
        box->closeKeyboard();
        return ::testing::AssertionSuccess();
    }
    if (auto* field = dynamic_cast<ui::TextField*>(n)) {
        field->attachWithIME();
        field->insertText(text);
        field->detachWithIME();
        return ::testing::AssertionSuccess();
    }
    if (!n) return ::testing::AssertionFailure() << "no node named \"" << name << "\" in the running scene";
    return ::testing::AssertionFailure() << "\"" << name << "\" is a " << className(n) << ", not an edit box";
}

// The casts are tried in turn and the first that fits answers; a miss or a textless node fails the
// test and returns "".
std::string ScreenTest::textOf(const std::string& name, Node* root) const {
    Node* n = find(name, root);
    if (auto* t = dynamic_cast<ui::Text*>(n)) return t->getString();
    if (auto* b = dynamic_cast<ui::Button*>(n)) return b->getTitleText();
    if (auto* f = dynamic_cast<ui::TextField*>(n)) return f->getString();
    if (auto* e = dynamic_cast<ui::EditBox*>(n)) return e->getText();
    if (auto* bm = dynamic_cast<ui::TextBMFont*>(n)) return bm->getString();
    if (auto* ta = dynamic_cast<ui::TextAtlas*>(n)) return ta->getString();
    if (auto* rt = dynamic_cast<ui::RichText*>(n)) {
        std::string s;
        // Text pieces are joined in order and line breaks kept, so "Buy", a new line and "now"
        // give "Buy\nnow"; other elements add nothing.
        for (ui::RichElement* e : rt->getElements()) {
            if (e->getType() == ui::RichElement::Type::TEXT)
                s += static_cast<ui::RichElementText*>(e)->getText();
            if (e->getType() == ui::RichElement::Type::NEWLINE) s += "\n";
        }
        return s;
    }
    if (!n) {
        ADD_FAILURE() << "no node named \"" << name << "\"";
    } else {
        ADD_FAILURE() << "\"" << name << "\" is a " << className(n) << " and has no text";
    }
    return std::string();
}

bool ScreenTest::isShown(const std::string& name, Node* root) const {
    Node* n = find(name, root);
    return n && shownInTree(n);
}

std::vector<Node*> ScreenTest::popupNodes() const {
    std::vector<Node*> out;
    Scene* scene = engine->runningScene();
    if (!scene) return out;
    // Sorting puts the children in drawing order, so the backward walk below yields the topmost
    // popup first.
    scene->sortAllChildren();
    const auto& kids = scene->getChildren();
    for (size_t i = kids.size(); i-- > 0;) {
        Node* n = kids.at(i);
        if (n->isVisible() && _popupMatcher && _popupMatcher(n)) out.push_back(n);
    }
    return out;
}

std::vector<std::string> ScreenTest::openPopups() const {
    std::vector<std::string> out;
    for (Node* n : popupNodes()) out.push_back(n->getName().empty() ? className(n) : n->getName());
    return out;
}

void ScreenTest::sampleToast() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // With several toasts up, the last one holding a text wins. When none is up the stored text
    // stays, so a toast can be read after it has gone.
    for (Node* n : scene->getChildren()) {
        if (n->getLocalZOrder() != _toastZ) continue;
        // Depth first, the toast node itself included, so a bare Text works as well as one nested
        // in a panel.
        std::function<const ui::Text*(const Node*)> firstText = [&](const Node* x) -> const ui::Text* {
            if (auto* t = dynamic_cast<const ui::Text*>(x)) return t;
            for (const Node* c : x->getChildren()) {
                if (const ui::Text* t = firstText(c)) return t;
            }
            return nullptr;
        };
        if (const ui::Text* t = firstText(n)) _lastToast = t->getString();
    }
}

std::string ScreenTest::lastToast() {
    // Sampled again here to catch a toast added since the last frame.
    sampleToast();
    return _lastToast;
}

bool ScreenTest::runUntilShown(const std::string& name, int maxFrames) {
    // The name is looked up afresh at every check, so a node created during the wait is found too.
    return engine->runUntil([&]() { return isShown(name); }, maxFrames);
}

void ScreenTest::expectDiagnostic(const std::string& messagePart) {
    ui::LayoutDiagnostics::expect(messagePart);
}

}  // namespace test
}  // namespace eng
