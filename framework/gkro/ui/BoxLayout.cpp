/*
 * Measures and places a line of items along one axis, giving each the full content on the other;
 * excluded items are passed over throughout. SizeOf and ExtentFor answer size questions without
 * placing anything, and SetGeometry turns the final rectangle into one cell per item. Homogeneous
 * boxes use equal cells; others start from stretch shares or preferred sizes and divide what is
 * left among the expanding items. ExtentFor repeats that division when the known extent runs along
 * the box, so a change to the sharing concerns both methods.
 */
#include "framework/gkro/ui/BoxLayout.h"

#include <algorithm>
#include <vector>

#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(BoxLayout, LayoutWithItems, "tw::GKro::BoxLayout")
TW_DEFINE_CLASS(VBoxLayout, BoxLayout, "tw::GKro::VBoxLayout")
TW_DEFINE_CLASS(HBoxLayout, BoxLayout, "tw::GKro::HBoxLayout")

namespace {

// Sizes at or above this count as unbounded, and Cap holds sums to it.
constexpr float U = kUnboundedSize;

// Axis 0 is the width and 1 the height; with 1 - axis for the other one, the same arithmetic
// serves both directions.
float On(const Size2& s, int axis) { return axis == 0 ? s.width : s.height; }
float& On(Size2& s, int axis) { return axis == 0 ? s.width : s.height; }
float Cap(float v) { return std::min(v, U); }

bool Excluded(const Layoutable* item) { return item->Params().Has(kExcluded); }
uint16_t ExpandFlag(int axis) { return axis == 0 ? kExpandHorizontally : kExpandVertically; }
uint16_t FixedFlag(int axis) { return axis == 0 ? kFixedWidth : kFixedHeight; }

// Whether the item's extent on the other axis depends on its extent on `given`, and that extent.
bool HasDependent(Layoutable* item, int given) {
    return given == 0 ? item->HasHeightForWidth() : item->HasWidthForHeight();
}
float Dependent(Layoutable* item, int given, float extent) {
    return given == 0 ? item->GetHeightForWidth(extent) : item->GetWidthForHeight(extent);
}

}  // namespace

Size2 BoxLayout::SizeOf(SizeKind kind) {
    const int along = AlongAxis(), across = 1 - along;
    float sum = 0, largestAlong = 0, largestAcross = 0;
    int n = 0;
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext()) {
        if (Excluded(it)) continue;
        const Size2 s = SizeOfKind(it, kind);
        // Padding counts on both sides along the box only; across it, the item's bare size is
        // used.
        const float a = On(s, along) + 2 * it->Params().padding;
        sum += a;
        largestAlong = std::max(largestAlong, a);
        largestAcross = std::max(largestAcross, On(s, across));
        ++n;
    }
    // Equal cells must each hold the largest item. Items of 40 and 60, padding included, give 120
    // here and 100 otherwise.
    if (IsHomogeneous()) {
        sum = Cap(Cap(largestAlong) * static_cast<float>(n));
        if (largestAcross >= U) sum = U;
    }
    Size2 out;
    On(out, along) = sum;
    On(out, across) = Cap(largestAcross);

    const LayoutParams& p = m_params;
    const float computedWidth = out.width;
    if (p.Has(kFixedWidth)) out.width = p.fixedWidth;
    if (p.Has(kFixedHeight)) out.height = p.fixedHeight;
    if (p.Has(kFixedWidth) && !p.Has(kFixedHeight) && HasHeightForWidth() && p.fixedWidth != computedWidth)
        out.height = ExtentFor(kAxisX, p.fixedWidth, kind);
    // Comes after the fixed sizes, so an expand flag makes the maximum unbounded even where a
    // fixed size was set.
    if (kind == SizeKind::Maximum) {
        out.width = p.Has(kExpandHorizontally) ? U : Cap(out.width);
        out.height = p.Has(kExpandVertically) ? U : Cap(out.height);
    }
    return out;
}

bool BoxLayout::HasDependentExtent(Axis given) {
    if (m_params.Has(kFixedWidth | kFixedHeight)) return false;
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext())
        if (!Excluded(it) && HasDependent(it, given)) return true;
    return false;
}

// The method splits on whether `given` crosses the box, where the items' answers add up, or runs
// along it, where the largest answer counts.
float BoxLayout::ExtentFor(Axis given, float extent, SizeKind kind) {
    const int along = AlongAxis(), other = 1 - given;
    std::vector<Layoutable*> items;
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext())
        if (!Excluded(it)) items.push_back(it);
    if (items.empty()) return 0;
    const float n = static_cast<float>(items.size());

    if (given != along) {
        // Given across the box: the items' extents along it add up (or the largest, times n).
        float sum = 0, largest = 0;
        for (Layoutable* it : items) {
            float e;
            if (HasDependent(it, given)) {
                // The extent is held within the item's own limits, the minimum winning if they
                // cross. At width 100, an item limited to 80 is asked for its height at 80.
                const float lo = On(it->GetMinimumSize(), given), hi = On(it->GetMaximumSize(), given);
                e = Dependent(it, given, std::max(lo, std::min(hi, extent)));
            } else {
                e = On(SizeOfKind(it, kind), other);
            }
            if (e >= U) return U;
            e += 2 * it->Params().padding;
            sum += e;
            largest = std::max(largest, e);
            if (sum >= U) return U;
        }
        return IsHomogeneous() ? Cap(largest * n) : sum;
    }

    float answer = 0;
    if (IsHomogeneous()) {
        float largestMinimum = 0;
        for (Layoutable* it : items)
            largestMinimum =
                std::max(largestMinimum, On(it->GetMinimumSize(), given) + 2 * it->Params().padding);
        // Cells do not go below the largest minimum: with 3 items and a minimum of 80, an extent
        // of 300 gives cells of 100, while 200 gives 80.
        const float cell = largestMinimum * n < extent ? extent / n : largestMinimum;
        for (Layoutable* it : items) {
            // An item whose extent does not depend on the cell answers its own.
            const float e =
                HasDependent(it, given) ? Dependent(it, given, cell) : On(SizeOfKind(it, kind), other);
            if (e >= U) return U;
            answer = std::max(answer, e);
        }
        return answer;
    }

    // Shared along the box as SetGeometry shares it; an item with a fixed size does not expand.
    float totalStretch = 0;
    for (Layoutable* it : items) totalStretch += it->Params().stretch;
    std::vector<float> shares;
    float sumSizes = 0, sumMaxima = 0;
    int expanding = 0;
    for (Layoutable* it : items) {
        const LayoutParams& p = it->Params();
        // Stretch weights divide the extent: weights 1 and 2 without padding get 100 and 200 of
        // 300. An item without stretch starts from its preferred size.
        const float share = p.stretch > 0 && totalStretch > 0
                                ? p.stretch * (extent - 2 * p.padding) / totalStretch
                                : On(it->GetPreferredSize(), given);
        shares.push_back(share);
        sumSizes = Cap(sumSizes + share + 2 * p.padding);
        sumMaxima = Cap(sumMaxima + On(it->GetMaximumSize(), given) + 2 * p.padding);
        if (p.Has(ExpandFlag(given)) && !p.Has(FixedFlag(given))) ++expanding;
    }
    const float surplus = expanding > 0 ? (std::min(sumMaxima, extent) - sumSizes) / expanding : 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Layoutable* it = items[i];
        const LayoutParams& p = it->Params();
        float e;
        if (HasDependent(it, given)) {
            const bool expands = p.Has(ExpandFlag(given)) && !p.Has(FixedFlag(given));
            e = Dependent(it, given, shares[i] + (expands ? surplus : 0));
        } else {
            e = On(SizeOfKind(it, kind), other);
        }
        answer = std::max(answer, e);
    }
    return answer;
}

void BoxLayout::SetGeometry(const Rect& r) {
    Layoutable::SetGeometry(r);
    const int along = AlongAxis(), across = 1 - along;
    const Rect content = PlaceInCell(m_params, r, this);
    const float start = along == 0 ? content.x0 : content.y0;
    const float extent = along == 0 ? content.Width() : content.Height();
    const float acrossExtent = along == 0 ? content.Height() : content.Width();

    // Gathered before placing, with a Ref to each, so the loops below do not walk the linked chain
    // while items are given their geometry.
    std::vector<Ref<Layoutable>> items;
    float totalStretch = 0;
    int expanding = 0;
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext()) {
        if (Excluded(it)) continue;
        items.emplace_back(it);
        totalStretch += it->Params().stretch;
        if (it->Params().Has(ExpandFlag(along))) ++expanding;
    }
    if (items.empty()) return;

    // The item's cell from a position and size along the box, across the whole content.
    auto place = [&](Layoutable* it, float from, float to) {
        if (along == 0)
            it->SetGeometry(Rect(from, content.y0, to, content.y1));
        else
            it->SetGeometry(Rect(content.x0, from, content.x1, to));
    };

    if (IsHomogeneous()) {
        // Padding is taken inside the cell: three items with padding 5 in 0 to 300 get 5 to 95,
        // 105 to 195 and 205 to 295.
        const float cell = extent / static_cast<float>(items.size());
        float cursor = start;
        for (const Ref<Layoutable>& it : items) {
            const float pad = it->Params().padding;
            place(it.Get(), cursor + pad, cursor + cell - pad);
            cursor += cell;
        }
        return;
    }

    std::vector<float> sizes;
    float sumSizes = 0, sumMaxima = 0;
    for (const Ref<Layoutable>& it : items) {
        const LayoutParams& p = it->Params();
        // Order matters: stretch comes first, then a size that follows from the extent across, and
        // the preferred size last.
        float size;
        if (p.stretch > 0 && totalStretch > 0)
            size = p.stretch * (extent - 2 * p.padding) / totalStretch;
        else if (HasDependent(it.Get(), across))
            size = Dependent(it.Get(), across, acrossExtent);
        else
            size = On(it->GetPreferredSize(), along);
        sizes.push_back(size);
        sumSizes = Cap(sumSizes + size + 2 * p.padding);
        sumMaxima = Cap(sumMaxima + On(it->GetMaximumSize(), along) + 2 * p.padding);
    }
    // Two expanding items of 50 and 100 with maxima 200 and 400 in an extent of 300 gain (300 -
    // 150) / 2 = 75 each. In an extent of 100 the surplus is -25 and they shrink. With none
    // expanding, leftover space stays after the last item.
    const float surplus = expanding > 0 ? (std::min(sumMaxima, extent) - sumSizes) / expanding : 0;
    float cursor = start;
    for (size_t i = 0; i < items.size(); ++i) {
        Layoutable* it = items[i].Get();
        const float pad = it->Params().padding;
        float size = sizes[i];
        if (it->Params().Has(ExpandFlag(along))) {
            size += surplus;
            // A large negative surplus must not turn the rectangle inside out; the negated test
            // also catches NaN.
            if (!(size > 0)) size = 0;
        }
        place(it, cursor + pad, cursor + pad + size);
        cursor += pad + size + pad;
    }
}

}  // namespace GKro
}  // namespace tw
