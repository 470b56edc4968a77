#pragma once

// The drawing and placing operations that every control and view shares, and the toolkit-wide
// default font.

#include <cstdint>

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DImage.h"
#include "framework/gkro/render/IFont3D.h"
#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/ui/Layoutable.h"

namespace tw {
class G2DGraphics;

namespace GKro {

// Where an icon sits against its title.
enum IconPosition : int { kIconLeft = 0, kIconRight = 1, kIconAbove = 2, kIconBelow = 3 };

// The node gets the rectangle: its size and its position (reference point included); the
// transform is marked changed only by a real change.
void SetFrame(RenderableObject* node, const Rect& frame);

// Alignment flags of a size in a rectangle (bits 0-3) and of layout items.
enum LayoutFlags : uint32_t {
    kAlignLeft = 0x1,
    kAlignRight = 0x2,
    kFillHorizontally = 0x3,  // neither left nor right: centred
    kAlignTop = 0x4,
    kAlignBottom = 0x8,
    kFillVertically = 0xC,
    kExpandHorizontally = 0x10,
    kExpandVertically = 0x20,
    kFixedWidth = 0x40,
    kFixedHeight = 0x80,
    kExcluded = 0x100,
    kKeepAspect = 0x200,  // with all four alignment bits: fitted keeping its proportions
};

// The size placed in the rectangle by the flags; a size or rectangle without area gives the
// rectangle's top-left corner with no size.
Rect AlignSize(const Rect& r, float width, float height, uint32_t flags);

// The image over the rectangle (stretch) or at its natural size centred in it; nothing for null.
void DrawImageInRect(G2DGraphics* g, G2DImageBase* image, const Rect& r, int orientation, float alpha,
                     bool stretch);

// The size of a title with its icon; (0, 0) for an empty title, also with an icon.
Size2 MeasureIconAndText(IFont3D* font, const char* title, G2DImageBase* icon, float spacing,
                         int iconPosition);

// A title and its icon centred as a pair in the rectangle.
void DrawIconAndText(G2DGraphics* g, IFont3D* font, const char* title, const Color4& textColor,
                     const Color4& effectColor, G2DImageBase* icon, const Rect& r, float spacing,
                     int iconPosition, int orientation, float alpha);

IFont3D* GetDefaultFont();
void SetDefaultFont(IFont3D* font);

}  // namespace GKro
}  // namespace tw
