/*
 * Checks the geometry and hit testing of a tab bar, and the tab view that ties the bar to its
 * pages. Touches are dispatched through the scene to the bar; a completed tap changes the bar's
 * selection, and the view, which listens to its bar, shows the matching page and tells its own
 * listener. The fixture puts a camera and a scene into the shared scene manager and takes them out
 * again afterwards. The bar keeps its default sizes here: an ordinary tab is 16 wide, the selected
 * one 18, and all are 16 high.
 */
#include "framework/gkro/ui/TabView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"
#include "framework/gkro/scene/TouchDispatch.h"
#include "framework/gkro/ui/LayoutObject.h"

namespace tw {
namespace GKro {
namespace {

// Compares the four sides separately, so a failure shows which side is off; the text names the
// case.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_FLOAT_EQ(got.x0, want.x0) << what;
    EXPECT_FLOAT_EQ(got.y0, want.y0) << what;
    EXPECT_FLOAT_EQ(got.x1, want.x1) << what;
    EXPECT_FLOAT_EQ(got.y1, want.y1) << what;
}

Ref<TabBar> BarOfThree() {
    // Created through the class info, which hands back a base pointer, hence the cast.
    Ref<TabBar> bar(static_cast<TabBar*>(TabBar::s_classInfo.CreateObject()));
    for (const char* t : {"a", "b", "c"}) bar->AddItem(Ref<TabBarItem>(new TabBarItem(nullptr, t)));
    return bar;
}

// One selection and reference point with the three tab rectangles they must give.
struct TabRectCase {
    int selected;
    float refX, refY;
    Rect tabs[3];
};

// The tabs sit side by side from the left, so the wide one pushes those after it: with tab 1
// selected they start at 0, 16 and 16 + 18 = 34. Rectangles are relative to the reference point,
// so (10, 4) moves each of them by (−10, −4).
TEST(TabBarTest, TheSelectedTabIsTheWideOne) {
    const TabRectCase cases[] = {
        {1, 0, 0, {Rect(0, 0, 16, 16), Rect(16, 0, 34, 16), Rect(34, 0, 50, 16)}},
        {0, 0, 0, {Rect(0, 0, 18, 16), Rect(18, 0, 34, 16), Rect(34, 0, 50, 16)}},
        {2, 0, 0, {Rect(0, 0, 16, 16), Rect(16, 0, 32, 16), Rect(32, 0, 50, 16)}},
        {1, 10, 4, {Rect(-10, -4, 6, 12), Rect(6, -4, 24, 12), Rect(24, -4, 40, 12)}},
    };
    for (const TabRectCase& c : cases) {
        Ref<TabBar> bar = BarOfThree();
        bar->SetRefPoint(c.refX, c.refY);
        bar->SetSelectedIndex(c.selected);
        for (int i = 0; i < 3; ++i)
            ExpectRect(bar->GetTabRect(i), c.tabs[i],
                       "selected " + std::to_string(c.selected) + " tab " + std::to_string(i));
        // One wide and two ordinary tabs make 18 + 16 + 16 = 50 whichever is selected, so a change
        // of selection does not change the bar's size.
        Size2 preferred = bar->GetPreferredSize();
        EXPECT_FLOAT_EQ(preferred.width, 50);
        EXPECT_FLOAT_EQ(preferred.height, 16);
    }
    Ref<TabBar> bar = BarOfThree();
    bar->SetSelectedIndex(1);
    // Ends are exclusive; outside every tab is −1.
    EXPECT_EQ(bar->GetTabAt(15.9f, 0), 0);
    // x = 16 is the excluded end of tab 0 and the included start of tab 1; y = 15.9 is still
    // inside the height of 16.
    EXPECT_EQ(bar->GetTabAt(16, 15.9f), 1);
    EXPECT_EQ(bar->GetTabAt(50, 5), -1);
    EXPECT_EQ(bar->GetTabAt(5, 16), -1);
    EXPECT_EQ(bar->GetTabAt(5, -0.1f), -1);

    // Without items the bar asks for no width, yet a layout may still stretch it sideways without
    // limit; its height stays capped at 16.
    Ref<TabBar> empty(new TabBar());
    EXPECT_FLOAT_EQ(empty->GetPreferredSize().width, 0);
    EXPECT_FLOAT_EQ(empty->GetMaximumSize().width, kUnboundedSize);
    EXPECT_FLOAT_EQ(empty->GetMaximumSize().height, 16);
}

// One pointer in a snapshot. A Step lists the pointers down at one moment, so a finger left out of
// a step is missing from that event.
struct Finger {
    int64_t id;
    TouchPointState state;
    float x, y;
};
using Step = std::vector<Finger>;

// Notes the index of each reported item in order, so repeated or unwanted reports show up as extra
// entries.
class Heard : public ITabBarItemListener {
  public:
    void OnTabBarItemSelected(TabBar* bar, const Ref<TabBarItem>& item) override {
        indexes.push_back(bar->IndexOf(item.Get()));
    }
    std::vector<int> indexes;
};

// A tab view at the scene's origin, 60 × 40, seen one pixel per unit: three tabs of the default
// sizes over three pages; touches go through the scene graph's dispatch.
class TabViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSceneGlobals();
        camera_ = new Camera();
        camera_->SetViewRect(Rect(0, 0, 100, 100), -1, 1);
        scene_ = new Scene();
        GetSceneManager().SetCamera(camera_.Get());
        GetSceneManager().SetScene(scene_.Get());
        view_ = static_cast<TabView*>(TabView::s_classInfo.CreateObject());
        for (const char* t : {"a", "b", "c"}) {
            Ref<Control> page(new Panel());
            pages_.push_back(page);
            view_->AddTab(Ref<TabBarItem>(new TabBarItem(nullptr, t)), page);
        }
        // Attached after the tabs are added, so nothing reported while they are being added can
        // end up in heard_.
        view_->SetListener(&heard_);
        view_->SetSize(60, 40);
        scene_->AddChild(view_.Get());
        // Gives the bar and the pages their places; the touch positions in the tests rely on them.
        view_->DoLayout();
    }
    void TearDown() override {
        // The scene manager outlives the fixture, so it has to let go of this test's scene and
        // camera.
        ResetSceneGlobals();
        GetSceneManager().SetScene(nullptr);
        GetSceneManager().SetCamera(nullptr);
    }

    // One snapshot of the fingers; each keeps its previous position from the step before.
    void Send(const Step& step) {
        TouchEvent e;
        for (const Finger& f : step) {
            TouchPoint& p = e.points[e.count++];
            p.id = f.id;
            p.state = f.state;
            p.x = f.x;
            p.y = f.y;
            // A finger seen for the first time gets its own position as the previous one, so it
            // has not moved. Moving from (25, 8) to (25, 30) then sends prevY = 8. Entries stay
            // after a finger ends, so a new touch in the same case should use a new id.
            auto last = last_.find(f.id);
            p.prevX = last == last_.end() ? f.x : last->second.x;
            p.prevY = last == last_.end() ? f.y : last->second.y;
            last_[f.id] = Point2{f.x, f.y};
        }
        DispatchTouch(scene_.Get(), e, nullptr);
    }
    // Returns −1 when no page is visible, and fails the test if more than one is.
    int ShownPage() const {
        int shown = -1;
        for (size_t i = 0; i < pages_.size(); ++i)
            if (pages_[i]->IsVisible()) {
                EXPECT_EQ(shown, -1) << "two pages shown";
                shown = static_cast<int>(i);
            }
        return shown;
    }

    Ref<Camera> camera_;
    Ref<Scene> scene_;
    Ref<TabView> view_;
    std::vector<Ref<Control>> pages_;
    std::map<int64_t, Point2> last_;
    Heard heard_;
};

constexpr TouchPointState B = kTouchBegan, M = kTouchMoved, E = kTouchEnded, C = kTouchCancelled;

struct TabTouchCase {
    const char* what;
    std::vector<Step> steps;
    int selected;            // the bar's selected index and the page shown after the steps
    std::vector<int> heard;  // the view's listener
};

// A tab is selected on release, and only if the tracked finger lets go over the tab it pressed;
// leaving in between does no harm. In the table x = 5 lies in tab 0, 25 in tab 1 and 40 in tab 2.
// In the last case finger 1 vanishes in the very event that brings finger 2: that ends the press
// without starting a new one, so the release of finger 2 selects nothing.
TEST_F(TabViewTest, ATapOnATabSelectsItAndShowsItsPage) {
    // Tabs at the start: 0-18 (selected), 18-34, 34-50, all 16 high; the pages below.
    const TabTouchCase cases[] = {
        {"a tap on tab 2", {{{1, B, 40, 8}}, {{1, E, 40, 8}}}, 2, {2}},
        {"pressed on tab 0, released over tab 2", {{{1, B, 5, 8}}, {{1, M, 40, 8}}, {{1, E, 40, 8}}}, 0, {}},
        {"dragged off the bar and back to its tab",
         {{{1, B, 25, 8}}, {{1, M, 25, 30}}, {{1, M, 25, 8}}, {{1, E, 25, 8}}},
         1,
         {1}},
        {"released on the page below", {{{1, B, 25, 8}}, {{1, E, 25, 30}}}, 0, {}},
        {"released past the last tab", {{{1, B, 45, 8}}, {{1, E, 55, 8}}}, 0, {}},
        {"a cancelled touch selects nothing, the next tap does",
         {{{1, B, 25, 8}}, {{1, C, 25, 8}}, {{2, B, 40, 8}}, {{2, E, 40, 8}}},
         2,
         {2}},
        {"a second finger does not take over the bar",
         {{{1, B, 25, 8}}, {{1, M, 25, 8}, {2, B, 40, 8}}, {{1, M, 25, 8}, {2, E, 40, 8}}, {{1, E, 25, 8}}},
         1,
         {1}},
        {"the tracked finger gone from the event releases the press",
         {{{1, B, 25, 8}}, {{2, B, 40, 8}}, {{2, E, 40, 8}}},
         0,
         {}},
    };
    for (const TabTouchCase& c : cases) {
        // Every case on a fresh view.
        TearDown();
        heard_.indexes.clear();
        // SetUp appends to pages_, so without clearing it ShownPage would also look at the pages
        // of the previous view.
        pages_.clear();
        last_.clear();
        SetUp();
        for (const Step& s : c.steps) Send(s);
        EXPECT_EQ(view_->GetTabBar()->GetSelectedIndex(), c.selected) << c.what;
        EXPECT_EQ(ShownPage(), c.selected) << c.what;
        EXPECT_EQ(heard_.indexes, c.heard) << c.what;
        EXPECT_FALSE(view_->GetTabBar()->IsPressed()) << c.what;
    }
}

TEST_F(TabViewTest, TheSelectedTabWidensAndItsPageFillsTheRest) {
    Send({{1, B, 40, 8}});
    Send({{1, E, 40, 8}});
    TabBar* bar = view_->GetTabBar();
    // Two ordinary tabs before it put its start at 32, and 18 more reach 50.
    ExpectRect(bar->GetTabRect(2), Rect(32, 0, 50, 16), "the selected tab");
    ExpectRect(bar->GetTabRect(0), Rect(0, 0, 16, 16), "a tab before it");
    EXPECT_FLOAT_EQ(pages_[2]->GetWidth(), 60);
    // The view's height of 40 less the bar's 16.
    EXPECT_FLOAT_EQ(pages_[2]->GetHeight(), 24);
}

// Three pages make 0 to 2 valid; −1 and 3 are the nearest values outside on either side.
TEST_F(TabViewTest, AnIndexOutsideThePagesChangesNothing) {
    view_->ActivateTab(1);
    EXPECT_EQ(ShownPage(), 1);
    view_->ActivateTab(-1);
    EXPECT_EQ(ShownPage(), 1);
    view_->ActivateTab(3);
    EXPECT_EQ(ShownPage(), 1);
    // Init a second time keeps the bar and the pages.
    TabBar* bar = view_->GetTabBar();
    EXPECT_TRUE(view_->Init());
    EXPECT_EQ(view_->GetTabBar(), bar);
}

TEST_F(TabViewTest, TheTabAlignmentPlacesTheBarInItsRow) {
    struct AlignCase {
        LayoutFlags align;
        float x0, x1;
    };
    // The bar prefers 50 in a row of 60, so 10 are left over: all on the left when aligned right,
    // 5 on each side without a flag, none when it fills the row.
    const AlignCase cases[] = {
        {kAlignRight, 10, 60},
        {kFillHorizontally, 0, 60},
        {LayoutFlags(0), 5, 55},
        {kAlignLeft, 0, 50},
    };
    TabBar* bar = view_->GetTabBar();
    auto* item = dynamic_cast<LayoutObject*>(bar->GetLayoutItem());
    ASSERT_NE(item, nullptr);
    for (const AlignCase& c : cases) {
        view_->SetTabAlign(c.align);
        // Only the low four bits of the alignment are kept. The expand flag is added every time,
        // because the bar's cell must take the whole row for the alignment to have room to act.
        EXPECT_EQ(item->GetFlags(), (c.align & 0xF) | kExpandHorizontally) << c.align;
        view_->DoLayout();
        // GetX is where the reference point lies, so taking the reference point off gives the left
        // edge.
        EXPECT_FLOAT_EQ(bar->GetX() - bar->GetRefPointPixels().x, c.x0) << c.align;
        EXPECT_FLOAT_EQ(bar->GetX() - bar->GetRefPointPixels().x + bar->GetWidth(), c.x1) << c.align;
    }
    EXPECT_STREQ(TabView::s_classInfo.name, "tw::GKro::TabView");
    EXPECT_EQ(TabView::s_classInfo.parent, &Control::s_classInfo);
    EXPECT_EQ(TabBar::s_classInfo.parent, &Control::s_classInfo);
}

// The view is the bar's listener, and the bar can be kept alive by others. The view must therefore
// take itself out when it is destroyed, or the next selection would call a dead object.
TEST(TabViewLifetimeTest, ABarThatOutlivesItsViewReportsToNoOne) {
    Ref<TabBar> bar;
    {
        Ref<TabView> view(new TabView());
        view->Init();
        bar = view->GetTabBar();
        EXPECT_EQ(bar->GetListener(), view.Get());
    }
    EXPECT_EQ(bar->GetListener(), nullptr);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
