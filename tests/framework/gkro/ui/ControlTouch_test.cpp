#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"
#include "framework/gkro/scene/TouchDispatch.h"
#include "framework/gkro/ui/ContentControls.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/PushButton.h"

namespace tw {
namespace GKro {
namespace {

struct Finger {
    int64_t id;
    TouchPointState state;
    float x, y;
};
using Step = std::vector<Finger>;

// A control at (20, 20) 40 × 40 in a scene seen one pixel per unit; touches go through the scene
// graph's dispatch as the application hands them over.
class ControlTouchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSceneGlobals();
        camera_ = new Camera();
        camera_->SetViewRect(Rect(0, 0, 100, 100), -1, 1);
        scene_ = new Scene();
        GetSceneManager().SetCamera(camera_.Get());
        GetSceneManager().SetScene(scene_.Get());
    }
    void TearDown() override {
        ResetSceneGlobals();
        GetSceneManager().SetScene(nullptr);
        GetSceneManager().SetCamera(nullptr);
    }

    Control* Place(Control* c) {
        c->SetPosition(20, 20);
        c->SetSize(40, 40);
        c->SetClickHandler([this](const Ref<Control>&) { ++clicks_; });
        scene_->AddChild(c);
        return c;
    }
    // One snapshot of the fingers; each keeps its previous position from the step before.
    bool Send(const Step& step) {
        TouchEvent e;
        for (const Finger& f : step) {
            TouchPoint& p = e.points[e.count++];
            p.id = f.id;
            p.state = f.state;
            p.x = f.x;
            p.y = f.y;
            auto last = last_.find(f.id);
            p.prevX = last == last_.end() ? f.x : last->second.x;
            p.prevY = last == last_.end() ? f.y : last->second.y;
            last_[f.id] = Point2{f.x, f.y};
        }
        return DispatchTouch(scene_.Get(), e, nullptr);
    }

    Ref<Camera> camera_;
    Ref<Scene> scene_;
    std::map<int64_t, Point2> last_;
    int clicks_ = 0;
};

constexpr TouchPointState B = kTouchBegan, M = kTouchMoved, E = kTouchEnded, C = kTouchCancelled;

// The pressed state after every step ('P' pressed, '-' not, '?' not checked) and the clicks, for
// a control without and with the touch capture. The release is not hit-tested: what reaches the
// control decides, and only the capture sees a finger that is outside.
struct TouchCase {
    const char* what;
    std::vector<Step> steps;
    const char* pressed;
    int clicks;
    const char* pressedWithCapture;
    int clicksWithCapture;
};

const std::vector<TouchCase>& TouchCases() {
    static const std::vector<TouchCase> cases = {
        {"tap", {{{7, B, 30, 30}}, {{7, E, 30, 30}}}, "P-", 1, "P-", 1},
        {"press, move inside, release",
         {{{7, B, 30, 30}}, {{7, M, 50, 50}}, {{7, E, 50, 50}}},
         "PP-",
         1,
         "PP-",
         1},
        // Without the capture a finger that leaves the control lets it go (the leave reaches the
        // control the press began on); coming back does not press it again.
        {"drag out and back, release inside",
         {{{7, B, 30, 30}}, {{7, M, 80, 80}}, {{7, M, 30, 30}}, {{7, E, 30, 30}}},
         "P---",
         0,
         "PPP-",
         1},
        {"drag out, release outside",
         {{{7, B, 30, 30}}, {{7, M, 80, 80}}, {{7, E, 80, 80}}},
         "P--",
         0,
         "PP-",
         1},
        {"a jump out in one step, released outside", {{{7, B, 30, 30}}, {{7, E, 90, 90}}}, "P-", 0, "P-", 1},
        {"cancelled", {{{7, B, 30, 30}}, {{7, C, 30, 30}}}, "P-", 0, "P-", 0},
        {"a touch that begins outside and slides in",
         {{{7, B, 80, 80}}, {{7, M, 30, 30}}, {{7, E, 30, 30}}},
         "---",
         0,
         "---",
         0},
        {"the pressing finger vanishes from the events",
         {{{7, B, 30, 30}}, {{8, B, 40, 40}}, {{8, E, 40, 40}}},
         "P--",
         0,
         "P--",
         0},
        {"a second finger's release does not click",
         {{{7, B, 30, 30}},
          {{7, M, 30, 30}, {8, B, 40, 40}},
          {{7, M, 30, 30}, {8, E, 40, 40}},
          {{7, E, 30, 30}}},
         "PPP-",
         1,
         "PPP-",
         1},
        {"two fingers at once: the first began one presses",
         {{{7, M, 30, 30}, {8, B, 40, 40}, {9, B, 50, 50}}, {{8, M, 40, 40}, {9, E, 50, 50}}},
         "PP",
         0,
         "PP",
         0},
    };
    return cases;
}

// Every case on a fresh control of each kind, without and with the capture.
TEST_F(ControlTouchTest, PressReleaseAndDragCasesForControlAndButton) {
    struct Kind {
        const char* name;
        std::function<Control*()> make;
    } kinds[] = {
        {"control",
         [] {
             auto* c = static_cast<Control*>(Control::s_classInfo.CreateObject());
             c->SetTouchEnabled(true);
             return c;
         }},
        {"push button", [] { return static_cast<Control*>(PushButton::s_classInfo.CreateObject()); }},
    };
    for (const Kind& kind : kinds) {
        for (bool capture : {false, true}) {
            for (const TouchCase& c : TouchCases()) {
                SCOPED_TRACE(std::string(kind.name) + ": " + c.what + (capture ? " (capture)" : ""));
                ResetSceneGlobals();
                last_.clear();
                clicks_ = 0;
                Ref<Control> control(Place(kind.make()));
                control->SetCapturesTouch(capture);
                const char* expected = capture ? c.pressedWithCapture : c.pressed;
                for (size_t i = 0; i < c.steps.size(); ++i) {
                    Send(c.steps[i]);
                    if (expected[i] != '?') {
                        EXPECT_EQ(control->IsPressed(), expected[i] == 'P') << "after step " << i;
                    }
                }
                EXPECT_EQ(clicks_, capture ? c.clicksWithCapture : c.clicks);
                if (!control->IsPressed()) {
                    EXPECT_EQ(GetTouchCapture(), nullptr);
                }
                control->RemoveFromParent();
            }
        }
    }
}

// The press that slid off and ended outside leaves the button as it was: the next tap clicks,
// also when the control sits in a content control that the finger left as well.
TEST_F(ControlTouchTest, AfterAPressReleasedOutsideTheNextTapClicks) {
    for (bool inContent : {false, true}) {
        SCOPED_TRACE(inContent ? "inside a content control" : "on the scene");
        ResetSceneGlobals();
        last_.clear();
        clicks_ = 0;
        Ref<PushButton> button(static_cast<PushButton*>(PushButton::s_classInfo.CreateObject()));
        Ref<ControlWithContent> box;
        if (inContent) {
            box = new ControlWithContent();
            box->SetPosition(10, 10);
            box->SetSize(60, 60);
            box->SetTouchEnabled(true);
            scene_->AddChild(box.Get());
            button->SetPosition(10, 10);
            button->SetSize(40, 40);
            button->SetClickHandler([this](const Ref<Control>&) { ++clicks_; });
            box->AddChild(button.Get());
        } else {
            Place(button.Get());
        }
        Send({{7, B, 30, 30}});
        ASSERT_TRUE(button->IsPressed());
        Send({{7, M, 95, 95}});
        Send({{7, E, 95, 95}});
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(clicks_, 0);
        Send({{8, B, 30, 30}});
        Send({{8, E, 30, 30}});
        EXPECT_EQ(clicks_, 1);
        EXPECT_TRUE(GetTouchPresses().empty()) << "nothing kept once the fingers are up";
        if (box) box->RemoveFromParent();
        button->RemoveFromParent();
    }
}

// What a control does with a touch it is not to act on: refused without the touch-enabled flag
// (the button has no such flag), swallowed while disabled; neither presses nor clicks.
TEST_F(ControlTouchTest, DisabledControlsSwallowTouchesAndAFreshControlRefusesThem) {
    struct Case {
        const char* what;
        bool button, touchEnabled, disabled;
        bool consumed;
    } cases[] = {
        {"control from its factory", false, false, false, false},
        {"control, disabled without touches enabled", false, false, true, false},
        {"control, touch-enabled and disabled", false, true, true, true},
        {"button, disabled", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSceneGlobals();
        last_.clear();
        clicks_ = 0;
        Ref<Control> control(Place(c.button ? static_cast<Control*>(new PushButton()) : new Control()));
        control->SetTouchEnabled(c.touchEnabled);
        control->SetDisabled(c.disabled);
        control->SetCapturesTouch(true);
        EXPECT_EQ(Send({{7, B, 30, 30}}), c.consumed);
        EXPECT_FALSE(control->IsPressed());
        EXPECT_EQ(GetTouchCapture(), nullptr);
        EXPECT_EQ(Send({{7, E, 30, 30}}), c.consumed);
        EXPECT_EQ(clicks_, 0);
        control->RemoveFromParent();
    }
}

// Another node taking the capture lets the button go: it shows its normal look and a release of
// the finger that pressed it clicks nothing.
TEST_F(ControlTouchTest, AButtonThatLosesTheCaptureIsReleased) {
    Ref<PushButton> button(new PushButton());
    Place(button.Get());
    button->SetCapturesTouch(true);
    Send({{7, B, 30, 30}});
    ASSERT_TRUE(button->IsPressed());
    ASSERT_EQ(GetTouchCapture(), button.Get());
    EXPECT_EQ(button->GetCurrentAppearance(), &button->GetPressedAppearance());
    Ref<Layer> other(new Layer());
    scene_->AddChild(other.Get());
    SetTouchCapture(other.Get());
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->GetTrackedTouch(), 0);
    EXPECT_EQ(button->GetCurrentAppearance(), &button->GetNormalAppearance());
    ClearTouchCapture();
    Send({{7, E, 30, 30}});
    EXPECT_EQ(clicks_, 0);
}

// The click runs the callback, then the handler, then the scene graph's control click, each with
// the control; a handler may drop the last other reference to it.
TEST_F(ControlTouchTest, AClickCallsTheCallbackTheHandlerAndTheSceneGraphsClickInOrder) {
    static std::string log;
    log.clear();
    Ref<Control> control(new Control());
    Place(control.Get());
    control->SetTouchEnabled(true);
    control->SetClickCallback(Control::ClickCallback(
        [](void*, Control* c) { log += c->GetName() ? std::string("callback ") : std::string("?"); },
        nullptr));
    control->SetName("c");
    control->SetClickHandler([](const Ref<Control>& c) {
        log += "handler ";
        c->RemoveFromParent();
    });
    SetControlClickCallback(ControlClickCallback(
        [](void*, const Ref<RenderableObject>& n) { log += std::string("scene ") + n->GetName(); }, nullptr));
    Control* raw = control.Get();
    control = nullptr;  // the scene holds it now
    Send({{7, B, 30, 30}});
    ASSERT_TRUE(raw->IsPressed());
    Send({{7, E, 30, 30}});
    EXPECT_EQ(log, "callback handler scene c");
    EXPECT_EQ(scene_->ChildCount(), 0);
}

// A toggle flips before its click; the pressed look shows while pressed, the checked look after
// an odd number of clicks; a cancelled touch flips nothing.
TEST_F(ControlTouchTest, AToggleFlipsOnEveryCompletedPressBeforeItsClick) {
    Ref<PushButton> button(new PushButton());
    Place(button.Get());
    button->SetToggle(true);
    bool checkedAtClick = false;
    button->SetClickHandler([&](const Ref<Control>& c) {
        ++clicks_;
        checkedAtClick = c->IsChecked();
    });
    struct Round {
        TouchPointState end;
        bool checked;
        int clicks;
    } rounds[] = {{E, true, 1}, {C, true, 1}, {E, false, 2}};
    for (const Round& r : rounds) {
        Send({{7, B, 30, 30}});
        EXPECT_EQ(button->GetCurrentAppearance(), &button->GetPressedAppearance());
        Send({{7, r.end, 30, 30}});
        EXPECT_EQ(button->IsChecked(), r.checked);
        EXPECT_EQ(clicks_, r.clicks);
        EXPECT_EQ(button->GetCurrentAppearance(),
                  r.checked ? &button->GetCheckedAppearance() : &button->GetNormalAppearance());
        if (r.end == E) {
            EXPECT_EQ(checkedAtClick, r.checked);
        }
    }
}

}  // namespace
}  // namespace GKro
}  // namespace tw
