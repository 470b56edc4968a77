#include "platform/engine/test/ScreenDriver.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/ScrollView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

namespace eng {
namespace test {

namespace {
// The first list or other scroll view below `root` depth first, one that shows before a hidden one.
Node* firstListBelow(Node* root) {
    Node* first = nullptr;
    std::function<Node*(Node*, bool)> walk = [&](Node* n, bool shown) -> Node* {
        shown = shown && n->isVisible();
        if (dynamic_cast<ui::ScrollView*>(n)) {
            if (shown) return n;
            if (!first) first = n;
        }
        for (Node* c : n->getChildren()) {
            if (Node* hit = walk(c, shown)) return hit;
        }
        return nullptr;
    };
    for (Node* c : root->getChildren()) {
        if (Node* hit = walk(c, true)) return hit;
    }
    return first;
}

// A path step that is a row number: digits only.
bool isRowNumber(const std::string& step) {
    return !step.empty() && step.size() < 8 &&
           std::all_of(step.begin(), step.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> steps;
    steps.reserve(static_cast<size_t>(std::count(path.begin(), path.end(), '/')) + 1);
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        steps.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return steps;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Depth first below `root` (itself included unless `below`): the first node of that name whose
// chain up to `root` is visible, else the first of that name. A screen kept hidden in the tree
// behind the one on show (two maps from one layout) does not take the shown one's names.
// The depth-first walk of seekByName (a plain function: a std::function holding the walk would be
// allocated on every look-up, and scripts look names up every frame).
Node* seekWalk(Node* n, const std::string& name, bool shown, Node** first) {
    shown = shown && n->isVisible();
    if (n->getName() == name) {
        if (shown) return n;
        if (!*first) *first = n;
    }
    for (Node* c : n->getChildren()) {
        if (Node* hit = seekWalk(c, name, shown, first)) return hit;
    }
    return nullptr;
}

Node* seekByName(Node* root, const std::string& name, bool below) {
    Node* first = nullptr;
    Node* hit = nullptr;
    if (!below) {
        hit = seekWalk(root, name, true, &first);
    } else {
        for (Node* c : root->getChildren()) {
            if ((hit = seekWalk(c, name, true, &first))) break;
        }
    }
    return hit ? hit : first;
}

// Every node of that name below `root` (itself included unless `below`) in depth-first order, those
// that show there first: the order in which `seekByName` prefers them.
std::vector<Node*> allByName(Node* root, const std::string& name, bool below) {
    std::vector<Node*> shown, hidden;
    std::function<void(Node*, bool)> walk = [&](Node* n, bool visible) {
        visible = visible && n->isVisible();
        if (n->getName() == name) (visible ? shown : hidden).push_back(n);
        for (Node* c : n->getChildren()) walk(c, visible);
    };
    if (!below) {
        walk(root, true);
    } else {
        for (Node* c : root->getChildren()) walk(c, true);
    }
    shown.insert(shown.end(), hidden.begin(), hidden.end());
    return shown;
}

// A step "name#n": the name and the count n (0 the first) into `name` and `index`; false for a
// step without such a suffix (a name may hold a "#" that no digits follow).
bool splitIndexed(const std::string& step, std::string* name, int* index) {
    const size_t hash = step.rfind('#');
    if (hash == std::string::npos || hash == 0) return false;
    const std::string digits = step.substr(hash + 1);
    if (!isRowNumber(digits)) return false;
    *name = step.substr(0, hash);
    *index = std::atoi(digits.c_str());
    return true;
}

// The node's box in the given node's space.
Rect boxIn(const Node* node, const Node* space) {
    const Size& s = node->getContentSize();
    Vec2 a = space->convertToNodeSpace(node->convertToWorldSpace(Vec2::ZERO));
    Vec2 b = space->convertToNodeSpace(node->convertToWorldSpace(Vec2(s.width, s.height)));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// How far a span [lo, hi] must move to lie within [0, extent], as far as it fits (its start
// first when it is longer than the window).
float shiftInto(float lo, float hi, float extent) {
    if (hi - lo > extent || lo < 0.0f) return -lo;
    if (hi > extent) return extent - hi;
    return 0.0f;
}
}  // namespace

ScreenDriver::ScreenDriver(Engine& engine) : _engine(engine) {
    _hook = Director::getInstance()->addFrameHook([this](float) { sampleToast(); });
    _popupMatcher = [](Node* n) { return n->getLocalZOrder() >= POPUP_Z && n->getLocalZOrder() < TIP_Z; };
}

ScreenDriver::~ScreenDriver() {
    if (Director::hasInstance()) Director::getInstance()->removeFrameHook(_hook);
}

std::string ScreenDriver::wrongType(const std::string& path, const Node* node, const char* wantedType) {
    int status = 0;
    char* d = abi::__cxa_demangle(wantedType, nullptr, nullptr, &status);
    std::string wanted = status == 0 && d ? d : wantedType;
    std::free(d);
    size_t p = wanted.rfind("::");
    if (p != std::string::npos) wanted = wanted.substr(p + 2);
    return quoted(path) + " is a " + Engine::className(node) + ", not a " + wanted;
}

std::vector<Node*> ScreenDriver::rows(Node* list) {
    std::vector<Node*> out;
    if (auto* lv = dynamic_cast<ui::ListView*>(list)) {
        for (ui::Widget* w : lv->getItems()) out.push_back(w);
        return out;
    }
    auto* sv = dynamic_cast<ui::ScrollView*>(list);
    if (!sv) return out;
    Node* inner = sv->getInnerContainer();
    for (Node* c : inner->getChildren()) out.push_back(c);
    // Reading order: higher top edges first, then from the left.
    std::stable_sort(out.begin(), out.end(), [&](const Node* a, const Node* b) {
        Rect ra = boxIn(a, inner), rb = boxIn(b, inner);
        if (ra.getMaxY() != rb.getMaxY()) return ra.getMaxY() > rb.getMaxY();
        return ra.getMinX() < rb.getMinX();
    });
    return out;
}

Node* ScreenDriver::row(Node* list, int index, std::string* why, bool scroll) {
    if (!dynamic_cast<ui::ScrollView*>(list)) {
        if (why)
            *why = list ? quoted(list->getName()) + " is a " + Engine::className(list) + ", not a list"
                        : "no list";
        return nullptr;
    }
    std::vector<Node*> all = rows(list);
    if (index < 0 || static_cast<size_t>(index) >= all.size()) {
        if (why) {
            *why = "no row " + std::to_string(index) + " in " + quoted(list->getName()) + " (" +
                   std::to_string(all.size()) + (all.size() == 1 ? " row)" : " rows)");
        }
        return nullptr;
    }
    Node* r = all[static_cast<size_t>(index)];
    if (scroll) {
        // Items changed since the last frame stand where the next visit puts them.
        if (auto* lv = dynamic_cast<ui::ListView*>(list)) lv->refreshView();
        scrollIntoView(r);
    }
    return r;
}

void ScreenDriver::scrollIntoView(Node* node) {
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        auto* sv = dynamic_cast<ui::ScrollView*>(p);
        if (!sv) continue;
        Rect box = boxIn(node, sv);
        const Size& view = sv->getContentSize();
        const Size& inner = sv->getInnerContainerSize();
        Vec2 pos = sv->getInnerContainerPosition();
        pos.x += shiftInto(box.getMinX(), box.getMaxX(), view.width);
        // Rows are read from the top: a tall row shows its top edge first.
        float dy = shiftInto(view.height - box.getMaxY(), view.height - box.getMinY(), view.height);
        pos.y -= dy;
        pos.x = std::min(0.0f, std::max(view.width - inner.width, pos.x));
        pos.y = std::min(0.0f, std::max(view.height - inner.height, pos.y));
        sv->setInnerContainerPosition(pos);
    }
}

Found ScreenDriver::resolve(const std::string& path, Node* root, bool scrollRows) const {
    Found f;
    Node* at = root ? root : _engine.runningScene();
    if (!at) {
        f.error = "no running scene";
        return f;
    }
    f.reached = at;
    std::string walked;
    for (const std::string& step : splitPath(path)) {
        // Said only in an error: scripts resolve paths every frame.
        auto where = [&]() { return walked.empty() ? Engine::describe(at) : quoted(walked); };
        if (step.empty()) {
            f.error = "the path " + quoted(path) + " has an empty step";
            return f;
        }
        if (isRowNumber(step)) {
            std::string why;
            // A list made in code often has no name: a row number past a node that is no list
            // picks the row of the first list below it.
            Node* list = at;
            if (!dynamic_cast<ui::ScrollView*>(at)) {
                if (Node* below = firstListBelow(at)) list = below;
            }
            Node* r = row(list, std::atoi(step.c_str()), &why, scrollRows);
            if (!r) {
                f.error = why;
                return f;
            }
            at = r;
        } else {
            // Past the first step the node itself does not count as below itself.
            std::string name;
            int index = 0;
            Node* n = nullptr;
            if (splitIndexed(step, &name, &index)) {
                // Several nodes of one name (the cells of a grid): the index-th of them.
                std::vector<Node*> all = allByName(at, name, !walked.empty());
                if (static_cast<size_t>(index) >= all.size()) {
                    f.error = "no node " + quoted(step) + " in " + where() + " (" +
                              std::to_string(all.size()) + (all.size() == 1 ? " node" : " nodes") +
                              " named " + quoted(name) + ")";
                    return f;
                }
                n = all[static_cast<size_t>(index)];
            } else {
                n = seekByName(at, step, !walked.empty());
            }
            if (!n) {
                f.error = "no node named " + quoted(step) + " in " + where();
                return f;
            }
            at = n;
        }
        f.reached = at;
        if (!walked.empty()) walked += '/';
        walked += step;
    }
    f.node = at;
    return f;
}

TapResult ScreenDriver::tap(const std::string& path) {
    Found f = resolve(path, nullptr, true);
    if (!f) {
        TapResult r;
        r.report = f.error;
        return r;
    }
    return _engine.tapNode(f.node);
}

bool ScreenDriver::drag(const std::string& path, const Vec2& delta, int steps, std::string* why) {
    Found f = resolve(path, nullptr, true);
    if (!f) {
        if (why) *why = f.error;
        return false;
    }
    Vec2 from = Engine::centreOf(f.node);
    if (steps < 1) steps = 1;
    _engine.touchDown(from);
    for (int i = 1; i <= steps; ++i)
        _engine.touchMove(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
    _engine.touchUp(from + delta);
    return true;
}

bool ScreenDriver::typeInto(const std::string& path, const std::string& text, std::string* why) {
    Found f = resolve(path, nullptr, true);
    if (auto* box = dynamic_cast<ui::EditBox*>(f.node)) {
        box->openKeyboard();
        box->insertText(text);
        box->closeKeyboard();
        return true;
    }
    if (auto* field = dynamic_cast<ui::TextField*>(f.node)) {
        field->attachWithIME();
        field->insertText(text);
        field->detachWithIME();
        return true;
    }
    if (why) *why = f ? quoted(path) + " is a " + Engine::className(f.node) + ", not an edit box" : f.error;
    return false;
}

bool ScreenDriver::textOf(const Node* n, std::string* text, std::string* why) {
    if (auto* t = dynamic_cast<const ui::Text*>(n)) {
        *text = t->getString();
    } else if (auto* b = dynamic_cast<const ui::Button*>(n)) {
        *text = b->getTitleText();
    } else if (auto* f = dynamic_cast<const ui::TextField*>(n)) {
        *text = f->getString();
    } else if (auto* e = dynamic_cast<const ui::EditBox*>(n)) {
        *text = e->getText();
    } else if (auto* bm = dynamic_cast<const ui::TextBMFont*>(n)) {
        *text = bm->getString();
    } else if (auto* ta = dynamic_cast<const ui::TextAtlas*>(n)) {
        *text = ta->getString();
    } else if (auto* rt = dynamic_cast<const ui::RichText*>(n)) {
        text->clear();
        for (ui::RichElement* e : rt->getElements()) {
            if (e->getType() == ui::RichElement::Type::TEXT)
                *text += static_cast<ui::RichElementText*>(e)->getText();
            if (e->getType() == ui::RichElement::Type::NEWLINE) *text += "\n";
        }
    } else {
        if (why) *why = n ? Engine::describe(n) + " has no text" : std::string("no node");
        return false;
    }
    return true;
}

bool ScreenDriver::isSecret(const Node* n) {
    if (auto* f = dynamic_cast<const ui::TextField*>(n)) return f->isPasswordEnabled();
    if (auto* e = dynamic_cast<const ui::EditBox*>(n))
        return e->getInputFlag() == ui::EditBox::InputFlag::PASSWORD;
    return false;
}

bool ScreenDriver::isShown(const Node* n) {
    if (!n) return false;
    for (; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool ScreenDriver::isShown(const std::string& path, Node* root) const { return isShown(find(path, root)); }

std::vector<Node*> ScreenDriver::popupNodes() const {
    std::vector<Node*> out;
    Scene* scene = _engine.runningScene();
    if (!scene) return out;
    scene->sortAllChildren();
    const auto& kids = scene->getChildren();
    for (size_t i = kids.size(); i-- > 0;) {
        Node* n = kids.at(i);
        if (!n->isVisible() || !_popupMatcher || !_popupMatcher(n)) continue;
        if (out.empty()) out.reserve(i + 1);  // no more than the children left: one allocation
        out.push_back(n);
    }
    return out;
}

std::vector<std::string> ScreenDriver::openPopups() const {
    std::vector<std::string> out;
    for (Node* n : popupNodes()) out.push_back(n->getName().empty() ? Engine::className(n) : n->getName());
    return out;
}

void ScreenDriver::sampleToast() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    for (Node* n : scene->getChildren()) {
        if (n->getLocalZOrder() != _toastZ) continue;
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

std::string ScreenDriver::lastToast() {
    sampleToast();
    return _lastToast;
}

std::string ScreenDriver::sceneName() const {
    Scene* scene = _engine.runningScene();
    if (!scene) return std::string();
    return scene->getName().empty() ? Engine::className(scene) : scene->getName();
}

std::string ScreenDriver::describeScreen(const std::string& path) {
    std::string out = "scene: " + (sceneName().empty() ? std::string("none") : sceneName()) + "\n";
    std::vector<std::string> popups = openPopups();
    out += "open popups:";
    if (popups.empty()) out += " none";
    for (size_t i = 0; i < popups.size(); ++i) out += (i ? ", " : " ") + popups[i];
    out += "\n";
    std::string toast = lastToast();
    out += "last toast: " + (toast.empty() ? std::string("none") : quoted(toast)) + "\n";
    Node* around = path.empty() ? nullptr : resolve(path).reached;
    if (around && around->getParent()) around = around->getParent();
    if (!around) around = _engine.runningScene();
    if (around) {
        DumpOptions options;
        options.internals = false;
        out += "tree around the target (below " + Engine::describe(around) + "):\n";
        out += _engine.dumpTree(around, options);
    }
    return out;
}

}  // namespace test
}  // namespace eng
