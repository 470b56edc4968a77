// A text wrapped at a width and as high as its lines: what a free text-area height means on a
// device, where the label grows downwards with its text.
#pragma once

#include "platform/engine/ui/Text.h"

inline void wrapTextAt(eng::ui::Text* text, float width) {
    if (!text) return;
    text->setTextAreaSize(eng::Size(width, 0));
    text->setContentSize(eng::Size(width, text->getAutoRenderSize().height));
}
