#include "framework/gkro/scene/TouchDispatch.h"

#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/scene/SceneGlobals.h"

namespace tw {
namespace GKro {

int BuildTouchView(RenderableObject* node, const TouchEvent& event, bool all, TouchEvent* view) {
    view->count = 0;
    int insideNow = 0;
    int n =
        event.count < 0 ? 0 : (event.count > TouchEvent::kMaxPoints ? TouchEvent::kMaxPoints : event.count);
    for (int i = 0; i < n; ++i) {
        const TouchPoint& p = event.points[i];
        Point2 pts[2] = {{p.x, p.y}, {p.prevX, p.prevY}};
        node->ScreenToLocal(pts, 2);
        bool inside = node->ContainsLocalPoint(pts[0].x, pts[0].y);
        bool wasInside = node->ContainsLocalPoint(pts[1].x, pts[1].y);
        if (!all && !inside && !wasInside) continue;
        insideNow += inside;
        TouchPoint& out = view->points[view->count++];
        out = p;
        out.x = pts[0].x;
        out.y = pts[0].y;
        out.prevX = pts[1].x;
        out.prevY = pts[1].y;
        if (!all && !inside) out.state = kTouchCancelled;
    }
    return insideNow;
}

namespace {

bool TakesPart(RenderableObject* node) {
    if (!node->IsVisible() || !(node->GetAlpha() > 0) || !(node->GetScaleX() > 0) ||
        !(node->GetScaleY() > 0)) {
        return false;
    }
    return node->GetTouchRole() == RenderableObject::TouchRole::Plain ||
           node->HasFlags(RenderableObject::kFlagAcceptsTouches);
}

// Who was offered which pointer during one dispatch, and in which state.
struct Offered {
    RenderableObject* node;
    int64_t id;
    TouchPointState state;
};
using OfferLog = std::vector<Offered>;

bool OfferToNode(RenderableObject* node, const TouchEvent& view, OfferLog* log) {
    if (log) {
        for (int i = 0; i < view.count; ++i) {
            log->push_back(Offered{node, view.points[i].id, view.points[i].state});
            // The first pointer that begins on the node is its press.
            if (view.points[i].state == kTouchBegan) RecordTouchPress(view.points[i].id, node);
        }
    }
    const TouchInterceptor& interceptor = GetTouchInterceptor();
    if (interceptor) {
        TouchInterception in;
        in.view = &view;
        interceptor(node, &in);
        if (in.handled) return true;
    }
    return node->OnTouchEvent(view);
}

bool PointerInsideContent(RenderableObject* node, const TouchEvent& view) {
    Rect b = node->GetLocalBounds();
    for (int i = 0; i < view.count; ++i) {
        const TouchPoint& p = view.points[i];
        if (b.x0 <= p.x && p.x < b.x1 && b.y0 <= p.y && p.y < b.y1) return true;
    }
    return false;
}

bool DispatchToNode(RenderableObject* node, const TouchEvent& event, IRenderableObjectFilter* filter,
                    OfferLog* log) {
    if (filter && !filter->Accept(node)) return false;
    if (!TakesPart(node)) return false;
    TouchEvent view;
    int inside = -1;  // pointers inside the node now; −1 until the view is built
    bool tryChildren = true;
    if (node->GetTouchRole() == RenderableObject::TouchRole::ContentControl) {
        inside = BuildTouchView(node, event, false, &view);
        if (inside == 0) return false;
        tryChildren = PointerInsideContent(node, view);
    }
    bool handled = false;
    if (tryChildren) {
        Ref<RenderableObject> child(node->GetLastChild());
        while (child) {
            Ref<RenderableObject> prev(child->GetPrevSibling());
            if (child->GetParent() == node && DispatchToNode(child.Get(), event, filter, log)) {
                if (!node->InterceptChildTouch()) return true;
                handled = true;
                break;
            }
            child = prev;
        }
    }
    if (!node->IsTouchable()) return handled;
    if (inside < 0) inside = BuildTouchView(node, event, false, &view);
    if (inside == 0) return handled;
    return OfferToNode(node, view, log) || handled;
}

const TouchPoint* FindPointer(const TouchEvent& event, int64_t id) {
    const int n =
        event.count < 0 ? 0 : (event.count > TouchEvent::kMaxPoints ? TouchEvent::kMaxPoints : event.count);
    for (int i = 0; i < n; ++i)
        if (event.points[i].id == id) return &event.points[i];
    return nullptr;
}

bool Ends(TouchPointState state) { return state == kTouchEnded || state == kTouchCancelled; }

// The pressed nodes that the walk (or the capture) did not tell about their pointer: a pointer
// now outside its node is delivered as left (cancelled: the node lets go without a click), one
// that ended inside it as it is, one gone from the events as no touches at all. Under another
// node's capture the press is cancelled: the capture has taken the pointer over.
bool DeliverPresses(const TouchEvent& event, IRenderableObjectFilter* filter, const OfferLog& log,
                    RenderableObject* capture) {
    bool handled = false;
    const std::vector<TouchPress> presses = GetTouchPresses();  // delivering may change them
    for (const TouchPress& press : presses) {
        const TouchPoint* p = FindPointer(event, press.id);
        bool told = false, heard = false, ended = false;
        for (const Offered& o : log) {
            if (o.node != press.node) continue;
            told = true;
            if (o.id != press.id) continue;
            heard = true;
            ended = ended || Ends(o.state);
        }
        // Told of the pointer, or of an event without it: the node has seen what became of it.
        if (heard || (told && !p)) {
            if (ended || !p) ForgetTouchPress(press.id, press.node);
            continue;
        }
        // A node that went away while an earlier press was told has no record any more.
        bool stillPressed = false;
        for (const TouchPress& now : GetTouchPresses())
            stillPressed = stillPressed || (now.id == press.id && now.node == press.node);
        if (!stillPressed) continue;
        TouchEvent view;
        view.count = 0;
        if (p) {
            TouchEvent one;
            one.count = 1;
            one.points[0] = *p;
            BuildTouchView(press.node, one, true, &view);
            const TouchPoint& local = view.points[0];
            const bool inside = press.node->ContainsLocalPoint(local.x, local.y);
            if (capture || !inside) {
                view.points[0].state = kTouchCancelled;
            } else if (!Ends(p->state)) {
                continue;  // still inside, and a node in front took the event: nothing to tell
            }
        }
        ForgetTouchPress(press.id, press.node);
        if (filter && !filter->Accept(press.node)) continue;
        Ref<RenderableObject> keep(press.node->GetRefCount() > 0 ? press.node : nullptr);
        handled = OfferToNode(press.node, view, nullptr) || handled;
    }
    return handled;
}

}  // namespace

bool DispatchTouch(RenderableObject* root, const TouchEvent& event, IRenderableObjectFilter* filter) {
    if (IsUserInteractionBlocked()) return false;
    OfferLog log;
    if (RenderableObject* capture = GetTouchCapture()) {
        // Held for the call when it is held at all (a handler may drop it from its tree).
        Ref<RenderableObject> keep(capture->GetRefCount() > 0 ? capture : nullptr);
        TouchEvent view;
        BuildTouchView(capture, event, true, &view);
        if (filter && !filter->Accept(capture)) return false;
        const bool handled = OfferToNode(capture, view, &log);
        return DeliverPresses(event, filter, log, capture) || handled;
    }
    if (!root) return false;
    const bool handled = DispatchToNode(root, event, filter, &log);
    return DeliverPresses(event, filter, log, nullptr) || handled;
}

}  // namespace GKro
}  // namespace tw
