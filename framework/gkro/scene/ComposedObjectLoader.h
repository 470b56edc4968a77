#pragma once

#include "framework/core/Ref.h"
#include "framework/gkro/scene/ComposedObjectTemplate.h"

namespace tw {
namespace GKro {

// A template from a descriptor (see cot/ComposedObjectDescriptor.h): its one node is a sprite
// whose image the frame sequences animate, cut from the named image of the image store. Null,
// logged, when the descriptor does not read, the image cannot be loaded, a sequence names a frame
// outside the grid or the grid is finer than the image.
Ref<ComposedObjectTemplate> LoadComposedObjectTemplate(const char* descriptor);

// The name under which a text template registers its default sequence.
constexpr const char* kDefaultSequenceName = "DEFAULT_SEQ";

}  // namespace GKro
}  // namespace tw
