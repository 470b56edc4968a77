#pragma once

#include <cstdint>
#include <vector>

// A rectangle of an atlas page in whole pixels: [x1, x2) x [y1, y2).
struct G2DRect16 {
    uint16_t x1, y1, x2, y2;

    bool IsEmpty() const { return x2 <= x1 || y2 <= y1; }
    int Width() const { return int(x2) - int(x1); }
    int Height() const { return int(y2) - int(y1); }
    bool operator==(const G2DRect16& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

// A set of non-overlapping rectangles kept in horizontal bands: sorted by y, then x; the
// rectangles of one band share their y extent, touch no neighbour in the band, and two bands that
// meet are never alike (they would have been one). The form is canonical, so equal areas have
// equal rectangle lists.
class G2DRegion {
  public:
    G2DRegion() = default;

    void Union(const G2DRect16& r);
    void Subtract(const G2DRect16& r);
    // Recomputes the bounding box: x from all rectangles, y from the first and the last.
    void UpdateBounds();
    // Room for `count` rectangles, taken in steps of 8.
    void Reserve(int count);
    // True when the region is exactly the one rectangle.
    bool Equals(const G2DRect16& r) const;
    void Clear();
    void Set(const G2DRect16& r);

    bool IsEmpty() const { return rects_.empty(); }
    int Count() const { return int(rects_.size()); }
    const G2DRect16& At(int i) const { return rects_[i]; }
    const G2DRect16& Bounds() const { return bounds_; }

  private:
    enum class Op { Union, Subtract };
    void Combine(const G2DRect16& r, Op op);

    std::vector<G2DRect16> rects_;
    G2DRect16 bounds_ = {0, 0, 0, 0};
};
