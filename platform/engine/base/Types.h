/*
 * Small value types for geometry and color, copied freely and owning nothing. Rect is built from a
 * Vec2 and a Size, and AffineTransform maps points and rectangles and combines with other
 * transforms through operator*. Their equality operators compare floats exactly, so computed
 * positions are better compared with fuzzyEquals. Default values are zero for geometry, opaque
 * white for colors and the identity for transforms.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// A point or vector in points; y grows upwards.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    // A zero divisor is not checked; it yields infinities or NaN by the floating-point rules.
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    bool equals(const Vec2& o) const { return *this == o; }
    // The tolerance applies to each axis by itself and is inclusive, so the accepted area is a
    // square: (0, 0) and (1, 1) match at tolerance 1 although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float tolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared too, so
    // a radius of 5 is tested as 25.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // (3, 4) has length 5 and becomes (0.6, 0.8). The zero vector has no direction and is returned
    // unchanged, which avoids a division by zero; callers cannot count on a length of 1.
    Vec2 getNormalized() const {
        float l = length();
        return l == 0.0f ? *this : Vec2(x / l, y / l);
    }
    Vec2 getMidpoint(const Vec2& o) const { return Vec2((x + o.x) * 0.5f, (y + o.y) * 0.5f); }
    // Angle of the vector in radians, from the x axis, counter-clockwise.
    float getAngle() const { return std::atan2(y, x); }
    void set(float x_, float y_) {
        x = x_;
        y = y_;
    }
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    // The struct is incomplete inside its own body, so its constants are only declared here and
    // defined in Types.cpp. The anchors are fractions of a width and height: y = 1 is the top
    // because y grows upwards.
    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the factor stand on the left, as in 2.0f * v, which a member operator cannot do.
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }
using Point = Vec2;

// Values are not clamped, so a subtraction can leave a negative width or height.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    Size operator+(const Size& o) const { return Size(width + o.width, height + o.height); }
    Size operator-(const Size& o) const { return Size(width - o.width, height - o.height); }
    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o) const { return *this == o; }
    void setSize(float w, float h) {
        width = w;
        height = h;
    }

    static const Size ZERO;
};

// origin is the corner with the smallest x and y as long as the size is not negative. The getMin
// and getMax methods don't reorder the edges, so with a negative width getMaxX lies below getMinX
// and containsPoint accepts no point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges included.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless a gap separates the two on some axis. Shared edges count: (0, 0, 10, 10) and
    // (10, 0, 5, 5) intersect, because 10 < 10 is false.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    bool equals(const Rect& o) const { return *this == o; }
    void setRect(float x, float y, float w, float h) {
        origin.set(x, y);
        size.setSize(w, h);
    }

    static const Rect ZERO;
};

// Color3B names Color4B in a constructor before that type is defined.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    // Drops the alpha, hence explicit: the loss has to be asked for.
    explicit Color3B(const Color4B& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B GRAY;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B ORANGE;
    static const Color3B MAGENTA;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

struct Color4F {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1, so 255 becomes exactly 1 and 127 about 0.498. Color4F itself does not
    // clamp, and values outside that range are stored as given.
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Defined down here because reading c.r needs the complete Color4B.
inline Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // a and b are the image of the x axis, c and d that of the y axis; tx and ty are added last.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    Vec2 apply(const Vec2& p) const { return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    // Axis-aligned bounds of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // This transform after the inner one: (this * inner)(p) = this(inner(p)).
    AffineTransform operator*(const AffineTransform& inner) const {
        // The inner translation passes through this transform's linear part, so order matters. A
        // scale by 2 times a move by (10, 0) gives tx = 2 * 10 = 20, while the move times the
        // scale gives tx = 10.
        return AffineTransform(a * inner.a + c * inner.b, b * inner.a + d * inner.b,
                               a * inner.c + c * inner.d, b * inner.c + d * inner.d,
                               a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty);
    }
    // The inverse; a singular transform (a zero scale) inverts to the identity.
    AffineTransform inverse() const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }

    static const AffineTransform IDENTITY;
};

}  // namespace eng
