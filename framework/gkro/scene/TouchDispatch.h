#pragma once

#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/scene/TouchEvent.h"

namespace tw {
namespace GKro {

// Hands a touch event (screen pixels) to the tree under root: to the touch capture when there is
// one, else front-most first (children last to first, each before its parent). Nothing happens
// while user interaction is blocked. Answers whether a node handled the event.
bool DispatchTouch(RenderableObject* root, const TouchEvent& event, IRenderableObjectFilter* filter);

// The node's touch view of an event: the pointers inside the node, in its local space; a pointer
// that left the node since the last event is kept with state cancelled. With `all`, every
// pointer (the capture's view). Answers how many pointers are inside the node now.
int BuildTouchView(RenderableObject* node, const TouchEvent& event, bool all, TouchEvent* view);

}  // namespace GKro
}  // namespace tw
