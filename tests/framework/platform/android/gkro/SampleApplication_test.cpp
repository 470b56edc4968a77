/*
 * Runs a small user interface inside the native application shell and checks the pixels it leaves
 * in the frame. The fixture writes the pictures and creates the font first, because the
 * application loads both while it is being initialised. It then attaches the application and takes
 * the shell through resume, init and surface creation. After that the test works only through the
 * shell: touches go in as arrays, OnDrawFrame updates and draws, and regions of the frame are
 * compared with flat colours. Sizes are in logical units of a 32 × 32 view, so widget rectangles
 * can be used directly as pixel rectangles.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/gkro/render/FreeTypeTextureFont.h"
#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/render/ImageStore.h"
#include "framework/gkro/render/Texture.h"
#include "framework/gkro/scene/TouchDispatch.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/Label.h"
#include "framework/gkro/ui/PushButton.h"
#include "framework/gkro/ui/ScrollView.h"
#include "framework/platform/android/gkro/NativeGLApplication.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"

namespace tw {
namespace platform {
namespace android {
namespace {

using GKro::test::Rgba;

// The grey is the panel's 0.5 background in eight bits: 0.5 × 255 = 127.5, rounded to 128.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kGrey{128, 128, 128, 255};
const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A small application of the toolkit: a grey panel holding a push button, a label and a scroll
// view over a green-above-red content, built when the shell initialises it and drawn by the
// scene manager each frame.
class SampleApp : public GLApplication {
  public:
    explicit SampleApp(INativeView* view) : GLApplication(view) {}
    void OnInit() override {
        using namespace GKro;
        scene = new Scene();
        Ref<Panel> panel(new Panel());
        panel->SetSize(32, 32);
        panel->SetBackgroundColor(0.5f, 0.5f, 0.5f, 1);
        scene->AddChild(panel.Get());

        // The object comes from the class registry rather than from new, so this path of creation
        // is exercised too; the result has to be cast to the concrete type.
        button = static_cast<PushButton*>(PushButton::s_classInfo.CreateObject());
        button->SetPosition(2, 2);
        button->SetSize(12, 8);
        PushButton::Appearance up, down;
        up.image = Nearest("up.png");
        down.image = Nearest("down.png");
        button->SetNormalAppearance(up);
        button->SetPressedAppearance(down);
        panel->AddChild(button.Get());

        Ref<Label> label(static_cast<Label*>(Label::s_classInfo.CreateObject()));
        label->SetFont(font.Get());
        label->SetText("II");
        label->SetColor(1, 1, 1, 1);
        label->SetPosition(18, 0);
        // Sizing follows SetFont and SetText because the label's extent depends on both.
        label->SizeToText();
        panel->AddChild(label.Get());

        scroll = new ScrollView();
        scroll->SetPosition(2, 12);
        scroll->SetSize(28, 18);
        Ref<Panel> content(new Panel());
        content->SetSize(28, 40);
        // The content is 40 high in a view of 18, which leaves 22 units to scroll. At rest only
        // rows 0 to 17 show, all from the green band; red starts at content row 20.
        content->AddChild(Band(0, 20, 0, 1));
        content->AddChild(Band(20, 40, 1, 0));
        scroll->SetContent(content.Get());
        panel->AddChild(scroll.Get());
        GetSceneManager().SetScene(scene.Get());
    }
    void OnDestroy() override { GetSceneManager().SetScene(nullptr); }
    void OnLowMemory() override {}
    void Update(double) override { ++frames; }
    void Render(const NativeViewBounds&) override {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetSceneManager().Render();
    }
    void OnTouchEvent(const TouchEvent& e) override { GKro::DispatchTouch(scene.Get(), e, nullptr); }
    LogicalViewSize RequireLogicalViewSize() override { return {32, 32}; }
    void OnPause() override {}
    void OnResume() override {}
    // Viewport and camera must change together: with both set to w × h, one scene unit stays one
    // pixel. The camera has to be assigned before the surface is reported.
    void OnSurfaceChanged(int w, int h) override {
        GetSceneManager().SetViewport(0, 0, w, h);
        camera->SetViewRect(GKro::Rect(0, 0, float(w), float(h)), -10, 10);
    }

    // The store's picture of that name drawn with nearest filtering, so that its edges stay sharp.
    static G2DImageBase* Nearest(const char* name) {
        // The filter is set on the texture of the atlas page, so it applies to whatever else is
        // drawn from that page. An image that is no bitmap, or has no page yet, is returned with
        // its filtering unchanged.
        G2DImageBase* image = ::ImageStore::GetInstance()->GetImage(name);
        if (auto* bitmap = DynamicCast<G2DBitmap>(image))
            if (bitmap->GetPage()) bitmap->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
        return image;
    }
    // Covers content rows y0 up to but not including y1 across the full width of 28. The new panel
    // is returned unowned, for the caller to hand to a parent.
    static GKro::Panel* Band(float y0, float y1, float r, float g) {
        auto* p = new GKro::Panel();
        p->SetPosition(0, y0);
        p->SetSize(28, y1 - y0);
        p->SetBackgroundColor(r, g, 0, 1);
        return p;
    }
    static GKro::SceneManager& GetSceneManager() { return GKro::GetSceneManager(); }

    // Camera and font are supplied by the fixture before the shell starts; the scene, button and
    // scroll view exist only after OnInit.
    Ref<GKro::Camera> camera;
    Ref<IFont3D> font;
    Ref<GKro::Scene> scene;
    Ref<GKro::PushButton> button;
    Ref<GKro::ScrollView> scroll;
    int frames = 0;
};

class SampleApplicationTest : public GKro::test::SceneFrameTest {
  protected:
    void SetUp() override {
        GKro::test::SceneFrameTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be tested here before going on without a usable context.
        if (IsSkipped() || HasFatalFailure()) return;
        struct stat st;
        ASSERT_EQ(::stat(kFontPath, &st), 0) << kFontPath << " (Debian package fonts-dejavu-core)";
        pictures_->Write("up.png", 2, 2, [](int, int) { return kRed; });
        pictures_->Write("down.png", 2, 2, [](int, int) { return kGreen; });
        app_.reset(new SampleApp(GetTheApp()));
        app_->camera = camera_;
        app_->font = FreeTypeTextureFont::Create(kFontPath, 10);
        ASSERT_TRUE(app_->font);
        GetTheApp()->AttachApplication(app_.get());
        GetTheApp()->OnResume();
        GetTheApp()->OnInit();
        GetTheApp()->OnSurfaceCreated();
        GetTheApp()->OnSurfaceChanged(kSize, kSize);
    }
    // Also runs when SetUp stopped early, hence the test for an application. OnDestroy comes while
    // the application is still attached so that the shell can forward it, and the shell lets go of
    // the pointer before the object is deleted.
    void TearDown() override {
        if (app_) {
            GetTheApp()->OnDestroy();
            GetTheApp()->AttachApplication(nullptr);
            app_.reset();
        }
        GKro::test::SceneFrameTest::TearDown();
    }
    // Passes one pointer as arrays of length one. The fixed id makes successive down, move and up
    // calls belong to the same finger.
    void Touch(int action, float x, float y) {
        int id = 7;
        GetTheApp()->OnTouchArrays(1, action, &x, &y, &id, 1);
    }
    // The frame's pixel at (x, y).
    Rgba At(int x, int y) const { return Pixels()[size_t(y) * kSize + x]; }
    std::unique_ptr<SampleApp> app_;
};

// Frame by frame through the shell: the button's normal look, its pressed look while a finger
// holds it, the label's text on the panel, and the scroll view's content following a drag upwards
// while staying inside the view.
TEST_F(SampleApplicationTest, TheShellDrivesTheSceneThroughTouchesAndFrames) {
    GetTheApp()->OnDrawFrame();
    EXPECT_TRUE(Region(2, 2, 14, 10, kRed));
    EXPECT_TRUE(Region(2, 12, 30, 30, kGreen));
    EXPECT_TRUE(Region(0, 30, 32, 32, kGrey));
    EXPECT_TRUE(Region(14, 10, 18, 12, kGrey));
    int ink = 0;
    // Counts bright pixels right of the button and above the scroll view. Requiring both red and
    // blue above 200 admits the white text but not the panel's 128 grey.
    for (int y = 0; y < 12; ++y)
        for (int x = 18; x < 32; ++x) ink += At(x, y).r > 200 && At(x, y).b > 200;
    EXPECT_GT(ink, 4) << "the label's text";

    Touch(NativeGLApplication::kActionDown, 8, 6);
    GetTheApp()->OnDrawFrame();
    EXPECT_TRUE(Region(2, 2, 14, 10, kGreen));
    Touch(NativeGLApplication::kActionUp, 8, 6);
    GetTheApp()->OnDrawFrame();
    EXPECT_TRUE(Region(2, 2, 14, 10, kRed));

    Touch(NativeGLApplication::kActionDown, 16, 26);
    // Eight moves, from y = 24 to y = 10, each followed by a frame, so the drag covers 16 units in
    // steps of 2.
    for (float y = 24; y >= 10; y -= 2) {
        Touch(NativeGLApplication::kActionMove, 16, y);
        GetTheApp()->OnDrawFrame();
    }
    float offset = app_->scroll->GetScrollOffset().y;
    // Green rows above the first red row show the scrolled distance.
    EXPECT_GT(offset, 4);
    EXPECT_LT(offset, 20);
    // Red begins 20 - offset rows below the view's top at 12. With an offset of 14 that is row 18;
    // the checks then take green up to row 16 and red from row 19, leaving rows 17 and 18 out
    // because a fractional offset may blend them.
    int firstRed = 12 + int(20 - offset + 0.5f);
    EXPECT_TRUE(Region(2, 12, 30, firstRed - 1, kGreen));
    EXPECT_TRUE(Region(2, firstRed + 1, 30, 30, kRed));
    EXPECT_TRUE(Region(0, 30, 32, 32, kGrey)) << "content beyond the view is clipped";
    // Eleven frames were drawn: three around the button and eight during the drag.
    EXPECT_GT(app_->frames, 10);
    Touch(NativeGLApplication::kActionUp, 16, 10);
}

}  // namespace
}  // namespace android
}  // namespace platform
}  // namespace tw
