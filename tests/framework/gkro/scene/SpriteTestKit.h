#pragma once

// Pictures for sprite and composed-object tests: made-up picture files written under "res://img/"
// and served through the process's image store, on GL pages or on pages in memory; and a scene
// drawn into a 32 × 32 frame through a camera, one world unit per pixel.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "framework/gkro/render/ImageStore.h"
#include "framework/gkro/render/RenderTarget.h"
#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/ComposedObjectTemplate.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"
#include "tests/support/TempDir.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace tw {
namespace GKro {
namespace test {

using ::tw::test::Rgba;

// The log lines of a test, kept while it lives.
class LogCapture {
  public:
    LogCapture() {
        Lines().clear();
        previous_ = SetLogSink(&Keep);
    }
    ~LogCapture() { SetLogSink(previous_); }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    bool Contains(const std::string& part) const {
        for (const std::string& l : Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

  private:
    static void Keep(int, const char*, const char* text) { Lines().push_back(text); }
    LogSink previous_;
};

// Picture files in a fresh "res://img/" folder, decoded by the made-up picture decoder. The
// store's pools and the template cache are emptied before and after, so that no test sees
// another's pictures.
class PictureFolder {
  public:
    explicit PictureFolder(bool glPages) {
        if (!glPages) SetAtlasTextureFactory(&::tw::test::MemoryAtlasTexture::Make);
        SetImageDecoder(&::tw::test::DecodeTestPicture);
        Forget();
    }
    ~PictureFolder() {
        Forget();
        SetAtlasTextureFactory(nullptr);
        SetImageDecoder(nullptr);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    // A width × height picture, each pixel (premultiplied) given by colour(x, y).
    void Write(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& colour) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = colour(x, y);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        ::tw::test::PictureFile f = ::tw::test::PixelPicture(w, h, px);
        ::tw::test::TempDir::WriteFile(dir_ / ("img/" + name), std::string(f.begin(), f.end()));
    }
    // A picture of the pattern (content does not matter).
    void WritePattern(const std::string& name, int w, int h) {
        ::tw::test::PictureFile f = ::tw::test::PatternPicture(w, h);
        ::tw::test::TempDir::WriteFile(dir_ / ("img/" + name), std::string(f.begin(), f.end()));
    }

  private:
    static void Forget() {
        ComposedObjectTemplate::ClearCache();
        ImageStore::GetInstance()->SelectPool("");
        ImageStore::GetInstance()->ClearPool("");
    }

    ::tw::test::TempDir dir_;
    ::tw::test::TestResFolder res_{{dir_.Path()}};
};

// The scene manager drawing a scene into a 32 × 32 frame-buffer target over a blue background.
class SceneFrameTest : public ::testing::Test {
  protected:
    static const int kSize = 32;

    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResetSceneGlobals();
        pictures_ = std::make_unique<PictureFolder>(true);
        target_ = new GLFrameBufferObject();
        ASSERT_TRUE(target_->Create(kSize, kSize));
        ASSERT_TRUE(target_->Bind());
        ClearFrame();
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
        scene_ = nullptr;
        pictures_.reset();
        sm.ReleaseGraphics();
        EXPECT_EQ(::tw::test::DrainGlErrors(), GLenum(GL_NO_ERROR));
        target_ = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ClearFrame() {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void Render() {
        ClearFrame();
        GetSceneManager().Render();
    }
    std::vector<Rgba> Pixels() const {
        std::vector<Rgba> p =
            ::tw::test::ReadFramebuffer(static_cast<GLuint>(target_->GetName()), kSize, kSize);
        target_->Bind();
        return p;
    }
    ::testing::AssertionResult Region(int x0, int y0, int x1, int y1, Rgba expected) const {
        return ::tw::test::RegionNear(Pixels(), kSize, x0, y0, x1, y1, expected);
    }
    // Every pixel outside [x0, x1) × [y0, y1) is the background.
    ::testing::AssertionResult BackgroundOutside(int x0, int y0, int x1, int y1) const {
        std::vector<Rgba> p = Pixels();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
                Rgba got = p[static_cast<size_t>(y) * kSize + x];
                if (!::tw::test::PixelNear(got, kBackground))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << got;
            }
        return ::testing::AssertionSuccess();
    }

    static constexpr Rgba kBackground{0, 0, 255, 255};
    std::unique_ptr<PictureFolder> pictures_;
    Ref<GLFrameBufferObject> target_;
    Ref<Camera> camera_;
    Ref<Scene> scene_;
};

}  // namespace test
}  // namespace GKro
}  // namespace tw
