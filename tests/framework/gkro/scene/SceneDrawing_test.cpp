#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/render/RenderTarget.h"
#include "framework/gkro/scene/ClippingArea.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

// Fills its local rectangle with one colour (0xAABBGGRR) when visible, as a drawing subclass does.
class FillNode : public Layer {
  public:
    FillNode(float x, float y, float w, float h, uint32_t rgba, std::string* log = nullptr,
             const char* tag = "")
        : m_rgba(rgba), m_log(log), m_tag(tag) {
        SetPosition(x, y);
        SetSize(w, h);
    }
    void DrawSelf(G2DGraphics* g) override {
        if (m_log) *m_log += m_tag;
        if (!IsVisible()) return;
        g->SetMatrix(GetTopMatrix());
        Rect b = GetLocalBounds();
        g->FillRect(b.x0, b.y0, b.Width(), b.Height(), m_rgba);
    }

  protected:
    ~FillNode() override = default;

  private:
    uint32_t m_rgba;
    std::string* m_log;
    const char* m_tag;
};

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr Rgba kRedPx{255, 0, 0, 255};
constexpr Rgba kGreenPx{0, 255, 0, 255};
constexpr Rgba kBackground{0, 0, 255, 255};

// The scene manager drawing a 32 × 32 scene, one camera pixel per frame-buffer pixel.
class SceneDrawingTest : public ::testing::Test {
  protected:
    static const int kSize = 32;

    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResetSceneGlobals();
        res_ = std::make_unique<test::TestResFolder>();
        target_ = new GLFrameBufferObject();
        ASSERT_TRUE(target_->Create(kSize, kSize));
        ASSERT_TRUE(target_->Bind());
        glClearColor(0, 0, 1, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        camera_ = new Camera();
        camera_->SetViewRect(Rect(0, 0, kSize, kSize), -10, 10);
        scene_ = new Scene();
        SceneManager& sm = GetSceneManager();
        sm.Init(nullptr, nullptr);
        ASSERT_NE(sm.GetGraphics(), nullptr);
        sm.SetViewport(0, 0, kSize, kSize);
        sm.SetCamera(camera_.Get());
        sm.SetScene(scene_.Get());
    }
    void TearDown() override {
        SceneManager& sm = GetSceneManager();
        sm.SetScene(nullptr);
        sm.SetCamera(nullptr);
        sm.ReleaseGraphics();
        EXPECT_EQ(test::DrainGlErrors(), GLenum(GL_NO_ERROR));
        target_ = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void Render() {
        GetSceneManager().Render();
        // Each frame leaves no clip, no stencil test and an empty matrix stack behind.
        EXPECT_EQ(GetClipDepth(), -1);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_EQ(GetMatrixStackIndex(), -1);
    }
    std::vector<Rgba> Pixels() const {
        std::vector<Rgba> p = test::ReadFramebuffer(static_cast<GLuint>(target_->GetName()), kSize, kSize);
        target_->Bind();
        return p;
    }
    ::testing::AssertionResult Region(int x0, int y0, int x1, int y1, Rgba expected) const {
        return test::RegionNear(Pixels(), kSize, x0, y0, x1, y1, expected);
    }
    // Everything outside [x0, x1) × [y0, y1) is the background.
    ::testing::AssertionResult OnlyInside(int x0, int y0, int x1, int y1, Rgba inside) const {
        std::vector<Rgba> p = Pixels();
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                Rgba want = in ? inside : kBackground;
                if (!test::PixelNear(p[static_cast<size_t>(y) * kSize + x], want)) {
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is " << p[static_cast<size_t>(y) * kSize + x];
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<test::TestResFolder> res_;
    Ref<GLFrameBufferObject> target_;
    Ref<Camera> camera_;
    Ref<Scene> scene_;
};

TEST_F(SceneDrawingTest, TheFrameDrawsTheSceneThroughTheCamera) {
    scene_->AddChild(new FillNode(4, 6, 8, 10, kRed));
    Render();
    EXPECT_TRUE(OnlyInside(4, 6, 12, 16, kRedPx));
    camera_->SetPosition(2, 0);  // the world moves left
    glClear(GL_COLOR_BUFFER_BIT);
    Render();
    EXPECT_TRUE(OnlyInside(2, 6, 10, 16, kRedPx));
}

TEST_F(SceneDrawingTest, AnAbsoluteNodeStaysPutWhenTheCameraMoves) {
    FillNode* hud = new FillNode(4, 4, 8, 8, kRed);
    hud->SetFlags(RenderableObject::kFlagAbsolute, true);
    scene_->AddChild(hud);
    scene_->AddChild(new FillNode(24, 24, 4, 4, kGreen));
    camera_->SetPosition(10, 10);
    Render();
    EXPECT_TRUE(Region(4, 4, 12, 12, kRedPx));
    EXPECT_TRUE(Region(14, 14, 18, 18, kGreenPx));  // the world moved up and left
    EXPECT_TRUE(Region(24, 24, 28, 28, kBackground));
}

TEST_F(SceneDrawingTest, ChildrenBelowTheParentAreDrawnFirstAndOnce) {
    std::string log;
    FillNode* parent = new FillNode(0, 0, 32, 32, kGreen, &log, "P");
    FillNode* behind = new FillNode(0, 0, 8, 8, kRed, &log, "b");
    FillNode* above = new FillNode(16, 16, 8, 8, kRed, &log, "a");
    behind->SetZ(-1);
    scene_->AddChild(parent);
    parent->AddChild(above);
    parent->AddChild(behind);
    Render();
    EXPECT_EQ(log, "bPa");
    EXPECT_TRUE(Region(0, 0, 8, 8, kGreenPx));  // covered by the parent
    EXPECT_TRUE(Region(16, 16, 24, 24, kRedPx));

    // Invisible without bit 14, the parent still draws its subtree (its own fill checks).
    log.clear();
    parent->SetVisible(false);
    parent->SetFlags(RenderableObject::kFlagHideSubtree, false);
    glClear(GL_COLOR_BUFFER_BIT);
    Render();
    EXPECT_EQ(log, "bPa");
    EXPECT_TRUE(Region(0, 0, 8, 8, kRedPx));
    // With bit 14 the whole subtree is skipped; never-drawn skips it whatever the visibility.
    log.clear();
    parent->SetFlags(RenderableObject::kFlagHideSubtree, true);
    Render();
    parent->SetVisible(true);
    parent->SetFlags(RenderableObject::kFlagNeverDrawn, true);
    Render();
    EXPECT_EQ(log, "");
}

TEST_F(SceneDrawingTest, AClippingAreaShowsItsChildrenOnlyInsideItsRectangle) {
    ClippingArea* clip = new ClippingArea();
    clip->SetPosition(8, 8);
    clip->SetSize(16, 12);
    clip->AddChild(new FillNode(-8, -8, 32, 32, kRed));
    scene_->AddChild(clip);
    Render();
    EXPECT_TRUE(OnlyInside(8, 8, 24, 20, kRedPx));
    EXPECT_NE(clip->GetFlags() & RenderableObject::kFlagDrawn, 0u);

    // Its clip flag cleared, it draws as any node.
    clip->SetClipFlags(0);
    Render();
    EXPECT_TRUE(Region(0, 0, 32, 32, kRedPx));
}

TEST_F(SceneDrawingTest, NestedClipsIntersectAndEachRestoresTheStateAfterIt) {
    // outer 4..20 × 4..20; inner at outer (8, 8): 12..28 × 12..28; both: 12..20.
    ClippingArea* outer = new ClippingArea();
    outer->SetPosition(4, 4);
    outer->SetSize(16, 16);
    ClippingArea* inner = new ClippingArea();
    inner->SetPosition(8, 8);
    inner->SetSize(16, 16);
    inner->AddChild(new FillNode(-12, -12, 32, 32, kRed));
    outer->AddChild(inner);
    scene_->AddChild(outer);
    Render();
    EXPECT_TRUE(OnlyInside(12, 12, 20, 20, kRedPx));

    // A fill after the inner clip, inside the outer one, is clipped by the outer only.
    outer->AddChild(new FillNode(-4, -4, 32, 32, kGreen));
    glClear(GL_COLOR_BUFFER_BIT);
    Render();
    EXPECT_TRUE(OnlyInside(4, 4, 20, 20, kGreenPx));

    // A fill after the outer clip is not clipped at all.
    scene_->AddChild(new FillNode(0, 28, 32, 4, kRed));
    glClear(GL_COLOR_BUFFER_BIT);
    Render();
    EXPECT_TRUE(Region(0, 28, 32, 32, kRedPx));
    EXPECT_TRUE(Region(4, 4, 20, 20, kGreenPx));
    EXPECT_TRUE(Region(0, 0, 32, 4, kBackground));
}

TEST_F(SceneDrawingTest, AClipDeeperThanTheStencilBitsKeepsToTheEnclosingOnes) {
    // Nine nested areas, each one pixel inside its parent; the frame has eight stencil bits.
    RenderableObject* parent = scene_.Get();
    float size = kSize;
    for (int i = 0; i < 9; ++i) {
        ClippingArea* clip = new ClippingArea();
        clip->SetPosition(1, 1);
        size -= 2;
        clip->SetSize(size, size);
        parent->AddChild(clip);
        parent = clip;
    }
    parent->AddChild(new FillNode(-16, -16, 64, 64, kRed));
    Render();
    EXPECT_TRUE(OnlyInside(8, 8, 24, 24, kRedPx));  // the eighth area's rectangle
}

TEST_F(SceneDrawingTest, SiblingClipsDoNotSeeEachOthersShapes) {
    // Two areas at the same depth: the second one's content stays out of the first one's shape.
    ClippingArea* left = new ClippingArea();
    left->SetSize(8, 32);
    left->AddChild(new FillNode(0, 0, 32, 16, kGreen));
    ClippingArea* right = new ClippingArea();
    right->SetPosition(24, 0);
    right->SetSize(8, 32);
    right->AddChild(new FillNode(-24, 16, 32, 16, kRed));
    scene_->AddChild(left);
    scene_->AddChild(right);
    Render();
    EXPECT_TRUE(Region(0, 0, 8, 16, kGreenPx));
    EXPECT_TRUE(Region(0, 16, 8, 32, kBackground));  // the red fill crosses it, clipped to the right
    EXPECT_TRUE(Region(24, 16, 32, 32, kRedPx));
    EXPECT_TRUE(Region(8, 0, 24, 32, kBackground));
}

TEST_F(SceneDrawingTest, AMaskNodeGivesTheClipItsShape) {
    ClippingArea* clip = new ClippingArea();
    clip->SetSize(32, 32);
    clip->SetMask(new FillNode(16, 0, 16, 8, kGreen));  // drawn into the stencil only
    clip->AddChild(new FillNode(0, 0, 32, 32, kRed));
    scene_->AddChild(clip);
    Render();
    EXPECT_TRUE(OnlyInside(16, 0, 32, 8, kRedPx));
}

}  // namespace
}  // namespace GKro
}  // namespace tw
