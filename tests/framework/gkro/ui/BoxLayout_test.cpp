/*
 * Checks how a box layout places its items and answers for its size. MakeBox turns a table row
 * into an HBoxLayout or VBoxLayout holding SizedItem objects with set sizes, flags, stretch and
 * padding. One test gives the box a rectangle and reads the items' geometries back, one asks for
 * its preferred or maximum size, and one for its height at a given width. Rows are filled in by
 * position, so the field order of the structs matters.
 */
#include "framework/gkro/ui/BoxLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/gkro/ui/UIToolkit.h"
#include "tests/framework/gkro/ui/LayoutTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::SetSizes;
using test::SizedItem;

constexpr float U = kUnboundedSize;
// No row expects a placed item here, so an item still holding this was skipped by the layout.
const Rect kUntouched(-1, -1, -1, -1);

// Trailing fields may be left out: {Pref(50, 10), 0, 1} has stretch 1 and no padding, {Pref(5, 5),
// 0, 0, 5} has padding 5 on each side.
struct ItemSpec {
    SetSizes sizes;
    uint16_t flags = 0;
    float stretch = 0, padding = 0;
};

SetSizes Pref(float w, float h) {
    SetSizes s;
    s.preferred = {w, h};
    return s;
}
SetSizes PrefMax(float w, float h, float mw, float mh) {
    SetSizes s = Pref(w, h);
    s.maximum = {mw, mh};
    return s;
}

Ref<BoxLayout> MakeBox(bool vertical, bool homogeneous, const std::vector<ItemSpec>& items,
                       const LayoutParams& own = {}) {
    // Both arms are converted to Ref<BoxLayout>, since a conditional needs one common type.
    Ref<BoxLayout> box = vertical ? Ref<BoxLayout>(new VBoxLayout()) : Ref<BoxLayout>(new HBoxLayout());
    box->SetHomogeneous(homogeneous);
    box->SetParams(own);
    for (const ItemSpec& spec : items) {
        Ref<SizedItem> item(new SizedItem(spec.sizes));
        item->SetFlags(spec.flags);
        item->SetStretch(spec.stretch);
        item->SetPadding(spec.padding);
        // The qualified call runs the base version directly, past any override in the item's
        // class, and marks the item before the box places it.
        item->Layoutable::SetGeometry(kUntouched);
        box->AddItem(item);
    }
    return box;
}

// Excluded items are on this chain too, so entry i belongs to item i of the row.
std::vector<Rect> Geometries(BoxLayout* box) {
    std::vector<Rect> out;
    for (Layoutable* it = box->GetFirstItem(); it; it = it->GetNext()) out.push_back(it->GetGeometry());
    return out;
}

void ExpectRect(const Rect& got, const Rect& want, const char* what, size_t i) {
    EXPECT_FLOAT_EQ(got.x0, want.x0) << what << " item " << i;
    EXPECT_FLOAT_EQ(got.y0, want.y0) << what << " item " << i;
    EXPECT_FLOAT_EQ(got.x1, want.x1) << what << " item " << i;
    EXPECT_FLOAT_EQ(got.y1, want.y1) << what << " item " << i;
}

LayoutParams Margins(float l, float t, float r, float b) {
    LayoutParams p;
    p.marginLeft = l, p.marginTop = t, p.marginRight = r, p.marginBottom = b;
    return p;
}

struct PlaceCase {
    const char* what;
    bool vertical, homogeneous;
    LayoutParams own;
    Rect rect;
    std::vector<ItemSpec> items;
    std::vector<Rect> expected;
};

TEST(BoxLayoutTest, PlacesItsItemsAlongItsAxis) {
    // In the first row the items ask 150 of 300, so the expanding one gets the spare 150 and ends
    // 200 wide. Stretch shares the whole box: weights 1 and 2 give 100 and 200, and the item
    // without stretch starts at 300. The homogeneous column has cells of 90 / 3 = 30, less 5 at
    // each end. In the box 30 wide the items ask 60, so the expanding one would be 10 - 30 = -20
    // and is held at 0.
    const PlaceCase cases[] = {
        {"an expanding item takes the surplus",
         false,
         false,
         {},
         Rect(0, 0, 300, 40),
         {{Pref(50, 10)}, {Pref(50, 10), kExpandHorizontally}, {Pref(50, 10)}},
         {Rect(0, 0, 50, 40), Rect(50, 0, 250, 40), Rect(250, 0, 300, 40)}},
        {"stretch shares the box; an item without stretch keeps its width, even past the box",
         false,
         false,
         {},
         Rect(0, 0, 300, 40),
         {{Pref(50, 10), 0, 1}, {Pref(50, 10), 0, 2}, {Pref(50, 10)}},
         {Rect(0, 0, 100, 40), Rect(100, 0, 300, 40), Rect(300, 0, 350, 40)}},
        {"a homogeneous column gives equal cells inset by the padding",
         true,
         true,
         {},
         Rect(0, 0, 20, 90),
         {{Pref(5, 5), 0, 0, 5}, {Pref(5, 5), 0, 0, 5}, {Pref(5, 5), 0, 0, 5}},
         {Rect(0, 5, 20, 25), Rect(0, 35, 20, 55), Rect(0, 65, 20, 85)}},
        {"an excluded item keeps its geometry and takes no room",
         false,
         false,
         {},
         Rect(0, 0, 300, 40),
         {{Pref(50, 10)}, {Pref(50, 10), kExcluded | kExpandHorizontally, 1}, {Pref(50, 10)}},
         {Rect(0, 0, 50, 40), kUntouched, Rect(50, 0, 100, 40)}},
        {"padding on both sides of every item",
         false,
         false,
         {},
         Rect(0, 0, 300, 40),
         {{Pref(50, 10), 0, 0, 10}, {Pref(50, 10), 0, 0, 10}},
         {Rect(10, 0, 60, 40), Rect(80, 0, 130, 40)}},
        {"expanding items stop at their maxima",
         false,
         false,
         {},
         Rect(0, 0, 300, 40),
         {{PrefMax(50, 10, 100, 10), kExpandHorizontally}, {PrefMax(50, 10, 100, 10), kExpandHorizontally}},
         {Rect(0, 0, 100, 40), Rect(100, 0, 200, 40)}},
        {"a box too small shrinks the expanding item, never below nothing",
         false,
         false,
         {},
         Rect(0, 0, 30, 40),
         {{PrefMax(50, 10, 50, 10)}, {Pref(10, 10), kExpandHorizontally}},
         {Rect(0, 0, 50, 40), Rect(50, 0, 50, 40)}},
        {"the box's own margins shrink its content",
         false,
         false,
         Margins(5, 4, 5, 6),
         Rect(10, 20, 310, 60),
         {{Pref(50, 10)}},
         {Rect(15, 24, 65, 54)}},
        {"a column shares its height as a row shares its width",
         true,
         false,
         {},
         Rect(0, 0, 20, 100),
         {{Pref(5, 30)}, {Pref(5, 10), kExpandVertically}},
         {Rect(0, 0, 20, 30), Rect(0, 30, 20, 100)}},
        {"a box without items places nothing", false, false, {}, Rect(0, 0, 30, 40), {}, {}},
    };
    for (const PlaceCase& c : cases) {
        Ref<BoxLayout> box = MakeBox(c.vertical, c.homogeneous, c.items, c.own);
        box->SetGeometry(c.rect);
        EXPECT_FALSE(box->IsDirty()) << c.what;
        const std::vector<Rect> got = Geometries(box.Get());
        // Fatal on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) ExpectRect(got[i], c.expected[i], c.what, i);
    }
}

struct SizeCase {
    const char* what;
    bool vertical, homogeneous;
    LayoutParams own;
    std::vector<ItemSpec> items;
    SizeKind kind;
    Size2 expected;
};

LayoutParams Own(uint16_t flags, float fw = 0, float fh = 0) {
    LayoutParams p;
    p.flags = flags;
    p.fixedWidth = fw;
    p.fixedHeight = fh;
    return p;
}

TEST(BoxLayoutTest, AnswersItsSizesFromItsItems) {
    // The first row asks 50 + 10 + 30 + 10 = 100 wide. When homogeneous, the widest cell, 50 + 10
    // = 60, counts twice for 120. One unbounded maximum makes the sum along the row unbounded,
    // while across it the larger of 50 and 30 is taken. kExpandVertically lifts only the height
    // limit, leaving the width at 100.
    const SizeCase cases[] = {
        {"a row adds widths and paddings and takes the tallest item",
         false,
         false,
         {},
         {{Pref(50, 20), 0, 0, 5}, {Pref(30, 40), 0, 0, 5}},
         SizeKind::Preferred,
         {100, 40}},
        {"a homogeneous row takes the widest cell for every item",
         false,
         true,
         {},
         {{Pref(50, 20), 0, 0, 5}, {Pref(30, 40), 0, 0, 5}},
         SizeKind::Preferred,
         {120, 40}},
        {"a column adds heights",
         true,
         false,
         {},
         {{Pref(50, 20)}, {Pref(30, 40)}},
         SizeKind::Preferred,
         {50, 60}},
        {"an unbounded maximum stays unbounded",
         false,
         false,
         {},
         {{PrefMax(0, 0, 100, 50)}, {PrefMax(0, 0, U, 30)}},
         SizeKind::Maximum,
         {U, 50}},
        {"the box's own expand flag makes its maximum unbounded",
         false,
         false,
         Own(kExpandVertically),
         {{PrefMax(0, 0, 100, 50)}},
         SizeKind::Maximum,
         {100, U}},
        {"a homogeneous row is unbounded along once an item is unbounded across",
         false,
         true,
         {},
         {{PrefMax(0, 0, 10, U)}, {PrefMax(0, 0, 10, 5)}},
         SizeKind::Maximum,
         {U, U}},
        {"the box's fixed sizes replace what its items ask",
         false,
         false,
         Own(kFixedWidth | kFixedHeight, 70, 33),
         {{Pref(50, 20)}},
         SizeKind::Preferred,
         {70, 33}},
        {"excluded items do not count",
         false,
         false,
         {},
         {{Pref(50, 20)}, {Pref(500, 500), kExcluded}},
         SizeKind::Preferred,
         {50, 20}},
    };
    for (const SizeCase& c : cases) {
        Ref<BoxLayout> box = MakeBox(c.vertical, c.homogeneous, c.items, c.own);
        const Size2 got = SizeOfKind(box.Get(), c.kind);
        EXPECT_FLOAT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_FLOAT_EQ(got.height, c.expected.height) << c.what;
    }
}

// An item whose height is perWidth times the width it is given: at 0.5, a width of 300 asks for
// 150. Its preferred height is 0, so what it adds to a result comes from the ratio.
SetSizes Hfw(float perWidth, float pw = 0, float maxW = U) {
    SetSizes s = Pref(pw, 0);
    s.maximum = {maxW, U};
    s.heightPerWidth = perWidth;
    return s;
}

struct HeightCase {
    const char* what;
    bool vertical, homogeneous;
    std::vector<ItemSpec> items;
    float width, expected;
};

TEST(BoxLayoutTest, AnswersItsHeightForAWidth) {
    // The expanding item gets 50 plus the spare 200 - 100, so 150; with a fixed width it keeps 50.
    // The homogeneous cell is 100 / 2 = 50, more than the other item's 30. In the column the width
    // 100 is cut to the maximum 40, which at ratio 2 gives 80, and the padded item adds 30 + 10
    // for 120.
    const HeightCase cases[] = {
        {"a row's stretched item answers for its share",
         false,
         false,
         {{Hfw(0.5f), 0, 1}, {Pref(100, 30)}},
         300,
         150},
        {"a row's expanding item answers for its share and the surplus",
         false,
         false,
         {{Hfw(1, 50), kExpandHorizontally}, {Pref(50, 20)}},
         200,
         150},
        {"an item with a fixed width does not take the surplus",
         false,
         false,
         {{Hfw(1, 50), kExpandHorizontally | kFixedWidth}, {Pref(50, 20)}},
         200,
         50},
        {"a homogeneous row answers for an equal cell", false, true, {{Hfw(1)}, {Pref(0, 30)}}, 100, 50},
        {"a column adds the heights, the width held to the item's maximum",
         true,
         false,
         {{Hfw(2, 0, 40)}, {Pref(0, 30), 0, 0, 5}},
         100,
         120},
        {"a column of an unbounded item is unbounded", true, false, {{Pref(0, U)}, {Pref(0, 30)}}, 100, U},
    };
    for (const HeightCase& c : cases) {
        Ref<BoxLayout> box = MakeBox(c.vertical, c.homogeneous, c.items);
        EXPECT_FLOAT_EQ(box->GetHeightForWidth(c.width), c.expected) << c.what;
    }
    // With both sizes fixed the box no longer depends on its width.
    Ref<BoxLayout> fixed = MakeBox(false, false, {{Hfw(1)}}, Own(kFixedWidth | kFixedHeight, 10, 10));
    // The item alone would tie the height to the width; the box's own fixed flags override it.
    EXPECT_FALSE(fixed->HasHeightForWidth());
}

}  // namespace
}  // namespace GKro
}  // namespace tw
