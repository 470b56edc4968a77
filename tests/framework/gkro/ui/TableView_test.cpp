/*
 * Checks which rows of a table view hold items and how rows are inserted, deleted and reloaded. A
 * data source records each request and each item handed back, and the tests compare those records
 * with the rows in view. Time passes only through Update, so scrolling and row animations advance
 * frame by frame. With rows of 40 and spacing 2 a row starts every 42, which most of the expected
 * positions build on.
 */
#include "framework/gkro/ui/TableView.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/gkro/scene/SceneGlobals.h"
#include "tests/framework/gkro/ui/ViewTestKit.h"

namespace tw {
namespace GKro {
namespace {

// Rows of height 40; notes every question. With `recycles` it keeps handed-back items in a pool
// and hands them out again before it makes new ones.
class Source : public ITableViewDataSource {
  public:
    // The index is noted whether the item is new or pooled. Pooled items come back hidden, so the
    // table has to show them again itself.
    Ref<RenderableObject> GetItemForRow(TableView*, int index) override {
        asked.push_back(index);
        Ref<RenderableObject> item;
        if (!pool.empty()) {
            item = pool.back();
            pool.pop_back();
        } else {
            item = new Panel();
            ++made;
        }
        return item;
    }
    int GetRowCount(TableView*) override { return rows; }
    float GetRowHeight(TableView*, int) override { return 40; }
    // True means the source has taken the item and the table drops it; false leaves the item with
    // its row, where the table keeps it hidden.
    bool RecycleItem(TableView*, int index, RenderableObject* item) override {
        recycled.push_back(index);
        if (!recycles) return false;
        pool.push_back(item);
        item->SetVisible(false);
        return true;
    }

    int rows = 10;
    bool recycles = true;
    int made = 0;
    std::vector<int> asked, recycled;
    std::vector<Ref<RenderableObject>> pool;
};

// A view 200 × 100 over ten rows of 40 with spacing 2.
class TableViewTest : public ::testing::Test {
  protected:
    // The order matters: LoadRows needs the source and the spacing, the layout needs the rows, and
    // the first frame then asks for the items in view.
    void SetUp() override {
        ResetSceneGlobals();
        view_ = new TableView();
        view_->SetSize(200, 100);
        view_->SetDataSource(&source_);
        view_->SetRowSpacing(2);
        view_->LoadRows();
        view_->DoLayout();
        Frame();
    }
    void TearDown() override { ResetSceneGlobals(); }
    void Frame(double dt = 1.0 / 60) { view_->Update(dt); }
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) Frame();
    }
    // Counts rows whose item exists and is visible; a row without an item adds nothing.
    int VisibleItems() const {
        int n = 0;
        for (int i = 0; i < view_->GetRowCount(); ++i)
            n += view_->GetRow(i).item && view_->GetRow(i).item->IsVisible();
        return n;
    }

    Source source_;
    Ref<TableView> view_;
};

TEST_F(TableViewTest, RowsStackWithSpacingAndOnlyVisibleRowsGetItems) {
    // 10 × 40 + 9 × 2 = 418, with no spacing after the last row. Row 3 starts at 3 × 42 = 126,
    // below the view's 100, so just rows 0 to 2 are asked for.
    EXPECT_FLOAT_EQ(view_->GetContentControl()->GetHeight(), 418);
    EXPECT_FLOAT_EQ(view_->GetRow(3).y, 126);
    EXPECT_EQ(source_.asked, (std::vector<int>{0, 1, 2}));
    RenderableObject* third = view_->GetRow(2).item;
    ASSERT_NE(third, nullptr);
    EXPECT_FLOAT_EQ(third->GetY(), 84);
    EXPECT_FLOAT_EQ(third->GetWidth(), 200);
    EXPECT_EQ(view_->IndexOfItem(third), 2);
    EXPECT_EQ(view_->IndexOfItem(nullptr), TableView::kNoIndex);
    // The result says whether the spacing already had that value: going from 2 to 3 gives false,
    // and 3 again gives true.
    EXPECT_FALSE(view_->SetRowSpacing(3));
    EXPECT_TRUE(view_->SetRowSpacing(3));
}

TEST_F(TableViewTest, ItemsThatLeaveTheBandAreRecycledOrHidden) {
    for (bool recycles : {true, false}) {
        // Assigned in place, so source_ keeps its address; SetUp then builds a new view on the
        // fresh records.
        source_ = Source();
        source_.recycles = recycles;
        SetUp();
        view_->SetScrollOffset(0, 200);  // band 200..300: rows 4 to 7
        Frame();
        EXPECT_EQ(source_.recycled, (std::vector<int>{0, 1, 2})) << recycles;
        EXPECT_EQ(VisibleItems(), 4) << recycles;
        // Items are handed back before new ones are requested: rows 4 to 6 reuse the three from
        // the top and row 7 needs a fourth. Without recycling it is 3 + 4 = 7.
        EXPECT_EQ(view_->GetRow(0).item == nullptr, recycles);
        // Recycled items are used again: four rows in view need no more than four items.
        EXPECT_EQ(source_.made, recycles ? 4 : 7) << recycles;

        source_.asked.clear();
        view_->SetScrollOffset(0, 0);
        Frame();
        // A kept item comes back without a question; a recycled one is asked for again.
        EXPECT_EQ(source_.asked, recycles ? (std::vector<int>{0, 1, 2}) : std::vector<int>{}) << recycles;
        EXPECT_EQ(VisibleItems(), 3) << recycles;
        EXPECT_FLOAT_EQ(view_->GetRow(1).item->GetY(), 42) << recycles;
    }
}

TEST_F(TableViewTest, DeletingTheLastRowsAtTheEndScrollsBack) {
    // 318 = 418 − 100 is the end of the range.
    view_->SetScrollOffset(0, 318);
    Frame();
    int rows[] = {7, TableView::kNoIndex, 8, 9};
    // kNoIndex in the list is skipped, so four entries delete three rows. The content shrinks to 7
    // × 40 + 6 × 2 = 292, and the view scrolls to the new end at 192 over several frames rather
    // than jumping.
    view_->DeleteRows(rows, 4, TableViewItemOp::kNone);
    EXPECT_EQ(view_->GetRowCount(), 7);
    EXPECT_FLOAT_EQ(view_->GetContentControl()->GetHeight(), 292);
    EXPECT_TRUE(view_->IsScrolling());
    RunFor(0.3);
    EXPECT_FLOAT_EQ(view_->GetScrollOffset().y, 192);
    EXPECT_EQ(view_->GetRunningAnimations(), 0);
}

TEST_F(TableViewTest, AnInsertedRowSlidesInWhileTouchesWait) {
    RenderableObject* below = view_->GetRow(1).item;
    int rows[] = {1};
    // The new row exists at once, without a frame, and starts one view width to the left. The old
    // row 1 keeps its item and becomes row 2 at 84.
    view_->InsertRows(rows, 1, TableViewItemOp::kSlideLeft);
    ASSERT_EQ(view_->GetRowCount(), 11);
    RenderableObject* inserted = view_->GetRow(1).item;
    ASSERT_NE(inserted, nullptr);
    EXPECT_FLOAT_EQ(inserted->GetX(), -200);
    EXPECT_EQ(view_->GetRow(2).item, below);
    EXPECT_FLOAT_EQ(view_->GetRow(2).y, 84);
    EXPECT_GT(view_->GetRunningAnimations(), 0);

    test::OneFinger finger{view_.Get()};
    finger.Send(kTouchBegan, 50, 50, 0);
    EXPECT_FALSE(view_->IsPressed());  // refused while rows move
    RunFor(0.3);
    EXPECT_EQ(view_->GetRunningAnimations(), 0);
    EXPECT_FLOAT_EQ(inserted->GetX(), 0);
    EXPECT_FLOAT_EQ(below->GetY(), 84);
    // The same touch as before is accepted now that no row is moving.
    finger.Send(kTouchBegan, 50, 50, 0.5);
    EXPECT_TRUE(view_->IsPressed());
}

// Between BeginUpdates and EndUpdates the changes only collect, so the count is still 10 after the
// delete. Row 0 is both deleted and reloaded and stays; the items are then asked for in row order,
// although the list names row 1 first.
TEST_F(TableViewTest, BatchedDeleteAndReloadApplyTogetherAtTheEnd) {
    view_->BeginUpdates();
    int del[] = {0};
    int rel[] = {1, 0};
    view_->DeleteRows(del, 1, TableViewItemOp::kNone);
    view_->ReloadRows(rel, 2, TableViewItemOp::kNone);  // row 0 twice: the reload wins
    EXPECT_EQ(view_->GetRowCount(), 10);
    source_.asked.clear();
    view_->EndUpdates();
    EXPECT_EQ(view_->GetRowCount(), 10);
    EXPECT_EQ(source_.asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(view_->GetRunningAnimations(), 2);  // the two old items on their way out
    RunFor(0.1);
    EXPECT_EQ(view_->GetRunningAnimations(), 0);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
