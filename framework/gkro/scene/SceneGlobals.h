#pragma once

#include <cstdint>
#include <vector>

// The scene graph's process-wide state: the matrix stack of the frame being drawn, the stencil
// clip depth, the object-id counter, the interaction block, the touch capture, the touch
// interceptor and the control click callback. GL thread only; plain values.

#include "framework/core/Callback.h"
#include "framework/core/Ref.h"
#include "framework/gkro/math/Matrix4x4.h"
#include "framework/gkro/scene/TouchEvent.h"

namespace tw {
namespace GKro {

class RenderableObject;

// ---- matrix stack (index of the top is −1 when empty; the array is kept from frame to frame)
void PushMatrix(const Matrix4x4& m);
// Pushes a copy of element 0 (identity when empty).
void PushRootMatrix();
// Pushes a copy of the top (identity when empty).
void PushTopMatrix();
// The top; identity when the stack is empty.
Matrix4x4& GetTopMatrix();
// Element 0, or null when empty.
Matrix4x4* GetMatrixStackBase();
int GetMatrixStackIndex();
void PopMatrix();

// ---- stencil clip depth (−1 when no clip is active)
int GetClipDepth();
void SetClipDepth(int depth);
void ResetClipDepth();

// ---- ids and interaction
// The current value, then increments it.
int NextObjectId();
void BlockUserInteraction(bool block);
bool IsUserInteractionBlocked();

// ---- touch capture (not counted)
void SetTouchCapture(RenderableObject* node);
void ReleaseTouchCapture(RenderableObject* node);
void ClearTouchCapture();
bool HasTouchCapture(const RenderableObject* node);
// Clears the capture when it is the node, without telling it (the node is going away).
void ForgetTouchCapture(const RenderableObject* node);
RenderableObject* GetTouchCapture();

// ---- touch presses: the node each pointer began on (not counted), so that the node hears of
// the pointer's leave and release also when the pointer is no longer inside it. One record a
// node, the first pointer that began on it.
struct TouchPress {
    int64_t id;
    RenderableObject* node;
};
// Nothing when the node holds a record already.
void RecordTouchPress(int64_t id, RenderableObject* node);
void ForgetTouchPress(int64_t id, const RenderableObject* node);
// Drops the node's record (the node is going away).
void ForgetTouchPresses(const RenderableObject* node);
const std::vector<TouchPress>& GetTouchPresses();

// What the touch interceptor gets: the node and its touch view; setting `handled` takes the event.
struct TouchInterception {
    const TouchEvent* view = nullptr;
    bool handled = false;
};
using TouchInterceptor = Callback2<RenderableObject*, TouchInterception*>;
void SetTouchInterceptor(const TouchInterceptor& cb);
const TouchInterceptor& GetTouchInterceptor();

// The last step of a control's click; an empty callback does nothing.
using ControlClickCallback = Callback1<const Ref<RenderableObject>&>;
void SetControlClickCallback(const ControlClickCallback& cb);
void FireControlClick(RenderableObject* control);

// ---- the drag owner: the one node that drags its content now (not counted)
RenderableObject* GetDragOwner();
void SetDragOwner(RenderableObject* node);
// Clears it only when it is the node.
void ClearDragOwner(const RenderableObject* node);

// Back to the state at load (tests; a new GL surface): empty stack, no clip, no capture, no block,
// empty callbacks. The id counter keeps counting.
void ResetSceneGlobals();

}  // namespace GKro
}  // namespace tw
