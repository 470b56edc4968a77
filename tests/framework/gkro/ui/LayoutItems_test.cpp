/*
 * Checks a grid, a spacer, the wrapper that places a scene node in its cell, and the item list
 * behind the layouts. Items with set sizes go into a layout, SetGeometry hands it a rectangle, and
 * the tests read back where each item or node ended up. Size questions travel the other way, from
 * the items up, with weights, margins and fixed sizes applied on the way. The last tests follow
 * the links between parents, items and nodes, and what remains of them when one side is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/ui/BoxLayout.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/GridLayout.h"
#include "framework/gkro/ui/LayoutObject.h"
#include "framework/gkro/ui/UIToolkit.h"
#include "tests/framework/gkro/ui/LayoutTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::SetSizes;
using test::SizedControl;
using test::SizedItem;

constexpr float U = kUnboundedSize;

// EXPECT rather than ASSERT, so one wrong rectangle reports all its wrong edges.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_FLOAT_EQ(got.x0, want.x0) << what;
    EXPECT_FLOAT_EQ(got.y0, want.y0) << what;
    EXPECT_FLOAT_EQ(got.x1, want.x1) << what;
    EXPECT_FLOAT_EQ(got.y1, want.y1) << what;
}

// GetX and GetY give the position of the reference point, so its offset comes off to reach the top
// left corner.
Rect FrameOf(const RenderableObject* node) {
    const Point2 ref = node->GetRefPointPixels();
    const float x0 = node->GetX() - ref.x, y0 = node->GetY() - ref.y;
    return Rect(x0, y0, x0 + node->GetWidth(), y0 + node->GetHeight());
}

// The three sizes differ on both axes, so a result shows which one was used: width 30 is the
// preferred, 10 the minimum, 80 the maximum.
SetSizes ControlSizes() {
    SetSizes s;
    s.minimum = {10, 10};
    s.preferred = {30, 20};
    s.maximum = {80, 40};
    return s;
}

// ---- grid

struct CellCase {
    const char* what;
    int columns, rows, items, index;
    int column, row, columnCount, rowCount;
};

TEST(GridLayoutTest, MapsItemsToCellsAndCountsItsRowsAndColumns) {
    // With 3 columns, index 6 lands in column 6 % 3 = 0 and row 6 / 3 = 2, and 7 items need 3
    // rows. When only rows are set the roles swap: with 2 rows, index 3 lands in column 3 / 2 = 1
    // and row 3 % 2 = 1. A column count of -2 acts like 0, so 5 items in 3 rows give 2 columns.
    const CellCase cases[] = {
        {"rows follow from the items", 3, 0, 7, 6, 0, 2, 3, 3},
        {"only rows set: column by column", 0, 2, 4, 3, 1, 1, 2, 2},
        {"neither set: one column", 0, 0, 3, 2, 0, 2, 1, 3},
        {"a negative count is derived", -2, 3, 5, 4, 1, 1, 2, 3},
        {"a negative index sits in the first cell", 3, 0, 7, -4, 0, 0, 3, 3},
    };
    for (const CellCase& c : cases) {
        Ref<GridLayout> grid(new GridLayout());
        grid->SetDimensions(c.columns, c.rows);
        for (int i = 0; i < c.items; ++i) grid->AddItem(Ref<Layoutable>(new SizedItem({})));
        // No case expects -1, so an output left unwritten fails.
        int column = -1, row = -1;
        grid->GetCellOf(c.index, &column, &row);
        EXPECT_EQ(column, c.column) << c.what;
        EXPECT_EQ(row, c.row) << c.what;
        EXPECT_EQ(grid->GetColumnCount(), c.columnCount) << c.what;
        EXPECT_EQ(grid->GetRowCount(), c.rowCount) << c.what;
    }
}

TEST(GridLayoutTest, WeightsOutsideTheGridAreOne) {
    Ref<GridLayout> grid(new GridLayout());
    grid->SetDimensions(2, 1);
    // Weights go in after SetDimensions, because that call resets them to 1.
    grid->SetColumnWeight(1, 3);
    grid->SetColumnWeight(2, 9);  // no such column
    grid->SetRowWeight(0, 5);
    grid->SetRowWeight(-1, 9);
    EXPECT_FLOAT_EQ(grid->GetColumnWeight(0), 1);
    EXPECT_FLOAT_EQ(grid->GetColumnWeight(1), 3);
    EXPECT_FLOAT_EQ(grid->GetColumnWeight(2), 1);
    EXPECT_FLOAT_EQ(grid->GetRowWeight(0), 5);
    EXPECT_FLOAT_EQ(grid->GetRowWeight(1), 1);
    // New dimensions start from equal weights.
    grid->SetDimensions(2, 1);
    EXPECT_FLOAT_EQ(grid->GetColumnWeight(1), 1);
}

SetSizes Pref(float w, float h) {
    SetSizes s;
    s.preferred = {w, h};
    return s;
}

// Returns the items in the order they were added. Each starts with a rectangle of -1s, so one
// still holding it was not placed.
std::vector<Ref<Layoutable>> Fill(GridLayout* grid, const std::vector<SetSizes>& sizes) {
    std::vector<Ref<Layoutable>> items;
    for (const SetSizes& s : sizes) {
        items.emplace_back(new SizedItem(s));
        items.back()->Layoutable::SetGeometry(Rect(-1, -1, -1, -1));
        grid->AddItem(items.back());
    }
    return items;
}

TEST(GridLayoutTest, SharesTheRectangleByWeightOrTakesNaturalSizes) {
    Ref<GridLayout> shared(new GridLayout());
    shared->SetDimensions(2, 0);
    shared->SetColumnWeight(1, 3);
    auto items = Fill(shared.Get(), {{}, {}, {}, {}});
    // The width of 400 splits 1 to 3 into 100 and 300; the two rows, of equal weight, get 50 each.
    shared->SetGeometry(Rect(10, 0, 410, 100));
    ExpectRect(items[0]->GetGeometry(), Rect(10, 0, 110, 50), "weighted column 0");
    ExpectRect(items[1]->GetGeometry(), Rect(110, 0, 410, 50), "weighted column 1");
    ExpectRect(items[3]->GetGeometry(), Rect(110, 50, 410, 100), "weighted second row");

    Ref<GridLayout> natural(new GridLayout());
    natural->SetDimensions(2, 0);
    // Column 0 takes max(10, 30) = 30 and row 0 max(5, 7) = 7, so the second row runs from 7 to 7
    // + 9 = 16. The rest of the rectangle stays empty.
    natural->SetMode(0);
    items = Fill(natural.Get(), {Pref(10, 5), Pref(20, 7), Pref(30, 9)});
    natural->SetGeometry(Rect(0, 0, 400, 100));
    ExpectRect(items[0]->GetGeometry(), Rect(0, 0, 30, 7), "widest of its column, tallest of its row");
    ExpectRect(items[1]->GetGeometry(), Rect(30, 0, 50, 7), "natural column 1");
    ExpectRect(items[2]->GetGeometry(), Rect(0, 7, 30, 16), "natural second row");

    // An excluded item takes no cell: the next one takes its place.
    Ref<GridLayout> skipping(new GridLayout());
    skipping->SetDimensions(2, 0);
    items = Fill(skipping.Get(), {{}, {}, {}});
    // Two items remain for two columns, so there is one row and it gets the full height.
    items[0]->SetFlags(kExcluded);
    skipping->SetGeometry(Rect(0, 0, 100, 100));
    ExpectRect(items[0]->GetGeometry(), Rect(-1, -1, -1, -1), "excluded");
    ExpectRect(items[1]->GetGeometry(), Rect(0, 0, 50, 100), "first laid-out item");
    ExpectRect(items[2]->GetGeometry(), Rect(50, 0, 100, 100), "second laid-out item");
}

TEST(GridLayoutTest, AnswersItsSizesAndItsHeightForAWidth) {
    Ref<GridLayout> grid(new GridLayout());
    grid->SetDimensions(2, 0);
    // Columns need max(30, 10) + max(30, 5) = 60, rows max(5, 7) + max(9, 5) = 16.
    Fill(grid.Get(), {Pref(30, 5), Pref(30, 7), Pref(10, 9), Pref(5, 5)});
    Size2 s = grid->GetPreferredSize();
    EXPECT_FLOAT_EQ(s.width, 60);
    EXPECT_FLOAT_EQ(s.height, 16);
    // Weighted: every column gets the largest size per weight times its weight.
    grid->SetMode(GridLayout::kModeFill | GridLayout::kModeWeighted);
    // Column 0 needs 30 / 1 = 30 per unit of weight, column 1 only 30 / 3 = 10. The larger times
    // the total weight of 4 gives 120, the least width whose split still gives both columns 30.
    grid->SetColumnWeight(1, 3);
    s = grid->GetPreferredSize();
    EXPECT_FLOAT_EQ(s.width, 120);
    // Unbounded items keep the grid unbounded, not a multiple of it.
    EXPECT_FLOAT_EQ(grid->GetMaximumSize().width, U);

    Ref<GridLayout> cells(new GridLayout());
    cells->SetDimensions(2, 0);
    // The aspect is height over width; the items themselves offer no height for a width.
    cells->SetCellAspect(0.5f);
    Fill(cells.Get(), {{}, {}, {}, {}});
    EXPECT_TRUE(cells->HasHeightForWidth());
    EXPECT_FALSE(cells->HasWidthForHeight());
    EXPECT_FLOAT_EQ(cells->GetHeightForWidth(200), 100);  // two rows of cells 100 wide, 50 high
}

// ---- spacer

TEST(SpacerTest, BecomesAFixedGapOnTheFirstAxisItIsGiven) {
    Ref<Spacer> spacer(new Spacer());
    EXPECT_EQ(spacer->GetFlags(), 0x3F);
    EXPECT_STREQ(Spacer::s_classInfo.parent->name, "tw::GKro::Layoutable");
    // The first call fixes the width at 10 and ends horizontal expansion, while the height stays
    // free from 0 to unbounded.
    spacer->SetWidth(10);
    Size2 min = spacer->GetMinimumSize(), max = spacer->GetMaximumSize();
    EXPECT_FLOAT_EQ(min.width, 10);
    EXPECT_FLOAT_EQ(min.height, 0);
    EXPECT_FLOAT_EQ(max.width, 10);
    EXPECT_FLOAT_EQ(max.height, U);
    EXPECT_TRUE(spacer->Params().Has(kFillVertically | kExpandVertically));
    EXPECT_FALSE(spacer->Params().flags & kExpandHorizontally);
    // The other axis only stores its value.
    spacer->SetHeight(5);
    EXPECT_FLOAT_EQ(spacer->Params().fixedHeight, 5);
    EXPECT_FLOAT_EQ(spacer->GetMinimumSize().height, 0);

    // In a row it keeps its items apart.
    Ref<HBoxLayout> row(new HBoxLayout());
    auto a = Ref<Layoutable>(new SizedItem(Pref(20, 5)));
    auto b = Ref<Layoutable>(new SizedItem(Pref(20, 5)));
    Ref<Spacer> gap(new Spacer());
    gap->SetWidth(10);
    row->AddItem(a);
    row->AddItem(gap);
    row->AddItem(b);
    // 20 + 10 + 20 uses up the 50, so b has to start at 30.
    row->SetGeometry(Rect(0, 0, 50, 10));
    ExpectRect(b->GetGeometry(), Rect(30, 0, 50, 10), "after the gap");
}

// ---- the wrapped node

struct PlaceCase {
    const char* what;
    bool control;
    float heightPerWidth;
    LayoutParams params;
    Rect cell;
    Rect expected;
};

LayoutParams P(uint16_t flags, float margin = 0, float fw = 0, float fh = 0) {
    LayoutParams p;
    p.flags = flags;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = margin;
    p.fixedWidth = fw;
    p.fixedHeight = fh;
    return p;
}

TEST(LayoutObjectTest, FramesItsNodeInItsCell) {
    const Rect cell(0, 0, 100, 50);
    // The plain node is 20 by 10, so centring leaves (100 - 20) / 2 = 40 on the left and (50 - 10)
    // / 2 = 20 on top. The filling control stops at 80 by 40, centred at 10, 5. A fixed width of
    // 40 includes the margins, so the control gets 40 - 2 - 2 = 36. With height for width, it
    // takes its maximum width of 80 and answers 80 * 0.5 = 40.
    const PlaceCase cases[] = {
        {"a plain node keeps its size, centred", false, 0, P(0), cell, Rect(40, 20, 60, 30)},
        {"a plain node keeps its size even when asked to fill", false, 0, P(0xF), cell, Rect(40, 20, 60, 30)},
        {"top left", false, 0, P(kAlignLeft | kAlignTop), cell, Rect(0, 0, 20, 10)},
        {"bottom right", false, 0, P(kAlignRight | kAlignBottom), cell, Rect(80, 40, 100, 50)},
        {"margins are kept free", false, 0, P(kAlignLeft | kAlignTop, 5), cell, Rect(5, 5, 25, 15)},
        {"a control takes its preferred size", true, 0, P(0), cell, Rect(35, 15, 65, 35)},
        {"a filling control stops at its maximum", true, 0, P(0xF), cell, Rect(10, 5, 90, 45)},
        {"a small cell cuts the preferred size", true, 0, P(kAlignLeft | kAlignTop), Rect(0, 0, 20, 15),
         Rect(0, 0, 20, 15)},
        {"a small cell never goes below the minimum", true, 0, P(kAlignLeft | kAlignTop), Rect(0, 0, 5, 5),
         Rect(0, 0, 10, 10)},
        {"a fixed width less the margins", true, 0, P(kAlignLeft | kAlignTop | kFixedWidth, 2, 40), cell,
         Rect(2, 2, 38, 22)},
        {"a control with height for width takes the width and answers the height", true, 0.5f, P(0), cell,
         Rect(10, 5, 90, 45)},
    };
    for (const PlaceCase& c : cases) {
        // The item gets a plain pointer, so this reference keeps the node alive; declared first,
        // it is released last.
        Ref<RenderableObject> node = c.control ? Ref<RenderableObject>(new SizedControl(ControlSizes()))
                                               : Ref<RenderableObject>(new RenderableObject());
        if (c.control)
            static_cast<SizedControl*>(node.Get())->sizes.heightPerWidth = c.heightPerWidth;
        else
            node->SetSize(20, 10);
        Ref<LayoutObject> item(new LayoutObject(node.Get(), c.params));
        // A new item starts dirty and is linked from its node at once; SetGeometry clears the
        // mark.
        EXPECT_TRUE(item->IsDirty()) << c.what;
        EXPECT_EQ(node->GetLayoutItem(), item.Get()) << c.what;
        item->SetGeometry(c.cell);
        EXPECT_FALSE(item->IsDirty()) << c.what;
        ExpectRect(FrameOf(node.Get()), c.expected, c.what);
    }
}

struct ItemSizeCase {
    const char* what;
    bool control;
    float heightPerWidth;
    LayoutParams params;
    SizeKind kind;
    Size2 expected;
};

TEST(LayoutObjectTest, AnswersItsNodesSizesWithMarginsAndFixedSizes) {
    LayoutParams margins = P(0);
    // Left and right add up to 4, top and bottom to 6, so mixing up the axes would show.
    margins.marginLeft = 1, margins.marginTop = 2, margins.marginRight = 3, margins.marginBottom = 4;
    auto with = [&](uint16_t flags, float fw, float fh) {
        LayoutParams p = margins;
        p.flags = flags, p.fixedWidth = fw, p.fixedHeight = fh;
        return p;
    };
    // A fixed size already includes the margins: width 50 stays 50, while the height is still 20 +
    // 6 = 26. Where the height follows the width, it is worked out from the full 50, giving 50 *
    // 0.5 + 6 = 31. An excluded item answers 0 by 0, without even its margins. Expanding along an
    // axis makes the maximum on that axis unbounded.
    const ItemSizeCase cases[] = {
        {"a control's preferred size and the margins", true, 0, margins, SizeKind::Preferred, {34, 26}},
        {"its minimum", true, 0, margins, SizeKind::Minimum, {14, 16}},
        {"a fixed width replaces the width",
         true,
         0,
         with(kFixedWidth, 50, 0),
         SizeKind::Preferred,
         {50, 26}},
        {"a fixed height replaces the height",
         true,
         0,
         with(kFixedHeight, 0, 60),
         SizeKind::Preferred,
         {34, 60}},
        {"a fixed width gives the height for it",
         true,
         0.5f,
         with(kFixedWidth, 50, 0),
         SizeKind::Preferred,
         {50, 31}},
        {"excluded", true, 0, with(kExcluded, 0, 0), SizeKind::Preferred, {0, 0}},
        {"the maximum of a control", true, 0, margins, SizeKind::Maximum, {84, 46}},
        {"expanding one way", true, 0, with(kExpandHorizontally, 0, 0), SizeKind::Maximum, {U, 46}},
        {"expanding both ways",
         true,
         0,
         with(kExpandHorizontally | kExpandVertically, 0, 0),
         SizeKind::Maximum,
         {U, U}},
        {"a plain node answers its size", false, 0, margins, SizeKind::Preferred, {24, 16}},
        {"a plain node's maximum is its size", false, 0, margins, SizeKind::Maximum, {24, 16}},
    };
    for (const ItemSizeCase& c : cases) {
        Ref<RenderableObject> node;
        if (c.control) {
            // The typed pointer reaches sizes, which the base reference cannot.
            auto* control = new SizedControl(ControlSizes());
            control->sizes.heightPerWidth = c.heightPerWidth;
            node = control;
        } else {
            node = new RenderableObject();
            node->SetSize(20, 10);
        }
        Ref<LayoutObject> item(new LayoutObject(node.Get(), c.params));
        const Size2 got = SizeOfKind(item.Get(), c.kind);
        EXPECT_FLOAT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_FLOAT_EQ(got.height, c.expected.height) << c.what;
    }
}

// ---- lists, hosts and lifetimes

std::vector<Layoutable*> List(LayoutWithItems* layout) {
    // Follows the links themselves, so a comparison covers order and identity; a chain closed into
    // a circle would never end here.
    std::vector<Layoutable*> out;
    for (Layoutable* it = layout->GetFirstItem(); it; it = it->GetNext()) out.push_back(it);
    return out;
}

TEST(LayoutWithItemsTest, InsertsAndRemovesItems) {
    Ref<HBoxLayout> box(new HBoxLayout());
    Ref<Layoutable> a(new SizedItem({})), b(new SizedItem({})), c(new SizedItem({})), d(new SizedItem({}));
    box->AddItem(a);
    box->InsertItem(0, b);  // first
    box->InsertItem(2, c);  // after a, at the end
    // With three items in the box, 3 is the last index that fits.
    box->InsertItem(4, d);  // past the end: not inserted
    EXPECT_EQ(List(box.Get()), (std::vector<Layoutable*>{b.Get(), a.Get(), c.Get()}));
    EXPECT_EQ(d->GetParent(), nullptr);
    box->InsertItem(1, d);
    EXPECT_EQ(List(box.Get()), (std::vector<Layoutable*>{b.Get(), d.Get(), a.Get(), c.Get()}));
    EXPECT_EQ(box->GetItemCount(), 4);
    EXPECT_EQ(d->GetParent(), box.Get());

    // Added again, an item moves instead of closing the chain into a circle.
    box->AddItem(d);
    EXPECT_EQ(List(box.Get()), (std::vector<Layoutable*>{b.Get(), a.Get(), c.Get(), d.Get()}));
    Ref<HBoxLayout> other(new HBoxLayout());
    // An item is in one list at a time: adding it here takes it out of box.
    other->AddItem(c);
    EXPECT_EQ(List(box.Get()), (std::vector<Layoutable*>{b.Get(), a.Get(), d.Get()}));
    EXPECT_EQ(c->GetParent(), other.Get());
    box->InsertItem(0, c);
    EXPECT_EQ(other->GetItemCount(), 0);
    EXPECT_EQ(List(box.Get()), (std::vector<Layoutable*>{c.Get(), b.Get(), a.Get(), d.Get()}));
    box->RemoveItem(c);

    box->RemoveItem(a);
    box->RemoveItem(b);
    box->RemoveItem(a);  // no longer there
    EXPECT_EQ(List(box.Get()), (std::vector<Layoutable*>{d.Get()}));
    // Removal clears both links, so the item no longer leads into the old chain.
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetNext(), nullptr);
}

TEST(LayoutWithItemsTest, InvalidatingAnItemMarksTheRoot) {
    Ref<VBoxLayout> root(new VBoxLayout());
    Ref<HBoxLayout> row(new HBoxLayout());
    Ref<Layoutable> leaf(new SizedItem({}));
    row->AddItem(leaf);
    root->AddItem(row);
    root->SetGeometry(Rect(0, 0, 10, 10));
    EXPECT_FALSE(root->IsDirty());
    EXPECT_FALSE(leaf->IsDirty());
    // The call climbs the parents and marks the root; the leaf itself stays unmarked.
    leaf->Invalidate();
    EXPECT_TRUE(root->IsDirty());
    EXPECT_FALSE(leaf->IsDirty());
}

TEST(LayoutWithItemsTest, AHostTakesTheWrappedNodesAndLaysThemOut) {
    Ref<Panel> panel(new Panel());
    panel->SetSize(200, 100);
    Ref<HBoxLayout> row(new HBoxLayout());
    Ref<SizedControl> left(new SizedControl(ControlSizes()));
    Ref<RenderableObject> right(new RenderableObject());
    right->SetSize(20, 10);
    row->AddObject(left.Get(), kFillHorizontally | kFillVertically | kExpandHorizontally);
    panel->SetLayout(row.Get());
    // Once the layout has a host, a new object becomes the host's child on the spot.
    row->AddObject(right.Get(), kAlignTop, 0, 5, 0, 0);
    EXPECT_EQ(right->GetParent(), panel.Get());
    EXPECT_EQ(left->GetParent(), panel.Get());  // adopted when the layout got its host
    panel->DoLayout();
    // The plain node takes 20 of the 200 units, which leaves this control a cell of 180 by 100.
    // Its maximum of 80 by 40 is centred there: (180 - 80) / 2 = 50 and (100 - 40) / 2 = 30.
    ExpectRect(FrameOf(left.Get()), Rect(50, 30, 130, 70),
               "the expanding control, as large as it may be in its wide cell");
    ExpectRect(FrameOf(right.Get()), Rect(180, 5, 200, 15), "the plain node below its top margin");
}

TEST(LayoutWithItemsTest, NeitherSideOutlivesTheOtherWithADanglingPointer) {
    // The layout goes first: the node forgets its item, and a scene update does not reach it.
    Ref<RenderableObject> node(new RenderableObject());
    {
        Ref<HBoxLayout> row(new HBoxLayout());
        row->AddObject(node.Get(), 0);
        // ASSERT, because the check after the block proves nothing if the link was never made.
        ASSERT_NE(node->GetLayoutItem(), nullptr);
    }
    EXPECT_EQ(node->GetLayoutItem(), nullptr);
    node->RunActions(0.016);

    // An item held elsewhere outlives its parent and climbs no further.
    Ref<Layoutable> orphan(new SizedItem({}));
    {
        Ref<HBoxLayout> row(new HBoxLayout());
        row->AddItem(orphan);
    }
    EXPECT_EQ(orphan->GetParent(), nullptr);
    // Without a parent the item is its own root, so the mark lands on itself.
    orphan->Invalidate();
    EXPECT_TRUE(orphan->IsDirty());
}

}  // namespace
}  // namespace GKro
}  // namespace tw
