/*
 * Backs the free functions that drawing and touch handling share with one lazily built record.
 * Matrix pushes and pops move an index over a kept array, so each push needs its own pop for the
 * levels to line up. Capture, drag owner and presses are bare node pointers, so a node must be
 * cleared from all three before it is destroyed. Callbacks into nodes and click handlers run only
 * after the shared state is settled, because they may call back into these functions.
 */
#include "framework/gkro/scene/SceneGlobals.h"

#include <vector>

#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

namespace {

// The stack is empty when top is -1, whatever the size of matrices; after two pushes top is 1 and
// elements 0 and 1 are live.
struct SceneGlobals {
    std::vector<Matrix4x4> matrices;  // grows, never shrinks
    int top = -1;
    int clipDepth = -1;
    int nextObjectId = 0;
    int interactionBlocks = 0;
    RenderableObject* capture = nullptr;
    RenderableObject* dragOwner = nullptr;
    std::vector<TouchPress> presses;
    TouchInterceptor interceptor;
    ControlClickCallback controlClick;
};

// Built on first call, so code running during static initialisation can use it too.
SceneGlobals& G() {
    static SceneGlobals g;
    return g;
}

Matrix4x4& Identity() {
    static Matrix4x4 id;
    id.LoadIdentity();  // callers may have written to the one they were handed
    return id;
}

}  // namespace

// Growing the array may move its elements, so m must not refer to an element of the stack itself.
void PushMatrix(const Matrix4x4& m) {
    SceneGlobals& g = G();
    ++g.top;
    if (static_cast<size_t>(g.top) >= g.matrices.size()) g.matrices.resize(static_cast<size_t>(g.top) + 1);
    g.matrices[static_cast<size_t>(g.top)].Load(m);
}

void PushRootMatrix() {
    SceneGlobals& g = G();
    if (g.top < 0) {
        PushMatrix(Matrix4x4());
    } else {
        // The local copy keeps the source valid while PushMatrix resizes the array.
        Matrix4x4 copy;
        copy.Load(g.matrices[0]);
        PushMatrix(copy);
    }
}

void PushTopMatrix() {
    SceneGlobals& g = G();
    if (g.top < 0) {
        PushMatrix(Matrix4x4());
    } else {
        Matrix4x4 copy;
        copy.Load(g.matrices[static_cast<size_t>(g.top)]);
        PushMatrix(copy);
    }
}

// The reference lasts only until a push grows the array. On an empty stack, anything written
// through it is reset by the next such call.
Matrix4x4& GetTopMatrix() {
    SceneGlobals& g = G();
    return g.top < 0 ? Identity() : g.matrices[static_cast<size_t>(g.top)];
}

Matrix4x4* GetMatrixStackBase() {
    SceneGlobals& g = G();
    return g.top < 0 ? nullptr : &g.matrices[0];
}

int GetMatrixStackIndex() { return G().top; }

void PopMatrix() {
    SceneGlobals& g = G();
    if (g.top >= 0) --g.top;
}

int GetClipDepth() { return G().clipDepth; }
void SetClipDepth(int depth) { G().clipDepth = depth; }
void ResetClipDepth() { G().clipDepth = -1; }

int NextObjectId() { return G().nextObjectId++; }

// Blocks nest, so calls must be paired: after two blocks and one unblock the count is 1 and
// interaction stays blocked.
void BlockUserInteraction(bool block) { G().interactionBlocks += block ? 1 : -1; }
bool IsUserInteractionBlocked() { return G().interactionBlocks > 0; }

void SetTouchCapture(RenderableObject* node) {
    SceneGlobals& g = G();
    if (g.capture == node) return;
    RenderableObject* old = g.capture;
    // With the capture already null, a ReleaseTouchCapture for the old node from inside its
    // callback returns early and doesn't notify it twice.
    g.capture = nullptr;
    if (old) old->OnTouchCaptureLost();
    g.capture = node;
}

void ReleaseTouchCapture(RenderableObject* node) {
    SceneGlobals& g = G();
    if (!node || g.capture != node) return;
    g.capture = nullptr;
    node->OnTouchCaptureLost();
}

void ClearTouchCapture() {
    SceneGlobals& g = G();
    RenderableObject* old = g.capture;
    g.capture = nullptr;
    if (old) old->OnTouchCaptureLost();
}

bool HasTouchCapture(const RenderableObject* node) { return G().capture == node; }

void ForgetTouchCapture(const RenderableObject* node) {
    if (node && G().capture == node) G().capture = nullptr;
}
RenderableObject* GetTouchCapture() { return G().capture; }

RenderableObject* GetDragOwner() { return G().dragOwner; }
void SetDragOwner(RenderableObject* node) { G().dragOwner = node; }
void ClearDragOwner(const RenderableObject* node) {
    if (node && G().dragOwner == node) G().dragOwner = nullptr;
}

// If pointers 1 and 2 both begin on a node, only id 1 is stored, and ForgetTouchPress with id 2
// leaves that record in place.
void RecordTouchPress(int64_t id, RenderableObject* node) {
    if (!node) return;
    std::vector<TouchPress>& presses = G().presses;
    for (const TouchPress& p : presses)
        if (p.node == node) return;
    presses.push_back(TouchPress{id, node});
}

void ForgetTouchPress(int64_t id, const RenderableObject* node) {
    std::vector<TouchPress>& presses = G().presses;
    for (auto it = presses.begin(); it != presses.end(); ++it) {
        if (it->id == id && it->node == node) {
            presses.erase(it);
            return;
        }
    }
}

void ForgetTouchPresses(const RenderableObject* node) {
    std::vector<TouchPress>& presses = G().presses;
    for (auto it = presses.begin(); it != presses.end();) it = it->node == node ? presses.erase(it) : it + 1;
}

const std::vector<TouchPress>& GetTouchPresses() { return G().presses; }

void SetTouchInterceptor(const TouchInterceptor& cb) { G().interceptor = cb; }
const TouchInterceptor& GetTouchInterceptor() { return G().interceptor; }

void SetControlClickCallback(const ControlClickCallback& cb) { G().controlClick = cb; }

void FireControlClick(RenderableObject* control) {
    // The callback gets a counted reference: the click may drop the last other one. The control
    // is held by its tree (a node with count 0 would end with this reference).
    Ref<RenderableObject> keep(control);
    // Calling a copy keeps the running callback intact if the handler replaces or clears the
    // registered one.
    ControlClickCallback cb = G().controlClick;
    cb(keep);
}

// The captured node is dropped without OnTouchCaptureLost. The matrix array keeps its storage,
// since top alone marks it empty.
void ResetSceneGlobals() {
    SceneGlobals& g = G();
    g.top = -1;
    g.clipDepth = -1;
    g.interactionBlocks = 0;
    g.capture = nullptr;
    g.dragOwner = nullptr;
    g.presses.clear();
    g.interceptor.Clear();
    g.controlClick.Clear();
}

}  // namespace GKro
}  // namespace tw
