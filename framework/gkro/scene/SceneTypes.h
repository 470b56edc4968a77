#pragma once

#include <cstdint>

#include "framework/gkro/render/RenderTarget.h"

namespace tw {
namespace GKro {

// A rectangle (x0, y0, x1, y1), growing right and down: the renderer's.
using Rect = ::tw::RectF;

struct Point2 {
    float x = 0, y = 0;
};

struct Color4 {
    float r = 1, g = 1, b = 1, a = 1;
};

// The kinds of value SetProperty takes; the value pointer then points at that many floats, one
// bool or one 32-bit int.
enum class PropertyKind : int {
    Float = 1,
    Float2 = 2,
    Float4 = 4,
    Bool = 7,
    Int = 9,
};

// Node properties by id.
enum PropertyId : int {
    kPropVisible = 257,
    kPropPosition = 258,
    kPropRefPointPixels = 259,
    kPropRefPointProportion = 260,
    kPropSize = 261,
    kPropScale = 262,
    kPropRotation = 263,
    kPropRotationX = 264,
    kPropRotationY = 265,
    kPropSkew = 266,
    kPropColor = 267,
    kPropSrcBlend = 268,
    kPropDstBlend = 269,
    kPropAlpha = 270,
    kPropId = 271,
    kPropUserValue = 273,
    kPropMirrorX = 274,
    kPropMirrorY = 275,
    kPropRunsActions = 276,
    kPropBit13 = 277,
};

// Where a size is unbounded.
constexpr float kUnboundedSize = 65536.0f;

}  // namespace GKro
}  // namespace tw
