#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/EngineTest.h"
#include "platform/engine/test/Golden.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/test/ScreenPictures.h"
#include "platform/engine/ui/LayoutDiagnostics.h"
#include "platform/engine/ui/LayoutReader.h"

namespace eng {
namespace test {

// Screen tests: a fresh engine per test (EngineTest: leaks and unexpected layout diagnostics fail
// the test at teardown) played through a ScreenDriver; these wrappers turn its answers into test
// failures. Paths are the driver's ("popup_shop/list/2/btn_buy"). A test saves a picture of its
// screen with saveScreen; a failed one leaves its tree dump and its picture in the screen folder
// (ScreenPictures.h), named after the test.
class ScreenTest : public EngineTest {
  public:
    static const int POPUP_Z = ScreenDriver::POPUP_Z;
    static const int TIP_Z = ScreenDriver::TIP_Z;
    static const int TOAST_Z = ScreenDriver::TOAST_Z;

  protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen = std::make_unique<ScreenDriver>(*engine);
    }
    void TearDown() override {
        if (HasFailure()) saveFailedScreen();
        screen.reset();
        EngineTest::TearDown();
    }

    // Loads the layout by its ".csb" name into the running scene (a new one when none runs) and
    // steps a frame; null (and a test failure) when the description does not load.
    Node* loadScreen(const std::string& csbName) {
        std::string error;
        Node* n = ui::LayoutReader::createNode(csbName, &error);
        if (!n) {
            ADD_FAILURE() << "the layout \"" << csbName << "\" does not load: " << error;
            return nullptr;
        }
        return showScreen(n);
    }
    // Runs the scene, or adds the node to the running scene, and steps a frame.
    Node* showScreen(Node* node) {
        if (!node) return nullptr;
        if (auto* scene = dynamic_cast<Scene*>(node)) {
            if (!engine->runningScene()) {
                engine->runScene(scene);
            } else {
                Director::getInstance()->replaceScene(scene);
                engine->step(1);
            }
            return node;
        }
        // Starting a scene runs a frame, which drains the pool the node may still be in.
        node->retain();
        if (!engine->runningScene()) engine->runScene();
        engine->runningScene()->addChild(node);
        node->release();
        engine->step(1);
        return node;
    }

    // The node at the path, or null (no failure: for checks that something is gone).
    Node* find(const std::string& path, Node* root = nullptr) const { return screen->find(path, root); }
    // The typed look-up: a miss, or a node of another type, fails the test and answers null.
    template <class T>
    T find(const std::string& path, Node* root = nullptr) const {
        std::string why;
        T found = screen->find<T>(path, root, &why);
        if (!found) ADD_FAILURE() << why;
        return found;
    }
    // The row of the list at the path, scrolled into view; null with a failure when there is none.
    Node* row(const std::string& listPath, int index) {
        std::string why;
        Node* r = ScreenDriver::row(screen->resolve(listPath).node, index, &why);
        if (!r) ADD_FAILURE() << "\"" << listPath << "\": " << why;
        return r;
    }

    // Taps the centre of the node at the path through the real dispatcher (rows scrolled in).
    TapResult tapResult(const std::string& path) { return screen->tap(path); }
    // Succeed when the node itself took the tap; the failure says who took it instead.
    ::testing::AssertionResult tap(const std::string& path) {
        Found f = screen->resolve(path, nullptr, true);
        if (!f) return ::testing::AssertionFailure() << f.error;
        return tookIt(path, f.node, screen->tapNode(f.node));
    }
    ::testing::AssertionResult tapNode(Node* node) {
        if (!node) return ::testing::AssertionFailure() << "no node to tap";
        return tookIt(Engine::describe(node), node, screen->tapNode(node));
    }
    ::testing::AssertionResult tapAt(const Vec2& point) {
        TapResult r = engine->tap(point);
        if (r.claimers.empty()) return ::testing::AssertionFailure() << r.report;
        return ::testing::AssertionSuccess() << r.report;
    }
    ::testing::AssertionResult drag(const std::string& path, const Vec2& delta, int steps = 5) {
        std::string why;
        if (!screen->drag(path, delta, steps, &why)) return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult typeInto(const std::string& path, const std::string& text) {
        std::string why;
        if (!screen->typeInto(path, text, &why)) return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }

    // The node's text; "" with a test failure when there is no such node or it has none.
    std::string textOf(const std::string& path, Node* root = nullptr) const {
        Found f = screen->resolve(path, root);
        std::string text, why;
        if (!f) {
            ADD_FAILURE() << f.error;
        } else if (!ScreenDriver::textOf(f.node, &text, &why)) {
            ADD_FAILURE() << why;
        }
        return text;
    }
    bool isShown(const std::string& path, Node* root = nullptr) const { return screen->isShown(path, root); }
    std::vector<std::string> openPopups() const { return screen->openPopups(); }
    std::vector<Node*> popupNodes() const { return screen->popupNodes(); }
    std::string lastToast() { return screen->lastToast(); }
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        return engine->runUntil(condition, maxFrames);
    }
    bool runUntilShown(const std::string& path, int maxFrames = 600) {
        return engine->runUntil([&]() { return isShown(path); }, maxFrames);
    }
    void expectDiagnostic(const std::string& messagePart) { ui::LayoutDiagnostics::expect(messagePart); }

    // The tree (the running scene's by default) against the golden file; on a mismatch the new
    // text is written beside it (see Golden.h).
    ::testing::AssertionResult matchesGolden(const std::string& goldenPath, const std::string& text) {
        GoldenResult r = compareWithGolden(goldenPath, text);
        if (!r.matches) return ::testing::AssertionFailure() << r.message;
        return ::testing::AssertionSuccess();
    }

    // What the screen shows now as "<name>.png" in the screen folder; the message names the file
    // (`path` gets it too). Fails where the program cannot draw pictures (a build without GL).
    ::testing::AssertionResult saveScreen(const std::string& name, std::string* path = nullptr) {
        std::string why;
        const std::string folder = screenFolder(&why);
        if (folder.empty()) return ::testing::AssertionFailure() << why;
        const std::string file = folder + "/" + screenFileName(name) + ".png";
        if (path) *path = file;
        if (!paintScreen(file, &why)) return ::testing::AssertionFailure() << file << ": " << why;
        return ::testing::AssertionSuccess() << file;
    }

    void setPopupMatcher(const std::function<bool(Node*)>& matcher) { screen->setPopupMatcher(matcher); }
    void setToastZ(int z) { screen->setToastZ(z); }

    static std::string describe(const Node* node) { return Engine::describe(node); }

    std::unique_ptr<ScreenDriver> screen;

  private:
    // The failed test's screen: what it holds and its whole tree as "<Suite>.<Test>.txt", and its
    // picture beside it where the program can draw.
    void saveFailedScreen() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!info || !screen) return;
        std::string why;
        const std::string folder = screenFolder(&why);
        if (folder.empty()) {
            std::printf("the failed screen is not saved: %s\n", why.c_str());
            return;
        }
        const std::string base =
            folder + "/" + screenFileName(std::string(info->test_suite_name()) + "." + info->name());
        const std::string text = screen->describeScreen() + "\nthe whole tree:\n" + engine->dumpTree();
        if (FILE* f = std::fopen((base + ".txt").c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        if (engine->runningScene() && paintScreen(base + ".png", &why)) {
            std::printf("the failed screen: %s.txt and %s.png\n", base.c_str(), base.c_str());
        } else {
            std::printf("the failed screen: %s.txt (no picture: %s)\n", base.c_str(),
                        engine->runningScene() ? why.c_str() : "no scene runs");
        }
    }

    static ::testing::AssertionResult tookIt(const std::string& what, Node* target, const TapResult& r) {
        if (r.tookIt(target)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the tap on \"" << what << "\" at (" << r.point.x << ", "
                                             << r.point.y << ") went to " << r.report;
    }
};

}  // namespace test
}  // namespace eng
