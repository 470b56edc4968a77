#include "framework/gkro/scene/ClippingArea.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ClippingArea, RenderableObject, "tw::GKro::ClippingArea")

void ClippingArea::Draw(G2DGraphics* g) { RenderableObject::Draw(g); }

}  // namespace GKro
}  // namespace tw
