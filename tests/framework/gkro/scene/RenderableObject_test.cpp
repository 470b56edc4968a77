/*
 * Drives the scene graph's node class through plain layers, from tree links, searches and visits
 * to properties, matrices, bounds and the camera. Parents and Ref handles share ownership by
 * reference count, so several tests watch the count or a log of destructions. Touch capture, the
 * matrix stack and the interaction block are global state, which is why the tests that use the
 * first two begin with ResetSceneGlobals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/ClippingArea.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/SceneGlobals.h"

namespace tw {
namespace GKro {
namespace {

// A node that notes its own destruction.
class NotingNode : public Layer {
  public:
    // Both pointers are kept, not copied: the tag must outlive the node, and so must the log,
    // which the destructor still writes to. Declare the log before any Ref that may hold the node.
    NotingNode(const char* tag, std::vector<std::string>* log) : m_tag(tag), m_log(log) { SetName(tag); }
    void OnTouchCaptureLost() override { m_log->push_back(std::string("lost ") + m_tag); }

  protected:
    ~NotingNode() override { m_log->push_back(std::string("gone ") + m_tag); }

  private:
    const char* m_tag;
    std::vector<std::string>* m_log;
};

// Joins the children's names in sibling order, so with one-letter names a single string comparison
// checks both membership and order.
std::string Names(RenderableObject* parent) {
    std::string s;
    for (RenderableObject* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) s += c->GetName();
    return s;
}

TEST(RenderableObjectTest, StartsWithTheDocumentedFlagsAndValues) {
    Ref<Layer> n(new Layer());
    EXPECT_EQ(n->GetFlags(), 0x013FDB88u);
    EXPECT_EQ(n->GetSrcBlend(), 1);
    EXPECT_EQ(n->GetDstBlend(), 7);
    EXPECT_TRUE(n->IsVisible());
    // The first holder brings a new node's count to 1, whether that is a Ref, as here, or a
    // parent.
    EXPECT_EQ(n->GetRefCount(), 1);
    EXPECT_STREQ(n->GetClassInfo()->name, "tw::GKro::Layer");
    Ref<RenderableObject> made(
        static_cast<RenderableObject*>(RenderableObject::StaticClassInfo()->CreateObject()));
    EXPECT_TRUE(made->IsKindOf<ActionTargetObject>());
}

TEST(RenderableObjectTest, ChildrenAreCountedLinkedAndLetGo) {
    std::vector<std::string> log;
    Ref<Layer> root(new Layer());
    int context = 0;
    root->SetContext(&context);
    // These raw pointers hold no reference. Each node lives only as long as its parent or a Ref
    // keeps it, so they must not be used once the last holder lets go.
    NotingNode* a = new NotingNode("a", &log);
    NotingNode* b = new NotingNode("b", &log);
    NotingNode* c = new NotingNode("c", &log);
    root->AddChild(a);
    root->AddChild(c);
    root->InsertChildBefore(c, b);
    EXPECT_EQ(Names(root.Get()), "abc");
    EXPECT_EQ(a->GetRefCount(), 1);
    // The context was set on the root before b was inserted, so b took it on joining the tree.
    EXPECT_EQ(b->GetContext(), &context);
    root->AddChild(a);  // already a child: nothing
    EXPECT_EQ(Names(root.Get()), "abc");
    EXPECT_EQ(a->GetRefCount(), 1);

    Ref<Layer> other(new Layer());
    other->AddChild(b);  // moves: one tree at a time
    EXPECT_EQ(Names(root.Get()), "ac");
    EXPECT_EQ(b->GetParent(), other.Get());
    EXPECT_EQ(b->GetRefCount(), 1);

    // Both inserts go through a sibling rather than the parent. The first takes b out of the other
    // tree and puts it after c, giving "acb"; the second puts z in front of a.
    c->InsertAfterSelf(b);
    a->InsertBeforeSelf(new NotingNode("z", &log));
    EXPECT_EQ(Names(root.Get()), "zacb");
    // A null class counts every node, the starting one included: the root and its four children
    // make 5.
    EXPECT_EQ(root->CountObjects(nullptr), 5);
    EXPECT_EQ(root->CountObjects(Camera::StaticClassInfo()), 0);
    b->AddChild(new Camera());
    EXPECT_EQ(root->CountObjects(nullptr), 6);
    EXPECT_EQ(root->CountObjects(Layer::StaticClassInfo()), 5);
    EXPECT_EQ(root->CountObjects(Camera::StaticClassInfo()), 1);

    other->RemoveChild(a);  // not its child: nothing
    EXPECT_EQ(a->GetParent(), root.Get());
    // A second reference, without which RemoveFromParent would drop the last one and the checks on
    // a below would read a destroyed node.
    Ref<RenderableObject> keepA(a);
    a->RemoveFromParent();
    EXPECT_TRUE(a->IsDetached());
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetNextSibling(), nullptr);
    EXPECT_EQ(Names(root.Get()), "zcb");
    EXPECT_TRUE(log.empty());
    keepA = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"gone a"}));

    // An ancestor never becomes its descendant's child.
    Ref<Layer> deep(new Layer());
    c->AddChild(deep.Get());
    // Root is already above deep through c, so this call must be refused; accepting it would close
    // a loop in which the nodes keep each other alive.
    deep->AddChild(root.Get());
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_TRUE(deep->IsDescendantOf(root.Get()));

    root = nullptr;  // the whole tree goes, children first unlinked
    EXPECT_EQ(log, (std::vector<std::string>{"gone a", "gone z", "gone c", "gone b"}));
    // The Ref outlives deep's parent c, so c must clear deep's parent link when it goes, or deep
    // would point at freed memory.
    EXPECT_TRUE(deep->IsDetached());
    EXPECT_EQ(deep->GetParent(), nullptr);
}

TEST(RenderableObjectTest, SearchesChildrenAndDescendantsDepthFirst) {
    Ref<Layer> root(new Layer());
    Layer* a = new Layer();
    Layer* a1 = new Layer();
    Layer* b = new Layer();
    Layer* b1 = new Layer();
    root->AddChild(a);
    a->AddChild(a1);
    root->AddChild(b);
    b->AddChild(b1);
    a->SetId(1);
    a1->SetId(2);
    // The id 2 is given to both a1 and b on purpose: a search of direct children must find b,
    // while a search of the whole subtree meets a1 first.
    b->SetId(2);
    b1->SetId(3);
    std::string name = "b";  // a different pointer with the same text
    b->SetName("b");
    EXPECT_EQ(root->FindChildById(2), b);
    EXPECT_EQ(root->FindDescendantById(2), a1);  // a's subtree comes before b
    EXPECT_EQ(root->FindDescendantById(3), b1);
    EXPECT_EQ(root->FindChildById(3), nullptr);
    EXPECT_EQ(root->FindChildByName(name.c_str()), b);
    // The search starts after the given child, so a does not find itself even though its id is 1.
    // A null start means from the first child.
    EXPECT_EQ(root->FindNextChildById(a, 1), nullptr);
    EXPECT_EQ(root->FindNextChildById(nullptr, 1), a);
    EXPECT_EQ(root->FindDescendantByName("nothing"), nullptr);
}

TEST(RenderableObjectTest, VisitsInTheFourOrdersAndStopsWhenAsked) {
    Ref<Layer> r(new Layer());
    Layer* a = new Layer();
    Layer* b = new Layer();
    Layer* a1 = new Layer();
    r->SetName("r");
    a->SetName("a");
    b->SetName("b");
    a1->SetName("1");
    r->AddChild(a);
    r->AddChild(b);
    a->AddChild(a1);
    // Returning true from Visit ends the walk, and the visiting method passes that true on to its
    // caller; a completed walk returns false.
    struct Collect : IRenderableObjectVisitor {
        std::string seen;
        const char* stopAt = nullptr;
        bool Visit(RenderableObject* n) override {
            // The name is added before the stop test, so the node that stops the walk is the last
            // one recorded.
            seen += n->GetName();
            return stopAt && NamesMatch(n->GetName(), stopAt);
        }
    };
    struct Case {
        bool (RenderableObject::*visit)(IRenderableObjectVisitor*);
        const char* all;
    };
    // The tree is r with children a and b, and a has the child 1. The reverse orders only turn the
    // siblings round: a parent still comes before its children in "rba1" and after them in "b1ar".
    const Case cases[] = {
        {&RenderableObject::VisitPreOrder, "ra1b"},
        {&RenderableObject::VisitPostOrder, "1abr"},
        {&RenderableObject::VisitPreOrderReverse, "rba1"},
        {&RenderableObject::VisitPostOrderReverse, "b1ar"},
    };
    for (const Case& c : cases) {
        Collect v;
        EXPECT_FALSE((r.Get()->*c.visit)(&v));
        EXPECT_EQ(v.seen, c.all);
        Collect stop;
        stop.stopAt = "a";
        EXPECT_TRUE((r.Get()->*c.visit)(&stop));
        // Nothing may be visited after a; the pre-order walk, for example, ends at "ra" and never
        // reaches 1 or b.
        EXPECT_EQ(stop.seen.back(), 'a') << c.all;
    }
}

TEST(RenderableObjectTest, SetPropertyChecksKindsAndMarksTheTransformOnlyOnChange) {
    struct Case {
        int id;
        PropertyKind kind;
        std::vector<float> floats;
        int intValue;
        bool boolValue;
        bool accepted;
        bool marksTransform;
    };
    using K = PropertyKind;
    // A false last column covers two situations: a refused call, and an accepted one that leaves
    // the matrix as it was, either because the value equals the default, such as scale {1, 1}, or
    // because it plays no part in the matrix, such as the colour.
    const Case cases[] = {
        {kPropPosition, K::Float, {5}, 0, false, false, false},
        {kPropPosition, K::Float2, {0, 0}, 0, false, true, false},  // the same position
        {kPropPosition, K::Float2, {3, 4}, 0, false, true, true},
        {kPropSize, K::Float2, {10, 20}, 0, false, true, true},
        {kPropScale, K::Float2, {1, 1}, 0, false, true, false},
        {kPropScale, K::Float2, {2, 1}, 0, false, true, true},
        {kPropRotation, K::Float, {0.5f}, 0, false, true, true},
        {kPropRotation, K::Float2, {0.5f, 0}, 0, false, false, false},
        {kPropSkew, K::Float2, {0.1f, 0}, 0, false, true, true},
        {kPropRefPointProportion, K::Float2, {0, 0}, 0, false, true, true},  // the kind of point changed
        {kPropRefPointPixels, K::Float2, {0, 0}, 0, false, true, false},
        {kPropColor, K::Float4, {1, 0, 0, 1}, 0, false, true, false},
        {kPropAlpha, K::Float, {0.5f}, 0, false, true, false},
        {kPropVisible, K::Bool, {}, 0, false, true, false},
        {kPropVisible, K::Int, {}, 0, false, false, false},
        {kPropMirrorX, K::Bool, {}, 0, true, true, true},
        {kPropMirrorX, K::Bool, {}, 0, false, true, false},
        {kPropSrcBlend, K::Int, {}, 0x16, false, true, false},  // low four bits
        {kPropId, K::Int, {}, 42, false, true, false},
        {kPropUserValue, K::Int, {}, 13, false, true, false},
        {272, K::Int, {}, 1, false, false, false},
        {999, K::Float, {1}, 0, false, false, false},
    };
    for (const Case& c : cases) {
        // Every row gets a fresh node, so no row depends on what an earlier one set.
        Ref<Layer> n(new Layer());
        n->GetLocalMatrix();  // clears the mark
        uint32_t before = n->GetFlags();
        // SetProperty takes an untyped pointer and has only the kind to tell it what lies behind
        // it, so the pointer must be chosen by the kind of the row, even in rows that are meant to
        // be refused.
        const void* value = c.kind == K::Bool  ? static_cast<const void*>(&c.boolValue)
                            : c.kind == K::Int ? static_cast<const void*>(&c.intValue)
                                               : static_cast<const void*>(c.floats.data());
        EXPECT_EQ(n->SetProperty(c.id, c.kind, value), c.accepted) << c.id;
        EXPECT_EQ(n->IsTransformChanged(), c.marksTransform) << c.id;
        if (!c.accepted) {
            EXPECT_EQ(n->GetFlags(), before) << c.id;
        }
    }
    Ref<Layer> n(new Layer());
    // 0x16 keeps only its low four bits, 6, and the destination blend must stay at its default of
    // 7.
    int v = 0x16;
    n->SetProperty(kPropSrcBlend, PropertyKind::Int, &v);
    EXPECT_EQ(n->GetSrcBlend(), 6);
    EXPECT_EQ(n->GetDstBlend(), 7);
    // 13 is binary 1101; its low three bits, 101, are stored as 5 in the lowest three bits of the
    // flags.
    v = 13;
    n->SetProperty(kPropUserValue, PropertyKind::Int, &v);
    EXPECT_EQ(n->GetFlags() & 7u, 5u);
    bool off = false;
    n->SetProperty(kPropVisible, PropertyKind::Bool, &off);
    EXPECT_FALSE(n->IsVisible());
}

// Sends the point (x, y, 0, 1) through the matrix and divides by the resulting w, so the same
// helper serves node matrices and the camera's view projection.
Point2 Through(const Matrix4x4& m, float x, float y) {
    float in[4] = {x, y, 0, 1}, out[4];
    Matrix4x4::MultiplyMV(out, m.m, in);
    return {out[0] / out[3], out[1] / out[3]};
}

TEST(RenderableObjectTest, TheLocalMatrixPlacesRotatesScalesAndMirrors) {
    struct Case {
        float x, y, rot, sx, sy;
        bool mirrorX;
        Point2 in, out;
    };
    const float quarter = static_cast<float>(std::acos(-1.0) / 2);
    // Scale, mirror and rotation act before the move: in the last row (1, 0) turns to (0, 1) and
    // only then shifts by 5 to (5, 1). In the mirrored row x = 1 is doubled and negated to -2.
    const Case cases[] = {
        {10, 20, 0, 1, 1, false, {1, 2}, {11, 22}},
        {0, 0, 0, 2, 3, false, {1, 1}, {2, 3}},
        {0, 0, 0, 2, 1, true, {1, 1}, {-2, 1}},
        // Rotation about z by +90°, y down: the x axis turns onto +y (clockwise on screen).
        {5, 0, quarter, 1, 1, false, {1, 0}, {5, 1}},
    };
    for (const Case& c : cases) {
        Ref<Layer> n(new Layer());
        n->SetPosition(c.x, c.y);
        n->SetRotation(c.rot);
        n->SetScale(c.sx, c.sy);
        n->SetMirrorX(c.mirrorX);
        Point2 p = Through(n->GetLocalMatrix(), c.in.x, c.in.y);
        EXPECT_NEAR(p.x, c.out.x, 1e-5) << c.x << "," << c.rot;
        EXPECT_NEAR(p.y, c.out.y, 1e-5) << c.x << "," << c.rot;
        // Reading the matrix brought it up to date, which also clears the mark left by the
        // setters.
        EXPECT_FALSE(n->IsTransformChanged());
    }
}

TEST(RenderableObjectTest, PointsConvertBetweenWorldAndLocalSpace) {
    Ref<Layer> root(new Layer());
    Layer* parent = new Layer();
    Layer* child = new Layer();
    root->AddChild(parent);
    parent->AddChild(child);
    parent->SetPosition(100, 50);
    parent->SetScale(2, 2);
    child->SetPosition(10, 5);
    Point2 p[2] = {{1, 1}, {0, 0}};
    // The points are converted in place. (1, 1) moves by the child's (10, 5) to (11, 6), doubles
    // to (22, 12) in the parent and moves by (100, 50) to (122, 62). The way back must restore the
    // input.
    child->LocalToWorld(p, 2);
    EXPECT_NEAR(p[0].x, 122, 1e-4);
    EXPECT_NEAR(p[0].y, 62, 1e-4);
    EXPECT_NEAR(p[1].x, 120, 1e-4);
    child->WorldToLocal(p, 2);
    EXPECT_NEAR(p[0].x, 1, 1e-4);
    EXPECT_NEAR(p[0].y, 1, 1e-4);
    // Without inheriting, the child's own matrix is its world matrix.
    child->SetFlags(RenderableObject::kFlagInheritTransform, false);
    Point2 q{0, 0};
    child->LocalToWorld(&q, 1);
    // Only the child's own offset of 10 is left; the parent's scale and its offset of 100 no
    // longer count.
    EXPECT_NEAR(q.x, 10, 1e-4);
}

TEST(RenderableObjectTest, LocalBoundsFollowTheReferencePoint) {
    Ref<Layer> n(new Layer());
    n->SetSize(40, 20);
    // The reference point is the local origin, so the 40 by 20 box runs from -10 to 30 across and
    // from -5 to 15 down. At half the size it becomes -20 to 20 and -10 to 10.
    n->SetRefPoint(10, 5);
    Rect b = n->GetLocalBounds();
    EXPECT_EQ(b.x0, -10);
    EXPECT_EQ(b.y1, 15);
    n->SetRefPointProportion(0.5f, 0.5f);
    b = n->GetLocalBounds();
    EXPECT_EQ(b.x0, -20);
    EXPECT_EQ(b.y0, -10);
    EXPECT_EQ(b.x1, 20);
    // The near edges belong to the node, so neighbours that share an edge never both contain a
    // point on it.
    EXPECT_TRUE(n->ContainsLocalPoint(-20, -10));
    EXPECT_FALSE(n->ContainsLocalPoint(20, 0));  // the far edges are outside
    EXPECT_FALSE(n->ContainsLocalPoint(0, 10));
}

TEST(RenderableObjectTest, ARectangleIsVisibleUnlessWhollyOffOneSide) {
    Matrix4x4 id;
    struct Case {
        Rect r;
        bool visible;
    };
    // The view spans -1 to 1 on both axes. The second row has all four corners outside it and is
    // still visible, because they do not all lie beyond the same side.
    const Case cases[] = {
        {{-0.5f, -0.5f, 0.5f, 0.5f}, true}, {{-3, -3, 3, 3}, true},  // covers the view
        {{-3, -0.5f, -1.5f, 0.5f}, false},  {{1.5f, -0.5f, 3, 0.5f}, false}, {{-0.5f, 1.2f, 0.5f, 2}, false},
        {{-0.5f, -2, 0.5f, -1.1f}, false},  {{-3, 1.5f, -1.5f, 3}, false},   {{0.9f, 0.9f, 1.5f, 1.5f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderableObject::IsRectVisible(id, c.r, 0), c.visible) << c.r.x0 << "," << c.r.y0;
    }
}

TEST(RenderableObjectTest, TheTouchCaptureIsToldWhenItLosesIt) {
    std::vector<std::string> log;
    ResetSceneGlobals();
    Ref<NotingNode> a(new NotingNode("a", &log)), b(new NotingNode("b", &log));
    SetTouchCapture(a.Get());
    SetTouchCapture(a.Get());  // already: nothing
    SetTouchCapture(b.Get());
    ReleaseTouchCapture(a.Get());  // not the capture: nothing
    EXPECT_TRUE(HasTouchCapture(b.Get()));
    ReleaseTouchCapture(b.Get());
    EXPECT_EQ(GetTouchCapture(), nullptr);
    // The capture holds no reference, so clearing the Ref below destroys the node while it is
    // still the capture. That adds only "gone a" to the log, with no second "lost a".
    SetTouchCapture(a.Get());
    a = nullptr;  // a destroyed capture is cleared, never left dangling
    EXPECT_EQ(GetTouchCapture(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"lost a", "lost b", "gone a"}));
}

TEST(RenderableObjectTest, TheMatrixStackGrowsAndCopiesItsBaseOrTop) {
    ResetSceneGlobals();
    EXPECT_EQ(GetMatrixStackIndex(), -1);
    EXPECT_EQ(GetMatrixStackBase(), nullptr);
    Matrix4x4 base;
    base.m[12] = 7;
    // The first push puts the base at index 0. Each PushTopMatrix then copies the top, so the
    // increments add up to 40 while the base's 7 is carried along.
    PushMatrix(base);
    for (int i = 0; i < 40; ++i) {  // past any first allocation
        PushTopMatrix();
        GetTopMatrix().m[13] += 1;
    }
    EXPECT_EQ(GetMatrixStackIndex(), 40);
    EXPECT_EQ(GetTopMatrix().m[13], 40);
    EXPECT_EQ(GetTopMatrix().m[12], 7);
    // Copies the bottom matrix instead of the top, so the 40 increments are absent from the copy.
    PushRootMatrix();
    EXPECT_EQ(GetTopMatrix().m[13], 0);
    EXPECT_EQ(GetTopMatrix().m[12], 7);
    // The base, 40 copies of the top and one of the base make 42 entries to remove.
    for (int i = 0; i < 42; ++i) PopMatrix();
    EXPECT_EQ(GetMatrixStackIndex(), -1);
    PopMatrix();  // on an empty stack: nothing
    EXPECT_EQ(GetMatrixStackIndex(), -1);

    int first = NextObjectId();
    EXPECT_EQ(NextObjectId(), first + 1);
    BlockUserInteraction(true);
    // Blocks are counted: two calls with true need two with false before interaction is allowed
    // again.
    BlockUserInteraction(true);
    BlockUserInteraction(false);
    EXPECT_TRUE(IsUserInteractionBlocked());
    BlockUserInteraction(false);
    EXPECT_FALSE(IsUserInteractionBlocked());
}

TEST(RenderableObjectTest, TheCameraMovesTheWorldTheOtherWay) {
    Ref<Camera> cam(new Camera());
    cam->SetViewRect(Rect(0, 0, 200, 100), -1, 1);
    struct Case {
        float camX, camY;
        Point2 world, ndc;
    };
    // At the origin the view maps x to x / 100 - 1 and y to 1 - y / 50. With the camera at 50,
    // world x 150 becomes (150 - 50) / 100 - 1 = 0.
    const Case cases[] = {
        {0, 0, {0, 0}, {-1, 1}},      // the top-left corner
        {0, 0, {200, 100}, {1, -1}},  // y grows down
        {0, 0, {100, 50}, {0, 0}},
        {50, 0, {150, 50}, {0, 0}},  // moved right by 50: the world goes left
    };
    for (const Case& c : cases) {
        // One camera serves all the rows, so the view projection must follow each new position and
        // not keep an earlier result.
        cam->SetPosition(c.camX, c.camY);
        Point2 p = Through(cam->GetViewProjection(), c.world.x, c.world.y);
        EXPECT_NEAR(p.x, c.ndc.x, 1e-5) << c.camX << " " << c.world.x;
        EXPECT_NEAR(p.y, c.ndc.y, 1e-5) << c.camX << " " << c.world.x;
    }
}

}  // namespace
}  // namespace GKro
}  // namespace tw
