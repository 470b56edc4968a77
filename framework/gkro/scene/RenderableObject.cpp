/*
 * Implements the scene tree node: its child list, its transform, and the update, drawing,
 * searching and coordinate conversion built on them. A parent holds one reference to each child,
 * taken in LinkChild and given back in RemoveChild or the destructor, while the links to parent
 * and siblings are plain pointers. Setters only mark the transform as changed, and GetLocalMatrix
 * rebuilds the matrix on the next request. Update walks the children with references held because
 * the tree may change under it; drawing and visiting walk the bare links. Per-node switches, blend
 * codes and the small user value share m_flags.
 */
#include "framework/gkro/scene/RenderableObject.h"

#include <cstring>

#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"
#include "framework/gkro/scene/SceneVisitors.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(RenderableObject, ActionTargetObject, "tw::GKro::RenderableObject")

bool NamesMatch(const char* a, const char* b) {
    // Also the case of two nulls, so a search for a null name finds unnamed nodes; a null and a
    // real name never match.
    if (a == b) return true;
    return a && b && std::strcmp(a, b) == 0;
}

RenderableObject::RenderableObject() {}

RenderableObject::~RenderableObject() {
    // Actions first, while the node is whole: some put a value back on it when they go.
    m_actions.ReleaseForDyingTarget();
    ForgetTouchCapture(this);
    ForgetTouchPresses(this);
    ClearDragOwner(this);
    if (m_layoutItem) {
        // The member is cleared before the call, so anything that looks at the node during the
        // detach finds no layout item.
        IAttachedLayoutItem* item = m_layoutItem;
        m_layoutItem = nullptr;
        item->DetachFromNode(this);
    }
    // The list is taken off the node first, and each child is unhooked before its Release, which
    // may destroy it; that is why next is read beforehand. A child that others still hold lives on
    // as a detached node without a parent.
    RenderableObject* c = m_firstChild;
    m_firstChild = m_lastChild = nullptr;
    while (c) {
        RenderableObject* next = c->m_next;
        c->m_prev = c->m_next = nullptr;
        c->m_parent = nullptr;
        c->m_flags |= kFlagDetached;
        c->Release();
        c = next;
    }
    BaseRefObject* second = m_second;
    m_second = nullptr;
    // Released only when SetSecondObject took a reference; otherwise the object belongs to someone
    // else.
    if (second && (m_flags & kFlagOwnsSecondRef)) second->Release();
}

// ---- virtual operations

void RenderableObject::RunActions(double dt) {
    ActionTargetObject::RunActions(dt);
    // Layout comes after the actions, so it works with the values they set in this update.
    if (m_layoutItem && m_layoutItem->NeedsUpdate()) m_layoutItem->UpdateLayout();
}

Point2 RenderableObject::GetRefPointPixels() const {
    // A proportion of (0.5, 0.5) on a 200 by 100 node gives the pixel point (100, 50) and follows
    // later size changes.
    if (m_flags & kFlagRefPointProportional) return {m_refX * m_width, m_refY * m_height};
    return {m_refX, m_refY};
}

Rect RenderableObject::GetLocalBounds() const {
    Point2 r = GetRefPointPixels();
    // Local coordinates have their origin at the reference point: the same 200 by 100 node,
    // centred, spans -100 to 100 and -50 to 50.
    return {-r.x, -r.y, m_width - r.x, m_height - r.y};
}

bool RenderableObject::IsTouchable() const {
    // A mirrored node passes the scale test, since mirroring is kept in flags and leaves the scale
    // fields positive.
    return HasFlags(kFlagVisible | kFlagAcceptsTouches) && m_alpha > 0 && m_scaleX > 0 && m_scaleY > 0;
}

// The matrix is column-major, with the translation in elements 12 to 14. The reference point does
// not enter it; it only shifts the rectangle in GetLocalBounds.
void RenderableObject::RebuildLocalMatrix() {
    Matrix4x4& m = m_localMatrix;
    m.LoadIdentity();
    m.m[12] = m_x;
    m.m[13] = m_y;
    m.m[14] = m_z;
    if (m_rotX != 0) m.RotateX(-m_rotX);
    if (m_rotY != 0) m.RotateY(-m_rotY);
    if (m_rotZ != 0) m.RotateZ(-m_rotZ);
    // Multiplying the first two columns puts the scale at the right-hand end of the product:
    // points are scaled and mirrored first, then turned and moved.
    if (m_scaleX != 1 || m_scaleY != 1 || (m_flags & (kFlagMirrorX | kFlagMirrorY))) {
        float sx = (m_flags & kFlagMirrorX) ? -m_scaleX : m_scaleX;
        float sy = (m_flags & kFlagMirrorY) ? -m_scaleY : m_scaleY;
        for (int i = 0; i < 4; ++i) {
            m.m[i] *= sx;
            m.m[4 + i] *= sy;
        }
    }
    m_flags &= ~kFlagTransformChanged;
}

const Matrix4x4& RenderableObject::GetLocalMatrix() {
    if (m_flags & kFlagTransformChanged) RebuildLocalMatrix();
    return m_localMatrix;
}

void RenderableObject::SetColor(float r, float g, float b, float a) { m_color = {r, g, b, a}; }

// Generic entry for setting properties by number. The kind has to match the property exactly, and
// value must point to as many elements as the kind names. An unknown id, a wrong kind or a null
// value answers false and changes nothing.
bool RenderableObject::SetProperty(int id, PropertyKind kind, const void* value) {
    auto want = [&](PropertyKind k) { return kind == k && value != nullptr; };
    const float* f = static_cast<const float*>(value);
    switch (id) {
        case kPropVisible:
            if (!want(PropertyKind::Bool)) return false;
            SetVisible(*static_cast<const bool*>(value));
            return true;
        case kPropPosition:
            if (!want(PropertyKind::Float2)) return false;
            SetPosition(f[0], f[1]);
            return true;
        case kPropRefPointPixels:
            if (!want(PropertyKind::Float2)) return false;
            SetRefPoint(f[0], f[1]);
            return true;
        case kPropRefPointProportion:
            if (!want(PropertyKind::Float2)) return false;
            SetRefPointProportion(f[0], f[1]);
            return true;
        case kPropSize:
            if (!want(PropertyKind::Float2)) return false;
            SetSize(f[0], f[1]);
            return true;
        case kPropScale:
            if (!want(PropertyKind::Float2)) return false;
            SetScale(f[0], f[1]);
            return true;
        case kPropRotation:
        case kPropRotationX:
        case kPropRotationY:
            if (!want(PropertyKind::Float)) return false;
            if (id == kPropRotation) SetRotation(f[0]);
            if (id == kPropRotationX) SetRotationX(f[0]);
            if (id == kPropRotationY) SetRotationY(f[0]);
            return true;
        case kPropSkew:
            if (!want(PropertyKind::Float2)) return false;
            SetSkewX(f[0]);
            SetSkewY(f[1]);
            return true;
        case kPropColor:
            if (!want(PropertyKind::Float4)) return false;
            SetColor(f[0], f[1], f[2], f[3]);
            return true;
        case kPropAlpha:
            if (!want(PropertyKind::Float)) return false;
            SetAlpha(f[0]);
            return true;
        case kPropSrcBlend:
        case kPropDstBlend:
        case kPropId:
        case kPropUserValue: {
            if (!want(PropertyKind::Int)) return false;
            int32_t v;
            // Copied bytewise, so the caller's memory need not be aligned for an int.
            std::memcpy(&v, value, sizeof(v));
            if (id == kPropSrcBlend) SetSrcBlend(v);
            if (id == kPropDstBlend) SetDstBlend(v);
            if (id == kPropId) m_id = v;
            // The user value has room for three bits inside m_flags: 10 is stored as 2.
            if (id == kPropUserValue)
                m_flags = (m_flags & ~kFlagUserValueMask) | (static_cast<uint32_t>(v) & 7u);
            return true;
        }
        case kPropMirrorX:
        case kPropMirrorY:
        case kPropRunsActions:
        case kPropBit13: {
            if (!want(PropertyKind::Bool)) return false;
            bool on = *static_cast<const bool*>(value);
            if (id == kPropMirrorX) SetMirrorX(on);
            if (id == kPropMirrorY) SetMirrorY(on);
            if (id == kPropRunsActions) SetFlags(kFlagRunsActions, on);
            if (id == kPropBit13) SetFlags(kFlagBit13, on);
            return true;
        }
        default:
            return false;
    }
}

void RenderableObject::Update(double dt) {
    // Also stops a node that is still running its parent's loop after being flagged as removed.
    if (m_flags & kFlagDetached) return;
    if (m_flags & kFlagRunsActions) RunActions(dt);
    // The child and the next one are held across the child's update: it may remove itself or
    // its neighbours.
    Ref<RenderableObject> child(m_firstChild);
    while (child) {
        // Read before the child runs, so a node appended while the last child updates waits for
        // the next update.
        Ref<RenderableObject> next(child->m_next);
        // Children with kFlagUpdatedWithParent pause while this node does not run its actions; the
        // others are updated regardless.
        if (!child->IsDetached() &&
            (!(child->m_flags & kFlagUpdatedWithParent) || (m_flags & kFlagRunsActions))) {
            child->Update(dt);
        }
        // Unlinks a child that carries the detached flag but still hangs in the list. The local
        // reference keeps it alive through the Release in RemoveChild.
        if (child->IsDetached() && child->m_parent == this) RemoveChild(child.Get());
        // RemoveChild clears a node's links, so the m_next of a node that has left leads nowhere.
        // If the child has left too, the walk ends for this update.
        if (next && next->m_parent != this) {
            // The next one left during the update: go on after the child when it is still here.
            next = child->m_parent == this ? child->m_next : nullptr;
        }
        child = next;
    }
}

void RenderableObject::PushDrawMatrix() {
    // Chooses what the node's transform builds on: the camera projection for an absolute node, the
    // matrix of the node being drawn around it when it inherits, the root matrix otherwise. Each
    // branch pushes one matrix, which Draw pops again.
    if (m_flags & kFlagAbsolute) {
        Camera* camera = GetSceneManager().GetCameraPtr();
        PushMatrix(camera ? camera->GetProjection() : Matrix4x4());
    } else if (m_flags & kFlagInheritTransform) {
        PushTopMatrix();
    } else {
        PushRootMatrix();
    }
    ApplyTransform();
}

void RenderableObject::DrawChildrenAndSelf(G2DGraphics* g) {
    // Children behind the node (lower z or lower order) first, then the node, then the rest.
    for (RenderableObject* c = m_firstChild; c; c = c->m_next) {
        // Either test is enough: with the node at z 0 and order 0, a child at z 1 and order -1 is
        // drawn behind it. The second loop uses the exact opposite, so a child falls into one pass
        // only, and siblings within a pass keep list order.
        if (c->m_z < m_z || c->m_order < m_order) c->Draw(g);
    }
    DrawSelf(g);
    for (RenderableObject* c = m_firstChild; c; c = c->m_next) {
        if (!(c->m_z < m_z || c->m_order < m_order)) c->Draw(g);
    }
    AfterDraw(g);
}

void RenderableObject::Draw(G2DGraphics* g) {
    // Leaves out the whole subtree, as the children are reached only through this call.
    if (m_flags & kFlagNeverDrawn) return;
    // Invisibility alone does not stop the subtree; it takes kFlagHideSubtree as well. Without
    // that flag DrawSelf is still called, so an override has to look at visibility itself.
    if ((m_flags & kFlagHideSubtree) && !IsVisible()) return;
    PushDrawMatrix();
    DrawChildrenAndSelf(g);
    PopMatrix();
}

void RenderableObject::DrawSelf(G2DGraphics* /*g*/) {}
void RenderableObject::AfterDraw(G2DGraphics* /*g*/) {}

void RenderableObject::ApplyTransform() {
    Matrix4x4& top = GetTopMatrix();
    // The product needs its own matrix because top is still being read as an input while it is
    // computed.
    Matrix4x4 product;
    Matrix4x4::MultiplyMM(product.m, top.m, GetLocalMatrix().m);
    top.Load(product);
}

bool RenderableObject::OnTouchEvent(const TouchEvent& /*view*/) { return false; }
void RenderableObject::OnTouchCaptureLost() {}
bool RenderableObject::InterceptChildTouch() { return false; }

// ---- tree

int RenderableObject::ChildCount() const {
    // Counted by walking the list, so avoid calling it in a loop over the children.
    int n = 0;
    for (RenderableObject* c = m_firstChild; c; c = c->m_next) ++n;
    return n;
}

// Puts child in front of before, or at the end when before is null. The caller makes sure that
// child has no parent and that before, if given, is a child of this node; neither is tested here.
void RenderableObject::LinkChild(RenderableObject* child, RenderableObject* before) {
    child->m_flags &= ~kFlagDetached;
    // The parent's own reference, balanced by the Release in RemoveChild or in the destructor.
    child->AddRef();
    child->m_parent = this;
    child->m_context = m_context;
    child->m_next = before;
    child->m_prev = before ? before->m_prev : m_lastChild;
    if (child->m_prev) {
        child->m_prev->m_next = child;
    } else {
        m_firstChild = child;
    }
    if (before) {
        before->m_prev = child;
    } else {
        m_lastChild = child;
    }
}

// Repairs the links only; the detached flag and the reference are left to RemoveChild.
void RenderableObject::UnlinkChild(RenderableObject* child) {
    if (child->m_prev) {
        child->m_prev->m_next = child->m_next;
    } else {
        m_firstChild = child->m_next;
    }
    if (child->m_next) {
        child->m_next->m_prev = child->m_prev;
    } else {
        m_lastChild = child->m_prev;
    }
    child->m_prev = child->m_next = nullptr;
    child->m_parent = nullptr;
}

void RenderableObject::AddChild(RenderableObject* child) {
    // Adding a node that is already a child here keeps its place in the order; use the insert
    // methods to move it.
    if (!child || child == this || child->m_parent == this) return;
    // A node lives in one tree: one with another parent moves here; an ancestor cannot become its
    // own descendant.
    if (IsDescendantOf(child)) return;
    // RemoveChild gives up the old parent's reference, which may be the last one; this holds the
    // node until LinkChild takes a new one.
    Ref<RenderableObject> keep(child);
    if (child->m_parent) child->m_parent->RemoveChild(child);
    LinkChild(child, nullptr);
}

void RenderableObject::InsertChildAfter(RenderableObject* sibling, RenderableObject* child) {
    // Without a usable sibling the child goes to the end through AddChild, which makes its own
    // checks.
    if (!sibling || !m_firstChild || sibling->m_parent != this) {
        AddChild(child);
        return;
    }
    if (!child || child == this || child == sibling || IsDescendantOf(child)) return;
    Ref<RenderableObject> keep(child);
    if (child->m_parent) child->m_parent->RemoveChild(child);
    // sibling->m_next has to be read after the removal. Moving B behind A in A, B, C first leaves
    // A, C, and B is then put in front of C; read earlier, the link would have named B itself.
    LinkChild(child, sibling->m_next);
}

void RenderableObject::InsertChildBefore(RenderableObject* sibling, RenderableObject* child) {
    if (!sibling || !m_firstChild || sibling->m_parent != this) {
        AddChild(child);
        return;
    }
    if (!child || child == this || child == sibling || IsDescendantOf(child)) return;
    Ref<RenderableObject> keep(child);
    if (child->m_parent) child->m_parent->RemoveChild(child);
    // A child of this same node may be passed as well, which moves it within the list.
    LinkChild(child, sibling);
}

void RenderableObject::InsertBeforeSelf(RenderableObject* node) {
    // A node without a parent has no siblings, so the call does nothing.
    if (m_parent) m_parent->InsertChildBefore(this, node);
}

void RenderableObject::InsertAfterSelf(RenderableObject* node) {
    if (m_parent) m_parent->InsertChildAfter(this, node);
}

void RenderableObject::RemoveChild(RenderableObject* child) {
    if (!child || child->m_parent != this) return;
    // Links and flag are settled before the Release, which may destroy the child. A caller that
    // goes on using the pointer needs a reference of its own.
    UnlinkChild(child);
    child->m_flags |= kFlagDetached;
    child->Release();
}

void RenderableObject::RemoveFromParent() {
    // Set even when there is no parent, so a root is marked too and its Update does nothing from
    // then on. The node may be gone when this returns.
    m_flags |= kFlagDetached;
    if (m_parent) m_parent->RemoveChild(this);
}

bool RenderableObject::IsDescendantOf(const RenderableObject* node) const {
    if (!node) return false;
    // Starts at the parent, so a node is not its own descendant.
    for (const RenderableObject* p = m_parent; p; p = p->m_parent) {
        if (p == node) return true;
    }
    return false;
}

// ---- search

RenderableObject* RenderableObject::FindNextChildById(const RenderableObject* after, int id) const {
    // Null starts at the first child, and passing the previous hit goes on behind it, which lists
    // children that share an id. A node that is no child of this one gives null.
    RenderableObject* c = after && after->m_parent == this ? after->m_next : (after ? nullptr : m_firstChild);
    for (; c; c = c->m_next) {
        if (c->m_id == id) return c;
    }
    return nullptr;
}

RenderableObject* RenderableObject::FindNextChildByName(const RenderableObject* after,
                                                        const char* name) const {
    RenderableObject* c = after && after->m_parent == this ? after->m_next : (after ? nullptr : m_firstChild);
    for (; c; c = c->m_next) {
        if (NamesMatch(c->m_name, name)) return c;
    }
    return nullptr;
}

// Depth first: a child is tested before its own subtree, and that subtree before the next sibling.
// The starting node is not tested, and the key that byName does not select is ignored.
RenderableObject* RenderableObject::FindDescendant(bool byName, int id, const char* name) const {
    for (RenderableObject* c = m_firstChild; c; c = c->m_next) {
        if (byName ? NamesMatch(c->m_name, name) : c->m_id == id) return c;
        if (RenderableObject* found = c->FindDescendant(byName, id, name)) return found;
    }
    return nullptr;
}

RenderableObject* RenderableObject::FindDescendantById(int id) const {
    return FindDescendant(false, id, nullptr);
}

RenderableObject* RenderableObject::FindDescendantByName(const char* name) const {
    return FindDescendant(true, 0, name);
}

// ---- visiting

bool RenderableObject::VisitPreOrder(IRenderableObjectVisitor* v) {
    // True from the visitor ends the whole walk and is passed up. No references are held and
    // m_next is read after a child's visit, so a visitor must not remove or move nodes during the
    // walk.
    if (v->Visit(this)) return true;
    for (RenderableObject* c = m_firstChild; c; c = c->m_next) {
        if (c->VisitPreOrder(v)) return true;
    }
    return false;
}

// Children come before their node, so the starting node is visited last.
bool RenderableObject::VisitPostOrder(IRenderableObjectVisitor* v) {
    for (RenderableObject* c = m_firstChild; c; c = c->m_next) {
        if (c->VisitPostOrder(v)) return true;
    }
    return v->Visit(this);
}

// Takes a node first and then its children from last to first, the exact reverse of
// VisitPostOrder.
bool RenderableObject::VisitPreOrderReverse(IRenderableObjectVisitor* v) {
    if (v->Visit(this)) return true;
    for (RenderableObject* c = m_lastChild; c; c = c->m_prev) {
        if (c->VisitPreOrderReverse(v)) return true;
    }
    return false;
}

// The exact reverse of VisitPreOrder, with the starting node at the end.
bool RenderableObject::VisitPostOrderReverse(IRenderableObjectVisitor* v) {
    for (RenderableObject* c = m_lastChild; c; c = c->m_prev) {
        if (c->VisitPostOrderReverse(v)) return true;
    }
    return v->Visit(this);
}

int RenderableObject::CountObjects(const ClassInfo* cls) {
    CountObjectsVisitor v(cls);
    VisitPreOrder(&v);
    return v.GetCount();
}

// ---- coordinates

void RenderableObject::GetWorldMatrix(Matrix4x4* out) {
    // The climb stops at the first node that is absolute or does not inherit, and parents above it
    // do not count. This follows the same flags as PushDrawMatrix, so keep the two in step.
    if (!(m_flags & kFlagAbsolute) && m_parent && (m_flags & kFlagInheritTransform)) {
        Matrix4x4 parent;
        m_parent->GetWorldMatrix(&parent);
        Matrix4x4::MultiplyMM(out->m, parent.m, GetLocalMatrix().m);
    } else {
        out->Load(GetLocalMatrix());
    }
}

void RenderableObject::GetWorldToLocalMatrix(Matrix4x4* out) {
    Matrix4x4 world;
    GetWorldMatrix(&world);
    out->LoadInvert(world);
}

namespace {

// Transforms points in place, taking them as lying at z = 0 with w = 1.
void TransformPoints(const Matrix4x4& m, Point2* points, int count) {
    for (int i = 0; i < count; ++i) {
        float in[4] = {points[i].x, points[i].y, 0, 1}, out[4];
        Matrix4x4::MultiplyMV(out, m.m, in);
        // Divides by w for matrices with perspective; a w of 0 is replaced by 1 to avoid a
        // division by zero.
        float w = out[3] != 0 ? out[3] : 1.0f;
        points[i] = {out[0] / w, out[1] / w};
    }
}

}  // namespace

void RenderableObject::WorldToLocal(Point2* points, int count) {
    Matrix4x4 m;
    GetWorldToLocalMatrix(&m);
    TransformPoints(m, points, count);
}

void RenderableObject::LocalToWorld(Point2* points, int count) {
    Matrix4x4 m;
    GetWorldMatrix(&m);
    TransformPoints(m, points, count);
}

void RenderableObject::LocalToScreen(Point2* points, int count) {
    LocalToWorld(points, count);
    GetSceneManager().WorldToScreen(points, count);
}

void RenderableObject::ScreenToLocal(Point2* points, int count) {
    // One absolute node among this one and its ancestors is enough to skip the camera step; the
    // points then go to WorldToLocal as they came.
    bool absolute = false;
    for (const RenderableObject* n = this; n && !absolute; n = n->m_parent) {
        absolute = (n->m_flags & kFlagAbsolute) != 0;
    }
    if (!absolute) GetSceneManager().ScreenToWorld(points, count);
    WorldToLocal(points, count);
}

bool RenderableObject::ContainsLocalPoint(float x, float y) const {
    Rect b = GetLocalBounds();
    // The low edges count as inside and the high ones as outside, so two nodes side by side do not
    // both claim their common edge.
    return b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1;
}

// A quick test in clip space, where the view spans -1 to 1. The rectangle is rejected only when
// all four corners lie beyond the same edge, so one larger than the screen is kept (two corners
// left, two right), while one slanting past a corner may be reported visible without being so.
bool RenderableObject::IsRectVisible(const Matrix4x4& m, const Rect& r, float z) {
    const float corners[4][2] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    int left = 0, above = 0, right = 0, below = 0;
    for (const auto& c : corners) {
        float in[4] = {c[0], c[1], z, 1}, out[4];
        Matrix4x4::MultiplyMV(out, m.m, in);
        float w = out[3] != 0 ? out[3] : 1.0f;
        float x = out[0] / w, y = out[1] / w;
        left += x < -1;
        below += y < -1;
        right += x > 1;
        above += y > 1;
    }
    return left < 4 && below < 4 && right < 4 && above < 4;
}

// ---- state

void RenderableObject::SetSrcBlend(int code) {
    // Clears the four-bit field before writing; the mask keeps larger or negative codes out of
    // neighbouring flags, so -1 becomes 15.
    m_flags = (m_flags & ~(0xFu << kFlagSrcBlendShift)) |
              ((static_cast<uint32_t>(code) & 0xFu) << kFlagSrcBlendShift);
}

void RenderableObject::SetDstBlend(int code) {
    m_flags = (m_flags & ~(0xFu << kFlagDstBlendShift)) |
              ((static_cast<uint32_t>(code) & 0xFu) << kFlagDstBlendShift);
}

void RenderableObject::SetMirrorX(bool on) {
    // No change, no flag: this spares a matrix rebuild when the same value is set again and again.
    if (IsMirrorX() == on) return;
    SetFlags(kFlagMirrorX, on);
    m_flags |= kFlagTransformChanged;
}

void RenderableObject::SetMirrorY(bool on) {
    if (IsMirrorY() == on) return;
    SetFlags(kFlagMirrorY, on);
    m_flags |= kFlagTransformChanged;
}

void RenderableObject::SetPosition(float x, float y) {
    SetTransformField(m_x, x);
    SetTransformField(m_y, y);
}

void RenderableObject::SetRefPoint(float x, float y) {
    if (m_flags & kFlagRefPointProportional) {
        // Leaving proportional mode is a change even when the numbers stay equal, since 0.5 now
        // means half a pixel and no longer half the size. The flag is therefore set here without
        // comparing values.
        m_flags = (m_flags & ~kFlagRefPointProportional) | kFlagTransformChanged;
        m_refX = x;
        m_refY = y;
        return;
    }
    SetTransformField(m_refX, x);
    SetTransformField(m_refY, y);
}

void RenderableObject::SetRefPointProportion(float x, float y) {
    // The switch of mode marks the change, whatever the comparisons below find.
    if (!(m_flags & kFlagRefPointProportional)) m_flags |= kFlagRefPointProportional | kFlagTransformChanged;
    SetTransformField(m_refX, x);
    SetTransformField(m_refY, y);
}

void RenderableObject::SetSize(float w, float h) {
    SetTransformField(m_width, w);
    SetTransformField(m_height, h);
}

void RenderableObject::SetScale(float sx, float sy) {
    SetTransformField(m_scaleX, sx);
    SetTransformField(m_scaleY, sy);
}

void RenderableObject::SetSecondObject(BaseRefObject* obj, bool owned) {
    BaseRefObject* old = m_second;
    bool ownedOld = (m_flags & kFlagOwnsSecondRef) != 0;
    // The new reference is taken before the old one is dropped, so setting the object already held
    // cannot destroy it in between.
    if (obj && owned) obj->AddRef();
    m_second = obj;
    // A null object never sets the flag, so the destructor and the next call have nothing to
    // release.
    SetFlags(kFlagOwnsSecondRef, owned && obj);
    // Comes last, when the node already points to the new object, because this may destroy the old
    // one.
    if (old && ownedOld) old->Release();
}

}  // namespace GKro
}  // namespace tw
