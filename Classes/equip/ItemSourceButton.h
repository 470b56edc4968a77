// One source button of the item-source and equipment-tip popups: a campaign stage (its chapter,
// name, picture, elite mark and tries, a jump when open) or a fixed feature (its name, icon and
// the view it opens).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/ui/Widget.h"

namespace ItemSourceButton {
// Fills the button for the stage and shows it; a stage the tables lack hides it. `beforeJump`
// runs on a tap of an open stage, before the jump.
void fillStage(eng::ui::Widget* button, uint32_t stageId, const std::function<void()>& beforeJump = nullptr);
// Fills the button for a feature source and shows it; any other id hides it.
void fillFeature(eng::ui::Widget* button, uint32_t sourceId);
// What a tap on a feature source does.
void openFeature(uint32_t sourceId);
}  // namespace ItemSourceButton
