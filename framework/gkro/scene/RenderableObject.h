#pragma once

#include <cstdint>

#include "framework/core/Ref.h"
#include "framework/gkro/math/Matrix4x4.h"
#include "framework/gkro/render/GLProgram.h"
#include "framework/gkro/scene/ActionTargetObject.h"
#include "framework/gkro/scene/SceneTypes.h"
#include "framework/gkro/scene/TouchEvent.h"

namespace tw {
class G2DGraphics;

namespace GKro {

class RenderableObject;

// What a layout (attached to a node) offers the node: an update when marked, and a word when the
// node goes away.
class IAttachedLayoutItem {
  public:
    // Marked for update (the item's flag bit 0).
    virtual bool NeedsUpdate() const = 0;
    virtual void UpdateLayout() = 0;
    // The node is being destroyed: the item lets go of it.
    virtual void DetachFromNode(RenderableObject* node) = 0;

  protected:
    virtual ~IAttachedLayoutItem() {}
};

// Visits nodes of a tree; answering true stops the walk.
class IRenderableObjectVisitor {
  public:
    virtual bool Visit(RenderableObject* node) = 0;

  protected:
    virtual ~IRenderableObjectVisitor() {}
};

// Narrows hit tests and touch dispatch: a node it does not accept is skipped with its subtree.
class IRenderableObjectFilter {
  public:
    virtual bool Accept(RenderableObject* node) = 0;
    virtual bool AcceptPoint(RenderableObject* node, float localX, float localY) = 0;

  protected:
    virtual ~IRenderableObjectFilter() {}
};

// A node of the scene graph: an action target with a 2D/3D transform, colour, alpha, blend mode,
// visibility and children it counts. Drawing subclasses (sprites, composed objects, tile layers,
// controls) override the hooks DrawSelf (their own drawing, between the children behind and in
// front of them) and AfterDraw (after all children); they load the top of the matrix stack into
// the renderer before drawing, and may test their rectangle with IsRectVisible.
class RenderableObject : public ActionTargetObject {
    TW_DECLARE_CLASS(RenderableObject)
  public:
    // Flag bits.
    enum : uint32_t {
        kFlagUserValueMask = 0x7u,  // bits 0-2, property 273
        kFlagSrcBlendShift = 3,     // bits 3-6
        kFlagDstBlendShift = 7,     // bits 7-10
        kFlagVisible = 1u << 11,
        kFlagRunsActions = 1u << 12,        // runs its actions in Update; lets bit-15 children update
        kFlagBit13 = 1u << 13,              // property 277; nothing depends on it
        kFlagHideSubtree = 1u << 14,        // invisible: the whole subtree is skipped in Draw
        kFlagUpdatedWithParent = 1u << 15,  // updated only while the parent has bit 12
        kFlagBit16 = 1u << 16,
        kFlagInheritTransform = 1u << 17,
        kFlagBit18 = 1u << 18,
        kFlagInheritAlpha = 1u << 19,
        kFlagInheritColor = 1u << 20,
        kFlagTransformChanged = 1u << 21,
        kFlagMirrorX = 1u << 22,
        kFlagMirrorY = 1u << 23,
        kFlagDrawn = 1u << 24,
        kFlagDetached = 1u << 25,
        kFlagRefPointProportional = 1u << 26,
        kFlagAbsolute = 1u << 27,  // drawn with the camera's projection only
        kFlagAcceptsTouches = 1u << 28,
        kFlagNeverDrawn = 1u << 29,
        kFlagOwnsSecondRef = 1u << 30,
        kFlagKeep = 1u << 31,
        kFlagsAtConstruction = 0x013FDB88u,
    };

    // How touch dispatch treats a node: controls take part only with bit 28; a content control
    // also keeps its children from pointers outside its content area (GetLocalBounds).
    enum class TouchRole { Plain, Control, ContentControl };

    RenderableObject();

    // ---- the virtual operations
    void RunActions(double dt) override;
    bool IsActionTargetDetached() const override { return (m_flags & kFlagDetached) != 0; }
    // (−ref x, −ref y, width − ref x, height − ref y).
    virtual Rect GetLocalBounds() const;
    // Visible, accepting touches, alpha above 0 and both scales above 0.
    virtual bool IsTouchable() const;
    // The cached local matrix, rebuilt after a transform change.
    virtual const Matrix4x4& GetLocalMatrix();
    virtual void SetColor(float r, float g, float b, float a);
    // False, with nothing changed, for an unknown id or a wrong kind.
    virtual bool SetProperty(int id, PropertyKind kind, const void* value);
    virtual void Update(double dt);
    virtual void Draw(G2DGraphics* g);
    // The node's own drawing; empty here.
    virtual void DrawSelf(G2DGraphics* g);
    // Called after the children are drawn; empty here.
    virtual void AfterDraw(G2DGraphics* g);
    // Multiplies the top of the matrix stack by the local matrix.
    virtual void ApplyTransform();
    // The node's touch view of an event (local coordinates); answers whether it handled it.
    virtual bool OnTouchEvent(const TouchEvent& view);
    // The node stopped being the touch capture.
    virtual void OnTouchCaptureLost();
    // Asked when a child handled a touch: true lets this node handle it as well.
    virtual bool InterceptChildTouch();
    virtual TouchRole GetTouchRole() const { return TouchRole::Plain; }
    // Hooks of the controls: lay out the children; the UI manager's mark on a UI's root.
    virtual void DoLayout() {}
    virtual bool IsModalRoot() const { return false; }
    virtual void SetModalRoot(bool /*on*/) {}

    // ---- tree
    void AddChild(RenderableObject* child);
    void InsertChildAfter(RenderableObject* sibling, RenderableObject* child);
    void InsertChildBefore(RenderableObject* sibling, RenderableObject* child);
    void InsertBeforeSelf(RenderableObject* node);
    void InsertAfterSelf(RenderableObject* node);
    // Only for a child of this node: unlinks it, marks it detached and releases it.
    void RemoveChild(RenderableObject* child);
    void RemoveFromParent();
    bool IsDescendantOf(const RenderableObject* node) const;

    RenderableObject* GetParent() const { return m_parent; }
    RenderableObject* GetFirstChild() const { return m_firstChild; }
    RenderableObject* GetLastChild() const { return m_lastChild; }
    RenderableObject* GetNextSibling() const { return m_next; }
    RenderableObject* GetPrevSibling() const { return m_prev; }
    int ChildCount() const;

    // ---- search: direct children, or depth first (a child, its subtree, then the next child)
    RenderableObject* FindChildById(int id) const { return FindNextChildById(nullptr, id); }
    RenderableObject* FindNextChildById(const RenderableObject* after, int id) const;
    RenderableObject* FindChildByName(const char* name) const { return FindNextChildByName(nullptr, name); }
    RenderableObject* FindNextChildByName(const RenderableObject* after, const char* name) const;
    RenderableObject* FindDescendantById(int id) const;
    RenderableObject* FindDescendantByName(const char* name) const;

    // ---- visiting; each answers whether a visit stopped the walk
    bool VisitPreOrder(IRenderableObjectVisitor* v);
    bool VisitPostOrder(IRenderableObjectVisitor* v);
    bool VisitPreOrderReverse(IRenderableObjectVisitor* v);
    bool VisitPostOrderReverse(IRenderableObjectVisitor* v);
    // Nodes of the subtree (this one included) of the class, or all of them for null.
    int CountObjects(const ClassInfo* cls);

    // ---- coordinates
    void GetWorldMatrix(Matrix4x4* out);
    void GetWorldToLocalMatrix(Matrix4x4* out);
    void WorldToLocal(Point2* points, int count);
    void LocalToWorld(Point2* points, int count);
    // Local → world → the camera's view-projection (−1…1).
    void LocalToScreen(Point2* points, int count);
    // Screen pixels → local; straight from world for an absolute node or one under an absolute one.
    void ScreenToLocal(Point2* points, int count);
    bool ContainsLocalPoint(float x, float y) const;
    // False when the rectangle at depth z, through the matrix, lies wholly outside −1…1 on a side.
    static bool IsRectVisible(const Matrix4x4& m, const Rect& r, float z);

    // ---- state
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const char* GetName() const { return m_name; }
    // Not copied: the text must outlive the node.
    void SetName(const char* name) { m_name = name; }
    void* GetContext() const { return m_context; }
    void SetContext(void* context) { m_context = context; }

    uint32_t GetFlags() const { return m_flags; }
    bool HasFlags(uint32_t bits) const { return (m_flags & bits) == bits; }
    void SetFlags(uint32_t bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    bool IsVisible() const { return (m_flags & kFlagVisible) != 0; }
    void SetVisible(bool visible) { SetFlags(kFlagVisible, visible); }
    bool IsDetached() const { return (m_flags & kFlagDetached) != 0; }
    bool IsTransformChanged() const { return (m_flags & kFlagTransformChanged) != 0; }
    void MarkTransformChanged() { m_flags |= kFlagTransformChanged; }
    int GetSrcBlend() const { return static_cast<int>((m_flags >> kFlagSrcBlendShift) & 0xF); }
    int GetDstBlend() const { return static_cast<int>((m_flags >> kFlagDstBlendShift) & 0xF); }
    void SetSrcBlend(int code);
    void SetDstBlend(int code);
    void SetMirrorX(bool on);
    void SetMirrorY(bool on);
    bool IsMirrorX() const { return (m_flags & kFlagMirrorX) != 0; }
    bool IsMirrorY() const { return (m_flags & kFlagMirrorY) != 0; }

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    void SetX(float x) { SetTransformField(m_x, x); }
    void SetY(float y) { SetTransformField(m_y, y); }
    void SetPosition(float x, float y);
    float GetZ() const { return m_z; }
    void SetZ(float z) { SetTransformField(m_z, z); }
    float GetOrder() const { return m_order; }
    void SetOrder(float order) { m_order = order; }
    float GetRefX() const { return m_refX; }
    float GetRefY() const { return m_refY; }
    // The reference point in pixels (the proportion times the size under bit 26).
    Point2 GetRefPointPixels() const;
    void SetRefPoint(float x, float y);
    void SetRefPointProportion(float x, float y);
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    void SetSize(float w, float h);
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    void SetScaleX(float s) { SetTransformField(m_scaleX, s); }
    void SetScaleY(float s) { SetTransformField(m_scaleY, s); }
    void SetScale(float sx, float sy);
    float GetRotation() const { return m_rotZ; }
    float GetRotationX() const { return m_rotX; }
    float GetRotationY() const { return m_rotY; }
    void SetRotation(float r) { SetTransformField(m_rotZ, r); }
    void SetRotationX(float r) { SetTransformField(m_rotX, r); }
    void SetRotationY(float r) { SetTransformField(m_rotY, r); }
    float GetSkewX() const { return m_skewX; }
    float GetSkewY() const { return m_skewY; }
    void SetSkewX(float s) { SetTransformField(m_skewX, s); }
    void SetSkewY(float s) { SetTransformField(m_skewY, s); }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }
    Color4 GetColor() const { return m_color; }

    // A counted reference the node keeps until it is destroyed (for example its template).
    void SetHeldObject(BaseRefObject* obj) { m_held = obj; }
    BaseRefObject* GetHeldObject() const { return m_held.Get(); }
    // A second object, released at destruction only when `owned` (flag bit 30).
    void SetSecondObject(BaseRefObject* obj, bool owned);
    BaseRefObject* GetSecondObject() const { return m_second; }
    // The program of a subclass that draws with its own shaders (counted; null: the renderer's).
    void SetProgram(GLProgram* program) { m_program = program; }
    GLProgram* GetProgram() const { return m_program.Get(); }
    void SetLayoutItem(IAttachedLayoutItem* item) { m_layoutItem = item; }
    IAttachedLayoutItem* GetLayoutItem() const { return m_layoutItem; }

  protected:
    ~RenderableObject() override;

    // The matrix push of Draw: the camera's projection for an absolute node, a copy of the top for
    // one that inherits, else a copy of the base (the camera's view-projection).
    void PushDrawMatrix();
    // Draw's two passes around DrawSelf, then AfterDraw.
    void DrawChildrenAndSelf(G2DGraphics* g);
    void RebuildLocalMatrix();
    void SetTransformField(float& field, float value) {
        if (field != value) {
            field = value;
            m_flags |= kFlagTransformChanged;
        }
    }

    int m_id = 0;
    const char* m_name = nullptr;
    RenderableObject* m_parent = nullptr;
    RenderableObject* m_firstChild = nullptr;
    RenderableObject* m_lastChild = nullptr;
    RenderableObject* m_prev = nullptr;
    RenderableObject* m_next = nullptr;
    float m_x = 0, m_y = 0;
    float m_refX = 0, m_refY = 0;
    float m_width = 0, m_height = 0;
    float m_z = 0;
    float m_rotX = 0, m_rotY = 0, m_rotZ = 0;
    float m_scaleX = 1, m_scaleY = 1;
    float m_skewX = 0, m_skewY = 0;
    float m_alpha = 1;
    float m_order = 0;
    Color4 m_color;
    void* m_context = nullptr;
    IAttachedLayoutItem* m_layoutItem = nullptr;
    Ref<BaseRefObject> m_held;
    BaseRefObject* m_second = nullptr;
    Ref<GLProgram> m_program;
    Matrix4x4 m_localMatrix;
    uint32_t m_flags = kFlagsAtConstruction;

  private:
    void LinkChild(RenderableObject* child, RenderableObject* before);
    void UnlinkChild(RenderableObject* child);
    RenderableObject* FindDescendant(bool byName, int id, const char* name) const;
};

// Names match when the pointers are equal or the texts are.
bool NamesMatch(const char* a, const char* b);

}  // namespace GKro
}  // namespace tw
