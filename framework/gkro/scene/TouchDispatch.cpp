#include "framework/gkro/scene/TouchDispatch.h"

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

bool OfferToNode(RenderableObject* node, const TouchEvent& view) {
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

bool DispatchToNode(RenderableObject* node, const TouchEvent& event, IRenderableObjectFilter* filter) {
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
            if (child->GetParent() == node && DispatchToNode(child.Get(), event, filter)) {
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
    return OfferToNode(node, view) || handled;
}

}  // namespace

bool DispatchTouch(RenderableObject* root, const TouchEvent& event, IRenderableObjectFilter* filter) {
    if (IsUserInteractionBlocked()) return false;
    if (RenderableObject* capture = GetTouchCapture()) {
        // Held for the call when it is held at all (a handler may drop it from its tree).
        Ref<RenderableObject> keep(capture->GetRefCount() > 0 ? capture : nullptr);
        TouchEvent view;
        BuildTouchView(capture, event, true, &view);
        if (filter && !filter->Accept(capture)) return false;
        return OfferToNode(capture, view);
    }
    if (!root) return false;
    return DispatchToNode(root, event, filter);
}

}  // namespace GKro
}  // namespace tw
