/*
 * Keeps an area as non-overlapping rectangles in horizontal bands, sorted from top to bottom and
 * from left to right within a band. Union and Subtract share Combine, which rebuilds the whole
 * list band by band with ApplySpan. The bounds are renewed with each change.
 */
#include "framework/gkro/render/G2DRegion.h"

#include <algorithm>
#include <utility>

namespace {

using Span = std::pair<uint16_t, uint16_t>;  // [first, second) along x

// Adds or cuts [a, b) in a sorted list of disjoint, non-touching spans.
void ApplySpan(std::vector<Span>* spans, uint16_t a, uint16_t b, bool add) {
    std::vector<Span> out;
    out.reserve(spans->size() + 2);
    if (add) {
        for (const Span& s : *spans) {
            // The strict comparisons make touching spans merge: [0, 5) and [5, 9) become [0, 9).
            // Otherwise Equals could miss a single rectangle stored in two pieces.
            if (s.second < a || s.first > b) {
                out.push_back(s);
            } else {  // overlaps or touches: swallow it
                a = std::min(a, s.first);
                b = std::max(b, s.second);
            }
        }
        out.push_back({a, b});
        std::sort(out.begin(), out.end());
    } else {
        for (const Span& s : *spans) {
            if (s.second <= a || s.first >= b) {
                out.push_back(s);
                continue;
            }
            // What sticks out on either side survives: cutting [3, 6) from [0, 10) leaves [0, 3)
            // and [6, 10).
            if (s.first < a) out.push_back({s.first, a});
            if (s.second > b) out.push_back({b, s.second});
        }
    }
    spans->swap(out);
}

}  // namespace

// Uniting (0, 0)-(10, 10) with (5, 5)-(15, 15) gives the edges 0, 5, 10, 15 and three rectangles,
// spanning x 0-10, 0-15 and 5-15.
void G2DRegion::Combine(const G2DRect16& r, Op op) {
    if (r.IsEmpty()) return;
    // Every band edge of the old region and of the rectangle, then each band rebuilt from the
    // spans that cover it, and meeting bands with the same spans joined again.
    std::vector<uint16_t> ys = {r.y1, r.y2};
    for (const G2DRect16& q : rects_) {
        ys.push_back(q.y1);
        ys.push_back(q.y2);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<G2DRect16> out;
    std::vector<Span> previous;
    size_t previousStart = 0;
    uint16_t previousBottom = 0;
    bool havePrevious = false;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        uint16_t top = ys[i], bottom = ys[i + 1];
        std::vector<Span> spans;
        // No edge lies inside a band, so a rectangle either covers it fully or misses it.
        for (const G2DRect16& q : rects_)
            if (q.y1 <= top && q.y2 >= bottom) spans.push_back({q.x1, q.x2});
        if (r.y1 <= top && r.y2 >= bottom) ApplySpan(&spans, r.x1, r.x2, op == Op::Union);
        if (spans.empty()) {
            // A gap ends the run, so the next band starts new rectangles.
            havePrevious = false;
            continue;
        }
        if (havePrevious && previousBottom == top && spans == previous) {
            for (size_t k = previousStart; k < out.size(); ++k) out[k].y2 = bottom;
        } else {
            previousStart = out.size();
            for (const Span& s : spans) out.push_back({s.first, top, s.second, bottom});
            previous = spans;
            havePrevious = true;
        }
        previousBottom = bottom;
    }
    rects_.swap(out);
    Reserve(int(rects_.size()));
    UpdateBounds();
}

void G2DRegion::Union(const G2DRect16& r) { Combine(r, Op::Union); }

void G2DRegion::Subtract(const G2DRect16& r) { Combine(r, Op::Subtract); }

void G2DRegion::UpdateBounds() {
    if (rects_.empty()) {
        bounds_ = {0, 0, 0, 0};
        return;
    }
    // The band order makes the first and last rectangles give top and bottom; left and right need
    // the scan.
    bounds_ = {rects_.front().x1, rects_.front().y1, rects_.front().x2, rects_.back().y2};
    for (const G2DRect16& q : rects_) {
        bounds_.x1 = std::min(bounds_.x1, q.x1);
        bounds_.x2 = std::max(bounds_.x2, q.x2);
    }
}

void G2DRegion::Reserve(int count) {
    // Rounds the capacity up to a multiple of 8: 9 rectangles reserve room for 16.
    if (count > int(rects_.capacity())) rects_.reserve(size_t((count + 7) / 8) * 8);
}

bool G2DRegion::Equals(const G2DRect16& r) const { return rects_.size() == 1 && rects_[0] == r; }

void G2DRegion::Clear() {
    rects_.clear();
    bounds_ = {0, 0, 0, 0};
}

void G2DRegion::Set(const G2DRect16& r) {
    rects_.clear();
    if (!r.IsEmpty()) rects_.push_back(r);
    UpdateBounds();
}
