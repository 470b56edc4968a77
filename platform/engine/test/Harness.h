#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/core/GLView.h"
#include "platform/engine/input/Event.h"
#include "platform/engine/resources/TextureCache.h"

namespace eng {

class Director;
class Node;
class ResourceManifest;
class Scene;
class Touch;

namespace test {

struct EngineOptions {
    Size frameSize{640.0f, 1136.0f};
    Size designSize{640.0f, 1136.0f};
    ResolutionPolicy policy = ResolutionPolicy::FIXED_HEIGHT;
    double frameInterval = 1.0 / 60.0;
    // The package folder ("" for a manifest-only package) and the writable folder.
    std::string resourceRoot;
    std::string writablePath;
    int asyncLoadFrames = 1;
};

// Who took a tap: every listener's node that claimed the beginning touch, first asked first (for
// identity only: a callback may have freed them since), and what each was when it claimed it.
struct TapResult {
    bool found = false;  // there was something to tap
    Vec2 point;
    std::vector<Node*> claimers;
    std::vector<std::string> claimerNames;
    std::string report;  // "Button \"btn_ok\" < Layout \"root\" < Scene", or why nothing was tapped

    // The first claimer (the one a swallowing listener keeps the touch for), or null.
    Node* taker() const { return claimers.empty() ? nullptr : claimers.front(); }
    bool tookIt(const Node* node) const;
};

// What a tree dump shows: by default the visible nodes with every child; `hidden` adds invisible
// subtrees (marked "hidden"), `internals = false` leaves out widgets' own parts (a button's title
// and renderers, a scroll view's container: the container's children then stand under the scroll
// view; an unnamed plain node under a widget counts as such a part).
struct DumpOptions {
    bool hidden = false;
    bool internals = true;
};

// A fresh engine for one test: the director with a view, the file utilities, the caches and the
// audio engine start empty; the destructor tears all of it down (then the live-object registry of
// a debug build should be empty). Input is sent between frames, as a device delivers it.
class Engine {
  public:
    explicit Engine(const EngineOptions& options = EngineOptions());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Tears the engine down now (the destructor does it otherwise).
    void shutdown();

    Director* director() const;
    Scene* runningScene() const;
    // Runs the scene (a new empty one when null) as the first scene and steps one frame, so that it
    // is entered. Returns it.
    Scene* runScene(Scene* scene = nullptr);

    // Frames of the frame interval.
    void step(int frames = 1);
    // Frames of the frame interval until at least the given time has passed; returns the count.
    int advance(float seconds);
    // One frame of dt seconds.
    void stepWithDelta(float dt);
    // Steps frames until the condition holds (tested before each frame); false if it never held
    // within maxFrames.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 600);

    // Touches at points in design space (y up).
    void touchDown(const Vec2& point, int id = 0);
    void touchMove(const Vec2& point, int id = 0);
    void touchUp(const Vec2& point, int id = 0);
    void touchCancel(int id = 0);
    TapResult tap(const Vec2& point, int id = 0);
    // Taps the centre of the node's content in world space and reports who took the touch (which
    // need not be the node); not `found` for a null node.
    TapResult tapNode(Node* node);
    // The centre of the node's content in world space.
    static Vec2 centreOf(const Node* node);
    // Key 6 (the back key) pressed, then released.
    void pressBack();
    void pressKey(KeyCode key);

    const std::vector<AudioEngine::Call>& audioJournal() const;
    const std::vector<TextureCache::JournalEntry>& textureJournal() const;
    ResourceManifest& manifest() const;

    // The tree below the node (the running scene by default), one node a line, indented by depth,
    // children in drawing order.
    std::string dumpTree(Node* root = nullptr, const DumpOptions& options = DumpOptions()) const;
    // "Button \"btn_ok\" < Layout \"root\" < Scene"; "nobody" for null.
    static std::string describe(const Node* node);
    // The class name without its namespace ("Button").
    static std::string className(const Node* node);

    // The live-object registry (debug builds).
    static size_t liveObjectCount();
    static std::string liveObjectReport();

  private:
    void sendTouch(int code, int id, const Vec2& point);

    EngineOptions _options;
    std::map<int, Touch*> _touches;
    // Claims of the touch now beginning (the dispatcher's observer fills them).
    Touch* _beginning = nullptr;
    std::vector<Node*> _claimers;
    std::vector<std::string> _claimerNames;
    bool _down = false;
};

}  // namespace test
}  // namespace eng
