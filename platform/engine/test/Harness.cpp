/*
 * Drives the engine's process-wide singletons from a test: construction replaces them, stepping
 * runs the director's main loop by hand, and shutdown destroys them, so only one Engine can be in
 * use at a time. Touch input goes through one function that keeps a Touch per id from down to up
 * or cancel. While a down is dispatched, an observer notes which listeners claim it, and a tap
 * reports those notes. The tree dump and the node descriptions turn live nodes into text for
 * messages and comparisons.
 */
#include "platform/engine/test/Harness.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/LayoutDiagnostics.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
namespace test {

namespace {
std::string pointText(const Vec2& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
    return buf;
}
}  // namespace

// A listener without a node leaves a null claimer, which is skipped, so asking about a null node
// gives false.
bool TapResult::tookIt(const Node* node) const {
    for (const Node* c : claimers) {
        if (c && c == node) return true;
    }
    return false;
}

Engine::Engine(const EngineOptions& options) : _options(options) {
    // Whatever an earlier user left behind goes first.
    ArmatureDataManager::destroyInstance();
    Director::destroyInstance();
    ui::LayoutDiagnostics::clear();
    ui::LayoutReader::clearRegisteredDescriptions();
    ui::LayoutReader::clearRecorded();
    FileUtils::destroyInstance();
    AudioEngine::destroyInstance();

    Director* d = Director::getInstance();
    GLView* view = GLView::create("eng-test");
    view->setFrameSize(options.frameSize.width, options.frameSize.height);
    view->setDesignResolutionSize(options.designSize.width, options.designSize.height, options.policy);
    d->setOpenGLView(view);
    d->setAnimationInterval(options.frameInterval);
    FileUtils* fu = FileUtils::getInstance();
    fu->setDefaultResourceRootPath(options.resourceRoot);
    fu->setWritablePath(options.writablePath);
    d->getTextureCache()->setAsyncLoadFrames(options.asyncLoadFrames);
    // Empties the current autorelease pool, so that what the set-up put there is not carried into
    // the test's first frame.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The observer captures this, so the Engine has to stay at its address while the dispatcher
    // lives.
    d->getEventDispatcher()->setTouchClaimObserver([this](EventListener* l, Touch* t) {
        // _beginning is null except while a down is dispatched, so claims at other times are not
        // recorded.
        if (t != _beginning) return;
        _claimers.push_back(l->getAssociatedNode());
        // The text is built now, while the node is alive. A listener without a node gets an entry
        // too, which keeps both vectors the same length.
        _claimerNames.push_back(l->getAssociatedNode() ? describe(l->getAssociatedNode())
                                                       : "a listener of no node");
    });
}

Engine::~Engine() { shutdown(); }

void Engine::shutdown() {
    // Drops the references sendTouch took for touches that never got an up or cancel; no event is
    // sent for them.
    for (auto& kv : _touches) kv.second->release();
    _touches.clear();
    if (ui::LayoutReader::isRecordMode()) {
        for (const std::string& csb : ui::LayoutReader::recordedLayouts()) {
            std::fprintf(stderr, "layout skeleton of %s (save as %s):\n%s", csb.c_str(),
                         ui::LayoutReader::descriptionFileName(csb).c_str(),
                         ui::LayoutReader::skeleton(csb).c_str());
        }
        ui::LayoutReader::clearRecorded();
    }
    ArmatureDataManager::destroyInstance();
    Director::destroyInstance();
    FileUtils::destroyInstance();
    AudioEngine::destroyInstance();
    // The pool manager goes last, so anything autoreleased during the steps above still finds a
    // pool.
    PoolManager::destroyInstance();
}

Director* Engine::director() const { return Director::getInstance(); }

Scene* Engine::runningScene() const { return Director::getInstance()->getRunningScene(); }

Scene* Engine::runScene(Scene* scene) {
    if (!scene) scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    step(1);
    return scene;
}

void Engine::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop();
}

// Rounds up to whole frames: at 1/60 s, 0.06 s is 3.6 intervals and gives 4 frames. The 1e-6
// absorbs rounding noise: 0.05f comes out slightly above 3 intervals and would otherwise cost a
// fourth frame. Negative times give 0.
int Engine::advance(float seconds) {
    double interval = Director::getInstance()->getAnimationInterval();
    int frames = static_cast<int>(std::ceil(seconds / interval - 1e-6));
    if (frames < 0) frames = 0;
    step(frames);
    return frames;
}

void Engine::stepWithDelta(float dt) { Director::getInstance()->mainLoop(dt); }

bool Engine::runUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        step(1);
    }
    // The last step may have made the condition true, so it is tested once more; with maxFrames 0
    // this is the only test.
    return condition();
}

// Codes are 0 down, 1 move, 2 up and 3 cancel; they are cast straight to EventTouch::EventCode, so
// the two numberings must agree.
void Engine::sendTouch(int code, int id, const Vec2& point) {
    auto it = _touches.find(id);
    Touch* touch = nullptr;
    if (code == 0) {
        if (it != _touches.end()) {  // a down without an up: end the old touch first
            sendTouch(3, id, it->second->getLocation());
        }
        touch = Touch::create(id, point);
        // The map's own reference keeps the Touch alive across the frames between down and up.
        touch->retain();
        _touches[id] = touch;
    } else {
        // A move, up or cancel for an id that is not down is ignored.
        if (it == _touches.end()) return;
        touch = it->second;
        // A cancel keeps the last position, since touchCancel has no point and passes zero.
        if (code != 3) touch->setTouchInfo(id, point);
    }
    EventTouch ev;
    ev.setEventCode(static_cast<EventTouch::EventCode>(code));
    ev.setTouches({touch});
    // Cleared before the dispatch, because the observer fills the lists during it; they then stay
    // until the next down.
    if (code == 0) {
        _claimers.clear();
        _claimerNames.clear();
        _beginning = touch;
    }
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&ev);
    if (code == 0) _beginning = nullptr;
    // Released only after the dispatch, as the listeners read the touch during it.
    if (code == 2 || code == 3) {
        _touches.erase(id);
        touch->release();
    }
}

void Engine::touchDown(const Vec2& point, int id) { sendTouch(0, id, point); }
void Engine::touchMove(const Vec2& point, int id) { sendTouch(1, id, point); }
void Engine::touchUp(const Vec2& point, int id) { sendTouch(2, id, point); }
void Engine::touchCancel(int id) { sendTouch(3, id, Vec2::ZERO); }

TapResult Engine::tap(const Vec2& point, int id) {
    TapResult r;
    r.found = true;
    r.point = point;
    touchDown(point, id);
    // Copied before the up, whose callbacks may begin another touch and so clear the lists.
    r.claimers = _claimers;
    r.claimerNames = _claimerNames;
    touchUp(point, id);
    r.report = r.claimers.empty() ? "nobody took the touch at " + pointText(point) : r.claimerNames.front();
    return r;
}

// Works in the node's own space, whose origin is the content's lower left corner: a 100 by 40 node
// gives (50, 20) before conversion, whatever its anchor. The node must not be null.
Vec2 Engine::centreOf(const Node* node) {
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2.0f, s.height / 2.0f));
}

TapResult Engine::tapNode(Node* node) {
    if (!node) {
        TapResult r;
        r.report = "no node to tap";
        return r;
    }
    return tap(centreOf(node));
}

// Press and release go out back to back, with no frame between them.
void Engine::pressKey(KeyCode key) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    EventKeyboard down(key, true);
    d->dispatchEvent(&down);
    EventKeyboard up(key, false);
    d->dispatchEvent(&up);
}

void Engine::pressBack() { pressKey(KeyCode::KEY_BACK); }

const std::vector<AudioEngine::Call>& Engine::audioJournal() const {
    return AudioEngine::getInstance()->getJournal();
}

const std::vector<TextureCache::JournalEntry>& Engine::textureJournal() const {
    return Director::getInstance()->getTextureCache()->getJournal();
}

ResourceManifest& Engine::manifest() const { return FileUtils::getInstance()->getManifest(); }

namespace {
// A widget's own part: a child it marks internal (a button's title, a scroll view's container),
// or an unnamed plain node under a widget (its renderers: what screens add is named or a widget).
bool isInternal(const Node* n) {
    auto* w = dynamic_cast<const ui::Widget*>(n);
    if (w) return w->isInternalChild();
    // The cast of a null parent gives null, so a plain node without a parent is not internal.
    return n->getName().empty() && n->getTag() == Node::INVALID_TAG &&
           dynamic_cast<const ui::Widget*>(n->getParent());
}

void dumpNode(const Node* n, int depth, const DumpOptions& options, std::ostringstream& out) {
    if (!n->isVisible() && !options.hidden) return;
    // Sorting puts the children in drawing order even when no frame has run since they changed; it
    // reorders the live node's list, hence the const_cast.
    const_cast<Node*>(n)->sortAllChildren();
    // The depth test keeps the line of the dump's root, even when the root is itself internal.
    if (!options.internals && isInternal(n) && depth > 0) {
        // Its own children stand in its place.
        for (const Node* c : n->getChildren()) dumpNode(c, depth, options, out);
        return;
    }
    char buf[256];
    const Vec2& p = n->getPosition();
    const Size& s = n->getContentSize();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << n->getDescription();
    if (!n->getName().empty()) out << " \"" << n->getName() << "\"";
    if (n->getTag() != Node::INVALID_TAG) out << " tag=" << n->getTag();
    std::snprintf(buf, sizeof buf, " pos=(%g,%g) size=(%g,%g)", p.x, p.y, s.width, s.height);
    out << buf;
    // From here on a property is written only when it differs from its default, which keeps
    // ordinary lines short.
    if (n->getLocalZOrder() != 0) out << " z=" << n->getLocalZOrder();
    if (n->getScaleX() != 1.0f || n->getScaleY() != 1.0f) {
        std::snprintf(buf, sizeof buf, " scale=(%g,%g)", n->getScaleX(), n->getScaleY());
        out << buf;
    }
    if (n->getRotation() != 0.0f) {
        std::snprintf(buf, sizeof buf, " rotation=%g", n->getRotation());
        out << buf;
    }
    if (n->getOpacity() != 255) out << " opacity=" << int(n->getOpacity());
    std::string details = n->getDescriptionDetails();
    if (!details.empty()) out << " " << details;
    if (!n->isVisible()) out << " hidden";
    out << "\n";
    for (const Node* c : n->getChildren()) dumpNode(c, depth + 1, options, out);
}
}  // namespace

// Without a root and a running scene the result is an empty string.
std::string Engine::dumpTree(Node* root, const DumpOptions& options) const {
    const Node* n = root ? root : runningScene();
    std::ostringstream out;
    if (n) dumpNode(n, 0, options, out);
    return out.str();
}

// Uses the dynamic type, so the node must not be null. "eng::ui::Button" becomes "Button"; if
// demangling fails, the raw type name is used.
std::string Engine::className(const Node* n) {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : typeid(*n).name();
    // __cxa_demangle allocates its result with malloc; free accepts the null of a failure.
    std::free(d);
    size_t p = s.rfind("::");
    return p == std::string::npos ? s : s.substr(p + 2);
}

std::string Engine::describe(const Node* node) {
    if (!node) return "nobody";
    std::string s;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!s.empty()) s += " < ";
        s += className(n);
        if (!n->getName().empty()) s += " \"" + n->getName() + "\"";
    }
    return s;
}

size_t Engine::liveObjectCount() { return debug::liveObjectCount(); }

std::string Engine::liveObjectReport() {
    std::string s;
    for (const std::string& line : debug::liveObjectReport()) s += line + "\n";
    return s;
}

}  // namespace test
}  // namespace eng
