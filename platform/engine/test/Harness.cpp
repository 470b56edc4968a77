#include "platform/engine/test/Harness.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/LayoutDiagnostics.h"
#include "platform/engine/ui/LayoutReader.h"

namespace eng {
namespace test {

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
    PoolManager::getInstance()->getCurrentPool()->clear();
}

Engine::~Engine() { shutdown(); }

void Engine::shutdown() {
    for (auto& kv : _touches) kv.second->release();
    _touches.clear();
    if (ui::LayoutReader::isRecordMode()) {
        for (const std::string& csb : ui::LayoutReader::recordedLayouts()) {
            std::fprintf(stderr, "layout skeleton of %s (save as %s):\n%s", csb.c_str(),
                         ui::LayoutReader::descriptionFileName(csb).c_str(), ui::LayoutReader::skeleton(csb).c_str());
        }
        ui::LayoutReader::clearRecorded();
    }
    ArmatureDataManager::destroyInstance();
    Director::destroyInstance();
    FileUtils::destroyInstance();
    AudioEngine::destroyInstance();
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
    return condition();
}

void Engine::sendTouch(int code, int id, const Vec2& point) {
    auto it = _touches.find(id);
    Touch* touch = nullptr;
    if (code == 0) {
        if (it != _touches.end()) {  // a down without an up: end the old touch first
            sendTouch(3, id, it->second->getLocation());
        }
        touch = Touch::create(id, point);
        touch->retain();
        _touches[id] = touch;
    } else {
        if (it == _touches.end()) return;
        touch = it->second;
        if (code != 3) touch->setTouchInfo(id, point);
    }
    EventTouch ev;
    ev.setEventCode(static_cast<EventTouch::EventCode>(code));
    ev.setTouches({touch});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&ev);
    if (code == 2 || code == 3) {
        _touches.erase(id);
        touch->release();
    }
}

void Engine::touchDown(const Vec2& point, int id) { sendTouch(0, id, point); }
void Engine::touchMove(const Vec2& point, int id) { sendTouch(1, id, point); }
void Engine::touchUp(const Vec2& point, int id) { sendTouch(2, id, point); }
void Engine::touchCancel(int id) { sendTouch(3, id, Vec2::ZERO); }

void Engine::tap(const Vec2& point, int id) {
    touchDown(point, id);
    touchUp(point, id);
}

bool Engine::tapNode(Node* node) {
    if (!node) return false;
    const Size& s = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2(s.width / 2.0f, s.height / 2.0f)));
    return true;
}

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
void dumpNode(const Node* n, int depth, std::ostringstream& out) {
    if (!n->isVisible()) return;
    char buf[256];
    const Vec2& p = n->getPosition();
    const Size& s = n->getContentSize();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << n->getDescription();
    if (!n->getName().empty()) out << " \"" << n->getName() << "\"";
    if (n->getTag() != Node::INVALID_TAG) out << " tag=" << n->getTag();
    std::snprintf(buf, sizeof buf, " pos=(%g,%g) size=(%g,%g)", p.x, p.y, s.width, s.height);
    out << buf;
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
    out << "\n";
    const_cast<Node*>(n)->sortAllChildren();
    for (const Node* c : n->getChildren()) dumpNode(c, depth + 1, out);
}
}  // namespace

std::string Engine::dumpTree(Node* root) const {
    const Node* n = root ? root : runningScene();
    std::ostringstream out;
    if (n) dumpNode(n, 0, out);
    return out.str();
}

size_t Engine::liveObjectCount() { return debug::liveObjectCount(); }

std::string Engine::liveObjectReport() {
    std::string s;
    for (const std::string& line : debug::liveObjectReport()) s += line + "\n";
    return s;
}

}  // namespace test
}  // namespace eng
