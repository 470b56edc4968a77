// The world boss's pictures, named after its hero id: the name plate, and the card figure of the
// alternate look (WorldBossRules::figureName) out of its sprite-frame sheet.
#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

namespace WorldBossPictures {
std::string namePlate(unsigned heroId);
// The name plate into the image when its file exists; false otherwise (the image is left as it is).
bool loadNamePlate(eng::ui::Widget* image, unsigned heroId);
// The image scaled, the figure's sheet added and its first frame loaded; false when there is none.
bool loadFigure(eng::ui::Widget* image, unsigned heroId, float scale);
}  // namespace WorldBossPictures
